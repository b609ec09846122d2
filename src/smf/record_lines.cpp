#include "smf/record_lines.h"

#include <algorithm>
#include <cstring>

namespace smfscan {

namespace {

RecordKind record_kind(LineKind kind)
{
    switch (kind) {
    case LineKind::header: return RecordKind::header;
    case LineKind::track: return RecordKind::track;
    case LineKind::end: return RecordKind::end;
    case LineKind::chunk: return RecordKind::chunk;
    case LineKind::failure: return RecordKind::failure;
    case LineKind::other: break;
    }
    return RecordKind::other;
}

// The fields of an event's record: what its facts hold of its bytes, each
// with where its bytes end, and what the listing formed on its own line.
void fields_of(const Event& e, std::int32_t division, EventFields& f)
{
    f = EventFields{};
    if (!e.status_read) return;
    f.status_end = e.status_at() + 1;
    f.status = static_cast<std::uint8_t>(e.status);
    f.running = e.running;
    f.data1 = static_cast<std::int16_t>(e.data1);
    f.data2 = static_cast<std::int16_t>(e.data2);
    f.data_first = e.running || (e.data1 >= 0 && !is_channel_status(e.status));
    f.no_status = e.running_status_error;
    // A meta event's type, whatever its kind: one read after the last
    // track's end is no meta record, but its type was read all the same.
    if (e.status == 0xFF) f.type = static_cast<std::int16_t>(e.meta.type);
    switch (e.kind) {
    case EventKind::note:
    case EventKind::controller:
    case EventKind::program:
    case EventKind::pressure_bend:
        break;
    case EventKind::meta: {
        const MetaRead& m = e.meta;
        f.length_read = m.length_read;
        f.length = m.length;
        f.length_size = m.length_size;
        // The label and the body are written once the whole body is read:
        // nothing of them is on a line that an end line cut.
        if (e.cut_at != no_offset || e.abandoned || !m.body_read) break;
        if (m.text) {
            f.formed = Formed::string;
            f.text_at = m.text_at;
        } else if (m.tempo_formed) {
            f.formed = Formed::tempo;
            f.tempo = m.tempo;
        } else if (const auto s = m.signature(); s && signature_counts(s->numerator, s->power, division)) {
            f.formed = Formed::signature;
            f.numerator = static_cast<std::uint8_t>(s->numerator);
            f.power = static_cast<std::uint8_t>(s->power);
        } else if (const auto k = m.key()) {
            f.formed = Formed::key;
            f.sharps = static_cast<std::int8_t>(k->sharps);
            f.mode = static_cast<std::int8_t>(k->mode);
        }
        break;
    }
    case EventKind::sysex:
        f.length_read = e.sysex.length_read;
        f.length = static_cast<std::uint32_t>(e.sysex.length);
        f.length_size = e.sysex.length_size;
        break;
    default:
        break;
    }
}

} // namespace

RecordLines::RecordLines(RecordSink& sink) : sink_(sink)
{
    // The name line: the first of every file, owning none of its bytes.
    LineNote name;
    name.kind = RecordKind::file;
    name.owns = false;
    notes_.push_back(name);
}

void RecordLines::line(std::uint64_t at, LineKind kind, std::uint64_t offset)
{
    LineNote n;
    n.at = at;
    n.offset = offset;
    n.kind = record_kind(kind);
    notes_.push_back(n);
}

void RecordLines::failed(std::uint64_t at, std::uint64_t shown_from, std::uint64_t stopped, const char*)
{
    line(at, LineKind::failure, shown_from);
    stopped_ = stopped;
}

void RecordLines::track_line(std::uint64_t at, std::uint64_t offset, std::int32_t track)
{
    LineNote n;
    n.at = at;
    n.offset = offset;
    n.kind = RecordKind::track;
    n.track = track;
    notes_.push_back(n);
}

void RecordLines::note_of(const Event& e, LineNote& n) const
{
    n.at = e.at;
    n.offset = e.offset;
    n.kind = record_kind(e.kind);
    n.timed = true;
    n.fields = e.kind != EventKind::other;
    n.channel = static_cast<std::int8_t>(e.channel);
    n.delta = e.delta;
    n.tick = e.tick;
    n.times = e.times;
    n.note = note_role(e);
    // Every event's, though only a record with fields shows them (the
    // module's table of events shows them all).
    if (with_fields_) fields_of(e, division_, n.event);
}

// The note of an event's line that begins at `at`: among the notes of lines
// to come, or, when the Writer handed on the line already (an end line behind
// its time column), among the lines waiting for the next record.
LineNote* RecordLines::note_at(std::uint64_t at)
{
    // The notes are in the order of where their lines begin: the last of
    // those that begin at `at` and are timed. (The lines waiting are few,
    // and those of no note of their own begin nowhere in particular.)
    const auto note = std::upper_bound(notes_.begin() + static_cast<std::ptrdiff_t>(first_note_), notes_.end(), at,
                                       [](std::uint64_t a, const LineNote& n) { return a < n.at; });
    for (auto i = note; i != notes_.begin() + static_cast<std::ptrdiff_t>(first_note_) && (i - 1)->at == at; --i)
        if ((i - 1)->timed) return &*(i - 1);
    for (std::size_t i = waiting_; i > 0; --i)
        if (lines_[i - 1]->note.timed && lines_[i - 1]->note.at == at) return &lines_[i - 1]->note;
    return nullptr;
}

// What became known of an event whose line is told already: its kind once
// its status byte is read, and its bytes as they are read.
void RecordLines::update(LineNote& note, const Event& e)
{
    LineNote known;
    note_of(e, known);
    note.kind = known.kind;
    note.fields = known.fields;
    note.channel = known.channel;
    note.note = known.note;
    note.event = known.event;
    if (cut_.timed && cut_.at == note.at) {
        cut_.kind = known.kind;
        cut_.channel = known.channel;
    }
}

void RecordLines::event_cut(const Event& e)
{
    if (LineNote* note = note_at(e.at)) {
        update(*note, e);
    } else if (e.at != cut_event_at_) {
        // The first cut: the line is known as far as it was read.
        cut_event_at_ = e.at;
        note_of(e, notes_.emplace_back());
    }
    // Else its record is written already: the line went before the end
    // line that began a line of its own.
}

void RecordLines::event(const Event& e)
{
    if (e.cut_at == no_offset) {
        // Made whole, then kept: made in the vector, each field would be
        // written twice.
        LineNote n;
        note_of(e, n);
        notes_.push_back(n);
    } else if (LineNote* note = note_at(e.at)) {
        // The bytes read after the cut are the record's as far as it holds
        // them.
        update(*note, e);
    }
}

void RecordLines::write(const char* data, std::size_t n)
{
    const char* p = data;
    const char* const end = data + n;
    const std::uint64_t base = taken_;
    while (p != end) {
        const auto* feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (feed == nullptr) {
            line_.append(p, static_cast<std::size_t>(end - p));
            break;
        }
        taken_ = base + static_cast<std::uint64_t>(feed + 1 - data);
        if (line_.empty()) {
            line_done(std::string_view(p, static_cast<std::size_t>(feed - p)), true);
        } else {
            line_.append(p, static_cast<std::size_t>(feed - p));
            line_done(line_, false);
            line_.clear();
        }
        p = feed + 1;
    }
    taken_ = base + n;
    // The lines that wait on keep their texts, which the bytes held.
    for (std::size_t i = 0; i < waiting_; ++i) {
        RecordLine& l = *lines_[i];
        if (l.text.data() != l.kept.data()) {
            l.kept.assign(l.text);
            l.text = l.kept;
        }
    }
    // The notes of the lines done go; those of the line begun stay.
    if (first_note_ != 0) {
        notes_.erase(notes_.begin(), notes_.begin() + static_cast<std::ptrdiff_t>(first_note_));
        first_note_ = 0;
    }
}

std::uint64_t RecordLines::finish()
{
    if (!line_.empty()) {
        const std::string rest = std::move(line_);
        line_.clear();
        line_done(rest, false);
    }
    const std::uint64_t stopped = std::max(stopped_, last_offset_);
    flush_lines(stopped);
    return stopped;
}

// A whole line of the listing, from line_start_ to taken_, its text without
// its '\n' (if any): the notes told up to its end say what it is.
void RecordLines::line_done(std::string_view text, bool borrowed)
{
    const LineNote* own_note = nullptr;
    bool cut = false;
    bool failed = false;
    while (first_note_ < notes_.size() && notes_[first_note_].at < taken_) {
        const LineNote& n = notes_[first_note_];
        if (n.at <= line_start_) {
            // Of several told at the line's start, the last wrote it: the
            // others wrote nothing.
            own_note = &n;
        } else if (n.kind == RecordKind::end) {
            cut = true; // an end line behind the line's own text
        } else if (n.kind == RecordKind::failure) {
            failed = true; // a message that ends the line ("track 3smfscan:can't read")
        }
        ++first_note_;
    }
    const std::uint64_t start = line_start_;
    line_start_ = taken_;
    // A line told by a note of its own owns its bytes from there: the lines
    // before it go now, and it is the first to wait.
    const bool owns = own_note != nullptr && own_note->owns;
    if (owns) {
        const std::uint64_t offset = std::max(own_note->offset, last_offset_);
        flush_lines(offset);
        last_offset_ = offset;
    }
    // The waiting lines keep their texts' room from line to line.
    if (waiting_ == lines_.size()) lines_.push_back(std::make_unique<RecordLine>());
    RecordLine& l = *lines_[waiting_];
    LineNote& own = l.note;
    if (own_note != nullptr) {
        own = *own_note;
        if (owns) own.offset = last_offset_;
        if (own.kind == RecordKind::track) track_ = own.track;
        if (own.kind != RecordKind::end && cut_.timed) cut_ = {}; // cut_ is either timed or as new
        if (own.kind == RecordKind::track) header_done_ = true;
    } else if (cut_.timed) {
        // The rest of an event that an end line cut: its kind, track and
        // channel, no time, no fields.
        own = LineNote{};
        own.kind = cut_.kind;
        own.channel = cut_.channel;
        own.owns = false;
    } else {
        own = LineNote{};
        own.kind = header_done_ ? RecordKind::other : RecordKind::header;
        own.owns = false;
    }
    if (failed) {
        // The line ends in the failure message: a failure record, which
        // owns the bytes of the line begun before it, with no time and no
        // fields (a track line it cuts was never whole; its number is the
        // track's all the same).
        own.kind = RecordKind::failure;
        own.timed = false;
        own.fields = false;
        own.channel = -1;
    }
    if (cut && own.timed) cut_ = own;
    if (borrowed) {
        l.text = text;
    } else {
        l.kept.assign(text);
        l.text = l.kept;
    }
    l.track = track_;
    l.start = start;
    ++waiting_;
}

// The waiting lines, now that the next record begins at `next`.
void RecordLines::flush_lines(std::uint64_t next)
{
    for (std::size_t i = 0; i < waiting_; ++i) {
        const RecordLine& l = *lines_[i];
        sink_.record({l.note, l.note.offset, l.text, l.track, l.start}, next);
    }
    waiting_ = 0;
}

} // namespace smfscan
