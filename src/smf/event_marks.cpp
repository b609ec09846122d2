// The marks of the listing's lines, for a front end that filters them by
// track, channel and kind of message.
#include "smf/event_loop.h"
#include "smf/marks_to.h"
#include "smf/track_reader.h"

namespace smfscan {

void dump_tracks(Run& run, EventMarks& marks)
{
    MarksTo to(marks);
    event_loop::list_tracks(run, to);
}

} // namespace smfscan
