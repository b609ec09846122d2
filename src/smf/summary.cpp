#include "smf/summary.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "core/musical_time.h"
#include "core/facts.h"
#include "core/run_record.h"
#include "io/input.h"
#include "io/output.h"
#include "io/json.h"
#include "io/sha256.h"
#include "smf/facts_tee.h"
#include "smf/faults.h"
#include "smf/file_reading.h"
#include "smf/header.h"
#include "smf/notes.h"
#include "text/cp932.h"
#include "text/names.h"

namespace smfscan {

namespace {

// A time signature and a key signature as the summary keeps them.
struct Signature {
    int nn;
    int dd;
    bool operator==(const Signature&) const = default;
};
struct KeySignature {
    int sharps;
    int mode;
    bool operator==(const KeySignature&) const = default;
};

template <class T>
void add_distinct(std::vector<T>& list, const T& value)
{
    for (const T& v : list)
        if (v == value) return;
    list.push_back(value);
}

// What the summary says of one track read.
struct TrackFigures {
    std::int32_t number = 0; // as the track line numbers it
    std::uint16_t channels = 0;
    std::vector<std::pair<int, int>> programs; // channel and program, in order of first use
    std::bitset<16 * 256> program_seen;
    std::uint64_t notes = 0;
    int lowest = -1; // keys of its notes; -1: none
    int highest = -1;
    std::int32_t end_ticks = -1; // its last event's tick; -1: no event
};

// The notes that start and end at one tick of a track, for the polyphony:
// those that start there, those begun before that end there, and those of
// no length there (counted among the starts too).
struct TickCount {
    std::int32_t tick;
    std::uint32_t starts = 0;
    std::uint32_t ends = 0;
    std::uint32_t none_long = 0;
};

// A track's counts, by tick: the events come in the order of their ticks, so
// the counts of the tick being read are the last (a running total of ticks
// past the largest 32-bit count goes on from the most negative, which puts
// them out of order: sorted then). The notes that never end end when the
// track is over, at a tick read before: counted apart, then merged.
struct TrackCounts {
    std::vector<TickCount> at;
    std::vector<TickCount> late;
    bool out_of_order = false;

    TickCount& now(std::int32_t tick)
    {
        if (at.empty() || tick > at.back().tick) {
            at.push_back({tick});
        } else if (tick < at.back().tick) {
            out_of_order = true;
            at.push_back({tick});
        }
        return at.back();
    }
    // In order of tick, one count per tick.
    void settle()
    {
        if (late.empty() && !out_of_order) return;
        at.insert(at.end(), late.begin(), late.end());
        late.clear();
        std::stable_sort(at.begin(), at.end(), [](const TickCount& a, const TickCount& b) { return a.tick < b.tick; });
        std::size_t kept = 0;
        for (const TickCount& c : at) {
            if (kept > 0 && at[kept - 1].tick == c.tick) {
                at[kept - 1].starts += c.starts;
                at[kept - 1].ends += c.ends;
                at[kept - 1].none_long += c.none_long;
            } else {
                at[kept++] = c;
            }
        }
        at.resize(kept);
        out_of_order = false;
    }
};

// Everything the summary says, collected from the facts of the reading and
// the notes of the one pairing.
class Collector final : public ReadingFacts, public NoteSink {
public:
    explicit Collector(Writer& texts_writer, LineOutput& texts) : text_w_(texts_writer), texts_(texts) {}

    // What the header block printed.
    bool header_read = false;
    const char* container = nullptr;
    int format = 0;
    std::int32_t track_count = 0;
    int division = 0;
    bool header_short = false;

