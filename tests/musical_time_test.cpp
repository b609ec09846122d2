// The musical-time columns: the maps and their arithmetic on their own, the
// field writer, and the /s and /b columns of whole listings in both time
// modes.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/musical_time.h"
#include "io/writer.h"
#include "support.h"

namespace smfscan::test {
namespace {

// ---- The maps ----

// A log entry as the first reading would make it.
struct Logged {
    std::int32_t track;
    std::int32_t tick;
    bool signature;
    std::uint32_t tempo; // a tempo's value
    int nn, dd;          // a signature's
};
Logged tempo_at(std::int32_t track, std::int32_t tick, std::uint32_t tempo)
{
    return {track, tick, false, tempo, 0, 0};
}
Logged signature_at(std::int32_t track, std::int32_t tick, int nn, int dd)
{
    return {track, tick, true, 0, nn, dd};
}

TimeLog log_of(const std::vector<Logged>& entries, int tracks)
{
    TimeLog log;
    std::size_t i = 0;
    for (int t = 0; t < tracks; ++t) {
        log.track_starts();
        for (; i < entries.size() && entries[i].track == t; ++i) {
            if (entries[i].signature)
                log.signature(entries[i].tick, entries[i].nn, entries[i].dd);
            else
                log.tempo(entries[i].tick, entries[i].tempo);
        }
    }
    return log;
}

struct MapCase {
    const char* what;
    int format;
    int division;
    std::vector<Logged> log; // in file order, by track
    int tracks;
    std::int32_t track; // the track of the looked-up tick
    std::int32_t tick;
    std::string seconds; // "-" when undefined, else minutes:seconds.ms
    std::string bars;    // "-" or bar:beat:tick
};

std::string seconds_text(std::uint64_t ms)
{
    char t[40];
    std::snprintf(t, sizeof t, "%llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 60000),
                  static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms % 1000));
    return t;
}

TEST(TimeMaps, TableOfCases)
{
    const std::vector<MapCase> cases = {
        {"no tempo: 120 a minute", 0, 480, {}, 1, 0, 960, "0:01.000", "1:03:000"},
        {"tick 0", 0, 480, {}, 1, 0, 0, "0:00.000", "1:01:000"},
        {"3/4 from the start", 0, 480, {signature_at(0, 0, 3, 2)}, 1, 0, 1440, "0:01.500", "2:01:000"},
        {"a tempo in track 0 times track 1 (format 1)", 1, 480, {tempo_at(0, 480, 1000000)}, 2, 1, 960,
         "0:01.500", "1:03:000"},
        {"format 2: track 1 has its own map", 2, 480, {tempo_at(0, 480, 1000000)}, 2, 1, 960, "0:01.000",
         "1:03:000"},
        {"format 2: track 0 has the tempo", 2, 480, {tempo_at(0, 480, 1000000)}, 2, 0, 960, "0:01.500",
         "1:03:000"},
        {"a tempo in a later track applies to the first (format 1)", 1, 480, {tempo_at(1, 0, 1000000)}, 2, 0,
         480, "0:01.000", "1:02:000"},
        {"the first tempo counts from its tick, 120 before it", 0, 480, {tempo_at(0, 960, 250000)}, 1, 0, 1920,
         "0:01.500", "2:01:000"},
        {"at one tick the last in file order holds, across tracks", 1, 480,
         {tempo_at(0, 0, 250000), tempo_at(1, 0, 1000000)}, 2, 0, 480, "0:01.000", "1:02:000"},
        {"at one tick the last in file order holds, in one track", 0, 480,
         {tempo_at(0, 0, 1000000), tempo_at(0, 0, 250000)}, 1, 0, 480, "0:00.250", "1:02:000"},
        {"entries of later tracks sorted in by tick", 1, 480,
         {tempo_at(0, 960, 2000000), tempo_at(1, 480, 1000000)}, 2, 0, 1440, "0:03.500", "1:04:000"},
        {"tempo 0 stops the clock", 0, 480, {tempo_at(0, 480, 0)}, 1, 0, 100000, "0:00.500", "53:01:160"},
        {"tempo 0, and a tempo after it", 0, 480, {tempo_at(0, 480, 0), tempo_at(0, 960, 500000)}, 1, 0, 1440,
         "0:01.000", "1:04:000"},
        {"a tempo at a negative tick is dropped", 0, 480, {tempo_at(0, -5, 1000000)}, 1, 0, 480, "0:00.500",
         "1:02:000"},
        {"half a millisecond rounds up", 0, 2, {tempo_at(0, 0, 1001)}, 1, 0, 1, "0:00.001", "1:01:001"},
        {"just below half rounds down", 0, 2, {tempo_at(0, 0, 999)}, 1, 0, 1, "0:00.000", "1:01:001"},
        {"1.5 ms rounds up to 2", 0, 1, {tempo_at(0, 0, 1500)}, 1, 0, 1, "0:00.002", "1:02:000"},
        {"300 minutes", 0, 480, {}, 1, 0, 17280000, "300:00.000", "9001:01:000"},
        {"the longest tempo over the most ticks", 0, 1, {tempo_at(0, 0, 0xFFFFFF)}, 1, 0, 0x7FFFFFFF,
         "600479914:14.703", "536870912:04:000"},
        {"SMPTE 24 fps, 40 ticks a frame", 0, 0xE828, {tempo_at(0, 0, 1000000)}, 1, 0, 960, "0:01.000", "-"},
        {"SMPTE 25 fps, 40 ticks a frame", 0, 0xE728, {}, 1, 0, 1500, "0:01.500", "-"},
        {"SMPTE 29.97 fps, 1 tick a frame", 0, 0xE301, {}, 1, 0, 30, "0:01.001", "-"},
        {"SMPTE 29.97 fps, rounded half up", 0, 0xE302, {}, 1, 0, 15, "0:00.250", "-"},
        {"SMPTE 30 fps, 10 ticks a frame", 0, 0xE20A, {}, 1, 0, 1, "0:00.003", "-"},
        {"SMPTE 30 fps: 1/600 s rounds up", 0, 0xE214, {}, 1, 0, 1, "0:00.002", "-"},
        {"SMPTE 23 fps is no rate", 0, 0xE928, {}, 1, 0, 960, "-", "-"},
        {"SMPTE with 0 ticks a frame", 0, 0xE800, {}, 1, 0, 960, "-", "-"},
        {"division 0", 0, 0, {}, 1, 0, 960, "-", "-"},
        {"6/8: a beat is an eighth", 0, 480, {signature_at(0, 0, 6, 3)}, 1, 0, 1440 + 5 * 240 + 10, "0:02.760",
         "2:06:010"},
        {"a signature mid-bar ends that bar short", 0, 480, {signature_at(0, 480, 3, 2)}, 1, 0, 480 + 1440,
         "0:02.000", "3:01:000"},
        {"the tick where the short bar ends", 0, 480, {signature_at(0, 480, 3, 2)}, 1, 0, 479, "0:00.499",
         "1:01:479"},
        {"a beat of 1500 ticks shows them whole", 0, 1500, {}, 1, 0, 1499, "0:00.500", "1:01:1499"},
        {"ignored: numerator 0", 0, 480, {signature_at(0, 0, 3, 2), signature_at(0, 1440, 0, 2)}, 1, 0, 2880,
         "0:03.000", "3:01:000"},
        {"ignored: denominator power 32", 0, 480, {signature_at(0, 0, 3, 2), signature_at(0, 1440, 4, 32)}, 1,
         0, 2880, "0:03.000", "3:01:000"},
        {"ignored: a beat that is no whole number of ticks", 0, 3,
         {signature_at(0, 0, 3, 2), signature_at(0, 9, 4, 3)}, 1, 0, 18, "0:03.000", "3:01:000"},
        {"an ignored signature is no entry, even at the tick of one that counts", 0, 480,
         {signature_at(0, 0, 3, 2), signature_at(0, 0, 0, 2)}, 1, 0, 1440, "0:01.500", "2:01:000"},
        {"dd 31 counts when 4 * division is divisible by 2^31", 0, 0x7FFF, {signature_at(0, 0, 1, 31)}, 1, 0, 5,
         "0:00.000", "1:01:005"},
        {"a negative tick has no time", 0, 480, {}, 1, 0, -1, "-", "-"},
        {"a track past the log's tracks in format 2", 2, 480, {tempo_at(0, 0, 1000000)}, 1, 3, 480, "0:00.500",
         "1:02:000"},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TimeLog log = log_of(c.log, c.tracks);
        const TimeMaps maps(log, c.format, c.division);
        const TimeMap& map = maps.map_of(c.track);
        TimeCursor at;
        const bool defined_tick = c.tick >= 0;
        EXPECT_EQ(defined_tick && maps.has_seconds() ? seconds_text(maps.milliseconds(map, at, c.tick)) : "-",
                  c.seconds);
        if (defined_tick && maps.has_bars()) {
            const BarBeatTick b = maps.bar_beat_tick(map, at, c.tick);
            char t[40];
            std::snprintf(t, sizeof t, "%u:%02d:%03d", b.bar, b.beat, b.tick);
            EXPECT_EQ(t, c.bars);
        } else {
            EXPECT_EQ("-", c.bars);
        }
    }
}

// The cursor moves on with rising ticks and starts over when they fall (the
// running total wrapped); every lookup agrees with one from a fresh cursor.
TEST(TimeMaps, CursorFollowsRisingAndFallingTicks)
{
    const TimeLog log = log_of({tempo_at(0, 100, 250000), signature_at(0, 200, 3, 3), tempo_at(0, 300, 1000000),
                                signature_at(0, 400, 5, 2)},
                               1);
    const TimeMaps maps(log, 0, 96);
    const TimeMap& map = maps.map_of(0);
    TimeCursor moving;
    for (std::int32_t tick : {0, 50, 100, 150, 300, 301, 1000, 5, 250, 250, 2000, 0, 400}) {
        SCOPED_TRACE(tick);
        TimeCursor fresh;
        EXPECT_EQ(maps.milliseconds(map, moving, tick), maps.milliseconds(map, fresh, tick));
        const BarBeatTick a = maps.bar_beat_tick(map, moving, tick);
        const BarBeatTick b = maps.bar_beat_tick(map, fresh, tick);
        EXPECT_EQ(a.bar, b.bar);
        EXPECT_EQ(a.beat, b.beat);
        EXPECT_EQ(a.tick, b.tick);
    }
}

// ---- The field writer, against printf ----

TEST(TimeField, IsPrintfsOwnText)
{
    struct Row {
        std::uint32_t a, b, c;
    };
    const std::vector<Row> rows = {{0, 0, 0},          {1, 3, 0},          {12, 59, 999},
                                   {9999, 59, 999},    {10000, 0, 0},      {300, 0, 0},
                                   {1, 123, 4567},     {4294967295u, 4294967295u, 4294967295u}};
    for (const Row& r : rows) {
        for (char sep2 : {'.', ':'}) {
            char text[80];
            char expected[100];
            std::snprintf(text, sizeof text, "%u:%02u%c%03u", r.a, r.b, sep2, r.c);
            std::snprintf(expected, sizeof expected, "%11s ", text);
            char field[store::time_field_size + store::overrun];
            char* end = store::time_field(field, r.a, ':', r.b, sep2, r.c);
            EXPECT_EQ(std::string(field, end), expected);
            EXPECT_LE(static_cast<std::size_t>(end - field), store::time_field_size);
        }
    }
    char field[16];
    EXPECT_EQ(std::string(field, store::no_time_field(field)), "          - ");
}

// ---- Whole listings ----

Listing list_with(const Bytes& file, TimeMode mode, bool seconds, bool bars, Charset charset = Charset::cp932)
{
    Listing l;
    l.status = list_bytes(file, ListOptions{.mode = mode, .charset = charset, .columns = {seconds, bars}}, l.text);
    return l;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The length of a line's time column ("%9d "), or 0 for a line without one.
std::size_t time_column(const std::string& line)
{
    static const std::regex column("^ *-?[0-9]+ ");
    std::smatch m;
    if (!std::regex_search(line, m, column) || m.length(0) < 10) return 0;
    return static_cast<std::size_t>(m.length(0));
}

// The field that `line` holds after the time column of `plain`, the line
// without the columns: "%11s " at least, and nothing else differs.
std::string field_between(const std::string& line, const std::string& plain, std::size_t column)
{
    if (line.size() < plain.size() + 12) {
        ADD_FAILURE() << "no field in: " << line;
        return {};
    }
    const std::string field = line.substr(column, line.size() - plain.size());
    EXPECT_EQ(line, plain.substr(0, column) + field + plain.substr(column));
    EXPECT_EQ(field.back(), ' ') << line;
    return field;
}

// Lists the file with /s, /b and both, in both time modes and both
// charsets, and checks each against the plain listing: every line with a time
// column gains the fields right after it, and nothing else changes. Returns
// the two fields of each such line, trimmed and joined by a blank ("0:01.000
// 1:03:000"), which must be the same in both time modes.
std::vector<std::string> columns_of(const Bytes& file)
{
    std::vector<std::string> fields_of_total;
    for (Charset charset : {Charset::cp932, Charset::utf8}) {
        for (TimeMode mode : {TimeMode::total, TimeMode::delta}) {
            const Listing plain = list(file, mode, charset);
            const std::vector<std::string> plain_lines = lines_of(plain.text);
            const Listing s = list_with(file, mode, true, false, charset);
            const Listing b = list_with(file, mode, false, true, charset);
            const Listing sb = list_with(file, mode, true, true, charset);
            EXPECT_EQ(s.status, plain.status);
            EXPECT_EQ(b.status, plain.status);
            EXPECT_EQ(sb.status, plain.status);
            const std::vector<std::string> s_lines = lines_of(s.text);
            const std::vector<std::string> b_lines = lines_of(b.text);
            const std::vector<std::string> sb_lines = lines_of(sb.text);
            EXPECT_EQ(s_lines.size(), plain_lines.size());
            EXPECT_EQ(b_lines.size(), plain_lines.size());
            EXPECT_EQ(sb_lines.size(), plain_lines.size());
            if (sb_lines.size() != plain_lines.size() || s_lines.size() != plain_lines.size() ||
                b_lines.size() != plain_lines.size())
                return {};
            std::vector<std::string> fields;
            for (std::size_t i = 0; i < plain_lines.size(); ++i) {
                const std::string& p = plain_lines[i];
                const std::size_t n = time_column(p);
                if (n == 0) {
                    EXPECT_EQ(sb_lines[i], p);
                    EXPECT_EQ(s_lines[i], p);
                    EXPECT_EQ(b_lines[i], p);
                    continue;
                }
                // Each column alone gives its field; with both, /s comes first.
                const std::string sec = field_between(s_lines[i], p, n);
                const std::string bar = field_between(b_lines[i], p, n);
                EXPECT_EQ(sb_lines[i], p.substr(0, n) + sec + bar + p.substr(n));
                auto trimmed = [](const std::string& f) {
                    const std::size_t first = f.find_first_not_of(' ');
                    return first == std::string::npos ? f : f.substr(first, f.size() - 1 - first);
                };
                fields.push_back(trimmed(sec) + " " + trimmed(bar));
            }
            if (fields_of_total.empty() && mode == TimeMode::total && charset == Charset::cp932)
                fields_of_total = fields;
            else
                EXPECT_EQ(fields, fields_of_total) << (mode == TimeMode::total ? "/t" : "/d");
        }
    }
    return fields_of_total;
}

struct ListingCase {
    const char* what;
    Bytes file;
    std::vector<std::string> fields; // of each line with a time column, in order
};

void expect_columns(const std::vector<ListingCase>& cases)
{
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(columns_of(c.file), c.fields);
    }
}

const Bytes end_of_track = hex("00 FF 2F 00");
Bytes note_at(std::uint32_t delta)
{
    return varlen(delta) + hex("90 3C 40");
}
Bytes tempo_event(std::uint32_t delta, std::uint32_t tempo)
{
    return varlen(delta) + Bytes{0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
                                 static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)};
}
Bytes signature_event(std::uint32_t delta, int nn, int dd)
{
    return varlen(delta) +
           Bytes{0xFF, 0x58, 0x04, static_cast<std::uint8_t>(nn), static_cast<std::uint8_t>(dd), 0x18, 0x08};
}

