// The JSON view: the UTF-8 listing, split into its lines as the Writer hands
// it on, each line written as one record with the bytes it owns. The bytes
// come from a second reader of the same input, which follows the records:
// offsets never decrease, so it reads the input once, front to back, and
// nothing holds more than a line and one block of bytes.
#include "smf/records.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "smf/event_loop.h"
#include "smf/listing.h"

namespace smfscan {

namespace {

// The event loop's calls, for RecordNotes.
class RecordMarks {
public:
    explicit RecordMarks(RecordNotes& notes) : notes_(notes) {}
    void track_line(const Run& run)
    {
        track_ = run.track_no;
        // The tag was just read: the line owns it, its length and nothing more.
        notes_.track_line(run.out.taken(), run.in.offset() - 4, track_);
    }
    void line_starts(const EventLine& line) { offset_ = line.offset(); }
    void time_column(const EventLine& line, std::int32_t delta, std::int32_t tick)
    {
        at_ = line.taken();
        delta_ = delta;
        tick_ = tick;
    }
    void channel_event(const Run& run, int status)
    {
        static constexpr RecordNotes::Event kinds[] = {
            RecordNotes::Event::note,    RecordNotes::Event::note,          RecordNotes::Event::pressure_bend,
            RecordNotes::Event::controller, RecordNotes::Event::program, RecordNotes::Event::pressure_bend,
            RecordNotes::Event::pressure_bend};
        mark(run, kinds[(status >> 4) - 8], status & 0x0F, status);
    }
    void system_event(const Run& run, int status)
    {
        switch (status) {
        case 0xF4:
        case 0xF9:
        case 0xFD:
            mark(run, RecordNotes::Event::other, -1, 0); // undefined: no message
            return;
        case 0xF0:
        case 0xF7:
            mark(run, RecordNotes::Event::sysex, -1, 0);
            return;
        case 0xFF:
            mark(run, RecordNotes::Event::meta, -1, 0);
            return;
        default:
            mark(run, RecordNotes::Event::system, -1, 0);
        }
    }
    void running_system_event(const Run& run, int running_status)
    {
        mark(run, running_status == 0xF5 ? RecordNotes::Event::system : RecordNotes::Event::other, -1, 0);
    }

private:
    // Past the end of the last announced track (an end line has been written
    // since the track line), what the loop reads is no event of a track.
    void mark(const Run& run, RecordNotes::Event kind, int channel, int status)
    {
        if (run.track_no != track_) {
            kind = RecordNotes::Event::other;
            channel = -1;
            status = 0;
        }
        notes_.event_line({at_, offset_, kind, channel, status, delta_, tick_});
    }

