// What the process gets from the system it runs on: its command-line
// arguments, and its standard output and standard error as text streams.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "io/native_name.h"
#include "io/crlf_output.h"
#include "io/file_output.h"

namespace smfscan {

// The command line, the program's name first (as argv). Each argument comes in
// three forms: as the system's own code page spells it (what the name line
// prints), in UTF-8, and as the system names a file (what Input::open takes).
// On POSIX systems all three are the bytes as given. On Windows the arguments
// are read from the wide command line, so any name opens, whatever the code
// pages; the code-page form is the ANSI code page's (CP932 on a Japanese
// system), where a character it lacks shows as the system replaces it.
class Arguments {
public:
    // The process's own command line. Windows ignores argc and argv, which
    // hold only what the ANSI code page can spell, and reads the wide
    // command line.
    static Arguments of_process(int argc, const char* const* argv);
    // Arguments given in UTF-8, as tests write them (on POSIX systems the bytes
    // are taken as they are, like any name).
    static Arguments from_utf8(std::initializer_list<const char*> args);
    static Arguments from_utf8(int argc, const char* const* argv);

    int count() const { return static_cast<int>(args_.size()); }
    const std::string& text(int i) const { return args_[static_cast<std::size_t>(i)].text; }
    const std::string& utf8(int i) const { return args_[static_cast<std::size_t>(i)].utf8; }
    const NativeChar* native(int i) const { return args_[static_cast<std::size_t>(i)].native.c_str(); }

private:
    struct Argument {
        std::string text;
        std::string utf8;
        NativeName native;
    };
    std::vector<Argument> args_;
};

// Splits a Windows command line into its arguments as CommandLineToArgvW
// does, without loading the shell library that holds it (that costs more than
// a short listing): blanks and tabs separate arguments, double quotes group
// and are dropped, 2n backslashes and a quote give n backslashes and a
// grouping quote, 2n+1 give n and a literal quote, other backslashes stay; a
// doubled quote inside quotes is a literal quote and ends the group. The
// program's name, first, keeps its backslashes and runs to the first blank,
// or between quotes when it opens with one.
std::vector<std::wstring> split_command_line(std::wstring_view line);

// The tool's standard output and standard error, written as the system's text
// streams: on Windows every LF goes out as CR LF, elsewhere bytes go out as
// they are. A closed pipe throws PipeClosed, any other failure WriteFailure.
class StandardStreams {
public:
    StandardStreams();
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

    Output& out() { return *out_; }
    Output& err() { return *err_; }
    // Standard output as bytes, LF staying LF on every system: for the views
    // whose lines end in a line feed wherever they are read.
    Output& out_bytes() { return out_file_; }

private:
    FileOutput out_file_;
    FileOutput err_file_;
    CrLfOutput out_text_{out_file_};
    CrLfOutput err_text_{err_file_};
    Output* out_;
    Output* err_;
};

} // namespace smfscan
