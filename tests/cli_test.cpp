// End-to-end: the real binary, its command line, exit statuses and the
// streams it writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out;
    std::string err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("smfscan-cli-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write_file(const std::string& name, const Bytes& bytes)
    {
        fs::path p = dir_ / name;
        smfscan::test::write_file(p, bytes);
        return p;
    }

    // Runs the tool in dir_ with the given arguments; stdout goes to `out_path`
    // unless that is empty.
    Result run(const std::vector<std::string>& args, const std::string& out_path = "")
    {
        fs::path out = out_path.empty() ? dir_ / "stdout" : fs::path(out_path);
        fs::path err = dir_ / "stderr";
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0) _exit(127);
            dup2(o, 1);
            dup2(e, 2);
            std::vector<char*> argv{const_cast<char*>(SMFSCAN_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(SMFSCAN_BINARY, argv.data());
            _exit(127);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        Result r{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus), "", slurp(err)};
        if (out_path.empty()) r.out = slurp(out);
        return r;
    }

    // Runs the tool in dir_ with its standard output into a pipe, reads
    // `keep` bytes of it and closes the pipe. The child's SIGPIPE is reset to
    // its default, or ignored, before the tool starts.
    Result run_into_closed_pipe(const std::vector<std::string>& args, std::size_t keep, bool ignore_sigpipe)
    {
        fs::path err = dir_ / "stderr";
        int fds[2];
        if (pipe(fds) != 0) return {-1, "pipe failed", ""};
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
            if (chdir(dir_.c_str()) != 0) _exit(127);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (e < 0) _exit(127);
            dup2(fds[1], 1);
            dup2(e, 2);
            std::vector<char*> argv{const_cast<char*>(SMFSCAN_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(SMFSCAN_BINARY, argv.data());
            _exit(127);
        }
        close(fds[1]);
        std::string got(keep, '\0');
        std::size_t have = 0;
        while (have < keep) {
            ssize_t n = read(fds[0], got.data() + have, keep - have);
            if (n <= 0) break;
            have += static_cast<std::size_t>(n);
        }
        got.resize(have);
        close(fds[0]);
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus), got, slurp(err)};
    }

    fs::path dir_;
};

const char* const usage_text = "usage:smfscan [/t or /d] infile.mid\n"
                               "      /t : total time          \n"
                               "      /d : delta time (default)\n";

const Bytes song = smf_header(0, 1, 480) + track(hex("00 90 3C 64 | 83 60 80 3C 40"));

std::string song_listing(const std::string& name, TimeMode mode)
{
    return "filename=" + name + "\n" + header_listing(0, 1, 480, mode) +
           "track 0 data length=9\n"
           "        0 ch=0 nt_on k=x3c v=x64  C 4\n"
           "      480 ch=0 n_off k=x3c v=x40  C 4\n"
           "---------- track 0 end\n";
}

TEST_F(Cli, ArgumentRules)
{
    write_file("song.mid", song);
    write_file("my song.mid", song);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {{}, 1, usage_text},
        {{"a", "b", "c"}, 1, usage_text},
        {{"/T", "song.mid"}, 1, usage_text},
        {{"/D", "song.mid"}, 1, usage_text},
        {{"-t", "song.mid"}, 1, usage_text},
        {{"/x", "song.mid"}, 1, usage_text},
        {{"/", "song.mid"}, 1, usage_text},
        {{"", "song.mid"}, 1, usage_text},
        {{"song.mid"}, 0, song_listing("song.mid", TimeMode::delta)},
        {{"/d", "song.mid"}, 0, song_listing("song.mid", TimeMode::delta)},
        {{"/dx", "song.mid"}, 0, song_listing("song.mid", TimeMode::delta)},
        {{"/t", "song.mid"}, 0, song_listing("song.mid", TimeMode::total)},
        {{"/tempo", "song.mid"}, 0, song_listing("song.mid", TimeMode::total)},
        {{"my song.mid"}, 0, song_listing("my song.mid", TimeMode::delta)},
        // A lone switch is a file name.
        {{"/t"}, 1, "filename=/t\nsmfscan:can't open\n"},
        {{"missing.mid"}, 1, "filename=missing.mid\nsmfscan:can't open\n"},
        // A directory opens, and its first read fails.
        {{"."}, 1, "filename=.\nsmfscan:can't read\n"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_EQ(r.out, c.out) << shown;
        EXPECT_EQ(r.err, "") << shown; // nothing but a write failure goes to standard error
    }
}

// A lyric in Shift_JIS and the timing clock's half-width katakana: the
// plain listing and the UTF-8 view differ in both.
const Bytes sakura = smf_header(0, 1, 480) + track(hex("00 FF 05 06 82 B3 82 AD 82 E7 | 83 60 F8"));

std::string sakura_listing(const std::string& name, TimeMode mode, bool utf8)
{
    return "filename=" + name + "\n" + header_listing(0, 1, 480, mode) +
           "track 0 data length=13\n"
           "        0 meta t=x 5 l=x 6 lyric  =" +
           (utf8 ? "さくら" : "\x82\xb3\x82\xad\x82\xe7") + "\n" +
           "      480 " + (utf8 ? "ﾀｲﾐﾝｸﾞｸﾛｯｸ" : "\xc0\xb2\xd0\xdd\xb8\xde\xb8\xdb\xaf\xb8") +
           "\n---------- track 0 end\n";
}

