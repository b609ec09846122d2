#include "text/cp932.h"

#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "io/digits.h"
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

// Texts are converted in pieces of this many bytes into a buffer on the
// stack, which holds what a piece can become: four bytes for each byte
// escaped, and a pair that begins at the piece's last byte taken whole.
constexpr std::ptrdiff_t piece = 1024;
constexpr std::size_t piece_room = 4 * piece + 4;

// Copies the bytes from p up to stop, escaping the control bytes.
char* copy_escaping_controls(const std::uint8_t* p, const std::uint8_t* stop, char* out)
{
    for (; p != stop; ++p) {
        if (is_escaped_control(*p)) {
            out = put_escape(out, *p);
        } else {
            *out++ = static_cast<char>(*p);
        }
    }
    return out;
}

// Code page 932 to UTF-8, character by character, from p up to stop; a pair
// that begins before stop is taken whole (the text goes on to end). A file
// text has its control bytes escaped; a tool text keeps them, its line ends
// among them. Returns where it stopped.
const std::uint8_t* cp932_to_utf8(const std::uint8_t* p, const std::uint8_t* stop, const std::uint8_t* end,
                                  bool escape_controls, char*& out)
{
    while (p < stop) {
        if (*p < 0x80) {
            // A run of ASCII in one copy: most texts are nothing else.
            const std::uint8_t* q = p;
            if (escape_controls) {
                while (q != stop && *q < 0x80 && !is_escaped_control(*q)) ++q;
            } else {
                while (q != stop && *q < 0x80) ++q;
            }
            std::memcpy(out, p, static_cast<std::size_t>(q - p));
            out += q - p;
            p = q;
            if (p != stop && is_escaped_control(*p)) out = put_escape(out, *p++);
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
    return p;
}

const std::uint8_t* piece_end(const std::uint8_t* p, const std::uint8_t* end)
{
    return end - p > piece ? p + piece : end;
}

bool has_high_byte(const std::uint8_t* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] >= 0x80) return true;
    }
    return false;
}

// A text of the tool or of the file into a string, through a writer of its own.
template <class Put>
std::string to_string(Put put)
{
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    put(*w);
    w->flush();
    return std::move(out.text);
}

// Whether every byte is printable ASCII or TAB: such a text is the same in
// every reading and needs no escape, and most file texts are. Eight bytes at
// a time: a word passes when no byte has its high bit, none is below 0x20 and
// none is 0x7F (the usual word tests, exact for "any byte"); a word that
// fails is looked at byte by byte, which lets a TAB through.
bool is_plain_ascii(const std::uint8_t* p, std::size_t n)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    auto plain_byte = [](std::uint8_t b) { return (b >= 0x20 && b < 0x7F) || b == '\t'; };
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        std::uint64_t below_blank = (x - 0x20 * ones) & ~x & highs;
        std::uint64_t y = x ^ (0x7F * ones);
        std::uint64_t del = (y - ones) & ~y & highs;
        if (((x & highs) | below_blank | del) == 0) continue;
        for (std::size_t k = i; k < i + 8; ++k)
            if (!plain_byte(p[k])) return false;
    }
    for (; i < n; ++i)
        if (!plain_byte(p[i])) return false;
    return true;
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

void put_tool_text_utf8(Writer& w, const char* text, std::size_t n)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint8_t* end = p + n;
    char buf[piece_room];
    while (p != end) {
        char* out = buf;
        p = cp932_to_utf8(p, piece_end(p, end), end, false, out);
        w.put_bytes(buf, static_cast<std::size_t>(out - buf));
    }
}

void put_file_text_utf8(Writer& w, const std::uint8_t* text, std::size_t n, bool cut_by_end)
{
    if (is_plain_ascii(text, n)) {
        w.put_bytes(text, n);
        if (cut_by_end) w.put_bytes("\\xff", 4);
        return;
    }
    // The whole text decides how it is read, before any piece is written.
    bool keep_utf8 = has_high_byte(text, n) && is_strict_utf8(text, n);
    const std::uint8_t* p = text;
    const std::uint8_t* end = text + n;
    char buf[piece_room];
    while (p != end) {
        char* out = buf;
        const std::uint8_t* stop = piece_end(p, end);
        if (keep_utf8) {
            out = copy_escaping_controls(p, stop, out);
            p = stop;
        } else {
            p = cp932_to_utf8(p, stop, end, true, out);
        }
        w.put_bytes(buf, static_cast<std::size_t>(out - buf));
    }
    if (cut_by_end) w.put_bytes("\\xff", 4);
}

bool is_clean_cp932_text(const std::uint8_t* text, std::size_t n)
{
    if (has_high_byte(text, n) && is_strict_utf8(text, n)) return false;
    for (std::size_t i = 0; i < n;) {
        if (is_escaped_control(text[i])) return false;
        Cp932Char c = decode_cp932(text + i, n - i);
        if (c.length == 0) return false;
        i += static_cast<std::size_t>(c.length);
    }
    return true;
}

std::string tool_text_to_utf8(std::string_view text)
{
    return to_string([&](Writer& w) { put_tool_text_utf8(w, text.data(), text.size()); });
}

std::string file_text_to_utf8(std::string_view text, bool cut_by_end)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    return to_string([&](Writer& w) { put_file_text_utf8(w, p, text.size(), cut_by_end); });
}

} // namespace smfscan
