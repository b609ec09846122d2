/*
 * Runs the header reader, then a track reader chosen by the overload, and turns a Failure from
 * either into the returned status.
 */
#include "smf/listing.h"

#include <memory>

#include "smf/header.h"

namespace smfscan {

namespace {

template <class ListTracks>
int list_with(Input& in, Writer& out, TimeMode mode, ListTracks list_tracks)
{
    int status = 0;
    try {
        // The record is large (msg_buf) and lives for exactly one listing.
        auto run = std::make_unique<Run>(in, out, mode);
        dump_header(*run);
        list_tracks(*run);
    } catch (const Failure& f) {
        status = f.status;
    }
    // Reached after a Failure too, so text buffered before it still gets to the Output; a
    // PipeClosed or WriteFailure passes it by.
    out.flush();
    return status;
}

} // namespace

int list_to(Input& in, Writer& out, TimeMode mode)
{
    return list_with(in, out, mode, [](Run& run) { dump_tracks(run); });
}

int list_to(Input& in, Writer& out, TimeMode mode, EventMarks& marks)
{
    return list_with(in, out, mode, [&marks](Run& run) { dump_tracks(run, marks); });
}

} // namespace smfscan
