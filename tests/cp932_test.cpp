// Code page 932 and the UTF-8 view's text conversions: the table against the
// C library's own converter, and the rules for the file's texts.
#include <gtest/gtest.h>

#include <cstdio> // defines __GLIBC__ where glibc is the C library
#include <string>
#include <string_view>
#include <vector>

#if defined(__GLIBC__)
#include <iconv.h>
#endif

#include "listing_invariants.h"
#include "text/cp932.h"

namespace smfscan::test {
namespace {

#if defined(__GLIBC__)
// glibc's iconv(3) from CP932 to UTF-8: the output, or false when it refuses
// the input (an invalid or incomplete sequence).
class Iconv {
public:
    Iconv() : cd_(iconv_open("UTF-8", "CP932")) {}
    ~Iconv()
    {
        if (ok()) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    bool convert(std::string_view in, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[64];
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        char* dst = buf;
        std::size_t dst_left = sizeof buf;
        if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) || src_left != 0) return false;
        out.assign(buf, dst);
        return true;
    }

private:
    iconv_t cd_;
};

std::string hex_bytes(std::string_view s)
{
    std::string out;
    char cell[4];
    for (unsigned char c : s) {
        std::snprintf(cell, sizeof cell, "%02x", c);
        if (!out.empty()) out += ' ';
        out += cell;
    }
    return out;
}

// What the table makes of a short input: its characters in UTF-8, or false
// when some byte starts no character.
bool table_convert(std::string_view in, std::string& out)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(in.data());
    for (std::size_t i = 0; i < in.size();) {
        Cp932Char c = decode_cp932(p + i, in.size() - i);
        if (c.length == 0) return false;
        i += static_cast<std::size_t>(c.length);
    }
    out = tool_text_to_utf8(in);
    return true;
}
#endif

// Every byte alone and every two-byte input, the lead/trail pairs among them,
// converted by the table and by glibc, which made it.
TEST(Cp932Table, IsGlibcConversion)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the table is glibc's CP932 conversion, and only glibc's iconv can check it";
#else
    Iconv iconv;
    ASSERT_TRUE(iconv.ok()) << "glibc has no CP932 converter here";
    int differences = 0;
    auto compare = [&](const std::string& in) {
        std::string ours, theirs;
        bool ours_ok = table_convert(in, ours);
        bool theirs_ok = iconv.convert(in, theirs);
        if (ours_ok == theirs_ok && (!ours_ok || ours == theirs)) return;
        if (++differences > 20) return;
        ADD_FAILURE() << "input " << hex_bytes(in) << ": table " << (ours_ok ? hex_bytes(ours) : "refuses")
                      << ", iconv " << (theirs_ok ? hex_bytes(theirs) : "refuses");
    };
    for (int a = 0; a < 256; ++a) {
        compare(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) compare({static_cast<char>(a), static_cast<char>(b)});
    }
    EXPECT_EQ(differences, 0);
#endif
}

// The landmarks of the table that the listing depends on, whatever the
// system: ASCII is itself (5C a backslash, 7E a tilde), the half-width
// katakana, the user-defined area, and the bytes that are no character.
TEST(Cp932Table, Landmarks)
{
    struct Case {
        const char* name;
        std::string in;
        std::uint32_t code; // with length
        int length;
    };
    for (const Case& c : std::vector<Case>{
             {"backslash", "\x5c", 0x5C, 1},
             {"tilde", "\x7e", 0x7E, 1},
             {"half-width katakana first", "\xa1", 0xFF61, 1},
             {"half-width katakana last", "\xdf", 0xFF9F, 1},
             {"ideographic space", "\x81\x40", 0x3000, 2},
             {"sa", "\x82\xb3", 0x3055, 2},
             {"user-defined first", "\xf0\x40", 0xE000, 2},
             {"user-defined last", "\xf9\xfc", 0xE757, 2},
             {"80", "\x80", 0, 0},
             {"A0", "\xa0", 0, 0},
             {"FD", "\xfd", 0, 0},
             {"FF", "\xff", 0, 0},
             {"lead byte at the end", "\x82", 0, 0},
             {"lead byte with a bad second byte", "\x82\x20", 0, 0},
             {"lead byte of no pair", "\x85\x40", 0, 0},
         }) {
        Cp932Char got = decode_cp932(reinterpret_cast<const std::uint8_t*>(c.in.data()), c.in.size());
        EXPECT_EQ(got.length, c.length) << c.name;
        if (c.length != 0) {
            EXPECT_EQ(got.code, c.code) << c.name;
        }
    }
}

