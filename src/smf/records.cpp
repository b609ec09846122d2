// The records' text: each line of the listing as a record of fixed keys, its
// bytes in hexadecimal, its time from the reading's facts, its text as the
// listing has it, and the fields of an event's facts. The records are stored
// straight into the Writer's buffer, a piece of known longest size at a time
// (Writer::line_room, io/store.h): most of a record is short fixed texts and
// numbers.
#include "smf/records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/digits.h"
#include "io/json.h"
#include "io/shortcuts.h"
#include "io/store.h"
#include "io/folders.h"
#include "smf/faults.h"
#include "smf/facts_tee.h"
#include "smf/json_stores.h"
#include "smf/listing.h"
#include "smf/numbered_notes.h"
#include "smf/record_bytes.h"
#include "smf/record_lines.h"
#include "text/names.h"

namespace smfscan {

namespace {

using json_stores::bar_text;
using json_stores::i64;
using json_stores::number_or_null;
using json_stores::u64;

// Each kind's name in a row of 16 bytes, copied whole, and its size.
struct KindName {
    char text[16];
    std::size_t size;
};
constexpr KindName kind_name(const char* name)
{
    KindName k{};
    while (name[k.size] != '\0') {
        k.text[k.size] = name[k.size];
        ++k.size;
    }
    return k;
}
constexpr KindName kind_names[] = {
    kind_name("file"),   // RecordKind::file
    kind_name("header"),
    kind_name("track"),
    kind_name("end"),
    kind_name(event_kind_names[0]), // the event kinds
    kind_name(event_kind_names[1]),
    kind_name(event_kind_names[2]),
    kind_name(event_kind_names[3]),
    kind_name(event_kind_names[4]),
    kind_name(event_kind_names[5]),
    kind_name(event_kind_names[6]),
    kind_name(event_kind_names[7]),
    kind_name("chunk"),
    kind_name("failure"),
};
static_assert(std::size(kind_names) == static_cast<std::size_t>(RecordKind::failure) + 1);

// The number of the record, "n", counted in decimal digits in place: one
// more is nearly always one digit made larger.
class RecordNumber {
public:
    // The next number behind p, stored whole: up to 20 bytes. The digits
    // are copied out first and made one larger in both places: a copy of
    // digits stored just before would wait for the stores to land.
    char* next(char* p)
    {
        std::memcpy(p, digits_, sizeof digits_);
        std::size_t i = size_;
        while (i > 0 && digits_[i - 1] == '9') {
            --i;
            digits_[i] = '0';
            p[i] = '0';
        }
        if (i > 0) {
            ++digits_[i - 1];
            ++p[i - 1];
        } else { // 9..9 to 10..0
            digits_[0] = p[0] = '1';
            digits_[size_] = p[size_] = '0';
            ++size_;
        }
        return p + size_;
    }

    // The last number given.
    std::uint64_t value() const
    {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < size_; ++i) v = v * 10 + static_cast<std::uint64_t>(digits_[i] - '0');
        return v;
    }

private:
    char digits_[max_decimal_digits] = {'0'};
    std::size_t size_ = 1;
};

// Writes the records of the lines as RecordLines hands them on.
class RecordWriter final : public RecordSink {
public:
    RecordWriter(Writer& out, Input& bytes, std::string_view name_hex)
        : out_(out), bytes_(bytes), name_hex_(name_hex)
    {
    }

    // The faults of the file, in the order of their offsets: each goes on
    // the record it belongs to.
    void attach(const std::vector<Fault>* faults) { faults_ = faults; }
    // The links of the note events: for the record numbered `self`, the n of
    // the record of the note's other end, 0 for none; in the order of the
    // records.
    struct Link {
        std::uint64_t self;
        std::uint64_t to;
    };
    void attach(const std::vector<Link>* links) { links_ = links; }

