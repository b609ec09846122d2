// End-to-end: the real binary, its command line, exit statuses and the
// streams it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"
#include "support.h"

namespace smfscan::test {
namespace {

class Cli : public ::testing::Test {
protected:
    fs::path write_file(const std::string& name, const Bytes& bytes) { return dir_.write(name, bytes); }

    // Runs the tool in the scratch folder with the given arguments.
    Result run(const std::vector<std::string>& args, Stdout out = Stdout::file)
    {
        return run_program(SMFSCAN_BINARY, args, dir_.path(), out);
    }

    // One run of the command line and what it must give.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out; // standard output with LF line ends
    };
    // Runs each case; standard error must stay empty, as nothing but a write
    // failure goes there.
    void expect_runs(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            Result r = run(c.args);
            std::string shown;
            for (const std::string& a : c.args) shown += "[" + a + "]";
            EXPECT_EQ(r.status, c.status) << shown;
            EXPECT_EQ(r.out, host_text(c.out)) << shown;
            EXPECT_EQ(r.err, "") << shown;
        }
    }

    ScratchDir dir_;
};

const char* const usage_text = "usage:smfscan [/t or /d] [/u] [/s] [/b] infile.mid\n"
                               "      /t : total time          \n"
                               "      /d : delta time (default)\n"
                               "      /u : UTF-8 instead of code page 932\n"
                               "      /s : minutes:seconds column\n"
                               "      /b : bar:beat:tick column\n"
                               "      /j : JSON Lines of the listing, then files and folders\n"
                               "      /i : one JSON summary per file, then files and folders\n"
                               "      /v : faults found, one line each, then files and folders\n"
                               "      /n : one JSON line per note, then files and folders\n";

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
    write_file("--help", song);
    const std::vector<Case> cases = {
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
        // Alone, --help and /? print the usage text and --version the
        // version, on standard output with status 0; every other lone
        // argument is a file name, and so is the argument after a switch.
        {{"--help"}, 0, usage_text},
        {{"/?"}, 0, usage_text},
        {{"--version"}, 0, "smfscan " SMFSCAN_VERSION "\n"},
#ifdef _WIN32
        // Windows finds the file --help under that name too.
        {{"--HELP"}, 0, song_listing("--HELP", TimeMode::delta)},
#else
        {{"--HELP"}, 1, "filename=--HELP\nsmfscan:can't open\n"},
#endif
        {{"-h"}, 1, "filename=-h\nsmfscan:can't open\n"},
        {{"--version", "song.mid"}, 1, usage_text},
        {{"/t", "--help"}, 0, song_listing("--help", TimeMode::total)},
        {{"./--help"}, 0, song_listing("./--help", TimeMode::delta)},
#ifdef _WIN32
        // Windows opens no directory for reading, as fopen does not.
        {{"."}, 1, "filename=.\nsmfscan:can't open\n"},
#else
        // A directory opens, and its first read fails.
        {{"."}, 1, "filename=.\nsmfscan:can't read\n"},
#endif
    };
    expect_runs(cases);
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
    const auto delta = TimeMode::delta;
    const auto total = TimeMode::total;
    std::vector<Case> cases = {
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
        // The UTF-8 view writes the file name in UTF-8 (on POSIX systems:
        // as given).
        {{"/u", "さくら.mid"}, 0, sakura_listing("さくら.mid", delta, true)},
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
    // The plain listing writes the name in the system's code page (on POSIX
    // systems: as given, in UTF-8 or not).
    if (const std::string name = sakura_mid_as_shown(); !name.empty())
        cases.push_back({{"さくら.mid"}, 0, sakura_listing(name, delta, false)});
#ifndef _WIN32
    // A name that is not UTF-8 is still written as given: the bytes are the
    // name. (A Windows name is UTF-16 and has no such form.)
    write_file("caf\xe9.mid", sakura);
    cases.push_back({{"/u", "caf\xe9.mid"}, 0, sakura_listing("caf\xe9.mid", delta, true)});
    cases.push_back({{"caf\xe9.mid"}, 0, sakura_listing("caf\xe9.mid", delta, false)});
#endif
    expect_runs(cases);
}

TEST_F(Cli, FailedWriteIsReported)
{
    write_file("song.mid", song);
    Result r = run({"song.mid"}, Stdout::unwritable);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, host_text("smfscan:can't write\n"));
}