    RecordNotes& notes_;
    std::int32_t track_ = 0;
    std::uint64_t at_ = 0;
    std::uint64_t offset_ = 0;
    std::int32_t delta_ = 0;
    std::int32_t tick_ = 0;
};

// The record kinds, as the records name them.
enum class Kind : std::uint8_t {
    file,
    header,
    track,
    end,
    note,
    controller,
    program,
    pressure_bend,
    meta,
    sysex,
    system,
    other, // the event kinds in RecordNotes::Event's order up to here
    chunk,
    failure,
};
constexpr const char* kind_names[] = {
    "file", "header", "track",  "end",   "note",  "controller", "program",
    "pressure_bend", "meta", "sysex", "system", "other", "chunk", "failure",
};
static_assert(std::size(kind_names) == static_cast<std::size_t>(Kind::failure) + 1);

Kind kind_of(LineKind kind)
{
    switch (kind) {
    case LineKind::header: return Kind::header;
    case LineKind::track: return Kind::track;
    case LineKind::end: return Kind::end;
    case LineKind::chunk: return Kind::chunk;
    case LineKind::failure: return Kind::failure;
    case LineKind::event:
    case LineKind::other: break;
    }
    return Kind::other;
}

Kind kind_of(RecordNotes::Event kind)
{
    return static_cast<Kind>(static_cast<int>(Kind::note) + static_cast<int>(kind));
}
static_assert(static_cast<int>(Kind::other) - static_cast<int>(Kind::note) ==
              static_cast<int>(RecordNotes::Event::other));

// What is known of a line when it begins.
struct Note {
    std::uint64_t at = 0;
    std::uint64_t offset = 0;
    Kind kind = Kind::other;
    bool owns = true;   // false: it owns no byte, its offset is the next record's
    bool timed = false; // it has a time column
    bool fields = false; // an event's record: the fields of its bytes follow
    int channel = -1;
    int status = 0;
    std::int32_t track = -1; // a track line's number
    std::int32_t delta = 0;
    std::int32_t tick = 0;
    std::uint64_t text_at = 0; // where a meta event's text begins; 0: none
};

// A line waiting for the offset of the record after it.
struct Line {
    std::string text;
    Note note;
    std::int32_t track; // the track being read, or -1
};

constexpr std::size_t max_record_bytes = 65536;

// "00".."ff" for each byte.
struct HexPairs {
    char pairs[512];
    constexpr HexPairs() : pairs()
    {
        constexpr char digits[] = "0123456789abcdef";
        for (int i = 0; i < 256; ++i) {
            pairs[2 * i] = digits[i >> 4];
            pairs[2 * i + 1] = digits[i & 15];
        }
    }
};
constexpr HexPairs hex_pairs;

void put_u64(Writer& w, std::uint64_t value)
{
    char digits[20];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    w.put_bytes(digits, static_cast<std::size_t>(r.ptr - digits));
}

void put_i64(Writer& w, std::int64_t value)
{
    char digits[21];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    w.put_bytes(digits, static_cast<std::size_t>(r.ptr - digits));
}

// A JSON string: `"`, `\` and the control characters escaped, every other
// byte as it is (the UTF-8 listing has no invalid byte).
void put_json_string(Writer& w, std::string_view s)
{
    w.put_char('"');
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        w.put_bytes(s.data() + from, i - from);
        from = i + 1;
        if (c == '"' || c == '\\') {
            const char escaped[2] = {'\\', static_cast<char>(c)};
            w.put_bytes(escaped, 2);
        } else {
            const char escaped[6] = {'\\', 'u', '0', '0', hex_pairs.pairs[2 * c], hex_pairs.pairs[2 * c + 1]};
            w.put_bytes(escaped, 6);
        }
    }
    w.put_bytes(s.data() + from, s.size() - from);
    w.put_char('"');
}

// A variable-length quantity in b[i..n): its value (low 32 bits) and the
// index after it; false when the bytes end inside it.
bool varlen_at(const std::uint8_t* b, std::size_t n, std::size_t& i, std::uint32_t& value)
{
    value = 0;
    while (i < n) {
        const std::uint8_t c = b[i++];
        value = value << 7 | (c & 0x7Fu);
        if ((c & 0x80) == 0) return true;
    }
    return false;
}

// The musical-time fields of a line that has them: the text after the time
// column holds "%11s " for /s and "%11s " for /b. Returns false when the line
// has no such fields.
struct TimeFields {
    bool has_ms = false;
    std::uint64_t ms = 0;
    std::string_view bar;
};

std::string_view next_token(std::string_view s, std::size_t& i)
{
    while (i < s.size() && s[i] == ' ') ++i;
    const std::size_t from = i;
    while (i < s.size() && s[i] != ' ') ++i;
    return s.substr(from, i - from);
}

// "m:ss.mmm" as milliseconds; false for "-".
bool parse_ms(std::string_view t, std::uint64_t& ms)
{
    const std::size_t colon = t.find(':');
    const std::size_t dot = t.find('.');
    if (colon == std::string_view::npos || dot == std::string_view::npos) return false;
    std::uint64_t m = 0, s = 0, f = 0;
    std::from_chars(t.data(), t.data() + colon, m);
    std::from_chars(t.data() + colon + 1, t.data() + dot, s);
    std::from_chars(t.data() + dot + 1, t.data() + t.size(), f);
    ms = (m * 60 + s) * 1000 + f;
    return true;
}

// Which musical-time fields follow the time column of the listing's lines.
struct ShownTimes {
    bool seconds = false;
    bool bars = false;
    bool any() const { return seconds || bars; }
};

// Writes the records as the listing's lines come in.
class Records final : public RecordNotes, public Output {
public:
    Records(Writer& out, Input& bytes, ShownTimes columns) : out_(out), bytes_(bytes), columns_(columns)
    {
        buf_.reset(new std::uint8_t[max_record_bytes]);
        // The name line: the first of every file, owning none of its bytes.
        Note name;
        name.kind = Kind::file;
        name.owns = false;
        notes_.push_back(name);
    }

