// The summary of a file (/i): its figures for a table of small files, one for
// each warning and kind of container, and against the listing of every real
// file; the paths and folders the command line takes, and the run of the real
// binary over a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "io/folders.h"
#include "io/output.h"
#include "io/sha256.h"
#include "io/writer.h"
#include "process.h"
#include "records_invariants.h"
#include "smf/listing.h"
#include "smf/page_marks.h"
#include "smf/records.h"
#include "smf/track_reader.h"
#include "smf/summary.h"
#include "support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace smfscan::test {
namespace {

const Bytes end_of_track = hex("00 FF 2F 00");

// The small files of the table, each named after what it shows.
struct Fixture {
    const char* name;
    Bytes bytes;
    const char* summary; // its line, the "file" key left out
};

const std::vector<Fixture>& fixtures()
{
    static const std::vector<Fixture> table = {
        // Everything a sound track says: names, programs in order of first
        // use (a repeated one once), drums on channel 9, tempos (0 among
        // them, which has no rate), signatures (a repeated one once, a
        // 7/256 that 480 ticks cannot beat left out), key signatures, texts,
        // lyrics, system exclusive.
        {"song.mid",
         smf_header(1, 2, 480) +
             track(hex(R"(00 FF 03 05 "Tempo"      # track name
                          00 FF 51 03 07 A1 20     # 120 BPM
                          00 FF 51 03 00 00 00     # 0: formed, no rate
                          60 FF 51 03 0F 42 40     # 60 BPM
                          00 FF 51 03 05 16 15     # 180.001800 BPM
                          00 FF 58 04 06 03 18 08  # 6/8
                          00 FF 58 04 07 08 18 08  # 7/256: not whole beats
                          00 FF 58 04 06 03 18 08  # 6/8 again
                          00 FF 59 02 FD 01        # -3 minor
                          00 FF 59 02 02 00        # 2 major
                          00 FF 59 02 00 05        # a mode of its own
                          00 FF 01 02 "hi"         # text
                          00 F0 03 7E 09 F7        # system exclusive
                          )") + end_of_track) +
             track(hex(R"(00 FF 03 05 "Pi" 22 "no" # a name with a quote
                          00 FF 03 03 "two"        # only the first counts
                          00 C0 05 00 C0 07 00 C0 05  # programs 5, 7, 5
                          00 C9 10                 # channel 9
                          00 99 24 40 00 24 00     # drum on, then velocity 0
                          00 92 3C 00              # velocity 0: no note
                          00 FF 05 02 "la"         # lyric
                          83 60 80 3C 40)") + end_of_track),
         R"("status":0,"failure":null,"size":179,"container":"smf","format":1,"tracks":2,"tracks_read":2,"division":480,"smpte":false,"events":26,"notes":1,"channels":[0,2,9],"programs":{"0":[5,7],"9":[16]},"drums":true,"tempos":4,"bpm":[120,60,180.00018],"time_signatures":["6/8"],"key_signatures":["-3 minor","2 major","0 mode 5"],"ticks":480,"ms":267,"names":["Tempo","Pi\"no"],"texts":1,"lyrics":1,"sysex":1,"warnings":{"key_signature":1,"tempo_zero":1,"note_off_unmatched":2},"end_ticks":480,"end_ms":267,"lowest":36,"highest":36,"polyphony":1,"fps":null,"ticks_per_frame":null,"sha256":"fdb3a47186233f35b2682774f157cd95dd37c338fd8e874fddb36afed5738218","per_track":[{"name":"Tempo","channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":96},{"name":"Pi\"no","channels":[0,2,9],"notes":1,"programs":{"0":[5,7],"9":[16]},"lowest":36,"highest":36,"end_ticks":480}]})"},
        // A text and a lyric that their chunks' ends cut are a text and a
        // lyric all the same, counted by their type as events are.
        {"texts_cut.mid", smf_header(1, 2, 96) + hex(R"("MTrk" 00 00 00 07 00 FF 01 10 "abc")") +
                              hex(R"("MTrk" 00 00 00 06 00 FF 05 08 "la")"),
         R"("status":0,"failure":null,"size":43,"container":"smf","format":1,"tracks":2,"tracks_read":2,"division":96,"smpte":false,"events":2,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":0,"ms":0,"names":[null,null],"texts":1,"lyrics":1,"sysex":0,"warnings":{"event_past_chunk":2,"end_of_track_missing":2},"end_ticks":0,"end_ms":0,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"e26183724f0a35d697cabd1a846c2a51cef29b20dde6393e39ded91fcd91ceca","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0},{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0}]})"},
        // The input ends inside track 1, where running status makes the end
        // of input an event of its own.
        {"track_cut.mid", smf_header(1, 2, 96) + track(end_of_track) + hex(R"("MTrk" 00 00 00 10 00 90 3C 40 60)"),
         R"("status":0,"failure":null,"size":39,"container":"smf","format":1,"tracks":2,"tracks_read":2,"division":96,"smpte":false,"events":3,"notes":1,"channels":[0],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":96,"ms":500,"names":[null,null],"texts":0,"lyrics":0,"sysex":0,"warnings":{"track_cut":1,"end_of_track_missing":1,"note_unterminated":1},"end_ticks":0,"end_ms":0,"lowest":60,"highest":60,"polyphony":1,"fps":null,"ticks_per_frame":null,"sha256":"5896ee12c53b9a0dabd51f4840e0f4240c21d6dd37657600fb7691dd811c2560","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0},{"name":null,"channels":[0],"notes":1,"programs":{},"lowest":60,"highest":60,"end_ticks":0}]})"},
        // The input ends in a chunk's length: the track line is cut short,
        // no track is read, and the message ends that line.
        {"track_line_cut.mid", smf_header(0, 1, 480) + hex(R"("MTrk" 00 00)"),
         R"("status":1,"failure":"smfscan:can't read","size":20,"container":"smf","format":0,"tracks":1,"tracks_read":0,"division":480,"smpte":false,"events":0,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":null,"ms":null,"names":[],"texts":0,"lyrics":0,"sysex":0,"warnings":{"track_cut":0,"tracks_missing":1},"end_ticks":null,"end_ms":null,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"dee191a220a886a8b7cf3af696617e44189b9bfc5e3d30b0be96274bb26d53df","per_track":[]})"},
        // Three tracks announced, one there: the reading fails for the
        // second.
        {"tracks_missing.mid", smf_header(1, 3, 480) + track(end_of_track),
         R"("status":1,"failure":"smfscan:can't read","size":26,"container":"smf","format":1,"tracks":3,"tracks_read":1,"division":480,"smpte":false,"events":1,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":0,"ms":0,"names":[null],"texts":0,"lyrics":0,"sysex":0,"warnings":{"tracks_missing":2},"end_ticks":0,"end_ms":0,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"776265e634c1a4d5d462eb1fb81ddd2d0915577109b949b5e5fb187f9bf8fa08","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0}]})"},
        // One track announced, two there, with 2 bytes of debris between
        // (a data byte where a status is due).
        {"tracks_extra.mid", smf_header(0, 1, 480) + track(end_of_track) + hex("00 00") + track(end_of_track),
         R"("status":0,"failure":null,"size":40,"container":"smf","format":0,"tracks":1,"tracks_read":2,"division":480,"smpte":false,"events":2,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":0,"ms":0,"names":[null,null],"texts":0,"lyrics":0,"sysex":0,"warnings":{"tracks_extra":1,"debris":2,"running_status_error":1},"end_ticks":0,"end_ms":0,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"8744c574467ae54833cb1475f424820bf866894d18e0e802f53958e9f17472d2","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0},{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0}]})"},
        // After the last track: a note and a byte, read as debris, no event
        // of a track.
        {"debris.mid", smf_header(0, 1, 480) + track(end_of_track) + hex("00 90 3C 40 05"),
         R"("status":0,"failure":null,"size":31,"container":"smf","format":0,"tracks":1,"tracks_read":1,"division":480,"smpte":false,"events":1,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":5,"ms":5,"names":[null],"texts":0,"lyrics":0,"sysex":0,"warnings":{"debris":5},"end_ticks":0,"end_ms":0,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"018d08ed3acce7e15a1caea97b6a844a0425d7643a506fc0ccdbca0e7437f33e","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0}]})"},
        // A data byte with no running status, and the undefined F4, F9, FD.
        {"errors.mid", smf_header(0, 1, 480) + track(hex("00 40 00 F4 00 F9 00 FD") + end_of_track),
         R"("status":0,"failure":null,"size":34,"container":"smf","format":0,"tracks":1,"tracks_read":1,"division":480,"smpte":false,"events":1,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":0,"ms":0,"names":[null],"texts":0,"lyrics":0,"sysex":0,"warnings":{"running_status_error":1,"undefined_status":3},"end_ticks":0,"end_ms":0,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"726c7c1007da603305f21a04a43dfb30a74ac23e5fd85572b50dae0747f18b78","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0}]})"},
        // A chunk the reader does not know before the track; the one after
        // the last track is read as debris, as the listing shows it.
        {"unknown_chunks.mid",
         smf_header(0, 1, 480) + hex(R"("XFIH" 00 00 00 01 AA)") + track(end_of_track) + hex(R"("XFKM" 00 00 00 00)"),
         R"("status":0,"failure":null,"size":43,"container":"smf","format":0,"tracks":1,"tracks_read":1,"division":480,"smpte":false,"events":1,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":163,"ms":170,"names":[null],"texts":0,"lyrics":0,"sysex":0,"warnings":{"debris":8,"running_status_error":4,"unknown_chunks":1},"end_ticks":0,"end_ms":0,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"ff615eb3cb7773104064ef4c7ef5dc62ae8a9a378be1044fd1139755b7d6e55e","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0}]})"},
        // A RIFF file: its data chunk, then a LIST holding one text.
        {"riff.rmi",
         hex(R"("RIFF" 3A 00 00 00 "RMID" "data" 1A 00 00 00)") + smf_header(0, 1, 480) + track(end_of_track) +
             hex(R"("LIST" 0C 00 00 00 "INFO" "INAM" 00 00 00 00)"),
         R"("status":0,"failure":null,"size":66,"container":"riff","format":0,"tracks":1,"tracks_read":1,"division":480,"smpte":false,"events":1,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":0,"ms":0,"names":[null],"texts":0,"lyrics":0,"sysex":0,"warnings":{"riff_chunks":2},"end_ticks":0,"end_ms":0,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"5764fad28311bcf8fbc65ab590f1e300772250574017fcaa1b3c30ae0b89c8c4","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0}]})"},
        // A header of 4 bytes: the division's bytes are what the buffer held.
        {"header_short.mid", hex(R"("MThd" 00 00 00 04 00 00 00 01)") + track(end_of_track),
         R"("status":0,"failure":null,"size":24,"container":"smf","format":0,"tracks":1,"tracks_read":1,"division":0,"smpte":false,"events":1,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":0,"ms":null,"names":[null],"texts":0,"lyrics":0,"sysex":0,"warnings":{"header_short":1,"header_length":1},"end_ticks":0,"end_ms":null,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"98ec495a4836b703f9be14a11a12d429c7a5ea889c68e2e546e44d99c4e4413a","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":0}]})"},
        // 25 frames per second, 40 ticks a frame: 1000 ticks a second.
        {"smpte.mid", smf_header(0, 1, 0xE728) + track(hex("00 FF 51 03 0F 42 40 8B 5E FF 2F 00")),
         R"("status":0,"failure":null,"size":34,"container":"smf","format":0,"tracks":1,"tracks_read":1,"division":59176,"smpte":true,"events":2,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":1,"bpm":[60,60,60],"time_signatures":[],"key_signatures":[],"ticks":1502,"ms":1502,"names":[null],"texts":0,"lyrics":0,"sysex":0,"warnings":{},"end_ticks":1502,"end_ms":1502,"lowest":null,"highest":null,"polyphony":0,"fps":25,"ticks_per_frame":40,"sha256":"3c3a5f654999378bf6e05df1ee06f1b97d820b19f1b9caddb9764c229c722b6b","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":1502}]})"},
        // Format 2: each track a sequence with its own tempo map. Track 1
        // has no tempo: its 384 ticks at 120 BPM take 2 s (4 s with track
        // 0's tempo, as one map for all would have it).
        {"format2.mid",
         smf_header(2, 2, 96) + track(hex("00 FF 51 03 0F 42 40 60 FF 2F 00")) + track(hex("83 00 FF 2F 00")),
         R"("status":0,"failure":null,"size":46,"container":"smf","format":2,"tracks":2,"tracks_read":2,"division":96,"smpte":false,"events":3,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":1,"bpm":[60,60,60],"time_signatures":[],"key_signatures":[],"ticks":384,"ms":2000,"names":[null,null],"texts":0,"lyrics":0,"sysex":0,"warnings":{},"end_ticks":384,"end_ms":2000,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"6eefbd2350faeec2bac3f4b72e70e93fe0403101b924030e0fb0fc3c27eae1f1","per_track":[{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":96},{"name":null,"channels":[],"notes":0,"programs":{},"lowest":null,"highest":null,"end_ticks":384}]})"},
        // No MIDI file: the tag is all the reading takes.
        {"not_midi.mid", hex(R"("<!DOCTYPE html>")"),
         R"("status":1,"failure":"smfscan:this file is not midi file","size":15,"container":null,"format":null,"tracks":null,"tracks_read":null,"division":null,"smpte":null,"events":0,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":null,"ms":null,"names":[],"texts":0,"lyrics":0,"sysex":0,"warnings":{"not_midi":1},"end_ticks":null,"end_ms":null,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"c77e5168dffda66b8dc13f1425b4d3630a6656a3e5acf707f4393277ba3c8b5e","per_track":[]})"},
        {"empty.mid", {},
         R"("status":1,"failure":"smfscan:can't read","size":0,"container":null,"format":null,"tracks":null,"tracks_read":null,"division":null,"smpte":null,"events":0,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":null,"ms":null,"names":[],"texts":0,"lyrics":0,"sysex":0,"warnings":{},"end_ticks":null,"end_ms":null,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855","per_track":[]})"},
    };
    return table;
}