TEST(MusicalTimeListing, Examples)
{
    const Bytes tempo_track = track(tempo_event(480, 1000000) + end_of_track);
    const Bytes note_track = track(note_at(960) + end_of_track);
    expect_columns({
        {"480 ticks a quarter, no tempo: tick 960", smf_header(0, 1, 480) + track(note_at(960)),
         {"0:01.000 1:03:000"}},
        {"3/4 at tick 0: tick 1440", smf_header(0, 1, 480) + track(signature_event(0, 3, 2) + note_at(1440)),
         {"0:00.000 1:01:000", "0:01.500 2:01:000"}},
        {"format 1: the tempo of track 0 times track 1", smf_header(1, 2, 480) + tempo_track + note_track,
         {"0:00.500 1:02:000", "0:00.500 1:02:000", "0:01.500 1:03:000", "0:01.500 1:03:000"}},
        {"format 2: track 1 is timed by its own events", smf_header(2, 2, 480) + tempo_track + note_track,
         {"0:00.500 1:02:000", "0:00.500 1:02:000", "0:01.000 1:03:000", "0:01.000 1:03:000"}},
    });
}

TEST(MusicalTimeListing, TempoRules)
{
    expect_columns({
        {"format 1: a tempo in the last track times the first",
         smf_header(1, 2, 480) + track(note_at(480) + note_at(480)) + track(tempo_event(480, 250000)),
         {"0:00.500 1:02:000", "0:00.750 1:03:000", "0:00.500 1:02:000"}},
        {"format 2: it does not",
         smf_header(2, 2, 480) + track(note_at(480) + note_at(480)) + track(tempo_event(480, 250000)),
         {"0:00.500 1:02:000", "0:01.000 1:03:000", "0:00.500 1:02:000"}},
        {"a tie at one tick: the later track's tempo holds",
         smf_header(1, 2, 480) + track(tempo_event(0, 250000) + note_at(480)) + track(tempo_event(0, 1000000)),
         {"0:00.000 1:01:000", "0:01.000 1:02:000", "0:00.000 1:01:000"}},
        {"tempo 0: time stands still until the next tempo",
         smf_header(0, 1, 480) + track(tempo_event(480, 0) + note_at(4800) + tempo_event(0, 500000) + note_at(480)),
         {"0:00.500 1:02:000", "0:00.500 3:04:000", "0:00.500 3:04:000", "0:01.000 4:01:000"}},
        {"half a millisecond rounds up, just below rounds down",
         smf_header(0, 1, 2) + track(tempo_event(0, 1001) + note_at(1) + tempo_event(1, 999) + note_at(1)),
         {"0:00.000 1:01:000", "0:00.001 1:01:001", "0:00.001 1:02:000", "0:00.002 1:02:001"}},
        {"300 minutes, and a time wider than its field",
         smf_header(0, 1, 480) + track(note_at(17280000) + tempo_event(0, 0xFFFFFF) + note_at(0x0FFFFFFF)),
         {"300:00.000 9001:01:000", "300:00.000 9001:01:000", "156674:58.629 148811:01:255"}},
        {"a tempo the input's end cuts short is no entry, though the listing forms it",
         smf_header(0, 1, 480) + track_with_length(40, note_at(480) + hex("00 FF 51 04 0F 42 40")),
         {"0:00.500 1:02:000", "0:00.500 1:02:000"}},
        {"a tempo of two bytes is no entry, one of four is",
         smf_header(0, 1, 480) + track(hex("00 FF 51 02 0F 42 | 00 FF 51 04 03 D0 90 00") + note_at(480)),
         {"0:00.000 1:01:000", "0:00.000 1:01:000", "0:00.250 1:02:000"}},
    });
}