    // LineNotes
    void line(std::uint64_t at, LineKind kind, std::uint64_t offset) override
    {
        Note n;
        n.at = at;
        n.offset = offset;
        n.kind = kind_of(kind);
        notes_.push_back(n);
    }
    void text_starts(std::uint64_t at) override
    {
        // The meta event's note is the last one told.
        if (!notes_.empty() && notes_.back().kind == Kind::meta) notes_.back().text_at = at;
    }
    void stopped_at(std::uint64_t offset) override { stopped_ = offset; }

    // RecordNotes
    void track_line(std::uint64_t at, std::uint64_t offset, std::int32_t track) override
    {
        Note n;
        n.at = at;
        n.offset = offset;
        n.kind = Kind::track;
        n.track = track;
        notes_.push_back(n);
    }
    void event_line(const EventNote& e) override
    {
        Note n;
        n.at = e.at;
        n.offset = e.offset;
        n.kind = kind_of(e.kind);
        n.timed = true;
        n.fields = e.kind != Event::other;
        n.channel = e.channel;
        n.status = e.status;
        n.delta = e.delta;
        n.tick = e.tick;
        notes_.push_back(n);
    }

    // Output: the listing's bytes, cut into lines.
    void write(const char* data, std::size_t n) override
    {
        while (n > 0) {
            const void* nl = std::memchr(data, '\n', n);
            const std::size_t part = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data) : n;
            line_.append(data, part);
            taken_ += part;
            if (nl == nullptr) return;
            ++taken_;
            line_done();
            data += part + 1;
            n -= part + 1;
        }
    }

    // After the listing: the lines still waiting, the bytes not read, and
    // the status record. `opened`: whether the input could be opened at all.
    void finish(int status, bool opened)
    {
        if (!line_.empty()) line_done();
        const std::uint64_t stopped = std::max(stopped_, last_offset_);
        flush_lines(stopped);
        std::uint64_t size = stopped;
        if (opened) {
            // What the listing did not read, in records of their own.
            for (;;) {
                const std::size_t got = read_bytes(max_record_bytes);
                if (got == 0) break;
                begin_record(size);
                put_hex(got);
                out_.put_text("\",\"kind\":\"unread\"}\n");
                size += got;
            }
        }
        out_.put_text("{\"n\":");
        put_u64(out_, ++count_);
        out_.put_text(",\"kind\":\"status\",\"status\":");
        out_.put_dec(status);
        out_.put_text(",\"size\":");
        if (opened)
            put_u64(out_, size);
        else
            out_.put_text("null");
        out_.put_text("}\n");
    }

private:
    // A whole line of the listing, from line_start_ to taken_: the notes
    // told up to its end say what it is.
    void line_done()
    {
        Note own;
        bool has_own = false;
        bool cut = false;
        while (!notes_.empty() && notes_.front().at < taken_) {
            const Note& n = notes_.front();
            if (n.at <= line_start_) {
                // Of several told at the line's start, the last wrote it: the
                // others wrote nothing.
                own = n;
                has_own = true;
            } else if (n.kind == Kind::end) {
                cut = true; // an end line behind the line's own text
            }
            notes_.pop_front();
        }
        if (has_own) {
            if (own.kind == Kind::track) track_ = own.track;
            if (own.kind != Kind::end) cut_ = {};
            if (own.kind == Kind::track) header_done_ = true;
        } else if (cut_.timed) {
            // The rest of an event that an end line cut: its kind, track and
            // channel, no time, no fields.
            own.kind = cut_.kind;
            own.channel = cut_.channel;
            own.owns = false;
        } else {
            own.kind = header_done_ ? Kind::other : Kind::header;
            own.owns = false;
        }
        if (cut && own.timed) cut_ = own;
        if (own.kind == Kind::header && line_.starts_with("division=")) {
            std::from_chars(line_.data() + 9, line_.data() + line_.size(), division_);
        }
        if (own.owns) {
            own.offset = std::max(own.offset, last_offset_);
            flush_lines(own.offset);
            last_offset_ = own.offset;
        }
        if (own.text_at != 0) own.text_at -= line_start_;
        lines_.push_back({std::move(line_), own, track_});
        line_.clear();
        line_start_ = taken_;
    }

