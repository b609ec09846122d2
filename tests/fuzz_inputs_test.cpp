// The fuzzer's own inputs, replayed without clang: every seed of
// fuzz/seeds.hex and every file of fuzz/regressions/ keeps the listing
// invariants (fuzz/listing_invariants.h) that the fuzz target checks.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bounded_listing.h"
#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;

const fs::path fuzz_dir = fs::path(SMFSCAN_SOURCE_DIR) / "fuzz";

struct Seed {
    std::string name;
    Bytes bytes;
};

// The syntax fuzz/run.sh turns into files: "== name" starts a seed (the rest
// of that line is ignored); hex pairs are bytes; "text" without blanks
// stands for its ASCII bytes; { ... } is an "MTrk" chunk whose length is
// filled in; '|' separates; '#' starts a comment.
std::vector<Seed> parse_seeds(const std::string& source)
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
                seeds.push_back({name, {}});
                break;
            }
            if (seeds.empty()) fail("bytes before the first seed");
            Bytes& b = seeds.back().bytes;
            if (t == "|") continue;
            if (t == "{") {
                b = b + hex(R"("MTrk" 00 00 00 00)");
                open_chunks.push_back(b.size() - 4);
            } else if (t == "}") {
                if (open_chunks.empty()) fail("'}' without '{'");
                const std::size_t at = open_chunks.back();
                open_chunks.pop_back();
                const std::size_t length = b.size() - at - 4;
                for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
            } else if (t.size() >= 2 && t.front() == '"' && t.back() == '"') {
                b.insert(b.end(), t.begin() + 1, t.end() - 1);
            } else if (t.size() == 2 && std::isxdigit(static_cast<unsigned char>(t[0])) &&
                       std::isxdigit(static_cast<unsigned char>(t[1]))) {
                b = b + hex(t);
            } else {
                fail("bad token " + t);
            }
        }
    }
    if (!open_chunks.empty()) fail("chunk left open at the end");
    return seeds;
}

void expect_invariants(const Bytes& bytes)
{
    const CheckedRuns c = list_and_check(bytes);
    if (c.breach.what != nullptr)
        ADD_FAILURE() << (c.breach.mode == TimeMode::delta ? "delta" : "total") << " mode: " << c.breach.what
                      << "; status " << c.breach.run->status << ", " << c.breach.run->text.size()
                      << " listing bytes";
}

TEST(FuzzInputs, EverySeedKeepsTheInvariants)
{
    const std::string source = slurp(fuzz_dir / "seeds.hex");
    ASSERT_FALSE(source.empty()) << fuzz_dir / "seeds.hex";
    const std::vector<Seed> seeds = parse_seeds(source);
    ASSERT_FALSE(seeds.empty());
    std::set<std::string> names;
    for (const Seed& s : seeds) {
        SCOPED_TRACE("seed " + s.name);
        EXPECT_TRUE(names.insert(s.name).second) << "two seeds named " << s.name;
        EXPECT_FALSE(s.bytes.empty());
        expect_invariants(s.bytes);
    }
    std::cout << "[          ] " << seeds.size() << " seeds\n";
}

TEST(FuzzInputs, EveryRegressionInputKeepsTheInvariants)
{
    const fs::path dir = fuzz_dir / "regressions";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        const std::string text = slurp(entry.path());
        expect_invariants(Bytes(text.begin(), text.end()));
        ++files;
    }
    ASSERT_GT(files, 0) << dir << " holds no file, not even its README";
    std::cout << "[          ] " << files << " files in " << dir << "\n";
}

} // namespace
} // namespace smfscan::test
