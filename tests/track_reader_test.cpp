// The event loop: time column, running status, channel labels, system
// messages, note/pressure/bend printers, and what happens at track boundaries.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "process.h"
#include "support.h"

namespace smfscan::test {
namespace {

const Bytes two_tracks = smf_header(1, 2, 480) +
                         track(hex("00 90 3C 64 | 60 3C 00 | 81 40 E0 00 40 | 00 D0 20")) +
                         track(hex("00 99 24 64 | 83 60 24 00 | 00 F8 | 00 40"));

// The two modes differ only in the mode line and the time column.
TEST(WorkedExample, BothModes)
{
    const struct {
        TimeMode mode;
        std::string tracks; // the listing after the header block
    } cases[] = {
        {TimeMode::delta, R"(track 0 data length=15
        0 ch=0 nt_on k=x3c v=x64  C 4
       96 ch=0 ----- k=x3c v=x 0  C 4
      192 ch=0 pitch l=x 0 m=x40 ;bend=0
        0 ch=0 c_prs v=32
---------- track 0 end
track 1 data length=12
        0 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1
      480 ch=9 ----- k=x24 v=x 0  C 2 (GM) Bass Drum 1
        0 )" TIMING_CLOCK R"(
        0 ---- -----running status error 40
---------- track 1 end
)"},
        {TimeMode::total, R"(track 0 data length=15
        0 ch=0 nt_on k=x3c v=x64  C 4
       96 ch=0 ----- k=x3c v=x 0  C 4
      288 ch=0 pitch l=x 0 m=x40 ;bend=0
      288 ch=0 c_prs v=32
---------- track 0 end
track 1 data length=12
        0 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1
      480 ch=9 ----- k=x24 v=x 0  C 2 (GM) Bass Drum 1
      480 )" TIMING_CLOCK R"(
      480 ---- -----running status error 40
---------- track 1 end
)"},
    };
    for (const auto& c : cases) {
        Listing l = list(two_tracks, c.mode);
        EXPECT_EQ(l.status, 0);
        EXPECT_EQ(l.text, header_listing(1, 2, 480, c.mode) + c.tracks);
    }
}

TEST(EventLine, ChannelAndSystemMessages)
{
    expect_event_lines({
        // Pitch names: key 0 is C -1, key 127 is G 9, sharps in between.
        {"key 0", "90 00 40", "ch=0 nt_on k=x 0 v=x40  C -1"},
        {"key 127", "80 7F 40", "ch=0 n_off k=x7f v=x40  G 9"},
        {"sharp", "A3 3D 10", "ch=3 after k=x3d v=x10  C#4"},
        // A status byte where the key was due still gets the same formulas.
        {"key 128", "90 80 40", "ch=0 nt_on k=x80 v=x40  G#9"},
        // Drum names only on channel index 9, only for note-on, only 27..108.
        {"drum 26", "99 1A 40", "ch=9 nt_on k=x1a v=x40  D 1"},
        {"drum 27", "99 1B 40", "ch=9 nt_on k=x1b v=x40  D#1 (GS) High Q"},
        {"drum 81", "99 51 40", "ch=9 nt_on k=x51 v=x40  A 5 (GM) Open Triangle (GM)"},
        {"drum 108", "99 6C 40", "ch=9 nt_on k=x6c v=x40  C 8 (LA) Bubble"},
        {"drum 109", "99 6D 40", "ch=9 nt_on k=x6d v=x40  C#8"},
        {"drum off", "89 24 40", "ch=9 n_off k=x24 v=x40  C 2"},
        {"drum pressure", "A9 24 40", "ch=9 after k=x24 v=x40  C 2"},
        {"other channel", "98 24 40", "ch=8 nt_on k=x24 v=x40  C 2"},
        // Pitch bend centre, bottom and top.
        {"bend 0", "E0 00 40", "ch=0 pitch l=x 0 m=x40 ;bend=0"},
        {"bend min", "EF 00 00", "ch=f pitch l=x 0 m=x 0 ;bend=-8192"},
        {"bend max", "E1 7F 7F", "ch=1 pitch l=x7f m=x7f ;bend=8191"},
        {"pressure", "DA 7F", "ch=a c_prs v=127"},
        // System common and real-time messages.
        {"quarter frame", "F1 12", "\xb8\xb5\xb0\xc0\xb0\xcc\xda\xb0\xd1\xd2\xaf\xbe\xb0\xbc\xde x12"},
        {"song position", "F2 01 7F", "\xbf\xdd\xb8\xde\xce\xdf\xbc\xde\xbc\xae\xdd\xce\xdf\xb2\xdd\xc0 x 1 x7f"},
        {"song select", "F3 05", "\xbf\xdd\xb8\xde\xbe\xda\xb8\xc4 x 5"},
        {"F4", "F4", UNDEFINED},
        {"F5", "F5 03", "partch c=3"},
        {"tune request", "F6", "\xc1\xad\xb0\xdd\xd8\xb8\xb4\xbd\xc4"},
        {"timing clock", "F8", TIMING_CLOCK},
        {"F9", "F9", UNDEFINED},
        {"start", "FA", "start"},
        {"continue", "FB", "continue"},
        {"stop", "FC", "stop"},
        {"FD", "FD", UNDEFINED},
        {"active sensing", "FE", "\xb1\xb8\xc3\xa8\xcc\xde\xbe\xdd\xbc\xdd\xb8\xde(gm)"},
        // A data byte first in a track has no running status to continue.
        {"no running status", "40", "---- -----running status error 40"},
    });
}

TEST(RunningStatus, SystemMessagesReplaceItAndF5DataRepeats)
{
    // After F5 a data byte is another "c=" value; after F0, F1..F4 and F6..FE
    // it is a running status error.
    EXPECT_EQ(list_track_data(hex("00 F5 03 | 00 04 | 00 F8 | 00 05 | 00 F3 01 | 00 06 | 00 F0 01 F7 | 00 07")),
              "track 0 data length=20\n"
              "        0 partch c=3\n"
              "        0 ---- ----- c=4\n"
              "        0 " TIMING_CLOCK "\n"
              "        0 ---- -----running status error 5\n"
              "        0 \xbf\xdd\xb8\xde\xbe\xda\xb8\xc4 x 1\n"
              "        0 ---- -----running status error 6\n"
              "        0 F0_sts l=1 f7\n"
              "        0 ---- -----running status error 7\n"
              "---------- track 0 end\n");
}

TEST(DeltaTime, LongQuantitiesKeepTheirLow32Bits)
{
    // Five bytes all ones: 0xFFFFFFFF, written as a signed number; six bytes
    // carrying only bit 35 wrap to 0. The running total wraps the same way.
    const Bytes data = hex("8F FF FF FF 7F F8 | 81 80 80 80 80 00 F8 | 01 F8");
    EXPECT_EQ(list_track_data(data),
              "track 0 data length=15\n"
              "       -1 " TIMING_CLOCK "\n"
              "        0 " TIMING_CLOCK "\n"
              "        1 " TIMING_CLOCK "\n"
              "---------- track 0 end\n");
    EXPECT_EQ(list_track_data(data, TimeMode::total),
              "track 0 data length=15\n"
              "       -1 " TIMING_CLOCK "\n"
              "       -1 " TIMING_CLOCK "\n"
              "        0 " TIMING_CLOCK "\n"
              "---------- track 0 end\n");
    // INT32_MAX + 1 in the running total wraps to INT32_MIN.
    EXPECT_EQ(list_track_data(hex("87 FF FF FF 7F F8 | 01 F8"), TimeMode::total),
              "track 0 data length=8\n"
              "2147483647 " TIMING_CLOCK "\n"
              "-2147483648 " TIMING_CLOCK "\n"
              "---------- track 0 end\n");
}

struct FileCase {
    const char* name;
    Bytes file;
    int status;
    std::string tracks; // the listing after the header block
};

TEST(TrackBoundaries, ChunkLengthsAndTrackCounts)
{
    const Bytes note = hex("00 90 3C 64");
    const FileCase cases[] = {
        {"fewer tracks announced than present: later bytes are events of the last track, every read "
         "past its end writes the end line again",
         smf_header(0, 1, 96) + track(note) + hex("00 80"), 0,
         "track 0 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 0 end\n"
         "        0 ---------- track 1 end\n"
         "ch=0 n_off---------- track 2 end\n"
         " k=xffffffff---------- track 3 end\n"
         " v=xffffffff  -1\n"},
        {"more tracks announced than present", smf_header(1, 3, 96) + track(note) + track(note), 1,
         "track 0 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 0 end\n"
         "track 1 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 1 end\n"
         "smfscan:can't read\n"},
        {"no track announced, but bytes after the header: track 0 is still listed",
         smf_header(0, 0, 96) + track(note), 0,
         "track 0 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 0 end\n"},
        {"no track announced and none held: the listing ends with the header", smf_header(1, 0, 96), 0, ""},
        {"a count of 01 00 with one track: the track, then the missing ones", smf_header(1, 256, 96) + track(note),
         1,
         "track 0 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 0 end\n"
         "smfscan:can't read\n"},
        {"a track chunk after the announced ones is read as a track",
         smf_header(1, 1, 96) + track(note) + track(hex("00 FF 2F 00")), 0,
         "track 0 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 0 end\n"
         "track 1 data length=4\n"
         "        0 meta t=x2f l=x 0 endtrack\n"
         "---------- track 1 end\n"},
        {"a stray byte before it: an end line for the byte, then the track",
         smf_header(1, 1, 96) + track(note) + hex("00") + track(hex("00 FF 2F 00")), 0,
         "track 0 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 0 end\n"
         "        0 ---------- track 1 end\n"
         "track 2 data length=4\n"
         "        0 meta t=x2f l=x 0 endtrack\n"
         "---------- track 2 end\n"},
        {"an M that starts no track chunk is read as a byte",
         smf_header(1, 1, 96) + track(note) + hex(R"(00 "MTr" 00 "M")"), 0,
         "track 0 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 0 end\n"
         "        0 ---------- track 1 end\n"
         "ch=0 ----- k=x4d---------- track 2 end\n"
         " v=x54  F 5\n"
         "---------- track 3 end\n"
         "      114 ---------- track 4 end\n"
         "ch=0 ----- k=x 0---------- track 5 end\n"
         " v=x4d  C -1\n"
         "---------- track 6 end\n"},
        {"a chunk that ends inside a note-on: the line stops at the key", 
         smf_header(1, 2, 96) + track(hex("00 90 3C")) + track(note), 0,
         "track 0 data length=3\n"
         "        0 ch=0 nt_on k=x3c---------- track 0 end\n"
         "track 1 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 1 end\n"},
        // "<dMT" is a chunk name: its length "rk\0\0" runs past the end.
        {"a chunk shorter than its events: the rest is taken for the next tag",
         smf_header(1, 2, 96) + track_with_length(2, note) + track(note), 0,
         "track 0 data length=2\n"
         "        0 ch=0 nt_on---------- track 0 end\n"
         "chunk <dMT length=1919614976\n"
         "        0  4  0 90 3c 64\n"},
        {"a negative chunk length ends the track at the first read",
         smf_header(0, 1, 96) + track_with_length(0xFFFFFFFF, hex("00 F8")), 0,
         "track 0 data length=-1\n"
         "---------- track 0 end\n"
         "        0 ---------- track 1 end\n"
         TIMING_CLOCK "\n"
         "---------- track 2 end\n"},
        {"end of input inside an event, within the chunk: no end line",
         smf_header(0, 1, 96) + track_with_length(10, hex("00 90 3C")), 0,
         "track 0 data length=10\n"
         "        0 ch=0 nt_on k=x3c v=xffffffff  C 4\n"},
        {"end of input inside a delta time: the listing just stops",
         smf_header(0, 1, 96) + track_with_length(10, hex("00 90 3C 64 81")), 0,
         "track 0 data length=10\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"},
        {"end of input at the status position under running status",
         smf_header(0, 1, 96) + track_with_length(10, hex("00 99 3C 64 00")), 0,
         "track 0 data length=10\n"
         "        0 ch=9 nt_on k=x3c v=x64  C 4 (GM) Hi Bongo\n"
         "        0 ch=9 ----- k=xffffffff v=xffffffff  -1\n"},
        {"a chunk tag other than MTrk, shown up to a zero byte",
         smf_header(1, 2, 96) + track(note) + hex(R"("MT" 00 "k" 00 00 00 00)"), 1,
         "track 0 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 0 end\n"
         "MT\n"
         "smfscan:this file is not midi file\n"},
        {"a chunk length cut short", smf_header(1, 2, 96) + track(note) + hex(R"("MTrk" 00 00)"), 1,
         "track 0 data length=4\n"
         "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
         "---------- track 0 end\n"
         "track 1smfscan:can't read\n"},
    };
    // Every time in these files is 0 in both modes.
    for (const FileCase& c : cases) {
        for (TimeMode mode : {TimeMode::delta, TimeMode::total}) {
            Listing l = list(c.file, mode);
            const char* mode_name = mode == TimeMode::delta ? " (delta mode)" : " (total mode)";
            EXPECT_EQ(l.status, c.status) << c.name << mode_name;
            EXPECT_EQ(l.text, header_listing(c.file[9], c.file[10] << 8 | c.file[11], 96, mode) + c.tracks)
                << c.name << mode_name;
        }
    }
}

// Both bytes of the header's count, 01 02: all 258 tracks are listed.
TEST(TrackBoundaries, MoreThan255TracksAnnounced)
{
    const Bytes end_only = track(hex("00 FF 2F 00"));
    Bytes file = smf_header(1, 258, 96);
    std::string tracks;
    for (int t = 0; t < 258; ++t) {
        file = file + end_only;
        tracks += "track " + std::to_string(t) + " data length=4\n        0 meta t=x2f l=x 0 endtrack\n"
                  "---------- track " + std::to_string(t) + " end\n";
    }
    for (TimeMode mode : {TimeMode::delta, TimeMode::total}) {
        const Listing l = list(file, mode);
        EXPECT_EQ(l.status, 0);
        EXPECT_EQ(l.text, header_listing(1, 258, 96, mode) + tracks);
    }
}

// A file of one announced track whose second, unannounced, track chunk has
// its "MTrk" tag at byte `at`: track 0 is one text event long enough to
// reach there.
Bytes tag_at(std::size_t at)
{
    const std::size_t text = at - 28; // header 14, chunk header 8, "00 FF 01" and a 3-byte length
    const Bytes data = hex("00 FF 01") + varlen(static_cast<std::uint32_t>(text)) + Bytes(text, 'a');
    const Bytes file = smf_header(0, 1, 96) + track(data) + track(hex("00 FF 2F 00"));
    EXPECT_EQ(std::string(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at) + 4),
              "MTrk");
    return file;
}

Listing list_input(Input& in)
{
    StringOutput out;
    auto writer = std::make_unique<Writer>(out);
    Listing l;
    l.status = list_to(in, *writer, {.mode = TimeMode::delta});
    l.text = out.text;
    return l;
}

// The look for "Trk" behind an M after the last announced track reads on
// past the block of the input that holds the M: with the tag at every offset
// across the edge of the first block, read from a file, and from a pipe that
// hands over the tag a byte at a time, the listing is the one made from
// memory, second track included.
TEST(TrackBoundaries, TrackTagAcrossTheInputsBlockEdges)
{
    ScratchDir dir;
#ifndef _WIN32
    std::signal(SIGPIPE, SIG_IGN);
#endif
    for (std::size_t at = Input::block_size - 6; at <= Input::block_size + 2; ++at) {
        SCOPED_TRACE("tag at byte " + std::to_string(at));
        const Bytes file = tag_at(at);
        const Listing expected = list(file);
        ASSERT_EQ(expected.status, 0);
        ASSERT_NE(expected.text.find("\ntrack 1 data length=4\n        0 meta t=x2f l=x 0 endtrack\n"),
                  std::string::npos);

        const fs::path path = dir.write("tag.mid", file);
        Input from_file;
        ASSERT_TRUE(from_file.open(path.native().c_str()));
        const Listing l = list_input(from_file);
        EXPECT_EQ(l.status, 0);
        EXPECT_TRUE(l.text == expected.text) << "from a file";

#ifndef _WIN32
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::thread writer([&file, at, fd = fds[1]] {
            // Up to the M, then the rest of the tag a byte at a time.
            std::size_t from = 0;
            for (std::size_t to : {at + 1, at + 2, at + 3, file.size()}) {
                for (std::size_t done = from; done < to;) {
                    ssize_t n = write(fd, file.data() + done, to - done);
                    if (n <= 0) break;
                    done += static_cast<std::size_t>(n);
                }
                from = to;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            close(fd);
        });
        Input from_pipe;
        const bool opened = from_pipe.open(("/dev/fd/" + std::to_string(fds[0])).c_str());
        const Listing p = opened ? list_input(from_pipe) : Listing{-1, ""};
        from_pipe.close();
        close(fds[0]); // a writer left with no reader then fails (SIGPIPE is ignored) and ends
        writer.join();
        EXPECT_TRUE(opened);
        EXPECT_EQ(p.status, 0);
        EXPECT_TRUE(p.text == expected.text) << "from a pipe";
#endif
    }
}

} // namespace
} // namespace smfscan::test
