// The shared corpus of real files, well-formed and damaged: every file lists
// in-process in both time modes with status 0 or 1, with the status its
// listing calls for (1 exactly when the listing ends in a failure message),
// and with at most 128 bytes of listing per input byte plus 4 KB.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bounded_listing.h"
#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;

const fs::path corpus_dir = fs::path(SMFSCAN_SOURCE_DIR "/../shared/corpus").lexically_normal();

// The messages a run can fail with once the file is open.
constexpr const char* failure_lines[] = {
    "smfscan:can't read\n",
    "smfscan:this file is not midi file\n",
};

bool ends_in_failure(const std::string& text)
{
    for (const char* line : failure_lines)
        if (text.ends_with(line)) return true;
    return false;
}

void list_set(const char* set)
{
    const fs::path dir = corpus_dir / set;
    if (!fs::is_directory(corpus_dir)) GTEST_SKIP() << "no shared corpus at " << corpus_dir;
    ASSERT_TRUE(fs::is_directory(dir)) << dir << " is missing from the corpus";

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << dir << " holds no file";

    int failed_runs = 0;
    for (const fs::path& path : files) {
        const std::string text = slurp(path);
        const Bytes bytes(text.begin(), text.end());
        for (TimeMode mode : {TimeMode::delta, TimeMode::total}) {
            const BoundedListing l = list_bounded(bytes, mode);
            const char* mode_name = mode == TimeMode::delta ? "delta" : "total";
            EXPECT_FALSE(l.overflowed) << path << " (" << mode_name << "): listing outgrew "
                                       << listing_bound(bytes.size()) << " bytes";
            EXPECT_TRUE(l.status == 0 || l.status == 1) << path << " (" << mode_name << "): status " << l.status;
            if (l.overflowed) continue;
            if (l.status == 1) {
                if (mode == TimeMode::delta) ++failed_runs;
                EXPECT_TRUE(ends_in_failure(l.text)) << path << " (" << mode_name
                                                      << "): status 1 without a failure message at the end";
            } else {
                EXPECT_FALSE(ends_in_failure(l.text)) << path << " (" << mode_name
                                                       << "): status 0 after a failure message";
                EXPECT_TRUE(l.text.ends_with("\n")) << path << " (" << mode_name << "): last line not ended";
            }
        }
    }
    std::cout << "[          ] " << set << ": " << files.size() << " files, " << failed_runs
              << " ending with status 1\n";
}

TEST(Corpus, TestMidiFiles)
{
    list_set("test-midi-files");
}

TEST(Corpus, DryWetMidiInvalid)
{
    list_set("drywetmidi-invalid");
}

TEST(Corpus, DryWetMidiValid)
{
    list_set("drywetmidi-valid");
}

} // namespace
} // namespace smfscan::test
