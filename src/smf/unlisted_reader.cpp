// The reading for its facts alone, in a file of its own (see event_loop.h):
// the summary and the views built on it read through it.
#include "smf/event_loop.h"
#include "smf/track_reader.h"

namespace smfscan {

void read_tracks(Run& run)
{
    event_loop::dump_track_chunks(run, event_loop::WithFacts<event_loop::UnlistedClock>{});
}

} // namespace smfscan
