// The marks of the listing's lines for the page, which filters the lines by
// track, channel and kind and draws the music on its roll: the facts of the
// reading turned into marks of four numbers, each at the line it belongs to,
// the notes among them as the one pairing makes them (smf/notes.h).
#pragma once

#include <cstdint>

#include "core/facts.h"
#include "smf/notes.h"

namespace smfscan {

// What a mark says, beside the line's place `at` (a count of the listing's
// bytes before it) and a value.
namespace page_mark {
// A "track N data length=" line; the value is N.
inline constexpr std::int32_t track = -1;
// An event's line: the what is its EventKind (0..6), the value its channel
// (-1 for none). A message under running status has the kind and channel of
// the message it continues. A line that gets no such mark is no event of a
// track: the header block, the track and end lines, a running status error,
// an undefined status (F4, F9, FD), the lines of a chunk the reader does not
// know and of a RIFF file's own chunks, and everything after the last
// announced track's end. The marks below come after the event's.
// The event's tick (its running total in its track).
inline constexpr std::int32_t tick = -2;
// A note on or off: its status byte << 18 | (key + 1) << 9 | (velocity + 1),
// 0 for a byte where the input ended.
inline constexpr std::int32_t note = -3;
// A tempo that times the music: its microseconds per quarter note.
inline constexpr std::int32_t tempo = -4;
// A time signature that makes bars in the bar:beat:tick column: its
// numerator << 8 | the denominator's power of 2.
inline constexpr std::int32_t signature = -5;
// The header, at 0 before every other mark, when the header block was read:
// its format << 16 | its ticks per quarter note (0 for a division in frames,
// or of 0: no bars, no beats).
inline constexpr std::int32_t header = -6;
// The notes of the one pairing, each numbered by its place among the notes
// the reading began (from 0, in the order of their note-ons). At a note-on's
// line, after its note mark: the note it begins, the value its number.
inline constexpr std::int32_t note_begins = -7;
// At a note-off's line (8n, or 9n of velocity 0), after its note mark: the
// note it ends, the value its number. A note-off that ends no note gets none.
inline constexpr std::int32_t note_ends = -8;
// A note that no note-off ends, told when its track's events are over, so
// after the marks of later lines (the page takes them whenever they come):
// its number, at its note-on's line, then note_ends_at.
inline constexpr std::int32_t note_unended = -9;
// Right after note_unended: the tick where that note ends, its track's last
// event (or its own start, when it began after its track's End of Track).
inline constexpr std::int32_t note_ends_at = -10;
} // namespace page_mark

class PageMarks : public ReadingFacts, private NoteSink {
public:
    PageMarks() : pairing_(static_cast<NoteSink&>(*this)) {}

    // Takes one mark.
    virtual void mark(std::uint64_t at, std::int32_t what, std::int32_t value) = 0;

    // The listing has ended: the notes still sounding end where their
    // track's events ended (note_unended).
    void finish() { pairing_.finish(); }

    void header(const HeaderFacts& h) override;
    void line(std::uint64_t at, LineKind kind, std::uint64_t offset) override { pairing_.line(at, kind, offset); }
    void failed(std::uint64_t at, std::uint64_t shown_from, std::uint64_t stopped, const char* message) override
    {
        pairing_.failed(at, shown_from, stopped, message);
    }
    void track_line(std::uint64_t at, std::uint64_t offset, std::int32_t track) override;
    void events_begin(std::int32_t length) override { pairing_.events_begin(length); }
    void event_cut(const Event& e) override { pairing_.event_cut(e); }
    void event(const Event& e) override;
    void chunk(ChunkKind kind, std::uint64_t offset, std::int32_t length) override
    {
        pairing_.chunk(kind, offset, length);
    }

private:
    void event_marks(const Event& e);
    // NoteSink: the pairing's notes as they begin and end.
    void started(const PairedNote& n) override;
    void note(const PairedNote& n) override;
    void unmatched_off(const Event&, std::uint64_t) override {}

    std::int32_t division_ = 0;
    NotePairing pairing_;
};

} // namespace smfscan
