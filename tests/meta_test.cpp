// Meta events: type and length, the label of every kind, texts written byte
// for byte, hexadecimal dumps, the tempo, long bodies, and bodies cut short by
// end of input or by the end of their chunk.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support.h"

namespace smfscan::test {
namespace {

// n body bytes 01..7F over and over: no zero among them, and byte 1023 (0x08)
// is neither a terminator nor the FF of end of input.
Bytes hex_body(std::size_t n)
{
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(i % 0x7F + 1));
    return out;
}

// n letters a..z over and over.
Bytes text_body(std::size_t n)
{
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>('a' + i % 26));
    return out;
}

// What "%2lx" makes of a length.
std::string hex_field(std::size_t value)
{
    char field[16];
    std::snprintf(field, sizeof field, "%2lx", static_cast<unsigned long>(value));
    return field;
}

// What " %2x" makes of each of the first n bytes.
std::string dump(const Bytes& body, std::size_t n)
{
    std::string out;
    char cell[8];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(cell, sizeof cell, " %2x", body[i]);
        out += cell;
    }
    return out;
}

TEST(Meta, EveryKindHasItsLabel)
{
    expect_event_lines({
        {"sequence number", "FF 00 02 00 01", "meta t=x 0 l=x 2 seq_ptn=  0  1"},
        {"text", R"(FF 01 03 "abc")", "meta t=x 1 l=x 3 txt_dat=abc"},
        {"copyright", R"(FF 02 02 "(c")", "meta t=x 2 l=x 2 cpright=(c"},
        {"track name", R"(FF 03 05 "Piano")", "meta t=x 3 l=x 5 track_n=Piano"},
        {"instrument", R"(FF 04 03 "Vox")", "meta t=x 4 l=x 3 inst_nm=Vox"},
        {"lyric", R"(FF 05 02 "la")", "meta t=x 5 l=x 2 lyric  =la"},
        {"marker", R"(FF 06 01 "A")", "meta t=x 6 l=x 1 marker =A"},
        {"cue point", R"(FF 07 02 "go")", "meta t=x 7 l=x 2 cue_pnt=go"},
        {"type 08", R"(FF 08 01 "x")", "meta t=x 8 l=x 1 undefin=x"},
        {"channel prefix", "FF 20 01 09", "meta t=x20 l=x 1 channel=  9"},
        {"port", "FF 21 01 00", "meta t=x21 l=x 1 port_No=  0"},
        {"end of track", "FF 2F 00", "meta t=x2f l=x 0 endtrack"},
        {"smpte offset", "FF 54 05 60 00 03 00 00", "meta t=x54 l=x 5 smpte  = 60  0  3  0  0"},
        {"time signature", "FF 58 04 04 02 18 08", "meta t=x58 l=x 4 beat   =  4  2 18  8"},
        {"key signature, one flat", "FF 59 02 FF 00", "meta t=x59 l=x 2 scale  = ff  0"},
        {"sequencer specific", "FF 7F 03 00 00 41", "meta t=x7f l=x 3 original  0  0 41"},
        // Kinds without a label of their own are dumped, texts or not.
        {"type 09", R"(FF 09 02 "AB")", "meta t=x 9 l=x 2 other  = 41 42"},
        {"type 1F", "FF 1F 01 10", "meta t=x1f l=x 1 other  = 10"},
        {"type 7E", "FF 7E 01 00", "meta t=x7e l=x 1 other  =  0"},
        {"type 80 and above", "FF A0 00", "meta t=xa0 l=x 0 other  ="},
    });
}

TEST(Meta, TextsAreWrittenByteForByte)
{
    expect_event_lines({
        {"empty text", "FF 01 00", "meta t=x 1 l=x 0 txt_dat="},
        {"zero byte inside", R"(FF 01 05 "ab" 00 "cd")", "meta t=x 1 l=x 5 txt_dat=ab"},
        {"zero byte first", R"(FF 03 03 00 "ab")", "meta t=x 3 l=x 3 track_n="},
        // クリ in Shift_JIS, a tab, a control byte and a high byte, unchanged.
        {"Shift_JIS and control bytes", R"(FF 05 07 83 4E 83 8A 09 01 FF)",
         "meta t=x 5 l=x 7 lyric  =\x83N\x83\x8a\t\x01\xff"},
    });
}

TEST(Meta, Tempo)
{
    expect_event_lines({
        {"120 bpm", "FF 51 03 07 A1 20", "meta t=x51 l=x 3 tempo  =  7 a1 20 (500000) MM=120.000000"},
        {"60 bpm", "FF 51 03 0F 42 40", "meta t=x51 l=x 3 tempo  =  f 42 40 (1000000) MM=60.000000"},
        {"180.000180 bpm", "FF 51 03 05 16 15", "meta t=x51 l=x 3 tempo  =  5 16 15 (333333) MM=180.000180"},
        {"slowest", "FF 51 03 FF FF FF", "meta t=x51 l=x 3 tempo  = ff ff ff (16777215) MM=3.576279"},
        // A longer body is dumped whole; the tempo comes from its first three.
        {"four bytes", "FF 51 04 07 A1 20 99", "meta t=x51 l=x 4 tempo  =  7 a1 20 99 (500000) MM=120.000000"},
        {"zero tempo", "FF 51 03 00 00 00", "meta t=x51 l=x 3 tempo  =  0  0  0 (0) MM=inf"},
        // Fewer than three bytes make no tempo.
        {"two bytes", "FF 51 02 07 A1", "meta t=x51 l=x 2 tempo  =  7 a1"},
        {"one byte", "FF 51 01 07", "meta t=x51 l=x 1 tempo  =  7"},
        {"empty", "FF 51 00", "meta t=x51 l=x 0 tempo  ="},
    });
}

// A short tempo body must not be filled up from what an earlier event left in
// msg_buf (here the letters of a track name).
TEST(Meta, ShortTempoIgnoresEarlierBytes)
{
    EXPECT_EQ(list_track_data(hex(R"(00 FF 03 06 "abcdef" | 00 FF 51 01 07 | 00 FF 51 02 07 A1)")),
              "track 0 data length=21\n"
              "        0 meta t=x 3 l=x 6 track_n=abcdef\n"
              "        0 meta t=x51 l=x 1 tempo  =  7\n"
              "        0 meta t=x51 l=x 2 tempo  =  7 a1\n"
              "---------- track 0 end\n");
}

// The length keeps its low 32 bits however many bytes it has, and prints in
// hexadecimal.
TEST(Meta, LengthBytes)
{
    EXPECT_EQ(event_line(hex("FF 7F 81 00") + Bytes(128, 0x00)), "meta t=x7f l=x80 original" + dump(Bytes(128, 0), 128))
        << "two length bytes";
    expect_event_lines({
        {"five length bytes", R"(FF 01 90 80 80 80 03 "abc")", "meta t=x 1 l=x 3 txt_dat=abc"},
        {"five length bytes, zero", "FF 2F 90 80 80 80 00", "meta t=x2f l=x 0 endtrack"},
    });
}

// Texts of 1023 bytes and more show their first 1023 bytes; every body byte
// is read, so the next event is still found.
TEST(Meta, LongText)
{
    for (std::size_t n : {1022u, 1023u, 1024u, 1025u, 1500u}) {
        Bytes body = text_body(n);
        Bytes data = hex("00 FF 01") + varlen(static_cast<std::uint32_t>(n)) + body + hex("00 FF 2F 00");
        std::size_t shown = n < 1023 ? n : 1023;
        EXPECT_EQ(list_track_data(data), "track 0 data length=" + std::to_string(data.size()) +
                                             "\n        0 meta t=x 1 l=x" + hex_field(n) + " txt_dat=" +
                                             std::string(body.begin(), body.begin() + static_cast<long>(shown)) +
                                             "\n        0 meta t=x2f l=x 0 endtrack\n---------- track 0 end\n")
            << n << " bytes";
    }
}

// A hexadecimal kind dumps the 1024 bytes msg_buf holds, the 1024th as it was
// read, then " ..." if there were more; a tempo's value follows the " ...".
TEST(Meta, LongHexBody)
{
    struct Long {
        int type;
        std::size_t n;
        std::string tail;
    };
    const std::string tempo = " (500000) MM=120.000000";
    for (const Long& c : {Long{0x7F, 1023, ""}, Long{0x7F, 1024, ""}, Long{0x7F, 1025, " ..."},
                          Long{0x7F, 1500, " ..."}, Long{0x51, 1024, tempo}, Long{0x51, 1025, " ..." + tempo}}) {
        Bytes body = hex_body(c.n);
        if (c.type == 0x51) {
            body[0] = 0x07;
            body[1] = 0xA1;
            body[2] = 0x20;
        }
        Bytes data = hex("00 FF") + Bytes{static_cast<std::uint8_t>(c.type)} +
                     varlen(static_cast<std::uint32_t>(c.n)) + body + hex("00 FF 2F 00");
        std::string head = "        0 meta t=x" + hex_field(static_cast<std::size_t>(c.type)) + " l=x" + hex_field(c.n) +
                           (c.type == 0x51 ? " tempo  =" : " original");
        std::size_t shown = c.n < 1024 ? c.n : 1024;
        EXPECT_EQ(list_track_data(data), "track 0 data length=" + std::to_string(data.size()) + "\n" + head +
                                             dump(body, shown) + c.tail +
                                             "\n        0 meta t=x2f l=x 0 endtrack\n---------- track 0 end\n")
            << "type " << c.type << ", " << c.n << " bytes";
    }
}

// End of input inside a meta event ends the listing after its line. In the
// body it shows once, as FF (ff in a dump), and is no tempo byte. The chunk
// claims more bytes than the file holds, so no end line gets in between.
TEST(Meta, EndOfInput)
{
    const struct {
        const char* name;
        const char* event;
        const char* line;
    } cases[] = {
        {"in the type", "FF", "meta t=xffffffff"},
        {"in the length", "FF 01", "meta t=x 1"},
        {"in a long length", "FF 01 81", "meta t=x 1"},
        {"in a text", R"(FF 01 05 "ab")", "meta t=x 1 l=x 5 txt_dat=ab\xff"},
        {"at the start of a text", "FF 03 02", "meta t=x 3 l=x 2 track_n=\xff"},
        {"in a dump", "FF 7F 04 01 02", "meta t=x7f l=x 4 original  1  2 ff"},
        {"in a tempo", "FF 51 03 07 A1", "meta t=x51 l=x 3 tempo  =  7 a1 ff"},
        {"after a tempo's third byte", "FF 51 05 07 A1 20", "meta t=x51 l=x 5 tempo  =  7 a1 20 ff (500000) MM=120.000000"},
        // The largest length the file can declare: one FF and the listing ends.
        {"huge length", R"(FF 01 8F FF FF FF 7F "ab")", "meta t=x 1 l=xffffffff txt_dat=ab\xff"},
    };
    for (const auto& c : cases) {
        Listing l = list_track_with_length(0x7FFFFFFF, hex(std::string("00 ") + c.event));
        EXPECT_EQ(l.status, 0) << c.name;
        EXPECT_EQ(l.text, std::string("track 0 data length=2147483647\n        0 ") + c.line + "\n") << c.name;
    }
}

// End of input after exactly 1024 real bytes of a longer body: the marker is
// the 1025th value, so the dump is marked as cut.
TEST(Meta, EndOfInputAfterFullBuffer)
{
    Bytes body = hex_body(1024);
    Listing l = list_track_with_length(0x7FFFFFFF, hex("00 FF 7F") + varlen(2000) + body);
    EXPECT_EQ(l.text, "track 0 data length=2147483647\n        0 meta t=x7f l=x7d0 original" + dump(body, 1024) + " ...\n");
}

// A body cut by the end of its chunk, with another track announced: the event
// is dropped where the chunk ends and keeps only its type and length.
TEST(Meta, BodyCutByChunkEnd)
{
    Listing l = list(smf_header(1, 2, 480) + track_with_length(6, hex(R"(00 FF 01 05 "ab")")) +
                     track(hex("00 FF 51 03 07 A1 20 | 00 FF 2F 00")));
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.text, header_listing(1, 2, 480) + "track 0 data length=6\n"
                                                   "        0 meta t=x 1 l=x 5 ---------- track 0 end\n"
                                                   "track 1 data length=11\n"
                                                   "        0 meta t=x51 l=x 3 tempo  =  7 a1 20 (500000) MM=120.000000\n"
                                                   "        0 meta t=x2f l=x 0 endtrack\n"
                                                   "---------- track 1 end\n");
}

// Running status carries on across a meta event.
TEST(Meta, RunningStatusCarriesAcross)
{
    EXPECT_EQ(list_track_data(hex("00 90 3C 64 | 00 FF 2F 00 | 00 3C 00")),
              "track 0 data length=11\n"
              "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
              "        0 meta t=x2f l=x 0 endtrack\n"
              "        0 ch=0 ----- k=x3c v=x 0  C 4\n"
              "---------- track 0 end\n");
}

} // namespace
} // namespace smfscan::test
