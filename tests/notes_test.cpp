// Notes as notes: the one pairing of note-ons with note-offs, as the notes
// view /n writes it and as /j links its records; a table of the cases that
// readers answer differently, and every corpus file paired again here from
// its /j records alone (by the rule, written for the test) and found equal
// to /n, whose notes /i counts and sums up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/output.h"
#include "io/writer.h"
#include "records_invariants.h"
#include "smf/note_view.h"
#include "smf/records.h"
#include "smf/summary.h"
#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;
using invariants::JsonReader;
using invariants::JsonRecord;
using invariants::JsonValue;

std::vector<JsonRecord> parsed(const std::string& lines)
{
    std::vector<JsonRecord> all;
    for (std::string_view one : invariants::lines_of(lines)) {
        JsonRecord r;
        EXPECT_TRUE(JsonReader(one).object(r)) << one;
        all.push_back(std::move(r));
    }
    return all;
}

std::int64_t number(const JsonRecord& r, std::string_view key, std::int64_t none = -1)
{
    const JsonValue* v = r.find(key);
    return v != nullptr && v->type == JsonValue::Type::number ? v->number : none;
}

// The /j links of a file, compact: "n>m" for a note-on's record whose note
// the record m ends ("n>-" for none), "n<m" for a note-off's record that
// ends the note of the record m.
std::string links_of(const std::string& records)
{
    std::string links;
    for (const JsonRecord& r : parsed(records)) {
        for (const char* key : {"end", "start"}) {
            const JsonValue* v = r.find(key);
            if (v == nullptr) continue;
            if (!links.empty()) links += ' ';
            links += std::to_string(number(r, "n")) + (key[0] == 'e' ? ">" : "<") +
                     (v->type == JsonValue::Type::null ? "-" : std::to_string(v->number));
        }
    }
    return links;
}

const Bytes eot = hex("00 FF 2F 00");

struct PairingCase {
    const char* what;
    Bytes file;
    const char* notes; // the /n lines
    const char* links;
};