// A limit on the size of the files it writes (ulimit -f) ends the run as a
// full disk does, not with the signal of a file too large (POSIX).
TEST_F(Cli, FileSizeLimitIsAFailedWrite)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: Windows has no file-size limit";
#else
    Bytes notes;
    const Bytes note = hex("00 90 3C 64");
    for (int i = 0; i < 20000; ++i) notes.insert(notes.end(), note.begin(), note.end());
    write_file("big.mid", smf_header(0, 1, 480) + track(notes));
    // The soft limit of 10 blocks (5 or 10 KiB, by the shell) holds far less
    // than the listing's 700 KB.
    Result r = run_program("/bin/sh", {"-c", "ulimit -S -f 10 && exec \"$0\" big.mid", SMFSCAN_BINARY}, dir_.path());
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "smfscan:can't write\n");
    EXPECT_GE(r.out.size(), 5120u);
    EXPECT_LE(r.out.size(), 10240u);
    EXPECT_EQ(r.out.substr(0, 18), "filename=big.mid\ns");
#endif
}

// A reader that closes the pipe early: the tool's own status is 1 and it
// writes nothing to standard error, whether the signal of a broken pipe was
// left at its default (the tool ignores it) or ignored by the caller (POSIX;
// Windows has no such signal, only the failed write).
TEST_F(Cli, ClosedPipeEndsQuietlyWithStatusOne)
{
    // A listing far larger than a pipe's buffer, read only in part.
    Bytes notes;
    const Bytes note = hex("00 90 3C 64");
    for (int i = 0; i < 50000; ++i) notes.insert(notes.end(), note.begin(), note.end());
    write_file("big.mid", smf_header(0, 1, 480) + track(notes));
    for (bool caller_ignores_sigpipe : {false, true}) {
        SCOPED_TRACE(caller_ignores_sigpipe ? "SIGPIPE ignored by the caller" : "SIGPIPE at its default");
        Result r = run_program(SMFSCAN_BINARY, {"big.mid"}, dir_.path(),
                               caller_ignores_sigpipe ? Stdout::closed_early_sigpipe_ignored : Stdout::closed_early);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, host_text("filename=big.mid\n" + header_listing(0, 1, 480)).substr(0, 100));
    }
}

// Bytes that a text-mode stream would change on the way in or out: LF, CR LF
// and a lone CR inside meta texts, and a Ctrl-Z (1A, end of file to a DOS
// text reader) with events after it.
const Bytes text_bytes_song = smf_header(0, 1, 480) + track(hex(R"(
    00 FF 01 07 "a" 0A "b" 0D 0A "c" 0D    # text: a LF b CR LF c CR
    00 FF 05 03 1A 0D 0A                   # lyric: Ctrl-Z CR LF
    00 90 3C 64                            # note on after the Ctrl-Z
    60 80 3C 40
    00 FF 2F 00
)"));

// The listing on standard output is the in-process listing as the system's
// text stream writes it: on Windows every LF, the tool's own line ends and the
// LF bytes of the file's texts alike, goes out as CR LF, and nothing else
// changes. The input is read as raw bytes: CR LF and 1A reach the listing.
TEST_F(Cli, StandardOutputIsTheSystemsTextStream)
{
    write_file("text.mid", text_bytes_song);
    for (TimeMode mode : {TimeMode::delta, TimeMode::total}) {
        Listing l = list(text_bytes_song, mode);
        ASSERT_EQ(l.status, 0);
        ASSERT_NE(l.text.find("a\nb\r\nc\r"), std::string::npos) << l.text;
        ASSERT_NE(l.text.find("\x1a\r\n"), std::string::npos) << l.text;
        ASSERT_NE(l.text.find("n_off"), std::string::npos) << l.text;
        Result r = run({mode == TimeMode::total ? "/t" : "/d", "text.mid"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, host_text("filename=text.mid\n" + l.text));
        EXPECT_EQ(r.err, "");
    }
}

// さくら.mid, named in UTF-8 here. Windows opens it by its UTF-16 name whatever
// the code pages, and the name line spells it in the ANSI code page, or in
// UTF-8 in the UTF-8 view; POSIX systems take the name's bytes as they are.
TEST_F(Cli, JapaneseFileName)
{
    write_file(sakura_mid, song);
    const std::string shown = sakura_mid_as_shown();
    for (TimeMode mode : {TimeMode::delta, TimeMode::total}) {
        Result r = run({mode == TimeMode::total ? "/t" : "/d", sakura_mid});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        if (!shown.empty()) {
            EXPECT_EQ(r.out, host_text(song_listing(shown, mode)));
        } else { // a code page without a spelling in the table: the file still lists
            const std::string listing = song_listing("", mode);
            EXPECT_TRUE(r.out.ends_with(host_text(listing.substr(listing.find('\n') + 1)))) << r.out;
        }
        // The UTF-8 view names it in UTF-8, whatever the code pages.
        r = run({mode == TimeMode::total ? "/t" : "/d", "/u", sakura_mid});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, host_text(song_listing(sakura_mid, mode)));
    }
}

} // namespace
} // namespace smfscan::test