    // The waiting lines, now that the next record begins at `next`.
    void flush_lines(std::uint64_t next)
    {
        for (Line& l : lines_) write_record(l, next);
        lines_.clear();
    }

    void begin_record(std::uint64_t offset)
    {
        out_.put_text("{\"n\":");
        put_u64(out_, ++count_);
        out_.put_text(",\"offset\":");
        put_u64(out_, offset);
        out_.put_text(",\"bytes\":\"");
    }

    // Up to n bytes of the input, from where the records have come, into buf_.
    std::size_t read_bytes(std::size_t n)
    {
        std::size_t got = 0;
        while (got < n) {
            const int c = bytes_.get();
            if (c == end_of_input) break;
            buf_[got++] = static_cast<std::uint8_t>(c);
            bytes_.limit_to(static_cast<std::uint32_t>(n - got));
            got += bytes_.take(buf_.get() + got, n - got);
        }
        return got;
    }

    void put_hex(std::size_t n)
    {
        char pairs[256];
        for (std::size_t i = 0; i < n;) {
            std::size_t k = 0;
            for (; k < sizeof pairs && i < n; k += 2, ++i) std::memcpy(pairs + k, &hex_pairs.pairs[2 * buf_[i]], 2);
            out_.put_bytes(pairs, k);
        }
    }

    void put_null_or(bool has, std::int64_t value)
    {
        if (has)
            put_i64(out_, value);
        else
            out_.put_text("null");
    }

