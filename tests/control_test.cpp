// Control change and program change lines: controller names, value names,
// the MSB/LSB/GS suffix, program rows, and the odd bytes a damaged file puts
// where the data belongs.
#include <gtest/gtest.h>

#include <string>

#include "support.h"
#include "tables/program_names.h"

namespace smfscan::test {
namespace {

// Code-page-932 text of the listing.
#define GENERAL_PURPOSE "\x94\xc4\x97\x70\x91\x80\x8d\xec_" // 汎用操作_

TEST(ControlChange, DocumentedTails)
{
    expect_event_lines({
        {"B0 07 64", "ch=0 contc p=  7 v=100 main volum(gm)(MSB)"},
        {"B0 00 7F", "ch=0 contc p=  0 v=127 bankselect(gs,xg) mu80 dramm or gs:mt-32 (GS)"},
        {"B0 00 01", "ch=0 contc p=  0 v=  1 bankselect(gs,xg) (GS)"},
        {"B0 20 01", "ch=0 contc p= 32 v=  1 bankselect(gs,xg) sc88 55-map(LSB)"},
        {"B0 65 00", "ch=0 contc p=101 v=  0 RPN:MSB gm edit"},
        {"B0 7A 7F", "ch=0 contc p=122 v=127 mode message:local control on"},
        {"BF 07 00", "ch=f contc p=  7 v=  0 main volum(gm)(MSB)"},
    });
}

// The paired names are ten bytes wide; a lost fill space moves the suffix.
TEST(ControlChange, TenByteNamesKeepTheirFill)
{
    expect_event_lines({
        {"B0 27 00", "ch=0 contc p= 39 v=  0 main volum(gm)(LSB)"},
        {"B0 02 00", "ch=0 contc p=  2 v=  0 bress cont(MSB)"},
        {"B0 03 05", "ch=0 contc p=  3 v=  5           (MSB)"},
        {"B0 23 05", "ch=0 contc p= 35 v=  5           (LSB)"},
        {"B0 04 00", "ch=0 contc p=  4 v=  0 foot contr(MSB)"},
        {"B0 05 00", "ch=0 contc p=  5 v=  0 portam tim(gs,xg)(MSB)"},
        {"B0 06 00", "ch=0 contc p=  6 v=  0 data entry(gm)(MSB)"},
        {"B0 08 40", "ch=0 contc p=  8 v= 64 balance   (MSB)"},
        {"B0 28 40", "ch=0 contc p= 40 v= 64 balance   (LSB)"},
        {"B0 09 00", "ch=0 contc p=  9 v=  0           (MSB)"},
        {"B0 0A 40", "ch=0 contc p= 10 v= 64 pan pot   (gm)(MSB)"},
        {"B0 0B 7F", "ch=0 contc p= 11 v=127 expresion (gm)(MSB)"},
        {"B0 2C 00", "ch=0 contc p= 44 v=  0 effect_c_1(LSB)"},
        {"B0 0D 00", "ch=0 contc p= 13 v=  0 effect_c_2(MSB)"},
        {"B0 10 00", "ch=0 contc p= 16 v=  0 " GENERAL_PURPOSE "1(MSB)"},
        {"B0 13 00", "ch=0 contc p= 19 v=  0 " GENERAL_PURPOSE "4(MSB)"},
        {"B0 30 00", "ch=0 contc p= 48 v=  0 " GENERAL_PURPOSE "1(LSB)"},
        {"B0 33 00", "ch=0 contc p= 51 v=  0 " GENERAL_PURPOSE "4(LSB)"},
    });
}

// " (GS)" on 0 only, (MSB) on 1..31, (LSB) on 32..63, nothing from 64 on,
// whether or not the controller has a name.
TEST(ControlChange, SuffixBoundaries)
{
    expect_event_lines({
        {"B0 00 05", "ch=0 contc p=  0 v=  5 bankselect(gs,xg) (GS)"},
        {"B0 01 05", "ch=0 contc p=  1 v=  5 modulation(gm)(MSB)"},
        {"B0 0E 05", "ch=0 contc p= 14 v=  5 " UNDEFINED "(MSB)"},
        {"B0 14 05", "ch=0 contc p= 20 v=  5 " UNDEFINED "(MSB)"},
        {"B0 1F 05", "ch=0 contc p= 31 v=  5 " UNDEFINED "(MSB)"},
        {"B0 20 05", "ch=0 contc p= 32 v=  5 bankselect(gs,xg)(LSB)"},
        {"B0 21 05", "ch=0 contc p= 33 v=  5 modulation(gm)(LSB)"},
        {"B0 2F 05", "ch=0 contc p= 47 v=  5 " UNDEFINED "(LSB)"},
        {"B0 34 05", "ch=0 contc p= 52 v=  5 " UNDEFINED "(LSB)"},
        {"B0 3F 05", "ch=0 contc p= 63 v=  5 " UNDEFINED "(LSB)"},
        {"B0 40 05", "ch=0 contc p= 64 v=  5 hold 1(danper)(gm)"},
        {"B0 4B 05", "ch=0 contc p= 75 v=  5 " UNDEFINED},
        {"B0 50 05", "ch=0 contc p= 80 v=  5 " GENERAL_PURPOSE "5"},
        {"B0 53 05", "ch=0 contc p= 83 v=  5 " GENERAL_PURPOSE "8"},
        {"B0 55 05", "ch=0 contc p= 85 v=  5 " UNDEFINED},
        {"B0 5A 05", "ch=0 contc p= 90 v=  5 " UNDEFINED},
        {"B0 5B 05", "ch=0 contc p= 91 v=  5 reverb(gs,xg)"},
        {"B0 66 05", "ch=0 contc p=102 v=  5 " UNDEFINED},
        {"B0 77 05", "ch=0 contc p=119 v=  5 " UNDEFINED},
        {"B0 78 05", "ch=0 contc p=120 v=  5 mode message:all sound off(gm)"},
        {"B0 7F 05", "ch=0 contc p=127 v=  5 mode message:pori mode on(gs)"},
    });
}

// Each value name belongs to one controller and one value; its neighbours,
// and the same value on another controller, get nothing.
TEST(ControlChange, ValueNamesAndNeighbours)
{
    expect_event_lines({
        {"B0 00 00", "ch=0 contc p=  0 v=  0 bankselect(gs,xg) mu80 normal (GS)"},
        {"B0 00 40", "ch=0 contc p=  0 v= 64 bankselect(gs,xg) mu80 sfx (GS)"},
        {"B0 00 7E", "ch=0 contc p=  0 v=126 bankselect(gs,xg) mu80 dramm or gs:cm-64 (GS)"},
        {"B0 00 02", "ch=0 contc p=  0 v=  2 bankselect(gs,xg) (GS)"},
        {"B0 20 00", "ch=0 contc p= 32 v=  0 bankselect(gs,xg) sc88 default(LSB)"},
        {"B0 20 02", "ch=0 contc p= 32 v=  2 bankselect(gs,xg) sc88 88-map(LSB)"},
        {"B0 20 03", "ch=0 contc p= 32 v=  3 bankselect(gs,xg)(LSB)"},
        {"B0 20 40", "ch=0 contc p= 32 v= 64 bankselect(gs,xg)(LSB)"},
        {"B0 01 00", "ch=0 contc p=  1 v=  0 modulation(gm)(MSB)"},
        {"B0 62 08", "ch=0 contc p= 98 v=  8 NRPN:LSB vibrate rate(gs,xg)"},
        {"B0 62 0A", "ch=0 contc p= 98 v= 10 NRPN:LSB vibrate delay(gs,xg)"},
        {"B0 62 0B", "ch=0 contc p= 98 v= 11 NRPN:LSB"},
        {"B0 62 21", "ch=0 contc p= 98 v= 33 NRPN:LSB tvf resonance(gs,xg)"},
        {"B0 62 64", "ch=0 contc p= 98 v=100 NRPN:LSB tvf tva decay time(gs,xg)"},
        {"B0 62 65", "ch=0 contc p= 98 v=101 NRPN:LSB"},
        {"B0 62 66", "ch=0 contc p= 98 v=102 NRPN:LSB tvf tva release time(gs,xg)"},
        {"B0 63 00", "ch=0 contc p= 99 v=  0 NRPN:MSB"},
        {"B0 63 01", "ch=0 contc p= 99 v=  1 NRPN:MSB gs edit"},
        {"B0 63 1A", "ch=0 contc p= 99 v= 26 NRPN:MSB drums tva(gs,xg)"},
        {"B0 63 1B", "ch=0 contc p= 99 v= 27 NRPN:MSB"},
        {"B0 63 1C", "ch=0 contc p= 99 v= 28 NRPN:MSB drums pan(gs,xg)"},
        {"B0 63 1F", "ch=0 contc p= 99 v= 31 NRPN:MSB drums variation send level(xg)"},
        {"B0 63 20", "ch=0 contc p= 99 v= 32 NRPN:MSB"},
        {"B0 64 00", "ch=0 contc p=100 v=  0 RPN:LSB pitch_bend_sencitivity(gm)"},
        {"B0 64 02", "ch=0 contc p=100 v=  2 RPN:LSB course_tuning(gm)"},
        {"B0 64 03", "ch=0 contc p=100 v=  3 RPN:LSB"},
        {"B0 64 7F", "ch=0 contc p=100 v=127 RPN:LSB RPN null"},
        {"B0 65 01", "ch=0 contc p=101 v=  1 RPN:MSB"},
        {"B0 65 7F", "ch=0 contc p=101 v=127 RPN:MSB RPN null"},
        {"B0 7A 00", "ch=0 contc p=122 v=  0 mode message:local control off"},
        {"B0 7A 01", "ch=0 contc p=122 v=  1 mode message:local control on"},
        {"B0 7E 00", "ch=0 contc p=126 v=  0 mode message:mono mode on(gs) channel=0"},
        {"B0 7E 10", "ch=0 contc p=126 v= 16 mode message:mono mode on(gs) channel=16"},
    });
}

// A status byte where a data byte belongs is taken as data all the same.
TEST(ControlChange, StatusByteAsData)
{
    expect_event_lines({
        {"B0 90 05", "ch=0 contc p=144 v=  5 " UNDEFINED},
        {"B0 FF 05", "ch=0 contc p=255 v=  5 " UNDEFINED},
        {"B0 07 FF", "ch=0 contc p=  7 v=255 main volum(gm)(MSB)"},
    });
}

// The chunk claims more than the file holds, so the reads meet end of input
// (-1) inside the message; the line is ended and the listing stops there.
TEST(ControlChange, EndOfInputInsideTheMessage)
{
    struct Case {
        const char* data;
        const char* listing;
    } cases[] = {
        {"00 B0 07", "        0 ch=0 contc p=  7 v= -1 main volum(gm)(MSB)\n"},
        {"00 B0 62", "        0 ch=0 contc p= 98 v= -1 NRPN:LSB\n"},
        {"00 B0 7A", "        0 ch=0 contc p=122 v= -1 mode message:local control on\n"},
        {"00 B0 7E", "        0 ch=0 contc p=126 v= -1 mode message:mono mode on(gs) channel=-1\n"},
        {"00 B0", "        0 ch=0 contc p= -1 v= -1 " UNDEFINED "\n"},
        // Under running status the number itself is the first byte missing.
        {"00 B3 07 64 00", "        0 ch=3 contc p=  7 v=100 main volum(gm)(MSB)\n"
                           "        0 ch=3 ----- p= -1 v= -1 " UNDEFINED "\n"},
    };
    for (const Case& c : cases) {
        Listing l = list_track_with_length(100, hex(c.data));
        EXPECT_EQ(l.status, 0) << c.data;
        EXPECT_EQ(l.text, std::string("track 0 data length=100\n") + c.listing) << c.data;
    }
}

// The number is printed before the value is read: when the chunk runs out in
// between, the end line stands right behind it.
TEST(ControlChange, TrackEndsBetweenNumberAndValue)
{
    // Another track follows: the message is dropped and the next track starts.
    Listing two = list(smf_header(1, 2, 480) + track(hex("00 B0 07")) + track(hex("00 B0 0A 40")));
    EXPECT_EQ(two.status, 0);
    EXPECT_EQ(two.text, header_listing(1, 2, 480) + "track 0 data length=3\n"
                                                    "        0 ch=0 contc p=  7---------- track 0 end\n"
                                                    "track 1 data length=4\n"
                                                    "        0 ch=0 contc p= 10 v= 64 pan pot   (gm)(MSB)\n"
                                                    "---------- track 1 end\n");

    // The last track: the byte behind the chunk is taken as the value.
    Listing last = list_track_with_length(3, hex("00 B0 07 | 64"));
    EXPECT_EQ(last.status, 0);
    EXPECT_EQ(last.text, "track 0 data length=3\n"
                             "        0 ch=0 contc p=  7---------- track 0 end\n"
                             " v=100 main volum(gm)(MSB)\n"
                             "---------- track 1 end\n");
}

TEST(ControlChange, RunningStatus)
{
    EXPECT_EQ(list_track_data(hex("00 B2 07 64 | 00 0A 40 | 00 0B 7F")),
              "track 0 data length=10\n"
              "        0 ch=2 contc p=  7 v=100 main volum(gm)(MSB)\n"
              "        0 ch=2 ----- p= 10 v= 64 pan pot   (gm)(MSB)\n"
              "        0 ch=2 ----- p= 11 v=127 expresion (gm)(MSB)\n"
              "---------- track 0 end\n");
}

TEST(ProgramChange, Rows)
{
    expect_event_lines({
        {"C0 00", "ch=0 progc p=  0 GM pf grand piano   LA acou piano 1 PCM a piano 1  "},
        {"C0 0F", "ch=0 progc p= 15 GM cr dulcimer      LA accordion    PCM slap  3    "},
        {"C0 40", "ch=0 progc p= 64 GM lead soprano sax LA acou bass 1  PCM harpsichord"},
        {"C0 7F", "ch=0 progc p=127 GM sfx gun shot     LA jungle tune  PCM 808 tom    "},
        {"C9 19", "ch=9 progc p= 25 GM g steel guiter   LA syn. brass 2 PCM picked 1   "},
        {"C0 25", "ch=0 progc p= 37 GM bs slap bass 2   LA atmosphere   PCM e organ  2 "},
        {"C0 60", "ch=0 progc p= 96 GM s-fx1 ice rain   LA brass sect 2 PCM timpani    "},
        {"C0 67", "ch=0 progc p=103 GM s-fx8 star theme LA xylophone    PCM feedback gt"},
        // A status byte as the program number has no row.
        {"C0 80", "ch=0 progc p=128"},
        {"C0 FF", "ch=0 progc p=255"},
    });
}

// A program change reads one data byte only: under running status every data
// byte is a program of its own, and the byte behind it is the next delta time.
TEST(ProgramChange, RunningStatusAndNextDelta)
{
    EXPECT_EQ(list_track_data(hex("00 C5 10 | 60 11 | 00 12")),
              "track 0 data length=7\n"
              "        0 ch=5 progc p= 16 GM o drawbar organ  LA harpsichord1 PCM slap  4    \n"
              "       96 ch=5 ----- p= 17 GM o electric organ LA harpsichord2 PCM slap  5    \n"
              "        0 ch=5 ----- p= 18 GM o rock organ     LA harpsichord3 PCM slap  6    \n"
              "---------- track 0 end\n");
}

// A program number of 128..255 goes back unchanged and the listing goes on;
// end of input (-1) as the number ends it.
TEST(ProgramChange, NumberOutsideTheTable)
{
    EXPECT_EQ(list_track_data(hex("00 C0 80 | 00 C0 05")),
              "track 0 data length=6\n"
              "        0 ch=0 progc p=128\n"
              "        0 ch=0 progc p=  5 GM pf e-piano 2     LA elec piano 3 PCM a piano 7  \n"
              "---------- track 0 end\n");

    Listing l = list_track_with_length(100, hex("00 C0 05 | 00 C0"));
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.text, "track 0 data length=100\n"
                      "        0 ch=0 progc p=  5 GM pf e-piano 2     LA elec piano 3 PCM a piano 7  \n"
                      "        0 ch=0 progc p= -1\n");
}

// Every row in its fixed columns: a slipped or lost space shows here.
TEST(ProgramNames, FixedColumns)
{
    static_assert(sizeof program_names / sizeof program_names[0] == 128);
    for (int i = 0; i < 128; ++i) {
        std::string row = program_names[i];
        EXPECT_EQ(row.size(), 51u) << "row " << i;
        EXPECT_EQ(row.compare(0, 3, "GM "), 0) << "row " << i;
        EXPECT_EQ(row.compare(19, 4, " LA "), 0) << "row " << i;
        EXPECT_EQ(row.compare(35, 5, " PCM "), 0) << "row " << i;
        // Names start at their column: no doubled space behind a label.
        EXPECT_NE(row[3], ' ') << "row " << i;
        EXPECT_NE(row[23], ' ') << "row " << i;
        EXPECT_NE(row[40], ' ') << "row " << i;
    }
}

} // namespace
} // namespace smfscan::test
