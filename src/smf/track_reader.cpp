#include "smf/track_reader.h"

#include "smf/event_loop.h"

namespace smfscan {

namespace {

// The event loop's calls for the marks of a front end that filters lines: none
// at all in the listing of the command line.
struct NoMarks {
    void track_line(const Run&) {}
    void line_starts(const EventLine&) {}
    void channel_event(const Run&, int) {}
    void system_event(const Run&, int) {}
    void running_system_event(const Run&, int) {}
    void time_column(const Run&, std::int32_t) {}
    void channel_message(const Run&, int, int, int) {}
};

} // namespace

void dump_tracks(Run& run)
{
    NoMarks none;
    event_loop::list_tracks(run, none);
}

} // namespace smfscan
