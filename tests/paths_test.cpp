// The paths that /i and /j read, as the real binary takes them from its
// command line: the folders walked, the order of the paths, a folder that
// can be listed but not searched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace smfscan::test {
namespace {

// The "file" of each /i line, in order.
std::vector<std::string> files_of(const std::string& summaries)
{
    std::vector<std::string> files;
    const std::string key = "{\"file\":\"";
    for (std::size_t at = summaries.find(key); at != std::string::npos; at = summaries.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        files.push_back(summaries.substr(start, summaries.find('"', start) - start));
    }
    return files;
}

// The names of the /j name lines, in order, each with the status of its
// file's last record.
std::vector<std::string> records_of(const std::string& records)
{
    std::vector<std::string> files;
    const std::string name = "\"text\":\"filename=";
    const std::string status = "\"kind\":\"status\",\"status\":";
    for (std::size_t at = records.find(name); at != std::string::npos; at = records.find(name, at + 1)) {
        const std::size_t start = at + name.size();
        const std::size_t end = records.find('"', start);
        const std::size_t last = records.find(status, end);
        files.push_back(records.substr(start, end - start) + " " + records.substr(last + status.size(), 1));
    }
    return files;
}

const Bytes song = smf_header(0, 1, 96) + track(hex("00 FF 2F 00"));

class Paths : public ::testing::Test {
protected:
    Result run(const std::vector<std::string>& args) { return run_program(SMFSCAN_BINARY, args, dir_.path()); }
    void write(const std::string& name, const Bytes& bytes = song)
    {
        fs::create_directories((dir_.path() / utf8_path(name)).parent_path());
        dir_.write(name, bytes);
    }
    ScratchDir dir_;
};

// Every spelling of every MIDI ending, SONG.KAR among them, is found on a
// walk, and nothing else is: the names differ before the ending, so that a
// file system that ignores case keeps them all.
TEST_F(Paths, AWalkFindsEveryCaseOfEveryMidiEnding)
{
    std::vector<std::string> expected;
    for (const std::string ending : {"mid", "midi", "kar", "rmi", "smf"}) {
        for (unsigned upper = 0; upper < 1u << ending.size(); ++upper) {
            std::string name = ending + "-" + std::to_string(upper) + ".";
            for (std::size_t i = 0; i < ending.size(); ++i)
                name += (upper >> i & 1) != 0 ? static_cast<char>(ending[i] - 'a' + 'A') : ending[i];
            write("D/" + name);
            expected.push_back("D/" + name);
        }
    }
    write("D/SONG.KAR");
    expected.push_back("D/SONG.KAR");
    for (const char* other : {"D/mid", "D/a.MID.txt", "D/a.mi", "D/a.KARA", "D/kar"}) write(other);
    std::sort(expected.begin(), expected.end());
    const Result r = run({"/i", "D"});
    EXPECT_EQ(files_of(r.out), expected);
    EXPECT_EQ(r.status, 0);
}

// The paths keep the order of the command line; only the files found in a
// folder are sorted, among themselves, in the folder's place.
TEST_F(Paths, PathsKeepTheirOrderAndOnlyAFoldersFilesAreSorted)
{
    for (const char* name : {"z.mid", "y.mid", "D/b.mid", "D/a.mid", "E/c.mid"}) write(name);
    const Result r = run({"/i", "z.mid", "E", "D", "y.mid", "z.mid"});
    EXPECT_EQ(files_of(r.out), (std::vector<std::string>{"z.mid", "E/c.mid", "D/a.mid", "D/b.mid", "y.mid", "z.mid"}));
    EXPECT_EQ(r.status, 0);
    const Result j = run({"/j", "z.mid", "D"});
    EXPECT_EQ(records_of(j.out), (std::vector<std::string>{"z.mid 0", "D/a.mid 0", "D/b.mid 0"}));
}

// A folder that can be listed but not searched (r--, no x): its MIDI files
// are named by the listing and cannot be opened. Each has its "can't open"
// record in its place, in /i and in /j, and the run's status is 1; a folder
// in it cannot be read, and is found as such where the listing tells it is
// a folder (its name here is a MIDI name, so that it is found either way).
TEST_F(Paths, AFolderListedButNotSearchedGivesEachMidiFileItsRecord)
{
#ifdef _WIN32
    GTEST_SKIP() << "folder permissions are POSIX ones";
#else
    if (geteuid() == 0) GTEST_SKIP() << "root searches every folder: no folder to list without searching it";
    for (const char* name : {"D/a.mid", "D/locked/q.mid", "D/locked/R.KAR", "D/locked/notes.txt",
                             "D/locked/sub.mid/x.mid", "D/z.mid"})
        write(name);
    fs::permissions(dir_.path() / "D/locked", fs::perms::owner_read);
    const Result i = run({"/i", "D"});
    const Result j = run({"/j", "D"});
    fs::permissions(dir_.path() / "D/locked", fs::perms::owner_all);
    EXPECT_EQ(files_of(i.out), (std::vector<std::string>{"D/a.mid", "D/locked/R.KAR", "D/locked/q.mid",
                                                         "D/locked/sub.mid", "D/z.mid"}));
    EXPECT_NE(i.out.find(R"({"file":"D/locked/q.mid","status":1,"failure":"smfscan:can't open","size":null,)"),
              std::string::npos)
        << i.out;
    EXPECT_EQ(i.status, 1);
    EXPECT_EQ(records_of(j.out), (std::vector<std::string>{"D/a.mid 0", "D/locked/R.KAR 1", "D/locked/q.mid 1",
                                                           "D/locked/sub.mid 1", "D/z.mid 0"}));
    EXPECT_NE(j.out.find(R"("text":"smfscan:can't open")"), std::string::npos);
    EXPECT_EQ(j.status, 1);
#endif
}

} // namespace
} // namespace smfscan::test
