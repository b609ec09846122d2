// The facts of the one reading as the views give them: the fields of the
// records and the figures of the summary where the listing forms them (cut
// events, signed key signatures, every text type), each track of a format-2
// file timed by its own events, the names of files that are no UTF-8, and
// the shortcuts, which must give the same bytes when they are off.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "io/shortcuts.h"
#include "records_invariants.h"
#include "seeds.h"
#include "smf/check.h"
#include "smf/listing.h"
#include "smf/note_view.h"
#include "smf/records.h"
#include "smf/summary.h"
#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;
namespace inv = invariants;

// The records' keys from "type" (or "status") on, of the record whose text
// ends as given: what the record's own fields say (its faults left out).
std::string fields_of_line(const std::string& records, std::string_view text_end)
{
    for (std::string_view line : inv::lines_of(records)) {
        inv::JsonRecord r;
        if (!inv::JsonReader(line).object(r)) continue;
        const inv::JsonValue* text = r.find("text");
        if (text == nullptr || !text->text.ends_with(text_end)) continue;
        std::string fields;
        bool after_text = false;
        for (const auto& [key, value] : r.fields) {
            if (after_text && key != "faults") {
                fields += key + "=";
                switch (value.type) {
                case inv::JsonValue::Type::number: fields += std::to_string(value.number); break;
                case inv::JsonValue::Type::string: fields += value.text; break;
                case inv::JsonValue::Type::boolean: fields += value.flag ? "true" : "false"; break;
                case inv::JsonValue::Type::null: fields += "null"; break;
                case inv::JsonValue::Type::array:
                    fields += '[';
                    fields += std::to_string(value.items.size());
                    fields += ']';
                    break;
                }
                fields += " ";
            }
            if (key == "text") after_text = true;
        }
        return fields;
    }
    return "no record whose text ends in " + std::string(text_end);
}

// The value of a key of the record whose text ends as given.
std::string value_of(const std::string& records, std::string_view text_end, std::string_view key)
{
    for (std::string_view line : inv::lines_of(records)) {
        inv::JsonRecord r;
        if (!inv::JsonReader(line).object(r)) continue;
        const inv::JsonValue* text = r.find("text");
        if (text == nullptr || !text->text.ends_with(text_end)) continue;
        const inv::JsonValue* v = r.find(key);
        if (v == nullptr) return "absent";
        if (v->type == inv::JsonValue::Type::number) return std::to_string(v->number);
        if (v->type == inv::JsonValue::Type::null) return "null";
        return v->text;
    }
    return "no record";
}

// What the listing formed of a meta event is what its record says: a text
// for each text type, a tempo from three bytes, a key signature signed, and
// nothing that the listing did not form where the chunk's end or the input's
// end cut the body.
TEST(OneReading, MetaFieldsAreWhatTheListingFormed)
{
    struct Case {
        const char* what;
        Bytes file;
        const char* text_end; // of the event's line
        const char* fields;
    };
    const Bytes head = smf_header(0, 1, 96);
    const Bytes two = smf_header(1, 2, 96);
    const Case cases[] = {
        {"text", head + track(hex(R"(00 FF 01 02 "ab" 00 FF 2F 00)")), "txt_dat=ab", "type=1 length=2 string=ab "},
        {"program name, the last text type", head + track(hex(R"(00 FF 08 02 "pn" 00 FF 2F 00)")),
         "undefin=pn", "type=8 length=2 string=pn "},
        {"type 09 is no text", head + track(hex(R"(00 FF 09 02 "pn" 00 FF 2F 00)")), "70 6e",
         "type=9 length=2 "},
        {"a tempo", head + track(hex("00 FF 51 03 07 A1 20 00 FF 2F 00")), "MM=120.000000",
         "type=81 length=3 tempo=500000 "},
        {"a tempo that the input's end cuts after 2 bytes", head + hex(R"("MTrk" 00 00 00 07 00 FF 51 03 07 A1)"),
         "7 a1 ff", "type=81 length=3 "},
        {"a tempo of 4 bytes that the next track cuts after 3",
         two + hex(R"("MTrk" 00 00 00 07 00 FF 51 04 07 A1 20)") + track(hex("00 FF 2F 00")),
         "l=x 4 ---------- track 0 end", "type=81 length=4 "},
        {"a key signature of flats", head + track(hex("00 FF 59 02 FD 01 00 FF 2F 00")), "fd  1",
         "type=89 length=2 sharps=-3 minor=true "},
        {"a key signature of 3 bytes that the input's end cuts after 2",
         head + hex(R"("MTrk" 00 00 00 07 00 FF 59 03 FD 00)"), "fd  0 ff", "type=89 length=3 "},
        {"a tempo whose last byte is past the chunk's end: formed after the end line",
         head + hex(R"("MTrk" 00 00 00 06 00 FF 51 03 07 A1 20)"), "l=x 3 ---------- track 0 end", "type=81 length=3 "},
        {"a text whose last byte is past the chunk's end: written after the end line",
         head + hex(R"("MTrk" 00 00 00 06 00 FF 01 03 "abc")"), "l=x 3 ---------- track 0 end", "type=1 length=3 "},
        {"a time signature whose last byte is past the chunk's end",
         head + hex(R"("MTrk" 00 00 00 07 00 FF 58 04 03 02 18 08)"), "l=x 4 ---------- track 0 end",
         "type=88 length=4 "},
        {"a time signature that counts", head + track(hex("00 FF 58 04 03 03 18 08 00 FF 2F 00")), "3  3 18  8",
         "type=88 length=4 numerator=3 denominator=8 "},
        {"a time signature of no beat", head + track(hex("00 FF 58 04 00 02 18 08 00 FF 2F 00")), "0  2 18  8",
         "type=88 length=4 "},
    };
    for (const Case& c : cases) {
        const std::string records = records_of(c.file);
        EXPECT_EQ(fields_of_line(records, c.text_end), c.fields) << c.what << "\n" << records;
        const inv::RecordRuns runs = inv::list_records_of(c.file);
        const char* breach = inv::find_records_breach(c.file, runs);
        EXPECT_EQ(breach, nullptr) << c.what << ": " << breach;
    }
    // The summary reads the same facts: a key signature signed, a tempo cut
    // short no tempo, a time signature that its chunk's end cuts no
    // signature.
    EXPECT_NE(summary_of(head + track(hex("00 FF 59 02 FD 01 00 FF 2F 00"))).find(R"("key_signatures":["-3 minor"])"),
              std::string::npos);
    EXPECT_NE(summary_of(head + hex(R"("MTrk" 00 00 00 07 00 FF 51 03 07 A1)")).find(R"("tempos":0,"bpm":null)"),
              std::string::npos);
    EXPECT_NE(summary_of(head + hex(R"("MTrk" 00 00 00 07 00 FF 58 04 03 02 18 08)")).find(R"("time_signatures":[])"),
              std::string::npos);
}

