// The listing that tells its facts, in a file of its own (see
// event_loop.h): the page's marks read through it.
#include "smf/event_loop.h"
#include "smf/track_reader.h"

namespace smfscan {

void dump_tracks_with_facts(Run& run)
{
    event_loop::dump_track_chunks(run, event_loop::WithFacts<event_loop::PlainClock>{});
}

} // namespace smfscan
