// The io layer: the text stream Windows writes, raw input, and the command
// line's arguments in their several forms.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/crlf_output.h"
#include "io/input.h"
#include "io/process.h"
#include "io/store.h"
#include "io/writer.h"
#include "process.h"
#include "support.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#endif

namespace smfscan::test {
namespace {

// The Output behind a CrLfOutput: it takes no write larger than the
// CrLfOutput's buffer, which is all that a CrLfOutput that keeps inside its
// buffer ever hands on. A write past the buffer's end may otherwise go
// unseen: the byte after it is read back as it was written.
class BufferBoundOutput final : public Output {
public:
    void write(const char* data, std::size_t n) override
    {
        if (n > CrLfOutput::buffer_size) throw std::length_error("a write of " + std::to_string(n) + " bytes");
        text.append(data, n);
    }
    std::string text;
};

std::string crlf(const std::vector<std::string>& pieces)
{
    BufferBoundOutput raw;
    CrLfOutput text(raw);
    for (const std::string& p : pieces) text.write(p.data(), p.size());
    return raw.text;
}

TEST(CrLfOutput, EveryLfBecomesCrLfAndNothingElseChanges)
{
    struct Case {
        std::vector<std::string> pieces;
        std::string written;
    };
    const Case cases[] = {
        {{""}, ""},
        {{"no line end"}, "no line end"},
        {{"a\nb\n"}, "a\r\nb\r\n"},
        {{"\n\n\n"}, "\r\n\r\n\r\n"},
        // A CR LF already there gains a CR, as a text stream does; a lone CR
        // and the DOS end-of-file byte pass unchanged.
        {{"x\r\ny"}, "x\r\r\ny"},
        {{"\r", "\x1a", std::string("\0\n", 2)}, std::string("\r\x1a\0\r\n", 5)},
        // Pieces of one line: nothing is held back between writes.
        {{"ab", "\n", "c", "\nd"}, "ab\r\nc\r\nd"},
    };
    for (const Case& c : cases) EXPECT_EQ(crlf(c.pieces), c.written) << testing::PrintToString(c.pieces);
}

// A write much larger than the output's own buffer, with line ends at every
// distance from its edges.
TEST(CrLfOutput, LongWritesAcrossTheBuffer)
{
    std::string text, expected;
    for (int len = 0; text.size() < 200000; len = (len + 7) % 1500) {
        std::string line(static_cast<std::size_t>(len), static_cast<char>('a' + len % 26));
        text += line + "\n";
        expected += line + "\r\n";
    }
    EXPECT_EQ(crlf({text}), expected);
    // The same bytes split at odd places.
    std::vector<std::string> pieces;
    for (std::size_t at = 0, n = 1; at < text.size(); at += n, n = n * 3 % 40000 + 1)
        pieces.push_back(text.substr(at, n));
    EXPECT_EQ(crlf(pieces), expected);
}

// A line feed at every distance from the edges of the output's buffer, in
// the first and the second buffer of a write, the buffer's last byte
// included, and a run of line feeds that each double across an edge. The
// output is on the heap, so AddressSanitizer sees a byte written past it;
// without it, the Output below sees a write longer than the buffer.
TEST(CrLfOutput, LineFeedAtEveryDistanceFromTheBuffersEdges)
{
    constexpr std::size_t size = CrLfOutput::buffer_size;
    const auto expect_crlf = [](const std::string& text) {
        BufferBoundOutput raw;
        auto out = std::make_unique<CrLfOutput>(raw);
        out->write(text.data(), text.size());
        std::string expected;
        for (char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return raw.text == expected;
    };
    for (std::size_t edge : {std::size_t{0}, size, 2 * size}) {
        for (std::size_t at = edge < 8 ? 0 : edge - 8; at <= edge + 8; ++at) {
            std::string text(at + 9, 'a');
            text[at] = '\n';
            EXPECT_TRUE(expect_crlf(text)) << "a line feed at byte " << at;
            text.back() = '\n'; // and the write's last byte
            EXPECT_TRUE(expect_crlf(text)) << "line feeds at bytes " << at << " and " << text.size() - 1;
        }
    }
    EXPECT_TRUE(expect_crlf(std::string(3 * size + 5, '\n')));
    std::string alternating;
    while (alternating.size() < 3 * size) alternating += "a\n";
    EXPECT_TRUE(expect_crlf(alternating));
}

class CountingOutput final : public Output {
public:
    void write(const char*, std::size_t n) override
    {
        ++calls;
        if (calls == fail_at) throw WriteFailure{};
        bytes += n;
    }
    int calls = 0, fail_at = 0;
    std::size_t bytes = 0;
};

TEST(CrLfOutput, WriteFailurePassesThrough)
{
    CountingOutput raw;
    raw.fail_at = 2;
    CrLfOutput text(raw);
    const std::string lines(100000, '\n');
    EXPECT_THROW(text.write(lines.data(), lines.size()), WriteFailure);
}

// While the event loop holds the Writer's buffer or the Input's cursor, using
// the lender is a fault that debug builds stop at once; each use below is one
// that an unbalanced take_over/hand_back pair in the event loop would make.
TEST(Lease, UsingTheLenderWhileLentStopsADebugBuild)
{
    if constexpr (!detail::check_leases) GTEST_SKIP() << "release build: leases are not tracked";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Bytes bytes = hex("01 02 03");
    const auto writer_lent = [](auto use) {
        StringOutput out;
        auto w = std::make_unique<Writer>(out);
        w->line_room(160);
        use(*w);
    };
    const auto input_lent = [&](auto use) {
        Input in(bytes);
        in.get();
        in.limit_to(2);
        in.lend();
        use(in);
    };
    EXPECT_DEATH(writer_lent([](Writer& w) { w.put_char('x'); }), "lent out");
    EXPECT_DEATH(writer_lent([](Writer& w) { w.put_text("x"); }), "lent out");
    EXPECT_DEATH(writer_lent([](Writer& w) { w.put_dec(1); }), "lent out");
    EXPECT_DEATH(writer_lent([](Writer& w) { w.line_room(160); }), "lent out");
    EXPECT_DEATH(writer_lent([](Writer& w) { w.flush(); }), "lent out");
    EXPECT_DEATH(input_lent([](Input& in) { in.get(); }), "lent out");
    EXPECT_DEATH(input_lent([](Input& in) { (void)in.below_limit(); }), "lent out");
    EXPECT_DEATH(input_lent([](Input& in) { in.lend(); }), "lent out");
    EXPECT_DEATH(
        [] {
            StringOutput out;
            Writer w(out);
            char p = 0;
            w.line_done(&p);
        }(),
        "line_done without line_room");

    // Given back, both serve again, with the bytes stored and taken meanwhile.
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    char* p = w->line_room(160);
    p = store::text(p, "ab");
    w->line_done(p);
    w->put_char('c');
    w->flush();
    EXPECT_EQ(out.text, "abc");
    Input in(bytes);
    in.get();
    in.limit_to(2);
    const Input::Lent lent = in.lend();
    in.give_back(lent.cur + 1);
    EXPECT_EQ(in.get(), 3);
}

// Every byte value, CR LF and 1A among them, comes back from a file as it is.
TEST(Input, ReadsRawBytesFromAFile)
{
    ScratchDir dir;
    Bytes bytes = hex("0D 0A 1A 0A 0D 1A 1A 00 FF");
    for (int v = 0; v < 256; ++v) bytes.push_back(static_cast<std::uint8_t>(v));
    for (const char* name : {"raw.bin", sakura_mid}) {
        const fs::path p = dir.write(name, bytes);
        const std::string utf8 = reinterpret_cast<const char*>(p.u8string().c_str());
        const Arguments args = Arguments::from_utf8({"smfscan", utf8.c_str()});
        Input in;
        ASSERT_TRUE(in.open(args.native(1))) << name;
        Bytes read;
        for (int c; (c = in.get()) != end_of_input;) read.push_back(static_cast<std::uint8_t>(c));
        EXPECT_EQ(read, bytes) << name;
        EXPECT_TRUE(in.close());
    }
}

// offset() is the count of bytes before the cursor: in memory, and in a file
// read in blocks, across each block's edge, after a look ahead past it (which
// moves the unread bytes to the block's start) and after a byte pushed back.
TEST(Input, OffsetCountsTheBytesBeforeTheCursor)
{
    ScratchDir dir;
    Bytes bytes(2 * Input::block_size + 100);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    const fs::path path = dir.write("offsets.bin", bytes);
    const std::size_t edge = Input::block_size;
    for (bool from_file : {false, true}) {
        SCOPED_TRACE(from_file ? "from a file" : "from memory");
        Input memory(bytes);
        Input file;
        if (from_file) {
            ASSERT_TRUE(file.open(path.native().c_str()));
        }
        Input& in = from_file ? file : memory;
        bool ok = true;
        for (std::size_t i = 0; i < bytes.size() && ok; ++i) {
            ok = in.offset() == i;
            // A look ahead over the first edge, from every position near it.
            if (i + 5 >= edge && i <= edge + 1) {
                EXPECT_FALSE(in.next_bytes_are("\x01\x02\x03\x04", 4));
                ok = ok && in.offset() == i;
            }
            const int c = in.get();
            ok = ok && c == bytes[i] && in.offset() == i + 1;
            if (i % 1000 == 999 || i == edge) {
                in.unget(c);
                ok = ok && in.offset() == i && in.get() == c;
            }
            EXPECT_TRUE(ok) << "at byte " << i;
        }
        EXPECT_EQ(in.get(), end_of_input);
        EXPECT_EQ(in.offset(), bytes.size());
    }
}

TEST(Arguments, UnicodeNameInEveryForm)
{
    const Arguments args = Arguments::from_utf8({"smfscan", "/t", sakura_mid});
    ASSERT_EQ(args.count(), 3);
    EXPECT_EQ(args.text(1), "/t");
    EXPECT_EQ(args.utf8(1), "/t");
    EXPECT_EQ(args.utf8(2), sakura_mid);
    const std::string shown = sakura_mid_as_shown();
    if (!shown.empty()) {
        EXPECT_EQ(args.text(2), shown);
    }
#ifdef _WIN32
    EXPECT_EQ(NativeName(args.native(2)), L"\u3055\u304f\u3089.mid");
#else
    EXPECT_EQ(NativeName(args.native(2)), sakura_mid);
#endif
}

// Command lines and the arguments the C runtime reads from them (the program's
// name first).
const struct {
    const wchar_t* line;
    std::vector<std::wstring> args;
} command_lines[] = {
    {L"smfscan", {L"smfscan"}},
    {L"smfscan song.mid", {L"smfscan", L"song.mid"}},
    {L"  smfscan.exe \t /t   song.mid  ", {L"", L"smfscan.exe", L"/t", L"song.mid"}},
    {L"\"C:\\Program Files\\smfscan.exe\" /d \"my song.mid\"",
     {L"C:\\Program Files\\smfscan.exe", L"/d", L"my song.mid"}},
    {L"smfscan \"\" x", {L"smfscan", L"", L"x"}},
    {L"smfscan C:\\midi\\a.mid \"C:\\my midi\\\\\" \\\\server\\share\\b.mid",
     {L"smfscan", L"C:\\midi\\a.mid", L"C:\\my midi\\", L"\\\\server\\share\\b.mid"}},
    {L"smfscan a\\\"b a\\\\\"b c\" \"d", {L"smfscan", L"a\"b", L"a\\b c", L"d"}},
    // A doubled quote inside quotes is a quote and closes the group: the
    // quote after it opens a new group, which here takes in " x".
    {L"smfscan \"a\"\"b\"", {L"smfscan", L"a\"b"}},
    {L"smfscan \"\"\"\" x", {L"smfscan", L"\" x"}},
    {L"smfscan \u3055\u304f\u3089.mid", {L"smfscan", L"\u3055\u304f\u3089.mid"}},
    {L"\"C:\\odd\\\"name smfscan", {L"C:\\odd\\", L"name", L"smfscan"}},
};

TEST(Arguments, SplitsTheWindowsCommandLine)
{
    for (const auto& c : command_lines)
        EXPECT_EQ(split_command_line(c.line), c.args) << testing::PrintToString(std::wstring(c.line));
}

#ifdef _WIN32
// The same lines split by the system's own CommandLineToArgvW.
TEST(Arguments, SplitsAsCommandLineToArgvW)
{
    for (const auto& c : command_lines) {
        int n = 0;
        LPWSTR* argv = CommandLineToArgvW(c.line, &n);
        ASSERT_NE(argv, nullptr);
        std::vector<std::wstring> system(argv, argv + n);
        LocalFree(argv);
        EXPECT_EQ(split_command_line(c.line), system) << testing::PrintToString(std::wstring(c.line));
    }
}
#endif

} // namespace
} // namespace smfscan::test
