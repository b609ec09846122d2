// The one JSON string writer: its escape table against the JSON grammar, and
// its fast paths (sixteen and eight bytes at a time) against the one-byte
// rule for every byte value in every lane, the tail after them included.
#include <gtest/gtest.h>

#include <string>

#include "io/json.h"
#include "io/shortcuts.h"

namespace smfscan::test {
namespace {

// The escapes JSON asks for, written from RFC 8259: '"', '\' and U+0000 to
// U+001F; the tool writes the control characters as \u00xx.
std::string reference_escape(unsigned char c)
{
    if (c == '"') return "\\\"";
    if (c == '\\') return "\\\\";
    if (c < 0x20) {
        constexpr char digits[] = "0123456789abcdef";
        return std::string("\\u00") + digits[c >> 4] + digits[c & 15];
    }
    return std::string(1, static_cast<char>(c));
}

TEST(Json, EscapeTableIsJsons)
{
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        const json::Escape& e = json::escapes[b];
        const std::string want = reference_escape(b);
        EXPECT_EQ(json::needs_escape(b), want.size() != 1) << c;
        if (json::needs_escape(b)) {
            EXPECT_EQ(std::string(e.text, e.size), want) << c;
        }
    }
}

// Lanes 0..42 of a run of 'a': the sixteen-byte path's two blocks, the
// eight-byte path and the one-byte tail all meet each value in each lane.
TEST(Json, FastPathsAgreeWithTheOneByteRuleInEveryLane)
{
    constexpr std::size_t n = 43;
    for (const bool shortcuts : {true, false}) {
        const ShortcutsFor s(shortcuts);
        for (std::size_t lane = 0; lane < n; ++lane) {
            for (int value = 0; value < 256; ++value) {
                std::string text(n, 'a');
                text[lane] = static_cast<char>(value);
                const auto b = static_cast<unsigned char>(value);
                const std::size_t want = json::needs_escape(b) ? lane : n;
                ASSERT_EQ(json::plain_run(text.data(), n), want) << "lane " << lane << " value " << value;

                std::string reference;
                for (char c : text) reference += reference_escape(static_cast<unsigned char>(c));
                char out[json::max_escape * n + 16];
                const char* end = json::put_escaped(out, text.data(), n);
                ASSERT_EQ(std::string(out, static_cast<std::size_t>(end - out)), reference) << "lane " << lane << " value " << value;
            }
        }
    }
}

// A text of escapes one after another, and one of none, through the
// Writer's checked path.
TEST(Json, StringsThroughTheWriter)
{
    StringOutput out;
    {
        Writer w(out);
        json::put_string(w, std::string("\"\\\n\x01\x1f ok \xe3\x81\x82", 12));
        json::put_string(w, "");
        w.flush();
    }
    EXPECT_EQ(out.text, "\"\\\"\\\\\\u000a\\u0001\\u001f ok \xe3\x81\x82\"\"\"");
}

} // namespace
} // namespace smfscan::test
