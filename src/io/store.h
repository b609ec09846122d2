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
#include <cassert>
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
    // Eight digits at most, written backwards from the ninth column.
    assert(count_digits(v) <= 8);
    decimal_digits(p + 9, v);
    p[9] = ' ';
    return p + 10;
}

// "%11s " of a time as "%u:%02u.%03u" (minutes, seconds, milliseconds) or
// "%u:%02u:%03u" (bar, beat, tick): the text right-aligned in 11 columns, or
// written whole when wider, as printf does. At most 33 bytes: three numbers
// of up to ten digits, two separators and the blank.
inline constexpr std::size_t time_field_size = 33;
char* time_field_wide(char* p, std::uint32_t first, char sep1, std::uint32_t second, char sep2, std::uint32_t third);
inline char* time_field(char* p, std::uint32_t first, char sep1, std::uint32_t second, char sep2, std::uint32_t third)
{
    if (first < 10000 && second < 100 && third < 1000) [[likely]] {
        // The usual field, at most 11 characters: each part at its place
        // from the right end, the first number backwards before the
        // separator, blanks in front.
        std::memcpy(p, "            ", 12);
        const std::uint32_t hundreds = third / 100;
        p[8] = static_cast<char>('0' + hundreds);
        std::memcpy(p + 9, &decimal_pairs[2 * (third - 100 * hundreds)], 2);
        p[7] = sep2;
        std::memcpy(p + 5, &decimal_pairs[2 * second], 2);
        p[4] = sep1;
        // Four digits at most: the field's own first four columns.
        [[maybe_unused]] const char* const digits = decimal_digits(p + 4, first);
        assert(digits >= p && count_digits(first) <= 4);
        return p + 12;
    }
    return time_field_wide(p, first, sep1, second, sep2, third);
}
// The same field for a line whose event has no such time: "-".
inline char* no_time_field(char* p)
{
    return text(p, "          - ");
}

} // namespace store

} // namespace smfscan