TEST(MusicalTimeListing, SmpteAndDivisionZero)
{
    const Bytes events = tempo_event(0, 1000000) + note_at(600) + note_at(600);
    expect_columns({
        {"24 fps, 40 ticks a frame: 960 a second", smf_header(0, 1, 0xE828) + track(events),
         {"0:00.000 -", "0:00.625 -", "0:01.250 -"}},
        {"25 fps, 40 ticks a frame", smf_header(0, 1, 0xE728) + track(events),
         {"0:00.000 -", "0:00.600 -", "0:01.200 -"}},
        {"29.97 fps, 4 ticks a frame", smf_header(0, 1, 0xE304) + track(events),
         {"0:00.000 -", "0:05.005 -", "0:10.010 -"}},
        {"30 fps, 80 ticks a frame", smf_header(0, 1, 0xE250) + track(events),
         {"0:00.000 -", "0:00.250 -", "0:00.500 -"}},
        {"28 fps is no rate", smf_header(0, 1, 0xE428) + track(events), {"- -", "- -", "- -"}},
        {"division 0", smf_header(0, 1, 0) + track(events), {"- -", "- -", "- -"}},
    });
}

TEST(MusicalTimeListing, BarRules)
{
    expect_columns({
        {"3/4", smf_header(0, 1, 480) + track(signature_event(0, 3, 2) + note_at(1440 + 960 + 5)),
         {"0:00.000 1:01:000", "0:02.505 2:03:005"}},
        {"6/8", smf_header(0, 1, 480) + track(signature_event(0, 6, 3) + note_at(1440 + 1210)),
         {"0:00.000 1:01:000", "0:02.760 2:06:010"}},
        {"a signature mid-bar ends the bar short",
         smf_header(0, 1, 480) + track(note_at(480) + signature_event(0, 3, 2) + note_at(1440)),
         // The note at tick 480 comes before the signature in the file, but
         // the map goes by ticks: it is in the new bar too.
         {"0:00.500 2:01:000", "0:00.500 2:01:000", "0:02.000 3:01:000"}},
        {"numerator 0 is ignored",
         smf_header(0, 1, 480) + track(signature_event(0, 3, 2) + signature_event(1440, 0, 2) + note_at(1440)),
         {"0:00.000 1:01:000", "0:01.500 2:01:000", "0:03.000 3:01:000"}},
        {"a denominator power above 31 is ignored",
         smf_header(0, 1, 480) + track(signature_event(0, 3, 2) + signature_event(1440, 4, 32) + note_at(1440)),
         {"0:00.000 1:01:000", "0:01.500 2:01:000", "0:03.000 3:01:000"}},
        {"a beat of no whole number of ticks is ignored",
         smf_header(0, 1, 6) + track(signature_event(0, 3, 2) + signature_event(18, 4, 4) + note_at(18)),
         {"0:00.000 1:01:000", "0:01.500 2:01:000", "0:03.000 3:01:000"}},
        {"a signature of one byte is no entry",
         smf_header(0, 1, 480) + track(hex("00 FF 58 01 03") + note_at(1440)),
         {"0:00.000 1:01:000", "0:01.500 1:04:000"}},
        {"a signature in a later track of format 1 sets every track's bars",
         smf_header(1, 2, 480) + track(note_at(1440)) + track(signature_event(0, 3, 2)),
         {"0:01.500 2:01:000", "0:00.000 1:01:000"}},
    });
}

