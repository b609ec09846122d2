// What a user reads besides the listing's own bytes: the listing converted
// from code page 932 to UTF-8 (as the manual page tells them to), and the
// manual page itself, whose example and switches must match the tool.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "process.h"
#include "support.h"
#include "tables/bank_lsb_values.h"
#include "tables/bank_msb_values.h"
#include "tables/nrpn_lsb_values.h"
#include "tables/nrpn_msb_values.h"
#include "tables/rpn_lsb_values.h"
#include "tables/rpn_msb_values.h"
#include "text/controller_texts.h"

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
#ifdef _WIN32
    return s;
#else
    return s != -1 && WIFEXITED(s) ? WEXITSTATUS(s) : -1;
#endif
}

// The tests that pipe the listing through iconv or awk need /bin/sh and
// those tools.
#ifdef _WIN32
#define SKIP_WITHOUT_POSIX_SHELL()                                                                         \
    GTEST_SKIP() << "POSIX only: runs /bin/sh with iconv or awk; the Windows listings are compared with " \
                    "the Linux ones (LF as CR LF) by the Windows stage of CI"
#else
#define SKIP_WITHOUT_POSIX_SHELL() (void)0
#endif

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
    SKIP_WITHOUT_POSIX_SHELL();
    ScratchDir dir;
    expect_clean_conversion(list_through_iconv(dir, demo_file));
}

