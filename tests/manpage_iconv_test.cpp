// What a user reads besides the listing's own bytes: the listing converted
// from code page 932 to UTF-8 (as the manual page tells them to), and the
// manual page itself, whose example and switches must match the tool.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = SMFSCAN_SOURCE_DIR;
const fs::path demo_file = source_dir / "examples" / "demo.mid";
const fs::path man_page = source_dir / "man" / "smfscan.1";

// A path as one /bin/sh word.
std::string sh_word(const fs::path& p)
{
    std::string word = "'";
    for (char c : p.string()) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

int sh_status(const std::string& command)
{
    int s = std::system(command.c_str());
    return s != -1 && WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

// A scratch directory of its own for every test (ctest runs them in
// parallel), removed at the end.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (fs::temp_directory_path() / "smfscan-iconv-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

    fs::path write(const std::string& name, const Bytes& bytes) const
    {
        fs::path p = path_ / name;
        write_file(p, bytes);
        return p;
    }

private:
    fs::path path_;
};

struct Converted {
    int smfscan_status;
    int iconv_status;
    std::string listing; // the bytes smfscan wrote
    std::string utf8;    // iconv's output
    std::string message; // iconv's complaint, if any
};

// Runs the real binary on `midi` and the listing through
// `iconv -f CP932 -t UTF-8`, without -c: a byte that is not code page 932
// makes iconv fail.
Converted list_through_iconv(const ScratchDir& dir, const fs::path& midi)
{
    const fs::path listing = dir.path() / "listing";
    const fs::path utf8 = dir.path() / "utf8";
    const fs::path message = dir.path() / "iconv.err";
    Converted c{};
    c.smfscan_status = sh_status(sh_word(SMFSCAN_BINARY) + " " + sh_word(midi) + " > " + sh_word(listing));
    c.iconv_status = sh_status("iconv -f CP932 -t UTF-8 < " + sh_word(listing) + " > " + sh_word(utf8) +
                               " 2> " + sh_word(message));
    c.listing = slurp(listing);
    c.utf8 = slurp(utf8);
    c.message = slurp(message);
    return c;
}

// The listing line around a byte offset, non-ASCII bytes as \x.., so a
// failure shows which text holds the bad bytes.
std::string line_at(const std::string& text, std::size_t offset)
{
    if (offset >= text.size()) return "(offset past the listing)";
    std::size_t begin = text.rfind('\n', offset);
    begin = begin == std::string::npos ? 0 : begin + 1;
    std::size_t end = text.find('\n', offset);
    std::string shown;
    for (std::size_t i = begin; i < (end == std::string::npos ? text.size() : end); ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7F) {
            shown += static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            shown += hex;
        }
    }
    return shown;
}

// iconv says "... at position N" (a byte offset) when it stops.
std::string explain(const Converted& c)
{
    std::smatch m;
    std::string why = c.message;
    if (std::regex_search(c.message, m, std::regex("position ([0-9]+)")))
        why += "offending line: " + line_at(c.listing, std::stoul(m[1]));
    return why;
}

void expect_clean_conversion(const Converted& c)
{
    EXPECT_EQ(c.smfscan_status, 0);
    ASSERT_FALSE(c.listing.empty());
    EXPECT_EQ(c.iconv_status, 0) << explain(c);
    EXPECT_FALSE(c.utf8.empty());
}

// --- a file that makes the tool print as many of its fixed texts as it can ---

// Track data with every event at delta time 0, closed by an end-of-track.
class Events {
public:
    void add(std::initializer_list<int> message)
    {
        data_.push_back(0);
        for (int b : message) data_.push_back(static_cast<std::uint8_t>(b));
    }
    // F0, the length, the body padded with zeros to ten bytes (the decoders
    // look at bytes 0 to 9), and F7.
    void sysex(std::initializer_list<int> body)
    {
        Bytes b;
        for (int v : body) b.push_back(static_cast<std::uint8_t>(v));
        while (b.size() < 10) b.push_back(0);
        b.push_back(0xF7);
        data_.push_back(0);
        data_.push_back(0xF0);
        data_.push_back(static_cast<std::uint8_t>(b.size())); // below 128: one length byte
        data_.insert(data_.end(), b.begin(), b.end());
    }
    Bytes chunk() const { return track(data_ + hex("00 FF 2F 00")); }

private:
    Bytes data_;
};

