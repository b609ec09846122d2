#include "smf/listing.h"

#include <memory>

#include "smf/header.h"
#include "text/cp932.h"

namespace smfscan {

namespace {

// It keeps nothing between texts: one serves every listing.
Utf8Encoder utf8_encoder;

// Tells the front end which Input is being read, for as long as it is.
class Reading {
public:
    Reading(const NamedInput& input, const Input& in) : to_(input.reading)
    {
        if (to_ != nullptr) *to_ = &in;
    }
    ~Reading()
    {
        if (to_ != nullptr) *to_ = nullptr;
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    const Input** to_;
};

// The listing of the named input once it is open, and its close.
int list_open(Writer& w, Input& in, const NamedInput& input, const ListOptions& options)
{
    const Reading reading(input, in);
    int status = list_to(in, w, options.mode, options.marks, options.columns);
    if (status == 0 && !in.close()) {
        w.put_text("smfscan:can't close\n");
        status = 1;
    }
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

// The listing with the musical-time columns: the maps from a first reading,
// then the listing from the input's start.
int list_timed(Input& in, Writer& out, TimeMode mode, EventMarks* marks, TimeColumns columns)
{
    if (!in.prepare_to_read_twice()) {
        out.put_text("smfscan:can't read\n");
        in.close();
        out.flush();
        return 1;
    }
    const TimeMaps maps = read_time_maps(in, mode);
    if (!in.start_over()) {
        out.put_text("smfscan:can't read\n");
        in.close();
        out.flush();
        return 1;
    }
    int status = 0;
    try {
        auto run = std::make_unique<Run>(in, out, mode);
        dump_header(*run);
        if (marks != nullptr)
            dump_tracks(*run, *marks, maps, columns);
        else
            dump_tracks(*run, maps, columns);
    } catch (const Failure& f) {
        status = f.status;
    }
    out.flush();
    return status;
}

} // namespace

TextEncoder* encoder_for(Charset charset)
{
    return charset == Charset::utf8 ? &utf8_encoder : nullptr;
}

int list_to(Input& in, Writer& out, TimeMode mode, EventMarks* marks, TimeColumns columns)
{
    if (columns.any()) return list_timed(in, out, mode, marks, columns);
    int status = 0;
    try {
        // The record is large (msg_buf) and lives for exactly one listing.
        auto run = std::make_unique<Run>(in, out, mode);
        dump_header(*run);
        if (marks != nullptr)
            dump_tracks(*run, *marks);
        else
            dump_tracks(*run);
    } catch (const Failure& f) {
        status = f.status;
    }
    out.flush();
    return status;
}

int list_to(Input& in, Output& out, const ListOptions& options)
{
    auto writer = std::make_unique<Writer>(out);
    writer->set_encoder(encoder_for(options.charset));
    return list_to(in, *writer, options.mode, options.marks, options.columns);
}

int list_named(Writer& w, const NamedInput& input, const ListOptions& options)
{
    w.set_encoder(encoder_for(options.charset));
    w.put_text("filename=");
    w.put_bytes(input.shown_name.data(), input.shown_name.size());
    w.put_char('\n');
    int status;
    if (input.file == nullptr) {
        Input in(input.bytes);
        status = list_open(w, in, input, options);
    } else {
        Input in;
        if (in.open(input.file)) {
            status = list_open(w, in, input, options);
        } else {
            w.put_text("smfscan:can't open\n");
            status = 1;
        }
    }
    w.flush();
    return status;
}

} // namespace smfscan
