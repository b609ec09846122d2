// The JSON view: the UTF-8 listing, split into its lines as the Writer hands
// it on, each line written as one record with the bytes it owns. A line is
// kept escaped for a JSON string already, as it is cut from the listing: the
// same pass finds its end and the bytes to escape. The bytes come from a
// second reader of the same input, which follows the records: offsets never
// decrease, so it reads the input once, front to back, and nothing holds more
// than a line and one block of bytes.
#include "smf/records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    void event_time(const EventLine& line, std::int32_t delta, std::int32_t tick)
    {
        notes_.event_starts(line.taken(), offset_, delta, tick);
    }
    void channel_message(const Run&, int, int, int) {}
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
        notes_.event_kind(kind, channel, status);
    }

    RecordNotes& notes_;
    std::int32_t track_ = 0;
    std::uint64_t offset_ = 0;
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
// Each name in a row of 16 bytes, copied whole, and its size.
struct KindName {
    char text[16];
    std::size_t size;
};
template <std::size_t N>
constexpr KindName kind_name(const char (&name)[N])
{
    static_assert(N <= 16);
    KindName k{};
    for (std::size_t i = 0; i + 1 < N; ++i) k.text[i] = name[i];
    k.size = N - 1;
    return k;
}
constexpr KindName kind_names[] = {
    kind_name("file"),          // 0
    kind_name("header"),
    kind_name("track"),
    kind_name("end"),
    kind_name("note"),          // 4
    kind_name("controller"),
    kind_name("program"),
    kind_name("pressure_bend"),
    kind_name("meta"),          // 8
    kind_name("sysex"),
    kind_name("system"),
    kind_name("other"),
    kind_name("chunk"),         // 12
    kind_name("failure"),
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
    std::string text;     // escaped for a JSON string (see plain_run)
    std::size_t size = 0; // its length in the listing
    // How many of its first bytes needed no escaping: up to there the text
    // is the listing's, byte for byte; npos when the whole line is.
    std::size_t plain = std::string::npos;
    Note note;
    std::int32_t track = -1; // the track being read, or -1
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
constexpr HexPairs hex_bytes;

// The records are stored straight into the Writer's buffer, a piece of
// known longest size at a time (Writer::line_room, io/store.h): most of a
// record is short fixed texts and numbers.

// "%u" of 0..255, the most of a record's numbers (a status, a key, a
// velocity, a channel, most delta times): its digits and their count, four
// bytes copied whole.
inline constexpr auto small_decimals = [] {
    std::array<char, 4 * 256> t{};
    for (std::uint32_t v = 0; v < 256; ++v) {
        char* e = &t[4 * v];
        const std::size_t size = v < 10 ? 1 : v < 100 ? 2 : 3;
        decimal_digits(e + size, v);
        e[3] = static_cast<char>(size);
    }
    return t;
}();

// "%llu" and "%lld": the values of 32 bits, nearly all, from the table or
// through the listing's own conversion; the stores may copy a few bytes
// beyond the number, into the room every store here has.
inline char* u32(char* p, std::uint32_t v)
{
    if (v < 256) {
        const char* e = &small_decimals[4 * v];
        std::memcpy(p, e, 4);
        return p + e[3];
    }
    const int digits = v < 1000         ? 3
                       : v < 10000      ? 4
                       : v < 100000     ? 5
                       : v < 1000000    ? 6
                       : v < 10000000   ? 7
                       : v < 100000000  ? 8
                       : v < 1000000000 ? 9
                                        : 10;
    decimal_digits(p + digits, v);
    return p + digits;
}
inline char* u64(char* p, std::uint64_t value)
{
    if (value <= UINT32_MAX) [[likely]]
        return u32(p, static_cast<std::uint32_t>(value));
    return std::to_chars(p, p + 20, value).ptr;
}
inline char* i64(char* p, std::int64_t value)
{
    if (value >= 0 && value <= UINT32_MAX) [[likely]]
        return u32(p, static_cast<std::uint32_t>(value));
    return std::to_chars(p, p + 21, value).ptr;
}
char* number_or_null(char* p, bool has, std::int64_t value)
{
    return has ? i64(p, value) : store::text(p, "null");
}

// A JSON string's characters: `"`, `\` and the control characters escaped,
// every other byte as it is (the UTF-8 listing has no invalid byte).
inline bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// The bytes among the eight at s that need escaping, each marked by the high
// bit of its lane. Flipping bit 1 of every byte swaps '"' (0x22) with 0x20
// and keeps 0x00..0x1F among themselves, so a byte needs escaping when it
// then is below 0x21, or when it is '\\' (0x5C). A borrow may mark the lanes
// above such a byte too, never one below it: the lowest lane marked is the
// first byte.
inline std::uint64_t escape_marks(const char* s)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    std::uint64_t w;
    std::memcpy(&w, s, 8);
    const std::uint64_t flipped = w ^ (ones * 0x02);
    const std::uint64_t backslash = w ^ (ones * 0x5C);
    return (((flipped - ones * 0x21) & ~flipped) | ((backslash - ones) & ~backslash)) & (ones * 0x80);
}