    std::int32_t tracks_read = 0;
    std::uint64_t events = 0;
    std::uint64_t notes = 0;
    std::uint16_t channels = 0;
    std::array<std::vector<int>, 16> programs;
    std::array<std::bitset<256>, 16> program_seen;
    bool drums = false;
    std::uint64_t tempos = 0;
    std::int32_t bpm_first = 0; // microseconds per quarter note; 0: none yet
    std::int32_t bpm_slowest = 0;
    std::int32_t bpm_fastest = 0;
    std::vector<Signature> time_signatures;
    std::vector<KeySignature> key_signatures;
    // The largest running total of any line; none while there is no line.
    std::optional<std::int32_t> ticks;
    std::vector<std::optional<std::string>> names;
    std::uint64_t texts = 0;
    std::uint64_t lyrics = 0;
    std::uint64_t sysex = 0;
    std::uint64_t running_status_errors = 0;
    std::uint64_t undefined_statuses = 0;
    std::uint64_t unknown_chunks = 0;
    std::uint64_t riff_chunks = 0;
    std::uint64_t debris = 0;
    std::optional<std::int32_t> track_cut;
    // The largest tick of a line in each run of the track reader, -1 where
    // there is none at 0 or above; and the largest time those give.
    std::vector<std::int32_t> run_ticks;
    std::optional<std::uint64_t> ms;
    // The tempo and time-signature events, for ms.
    TimeLog log;
    // The failure's message, when the reading ended in one.
    std::string failure;
    std::vector<TrackFigures> per_track;
    std::vector<TrackCounts> counts; // by track read, as per_track
    int lowest = -1; // over all notes; -1: none
    int highest = -1;
    // Made once the reading and the pairing are over.
    std::optional<std::uint64_t> end_ms;
    std::uint64_t polyphony = 0;

    void header_found(bool riff) override { container = riff ? "riff" : "smf"; }
    // The listing's "header errer": a body shorter than the six bytes of the
    // fields, whether or not the input holds even that.
    void header_length(std::uint32_t, int used) override { header_short = used < 6; }
    void header(const HeaderFacts& h) override
    {
        header_read = true;
        format = h.format;
        track_count = h.track_count;
        division = h.division;
    }
    void failed(std::uint64_t, std::uint64_t, std::uint64_t, const char* message) override { failure = message; }
    void line(std::uint64_t, LineKind kind, std::uint64_t) override
    {
        if (kind == LineKind::end) ended_since_track_line_ = true;
    }
    void track_line(std::uint64_t, std::uint64_t offset, std::int32_t track) override
    {
        // Bytes between the end of the last announced track (or of one after
        // it) and a further track chunk were read as debris; between two
        // announced tracks they are the chunks the reader passes.
        if (tracks_read > 0 && at_or_past_last_announced(track_, track_count)) add_debris(offset);
        ++tracks_read;
        track_ = track;
        names.emplace_back();
        per_track.emplace_back().number = track;
        counts.emplace_back();
        tag_end_ = offset + 4;
        chunk_end_known_ = false;
        track_line_open_ = true;
        ended_since_track_line_ = false;
    }
    void events_begin(std::int32_t length) override
    {
        // The track line is whole: its chunk's end is known, and a run of
        // the track reader begins (the time maps' track).
        track_line_open_ = false;
        chunk_end_ = tag_end_ + 4 + static_cast<std::uint64_t>(length > 0 ? length : 0);
        chunk_end_known_ = true;
        run_ticks.push_back(-1);
        log.track_starts();
    }
    void event(const Event& e) override
    {
        // Every line's time column counts, whatever the line is.
        if (!run_ticks.empty() && e.tick > run_ticks.back()) run_ticks.back() = e.tick;
        if (!ticks || e.tick > *ticks) ticks = e.tick;
        if (e.running_status_error) ++running_status_errors;
        if (e.undefined_status) ++undefined_statuses;
        // Every meta event the reader reads times the music, one after the
        // last announced track too, as the listing's own first reading has
        // them.
        if (e.status == 0xFF) log.log(e.meta, e.tick);
        if (!e.in_track) return;
        // The last event inside its track's chunk ends the track's music:
        // what follows the last track's chunk is debris.
        if (e.status_read && !per_track.empty() && e.tick > per_track.back().end_ticks)
            per_track.back().end_ticks = e.tick;
        if (e.kind == EventKind::other) return;
        ++events;
        switch (e.kind) {
        case EventKind::sysex: ++sysex; break;
        case EventKind::meta: meta_event(e.meta); break;
        case EventKind::system: break;
        default: channel_message(e); break;
        }
    }
    void chunk(ChunkKind kind, std::uint64_t, std::int32_t) override
    {
        if (kind == ChunkKind::unknown)
            ++unknown_chunks;
        else
            ++riff_chunks;
    }
    void midi_data_ended(std::uint64_t offset) override { midi_data_end_ = offset; }

