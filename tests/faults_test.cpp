// The faults of a file, at their bytes: a small file for each code with the
// check view's lines inline (offsets, levels, messages, and the status), and
// the same file mended, which gives none; the command line's /v over files
// and folders, its status a gate for a build.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "process.h"
#include "smf/check.h"
#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;

struct Checked {
    int status;
    std::string lines;
};

Checked check_of(const Bytes& file)
{
    StringOutput out;
    Checked c;
    {
        auto w = std::make_unique<Writer>(out);
        Checker checker;
        c.status = checker.check(*w, {.path = "f.mid", .bytes = file});
        w->flush();
    }
    c.lines = out.text;
    return c;
}

const Bytes eot = hex("00 FF 2F 00");
const Bytes one = smf_header(0, 1, 96);

struct FaultCase {
    const char* code;
    Bytes file;
    const char* lines; // each "f.mid:" line of the check view
    Bytes mended;      // the same file without the fault: no line
};

TEST(Faults, EachCodeAtItsByte)
{
    const FaultCase cases[] = {
        {"not_midi", hex(R"("MThx" 00 00 00 06 00 00 00 01 00 60)"),
         "f.mid:0: error: not_midi: no header chunk where one must be\n", one + track(eot)},
        {"not_midi: a track tag that is no name", one + hex(R"(01 02 03 04 00 00 00 00)"),
         "f.mid:18: error: not_midi: no track chunk where one must be\n"
         "f.mid:22: error: tracks_missing: the input ends after 0 of the 1 tracks the header announces\n",
         one + track(eot)},
        {"header_short (and so header_length)", hex(R"("MThd" 00 00 00 04 00 00 00 01)") + track(eot),
         "f.mid:4: error: header_short: the header chunk holds 4 bytes, fewer than its 6 of format, tracks and division\n"
         "f.mid:4: error: header_length: the header chunk's length is 4, not 6\n",
         one + track(eot)},
        {"header_short: the input ends inside the header", hex(R"("MThd" 00 00 00 06 00 00)"),
         "f.mid:8: error: header_short: the input ends inside the header\n", one + track(eot)},
        {"header_length", hex(R"("MThd" 00 00 00 08 00 00 00 01 00 60 00 00)") + track(eot),
         "f.mid:4: error: header_length: the header chunk's length is 8, not 6\n",
         one + track(eot)},
        {"format_unknown", smf_header(3, 1, 96) + track(eot),
         "f.mid:8: error: format_unknown: format 3 is none of 0, 1 and 2\n", smf_header(1, 1, 96) + track(eot)},
        {"format0_tracks", smf_header(0, 2, 96) + track(eot) + track(eot),
         "f.mid:10: error: format0_tracks: format 0 announces 2 tracks, not 1\n",
         smf_header(1, 2, 96) + track(eot) + track(eot)},
        {"division_zero", smf_header(0, 1, 0) + track(eot),
         "f.mid:12: error: division_zero: the division is 0 ticks per quarter note\n", one + track(eot)},
        {"smpte_rate", hex(R"("MThd" 00 00 00 06 00 00 00 01 E9 28)") + track(eot),
         "f.mid:12: error: smpte_rate: the SMPTE division's rate is 23 frames a second, none of 24, 25, 29 and 30\n",
         hex(R"("MThd" 00 00 00 06 00 00 00 01 E8 28)") + track(eot)},
        {"smpte_rate: no ticks in a frame", hex(R"("MThd" 00 00 00 06 00 00 00 01 E8 00)") + track(eot),
         "f.mid:12: error: smpte_rate: the SMPTE division has 0 ticks per frame\n",
         hex(R"("MThd" 00 00 00 06 00 00 00 01 E3 01)") + track(eot)},
        {"tracks_missing", smf_header(1, 2, 96) + track(eot),
         "f.mid:26: error: tracks_missing: the input ends after 1 of the 2 tracks the header announces\n",
         smf_header(1, 2, 96) + track(eot) + track(eot)},
        {"tracks_extra", smf_header(1, 1, 96) + track(eot) + track(eot),
         "f.mid:26: error: tracks_extra: track 1 is a chunk after the 1 tracks the header announces\n",
         smf_header(1, 2, 96) + track(eot) + track(eot)},
        {"track_cut (and its End of Track missing)", one + track_with_length(16, hex("00 B0 07 64")),
         "f.mid:14: error: end_of_track_missing: track 0: its last event is no End of Track (FF 2F 00)\n"
         "f.mid:26: error: track_cut: the input ends inside track 0's chunk\n",
         one + track(hex("00 B0 07 64") + eot)},
        {"event_past_chunk: the next track cuts a note", smf_header(1, 2, 96) +
         track_with_length(3, hex("00 90 3C")) + track(eot),
         "f.mid:14: error: end_of_track_missing: track 0: its last event is no End of Track (FF 2F 00)\n"
         "f.mid:22: error: event_past_chunk: track 0, tick 0: the event runs past the end of track 0's chunk (its "
         "length is wrong, or the file is cut)\n",
         smf_header(1, 2, 96) + track(hex("00 B0 07 64") + eot) + track(eot)},
        {"end_of_track_missing", one + track(hex("00 B0 07 64")),
         "f.mid:14: error: end_of_track_missing: track 0: its last event is no End of Track (FF 2F 00)\n",
         one + track(hex("00 B0 07 64") + eot)},
        // Its last event is no End of Track either; with another End of
        // Track last, the events after the first are the one fault.
        {"events_after_end_of_track", one + track(eot + hex("00 B0 07 64")),
         "f.mid:14: error: end_of_track_missing: track 0: its last event is no End of Track (FF 2F 00), though one "
         "came before it\n"
         "f.mid:26: error: events_after_end_of_track: track 0, tick 0: an event after the track's End of Track\n",
         one + track(hex("00 B0 07 64") + eot)},
        {"events_after_end_of_track", one + track(eot + hex("00 B0 07 64") + eot),
         "f.mid:26: error: events_after_end_of_track: track 0, tick 0: an event after the track's End of Track\n",
         one + track(hex("00 B0 07 64") + eot)},
        {"data_byte_high", one + track(hex("00 90 3C 40 | 10 80 3C 84") + eot),
         "f.mid:26: error: data_byte_high: track 0, tick 16: note-off velocity x84 is above x7f\n",
         one + track(hex("00 90 3C 40 | 10 80 3C 40") + eot)},
        {"running_status_error", one + track(hex("00 3C") + eot),
         "f.mid:22: error: running_status_error: track 0, tick 0: data byte x3c where no running status is in "
         "effect\n",
         one + track(hex("00 B0 07 64") + eot)},
        {"note_unterminated", one + track(hex("00 90 3C 40 | 10 90 3E 40 | 10 80 3E 40") + eot),
         "f.mid:22: warning: note_unterminated: track 0, tick 0: the note of key x3c on channel 0 never ends: no "
         "note-off before the track's end\n",
         one + track(hex("00 90 3C 40 | 10 90 3E 40 | 10 80 3E 40 | 00 3C 00") + eot)},
        {"note_off_unmatched", one + track(hex("00 90 3C 40 | 10 80 3C 40 | 10 80 3C 40") + eot),
         "f.mid:30: warning: note_off_unmatched: track 0, tick 32: a note-off of key x3c on channel 0 with no note "
         "sounding\n",
         one + track(hex("00 90 3C 40 | 10 80 3C 40 | 10 90 3C 40 | 10 80 3C 40") + eot)},
        {"undefined_status", one + track(hex("00 F4") + eot),
         "f.mid:22: error: undefined_status: track 0, tick 0: status xf4 is undefined\n", one + track(eot)},
        {"varlen_long", one + track(hex("80 80 80 80 00 B0 07 64") + eot),
         "f.mid:22: error: varlen_long: track 0, tick 0: the delta time takes 5 bytes, more than 4\n",
         one + track(hex("00 B0 07 64") + eot)},
        {"meta_length", one + track(hex("00 FF 51 02 07 A1") + eot),
         "f.mid:22: error: meta_length: track 0, tick 0: tempo (x51) of length 2\n",
         one + track(hex("00 FF 51 03 07 A1 20") + eot)},
        {"key_signature", one + track(hex("00 FF 59 02 08 00 | 00 FF 59 02 F9 02") + eot),
         "f.mid:22: error: key_signature: track 0, tick 0: key signature of 8 sharps, outside -7..7\n"
         "f.mid:28: error: key_signature: track 0, tick 0: key signature mode x02 is neither major (0) nor minor "
         "(1)\n",
         one + track(hex("00 FF 59 02 07 00 | 00 FF 59 02 F9 01") + eot)},
        {"smpte_offset", one + track(hex("00 FF 54 05 38 3C 00 1E 64") + eot),
         "f.mid:22: error: smpte_offset: track 0, tick 0: SMPTE offset hour 24 is above 23\n"
         "f.mid:22: error: smpte_offset: track 0, tick 0: SMPTE offset minute 60 is above 59\n"
         "f.mid:22: error: smpte_offset: track 0, tick 0: SMPTE offset frame 30 at 25 frames a second\n"
         "f.mid:22: error: smpte_offset: track 0, tick 0: SMPTE offset fractional frame 100 is above 99\n",
         one + track(hex("00 FF 54 05 37 3B 3B 18 63") + eot)},
        {"time_signature", one + track(hex("00 FF 58 04 00 02 18 08") + eot),
         "f.mid:22: error: time_signature: track 0, tick 0: time signature of numerator 0\n",
         one + track(hex("00 FF 58 04 04 02 18 08") + eot)},
        {"tempo_zero", one + track(hex("00 FF 51 03 00 00 00") + eot),
         "f.mid:22: error: tempo_zero: track 0, tick 0: tempo of 0 microseconds a quarter note\n",
         one + track(hex("00 FF 51 03 07 A1 20") + eot)},
        {"roland_checksum", one + track(hex("00 F0 0A 41 10 42 12 40 00 7F 00 40 F7") + eot),
         "f.mid:22: error: roland_checksum: track 0, tick 0: Roland checksum x40 is wrong: the module ignores the "
         "message\n",
         one + track(hex("00 F0 0A 41 10 42 12 40 00 7F 00 41 F7") + eot)},
        {"unknown_chunks", one + hex(R"("XYZW" 00 00 00 02 "ab")") + track(eot),
         "f.mid:14: warning: unknown_chunks: a chunk of a type the reader does not know, 2 bytes, passed\n",
         one + track(eot)},
        {"debris", one + track(eot) + hex("01 02 03"),
         "f.mid:26: warning: debris: 3 bytes after the end of track 0's chunk are no chunk\n", one + track(eot)},
        {"system_message", one + track(hex("00 F8") + eot),
         "f.mid:22: warning: system_message: track 0, tick 0: system real-time message xf8 inside a track\n",
         one + track(eot)},
        {"sysex_unterminated", one + track(hex("00 F0 03 7E 7F 09") + eot),
         "f.mid:22: warning: sysex_unterminated: track 0, tick 0: the system exclusive message does not end in F7, "
         "and no F7 packet follows it\n",
         one + track(hex("00 F0 03 7E 7F 09 | 00 F7 01 F7") + eot)},
        {"riff_size", hex(R"("RIFF" 64 00 00 00 "RMID" "data" 1A 00 00 00)") + one + track(eot),
         "f.mid:4: warning: riff_size: the RIFF size is 100, the file's size less 8 is 38\n",
         hex(R"("RIFF" 26 00 00 00 "RMID" "data" 1A 00 00 00)") + one + track(eot)},
    };
    for (const FaultCase& c : cases) {
        const Checked found = check_of(c.file);
        EXPECT_EQ(found.lines, c.lines) << c.code;
        const bool error = std::string(c.lines).find(": error: ") != std::string::npos;
        EXPECT_EQ(found.status, error ? 1 : 0) << c.code;
        const Checked mended = check_of(c.mended);
        EXPECT_EQ(mended.lines, "") << c.code << ", mended";
        EXPECT_EQ(mended.status, 0) << c.code << ", mended";
    }
}