std::string line_of(const std::string& path, const char* summary)
{
    return "{\"file\":\"" + path + "\"," + summary + "\n";
}

TEST(Summary, FiguresOfEachKindOfFile)
{
    for (const Fixture& f : fixtures()) EXPECT_EQ(summary_of(f.bytes, f.name), line_of(f.name, f.summary)) << f.name;
}

// A figure of a summary line: the number after "key":, or -1 when the key
// holds something else.
long long figure(const std::string& line, const std::string& key)
{
    std::smatch m;
    if (!std::regex_search(line, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
    return std::stoll(m[1]);
}
long long warning(const std::string& line, const std::string& code)
{
    const std::string warnings = line.substr(line.find("\"warnings\":"));
    const long long n = figure(warnings, code);
    return n < 0 ? 0 : n;
}

// The lines of the listing that begin with `start` (or hold it, with
// anywhere), counted without a regular expression: listings are long.
long long lines_with(const std::string& listing, std::string_view start, bool anywhere = false)
{
    long long n = 0;
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        const std::string_view line(listing.data() + at, end - at);
        if (anywhere ? line.find(start) != std::string_view::npos : line.starts_with(start)) ++n;
        at = end + 1;
    }
    return n;
}

// The largest minutes:seconds field of a /s listing in milliseconds, -1
// when no line has one: the field after the time column (11 columns, or
// more for a wider value, as the time column may be too).
long long largest_seconds_field(const std::string& listing)
{
    long long largest = -1;
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        const std::string_view line(listing.data() + at, end - at);
        at = end + 1;
        // The time column, then the field, each written whole where wider.
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos) continue;
        const std::size_t gap = line.find(' ', first);
        if (gap == std::string_view::npos ||
            line.substr(first, gap - first).find_first_not_of("-0123456789") != std::string_view::npos)
            continue;
        std::string_view rest = line.substr(gap);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        const std::string field(rest.substr(0, rest.find(' ')));
        unsigned long long m, sec, ms;
        char colon, point;
        if (std::sscanf(field.c_str(), "%llu%c%llu%c%llu", &m, &colon, &sec, &point, &ms) != 5 || colon != ':' ||
            point != '.')
            continue;
        const long long value = static_cast<long long>((m * 60 + sec) * 1000 + ms);
        if (value > largest) largest = value;
    }
    return largest;
}

