#include "smf/track_reader.h"

#include "smf/event_loop.h"

namespace smfscan {

void dump_tracks(Run& run)
{
    event_loop::dump_track_chunks(run, event_loop::PlainClock{});
}

} // namespace smfscan
