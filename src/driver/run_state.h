// The record of one run: everything the readers and decoders share. There are
// no statics anywhere in the tool, so every run (a test, a fuzz input) starts
// from this record alone.
#pragma once

#include <cstdint>

#include "driver/input.h"
#include "driver/writer.h"

namespace smfscan {

enum class TimeMode { delta, total };

// The run ends here with this status; its message is already written and the
// input closed.
struct Failure {
    int status;
};

// Thrown by read_byte when a track chunk is used up and another is announced:
// caught at the top of the track reader, which starts on the next chunk.
struct TrackRestart {};

inline constexpr int msg_buf_size = 1024;

struct Run {
    Run(Input& input, Writer& writer, TimeMode mode) : in(input), out(writer), time_mode(mode) {}

    Input& in;
    Writer& out;
    TimeMode time_mode;
    // Shared by every reader: chunk tags and lengths, the header body, and the
    // first 1024 bytes of meta and system exclusive bodies. Nobody clears it.
    std::uint8_t msg_buf[msg_buf_size] = {};
    std::int32_t chunk_len = 0;
    std::int32_t chunk_pos = 0;
    std::int32_t track_no = 0;
    std::int32_t track_count = 0;
};

// Two's complement addition on the 32-bit counters of a run: the file decides
// how large delta times and lengths get, so overflow must wrap, not be undefined.
inline std::int32_t wrap_add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Writes the message as a line, closes the input and ends the run with status 1.
[[noreturn]] void fail(Run& run, const char* message);

} // namespace smfscan
