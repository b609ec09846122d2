// The listing with the musical-time columns, in a file of its own (see
// event_loop.h).
#include "smf/event_loop.h"
#include "smf/track_reader.h"

namespace smfscan {

void dump_timed_tracks(Run& run, const TimeMaps& maps, TimeColumns columns)
{
    event_loop::dump_track_chunks(run, ColumnsClock(maps, columns));
}

} // namespace smfscan
