// The paths that /i and /j read, as the real binary takes them from its
// command line: the folders walked, the order of the paths, a folder that
// can be listed but not searched; standard input ("-") in every view, and
// the lists of paths ("@LIST").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/files.h"
#include "io/process.h"
#include "process.h"
#include "support.h"

#ifndef _WIN32
#include <sys/stat.h>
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

// The names of the /j name lines, in order, each with "can't open" when
// its file's records hold that failure, else "read".
std::vector<std::string> records_of(const std::string& records)
{
    std::vector<std::string> files;
    const std::string name = "\"text\":\"filename=";
    const std::string unopened = "\"text\":\"smfscan:can't open\"";
    for (std::size_t at = records.find(name); at != std::string::npos;) {
        const std::size_t start = at + name.size();
        const std::size_t end = records.find('"', start);
        const std::size_t next = records.find(name, end);
        const std::size_t failure = records.find(unopened, end);
        files.push_back(records.substr(start, end - start) + (failure < next ? " can't open" : " read"));
        at = next;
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
    EXPECT_EQ(records_of(j.out), (std::vector<std::string>{"z.mid read", "D/a.mid read", "D/b.mid read"}));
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
    EXPECT_EQ(records_of(j.out),
              (std::vector<std::string>{"D/a.mid read", "D/locked/R.KAR can't open", "D/locked/q.mid can't open",
                                        "D/locked/sub.mid can't open", "D/z.mid read"}));
    EXPECT_EQ(j.status, 1);
#endif
}

// A text that a text-mode stream would change (CR LF, and Ctrl-Z, the end of
// a DOS text file, with more after it), a tempo and a note, so that every
// view and column has something to show.
const Bytes tune = smf_header(1, 1, 480) + track(hex(R"(
    00 FF 51 03 07 A1 20            # tempo 500000
    00 FF 01 05 "a" 0D 0A 1A "b"    # text: a CR LF ^Z b
    00 90 3C 64  83 60 80 3C 40     # a note of a quarter
    00 FF 2F 00 )"));

// Every occurrence of `from` in `text` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// "-" is standard input in every view: the listing of a file through a pipe
// and from a regular file is the listing of the file by its name, but for
// the name, which is "-" (in the name line, the records' name line, the
// summary's "file"); the same status, the same size in the summary. Its
// bytes are read raw on every system. "./-" is the file named "-".
TEST_F(Paths, DashIsStandardInputInEveryView)
{
    write("tune.mid", tune);
    write("empty.mid", {}); // standard input at its end from the start
    write("-", song);
    write("song.mid", song);
    const std::vector<std::vector<std::string>> views = {
        {}, {"/t"}, {"/u"}, {"/t", "/u"}, {"/s", "/b"}, {"/t", "/s", "/b", "/u"}, {"/j"}, {"/i"}, {"/v"}, {"/n"}};
    for (const std::vector<std::string>& view : views) {
        std::string shown;
        for (const std::string& a : view) shown += a + " ";
        for (const std::string name : {"tune.mid", "empty.mid"}) {
            std::vector<std::string> by_name = view;
            by_name.push_back(name);
            const Result named = run(by_name);
            std::vector<std::string> dash = view;
            dash.push_back("-");
            for (const Stdin::From from : {Stdin::From::pipe, Stdin::From::file}) {
                const std::string how = shown + "- from " + (from == Stdin::From::pipe ? "a pipe" : "a file") + " as " + name;
                const Result r = run_program(SMFSCAN_BINARY, dash, dir_.path(), Stdout::file,
                                             {from, name == "tune.mid" ? tune : Bytes{}});
                std::string out = r.out;
                std::string expected = replaced(named.out, name, "-");
                if (view == std::vector<std::string>{"/i"} && name == "empty.mid") {
                    // Standard input's size is the bytes read, and null for an
                    // input that is no regular file stopped by a failure, as
                    // this one is: the pipe's rule, not the file's; so is its
                    // hash.
                    out = replaced(out, "\"size\":null,", "\"size\":,");
                    expected = replaced(expected, "\"size\":0,", "\"size\":,");
                    expected = replaced(expected,
                                        "\"sha256\":\"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\"",
                                        "\"sha256\":null");
                }
                EXPECT_EQ(out, expected) << how;
                EXPECT_EQ(r.status, named.status) << how;
                EXPECT_EQ(r.err, "") << how;
            }
        }
        // The file named "-", its name as given.
        std::vector<std::string> file = view;
        file.push_back("./-");
        std::vector<std::string> by_name = view;
        by_name.push_back("song.mid");
        const Result r = run_program(SMFSCAN_BINARY, file, dir_.path(), Stdout::file, {Stdin::From::pipe, tune});
        EXPECT_EQ(r.out, replaced(run(by_name).out, "song.mid", "./-")) << shown << "./-";
    }
#ifndef _WIN32
    // A process started without a standard input cannot open it.
    const Result closed = run_program("/bin/sh", {"-c", "exec \"$0\" - <&-", SMFSCAN_BINARY}, dir_.path());
    EXPECT_EQ(closed.out, "filename=-\nsmfscan:can't open\n");
    EXPECT_EQ(closed.status, 1);
#endif
}

// A list of paths stands for its paths in every view that reads many, from
// a file and from standard input.
TEST_F(Paths, EveryViewOfManyPathsReadsAList)
{
    write("tune.mid", tune);
    write("song.mid", song);
    const Bytes list = hex(R"("song.mid" 0A "tune.mid" 0D 0A)");
    write("L", list);
    for (const std::string view : {"/i", "/j", "/v", "/n"}) {
        const Result named = run({view, "tune.mid", "song.mid", "tune.mid"});
        const Result from_file = run({view, "tune.mid", "@L"});
        const Result from_stdin =
            run_program(SMFSCAN_BINARY, {view, "tune.mid", "@-"}, dir_.path(), Stdout::file, {Stdin::From::pipe, list});
        EXPECT_EQ(from_file.out, named.out) << view;
        EXPECT_EQ(from_file.status, named.status) << view;
        EXPECT_EQ(from_stdin.out, named.out) << view;
        EXPECT_EQ(from_stdin.status, named.status) << view;
    }
}

// Standard input is read once, by the first "-" or "@-": any later one
// finds nothing left, an empty input or an empty list, whatever reads first
// (the lists are read before any file, the files on several threads).
TEST_F(Paths, StandardInputIsReadOnce)
{
    write("a.mid");
    write("b.mid");
    const Bytes list = hex(R"("a.mid" 0A "b.mid" 0A)");
    struct Case {
        std::vector<std::string> args;
        Stdin::From from;
        const Bytes* in; // what standard input holds
        std::vector<std::string> files;
        std::vector<std::string> statuses; // of each line, in /i
    };
    const std::vector<Case> cases = {
        {{"/i", "-", "-"}, Stdin::From::pipe, &song, {"-", "-"}, {"0", "1"}},
        {{"/i", "@-", "-"}, Stdin::From::pipe, &list, {"a.mid", "b.mid", "-"}, {"0", "0", "1"}},
        {{"/i", "-", "@-", "a.mid"}, Stdin::From::file, &song, {"-", "a.mid"}, {"0", "0"}},
        {{"/i", "@-", "@-"}, Stdin::From::pipe, &list, {"a.mid", "b.mid"}, {"0", "0"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        const Result r = run_program(SMFSCAN_BINARY, c.args, dir_.path(), Stdout::file, {c.from, *c.in});
        EXPECT_EQ(files_of(r.out), c.files) << shown;
        std::vector<std::string> statuses;
        for (std::size_t at = r.out.find("\"status\":"); at != std::string::npos; at = r.out.find("\"status\":", at + 1))
            statuses.push_back(r.out.substr(at + 9, 1));
        EXPECT_EQ(statuses, c.statuses) << shown;
    }
    // What is left is no bytes at all: the records of an empty file.
    write("empty.mid", {});
    const Result twice = run_program(SMFSCAN_BINARY, {"/j", "-", "-"}, dir_.path(), Stdout::file,
                                     {Stdin::From::pipe, song});
    const std::string by_name = run({"/j", "a.mid", "empty.mid"}).out;
    EXPECT_EQ(twice.out, replaced(replaced(by_name, "filename=a.mid", "filename=-"), "filename=empty.mid", "filename=-"));
    EXPECT_EQ(twice.status, 1);
}

// The arguments of the views that read many paths, in-process: each
// argument kind in its place in the order of the command line.
class PathArguments : public ::testing::Test {
protected:
    // What the arguments name, each path with the scratch folder shown as
    // "T", the kind of each after it.
    std::vector<std::string> found(const std::vector<std::string>& args)
    {
        std::vector<std::string> full = {"smfscan", "/i"};
        for (const std::string& a : args) full.push_back(replaced(a, "T/", root() + "/"));
        std::vector<const char*> argv;
        for (const std::string& a : full) argv.push_back(a.c_str());
        const Arguments arguments = Arguments::from_utf8(static_cast<int>(argv.size()), argv.data());
        std::vector<std::string> names;
        for (const FoundPath& p : paths_of_arguments(arguments, 2, arguments.count())) {
            std::string name = replaced(p.shown, root() + "/", "T/");
            if (p.not_opened) name += " (not opened)";
            if (p.source == FoundPath::Source::standard_input) name += " (standard input)";
            if (p.source == FoundPath::Source::nothing_left) name += " (nothing left)";
            names.push_back(name);
        }
        return names;
    }
    std::string root() const { return dir_.path().generic_string(); }
    void write(const std::string& name, const Bytes& bytes = song)
    {
        fs::create_directories((dir_.path() / utf8_path(name)).parent_path());
        dir_.write(name, bytes);
    }
    // A list of paths: its lines as given, the scratch folder's "T/" made whole.
    void write_list(const std::string& name, const std::string& text)
    {
        const std::string whole = replaced(text, "T/", root() + "/");
        write(name, Bytes(whole.begin(), whole.end()));
    }
    ScratchDir dir_;
};

TEST_F(PathArguments, EachKindInItsPlace)
{
    using namespace std::string_literals;
    for (const char* name : {"a.mid", "D/c.mid", "D/b.mid", "-", "@x"}) write(name);
    // CR LF and LF lines, empty lines, blanks kept, a last line without its
    // LF; a folder walked, "-" and "@x" the files of those names, a lone CR
    // inside a line kept.
    write_list("L", "T/a.mid\r\n\r\n\nT/D\n  T/a.mid\nT/-\n-\n@x\nT/@x\na\rb.mid\nT/a.mid");
    write_list("N", std::string("T/a.mid\n") + "T/b\0.mid\n"s + "T/D/b.mid\n");
    write_list("E", "\n\r\n");
    fs::create_directory(dir_.path() / "folder");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {{"-"}, {"- (standard input)"}},
        {{"T/-", "./-"}, {"T/-", "./-"}},
        {{"-", "T/a.mid", "-"}, {"- (standard input)", "T/a.mid", "- (nothing left)"}},
        {{"T/D", "T/a.mid"}, {"T/D/b.mid", "T/D/c.mid", "T/a.mid"}},
        {{"T/a.mid", "@T/L", "T/a.mid"},
         {"T/a.mid", "T/a.mid", "T/D/b.mid", "T/D/c.mid", "  T/a.mid", "T/-", "-", "@x", "T/@x", "a\rb.mid",
          "T/a.mid", "T/a.mid"}},
        // A NUL byte names no file: found, not opened, the lines around it read.
        {{"@T/N"}, {"T/a.mid", "T/b\0.mid (not opened)"s, "T/D/b.mid"}},
        {{"@T/E"}, {}},
        // A list that cannot be opened, a folder given as a list: the
        // argument, not opened, in its place.
        {{"T/a.mid", "@T/none", "@T/folder", "@", "T/a.mid"},
         {"T/a.mid", "@T/none (not opened)", "@T/folder (not opened)", "@ (not opened)", "T/a.mid"}},
        // "./@x" is the file "@x"; so is "@x" inside a list.
        {{"T/@x"}, {"T/@x"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(found(c.args), c.found) << shown;
    }
}

} // namespace
} // namespace smfscan::test
