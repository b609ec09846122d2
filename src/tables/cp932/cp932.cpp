#include "tables/cp932/cp932.h"

#include <array>
#include <cstring>

#include "tables/cp932/cp932_table.h"

namespace smfscan {

namespace {

// The pairs of the table spread out for lookup: one row of 256 second bytes
// for each byte that leads some pair, built by the compiler.
struct PairLookup {
    static constexpr int no_row = -1;
    std::array<std::int8_t, 256> row_of_lead;
    int rows;
    std::array<std::array<std::uint16_t, 256>, 64> code;
};

constexpr PairLookup make_pair_lookup()
{
    PairLookup t{};
    t.row_of_lead.fill(PairLookup::no_row);
    for (auto& row : t.code) row.fill(no_cp932_char);
    for (const Cp932Pair& p : cp932_pairs) {
        int lead = p.bytes >> 8;
        if (t.row_of_lead[lead] == PairLookup::no_row) t.row_of_lead[lead] = static_cast<std::int8_t>(t.rows++);
        t.code[t.row_of_lead[lead]][p.bytes & 0xFF] = p.code;
    }
    return t;
}

constexpr PairLookup pair_lookup = make_pair_lookup();
static_assert(pair_lookup.rows <= 64);

constexpr char hex_digits[] = "0123456789abcdef";

char* put_escape(char* out, std::uint8_t b)
{
    out[0] = '\\';
    out[1] = 'x';
    out[2] = hex_digits[b >> 4];
    out[3] = hex_digits[b & 15];
    return out + 4;
}

char* put_utf8(char* out, std::uint32_t code)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | code >> 6);
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // The table holds no code point past U+FFFF.
        *out++ = static_cast<char>(0xE0 | code >> 12);
        *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// The bytes that a file text never shows as they are: the control bytes that
// could end a line or move a terminal's cursor. TAB stays.
bool is_escaped_control(std::uint8_t b)
{
    return (b < 0x20 && b != '\t') || b == 0x7F;
}

// Copies the bytes, escaping the control bytes.
char* copy_escaping_controls(const std::uint8_t* p, std::size_t n, char* out)
{
    for (const std::uint8_t* end = p + n; p != end; ++p) {
        if (is_escaped_control(*p)) {
            out = put_escape(out, *p);
        } else {
            *out++ = static_cast<char>(*p);
        }
    }
    return out;
}

// Code page 932 to UTF-8, character by character. A file text has its
// control bytes escaped; a tool text keeps them (its line ends among them).
char* cp932_to_utf8(const std::uint8_t* p, std::size_t n, bool escape_controls, char* out)
{
    const std::uint8_t* end = p + n;
    while (p != end) {
        if (*p < 0x80) {
            // A run of ASCII in one copy: most texts are nothing else.
            const std::uint8_t* q = p;
            if (escape_controls) {
                while (q != end && *q < 0x80 && !is_escaped_control(*q)) ++q;
            } else {
                while (q != end && *q < 0x80) ++q;
            }
            std::memcpy(out, p, static_cast<std::size_t>(q - p));
            out += q - p;
            p = q;
            if (p != end && is_escaped_control(*p)) out = put_escape(out, *p++);
            continue;
        }
        Cp932Char c = decode_cp932(p, static_cast<std::size_t>(end - p));
        if (c.length == 0) {
            out = put_escape(out, *p++);
        } else {
            out = put_utf8(out, c.code);
            p += c.length;
        }
    }
    return out;
}

} // namespace

Cp932Char decode_cp932(const std::uint8_t* p, std::size_t n)
{
    std::uint16_t single = cp932_single[p[0]];
    if (single != no_cp932_char) return {single, 1};
    int row = pair_lookup.row_of_lead[p[0]];
    if (row != PairLookup::no_row && n >= 2) {
        std::uint16_t code = pair_lookup.code[row][p[1]];
        if (code != no_cp932_char) return {code, 2};
    }
    return {0, 0};
}

bool is_strict_utf8(const std::uint8_t* p, std::size_t n)
{
    const std::uint8_t* end = p + n;
    while (p != end) {
        std::uint8_t b = *p++;
        if (b < 0x80) continue;
        // The sequence's length, and the range its second byte must be in:
        // narrower than 80..BF where a wider range would let in overlong
        // forms (E0, F0), surrogates (ED) or code points past U+10FFFF (F4).
        int more;
        std::uint8_t low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false; // a continuation byte, C0, C1 or F5..FF in front
        }
        if (end - p < more) return false;
        if (*p < low || *p > high) return false;
        for (int i = 1; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
        }
        p += more;
    }
    return true;
}

char* tool_text_to_utf8(const char* text, std::size_t n, char* out)
{
    return cp932_to_utf8(reinterpret_cast<const std::uint8_t*>(text), n, false, out);
}

char* file_text_to_utf8(const std::uint8_t* text, std::size_t n, bool cut_by_end, char* out)
{
    bool high = false;
    for (std::size_t i = 0; i < n && !high; ++i) high = text[i] >= 0x80;
    if (high && is_strict_utf8(text, n)) {
        out = copy_escaping_controls(text, n, out);
    } else {
        out = cp932_to_utf8(text, n, true, out);
    }
    if (cut_by_end) out = put_escape(out, 0xFF);
    return out;
}

std::string tool_text_to_utf8(std::string_view text)
{
    std::string out(utf8_room(text.size()), '\0');
    out.resize(static_cast<std::size_t>(tool_text_to_utf8(text.data(), text.size(), out.data()) - out.data()));
    return out;
}

std::string file_text_to_utf8(std::string_view text, bool cut_by_end)
{
    std::string out(utf8_room(text.size()), '\0');
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    out.resize(static_cast<std::size_t>(file_text_to_utf8(p, text.size(), cut_by_end, out.data()) - out.data()));
    return out;
}

} // namespace smfscan
