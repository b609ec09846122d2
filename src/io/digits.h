// The digits every number of the tool's output is made of: the one table of
// hexadecimal digits and the one table of decimal digits, the one decimal
// conversion built on it and the one count of its digits. The Writer, the
// line stores, the JSON views and the tables made at compile time (text/)
// all take their digits from here.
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

// "%02x" of every byte value: the bytes of the JSON views.
inline constexpr auto hex_byte_pairs = [] {
    std::array<char, 512> t{};
    for (int v = 0; v < 256; ++v) {
        t[2 * static_cast<std::size_t>(v)] = hex_digits[v >> 4];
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

// The digits of a 64-bit value, as decimal_digits writes them: the part
// above 32 bits eight digits at a time, the rest as a 32-bit value.
constexpr char* decimal_digits64(char* end, std::uint64_t v)
{
    while (v > 0xFFFFFFFFu) {
        auto low = static_cast<std::uint32_t>(v % 100000000u);
        v /= 100000000u;
        for (int i = 0; i < 4; ++i) {
            end -= 2;
            std::copy_n(&decimal_pairs[2 * (low % 100)], 2, end);
            low /= 100;
        }
    }
    return decimal_digits(end, static_cast<std::uint32_t>(v));
}

// The most digits of a 64-bit value.
inline constexpr std::size_t max_decimal_digits = 20;

// How many digits "%u" writes of v.
constexpr int count_digits(std::uint32_t v)
{
    return v < 10           ? 1
           : v < 100        ? 2
           : v < 1000       ? 3
           : v < 10000      ? 4
           : v < 100000     ? 5
           : v < 1000000    ? 6
           : v < 10000000   ? 7
           : v < 100000000  ? 8
           : v < 1000000000 ? 9
                            : 10;
}
constexpr int count_digits(std::uint64_t v)
{
    int n = 0;
    while (v > 0xFFFFFFFFu) {
        v /= 10;
        ++n;
    }
    return n + count_digits(static_cast<std::uint32_t>(v));
}

// "%u" of 0..255, the most of the records' numbers (a status, a key, a
// velocity, a channel, most delta times): four bytes each, the digits and
// then their count in the last byte, so that a number is one copy.
inline constexpr auto small_decimals = [] {
    std::array<char, 4 * 256> t{};
    for (std::uint32_t v = 0; v < 256; ++v) {
        char* e = &t[4 * v];
        const int size = count_digits(v);
        decimal_digits(e + size, v);
        e[3] = static_cast<char>(size);
    }
    return t;
}();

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