// How many of the first n bytes need no escaping. The listing's line end,
// '\n', is a control character: the first byte after the run ends the line
// or is escaped.
inline std::size_t plain_run(const char* s, std::size_t n)
{
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Sixteen bytes at a time, then eight.
        for (; i + 16 <= n; i += 16) {
            const std::uint64_t first = escape_marks(s + i), second = escape_marks(s + i + 8);
            if ((first | second) != 0)
                return first != 0 ? i + std::countr_zero(first) / 8 : i + 8 + std::countr_zero(second) / 8;
        }
        if (i + 8 <= n) {
            const std::uint64_t marks = escape_marks(s + i);
            if (marks != 0) return i + std::countr_zero(marks) / 8;
            i += 8;
        }
    }
    while (i < n && !needs_escape(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// The escape of a byte that needs one: at most six bytes.
inline void append_escaped(std::string& s, unsigned char c)
{
    if (c == '"' || c == '\\') {
        const char e[2] = {'\\', static_cast<char>(c)};
        s.append(e, 2);
    } else {
        const char e[6] = {'\\', 'u', '0', '0', hex_bytes.pairs[2 * c], hex_bytes.pairs[2 * c + 1]};
        s.append(e, 6);
    }
}
// The same for n bytes stored behind p, up to six for one: the bar field of
// a line read back in its listing's form.
inline char* json_chars(char* p, const char* s, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!needs_escape(c)) {
            *p++ = static_cast<char>(c);
        } else if (c == '"' || c == '\\') {
            *p++ = '\\';
            *p++ = static_cast<char>(c);
        } else {
            p = store::text(p, "\\u00");
            std::memcpy(p, &hex_bytes.pairs[2 * c], 2);
            p += 2;
        }
    }
    return p;
}

// Where the listing's byte `at` of a line begins in the line's escaped text.
std::size_t escaped_at(const Line& l, std::size_t at)
{
    if (at <= l.plain) return at;
    std::size_t i = l.plain;
    for (std::size_t r = l.plain; r < at; ++r) i += l.text[i] != '\\' ? 1 : l.text[i + 1] == 'u' ? 6 : 2;
    return i;
}

// A line's text as the listing has it, from its escaped text.
void unescape(const Line& l, std::string& raw)
{
    raw.assign(l.text, 0, l.plain);
    auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t i = l.plain; i < l.text.size(); ++i) {
        if (l.text[i] != '\\') {
            raw += l.text[i];
        } else if (l.text[i + 1] == 'u') {
            raw += static_cast<char>(hex(l.text[i + 4]) * 16 + hex(l.text[i + 5]));
            i += 5;
        } else {
            raw += l.text[++i];
        }
    }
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

