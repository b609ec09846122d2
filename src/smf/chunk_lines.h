// Chunks that hold no track data, shown byte for byte: a chunk among the
// tracks whose type the reader does not know, and the bodies of the RIFF
// chunks after the MIDI data. Their bytes come from the input directly, not
// through the byte gate, which counts track data only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/run_record.h"

namespace smfscan {

// One line of a body's bytes: six blanks, then " %2x" per byte.
void put_byte_line(Writer& w, const std::uint8_t* bytes, std::size_t n);

// The next n bytes of the input as lines of at most 16 bytes. False when the
// input ended first; the bytes it had are shown.
bool dump_body_bytes(Run& run, std::uint64_t n);

// Whether a chunk's type (4 bytes) is a name to show: each byte printable
// ASCII, 0x20..0x7E.
bool is_chunk_name(const std::uint8_t* type);

// A chunk of a type the reader does not know, its type in msg_buf: reads its
// length (big-endian) and writes "chunk %c%c%c%c length=%d", then passes its
// body, shown as bytes. False when the input ended inside the chunk (nothing
// is written when it ends inside the length).
bool dump_unknown_chunk(Run& run);

} // namespace smfscan
