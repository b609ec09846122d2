#include "cli/run.h"

#include <memory>

#include "smf/header.h"
#include "smf/track_reader.h"

namespace smfscan {

namespace {

void usage(Writer& w)
{
    w.put_text("usage:smfscan [/t or /d] infile.mid\n"
               "      /t : total time          \n"
               "      /d : delta time (default)\n");
    throw Failure{1};
}

// Applies the argument rules; returns the file name.
const char* parse_arguments(int argc, const char* const* argv, TimeMode& mode, Writer& w)
{
    mode = TimeMode::delta;
    if (argc == 2) return argv[1]; // a lone argument is a file name, even "/t"
    if (argc != 3) usage(w);
    // Only the first two characters of the switch count: "/total" is "/t".
    const char* sw = argv[1];
    if (sw[0] == '/' && sw[1] == 't')
        mode = TimeMode::total;
    else if (!(sw[0] == '/' && sw[1] == 'd'))
        usage(w);
    return argv[2];
}

void write_failure_message(Output& err)
{
    static constexpr char message[] = "smfscan:can't write\n";
    try {
        err.write(message, sizeof message - 1);
    } catch (...) {
        // Nowhere left to report it; the status still says it.
    }
}

} // namespace

int list_to(Input& in, Writer& out, TimeMode mode)
{
    int status = 0;
    try {
        // The record is large (msg_buf) and lives for exactly one listing.
        auto run = std::make_unique<Run>(in, out, mode);
        dump_header(*run);
        dump_tracks(*run);
    } catch (const Failure& f) {
        status = f.status;
    }
    out.flush();
    return status;
}

int list_to(Input& in, Output& out, TimeMode mode)
{
    auto writer = std::make_unique<Writer>(out);
    return list_to(in, *writer, mode);
}

int run_command(int argc, const char* const* argv, Output& out, Output& err)
{
    auto writer = std::make_unique<Writer>(out);
    Writer& w = *writer;
    int status = 0;
    try {
        try {
            TimeMode mode;
            const char* path = parse_arguments(argc, argv, mode, w);
            w.put_text("filename=");
            w.put_text(path);
            w.put_char('\n');
            Input in;
            if (!in.open(path)) {
                w.put_text("smfscan:can't open\n");
                throw Failure{1};
            }
            status = list_to(in, w, mode);
            if (status == 0 && !in.close()) {
                w.put_text("smfscan:can't close\n");
                throw Failure{1};
            }
        } catch (const Failure& f) {
            status = f.status;
        }
        w.flush();
    } catch (const PipeClosed&) {
        return 1;
    } catch (const WriteFailure&) {
        write_failure_message(err);
        return 1;
    }
    return status;
}

int list_bytes(std::span<const std::uint8_t> bytes, TimeMode mode, std::string& listing)
{
    // The listing is appended to the caller's string in place, not copied.
    StringOutput out;
    out.text.swap(listing);
    Input in(bytes);
    int status = list_to(in, out, mode);
    listing.swap(out.text);
    return status;
}

} // namespace smfscan
