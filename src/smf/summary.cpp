#include "smf/summary.h"

#include <array>
#include <bitset>
#include <cstring>
#include <string>
#include <vector>

#include "core/musical_time.h"
#include "core/reading_facts.h"
#include "core/run_record.h"
#include "io/input.h"
#include "io/output.h"
#include "smf/event_loop.h"
#include "smf/header.h"
#include "text/cp932.h"

namespace smfscan {

namespace {

inline constexpr int track_name_type = 0x03;
inline constexpr int text_type = 0x01;
inline constexpr int lyric_type = 0x05;
inline constexpr int time_signature_type = 0x58;
inline constexpr int key_signature_type = 0x59;

// Where the discarded listing goes: nowhere, but for its last line, which is
// the failure message when the listing ends in one. A message is short; a
// longer last line is kept cut, which no message is.
class LastLineOutput final : public Output {
public:
    void write(const char* data, std::size_t n) override
    {
        const char* end = data + n;
        const char* last_feed = end;
        while (last_feed != data && last_feed[-1] != '\n') --last_feed;
        if (last_feed == data) { // no line ends in these bytes
            append(data, end);
            return;
        }
        // The last complete line ends at last_feed - 1; it began after the
        // feed before it, or in an earlier write.
        const char* start = last_feed - 1;
        while (start != data && start[-1] != '\n') --start;
        if (start != data) open_.clear();
        append(start, last_feed - 1);
        last_.swap(open_);
        open_.clear();
        append(last_feed, end);
    }
    const std::string& last_line() const { return last_; }
    // Nothing is kept but the last line: smaller writes than a listing's
    // keep the buffer of a thread's Writer small.
    std::size_t write_size() const override { return 16384; }
    void clear()
    {
        open_.clear();
        last_.clear();
    }

private:
    static constexpr std::size_t kept = 255;
    void append(const char* from, const char* to)
    {
        const auto n = static_cast<std::size_t>(to - from);
        const std::size_t room = open_.size() < kept ? kept - open_.size() : 0;
        open_.append(from, n < room ? n : room);
    }

    std::string open_; // the line being written, as far as kept
    std::string last_; // the last complete line
};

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

// Everything the summary says, collected as the reading goes: the marks of
// the event loop and the facts of the decoders.
class Collector final : public ReadingFacts {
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
    std::int32_t ticks = 0;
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

    // --- the event loop's marks
    void track_line(const Run& run)
    {
        // Bytes between the end of the last announced track (or of one after
        // it) and a further track chunk were read as debris; between two
        // announced tracks they are the chunks the reader passes.
        if (tracks_read > 0 && track_ + 1 >= track_count) add_debris(run.in.offset() - 4);
        ++tracks_read;
        track_ = run.track_no;
        names.emplace_back();
        tag_end_ = run.in.offset();
        chunk_end_known_ = false;
        track_line_open_ = true;
    }
    // The event loop begins once the track line is whole.
    void line_starts(const EventLine&) { track_line_open_ = false; }
    // A run of the track reader begins (the time maps' track).
    void track_run_starts() { run_ticks.push_back(-1); }
    // The event loop's call where a time column goes: the clock tells the
    // tick instead (time_column).
    void event_time(const EventLine&, std::int32_t, std::int32_t) {}
    // A line's time column, with the running total.
    void time_column(const Run& run, std::int32_t tick)
    {
        if (!run_ticks.empty() && tick > run_ticks.back()) run_ticks.back() = tick;
        if (!chunk_end_known_) {
            // The first line of the chunk: its length is known by now.
            chunk_end_ = tag_end_ + 4 + static_cast<std::uint64_t>(run.chunk_len > 0 ? run.chunk_len : 0);
            chunk_end_known_ = true;
        }
        if (tick > ticks) ticks = tick;
    }
    void channel_event(const Run& run, int) { mark(run, true); }
    void system_event(const Run& run, int status)
    {
        switch (status) {
        case 0xF4:
        case 0xF9:
        case 0xFD:
            ++undefined_statuses;
            mark(run, false);
            return;
        case 0xF0:
        case 0xF7:
            mark(run, true);
            if (in_track_) ++sysex;
            return;
        default:
            mark(run, true);
        }
    }
    void running_system_event(const Run& run, int running_status)
    {
        if (running_status == 0xF5) {
            mark(run, true);
        } else {
            ++running_status_errors;
            mark(run, false);
        }
    }
    void channel_message(const Run&, int status, int first, int last)
    {
        if (status == 0 || !in_track_) return;
        const int channel = status & 0x0F;
        channels = static_cast<std::uint16_t>(channels | 1u << channel);
        switch (status >> 4) {
        case 0x9:
            if (last > 0) {
                ++notes;
                if (channel == 9) drums = true;
            }
            break;
        case 0xC:
            if (first >= 0 && !program_seen[channel][static_cast<std::size_t>(first)]) {
                program_seen[channel][static_cast<std::size_t>(first)] = true;
                programs[static_cast<std::size_t>(channel)].push_back(first);
            }
            break;
        default:
            break;
        }
    }