// The running total wraps past 2^31 ticks: the events from there on, a
// tempo among them, have no time in either column.
TEST(MusicalTimeListing, NegativeTicks)
{
    Bytes data;
    for (int i = 0; i < 8; ++i) data = data + note_at(0x0FFFFFFF);
    data = data + tempo_event(8, 1000000) + note_at(0x0FFFFFFF);
    std::vector<std::string> fields = {"4660:20.266 139811:01:255",  "9320:40.531 279621:02:030",
                                       "13981:00.797 419431:02:285", "18641:21.063 559241:03:060",
                                       "23301:41.328 699051:03:315", "27962:01.594 838861:04:090",
                                       "32622:21.859 978671:04:345", "37282:42.125 1118482:01:120",
                                       "- -",                        "- -"};
    expect_columns({{"eight long deltas, then past the wrap", smf_header(0, 1, 480) + track(data), fields}});
}

// An end line that cuts an event's line right after its time column comes
// after the fields.
TEST(MusicalTimeListing, EndLineAfterTheFields)
{
    const Bytes file = smf_header(0, 1, 480) + track_with_length(2, note_at(480));
    const Listing l = list_with(file, TimeMode::total, true, true);
    EXPECT_EQ(l.status, 0);
    EXPECT_NE(l.text.find("      480    0:00.500    1:02:000 ---------- track 0 end\n"), std::string::npos) << l.text;
}

