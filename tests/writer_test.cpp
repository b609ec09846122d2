// The writer: its number fields against what snprintf makes of the same
// format, and listings longer than its 64 KiB buffer, compared byte for byte
// with text built here, so a lost or reordered buffer shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "decoders/event_line.h"
#include "io/input.h"
#include "io/store.h"
#include "io/writer.h"
#include "smf/listing.h"
#include "support.h"

namespace smfscan::test {
namespace {

// What the writer hands to its Output for the calls `put` makes.
template <class Put>
std::string written(Put put)
{
    StringOutput out;
    auto w = std::make_unique<Writer>(out); // the buffer is 64 KiB: not on the stack
    put(*w);
    w->flush();
    return out.text;
}

template <class... Args>
std::string printf_text(const char* format, Args... args)
{
    char text[512];
    int n = std::snprintf(text, sizeof text, format, args...);
    return n < 0 ? "(snprintf failed)" : std::string(text, static_cast<std::size_t>(n));
}

// Values of every digit count from 1 to 10, each side of each power of ten,
// both signs, and the ends of 32 bits: where a digit conversion slips.
std::vector<std::int32_t> decimal_values()
{
    std::vector<std::int32_t> values{0, 127, 128, 255, 256, 12345, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
        for (std::int64_t v : {power - 1, power, power + 1}) {
            values.push_back(static_cast<std::int32_t>(v));
            values.push_back(static_cast<std::int32_t>(-v));
        }
    }
    return values;
}

TEST(Writer, DecimalFieldsMatchPrintf)
{
    for (std::int32_t v : decimal_values()) {
        EXPECT_EQ(written([&](Writer& w) { w.put_dec(v); }), printf_text("%d", v)) << "put_dec(" << v << ")";
    }
}

// What a store of the event line leaves in front of the position it returns
// (a store may copy more bytes behind it; see namespace store).
template <class Store>
std::string stored(Store store)
{
    char line[64];
    std::memset(line, '#', sizeof line);
    char* end = store(line);
    return std::string(line, static_cast<std::size_t>(end - line));
}

// Every store of the event line against the printf format it stands for.
TEST(Writer, StoreFieldsMatchPrintf)
{
    for (std::int32_t v : decimal_values()) {
        EXPECT_EQ(stored([&](char* p) { return store::dec(p, v); }), printf_text("%d", v)) << "store::dec(" << v << ")";
        // The time column.
        EXPECT_EQ(stored([&](char* p) { return store::dec9_blank(p, v); }), printf_text("%9ld ", static_cast<long>(v)))
            << "store::dec9_blank(" << v << ")";
    }
    // The byte fields take a byte value or -1, end of input.
    for (int v = -1; v < 256; ++v) {
        EXPECT_EQ(stored([&](char* p) { return store::dec3(p, v); }), printf_text("%3d", v)) << "store::dec3(" << v << ")";
        EXPECT_EQ(stored([&](char* p) { return store::hex2(p, v); }), printf_text("%2x", static_cast<unsigned>(v)))
            << "store::hex2(" << v << ")";
    }
    EXPECT_EQ(stored([](char* p) { return store::text(p, " v=x"); }), " v=x");
    const char row[16] = " k=x3c";
    EXPECT_EQ(stored([&](char* p) { return store::row(p, row, 6); }), " k=x3c");
}

// The time column of whole listings, line by line, in both modes: each
// event's delta time is one of the values (as a 5-byte quantity where it is
// negative as 32 bits), and the running total wraps as 32-bit arithmetic does.
TEST(TimeColumn, EveryDigitCountInBothModes)
{
    Bytes data;
    for (std::int32_t v : decimal_values()) data = data + varlen(static_cast<std::uint32_t>(v)) + hex("F8");
    for (TimeMode mode : {TimeMode::delta, TimeMode::total}) {
        std::string expected = "track 0 data length=" + std::to_string(data.size()) + "\n";
        std::uint32_t total = 0;
        for (std::int32_t v : decimal_values()) {
            total += static_cast<std::uint32_t>(v);
            const auto shown = mode == TimeMode::delta ? v : static_cast<std::int32_t>(total);
            expected += printf_text("%9ld ", static_cast<long>(shown)) + TIMING_CLOCK "\n";
        }
        expected += "---------- track 0 end\n";
        EXPECT_EQ(list_track_data(data, mode), expected) << (mode == TimeMode::delta ? "delta" : "total") << " mode";
    }
}

TEST(Writer, HexFieldsMatchPrintf)
{
    // -1 goes through a hex field as its 32-bit pattern, the way end of input
    // prints as ffffffff.
    // Every digit count, each side of each step, and every byte value (the
    // table of "%2x" pairs).
    std::vector<std::uint32_t> values{0xFFF,      0x1000,     0xFFFF,     0x10000,    0xABCDE,    0xFFFFF,
                                      0x100000,   0xFFFFFF,   0x1000000,  0xFFFFFFF,  0x10000000, 0x7FFFFFFF,
                                      0x80000000, 0xFFFFFFFE, static_cast<std::uint32_t>(-1)};
    for (std::uint32_t v = 0; v <= 0x100; ++v) values.push_back(v);
    for (std::uint32_t v : values) {
        EXPECT_EQ(written([&](Writer& w) { w.put_hex(v); }), printf_text("%x", v))
            << "put_hex(0x" << std::hex << v << ")";
        EXPECT_EQ(written([&](Writer& w) { w.put_hex2(v); }), printf_text("%2x", v))
            << "put_hex2(0x" << std::hex << v << ")";
    }
}

TEST(Writer, FixedPointMatchesPrintf)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0.0,        -0.0,     0.5,      120.0,     60000000.0 / 333333, 60000000.0 / 16777215,
                             0.0000005,  0.0000015, 1e-7,     -1e-7,     123456789.123456789, 1e15,
                             1e300,      -1e300,   DBL_MAX,  -DBL_MAX,  DBL_MIN,             DBL_TRUE_MIN,
                             inf,        -inf,     nan,      -nan};
    for (double v : values) {
        EXPECT_EQ(written([&](Writer& w) { w.put_fixed(v); }), printf_text("%f", v)) << "put_fixed(" << v << ")";
    }
}

