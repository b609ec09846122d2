#include "smf/page_marks.h"

namespace smfscan {

namespace {

// A note's number among those the reading began: the page keeps the notes
// of a file in memory, so there are fewer than 2^31 of them.
std::int32_t note_number(const PairedNote& n)
{
    return static_cast<std::int32_t>(n.serial);
}

} // namespace

void PageMarks::header(const HeaderFacts& h)
{
    division_ = h.division;
    const bool metrical = division_ > 0 && division_ < 0x8000;
    mark(0, page_mark::header, h.format << 16 | (metrical ? division_ : 0));
}

void PageMarks::track_line(std::uint64_t at, std::uint64_t offset, std::int32_t track)
{
    // The notes of the track before end first: their marks come before
    // this line's.
    pairing_.track_line(at, offset, track);
    mark(at, page_mark::track, track);
}

void PageMarks::event(const Event& e)
{
    event_marks(e);
    // The pairing's marks of the line (a note begun or ended) after its own.
    pairing_.event(e);
}

void PageMarks::event_marks(const Event& e)
{
    if (e.kind == EventKind::other) return;
    mark(e.at, static_cast<std::int32_t>(e.kind), e.channel);
    mark(e.at, page_mark::tick, e.tick);
    // The rest is of an event read whole on its line: not of one that the
    // next track's start abandoned, nor of one an end line cut.
    if (e.abandoned || e.cut_at != no_offset) return;
    if (e.kind == EventKind::note) {
        mark(e.at, page_mark::note, e.status << 18 | (e.data1 + 1) << 9 | (e.data2 + 1));
    } else if (e.kind == EventKind::meta) {
        // The roll's bars are those of the bar:beat:tick column: no bars at
        // all for a division that is no count of ticks per quarter note.
        const bool metrical = e.meta.type == meta_type::time_signature && division_ > 0 && division_ < 0x8000;
        if (const auto t = e.meta.timing_tempo()) {
            mark(e.at, page_mark::tempo, static_cast<std::int32_t>(*t));
        } else if (const auto s = e.meta.signature();
                   s && metrical && signature_counts(s->numerator, s->power, division_)) {
            mark(e.at, page_mark::signature, s->numerator << 8 | s->power);
        }
    }
}

void PageMarks::started(const PairedNote& n)
{
    mark(n.on_at, page_mark::note_begins, note_number(n));
}

void PageMarks::note(const PairedNote& n)
{
    if (n.off_at != no_offset) {
        mark(n.off_at, page_mark::note_ends, note_number(n));
        return;
    }
    mark(n.on_at, page_mark::note_unended, note_number(n));
    mark(n.on_at, page_mark::note_ends_at, n.end);
}

} // namespace smfscan
