// Test helpers: MIDI files written as commented hex, and the listing of one
// run held in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run.h"

namespace smfscan::test {

using Bytes = std::vector<std::uint8_t>;

// Hex pairs with free spacing; "text" in double quotes stands for its ASCII
// bytes; '#' starts a comment that runs to the end of the line.
//   hex(R"( "MTrk" 00 00 00 04   # tag and length
//           00 FF 2F 00 )")
Bytes hex(std::string_view text);

// Concatenation, so fixtures read as header + track + track.
Bytes operator+(Bytes a, const Bytes& b);

// An "MThd" chunk of length 6.
Bytes smf_header(int format, int tracks, int division);
// An "MTrk" chunk holding `data`, with its length filled in.
Bytes track(const Bytes& data);
// An "MTrk" chunk with a length field that does not match its data.
Bytes track_with_length(std::uint32_t length, const Bytes& data);

// The header block the tool prints for smf_header(), from the file-name line's
// successor down to the dashed line.
std::string header_listing(int format, int tracks, int division, TimeMode mode = TimeMode::delta);

struct Listing {
    int status;
    std::string text;
};

// Lists the bytes in-process.
Listing list(const Bytes& file, TimeMode mode = TimeMode::delta);

// The listing of a one-track format-0 file whose track data is `data`, with the
// header block cut off: what the track reader printed, "track 0 ..." first.
std::string list_track_data(const Bytes& data, TimeMode mode = TimeMode::delta);

// The line that one event of a one-track file prints (without its time column
// and line end): the event is given as the bytes after its delta time.
std::string event_line(const Bytes& event);

} // namespace smfscan::test