// Every kind of put, one after another in one writer until more than three
// buffers went through, mixed with texts of every length up to past a whole
// buffer: the Output must get exactly what snprintf makes of the sequence.
TEST(Writer, LongMixedOutputKeepsEveryByteInOrder)
{
    std::string expected;
    std::string text = written([&](Writer& w) {
        std::string letters;
        for (int i = 0; expected.size() < 3 * 65536 + 1000; ++i) {
            const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) * 2654435761u);
            w.put_dec(v);
            expected += printf_text("%d", v);
            w.put_hex(static_cast<std::uint32_t>(v));
            expected += printf_text("%x", static_cast<unsigned>(v));
            w.put_text(" v=x");
            w.put_hex2(static_cast<std::uint32_t>(i & 0x1FF));
            expected += printf_text(" v=x%2x", static_cast<unsigned>(i & 0x1FF));
            w.put_char(static_cast<char>('a' + i % 26));
            expected += static_cast<char>('a' + i % 26);
            w.put_text(" text ");
            expected += " text ";
            letters.assign(static_cast<std::size_t>(i % 97), static_cast<char>('A' + i % 26));
            w.put_bytes(letters.data(), letters.size());
            expected += letters;
            if (i % 1000 == 999) {
                // One text longer than the buffer, which goes out on its own.
                letters.assign(70000, static_cast<char>('0' + i % 10));
                w.put_bytes(letters.data(), letters.size());
                expected += letters;
                w.put_fixed(i / 7.0);
                expected += printf_text("%f", i / 7.0);
            }
            w.put_char('\n');
            expected += '\n';
        }
    });
    ASSERT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected) << "first difference at byte "
                                  << std::mismatch(text.begin(), text.end(), expected.begin()).first - text.begin();
}

// --- a listing several buffers long -------------------------------------------

