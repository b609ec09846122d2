#include "smf/faults.h"

#include <algorithm>
#include <cstdio>

#include "decoders/decoders.h"

namespace smfscan {

const FaultKind fault_kinds[fault_code_count] = {
    {"not_midi", FaultLevel::error},                  // not_midi
    {"header_short", FaultLevel::error},              // header_short
    {"header_length", FaultLevel::error},             // header_length
    {"format_unknown", FaultLevel::error},            // format_unknown
    {"format0_tracks", FaultLevel::error},            // format0_tracks
    {"division_zero", FaultLevel::error},             // division_zero
    {"smpte_rate", FaultLevel::error},                // smpte_rate
    {"tracks_missing", FaultLevel::error},            // tracks_missing
    {"tracks_extra", FaultLevel::error},              // tracks_extra
    {"track_cut", FaultLevel::error},                 // track_cut
    {"event_past_chunk", FaultLevel::error},          // event_past_chunk
    {"end_of_track_missing", FaultLevel::error},      // end_of_track_missing
    {"events_after_end_of_track", FaultLevel::error}, // events_after_end_of_track
    {"data_byte_high", FaultLevel::error},            // data_byte_high
    {"running_status_error", FaultLevel::error},      // running_status_error
    {"undefined_status", FaultLevel::error},          // undefined_status
    {"varlen_long", FaultLevel::error},               // varlen_long
    {"meta_length", FaultLevel::error},               // meta_length
    {"key_signature", FaultLevel::error},             // key_signature
    {"smpte_offset", FaultLevel::error},              // smpte_offset
    {"time_signature", FaultLevel::error},            // time_signature
    {"tempo_zero", FaultLevel::error},                // tempo_zero
    {"roland_checksum", FaultLevel::error},           // roland_checksum
    {"note_unterminated", FaultLevel::warning},       // note_unterminated
    {"note_off_unmatched", FaultLevel::warning},      // note_off_unmatched
    {"unknown_chunks", FaultLevel::warning},          // unknown_chunks
    {"debris", FaultLevel::warning},                  // debris
    {"system_message", FaultLevel::warning},          // system_message
    {"sysex_unterminated", FaultLevel::warning},      // sysex_unterminated
    {"riff_size", FaultLevel::warning},               // riff_size
    {"cant_open", FaultLevel::error},                 // cant_open
    {"cant_close", FaultLevel::error},                // cant_close
};

namespace {

// "x%02x", as the listing shows a byte.
std::string hex(int v)
{
    char t[16];
    std::snprintf(t, sizeof t, "x%02x", static_cast<unsigned>(v));
    return t;
}

std::string number(std::int64_t v)
{
    return std::to_string(v);
}

// "track T, tick N: ", the place of an event's fault.
std::string at_event(const Event& e)
{
    return "track " + number(e.track) + ", tick " + number(e.tick) + ": ";
}

// What a channel message's data bytes are, by its status.
const char* first_data_name(int status)
{
    switch (status >> 4) {
    case 0x8: return "note-off key";
    case 0x9: return "note-on key";
    case 0xA: return "key-pressure key";
    case 0xB: return "controller number";
    case 0xC: return "program";
    case 0xD: return "channel pressure";
    default: return "pitch bend low bits";
    }
}
const char* second_data_name(int status)
{
    switch (status >> 4) {
    case 0x8: return "note-off velocity";
    case 0x9: return "note-on velocity";
    case 0xA: return "key pressure";
    case 0xB: return "controller value";
    default: return "pitch bend high bits";
    }
}

// The lengths a meta event of a fixed length may have; none for the others.
bool fixed_length_allowed(int type, std::uint32_t length, bool& fixed)
{
    fixed = true;
    switch (type) {
    case meta_type::sequence_number: return length == 0 || length == 2;
    case meta_type::channel_prefix:
    case meta_type::port: return length == 1;
    case meta_type::end_of_track: return length == 0;
    case meta_type::tempo: return length == 3;
    case meta_type::smpte_offset: return length == 5;
    case meta_type::time_signature: return length == 4;
    case meta_type::key_signature: return length == 2;
    default: fixed = false; return true;
    }
}

const char* meta_name(int type)
{
    switch (type) {
    case meta_type::sequence_number: return "sequence number";
    case meta_type::channel_prefix: return "channel prefix";
    case meta_type::port: return "port";
    case meta_type::end_of_track: return "End of Track";
    case meta_type::tempo: return "tempo";
    case meta_type::smpte_offset: return "SMPTE offset";
    case meta_type::time_signature: return "time signature";
    default: return "key signature";
    }
}

} // namespace

void FaultFinder::add(FaultCode code, std::uint64_t offset, FaultAnchor anchor, std::string message)
{
    faults_.push_back({offset, code, anchor, std::move(message)});
}

std::uint64_t FaultFinder::record_offset(const Event& e) const
{
    // An event that an end line cut: its record began before that line.
    if (e.at == cut_record_at_) return cut_record_offset_;
    return std::max(e.offset, last_line_offset_);
}

void FaultFinder::add_event(FaultCode code, const Event& e, std::string message)
{
    add(code, record_offset(e), FaultAnchor::event, at_event(e) + message);
}

void FaultFinder::riff(const RiffFacts& r)
{
    riff_ = r;
}

void FaultFinder::header_length(std::uint32_t length, int used)
{
    const std::uint64_t field = (riff_ ? riff_->data_chunk_at + 8 : 0) + 4;
    if (used < 6) {
        header_short_ = true;
        add(FaultCode::header_short, field, FaultAnchor::header,
            "the header chunk holds " + number(used) + " bytes, fewer than its 6 of format, tracks and division");
    }
    if (length != 6)
        add(FaultCode::header_length, field, FaultAnchor::header,
            "the header chunk's length is " + number(length) + ", not 6");
}

void FaultFinder::header(const HeaderFacts& h)
{
    header_read_ = true;
    header_ = h;
    // The fields of a short header are what an earlier read left: the
    // header is short, and that is all.
    if (h.length_used < 6) return;
    if (h.format_word > 2)
        add(FaultCode::format_unknown, h.body_at, FaultAnchor::header,
            "format " + number(h.format_word) + " is none of 0, 1 and 2");
    if (h.format_word == 0 && h.track_count != 1)
        add(FaultCode::format0_tracks, h.body_at + 2, FaultAnchor::header,
            "format 0 announces " + number(h.track_count) + " tracks, not 1");
    const int hi = h.division >> 8;
    const int lo = h.division & 0xFF;
    if (h.division == 0) {
        add(FaultCode::division_zero, h.body_at + 4, FaultAnchor::header, "the division is 0 ticks per quarter note");
    } else if (hi >= 0x80) {
        const int fps = 256 - hi;
        if (fps != 24 && fps != 25 && fps != 29 && fps != 30)
            add(FaultCode::smpte_rate, h.body_at + 4, FaultAnchor::header,
                "the SMPTE division's rate is " + number(fps) + " frames a second, none of 24, 25, 29 and 30");
        else if (lo == 0)
            add(FaultCode::smpte_rate, h.body_at + 4, FaultAnchor::header, "the SMPTE division has 0 ticks per frame");
    }
}

void FaultFinder::line(std::uint64_t, LineKind kind, std::uint64_t offset)
{
    if (own_pairing_) pairing_.line(0, kind, offset);

    if (kind == LineKind::end) {
        track_ends(offset);
        last_end_at_ = offset;
    }
    last_line_offset_ = std::max(last_line_offset_, offset);
}

void FaultFinder::failed(std::uint64_t, std::uint64_t shown_from, std::uint64_t, const char* message)
{
    if (own_pairing_) pairing_.failed(0, shown_from, 0, message);

    const std::string_view m(message);
    if (m == "smfscan:this file is not midi file") {
        add(FaultCode::not_midi, shown_from, FaultAnchor::failure,
            header_read_ ? "no track chunk where one must be" : "no header chunk where one must be");
    } else if (m == "smfscan:can't close") {
        add(FaultCode::cant_close, shown_from, FaultAnchor::end, "the system could not close the file");
    } else if (m == "smfscan:can't read" && !header_read_ && !header_short_) {
        header_short_ = true;
        add(FaultCode::header_short, shown_from, FaultAnchor::failure, "the input ends inside the header");
    }
    last_line_offset_ = std::max(last_line_offset_, shown_from);
}

void FaultFinder::track_line(std::uint64_t, std::uint64_t offset, std::int32_t track)
{
    if (own_pairing_) pairing_.track_line(0, offset, track);

    // Between the last announced track (or one after it) and this one, the
    // bytes after a chunk's end were read as debris.
    if (tracks_read_ > 0 && at_or_past_last_announced(track_, header_.track_count)) debris_until(offset);
    if (open_sysex_) {
        faults_.push_back(*open_sysex_);
        open_sysex_.reset();
    }
    ++tracks_read_;
    track_ = track;
    tag_at_ = offset;
    chunk_end_known_ = false;
    track_line_open_ = true;
    ended_ = false;
    last_line_offset_ = std::max(last_line_offset_, offset);
    if (track >= header_.track_count)
        add(FaultCode::tracks_extra, offset, FaultAnchor::track,
            "track " + number(track) + " is a chunk after the " + number(header_.track_count) +
                " tracks the header announces");
}

void FaultFinder::events_begin(std::int32_t length)
{
    if (own_pairing_) pairing_.events_begin(length);

    track_line_open_ = false;
    chunk_end_ = tag_at_ + 8 + static_cast<std::uint64_t>(length > 0 ? length : 0);
    chunk_end_known_ = true;
    debris_record_.reset();
    in_chunk_ = true;
    last_was_eot_ = false;
    any_event_ = false;
    eot_seen_ = false;
    after_eot_told_ = false;
}

// The first end line after a track line, or the reading's end without one:
// the chunk's last event is known.
void FaultFinder::track_ends(std::uint64_t)
{
    if (!in_chunk_) return;
    in_chunk_ = false;
    ended_ = true;
    if (open_sysex_) {
        faults_.push_back(*open_sysex_);
        open_sysex_.reset();
    }
    // An End of Track followed by events is events_after_end_of_track.
    if (!last_was_eot_ && !eot_seen_)
        add(FaultCode::end_of_track_missing, tag_at_, FaultAnchor::track,
            "track " + number(track_) + (any_event_ ? ": its last event is no End of Track (FF 2F 00)"
                                                     : ": no End of Track (FF 2F 00), no event at all"));
}

void FaultFinder::debris_until(std::uint64_t stop)
{
    if (chunk_end_known_ && stop > chunk_end_)
        add(FaultCode::debris, debris_record_.value_or(chunk_end_), FaultAnchor::bytes,
            number(stop - chunk_end_) + " bytes after the end of track " + number(track_) + "'s chunk are no chunk");
}

// An event that began in the chunk of its track line, once: after the
// chunk's End of Track it is a fault.
void FaultFinder::chunk_event_begins(const Event& e)
{
    if (e.at == chunk_event_at_) return;
    chunk_event_at_ = e.at;
    any_event_ = true;
    last_was_eot_ = false;
    if (eot_seen_ && !after_eot_told_) {
        after_eot_told_ = true;
        add_event(FaultCode::events_after_end_of_track, e, "an event after the track's End of Track");
    }
}

// Whether an event's first byte is inside the chunk of the track being
// read: what comes after the chunk's end is debris, not an event of it.
bool FaultFinder::began_in_chunk(const Event& e) const
{
    return chunk_end_known_ && e.offset < chunk_end_ && e.track == track_;
}

void FaultFinder::event_cut(const Event& e)
{
    if (own_pairing_) pairing_.event_cut(e);
    // Told as it is cut, before the end line: where its record begins.
    if (e.at != cut_record_at_) {
        cut_record_offset_ = record_offset(e);
        cut_record_at_ = e.at;
    }
    // The first end line inside an event: the event began in its chunk and
    // runs past the chunk's declared end.
    if (e.at == cut_told_at_ || !began_in_chunk(e)) return;
    cut_told_at_ = e.at;
    if (in_chunk_) {
        chunk_event_begins(e);
        // The chunk ends inside this event: what follows the chunk's end is
        // on its record's bytes first.
        debris_record_ = record_offset(e);
    }
    add_event(FaultCode::event_past_chunk, e,
              "the event runs past the end of track " + number(track_) + "'s chunk (its length is wrong, or the file is cut)");
}

void FaultFinder::event(const Event& e)
{
    if (own_pairing_) pairing_.event(e);

    // An end line inside the delta time: the event began in the chunk.
    if (e.at != cut_told_at_ && last_end_at_ != no_offset && last_end_at_ > e.offset && last_end_at_ < e.status_at() &&
        began_in_chunk(e)) {
        cut_told_at_ = e.at;
        add(FaultCode::event_past_chunk, record_offset(e), FaultAnchor::event,
            at_event(e) + "the event's delta time runs past the end of track " + number(track_) + "'s chunk");
    }
    const bool in_chunk = in_chunk_;
    if (in_chunk) chunk_event_begins(e);
    // What is read after the last announced track's end is debris, told
    // as such: none of it is an event.
    if (!e.in_track) return;
    if (e.running_status_error)
        add_event(FaultCode::running_status_error, e,
                  e.data1 >= 0 ? "data byte " + hex(e.data1) + " where no running status is in effect"
                               : "the input ends where a status byte is due");
    if (e.undefined_status) add_event(FaultCode::undefined_status, e, "status " + hex(e.status) + " is undefined");
    if (e.delta_size > 4)
        add_event(FaultCode::varlen_long, e, "the delta time takes " + number(e.delta_size) + " bytes, more than 4");
    if (open_sysex_) {
        // An F7 packet continues the message; anything else leaves it open.
        if (!(e.kind == EventKind::sysex && e.status == 0xF7)) faults_.push_back(*open_sysex_);
        open_sysex_.reset();
    }
    switch (e.kind) {
    case EventKind::note:
    case EventKind::controller:
    case EventKind::program:
    case EventKind::pressure_bend:
        if (e.data1 >= 0x80)
            add_event(FaultCode::data_byte_high, e,
                      std::string(first_data_name(e.status)) + " " + hex(e.data1) + " is above x7f");
        if (e.data2 >= 0x80)
            add_event(FaultCode::data_byte_high, e,
                      std::string(second_data_name(e.status)) + " " + hex(e.data2) + " is above x7f");
        break;
    case EventKind::meta:
        meta_faults(e);
        break;
    case EventKind::sysex:
        sysex_faults(e);
        break;
    case EventKind::system:
        if (e.status != 0xF5)
            add_event(FaultCode::system_message, e,
                      "system " + std::string(system_class(e.status) == SystemClass::common ? "common" : "real-time") +
                          " message " + hex(e.status) + " inside a track");
        break;
    default:
        break;
    }
    if (in_chunk && e.cut_at == no_offset && e.kind == EventKind::meta && e.meta.type == meta_type::end_of_track &&
        e.meta.length_read && e.meta.length == 0) {
        last_was_eot_ = true;
        eot_seen_ = true;
    }
}

void FaultFinder::meta_faults(const Event& e)
{
    const MetaRead& m = e.meta;
    if (!m.length_read) return;
    if (m.length_size > 4)
        add_event(FaultCode::varlen_long, e, "the meta event's length takes " + number(m.length_size) + " bytes, more than 4");
    bool fixed = false;
    if (!fixed_length_allowed(m.type, m.length, fixed) && fixed)
        add_event(FaultCode::meta_length, e,
                  std::string(meta_name(m.type)) + " (" + hex(m.type) + ") of length " + number(m.length));
    if (!m.body_read) return;
    const std::uint8_t* b = m.body;
    const std::uint32_t n = m.real;
    switch (m.type) {
    case meta_type::key_signature:
        if (n >= 1 && (static_cast<std::int8_t>(b[0]) < -7 || static_cast<std::int8_t>(b[0]) > 7))
            add_event(FaultCode::key_signature, e,
                      "key signature of " + number(static_cast<std::int8_t>(b[0])) + " sharps, outside -7..7");
        if (n >= 2 && b[1] > 1)
            add_event(FaultCode::key_signature, e, "key signature mode " + hex(b[1]) + " is neither major (0) nor minor (1)");
        break;
    case meta_type::smpte_offset: {
        static constexpr int rates[] = {24, 25, 30, 30};
        if (n >= 1 && (b[0] & 0x1F) > 23)
            add_event(FaultCode::smpte_offset, e, "SMPTE offset hour " + number(b[0] & 0x1F) + " is above 23");
        if (n >= 2 && b[1] > 59)
            add_event(FaultCode::smpte_offset, e, "SMPTE offset minute " + number(b[1]) + " is above 59");
        if (n >= 3 && b[2] > 59)
            add_event(FaultCode::smpte_offset, e, "SMPTE offset second " + number(b[2]) + " is above 59");
        if (n >= 4 && b[3] >= rates[b[0] >> 5 & 3])
            add_event(FaultCode::smpte_offset, e,
                      "SMPTE offset frame " + number(b[3]) + " at " + number(rates[b[0] >> 5 & 3]) + " frames a second");
        if (n >= 5 && b[4] > 99)
            add_event(FaultCode::smpte_offset, e, "SMPTE offset fractional frame " + number(b[4]) + " is above 99");
        break;
    }
    case meta_type::time_signature:
        if (n >= 1 && b[0] == 0) add_event(FaultCode::time_signature, e, "time signature of numerator 0");
        break;
    case meta_type::tempo:
        if (n >= 3 && (b[0] | b[1] | b[2]) == 0) add_event(FaultCode::tempo_zero, e, "tempo of 0 microseconds a quarter note");
        break;
    default:
        break;
    }
}

void FaultFinder::sysex_faults(const Event& e)
{
    const SysexRead& x = e.sysex;
    if (!x.length_read) return;
    if (x.length_size > 4)
        add_event(FaultCode::varlen_long, e,
                  "the system exclusive length takes " + number(x.length_size) + " bytes, more than 4");
    if (!x.body_read) return;
    if (e.status == 0xF0) {
        if (x.last != 0xF7)
            open_sysex_ = Fault{record_offset(e), FaultCode::sysex_unterminated, FaultAnchor::event,
                                at_event(e) + "the system exclusive message does not end in F7, and no F7 packet follows it"};
        // Address, data and checksum: the body from its fifth byte up to
        // the F7 that ends it.
        const std::int32_t end = x.last == 0xF7 ? x.real - 1 : x.real;
        const std::uint32_t sum = x.sum_from_4 - (x.last == 0xF7 ? 0xF7u : 0u);
        if (end >= 8 && roland_checksum_applies(Body{x.body, x.stored}) && sum % 128 != 0) {
            std::string message = "Roland checksum";
            if (end <= x.stored) message += " " + hex(x.body[end - 1]);
            add_event(FaultCode::roland_checksum, e, message + " is wrong: the module ignores the message");
        }
    }
}

void FaultFinder::chunk(ChunkKind kind, std::uint64_t offset, std::int32_t length)
{
    if (own_pairing_) pairing_.chunk(kind, offset, length);

    if (kind == ChunkKind::unknown)
        add(FaultCode::unknown_chunks, offset, FaultAnchor::chunk,
            "a chunk of a type the reader does not know, " + number(length) + " bytes, passed");
    last_line_offset_ = std::max(last_line_offset_, offset);
}

void FaultFinder::note(const PairedNote& n)
{
    if (also_ != nullptr) also_->note(n);
    if ((n.flags & note_flag::unterminated) != 0)
        add(FaultCode::note_unterminated, n.on_offset, FaultAnchor::event,
            "track " + number(n.track) + ", tick " + number(n.start) + ": the note of key " + hex(n.key) +
                " on channel " + number(n.channel) + " never ends: no note-off before the track's end");
}

void FaultFinder::unmatched_off(const Event& e, std::uint64_t offset)
{
    if (also_ != nullptr) also_->unmatched_off(e, offset);
    add(FaultCode::note_off_unmatched, offset, FaultAnchor::event,
        at_event(e) + "a note-off of key " + hex(e.data1) + " on channel " + number(e.channel) + " with no note sounding");
}

const std::vector<Fault>& FaultFinder::finish(std::uint64_t stopped, std::optional<std::uint64_t> size)
{
    if (own_pairing_) pairing_.finish();
    const std::uint64_t end = size.value_or(stopped);
    if (track_line_open_) {
        add(FaultCode::track_cut, end, FaultAnchor::end,
            "the input ends in track " + number(track_) + "'s length");
    } else if (tracks_read_ > 0 && !ended_) {
        track_ends(end);
        add(FaultCode::track_cut, end, FaultAnchor::end, "the input ends inside track " + number(track_) + "'s chunk");
    } else if (tracks_read_ > 0 && at_or_past_last_announced(track_, header_.track_count)) {
        debris_until(midi_data_end_ ? *midi_data_end_ : stopped);
    }
    if (open_sysex_) {
        faults_.push_back(*open_sysex_);
        open_sysex_.reset();
    }
    if (header_read_ && header_.length_used >= 6 && tracks_read_ < header_.track_count)
        add(FaultCode::tracks_missing, end, FaultAnchor::end,
            "the input ends after " + number(tracks_read_) + " of the " + number(header_.track_count) +
                " tracks the header announces");
    if (riff_ && size) {
        if (riff_->size != *size - 8)
            add(FaultCode::riff_size, riff_->tag_at + 4, FaultAnchor::header,
                "the RIFF size is " + number(riff_->size) + ", the file's size less 8 is " + number(*size - 8));
        if (riff_->midi_data_end > *size)
            add(FaultCode::riff_size, riff_->data_chunk_at + 4, FaultAnchor::header,
                "the data chunk runs " + number(riff_->midi_data_end - *size) + " bytes past the file's end");
    }
    std::stable_sort(faults_.begin(), faults_.end(),
                     [](const Fault& a, const Fault& b) { return a.offset < b.offset; });
    return faults_;
}

bool FaultFinder::any_error() const
{
    return std::any_of(faults_.begin(), faults_.end(),
                       [](const Fault& f) { return level_of(f.code) == FaultLevel::error; });
}

} // namespace smfscan
