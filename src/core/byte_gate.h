// The byte gate: every byte of track data, whoever reads it, comes through
// read_byte and is counted against the chunk; and the variable-length
// quantities built from those bytes.
#pragma once

#include <cstdint>

#include "core/run_record.h"

namespace smfscan {

// Thrown by read_byte when a track chunk is used up and another is announced:
// caught at the top of the track reader, which starts on the next chunk.
struct TrackRestart {};

// Called when a read takes chunk_pos past chunk_len: writes the track's end
// line and, while more tracks are announced, pushes the byte back and throws
// TrackRestart. After the last track it returns the byte.
int end_track(Run& run, int c);

// The next byte of track data, 0..255, or -1 at end of input. Every call,
// one at end of input too, counts against the current chunk.
inline int read_byte(Run& run)
{
    int c = run.in.get();
    run.chunk_pos = wrap_add(run.chunk_pos, 1);
    if (run.chunk_pos > run.chunk_len) [[unlikely]]
        return end_track(run, c);
    return c;
}

struct Varlen {
    std::int32_t value;  // low 32 bits of the quantity
    bool end_of_input;   // stopped by end of input; value is then partial
};

// A variable-length quantity: 7 bits a byte, most significant first, any number
// of bytes, bits shifted out beyond 32 lost.
inline Varlen read_varlen(Run& run)
{
    std::uint32_t value = 0;
    for (;;) {
        int c = read_byte(run);
        if (c < 0) return {static_cast<std::int32_t>(value), true};
        value = value << 7 | static_cast<std::uint32_t>(c & 0x7F);
        if ((c & 0x80) == 0) return {static_cast<std::int32_t>(value), false};
    }
}

} // namespace smfscan
