#include "smf/numbered_notes.h"

#include <algorithm>

#include "smf/record_bytes.h"

namespace smfscan {

NoteNumbers::NoteNumbers()
    : FactsTo(both_), lines_(static_cast<RecordSink&>(*this)), pairing_(static_cast<NoteSink&>(*this)),
      both_(lines_, pairing_)
{
    // The lines are numbered, never written: their fields are not needed.
    lines_.without_fields();
}
NoteNumbers::~NoteNumbers() = default;

void NoteNumbers::event(const Event& e)
{
    if (note_role(e) != NoteRole::none) current_event_ = note_events_++;
    both_.event(e);
}

// A note begins: its slot, in the order of the note-ons, waits for its end
// and its records' numbers.
void NoteNumbers::started(const PairedNote& n)
{
    if (also_ != nullptr) also_->started(n);
    Slot& s = slots_.emplace_back();
    s.note.note.on_at = n.on_at;
    s.note.on_event = current_event_;
}

void NoteNumbers::note(const PairedNote& n)
{
    if (also_ != nullptr) also_->note(n);
    if (n.serial < first_slot_ || n.serial - first_slot_ >= slots_.size()) return;
    Slot& slot = slots_[static_cast<std::size_t>(n.serial - first_slot_)];
    slot.note.note = n;
    slot.ended = true;
    if (n.off_at != no_offset) {
        slot.note.off_event = current_event_;
        offs_to_number_.push_back(n.serial);
    }
    hand_on();
}

void NoteNumbers::unmatched_off(const Event& e, std::uint64_t offset)
{
    if (also_ != nullptr) also_->unmatched_off(e, offset);
    unmatched_.push_back({e.at, offset, current_event_, e});
}

void NoteNumbers::record(const LineView& line, std::uint64_t next)
{
    const std::uint64_t n = ++numbers_;
    // A line's bytes past the first 65,536 go on in records of their own.
    const std::uint64_t offset = line.note.owns ? line.offset : next;
    const std::uint64_t size = next - offset;
    if (size > RecordBytes::most) numbers_ += (size - RecordBytes::most + RecordBytes::most - 1) / RecordBytes::most;
    if (!line.note.timed) return;
    const std::uint64_t at = line.note.at;
    if (slot_to_number_ < first_slot_ + slots_.size()) {
        Slot& s = slots_[slot_to_number_ - first_slot_];
        if (s.note.note.on_at == at) {
            s.note.on = n;
            ++slot_to_number_;
        }
    }
    if (!offs_to_number_.empty()) {
        const std::uint64_t i = offs_to_number_.front();
        if (i >= first_slot_ && i - first_slot_ < slots_.size()) {
            Slot& s = slots_[i - first_slot_];
            if (s.note.note.off_at == at) {
                s.note.off = n;
                offs_to_number_.pop_front();
            }
        }
    }
    if (!unmatched_.empty() && unmatched_.front().at == at) {
        const Unmatched u = unmatched_.front();
        unmatched_.pop_front();
        unmatched(u.facts, u.offset, n, u.event);
    }
    hand_on();
}

void NoteNumbers::hand_on()
{
    while (!slots_.empty()) {
        const Slot& s = slots_.front();
        if (!s.ended || s.note.on == 0 || (s.note.off_event >= 0 && s.note.off == 0)) return;
        numbered(s.note);
        slots_.pop_front();
        ++first_slot_;
    }
}

void NoteNumbers::finish()
{
    lines_.finish();
    pairing_.finish();
    hand_on();
    // Nothing should be left; whatever is goes as far as it is known.
    while (!slots_.empty()) {
        numbered(slots_.front().note);
        slots_.pop_front();
        ++first_slot_;
    }
}

} // namespace smfscan
