// Malformed input: broken headers and wrappers, bad chunk tags and lengths,
// wrong track counts, overlong variable-length values, huge body lengths, cut
// files and FF data bytes. Every run ends with status 0 or 1, quickly, with a
// listing of at most 128 bytes per input byte plus 4 KB; where the listing of
// a case is fixed by the reader alone, it is pinned whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

#include "bounded_listing.h"
#include "support.h"

namespace smfscan::test {
namespace {

using namespace std::chrono_literals;

// A run that takes longer than this on a tiny input is looping over a length
// that the file does not back.
constexpr auto at_once = 2s;

std::string text_of(const std::string& text, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += text;
    return out;
}

// Checks what every run must keep, whatever its input.
void expect_bounded(const BoundedListing& l, std::size_t input_size)
{
    EXPECT_FALSE(l.overflowed) << "listing outgrew " << listing_bound(input_size) << " bytes; it starts:\n"
                               << l.text.substr(0, 2000);
    EXPECT_TRUE(l.status == 0 || l.status == 1) << "status " << l.status;
    EXPECT_LT(l.elapsed, at_once) << "the run did not finish at once";
}

struct Case {
    const char* what;
    Bytes file;
    int status;
    std::string listing; // the whole listing; empty: status and bound only
    TimeMode mode = TimeMode::delta;
};

const std::string one_track_header = header_listing(0, 1, 480);
const std::string two_track_header = header_listing(1, 2, 480);

std::vector<Case> header_cases()
{
    const Bytes c_prs = track(hex("00 D0 20"));
    const std::string c_prs_listing = "track 0 data length=3\n        0 ch=0 c_prs v=32\n---------- track 0 end\n";
    return {
        {"empty file", {}, 1, "smfscan:can't read\n"},
        {"fewer than 4 bytes", hex(R"("MTh")"), 1, "smfscan:can't read\n"},
        {"not MIDI", hex(R"("GIF89a" 01 00)"), 1, "smfscan:this file is not midi file\n"},
        {"RIFF of another kind: the wrapper is printed, then no MThd at offset 20",
         hex(R"("RIFF" 24 00 00 00 "WAVE" "fmt " 10 00 00 00 01 00 02 00 44 AC 00 00)"), 1,
         "RIFF format\nchunk size=36: 24  0  0  0\nform  type=WAVE\nchunk ID=fmt \nchunk size=16: 10  0  0  0\n"
         "smfscan:this file is not midi file\n"},
        {"RIFF cut in its size", hex(R"("RIFF" 24 00)"), 1, "RIFF format\nsmfscan:can't read\n"},
        {"RIFF cut in the chunk ID", hex(R"("RIFF" 24 00 00 00 "RMID" "da")"), 1,
         "RIFF format\nchunk size=36: 24  0  0  0\nform  type=RMID\nsmfscan:can't read\n"},
        {"RIFF cut in the MThd tag", hex(R"("RIFF" 24 00 00 00 "RMID" "data" 18 00 00 00 "MT")"), 1,
         "RIFF format\nchunk size=36: 24  0  0  0\nform  type=RMID\nchunk ID=data\nchunk size=24: 18  0  0  0\n"
         "smfscan:can't read\n"},
        {"MThd cut in its length", hex(R"("MThd" 00 00)"), 1, "standard MIDI file\nsmfscan:can't read\n"},
        {"MThd cut in its body", hex(R"("MThd" 00 00 00 06 00 01 00)"), 1,
         "standard MIDI file\nheader length=6\nsmfscan:can't read\n"},
        {"header length 255, body short", hex(R"("MThd" 00 00 00 FF 00 00 00 01 01 E0)"), 1,
         "standard MIDI file\nheader length=255\nsmfscan:can't read\n"},
        {"header length 0: the error text and the read failure share a line",
         hex(R"("MThd" 00 00 00 00)") + c_prs, 1,
         "standard MIDI file\nheader length=0\nheader errersmfscan:can't read\n"},
        // Fields of a short body come from msg_buf positions 1, 3, 4, 5; the
        // last two were never written in a bare file.
        {"header length 4, bare file", hex(R"("MThd" 00 00 00 04 | 00 01 00 01)") + c_prs, 0,
         "standard MIDI file\nheader length=4\nheader errerformat  =1\ntrack   =1\ndivision=0\n"
         "mode    =delta time\n\n----------\n" +
             c_prs_listing},
        // ... and in a wrapped one they still hold the wrapper's chunk size.
        {"header length 4, wrapped file",
         hex(R"("RIFF" 2A 00 00 00 "RMID" "data" 34 12 00 00 "MThd" 00 00 00 04 | 00 01 00 01)") + c_prs, 0,
         "RIFF format\nchunk size=42: 2a  0  0  0\nform  type=RMID\nchunk ID=data\nchunk size=4660: 34 12  0  0\n"
         "standard MIDI file\nheader length=4\nheader errerformat  =1\ntrack   =1\ndivision=13330\n"
         "mode    =delta time\n\n----------\n" +
             c_prs_listing},
        {"header length FF FF FF 06: only the low byte counts",
         hex(R"("MThd" FF FF FF 06 | 00 00 00 01 01 E0)") + c_prs, 0, one_track_header + c_prs_listing},
    };
}

std::vector<Case> chunk_cases()
{
    const Bytes note = hex("00 90 3C 64");
    const std::string note_line = "        0 ch=0 nt_on k=x3c v=x64  C 4\n";
    return {
        {"no track chunk", smf_header(0, 1, 480), 1, one_track_header + "smfscan:can't read\n"},
        {"chunk tag other than MTrk, not a name", smf_header(0, 1, 480) + hex(R"("MTr" 80 00 00 00 00)"), 1,
         one_track_header + "MTr\x80\nsmfscan:this file is not midi file\n"},
        // A name of four printable bytes is a chunk to pass; the track is
        // still due.
        {"chunk of another name, then no track", smf_header(0, 1, 480) + hex(R"("MTrx" 00 00 00 00)"), 1,
         one_track_header + "chunk MTrx length=0\nsmfscan:can't read\n"},
        {"chunk tag with a zero byte: the tag text ends there",
         smf_header(0, 1, 480) + hex(R"("MT" 00 "k" 00 00 00 00)"), 1,
         one_track_header + "MT\nsmfscan:this file is not midi file\n"},
        {"chunk tag cut", smf_header(0, 1, 480) + hex(R"("MTr")"), 1, one_track_header + "smfscan:can't read\n"},
        {"chunk length cut", smf_header(0, 1, 480) + hex(R"("MTrk" 00 00)"), 1,
         one_track_header + "track 0smfscan:can't read\n"},
        // Negative: the first read ends the track; on the last track every
        // further read writes the end line again.
        {"chunk length negative, last track", smf_header(0, 1, 480) + track_with_length(0xFFFFFFFF, note), 0,
         one_track_header + "track 0 data length=-1\n"
                            "---------- track 0 end\n"
                            "        0 ---------- track 1 end\n"
                            "ch=0 nt_on---------- track 2 end\n"
                            " k=x3c---------- track 3 end\n"
                            " v=x64  C 4\n"
                            "---------- track 4 end\n"},
        {"chunk length negative, another track announced",
         smf_header(1, 2, 480) + track_with_length(0x80000000, note) + track(note), 1,
         two_track_header + "track 0 data length=-2147483648\n---------- track 0 end\n\n"
                            "smfscan:this file is not midi file\n"},
        {"chunk length zero, another track follows",
         smf_header(1, 2, 480) + track_with_length(0, {}) + track(note), 0,
         two_track_header + "track 0 data length=0\n---------- track 0 end\ntrack 1 data length=4\n" + note_line +
             "---------- track 1 end\n"},
        {"chunk length shorter than the data, last track", smf_header(0, 1, 480) + track_with_length(2, note), 0,
         one_track_header + "track 0 data length=2\n"
                            "        0 ch=0 nt_on---------- track 0 end\n"
                            " k=x3c---------- track 1 end\n"
                            " v=x64  C 4\n"
                            "---------- track 2 end\n"},
        // The bytes after the counted data are taken for the next tag.
        {"chunk length shorter than the data, another track follows",
         smf_header(1, 2, 480) + track_with_length(2, note) + track(note), 0,
         two_track_header + "track 0 data length=2\n"
                            "        0 ch=0 nt_on---------- track 0 end\n"
                            "chunk <dMT length=1919614976\n"
                            "        0  4  0 90 3c 64\n"},
        {"chunk length longer than the data, last track: no end line",
         smf_header(0, 1, 480) + track_with_length(100, note), 0,
         one_track_header + "track 0 data length=100\n" + note_line},
        // The next chunk's tag is read as events under running status.
        {"chunk length longer than the data, another track follows",
         smf_header(1, 2, 480) + track_with_length(8, note) + track(note), 1,
         two_track_header + "track 0 data length=8\n" + note_line +
             "       77 ch=0 ----- k=x54 v=x72  C 6\n"
             "      107 ---------- track 0 end\n"
             "\nsmfscan:this file is not midi file\n"},
        {"more tracks announced than the file holds",
         smf_header(1, 3, 480) + track(hex("00 D0 20")) + track(hex("00 D0 21")), 1,
         header_listing(1, 3, 480) + "track 0 data length=3\n        0 ch=0 c_prs v=32\n---------- track 0 end\n"
                                     "track 1 data length=3\n        0 ch=0 c_prs v=33\n---------- track 1 end\n"
                                     "smfscan:can't read\n"},
        // A track chunk after the announced ones is read as a track.
        {"fewer tracks announced than the file holds", smf_header(0, 1, 480) + track(note) + track({}), 0,
         one_track_header + "track 0 data length=4\n" + note_line +
             "---------- track 0 end\n"
             "track 1 data length=0\n"
             "---------- track 1 end\n"},
        // Bytes after them that start no track chunk ("MTrx") are read as
        // events of the last track, each read writing an end line.
        {"a chunk of another kind after the announced tracks",
         smf_header(0, 1, 480) + track(note) + hex(R"("MTrx" 00 00 00 00)"), 0,
         one_track_header + "track 0 data length=4\n" + note_line +
             "---------- track 0 end\n"
             "       77 ---------- track 1 end\n"
             "ch=0 ----- k=x54---------- track 2 end\n"
             " v=x72  C 6\n"
             "---------- track 3 end\n"
             "      120 ---------- track 4 end\n"
             "ch=0 ----- k=x 0---------- track 5 end\n"
             " v=x 0  C -1\n"
             "---------- track 6 end\n"
             "        0 ---------- track 7 end\n"
             "ch=0 ----- k=x 0---------- track 8 end\n"
             " v=xffffffff  C -1\n"},
        {"no track announced: track 0 is still listed", smf_header(0, 0, 480) + track(hex("00 D0 20")), 0,
         header_listing(0, 0, 480) + "track 0 data length=3\n        0 ch=0 c_prs v=32\n---------- track 0 end\n"},
    };
}

// One-track files whose events are given as track data.
Case one_track(const char* what, const Bytes& data, std::string events, TimeMode mode = TimeMode::delta)
{
    return {what, smf_header(0, 1, 480) + track(data), 0,
            header_listing(0, 1, 480, mode) + "track 0 data length=" + std::to_string(data.size()) + "\n" +
                events + "---------- track 0 end\n",
            mode};
}

std::vector<Case> varlen_cases()
{
    return {
        one_track("delta time of 5 bytes: 2^28", hex("81 80 80 80 00 D0 20"), "268435456 ch=0 c_prs v=32\n"),
        one_track("delta time of 5 bytes: 2^31 prints negative", hex("88 80 80 80 00 D0 20"),
                  "-2147483648 ch=0 c_prs v=32\n"),
        one_track("delta time of 5 bytes: all ones", hex("8F FF FF FF 7F D0 20"), "       -1 ch=0 c_prs v=32\n"),
        one_track("delta time of 6 bytes: the bits above 32 are lost", hex("81 80 80 80 80 00 D0 20"),
                  "        0 ch=0 c_prs v=32\n"),
        one_track("delta time of 1001 bytes", Bytes(1000, 0x80) + hex("01 D0 20"), "        1 ch=0 c_prs v=32\n"),
        one_track("running total wraps at 32 bits", hex("87 FF FF FF 7F D0 20 | 87 FF FF FF 7F D0 21"),
                  "2147483647 ch=0 c_prs v=32\n       -2 ch=0 c_prs v=33\n", TimeMode::total),
        one_track("F0 length of 5 bytes, all ones: nothing is read", hex("00 F0 8F FF FF FF 7F | 00 D0 20"),
                  "        0 F0_sts l=-1\n        0 ch=0 c_prs v=32\n"),
    };
}

// Body lengths far beyond the file on the last track: end of input stops the
// body at once, whether or not the chunk length still covers the reads.
std::vector<Case> huge_length_cases()
{
    const Bytes header = smf_header(0, 1, 480);
    const std::string head = one_track_header + "track 0 data length=2147483647\n";
    const std::uint32_t covering = 0x7FFFFFFF;
    const std::uint32_t negative = 0xFFFFFFFF; // every read past it writes an end line
    return {
        {"F0 length 2^31 - 1", header + track_with_length(covering, hex("00 F0 87 FF FF FF 7F")), 0,
         head + "        0 F0_sts l=2147483647 ffffffff\n"},
        {"F0 length 2^31 - 1, chunk length 0xFFFFFFFF",
         header + track_with_length(negative, hex("00 F0 87 FF FF FF 7F")), 0,
         one_track_header + "track 0 data length=-1\n"
                            "---------- track 0 end\n"
                            "        0 ---------- track 1 end\n"
                            "F0_sts---------- track 2 end\n"
                            "---------- track 3 end\n"
                            "---------- track 4 end\n"
                            "---------- track 5 end\n"
                            "---------- track 6 end\n"
                            " l=2147483647---------- track 7 end\n"
                            " ffffffff\n"},
        {"F7 length 2^31 - 1", header + track_with_length(covering, hex("00 F7 87 FF FF FF 7F 01")), 0,
         head + "        0 F7_sts l=2147483647  1 ffffffff\n"},
        {"F7 length 0xFFFFFFFF", header + track_with_length(covering, hex("00 F7 8F FF FF FF 7F | 00 D0 20")), 0,
         head + "        0 F7_sts l=-1\n        0 ch=0 c_prs v=32\n"},
        {"meta text length 2^31 - 1", header + track_with_length(covering, hex(R"(00 FF 01 87 FF FF FF 7F "AB")")),
         0, ""},
        {"meta length 0xFFFFFFFF", header + track_with_length(covering, hex("00 FF 7F 8F FF FF FF 7F 41")), 0, ""},
        {"meta text length 2^31 - 1, chunk length 0xFFFFFFFF",
         header + track_with_length(negative, hex(R"(00 FF 01 87 FF FF FF 7F "AB")")), 0, ""},
        {"meta length 0xFFFFFFFF, chunk length 0xFFFFFFFF",
         header + track_with_length(negative, hex("00 FF 51 8F FF FF FF 7F 07 A1")), 0, ""},
    };
}

// A body of 1100 bytes fills msg_buf; the bad tag read over its first four
// bytes must not print the rest of the buffer.
Case full_buffer_case()
{
    const Bytes body = hex("00 01 05") + Bytes(1097, 0x55); // a three-byte ID without a name
    const Bytes data = hex("00 F0 88 4C") + body;             // length 1100
    std::string dump = "  0  1  5" + text_of(" 55", 1097);
    return {"bad chunk tag after a body that filled msg_buf",
            smf_header(1, 2, 480) + track(data) + hex(R"("MTr" 7F 00 00 00 00)"), 1,
            two_track_header + "track 0 data length=" + std::to_string(data.size()) + "\n        0 F0_sts l=1100" +
                dump + "\n---------- track 0 end\nMTr\x7f\nsmfscan:this file is not midi file\n"};
}

void run_cases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundedListing l = list_bounded(c.file, c.mode);
        expect_bounded(l, c.file.size());
        EXPECT_EQ(l.status, c.status);
        if (!c.listing.empty()) {
            EXPECT_EQ(l.text, c.listing);
        }
    }
}

