// The one JSON string writer of every view: which bytes a JSON string
// escapes and how, in one table, and the fast path that finds the bytes that
// need no escape eight and sixteen at a time, which must agree with the
// table for every byte value in every lane (a test checks all of them).
// The texts written are UTF-8 already (the UTF-8 view's, or checked): only
// '"', '\' and the control characters are escaped.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "io/digits.h"
#include "io/shortcuts.h"
#include "io/writer.h"

namespace smfscan::json {

// The escape of a byte in a JSON string: its text, or size 0 when the byte
// stands as it is. '"' and '\' take a backslash; the control characters
// 00..1F are written \u00xx, lower-case, as the records have always had
// them.
struct Escape {
    char text[6];
    std::uint8_t size;
};

inline constexpr auto escapes = [] {
    std::array<Escape, 256> t{};
    for (int c = 0; c < 0x20; ++c) {
        Escape& e = t[static_cast<std::size_t>(c)];
        e = {{'\\', 'u', '0', '0', hex_digits[c >> 4], hex_digits[c & 15]}, 6};
    }
    t['"'] = {{'\\', '"'}, 2};
    t['\\'] = {{'\\', '\\'}, 2};
    return t;
}();

constexpr bool needs_escape(unsigned char c)
{
    return escapes[c].size != 0;
}

// The longest escape of one byte.
inline constexpr std::size_t max_escape = 6;

namespace detail {

// The escape set the word tricks below are made for: exactly the bytes
// below 0x20, '"' and '\'.
constexpr bool escapes_are_controls_quote_backslash()
{
    for (int c = 0; c < 256; ++c)
        if (needs_escape(static_cast<unsigned char>(c)) != (c < 0x20 || c == '"' || c == '\\')) return false;
    return true;
}
static_assert(escapes_are_controls_quote_backslash(), "the fast path below marks exactly these bytes");

} // namespace detail

// The bytes among the eight at s that need escaping, each marked by the high
// bit of its lane. Flipping bit 1 of every byte swaps '"' (0x22) with 0x20
// and keeps 0x00..0x1F among themselves, so a byte needs escaping when it
// then is below 0x21, or when it is '\' (0x5C). A borrow may mark the lanes
// above such a byte too, never one below it: the lowest lane marked is the
// first byte.
inline std::uint64_t escape_marks(const char* s)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    std::uint64_t w;
    std::memcpy(&w, s, 8);
    const std::uint64_t flipped = w ^ (ones * 0x02);
    const std::uint64_t backslash = w ^ (ones * 0x5C);
    return (((flipped - ones * 0x21) & ~flipped) | ((backslash - ones) & ~backslash)) & (ones * 0x80);
}

#if defined(__SSE2__)
// The bytes among the sixteen at s that need escaping, a bit each: below
// 0x20 (unsigned), '"' or '\'.
inline unsigned escape_mask16(const char* s)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
    const __m128i quotes = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
    const __m128i backslashes = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(controls, _mm_or_si128(quotes, backslashes))));
}
#endif

// How many of the first n bytes need no escaping: the plain loop
//     while (i < n && !needs_escape(s[i])) ++i;
// with, first, sixteen (and eight) bytes looked at at once (SHORTCUT: the
// same answer without it).
inline std::size_t plain_run(const char* s, std::size_t n)
{
    std::size_t i = 0;
    if (shortcuts_on()) {
#if defined(__SSE2__)
        for (; i + 16 <= n; i += 16)
            if (const unsigned marks = escape_mask16(s + i); marks != 0) return i + std::countr_zero(marks);
#endif
        if constexpr (std::endian::native == std::endian::little) {
            for (; i + 8 <= n; i += 8)
                if (const std::uint64_t marks = escape_marks(s + i); marks != 0)
                    return i + std::countr_zero(marks) / 8;
        }
    }
    while (i < n && !needs_escape(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// The escape of a byte that needs one, stored behind p (max_escape bytes of
// room): returns the position after it.
inline char* put_escape(char* p, unsigned char c)
{
    const Escape& e = escapes[c];
    std::memcpy(p, e.text, sizeof e.text);
    return p + e.size;
}

inline void append_escape(std::string& s, unsigned char c)
{
    const Escape& e = escapes[c];
    s.append(e.text, e.size);
}

// n bytes escaped, stored behind p, with max_escape * n + 16 bytes of
// room: the bytes that need no escape are copied sixteen at a time as they
// are looked at, the copy running up to fifteen bytes past what it keeps
// (SHORTCUT: the same bytes without it).
inline char* put_escaped(char* p, const char* s, std::size_t n)
{
#if defined(__SSE2__)
    if (shortcuts_on()) {
        while (n >= 16) {
            std::memcpy(p, s, 16);
            const unsigned marks = escape_mask16(s);
            if (marks == 0) {
                p += 16;
                s += 16;
                n -= 16;
                continue;
            }
            const auto k = static_cast<std::size_t>(std::countr_zero(marks));
            p = put_escape(p + k, static_cast<unsigned char>(s[k]));
            s += k + 1;
            n -= k + 1;
        }
    }
#endif
    while (n != 0) {
        const std::size_t plain = plain_run(s, n);
        std::memcpy(p, s, plain);
        p += plain;
        s += plain;
        n -= plain;
        if (n == 0) break;
        p = put_escape(p, static_cast<unsigned char>(*s));
        ++s;
        --n;
    }
    return p;
}

// A JSON string through the Writer's checked path: the quotes and the text,
// escaped.
inline void put_string(Writer& w, std::string_view s)
{
    w.put_char('"');
    while (!s.empty()) {
        const std::size_t plain = plain_run(s.data(), s.size());
        w.put_bytes(s.data(), plain);
        s.remove_prefix(plain);
        if (s.empty()) break;
        const Escape& e = escapes[static_cast<unsigned char>(s.front())];
        w.put_bytes(e.text, e.size);
        s.remove_prefix(1);
    }
    w.put_char('"');
}

// ",\"key\":" through the Writer.
inline void put_key(Writer& w, std::string_view key)
{
    w.put_char(',');
    w.put_char('"');
    w.put_bytes(key.data(), key.size());
    w.put_bytes("\":", 2);
}

// Whole numbers through the Writer, as JSON writes them.
inline void put_unsigned(Writer& w, std::uint64_t value)
{
    char digits[max_decimal_digits];
    char* const end = digits + sizeof digits;
    const char* start = decimal_digits64(end, value);
    w.put_bytes(start, static_cast<std::size_t>(end - start));
}
inline void put_signed(Writer& w, std::int64_t value)
{
    if (value < 0) {
        w.put_char('-');
        put_unsigned(w, 0 - static_cast<std::uint64_t>(value));
    } else {
        put_unsigned(w, static_cast<std::uint64_t>(value));
    }
}
inline void put_unsigned_or_null(Writer& w, bool known, std::uint64_t value)
{
    if (known)
        put_unsigned(w, value);
    else
        w.put_text("null");
}

} // namespace smfscan::json
