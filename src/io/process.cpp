/*
 * Chooses the path that standard text takes to its file, and cuts a command line into arguments.
 * The splitter makes one forward pass: the program's name has its own rule, then later arguments
 * are built piece by piece. The stream pointers lead into their own object, so it must stay in
 * place.
 */
#include "io/process.h"

#include "io/system.h"

namespace smfscan {

StandardStreams::StandardStreams()
    : out_file_(FileOutput::for_listing(sys::standard_output())), err_file_(sys::standard_error())
{
    const bool crlf = sys::text_lines_end_in_crlf();
    out_ = crlf ? static_cast<Output*>(&out_text_) : &out_file_;
    err_ = crlf ? static_cast<Output*>(&err_text_) : &err_file_;
}

Arguments Arguments::from_utf8(std::initializer_list<const char*> args)
{
    return from_utf8(static_cast<int>(args.size()), args.begin());
}

std::vector<std::wstring> split_command_line(std::wstring_view line)
{
    std::vector<std::wstring> args;
    const wchar_t* p = line.data();
    const wchar_t* const end = p + line.size();
    auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };

    // The program's name: up to the closing quote when it opens with one,
    // else up to the first blank; its backslashes are path separators.
    const wchar_t* name = p;
    if (p != end && *p == L'"') {
        name = ++p;
        while (p != end && *p != L'"') ++p;
        args.emplace_back(name, p);
        if (p != end) ++p;
    } else {
        while (p != end && !blank(*p)) ++p;
        // An empty line still gives one argument, an empty name.
        args.emplace_back(name, p);
    }

    for (;;) {
        while (p != end && blank(*p)) ++p;
        if (p == end) break;
        std::wstring arg;
        bool quoted = false;
        while (p != end && (quoted || !blank(*p))) {
            std::size_t slashes = 0;
            while (p != end && *p == L'\\') {
                ++slashes;
                ++p;
            }
            if (p != end && *p == L'"') {
                arg.append(slashes / 2, L'\\');
                // Three backslashes and a quote give one backslash and a literal quote; after two,
                // the quote groups.
                if (slashes % 2 == 1) {
                    arg += L'"';
                } else if (quoted && p + 1 != end && p[1] == L'"') {
                    arg += L'"';
                    ++p;
                    // So "a""b c" gives a"b and then c.
                    quoted = false;
                } else {
                    quoted = !quoted;
                }
                ++p;
            } else {
                arg.append(slashes, L'\\');
                // The backslashes may have run up to an unquoted blank, which must end the
                // argument, not join it.
                if (p != end && (quoted || !blank(*p))) arg += *p++;
            }
        }
        // A bare "" arrives here too, as an empty argument.
        args.push_back(std::move(arg));
    }
    return args;
}

} // namespace smfscan
