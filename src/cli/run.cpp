#include "cli/run.h"

#include <memory>
#include <vector>

#include "cli/files.h"
#include "io/folders.h"
#include "smf/listing.h"
#include "smf/records.h"

namespace smfscan {

namespace {

constexpr char usage_text[] = "usage:smfscan [/t or /d] [/u] [/s] [/b] infile.mid\n"
                              "      /t : total time          \n"
                              "      /d : delta time (default)\n"
                              "      /u : UTF-8 instead of code page 932\n"
                              "      /s : minutes:seconds column\n"
                              "      /b : bar:beat:tick column\n"
                              "      /j : JSON Lines of the listing, then files and folders\n"
                              "      /i : one JSON summary per file, then files and folders\n"
                              "      /v : faults found, one line each, then files and folders\n"
                              "      /n : one JSON line per note, then files and folders\n";

// A command line the tool cannot read: the usage text, status 1.
[[noreturn]] void usage(Writer& w)
{
    w.put_text(usage_text);
    throw Failure{1};
}

// What an argument in front of the file name says. Only its first two
// characters count: "/total" is "/t". Upper case is no switch.
enum class Switch { none, total, delta, utf8, seconds, bars, records, summary, check, notes };

Switch switch_of(const char* arg)
{
    if (arg[0] != '/') return Switch::none;
    switch (arg[1]) {
    case 't': return Switch::total;
    case 'd': return Switch::delta;
    case 'u': return Switch::utf8;
    case 's': return Switch::seconds;
    case 'b': return Switch::bars;
    case 'j': return Switch::records;
    case 'i': return Switch::summary;
    case 'v': return Switch::check;
    case 'n': return Switch::notes;
    default: return Switch::none;
    }
}

// The views that read many files, each of its paths after it.
bool is_view_of_paths(Switch s)
{
    return s == Switch::records || s == Switch::summary || s == Switch::check || s == Switch::notes;
}

// What the command line asks for.
enum class Action { list, help, version, records, summary, check, notes };
struct Choices {
    int name = 0; // the index of the file name among the arguments; of the
                  // first path with /j and /i
    int end = 0;  // the index after the last path
    Action action = Action::list;
    ListOptions listing; // the time mode, the charset and the columns
    bool utf8 = false;   // /u was given
};

// Applies the argument rules: [/t or /d] [/u] [/s] [/b] infile.mid, the
// switches in any order, each at most once, the file name always last. As
// the only argument, --help and /? ask for the usage text and --version for
// the version; any other lone argument is a file name, even "/t" ("./--help"
// names a file --help).
// With /j or /i first and at least one argument after it, every argument
// after it is a path, whatever it looks like; /j and /i anywhere else are
// the usage text.
Choices parse_arguments(const Arguments& args, Writer& w)
{
    const int argc = args.count();
    Choices a;
    a.name = argc - 1;
    a.end = argc;
    if (argc >= 3) {
        const Switch first = switch_of(args.text(1).c_str());
        if (is_view_of_paths(first)) {
            a.action = first == Switch::records   ? Action::records
                       : first == Switch::summary ? Action::summary
                       : first == Switch::check   ? Action::check
                                                  : Action::notes;
            a.name = 2;
            return a;
        }
    }
    if (argc == 2) {
        const std::string& only = args.text(1);
        if (only == "--help" || only == "/?") a.action = Action::help;
        if (only == "--version") a.action = Action::version;
        return a;
    }
    if (argc < 3 || argc > 6) usage(w);
    bool time_switch = false;
    // Sets a switch's flag; a switch given twice is the usage text.
    auto once = [&w](bool& flag) {
        if (flag) usage(w);
        flag = true;
    };
    for (int i = 1; i < argc - 1; ++i) {
        switch (switch_of(args.text(i).c_str())) {
        case Switch::none:
        case Switch::records:
        case Switch::summary:
        case Switch::check:
        case Switch::notes:
            usage(w);
        case Switch::utf8:
            once(a.utf8);
            a.listing.charset = Charset::utf8;
            break;
        case Switch::seconds:
            once(a.listing.columns.seconds);
            break;
        case Switch::bars:
            once(a.listing.columns.bars);
            break;
        case Switch::total:
            once(time_switch);
            a.listing.mode = TimeMode::total;
            break;
        case Switch::delta:
            once(time_switch);
            break;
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

namespace {

// The listing of the file the command line names; returns the status.
int list_file(const Arguments& args, const Choices& choices, Writer& w)
{
    // The name as the command line gave it: in the system's code page (the
    // ANSI code page on Windows), as the console shows the plain listing, and
    // in UTF-8 in the UTF-8 view. On POSIX systems both are the bytes as
    // given.
    const bool utf8 = choices.listing.charset == Charset::utf8;
    const std::string& shown = utf8 ? args.utf8(choices.name) : args.text(choices.name);
    const NativeChar* file =
        names_standard_input(args.utf8(choices.name)) ? standard_input_name : args.native(choices.name);
    return list_named(w, {.shown_name = shown, .file = file}, choices.listing);
}

} // namespace

namespace {

// The paths the command line names from choices.name on (files.h).
std::vector<FoundPath> paths_of(const Arguments& args, const Choices& choices)
{
    return paths_of_arguments(args, choices.name, choices.end);
}

// The JSON Lines records of one file (smf/records.h); a folder that cannot
// be read is a file that cannot be opened.
int records_of_path(Writer& w, const FoundPath& path)
{
    if (path.not_opened) return list_records_cannot_open(path.shown, w);
    return list_records({.shown_name = path.shown, .file = path.file()}, w);
}

} // namespace

int run_command(const Arguments& args, Output& out, Output& err)
{
    return run_command(args, out, err, out);
}

int run_command(const Arguments& args, Output& out, Output& err, Output& json_out)
{
    // The JSON views end their lines in a line feed on every system, so they
    // write to the bytes of standard output; everything else to its text.
    const bool json = args.count() >= 3 && is_view_of_paths(switch_of(args.text(1).c_str()));
    auto writer = std::make_unique<Writer>(json ? json_out : out);
    Writer& w = *writer;
    int status = 0;
    try {
        try {
            const Choices choices = parse_arguments(args, w);
            switch (choices.action) {
            case Action::help:
                w.put_text(usage_text);
                break;
            case Action::version:
                w.put_text("smfscan " SMFSCAN_VERSION "\n");
                break;
            case Action::list:
                status = list_file(args, choices, w);
                break;
            case Action::records:
                status = list_records_of_files(w, paths_of(args, choices), records_of_path);
                break;
            case Action::summary:
                status = summarize_files(w, paths_of(args, choices), usable_cpus());
                break;
            case Action::check:
                status = summarize_files(w, paths_of(args, choices), usable_cpus(), check_of_path);
                break;
            case Action::notes:
                status = summarize_files(w, paths_of(args, choices), usable_cpus(), notes_of_path);
                break;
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

int list_bytes(std::span<const std::uint8_t> bytes, const ListOptions& options, std::string& listing)
{
    // The listing is appended to the caller's string in place, not copied.
    StringOutput out;
    out.text.swap(listing);
    Input in(bytes);
    int status = list_to(in, out, options);
    listing.swap(out.text);
    return status;
}

int list_bytes(std::span<const std::uint8_t> bytes, TimeMode mode, std::string& listing, Charset charset)
{
    return list_bytes(bytes, ListOptions{.mode = mode, .charset = charset}, listing);
}

} // namespace smfscan
