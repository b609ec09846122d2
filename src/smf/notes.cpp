#include "smf/notes.h"

#include <algorithm>

namespace smfscan {

void NotePairing::line(std::uint64_t, LineKind, std::uint64_t offset)
{
    offsets_.line_at(offset);
}

void NotePairing::track_line(std::uint64_t, std::uint64_t offset, std::int32_t track)
{
    end_run();
    track_ = track;
    offsets_.line_at(offset);
}

void NotePairing::events_begin(std::int32_t)
{
    in_run_ = true;
    last_tick_ = 0;
    last_times_ = {};
    eot_ = false;
}

void NotePairing::event(const Event& e)
{
    // A delta time that the chunk's end or the input's end cut before its
    // status byte is no event.
    if (!in_run_ || !e.status_read) return;
    // What is read after the last announced track's end is no event of it:
    // the track's events are over (an event that its chunk's end cut is
    // still the track's, as the summary counts it).
    if (!e.in_track) {
        end_run();
        return;
    }
    // The last event its chunk holds (the first of the chunk's end is told
    // before it, as it is cut), unless an End of Track came before.
    if (!eot_) {
        last_tick_ = e.tick;
        last_times_ = e.times;
        if (e.kind == EventKind::meta && e.meta.type == meta_type::end_of_track && e.cut_at == no_offset) eot_ = true;
    }
    const NoteRole role = note_role(e);
    if (role == NoteRole::none) return;
    Sounding& s = sounding_on(e.channel, e.data1);
    if (role == NoteRole::on) {
        std::uint32_t taken = free_;
        if (taken != none) {
            free_ = slots_[taken].next;
        } else {
            taken = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[taken];
        PairedNote& n = slot.note;
        n = PairedNote{};
        n.track = track_;
        n.start = e.tick;
        n.channel = static_cast<std::int16_t>(e.channel);
        n.key = static_cast<std::int16_t>(e.data1);
        n.velocity = static_cast<std::int16_t>(e.data2);
        n.on_offset = offsets_.of(e);
        n.on_at = e.at;
        n.start_times = e.times;
        n.serial = started_++;
        slot.next = none;
        slot.sounding = true;
        if (s.first == none) {
            s.first = taken;
        } else {
            n.flags |= note_flag::overlap;
            slots_[s.last].next = taken;
        }
        s.last = taken;
        ++sounding_;
        sink_.started(n);
        return;
    }
    if (s.first == none) {
        sink_.unmatched_off(e, offsets_.of(e));
        return;
    }
    // The oldest note sounding on the key ends.
    const std::uint32_t ended = s.first;
    Slot& slot = slots_[ended];
    s.first = slot.next;
    if (s.first == none) s.last = none;
    PairedNote& n = slot.note;
    n.end = e.tick;
    n.off_velocity = static_cast<std::int16_t>(e.data2);
    n.off_offset = offsets_.of(e);
    n.off_at = e.at;
    n.end_times = e.times;
    if (n.end == n.start) n.flags |= note_flag::zero_length;
    sink_.note(n);
    slot.sounding = false;
    slot.next = free_;
    free_ = ended;
    --sounding_;
}

void NotePairing::end_run()
{
    if (!in_run_) return;
    in_run_ = false;
    if (sounding_ == 0) return;
    // The notes still sounding, in the order they began.
    std::vector<PairedNote> open;
    open.reserve(sounding_);
    for (Slot& slot : slots_) {
        if (!slot.sounding) continue;
        open.push_back(slot.note);
        sounding_on(slot.note.channel, slot.note.key) = Sounding{};
    }
    slots_.clear();
    free_ = none;
    sounding_ = 0;
    std::sort(open.begin(), open.end(),
              [](const PairedNote& a, const PairedNote& b) {
                  return a.on_offset != b.on_offset ? a.on_offset < b.on_offset : a.serial < b.serial;
              });
    for (PairedNote& n : open) {
        if (last_tick_ > n.start) {
            n.end = last_tick_;
            n.end_times = last_times_;
        } else {
            n.end = n.start;
            n.end_times = n.start_times;
        }
        n.flags |= note_flag::unterminated;
        if (n.end == n.start) n.flags |= note_flag::zero_length;
        sink_.note(n);
    }
}

} // namespace smfscan
