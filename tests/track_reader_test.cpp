// The event loop: time column, running status, channel labels, system
// messages, note/pressure/bend printers, and what happens at track boundaries.
#include <gtest/gtest.h>

#include "support.h"

namespace smfscan::test {
namespace {

const Bytes two_tracks = smf_header(1, 2, 480) +
                         track(hex("00 90 3C 64 | 60 3C 00 | 81 40 E0 00 40 | 00 D0 20")) +
                         track(hex("00 99 24 64 | 83 60 24 00 | 00 F8 | 00 40"));

TEST(WorkedExample, DeltaMode)
{
    Listing l = list(two_tracks, TimeMode::delta);
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.text, header_listing(1, 2, 480) + R"(track 0 data length=15
        0 ch=0 nt_on k=x3c v=x64  C 4
       96 ch=0 ----- k=x3c v=x 0  C 4
      192 ch=0 pitch l=x 0 m=x40 ;bend=0
        0 ch=0 c_prs v=32
---------- track 0 end
track 1 data length=12
        0 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1
      480 ch=9 ----- k=x24 v=x 0  C 2 (GM) Bass Drum 1
        0 )" "\xc0\xb2\xd0\xdd\xb8\xde\xb8\xdb\xaf\xb8" R"(
        0 ---- -----running status error 40
---------- track 1 end
)");
}

TEST(WorkedExample, TotalMode)
{
    Listing l = list(two_tracks, TimeMode::total);
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.text, header_listing(1, 2, 480, TimeMode::total) + R"(track 0 data length=15
        0 ch=0 nt_on k=x3c v=x64  C 4
       96 ch=0 ----- k=x3c v=x 0  C 4
      288 ch=0 pitch l=x 0 m=x40 ;bend=0
      288 ch=0 c_prs v=32
---------- track 0 end
track 1 data length=12
        0 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1
      480 ch=9 ----- k=x24 v=x 0  C 2 (GM) Bass Drum 1
      480 )" "\xc0\xb2\xd0\xdd\xb8\xde\xb8\xdb\xaf\xb8" R"(
      480 ---- -----running status error 40
---------- track 1 end
)");
}

} // namespace
} // namespace smfscan::test
