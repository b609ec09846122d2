// Chunks that hold no track data: a chunk among the tracks whose type the
// reader does not know, and the chunks of a RIFF file after its data chunk
// (the pad byte, LIST INFO texts, DISP, sound banks), with the bounds a LIST
// sets and end of input anywhere in them.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "process.h"
#include "support.h"

namespace smfscan::test {
namespace {

Bytes le32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// A RIFF chunk: its 4-byte ID, its size (little-endian) and the body; no pad.
Bytes riff_chunk(const char* id, const Bytes& body)
{
    return Bytes(id, id + 4) + le32(static_cast<std::uint32_t>(body.size())) + body;
}

// The listing with its mode line changed to total time: every time in these
// files is 0, so nothing else differs.
std::string in_total_mode(std::string listing)
{
    if (std::size_t at = listing.find("mode    =delta time"); at != std::string::npos)
        listing.replace(at, 19, "mode    =total time");
    return listing;
}

struct ChunkCase {
    const char* name;
    Bytes file;
    int status;
    std::string listing;      // in delta mode; in total mode only the mode line differs
    std::string utf8_listing = {}; // under /u, when it differs
};

// Each case in both time modes and both charsets.
void run_cases(const std::vector<ChunkCase>& cases)
{
    for (const ChunkCase& c : cases) {
        for (Charset charset : {Charset::cp932, Charset::utf8}) {
            const std::string& want =
                charset == Charset::utf8 && !c.utf8_listing.empty() ? c.utf8_listing : c.listing;
            const char* in = charset == Charset::utf8 ? " (/u)" : "";
            Listing l = list(c.file, TimeMode::delta, charset);
            EXPECT_EQ(l.status, c.status) << c.name << in;
            EXPECT_EQ(l.text, want) << c.name << in;
            l = list(c.file, TimeMode::total, charset);
            EXPECT_EQ(l.status, c.status) << c.name << " (total mode)" << in;
            EXPECT_EQ(l.text, in_total_mode(want)) << c.name << " (total mode)" << in;
        }
    }
}

const Bytes end_of_track = hex("00 FF 2F 00");
const std::string end_of_track_line = "        0 meta t=x2f l=x 0 endtrack\n";

TEST(Chunks, UnknownAmongTracks)
{
    const Bytes note = hex("00 90 3C 64");
    const std::string note_track = "track 0 data length=4\n"
                                   "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
                                   "---------- track 0 end\n";
    const std::string head1 = header_listing(0, 1, 96);
    const std::vector<ChunkCase> cases = {
        {"a chunk before the track: shown, then the track is read",
         smf_header(0, 1, 96) + hex(R"("Junk" 00 00 00 1B "This is not a MIDI track...")") + track(note), 0,
         head1 + "chunk Junk length=27\n"
                 "       54 68 69 73 20 69 73 20 6e 6f 74 20 61 20 4d 49\n"
                 "       44 49 20 74 72 61 63 6b 2e 2e 2e\n" +
             note_track},
        {"length 0 and a negative length: no body lines; 16 bytes make one line",
         smf_header(0, 1, 96) + hex(R"("Zero" 00 00 00 00  "Negv" FF FF FF FF
                                       "Full" 00 00 00 10 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F)") +
             track(note),
         0,
         head1 + "chunk Zero length=0\n"
                 "chunk Negv length=-1\n"
                 "chunk Full length=16\n"
                 "        0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\n" +
             note_track},
        {"names are any four bytes 0x20..0x7E", smf_header(0, 1, 96) + hex(R"(20 7E 41 20 00 00 00 01 FF)") + track(note),
         0, head1 + "chunk  ~A  length=1\n       ff\n" + note_track},
        {"between two tracks: the next track keeps its number",
         smf_header(1, 2, 96) + track(end_of_track) + hex(R"("XTRA" 00 00 00 02 12 34)") + track(note), 0,
         header_listing(1, 2, 96) + "track 0 data length=4\n" + end_of_track_line +
             "---------- track 0 end\n"
             "chunk XTRA length=2\n"
             "       12 34\n"
             "track 1 data length=4\n"
             "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
             "---------- track 1 end\n"},
        {"end of input inside the length: nothing shown for the chunk",
         smf_header(0, 1, 96) + hex(R"("Junk" 00 00)"), 0, head1},
        {"end of input inside the body: the bytes it has",
         smf_header(0, 1, 96) + hex(R"("Junk" 00 00 00 20 01 02 03)"), 0,
         head1 + "chunk Junk length=32\n        1  2  3\n"},
        {"end of input where the announced track is due, as with no chunk",
         smf_header(0, 1, 96) + hex(R"("Junk" 00 00 00 01 01)"), 1,
         head1 + "chunk Junk length=1\n        1\nsmfscan:can't read\n"},
        {"no track announced, only such chunks: a whole file",
         smf_header(0, 0, 96) + hex(R"("Junk" 00 00 00 01 01 "More" 00 00 00 00)"), 0,
         header_listing(0, 0, 96) + "chunk Junk length=1\n        1\nchunk More length=0\n"},
        {"no track announced, a chunk, then a track: the track is track 0",
         smf_header(0, 0, 96) + hex(R"("Junk" 00 00 00 00)") + track(note), 0,
         header_listing(0, 0, 96) + "chunk Junk length=0\n" + note_track},
        {"a tag with a byte below 0x20 is still no MIDI file",
         smf_header(0, 1, 96) + hex(R"("Jun" 1F 00 00 00 00)"), 1,
         head1 + "Jun\x1f\nsmfscan:this file is not midi file\n",
         head1 + "Jun\\x1f\nsmfscan:this file is not midi file\n"},
    };
    run_cases(cases);
}

// A RIFF MIDI file: the wrapper, whose data chunk is `data_size` bytes (the
// MIDI data's own size unless given), the MIDI data, then `after`.
Bytes rmid(const Bytes& midi, const Bytes& after, std::uint32_t data_size = 0)
{
    if (data_size == 0) data_size = static_cast<std::uint32_t>(midi.size());
    const std::uint32_t whole = 12 + data_size + static_cast<std::uint32_t>(after.size());
    return hex(R"("RIFF")") + le32(whole) + hex(R"("RMID" "data")") + le32(data_size) + midi + after;
}

// The wrapper's lines for rmid(); sizes below 256.
std::string rmid_lines(std::size_t whole, std::size_t data_size)
{
    auto size_line = [](std::size_t n) {
        char hex_byte[4];
        std::snprintf(hex_byte, sizeof hex_byte, "%2x", static_cast<unsigned>(n));
        return "chunk size=" + std::to_string(n) + ": " + hex_byte + "  0  0  0\n";
    };
    return "RIFF format\n" + size_line(whole) + "form  type=RMID\nchunk ID=data\n" + size_line(data_size);
}

TEST(Chunks, RiffAfterMidiData)
{
    const Bytes even_midi = smf_header(0, 1, 96) + track(end_of_track); // 26 bytes
    const std::string even_listing = header_listing(0, 1, 96) + "track 0 data length=4\n" + end_of_track_line +
                                     "---------- track 0 end\n";
    const Bytes odd_midi = smf_header(0, 1, 96) + track(hex(R"(00 FF 01 01 "a")")); // 27 bytes
    const std::string odd_listing = header_listing(0, 1, 96) + "track 0 data length=5\n"
                                    "        0 meta t=x 1 l=x 1 txt_dat=a\n"
                                    "---------- track 0 end\n";
    const Bytes info = riff_chunk("LIST", hex(R"("INFO")") + riff_chunk("INAM", hex(R"("Song" 00)")) + hex("00") +
                                              riff_chunk("IART", hex(R"("Me" 00 00)")));
    const std::string info_lines = "chunk ID=LIST\n"
                                   "chunk size=30: 1e  0  0  0\n"
                                   "form  type=INFO\n"
                                   "chunk ID=INAM\n"
                                   "chunk size=5:  5  0  0  0\n"
                                   "text=Song\n"
                                   "chunk ID=IART\n"
                                   "chunk size=4:  4  0  0  0\n"
                                   "text=Me\n";
    const Bytes disp = riff_chunk("DISP", hex(R"(01 00 00 00 "Display text, too" 00)"));
    const std::string disp_lines = "chunk ID=DISP\n"
                                   "chunk size=22: 16  0  0  0\n"
                                   "        1  0  0  0 44 69 73 70 6c 61 79 20 74 65 78 74\n"
                                   "       2c 20 74 6f 6f  0\n";
    const std::string riff_line = "RIFF chunks after the MIDI data\n";
    // "テスト" in code page 932, and in UTF-8.
    const Bytes katakana = hex("83 65 83 58 83 67");
    const Bytes katakana_info =
        riff_chunk("LIST", hex(R"("INFO")") + riff_chunk("ICMT", katakana + hex("00") + hex(R"("hidden!")")));
    const std::string katakana_head = rmid_lines(26 + 12 + 34, 26) + even_listing + riff_line +
                                      "chunk ID=LIST\n"
                                      "chunk size=26: 1a  0  0  0\n"
                                      "form  type=INFO\n"
                                      "chunk ID=ICMT\n"
                                      "chunk size=14:  e  0  0  0\n"
                                      "text=";

    const std::vector<ChunkCase> cases = {
        {"INFO after an even data chunk", rmid(even_midi, info), 0,
         rmid_lines(26 + 12 + 38, 26) + even_listing + riff_line + info_lines},
        {"INFO after an odd data chunk and its pad byte", rmid(odd_midi, hex("00") + info), 0,
         rmid_lines(27 + 12 + 39, 27) + odd_listing + riff_line + "pad byte\n" + info_lines},
        {"an odd data chunk whose next byte is no 0: no pad byte, a chunk starts there",
         rmid(odd_midi, info), 0, rmid_lines(27 + 12 + 38, 27) + odd_listing + riff_line + info_lines},
        {"the pad byte alone", rmid(odd_midi, hex("00")), 0,
         rmid_lines(27 + 12 + 1, 27) + odd_listing + riff_line + "pad byte\n"},
        {"DISP (its bytes), then INFO", rmid(even_midi, disp + info), 0,
         rmid_lines(26 + 12 + 30 + 38, 26) + even_listing + riff_line + disp_lines + info_lines},
        {"no chunk after the tracks: the listing is as in a bare file", rmid(even_midi, {}), 0,
         rmid_lines(26 + 12, 26) + even_listing},
        {"a bank cut short: its bytes up to the end of input",
         rmid(even_midi, hex(R"("RIFF" 00 10 00 00 "sfbk" "LIST" 44 00 00 00 "INFO" 69 66 69 6C)")), 0,
         // The header says 12 + 26 + 28: sizes below 256 are all rmid_lines prints.
         rmid_lines(26 + 12 + 28, 26) + even_listing + riff_line +
             "chunk ID=RIFF\n"
             "chunk size=4096:  0 10  0  0\n"
             "       73 66 62 6b 4c 49 53 54 44  0  0  0 49 4e 46 4f\n"
             "       69 66 69 6c\n"},
        {"a chunk header cut short: the bytes it got", rmid(even_midi, hex(R"("LIS" 54 05)")), 0,
         rmid_lines(26 + 12 + 5, 26) + even_listing + riff_line + "       4c 49 53 54  5\n"},
        {"a list type cut short", rmid(even_midi, hex(R"("LIST" 10 00 00 00 "IN")")), 0,
         rmid_lines(26 + 12 + 10, 26) + even_listing + riff_line +
             "chunk ID=LIST\nchunk size=16: 10  0  0  0\n       49 4e\n"},
        {"a text cut short: the bytes read, no end-of-input mark",
         rmid(even_midi, hex(R"("LIST" 10 00 00 00 "INFO" "INAM" 08 00 00 00 "Cut")")), 0,
         rmid_lines(26 + 12 + 23, 26) + even_listing + riff_line +
             "chunk ID=LIST\nchunk size=16: 10  0  0  0\nform  type=INFO\n"
             "chunk ID=INAM\nchunk size=8:  8  0  0  0\ntext=Cut\n"},
        {"a text of the file: code page 932 as it stands, converted under /u",
         rmid(even_midi, katakana_info), 0, katakana_head + "\x83\x65\x83\x58\x83\x67\n",
         katakana_head + "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88\n"},
        {"an empty INFO list: its type, and nothing in it",
         rmid(even_midi, riff_chunk("LIST", hex(R"("INFO")"))), 0,
         rmid_lines(26 + 12 + 12, 26) + even_listing + riff_line +
             "chunk ID=LIST\nchunk size=4:  4  0  0  0\nform  type=INFO\n"},
        {"a text with no zero byte is the whole body, however long",
         rmid(even_midi, riff_chunk("LIST", hex(R"("INFO")") + riff_chunk("ICMT", Bytes(40, 'x')))), 0,
         rmid_lines(26 + 12 + 60, 26) + even_listing + riff_line +
             "chunk ID=LIST\nchunk size=52: 34  0  0  0\nform  type=INFO\n"
             "chunk ID=ICMT\nchunk size=40: 28  0  0  0\ntext=" + std::string(40, 'x') + "\n"},
    };
    run_cases(cases);
}

// How a LIST's size bounds what is read inside it, and LISTs inside LISTs.
TEST(Chunks, RiffListBounds)
{
    const Bytes midi = smf_header(0, 1, 96) + track(end_of_track);
    const std::string head = header_listing(0, 1, 96) + "track 0 data length=4\n" + end_of_track_line +
                             "---------- track 0 end\nRIFF chunks after the MIDI data\n";
    const Bytes next = riff_chunk("NEXT", hex("0A"));
    const std::string next_lines = "chunk ID=NEXT\nchunk size=1:  1  0  0  0\n        a\n";
    auto listing = [&](const Bytes& after, const std::string& lines) {
        return rmid_lines(26 + 12 + after.size(), 26) + head + lines;
    };
    struct {
        const char* name;
        Bytes after;
        std::string lines;
    } cases[] = {
        {"a chunk header that does not fit in the LIST: one line of its bytes",
         riff_chunk("LIST", hex(R"("INFO" "INAM" 01)")) + hex("00") + next,
         "chunk ID=LIST\nchunk size=9:  9  0  0  0\nform  type=INFO\n       49 4e 41 4d  1\n" + next_lines},
        {"a text that runs past the LIST's end: what the LIST holds",
         hex(R"("LIST" 0E 00 00 00 "INFO" "INAM" 20 00 00 00 "ab")") + next,
         "chunk ID=LIST\nchunk size=14:  e  0  0  0\nform  type=INFO\n"
         "chunk ID=INAM\nchunk size=32: 20  0  0  0\ntext=ab\n" +
             next_lines},
        {"a pad byte only while the LIST has a byte left: here it has none",
         hex(R"("LIST" 0D 00 00 00 "INFO" "IART" 01 00 00 00 "z" 00)") + next,
         "chunk ID=LIST\nchunk size=13:  d  0  0  0\nform  type=INFO\n"
         "chunk ID=IART\nchunk size=1:  1  0  0  0\ntext=z\n" +
             next_lines},
        {"a pad byte inside the LIST, and the odd LIST's own pad after it",
         hex(R"("LIST" 0F 00 00 00 "INFO" "IART" 01 00 00 00 "z" 00 "x" 00)") + next,
         "chunk ID=LIST\nchunk size=15:  f  0  0  0\nform  type=INFO\n"
         "chunk ID=IART\nchunk size=1:  1  0  0  0\ntext=z\n       78\n" +
             next_lines},
        {"a LIST too short for its type: bytes", hex(R"("LIST" 02 00 00 00 "IN")") + next,
         "chunk ID=LIST\nchunk size=2:  2  0  0  0\n       49 4e\n" + next_lines},
        {"a LIST of another type: its chunks are bytes",
         riff_chunk("LIST", hex(R"("adtl" "labl" 02 00 00 00 "ab")")) + next,
         "chunk ID=LIST\nchunk size=14:  e  0  0  0\nform  type=adtl\n"
         "chunk ID=labl\nchunk size=2:  2  0  0  0\n       61 62\n" +
             next_lines},
        {"nested LISTs: only an INFO list's own chunks are texts",
         riff_chunk("LIST", hex(R"("INFO")") +
                                riff_chunk("LIST", hex(R"("INFO" "INAM" 02 00 00 00 "in")")) +
                                riff_chunk("LIST", hex(R"("sub " "INAM" 02 00 00 00 "no")")) +
                                riff_chunk("INAM", hex(R"("out")")) + hex("00")) +
             next,
         "chunk ID=LIST\nchunk size=60: 3c  0  0  0\nform  type=INFO\n"
         "chunk ID=LIST\nchunk size=14:  e  0  0  0\nform  type=INFO\n"
         "chunk ID=INAM\nchunk size=2:  2  0  0  0\ntext=in\n"
         "chunk ID=LIST\nchunk size=14:  e  0  0  0\nform  type=sub \n"
         "chunk ID=INAM\nchunk size=2:  2  0  0  0\n       6e 6f\n"
         "chunk ID=INAM\nchunk size=3:  3  0  0  0\ntext=out\n" +
             next_lines},
        {"an inner LIST that claims more than the outer holds ends with the outer",
         hex(R"("LIST" 14 00 00 00 "INFO" "LIST" 40 00 00 00 "INFO" "IKEY")") + next,
         "chunk ID=LIST\nchunk size=20: 14  0  0  0\nform  type=INFO\n"
         "chunk ID=LIST\nchunk size=64: 40  0  0  0\nform  type=INFO\n"
         "       49 4b 45 59\n" +
             next_lines},
    };
    for (const auto& c : cases) {
        ChunkCase one{c.name, rmid(midi, c.after), 0, listing(c.after, c.lines), {}};
        run_cases({one});
    }
}

// Past the last track, before the data chunk's end the bytes are the track's
// debris as always; the restart at "MTrk" comes first, wherever it is.
TEST(Chunks, RiffEndOfMidiData)
{
    const Bytes midi = smf_header(0, 1, 96) + track(end_of_track);
    const std::string track0 = header_listing(0, 1, 96) + "track 0 data length=4\n" + end_of_track_line +
                               "---------- track 0 end\n";
    const std::string riff_line = "RIFF chunks after the MIDI data\n";
    const Bytes info = riff_chunk("LIST", hex(R"("INFO" "INAM" 02 00 00 00 "ab")"));
    const std::string info_lines = "chunk ID=LIST\nchunk size=14:  e  0  0  0\nform  type=INFO\n"
                                   "chunk ID=INAM\nchunk size=2:  2  0  0  0\ntext=ab\n";
    // The last track's chunk is 2 bytes short of its note: the key is read
    // past its end, at the data chunk's end.
    const Bytes cut_midi = smf_header(0, 1, 96) + track_with_length(2, hex("00 90"));
    const std::vector<ChunkCase> cases = {
        {"a data chunk larger than its tracks: debris up to its end, then the chunks",
         rmid(midi + hex("00 FA"), info, 28), 0,
         rmid_lines(28 + 12 + 22, 28) + track0 + "        0 ---------- track 1 end\n"
                                                 "start\n---------- track 2 end\n" +
             riff_line + info_lines},
        {"the event in progress at the data chunk's end is dropped", rmid(cut_midi, info), 0,
         rmid_lines(24 + 12 + 22, 24) + header_listing(0, 1, 96) +
             "track 0 data length=2\n        0 ch=0 nt_on---------- track 0 end\n" + riff_line + info_lines},
        {"an unannounced track after the data chunk is still read as a track",
         rmid(midi, track(end_of_track) + info), 0,
         rmid_lines(26 + 12 + 12 + 22, 26) + track0 + "track 1 data length=4\n" + end_of_track_line +
             "---------- track 1 end\n" + riff_line + info_lines},
    };
    run_cases(cases);
}

// A wrapped file whose data chunk ends at byte `at`, its one track a text
// event long enough to reach there, followed by a chunk whose ID starts with
// an M: the reader looks for "Trk" behind it, past the block if need be.
Bytes data_end_at(std::size_t at)
{
    const std::size_t text = at - 48; // wrapper 20, header 14, chunk header 8, "00 FF 01" and a 3-byte length
    const Bytes midi = smf_header(0, 1, 96) + track(hex("00 FF 01") + varlen(static_cast<std::uint32_t>(text)) +
                                                    Bytes(text, 'a'));
    const Bytes file = rmid(midi, riff_chunk("Mark", hex(R"("ab")")));
    EXPECT_EQ(file[at], 'M');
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

// Where the data chunk ends is counted across the input's blocks: with the
// end at every offset across the edge of the first block, read from a file,
// and from a pipe that hands over the bytes around the end one at a time,
// the listing is the one made from memory.
TEST(Chunks, RiffDataEndAcrossTheInputsBlockEdges)
{
    ScratchDir dir;
#ifndef _WIN32
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const std::string tail = "---------- track 0 end\nRIFF chunks after the MIDI data\n"
                             "chunk ID=Mark\nchunk size=2:  2  0  0  0\n       61 62\n";
    for (std::size_t at = Input::block_size - 4; at <= Input::block_size + 2; ++at) {
        SCOPED_TRACE("data chunk's end at byte " + std::to_string(at));
        const Bytes file = data_end_at(at);
        const Listing expected = list(file);
        ASSERT_EQ(expected.status, 0);
        ASSERT_TRUE(expected.text.ends_with(tail));

        const fs::path path = dir.write("rmid.mid", file);
        Input from_file;
        ASSERT_TRUE(from_file.open(path.native().c_str()));
        const Listing l = list_input(from_file);
        EXPECT_EQ(l.status, 0);
        EXPECT_TRUE(l.text == expected.text) << "from a file";

#ifndef _WIN32
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::thread writer([&file, at, fd = fds[1]] {
            std::size_t from = 0;
            for (std::size_t to : {at - 1, at, at + 1, at + 2, file.size()}) {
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
        close(fds[0]);
        writer.join();
        EXPECT_TRUE(opened);
        EXPECT_EQ(p.status, 0);
        EXPECT_TRUE(p.text == expected.text) << "from a pipe";
#endif
    }
}

} // namespace
} // namespace smfscan::test
