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
    const auto index = static_cast<std::size_t>(e.channel * 256 + e.data1);
    Sounding& s = keys_[index];
    if (role == NoteRole::on) {
        PairedNote n;
        n.track = track_;
        n.start = e.tick;
        n.channel = static_cast<std::int16_t>(e.channel);
        n.key = static_cast<std::int16_t>(e.data1);
        n.velocity = static_cast<std::int16_t>(e.data2);
        n.on_offset = offsets_.of(e);
        n.on_at = e.at;
        n.start_times = e.times;
        n.serial = started_++;
        if (!s.empty()) n.flags |= note_flag::overlap;
        if (!s.listed) {
            s.listed = true;
            used_.push_back(static_cast<std::uint16_t>(index));
        }
        s.notes.push_back(n);
        sink_.started(n);
        return;
    }
    if (s.empty()) {
        sink_.unmatched_off(e, offsets_.of(e));
        return;
    }
    PairedNote& n = s.notes[s.first++];
    n.end = e.tick;
    n.off_velocity = static_cast<std::int16_t>(e.data2);
    n.off_offset = offsets_.of(e);
    n.off_at = e.at;
    n.end_times = e.times;
    if (n.end == n.start) n.flags |= note_flag::zero_length;
    sink_.note(n);
    if (s.empty()) {
        s.notes.clear();
        s.first = 0;
    }
}

void NotePairing::end_run()
{
    if (!in_run_) return;
    in_run_ = false;
    // The notes still sounding, in the order they began.
    std::vector<PairedNote> open;
    for (const std::uint16_t index : used_) {
        Sounding& s = keys_[index];
        for (std::size_t i = s.first; i < s.notes.size(); ++i) open.push_back(s.notes[i]);
        s.notes.clear();
        s.first = 0;
        s.listed = false;
    }
    used_.clear();
    std::sort(open.begin(), open.end(),
              [](const PairedNote& a, const PairedNote& b) { return a.on_offset < b.on_offset; });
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
