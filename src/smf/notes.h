// Notes as notes: the one pairing of note-ons with note-offs, from the facts
// of the reading, for every view (the notes view /n, the records' links,
// the faults, the summary's figures, the page's roll).
//
// Within each track (each run of the track reader), channel and key: a
// note-on with a velocity above 0 starts a note; a note-off (8n, or 9n with
// velocity 0) ends the oldest note sounding on that track, channel and key
// (first in, first out); a note-on on a key already sounding starts another
// note, flagged overlap; a note-off with no note sounding ends nothing
// (unmatched); at the end of the track's events (its End of Track, or the
// last event its chunk holds) the notes still sounding end there, flagged
// unterminated (one begun after the End of Track, among the events that
// follow it in the chunk, ends where it began); a note whose end is its
// start is kept, flagged zero_length.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/facts.h"

namespace smfscan {

// What a note event is to the pairing.
enum class NoteRole : std::uint8_t { none, on, off };

// A channel message of a track read whole: 9n with velocity above 0 starts a
// note; 8n, and 9n with velocity 0, ends one.
constexpr NoteRole note_role(const Event& e)
{
    if (e.kind != EventKind::note || !e.in_track || e.abandoned || e.data1 < 0 || e.data2 < 0) return NoteRole::none;
    return is_note_off(e.status, e.data2) ? NoteRole::off : NoteRole::on;
}

namespace note_flag {
inline constexpr std::uint8_t overlap = 1;      // started on a key already sounding
inline constexpr std::uint8_t unterminated = 2; // no note-off ended it
inline constexpr std::uint8_t zero_length = 4;  // it ends at its start

// Each flag's bit and name, in the order the notes view writes them.
struct Named {
    std::uint8_t bit;
    const char* name;
};
inline constexpr Named names[] = {
    {overlap, "overlap"},
    {unterminated, "unterminated"},
    {zero_length, "zero_length"},
};
} // namespace note_flag

struct PairedNote {
    std::int32_t track = 0;
    std::int32_t start = 0; // ticks
    std::int32_t end = 0;
    std::int16_t channel = 0;
    std::int16_t key = 0;
    std::int16_t velocity = 0;
    std::int16_t off_velocity = -1; // -1: no note-off ended it
    std::uint8_t flags = 0;
    // Its place among the notes begun in the reading, from 0.
    std::uint64_t serial = 0;
    // The records of the note-on and the note-off (no_offset: none), as /j
    // gives them, and where their lines begin in the listing.
    std::uint64_t on_offset = 0;
    std::uint64_t off_offset = no_offset;
    std::uint64_t on_at = 0;
    std::uint64_t off_at = no_offset;
    // Their times in the musical-time columns (on a reading with them).
    EventTimes start_times;
    EventTimes end_times;
};

// Takes the notes as they end, and the note-offs that end nothing.
class NoteSink {
public:
    virtual ~NoteSink() = default;
    virtual void note(const PairedNote& n) = 0;
    // A note begins (its note-on read): what is known of it then.
    virtual void started(const PairedNote&) {}
    // A note-off with no note sounding on its track, channel and key; its
    // record begins at `offset`.
    virtual void unmatched_off(const Event& e, std::uint64_t offset) = 0;
};

// Where the record of an event begins, as /j gives it: at its delta time,
// or at the line told last when that came after (an end line inside the
// delta time).
class RecordOffsets {
public:
    void line_at(std::uint64_t offset)
    {
        if (offset > last_) last_ = offset;
    }
    // An event that its chunk's end cuts is told as cut before the end's
    // line: its record began before that line.
    void cut(const Event& e)
    {
        cut_offset_ = of(e);
        cut_at_ = e.at;
    }
    std::uint64_t of(const Event& e) const
    {
        if (e.at == cut_at_ && cut_at_ != no_offset) return cut_offset_;
        return e.offset > last_ ? e.offset : last_;
    }

private:
    std::uint64_t last_ = 0;
    std::uint64_t cut_at_ = no_offset;
    std::uint64_t cut_offset_ = 0;
};

class NotePairing final : public ReadingFacts {
public:
    explicit NotePairing(NoteSink& sink) : sink_(sink) {}

    void line(std::uint64_t, LineKind, std::uint64_t offset) override;
    void failed(std::uint64_t, std::uint64_t shown_from, std::uint64_t, const char*) override { offsets_.line_at(shown_from); }
    void track_line(std::uint64_t, std::uint64_t offset, std::int32_t track) override;
    void events_begin(std::int32_t) override;
    void event_cut(const Event& e) override { offsets_.cut(e); }
    void event(const Event& e) override;
    void chunk(ChunkKind, std::uint64_t offset, std::int32_t) override { offsets_.line_at(offset); }

    // The reading is over: the notes still sounding end where their track's
    // events ended.
    void finish() { end_run(); }

private:
    // The notes sounding are kept in slots, each a note and the slot of the
    // next one begun on its channel and key; a slot a note-off freed is the
    // next to be taken, so the slots number the most notes sounding at once.
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    struct Slot {
        PairedNote note;
        std::uint32_t next = none; // the next note sounding on its key, or the next free slot
        bool sounding = false;
    };
    // The notes sounding on one channel and key, oldest first: the first and
    // the last of their chain of slots.
    struct Sounding {
        std::uint32_t first = none;
        std::uint32_t last = none;
    };
    void end_run();
    // The sounding notes of a channel and key (a key of 0x80 or more, a
    // data byte above 7F, is a key of its own).
    Sounding& sounding_on(int channel, int key) { return keys_[static_cast<std::size_t>(channel * 256 + key)]; }

    NoteSink& sink_;
    RecordOffsets offsets_;
    bool in_run_ = false;
    std::int32_t track_ = 0;
    std::int32_t last_tick_ = 0; // of the chunk's last event, or its End of Track
    EventTimes last_times_;
    bool eot_ = false; // an End of Track ended the chunk's events
    // Per channel * 256 + key; 8 bytes each, so that a file's first notes
    // find the table in the cache.
    std::vector<Sounding> keys_ = std::vector<Sounding>(16 * 256);
    std::vector<Slot> slots_;
    std::uint32_t free_ = none;    // the first free slot
    std::size_t sounding_ = 0;     // notes sounding in this run
    std::uint64_t started_ = 0;    // notes begun in the reading
};

} // namespace smfscan
