// The header block: the RIFF wrapper, the MThd chunk with short and long
// lengths, and the failures before the first track.
#include <gtest/gtest.h>

#include "support.h"

namespace smfscan::test {
namespace {

// The shortest useful track: a time of 0 and a timing clock, with no end-of-track event. Its two
// data bytes are the length=2 in the listing below, so the two constants must change together.
const Bytes one_track = track(hex("00 F8"));
const std::string one_track_listing = "track 0 data length=2\n"
                                      "        0 " TIMING_CLOCK "\n"
                                      "---------- track 0 end\n";

// The listing is the whole expected text in delta mode, with any closing error message as its last
// part; the total mode text is derived from it in the test.
struct HeaderCase {
    const char* name;
    Bytes file;
    int status;
    std::string listing;
};

TEST(Header, Blocks)
{
    // The RIFF sizes are little-endian, so d2 04 00 00 is 0x04d2 = 1234, and 00 00 00 80 is the
    // lowest 32-bit signed number. The MThd fields are big-endian: 01 E0 is 480 and E7 28 is
    // 59176. A length of 00 00 01 06 counts as 6, not 262. In the short header, the track count of
    // 2 fits the length bytes 00 00 00 02 with the first two overwritten by 00 01; only one track
    // follows, hence the status of 1.
    const HeaderCase cases[] = {
        {"RIFF wrapper: sizes as signed numbers with their bytes, tags as characters",
         hex(R"("RIFF" d2 04 00 00 "RMID" "data" 00 00 00 80)") + smf_header(0, 1, 480) + one_track, 0,
         "RIFF format\n"
         "chunk size=1234: d2  4  0  0\n"
         "form  type=RMID\n"
         "chunk ID=data\n"
         "chunk size=-2147483648:  0  0  0 80\n" +
             header_listing(0, 1, 480) + one_track_listing},
        {"RIFF of another kind: no MThd at offset 20", hex(R"("RIFF" 04 00 00 00 "WAVE" "fmt " 10 00 00 00 "abcd")"),
         1,
         "RIFF format\n"
         "chunk size=4:  4  0  0  0\n"
         "form  type=WAVE\n"
         "chunk ID=fmt \n"
         "chunk size=16: 10  0  0  0\n"
         "smfscan:this file is not midi file\n"},
        {"only the low byte of the length counts", hex(R"("MThd" 00 00 01 06 00 01 00 01 01 E0)") + one_track, 0,
         "standard MIDI file\nheader length=6\nformat  =1\ntrack   =1\ndivision=480\nmode    =delta time\n"
         "\n----------\n" + one_track_listing},
        {"longer header: extra bytes in %2x columns", hex(R"("MThd" 00 00 00 08 00 01 00 01 01 E0 12 03)") + one_track,
         0,
         "standard MIDI file\nheader length=8\nformat  =1\ntrack   =1\ndivision=480\nmode    =delta time\n"
         "12 3\n----------\n" + one_track_listing},
        {"both bytes of the track count: 01 00 is 256, and one track is too few",
         hex(R"("MThd" 00 00 00 06 00 00 01 00 00 60)") + one_track, 1,
         "standard MIDI file\nheader length=6\nformat  =0\ntrack   =256\ndivision=96\nmode    =delta time\n"
         "\n----------\n" + one_track_listing + "smfscan:can't read\n"},
        {"no track announced and none held: the listing ends with the header",
         hex(R"("MThd" 00 00 00 06 00 01 00 00 01 E0)"), 0,
         "standard MIDI file\nheader length=6\nformat  =1\ntrack   =0\ndivision=480\nmode    =delta time\n"
         "\n----------\n"},
        {"SMPTE division printed as one number", hex(R"("MThd" 00 00 00 06 00 00 00 01 E7 28)") + one_track, 0,
         "standard MIDI file\nheader length=6\nformat  =0\ntrack   =1\ndivision=59176\nmode    =delta time\n"
         "\n----------\n" + one_track_listing},
        {"short header: fields come from what the buffer still holds",
         hex(R"("MThd" 00 00 00 02 00 01)") + one_track, 1,
         "standard MIDI file\nheader length=2\nheader errerformat  =1\ntrack   =2\ndivision=0\n"
         "mode    =delta time\n\n----------\n" + one_track_listing + "smfscan:can't read\n"},
        {"header length 0", hex(R"("MThd" 00 00 00 00)"), 1,
         "standard MIDI file\nheader length=0\nheader errersmfscan:can't read\n"},
        {"empty file", Bytes{}, 1, "smfscan:can't read\n"},
        {"fewer than 4 bytes", hex(R"("MTh")"), 1, "smfscan:can't read\n"},
        {"not a MIDI file", hex(R"("RIFX" 00 00)"), 1, "smfscan:this file is not midi file\n"},
        {"RIFF wrapper cut short", hex(R"("RIFF" 04 00 00 00 "RMI")"), 1, "RIFF format\nsmfscan:can't read\n"},
        {"length field cut short", hex(R"("MThd" 00 00)"), 1, "standard MIDI file\nsmfscan:can't read\n"},
        {"body cut short", hex(R"("MThd" 00 00 00 06 00 01 00)"), 1,
         "standard MIDI file\nheader length=6\nsmfscan:can't read\n"},
    };
    // The files' only times are 0: in total mode the listing differs in its
    // mode line alone.
    for (const HeaderCase& c : cases) {
        // Expectations that do not stop the test, so one failing case still lets the rest run.
        Listing l = list(c.file);
        EXPECT_EQ(l.status, c.status) << c.name;
        EXPECT_EQ(l.text, c.listing) << c.name;
        std::string total = c.listing;
        // Cases that fail before the mode line have nothing to replace and must give the same text
        // in both modes. Both spellings are 19 characters long.
        if (std::size_t at = total.find("mode    =delta time"); at != std::string::npos)
            total.replace(at, 19, "mode    =total time");
        l = list(c.file, TimeMode::total);
        EXPECT_EQ(l.status, c.status) << c.name << " (total mode)";
        EXPECT_EQ(l.text, total) << c.name << " (total mode)";
    }
}

TEST(Header, TotalModeLine)
{
    Listing l = list(smf_header(1, 1, 480) + one_track, TimeMode::total);
    EXPECT_EQ(l.status, 0);
    // Compares only the header part. If the listing is shorter than that, substr returns what
    // there is and the comparison fails.
    EXPECT_EQ(l.text.substr(0, header_listing(1, 1, 480, TimeMode::total).size()),
              header_listing(1, 1, 480, TimeMode::total));
    // Spelled out here so that the check does not rest on header_listing alone, which could be
    // wrong in the same way as the listing.
    EXPECT_NE(l.text.find("mode    =total time\n"), std::string::npos);
}

} // namespace
} // namespace smfscan::test