TEST(Notes, PairingCases)
{
    const PairingCase cases[] = {
        {"a second note-on on a sounding key: the first note-off ends the oldest note",
         smf_header(0, 1, 96) + track(hex("00 90 3C 40 | 10 90 3C 50 | 10 80 3C 01 | 10 80 3C 02") + eot),
         R"({"file":"f.mid","track":0,"channel":0,"key":60,"name":"C 4","drum":null,"velocity":64,"off_velocity":1,"start":0,"end":32,"duration":32,"start_ms":0,"end_ms":167,"duration_ms":167,"start_bar":"1:01:000","on":11,"off":13,"flags":[]}
{"file":"f.mid","track":0,"channel":0,"key":60,"name":"C 4","drum":null,"velocity":80,"off_velocity":2,"start":16,"end":48,"duration":32,"start_ms":83,"end_ms":250,"duration_ms":167,"start_bar":"1:01:016","on":12,"off":14,"flags":["overlap"]}
)",
         "11>13 12>14 13<11 14<12"},
        {"note-offs with no note sounding end nothing",
         smf_header(0, 1, 96) + track(hex("00 80 3C 40 | 10 90 3C 40 | 10 80 3C 40 | 00 80 3C 40") + eot),
         R"({"file":"f.mid","track":0,"channel":0,"key":60,"name":"C 4","drum":null,"velocity":64,"off_velocity":64,"start":16,"end":32,"duration":16,"start_ms":83,"end_ms":167,"duration_ms":84,"start_bar":"1:01:016","on":12,"off":13,"flags":[]}
)",
         "11<- 12>13 13<12 14<-"},
        {"a note that never ends ends at its track's End of Track",
         smf_header(0, 1, 96) + track(hex("00 90 3C 40 | 60 FF 2F 00")),
         R"({"file":"f.mid","track":0,"channel":0,"key":60,"name":"C 4","drum":null,"velocity":64,"off_velocity":null,"start":0,"end":96,"duration":96,"start_ms":0,"end_ms":500,"duration_ms":500,"start_bar":"1:01:000","on":11,"off":null,"flags":["unterminated"]}
)",
         "11>-"},
        {"without an End of Track, at the last event its chunk holds",
         smf_header(0, 1, 96) + track(hex("00 90 3C 40 | 30 B0 07 64")),
         R"({"file":"f.mid","track":0,"channel":0,"key":60,"name":"C 4","drum":null,"velocity":64,"off_velocity":null,"start":0,"end":48,"duration":48,"start_ms":0,"end_ms":250,"duration_ms":250,"start_bar":"1:01:000","on":11,"off":null,"flags":["unterminated"]}
)",
         "11>-"},
        {"where the next track's chunk cuts an event, at that event, which began in the chunk",
         smf_header(1, 2, 96) + track_with_length(10, hex("00 90 3C 40 | 30 B0 07 64 | 20 90")) + track(eot),
         R"({"file":"f.mid","track":0,"channel":0,"key":60,"name":"C 4","drum":null,"velocity":64,"off_velocity":null,"start":0,"end":80,"duration":80,"start_ms":0,"end_ms":417,"duration_ms":417,"start_bar":"1:01:000","on":11,"off":null,"flags":["unterminated"]}
)",
         "11>-"},
        {"a note that ends at its start is kept; a drum on channel 10 has its name",
         smf_header(0, 1, 96) + track(hex("10 99 26 40 | 00 89 26 40") + eot),
         R"({"file":"f.mid","track":0,"channel":9,"key":38,"name":"D 2","drum":"(GM) Acoustic Snare","velocity":64,"off_velocity":64,"start":16,"end":16,"duration":0,"start_ms":83,"end_ms":83,"duration_ms":0,"start_bar":"1:01:016","on":11,"off":12,"flags":["zero_length"]}
)",
         "11>12 12<11"},
        {"velocity 0 ends a note, under running status too",
         smf_header(0, 1, 96) + track(hex("00 91 3C 40 | 00 40 40 | 60 3C 00 | 00 40 00") + eot),
         R"({"file":"f.mid","track":0,"channel":1,"key":60,"name":"C 4","drum":null,"velocity":64,"off_velocity":0,"start":0,"end":96,"duration":96,"start_ms":0,"end_ms":500,"duration_ms":500,"start_bar":"1:01:000","on":11,"off":13,"flags":[]}
{"file":"f.mid","track":0,"channel":1,"key":64,"name":"E 4","drum":null,"velocity":64,"off_velocity":0,"start":0,"end":96,"duration":96,"start_ms":0,"end_ms":500,"duration_ms":500,"start_bar":"1:01:000","on":12,"off":14,"flags":[]}
)",
         "11>13 12>14 13<11 14<12"},
        {"format 2: each track a sequence with its own tempo",
         smf_header(2, 2, 96) + track(hex("00 FF 51 03 0F 42 40 | 00 90 3C 40 | 60 80 3C 40") + eot) +
             track(hex("00 90 3E 40 | 60 80 3E 40") + eot),
         R"({"file":"f.mid","track":0,"channel":0,"key":60,"name":"C 4","drum":null,"velocity":64,"off_velocity":64,"start":0,"end":96,"duration":96,"start_ms":0,"end_ms":1000,"duration_ms":1000,"start_bar":"1:01:000","on":12,"off":13,"flags":[]}
{"file":"f.mid","track":1,"channel":0,"key":62,"name":"D 4","drum":null,"velocity":64,"off_velocity":64,"start":0,"end":96,"duration":96,"start_ms":0,"end_ms":500,"duration_ms":500,"start_bar":"1:01:000","on":17,"off":18,"flags":[]}
)",
         "12>13 13<12 17>18 18<17"},
        {"two tracks on one channel: a track's note-off ends no note of another track",
         smf_header(1, 2, 96) + track(hex("00 90 3C 40") + eot) + track(hex("60 80 3C 40") + eot),
         R"({"file":"f.mid","track":0,"channel":0,"key":60,"name":"C 4","drum":null,"velocity":64,"off_velocity":null,"start":0,"end":0,"duration":0,"start_ms":0,"end_ms":0,"duration_ms":0,"start_bar":"1:01:000","on":11,"off":null,"flags":["unterminated","zero_length"]}
)",
         "11>- 15<-"},
        {"notes in the order of their note-ons, whichever ends first",
         smf_header(0, 1, 96) + track(hex("00 90 3C 40 | 00 90 40 40 | 10 80 40 40 | 10 80 3C 40") + eot),
         R"({"file":"f.mid","track":0,"channel":0,"key":60,"name":"C 4","drum":null,"velocity":64,"off_velocity":64,"start":0,"end":32,"duration":32,"start_ms":0,"end_ms":167,"duration_ms":167,"start_bar":"1:01:000","on":11,"off":14,"flags":[]}
{"file":"f.mid","track":0,"channel":0,"key":64,"name":"E 4","drum":null,"velocity":64,"off_velocity":64,"start":0,"end":16,"duration":16,"start_ms":0,"end_ms":83,"duration_ms":83,"start_bar":"1:01:000","on":12,"off":13,"flags":[]}
)",
         "11>14 12>13 13<12 14<11"},
        {"no notes, no line", smf_header(0, 1, 96) + track(hex("00 B0 07 64") + eot), "", ""},
        {"a file that cannot be read whole: its notes, then its failure", smf_header(0, 1, 96) + hex(R"("MTrk" 00 00)"),
         R"({"file":"f.mid","failure":"smfscan:can't read"}
)",
         ""},
    };
    for (const PairingCase& c : cases) {
        EXPECT_EQ(notes_of(c.file), c.notes) << c.what;
        EXPECT_EQ(links_of(records_of(c.file)), c.links) << c.what;
    }
}

