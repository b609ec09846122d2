// The summary's SHA-256: the published test vectors (FIPS 180-2's examples,
// the empty message and a million 'a's), messages on each side of the
// padding's block edges, and a message fed in pieces of every size; each by
// the processor's SHA instructions where it has them and by the portable
// rounds (the shortcuts off).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/sha256.h"
#include "io/shortcuts.h"

namespace smfscan::test {
namespace {

std::string digest_of(std::string_view message, std::size_t piece = 0)
{
    Sha256 h;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
    if (piece == 0) {
        h.update({bytes, message.size()});
    } else {
        for (std::size_t i = 0; i < message.size(); i += piece)
            h.update({bytes + i, std::min(piece, message.size() - i)});
    }
    char text[64];
    Sha256::hex(h.finish(), text);
    return std::string(text, sizeof text);
}

TEST(Sha256, PublishedVectors)
{
    for (const bool shortcuts : {true, false}) {
        const ShortcutsFor way(shortcuts);
        EXPECT_EQ(digest_of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        EXPECT_EQ(digest_of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        EXPECT_EQ(digest_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
                  "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
        EXPECT_EQ(digest_of("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
                            "lmnopqrsmnopqrstnopqrstu"),
                  "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
        EXPECT_EQ(digest_of(std::string(1000000, 'a')),
                  "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    }
}

// The length goes in the last 8 bytes of a block: 55 bytes leave room for it
// in the message's block, 56 need another block; so on at the next edge.
TEST(Sha256, EitherSideOfThePaddingsEdges)
{
    const struct {
        std::size_t length;
        const char* digest;
    } cases[] = {
        {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {120, "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    for (const bool shortcuts : {true, false}) {
        const ShortcutsFor way(shortcuts);
        for (const auto& c : cases) EXPECT_EQ(digest_of(std::string(c.length, 'a')), c.digest) << c.length;
    }
}

TEST(Sha256, PiecesOfEverySizeGiveTheSameDigest)
{
    std::string message;
    for (int i = 0; i < 300; ++i) message.push_back(static_cast<char>(i * 7 + 3));
    const std::string whole = digest_of(message);
    for (const bool shortcuts : {true, false}) {
        const ShortcutsFor way(shortcuts);
        for (std::size_t piece = 1; piece <= 130; ++piece) EXPECT_EQ(digest_of(message, piece), whole) << piece;
    }
}

} // namespace
} // namespace smfscan::test
