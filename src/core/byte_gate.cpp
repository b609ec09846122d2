#include "core/byte_gate.h"

namespace smfscan {

int end_track(Run& run, int c)
{
    run.out.put_text("---------- track ");
    run.out.put_dec(run.track_no);
    run.out.put_text(" end\n");
    run.track_no = wrap_add(run.track_no, 1);
    if (run.track_no < run.track_count) {
        run.in.unget(c);
        throw TrackRestart{};
    }
    return c;
}

} // namespace smfscan
