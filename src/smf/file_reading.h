// The reading of one file for its facts alone, as the views that read each
// file once take it (the summary /i, the faults /v, the notes /n): its
// listing is made and goes nowhere, the lines of channel messages are not
// even stored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/facts.h"
#include "io/native_name.h"
#include "io/sha256.h"
#include "io/writer.h"

namespace smfscan {

// A file to read, as the front end found it.
struct SummaryInput {
    // The path as given or as found in a folder, '/'-joined; written in the
    // UTF-8 view's text rules.
    std::string_view path;
    // The file of the system to read, or null: then `bytes` are the input.
    const NativeChar* file = nullptr;
    std::span<const std::uint8_t> bytes = {};
    // The file's size as the system gives it for a regular file; for any
    // other input, the bytes read when the reading reached the input's end.
    std::optional<std::uint64_t> size = {};
};

// Where the listing of a reading for its facts goes: nowhere. Smaller writes
// than a listing's keep the buffer of a thread's Writer small.
class NoListing final : public Output {
public:
    void write(const char*, std::size_t) override {}
    std::size_t write_size() const override { return 16384; }
};

struct FileReading {
    bool opened = false;
    int status = 1;            // the listing's: 0, or 1 after a failure
    std::uint64_t stopped = 0; // where the reading stopped in the input
    // The input's size: as given, or the bytes read when the reading
    // reached the input's end; none for an input that is no regular file
    // and whose reading stopped before its end.
    std::optional<std::uint64_t> size;
    // The SHA-256 of the input's bytes, when asked for: all of them, read to
    // the end after the listing for a regular file; none for any other file
    // whose reading stopped before its end (as its size).
    std::optional<std::array<std::uint8_t, 32>> sha256;
};

// Reads the input, telling `facts` what the reading finds; the listing goes
// into `nowhere`, whose Output throws it away. A file that cannot be opened
// is not read (opened false, status 1, nothing told); one that cannot be
// closed fails with "smfscan:can't close", told as a failure.
// With `hash`, the reading's bytes go to it too, and the FileReading gets
// their digest.
FileReading read_for_facts(const SummaryInput& input, ReadingFacts& facts, Writer& nowhere, Sha256* hash = nullptr);

} // namespace smfscan
