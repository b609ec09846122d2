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

// Thrown by read_byte past the last track of a RIFF file when the byte lies
// beyond the data chunk: the byte is pushed back, and the track reader ends
// there, whatever event it was reading, to read the RIFF chunks that follow.
struct MidiDataEnd {};

// Called when a read takes chunk_pos past chunk_len: writes the track's end
// line and, while more tracks are announced, pushes the byte back and throws
// TrackRestart. After the last track it returns the byte, or throws
// MidiDataEnd at the end of a RIFF file's data chunk.
int end_track(Run& run, int c);

// Starts counting a chunk of `length` bytes at the input's position, with
// `counted` reads of it already counted (0 at a track's start; a test starts
// near the wrap of chunk_pos, which a real file reaches only after 2 GiB).
void start_chunk(Run& run, std::int32_t length, std::int32_t counted = 0);

// Brings run.chunk_pos up to date with the bytes taken since it was last set.
inline void count_taken(Run& run)
{
    run.chunk_pos = wrap_add(run.chunk_pos, static_cast<std::int32_t>(run.in.position() - run.counted_from));
    run.counted_from = run.in.position();
}

// The byte gate's slow path: a byte at the input's limit (the end of a block,
// or the last byte before the chunk's end may come), taken one at a time
// with every rule spelled out.
int read_byte_at_limit(Run& run);

// The next byte of track data, 0..255, or -1 at end of input. Every call,
// one at end of input too, counts against the current chunk. The input's
// limit is the nearer of the end of the bytes read from the file so far and
// the last byte that cannot end the chunk, so one compare decides: below it
// the byte is taken and counted later, by its position.
inline int read_byte(Run& run)
{
    if (run.in.below_limit()) [[likely]]
        return run.in.take();
    return read_byte_at_limit(run);
}

struct Varlen {
    std::int32_t value;  // low 32 bits of the quantity
    bool end_of_input;   // stopped by end of input; value is then partial
};

// Up to n bytes of track data at once, as n calls of read_byte would give
// them as long as none of those needs the slow path: copied to dst (or
// dropped when dst is null); returns how many, 0 when the next byte must come
// through read_byte. run.in.last_taken() is the last byte taken.
inline std::size_t read_block_below_limit(Run& run, std::uint8_t* dst, std::size_t n)
{
    return run.in.take(dst, n);
}

// A variable-length quantity: 7 bits a byte, most significant first, any number
// of bytes, bits shifted out beyond 32 lost; end of input stops it. The bytes
// come from `next_byte`, a byte source of the gate (read_byte, or the event
// loop's EventLine::read_byte).
template <class NextByte>
inline Varlen read_varlen_from(NextByte&& next_byte)
{
    int first = next_byte();
    if (static_cast<unsigned>(first) < 0x80) [[likely]] // one byte: most delta times
        return {first, false};
    if (first < 0) return {0, true};
    std::uint32_t value = static_cast<std::uint32_t>(first & 0x7F);
    for (;;) {
        int c = next_byte();
        if (c < 0) return {static_cast<std::int32_t>(value), true};
        value = value << 7 | static_cast<std::uint32_t>(c & 0x7F);
        if ((c & 0x80) == 0) return {static_cast<std::int32_t>(value), false};
    }
}

inline Varlen read_varlen(Run& run)
{
    return read_varlen_from([&run] { return read_byte(run); });
}

} // namespace smfscan