// Counts the event lines the page's marks see.
class CountedMarks final : public PageMarks {
public:
    long long events = 0;
    void mark(std::uint64_t, std::int32_t what, std::int32_t) override
    {
        if (what >= 0) ++events;
    }
};

// On every real file, the figures that the listing shows line by line agree
// with it: status and failure, track lines, tempo lines, error lines, chunk
// lines, the events the page's marks count, and the largest time of the /s
// listing.
class SummaryOfTheCorpus : public ::testing::TestWithParam<int> {};

TEST_P(SummaryOfTheCorpus, AgreesWithTheListing)
{
    const fs::path corpus = corpus_dir();
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus << " (set SMFSCAN_CORPUS_DIR)";
    int files = 0;
    for (const fs::path& path : corpus_files(GetParam())) {
        const fs::directory_entry entry(path);
        ++files;
        const std::string text = slurp(entry.path());
        const Bytes bytes(text.begin(), text.end());
        const std::string line = summary_of(bytes);
        const std::string shown = entry.path().filename().string();
        {
            // Read from the file, the same line: its hash of every byte
            // however far the listing read (a failure closes the file).
            StringOutput out;
            auto w = std::make_unique<Writer>(out);
            Summarizer summarizer;
            summarizer.summarize(*w, {.path = "f.mid",
                                      .file = entry.path().c_str(),
                                      .size = static_cast<std::uint64_t>(fs::file_size(entry.path()))});
            w->flush();
            EXPECT_EQ(out.text, line) << shown;
            Sha256 hash;
            hash.update(bytes);
            char digest[64];
            Sha256::hex(hash.finish(), digest);
            EXPECT_NE(line.find("\"sha256\":\"" + std::string(digest, sizeof digest) + "\""), std::string::npos) << shown;
        }

        StringOutput listing_out;
        CountedMarks marks;
        Input in(bytes);
        int status;
        {
            auto w = std::make_unique<Writer>(listing_out);
            status = list_to(in, *w, {.mode = TimeMode::total, .facts = &marks});
        }
        const std::string& listing = listing_out.text;
        EXPECT_EQ(figure(line, "status"), status) << shown;
        if (status != 0) {
            const std::size_t last = listing.rfind('\n', listing.size() - 2);
            std::string message = listing.substr(last + 1, listing.size() - last - 2);
            message = message.substr(message.find("smfscan:"));
            EXPECT_NE(line.find("\"failure\":\"" + message + "\""), std::string::npos) << shown << ": " << message;
        } else {
            EXPECT_NE(line.find("\"failure\":null"), std::string::npos) << shown;
        }
        EXPECT_EQ(figure(line, "size"), static_cast<long long>(bytes.size())) << shown;
        if (figure(line, "tracks_read") >= 0) {
            EXPECT_EQ(figure(line, "tracks_read"), lines_with(listing, " data length=", true)) << shown;
        }
        EXPECT_EQ(figure(line, "events"), marks.events) << shown;
        EXPECT_EQ(warning(line, "running_status_error"), lines_with(listing, "running status error", true)) << shown;
        EXPECT_EQ(warning(line, "unknown_chunks"), lines_with(listing, "chunk ") - lines_with(listing, "chunk ID=") -
                                                       lines_with(listing, "chunk size="))
            << shown;
        if (line.find("\"container\":\"riff\"") != std::string::npos) {
            // The wrapper's own data chunk is no chunk after the MIDI data.
            EXPECT_EQ(warning(line, "riff_chunks"), lines_with(listing, "chunk ID=") - 1) << shown;
        }
        {
            // ms: the largest field of the /s listing.
            StringOutput seconds_out;
            Input again(bytes);
            list_to(again, seconds_out, {.mode = TimeMode::total, .columns = {.seconds = true}});
            const long long largest = largest_seconds_field(seconds_out.text);
            if (largest < 0) {
                EXPECT_NE(line.find("\"ms\":null"), std::string::npos) << shown;
            } else {
                EXPECT_EQ(figure(line, "ms"), largest) << shown;
            }
        }
        {
            // The records of the same reading: note-ons of a velocity above
            // 0, system exclusive messages and packets, texts and lyrics of
            // the tracks (debris records have no kind of event).
            StringOutput records_out;
            {
                auto w = std::make_unique<Writer>(records_out);
                list_records({.shown_name = shown, .bytes = bytes}, *w);
            }
            long long notes = 0, sysex = 0, texts = 0, lyrics = 0;
            for (std::string_view one : invariants::lines_of(records_out.text)) {
                invariants::JsonRecord r;
                if (!invariants::JsonReader(one).object(r)) continue;
                const invariants::JsonValue* kind = r.find("kind");
                const invariants::JsonValue* delta = r.find("delta");
                if (kind == nullptr || delta == nullptr || delta->type != invariants::JsonValue::Type::number) continue;
                const invariants::JsonValue* status = r.find("status");
                const invariants::JsonValue* velocity = r.find("velocity");
                const invariants::JsonValue* type = r.find("type");
                if (kind->text == "note" && status != nullptr && (status->number >> 4) == 0x9 && velocity != nullptr &&
                    velocity->number > 0)
                    ++notes;
                if (kind->text == "sysex") ++sysex;
                if (kind->text == "meta" && type != nullptr && type->number == 0x01) ++texts;
                if (kind->text == "meta" && type != nullptr && type->number == 0x05) ++lyrics;
            }
            EXPECT_EQ(figure(line, "notes"), notes) << shown;
            EXPECT_EQ(figure(line, "sysex"), sysex) << shown;
            EXPECT_EQ(figure(line, "texts"), texts) << shown;
            EXPECT_EQ(figure(line, "lyrics"), lyrics) << shown;
        }
        // Tempo lines after the last track are debris, no tempo of a track.
        if (warning(line, "debris") == 0) {
            EXPECT_EQ(figure(line, "tempos"), lines_with(listing, ") MM=", true)) << shown;
        }
    }
    EXPECT_GT(files, 0);
}
INSTANTIATE_TEST_SUITE_P(Part, SummaryOfTheCorpus, ::testing::Range(0, corpus_shards));