    void record(const LineView& l, std::uint64_t next) override
    {
        const LineNote& n = l.note;
        const std::uint64_t offset = n.owns ? l.offset : next;
        const std::uint64_t size = next - offset;
        const std::span<const std::uint8_t> bytes =
            bytes_.read(static_cast<std::size_t>(std::min<std::uint64_t>(size, RecordBytes::most)));
        const std::size_t first = bytes.size();
        char* p = put_hex(begin_record(offset), bytes);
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
        p = put_times(p, n);
        p = store::text(p, ",\"text\":\"");
        p = put_string(p, l.text);
        p = room_for(p, fields_room);
        *p++ = '"';
        if (n.kind == RecordKind::file && !name_hex_.empty()) {
            p = store::text(p, ",\"file_hex\":\"");
            p = put_string(p, name_hex_);
            p = room_for(p, fields_room);
            *p++ = '"';
        }
        if (n.fields) p = put_fields(p, l, next);
        if (n.note != NoteRole::none) p = put_link(p, n.note);
        p = put_faults(p, offset, n);
        p = store::text(p, "}\n");
        out_.line_done(p);
        // The rest of a long line's bytes.
        std::uint64_t at = offset + first;
        while (at < next) {
            const std::span<const std::uint8_t> more =
                bytes_.read(static_cast<std::size_t>(std::min<std::uint64_t>(next - at, RecordBytes::most)));
            const std::size_t got = more.size();
            if (got == 0) break;
            p = put_hex(begin_record(at), more);
            p = room_for(p, head_room);
            p = store::text(p, "\",\"kind\":\"more\"}\n");
            out_.line_done(p);
            at += got;
        }
    }

    // After the lines: what the listing did not read, from `stopped` on, in
    // records of their own, then the exit record. `opened`: whether the
    // input could be opened at all.
    void finish(std::uint64_t stopped, int status, bool opened)
    {
        std::uint64_t size = stopped;
        if (opened) {
            for (;;) {
                const std::span<const std::uint8_t> unread = bytes_.read(RecordBytes::most);
                const std::size_t got = unread.size();
                if (got == 0) break;
                char* p = put_hex(begin_record(size), unread);
                p = room_for(p, head_room);
                p = store::text(p, "\",\"kind\":\"unread\"}\n");
                out_.line_done(p);
                size += got;
            }
        }
        char* p = out_.line_room(head_room);
        p = store::text(p, "{\"n\":");
        p = number_.next(p);
        p = store::text(p, ",\"kind\":\"exit\",\"exit\":");
        p = store::dec(p, status);
        p = store::text(p, ",\"size\":");
        p = opened ? u64(p, size) : store::text(p, "null");
        p = put_faults(p, no_offset, LineNote{});
        p = store::text(p, "}\n");
        out_.line_done(p);
    }

private:
    // Room for the fixed fields of a record: its number, its offset, the
    // kind and the numbers after it, "ms" and "bar", and the event fields.
    static constexpr std::size_t head_room = 128;
    static constexpr std::size_t middle_room = 512;
    static constexpr std::size_t fields_room = 256;
    static constexpr std::size_t piece = 4096;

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

    // The bytes in hexadecimal.
    char* put_hex(char* p, std::span<const std::uint8_t> bytes)
    {
        const std::uint8_t* b = bytes.data();
        const std::size_t n = bytes.size();
        for (std::size_t i = 0; i < n;) {
            const std::size_t end = std::min(n, i + piece);
            p = room_for(p, 2 * piece);
            for (; i < end; ++i, p += 2) std::memcpy(p, &hex_byte_pairs[2 * b[i]], 2);
        }
        return p;
    }

    // A text escaped for a JSON string, in pieces that fit the Writer's
    // buffer.
    char* put_string(char* p, std::string_view s)
    {
        constexpr std::size_t text_piece = 1024;
        while (s.size() > text_piece) {
            p = room_for(p, json::max_escape * text_piece + 16);
            p = json::put_escaped(p, s.data(), text_piece);
            s.remove_prefix(text_piece);
        }
        p = room_for(p, json::max_escape * text_piece + 16);
        return json::put_escaped(p, s.data(), s.size());
    }