TEST(MalformedInput, Header)
{
    run_cases(header_cases());
}

TEST(MalformedInput, TrackChunks)
{
    run_cases(chunk_cases());
}

TEST(MalformedInput, VariableLengthValues)
{
    run_cases(varlen_cases());
}

TEST(MalformedInput, HugeBodyLengthsOnTheLastTrack)
{
    run_cases(huge_length_cases());
}

TEST(MalformedInput, BadTagAfterFullBuffer)
{
    run_cases({full_buffer_case()});
}

// A small file of two tracks with most message kinds.
const Bytes track0_data = hex(R"(00 90 3C 64 | 00 B0 07 64 | 00 C0 05 | 00 FF 03 04 "Lead"
                                 00 FF 51 03 07 A1 20 | 00 F0 0A 41 10 42 12 40 00 7F 00 41 F7
                                 60 3C 00 | 00 FF 2F 00)");
const Bytes track1_data = hex("00 F7 01 F7 | 00 E0 00 40 | 00 D0 20 | 00 F2 01 02 | 00 FF 2F 00");
const Bytes small_file = smf_header(1, 2, 96) + track(track0_data) + track(track1_data);

// End of input at every offset: the header or a chunk header cut short fails
// the run; a track cut anywhere in its data ends the listing normally. All but
// the last line of the cut file's listing are lines of the whole file's.
TEST(MalformedInput, EndOfInputAtEveryOffset)
{
    const std::size_t track0_start = 14 + 8;
    const std::size_t track0_end = track0_start + track0_data.size();
    const std::size_t track1_start = track0_end + 8;
    for (TimeMode mode : {TimeMode::delta, TimeMode::total}) {
        const BoundedListing whole = list_bounded(small_file, mode);
        ASSERT_EQ(whole.status, 0);
        for (std::size_t n = 0; n < small_file.size(); ++n) {
            SCOPED_TRACE("cut after " + std::to_string(n) + " bytes");
            const Bytes cut(small_file.begin(), small_file.begin() + static_cast<std::ptrdiff_t>(n));
            const BoundedListing l = list_bounded(cut, mode);
            expect_bounded(l, n);
            const bool chunk_header_cut = n < track0_start || (n >= track0_end && n < track1_start);
            EXPECT_EQ(l.status, chunk_header_cut ? 1 : 0) << l.text;
            ASSERT_FALSE(l.text.empty());
            ASSERT_EQ(l.text.back(), '\n');
            const std::size_t last_line = l.text.find_last_of('\n', l.text.size() - 2);
            const std::string head = last_line == std::string::npos ? "" : l.text.substr(0, last_line + 1);
            EXPECT_EQ(whole.text.compare(0, head.size(), head), 0) << l.text;
        }
    }
}

