#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <stdexcept>

#include "io/output.h"
#include "io/writer.h"
#include "smf/check.h"
#include "smf/note_view.h"
#include "smf/records.h"
#include "smf/summary.h"

namespace smfscan::test {

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

Bytes hex(std::string_view text)
{
    Bytes out;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        // Separators are skipped only between pairs: "0 0" throws, because a space is no hex
        // digit.
        if (c == ' ' || c == '\n' || c == '\t' || c == '|' || c == ',') {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '"') {
            // Quoted text is copied as it stands, so a '#' or '|' inside it is a byte and a
            // backslash escapes nothing.
            std::size_t end = text.find('"', i + 1);
            if (end == std::string_view::npos) throw std::invalid_argument("unterminated text in hex fixture");
            for (std::size_t k = i + 1; k < end; ++k) out.push_back(static_cast<std::uint8_t>(text[k]));
            i = end + 1;
        } else {
            int hi = hex_digit(c);
            // A lone digit at the end gets -1 here and throws, instead of reading past the view.
            int lo = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
            if (hi < 0 || lo < 0) throw std::invalid_argument("bad hex fixture near: " + std::string(text.substr(i, 8)));
            out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
            i += 2;
        }
    }
    return out;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes varlen(std::uint32_t value)
{
    // The last byte carries the low seven bits with its top bit clear; higher groups go in front
    // with it set. 480 leaves 0x60, then 480 >> 7 = 3 gives 0x83: 83 60. Zero still gives one
    // byte.
    Bytes out{static_cast<std::uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0) out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

Bytes smf_header(int format, int tracks, int division)
{
    Bytes h = hex(R"("MThd" 00 00 00 06)");
    // High byte first, low 16 bits kept: 258 becomes 01 02.
    for (int v : {format, tracks, division}) {
        h.push_back(static_cast<std::uint8_t>(v >> 8));
        h.push_back(static_cast<std::uint8_t>(v));
    }
    return h;
}

Bytes track_with_length(std::uint32_t length, const Bytes& data)
{
    Bytes t = hex(R"("MTrk")");
    for (int shift = 24; shift >= 0; shift -= 8) t.push_back(static_cast<std::uint8_t>(length >> shift));
    return t + data;
}

Bytes track(const Bytes& data)
{
    return track_with_length(static_cast<std::uint32_t>(data.size()), data);
}

std::string header_listing(int format, int tracks, int division, TimeMode mode)
{
    return "standard MIDI file\nheader length=6\nformat  =" + std::to_string(format & 0xFF) +
           "\ntrack   =" + std::to_string(tracks & 0xFFFF) + "\ndivision=" + std::to_string(division & 0xFFFF) +
           (mode == TimeMode::delta ? "\nmode    =delta time\n" : "\nmode    =total time\n") + "\n----------\n";
}

Listing list(const Bytes& file, TimeMode mode, Charset charset)
{
    Listing l;
    l.status = list_bytes(file, mode, l.text, charset);
    return l;
}

Listing list_track_with_length(std::uint32_t length, const Bytes& data, TimeMode mode, Charset charset)
{
    Listing l = list(smf_header(0, 1, 480) + track_with_length(length, data), mode, charset);
    const std::string head = header_listing(0, 1, 480, mode);
    // A listing shorter than the header block also compares unequal, so erase() runs only on a
    // full match.
    if (l.text.compare(0, head.size(), head) != 0)
        l.text = "header differs:\n" + l.text;
    else
        l.text.erase(0, head.size());
    return l;
}

std::string list_track_data(const Bytes& data, TimeMode mode, Charset charset)
{
    return list_track_with_length(static_cast<std::uint32_t>(data.size()), data, mode, charset).text;
}

std::string event_line(const Bytes& event, Charset charset)
{
    std::string text = list_track_data(hex("00") + event, TimeMode::delta, charset);
    // "track 0 data length=N\n", then "        0 " and the event's line.
    std::size_t start = text.find('\n');
    // Eleven is the newline, the nine-column time and one space.
    if (start == std::string::npos || text.size() < start + 11) return "no event line:\n" + text;
    start += 11;
    std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void expect_event_lines(const std::vector<EventCase>& cases)
{
    // EXPECT_EQ lets the later rows run after a mismatch.
    for (const EventCase& c : cases)
        EXPECT_EQ(event_line(hex(c.event)), c.line) << c.what << (c.what.empty() ? "" : " ") << "[" << c.event << "]";
}

std::filesystem::path corpus_dir()
{
    const char* from_environment = std::getenv("SMFSCAN_CORPUS_DIR");
    return std::filesystem::path(from_environment != nullptr && *from_environment != '\0' ? from_environment
                                                                                          : SMFSCAN_CORPUS_DIR)
        .lexically_normal();
}

std::vector<std::filesystem::path> corpus_files(int shard, int shards)
{
    std::vector<std::filesystem::path> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus_dir()))
        if (entry.is_regular_file()) all.push_back(entry.path());
    std::sort(all.begin(), all.end());
    std::vector<std::filesystem::path> part;
    for (std::size_t i = static_cast<std::size_t>(shard); i < all.size(); i += static_cast<std::size_t>(shards))
        part.push_back(all[i]);
    return part;
}

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& path, const Bytes& bytes)
{
    // Binary mode keeps 0A bytes from being expanded on Windows; an existing file is replaced.
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string records_of(const Bytes& file, std::string_view name)
{
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    list_records({.shown_name = name, .bytes = file}, *w);
    w->flush();
    return out.text;
}

std::string notes_of(const Bytes& file, std::string_view name)
{
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    NoteLister notes;
    notes.read(*w, {.path = name, .bytes = file});
    w->flush();
    return out.text;
}

std::string faults_of(const Bytes& file, std::string_view name)
{
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    Checker checker;
    checker.check(*w, {.path = name, .bytes = file});
    w->flush();
    return out.text;
}

std::string summary_of(const Bytes& file, std::string_view name)
{
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    Summarizer summarizer;
    summarizer.summarize(*w, {.path = name, .bytes = file});
    w->flush();
    return out.text;
}

} // namespace smfscan::test