    // --- the decoders' facts
    void header_found(bool riff) override { container = riff ? "riff" : "smf"; }
    // Texts and lyrics are counted as events are, by their type: one that
    // the chunk's end cuts is a text event all the same.
    void meta_begins(int type) override
    {
        if (!in_track_) return;
        if (type == text_type) ++texts;
        if (type == lyric_type) ++lyrics;
    }
    void meta_event(int type, const std::uint8_t* body, std::uint32_t length, std::uint32_t real,
                    bool cut_by_chunk_end) override
    {
        if (!in_track_) return;
        const bool whole = real == length && !cut_by_chunk_end;
        switch (type) {
        case time_signature_type:
            if (whole && real >= 2 && counts(body[0], body[1])) add_distinct(time_signatures, {body[0], body[1]});
            break;
        case key_signature_type:
            if (whole && real >= 2) add_distinct(key_signatures, {static_cast<std::int8_t>(body[0]), body[1]});
            break;
        default:
            break;
        }
    }
    void meta_text(int type, const std::uint8_t* text, std::size_t n, bool cut_by_end) override
    {
        if (type != track_name_type || !in_track_ || names.empty() || names.back()) return;
        // The text exactly as the UTF-8 view writes it.
        texts_.text.clear();
        put_file_text_utf8(text_w_, text, n, cut_by_end);
        text_w_.flush();
        names.back() = texts_.text;
    }
    void tempo_formed(std::int32_t microseconds) override
    {
        if (!in_track_) return;
        ++tempos;
        if (microseconds <= 0) return;
        if (bpm_first == 0) bpm_first = bpm_slowest = bpm_fastest = microseconds;
        if (microseconds > bpm_slowest) bpm_slowest = microseconds;
        if (microseconds < bpm_fastest) bpm_fastest = microseconds;
    }
    void unknown_chunk() override { ++unknown_chunks; }
    void riff_chunk() override { ++riff_chunks; }
    void midi_data_ended(std::uint64_t offset) override { midi_data_end_ = offset; }

    // Once the reading is over: where it stopped decides the input's end
    // inside a track, and the debris after the last one.
    void reading_ends(const Run& run)
    {
        if (track_line_open_) {
            // The input ended in the length of the chunk: its track line is
            // cut short, no track read.
            --tracks_read;
            names.pop_back();
            track_cut = track_;
            return;
        }
        if (tracks_read == 0) return;
        if (run.track_no == track_) {
            // No end line since the track line: the input ended in the chunk.
            track_cut = track_;
            return;
        }
        if (track_ + 1 >= track_count) add_debris(midi_data_end_ ? *midi_data_end_ : run.in.offset());
    }

private:
    // A time signature counts when it makes whole beats of the division:
    // nn >= 1, dd <= 31 and 4 * division divisible by 2^dd.
    bool counts(int nn, int dd) const
    {
        if (nn < 1 || dd > 31) return false;
        const std::uint64_t quarter4 = 4 * static_cast<std::uint64_t>(division);
        return quarter4 % (std::uint64_t{1} << dd) == 0;
    }
    // Past the end of the last announced track (an end line has been written
    // since the track line), what the loop reads is no event of a track.
    void mark(const Run& run, bool event)
    {
        in_track_ = run.track_no == track_;
        if (event && in_track_) ++events;
    }
    void add_debris(std::uint64_t stop)
    {
        if (chunk_end_known_ && stop > chunk_end_) debris += stop - chunk_end_;
    }

