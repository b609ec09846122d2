// The listing with the musical-time columns and the marks of its lines, in a
// file of its own (see event_loop.h).
#include "smf/event_loop.h"
#include "smf/marks_to.h"
#include "smf/track_reader.h"

namespace smfscan {

void dump_tracks(Run& run, EventMarks& marks, const TimeMaps& maps, TimeColumns columns)
{
    MarksTo to(marks);
    event_loop::list_tracks(run, to, ColumnsClock(maps, columns));
}

} // namespace smfscan