// A scratch tree for the walk: MIDI names in every case and kind, other
// names, a folder inside a folder, links to a file and to a folder.
class Walk : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"b.MID", "a.mid", "c.txt", "e.midi", "f.Rmi", "g.smf", "h.kar", "Z.MIDI", "mid",
                                 "sub-a.mid", "sub/d.Kar", "sub/deeper/x.mid", "sub/y.mid.txt"}) {
            fs::create_directories((root() / name).parent_path());
            dir_.write(std::string("D/") + name, smf_header(0, 0, 96));
        }
        std::error_code ec;
        fs::create_directory_symlink("sub", root() / "link.mid", ec);
        if (!ec) fs::create_symlink("a.mid", root() / "filelink.mid", ec);
        // Windows lets only some users make links; the walk is tested
        // without them there.
        links_ = !ec;
    }
    fs::path root() const { return dir_.path() / "D"; }
    bool links_ = false;
    std::vector<std::string> shown(const fs::path& given, const std::string& as_shown)
    {
        std::vector<FoundPath> found;
        find_paths(given.c_str(), as_shown, found);
        std::vector<std::string> names;
        for (const FoundPath& f : found) names.push_back(f.shown + (f.not_opened ? " (not opened)" : ""));
        return names;
    }
    ScratchDir dir_;
};