    void write_record(const Line& l, std::uint64_t next)
    {
        const Note& n = l.note;
        const std::uint64_t offset = n.owns ? n.offset : next;
        const std::uint64_t size = next - offset;
        std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(size, max_record_bytes));
        first = read_bytes(first);
        begin_record(offset);
        put_hex(first);
        out_.put_text("\",\"kind\":\"");
        out_.put_text(kind_names[static_cast<int>(n.kind)]);
        out_.put_text("\",\"track\":");
        put_null_or(l.track >= 0, l.track);
        out_.put_text(",\"channel\":");
        put_null_or(n.channel >= 0, n.channel);
        out_.put_text(",\"delta\":");
        put_null_or(n.timed, n.delta);
        out_.put_text(",\"tick\":");
        put_null_or(n.timed, n.tick);
        write_times(l);
        out_.put_text(",\"text\":");
        put_json_string(out_, l.text);
        if (n.fields) write_fields(l, first, size);
        out_.put_text("}\n");
        // The rest of a long line's bytes.
        std::uint64_t at = offset + first;
        while (at < next) {
            const std::size_t got =
                read_bytes(static_cast<std::size_t>(std::min<std::uint64_t>(next - at, max_record_bytes)));
            if (got == 0) break;
            begin_record(at);
            put_hex(got);
            out_.put_text("\",\"kind\":\"more\"}\n");
            at += got;
        }
    }

    // "ms" and "bar" from the line's own fields after its time column.
    void write_times(const Line& l)
    {
        std::string_view ms_text, bar_text;
        if (l.note.timed && columns_.any()) {
            std::size_t i = 0;
            next_token(l.text, i); // the time column
            if (columns_.seconds) ms_text = next_token(l.text, i);
            if (columns_.bars) bar_text = next_token(l.text, i);
        }
        std::uint64_t ms = 0;
        out_.put_text(",\"ms\":");
        if (parse_ms(ms_text, ms))
            put_u64(out_, ms);
        else
            out_.put_text("null");
        out_.put_text(",\"bar\":");
        if (bar_text.empty() || bar_text == "-")
            out_.put_text("null");
        else
            put_json_string(out_, bar_text);
    }

    void field(const char* key, std::int64_t value)
    {
        out_.put_text(",\"");
        out_.put_text(key);
        out_.put_text("\":");
        put_i64(out_, value);
    }
    void flag(const char* key, bool value)
    {
        out_.put_text(",\"");
        out_.put_text(key);
        out_.put_text(value ? "\":true" : "\":false");
    }

    // The fields an event's own bytes hold: `n` of them in buf_, of `size`
    // in all.
    void write_fields(const Line& l, std::size_t n, std::uint64_t size)
    {
        const std::uint8_t* b = buf_.get();
        std::size_t i = 0;
        std::uint32_t value;
        if (!varlen_at(b, n, i, value) || i >= n) return; // the delta time
        const Note& note = l.note;
        switch (note.kind) {
        case Kind::note:
        case Kind::controller:
        case Kind::program:
        case Kind::pressure_bend: {
            const bool running = b[i] < 0x80;
            if (!running) ++i;
            field("status", note.status);
            flag("running", running);
            const int d1 = i < n ? b[i] : -1;
            const int d2 = i + 1 < n ? b[i + 1] : -1;
            auto data = [&](const char* key, int v) {
                if (v >= 0) field(key, v);
            };
            switch (note.status >> 4) {
            case 0x8:
            case 0x9:
                data("key", d1);
                data("velocity", d2);
                break;
            case 0xA:
                data("key", d1);
                data("pressure", d2);
                break;
            case 0xB:
                data("controller", d1);
                data("value", d2);
                break;
            case 0xC:
                data("program", d1);
                break;
            case 0xD:
                data("pressure", d1);
                break;
            case 0xE:
                if (d2 >= 0) field("bend", d1 + d2 * 128 - 8192);
                break;
            }
            return;
        }
        case Kind::meta: {
            ++i; // FF
            if (i >= n) return;
            const int type = b[i++];
            field("type", type);
            std::uint32_t length;
            if (!varlen_at(b, n, i, length)) return;
            field("length", length);
            const std::uint64_t body = i;
            // Body bytes this record holds.
            const std::uint64_t have = size > body ? size - body : 0;
            const std::uint8_t* p = b + i;
            if (type >= 0x01 && type <= 0x08 && note.text_at != 0 && note.text_at <= l.text.size()) {
                out_.put_text(",\"string\":");
                put_json_string(out_, std::string_view(l.text).substr(note.text_at));
            } else if (type == 0x51 && length >= 3 && have >= 3) {
                field("tempo", p[0] << 16 | p[1] << 8 | p[2]);
            } else if (type == 0x58 && length >= 2 && have >= length && signature_counts(p[0], p[1])) {
                field("numerator", p[0]);
                field("denominator", std::int64_t{1} << p[1]);
            } else if (type == 0x59 && length >= 1 && have >= 1) {
                field("sharps", static_cast<std::int8_t>(p[0]));
                if (length >= 2 && have >= 2 && p[1] <= 1) flag("minor", p[1] == 1);
            }
            return;
        }
        case Kind::sysex: {
            ++i; // F0 or F7
            std::uint32_t length;
            if (varlen_at(b, n, i, length)) field("length", length);
            return;
        }
        default:
            return;
        }
    }

    // Whether a time signature makes bars, as the bar:beat:tick column counts
    // them: at least one beat, and a beat that is a whole number of ticks.
    bool signature_counts(int nn, int dd) const
    {
        return nn >= 1 && dd <= 31 && division_ >= 0 &&
               (4 * static_cast<std::uint64_t>(division_)) % (std::uint64_t{1} << dd) == 0;
    }

    Writer& out_;
    Input& bytes_;
    const ShownTimes columns_;
    std::unique_ptr<std::uint8_t[]> buf_;
    std::deque<Note> notes_;
    std::deque<Line> lines_;
    std::string line_;
    std::uint64_t taken_ = 0;
    std::uint64_t line_start_ = 0;
    std::uint64_t last_offset_ = 0;
    std::uint64_t stopped_ = 0;
    std::uint64_t count_ = 0;
    std::int32_t track_ = -1;
    std::int32_t division_ = 0;
    bool header_done_ = false;
    Note cut_; // the event an end line cut, while its rest follows
};

} // namespace

void dump_tracks(Run& run, RecordNotes& notes)
{
    RecordMarks marks(notes);
    event_loop::list_tracks(run, marks);
}

int list_records(const NamedInput& input, Writer& out)
{
    // The second reader of the input, for the bytes of the records.
    Input bytes(input.bytes);
    const bool opened = input.file == nullptr || bytes.open(input.file);
    Records records(out, bytes, ShownTimes{});
    auto listing = std::make_unique<Writer>(records);
    ListOptions options;
    options.charset = Charset::utf8;
    options.notes = &records;
    const int status = list_named(*listing, input, options);
    records.finish(status, opened);
    bytes.close();
    out.flush();
    return status;
}

} // namespace smfscan