Bytes every_text_file()
{
    Events system; // system common and real-time, escape packets, running status error
    system.add({0xF1, 0x00});
    system.add({0xF2, 0x00, 0x00});
    system.add({0xF3, 0x00});
    for (int status : {0xF4, 0xF6, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE}) system.add({status});
    system.add({0x40}); // a data byte after FE
    system.add({0xF5, 0x01});
    system.add({0xF7, 0x01, 0xF7});
    system.add({0xF7, 0x01, 0xFF});
    system.add({0xF7, 0x01, 0xF8});

    Events voice; // every key, controller and program; the value-named controllers with every value
    for (int key = 0; key < 128; ++key) {
        voice.add({0x99, key, 0x40});
        voice.add({0x80, key, 0x00});
        voice.add({0xA0, key, 0x00});
    }
    for (int controller = 0; controller < 128; ++controller) voice.add({0xB0, controller, 0x00});
    for (int controller : {0, 32, 98, 99, 100, 101, 122, 126})
        for (int value = 0; value < 128; ++value) voice.add({0xB0, controller, value});
    for (int program = 0; program < 128; ++program) voice.add({0xC0, program});
    voice.add({0xD0, 0x00});
    voice.add({0xE0, 0x00, 0x40});

    Events meta; // every meta kind, empty, and a tempo of 0
    for (int type = 0; type < 128; ++type) meta.add({0xFF, type, 0x00});
    meta.add({0xFF, 0x51, 0x03, 0x00, 0x00, 0x00});
    meta.add({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});

    Events sysex; // every maker name and every decoded message kind
    for (int id = 1; id < 128; ++id) sysex.sysex({id});
    for (int row = 0; row <= 0x65; ++row) sysex.sysex({0x00, 0x00, row});
    for (int row = 0; row <= 0x10; ++row) sysex.sysex({0x00, 0x20, row});
    sysex.sysex({0x40, 0x00, 0x00, 0x00, 0x08});                   // Kawai GMega
    sysex.sysex({0x42, 0x00, 0x30});                               // Korg 03R/W
    sysex.sysex({0x41, 0x10, 0x42, 0x11, 0x40, 0x00, 0x7F, 0x00}); // GS data request
    sysex.sysex({0x41, 0x10, 0x45, 0x12, 0x10, 0x00, 0x00});       // SC-55 display
    sysex.sysex({0x41, 0x10, 0x45, 0x12, 0x10, 0x01, 0x00});
    for (int area : {0x00, 0x01, 0x10, 0x20})
        for (int address = 0; address < 256; ++address)
            sysex.sysex({0x41, 0x10, 0x42, 0x12, 0x40, area, address, 0x00});
    sysex.sysex({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x7F}); // GS exit
    sysex.sysex({0x41, 0x10, 0x42, 0x12, 0x41, 0x00, 0x00});       // drums setup
    for (int high = 0; high < 128; ++high)                          // MT-32 family areas
        for (int low : {0x00, 0x01, 0x10}) sysex.sysex({0x41, 0x10, 0x16, 0x12, high, low, 0x00});
    for (int address = 0; address <= 0x16; ++address) {
        sysex.sysex({0x41, 0x10, 0x16, 0x12, 0x10, 0x00, address});
        sysex.sysex({0x41, 0x10, 0x16, 0x12, 0x52, 0x00, address});
    }
    for (int model = 0; model < 128; ++model) sysex.sysex({0x41, 0x10, model, 0x12});
    sysex.sysex({0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00}); // XG on
    sysex.sysex({0x43, 0x10, 0x27});                         // TG100
    sysex.sysex({0x43, 0x00, 0x1B});                         // TG100 remote switch
    for (int kind = 0; kind < 128; ++kind)
        for (int sub : {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                        0x0F, 0x10, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F})
            sysex.sysex({0x7E, 0x7F, kind, sub});
    for (int function = 0; function < 8; ++function) // time code cueing event-list functions
        sysex.sysex({0x7E, 0x00, 0x04, 0x00, 0, 0, 0, 0, 0, function});
    for (int kind = 0; kind <= 0x10; ++kind)
        for (int sub = 0; sub < 4; ++sub) sysex.sysex({0x7F, 0x7F, kind, sub, 0x64});

    return smf_header(1, 4, 480) + system.chunk() + voice.chunk() + meta.chunk() + sysex.chunk();
}

TEST(Cp932, DemoListingConvertsToUtf8)
{
    ScratchDir dir;
    expect_clean_conversion(list_through_iconv(dir, demo_file));
}

// Every fixed text the tool can print here, Japanese names included, is valid
// code page 932; a stray lead byte or a cut double-byte character in any table
// makes iconv stop.
TEST(Cp932, EveryFixedTextConvertsToUtf8)
{
    ScratchDir dir;
    Converted c = list_through_iconv(dir, dir.write("every_text.mid", every_text_file()));
    expect_clean_conversion(c);
    // The listing really was read as code page 932: the timing clock's
    // half-width katakana came out as their UTF-8 forms.
    EXPECT_NE(c.listing.find("        0 " TIMING_CLOCK "\n"), std::string::npos);
    // ﾀｲﾐﾝｸﾞｸﾛｯｸ (timing clock)
    EXPECT_NE(c.utf8.find("        0 \xef\xbe\x80\xef\xbd\xb2\xef\xbe\x90\xef\xbe\x9d\xef\xbd\xb8"
                          "\xef\xbe\x9e\xef\xbd\xb8\xef\xbe\x9b\xef\xbd\xaf\xef\xbd\xb8\n"),
              std::string::npos);
}