    Writer& text_w_;
    LineOutput& texts_;
    std::int32_t track_ = 0;
    bool in_track_ = false;
    std::uint64_t tag_end_ = 0;
    std::uint64_t chunk_end_ = 0;
    bool chunk_end_known_ = false;
    bool track_line_open_ = false;
    std::optional<std::uint64_t> midi_data_end_;
};

// The event loop's clock for a summary: nothing of a channel message's line
// is stored (the listing is thrown away), each line's tick goes to the
// collector and to the log of tempo and signature events.
class SummaryClock {
public:
    static constexpr bool lists = false;
    SummaryClock(Collector& c, TimeLog& log, const Run& run) : c_(c), log_(log), run_(run) {}
    void track_starts(Run&)
    {
        log_.track_starts();
        c_.track_run_starts();
    }
    char* after_time(char* out, std::int32_t tick)
    {
        log_.tick = tick;
        c_.time_column(run_, tick);
        return out;
    }

private:
    Collector& c_;
    TimeLog& log_;
    const Run& run_;
};

// The largest time of any line: time runs on with the tick (a tempo of 0
// stands it still), so each run's largest tick gives its largest time.
std::optional<std::uint64_t> largest_time(const TimeLog& log, const Collector& c)
{
    const TimeMaps maps(log, c.format, c.division);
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

// JSON pieces, written through the Writer.

void put_u64(Writer& w, std::uint64_t value)
{
    char digits[20];
    char* p = digits + sizeof digits;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    w.put_bytes(p, static_cast<std::size_t>(digits + sizeof digits - p));
}

void put_int(Writer& w, std::int64_t value)
{
    if (value < 0) {
        w.put_char('-');
        put_u64(w, static_cast<std::uint64_t>(-(value + 1)) + 1);
    } else {
        put_u64(w, static_cast<std::uint64_t>(value));
    }
}

// A string's bytes as JSON writes them: quote and backslash escaped, control
// characters as \u00XX. The texts come from the UTF-8 view, so they are
// valid UTF-8.
void put_json_string(Writer& w, std::string_view s)
{
    static constexpr char hex_digits[] = "0123456789abcdef";
    w.put_char('"');
    std::size_t plain = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        w.put_bytes(s.data() + plain, i - plain);
        plain = i + 1;
        if (c == '"' || c == '\\') {
            w.put_char('\\');
            w.put_char(static_cast<char>(c));
        } else {
            const char esc[6] = {'\\', 'u', '0', '0', hex_digits[c >> 4], hex_digits[c & 15]};
            w.put_bytes(esc, sizeof esc);
        }
    }
    w.put_bytes(s.data() + plain, s.size() - plain);
    w.put_char('"');
}

void put_key(Writer& w, const char* key)
{
    w.put_char(',');
    w.put_char('"');
    w.put_text(key);
    w.put_text("\":");
}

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

void put_null_or_count(Writer& w, bool known, std::uint64_t value)
{
    if (known)
        put_u64(w, value);
    else
        w.put_text("null");
}

} // namespace

struct Summarizer::Buffers {
    LastLineOutput listing;
    Writer listing_w{listing};
    LineOutput texts;
    Writer texts_w{texts};
    // The path, in the UTF-8 view's text rules.
    std::string path;
};

Summarizer::Summarizer() : buffers_(std::make_unique<Buffers>()) {}
Summarizer::~Summarizer() = default;

namespace {

// The file name in the UTF-8 view's text rules: UTF-8 kept, anything else
// read as code page 932, control characters escaped.
void put_path(Writer& w, std::string_view path, LineOutput& texts, Writer& texts_w)
{
    texts.text.clear();
    put_file_text_utf8(texts_w, reinterpret_cast<const std::uint8_t*>(path.data()), path.size(), false);
    texts_w.flush();
    put_json_string(w, texts.text);
}

void put_summary(Writer& w, const Collector& c, int status, std::string_view failure,
                 std::optional<std::uint64_t> size, LineOutput& texts, Writer& texts_w)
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
    w.put_char('[');
    bool first = true;
    for (int ch = 0; ch < 16; ++ch) {
        if ((c.channels >> ch & 1) == 0) continue;
        if (!first) w.put_char(',');
        first = false;
        put_u64(w, static_cast<std::uint64_t>(ch));
    }
    w.put_char(']');
    put_key(w, "programs");
    w.put_char('{');
    first = true;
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
        put_int(w, c.ticks);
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
    w.put_char('}');
}

} // namespace