void append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// Note-ons on channels 0 to 8 (no drum names) and lyrics of 1 to 60 letters,
// each with its own status byte and a delta time of one or two bytes; the
// listing is built from the same numbers with printf formats and the pitch
// names written out here.
TEST(Writer, ListingOfManyBuffersIsExact)
{
    static const char* const pitch[] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
    Bytes data;
    std::string events;
    for (int i = 0; i < 9000; ++i) {
        const auto delta = static_cast<std::uint32_t>(i * 37 % 300);
        append(data, varlen(delta));
        events += printf_text("%9ld ", static_cast<long>(delta));
        if (i % 3 == 2) {
            const std::string lyric(static_cast<std::size_t>(1 + i % 60), static_cast<char>('a' + i % 26));
            append(data, hex("FF 05") + Bytes{static_cast<std::uint8_t>(lyric.size())} + Bytes(lyric.begin(), lyric.end()));
            events += printf_text("meta t=x%2x l=x%2lx lyric  =%s\n", 5u, static_cast<unsigned long>(lyric.size()),
                                  lyric.c_str());
        } else {
            const int channel = i % 9;
            const int key = i * 7 % 128;
            const int velocity = i * 13 % 128;
            append(data, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
                          static_cast<std::uint8_t>(velocity)});
            events += printf_text("ch=%x nt_on k=x%2x v=x%2x  %s%d\n", static_cast<unsigned>(channel),
                                  static_cast<unsigned>(key), static_cast<unsigned>(velocity), pitch[key % 12],
                                  key / 12 - 1);
        }
    }
    const std::string expected = header_listing(0, 1, 480) + "track 0 data length=" + std::to_string(data.size()) +
                                 "\n" + events + "---------- track 0 end\n";
    ASSERT_GT(expected.size(), 3u * 65536);

    const Listing l = list(smf_header(0, 1, 480) + track(data));
    EXPECT_EQ(l.status, 0);
    ASSERT_EQ(l.text.size(), expected.size());
    EXPECT_TRUE(l.text == expected) << "first difference at byte "
                                    << std::mismatch(l.text.begin(), l.text.end(), expected.begin()).first -
                                           l.text.begin();
}

// Control and program changes, whose names go out through the Writer with
// the event line's lease handed back, line after line across several buffer
// edges, in both charsets (the names hold code page 932): a control change
// with its status byte and under running status, a program change, a bank
// select. Each line must be the one the event makes alone.
TEST(Writer, ControlAndProgramLinesAcrossBufferEdges)
{
    const char* const events[] = {"B0 07 64", "07 50", "C5 01", "B3 00 79"};
    for (Charset charset : {Charset::cp932, Charset::utf8}) {
        std::string alone[std::size(events)];
        for (std::size_t k = 0; k < std::size(events); ++k) {
            // Under running status the line is the one with the status byte,
            // the label ----- in place of contc.
            alone[k] = k == 1 ? "ch=0 -----" + event_line(hex("B0 07 50"), charset).substr(10)
                              : event_line(hex(events[k]), charset);
        }
        Bytes data;
        std::string lines;
        for (int i = 0; i < 12000; ++i) {
            const auto delta = static_cast<std::uint32_t>(i * 37 % 300);
            const std::size_t k = static_cast<std::size_t>(i) % std::size(events);
            append(data, varlen(delta));
            append(data, hex(events[k]));
            lines += printf_text("%9ld ", static_cast<long>(delta)) + alone[k] + "\n";
        }
        const std::string expected = "track 0 data length=" + std::to_string(data.size()) + "\n" + lines +
                                     "---------- track 0 end\n";
        ASSERT_GT(expected.size(), 3u * 65536);
        const std::string text = list_track_data(data, TimeMode::delta, charset);
        ASSERT_EQ(text.size(), expected.size()) << (charset == Charset::utf8 ? "UTF-8" : "code page 932");
        EXPECT_TRUE(text == expected) << (charset == Charset::utf8 ? "UTF-8" : "code page 932")
                                      << ": first difference at byte "
                                      << std::mismatch(text.begin(), text.end(), expected.begin()).first - text.begin();
    }
}

