// Test helpers: MIDI files written as commented hex, the listing of one run
// held in memory, and the one table shape for event lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/run.h"

// Code-page-932 texts that several suites expect.
#define UNDEFINED "\x96\xa2\x92\xe8\x8b\x60"                        // 未定義
#define TIMING_CLOCK "\xc0\xb2\xd0\xdd\xb8\xde\xb8\xdb\xaf\xb8" // ﾀｲﾐﾝｸﾞｸﾛｯｸ, what F8 prints

namespace smfscan::test {

using Bytes = std::vector<std::uint8_t>;

// Hex pairs with free spacing; "text" in double quotes stands for its ASCII
// bytes; '#' starts a comment that runs to the end of the line.
//   hex(R"( "MTrk" 00 00 00 04   # tag and length
//           00 FF 2F 00 )")
Bytes hex(std::string_view text);

// Concatenation, so fixtures read as header + track + track.
Bytes operator+(Bytes a, const Bytes& b);

// A value as a variable-length quantity (delta times, body lengths), in the
// fewest bytes: 1 to 5.
Bytes varlen(std::uint32_t value);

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

// Lists the bytes in-process, in code page 932 or in the UTF-8 view (/u).
Listing list(const Bytes& file, TimeMode mode = TimeMode::delta, Charset charset = Charset::cp932);

// Lists a one-track format-0 file of division 480 whose chunk declares
// `length` bytes and holds `data`; the text is what the track reader printed
// ("track 0 ..." first), the header block cut off. A header block other than
// header_listing(0, 1, 480, mode) shows as "header differs:" and the whole
// listing.
Listing list_track_with_length(std::uint32_t length, const Bytes& data, TimeMode mode = TimeMode::delta,
                               Charset charset = Charset::cp932);

// The same with the chunk length filled in, status left out.
std::string list_track_data(const Bytes& data, TimeMode mode = TimeMode::delta, Charset charset = Charset::cp932);

// The line that one event of a one-track file prints (without its time column
// and line end): the event is given as the bytes after its delta time.
std::string event_line(const Bytes& event, Charset charset = Charset::cp932);

// A row of an event-line table: the bytes after the delta time as hex(), and
// the line event_line() must give for them. A row of two texts is named by
// its bytes alone.
struct EventCase {
    EventCase(std::string event, std::string line) : event(std::move(event)), line(std::move(line)) {}
    EventCase(std::string what, std::string event, std::string line)
        : what(std::move(what)), event(std::move(event)), line(std::move(line))
    {
    }
    std::string what;
    std::string event;
    std::string line;
};

// Checks every row; a failure names the row and its bytes.
void expect_event_lines(const std::vector<EventCase>& cases);

// A whole file as bytes, and bytes into a file.
std::string slurp(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const Bytes& bytes);

// The shared corpus of real files: SMFSCAN_CORPUS_DIR from the environment
// when set, else the folder the build was configured with. Tests that read
// it skip, and say so, where it is not a folder.
std::filesystem::path corpus_dir();
// The corpus's files in parts, so that the tests that read every file (slow
// under the sanitizers) run side by side: the regular files, in the order
// of their paths, every `shards`-th from the `shard`-th (from 0).
inline constexpr int corpus_shards = 8;
std::vector<std::filesystem::path> corpus_files(int shard, int shards = corpus_shards);

// Each view's lines for bytes held in memory under the name `name`, as the
// command line writes them for a file of that name: /j, /n, /v and /i.
std::string records_of(const Bytes& file, std::string_view name = "f.mid");
std::string notes_of(const Bytes& file, std::string_view name = "f.mid");
std::string faults_of(const Bytes& file, std::string_view name = "f.mid");
std::string summary_of(const Bytes& file, std::string_view name = "f.mid");

} // namespace smfscan::test
