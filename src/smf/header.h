// The file header reader: the optional RIFF wrapper and the MThd chunk.
#pragma once

#include "core/run_record.h"

namespace smfscan {

// Prints the optional RIFF wrapper and the MThd header block, sets track_count
// and leaves the input at the first track chunk.
void dump_header(Run& run);

} // namespace smfscan
