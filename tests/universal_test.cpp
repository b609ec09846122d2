// Yamaha, universal non-real-time and universal real-time system exclusive
// lines: what follows the maker's name, and what a body too short for a rule
// leaves of it.
#include <gtest/gtest.h>

#include "support.h"

namespace smfscan::test {
namespace {

// Rows vary one byte or one length at a time around the XG on message 43 10 4C 00 00 7E 00,
// counting body bytes from 0 at the maker ID. Changing byte 1 from 10 to 11 loses the XG name
// altogether, while changing byte 5 from 7E to 00 keeps "XG " and drops "on". The last row holds
// bytes 0 to 5, so byte 6, which "on" also needs, is absent and the text stops at "XG ".
TEST(YamahaSysex, ModelsAndXgOn)
{
    // Each row gives a label, the event's bytes in hex and the line expected for them. The byte
    // after F0 is the body length and must count a closing F7: 08 covers 43 to F7 in the first
    // row, and l=8 repeats it. Body bytes print two wide, padded with a blank, so 00 appears as "
    // 0". The blank after "XG " or "Yamaha " at the end of a line is part of the expected text,
    // and trimming it makes the row fail.
    expect_event_lines({
        {"XG system on", "F0 08 43 10 4C 00 00 7E 00 F7",
         "F0_sts l=8 43 10 4c  0  0 7e  0 f7 ;Yamaha XG on"},
        {"another XG parameter", "F0 08 43 10 4C 00 00 00 00 F7",
         "F0_sts l=8 43 10 4c  0  0  0  0 f7 ;Yamaha XG "},
        {"XG on to device number 11: not XG", "F0 08 43 11 4C 00 00 7E 00 F7",
         "F0_sts l=8 43 11 4c  0  0 7e  0 f7 ;Yamaha "},
        {"TG100 by model ID", "F0 07 43 10 27 30 00 00 F7",
         "F0_sts l=7 43 10 27 30  0  0 f7 ;Yamaha TG100"},
        {"TG100 SW Remote by model ID", "F0 05 43 00 1B 00 F7",
         "F0_sts l=5 43  0 1b  0 f7 ;Yamaha TG100 SW Remote"},
        {"XG on that stops before its data byte", "F0 06 43 10 4C 00 00 7E",
         "F0_sts l=6 43 10 4c  0  0 7e ;Yamaha XG "},
    });
}

// Byte 2 (sub-ID #1) picks the kind and byte 3 (sub-ID #2) refines it; an unknown byte 3 leaves
// the kind's name standing alone. Named kinds lie in two runs, 01 to 09 and 7B to 7F, and the rows
// for 00, 0A and 7A probe just outside them, where nothing follows "univ:non-realtime ". GM on
// also depends on the device in byte 1: with 7F it reads "GM on", with 10 the same message stops
// at "GM ".
TEST(UniversalNonRealTime, KindsAndSubIds)
{
    // The cueing rows exercise two independent lookups: byte 3 gives the text after the colon, and
    // the event number starting at byte 9 gives the text after the tab. In 7E 00 04 0B 20 00 00 00
    // 00 02 00, byte 3 is 0B (cue point) and byte 9 is 02 (disable eventlist). The last entries
    // are 0F and 05, so 10 and 06 add nothing, yet 10 with event 00 still prints the tab and
    // "timecode offset". A body of 9 bytes ends at byte 8, so its event part is left out. Expected
    // wording must match the listing's spelling exactly.
    expect_event_lines({
        {"GM on", "F0 05 7E 7F 09 01 F7",
         "F0_sts l=5 7e 7f  9  1 f7 ;univ:non-realtime GM on"},
        {"GM off", "F0 05 7E 7F 09 02 F7",
         "F0_sts l=5 7e 7f  9  2 f7 ;univ:non-realtime GM off"},
        {"GM on to one device: named, not on", "F0 05 7E 10 09 01 F7",
         "F0_sts l=5 7e 10  9  1 f7 ;univ:non-realtime GM "},
        {"GM with an unknown sub-ID #2", "F0 05 7E 7F 09 03 F7",
         "F0_sts l=5 7e 7f  9  3 f7 ;univ:non-realtime GM "},
        {"sample dump header", "F0 06 7E 00 01 00 00 F7",
         "F0_sts l=6 7e  0  1  0  0 f7 ;univ:non-realtime sample dump header"},
        {"sample data packet", "F0 05 7E 00 02 00 F7",
         "F0_sts l=5 7e  0  2  0 f7 ;univ:non-realtime sample data packet"},
        {"sample dump request", "F0 06 7E 00 03 00 00 F7",
         "F0_sts l=6 7e  0  3  0  0 f7 ;univ:non-realtime sample dump request"},
        {"sample dump extension: multi loop point", "F0 05 7E 00 05 01 F7",
         "F0_sts l=5 7e  0  5  1 f7 ;univ:non-realtime sample dump extention:multi loop point"},
        {"sample dump extension: loop point request", "F0 05 7E 00 05 02 F7",
         "F0_sts l=5 7e  0  5  2 f7 ;univ:non-realtime sample dump extention:loop point request"},
        {"identity request", "F0 05 7E 7F 06 01 F7",
         "F0_sts l=5 7e 7f  6  1 f7 ;univ:non-realtime general infomation:identity request"},
        {"identity reply", "F0 05 7E 7F 06 02 F7",
         "F0_sts l=5 7e 7f  6  2 f7 ;univ:non-realtime general infomation:identity reply"},
        {"general information, unknown sub-ID #2", "F0 05 7E 7F 06 03 F7",
         "F0_sts l=5 7e 7f  6  3 f7 ;univ:non-realtime general infomation"},
        {"cueing special, event number 00 00", "F0 0C 7E 00 04 00 20 00 00 00 00 00 00 F7",
         "F0_sts l=12 7e  0  4  0 20  0  0  0  0  0  0 f7 ;univ:non-realtime MIDI time code (Cueing):special\t:timecode offset"},
        {"cueing cue point, event number 02", "F0 0C 7E 00 04 0B 20 00 00 00 00 02 00 F7",
         "F0_sts l=12 7e  0  4  b 20  0  0  0  0  2  0 f7 ;univ:non-realtime MIDI time code (Cueing):cue point\t:disable eventlist"},
        {"cueing, both sub-tables past their ends", "F0 0C 7E 00 04 10 20 00 00 00 00 07 00 F7",
         "F0_sts l=12 7e  0  4 10 20  0  0  0  0  7  0 f7 ;univ:non-realtime MIDI time code (Cueing)"},
        {"cueing, last rows of both sub-tables", "F0 0C 7E 00 04 0F 20 00 00 00 00 05 00 F7",
         "F0_sts l=12 7e  0  4  f 20  0  0  0  0  5  0 f7 ;univ:non-realtime MIDI time code (Cueing):event name in additional info\t:event request"},
        {"cueing, one past the last rows", "F0 0C 7E 00 04 10 20 00 00 00 00 06 00 F7",
         "F0_sts l=12 7e  0  4 10 20  0  0  0  0  6  0 f7 ;univ:non-realtime MIDI time code (Cueing)"},
        {"cueing: the event function is named whatever sub-ID #2 holds", "F0 0C 7E 00 04 10 20 00 00 00 00 00 00 F7",
         "F0_sts l=12 7e  0  4 10 20  0  0  0  0  0  0 f7 ;univ:non-realtime MIDI time code (Cueing)\t:timecode offset"},
        {"cueing punch in, body stops before byte 9", "F0 09 7E 00 04 01 20 00 00 00 00",
         "F0_sts l=9 7e  0  4  1 20  0  0  0  0 ;univ:non-realtime MIDI time code (Cueing):panch in point"},
        {"file dump header", "F0 05 7E 00 07 01 F7",
         "F0_sts l=5 7e  0  7  1 f7 ;univ:non-realtime file dump(header)"},
        {"file dump request", "F0 05 7E 00 07 03 F7",
         "F0_sts l=5 7e  0  7  3 f7 ;univ:non-realtime file dump(request)"},
        {"file dump, between the kinds and the handshakes", "F0 05 7E 00 07 04 F7",
         "F0_sts l=5 7e  0  7  4 f7 ;univ:non-realtime file dump"},
        {"file dump, unknown 7A", "F0 05 7E 00 07 7A F7",
         "F0_sts l=5 7e  0  7 7a f7 ;univ:non-realtime file dump"},
        {"file dump eof", "F0 05 7E 00 07 7B F7",
         "F0_sts l=5 7e  0  7 7b f7 ;univ:non-realtime file dump(eof)"},
        {"file dump wait", "F0 05 7E 00 07 7C F7",
         "F0_sts l=5 7e  0  7 7c f7 ;univ:non-realtime file dump(wait)"},
        {"file dump cancel", "F0 05 7E 00 07 7D F7",
         "F0_sts l=5 7e  0  7 7d f7 ;univ:non-realtime file dump(cancel)"},
        {"file dump nak", "F0 05 7E 00 07 7E F7",
         "F0_sts l=5 7e  0  7 7e f7 ;univ:non-realtime file dump(nak)"},
        {"file dump ack", "F0 05 7E 00 07 7F F7",
         "F0_sts l=5 7e  0  7 7f f7 ;univ:non-realtime file dump(ack)"},
        {"MIDI tuning dump request", "F0 06 7E 00 08 01 00 F7",
         "F0_sts l=6 7e  0  8  1  0 f7 ;univ:non-realtime MIDI tuning(dump req)"},
        {"MIDI tuning dump", "F0 06 7E 00 08 02 00 F7",
         "F0_sts l=6 7e  0  8  2  0 f7 ;univ:non-realtime MIDI tuning(dump)"},
        {"MIDI tuning, unknown sub-ID #2", "F0 06 7E 00 08 00 00 F7",
         "F0_sts l=6 7e  0  8  0  0 f7 ;univ:non-realtime MIDI tuning"},
        {"handshake EOF", "F0 05 7E 00 7B 00 F7",
         "F0_sts l=5 7e  0 7b  0 f7 ;univ:non-realtime EOF"},
        {"handshake wait", "F0 05 7E 00 7C 00 F7",
         "F0_sts l=5 7e  0 7c  0 f7 ;univ:non-realtime wait"},
        {"handshake cancel", "F0 05 7E 00 7D 00 F7",
         "F0_sts l=5 7e  0 7d  0 f7 ;univ:non-realtime cancel"},
        {"handshake NAK", "F0 05 7E 00 7E 00 F7",
         "F0_sts l=5 7e  0 7e  0 f7 ;univ:non-realtime NAK"},
        {"handshake ACK", "F0 05 7E 00 7F 00 F7",
         "F0_sts l=5 7e  0 7f  0 f7 ;univ:non-realtime ACK"},
        {"sub-ID #1 0A: nothing", "F0 05 7E 00 0A 01 F7",
         "F0_sts l=5 7e  0  a  1 f7 ;univ:non-realtime "},
        {"sub-ID #1 7A: nothing", "F0 05 7E 00 7A 01 F7",
         "F0_sts l=5 7e  0 7a  1 f7 ;univ:non-realtime "},
        {"sub-ID #1 00: nothing", "F0 05 7E 00 00 01 F7",
         "F0_sts l=5 7e  0  0  1 f7 ;univ:non-realtime "},
    });
}

// Byte 2 again picks the kind, with 05 and 09 as values that name nothing. Device control (04) has
// its own fallback: whatever is not printed as a master volume or balance becomes "MIDI device
// control". That covers an unknown sub-ID #2 such as 03, and also a volume sent to device 10,
// because the volume rule requires 7F in byte 1.
TEST(UniversalRealTime, KindsAndValues)
{
    // A number follows the name for master volume and balance, not for the general device control
    // text: 04 03 00 40 prints no value even though two data bytes are present. A balance of 00 00
    // must still print "0", so a zero value is not treated as a missing one. For time code and
    // notation, an unknown sub-ID #2 drops the bracketed part and keeps the name.
    expect_event_lines({
        {"master volume to one device is device control", "F0 07 7F 10 04 01 64 7F F7",
         "F0_sts l=7 7f 10  4  1 64 7f f7 ;univ:realtime MIDI device control"},
        {"master balance to all devices", "F0 07 7F 7F 04 02 00 00 F7",
         "F0_sts l=7 7f 7f  4  2  0  0 f7 ;univ:realtime master balance 0"},
        {"other device control", "F0 07 7F 7F 04 03 00 40 F7",
         "F0_sts l=7 7f 7f  4  3  0 40 f7 ;univ:realtime MIDI device control"},
        {"time code full message", "F0 09 7F 7F 01 01 20 00 00 00 F7",
         "F0_sts l=9 7f 7f  1  1 20  0  0  0 f7 ;univ:realtime MIDI time code(full message)"},
        {"time code user bits", "F0 09 7F 7F 01 02 00 00 00 00 F7",
         "F0_sts l=9 7f 7f  1  2  0  0  0  0 f7 ;univ:realtime MIDI time code(user bits)"},
        {"time code, unknown sub-ID #2", "F0 05 7F 7F 01 03 F7",
         "F0_sts l=5 7f 7f  1  3 f7 ;univ:realtime MIDI time code"},
        {"show control", "F0 05 7F 7F 02 01 F7",
         "F0_sts l=5 7f 7f  2  1 f7 ;univ:realtime MIDI show control"},
        {"notation bar number", "F0 07 7F 7F 03 01 00 00 F7",
         "F0_sts l=7 7f 7f  3  1  0  0 f7 ;univ:realtime notation information(bar number)"},
        {"notation time signature", "F0 09 7F 7F 03 02 04 02 18 08 F7",
         "F0_sts l=9 7f 7f  3  2  4  2 18  8 f7 ;univ:realtime notation information(time sig)"},
        {"notation, unknown sub-ID #2", "F0 05 7F 7F 03 03 F7",
         "F0_sts l=5 7f 7f  3  3 f7 ;univ:realtime notation information"},
        {"sub-ID #1 05: nothing", "F0 05 7F 7F 05 01 F7",
         "F0_sts l=5 7f 7f  5  1 f7 ;univ:realtime "},
        {"machine control command", "F0 05 7F 7F 06 02 F7",
         "F0_sts l=5 7f 7f  6  2 f7 ;univ:realtime MIDI machine control(command)"},
        {"machine control response", "F0 05 7F 7F 07 01 F7",
         "F0_sts l=5 7f 7f  7  1 f7 ;univ:realtime MIDI machine control(response)"},
        {"single note retune", "F0 07 7F 7F 08 02 00 01 F7",
         "F0_sts l=7 7f 7f  8  2  0  1 f7 ;univ:realtime MIDI tuning(retune)"},
        {"sub-ID #1 09: nothing", "F0 05 7F 7F 09 01 F7",
         "F0_sts l=5 7f 7f  9  1 f7 ;univ:realtime "},
    });
}

// Master volume (7F 7F 04 01 ll mm) and master balance (7F dev 04 02 ll mm)
// carry a 14-bit value, low seven bits first; the high byte is the one shown
// whenever the body has it as a data byte, else the one data byte there is.
TEST(UniversalRealTime, MasterVolumeAndBalanceShowTheHighByte)
{
    // Byte 4 is the low half and byte 5 the high half, printed in decimal. With 64 7F the line
    // shows 127 (7F), not 100 (64) and not the combined 16356. Byte 5 counts as data when it is
    // below 80, so an F7, an 80 or the end of the body there makes byte 4 the value shown: 64 80
    // prints 100. Byte 4 gets no such range test, which is why FF prints as 255 and F7 as 247.
    // Balance, unlike volume, is named for a single device too.
    expect_event_lines({
        {"volume: both bytes, the high one shown", "F0 07 7F 7F 04 01 64 7F F7",
         "F0_sts l=7 7f 7f  4  1 64 7f f7 ;univ:realtime master volume 127"},
        {"volume: full volume, low bits 0", "F0 07 7F 7F 04 01 00 7F F7",
         "F0_sts l=7 7f 7f  4  1  0 7f f7 ;univ:realtime master volume 127"},
        {"volume: 100 as the high byte", "F0 07 7F 7F 04 01 00 64 F7",
         "F0_sts l=7 7f 7f  4  1  0 64 f7 ;univ:realtime master volume 100"},
        {"volume: a step of a fade, 2c 65 (high 2c)", "F0 07 7F 7F 04 01 65 2C F7",
         "F0_sts l=7 7f 7f  4  1 65 2c f7 ;univ:realtime master volume 44"},
        {"volume: short form, byte 5 is the F7", "F0 06 7F 7F 04 01 64 F7",
         "F0_sts l=6 7f 7f  4  1 64 f7 ;univ:realtime master volume 100"},
        {"volume: short form above 7F prints unsigned", "F0 06 7F 7F 04 01 FF F7",
         "F0_sts l=6 7f 7f  4  1 ff f7 ;univ:realtime master volume 255"},
        {"volume: byte 5 of 80 is no data byte", "F0 07 7F 7F 04 01 64 80 F7",
         "F0_sts l=7 7f 7f  4  1 64 80 f7 ;univ:realtime master volume 100"},
        {"volume: the body ends after byte 4, no F7", "F0 05 7F 7F 04 01 64",
         "F0_sts l=5 7f 7f  4  1 64 ;univ:realtime master volume 100"},
        {"volume: to one device stays device control", "F0 07 7F 10 04 01 64 7F F7",
         "F0_sts l=7 7f 10  4  1 64 7f f7 ;univ:realtime MIDI device control"},
        {"balance: to one device, both bytes", "F0 07 7F 10 04 02 40 40 F7",
         "F0_sts l=7 7f 10  4  2 40 40 f7 ;univ:realtime master balance 64"},
        {"balance: to all devices, the high byte", "F0 07 7F 7F 04 02 00 20 F7",
         "F0_sts l=7 7f 7f  4  2  0 20 f7 ;univ:realtime master balance 32"},
        {"balance: short form", "F0 06 7F 10 04 02 40 F7",
         "F0_sts l=6 7f 10  4  2 40 f7 ;univ:realtime master balance 64"},
        {"balance: an F7 where byte 4 is due is printed, as before", "F0 05 7F 7F 04 02 F7",
         "F0_sts l=5 7f 7f  4  2 f7 ;univ:realtime master balance 247"},
    });
}

// A rule that tests a byte the body does not have fails; one that prints it
// does not apply, and the next rule is tried.
TEST(UniversalSysex, ShortBodies)
{
    // These events carry no closing F7, because an F7 would itself be a body byte and could fill
    // the position meant to be absent. In 7F 7F 04 01 the length is 4, so byte 4 does not exist;
    // the volume rule has nothing to print, and the line falls back to "MIDI device control". With
    // length 3 byte 3 is gone as well, so the tests on sub-ID #2 fail and the general name
    // remains, down to the bare ID's "univ:non-realtime ".
    expect_event_lines({
        {"master volume that stops before its value", "F0 04 7F 7F 04 01",
         "F0_sts l=4 7f 7f  4  1 ;univ:realtime MIDI device control"},
        {"master balance that stops before its value", "F0 04 7F 10 04 02",
         "F0_sts l=4 7f 10  4  2 ;univ:realtime MIDI device control"},
        {"device control without sub-ID #2", "F0 03 7F 7F 04",
         "F0_sts l=3 7f 7f  4 ;univ:realtime MIDI device control"},
        {"real-time ID and device only", "F0 02 7F 7F",
         "F0_sts l=2 7f 7f ;univ:realtime "},
        {"time code without sub-ID #2", "F0 03 7F 7F 01",
         "F0_sts l=3 7f 7f  1 ;univ:realtime MIDI time code"},
        {"GM without sub-ID #2", "F0 03 7E 7F 09",
         "F0_sts l=3 7e 7f  9 ;univ:non-realtime GM "},
        {"file dump without sub-ID #2", "F0 03 7E 7F 07",
         "F0_sts l=3 7e 7f  7 ;univ:non-realtime file dump"},
        {"non-real-time ID alone", "F0 01 7E",
         "F0_sts l=1 7e ;univ:non-realtime "},
        {"Yamaha ID and device number only", "F0 02 43 10",
         "F0_sts l=2 43 10 ;Yamaha "},
    });
}


// msg_buf keeps what longer bodies wrote past a short one's end; none of it
// may show through: no event function from an old byte 9, no volume from an
// old byte 4, no "on" from old bytes 5 and 6.
TEST(UniversalSysex, EarlierBodiesShowNotThrough)
{
    // The order matters: each long body comes directly before its shortened form in one track, so
    // the bytes missing from the short one are still in the buffer with values that would match.
    // After 7F 7F 04 01 64 F7, for instance, a read of byte 4 beyond the next body's length of 4
    // would find the old 64 and print "master volume 100". The data length of 57 counts delta
    // time, F0, length byte and body for each event: 15 + 7 + 9 + 7 + 11 + 8.
    EXPECT_EQ(list_track_data(hex(R"(
        00 F0 0C 7E 00 04 00 20 00 00 00 00 00 00 F7   # cueing special, event 00 00
        00 F0 04 7E 00 04 00                           # the same, cut after byte 3
        00 F0 06 7F 7F 04 01 64 F7                     # master volume 100
        00 F0 04 7F 7F 04 01                           # cut before the value
        00 F0 08 43 10 4C 00 00 7E 00 F7               # XG on
        00 F0 05 43 10 4C 00 00                        # cut before 7E 00
    )")),
              "track 0 data length=57\n"
              "        0 F0_sts l=12 7e  0  4  0 20  0  0  0  0  0  0 f7 ;univ:non-realtime "
              "MIDI time code (Cueing):special\t:timecode offset\n"
              "        0 F0_sts l=4 7e  0  4  0 ;univ:non-realtime MIDI time code (Cueing):special\n"
              "        0 F0_sts l=6 7f 7f  4  1 64 f7 ;univ:realtime master volume 100\n"
              "        0 F0_sts l=4 7f 7f  4  1 ;univ:realtime MIDI device control\n"
              "        0 F0_sts l=8 43 10 4c  0  0 7e  0 f7 ;Yamaha XG on\n"
              "        0 F0_sts l=5 43 10 4c  0  0 ;Yamaha XG \n"
              "---------- track 0 end\n");
}

// End of input inside the body: the ffffffff marker lands in msg_buf as FF
// but is no body byte, so it is not read as a master volume of 255.
TEST(UniversalSysex, EndOfInputIsNoBodyByte)
{
    // The track claims 100 bytes but 7 follow, and the event claims a body of 6 of which 4 exist.
    // Input therefore runs out where byte 4, the volume's low half, is due. This differs from the
    // short bodies above, whose own length field ends them.
    Listing l = list_track_with_length(100, hex("00 F0 06 7F 7F 04 01"));
    // Running out of input inside track data still counts as a successful run, so the status stays
    // 0.
    EXPECT_EQ(l.status, 0);
    // Both lengths are shown as claimed, 100 and 6, not as the bytes actually found. One ffffffff
    // stands for the end even though two body bytes are missing, and the listing stops after this
    // line without a "track 0 end". The description matches that of a body which really has 4
    // bytes; taking the marker's FF as byte 4 would give "master volume 255" instead.
    EXPECT_EQ(l.text, "track 0 data length=100\n"
                      "        0 F0_sts l=6 7f 7f  4  1 ffffffff ;univ:realtime MIDI device control\n");
}

} // namespace
} // namespace smfscan::test
