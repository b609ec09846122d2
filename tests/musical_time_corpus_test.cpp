// The /s column on the real files of the shared corpus, against a
// computation of its own: each file's tempo events are found here by a
// plain reading of the chunks (not by the listing), and the time of each
// track's last event is worked out from them alone. The listing must show
// that time on the track's last event line.
//
// The reading here is strict: a file it cannot read from end to end without
// doubt (a RIFF wrapper, a chunk that is no track, an event crossing its
// chunk's end, running status with nothing to run, bytes after the last
// track, a track count that disagrees) is left out, and counted as such.
// Files in format 0 or 1 with a metrical division are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;

struct TempoChange {
    std::int64_t tick;
    std::size_t order; // in the file
    std::uint32_t tempo;
    std::size_t track;
};

struct PlainReading {
    int division = 0;
    std::vector<std::int64_t> last_ticks; // of each track's last event
    std::vector<TempoChange> tempos;
};

std::uint32_t be(const std::string& b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The file as a clean format-0 or format-1 file with a metrical division, or
// nothing.
std::optional<PlainReading> read_plainly(const std::string& b)
{
    if (b.size() < 14 || b.compare(0, 4, "MThd") != 0 || be(b, 4, 4) != 6) return std::nullopt;
    const std::uint32_t format = be(b, 8, 2);
    const std::uint32_t tracks = be(b, 10, 2);
    const std::uint32_t division = be(b, 12, 2);
    if (format > 1 || division == 0 || division >= 0x8000) return std::nullopt;
    PlainReading r;
    r.division = static_cast<int>(division);
    std::size_t at = 14;
    while (at < b.size()) {
        if (b.size() - at < 8 || b.compare(at, 4, "MTrk") != 0) return std::nullopt;
        const std::size_t length = be(b, at + 4, 4);
        at += 8;
        if (length > b.size() - at) return std::nullopt;
        const std::size_t end = at + length;
        std::int64_t tick = 0;
        std::int64_t last = -1;
        int running = 0;
        auto byte = [&](std::size_t& p) -> int { return p < end ? static_cast<unsigned char>(b[p++]) : -1; };
        auto number = [&](std::size_t& p) -> std::int64_t {
            std::int64_t v = 0;
            for (int i = 0; i < 4; ++i) {
                const int c = byte(p);
                if (c < 0) return -1;
                v = v << 7 | (c & 0x7F);
                if ((c & 0x80) == 0) return v;
            }
            return -1;
        };
        std::size_t p = at;
        while (p < end) {
            const std::int64_t delta = number(p);
            if (delta < 0) return std::nullopt;
            tick += delta;
            int status = byte(p);
            if (status < 0) return std::nullopt;
            if (status < 0x80) {
                if (running == 0) return std::nullopt;
                --p;
                status = running;
            }
            if (status < 0xF0) {
                running = status;
                const int data = (status >> 4) == 0xC || (status >> 4) == 0xD ? 1 : 2;
                for (int i = 0; i < data; ++i)
                    if (byte(p) < 0 || static_cast<unsigned char>(b[p - 1]) >= 0x80) return std::nullopt;
            } else if (status == 0xF0 || status == 0xF7) {
                running = 0;
                const std::int64_t n = number(p);
                if (n < 0 || static_cast<std::size_t>(n) > end - p) return std::nullopt;
                p += static_cast<std::size_t>(n);
            } else if (status == 0xFF) {
                const int type = byte(p);
                const std::int64_t n = number(p);
                if (type < 0 || n < 0 || static_cast<std::size_t>(n) > end - p) return std::nullopt;
                if (type == 0x51 && n >= 3)
                    r.tempos.push_back({tick, r.tempos.size(), be(b, p, 3), r.last_ticks.size()});
                p += static_cast<std::size_t>(n);
            } else {
                return std::nullopt; // a system message a file has no business holding
            }
            last = tick;
        }
        if (last < 0 || tick > 0x7FFFFFFF) return std::nullopt;
        r.last_ticks.push_back(last);
        at = end;
    }
    if (r.last_ticks.size() != tracks || tracks == 0) return std::nullopt;
    return r;
}

// The time of a tick in milliseconds, rounded half up: the tempo changes in
// order of tick (file order within a tick, so the last one holds), 500000 µs
// a quarter before the first, the microseconds summed exactly.
std::string seconds_at(const PlainReading& r, std::int64_t tick)
{
    std::vector<TempoChange> changes = r.tempos;
    std::sort(changes.begin(), changes.end(), [](const TempoChange& a, const TempoChange& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    // Microseconds times the division, up to the tick; den is even, so
    // adding half of it rounds half up.
    unsigned __int128 units = 0;
    std::int64_t from = 0;
    std::uint64_t tempo = 500000;
    for (const TempoChange& c : changes) {
        if (c.tick > tick) break;
        units += static_cast<unsigned __int128>(c.tick - from) * tempo;
        from = c.tick;
        tempo = c.tempo;
    }
    units += static_cast<unsigned __int128>(tick - from) * tempo;
    const unsigned __int128 den = static_cast<unsigned __int128>(r.division) * 1000;
    const auto ms = static_cast<std::uint64_t>((units + den / 2) / den);
    std::ostringstream s;
    s << ms / 60000 << ':' << (ms / 1000 % 60 < 10 ? "0" : "") << ms / 1000 % 60 << '.'
      << (ms % 1000 < 100 ? "0" : "") << (ms % 1000 < 10 ? "0" : "") << ms % 1000;
    return s.str();
}

// The total time and the seconds field of each track's last event line in
// a /t /s listing.
std::vector<std::pair<std::int64_t, std::string>> last_lines(const std::string& listing)
{
    std::vector<std::pair<std::int64_t, std::string>> result;
    std::istringstream in(listing);
    std::optional<std::pair<std::int64_t, std::string>> last;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("track ")) {
            last.reset();
        } else if (line.starts_with("---------- track ")) {
            if (last) result.push_back(*last);
            last.reset();
        } else if (line.size() > 22 && line[9] == ' ' && line[21] == ' ' && line[8] >= '0' && line[8] <= '9') {
            std::istringstream fields(line.substr(0, 22));
            std::int64_t tick;
            std::string seconds;
            fields >> tick >> seconds;
            last = {tick, seconds};
        }
    }
    return result;
}

TEST(Corpus, SecondsOfEachTracksLastEvent)
{
    const fs::path corpus = corpus_dir();
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus << " (set SMFSCAN_CORPUS_DIR)";
    int files = 0;
    int timed_by_header = 0; // format 0 or 1 and a metrical division, by the header alone
    int checked = 0;
    int tracks = 0;
    int with_tempo_in_a_later_track = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string bytes = slurp(entry.path());
        if (bytes.size() >= 14 && bytes.compare(0, 4, "MThd") == 0 && bytes[8] == 0 &&
            (bytes[9] == 0 || bytes[9] == 1) && (bytes[12] != 0 || bytes[13] != 0) &&
            static_cast<unsigned char>(bytes[12]) < 0x80)
            ++timed_by_header;
        const std::optional<PlainReading> r = read_plainly(bytes);
        if (!r) continue;
        ++checked;
        std::string listing;
        list_bytes(Bytes(bytes.begin(), bytes.end()), ListOptions{.mode = TimeMode::total, .columns = {true, false}}, listing);
        const auto lines = last_lines(listing);
        ASSERT_EQ(lines.size(), r->last_ticks.size()) << entry.path();
        for (std::size_t t = 0; t < lines.size(); ++t) {
            SCOPED_TRACE(entry.path().string() + ", track " + std::to_string(t));
            EXPECT_EQ(lines[t].first, r->last_ticks[t]);
            EXPECT_EQ(lines[t].second, seconds_at(*r, r->last_ticks[t]));
            ++tracks;
        }
        if (std::any_of(r->tempos.begin(), r->tempos.end(), [](const TempoChange& c) { return c.track != 0; }))
            ++with_tempo_in_a_later_track;
    }
    std::cout << "[          ] " << checked << " of " << files << " corpus files (" << timed_by_header
              << " of them in format 0 or 1 with a metrical division) checked (format 0 or 1, metrical, "
              << "read cleanly), " << tracks << " tracks, " << with_tempo_in_a_later_track
              << " with a tempo in a track after the first\n";
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace smfscan::test
