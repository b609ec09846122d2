// The one reader of fuzz/seeds.hex, the fuzzer's hand-written seeds as
// commented hex. The seed_files tool writes them out as files (for the
// fuzzer and the pinned listings); the tests list them in-process.
//
// Syntax: "== name" starts a seed (the rest of that line is ignored); hex
// pairs are bytes; "text" without blanks stands for its ASCII bytes;
// { ... } is an "MTrk" chunk whose length is filled in; '|' separates; '#'
// starts a comment that runs to the end of the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace smfscan::seeds {

struct Seed {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

namespace detail {

inline int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace detail

// Throws std::runtime_error naming the line of the first fault.
inline std::vector<Seed> parse(const std::string& source)
{
    std::vector<Seed> seeds;
    std::vector<std::size_t> open_chunks; // where each open chunk's length goes
    std::istringstream lines(source);
    std::string line;
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error("seeds.hex line " + std::to_string(line_no) + ": " + why);
    };
    while (std::getline(lines, line)) {
        ++line_no;
        line = line.substr(0, line.find('#'));
        std::istringstream tokens(line);
        std::string t;
        while (tokens >> t) {
            if (t == "==") {
                if (!open_chunks.empty()) fail("chunk left open before the next seed");
                std::string name;
                if (!(tokens >> name)) fail("seed without a name");
                if (name.find('/') != std::string::npos || name == "." || name == "..")
                    fail("a seed's name is a file name: " + name);
                seeds.push_back({name, {}});
                break;
            }
            if (seeds.empty()) fail("bytes before the first seed");
            std::vector<std::uint8_t>& b = seeds.back().bytes;
            if (t == "|") continue;
            if (t == "{") {
                for (char c : std::string("MTrk")) b.push_back(static_cast<std::uint8_t>(c));
                open_chunks.push_back(b.size());
                b.insert(b.end(), 4, 0);
            } else if (t == "}") {
                if (open_chunks.empty()) fail("'}' without '{'");
                const std::size_t at = open_chunks.back();
                open_chunks.pop_back();
                const std::size_t length = b.size() - at - 4;
                for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
            } else if (t.size() >= 2 && t.front() == '"' && t.back() == '"') {
                b.insert(b.end(), t.begin() + 1, t.end() - 1);
            } else if (t.size() == 2 && detail::hex_digit(t[0]) >= 0 && detail::hex_digit(t[1]) >= 0) {
                b.push_back(static_cast<std::uint8_t>(detail::hex_digit(t[0]) * 16 + detail::hex_digit(t[1])));
            } else {
                fail("bad token " + t);
            }
        }
    }
    if (!open_chunks.empty()) fail("chunk left open at the end");
    return seeds;
}

} // namespace smfscan::seeds
