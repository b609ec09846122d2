#include "cli/run.h"

#include <memory>

#include "text/cp932.h"

namespace smfscan {

namespace {

void usage(Writer& w)
{
    w.put_text("usage:smfscan [/t or /d] infile.mid\n"
               "      /t : total time          \n"
               "      /d : delta time (default)\n");
    throw Failure{1};
}

// What an argument in front of the file name says. Only its first two
// characters count: "/total" is "/t". Upper case is no switch.
enum class Switch { none, total, delta, utf8 };

Switch switch_of(const char* arg)
{
    if (arg[0] != '/') return Switch::none;
    switch (arg[1]) {
    case 't': return Switch::total;
    case 'd': return Switch::delta;
    case 'u': return Switch::utf8;
    default: return Switch::none;
    }
}

// What the command line asks for.
struct Choices {
    int name; // the index of the file name among the arguments
    TimeMode mode = TimeMode::delta;
    bool utf8 = false;
};

// Applies the argument rules: [/t or /d] [/u] infile.mid, the switches in
// either order, the file name always last.
Choices parse_arguments(const Arguments& args, Writer& w)
{
    const int argc = args.count();
    Choices a{argc - 1};
    if (argc == 2) return a; // a lone argument is a file name, even "/t"
    if (argc != 3 && argc != 4) usage(w);
    bool time_switch = false;
    for (int i = 1; i < argc - 1; ++i) {
        Switch s = switch_of(args.text(i).c_str());
        if (s == Switch::none) usage(w);
        if (s == Switch::utf8) {
            if (a.utf8) usage(w);
            a.utf8 = true;
        } else {
            if (time_switch) usage(w);
            time_switch = true;
            if (s == Switch::total) a.mode = TimeMode::total;
        }
    }
    return a;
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

int list_to(Input& in, Output& out, TimeMode mode, Charset charset)
{
    Utf8Encoder utf8;
    auto writer = std::make_unique<Writer>(out);
    if (charset == Charset::utf8) writer->set_encoder(&utf8);
    return list_to(in, *writer, mode);
}

int run_command(const Arguments& args, Output& out, Output& err)
{
    Utf8Encoder utf8;
    auto writer = std::make_unique<Writer>(out);
    Writer& w = *writer;
    int status = 0;
    try {
        try {
            const Choices choices = parse_arguments(args, w);
            if (choices.utf8) w.set_encoder(&utf8);
            // The name as the command line gave it: in the system's code page
            // (the ANSI code page on Windows), as the console shows the plain
            // listing, and in UTF-8 in the UTF-8 view. On POSIX systems both
            // are the bytes as given.
            const std::string& shown = choices.utf8 ? args.utf8(choices.name) : args.text(choices.name);
            w.put_text("filename=");
            w.put_bytes(shown.data(), shown.size());
            w.put_char('\n');
            Input in;
            if (!in.open(args.native(choices.name))) {
                w.put_text("smfscan:can't open\n");
                throw Failure{1};
            }
            status = list_to(in, w, choices.mode);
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

int list_bytes(std::span<const std::uint8_t> bytes, TimeMode mode, std::string& listing, Charset charset)
{
    // The listing is appended to the caller's string in place, not copied.
    StringOutput out;
    out.text.swap(listing);
    Input in(bytes);
    int status = list_to(in, out, mode, charset);
    listing.swap(out.text);
    return status;
}

} // namespace smfscan