// The summary's figures of the notes: the keys, the polyphony (a note that
// ends where another starts does not overlap it; one of no length sounds at
// its tick; a format-2 file's sequences on their own), and each track's.
TEST(Notes, SummaryFiguresOfTheNotes)
{
    const struct {
        const char* what;
        Bytes file;
        const char* figures; // from "lowest" to "polyphony"
    } cases[] = {
        {"three at once", smf_header(0, 1, 96) + track(hex("00 90 3C 40 00 40 40 00 43 40 60 3C 00 00 40 00 00 43 00") + eot),
         R"("lowest":60,"highest":67,"polyphony":3)"},
        {"one after another", smf_header(0, 1, 96) + track(hex("00 90 3C 40 60 80 3C 40 00 90 3E 40 60 80 3E 40") + eot),
         R"("lowest":60,"highest":62,"polyphony":1)"},
        {"no length, under another", smf_header(0, 1, 96) + track(hex("00 90 3C 40 10 90 3E 40 00 80 3E 40 10 80 3C 40") + eot),
         R"("lowest":60,"highest":62,"polyphony":2)"},
        {"tracks of format 1 sound together", smf_header(1, 2, 96) + track(hex("00 90 3C 40 60 80 3C 40") + eot) +
                                                  track(hex("00 90 30 40 60 80 30 40") + eot),
         R"("lowest":48,"highest":60,"polyphony":2)"},
        {"sequences of format 2 do not", smf_header(2, 2, 96) + track(hex("00 90 3C 40 60 80 3C 40") + eot) +
                                             track(hex("00 90 30 40 60 80 30 40") + eot),
         R"("lowest":48,"highest":60,"polyphony":1)"},
        {"no notes", smf_header(0, 1, 96) + track(eot), R"("lowest":null,"highest":null,"polyphony":0)"},
    };
    for (const auto& c : cases) {
        const std::string line = summary_of(c.file);
        const std::size_t at = line.find("\"lowest\"");
        ASSERT_NE(at, std::string::npos) << c.what;
        EXPECT_EQ(line.substr(at, line.find(",\"fps\"") - at), c.figures) << c.what;
    }
    EXPECT_NE(summary_of(smf_header(1, 2, 96) + track(hex("00 FF 03 01 \"a\" 00 C1 05 00 91 3C 40 60 81 3C 40") + eot) +
                         track(hex("10 92 30 40 | 10 B3 07 64") + eot))
                  .find(R"("per_track":[{"name":"a","channels":[1],"notes":1,"programs":{"1":[5]},"lowest":60,"highest":60,"end_ticks":96},{"name":null,"channels":[2,3],"notes":1,"programs":{},"lowest":48,"highest":48,"end_ticks":32}]})"),
              std::string::npos);
}

// ---------------------------------------------------------------------------
// Every corpus file paired again from its records.

// A note as the test pairs it.
struct TestNote {
    std::int64_t track, channel, key, velocity, off_velocity, start, end, on, off;
    std::vector<std::string> flags;
};

std::string describe(const TestNote& n)
{
    std::string flags;
    for (const std::string& f : n.flags) flags += " " + f;
    return "track " + std::to_string(n.track) + " channel " + std::to_string(n.channel) + " key " +
           std::to_string(n.key) + " velocity " + std::to_string(n.velocity) + "/" + std::to_string(n.off_velocity) +
           " ticks " + std::to_string(n.start) + ".." + std::to_string(n.end) + " records " + std::to_string(n.on) +
           ".." + std::to_string(n.off) + flags;
}

