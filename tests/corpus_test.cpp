// The shared corpus of real files, well-formed and damaged: every file keeps
// the listing invariants (fuzz/listing_invariants.h: status 0 or 1, the size
// bound, the same bytes twice, the same line count in both modes, what the
// UTF-8 view keeps of the plain listing), and its status is the one its
// listing calls for: 1 exactly when the listing ends in a failure message.
//
// The corpus lives outside the repository: SMFSCAN_CORPUS_DIR in the
// environment, else the CMake cache variable of that name (by default
// ../shared/corpus beside the source tree). Without it the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bounded_listing.h"
#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;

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
    const fs::path corpus = corpus_dir();
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus << " (set SMFSCAN_CORPUS_DIR)";
    const fs::path dir = corpus / set;
    ASSERT_TRUE(fs::is_directory(dir)) << dir << " is missing from the corpus";

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << dir << " holds no file";

    int failed_runs = 0;
    int clean_texts = 0; // files whose /u listing is the plain one converted
    for (const fs::path& path : files) {
        const std::string text = slurp(path);
        const CheckedRuns c = list_and_check(Bytes(text.begin(), text.end()));
        if (c.breach.what != nullptr) {
            ADD_FAILURE() << path << " (" << (c.breach.mode == TimeMode::delta ? "delta" : "total")
                          << " mode): " << c.breach.what << "; status " << c.breach.run->status << ", "
                          << c.breach.run->text.size() << " listing bytes";
            continue;
        }
        // The statuses of both modes are the same: the invariants hold.
        if (c.runs.delta.status == 1) ++failed_runs;
        if (c.utf8.all_clean) ++clean_texts;
        for (const invariants::Listed* l : {&c.runs.delta, &c.runs.total}) {
            const char* mode_name = l == &c.runs.delta ? "delta" : "total";
            if (l->status == 1) {
                EXPECT_TRUE(ends_in_failure(l->text))
                    << path << " (" << mode_name << "): status 1 without a failure message at the end";
            } else {
                EXPECT_FALSE(ends_in_failure(l->text))
                    << path << " (" << mode_name << "): status 0 after a failure message";
                EXPECT_TRUE(l->text.ends_with("\n")) << path << " (" << mode_name << "): last line not ended";
            }
        }
    }
    std::cout << "[          ] " << set << ": " << files.size() << " files, " << failed_runs
              << " ending with status 1, " << clean_texts << " with clean code page 932 texts only\n";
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