// The UTF-8 view of a file whose texts are all clean code page 932 is what
// iconv makes of the plain listing: every fixed text, and the demo.
TEST(Cp932, Utf8ViewIsTheConvertedListing)
{
    ScratchDir dir;
    std::vector<fs::path> files{dir.write("every_text.mid", every_text_file())};
    if (fs::exists(demo_file)) files.push_back(demo_file);
    for (const fs::path& midi : files) {
        Converted c = list_through_iconv(dir, midi);
        expect_clean_conversion(c);
        const fs::path utf8 = dir.path() / "utf8-view";
        EXPECT_EQ(sh_status(sh_word(SMFSCAN_BINARY) + " /u " + sh_word(midi) + " > " + sh_word(utf8)), 0) << midi;
        EXPECT_EQ(slurp(utf8), c.utf8) << midi;
    }
}

// --- the manual page -----------------------------------------------------------

// The lines of the first .EX/.EE block after `after`, with the roff escapes
// the page uses there (\- for a minus, \e for a backslash) undone.
std::string example_block(const std::string& page, const std::string& after)
{
    std::size_t at = page.find(after);
    if (at == std::string::npos) return "(no '" + after + "' in the page)";
    std::size_t begin = page.find("\n.EX\n", at);
    std::size_t end = page.find("\n.EE\n", begin);
    if (begin == std::string::npos || end == std::string::npos) return "(no .EX/.EE block)";
    std::string roff = page.substr(begin + 5, end + 1 - (begin + 5));
    std::string text;
    for (std::size_t i = 0; i < roff.size(); ++i) {
        if (roff[i] == '\\' && i + 1 < roff.size() && (roff[i + 1] == '-' || roff[i + 1] == 'e')) {
            text += roff[i + 1] == '-' ? '-' : '\\';
            ++i;
        } else {
            text += roff[i];
        }
    }
    return text;
}

// The example listing in the page is what the tool prints for the file it
// describes: a tempo, a bass drum on channel 10, a middle C ended under
// running status.
TEST(ManPage, ExampleListingIsTheToolsOutput)
{
    const std::string page = slurp(man_page);
    ASSERT_FALSE(page.empty()) << man_page;
    const Bytes song = smf_header(0, 1, 96) + track(hex(R"(
        00 FF 51 03 07 A1 20   # tempo 500000
        00 99 24 64            # bass drum on, channel 10
        00 90 3C 50            # middle C on
        60 3C 00               # running status: middle C off
        00 89 24 40            # bass drum off
        00 FF 2F 00            # end of track
    )"));
    Listing l = list(song);
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(example_block(page, "A one-track file with a tempo"), "filename=song.mid\n" + l.text);
}

// Every switch has its entry under OPTIONS and its place in the synopsis:
// those of the usage text, and /u.
TEST(ManPage, DocumentsEverySwitchOfTheUsageText)
{
    const std::string page = slurp(man_page);
    ASSERT_FALSE(page.empty()) << man_page;
    ScratchDir dir;
    const fs::path usage = dir.path() / "usage";
    EXPECT_EQ(sh_status(sh_word(SMFSCAN_BINARY) + " > " + sh_word(usage)), 1);
    const std::string text = slurp(usage);
    const std::string first_line = text.substr(0, text.find('\n'));
    std::set<std::string> switches;
    const std::regex switch_word("/[a-z]");
    for (auto it = std::sregex_iterator(first_line.begin(), first_line.end(), switch_word);
         it != std::sregex_iterator(); ++it)
        switches.insert(it->str());
    ASSERT_EQ(switches, (std::set<std::string>{"/d", "/t"})) << first_line;
    switches.insert("/u"); // the UTF-8 view, which the usage text leaves out

    const std::size_t synopsis = page.find(".SH SYNOPSIS\n");
    const std::size_t description = page.find(".SH DESCRIPTION\n");
    ASSERT_NE(synopsis, std::string::npos);
    ASSERT_NE(description, std::string::npos);
    const std::string synopsis_text = page.substr(synopsis, description - synopsis);
    for (const std::string& s : switches) {
        EXPECT_NE(page.find(".TP\n.B " + s + "\n"), std::string::npos) << s << " has no entry under OPTIONS";
        EXPECT_NE(synopsis_text.find(s), std::string::npos) << s << " is not in the synopsis";
    }
}

} // namespace
} // namespace smfscan::test

namespace smfscan::test {
namespace {

// The README shows the demo's whole listing, converted to UTF-8: it stays the
// tool's output byte for byte, trailing blanks included.
TEST(Readme, DemoListingIsTheToolsOutput)
{
    ScratchDir dir;
    const fs::path utf8 = dir.path() / "utf8";
    ASSERT_EQ(sh_status("cd " + sh_word(source_dir) + " && " + sh_word(SMFSCAN_BINARY) +
                        " examples/demo.mid | iconv -f CP932 -t UTF-8 > " + sh_word(utf8)),
              0);
    const std::string readme = slurp(source_dir / "README.md");
    const std::string start = "```\nfilename=examples/demo.mid\n";
    std::size_t begin = readme.find(start);
    ASSERT_NE(begin, std::string::npos) << "no demo listing in README.md";
    begin += 4;
    std::size_t end = readme.find("```", begin);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(begin, end - begin), slurp(utf8));
}

} // namespace
} // namespace smfscan::test
