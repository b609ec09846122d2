#include "smf/track_reader.h"

#include "smf/event_loop.h"

namespace smfscan {

void dump_tracks(Run& run)
{
    event_loop::list_tracks(run, event_loop::PlainClock{});
}

} // namespace smfscan