namespace smfscan::test {
namespace {

// The musical-time switches: /s and /b, either or both, each at most once,
// in any order with the others, before the file name.
TEST_F(Cli, MusicalTimeSwitches)
{
    write_file("song.mid", song);
    // The song's delta times are its total times: both modes list these lines.
    const std::string lines = "track 0 data length=9\n"
                              "        0    0:00.000    1:01:000 ch=0 nt_on k=x3c v=x64  C 4\n"
                              "      480    0:00.500    1:02:000 ch=0 n_off k=x3c v=x40  C 4\n"
                              "---------- track 0 end\n";
    const std::string seconds = "track 0 data length=9\n"
                                "        0    0:00.000 ch=0 nt_on k=x3c v=x64  C 4\n"
                                "      480    0:00.500 ch=0 n_off k=x3c v=x40  C 4\n"
                                "---------- track 0 end\n";
    const std::string bars = "track 0 data length=9\n"
                             "        0    1:01:000 ch=0 nt_on k=x3c v=x64  C 4\n"
                             "      480    1:02:000 ch=0 n_off k=x3c v=x40  C 4\n"
                             "---------- track 0 end\n";
    auto listing = [](TimeMode mode, const std::string& tracks) {
        return "filename=song.mid\n" + header_listing(0, 1, 480, mode) + tracks;
    };
    const auto delta = TimeMode::delta;
    const auto total = TimeMode::total;
    expect_runs({
        {{"/s", "song.mid"}, 0, listing(delta, seconds)},
        {{"/b", "song.mid"}, 0, listing(delta, bars)},
        {{"/seconds", "song.mid"}, 0, listing(delta, seconds)},
        {{"/bars", "song.mid"}, 0, listing(delta, bars)},
        {{"/s", "/b", "song.mid"}, 0, listing(delta, lines)},
        // With both, minutes:seconds always comes first.
        {{"/b", "/s", "song.mid"}, 0, listing(delta, lines)},
        {{"/t", "/s", "/b", "song.mid"}, 0, listing(total, lines)},
        {{"/b", "/u", "/s", "/t", "song.mid"}, 0, listing(total, lines)},
        {{"/s", "/d", "/b", "/u", "song.mid"}, 0, listing(delta, lines)},
        // A repeated switch, upper case, or a switch after the name: the
        // usage text.
        {{"/s", "/s", "song.mid"}, 1, usage_text},
        {{"/b", "/bars", "song.mid"}, 1, usage_text},
        {{"/s", "/b", "/s", "song.mid"}, 1, usage_text},
        {{"/S", "song.mid"}, 1, usage_text},
        {{"/B", "song.mid"}, 1, usage_text},
        {{"song.mid", "/s"}, 1, usage_text},
        {{"/t", "/u", "/s", "/b", "/d", "song.mid"}, 1, usage_text},
        {{"/t", "/u", "/s", "/b", "x", "song.mid"}, 1, usage_text},
        // A lone switch is a file name.
        {{"/s"}, 1, "filename=/s\nsmfscan:can't open\n"},
        {{"/s", "missing.mid"}, 1, "filename=missing.mid\nsmfscan:can't open\n"},
    });
}

// Input that is no regular file is held in memory for the second reading: a
// pipe lists as the file itself does (POSIX shell).
TEST_F(Cli, MusicalTimeFromAPipe)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the pipe is made by /bin/sh";
#else
    // A file larger than one block of the reader, with a tempo at its end
    // that times the track before it.
    Bytes notes;
    const Bytes note = hex("00 90 3C 64");
    for (int i = 0; i < 40000; ++i) notes.insert(notes.end(), note.begin(), note.end());
    const Bytes file = smf_header(1, 2, 480) + track(notes + hex("83 60 80 3C 40")) +
                       track(hex("00 FF 51 03 0F 42 40"));
    write_file("big.mid", file);
    const Result direct = run({"/t", "/s", "/b", "big.mid"});
    EXPECT_EQ(direct.status, 0);
    EXPECT_NE(direct.out.find("      480    0:01.000    1:02:000 ch=0 n_off"), std::string::npos);
    const Result piped = run_program("/bin/sh", {"-c", "cat big.mid | \"$0\" /t /s /b /dev/stdin", SMFSCAN_BINARY},
                                     dir_.path());
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    const std::string name_line = "filename=big.mid\n";
    ASSERT_TRUE(direct.out.starts_with(name_line));
    EXPECT_EQ("filename=/dev/stdin\n" + direct.out.substr(name_line.size()), piped.out);
#endif
}

} // namespace
} // namespace smfscan::test
