// The listing with the musical-time columns that tells its facts, in a file
// of its own (see event_loop.h): the records, and the page's marks with the
// columns, read through it.
#include "smf/event_loop.h"
#include "smf/track_reader.h"

namespace smfscan {

void dump_timed_tracks_with_facts(Run& run, const TimeMaps& maps, TimeColumns columns)
{
    event_loop::dump_track_chunks(run, event_loop::WithFacts<ColumnsClock>(maps, columns));
}

} // namespace smfscan