TEST_F(Walk, TakesMidiNamesInBytewiseOrderAndFollowsNoLinkToAFolder)
{
    std::vector<std::string> expected = {
        "D/Z.MIDI", "D/a.mid", "D/b.MID", "D/e.midi", "D/f.Rmi", "D/filelink.mid", "D/g.smf",
        "D/h.kar",  // "D/link.mid" is a link to the folder sub
        "D/sub-a.mid", // '-' sorts before '/'
        "D/sub/d.Kar", "D/sub/deeper/x.mid",
    };
    if (!links_) std::erase(expected, "D/filelink.mid");
    EXPECT_EQ(shown(root(), "D"), expected);
    // A trailing slash is not doubled.
    EXPECT_EQ(shown(root(), "D/").front(), "D/Z.MIDI");
}

TEST_F(Walk, APathGivenIsTakenWhateverItsName)
{
    EXPECT_EQ(shown(root() / "c.txt", "D/c.txt"), std::vector<std::string>{"D/c.txt"});
    EXPECT_EQ(shown(root() / "none", "D/none"), std::vector<std::string>{"D/none"});
    // A link to a folder given as the path is walked: it is what was asked for.
    if (links_) {
        EXPECT_EQ(shown(root() / "link.mid", "L").size(), 2u);
    }
}

