// The chunks of a RIFF file: the header of a chunk as the wrapper shows it,
// and the chunks that follow the MIDI data (a LIST of INFO texts, a DISP,
// an embedded sound bank).
#pragma once

#include <cstdint>

#include "core/run_record.h"

namespace smfscan {

// "chunk ID=%c%c%c%c" and "chunk size=%ld: %2x %2x %2x %2x" for the 8 bytes
// of a chunk header (ID, little-endian size), just read: lines of `kind`.
void print_riff_chunk_header(Run& run, const std::uint8_t* header, LineKind kind);

// "chunk size=%ld:" and the four bytes of the field as " %2x" each.
void print_riff_size(Writer& w, const std::uint8_t* field);

// The rest of a wrapped file, from the first byte past its data chunk to the
// end of input, under the line "RIFF chunks after the MIDI data".
void dump_riff_chunks(Run& run);

} // namespace smfscan