    // Once the reading is over, the input read up to `offset`: where it
    // stopped decides the input's end inside a track, and the debris after
    // the last one.
    void reading_ends(std::uint64_t offset)
    {
        if (track_line_open_) {
            // The input ended in the length of the chunk: its track line is
            // cut short, no track read.
            --tracks_read;
            names.pop_back();
            per_track.pop_back();
            counts.pop_back();
            track_cut = track_;
            return;
        }
        if (tracks_read == 0) return;
        if (!ended_since_track_line_) {
            // No end line since the track line: the input ended in the chunk.
            track_cut = track_;
            return;
        }
        if (at_or_past_last_announced(track_, track_count)) add_debris(midi_data_end_ ? *midi_data_end_ : offset);
    }

    // NoteSink: a note of the pairing, for the keys and the polyphony.
    void note(const PairedNote& n) override
    {
        lowest = lowest < 0 ? n.key : std::min<int>(lowest, n.key);
        highest = std::max<int>(highest, n.key);
        const std::size_t run = run_of(n.track);
        if (run < per_track.size()) {
            TrackFigures& t = per_track[run];
            ++t.notes;
            t.lowest = t.lowest < 0 ? n.key : std::min<int>(t.lowest, n.key);
            t.highest = std::max<int>(t.highest, n.key);
        }
        if (run >= counts.size()) return;
        TrackCounts& c = counts[run];
        // A note that never ends ends when its track is over; one begun
        // after its End of Track ends where it began.
        const bool none_long = n.end <= n.start;
        // (A running total of ticks past the largest 32-bit count goes on
        // from the most negative: a note that ends "before" its start is of
        // no length too.)
        if ((n.flags & note_flag::unterminated) != 0 || n.end < n.start) {
            TickCount& late = c.late.emplace_back(TickCount{none_long ? n.start : n.end});
            (none_long ? late.none_long : late.ends) = 1;
        } else {
            // Its note-off is the event being read.
            TickCount& now = c.now(n.end);
            ++(none_long ? now.none_long : now.ends);
        }
    }
    void started(const PairedNote& n) override
    {
        const std::size_t run = run_of(n.track);
        if (run < counts.size()) ++counts[run].now(n.start).starts;
    }
    void unmatched_off(const Event&, std::uint64_t) override {}

private:
    // The track read of a track line's number: the last one of that number
    // (a note ends in its own run, or at the next track line).
    std::size_t run_of(std::int32_t number) const
    {
        for (std::size_t i = per_track.size(); i-- > 0;)
            if (per_track[i].number == number) return i;
        return per_track.size();
    }