// Every fixed text the tool can print here, Japanese names included, is valid
// code page 932; a stray lead byte or a cut double-byte character in any table
// makes iconv stop.
TEST(Cp932, EveryFixedTextConvertsToUtf8)
{
    SKIP_WITHOUT_POSIX_SHELL();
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
    SKIP_WITHOUT_POSIX_SHELL();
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
// describes: a tempo, a master volume of 100, a bass drum on channel 10, a
// middle C ended under running status.
TEST(ManPage, ExampleListingIsTheToolsOutput)
{
    const std::string page = slurp(man_page);
    ASSERT_FALSE(page.empty()) << man_page;
    const Bytes song = smf_header(0, 1, 96) + track(hex(R"(
        00 FF 51 03 07 A1 20   # tempo 500000
        00 F0 07 7F 7F 04 01 00 64 F7  # master volume: low 7 bits 0, high 7 bits 64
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

// Every switch of the usage text has its line there, its entry under OPTIONS
// and its place in the synopsis.
TEST(ManPage, DocumentsEverySwitchOfTheUsageText)
{
    const std::string page = slurp(man_page);
    ASSERT_FALSE(page.empty()) << man_page;
    ScratchDir dir;
    const Result usage = run_program(SMFSCAN_BINARY, {}, dir.path());
    EXPECT_EQ(usage.status, 1);
    const std::string& text = usage.out;
    const std::string first_line = text.substr(0, text.find('\n'));
    std::set<std::string> switches;
    const std::regex switch_word("/[a-z]");
    for (auto it = std::sregex_iterator(first_line.begin(), first_line.end(), switch_word);
         it != std::sregex_iterator(); ++it)
        switches.insert(it->str());
    ASSERT_EQ(switches, (std::set<std::string>{"/b", "/d", "/s", "/t", "/u"})) << first_line;
    // Each switch has its line below the first.
    for (const std::string& s : switches) EXPECT_NE(text.find("\n      " + s + " : "), std::string::npos) << s;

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
    SKIP_WITHOUT_POSIX_SHELL();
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

namespace smfscan::test {
namespace {

// The lines of `listing` from the first line that reads `from`, `count` of
// them (all the rest when count is -1), each with its line end.
std::string excerpt(const std::string& listing, const std::string& from, int count)
{
    std::size_t begin = 0;
    if (listing.compare(0, from.size() + 1, from + "\n") != 0) {
        begin = listing.find("\n" + from + "\n");
        if (begin == std::string::npos) return "(no line '" + from + "' in the listing)";
        ++begin;
    }
    if (count < 0) return listing.substr(begin);
    std::size_t end = begin;
    for (int i = 0; i < count; ++i) {
        end = listing.find('\n', end);
        if (end == std::string::npos) return "(fewer than " + std::to_string(count) + " lines from '" + from + "')";
        ++end;
    }
    return listing.substr(begin, end - begin);
}

// Listing text as the manual page writes it inside .EX/.EE.
std::string as_roff(const std::string& text)
{
    std::string roff;
    for (char c : text) roff += c == '-' ? std::string("\\-") : c == '\\' ? std::string("\\e") : std::string(1, c);
    return roff;
}

// The one-track song that the damaged-file examples start from: two notes
// and the end of the track.
const Bytes damaged_song_data = hex("00 90 3C 64 | 60 80 3C 40 | 00 90 40 64 | 60 80 40 40 | 00 FF 2F 00");

Bytes song_cut_to(std::size_t data_bytes)
{
    Bytes data(damaged_song_data.begin(), damaged_song_data.begin() + static_cast<std::ptrdiff_t>(data_bytes));
    return smf_header(0, 1, 96) + track_with_length(static_cast<std::uint32_t>(damaged_song_data.size()), data);
}

Bytes many_tracks(int count)
{
    Bytes file = smf_header(1, count, 96);
    for (int i = 0; i < count; ++i) file = file + track(hex("00 FF 2F 00"));
    return file;
}

Bytes riff_song()
{
    const Bytes song = smf_header(0, 1, 96) + track(damaged_song_data);
    return hex(R"("RIFF" 36 00 00 00 "RMID" "data" 2A 00 00 00)") + song;
}

// Every listing that the README's and the manual page's sections on damaged
// files and on the header block show is what the tool prints for the file the
// text describes. Where the text says the listing stops there, the excerpt
// runs to the listing's very end.
TEST(Docs, DamagedFileListingsAreTheToolsOutput)
{
    struct Case {
        const char* what;
        Bytes file;
        std::string from;
        int lines; // -1: to the end of the listing
        bool in_readme;
        bool in_man_page;
    };
    const Case cases[] = {
        {"the whole song", smf_header(0, 1, 96) + track(damaged_song_data), "track 0 data length=20", -1, true, true},
        {"cut after the first note-off", song_cut_to(8), "track 0 data length=20", -1, true, true},
        {"cut after the key of the second note-on", song_cut_to(11), "track 0 data length=20", -1, true, true},
        {"one zero byte after the last track", smf_header(0, 1, 96) + track(damaged_song_data) + hex("00"),
         "        0 meta t=x2f l=x 0 endtrack", -1, true, true},
        {"a track chunk after the last announced track",
         smf_header(0, 1, 96) + track(damaged_song_data) + track(hex("00 FF 2F 00")),
         "        0 meta t=x2f l=x 0 endtrack", -1, true, true},
        {"300 tracks: the header", many_tracks(300), "filename=many.mid", 7, true, false},
        {"300 tracks: the end", many_tracks(300), "---------- track 298 end", -1, true, false},
        {"a RIFF file's wrapper lines", riff_song(), "RIFF format", 5, false, true},
    };
    const std::string readme = slurp(source_dir / "README.md");
    const std::string page = slurp(man_page);
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(page.empty());
    for (const Case& c : cases) {
        Listing l = list(c.file);
        EXPECT_EQ(l.status, 0) << c.what;
        const std::string shown = excerpt("filename=many.mid\n" + l.text, c.from, c.lines);
        if (c.in_readme) {
            EXPECT_NE(readme.find("\n```\n" + shown + "```\n"), std::string::npos)
                << c.what << ": README.md has no block\n" << shown;
        }
        if (c.in_man_page) {
            EXPECT_NE(page.find("\n.EX\n" + as_roff(shown) + ".EE\n"), std::string::npos)
                << c.what << ": the manual page has no block\n" << as_roff(shown);
        }
    }
    // What the texts say of a header that announces no track and holds none.
    const Listing none = list(smf_header(1, 0, 96));
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.text.ends_with("\n----------\n")) << none.text;
}

// The README's and the manual page's table of the listing's own spellings:
// every spelling they tell users to grep for is in the listing's tables of
// controller, RPN, NRPN and bank names, as it stands, so the table cannot
// drift from them.
TEST(Docs, ListingsOwnSpellingsAreTheTablesTexts)
{
    std::string names;
    for (const char* text : controller_texts) names += std::string(text) + "\n";
    using Values = std::span<const ValueName>;
    for (Values values : {Values(rpn_lsb_values), Values(rpn_msb_values), Values(nrpn_lsb_values),
                          Values(nrpn_msb_values), Values(bank_msb_values), Values(bank_lsb_values)})
        for (const ValueName& v : values) names += std::string(v.text) + "\n";
    const std::string readme = slurp(source_dir / "README.md");
    const std::string page = slurp(man_page);
    const std::size_t table = readme.find("\n| to find | grep for | in the line of |\n");
    ASSERT_NE(table, std::string::npos) << "README.md has no table of spellings";
    std::istringstream rows(readme.substr(table + 1, readme.find("\n\n", table + 1) - table - 1));
    std::string row;
    int spellings = 0;
    while (std::getline(rows, row)) {
        const std::regex code("`([^`]+)`");
        for (auto it = std::sregex_iterator(row.begin(), row.end(), code); it != std::sregex_iterator(); ++it) {
            const std::string spelling = (*it)[1];
            ++spellings;
            EXPECT_NE(names.find(spelling), std::string::npos) << spelling << " is in no table";
            EXPECT_NE(page.find(spelling), std::string::npos) << spelling << " is not in the manual page's list";
        }
    }
    EXPECT_GE(spellings, 15);
}


// The indented code block of README.md that begins with `first_line`, its
// four blanks of indentation taken off.
std::string readme_code_block(const std::string& readme, const std::string& first_line)
{
    std::size_t at = readme.find("\n    " + first_line + "\n");
    if (at == std::string::npos) return "(no code block '" + first_line + "' in README.md)";
    std::string code;
    for (std::size_t line = at + 1; readme.compare(line, 4, "    ") == 0;) {
        std::size_t end = readme.find('\n', line);
        code += readme.substr(line + 4, end + 1 - (line + 4));
        line = end + 1;
    }
    return code;
}

// The README's and the manual page's recipe for one channel's notes, run as a
// user would run it, keeps the notes of that channel and only those: under
// running status too, across a meta event, and not the polyphonic pressure,
// controllers and other channel's notes under running status beside them.
TEST(Docs, ChannelNotesRecipeKeepsThatChannelsNotes)
{
    SKIP_WITHOUT_POSIX_SHELL();
    const Bytes song = smf_header(1, 2, 96) + track(hex(R"(
        00 99 24 64 | 00 2A 50     # ch 10: bass drum, hi-hat under running status
        00 A9 24 30 | 00 2A 20     # polyphonic pressure, the same under running status
        00 B9 07 64 | 00 0A 40     # controllers
        00 90 3C 64 | 00 40 64     # ch 1 notes
        60 C9 10                   # a program change
        00 99 26 64                # snare
        00 FF 01 01 "A"            # a meta event keeps running status
        00 2E 50                   # open hi-hat under running status
        00 F8 | 00 31              # timing clock ends it: a running status error
        00 89 24 40 | 00 26 40     # note-offs
        00 FF 2F 00
    )")) + track(hex(R"(
        00 A9 2E 10 | 00 2A 10     # polyphonic pressure
        00 99 2E 00 | 00 2A 00     # note-ons with velocity 0
        00 FF 2F 00
    )"));
    const std::string expected = "        0 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1\n"
                                 "        0 ch=9 ----- k=x2a v=x50  F#2 (GM) Closed Hi-Hat\n"
                                 "       96 ch=9 nt_on k=x26 v=x64  D 2 (GM) Acoustic Snare\n"
                                 "       96 ch=9 ----- k=x2e v=x50  A#2 (GM) Open Hi-Hat\n"
                                 "       96 ch=9 n_off k=x24 v=x40  C 2\n"
                                 "       96 ch=9 ----- k=x26 v=x40  D 2\n"
                                 "        0 ch=9 nt_on k=x2e v=x 0  A#2 (GM) Open Hi-Hat\n"
                                 "        0 ch=9 ----- k=x2a v=x 0  F#2 (GM) Closed Hi-Hat\n";
    const std::string head = "smfscan /t song.mid | awk -v ch=9 '";
    const std::string recipes[] = {
        readme_code_block(slurp(source_dir / "README.md"), head),
        example_block(slurp(man_page), "To keep only the notes"),
    };
    ScratchDir dir;
    const fs::path midi = dir.write("song.mid", song);
    const fs::path out = dir.path() / "notes";
    for (const std::string& recipe : recipes) {
        ASSERT_EQ(recipe.compare(0, head.size(), head), 0) << recipe;
        const std::string command =
            sh_word(SMFSCAN_BINARY) + " /t " + sh_word(midi) + recipe.substr(std::string("smfscan /t song.mid").size());
        ASSERT_EQ(sh_status("( " + command + ") > " + sh_word(out)), 0) << command;
        EXPECT_EQ(slurp(out), expected) << recipe;
    }
}


// The README, the manual page's footer and --version name the version that
// CMake's project() gives the build and the package.
TEST(Docs, NameTheProjectsVersion)
{
    const std::string cmake = slurp(source_dir / "CMakeLists.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(smfscan VERSION ([0-9]+\.[0-9]+\.[0-9]+))")));
    const std::string version = m[1];
    const std::string page = slurp(man_page);
    EXPECT_TRUE(std::regex_search(page, std::regex("\n\\.TH SMFSCAN 1 [0-9-]+ \"smfscan " +
                                                   std::regex_replace(version, std::regex("\\."), "\\.") + "\" ")))
        << "the manual page's .TH line does not name smfscan " << version;
    EXPECT_NE(slurp(source_dir / "README.md").find("\n`smfscan` " + version + " "), std::string::npos)
        << "README.md does not name smfscan " << version;
    // And so does the tool itself.
    StringOutput out, err;
    EXPECT_EQ(run_command(Arguments::from_utf8({"smfscan", "--version"}), out, err), 0);
    EXPECT_EQ(out.text, "smfscan " + version + "\n");
    EXPECT_EQ(err.text, "");
}

} // namespace
} // namespace smfscan::test