TEST(TextConversion, StrictUtf8)
{
    struct Case {
        const char* name;
        std::string in;
        bool strict;
    };
    for (const Case& c : std::vector<Case>{
             {"empty", "", true},
             {"ASCII", "abc", true},
             {"two bytes", "Caf\xc3\xa9", true},
             {"three bytes", "\xe3\x81\x95", true},
             {"four bytes, last code point", "\xf4\x8f\xbf\xbf", true},
             {"overlong two bytes", "\xc0\xaf", false},
             {"overlong C1", "\xc1\xbf", false},
             {"overlong three bytes", "\xe0\x9f\xbf", false},
             {"overlong four bytes", "\xf0\x8f\xbf\xbf", false},
             {"surrogate", "\xed\xa0\x80", false},
             {"last before surrogates", "\xed\x9f\xbf", true},
             {"past U+10FFFF", "\xf4\x90\x80\x80", false},
             {"F5", "\xf5\x80\x80\x80", false},
             {"lone continuation", "\x80", false},
             {"cut sequence", "\xe3\x81", false},
             {"sequence broken by ASCII", "\xe3\x41\x95", false},
             {"Latin-1", "Caf\xe9", false},
             {"Shift_JIS", "\x82\xb3\x82\xad\x82\xe7", false},
         }) {
        EXPECT_EQ(is_strict_utf8(reinterpret_cast<const std::uint8_t*>(c.in.data()), c.in.size()), c.strict)
            << c.name;
    }
}

// The view's UTF-8 check against the fuzz invariants' own, written from
// RFC 3629's table: on every sequence of 1 to 3 bytes, and of 4 bytes on
// every one made of the bytes at the edges of the table's ranges and on a
// pseudo-random sample of the rest.
TEST(TextConversion, StrictUtf8AgreesWithTheRfcTable)
{
    int disagreements = 0;
    std::uint8_t b[4];
    const auto compare = [&](std::size_t n) {
        const bool view = is_strict_utf8(b, n);
        if (view == invariants::is_utf8(b, n)) return;
        if (++disagreements <= 10) {
            std::string bytes;
            for (std::size_t i = 0; i < n; ++i) {
                bytes += ' ';
                bytes += std::to_string(b[i]);
            }
            ADD_FAILURE() << "bytes" << bytes << ": the view says " << (view ? "UTF-8" : "not UTF-8");
        }
    };
    for (std::size_t n = 1; n <= 3; ++n) {
        for (std::uint32_t v = 0; v < (1u << (8 * n)); ++v) {
            for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
            compare(n);
        }
    }
    constexpr std::uint8_t edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                      0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    for (std::uint8_t b0 : edges)
        for (std::uint8_t b1 : edges)
            for (std::uint8_t b2 : edges)
                for (std::uint8_t b3 : edges) {
                    b[0] = b0, b[1] = b1, b[2] = b2, b[3] = b3;
                    compare(4);
                }
    std::uint32_t x = 12345;
    for (int i = 0; i < 4000000; ++i) {
        x = x * 1664525u + 1013904223u;
        // Leads of four-byte forms most of the time, any byte now and then.
        b[0] = static_cast<std::uint8_t>(i % 4 == 0 ? x >> 24 : 0xF0 + (x >> 29));
        b[1] = static_cast<std::uint8_t>(x >> 16);
        b[2] = static_cast<std::uint8_t>(x >> 8 | 0x80);
        b[3] = static_cast<std::uint8_t>(x | (i % 8 == 0 ? 0 : 0x80));
        compare(4);
    }
    EXPECT_EQ(disagreements, 0);
}