// The first bytes of a record: its delta time, as many bytes as it takes
// (each with its top bit set but the last, at most 5 read).
std::size_t delta_bytes(const std::string& hex_bytes)
{
    std::size_t n = 0;
    while (2 * n + 1 < hex_bytes.size() && n < 5) {
        const int byte = std::stoi(hex_bytes.substr(2 * n, 2), nullptr, 16);
        ++n;
        if ((byte & 0x80) == 0) break;
    }
    return n;
}

// The rule, from the records: within each track chunk read, by channel and
// key, a note-on of a velocity above 0 starts a note and a note-off (8n, or
// 9n with velocity 0) ends the oldest; at the end of the chunk's events
// (its End of Track, else its last event read) the notes still sounding end,
// at their start for those begun after it.
// An event is a record with a delta time and more bytes than it; one of the
// chunk when its status byte (the byte after the delta time) is inside it.
std::vector<TestNote> pair_records(const std::vector<JsonRecord>& records)
{
    std::vector<TestNote> notes;
    std::map<std::int64_t, std::deque<std::size_t>> sounding; // channel * 256 + key
    std::int64_t track = 0, last_tick = 0;
    std::uint64_t chunk_end = 0;
    bool in_chunk = false, ended = false;
    auto end_chunk = [&] {
        for (auto& [where, waiting] : sounding)
            for (std::size_t i : waiting) {
                // One begun after the End of Track ends where it began.
                notes[i].end = std::max(last_tick, notes[i].start);
                notes[i].flags.push_back("unterminated");
                if (notes[i].end == notes[i].start) notes[i].flags.push_back("zero_length");
            }
        sounding.clear();
        in_chunk = false;
    };
    for (const JsonRecord& r : records) {
        const JsonValue* kind = r.find("kind");
        if (kind == nullptr) continue;
        const std::uint64_t offset = static_cast<std::uint64_t>(number(r, "offset", 0));
        if (kind->text == "track") {
            end_chunk();
            const std::string& bytes = r.find("bytes")->text;
            if (bytes.size() < 16) continue; // its length was cut
            track = number(r, "track");
            chunk_end = offset + 8 + std::stoull(bytes.substr(8, 8), nullptr, 16);
            in_chunk = true;
            ended = false;
            last_tick = 0;
            continue;
        }
        const JsonValue* delta = r.find("delta");
        if (!in_chunk || delta == nullptr || delta->type != JsonValue::Type::number) continue;
        const std::string& bytes = r.find("bytes")->text;
        if (bytes.size() / 2 <= delta_bytes(bytes) || offset + delta_bytes(bytes) >= chunk_end) continue;
        const std::int64_t tick = number(r, "tick");
        if (!ended) {
            last_tick = tick;
            // An End of Track read whole: FF 2F 00 after the delta time.
            if (kind->text == "meta" && number(r, "type") == 0x2F && bytes.ends_with("ff2f00") &&
                bytes.size() / 2 == delta_bytes(bytes) + 3)
                ended = true;
        }
        if (kind->text != "note" || r.find("velocity") == nullptr) continue;
        const std::int64_t status = number(r, "status"), key = number(r, "key"), velocity = number(r, "velocity");
        const std::int64_t channel = status & 15;
        std::deque<std::size_t>& waiting = sounding[channel * 256 + key];
        if ((status >> 4) == 0x9 && velocity > 0) {
            TestNote n{track, channel, key, velocity, -1, tick, 0, number(r, "n"), -1, {}};
            if (!waiting.empty()) n.flags.push_back("overlap");
            waiting.push_back(notes.size());
            notes.push_back(n);
        } else if (!waiting.empty()) {
            TestNote& n = notes[waiting.front()];
            waiting.pop_front();
            n.end = tick;
            n.off_velocity = velocity;
            n.off = number(r, "n");
            if (n.end == n.start) n.flags.push_back("zero_length");
        }
    }
    end_chunk();
    return notes;
}

