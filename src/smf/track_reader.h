// The track reader: every track chunk, its event loop, and the lines of the
// system common and real-time messages.
#pragma once

#include "core/run_record.h"

namespace smfscan {

// Lists every track chunk, from the input's position after the header to the
// end of the listing.
void dump_tracks(Run& run);

} // namespace smfscan