// The next field of a line, blanks before it skipped; i moves past it. The
// musical-time fields are found this way when one is wider than its width.
std::string_view next_token(std::string_view s, std::size_t& i)
{
    while (i < s.size() && s[i] == ' ') ++i;
    const std::size_t from = i;
    while (i < s.size() && s[i] != ' ') ++i;
    return s.substr(from, i - from);
}

// "m:ss.mmm" as milliseconds; false for "-". The field is the tool's own:
// digits only between the separators.
bool parse_ms(std::string_view t, std::uint64_t& ms)
{
    auto digit = [t](std::size_t i) { return static_cast<std::uint64_t>(t[i] - '0'); };
    auto number = [&digit](std::size_t from, std::size_t to) {
        std::uint64_t v = 0;
        for (std::size_t i = from; i < to; ++i) v = v * 10 + digit(i);
        return v;
    };
    const std::size_t n = t.size();
    if (n >= 8 && t[n - 4] == '.' && t[n - 7] == ':') { // two digits of seconds, three of milliseconds
        ms = (number(0, n - 7) * 60 + digit(n - 6) * 10 + digit(n - 5)) * 1000 + digit(n - 3) * 100 +
             digit(n - 2) * 10 + digit(n - 1);
        return true;
    }
    const std::size_t colon = t.find(':');
    const std::size_t dot = t.find('.');
    if (colon == std::string_view::npos || dot == std::string_view::npos) return false;
    ms = (number(0, colon) * 60 + number(colon + 1, dot)) * 1000 + number(dot + 1, n);
    return true;
}

// A field without the blanks in front.
std::string_view trimmed(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    return t.substr(i);
}

// The number of the record, "n", counted in decimal digits in place: one
// more is nearly always one digit made larger.
class RecordNumber {
public:
    // The next number behind p, stored whole: up to 20 bytes.
    char* next(char* p)
    {
        std::size_t i = size_;
        while (i > 0 && digits_[i - 1] == '9') digits_[--i] = '0';
        if (i > 0) {
            ++digits_[i - 1];
        } else { // 9..9 to 10..0
            digits_[0] = '1';
            digits_[size_++] = '0';
        }
        std::memcpy(p, digits_, sizeof digits_);
        return p + size_;
    }

private:
    char digits_[20] = {'0'};
    std::size_t size_ = 1;
};

// Writes the records as the listing's lines come in.
class Records final : public RecordNotes, public Output {
public:
    Records(Writer& out, Input& bytes, TimeColumns columns) : out_(out), bytes_(bytes), columns_(columns)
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
        if (first_note_ < notes_.size() && notes_.back().kind == Kind::meta) notes_.back().text_at = at;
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
    void event_starts(std::uint64_t at, std::uint64_t offset, std::int32_t delta, std::int32_t tick) override
    {
        Note n;
        n.at = at;
        n.offset = offset;
        n.kind = Kind::other;
        n.timed = true;
        n.delta = delta;
        n.tick = tick;
        notes_.push_back(n);
        event_at_ = at;
    }
    void event_kind(Event kind, int channel, int status) override
    {
        // The event's note waits among the notes, or, when the Writer handed
        // on its line already (an end line behind its time column), it is
        // the last line waiting.
        Note* note = nullptr;
        for (std::size_t i = notes_.size(); i > first_note_ && note == nullptr; --i)
            if (notes_[i - 1].timed && notes_[i - 1].at == event_at_) note = &notes_[i - 1];
        if (note == nullptr && waiting_ != 0 && lines_[waiting_ - 1].note.timed && lines_[waiting_ - 1].note.at == event_at_)
            note = &lines_[waiting_ - 1].note;
        if (note == nullptr) return;
        note->kind = kind_of(kind);
        note->fields = kind != Event::other;
        note->channel = channel;
        note->status = status;
        if (waiting_ != 0 && note == &lines_[waiting_ - 1].note && cut_.timed && cut_.at == note->at) cut_ = *note;
    }