    void channel_message(const Event& e)
    {
        const int channel = e.channel;
        channels = static_cast<std::uint16_t>(channels | 1u << channel);
        if (!per_track.empty()) {
            TrackFigures& t = per_track.back();
            t.channels = static_cast<std::uint16_t>(t.channels | 1u << channel);
            if ((e.status >> 4) == 0xC && e.data1 >= 0) {
                const std::size_t seen = static_cast<std::size_t>(channel * 256 + e.data1);
                if (!t.program_seen[seen]) {
                    t.program_seen[seen] = true;
                    t.programs.emplace_back(channel, e.data1);
                }
            }
        }
        switch (e.status >> 4) {
        case 0x9:
            if (e.data2 > 0) {
                ++notes;
                if (channel == 9) drums = true;
            }
            break;
        case 0xC:
            if (e.data1 >= 0 && !program_seen[channel][static_cast<std::size_t>(e.data1)]) {
                program_seen[channel][static_cast<std::size_t>(e.data1)] = true;
                programs[static_cast<std::size_t>(channel)].push_back(e.data1);
            }
            break;
        default:
            break;
        }
    }
    // Texts and lyrics are counted as events are, by their type: one that
    // the chunk's end cuts is a text event all the same.
    void meta_event(const MetaRead& m)
    {
        if (m.type == meta_type::text) ++texts;
        if (m.type == meta_type::lyric) ++lyrics;
        if (const auto s = m.signature(); s && signature_counts(s->numerator, s->power, division))
            add_distinct(time_signatures, {s->numerator, s->power});
        if (const auto k = m.key(); k && k->mode >= 0) add_distinct(key_signatures, {k->sharps, k->mode});
        if (m.type == meta_type::track_name && m.text && !names.empty() && !names.back()) {
            // The text exactly as the UTF-8 view writes it.
            texts_.text.clear();
            put_file_text_utf8(text_w_, m.text_bytes, m.text_size, m.text_cut_by_end);
            text_w_.flush();
            names.back() = texts_.text;
        }
        if (m.tempo_formed) {
            ++tempos;
            const std::int32_t microseconds = m.tempo;
            if (microseconds <= 0) return;
            if (bpm_first == 0) bpm_first = bpm_slowest = bpm_fastest = microseconds;
            if (microseconds > bpm_slowest) bpm_slowest = microseconds;
            if (microseconds < bpm_fastest) bpm_fastest = microseconds;
        }
    }
    void add_debris(std::uint64_t stop)
    {
        if (chunk_end_known_ && stop > chunk_end_) debris += stop - chunk_end_;
    }