// --- the event line's room at the buffer's edge ------------------------------

// An Output with a buffer of a few lines that takes no write larger than it.
// A Writer hands on at most write_size() bytes at a time as long as every
// event line stayed inside the room made for it; a line that outgrew its
// room ran past the buffer's end, and the Writer then hands on more.
class SmallBufferOutput final : public Output {
public:
    static constexpr std::size_t size = 256;
    void write(const char* data, std::size_t n) override
    {
        if (n > size) throw std::length_error("a write of " + std::to_string(n) + " bytes");
        text.append(data, n);
    }
    std::size_t write_size() const override { return size; }
    std::string text;
};

// The longest event lines there are: a note-on on channel 10 with the longest
// drum name and a delta time of nine digits (in total mode, past 2^31, a
// negative time of eleven characters), and the same with end of input for
// its velocity (" v=xffffffff"). A lyric of 0 to 255 letters in front moves
// them on by one byte each time, so each starts once at every offset of the
// buffer, its edge included.
Bytes longest_lines_file(std::size_t shift)
{
    Bytes notes;
    for (int i = 0; i < 10; ++i) notes = notes + varlen(0x0FFFFFFF) + hex("99 23 7F");
    notes = notes + varlen(0x0FFFFFFF) + hex("99 23"); // the file ends here
    const Bytes lyric = hex("00 FF 05") + varlen(static_cast<std::uint32_t>(shift)) + Bytes(shift, 'a');
    return smf_header(0, 1, 480) + track_with_length(100000, lyric + notes);
}

TEST(Writer, LongestEventLinesAtEveryOffsetOfTheBuffer)
{
    for (TimeMode mode : {TimeMode::delta, TimeMode::total}) {
        for (std::size_t shift = 0; shift < SmallBufferOutput::size; ++shift) {
            const Bytes file = longest_lines_file(shift);
            const Listing expected = list(file, mode);
            ASSERT_NE(expected.text.find("(GM) Acoustic Bass Drum\n"), std::string::npos);
            ASSERT_NE(expected.text.find(" v=xffffffff  B 1 (GM) Acoustic Bass Drum\n"), std::string::npos);

            SmallBufferOutput out;
            Input in(file);
            int status = -1;
            EXPECT_NO_THROW(status = list_to(in, out, ListOptions{mode})) << "lyric of " << shift << " letters";
            EXPECT_EQ(status, expected.status) << "lyric of " << shift << " letters";
            EXPECT_TRUE(out.text == expected.text) << "lyric of " << shift << " letters";
        }
    }
}

// The room made for an event line holds the longest lines that listings
// really have, measured here: the lines of the kinds the event line stores
// whole (notes, polyphonic and channel pressure, pitch bend) in the listing
// of every table row and in the one of the longest lines above, in both
// modes, with their line end and what a store may copy beyond them.
TEST(EventLine, RoomHoldsTheLongestLinesOfTheListings)
{
    const Bytes tables = [] {
        const std::string text = slurp(std::filesystem::path(SMFSCAN_SOURCE_DIR) / "tests" / "fixtures" / "tables.mid");
        return Bytes(text.begin(), text.end());
    }();
    std::size_t longest = 0;
    std::string longest_line;
    for (const Bytes& file : {tables, longest_lines_file(0)}) {
        for (TimeMode mode : {TimeMode::delta, TimeMode::total}) {
            std::istringstream lines(list(file, mode).text);
            for (std::string line; std::getline(lines, line);) {
                const std::size_t ch = line.find(" ch=");
                if (ch == std::string::npos || ch > 11) continue;
                const std::string label = line.substr(ch + 6, 5);
                if (label != "n_off" && label != "nt_on" && label != "after" && label != "c_prs" && label != "pitch")
                    continue;
                if (line.size() + 1 > longest) {
                    longest = line.size() + 1;
                    longest_line = line;
                }
            }
        }
    }
    ASSERT_GE(longest, 64u) << longest_line;
    EXPECT_GE(EventLine::room, longest + store::overrun) << "the longest line: " << longest_line;
}

} // namespace
} // namespace smfscan::test
