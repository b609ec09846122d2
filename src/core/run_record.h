// The record of one run: everything the readers and decoders share. There are
// no statics anywhere in the tool, so every run (a test, a fuzz input) starts
// from this record alone.
#pragma once

#include <cstdint>

#include "core/facts.h"
#include "io/input.h"
#include "io/writer.h"

namespace smfscan {

enum class TimeMode { delta, total };

// The run ends here with this status; its message is already written and the
// input closed.
struct Failure {
    int status;
};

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
    // Bytes read through the byte gate in the current chunk, end-of-input
    // reads included. The gate's fast path does not raise it byte by byte:
    // the bytes taken since the input was at counted_from are still to be
    // added (count_taken does it).
    std::int32_t chunk_pos = 0;
    const std::uint8_t* counted_from = nullptr;
    std::int32_t track_no = 0;
    std::int32_t track_count = 0;
    // The format and the division (hi * 256 + lo) as the header block printed
    // them.
    std::int32_t format = 0;
    std::int32_t division = 0;
    // A file in a RIFF wrapper: its MIDI data ends at offset 20 plus the data
    // chunk's size (unsigned), where the RIFF file's other chunks begin.
    bool riff_wrapped = false;
    std::uint64_t midi_data_end = 0;
    // Told what the reading finds, for every view beside the listing; null
    // for a listing alone.
    ReadingFacts* facts = nullptr;
    // The event being read. The meta and system exclusive decoders fill in
    // its meta and sysex parts on every reading; the rest is filled in only
    // on a reading with facts (see smf/event_loop.h), which tells them.
    Event event;
    // An event's line is open: its time column is written and it has not
    // been told yet.
    bool event_open = false;
    // Where the input stood when a failure closed it (fail).
    std::uint64_t stopped_at_failure = 0;
};

// Tells the run's facts, if any, that a line of `kind` begins here in the
// listing, owning the input from `offset` on.
inline void note_line(Run& run, LineKind kind, std::uint64_t offset)
{
    if (run.facts != nullptr) [[unlikely]]
        run.facts->line(run.out.taken(), kind, offset);
}

// Two's complement addition on the 32-bit counters of a run: the file decides
// how large delta times and lengths get, so overflow must wrap, not be undefined.
inline std::int32_t wrap_add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Writes the message as a line, closes the input and ends the run with status 1.
// The line owns the input from `shown_from` on (the bytes it tells of), or
// none when that is not given.
[[noreturn]] void fail(Run& run, const char* message);
[[noreturn]] void fail(Run& run, const char* message, std::uint64_t shown_from);

// Reads exactly n bytes into msg_buf from position 0, or fails the run with
// "smfscan:can't read" (also for n = 0).
void read_block(Run& run, int n);

// The 32-bit values of chunk fields: a RIFF size is little-endian, an MTrk
// length big-endian.
inline std::int32_t little_endian32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t big_endian32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                     static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]));
}

} // namespace smfscan