// A Roland message the listing decodes no data set of has no checksum to
// check; a data request has one.
TEST(Faults, RolandChecksumOfTheKindsTheListingDecodes)
{
    EXPECT_EQ(check_of(one + track(hex("00 F0 0A 41 10 42 11 40 00 7F 00 00 F7") + eot)).lines,
              "f.mid:22: error: roland_checksum: track 0, tick 0: Roland checksum x00 is wrong: the module ignores the "
              "message\n");
    EXPECT_EQ(check_of(one + track(hex("00 F0 0A 41 10 14 12 40 00 7F 00 00 F7") + eot)).lines, "");
}

// The command line: each path's lines in the order of the paths, a folder
// walked; the status 1 exactly when an error is among them.
TEST(Faults, CommandLineGatesOnErrors)
{
    const ScratchDir dir;
    dir.write("clean.mid", one + track(eot));
    dir.write("warned.mid", one + track(hex("00 F8") + eot));
    fs::create_directories(dir.path() / "sub");
    dir.write("sub/broken.mid", one + track(hex("00 B0 07 84") + eot));
    const std::string warning =
        ":22: warning: system_message: track 0, tick 0: system real-time message xf8 inside a track\n";
    const Result w = run_program(SMFSCAN_BINARY, {"/v", "warned.mid", "clean.mid"}, dir.path());
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(w.out, "warned.mid" + warning);
    const Result all = run_program(SMFSCAN_BINARY, {"/v", "."}, dir.path());
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.out, "./sub/broken.mid:22: error: data_byte_high: track 0, tick 0: controller value x84 is above "
                       "x7f\n./warned.mid" +
                           warning);
    const Result missing = run_program(SMFSCAN_BINARY, {"/v", "gone.mid"}, dir.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "gone.mid:0: error: cant_open: the system could not open the file\n");
}

} // namespace
} // namespace smfscan::test
