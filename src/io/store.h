// The stores of an event line. Most of the listing is event lines whose
// longest form is known, so the track reader makes room for a whole line once
// (Writer::line_room, which lends the buffer out) and stores the fields
// through the pointer it returns with the functions here, which check nothing
// and return the position after what they wrote. A store may copy up to
// store::overrun bytes beyond what it keeps; the room covers that.
// Writer::line_done(p) takes the line so far and the buffer back, and must
// come before anything else is written through the Writer (debug builds check
// it). Texts that may hold bytes other than ASCII never go this way: they go
// through Writer::put_text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/digits.h"

namespace smfscan {

namespace detail {

// "%3d" of -1..255 at index value + 1, four bytes each (the fourth a blank),
// so a field is one four-byte copy.
inline constexpr auto dec3_texts = [] {
    std::array<char, 4 * 257> t{};
    for (int v = -1; v < 256; ++v) {
        char* e = &t[4 * static_cast<std::size_t>(v + 1)];
        e[0] = e[1] = e[2] = e[3] = ' ';
        signed_decimal(e + 3, v);
    }
    return t;
}();

// "%9ld " of 0..127, the delta times of one byte, sixteen bytes a row.
inline constexpr int dec9_row_count = 128;
inline constexpr auto dec9_rows = [] {
    std::array<char, 16 * dec9_row_count> t{};
    for (int v = 0; v < dec9_row_count; ++v) {
        char* r = &t[16 * static_cast<std::size_t>(v)];
        for (int i = 0; i < 16; ++i) r[i] = ' ';
        decimal_digits(r + 9, static_cast<std::uint32_t>(v));
    }
    return t;
}();

} // namespace detail

namespace store {

inline constexpr std::size_t overrun = 32;

template <std::size_t N>
inline char* text(char* p, const char (&s)[N])
{
    std::memcpy(p, s, N - 1);
    return p + N - 1;
}
// The first `size` bytes of a table row, copied whole.
template <std::size_t N>
inline char* row(char* p, const char (&src)[N], std::size_t size)
{
    static_assert(N <= overrun);
    std::memcpy(p, src, N);
    return p + size;
}
// "%2x" of a byte value or of -1 (end of input), which shows as ffffffff.
inline char* hex2(char* p, int v)
{
    if (static_cast<unsigned>(v) < 256) [[likely]] {
        std::memcpy(p, &hex_pairs[2 * static_cast<unsigned>(v)], 2);
        return p + 2;
    }
    return text(p, "ffffffff");
}
// "%3d" of -1..255.
inline char* dec3(char* p, int v)
{
    std::memcpy(p, &detail::dec3_texts[4 * static_cast<std::size_t>(v + 1)], 4);
    return p + 3;
}
// "%d" of any value (at most 11 characters): one or two digits from the
// table of pairs, longer values through the one conversion.
char* dec_wide(char* p, std::int32_t value);
inline char* dec(char* p, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    if (v < 10) {
        *p = decimal_pairs[2 * v + 1];
        return p + 1;
    }
    if (v < 100) {
        std::memcpy(p, &decimal_pairs[2 * v], 2);
        return p + 2;
    }
    return dec_wide(p, value);
}
// "%9ld " of any value (at most 12 characters with the blank), the time
// column. A value below 128 is a row of a table; up to 99999999 the field is
// blanks with the digits written from its right end backwards, so no count of
// them is needed first.
char* dec9_wide(char* p, std::int32_t value);
inline char* dec9_blank(char* p, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    if (v < detail::dec9_row_count) [[likely]] {
        std::memcpy(p, &detail::dec9_rows[16 * v], 16);
        return p + 10;
    }
    if (v >= 100000000u) { // negative or nine digits and more
        p = dec9_wide(p, value);
        *p = ' ';
        return p + 1;
    }
    std::memcpy(p, "        ", 8);
    decimal_digits(p + 9, v);
    p[9] = ' ';
    return p + 10;
}

} // namespace store

} // namespace smfscan