// The texts of a file in the UTF-8 view.
TEST(TextConversion, FileTexts)
{
    struct Case {
        const char* name;
        std::string in;
        bool cut_by_end;
        std::string out;
    };
    for (const Case& c : std::vector<Case>{
             {"empty", "", false, ""},
             {"plain ASCII", "Piano 1 (L)", false, "Piano 1 (L)"},
             {"backslash and tilde stay ASCII", "C:\\~", false, "C:\\~"},
             // さくら in Shift_JIS
             {"Shift_JIS lyric", "\x82\xb3\x82\xad\x82\xe7", false, "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89"},
             // ｻｸﾗ in half-width katakana
             {"half-width katakana", "\xbb\xb8\xd7", false, "\xef\xbd\xbb\xef\xbd\xb8\xef\xbe\x97"},
             {"UTF-8 Caf\xc3\xa9 kept", "Caf\xc3\xa9", false, "Caf\xc3\xa9"},
             {"UTF-8 sakura kept", "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89", false,
              "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89"},
             // E9 is a lead byte, and the text ends before any second byte
             {"Latin-1 Caf\\xe9", "Caf\xe9", false, "Caf\\xe9"},
             // E9 and the next letter make a kanji in code page 932
             {"Latin-1 with a letter after", "Caf\xe9s", false, "Caf\xe9\xa7\xb8"},
             {"lone lead byte at the end", "la\x82", false, "la\\x82"},
             {"lead byte, invalid second byte", "\x82\x20x", false, "\\x82 x"},
             {"lead byte of no pair", "\x85\x40", false, "\\x85@"},
             // 85 leads no pair; 82 then starts さ
             {"lead byte, then a lead byte", "\x85\x82\xb3", false, "\\x85\xe3\x81\x95"},
             {"lead byte, then no character", "\x82\xfd", false, "\\x82\\xfd"},
             {"80", "a\x80z", false, "a\\x80z"},
             {"A0", "a\xa0z", false, "a\\xa0z"},
             {"FD FE FF", "\xfd\xfe\xff", false, "\\xfd\\xfe\\xff"},
             {"CR LF", "one\r\ntwo", false, "one\\x0d\\x0atwo"},
             {"TAB stays", "a\tb", false, "a\tb"},
             {"ESC", "\x1b[31m", false, "\\x1b[31m"},
             {"DEL", "a\x7f", false, "a\\x7f"},
             {"zero byte (a RIFF form type)", std::string("ab\0d", 4), false, "ab\\x00d"},
             {"control bytes inside UTF-8", "Caf\xc3\xa9\n\x01", false, "Caf\xc3\xa9\\x0a\\x01"},
             {"DEL inside UTF-8", "Caf\xc3\xa9\x7f!", false, "Caf\xc3\xa9\\x7f!"},
             {"TAB inside UTF-8 stays", "Caf\xc3\xa9\t!", false, "Caf\xc3\xa9\t!"},
             {"user-defined area", "\xf0\x40\xf9\xfc", false, "\xee\x80\x80\xee\x9d\x97"},
             {"cut by end of input", "ab", true, "ab\\xff"},
             {"cut right after a lead byte", "a\x82", true, "a\\x82\\xff"},
             {"cut UTF-8 text", "Caf\xc3\xa9", true, "Caf\xc3\xa9\\xff"},
             {"cut before anything", "", true, "\\xff"},
         }) {
        EXPECT_EQ(file_text_to_utf8(c.in, c.cut_by_end), c.out) << c.name;
    }
}

// The tool's own texts keep their line ends; the Japanese ones become UTF-8.
// A text of printable ASCII is written as it is, eight bytes at a time; one
// byte that needs more than that must be seen wherever it stands in the word,
// and a TAB is still plain.
TEST(TextConversion, OneSpecialByteAnywhereInAPlainText)
{
    struct Special {
        char byte;
        std::string shown;
    };
    const std::vector<Special> specials = {
        {'\t', "\t"},         {'\x00', "\\x00"}, {'\n', "\\x0a"}, {'\x1b', "\\x1b"},
        {'\x1f', "\\x1f"},   {'\x7f', "\\x7f"}, {'\x80', "\\x80"}, {'\xff', "\\xff"},
        {'\xa1', "\xef\xbd\xa1"}, // ｡, a half-width katakana byte
        {' ', " "},           {'~', "~"},
    };
    for (std::size_t size = 1; size <= 24; ++size) {
        for (std::size_t at = 0; at < size; ++at) {
            for (const Special& sp : specials) {
                std::string in(size, 'a');
                in[at] = sp.byte;
                std::string out = std::string(at, 'a') + sp.shown + std::string(size - at - 1, 'a');
                EXPECT_EQ(file_text_to_utf8(in), out) << "size " << size << ", byte at " << at;
                EXPECT_EQ(file_text_to_utf8(in, true), out + "\\xff") << "cut, size " << size << ", at " << at;
            }
        }
    }
}

