// A file's name as the JSON views show it. Every byte of their output is
// UTF-8, and two different names never give the same record: a name shows
// as it is when it is UTF-8 without control characters; any other shows in
// the UTF-8 view's text rules (code page 932, "\x" escapes), and its bytes
// go along in hexadecimal ("file_hex"), so that a script can open it.
#pragma once

#include <string>
#include <string_view>

#include "io/digits.h"
#include "text/cp932.h"

namespace smfscan {

struct ShownName {
    std::string readable; // UTF-8
    std::string hex;      // the name's bytes in hexadecimal; empty when readable is the name
};

inline ShownName shown_name(std::string_view name)
{
    ShownName s{file_text_to_utf8(name), {}};
    if (s.readable != name) {
        s.hex.reserve(2 * name.size());
        for (const char c : name) s.hex.append(&hex_byte_pairs[2 * static_cast<unsigned char>(c)], 2);
    }
    return s;
}

} // namespace smfscan
