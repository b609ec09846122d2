#include "smf/listing.h"

#include <memory>

#include "smf/facts_tee.h"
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

// A failure of the front end's own, outside a reading: its message line, the
// facts told of it, nothing read.
int fail_outside(Writer& w, ReadingFacts* facts, const char* message, std::uint64_t offset)
{
    if (facts != nullptr) facts->failed(w.taken(), offset, offset, message);
    w.put_text(message);
    w.put_char('\n');
    return 1;
}

// The listing of the named input once it is open, and its close.
int list_open(Writer& w, Input& in, const NamedInput& input, const ListOptions& options)
{
    const Reading reading(input, in);
    int status = list_to(in, w, options);
    if (status == 0) {
        // A failure has closed the input and told the facts already.
        const std::uint64_t stopped = in.offset();
        if (options.facts != nullptr) options.facts->stopped_at(stopped);
        if (!in.close()) status = fail_outside(w, options.facts, "smfscan:can't close", stopped);
    }
    return status;
}

// The first reading for the columns: the whole listing, discarded, with the
// tempo and time-signature events logged; a failure keeps what came before
// it. The maps come from the log and the header as it was printed.
TimeMaps read_time_maps(Input& in, TimeMode mode, FirstReadingFacts* facts)
{
    Input first;
    first.read_same_as(in);
    DiscardOutput none;
    Output* const lines = facts != nullptr ? facts->first_listing() : nullptr;
    auto writer = std::make_unique<Writer>(lines != nullptr ? *lines : none);
    if (lines != nullptr) writer->set_encoder(encoder_for(Charset::utf8));
    auto run = std::make_unique<Run>(first, *writer, mode);
    TimeLog log;
    TimeLogFacts logging(log);
    ReadingFacts& told = facts != nullptr ? static_cast<ReadingFacts&>(*facts) : logging;
    FactsTee both(logging, told);
    if (facts != nullptr) run->facts = &both;
    bool failed = false;
    try {
        dump_header(*run);
        if (lines != nullptr)
            dump_tracks_with_facts(*run);
        else if (facts != nullptr)
            read_tracks(*run);
        else
            log_time_events(*run, log);
    } catch (const Failure&) {
        failed = true;
    }
    writer->flush();
    if (facts != nullptr) {
        // A failure closed the input where the reading stopped, which the
        // failure's own fact told; only a reading that ended well can look
        // for the input's end.
        if (failed)
            facts->first_reading_done(run->stopped_at_failure, false);
        else
            facts->first_reading_done(first.offset(), first.get() == end_of_input);
    }
    return TimeMaps(log, run->format, run->division);
}

// The header and the tracks of a run, its failure caught: the status.
template <class Tracks>
int list_run(Run& run, Tracks tracks)
{
    try {
        dump_header(run);
        tracks(run);
    } catch (const Failure& f) {
        return f.status;
    }
    return 0;
}

// The listing with the musical-time columns: the maps from a first reading,
// then the listing from the input's start. An input that is no regular file
// is read once, as far as the first reading goes, and kept for the second
// (Input::prepare_to_read_twice); "smfscan:can't read" when it could not be
// kept.
int list_timed(Input& in, Writer& out, const ListOptions& options)
{
    if (!in.prepare_to_read_twice()) {
        fail_outside(out, options.facts, "smfscan:can't read", 0);
        in.close();
        return 1;
    }
    const TimeMaps maps = read_time_maps(in, options.mode, options.first_facts);
    if (!in.start_over()) {
        fail_outside(out, options.facts, "smfscan:can't read", 0);
        in.close();
        return 1;
    }
    // The record is large (msg_buf) and lives for exactly one listing.
    auto run = std::make_unique<Run>(in, out, options.mode);
    run->facts = options.facts;
    return list_run(*run, [&](Run& r) {
        if (r.facts != nullptr)
            dump_timed_tracks_with_facts(r, maps, options.columns);
        else
            dump_timed_tracks(r, maps, options.columns);
    });
}

} // namespace

TextEncoder* encoder_for(Charset charset)
{
    return charset == Charset::utf8 ? &utf8_encoder : nullptr;
}

int list_to(Input& in, Writer& out, const ListOptions& options)
{
    int status;
    if (options.columns.any()) {
        status = list_timed(in, out, options);
    } else {
        auto run = std::make_unique<Run>(in, out, options.mode);
        run->facts = options.facts;
        status = list_run(*run, [](Run& r) {
            if (r.facts != nullptr)
                dump_tracks_with_facts(r);
            else
                dump_tracks(r);
        });
    }
    out.flush();
    return status;
}

int list_to(Input& in, Output& out, const ListOptions& options)
{
    auto writer = std::make_unique<Writer>(out);
    writer->set_encoder(encoder_for(options.charset));
    return list_to(in, *writer, options);
}

int list_named(Writer& w, const NamedInput& input, const ListOptions& options)
{
    w.set_encoder(encoder_for(options.charset));
    w.put_text("filename=");
    w.put_bytes(input.shown_name.data(), input.shown_name.size());
    w.put_char('\n');
    int status;
    if (input.same_as != nullptr) {
        Input in;
        in.read_same_as(*input.same_as);
        status = list_open(w, in, input, options);
    } else if (input.file == nullptr) {
        Input in(input.bytes);
        status = list_open(w, in, input, options);
    } else {
        Input in;
        if (in.open(input.file))
            status = list_open(w, in, input, options);
        else
            status = fail_outside(w, options.facts, "smfscan:can't open", 0);
    }
    w.flush();
    return status;
}

} // namespace smfscan
