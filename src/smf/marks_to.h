// The event loop's Marks type for a front end that filters lines: it turns
// the loop's calls into the EventMarks calls (see track_reader.h). Used by
// event_marks.cpp and time_columns_marks.cpp, one loop each.
#pragma once

#include "core/musical_time.h"
#include "core/run_record.h"
#include "decoders/event_line.h"
#include "smf/track_reader.h"

namespace smfscan {

// The calls made, for EventMarks.
class MarksTo {
public:
    explicit MarksTo(EventMarks& marks) : marks_(marks) {}
    void track_line(Run& run)
    {
        // The meta decoder logs each tempo and time signature it reads whole;
        // event_ends hands them on.
        run.time_log = &log_;
        track_ = run.track_no;
        marks_.track_line(run.out.taken(), track_);
    }
    void line_starts(const EventLine& line)
    {
        at_ = line.taken();
        marked_ = false;
    }
    // A channel message, with its status byte or under running status.
    void channel_event(const Run& run, int status)
    {
        static constexpr EventKind kinds[] = {EventKind::note,       EventKind::note,    EventKind::pressure_bend,
                                              EventKind::controller, EventKind::program, EventKind::pressure_bend,
                                              EventKind::pressure_bend};
        mark(run, kinds[(status >> 4) - 8], status & 0x0F);
    }
    // A system status byte F0..FF.
    void system_event(const Run& run, int status)
    {
        switch (status) {
        case 0xF4:
        case 0xF9:
        case 0xFD:
            return; // undefined: no message
        case 0xF0:
        case 0xF7:
            mark(run, EventKind::sysex, -1);
            return;
        case 0xFF:
            mark(run, EventKind::meta, -1);
            return;
        default:
            mark(run, EventKind::system, -1);
        }
    }
    // A data byte where a status was due, and running status is no channel
    // message's: only F5's data repeats; anything else is an error.
    void running_system_event(const Run& run, int running_status)
    {
        if (running_status == 0xF5) mark(run, EventKind::system, -1);
    }

    // The event's total time, before its kind is known.
    void event_time(const EventLine&, std::int32_t, std::int32_t tick) { tick_ = tick; }
    // Once the event's bytes are read (status 0 for any other event than a
    // channel message).
    void channel_message(const Run& run, int channel_status, int first, int last)
    {
        if (run.track_no != track_ || !marked_) return;
        marked_ = false;
        if ((channel_status >> 4) == 0x8 || (channel_status >> 4) == 0x9) {
            marks_.note(at_, channel_status, first, last);
        } else if (log_.entries().size() > logged_) {
            for (; logged_ < log_.entries().size(); ++logged_) {
                const std::uint32_t value = log_.entries()[logged_].value;
                if ((value & TimeLog::signature_bit) != 0)
                    marks_.signature(at_, static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF));
                else
                    marks_.tempo(at_, value);
            }
        }
    }

private:
    // Past the end of the last announced track (an end line has been written
    // since the track line), what the loop reads is no event of a track.
    void mark(const Run& run, EventKind kind, int channel)
    {
        if (run.track_no != track_) return;
        marks_.event_line(at_, kind, channel);
        marks_.event_tick(at_, tick_);
        marked_ = true;
    }

    EventMarks& marks_;
    std::int32_t track_ = 0;
    std::uint64_t at_ = 0;
    std::int32_t tick_ = 0;
    bool marked_ = false; // the event being read has its event_line
    TimeLog log_;
    std::size_t logged_ = 0; // the log's entries handed on
};


} // namespace smfscan