    Writer& text_w_;
    LineOutput& texts_;
    std::int32_t track_ = 0;
    std::uint64_t tag_end_ = 0;
    std::uint64_t chunk_end_ = 0;
    bool chunk_end_known_ = false;
    bool track_line_open_ = false;
    bool ended_since_track_line_ = false;
    std::optional<std::uint64_t> midi_data_end_;
};

// The largest time of any line: time runs on with the tick (a tempo of 0
// stands it still), so each run's largest tick gives its largest time.
std::optional<std::uint64_t> largest_time(const Collector& c)
{
    const TimeMaps maps(c.log, c.format, c.division);
    if (!maps.has_seconds()) return std::nullopt;
    std::optional<std::uint64_t> largest;
    for (std::size_t track = 0; track < c.run_ticks.size(); ++track) {
        if (c.run_ticks[track] < 0) continue;
        TimeCursor at;
        const std::uint64_t ms =
            maps.milliseconds(maps.map_of(static_cast<std::int32_t>(track)), at, c.run_ticks[track]);
        if (!largest || ms > *largest) largest = ms;
    }
    return largest;
}

// The time of the last event inside a track chunk: each track's last
// event timed on its own map, the largest of them.
std::optional<std::uint64_t> end_time(const Collector& c)
{
    const TimeMaps maps(c.log, c.format, c.division);
    if (!maps.has_seconds()) return std::nullopt;
    std::optional<std::uint64_t> largest;
    for (std::size_t track = 0; track < c.per_track.size(); ++track) {
        if (c.per_track[track].end_ticks < 0) continue;
        TimeCursor at;
        const std::uint64_t ms =
            maps.milliseconds(maps.map_of(static_cast<std::int32_t>(track)), at, c.per_track[track].end_ticks);
        if (!largest || ms > *largest) largest = ms;
    }
    return largest;
}

// The most notes sounding at once. A note sounds from its start up to its
// end, so one that ends where another starts does not overlap it; a note
// of no length sounds at its tick among those that start there. The tracks
// of format 2 are sequences of their own: the most of any one of them;
// those of formats 0 and 1 sound together, their counts merged by tick.
std::uint64_t most_sounding(std::vector<TrackCounts>& tracks, bool sequences)
{
    std::uint64_t most = 0;
    std::uint64_t sounding = 0;
    auto at_tick = [&](std::uint64_t starts, std::uint64_t ends, std::uint64_t none_long) {
        sounding -= std::min(sounding, ends);
        sounding += starts;
        most = std::max(most, sounding);
        sounding -= std::min(sounding, none_long);
    };
    for (TrackCounts& t : tracks) t.settle();
    if (sequences) {
        for (const TrackCounts& t : tracks) {
            sounding = 0;
            for (const TickCount& c : t.at) at_tick(c.starts, c.ends, c.none_long);
        }
        return most;
    }
    // The tracks' next counts, the earliest tick first.
    using Next = std::pair<std::int32_t, std::size_t>; // tick, track
    std::priority_queue<Next, std::vector<Next>, std::greater<>> next;
    std::vector<std::size_t> taken(tracks.size(), 0);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (!tracks[i].at.empty()) next.push({tracks[i].at[0].tick, i});
    while (!next.empty()) {
        const std::int32_t tick = next.top().first;
        std::uint64_t starts = 0, ends = 0, none_long = 0;
        while (!next.empty() && next.top().first == tick) {
            const std::size_t i = next.top().second;
            next.pop();
            const TickCount& c = tracks[i].at[taken[i]++];
            starts += c.starts;
            ends += c.ends;
            none_long += c.none_long;
            if (taken[i] < tracks[i].at.size()) next.push({tracks[i].at[taken[i]].tick, i});
        }
        at_tick(starts, ends, none_long);
    }
    return most;
}

// JSON pieces, written through the Writer.
using json::put_key;
void put_u64(Writer& w, std::uint64_t value) { json::put_unsigned(w, value); }
void put_int(Writer& w, std::int64_t value) { json::put_signed(w, value); }
void put_json_string(Writer& w, std::string_view s) { json::put_string(w, s); }
void put_null_or_count(Writer& w, bool known, std::uint64_t value) { json::put_unsigned_or_null(w, known, value); }

// The beats per minute as the listing's MM= value shows them, with trailing
// zeros (and a point left bare) removed: 120.000000 is 120.
void put_bpm(Writer& w, std::int32_t microseconds, LineOutput& scratch, Writer& scratch_w)
{
    scratch.text.clear();
    scratch_w.put_fixed(60000000.0 / microseconds);
    scratch_w.flush();
    std::string& t = scratch.text;
    if (t.find('.') != std::string::npos) {
        while (!t.empty() && t.back() == '0') t.pop_back();
        if (!t.empty() && t.back() == '.') t.pop_back();
    }
    w.put_text(t.c_str());
}

} // namespace

struct Summarizer::Buffers {
    NoListing listing;
    Writer listing_w{listing};
    LineOutput texts;
    Writer texts_w{texts};
};

Summarizer::Summarizer() : buffers_(std::make_unique<Buffers>()) {}
Summarizer::~Summarizer() = default;

namespace {

// The file name as the JSON views show it (text/names.h): "file", and
// "file_hex" for a name that shows otherwise than its bytes.
void put_path(Writer& w, std::string_view path)
{
    const ShownName name = shown_name(path);
    w.put_text("{\"file\":");
    put_json_string(w, name.readable);
    if (!name.hex.empty()) {
        put_key(w, "file_hex");
        put_json_string(w, name.hex);
    }
}

// A key of a note, or null.
void put_key_or_null(Writer& w, int key)
{
    if (key < 0)
        w.put_text("null");
    else
        put_u64(w, static_cast<std::uint64_t>(key));
}

// The channels of a bit set, as an array.
void put_channels(Writer& w, std::uint16_t channels)
{
    w.put_char('[');
    bool first = true;
    for (int ch = 0; ch < 16; ++ch) {
        if ((channels >> ch & 1) == 0) continue;
        if (!first) w.put_char(',');
        first = false;
        put_u64(w, static_cast<std::uint64_t>(ch));
    }
    w.put_char(']');
}

// A track's figures, after the file's.
void put_track(Writer& w, const TrackFigures& t, const std::optional<std::string>& name)
{
    w.put_text("{\"name\":");
    if (name)
        put_json_string(w, *name);
    else
        w.put_text("null");
    put_key(w, "channels");
    put_channels(w, t.channels);
    put_key(w, "notes");
    put_u64(w, t.notes);
    put_key(w, "programs");
    w.put_char('{');
    bool first = true;
    for (int ch = 0; ch < 16; ++ch) {
        bool any = false;
        for (const auto& [channel, program] : t.programs) {
            if (channel != ch) continue;
            if (!any) {
                if (!first) w.put_char(',');
                first = false;
                w.put_char('"');
                put_u64(w, static_cast<std::uint64_t>(ch));
                w.put_text("\":[");
            } else {
                w.put_char(',');
            }
            any = true;
            put_u64(w, static_cast<std::uint64_t>(program));
        }
        if (any) w.put_char(']');
    }
    w.put_char('}');
    put_key(w, "lowest");
    put_key_or_null(w, t.lowest);
    put_key(w, "highest");
    put_key_or_null(w, t.highest);
    put_key(w, "end_ticks");
    if (t.end_ticks < 0)
        w.put_text("null");
    else
        put_int(w, t.end_ticks);
    w.put_char('}');
}

void put_summary(Writer& w, const Collector& c, const std::vector<Fault>* faults, int status,
                 std::string_view failure, std::optional<std::uint64_t> size,
                 const std::optional<std::array<std::uint8_t, 32>>& sha256, LineOutput& texts, Writer& texts_w)
{
    put_key(w, "status");
    put_int(w, status);
    put_key(w, "failure");
    if (failure.empty())
        w.put_text("null");
    else
        put_json_string(w, failure);
    put_key(w, "size");
    put_null_or_count(w, size.has_value(), size.value_or(0));
    put_key(w, "container");
    if (c.container != nullptr) {
        w.put_char('"');
        w.put_text(c.container);
        w.put_char('"');
    } else {
        w.put_text("null");
    }
    const bool h = c.header_read;
    put_key(w, "format");
    put_null_or_count(w, h, static_cast<std::uint64_t>(c.format));
    put_key(w, "tracks");
    put_null_or_count(w, h, static_cast<std::uint64_t>(c.track_count));
    put_key(w, "tracks_read");
    put_null_or_count(w, h, static_cast<std::uint64_t>(c.tracks_read));
    put_key(w, "division");
    put_null_or_count(w, h, static_cast<std::uint64_t>(c.division));
    put_key(w, "smpte");
    w.put_text(!h ? "null" : c.division >= 0x8000 ? "true" : "false");

    put_key(w, "events");
    put_u64(w, c.events);
    put_key(w, "notes");
    put_u64(w, c.notes);
    put_key(w, "channels");
    put_channels(w, c.channels);
    put_key(w, "programs");
    w.put_char('{');
    bool first = true;
    for (std::size_t ch = 0; ch < 16; ++ch) {
        if (c.programs[ch].empty()) continue;
        if (!first) w.put_char(',');
        first = false;
        w.put_char('"');
        put_u64(w, ch);
        w.put_text("\":[");
        for (std::size_t i = 0; i < c.programs[ch].size(); ++i) {
            if (i != 0) w.put_char(',');
            put_u64(w, static_cast<std::uint64_t>(c.programs[ch][i]));
        }
        w.put_char(']');
    }
    w.put_char('}');
    put_key(w, "drums");
    w.put_text(c.drums ? "true" : "false");

    put_key(w, "tempos");
    put_u64(w, c.tempos);
    put_key(w, "bpm");
    if (c.bpm_first == 0) {
        w.put_text("null");
    } else {
        w.put_char('[');
        put_bpm(w, c.bpm_first, texts, texts_w);
        w.put_char(',');
        put_bpm(w, c.bpm_slowest, texts, texts_w);
        w.put_char(',');
        put_bpm(w, c.bpm_fastest, texts, texts_w);
        w.put_char(']');
    }
    put_key(w, "time_signatures");
    w.put_char('[');
    for (std::size_t i = 0; i < c.time_signatures.size(); ++i) {
        if (i != 0) w.put_char(',');
        w.put_char('"');
        put_u64(w, static_cast<std::uint64_t>(c.time_signatures[i].nn));
        w.put_char('/');
        put_u64(w, std::uint64_t{1} << c.time_signatures[i].dd);
        w.put_char('"');
    }
    w.put_char(']');
    put_key(w, "key_signatures");
    w.put_char('[');
    for (std::size_t i = 0; i < c.key_signatures.size(); ++i) {
        if (i != 0) w.put_char(',');
        const KeySignature& k = c.key_signatures[i];
        w.put_char('"');
        put_int(w, k.sharps);
        if (k.mode == 0) {
            w.put_text(" major");
        } else if (k.mode == 1) {
            w.put_text(" minor");
        } else {
            w.put_text(" mode ");
            put_u64(w, static_cast<std::uint64_t>(k.mode));
        }
        w.put_char('"');
    }
    w.put_char(']');

    put_key(w, "ticks");
    if (c.tracks_read > 0)
        put_int(w, c.ticks.value_or(0));
    else
        w.put_text("null");
    put_key(w, "ms");
    put_null_or_count(w, c.ms.has_value(), c.ms.value_or(0));
    put_key(w, "names");
    w.put_char('[');
    for (std::size_t i = 0; i < c.names.size(); ++i) {
        if (i != 0) w.put_char(',');
        if (c.names[i])
            put_json_string(w, *c.names[i]);
        else
            w.put_text("null");
    }
    w.put_char(']');
    put_key(w, "texts");
    put_u64(w, c.texts);
    put_key(w, "lyrics");
    put_u64(w, c.lyrics);
    put_key(w, "sysex");
    put_u64(w, c.sysex);

    put_key(w, "warnings");
    w.put_char('{');
    bool any = false;
    auto warning = [&](const char* code, std::uint64_t count) {
        if (count == 0) return;
        if (any) w.put_char(',');
        any = true;
        w.put_char('"');
        w.put_text(code);
        w.put_text("\":");
        put_u64(w, count);
    };
    if (c.track_cut) {
        any = true;
        w.put_text("\"track_cut\":");
        put_int(w, *c.track_cut);
    }
    if (h) {
        warning("tracks_missing", c.track_count > c.tracks_read ? static_cast<std::uint64_t>(c.track_count - c.tracks_read) : 0);
        warning("tracks_extra", c.tracks_read > c.track_count ? static_cast<std::uint64_t>(c.tracks_read - c.track_count) : 0);
    }
    warning("debris", c.debris);
    warning("running_status_error", c.running_status_errors);
    warning("undefined_status", c.undefined_statuses);
    warning("unknown_chunks", c.unknown_chunks);
    warning("riff_chunks", c.riff_chunks);
    warning("header_short", c.header_short ? 1 : 0);
    // Every other code of the faults, counted.
    if (faults != nullptr) {
        std::array<std::uint64_t, fault_code_count> counts{};
        for (const Fault& f : *faults) ++counts[static_cast<std::size_t>(f.code)];
        for (std::size_t code = 0; code < fault_code_count; ++code) {
            switch (static_cast<FaultCode>(code)) {
            case FaultCode::track_cut:
            case FaultCode::tracks_missing:
            case FaultCode::tracks_extra:
            case FaultCode::debris:
            case FaultCode::running_status_error:
            case FaultCode::undefined_status:
            case FaultCode::unknown_chunks:
            case FaultCode::header_short:
            case FaultCode::cant_close:
                continue; // counted above as they always were, or the failure's
            default:
                warning(code_name(static_cast<FaultCode>(code)), counts[code]);
            }
        }
    }
    w.put_char('}');

    std::int32_t end_ticks = -1;
    for (const TrackFigures& t : c.per_track) end_ticks = std::max(end_ticks, t.end_ticks);
    put_key(w, "end_ticks");
    if (end_ticks < 0)
        w.put_text("null");
    else
        put_int(w, end_ticks);
    put_key(w, "end_ms");
    put_null_or_count(w, c.end_ms.has_value(), c.end_ms.value_or(0));
    put_key(w, "lowest");
    put_key_or_null(w, c.lowest);
    put_key(w, "highest");
    put_key_or_null(w, c.highest);
    put_key(w, "polyphony");
    put_u64(w, c.polyphony);
    // An SMPTE division: frames a second (its high byte, negated; 29 is
    // 30 drop-frame, 29.97 a second) and ticks a frame (its low byte).
    const bool smpte = h && c.division >= 0x8000;
    const int fps = 256 - (c.division >> 8);
    put_key(w, "fps");
    if (!smpte)
        w.put_text("null");
    else if (fps == 29)
        w.put_text("29.97");
    else
        put_u64(w, static_cast<std::uint64_t>(fps));
    put_key(w, "ticks_per_frame");
    put_null_or_count(w, smpte, static_cast<std::uint64_t>(c.division & 0xFF));
    put_key(w, "sha256");
    if (sha256) {
        char digits[64];
        Sha256::hex(*sha256, digits);
        w.put_char('"');
        w.put_bytes(digits, sizeof digits);
        w.put_char('"');
    } else {
        w.put_text("null");
    }
    put_key(w, "per_track");
    w.put_char('[');
    for (std::size_t i = 0; i < c.per_track.size(); ++i) {
        if (i != 0) w.put_char(',');
        put_track(w, c.per_track[i], i < c.names.size() ? c.names[i] : std::optional<std::string>{});
    }
    w.put_char(']');
}

} // namespace

int Summarizer::summarize(Writer& json, const SummaryInput& input)
{
    Buffers& b = *buffers_;
    put_path(json, input.path);
    Collector c(b.texts_w, b.texts);
    FaultFinder faults;
    faults.tell_notes_to(&c);
    FactsTee both(c, faults);
    Sha256 hash;
    const FileReading r = read_for_facts(input, both, b.listing_w, &hash);
    if (!r.opened) {
        put_summary(json, c, nullptr, 1, "smfscan:can't open", {}, {}, b.texts, b.texts_w);
        json.put_text("}\n");
        return 1;
    }
    if (c.header_read) c.reading_ends(r.stopped);
    // The notes still sounding end with the pairing.
    const std::vector<Fault>& found = faults.finish(r.stopped, r.size);
    if (c.header_read) {
        // A reading that failed leaves the maps with what it read before.
        c.ms = largest_time(c);
        c.end_ms = end_time(c);
        c.polyphony = most_sounding(c.counts, c.format == 2);
    }
    put_summary(json, c, &found, r.status, c.failure, r.size, r.sha256, b.texts, b.texts_w);
    json.put_text("}\n");
    return r.status;
}

void Summarizer::write_unopened(Writer& json, std::string_view path)
{
    LineOutput texts;
    Writer texts_w(texts);
    put_path(json, path);
    Collector none(texts_w, texts);
    put_summary(json, none, nullptr, 1, "smfscan:can't open", {}, {}, texts, texts_w);
    json.put_text("}\n");
}

} // namespace smfscan