// In a format-2 file each track is a sequence timed by its own tempo and
// time-signature events: nothing of the track before carries over, neither
// the time fields a record kept (a track's first event may have the same
// times as the last event of the track before, at another tick) nor where
// the bar column stood in the track before's map.
TEST(OneReading, EachTrackOfAFormat2FileIsTimedOnItsOwn)
{
    // Track 0 at 833333 us a quarter in 2/4 reaches 0:02.500 and 2:02:000 at
    // tick 288; track 1, at the default 120 and 4/4, at tick 480.
    const Bytes same_times = smf_header(2, 2, 96) +
                             track(hex("00 FF 51 03 0C B7 35 | 00 FF 58 04 02 02 18 08 | 82 20 90 3C 40 | 00 FF 2F 00")) +
                             track(hex("83 60 FF 51 03 07 A1 20 | 00 FF 2F 00"));
    const std::string records = records_of(same_times);
    EXPECT_EQ(value_of(records, "ch=0 nt_on k=x3c v=x40  C 4", "tick"), "288");
    EXPECT_EQ(value_of(records, "tempo  =  7 a1 20 (500000) MM=120.000000", "tick"), "480");
    EXPECT_EQ(value_of(records, "tempo  =  7 a1 20 (500000) MM=120.000000", "ms"), "2500");
    EXPECT_EQ(value_of(records, "tempo  =  7 a1 20 (500000) MM=120.000000", "bar"), "2:02:000");

    // Track 0 in 3/4, track 1 with no signature: 4/4 from its start.
    const Bytes own_bars = smf_header(2, 2, 96) + track(hex("00 FF 58 04 03 02 18 08 | 88 20 90 3C 40 | 00 FF 2F 00")) +
                           track(hex("84 58 90 3C 40 | 00 FF 2F 00"));
    StringOutput out;
    Input in(own_bars);
    list_to(in, out, {.columns = {.seconds = true, .bars = true}});
    EXPECT_NE(out.text.find("     1056    0:05.500    4:03:000 ch=0 nt_on"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("      600    0:03.125    2:03:024 ch=0 nt_on"), std::string::npos) << out.text;
    EXPECT_EQ(value_of(records_of(own_bars), "      600    0:03.125    2:03:024 ch=0 nt_on k=x3c v=x40  C 4", "bar"),
              "2:03:024");
}

// The summary's counts from the same facts: an F7 packet is system
// exclusive as an F0 message is; a header shorter than its fields is short
// whether or not the input holds even that; the largest running total is
// the largest, negative too; the channel of a message that the next track
// cuts after its status byte is a channel the file uses.
TEST(OneReading, SummaryFigures)
{
    struct Case {
        const char* what;
        Bytes file;
        const char* part; // of the summary line
    };
    const Case cases[] = {
        {"an F7 packet is system exclusive",
         smf_header(0, 1, 96) + track(hex("00 F0 03 7E 7F F7 | 00 F7 02 01 F7 | 00 FF 2F 00")), R"("sysex":2,)"},
        {"a header length of 0", hex(R"("MThd" 00 00 00 00)"), R"("header_short":1)"},
        {"a header length of 1", hex(R"("MThd" 00 00 00 01 00)"), R"("header_short":1)"},
        {"a header length of 4", hex(R"("MThd" 00 00 00 04 00 00 00 00)"), R"("header_short":1)"},
        {"every running total negative",
         smf_header(0, 1, 96) + track(hex("8F FF FF FF 7F 90 3C 40 | 00 FF 2F 00")), R"("ticks":-1,)"},
        {"a channel message that the next track cuts after its status byte",
         smf_header(1, 2, 96) + hex(R"("MTrk" 00 00 00 02 00 93)") + track(hex("00 FF 2F 00")),
         R"("channels":[3],)"},
    };
    for (const Case& c : cases) {
        const std::string line = summary_of(c.file);
        EXPECT_NE(line.find(c.part), std::string::npos) << c.what << ": " << line;
    }
}

// A name that is UTF-8 without control characters is written as it is; any
// other keeps its readable form and gains its bytes in hexadecimal, so that
// every byte of the JSON views is UTF-8 and two names never give the same
// record.
TEST(OneReading, NamesThatAreNoUtf8GainTheirBytes)
{
    const Bytes file = smf_header(0, 1, 96) + track(hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00"));
    struct Case {
        const char* name;
        const char* file_field;  // in the summary, up to "status"
        const char* name_record; // the records' first, after its text
    };
    const Case cases[] = {
        {"caf\xc3\xa9.mid", R"({"file":"café.mid","status")", R"(,"text":"filename=café.mid"})"},
        {"caf\xe9.mid", R"({"file":"caf\\xe9.mid","file_hex":"636166e92e6d6964","status")",
         R"(,"text":"filename=caf\\xe9.mid","file_hex":"636166e92e6d6964"})"},
        // Its readable form is the Latin-1 name's, but it has no bytes to
        // add: the two records differ all the same.
        {"caf\\xe9.mid", R"({"file":"caf\\xe9.mid","status")", R"(,"text":"filename=caf\\xe9.mid"})"},
        {"a\nb.mid", R"({"file":"a\\x0ab.mid","file_hex":"610a622e6d6964","status")",
         R"(,"text":"filename=a\\x0ab.mid","file_hex":"610a622e6d6964"})"},
    };
    for (const Case& c : cases) {
        const std::string summary = summary_of(file, c.name);
        EXPECT_TRUE(summary.starts_with(c.file_field)) << c.name << ": " << summary;
        const std::string records = records_of(file, c.name);
        const std::string first = records.substr(0, records.find('\n'));
        EXPECT_TRUE(first.ends_with(c.name_record)) << c.name << ": " << first;
        // The notes' lines begin as the summary does.
        const std::string notes = notes_of(file, c.name);
        std::string note_field = c.file_field;
        note_field.replace(note_field.find("\"status\""), 8, "\"track\"");
        EXPECT_TRUE(notes.starts_with(note_field)) << c.name << ": " << notes;
        for (const std::string& out : {summary, records, notes})
            EXPECT_TRUE(inv::is_utf8(reinterpret_cast<const std::uint8_t*>(out.data()), out.size())) << c.name;
    }
}

// Every shortcut gives the same bytes as the plain path: the listing with
// both columns, the records, the summary, the notes and the faults of every
// seed, regression input,
// fixture and (when it is there) corpus file, each made with the shortcuts
// on and off.
class ShortcutsOff : public ::testing::TestWithParam<int> {};

// The repository's inputs with the first part of the corpus, then a part of
// the corpus each.
TEST_P(ShortcutsOff, GiveTheSameBytes)
{
    const fs::path source = fs::path(SMFSCAN_SOURCE_DIR);
    std::vector<std::pair<std::string, Bytes>> inputs;
    if (GetParam() == 0) {
        for (seeds::Seed& s : seeds::parse(slurp(source / "fuzz" / "seeds.hex"))) inputs.emplace_back(s.name, s.bytes);
        for (const fs::path& folder : {source / "fuzz" / "regressions", source / "tests" / "fixtures", source / "examples"})
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string text = slurp(entry.path());
                inputs.emplace_back(entry.path().string(), Bytes(text.begin(), text.end()));
            }
    }
    const fs::path corpus = corpus_dir();
    const bool with_corpus = fs::is_directory(corpus);
    if (with_corpus)
        for (const fs::path& path : corpus_files(GetParam())) {
            const std::string text = slurp(path);
            inputs.emplace_back(path.string(), Bytes(text.begin(), text.end()));
        }
    auto views = [](const Bytes& file) {
        StringOutput listing;
        Input in(file);
        list_to(in, listing, {.mode = TimeMode::total, .columns = {.seconds = true, .bars = true}});
        return listing.text + records_of(file) + summary_of(file) + notes_of(file) + faults_of(file);
    };
    for (const auto& [name, file] : inputs) {
        const std::string on = views(file);
        const ShortcutsFor off(false);
        EXPECT_EQ(views(file), on) << name;
    }
    if (!with_corpus) std::cout << "[          ] no shared corpus at " << corpus << ": seeds and fixtures only\n";
}
INSTANTIATE_TEST_SUITE_P(Part, ShortcutsOff, ::testing::Range(0, corpus_shards));

} // namespace
} // namespace smfscan::test
