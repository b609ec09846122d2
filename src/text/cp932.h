// Listing texts in UTF-8: the tool's own texts, which are code page 932, and
// the texts of the file, whose character set nobody declares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/writer.h"

namespace smfscan {

// The character at the front of a text in code page 932.
struct Cp932Char {
    std::uint32_t code; // its code point, when length is not 0
    int length;         // 1 or 2 bytes; 0 when the first byte starts no character
};

// Reads the character at p, with n >= 1 bytes left in the text. A lead byte
// whose next byte makes no pair of the table (or that ends the text) starts
// no character.
Cp932Char decode_cp932(const std::uint8_t* p, std::size_t n);

// Whether the n bytes are strict UTF-8: shortest forms only, no surrogates,
// nothing past U+10FFFF.
bool is_strict_utf8(const std::uint8_t* p, std::size_t n);

// Writes a text of the tool itself, line ends included, converted from code
// page 932. The tool's texts are valid code page 932; a byte that were not
// would be escaped as in a file text, so the result is UTF-8 whatever.
void put_tool_text_utf8(Writer& w, const char* text, std::size_t n);

// Writes a text of the file, converted on its own:
//  - strict UTF-8 holding a byte of 0x80 or above is kept as it is (it came
//    from software that writes UTF-8);
//  - anything else is read as code page 932, one character at a time; a byte
//    that starts no character becomes "\x" and two lower-case digits, and a
//    lead byte without a valid second byte is escaped alone, its next byte
//    then read on its own;
//  - either way the control bytes 00..1F but TAB, and 7F, are escaped, so
//    that a text never breaks the one-event-per-line layout;
//  - cut_by_end: the file ended inside the text. The n bytes are what was
//    read; the end of input follows them as "\xff", the byte that stands for
//    it in the plain listing.
void put_file_text_utf8(Writer& w, const std::uint8_t* text, std::size_t n, bool cut_by_end);

// The UTF-8 view, for Writer::set_encoder.
class Utf8Encoder : public TextEncoder {
public:
    void tool_text(Writer& w, const char* text, std::size_t n) override { put_tool_text_utf8(w, text, n); }
    void file_text(Writer& w, const std::uint8_t* text, std::size_t n, bool cut_by_end) override
    {
        put_file_text_utf8(w, text, n, cut_by_end);
    }
};

// Whether the UTF-8 view reads a file text as code page 932 and writes each
// of its bytes as part of a character, none escaped: then it writes exactly
// what a conversion of the plain listing from code page 932 would.
bool is_clean_cp932_text(const std::uint8_t* text, std::size_t n);

// The same conversions into a string, for tests and the fuzzer.
std::string tool_text_to_utf8(std::string_view text);
std::string file_text_to_utf8(std::string_view text, bool cut_by_end = false);

} // namespace smfscan
