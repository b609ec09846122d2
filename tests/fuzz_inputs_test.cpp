// The fuzzer's own inputs, replayed without clang: every seed of
// fuzz/seeds.hex and every file of fuzz/regressions/ keeps the listing
// invariants (fuzz/listing_invariants.h) that the fuzz target checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bounded_listing.h"
#include "seeds.h"
#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;

// Root of both input sets. Each test below reads its inputs from here and passes their bytes to
// expect_invariants, which lists them and reports any broken invariant.
const fs::path fuzz_dir = fs::path(SMFSCAN_SOURCE_DIR) / "fuzz";

void expect_invariants(const Bytes& bytes)
{
    const CheckedRuns c = list_and_check(bytes);
    // A null what means that every check held; the breach's mode and run are read only when it is
    // set.
    if (c.breach.what != nullptr)
        ADD_FAILURE() << (c.breach.mode == TimeMode::delta ? "delta" : "total") << " mode: " << c.breach.what
                      << "; status " << c.breach.run->status << ", " << c.breach.run->text.size()
                      << " listing bytes";
}

TEST(FuzzInputs, EverySeedKeepsTheInvariants)
{
    const std::string source = slurp(fuzz_dir / "seeds.hex");
    ASSERT_FALSE(source.empty()) << fuzz_dir / "seeds.hex";
    const std::vector<seeds::Seed> all = seeds::parse(source);
    // Without this, a file that parses to no seeds would pass with nothing checked.
    ASSERT_FALSE(all.empty());
    std::set<std::string> names;
    for (const seeds::Seed& s : all) {
        // Names the seed in failures raised inside expect_invariants, which does not know it.
        SCOPED_TRACE("seed " + s.name);
        EXPECT_TRUE(names.insert(s.name).second) << "two seeds named " << s.name;
        EXPECT_FALSE(s.bytes.empty());
        expect_invariants(s.bytes);
    }
    std::cout << "[          ] " << all.size() << " seeds\n";
}

TEST(FuzzInputs, EveryRegressionInputKeepsTheInvariants)
{
    const fs::path dir = fuzz_dir / "regressions";
    // Iterating over a missing directory would throw; this fails with its path instead.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        const std::string text = slurp(entry.path());
        // No file is skipped by name, so a README is replayed as input too.
        expect_invariants(Bytes(text.begin(), text.end()));
        ++files;
    }
    ASSERT_GT(files, 0) << dir << " holds no file, not even its README";
    std::cout << "[          ] " << files << " files in " << dir << "\n";
}

} // namespace
} // namespace smfscan::test
