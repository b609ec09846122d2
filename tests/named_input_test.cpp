// The listing of a named input as the front ends make it: the name line, the
// charset, the time mode and the marks, from bytes in memory as the web
// module lists them (the command line's files are in cli_test).
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "smf/listing.h"
#include "smf/page_marks.h"
#include "support.h"

namespace smfscan::test {
namespace {

// A text meta event in code page 932 (0x83 0x65 is KATAKANA LETTER TE), so
// the two charsets list it differently, and a note, so the modes differ.
const Bytes file = smf_header(0, 1, 480) + track(hex(R"(00 FF 01 02 83 65
                                                        10 90 3C 64 | 10 3C 00
                                                        00 FF 2F 00)"));
// The name as given, UTF-8 ("曲.mid"), shown byte for byte in either charset.
constexpr char name[] = "\xE6\x9B\xB2.mid";

struct Listed {
    int status;
    std::string text;
};

Listed list_named_bytes(const ListOptions& options)
{
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    Listed l;
    l.status = list_named(*w, {.shown_name = name, .bytes = file}, options);
    l.text = out.text;
    return l;
}

TEST(NamedInput, NameLineThenTheListingInTheModeAndCharset)
{
    struct Case {
        TimeMode mode;
        Charset charset;
        const char* text; // how the text meta event shows
        const char* note_off_time;
    };
    const Case cases[] = {
        {TimeMode::delta, Charset::cp932, "\x83\x65", "       16 "},
        {TimeMode::total, Charset::cp932, "\x83\x65", "       32 "},
        {TimeMode::delta, Charset::utf8, "\xE3\x83\x86", "       16 "},
        {TimeMode::total, Charset::utf8, "\xE3\x83\x86", "       32 "},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.mode == TimeMode::delta ? "delta" : "total") +
                                 (c.charset == Charset::utf8 ? ", UTF-8" : ", code page 932");
        const Listed l = list_named_bytes({.mode = c.mode, .charset = c.charset});
        EXPECT_EQ(l.status, 0) << what;
        EXPECT_EQ(l.text, std::string("filename=") + name + "\n" + list(file, c.mode, c.charset).text) << what;
        EXPECT_NE(l.text.find(std::string("=") + c.text + "\n"), std::string::npos) << what << ":\n" << l.text;
        EXPECT_NE(l.text.find(std::string(c.note_off_time) + "ch=0 ----- k=x3c v=x 0"), std::string::npos)
            << what << ":\n"
            << l.text;
    }
}

// The marks count the name line's bytes too: each one points at its line.
TEST(NamedInput, MarksPointAtTheirLinesBehindTheNameLine)
{
    class Recorded final : public PageMarks {
    public:
        void mark(std::uint64_t at, std::int32_t what, std::int32_t) override
        {
            if (what == page_mark::track) tracks.push_back(at);
            if (what >= 0) events.push_back(at);
        }
        std::vector<std::uint64_t> tracks, events;
    } marks;
    const Listed l = list_named_bytes({.facts = &marks});
    ASSERT_EQ(marks.tracks.size(), 1u);
    EXPECT_EQ(l.text.compare(marks.tracks[0], 20, "track 0 data length="), 0);
    const std::string starts[] = {"        0 meta t=x 1", "       16 ch=0 nt_on", "       16 ch=0 -----",
                                  "        0 meta t=x2f"};
    ASSERT_EQ(marks.events.size(), std::size(starts));
    for (std::size_t i = 0; i < std::size(starts); ++i) {
        const std::uint64_t at = marks.events[i];
        ASSERT_LT(at, l.text.size());
        EXPECT_EQ(l.text[at - 1], '\n') << "mark " << i << " at " << at;
        EXPECT_EQ(l.text.substr(at, starts[i].size()), starts[i]) << "mark " << i << " at " << at;
    }
    // Without marks asked, none are made, and the listing is the same.
    EXPECT_EQ(list_named_bytes({}).text, l.text);
}

// A front end that shows how far the reading has come sees the Input being
// read at each write of the listing, and none once the listing is over.
TEST(NamedInput, ReadingIsTheInputBeingReadUntilTheListingEnds)
{
    class Watching final : public Output {
    public:
        void write(const char* data, std::size_t n) override
        {
            text.append(data, n);
            read_at_write.push_back(reading != nullptr ? static_cast<long>(reading->position() - file.data()) : -1);
        }
        std::size_t write_size() const override { return 64; } // several writes for the listing
        const Input* reading = nullptr;
        std::string text;
        std::vector<long> read_at_write;
    } out;
    auto w = std::make_unique<Writer>(out);
    EXPECT_EQ(list_named(*w, {.shown_name = name, .bytes = file, .reading = &out.reading}, {}), 0);
    EXPECT_EQ(out.reading, nullptr);
    ASSERT_GT(out.read_at_write.size(), 2u);
    for (std::size_t i = 1; i < out.read_at_write.size(); ++i)
        EXPECT_LE(out.read_at_write[i - 1], out.read_at_write[i]) << "write " << i;
    EXPECT_GE(out.read_at_write.front(), 0);
    EXPECT_EQ(out.read_at_write.back(), static_cast<long>(file.size()));
    EXPECT_EQ(out.text, std::string("filename=") + name + "\n" + list(file).text);
}

} // namespace
} // namespace smfscan::test