// The most notes sounding at once: taken at each tick where notes start,
// after those that end there stopped: the notes begun before that still
// sound, and those starting there, one of no length among them. Each
// sequence of format 2 on its own.
std::int64_t polyphony(std::vector<TestNote> notes, bool sequences)
{
    std::sort(notes.begin(), notes.end(), [&](const TestNote& a, const TestNote& b) {
        const std::int64_t sa = sequences ? a.track : 0, sb = sequences ? b.track : 0;
        return sa != sb ? sa < sb : a.start < b.start;
    });
    std::int64_t most = 0;
    std::vector<std::int64_t> ends; // a min-heap of the sounding notes' ends
    for (std::size_t i = 0; i < notes.size();) {
        const std::int64_t sequence = sequences ? notes[i].track : 0;
        if (i == 0 || sequence != (sequences ? notes[i - 1].track : 0)) ends.clear();
        const std::int64_t tick = notes[i].start;
        while (!ends.empty() && ends.front() <= tick) {
            std::pop_heap(ends.begin(), ends.end(), std::greater<>());
            ends.pop_back();
        }
        std::int64_t no_length = 0;
        for (; i < notes.size() && notes[i].start == tick && (sequences ? notes[i].track : 0) == sequence; ++i) {
            if (notes[i].end > tick) {
                ends.push_back(notes[i].end);
                std::push_heap(ends.begin(), ends.end(), std::greater<>());
            } else {
                ++no_length;
            }
        }
        most = std::max(most, static_cast<std::int64_t>(ends.size()) + no_length);
    }
    return most;
}

// A figure of the summary line: the number after "key":, -1 for null.
std::int64_t figure(const std::string& line, const std::string& key)
{
    const std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return -2;
    const std::string value = line.substr(at + key.size() + 3, 24);
    return value.starts_with("null") ? -1 : std::stoll(value);
}

class NotesOfTheCorpus : public ::testing::TestWithParam<int> {};

TEST_P(NotesOfTheCorpus, EveryFilePairedAgainFromItsRecords)
{
    const fs::path corpus = corpus_dir();
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus << " (set SMFSCAN_CORPUS_DIR)";
    int files = 0;
    long long all_notes = 0;
    for (const fs::path& path : corpus_files(GetParam())) {
        const fs::directory_entry entry(path);
        ++files;
        const std::string text = slurp(entry.path());
        const Bytes bytes(text.begin(), text.end());
        const std::string shown = entry.path().filename().string();
        const std::vector<TestNote> expected = pair_records(parsed(records_of(bytes)));
        std::vector<TestNote> listed;
        for (const JsonRecord& r : parsed(notes_of(bytes))) {
            if (r.find("failure") != nullptr) continue;
            TestNote n{number(r, "track"),        number(r, "channel"), number(r, "key"),
                       number(r, "velocity"),     number(r, "off_velocity"), number(r, "start"),
                       number(r, "end"),          number(r, "on"),      number(r, "off"),
                       r.find("flags")->strings};
            listed.push_back(std::move(n));
        }
        // /n in the order of the note-ons, as the records' numbers go.
        ASSERT_EQ(listed.size(), expected.size()) << shown;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const TestNote& a = listed[i];
            const TestNote& b = expected[i];
            EXPECT_TRUE(a.track == b.track && a.channel == b.channel && a.key == b.key && a.velocity == b.velocity &&
                        a.off_velocity == b.off_velocity && a.start == b.start && a.end == b.end && a.on == b.on &&
                        a.off == b.off && a.flags == b.flags)
                << shown << ": the note of record " << b.on << ": /n " << describe(a) << ", paired here " << describe(b);
            if (::testing::Test::HasFailure()) return;
        }
        // /i's figures of the notes.
        const std::string line = summary_of(bytes);
        EXPECT_EQ(figure(line, "notes"), static_cast<std::int64_t>(expected.size())) << shown;
        std::int64_t lowest = -1, highest = -1;
        for (const TestNote& n : expected) {
            lowest = lowest < 0 ? n.key : std::min(lowest, n.key);
            highest = std::max(highest, n.key);
        }
        EXPECT_EQ(figure(line, "lowest"), lowest) << shown;
        EXPECT_EQ(figure(line, "highest"), highest) << shown;
        // A running total of ticks past the largest 32-bit count goes on
        // from the most negative: a note that ends before its start counts
        // as of no length.
        std::vector<TestNote> spans = expected;
        for (TestNote& n : spans) n.end = std::max(n.end, n.start);
        EXPECT_EQ(figure(line, "polyphony"), polyphony(spans, figure(line, "format") == 2)) << shown;
        all_notes += static_cast<long long>(expected.size());
    }
    EXPECT_GT(files, 0);
    EXPECT_GT(all_notes, 0);
}
INSTANTIATE_TEST_SUITE_P(Part, NotesOfTheCorpus, ::testing::Range(0, corpus_shards));

} // namespace
} // namespace smfscan::test
