#pragma once

#include "driver/run_state.h"

namespace smfscan {

// Reads exactly n bytes into msg_buf from position 0, or fails the run with
// "smfscan:can't read" (also for n = 0).
void read_block(Run& run, int n);

// Prints the optional RIFF wrapper and the MThd header block, sets track_count
// and leaves the input at the first track chunk.
void dump_header(Run& run);

} // namespace smfscan