// The bytes after the last track's end are read in its run of the track
// reader and keep its running total and, in format 2, its map; a track after
// the announced ones has its own.
TEST(MusicalTimeListing, TracksPastTheAnnouncedOnes)
{
    const Bytes after_end = tempo_event(0, 250000) + note_at(480);
    expect_columns({
        {"format 2: a track after the announced one",
         smf_header(2, 1, 480) + track(note_at(480)) + track(tempo_event(0, 1000000) + note_at(480)),
         {"0:00.500 1:02:000", "0:00.000 1:01:000", "0:01.000 1:02:000"}},
        {"format 1: a track after the announced one times the first",
         smf_header(1, 1, 480) + track(note_at(480)) + track(tempo_event(0, 1000000) + note_at(480)),
         {"0:01.000 1:02:000", "0:00.000 1:01:000", "0:01.000 1:02:000"}},
    });
    // Bytes after the end: each one read writes an end line; the events go on
    // in the track's run.
    const Bytes file = smf_header(2, 2, 480) + track(note_at(480)) + track(tempo_event(0, 1000000)) +
                       track_with_length(0, {}) + after_end;
    const Listing l = list_with(file, TimeMode::total, true, false);
    EXPECT_EQ(l.status, 0);
    EXPECT_NE(l.text.find("      480    0:00.500 "), std::string::npos) << l.text;
}

