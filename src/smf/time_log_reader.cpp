// The first reading for the musical-time columns, in a file of its own (see
// event_loop.h).
#include "smf/event_loop.h"
#include "smf/track_reader.h"

namespace smfscan {

void log_time_events(Run& run, TimeLog& log)
{
    event_loop::dump_track_chunks(run, LoggingClock(log));
}

} // namespace smfscan
