// The marks of the listing's lines for a front end that filters them: which
// line is an event of which kind and channel, and which track each line is
// under. Every kind of line is in one fixture, its expected marks beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "smf/listing.h"
#include "smf/page_marks.h"
#include "support.h"

namespace smfscan::test {
namespace {

class RecordedMarks final : public PageMarks {
public:
    void mark(std::uint64_t at, std::int32_t what, std::int32_t value) override
    {
        if (what == page_mark::track) tracks[at] = value;
        if (what < 0) return;
        EXPECT_EQ(events.count(at), 0u) << "two events marked at byte " << at;
        events[at] = {static_cast<EventKind>(what), value};
    }

    // A negative channel stands for an event without one: marked_lines then prints the kind alone,
    // as in "meta" against "note 0".
    struct Event {
        EventKind kind;
        int channel;
    };
    std::map<std::uint64_t, std::int32_t> tracks;
    std::map<std::uint64_t, Event> events;
};

const char* kind_name(EventKind kind)
{
    switch (kind) {
    case EventKind::note: return "note";
    case EventKind::controller: return "controller";
    case EventKind::program: return "program";
    case EventKind::pressure_bend: return "pressure/bend";
    case EventKind::meta: return "meta";
    case EventKind::sysex: return "sysex";
    case EventKind::system: return "system";
    case EventKind::other: return "other";
    }
    return "?";
}

// Each line of the listing as "track | kind channel | text": the track of the
// last track line at or above it ("-" above the first), and the event marked
// at the line's start ("*" where none is: the line shows under every kind).
std::string marked_lines(const Bytes& file, TimeMode mode = TimeMode::delta)
{
    StringOutput out;
    RecordedMarks marks;
    Input in(file);
    auto writer = std::make_unique<Writer>(out);
    list_to(in, *writer, {.mode = mode, .facts = &marks});
    std::string result;
    std::string track = "-";
    for (std::size_t at = 0; at < out.text.size();) {
        std::size_t end = out.text.find('\n', at);
        if (end == std::string::npos) end = out.text.size();
        if (auto t = marks.tracks.find(at); t != marks.tracks.end()) track = std::to_string(t->second);
        std::string event = "*";
        if (auto e = marks.events.find(at); e != marks.events.end()) {
            event = kind_name(e->second.kind);
            if (e->second.channel >= 0) {
                event += ' ';
                event += std::to_string(e->second.channel);
            }
        }
        result.append(track).append(" | ").append(event).append(" | ");
        result.append(out.text, at, end - at).append("\n");
        at = end + 1;
    }
    EXPECT_TRUE(marks.events.empty() || marks.events.rbegin()->first < out.text.size());
    return result;
}

TEST(EventMarks, EveryKindOfLine)
{
    // The events use different channels where they can, so a mark with a stale channel shows. The
    // bytes 50 00 after the meta event take up the bend of channel 3 again: 0 * 128 + 80 - 8192
    // gives the bend=-8112 expected below.
    const Bytes file = smf_header(1, 2, 480) +
                       track(hex(R"(00 90 3C 64 | 00 3C 00     # note on, then under running status
                                    00 B0 07 64 | 00 C5 01     # control change, program change
                                    00 A1 3C 10 | 00 D2 20     # polyphonic and channel pressure
                                    00 E3 00 40                # pitch bend
                                    00 FF 03 01 "x"            # a meta event leaves running status
                                    00 50 00                   # ... so this continues the bend
                                    00 F0 01 F7 | 00 F7 01 F7  # system exclusive, escape
                                    00 F8 | 00 40              # real time, then a running status error
                                    00 F4                      # undefined
                                    00 F5 01 | 00 02           # F5 and its repeated data byte
                                    00 FF 2F 00)")) +
                       track(hex("00 99 24 64 | 00 FF 2F 00")) +
                       hex("00 00"); // two bytes after the last track
    // The running status error and the undefined status are expected without an event mark, and so
    // are the track end lines. The two bytes after the last track get no track mark and stay under
    // track 1: the first is a time of 0, the second is taken as key 0 under the channel 9 status
    // left from that track, and the velocity that is not there prints as xffffffff.
    EXPECT_EQ(marked_lines(file), "- | * | standard MIDI file\n"
                                  "- | * | header length=6\n"
                                  "- | * | format  =1\n"
                                  "- | * | track   =2\n"
                                  "- | * | division=480\n"
                                  "- | * | mode    =delta time\n"
                                  "- | * | \n"
                                  "- | * | ----------\n"
                                  "0 | * | track 0 data length=56\n"
                                  "0 | note 0 |         0 ch=0 nt_on k=x3c v=x64  C 4\n"
                                  "0 | note 0 |         0 ch=0 ----- k=x3c v=x 0  C 4\n"
                                  "0 | controller 0 |         0 ch=0 contc p=  7 v=100 main volum(gm)(MSB)\n"
                                  "0 | program 5 |         0 ch=5 progc p=  1 GM pf bright piano  LA acou piano 2 PCM a piano 2  \n"
                                  "0 | pressure/bend 1 |         0 ch=1 after k=x3c v=x10  C 4\n"
                                  "0 | pressure/bend 2 |         0 ch=2 c_prs v=32\n"
                                  "0 | pressure/bend 3 |         0 ch=3 pitch l=x 0 m=x40 ;bend=0\n"
                                  "0 | meta |         0 meta t=x 3 l=x 1 track_n=x\n"
                                  "0 | pressure/bend 3 |         0 ch=3 ----- l=x50 m=x 0 ;bend=-8112\n"
                                  "0 | sysex |         0 F0_sts l=1 f7\n"
                                  "0 | sysex |         0 F7_sts l=1 f7 ;EOX\n"
                                  "0 | system |         0 " TIMING_CLOCK "\n"
                                  "0 | * |         0 ---- -----running status error 40\n"
                                  "0 | * |         0 " UNDEFINED "\n"
                                  "0 | system |         0 partch c=1\n"
                                  "0 | system |         0 ---- ----- c=2\n"
                                  "0 | meta |         0 meta t=x2f l=x 0 endtrack\n"
                                  "0 | * | ---------- track 0 end\n"
                                  "1 | * | track 1 data length=8\n"
                                  "1 | note 9 |         0 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1\n"
                                  "1 | meta |         0 meta t=x2f l=x 0 endtrack\n"
                                  "1 | * | ---------- track 1 end\n"
                                  "1 | * |         0 ---------- track 2 end\n"
                                  "1 | * | ch=9 ----- k=x 0---------- track 3 end\n"
                                  "1 | * |  v=xffffffff  C -1\n");
}

// A track that its length cuts inside an event: the cut line is the event's,
// and the track line after it starts the next track.
TEST(EventMarks, EventCutByTheChunksEnd)
{
    // A length of 3 covers the time 00, the status 90 and the key 3C, so the chunk ends where the
    // velocity would come.
    const Bytes file = smf_header(0, 2, 480) + track_with_length(3, hex("00 90 3C")) +
                       track(hex("00 FF 2F 00"));
    const std::string lines = marked_lines(file, TimeMode::total);
    // The track end text follows the key with no line feed between them, so it shares the note's
    // line and its mark. Only this stretch is searched for; the header lines are left to other
    // tests.
    EXPECT_NE(lines.find("0 | note 0 |         0 ch=0 nt_on k=x3c---------- track 0 end\n"
                         "1 | * | track 1 data length=4\n"
                         "1 | meta |         0 meta t=x2f l=x 0 endtrack\n"),
              std::string::npos)
        << lines;
}

// A chunk the reader does not know, before a track, and a RIFF file's own
// chunks after its tracks: no line of them is an event, and the track after
// the unknown chunk is still track 0. The last event before the RIFF chunks is
// marked as ever.
TEST(EventMarks, OtherChunksAreNoEvents)
{
    const Bytes midi = smf_header(0, 1, 480) + hex(R"("Junk" 00 00 00 02 61 62)") + track(hex("00 FF 2F 00"));
    const Bytes after = hex(R"("LIST" 0E 00 00 00 "INFO" "INAM" 02 00 00 00 "ab")");
    Bytes file = hex(R"("RIFF")") + Bytes{static_cast<std::uint8_t>(12 + midi.size() + after.size()), 0, 0, 0} +
                 hex(R"("RMID" "data")") + Bytes{static_cast<std::uint8_t>(midi.size()), 0, 0, 0} + midi + after;
    const std::string lines = marked_lines(file);
    EXPECT_NE(lines.find("- | * | ----------\n"
                         "- | * | chunk Junk length=2\n"
                         "- | * |        61 62\n"
                         "0 | * | track 0 data length=4\n"
                         "0 | meta |         0 meta t=x2f l=x 0 endtrack\n"
                         "0 | * | ---------- track 0 end\n"
                         "0 | * | RIFF chunks after the MIDI data\n"
                         "0 | * | chunk ID=LIST\n"
                         "0 | * | chunk size=14:  e  0  0  0\n"
                         "0 | * | form  type=INFO\n"
                         "0 | * | chunk ID=INAM\n"
                         "0 | * | chunk size=2:  2  0  0  0\n"
                         "0 | * | text=ab\n"),
              std::string::npos)
        << lines;
}

// What a front end that draws the music is told: the header's format and
// division, each event's tick, each note's status, key and velocity, each
// tempo and time signature read whole;
// as "tick: what" per line, for the listing with and without the
// musical-time columns (two instantiations of the event loop).
class MusicMarks final : public PageMarks {
public:
    void mark(std::uint64_t at, std::int32_t what, std::int32_t value) override
    {
        switch (what) {
        case page_mark::track:
            break;
        case page_mark::tick:
            lines[at] += std::to_string(value) + ":";
            break;
        case page_mark::note:
            lines[at] += " note " + std::to_string(value >> 18) + " " + std::to_string((value >> 9 & 0x1FF) - 1) +
                         " " + std::to_string((value & 0x1FF) - 1);
            break;
        case page_mark::tempo:
            lines[at] += " tempo " + std::to_string(value);
            break;
        case page_mark::signature:
            lines[at] += " signature " + std::to_string(value >> 8) + "/" + std::to_string(value & 0xFF);
            break;
        case page_mark::header:
            lines[at] += "header: format " + std::to_string(value >> 16) + ", " + std::to_string(value & 0xFFFF) +
                         " ticks a quarter note";
            break;
        default:
            lines[at];
        }
    }
    std::map<std::uint64_t, std::string> lines;
};

std::string music_marks(const Bytes& file, TimeColumns columns)
{
    StringOutput out;
    MusicMarks marks;
    Input in(file);
    auto writer = std::make_unique<Writer>(out);
    list_to(in, *writer, {.mode = TimeMode::delta, .columns = columns, .facts = &marks});
    std::string result;
    for (const auto& [at, what] : marks.lines) result += what + "\n";
    return result;
}

TEST(EventMarks, TicksNotesTemposAndSignaturesForTheRoll)
{
    const Bytes file = smf_header(1, 2, 96) +
                       track(hex(R"(00 FF 51 03 07 A1 20 | 60 FF 58 04 03 02 18 08
                                    10 FF 51 02 07 A1      # too short: no tempo
                                    00 FF 2F 00)")) +
                       track(hex(R"(00 90 3C 64 | 81 00 3C 00 | 10 80 3E 40   # on, on of velocity 0, off
                                    00 B0 07 64 | 00 99 24 7F
                                    00 90 3C)")); // the input ends inside the event: its tick alone
    const std::string want = "header: format 1, 96 ticks a quarter note\n"
                             "0: tempo 500000\n"
                             "96: signature 3/2\n"
                             "112:\n"
                             "112:\n"
                             "0: note 144 60 100\n"
                             "128: note 144 60 0\n"
                             "144: note 128 62 64\n"
                             "144:\n"
                             "144: note 153 36 127\n"
                             "144:\n";
    EXPECT_EQ(music_marks(file, {}), want);
    EXPECT_EQ(music_marks(file, {.seconds = true, .bars = true}), want);
}

// The notes of the one pairing as marks, in the order they come: the note a
// note-on begins and a note-off ends, at their lines; a note never ended,
// late, at its note-on's line, with the tick where it ends.
class PairingMarks final : public PageMarks {
public:
    void mark(std::uint64_t at, std::int32_t what, std::int32_t value) override
    {
        switch (what) {
        case page_mark::note_begins:
            told.push_back({at, "begins note " + std::to_string(value)});
            break;
        case page_mark::note_ends:
            told.push_back({at, "ends note " + std::to_string(value)});
            break;
        case page_mark::note_unended:
            told.push_back({at, "never ended: note " + std::to_string(value)});
            break;
        case page_mark::note_ends_at:
            told.back().what += ", ends at " + std::to_string(value);
            break;
        default:
            break;
        }
    }
    struct Told {
        std::uint64_t at;
        std::string what;
    };
    std::vector<Told> told;
};

// Each mark of the pairing as "the text of its line: what it says", or with
// `numbered` as "line N: what it says".
std::string pairing_marks(const Bytes& file, TimeColumns columns, bool numbered)
{
    StringOutput out;
    PairingMarks marks;
    Input in(file);
    auto writer = std::make_unique<Writer>(out);
    list_to(in, *writer, {.mode = TimeMode::total, .columns = columns, .facts = &marks});
    marks.finish();
    std::string result;
    for (const auto& [at, what] : marks.told) {
        const std::size_t end = out.text.find('\n', at);
        if (numbered)
            result += "line " + std::to_string(std::count(out.text.begin(), out.text.begin() + at, '\n') + 1);
        else
            result.append(out.text, at, end - at);
        result.append(": ").append(what).append("\n");
    }
    return result;
}

TEST(EventMarks, TheNotesOfTheOnePairing)
{
    const Bytes file = smf_header(1, 2, 96) +
                       track(hex(R"(00 90 3C 64 | 00 90 3C 50   # two notes of one key: the second overlaps
                                    60 80 3C 40 | 00 3C 00      # a note-off ends the oldest, then the other
                                    00 90 40 64 | 00 40 00      # a zero-length note, ended by velocity 0
                                    00 80 41 40                 # a note-off that ends nothing: no mark
                                    00 90 43 64                 # never ended: ends at the End of Track
                                    30 FF 2F 00
                                    00 90 45 64)")) +           // after the End of Track: ends where it began
                       track(hex(R"(00 99 24 64 | 10 B0 07 64)")); // no End of Track: the last event
    EXPECT_EQ(pairing_marks(file, {}, false),
              "        0 ch=0 nt_on k=x3c v=x64  C 4: begins note 0\n"
              "        0 ch=0 nt_on k=x3c v=x50  C 4: begins note 1\n"
              "       96 ch=0 n_off k=x3c v=x40  C 4: ends note 0\n"
              "       96 ch=0 ----- k=x3c v=x 0  C 4: ends note 1\n"
              "       96 ch=0 nt_on k=x40 v=x64  E 4: begins note 2\n"
              "       96 ch=0 ----- k=x40 v=x 0  E 4: ends note 2\n"
              "       96 ch=0 nt_on k=x43 v=x64  G 4: begins note 3\n"
              "      144 ch=0 nt_on k=x45 v=x64  A 4: begins note 4\n"
              "       96 ch=0 nt_on k=x43 v=x64  G 4: never ended: note 3, ends at 144\n"
              "      144 ch=0 nt_on k=x45 v=x64  A 4: never ended: note 4, ends at 144\n"
              "        0 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1: begins note 5\n"
              "        0 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1: never ended: note 5, ends at 16\n");
    // The same marks at the same lines from the event loop of the columns.
    EXPECT_EQ(pairing_marks(file, {.seconds = true, .bars = true}, true), pairing_marks(file, {}, true));
}

} // namespace
} // namespace smfscan::test
