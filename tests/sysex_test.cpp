// System exclusive (F0) and escape (F7) events: the body dump, the
// manufacturer name, the Kawai and Korg one-liners, the escape annotations,
// odd lengths, and bodies cut short by the end of the input or of the chunk.
//
// Bodies starting with 41, 43, 7E or 7F go on to the Roland, Yamaha and
// universal decoders; only the Roland example below uses one, and it checks
// the line only up to the name.
#include <gtest/gtest.h>

#include <cstdio>

#include "support.h"

namespace smfscan::test {
namespace {

// A row of a track table: track data as hex, and what the track reader lists.
struct TrackCase {
    const char* what;
    const char* data;
    std::string listing;
};

TEST(Sysex, RolandExampleIsNamedAndTheListingGoesOn)
{
    // The body ends in F7, so the event's last value is 247, not end of input:
    // the stop message behind it is still listed.
    std::string text = list_track_data(hex("00 F0 0A 41 10 42 12 40 00 7F 00 41 F7 | 00 FC"));
    const std::string first = "track 0 data length=15\n"
                              "        0 F0_sts l=10 41 10 42 12 40  0 7f  0 41 f7 ;Roland ";
    ASSERT_EQ(text.compare(0, first.size(), first), 0) << text;
    std::size_t rest = text.find('\n', first.size());
    ASSERT_NE(rest, std::string::npos) << text;
    EXPECT_EQ(text.substr(rest + 1), "        0 stop\n---------- track 0 end\n");
}

TEST(Sysex, MakerNames)
{
    expect_event_lines({
        {"first row", "F0 02 01 F7", "F0_sts l=2  1 f7 ;Sequential "},
        {"row's three trailing spaces, then the closing one", "F0 02 02 F7", "F0_sts l=2  2 f7 ;IDP    "},
        {"0x4F, half-width katakana", "F0 02 4F F7",
         // ｼｽﾃﾑﾌﾟﾛﾀﾞｸﾄ
         "F0_sts l=2 4f f7 ;\xbc\xbd\xc3\xd1\xcc\xdf\xdb\xc0\xde\xb8\xc4 "},
        {"0x4D, kanji then ASCII", "F0 02 4D F7",
         // 日伸音波製作所(Maxon)
         "F0_sts l=2 4d f7 ;\x93\xfa\x90\x4c\x89\xb9\x94\x67\x90\xbb\x8d\xec\x8f\x8a(Maxon) "},
        {"last named row before the gap", "F0 02 55 F7", "F0_sts l=2 55 f7 ;Suzuki Musical Inst Mfg "},
        {"empty row: the name step still prints its frame", "F0 02 56 F7", "F0_sts l=2 56 f7 ; "},
        {"last empty row of the gap", "F0 02 7C F7", "F0_sts l=2 7c f7 ; "},
        {"univ:academic has no decoder", "F0 02 7D F7", "F0_sts l=2 7d f7 ;univ:academic "},
        {"a status byte is no maker ID", "F0 02 80 F7", "F0_sts l=2 80 f7"},
        {"nor is FF", "F0 02 FF F7", "F0_sts l=2 ff f7"},
        {"nor F7 alone", "F0 01 F7", "F0_sts l=1 f7"},
    });
}

TEST(Sysex, ThreeByteMakerNames)
{
    expect_event_lines({
        {"00 00 00, empty row", "F0 04 00 00 00 F7", "F0_sts l=4  0  0  0 f7 ; "},
        {"00 00 0E", "F0 04 00 00 0E F7", "F0_sts l=4  0  0  e f7 ;Alesis "},
        {"00 00 64, last row of the group", "F0 04 00 00 64 F7", "F0_sts l=4  0  0 64 f7 ;Musonix "},
        {"00 00 65, past the group", "F0 04 00 00 65 F7", "F0_sts l=4  0  0 65 f7"},
        {"00 00 FF, far past the group", "F0 04 00 00 FF F7", "F0_sts l=4  0  0 ff f7"},
        {"00 20 00", "F0 04 00 20 00 F7", "F0_sts l=4  0 20  0 f7 ;Dream "},
        {"00 20 0F, last row of the group", "F0 04 00 20 0F F7", "F0_sts l=4  0 20  f f7 ;Bontempi/Farfisa "},
        {"00 20 10, past the group", "F0 04 00 20 10 F7", "F0_sts l=4  0 20 10 f7"},
        {"00 01 xx, no such group", "F0 04 00 01 05 F7", "F0_sts l=4  0  1  5 f7"},
        {"00 alone: no second or third byte", "F0 01 00", "F0_sts l=1  0"},
        {"00 00 without its third byte", "F0 02 00 00", "F0_sts l=2  0  0"},
        {"00 20 without its third byte", "F0 02 00 20", "F0_sts l=2  0 20"},
        {"00 00 ending in the ID, no F7", "F0 03 00 00 0E", "F0_sts l=3  0  0  e ;Alesis "},
    });
}

TEST(Sysex, KawaiAndKorg)
{
    expect_event_lines({
        {"Kawai, byte 4 = 08", "F0 06 40 00 10 00 08 F7", "F0_sts l=6 40  0 10  0  8 f7 ;Kawaii GMega "},
        {"Kawai, byte 4 = 09", "F0 06 40 00 10 00 09 F7", "F0_sts l=6 40  0 10  0  9 f7 ;Kawaii "},
        {"Kawai, 08 at byte 3 only", "F0 05 40 00 10 08 F7", "F0_sts l=5 40  0 10  8 f7 ;Kawaii "},
        {"Kawai, body ends before byte 4", "F0 02 40 F7", "F0_sts l=2 40 f7 ;Kawaii "},
        // The name's own two spaces and the closing one: three before 03R/W.
        {"Korg, byte 2 = 30", "F0 05 42 30 30 00 F7", "F0_sts l=5 42 30 30  0 f7 ;Korg   03R/W "},
        {"Korg, byte 2 = 31", "F0 05 42 30 31 00 F7", "F0_sts l=5 42 30 31  0 f7 ;Korg   "},
        {"Korg, 30 at byte 1 only", "F0 03 42 30 F7", "F0_sts l=3 42 30 f7 ;Korg   "},
    });
}

TEST(Sysex, EscapePackets)
{
    expect_event_lines({
        {"F7: end of exclusive", "F7 01 F7", "F7_sts l=1 f7 ;EOX"},
        {"FF: system reset", "F7 01 FF", "F7_sts l=1 ff ;system reset"},
        {"F8: nothing behind the dump", "F7 01 F8", "F7_sts l=1 f8"},
        {"only byte 0 counts", "F7 02 00 FF", "F7_sts l=2  0 ff"},
        {"F7 then FF: only the first byte counts", "F7 02 F7 FF", "F7_sts l=2 f7 ff ;EOX"},
        {"escape packets get no maker name", "F7 03 43 10 4C", "F7_sts l=3 43 10 4c"},
    });
}

// Bodies that are shorter than the positions the name step and the one-liners
// look at must not see what an earlier message left in the shared buffer.
TEST(Sysex, EarlierBodiesAreNotReadAgain)
{
    EXPECT_EQ(list_track_data(hex(R"(
        00 F0 06 40 00 00 00 08 F7   # Kawai GMega: 08 at position 4
        00 F0 02 40 F7               # Kawai again, with no byte 4
        00 F0 04 00 20 0F F7         # 00 20 0F
        00 F0 02 00 20               # 00 20 with no third byte
        00 F0 00                     # nothing at all
        00 F7 01 FF                  # system reset
        00 F7 00                     # empty packet: no byte 0
    )")),
              "track 0 data length=36\n"
              "        0 F0_sts l=6 40  0  0  0  8 f7 ;Kawaii GMega \n"
              "        0 F0_sts l=2 40 f7 ;Kawaii \n"
              "        0 F0_sts l=4  0 20  f f7 ;Bontempi/Farfisa \n"
              "        0 F0_sts l=2  0 20\n"
              "        0 F0_sts l=0\n"
              "        0 F7_sts l=1 ff ;system reset\n"
              "        0 F7_sts l=0\n"
              "---------- track 0 end\n");
}

TEST(Sysex, LongBodyIsDumpedWhole)
{
    // 1030 bytes: a Kawai GMega header, then counting bytes. The six bytes past
    // the first 1024 (00 01 .. 05) are dumped; had they been stored over the
    // start of the buffer, the ID would read 00 01 and name nobody.
    Bytes body = hex("40 00 00 00 08");
    for (int i = 5; i < 1030; ++i) body.push_back(static_cast<std::uint8_t>(i));
    Bytes data = hex("00 F0 88 06") + body + hex("00 FC");

    std::string expected = "track 0 data length=1036\n        0 F0_sts l=1030";
    for (std::uint8_t b : body) {
        char cell[8];
        std::snprintf(cell, sizeof cell, " %2x", b);
        expected += cell;
    }
    expected += " ;Kawaii GMega \n        0 stop\n---------- track 0 end\n";
    EXPECT_EQ(list_track_data(data), expected);
}

TEST(Sysex, OddLengthsReadNothing)
{
    // In each case the stop message right behind the length field is listed
    // as the next event: nothing was read as a body, and the listing goes on.
    const TrackCase cases[] = {
        {"F0 of length 0", "00 F0 00 | 00 FC",
         "track 0 data length=5\n        0 F0_sts l=0\n        0 stop\n---------- track 0 end\n"},
        {"F0 of length -2", "00 F0 8F FF FF FF 7E | 00 FC",
         "track 0 data length=9\n        0 F0_sts l=-2\n        0 stop\n---------- track 0 end\n"},
        {"F0 of length 0x80000000", "00 F0 88 80 80 80 00 | 00 FC",
         "track 0 data length=9\n        0 F0_sts l=-2147483648\n        0 stop\n---------- track 0 end\n"},
        // 0xFFFFFFFF is -1, the end-of-input value: it must not end the listing.
        {"F0 of length 0xFFFFFFFF", "00 F0 8F FF FF FF 7F | 00 FC",
         "track 0 data length=9\n        0 F0_sts l=-1\n        0 stop\n---------- track 0 end\n"},
        {"F7 of length 0", "00 F7 00 | 00 FC",
         "track 0 data length=5\n        0 F7_sts l=0\n        0 stop\n---------- track 0 end\n"},
        {"F7 of length -2", "00 F7 8F FF FF FF 7E | 00 FC",
         "track 0 data length=9\n        0 F7_sts l=-2\n        0 stop\n---------- track 0 end\n"},
        {"F7 of length 0xFFFFFFFF", "00 F7 8F FF FF FF 7F | 00 FC",
         "track 0 data length=9\n        0 F7_sts l=-1\n        0 stop\n---------- track 0 end\n"},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list_track_data(hex(c.data)), c.listing);
    }
}

// The input ends inside the body: one ffffffff, and the listing ends there.
TEST(Sysex, BodyCutByEndOfInput)
{
    // The chunk claims 100 bytes, so the end of input comes first and no
    // track end line is written.
    const TrackCase cases[] = {
        {"F0 cut after two bytes, which still name the maker", "00 F0 05 01 02",
         "track 0 data length=100\n        0 F0_sts l=5  1  2 ffffffff ;Sequential \n"},
        // The marker is stored as FF but is no body byte: not a system reset.
        {"F7 cut before its first byte", "00 F7 03",
         "track 0 data length=100\n        0 F7_sts l=3 ffffffff\n"},
        // Finishes at once instead of dumping two billion markers.
        {"F0 of 2^31-1 bytes at the end of the file", "00 F0 87 FF FF FF 7F",
         "track 0 data length=100\n        0 F0_sts l=2147483647 ffffffff\n"},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.what);
        Listing l = list_track_with_length(100, hex(c.data));
        EXPECT_EQ(l.status, 0);
        EXPECT_EQ(l.text, c.listing);
    }
}

TEST(Sysex, HugeBodyEndsWithTheFileAndTheChunk)
{
    // Here the read that meets end of input is also the first past the chunk:
    // the end line comes from inside the dump, then the one marker.
    EXPECT_EQ(list_track_data(hex("00 F0 87 FF FF FF 7F")),
              "track 0 data length=7\n"
              "        0 F0_sts l=2147483647---------- track 0 end\n"
              " ffffffff\n");
}

TEST(Sysex, BodyCutByEndOfChunk)
{
    // The first chunk holds 5 bytes of the data and the next track follows:
    // the cut event's line gets neither the rest of the dump nor a name, and
    // the reader starts on the next chunk.
    const TrackCase cases[] = {
        {"F0", "00 F0 05 41 10",
         "track 0 data length=5\n"
         "        0 F0_sts l=5 41 10---------- track 0 end\n"
         "track 1 data length=2\n"
         "        0 stop\n"
         "---------- track 1 end\n"},
        {"F7", "00 F7 03 FF 00",
         "track 0 data length=5\n"
         "        0 F7_sts l=3 ff  0---------- track 0 end\n"
         "track 1 data length=2\n"
         "        0 stop\n"
         "---------- track 1 end\n"},
    };
    const std::string head = header_listing(1, 2, 480);
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.what);
        Listing l = list(smf_header(1, 2, 480) + track_with_length(5, hex(c.data)) + track(hex("00 FC")));
        EXPECT_EQ(l.status, 0);
        EXPECT_EQ(l.text, head + c.listing);
    }
}

TEST(Sysex, BodyRunsOnPastTheLastChunk)
{
    // On the last announced track the byte source keeps delivering: every
    // read past the chunk writes an end line, and the dump goes on.
    Listing l = list_track_with_length(4, hex("00 F0 03 01 02 03"));
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.text, "track 0 data length=4\n"
                      "        0 F0_sts l=3  1---------- track 0 end\n"
                      "  2---------- track 1 end\n"
                      "  3 ;Sequential \n"
                      "---------- track 2 end\n");
}

} // namespace
} // namespace smfscan::test
