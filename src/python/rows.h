// The rows of the module's tables (smfscan.notes(), smfscan.events()): one
// plain struct per row, laid out as the NumPy record that holds it, read
// from the typed facts of one reading without touching Python.
#pragma once

#include <cstddef>
#include <cstdint>

#include "smf/listing.h"

namespace smfscan::python {

// A row of smfscan.events(): an event's record of /j.
struct EventRow {
    std::int64_t offset; // the record's first byte in the input
    std::int64_t size;   // the bytes it owns, those of its "more" records too
    std::int32_t track;  // -1: none
    std::int8_t channel; // -1: none
    std::int8_t kind;    // EventKind
    std::int16_t status; // -1: none, or not among the record's bytes
    std::int16_t data1;  // a channel message's data bytes, a meta event's type; -1: none
    std::int16_t data2;
    std::int32_t delta;
    std::int32_t tick;
    std::int32_t unused; // no column: 0, so that no stray bytes sit before the next
    double seconds;      // the /s time, NaN where /s shows none
};
// No byte of it is padding that no field writes.
static_assert(sizeof(EventRow) == 2 * 8 + 4 + 2 * 1 + 3 * 2 + 3 * 4 + 8);

// A row of smfscan.notes(): a note of /n.
struct NoteRow {
    std::int32_t track;
    std::int8_t channel;
    std::int8_t unused_byte; // no column
    std::int16_t key;
    std::int16_t velocity;
    std::int16_t off_velocity; // -1: no note-off ended it
    std::int32_t start;        // ticks
    std::int32_t end;
    std::int32_t unused; // no column
    std::int64_t duration;
    double start_s; // the /s times, NaN where /s shows none
    double end_s;
    std::int64_t on;  // the n of the note-on's record in /j
    std::int64_t off; // of the note-off's, -1: none
    std::uint8_t flags; // note_flag bits
    std::uint8_t unused_bytes[7]; // no column
};
// No byte of it is padding that no field writes.
static_assert(sizeof(NoteRow) == 4 + 1 + 1 + 3 * 2 + 3 * 4 + 5 * 8 + 1 + 7);

// Where the rows go: straight into the memory of the array that the call
// returns, which the module grows when it is full (taking the GIL for that
// alone, a few times per file at most). The reading only adds rows.
template <class Row>
class Rows {
public:
    virtual ~Rows() = default;

    Row& add()
    {
        if (used_ == room_) [[unlikely]]
            grow(used_ + 1);
        // Every byte of it is written, the fields that are no column
        // included: no stray bytes between the columns.
        return rows_[used_++];
    }
    std::size_t size() const { return used_; }

protected:
    // Room for at least `needed` rows, the rows added kept: sets rows_ and
    // room_, or throws.
    virtual void grow(std::size_t needed) = 0;

    Row* rows_ = nullptr;
    std::size_t room_ = 0;
    std::size_t used_ = 0;
};

// How the reading of a table went: whether the input could be opened at all
// (a path the system refuses has no rows), and its listing's status.
struct TableReading {
    bool opened = true;
    int status = 0;
};

// The event records of the input, as /j has them, a row each.
TableReading read_events(const NamedInput& input, Rows<EventRow>& rows);
// The notes of the input, as /n has them, a row each.
TableReading read_notes(const NamedInput& input, Rows<NoteRow>& rows);

} // namespace smfscan::python
