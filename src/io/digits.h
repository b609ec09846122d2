// The digits every number of the listing is made of: the one table of
// hexadecimal digits and the one table of decimal digits, and the one decimal
// conversion built on it. The Writer, the line stores and the tables made at
// compile time (text/) all take their digits from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace smfscan {

// The lower-case hexadecimal digits, as %x writes them.
inline constexpr char hex_digits[] = "0123456789abcdef";

// "%2x" of every byte value, made from hex_digits: a blank and one digit
// below 0x10.
inline constexpr auto hex_pairs = [] {
    std::array<char, 512> t{};
    for (int v = 0; v < 256; ++v) {
        t[2 * static_cast<std::size_t>(v)] = v < 16 ? ' ' : hex_digits[v >> 4];
        t[2 * static_cast<std::size_t>(v) + 1] = hex_digits[v & 15];
    }
    return t;
}();

// "00".."99", for writing decimal numbers two digits at a time.
inline constexpr auto decimal_pairs = [] {
    std::array<char, 200> t{};
    for (int v = 0; v < 100; ++v) {
        t[2 * static_cast<std::size_t>(v)] = static_cast<char>('0' + v / 10);
        t[2 * static_cast<std::size_t>(v) + 1] = static_cast<char>('0' + v % 10);
    }
    return t;
}();

// The one conversion behind every decimal field, the tables of small values
// included: the digits of v, formed two at a time from the right and written
// backwards so that they end at `end`; returns where they start. Padding and
// the sign are the callers'.
constexpr char* decimal_digits(char* end, std::uint32_t v)
{
    while (v >= 100) {
        end -= 2;
        std::copy_n(&decimal_pairs[2 * (v % 100)], 2, end);
        v /= 100;
    }
    if (v >= 10) {
        end -= 2;
        std::copy_n(&decimal_pairs[2 * v], 2, end);
    } else {
        *--end = decimal_pairs[2 * v + 1];
    }
    return end;
}

// "%d" of a signed value, ending at `end`. Negating in unsigned arithmetic
// keeps INT32_MIN defined.
constexpr char* signed_decimal(char* end, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    char* start = decimal_digits(end, value < 0 ? 0u - v : v);
    if (value < 0) *--start = '-';
    return start;
}

// "%d" of a value, at most 11 characters, held until it is copied out.
struct DecimalText {
    explicit DecimalText(std::int32_t value) : start(signed_decimal(digits + sizeof digits, value)) {}
    std::size_t size() const { return static_cast<std::size_t>(digits + sizeof digits - start); }

    char digits[11];
    char* start;
};

} // namespace smfscan
