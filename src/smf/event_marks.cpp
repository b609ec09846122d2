// The marks of the listing's lines, for a front end that filters them by
// track, channel and kind of message.
#include "smf/event_loop.h"
#include "smf/track_reader.h"

namespace smfscan {

namespace {

// The calls made, for EventMarks.
class MarksTo {
public:
    explicit MarksTo(EventMarks& marks) : marks_(marks) {}
    void track_line(const Run& run)
    {
        track_ = run.track_no;
        marks_.track_line(run.out.taken(), track_);
    }
    void line_starts(const EventLine& line) { at_ = line.taken(); }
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
    void time_column(const Run&, std::int32_t) {}
    void channel_message(const Run&, int, int, int) {}

private:
    // Past the end of the last announced track (an end line has been written
    // since the track line), what the loop reads is no event of a track.
    void mark(const Run& run, EventKind kind, int channel)
    {
        if (run.track_no == track_) marks_.event_line(at_, kind, channel);
    }

    EventMarks& marks_;
    std::int32_t track_ = 0;
    std::uint64_t at_ = 0;
};

} // namespace

void dump_tracks(Run& run, EventMarks& marks)
{
    MarksTo to(marks);
    event_loop::list_tracks(run, to);
}

} // namespace smfscan
