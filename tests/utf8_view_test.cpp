// The UTF-8 view (/u) of whole listings: the tool's Japanese texts, the
// file's texts of every kind in place, and the properties the view keeps
// against the plain listing (the corpus and fuzz tests check them on real
// and fuzzed files).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing_invariants.h"
#include "support.h"

namespace smfscan::test {
namespace {

Listing list_utf8(const Bytes& file)
{
    return list(file, TimeMode::delta, Charset::utf8);
}

// The /u listing of a one-track file from "track 0 ..." on, and the /u line
// of one event, as list_track_data and event_line give the plain ones.
std::string utf8_track_data(const Bytes& data)
{
    return list_track_data(data, TimeMode::delta, Charset::utf8);
}

std::string utf8_event_line(const Bytes& event)
{
    return event_line(event, Charset::utf8);
}

TEST(Utf8View, JapaneseFixedTexts)
{
    const Bytes data = hex(R"(00 B0 10 00     # general purpose controller 1
                              00 F0 02 4D F7  # a maker name in kanji
                              00 F2 01 7F     # song position, a system common label
                              00 F4           # an undefined status
                              00 F8           # timing clock, a real-time label
                              00 FF 2F 00)");
    EXPECT_EQ(utf8_track_data(data), "track 0 data length=21\n"
                                     "        0 ch=0 contc p= 16 v=  0 汎用操作_1(MSB)\n"
                                     "        0 F0_sts l=2 4d f7 ;日伸音波製作所(Maxon) \n"
                                     "        0 ｿﾝｸﾞﾎﾟｼﾞｼｮﾝﾎﾟｲﾝﾀ x 1 x7f\n"
                                     "        0 未定義\n"
                                     "        0 ﾀｲﾐﾝｸﾞｸﾛｯｸ\n"
                                     "        0 meta t=x2f l=x 0 endtrack\n"
                                     "---------- track 0 end\n");
}

// Every kind of text a meta event carries, in its line: what the plain
// listing writes as the file's bytes, the view converts text by text.
TEST(Utf8View, MetaTexts)
{
    struct Case {
        const char* name;
        const char* event; // hex after the delta time
        std::string line;  // the /u line without time column and line end
    };
    for (const Case& c : std::vector<Case>{
             {"ASCII", R"(FF 03 05 "Piano")", "meta t=x 3 l=x 5 track_n=Piano"},
             {"Shift_JIS lyric", "FF 05 06 82 B3 82 AD 82 E7", "meta t=x 5 l=x 6 lyric  =さくら"},
             {"half-width katakana", "FF 05 03 BB B8 D7", "meta t=x 5 l=x 3 lyric  =ｻｸﾗ"},
             {"UTF-8 name", R"(FF 03 05 "Caf" C3 A9)", "meta t=x 3 l=x 5 track_n=Café"},
             {"UTF-8 kana", "FF 03 09 E3 81 95 E3 81 8F E3 82 89", "meta t=x 3 l=x 9 track_n=さくら"},
             {"Latin-1 name", R"(FF 03 04 "Caf" E9)", "meta t=x 3 l=x 4 track_n=Caf\\xe9"},
             // Latin-1 read as code page 932, as the documents show it: å (E5)
             // leads a kanji with the r after it, © (A9) is a katakana.
             {"Latin-1 å", R"(FF 03 04 "Sp" E5 "r")", "meta t=x 3 l=x 4 track_n=Sp蚌"},
             {"Latin-1 ©", "FF 02 01 A9", "meta t=x 2 l=x 1 cpright=ｩ"},
             {"lead byte, invalid second byte", R"(FF 01 03 82 "!a")", "meta t=x 1 l=x 3 txt_dat=\\x82!a"},
             {"bytes that are no character", "FF 01 05 80 A0 FD FE FF",
              "meta t=x 1 l=x 5 txt_dat=\\x80\\xa0\\xfd\\xfe\\xff"},
             {"CR, LF, TAB and ESC", R"(FF 06 08 "a" 0D 0A "b" 09 "c" 1B "d")",
              "meta t=x 6 l=x 8 marker =a\\x0d\\x0ab\tc\\x1bd"},
             {"user-defined area", "FF 01 04 F0 40 F9 FC", "meta t=x 1 l=x 4 txt_dat=\ue000\ue757"},
             {"zero byte ends the text", R"(FF 01 04 "ab" 00 E9)", "meta t=x 1 l=x 4 txt_dat=ab"},
             // Hexadecimal kinds are the tool's own text.
             {"dumped kind", "FF 7F 02 82 B3", "meta t=x7f l=x 2 original 82 b3"},
         }) {
        EXPECT_EQ(utf8_event_line(hex(c.event)), c.line) << c.name;
    }
}

// A text that the end of input cuts: the plain listing shows the end as a
// byte FF after the bytes read; the view converts those bytes and adds \xff.
// The chunk claims more bytes than the file holds.
TEST(Utf8View, TextCutByEndOfInput)
{
    struct Case {
        const char* name;
        const char* data; // the track data after the delta time
        std::string plain;
        std::string utf8;
    };
    for (const Case& c : std::vector<Case>{
             {"ASCII", R"(FF 01 05 "ab")", "txt_dat=ab\xff", "txt_dat=ab\\xff"},
             {"cut after a lead byte", R"(FF 01 05 "a" 82)", "txt_dat=a\x82\xff", "txt_dat=a\\x82\\xff"},
             {"cut UTF-8", "FF 03 05 C3 A9", "track_n=\xc3\xa9\xff", "track_n=é\\xff"},
             {"Shift_JIS", "FF 05 05 82 B3", "lyric  =\x82\xb3\xff", "lyric  =さ\\xff"},
             {"nothing read", "FF 01 05", "txt_dat=\xff", "txt_dat=\\xff"},
             // A zero byte ends the text before the end of input does.
             {"zero before the end", R"(FF 01 05 "a" 00)", "txt_dat=a", "txt_dat=a"},
         }) {
        Bytes file = smf_header(0, 1, 480) + track_with_length(100, hex("00") + hex(c.data));
        Listing plain = list(file);
        Listing utf8 = list_utf8(file);
        std::string head = header_listing(0, 1, 480) + "track 0 data length=100\n        0 meta ";
        EXPECT_EQ(plain.status, 0) << c.name;
        EXPECT_EQ(utf8.status, 0) << c.name;
        ASSERT_TRUE(plain.text.starts_with(head)) << c.name;
        ASSERT_TRUE(utf8.text.starts_with(head)) << c.name;
        // After "meta ": the type and length, then the label and the text.
        auto text_of = [&](const std::string& listing) {
            std::size_t at = listing.find('=', head.size() + 9) - 7;
            return listing.substr(at, listing.find('\n', at) - at);
        };
        EXPECT_EQ(text_of(plain.text), c.plain) << c.name;
        EXPECT_EQ(text_of(utf8.text), c.utf8) << c.name;
    }
}

// The longest text shown is 1023 bytes: the view converts exactly those, so a
// pair that the limit cuts leaves its lead byte alone.
TEST(Utf8View, LongTextIsCutWhereThePlainOneIs)
{
    Bytes body;
    for (int i = 0; i < 750; ++i) body.insert(body.end(), {0x82, 0xB3}); // 1500 bytes of さ
    std::string expected = "meta t=x 5 l=x5dc lyric  =";
    for (int i = 0; i < 511; ++i) expected += "さ";
    expected += "\\x82";
    EXPECT_EQ(utf8_event_line(hex("FF 05 8B 5C") + body), expected);
}

// The RIFF form type and chunk ID, and the tag of a chunk that is not MTrk,
// are texts of the file too.
TEST(Utf8View, RiffFieldsAndChunkTags)
{
    const Bytes riff = hex(R"("RIFF" 2C 00 00 00  # RIFF size
                              00 "M" E9 0A        # form type: a zero, a Latin-1 byte, a line feed
                              82 B3 "ID"          # chunk ID: さ in Shift_JIS
                              20 00 00 00)");
    Listing l = list_utf8(riff + smf_header(0, 1, 480) + track(hex("00 FF 2F 00")));
    EXPECT_EQ(l.status, 0);
    EXPECT_TRUE(l.text.starts_with("RIFF format\n"
                                   "chunk size=44: 2c  0  0  0\n"
                                   "form  type=\\x00M\\xe9\\x0a\n"
                                   "chunk ID=さID\n"
                                   "chunk size=32: 20  0  0  0\n"
                                   "standard MIDI file\n"))
        << l.text;

    struct Tag {
        const char* name;
        const char* tag;
        std::string line;
    };
    for (const Tag& c : std::vector<Tag>{
             {"UTF-8", R"("MT" C3 A9)", "MTé"},
             {"Shift_JIS", R"("MT" 82 B3)", "MTさ"},
             {"cut by a zero byte", R"("M" E9 00 "k")", "M\\xe9"},
             {"a control byte", R"("M" 0D "rk")", "M\\x0drk"},
         }) {
        Listing t = list_utf8(smf_header(0, 1, 480) + hex(c.tag) + hex("00 00 00 00"));
        EXPECT_EQ(t.status, 1) << c.name;
        EXPECT_EQ(t.text, header_listing(0, 1, 480) + c.line + "\nsmfscan:this file is not midi file\n") << c.name;
    }
}

// The failure messages are the tool's texts, and the same in both views.
TEST(Utf8View, FailureMessages)
{
    for (const Bytes& file : {Bytes{}, hex(R"("MThx" 00 00)"), smf_header(0, 1, 480) + hex(R"("MTrk" 00)")}) {
        Listing plain = list(file);
        Listing utf8 = list_utf8(file);
        EXPECT_EQ(utf8.status, 1);
        EXPECT_EQ(utf8.text, plain.text);
    }
}

// --- the properties, on files that exercise them --------------------------------

// The properties of listing_invariants.h hold, and the view found the file's
// texts clean code page 932 or not, as expected.
void expect_properties(const Bytes& file, const std::string& name, bool all_clean)
{
    Listing plain = list(file);
    invariants::Utf8Run u = invariants::list_utf8(file);
    invariants::Breach b = invariants::find_utf8_breach({plain.status, plain.text, false}, u);
    EXPECT_EQ(b.what, nullptr) << name << ": " << (b.what ? b.what : "");
    EXPECT_EQ(u.all_clean, all_clean) << name;
}

TEST(Utf8View, Properties)
{
    const Bytes head = smf_header(0, 1, 480);
    // Clean code page 932 throughout: the view is the converted plain listing.
    expect_properties(head + track(hex("00 FF 05 06 82 B3 82 AD 82 E7 | 00 B0 10 00 | 00 F8 | 00 FF 2F 00")),
                      "Shift_JIS lyric", true);
    expect_properties(hex(R"("RIFF" 2C 00 00 00 "RMID" "data" 20 00 00 00)") + head + track(hex("00 FF 2F 00")),
                      "RIFF file", true);
    // Texts that the view escapes or keeps as UTF-8.
    expect_properties(head + track(hex(R"(00 FF 01 03 "a" 0A "b" | 00 FF 06 02 0D 0A | 00 FF 2F 00)")),
                      "line feeds in texts", false);
    expect_properties(head + track(hex(R"(00 FF 03 05 "Caf" C3 A9 | 00 FF 2F 00)")), "UTF-8 name", false);
    expect_properties(head + track_with_length(50, hex(R"(00 FF 01 05 "a" 0A)")), "cut by end of input", false);
    expect_properties(head + hex(R"("MT" 0A "k" 00 00 00 00)"), "line feed in a chunk tag", false);
    expect_properties(head + track(hex(R"(00 FF 01 06 "a" 7F 09 0D 1B 00 | 00 FF 05 06 "Caf" C3 A9 7F | 00 FF 2F 00)")),
                      "control bytes and DEL in texts", false);
    expect_properties(head + hex(R"("M" 7F 09 "k" 00 00 00 00)"), "DEL and TAB in a chunk tag", false);
}

// The /u listing may hold TAB and line feed, and no other control byte or
// DEL: a listing with one is a breach, wherever the byte stands.
TEST(Utf8View, StrayControlByteIsABreach)
{
    const Listing plain{0, "one\ttwo\nthree\n"};
    invariants::Utf8Run u;
    u.run = {0, plain.text, false};
    EXPECT_EQ(invariants::find_utf8_breach({plain.status, plain.text, false}, u).what, nullptr);
    for (const char* stray : {"\r", "\x1b", "\x7f", "\x01", "\x1f"}) {
        for (std::size_t at : {std::size_t{0}, std::size_t{4}, plain.text.size() - 1}) {
            std::string text = plain.text;
            text.insert(at, stray);
            u.run = {0, text, false};
            u.all_clean = false;
            const invariants::Breach b = invariants::find_utf8_breach({plain.status, plain.text, false}, u);
            ASSERT_NE(b.what, nullptr) << testing::PrintToString(text);
            EXPECT_NE(std::string(b.what).find("control byte"), std::string::npos) << b.what;
        }
    }
}

} // namespace
} // namespace smfscan::test