// Track data with its data bytes marked '*': the positions where a byte FF
// is a value 255 like any other, never end of input.
constexpr const char* marked_track_data = "00 90 *3C *64 | 00 3C *00 | 00 A0 *3C *10 | 00 B0 *07 *64 | 00 C0 *05 | "
                                          "00 D0 *20 | 00 E0 *00 *40 | 00 F1 *04 | 00 F2 *01 *02 | 00 F3 *03 | "
                                          "00 F5 *01 | 00 F0 03 *41 *10 *F7 | 00 F7 01 *F7 | "
                                          "00 FF *01 02 *41 *42 | 00 FF *51 03 *07 *A1 *20 | 00 FF *2F 00";

TEST(MalformedInput, FFInEveryDataPosition)
{
    std::string plain = marked_track_data;
    std::vector<std::size_t> data_positions;
    std::size_t byte_no = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == '*') {
            data_positions.push_back(byte_no);
            plain[i] = ' ';
        } else if (std::isxdigit(static_cast<unsigned char>(plain[i])) && i + 1 < plain.size() &&
                   std::isxdigit(static_cast<unsigned char>(plain[i + 1]))) {
            ++byte_no;
            ++i;
        }
    }
    const Bytes data = hex(plain);
    ASSERT_EQ(data.size(), byte_no);
    const BoundedListing original = list_bounded(smf_header(0, 1, 480) + track(data));
    ASSERT_EQ(original.status, 0);
    const auto lines = std::count(original.text.begin(), original.text.end(), '\n');

    for (std::size_t pos : data_positions) {
        SCOPED_TRACE("FF at track data position " + std::to_string(pos));
        Bytes changed = data;
        changed[pos] = 0xFF;
        const Bytes file = smf_header(0, 1, 480) + track(changed);
        const BoundedListing l = list_bounded(file);
        expect_bounded(l, file.size());
        EXPECT_EQ(l.status, 0);
        // Every event is still there, and the track ends where its length says.
        EXPECT_EQ(std::count(l.text.begin(), l.text.end(), '\n'), lines) << l.text;
        EXPECT_TRUE(l.text.ends_with("\n---------- track 0 end\n")) << l.text;
        EXPECT_EQ(l.text.find("ffffffff"), std::string::npos) << l.text;
    }
}

// The command line's own failures: the file cannot be opened, or it opens but
// cannot be read (a directory).
TEST(MalformedInput, UnreadableArgument)
{
    struct Row {
        const char* what;
        std::vector<const char*> argv;
        std::string listing;
    };
    const char* directory = SMFSCAN_SOURCE_DIR "/tests";
#ifdef _WIN32
    // Windows opens no directory for reading, as fopen does not.
    const std::string directory_message = "\nsmfscan:can't open\n";
#else
    // A directory opens, and its first read fails.
    const std::string directory_message = "\nsmfscan:can't read\n";
#endif
    const std::vector<Row> rows = {
        {"missing file", {"smfscan", "/nonexistent/none.mid"},
         "filename=/nonexistent/none.mid\nsmfscan:can't open\n"},
        {"directory", {"smfscan", directory}, std::string("filename=") + directory + directory_message},
        {"directory, total mode", {"smfscan", "/t", directory}, std::string("filename=") + directory + directory_message},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StringOutput out;
        StringOutput err;
        int status = run_command(Arguments::from_utf8(static_cast<int>(row.argv.size()), row.argv.data()), out, err);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out.text, row.listing);
        EXPECT_EQ(err.text, "");
    }
}

} // namespace
} // namespace smfscan::test
