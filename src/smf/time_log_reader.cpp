// The first reading for the musical-time columns, in a file of its own (see
// event_loop.h).
#include "smf/event_loop.h"
#include "smf/track_reader.h"

namespace smfscan {

void log_tracks(Run& run, TimeLog& log)
{
    event_loop::NoMarks none;
    run.time_log = &log;
    event_loop::list_tracks(run, none, LoggingClock(log));
}

} // namespace smfscan