    // Output: the listing's bytes, cut into lines.
    void write(const char* data, std::size_t n) override
    {
        const char* const start = data;
        const char* const end = data + n;
        const std::uint64_t base = taken_;
        while (data != end) {
            const std::size_t run = plain_run(data, static_cast<std::size_t>(end - data));
            line_.append(data, run);
            data += run;
            if (data == end) break;
            const auto c = static_cast<unsigned char>(*data++);
            if (c == '\n') {
                taken_ = base + static_cast<std::uint64_t>(data - start);
                line_done(taken_ - 1 - line_start_);
            } else {
                if (line_plain_ == std::string::npos) line_plain_ = line_.size();
                append_escaped(line_, c);
            }
        }
        taken_ = base + n;
        // The notes of the lines done go; those of the line begun stay.
        notes_.erase(notes_.begin(), notes_.begin() + static_cast<std::ptrdiff_t>(first_note_));
        first_note_ = 0;
    }

    // After the listing: the lines still waiting, the bytes not read, and
    // the status record. `opened`: whether the input could be opened at all.
    void finish(int status, bool opened)
    {
        if (!line_.empty()) line_done(taken_ - line_start_);
        const std::uint64_t stopped = std::max(stopped_, last_offset_);
        flush_lines(stopped);
        std::uint64_t size = stopped;
        if (opened) {
            // What the listing did not read, in records of their own.
            for (;;) {
                const std::size_t got = read_bytes(max_record_bytes);
                if (got == 0) break;
                char* p = put_hex(begin_record(size), got);
                p = room_for(p, head_room);
                p = store::text(p, "\",\"kind\":\"unread\"}\n");
                out_.line_done(p);
                size += got;
            }
        }
        char* p = out_.line_room(head_room);
        p = store::text(p, "{\"n\":");
        p = number_.next(p);
        p = store::text(p, ",\"kind\":\"status\",\"status\":");
        p = store::dec(p, status);
        p = store::text(p, ",\"size\":");
        p = opened ? u64(p, size) : store::text(p, "null");
        p = store::text(p, "}\n");
        out_.line_done(p);
    }

private:
    // A whole line of the listing, from line_start_ to taken_, `size` bytes
    // before its '\n' (if any): the notes told up to its end say what it is.
    void line_done(std::uint64_t size)
    {
        const Note* own_note = nullptr;
        bool cut = false;
        bool failed = false;
        while (first_note_ < notes_.size() && notes_[first_note_].at < taken_) {
            const Note& n = notes_[first_note_];
            if (n.at <= line_start_) {
                // Of several told at the line's start, the last wrote it: the
                // others wrote nothing.
                own_note = &n;
            } else if (n.kind == Kind::end) {
                cut = true; // an end line behind the line's own text
            } else if (n.kind == Kind::failure) {
                failed = true; // a message that ends the line ("track 3smfscan:can't read")
            }
            ++first_note_;
        }
        const bool has_own = own_note != nullptr;
        Note own = has_own ? *own_note : Note{};
        if (has_own) {
            if (own.kind == Kind::track) track_ = own.track;
            if (own.kind != Kind::end && cut_.timed) cut_ = {}; // cut_ is either timed or as new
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
        if (failed) {
            // The line ends in the failure message: a failure record, which
            // owns the bytes of the line begun before it, with no time and
            // no fields (a track line it cuts was never whole; its number is
            // the track's all the same).
            own.kind = Kind::failure;
            own.timed = false;
            own.fields = false;
            own.channel = -1;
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
        // The waiting lines keep their texts' room from line to line.
        if (waiting_ == lines_.size()) lines_.emplace_back();
        Line& l = lines_[waiting_++];
        l.text.swap(line_);
        l.size = static_cast<std::size_t>(size);
        l.plain = line_plain_;
        l.note = own;
        l.track = track_;
        line_.clear();
        line_plain_ = std::string::npos;
        line_start_ = taken_;
    }

    // The waiting lines, now that the next record begins at `next`.
    void flush_lines(std::uint64_t next)
    {
        for (std::size_t i = 0; i < waiting_; ++i) write_record(lines_[i], next);
        waiting_ = 0;
    }

    // Room for the fixed fields of a record: its number, its offset, the
    // kind and the numbers after it, "ms" and "bar" (a /b field is at most
    // 32 bytes), and the event fields.
    static constexpr std::size_t head_room = 128;
    static constexpr std::size_t middle_room = 512;
    static constexpr std::size_t fields_room = 256;

    // Room for n more bytes behind p, a position in the Writer's buffer lent
    // out: what is stored up to p handed back and the buffer lent again when
    // it is full.
    char* room_for(char* p, std::size_t n)
    {
        if (out_.has_room(p, n)) [[likely]]
            return p;
        out_.line_done(p);
        return out_.line_room(n);
    }

    // A record's start, up to its bytes; the buffer stays lent.
    char* begin_record(std::uint64_t offset)
    {
        char* p = out_.line_room(head_room);
        p = store::text(p, "{\"n\":");
        p = number_.next(p);
        p = store::text(p, ",\"offset\":");
        p = u64(p, offset);
        return store::text(p, ",\"bytes\":\"");
    }

    // Up to n bytes of the input, from where the records have come, into buf_.
    std::size_t read_bytes(std::size_t n)
    {
        std::size_t got = 0;
        while (got < n) {
            const int c = bytes_.get(); // a new block when the one read is done
            if (c == end_of_input) break;
            buf_[got++] = static_cast<std::uint8_t>(c);
            bytes_.limit_to(static_cast<std::uint32_t>(n - got));
            got += bytes_.take(buf_.get() + got, n - got);
        }
        return got;
    }

    // The first n bytes of buf_ in hexadecimal.
    char* put_hex(char* p, std::size_t n)
    {
        constexpr std::size_t piece = 4096;
        for (std::size_t i = 0; i < n;) {
            const std::size_t end = std::min(n, i + piece);
            p = room_for(p, 2 * piece);
            for (; i < end; ++i, p += 2) std::memcpy(p, &hex_bytes.pairs[2 * buf_[i]], 2);
        }
        return p;
    }

    // Text escaped already, in pieces that fit the Writer's buffer.
    char* put_escaped(char* p, std::string_view s)
    {
        constexpr std::size_t piece = 4096;
        while (s.size() > piece) {
            p = room_for(p, piece);
            std::memcpy(p, s.data(), piece);
            p += piece;
            s.remove_prefix(piece);
        }
        p = room_for(p, piece);
        std::memcpy(p, s.data(), s.size());
        return p + s.size();
    }

    void write_record(const Line& l, std::uint64_t next)
    {
        const Note& n = l.note;
        const std::uint64_t offset = n.owns ? n.offset : next;
        const std::uint64_t size = next - offset;
        std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(size, max_record_bytes));
        first = read_bytes(first);
        char* p = put_hex(begin_record(offset), first);
        p = room_for(p, middle_room);
        p = store::text(p, "\",\"kind\":\"");
        const KindName& kind = kind_names[static_cast<int>(n.kind)];
        std::memcpy(p, kind.text, sizeof kind.text);
        p += kind.size;
        p = store::text(p, "\",\"track\":");
        p = number_or_null(p, l.track >= 0, l.track);
        p = store::text(p, ",\"channel\":");
        p = number_or_null(p, n.channel >= 0, n.channel);
        p = store::text(p, ",\"delta\":");
        p = number_or_null(p, n.timed, n.delta);
        p = write_times(p, l);
        p = store::text(p, ",\"text\":\"");
        p = put_escaped(p, l.text);
        p = room_for(p, fields_room);
        *p++ = '"';
        if (n.fields) p = write_fields(p, l, first, size);
        p = store::text(p, "}\n");
        out_.line_done(p);
        // The rest of a long line's bytes.
        std::uint64_t at = offset + first;
        while (at < next) {
            const std::size_t got =
                read_bytes(static_cast<std::size_t>(std::min<std::uint64_t>(next - at, max_record_bytes)));
            if (got == 0) break;
            p = put_hex(begin_record(at), got);
            p = room_for(p, head_room);
            p = store::text(p, "\",\"kind\":\"more\"}\n");
            out_.line_done(p);
            at += got;
        }
    }

    // Whether a line has both columns' usual fields, "mmmm:ss.mmm" and
    // "bbbb:bb:ttt" with blanks in front of the first number (see
    // store::time_field), each in its width after the time column.
    static bool usual_times(std::string_view t)
    {
        return t.size() >= 34 && t[9] == ' ' && t[14] == ':' && t[17] == '.' && t[21] == ' ' && t[25] != ' ' &&
               t[26] == ':' && t[29] == ':' && t[33] == ' ';
    }
    // "tick", then "ms" and "bar" of those fields, read at their places. Most
    // events share the tick of the event before, and with it these fields:
    // their record text is kept for the next line whose tick and fields are
    // the same.
    char* write_usual_times(char* p, std::int32_t tick, std::string_view t)
    {
        if (times_.size != 0 && times_.tick == tick && std::memcmp(times_.fields, t.data() + 10, 24) == 0) {
            std::memcpy(p, times_.text, sizeof times_.text);
            return p + times_.size;
        }
        char* const start = p;
        p = store::text(p, ",\"tick\":");
        p = i64(p, tick);
        auto digit = [t](std::size_t i) { return static_cast<std::uint64_t>(t[i] - '0'); };
        std::uint64_t minutes = 0;
        for (std::size_t i = 10; i < 14; ++i)
            if (t[i] != ' ') minutes = minutes * 10 + digit(i);
        p = store::text(p, ",\"ms\":");
        p = u64(p, (minutes * 60 + digit(15) * 10 + digit(16)) * 1000 + digit(18) * 100 + digit(19) * 10 + digit(20));
        p = store::text(p, ",\"bar\":\"");
        std::size_t from = 22;
        while (t[from] == ' ') ++from; // at most three blanks
        // 8 to 11 bytes, in two copies that overlap.
        const std::size_t size = 33 - from;
        std::memcpy(p, t.data() + from, 8);
        std::memcpy(p + size - 4, t.data() + from + size - 4, 4);
        p += size;
        *p++ = '"';
        times_.tick = tick;
        std::memcpy(times_.fields, t.data() + 10, 24);
        times_.size = static_cast<std::size_t>(p - start);
        std::memcpy(times_.text, start, times_.size);
        return p;
    }

    // "tick", then "ms" and "bar" from the line's own fields after its time
    // column.
    char* write_times(char* p, const Line& l)
    {
        std::string_view ms_text, bar_text;
        // The fields are the tool's own and never escaped; only a line with
        // something escaped is read in its listing's form, to be sure.
        const bool plain = l.plain == std::string::npos;
        if (l.note.timed && columns_.any()) {
            if (!plain) unescape(l, raw_);
            const std::string_view t = plain ? std::string_view(l.text) : std::string_view(raw_);
            if (columns_.seconds && columns_.bars && usual_times(t)) return write_usual_times(p, l.note.tick, t);
            // Nearly always each field fits its width: "%9ld " then "%11s "
            // for each column, at fixed places.
            const std::size_t fields = (columns_.seconds ? 1 : 0) + (columns_.bars ? 1 : 0);
            if (t.size() >= 10 + 12 * fields && t[9] == ' ' && t[21] == ' ' && (fields == 1 || t[33] == ' ')) {
                const std::string_view first = trimmed(t.substr(10, 11)), second = trimmed(t.substr(22, 11));
                if (columns_.seconds) {
                    ms_text = first;
                    bar_text = second;
                } else {
                    bar_text = first;
                }
                if (fields == 1 && columns_.seconds) bar_text = {};
            } else {
                std::size_t i = 0;
                next_token(t, i); // the time column
                if (columns_.seconds) ms_text = next_token(t, i);
                if (columns_.bars) bar_text = next_token(t, i);
            }
        }
        p = store::text(p, ",\"tick\":");
        p = number_or_null(p, l.note.timed, l.note.tick);
        std::uint64_t ms = 0;
        p = store::text(p, ",\"ms\":");
        p = parse_ms(ms_text, ms) ? u64(p, ms) : store::text(p, "null");
        p = store::text(p, ",\"bar\":");
        if (bar_text.empty() || bar_text == "-" || bar_text.size() > 32) return store::text(p, "null");
        *p++ = '"';
        if (plain) { // nothing to escape
            std::memcpy(p, bar_text.data(), bar_text.size());
            p += bar_text.size();
        } else {
            p = json_chars(p, bar_text.data(), bar_text.size());
        }
        *p++ = '"';
        return p;
    }

    template <std::size_t N>
    static char* field(char* p, const char (&key)[N], std::int64_t value)
    {
        p = store::text(p, ",\"");
        p = store::text(p, key);
        p = store::text(p, "\":");
        return i64(p, value);
    }
    template <std::size_t N>
    static char* flag(char* p, const char (&key)[N], bool value)
    {
        p = store::text(p, ",\"");
        p = store::text(p, key);
        return value ? store::text(p, "\":true") : store::text(p, "\":false");
    }

    // The fields an event's own bytes hold: `n` of them in buf_, of `size`
    // in all, stored behind p with fields_room, more for a meta event's
    // string.
    char* write_fields(char* p, const Line& l, std::size_t n, std::uint64_t size)
    {
        const std::uint8_t* b = buf_.get();
        std::size_t i = 0;
        std::uint32_t value;
        if (!varlen_at(b, n, i, value) || i >= n) return p; // the delta time
        const Note& note = l.note;
        switch (note.kind) {
        case Kind::note:
        case Kind::controller:
        case Kind::program:
        case Kind::pressure_bend: {
            const bool running = b[i] < 0x80;
            if (!running) ++i;
            p = field(p, "status", note.status);
            p = flag(p, "running", running);
            const int d1 = i < n ? b[i] : -1;
            const int d2 = i + 1 < n ? b[i + 1] : -1;
            switch (note.status >> 4) {
            case 0x8:
            case 0x9:
                if (d1 >= 0) p = field(p, "key", d1);
                if (d2 >= 0) p = field(p, "velocity", d2);
                break;
            case 0xA:
                if (d1 >= 0) p = field(p, "key", d1);
                if (d2 >= 0) p = field(p, "pressure", d2);
                break;
            case 0xB:
                if (d1 >= 0) p = field(p, "controller", d1);
                if (d2 >= 0) p = field(p, "value", d2);
                break;
            case 0xC:
                if (d1 >= 0) p = field(p, "program", d1);
                break;
            case 0xD:
                if (d1 >= 0) p = field(p, "pressure", d1);
                break;
            case 0xE:
                if (d2 >= 0) p = field(p, "bend", d1 + d2 * 128 - 8192);
                break;
            }
            return p;
        }
        case Kind::meta: {
            ++i; // FF
            if (i >= n) return p;
            const int type = b[i++];
            p = field(p, "type", type);
            std::uint32_t length;
            if (!varlen_at(b, n, i, length)) return p;
            p = field(p, "length", length);
            // Body bytes this record holds.
            const std::uint64_t have = size > i ? size - i : 0;
            const std::uint8_t* body = b + i;
            if (type >= 0x01 && type <= 0x08 && note.text_at != 0 && note.text_at <= l.size) {
                p = store::text(p, ",\"string\":\"");
                p = put_escaped(p, std::string_view(l.text).substr(escaped_at(l, note.text_at)));
                p = room_for(p, fields_room);
                *p++ = '"';
            } else if (type == 0x51 && length >= 3 && have >= 3) {
                p = field(p, "tempo", body[0] << 16 | body[1] << 8 | body[2]);
            } else if (type == 0x58 && length >= 2 && have >= length && signature_counts(body[0], body[1])) {
                p = field(p, "numerator", body[0]);
                p = field(p, "denominator", std::int64_t{1} << body[1]);
            } else if (type == 0x59 && length >= 1 && have >= 1) {
                p = field(p, "sharps", static_cast<std::int8_t>(body[0]));
                if (length >= 2 && have >= 2 && body[1] <= 1) p = flag(p, "minor", body[1] == 1);
            }
            return p;
        }
        case Kind::sysex: {
            ++i; // F0 or F7
            std::uint32_t length;
            if (varlen_at(b, n, i, length)) p = field(p, "length", length);
            return p;
        }
        default:
            return p;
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
    const TimeColumns columns_;
    std::unique_ptr<std::uint8_t[]> buf_;
    std::vector<Note> notes_; // from first_note_ on: the notes of lines to come
    std::size_t first_note_ = 0;
    std::vector<Line> lines_;
    std::size_t waiting_ = 0; // lines_[0..waiting_) wait for the next offset
    std::string line_; // the line being cut, escaped
    std::size_t line_plain_ = std::string::npos; // as Line::plain
    std::string raw_; // a line with something escaped, as the listing has it
    std::uint64_t taken_ = 0;
    std::uint64_t line_start_ = 0;
    std::uint64_t last_offset_ = 0;
    std::uint64_t stopped_ = 0;
    RecordNumber number_;
    std::int32_t track_ = -1;
    std::int32_t division_ = 0;
    bool header_done_ = false;
    Note cut_; // the event an end line cut, while its rest follows
    // The record text of the last usual time fields (write_usual_times);
    // size 0: none yet.
    struct {
        std::int32_t tick = 0;
        char fields[24] = {}; // the line's bytes 10..33: both fields
        char text[80] = {};   // ",\"tick\":...,\"ms\":...,\"bar\":\"...\"", at most 65 bytes
        std::size_t size = 0;
    } times_;
    std::uint64_t event_at_ = 0; // where the last event's line begins
};

} // namespace

void dump_tracks(Run& run, RecordNotes& notes, const TimeMaps& maps, TimeColumns columns)
{
    RecordMarks marks(notes);
    event_loop::list_tracks(run, marks, ColumnsClock(maps, columns));
}

int list_records(const NamedInput& input, Writer& out)
{
    // The second reader of the input, for the bytes of the records. A file
    // that cannot be read twice (a pipe) is held in memory, and the listing
    // reads it there.
    Input bytes(input.bytes);
    NamedInput listed = input;
    bool opened = true;
    if (input.file != nullptr) {
        opened = bytes.open(input.file) && bytes.prepare_to_read_twice();
        const std::span<const std::uint8_t> held = bytes.whole_in_memory();
        if (opened && !held.empty()) {
            listed.file = nullptr;
            listed.bytes = held;
        }
    }
    const TimeColumns columns{.seconds = true, .bars = true};
    Records records(out, bytes, columns);
    auto listing = std::make_unique<Writer>(records);
    ListOptions options;
    options.charset = Charset::utf8;
    options.columns = columns;
    options.notes = &records;
    const int status = list_named(*listing, listed, options);
    records.finish(status, opened);
    bytes.close();
    out.flush();
    return status;
}

int list_records_cannot_open(std::string_view shown_name, Writer& out)
{
    Input none(std::span<const std::uint8_t>{});
    Records records(out, none, TimeColumns{.seconds = true, .bars = true});
    auto listing = std::make_unique<Writer>(records);
    listing->put_text("filename=");
    listing->put_bytes(shown_name.data(), shown_name.size());
    listing->put_char('\n');
    records.line(listing->taken(), LineKind::failure, 0);
    listing->put_text("smfscan:can't open\n");
    listing->flush();
    records.finish(1, false);
    out.flush();
    return 1;
}

} // namespace smfscan
