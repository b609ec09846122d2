// The notes of a reading with the numbers of their records in /j: the
// listing's lines cut and numbered as the records number them
// (smf/record_lines.h), the notes paired (smf/notes.h), and each note handed
// on, in the order of the note-ons, once it has ended and its note-on's and
// note-off's lines have their numbers.
#pragma once

#include <cstdint>
#include <deque>

#include "core/facts.h"
#include "smf/facts_tee.h"
#include "smf/notes.h"
#include "smf/record_lines.h"

namespace smfscan {

struct NumberedNote {
    PairedNote note;
    std::uint64_t on = 0;  // the n of the note-on's record
    std::uint64_t off = 0; // of the note-off's, 0 for none
    // Of all the note events read (note-ons and note-offs, see note_role),
    // the places of the note-on and of the note-off (none: -1).
    std::int64_t on_event = 0;
    std::int64_t off_event = -1;
};

class NoteNumbers : public FactsTo<ReadingFacts>, private RecordSink, private NoteSink {
public:
    NoteNumbers();
    ~NoteNumbers() override;

    // The listing to cut into lines: the UTF-8 listing of the reading (any
    // columns), name line first; or, after without_name_line(), the same
    // without it (a first reading's), whose records are numbered from 2.
    Output& listing() { return lines_; }
    void without_name_line() { numbers_ = 1; }
    // The pairing's notes go to `also` too, as they are told.
    void tell_notes_to(NoteSink* also) { also_ = also; }

    // ReadingFacts: to the lines and the pairing; and the note events'
    // places.
    void event(const Event& e) override;

    // After the reading: the lines still waiting get their numbers, the
    // notes still sounding end, and every note is handed on.
    void finish();

protected:
    // Takes each note, in the order of the note-ons.
    virtual void numbered(const NumberedNote& n) = 0;
    // A note-off that ends nothing: its record's n, its place among the note
    // events.
    virtual void unmatched(const Event& e, std::uint64_t record_offset, std::uint64_t n, std::int64_t event) = 0;

private:
    // RecordSink: each line's record number.
    void record(const LineView& line, std::uint64_t next) override;
    // NoteSink
    void started(const PairedNote& n) override;
    void note(const PairedNote& n) override;
    void unmatched_off(const Event& e, std::uint64_t offset) override;
    void hand_on();

    struct Slot {
        NumberedNote note;
        bool ended = false;
    };
    struct Unmatched {
        std::uint64_t at;
        std::uint64_t offset;
        std::int64_t event;
        Event facts; // what the note-off read
    };
    RecordLines lines_;
    NotePairing pairing_;
    NoteSink* also_ = nullptr;
    FactsTee both_;
    std::uint64_t numbers_ = 0; // records numbered so far
    std::int64_t note_events_ = 0;
    std::int64_t current_event_ = -1; // the place of the note event being told
    // Notes from the oldest not handed on, in the order of their note-ons;
    // slot number first_slot_ at the front.
    std::deque<Slot> slots_;
    std::uint64_t first_slot_ = 0;
    std::uint64_t slot_to_number_ = 0; // the next slot whose note-on line gets its number
    // Ended notes whose note-off line is still to be numbered, in its order.
    std::deque<std::uint64_t> offs_to_number_;
    std::deque<Unmatched> unmatched_;
};

} // namespace smfscan
