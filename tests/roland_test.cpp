// Roland system exclusive bodies: each case is one F0 event and the whole line
// it lists (without the time column). The text behind " ;Roland " is what the
// Roland decoder added.
#include <gtest/gtest.h>

#include "support.h"

namespace smfscan::test {
namespace {

// Code-page-932 texts of the decoder.
#define GS_REQUEST "GS \xc3\xde\xb0\xc0\x97\x76\x8b\x81" // GS ﾃﾞｰﾀ要求
// The third character is the byte pair 95 5C, and 5C is also the ASCII backslash, so the text is
// spelled in hex escapes rather than typed raw. A hex escape takes every hex digit that follows
// it, so keep neighbouring text in a literal of its own: escapes are resolved before adjacent
// literals are joined. The text has no trailing space, so the listed line ends right after it.
#define LCD_TEXT "\x89\x74\x8f\xbb\x95\x5c\x8e\xa6"     // 液晶表示
// Half-width katakana take one byte each in this code page, with the voicing mark as a separate
// byte, so the name is ten bytes. The trailing space belongs to the expected text, and not being a
// hex digit it also ends the last escape. The MT-32 rows expect the same kind of parameter in
// ASCII, so this macro serves the GS rows alone.
#define VOICE_RESERVE "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde " // ﾎﾞｲｽﾘｻﾞｰﾌﾞ

// Picks one or a few messages per model to pin which bytes choose the text. Body bytes count from
// 0 at the 41: byte 1 is the device, 2 the model, 3 the command, 4 to 6 the address and 7 the
// first data byte. Where the decoder falls back to the IDs it prints them in decimal, so 10 42 11
// becomes dev=16 mod=66 cmd=17, while the body dump stays in hex with a space in place of a
// leading zero.
TEST(Roland, MessagesByKind)
{
    // Each row is a label, the event and its line; the byte after F0 counts the rest including F7,
    // so 0A gives l=10. GS reset and GS exit share address 40 00 7F and differ only in byte 7, 00
    // or 7F. GS names need device 10 and command 12: device 11 leaves just the IDs. In the data
    // request row, GS_REQUEST and "dev=16" must stay separate literals, or the final \x81 would
    // swallow the d and e. The last row keeps IDs unsigned: FF prints as 255, not -1.
    expect_event_lines({
        {"GS reset", "F0 0A 41 10 42 12 40 00 7F 00 41 F7",
         "F0_sts l=10 41 10 42 12 40  0 7f  0 41 f7 ;Roland GS reset "},
        {"GS exit", "F0 0A 41 10 42 12 40 00 7F 7F 42 F7",
         "F0_sts l=10 41 10 42 12 40  0 7f 7f 42 f7 ;Roland GS exit "},
        {"40 00 7F with another data byte", "F0 09 41 10 42 12 40 00 7F 01 F7",
         "F0_sts l=9 41 10 42 12 40  0 7f  1 f7 ;Roland GS "},
        {"master volume", "F0 0A 41 10 42 12 40 00 04 64 58 F7",
         "F0_sts l=10 41 10 42 12 40  0  4 64 58 f7 ;Roland GS master volume "},
        {"GS parameter outside the map", "F0 09 41 10 42 12 48 00 00 00 F7",
         "F0_sts l=9 41 10 42 12 48  0  0  0 f7 ;Roland GS "},
        {"drums setup", "F0 09 41 10 42 12 41 02 00 00 F7",
         "F0_sts l=9 41 10 42 12 41  2  0  0 f7 ;Roland GS drums setup parameter "},
        {"GS data request: its text, then the IDs", "F0 09 41 10 42 11 40 00 7F 00 F7",
         "F0_sts l=9 41 10 42 11 40  0 7f  0 f7 ;Roland " GS_REQUEST "dev=16 mod=66 cmd=17"},
        {"GS data set to device 0x11", "F0 09 41 11 42 12 40 00 7F 00 F7",
         "F0_sts l=9 41 11 42 12 40  0 7f  0 f7 ;Roland dev=17 mod=66 cmd=18"},
        {"SC-55 display text", "F0 09 41 10 45 12 10 00 00 20 F7",
         "F0_sts l=9 41 10 45 12 10  0  0 20 f7 ;Roland SC-55" LCD_TEXT},
        {"SC-55 other address", "F0 09 41 10 45 12 10 01 00 20 F7",
         "F0_sts l=9 41 10 45 12 10  1  0 20 f7 ;Roland SC-55dev=16 mod=69 cmd=18"},
        {"MT-32 temp area", "F0 09 41 10 16 12 02 00 00 00 F7",
         "F0_sts l=9 41 10 16 12  2  0  0  0 f7 ;Roland LA temp area "},
        {"MT-32 patch write", "F0 09 41 10 16 12 40 01 00 00 F7",
         "F0_sts l=9 41 10 16 12 40  1  0  0 f7 ;Roland LA patch write "},
        {"MT-32 reverb switch", "F0 09 41 10 16 12 50 00 00 00 F7",
         "F0_sts l=9 41 10 16 12 50  0  0  0 f7 ;Roland PCM reverb switch"},
        {"MT-32 all parameters reset", "F0 09 41 10 16 12 7F 00 00 00 F7",
         "F0_sts l=9 41 10 16 12 7f  0  0  0 f7 ;Roland LA & PCM all parameters reset "},
        {"MT-32 system area 10 01", "F0 09 41 10 16 12 10 01 00 00 F7",
         "F0_sts l=9 41 10 16 12 10  1  0  0 f7 ;Roland LA "},
        {"MT-32 data request", "F0 09 41 10 16 11 10 00 00 00 F7",
         "F0_sts l=9 41 10 16 11 10  0  0  0 f7 ;Roland dev=16 mod=22 cmd=17"},
        {"D-50, any device and command", "F0 05 41 00 14 12 F7",
         "F0_sts l=5 41  0 14 12 f7 ;Roland D-50"},
        {"JV-80", "F0 05 41 05 46 11 F7", "F0_sts l=5 41  5 46 11 f7 ;Roland JV-80"},
        {"JV-30", "F0 05 41 10 4D 12 F7", "F0_sts l=5 41 10 4d 12 f7 ;Roland JV-30"},
        {"unknown model", "F0 05 41 10 6A 12 F7", "F0_sts l=5 41 10 6a 12 f7 ;Roland dev=16 mod=106 cmd=18"},
        {"IDs above 127", "F0 05 41 FF 80 FE F7", "F0_sts l=5 41 ff 80 fe f7 ;Roland dev=255 mod=128 cmd=254"},
    });
}

// The first and last address of every row of the GS tables, and the gaps
// between them.
TEST(Roland, GsAddressBoundaries)
{
    // An address that falls in a gap still gets the "GS " prefix but no name, so a range that
    // grows by one shows up as an unexpected name. Voice reserve, for example, covers 40 01 01 to
    // 40 01 10, and 40 01 11 is bare again. Scale tuning has no upper gap: it runs from xx 40 up
    // to FF. For controllers the high four bits of xx choose the name, so 13 gives 1, bend, and 5F
    // gives 5, cc2; from 60 on there is none. Trailing spaces are part of the expected text.
    expect_event_lines({
        // Table of system parameters, 40 00 xx.
        {"40 00 00", "F0 09 41 10 42 12 40 00 00 00 F7", "F0_sts l=9 41 10 42 12 40  0  0  0 f7 ;Roland GS master tune "},
        {"40 00 01", "F0 09 41 10 42 12 40 00 01 00 F7", "F0_sts l=9 41 10 42 12 40  0  1  0 f7 ;Roland GS master tune# "},
        {"40 00 03", "F0 09 41 10 42 12 40 00 03 00 F7", "F0_sts l=9 41 10 42 12 40  0  3  0 f7 ;Roland GS master tune# "},
        {"40 00 05", "F0 09 41 10 42 12 40 00 05 00 F7", "F0_sts l=9 41 10 42 12 40  0  5  0 f7 ;Roland GS master keyshift "},
        {"40 00 06", "F0 09 41 10 42 12 40 00 06 00 F7", "F0_sts l=9 41 10 42 12 40  0  6  0 f7 ;Roland GS master pan "},
        {"40 00 07", "F0 09 41 10 42 12 40 00 07 00 F7", "F0_sts l=9 41 10 42 12 40  0  7  0 f7 ;Roland GS "},
        // Patch-wide parameters, 40 01 xx.
        {"40 01 00", "F0 09 41 10 42 12 40 01 00 00 F7", "F0_sts l=9 41 10 42 12 40  1  0  0 f7 ;Roland GS patch name "},
        {"40 01 01", "F0 09 41 10 42 12 40 01 01 00 F7", "F0_sts l=9 41 10 42 12 40  1  1  0 f7 ;Roland GS " VOICE_RESERVE},
        {"40 01 10", "F0 09 41 10 42 12 40 01 10 00 F7", "F0_sts l=9 41 10 42 12 40  1 10  0 f7 ;Roland GS " VOICE_RESERVE},
        {"40 01 11", "F0 09 41 10 42 12 40 01 11 00 F7", "F0_sts l=9 41 10 42 12 40  1 11  0 f7 ;Roland GS "},
        {"40 01 2F", "F0 09 41 10 42 12 40 01 2F 00 F7", "F0_sts l=9 41 10 42 12 40  1 2f  0 f7 ;Roland GS "},
        {"40 01 30", "F0 09 41 10 42 12 40 01 30 00 F7", "F0_sts l=9 41 10 42 12 40  1 30  0 f7 ;Roland GS reverb macro "},
        {"40 01 37", "F0 09 41 10 42 12 40 01 37 00 F7", "F0_sts l=9 41 10 42 12 40  1 37  0 f7 ;Roland GS reverb ? "},
        {"40 01 38", "F0 09 41 10 42 12 40 01 38 00 F7", "F0_sts l=9 41 10 42 12 40  1 38  0 f7 ;Roland GS chorus macro "},
        {"40 01 39", "F0 09 41 10 42 12 40 01 39 00 F7", "F0_sts l=9 41 10 42 12 40  1 39  0 f7 ;Roland GS chorus pre-lpf"},
        {"40 01 3F", "F0 09 41 10 42 12 40 01 3F 00 F7", "F0_sts l=9 41 10 42 12 40  1 3f  0 f7 ;Roland GS chorus send level"},
        {"40 01 40", "F0 09 41 10 42 12 40 01 40 00 F7", "F0_sts l=9 41 10 42 12 40  1 40  0 f7 ;Roland GS chorus ? "},
        {"40 01 41", "F0 09 41 10 42 12 40 01 41 00 F7", "F0_sts l=9 41 10 42 12 40  1 41  0 f7 ;Roland GS "},
        {"40 02 00", "F0 09 41 10 42 12 40 02 00 00 F7", "F0_sts l=9 41 10 42 12 40  2  0  0 f7 ;Roland GS "},
        {"40 0F 00", "F0 09 41 10 42 12 40 0F 00 00 F7", "F0_sts l=9 41 10 42 12 40  f  0  0 f7 ;Roland GS "},
        // Part parameters, 40 1p xx, whichever part p.
        {"40 10 00", "F0 09 41 10 42 12 40 10 00 00 F7", "F0_sts l=9 41 10 42 12 40 10  0  0 f7 ;Roland GS bank select "},
        {"40 15 02", "F0 09 41 10 42 12 40 15 02 00 F7", "F0_sts l=9 41 10 42 12 40 15  2  0 f7 ;Roland GS Rx channel ON/OFF"},
        {"40 1F 13", "F0 09 41 10 42 12 40 1F 13 00 F7", "F0_sts l=9 41 10 42 12 40 1f 13  0 f7 ;Roland GS mono/poly  "},
        {"40 11 17", "F0 09 41 10 42 12 40 11 17 00 F7", "F0_sts l=9 41 10 42 12 40 11 17  0 f7 ;Roland GS fine pttch "},
        {"40 15 18", "F0 09 41 10 42 12 40 15 18 00 F7", "F0_sts l=9 41 10 42 12 40 15 18  0 f7 ;Roland GS "},
        {"40 11 19", "F0 09 41 10 42 12 40 11 19 00 F7", "F0_sts l=9 41 10 42 12 40 11 19  0 f7 ;Roland GS part level "},
        {"40 11 22", "F0 09 41 10 42 12 40 11 22 00 F7", "F0_sts l=9 41 10 42 12 40 11 22  0 f7 ;Roland GS reverb send level "},
        {"40 11 23", "F0 09 41 10 42 12 40 11 23 00 F7", "F0_sts l=9 41 10 42 12 40 11 23  0 f7 ;Roland GS "},
        {"40 11 2F", "F0 09 41 10 42 12 40 11 2F 00 F7", "F0_sts l=9 41 10 42 12 40 11 2f  0 f7 ;Roland GS "},
        {"40 11 30", "F0 09 41 10 42 12 40 11 30 00 F7", "F0_sts l=9 41 10 42 12 40 11 30  0 f7 ;Roland GS vib rate"},
        {"40 11 33", "F0 09 41 10 42 12 40 11 33 00 F7", "F0_sts l=9 41 10 42 12 40 11 33  0 f7 ;Roland GS tvf resonance"},
        {"40 11 37", "F0 09 41 10 42 12 40 11 37 00 F7", "F0_sts l=9 41 10 42 12 40 11 37  0 f7 ;Roland GS vib decay "},
        {"40 11 38", "F0 09 41 10 42 12 40 11 38 00 F7", "F0_sts l=9 41 10 42 12 40 11 38  0 f7 ;Roland GS "},
        {"40 11 3F", "F0 09 41 10 42 12 40 11 3F 00 F7", "F0_sts l=9 41 10 42 12 40 11 3f  0 f7 ;Roland GS "},
        {"40 11 40", "F0 09 41 10 42 12 40 11 40 00 F7", "F0_sts l=9 41 10 42 12 40 11 40  0 f7 ;Roland GS scale tuning "},
        {"40 1A 4A", "F0 09 41 10 42 12 40 1A 4A 00 F7", "F0_sts l=9 41 10 42 12 40 1a 4a  0 f7 ;Roland GS scale tuning "},
        {"40 11 FF", "F0 09 41 10 42 12 40 11 FF 00 F7", "F0_sts l=9 41 10 42 12 40 11 ff  0 f7 ;Roland GS scale tuning "},
        // Controller destinations, 40 yy xx for yy 0x20 and above, by xx's high bits.
        {"40 20 00", "F0 09 41 10 42 12 40 20 00 00 F7", "F0_sts l=9 41 10 42 12 40 20  0  0 f7 ;Roland GS mod "},
        {"40 21 0F", "F0 09 41 10 42 12 40 21 0F 00 F7", "F0_sts l=9 41 10 42 12 40 21  f  0 f7 ;Roland GS mod "},
        {"40 25 13", "F0 09 41 10 42 12 40 25 13 00 F7", "F0_sts l=9 41 10 42 12 40 25 13  0 f7 ;Roland GS bend "},
        {"40 2F 2F", "F0 09 41 10 42 12 40 2F 2F 00 F7", "F0_sts l=9 41 10 42 12 40 2f 2f  0 f7 ;Roland GS caf "},
        {"40 2F 30", "F0 09 41 10 42 12 40 2F 30 00 F7", "F0_sts l=9 41 10 42 12 40 2f 30  0 f7 ;Roland GS paf "},
        {"40 7F 4F", "F0 09 41 10 42 12 40 7F 4F 00 F7", "F0_sts l=9 41 10 42 12 40 7f 4f  0 f7 ;Roland GS cc1 "},
        {"40 FF 5F", "F0 09 41 10 42 12 40 FF 5F 00 F7", "F0_sts l=9 41 10 42 12 40 ff 5f  0 f7 ;Roland GS cc2 "},
        {"40 20 60", "F0 09 41 10 42 12 40 20 60 00 F7", "F0_sts l=9 41 10 42 12 40 20 60  0 f7 ;Roland GS "},
        {"40 20 FF", "F0 09 41 10 42 12 40 20 FF 00 F7", "F0_sts l=9 41 10 42 12 40 20 ff  0 f7 ;Roland GS "},
    });
}

// The sound-source prefix, the memory areas, the write requests and both
// layouts of the system area.
TEST(Roland, Mt32FamilyBoundaries)
{
    // Byte 4 sets the prefix: up to 4F it is LA, 50 to 7E is PCM, and 7F names both. The two
    // system areas use different offsets, so a change to one must not be copied to the other. At
    // 10 00 xx voice reserve runs 04 to 0C and Rx channel 0D to 15, nine addresses each, which
    // puts master volume at 16. At 52 yy xx Rx channel runs 0A to 0F, six addresses, and master
    // volume sits at 10. The middle byte matters in the first area only: 10 01 gets no name, while
    // 52 7F and 52 05 do.
    expect_event_lines({
        {"03 patch temp area", "F0 09 41 10 16 12 03 00 00 00 F7", "F0_sts l=9 41 10 16 12  3  0  0  0 f7 ;Roland LA patch temp area "},
        {"04 timbre temp area", "F0 09 41 10 16 12 04 00 00 00 F7", "F0_sts l=9 41 10 16 12  4  0  0  0 f7 ;Roland LA timbre temp area "},
        {"05 patch memory", "F0 09 41 10 16 12 05 00 00 00 F7", "F0_sts l=9 41 10 16 12  5  0  0  0 f7 ;Roland LA patch memory "},
        {"06 no area", "F0 09 41 10 16 12 06 00 00 00 F7", "F0_sts l=9 41 10 16 12  6  0  0  0 f7 ;Roland LA "},
        {"08 timbre memory", "F0 09 41 10 16 12 08 00 00 00 F7", "F0_sts l=9 41 10 16 12  8  0  0  0 f7 ;Roland LA timbre memory "},
        {"40 00 timbre write", "F0 09 41 10 16 12 40 00 00 00 F7", "F0_sts l=9 41 10 16 12 40  0  0  0 f7 ;Roland LA timbra write "},
        {"40 10 result", "F0 09 41 10 16 12 40 10 00 00 F7", "F0_sts l=9 41 10 16 12 40 10  0  0 f7 ;Roland LA result "},
        {"40 02 no request", "F0 09 41 10 16 12 40 02 00 00 F7", "F0_sts l=9 41 10 16 12 40  2  0  0 f7 ;Roland LA "},
        {"4F last LA address", "F0 09 41 10 16 12 4F 00 00 00 F7", "F0_sts l=9 41 10 16 12 4f  0  0  0 f7 ;Roland LA "},
        {"7E last PCM address", "F0 09 41 10 16 12 7E 00 00 00 F7", "F0_sts l=9 41 10 16 12 7e  0  0  0 f7 ;Roland PCM "},
        // System area at 10 00 xx.
        {"10 00 00", "F0 09 41 10 16 12 10 00 00 00 F7", "F0_sts l=9 41 10 16 12 10  0  0  0 f7 ;Roland LA master tume "},
        {"10 00 03", "F0 09 41 10 16 12 10 00 03 00 F7", "F0_sts l=9 41 10 16 12 10  0  3  0 f7 ;Roland LA reverb level "},
        {"10 00 04", "F0 09 41 10 16 12 10 00 04 00 F7", "F0_sts l=9 41 10 16 12 10  0  4  0 f7 ;Roland LA voice reserve "},
        {"10 00 0C", "F0 09 41 10 16 12 10 00 0C 00 F7", "F0_sts l=9 41 10 16 12 10  0  c  0 f7 ;Roland LA voice reserve "},
        {"10 00 0D", "F0 09 41 10 16 12 10 00 0D 00 F7", "F0_sts l=9 41 10 16 12 10  0  d  0 f7 ;Roland LA Rx channel ON/OFF"},
        {"10 00 15", "F0 09 41 10 16 12 10 00 15 00 F7", "F0_sts l=9 41 10 16 12 10  0 15  0 f7 ;Roland LA Rx channel ON/OFF"},
        {"10 00 16", "F0 09 41 10 16 12 10 00 16 00 F7", "F0_sts l=9 41 10 16 12 10  0 16  0 f7 ;Roland LA master volume "},
        {"10 00 17", "F0 09 41 10 16 12 10 00 17 00 F7", "F0_sts l=9 41 10 16 12 10  0 17  0 f7 ;Roland LA "},
        // System area at 52 yy xx, yy not looked at.
        {"52 00 00", "F0 09 41 10 16 12 52 00 00 00 F7", "F0_sts l=9 41 10 16 12 52  0  0  0 f7 ;Roland PCM master tume "},
        {"52 7F 02", "F0 09 41 10 16 12 52 7F 02 00 F7", "F0_sts l=9 41 10 16 12 52 7f  2  0 f7 ;Roland PCM reverb time "},
        {"52 00 09", "F0 09 41 10 16 12 52 00 09 00 F7", "F0_sts l=9 41 10 16 12 52  0  9  0 f7 ;Roland PCM voice reserve "},
        {"52 00 0A", "F0 09 41 10 16 12 52 00 0A 00 F7", "F0_sts l=9 41 10 16 12 52  0  a  0 f7 ;Roland PCM Rx channel ON/OFF"},
        {"52 00 0F", "F0 09 41 10 16 12 52 00 0F 00 F7", "F0_sts l=9 41 10 16 12 52  0  f  0 f7 ;Roland PCM Rx channel ON/OFF"},
        {"52 05 10", "F0 09 41 10 16 12 52 05 10 00 F7", "F0_sts l=9 41 10 16 12 52  5 10  0 f7 ;Roland PCM master volume "},
        {"52 00 11", "F0 09 41 10 16 12 52 00 11 00 F7", "F0_sts l=9 41 10 16 12 52  0 11  0 f7 ;Roland PCM "},
    });
}

// Bodies that end before a byte a rule looks at: the test on it fails, and
// the IDs are not printed without all three of them.
TEST(Roland, ShortBodies)
{
    // Here the length byte matches the bytes present, so the body is complete but short. A missing
    // byte must not count as 00: 40 00 without byte 6 would otherwise read as 40 00 00, master
    // tune, 40 10 as bank select and 40 20 as mod. Each rule needs only the bytes it tests, so
    // D-50 is named from byte 2 alone, and the MT-32 family gets its LA prefix even with no
    // address. SC-55 without an address falls through to the IDs, because the command byte is
    // there.
    expect_event_lines({
        {"ID alone", "F0 01 41", "F0_sts l=1 41 ;Roland "},
        {"no command byte: no IDs", "F0 03 41 10 42", "F0_sts l=3 41 10 42 ;Roland "},
        {"model named without a command byte", "F0 03 41 10 14", "F0_sts l=3 41 10 14 ;Roland D-50"},
        {"MT-32 family without an address", "F0 04 41 10 16 12", "F0_sts l=4 41 10 16 12 ;Roland LA "},
        {"MT-32 system area without byte 6", "F0 06 41 10 16 12 10 00", "F0_sts l=6 41 10 16 12 10  0 ;Roland LA "},
        {"GS without an address", "F0 04 41 10 42 12", "F0_sts l=4 41 10 42 12 ;Roland GS "},
        {"GS 40 without byte 5", "F0 05 41 10 42 12 40", "F0_sts l=5 41 10 42 12 40 ;Roland GS "},
        {"GS system parameter without byte 6", "F0 06 41 10 42 12 40 00", "F0_sts l=6 41 10 42 12 40  0 ;Roland GS "},
        {"GS 40 00 7F without its data byte", "F0 07 41 10 42 12 40 00 7F", "F0_sts l=7 41 10 42 12 40  0 7f ;Roland GS "},
        {"GS part parameter without byte 6", "F0 06 41 10 42 12 40 10", "F0_sts l=6 41 10 42 12 40 10 ;Roland GS "},
        {"GS controller without byte 6", "F0 06 41 10 42 12 40 20", "F0_sts l=6 41 10 42 12 40 20 ;Roland GS "},
        {"SC-55 without an address", "F0 04 41 10 45 12", "F0_sts l=4 41 10 45 12 ;Roland SC-55dev=16 mod=69 cmd=18"},
    });
}

// msg_buf still holds a GS reset when the short body comes: the short body
// must not be read as one.
TEST(Roland, ShortBodyAfterLongOne)
{
    // All three events go through one call, and the long one must come first to leave its bytes
    // behind. Both short bodies repeat the start of the reset, so a decoder that ignored the new
    // length would find 12 40 00 7F 00 still in place and print "GS reset" again. The # notes sit
    // inside the raw string and so reach hex(); they add nothing to the data length, which is 13 +
    // 6 + 9 = 28.
    EXPECT_EQ(list_track_data(hex(R"(
        00 F0 0A 41 10 42 12 40 00 7F 00 41 F7   # GS reset
        00 F0 03 41 10 42                        # stops before the command
        00 F0 06 41 10 42 12 40 00               # stops before byte 6
    )")),
              "track 0 data length=28\n"
              "        0 F0_sts l=10 41 10 42 12 40  0 7f  0 41 f7 ;Roland GS reset \n"
              "        0 F0_sts l=3 41 10 42 ;Roland \n"
              "        0 F0_sts l=6 41 10 42 12 40  0 ;Roland GS \n"
              "---------- track 0 end\n");
}

// End of input inside the body: its ffffffff is no body byte, so it is not
// taken for a part parameter of 0xFF (scale tuning).
TEST(Roland, BodyCutByEndOfInput)
{
    // The track claims 100 bytes but 9 are supplied, and the event announces 10 body bytes of
    // which 6 exist. Input therefore ends exactly at byte 6, the one that selects a part
    // parameter. Cut down to eight bits, ffffffff would be FF, which lies in the scale tuning
    // range.
    Listing l = list_track_with_length(100, hex("00 F0 0A 41 10 42 12 40 10"));
    // Input that runs out inside a body still gives status 0, so a caller cannot detect the cut
    // from the status.
    EXPECT_EQ(l.status, 0);
    // The header and l=10 show the announced lengths, not what was read. One ffffffff is printed,
    // not one for each of the four missing bytes, and the closing "track 0 end" line does not
    // appear. The Roland text is still added for the bytes that did arrive.
    EXPECT_EQ(l.text, "track 0 data length=100\n"
                      "        0 F0_sts l=10 41 10 42 12 40 10 ffffffff ;Roland GS \n");
}

} // namespace
} // namespace smfscan::test