// A text kept as UTF-8 escapes the same bytes as one read as code page 932:
// every control byte but TAB, and DEL, wherever it stands around the
// character that makes the text UTF-8.
TEST(TextConversion, OneControlByteAnywhereInAUtf8Text)
{
    struct Special {
        char byte;
        std::string shown;
    };
    const std::vector<Special> specials = {
        {'\t', "\t"},       {'\x00', "\\x00"}, {'\n', "\\x0a"}, {'\r', "\\x0d"},
        {'\x1b', "\\x1b"}, {'\x1f', "\\x1f"}, {'\x7f', "\\x7f"}, {'~', "~"},
    };
    const std::string e_acute = "\xc3\xa9";
    for (std::size_t size = 1; size <= 20; ++size) {
        for (std::size_t at = 0; at <= size; ++at) {
            for (const Special& sp : specials) {
                // size letters, the byte at `at`, and é after them all
                std::string in = std::string(at, 'a') + sp.byte + std::string(size - at, 'a') + e_acute;
                std::string out = std::string(at, 'a') + sp.shown + std::string(size - at, 'a') + e_acute;
                EXPECT_EQ(file_text_to_utf8(in), out) << "size " << size << ", byte at " << at;
                // é first
                EXPECT_EQ(file_text_to_utf8(e_acute + in.substr(0, in.size() - 2)),
                          e_acute + out.substr(0, out.size() - 2))
                    << "after \xc3\xa9, size " << size << ", byte at " << at;
            }
        }
    }
}

TEST(TextConversion, ToolTexts)
{
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    for (const Case& c : std::vector<Case>{
             {"ASCII with line ends", "\n----------\n", "\n----------\n"},
             // ﾓｼﾞｭﾚｰｼｮﾝ (modulation), as a controller name is written
             {"half-width katakana", "\xd3\xbc\xde\xad\xda\xb0\xbc\xae\xdd",
              "\xef\xbe\x93\xef\xbd\xbc\xef\xbe\x9e\xef\xbd\xad\xef\xbe\x9a\xef\xbd\xb0\xef\xbd\xbc\xef\xbd\xae"
              "\xef\xbe\x9d"},
             // 音色 (tone) between ASCII
             {"kanji", "x\x89\xb9\x90\x46 ", "x\xe9\x9f\xb3\xe8\x89\xb2 "},
             // not expected in a tool text, but the result stays UTF-8
             {"invalid byte", "\x80", "\\x80"},
         }) {
        EXPECT_EQ(tool_text_to_utf8(c.in), c.out) << c.name;
    }
}

// Texts longer than the pieces the conversion works in, with a pair across
// the border of every piece (1023 bytes of ASCII, then pairs).
TEST(TextConversion, LongTexts)
{
    std::string sjis(1023, 'a');
    std::string utf8(1023, 'a');
    for (int i = 0; i < 1500; ++i) {
        sjis += "\x82\xb3";
        utf8 += "\xe3\x81\x95";
    }
    EXPECT_EQ(file_text_to_utf8(sjis), utf8) << "file text";
    EXPECT_EQ(tool_text_to_utf8(sjis), utf8) << "tool text";
    // Every byte escaped: the largest a piece becomes.
    std::string escaped;
    for (int i = 0; i < 3000; ++i) escaped += "\\x85";
    EXPECT_EQ(file_text_to_utf8(std::string(3000, '\x85')), escaped);
    // UTF-8 kept, a line feed escaped far into it.
    std::string e_acute;
    for (int i = 0; i < 1500; ++i) e_acute += "\xc3\xa9";
    EXPECT_EQ(file_text_to_utf8(e_acute + "\n" + e_acute), e_acute + "\\x0a" + e_acute);
}

// Where the UTF-8 view writes exactly what converting the plain listing would.
TEST(TextConversion, CleanCodePage932)
{
    struct Case {
        const char* name;
        std::string in;
        bool clean;
    };
    for (const Case& c : std::vector<Case>{
             {"empty", "", true},
             {"ASCII and TAB", "a\tb", true},
             {"Shift_JIS", "\x82\xb3\x82\xad\x82\xe7", true},
             {"half-width katakana", "\xbb", true},
             {"UTF-8 is kept, not converted", "Caf\xc3\xa9", false},
             {"lone lead byte", "Caf\xe9", false},
             {"no character", "\x80", false},
             {"line feed", "a\nb", false},
             {"DEL", "\x7f", false},
         }) {
        EXPECT_EQ(is_clean_cp932_text(reinterpret_cast<const std::uint8_t*>(c.in.data()), c.in.size()), c.clean)
            << c.name;
    }
}

} // namespace
} // namespace smfscan::test