// [/t or /d] [/u] infile.mid: the switches in either order, the file name
// always last, and every form that worked before /u unchanged.
TEST_F(Cli, Utf8Switch)
{
    write_file("sakura.mid", sakura);
    write_file("さくら.mid", sakura);
    write_file("caf\xe9.mid", sakura);
    const auto delta = TimeMode::delta;
    const auto total = TimeMode::total;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const Case cases[] = {
        // The forms that worked before print what they printed.
        {{"sakura.mid"}, 0, sakura_listing("sakura.mid", delta, false)},
        {{"/t", "sakura.mid"}, 0, sakura_listing("sakura.mid", total, false)},
        {{"/d", "sakura.mid"}, 0, sakura_listing("sakura.mid", delta, false)},
        // A lone argument is a file name, whatever it looks like; so is the
        // one after a single switch.
        {{"/u"}, 1, "filename=/u\nsmfscan:can't open\n"},
        {{"/t", "/u"}, 1, "filename=/u\nsmfscan:can't open\n"},
        {{"/d", "/u"}, 1, "filename=/u\nsmfscan:can't open\n"},
        {{"/u", "/t"}, 1, "filename=/t\nsmfscan:can't open\n"},
        // The new forms.
        {{"/u", "sakura.mid"}, 0, sakura_listing("sakura.mid", delta, true)},
        {{"/utf-8", "sakura.mid"}, 0, sakura_listing("sakura.mid", delta, true)},
        {{"/t", "/u", "sakura.mid"}, 0, sakura_listing("sakura.mid", total, true)},
        {{"/u", "/t", "sakura.mid"}, 0, sakura_listing("sakura.mid", total, true)},
        {{"/d", "/u", "sakura.mid"}, 0, sakura_listing("sakura.mid", delta, true)},
        {{"/u", "/d", "sakura.mid"}, 0, sakura_listing("sakura.mid", delta, true)},
        {{"/tempo", "/utf8", "sakura.mid"}, 0, sakura_listing("sakura.mid", total, true)},
        {{"/u", "missing.mid"}, 1, "filename=missing.mid\nsmfscan:can't open\n"},
        // The file name is written as given, in UTF-8 or not.
        {{"/u", "さくら.mid"}, 0, sakura_listing("さくら.mid", delta, true)},
        {{"/u", "caf\xe9.mid"}, 0, sakura_listing("caf\xe9.mid", delta, true)},
        {{"さくら.mid"}, 0, sakura_listing("さくら.mid", delta, false)},
        // Everything else gets the usage text, which does not mention /u.
        {{"/U", "sakura.mid"}, 1, usage_text},
        {{"/t", "/d", "sakura.mid"}, 1, usage_text},
        {{"/t", "/t", "sakura.mid"}, 1, usage_text},
        {{"/u", "/u", "sakura.mid"}, 1, usage_text},
        {{"/u", "/utf8", "sakura.mid"}, 1, usage_text},
        {{"/U", "/t", "sakura.mid"}, 1, usage_text},
        {{"/t", "/U", "sakura.mid"}, 1, usage_text},
        {{"/u", "x", "sakura.mid"}, 1, usage_text},
        {{"/t", "sakura.mid", "/u"}, 1, usage_text},
        {{"sakura.mid", "/u"}, 1, usage_text},
        {{"sakura.mid", "/t"}, 1, usage_text},
        {{"/t", "/u", "/d", "sakura.mid"}, 1, usage_text},
        {{"/t", "/u", "x", "y", "sakura.mid"}, 1, usage_text},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_EQ(r.out, c.out) << shown;
        EXPECT_EQ(r.err, "") << shown;
    }
}

TEST_F(Cli, FailedWriteIsReported)
{
    write_file("song.mid", song);
    Result r = run({"song.mid"}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "smfscan:can't write\n");
}

// A reader that closes the pipe early: the tool's own status is 1 and it
// writes nothing to standard error, whether the signal of a broken pipe was
// left at its default (the tool ignores it) or ignored by the caller.
TEST_F(Cli, ClosedPipeEndsQuietlyWithStatusOne)
{
    // A listing far larger than a pipe's buffer, read only in part.
    Bytes notes;
    const Bytes note = hex("00 90 3C 64");
    for (int i = 0; i < 50000; ++i) notes.insert(notes.end(), note.begin(), note.end());
    write_file("big.mid", smf_header(0, 1, 480) + track(notes));
    for (bool caller_ignores_sigpipe : {false, true}) {
        SCOPED_TRACE(caller_ignores_sigpipe ? "SIGPIPE ignored by the caller" : "SIGPIPE at its default");
        Result r = run_into_closed_pipe({"big.mid"}, 100, caller_ignores_sigpipe);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, std::string("filename=big.mid\n" + header_listing(0, 1, 480)).substr(0, 100));
    }
}

} // namespace
} // namespace smfscan::test