int Summarizer::summarize(Writer& json, const SummaryInput& input)
{
    Buffers& b = *buffers_;
    json.put_text("{\"file\":");
    put_path(json, input.path, b.texts, b.texts_w);

    Input in(input.bytes);
    std::optional<std::uint64_t> size = input.size;
    if (input.file != nullptr) {
        if (!in.open(input.file)) {
            Collector none(b.texts_w, b.texts);
            put_summary(json, none, 1, "smfscan:can't open", {}, b.texts, b.texts_w);
            json.put_text("}\n");
            return 1;
        }
    } else {
        size = input.bytes.size();
    }

    Collector c(b.texts_w, b.texts);
    b.listing.clear();
    int status = 0;
    bool reached_end = false;
    {
        // The record is large (msg_buf) and lives for exactly one reading.
        auto run = std::make_unique<Run>(in, b.listing_w, TimeMode::total);
        TimeLog log;
        run->facts = &c;
        run->time_log = &log;
        try {
            dump_header(*run);
            c.header_read = true;
            c.format = run->msg_buf[1];
            c.track_count = run->track_count;
            c.division = run->msg_buf[4] * 256 + run->msg_buf[5];
            c.header_short = run->chunk_len < 6;
            event_loop::list_tracks(*run, c, SummaryClock(c, log, *run));
            c.reading_ends(*run);
            reached_end = in.get() == end_of_input;
        } catch (const Failure& f) {
            status = f.status;
            if (c.header_read) c.reading_ends(*run);
        }
        // A reading that failed leaves the maps with what it read before.
        if (c.header_read) c.ms = largest_time(log, c);
        if (!size && reached_end) size = in.offset();
    }
    b.listing_w.flush();
    std::string failure;
    if (status != 0) {
        // The message, from its "smfscan:" on: a message may end a line that
        // the reading had begun ("track 3" before a cut chunk length).
        const std::string& last = b.listing.last_line();
        const std::size_t at = last.find("smfscan:");
        failure = at == std::string::npos ? last : last.substr(at);
    } else if (!in.close()) {
        failure = "smfscan:can't close";
        status = 1;
    }
    put_summary(json, c, status, failure, size, b.texts, b.texts_w);
    json.put_text("}\n");
    return status;
}

void Summarizer::write_unopened(Writer& json, std::string_view path)
{
    LineOutput texts;
    Writer texts_w(texts);
    json.put_text("{\"file\":");
    put_path(json, path, texts, texts_w);
    Collector none(texts_w, texts);
    put_summary(json, none, 1, "smfscan:can't open", {}, texts, texts_w);
    json.put_text("}\n");
}

} // namespace smfscan
