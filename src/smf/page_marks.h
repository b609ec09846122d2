// The marks of the listing's lines for the page, which filters the lines by
// track, channel and kind and draws the music on its roll: the facts of the
// reading turned into marks of four numbers, each at the line it belongs to.
#pragma once

#include <cstdint>

#include "core/facts.h"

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
} // namespace page_mark

class PageMarks : public ReadingFacts {
public:
    // Takes one mark.
    virtual void mark(std::uint64_t at, std::int32_t what, std::int32_t value) = 0;

    void header(const HeaderFacts& h) override;
    void track_line(std::uint64_t at, std::uint64_t offset, std::int32_t track) override;
    void event(const Event& e) override;

private:
    std::int32_t division_ = 0;
};

} // namespace smfscan