// A first reading that ends in a failure leaves the maps with what came
// before it; the listing fails where the plain one does.
TEST(MusicalTimeListing, FailureKeepsWhatCameBefore)
{
    const Bytes file = smf_header(1, 2, 480) + track(tempo_event(0, 1000000) + note_at(480)) + hex("00 01 02 03");
    const Listing plain = list(file, TimeMode::total);
    const Listing l = list_with(file, TimeMode::total, true, true);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(l.status, 1);
    EXPECT_NE(l.text.find("      480    0:01.000    1:02:000 ch=0"), std::string::npos) << l.text;
    EXPECT_TRUE(l.text.ends_with("smfscan:this file is not midi file\n")) << l.text;
}

} // namespace
} // namespace smfscan::test

namespace smfscan::test {
namespace {

// The listing keeps the fields of the last tick and, for a later tick in the
// same map entries, rewrites only the digits that change. Every line of a
// track whose ticks climb by small and large steps across seconds, beats,
// bars, tempo and signature changes must show what the maps give for its
// tick on their own.
TEST(MusicalTimeListing, StepsAgreeWithTheMaps)
{
    const std::uint32_t deltas[] = {0, 1, 1, 1, 117, 2, 478, 1, 959, 3, 1000, 1, 1, 5000, 7, 7, 7, 300, 1, 2};
    Bytes data = tempo_event(0, 600000) + signature_event(0, 3, 3);
    std::vector<Logged> logged = {tempo_at(0, 0, 600000), signature_at(0, 0, 3, 3)};
    std::int32_t tick = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::uint32_t d : deltas) {
            data = data + note_at(d) + hex("00 3C 00"); // and a second event at the same tick
            tick += static_cast<std::int32_t>(d);
        }
        data = data + tempo_event(1, 750001 + 1000 * round) + signature_event(0, 5 + round, 2);
        tick += 1;
        logged.push_back(tempo_at(0, tick, 750001 + 1000 * static_cast<std::uint32_t>(round)));
        logged.push_back(signature_at(0, tick, 5 + round, 2));
    }
    const Bytes file = smf_header(0, 1, 480) + track(data);
    const TimeMaps maps(log_of(logged, 1), 0, 480);

    const Listing l = list_with(file, TimeMode::total, true, true);
    ASSERT_EQ(l.status, 0);
    int lines = 0;
    for (const std::string& line : lines_of(l.text)) {
        if (time_column(line) == 0) continue;
        const std::int32_t at = std::stoi(line.substr(0, 9));
        TimeCursor fresh;
        const std::uint64_t ms = maps.milliseconds(maps.map_of(0), fresh, at);
        const BarBeatTick b = maps.bar_beat_tick(maps.map_of(0), fresh, at);
        char expected[80];
        std::snprintf(expected, sizeof expected, "%9d %11s %11s ", at, seconds_text(ms).c_str(),
                      (std::to_string(b.bar) + ":" + (b.beat < 10 ? "0" : "") + std::to_string(b.beat) + ":" +
                       (b.tick < 100 ? "0" : "") + (b.tick < 10 ? "0" : "") + std::to_string(b.tick))
                          .c_str());
        EXPECT_EQ(line.substr(0, 34), expected) << line;
        ++lines;
    }
    EXPECT_EQ(lines, 3 * (2 * 20 + 2) + 2);
}

} // namespace
} // namespace smfscan::test
