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
    out.flush();
    return status;
}

// The first reading for the columns: the whole listing, discarded, with the
// tempo and time-signature events logged; a failure keeps what came before
// it. The maps come from the log and the header as it was printed.
TimeMaps read_time_maps(Input& in, TimeMode mode)
{
    Input first;
    first.read_same_as(in);
    DiscardOutput none;
    auto writer = std::make_unique<Writer>(none);
    auto run = std::make_unique<Run>(first, *writer, mode);
    TimeLog log;
    try {
        dump_header(*run);
        log_tracks(*run, log);
    } catch (const Failure&) {
    }
    return TimeMaps(log, run->format, run->division);
}

template <class ListTracks>
int list_timed(Input& in, Writer& out, const ListOptions& options, ListTracks list_tracks)
{
    if (!in.prepare_to_read_twice()) {
        out.put_text("smfscan:can't read\n");
        in.close();
        out.flush();
        return 1;
    }
    const TimeMaps maps = read_time_maps(in, options.mode);
    if (!in.start_over()) {
        out.put_text("smfscan:can't read\n");
        in.close();
        out.flush();
        return 1;
    }
    return list_with(in, out, options.mode, [&](Run& run) { list_tracks(run, maps); });
}

} // namespace

int list_to(Input& in, Writer& out, const ListOptions& options)
{
    if (!options.columns.any()) return list_to(in, out, options.mode);
    return list_timed(in, out, options,
                      [&options](Run& run, const TimeMaps& maps) { dump_tracks(run, maps, options.columns); });
}

int list_to(Input& in, Writer& out, const ListOptions& options, EventMarks& marks)
{
    if (!options.columns.any()) return list_to(in, out, options.mode, marks);
    return list_timed(in, out, options, [&options, &marks](Run& run, const TimeMaps& maps) {
        dump_tracks(run, marks, maps, options.columns);
    });
}

int list_to(Input& in, Writer& out, TimeMode mode)
{
    return list_with(in, out, mode, [](Run& run) { dump_tracks(run); });
}

int list_to(Input& in, Writer& out, TimeMode mode, EventMarks& marks)
{
    return list_with(in, out, mode, [&marks](Run& run) { dump_tracks(run, marks); });
}

} // namespace smfscan