TEST_F(Walk, AFolderThatCannotBeReadIsFoundInItsPlace)
{
#ifdef _WIN32
    GTEST_SKIP() << "folder permissions are POSIX ones";
#else
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder: no unreadable folder to find";
    fs::create_directory(root() / "locked");
    dir_.write("D/locked/q.mid", smf_header(0, 0, 96));
    fs::permissions(root() / "locked", fs::perms::none);
    const std::vector<std::string> found = shown(root(), "D");
    fs::permissions(root() / "locked", fs::perms::owner_all);
    EXPECT_EQ(found[links_ ? 8 : 7], "D/locked (not opened)");
    EXPECT_EQ(found.size(), links_ ? 12u : 11u);
#endif
}

TEST_F(Walk, AFileOfAMidiNameThatIsNoRegularFileIsFoundButNotOpened)
{
#ifdef _WIN32
    GTEST_SKIP() << "no named pipes in a folder on Windows";
#else
    // Opening a named pipe waits for a writer: a walk that opened one would
    // never end. A link that leads nowhere is opened (and cannot be).
    ASSERT_EQ(mkfifo((root() / "p.mid").c_str(), 0600), 0);
    std::error_code ec;
    fs::create_symlink("nowhere", root() / "q.mid", ec);
    std::vector<std::string> found = shown(root(), "D");
    EXPECT_NE(std::find(found.begin(), found.end(), "D/p.mid (not opened)"), found.end());
    if (!ec) {
        EXPECT_NE(std::find(found.begin(), found.end(), "D/q.mid"), found.end());
    }
    // The binary gives the pipe's line in its place and goes on.
    const Result r = run_program(SMFSCAN_BINARY, {"/i", "D"}, dir_.path(), Stdout::file);
    EXPECT_NE(r.out.find(R"({"file":"D/p.mid","status":1,"failure":"smfscan:can't open","size":null,)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(R"({"file":"D/a.mid","status":0,)"), std::string::npos);
    EXPECT_EQ(r.status, 1);
#endif
}

TEST(MidiFileName, EndingsInAnyCase)
{
    for (const char* yes : {"a.mid", "a.MID", "a.Midi", "x.kar", "x.RMI", "x.smf", ".mid", "a.b.mid"})
        EXPECT_TRUE(has_midi_file_name(yes)) << yes;
    for (const char* no : {"mid", "a.mi", "a.mid.txt", "a_mid", "a.midx", "a.mdi", ""})
        EXPECT_FALSE(has_midi_file_name(no)) << no;
}

// The real binary: its argument rules, and a folder of the table's files.
class SummaryCli : public ::testing::Test {
protected:
    Result run(const std::vector<std::string>& args, Stdout out = Stdout::file)
    {
        return run_program(SMFSCAN_BINARY, args, dir_.path(), out);
    }
    ScratchDir dir_;
};

TEST_F(SummaryCli, ArgumentRules)
{
    dir_.write("song.mid", fixtures().front().bytes);
    const std::string song = line_of("song.mid", fixtures().front().summary);
    auto unopened = [](const std::string& path) {
        return "{\"file\":\"" + path + "\"," +
               R"("status":1,"failure":"smfscan:can't open","size":null,"container":null,"format":null,"tracks":null,"tracks_read":null,"division":null,"smpte":null,"events":0,"notes":0,"channels":[],"programs":{},"drums":false,"tempos":0,"bpm":null,"time_signatures":[],"key_signatures":[],"ticks":null,"ms":null,"names":[],"texts":0,"lyrics":0,"sysex":0,"warnings":{},"end_ticks":null,"end_ms":null,"lowest":null,"highest":null,"polyphony":0,"fps":null,"ticks_per_frame":null,"sha256":null,"per_track":[]})" +
               "\n";
    };
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out; // LF line ends; the usage text as "usage"
    };
    const std::string absolute = (dir_.path() / "song.mid").generic_string();
    const std::vector<Case> cases = {
        {{"/i", "song.mid"}, 0, song},
        {{"/info", "song.mid"}, 0, song}, // only two characters count
        // Every argument after /i is a path, switches and all.
        {{"/i", "song.mid", "/t", "song.mid"}, 1, song + unopened("/t") + song},
        {{"/i", absolute}, 0, line_of(absolute, fixtures().front().summary)},
        // A lone /i or /j is a file's name, as any lone argument.
        {{"/i"}, 1, host_text("filename=/i\nsmfscan:can't open\n")},
        {{"/j"}, 1, host_text("filename=/j\nsmfscan:can't open\n")},
        // Elsewhere, or with another switch: the usage text.
        {{"/t", "/i", "song.mid"}, 1, "usage"},
        {{"/u", "/j", "song.mid"}, 1, "usage"},
        {{"/t", "/u", "/i", "song.mid"}, 1, "usage"},
        // ...but the last argument is a file name.
        {{"/t", "/i"}, 1, host_text("filename=/i\nsmfscan:can't open\n")},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << shown;
        if (c.out == "usage") {
            EXPECT_TRUE(r.out.starts_with("usage:smfscan")) << shown << r.out;
        } else {
            EXPECT_EQ(r.out, c.out) << shown;
        }
        EXPECT_EQ(r.err, "") << shown;
    }
}

// The table's files in a folder, read by the binary: one line each in
// bytewise order of their names, LF-ended on every system, status 1 since
// some fail.
TEST_F(SummaryCli, AFolderOfTheTablesFiles)
{
    std::vector<std::pair<std::string, const char*>> expected;
    fs::create_directory(dir_.path() / "set");
    for (const Fixture& f : fixtures()) {
        dir_.write(std::string("set/") + f.name, f.bytes);
        expected.emplace_back(std::string("set/") + f.name, f.summary);
    }
    dir_.write("set/notes.txt", hex(R"("not taken")"));
    std::sort(expected.begin(), expected.end());
    std::string out;
    for (const auto& [path, summary] : expected) out += line_of(path, summary);
    const Result r = run({"/i", "set"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, "");
    // A reader that goes away stops the threads too: status 1, no word. The
    // lines must be more than a pipe holds (on Linux the tool raises its
    // pipe to 1 MiB), or the run could end before the reader has gone: a
    // folder of 2,500 copies of a file whose line is over 500 bytes.
    std::vector<std::string> many = {"/i"};
#ifdef _WIN32
    // A command line holds 32 K characters; a pipe holds 4 KiB.
    for (int i = 0; i < 200; ++i) many.push_back("set/song.mid");
#else
    fs::create_directory(dir_.path() / "many");
    for (int i = 0; i < 2500; ++i)
        fs::copy_file(dir_.path() / "set/song.mid", dir_.path() / "many" / (std::to_string(i) + ".mid"));
    many.push_back("many");
#endif
    const Result closed = run(many, Stdout::closed_early);
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err, "");
    const Result full = run(many, Stdout::unwritable);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, host_text("smfscan:can't write\n"));
    // Only the files that read without a failure: status 0.
    const Result good = run({"/i", "set/song.mid", "set/riff.rmi", "set/format2.mid"});
    EXPECT_EQ(good.status, 0);
}

} // namespace
} // namespace smfscan::test