    // "tick", "ms" and "bar" of an event's line, from its facts. Most events
    // share the tick of the event before, and with it these fields: their
    // record text is kept for the next line whose tick and times are the
    // same (SHORTCUT: the same text without it).
    char* put_times(char* p, const LineNote& n)
    {
        if (!n.timed) return store::text(p, ",\"tick\":null,\"ms\":null,\"bar\":null");
        const EventTimes& t = n.times;
        if (times_.size != 0 && times_.tick == n.tick && times_.times == t && shortcuts_on()) {
            std::memcpy(p, times_.text, sizeof times_.text);
            return p + times_.size;
        }
        char* const start = p;
        p = store::text(p, ",\"tick\":");
        p = i64(p, n.tick);
        p = store::text(p, ",\"ms\":");
        p = t.has_ms ? u64(p, t.ms) : store::text(p, "null");
        p = store::text(p, ",\"bar\":");
        if (t.has_bar) {
            *p++ = '"';
            p = bar_text(p, t);
            *p++ = '"';
        } else {
            p = store::text(p, "null");
        }
        times_.tick = n.tick;
        times_.times = t;
        times_.size = static_cast<std::size_t>(p - start);
        std::memcpy(times_.text, start, times_.size);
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

    // The fields of an event's record, which ends at `next`, stored behind p
    // with fields_room, more for a meta event's string.
    char* put_fields(char* p, const LineView& l, std::uint64_t next)
    {
        const LineNote& n = l.note;
        const EventFields& f = n.event;
        // The bytes of each field follow the byte after the delta time: a
        // channel message's data (the first in its place under running
        // status); a meta event's type and length; a system exclusive
        // message's length.
        if (f.status_end == 0 || f.status_end > next) return p;
        const std::uint64_t d1_end = f.running ? f.status_end : f.status_end + 1;
        const int d1 = d1_end <= next ? f.data1 : -1;
        const int d2 = d1_end + 1 <= next ? f.data2 : -1;
        switch (n.kind) {
        case RecordKind::note:
        case RecordKind::controller:
        case RecordKind::program:
        case RecordKind::pressure_bend:
            p = field(p, "status", f.status);
            p = flag(p, "running", f.running);
            switch (f.status >> 4) {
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
        case RecordKind::meta:
            if (f.type < 0 || f.status_end + 1 > next) return p;
            p = field(p, "type", f.type);
            if (!f.length_read || f.status_end + 1 + f.length_size > next) return p;
            p = field(p, "length", f.length);
            switch (f.formed) {
            case Formed::none:
                break;
            case Formed::string:
                // The text is the rest of the line: what comes before it is
                // the tool's own ASCII, which has nothing escaped.
                p = store::text(p, ",\"string\":\"");
                p = put_string(p, l.text.substr(static_cast<std::size_t>(f.text_at - l.start)));
                p = room_for(p, fields_room);
                *p++ = '"';
                break;
            case Formed::tempo:
                p = field(p, "tempo", f.tempo);
                break;
            case Formed::signature:
                p = field(p, "numerator", f.numerator);
                p = field(p, "denominator", std::int64_t{1} << f.power);
                break;
            case Formed::key:
                p = field(p, "sharps", f.sharps);
                if (f.mode == 0 || f.mode == 1) p = flag(p, "minor", f.mode == 1);
                break;
            }
            return p;
        case RecordKind::sysex:
            if (f.length_read && f.status_end + f.length_size <= next) p = field(p, "length", f.length);
            return p;
        default:
            return p;
        }
    }

    // "end" on a note-on's record, the n of the note-off that ends it, and
    // "start" on a note-off's, the n of the note-on it ends; null for none.
    char* put_link(char* p, NoteRole role)
    {
        const std::uint64_t self = number_.value();
        while (links_ != nullptr && next_link_ < links_->size() && (*links_)[next_link_].self < self) ++next_link_;
        const bool known = links_ != nullptr && next_link_ < links_->size() && (*links_)[next_link_].self == self;
        const std::uint64_t to = known ? (*links_)[next_link_].to : 0;
        p = room_for(p, fields_room);
        p = role == NoteRole::on ? store::text(p, ",\"end\":") : store::text(p, ",\"start\":");
        return to != 0 ? u64(p, to) : store::text(p, "null");
    }

    // Whether a fault belongs to a record of this kind at its offset.
    static bool belongs(const Fault& f, const LineNote& n)
    {
        switch (f.anchor) {
        case FaultAnchor::header: return n.kind == RecordKind::header;
        case FaultAnchor::track: return n.kind == RecordKind::track || n.kind == RecordKind::failure;
        case FaultAnchor::event: return n.timed;
        case FaultAnchor::chunk: return n.kind == RecordKind::chunk;
        case FaultAnchor::bytes: return true;
        case FaultAnchor::failure: return n.kind == RecordKind::failure;
        case FaultAnchor::end: return false;
        }
        return false;
    }

    // ",\"faults\":[...]" of the faults that belong to the record at
    // `offset` (no_offset: the exit record, which takes the rest), or
    // nothing.
    char* put_faults(char* p, std::uint64_t offset, const LineNote& n)
    {
        if (faults_ == nullptr) return p;
        while (next_fault_ < faults_->size() && (*faults_)[next_fault_].offset <= offset)
            waiting_faults_.push_back(&(*faults_)[next_fault_++]);
        if (offset == no_offset)
            while (next_fault_ < faults_->size()) waiting_faults_.push_back(&(*faults_)[next_fault_++]);
        bool any = false;
        std::size_t kept = 0;
        for (const Fault* f : waiting_faults_) {
            // One passed by without its record is put on this one rather
            // than lost.
            const bool here = offset == no_offset || f->offset < offset || belongs(*f, n);
            if (!here) {
                waiting_faults_[kept++] = f;
                continue;
            }
            p = room_for(p, fields_room);
            p = any ? store::text(p, ",{\"level\":\"") : store::text(p, ",\"faults\":[{\"level\":\"");
            any = true;
            p = level_of(f->code) == FaultLevel::error ? store::text(p, "error") : store::text(p, "warning");
            p = store::text(p, "\",\"code\":\"");
            const std::string_view code = code_name(f->code);
            std::memcpy(p, code.data(), code.size());
            p += code.size();
            p = store::text(p, "\",\"message\":\"");
            p = put_string(p, f->message);
            p = room_for(p, fields_room);
            p = store::text(p, "\"}");
        }
        waiting_faults_.resize(kept);
        if (any) *p++ = ']';
        return p;
    }

    Writer& out_;
    RecordBytes bytes_;
    std::string_view name_hex_;
    const std::vector<Fault>* faults_ = nullptr;
    std::size_t next_fault_ = 0;
    const std::vector<Link>* links_ = nullptr;
    std::size_t next_link_ = 0;
    std::vector<const Fault*> waiting_faults_; // at the offset of the records being written
    RecordNumber number_;
    // The record text of the last times (put_times); size 0: none yet.
    struct {
        std::int32_t tick = 0;
        EventTimes times;
        char text[80] = {}; // ",\"tick\":...,\"ms\":...,\"bar\":\"...\"", at most 77 bytes
        std::size_t size = 0;
    } times_;
};

// The notes of the first reading, with the numbers of their records: each
// note event's link to the other end of its note.
class LinkNumbers final : public NoteNumbers {
public:
    LinkNumbers() { without_name_line(); }
    std::vector<RecordWriter::Link> links;
    void sort()
    {
        std::sort(links.begin(), links.end(),
                  [](const RecordWriter::Link& a, const RecordWriter::Link& b) { return a.self < b.self; });
    }

private:
    void numbered(const NumberedNote& n) override
    {
        links.push_back({n.on, n.off});
        if (n.off != 0) links.push_back({n.off, n.on});
    }
    void unmatched(const Event&, std::uint64_t, std::uint64_t n, std::int64_t) override { links.push_back({n, 0}); }
};

// The first reading, before any record is written: the faults, each of which
// then goes on the record it belongs to, and the links of the notes.
class RecordFirstReading final : public FactsTo<FirstReadingFacts> {
public:
    RecordFirstReading(RecordWriter& writer, std::optional<std::uint64_t> size)
        : FactsTo(both_), writer_(writer), size_(size), both_(links_, faults_)
    {
        // One pairing of the notes, the links', whose notes the faults take
        // as they are told: the links' facts go first, so that a note's
        // faults come before its event's as the check view has them.
        links_.tell_notes_to(&faults_.notes_from_outside());
    }
    Output* first_listing() override { return &links_.listing(); }
    void first_reading_done(std::uint64_t stopped, bool at_end) override
    {
        // A pipe's size is known when the first reading read it all.
        if (!size_ && at_end) size_ = stopped;
        // The notes still sounding end first, and reach the faults.
        links_.finish();
        writer_.attach(&faults_.finish(stopped, size_));
        links_.sort();
        writer_.attach(&links_.links);
    }

private:
    RecordWriter& writer_;
    std::optional<std::uint64_t> size_;
    FaultFinder faults_;
    LinkNumbers links_;
    FactsTee both_;
};

// The records, from the listing's lines and the facts of its reading.
struct Records {
    Records(Writer& out, Input& bytes, std::string_view name_hex, std::optional<std::uint64_t> size)
        : writer(out, bytes, name_hex), lines(writer), first(writer, size), listing(std::make_unique<Writer>(lines))
    {
    }
    RecordWriter writer;
    RecordLines lines;
    RecordFirstReading first;
    std::unique_ptr<Writer> listing; // of the listing, into `lines`
};

} // namespace

int list_records(const NamedInput& input, Writer& out, std::size_t held_in_memory)
{
    // The second reader of the input, for the bytes of the records. A file
    // that cannot be read twice (a pipe) is opened once: the listing reads it
    // through this reader's spool, which keeps the bytes while the listing
    // and the records both read them; after the listing, the records read
    // the rest alone, and nothing more is kept.
    Input bytes(input.bytes);
    NamedInput listed = input;
    bool opened = true;
    if (input.file != nullptr) {
        opened = bytes.open(input.file) && bytes.prepare_to_read_twice(held_in_memory);
        if (opened && bytes.spooled()) {
            listed.file = nullptr;
            listed.same_as = &bytes;
        }
    }
    const ShownName name = shown_name(input.shown_name);
    listed.shown_name = name.readable;
    std::optional<std::uint64_t> size;
    if (input.file == nullptr)
        size = input.bytes.size();
    else if (listed.file != nullptr)
        size = regular_file_size(input.file);
    // else a spooled input, whose size is known only once it is read.
    Records records(out, bytes, name.hex, size);
    ListOptions options;
    options.charset = Charset::utf8;
    options.columns = TimeColumns{.seconds = true, .bars = true};
    options.facts = &records.lines;
    options.first_facts = &records.first;
    const int status = list_named(*records.listing, listed, options);
    records.writer.finish(records.lines.finish(), status, opened);
    bytes.close();
    out.flush();
    return status;
}

int list_records_cannot_open(std::string_view shown, Writer& out)
{
    Input none(std::span<const std::uint8_t>{});
    const ShownName name = shown_name(shown);
    Records records(out, none, name.hex, std::nullopt);
    Writer& listing = *records.listing;
    listing.put_text("filename=");
    listing.put_bytes(name.readable.data(), name.readable.size());
    listing.put_char('\n');
    records.lines.failed(listing.taken(), 0, 0, "smfscan:can't open");
    listing.put_text("smfscan:can't open\n");
    listing.flush();
    records.writer.finish(records.lines.finish(), 1, false);
    out.flush();
    return 1;
}

} // namespace smfscan
