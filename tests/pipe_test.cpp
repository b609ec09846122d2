// Inputs that are no regular file. A pipe gives the same output as the file
// in every view, whatever the sizes of the pipe's writes and wherever the
// bound in memory falls; the bytes past that bound go to a temporary file,
// and one that cannot be made or written is "smfscan:can't read"; what a
// reader alone reads is not kept; endless inputs (/dev/zero, yes) end with
// the plain listing's answer, or stream their records, in bounded memory.
// POSIX only: the pipes are the system's, the endless inputs run under
// /bin/sh.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "io/input.h"
#include "io/output.h"
#include "io/writer.h"
#include "process.h"
#include "seeds.h"
#include "smf/listing.h"
#include "smf/records.h"
#include "smf/check.h"
#include "smf/note_view.h"
#include "smf/summary.h"
#include "support.h"

namespace smfscan::test {
namespace {

const fs::path source_dir = fs::path(SMFSCAN_SOURCE_DIR);

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// A pipe fed by a thread in writes of `piece` bytes, each made only once the
// pipe is empty, so that no read of it takes more than `piece` bytes. Its
// reading end is opened by the name path(); the writing end is closed after
// the last byte, or when the pipe is given up while full.
class FedPipe {
public:
    FedPipe(Bytes bytes, std::size_t piece)
    {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("no pipe");
        for (int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        read_ = fds[0];
        write_ = fds[1];
        path_ = "/dev/fd/" + std::to_string(read_);
        feeder_ = std::thread([this, bytes = std::move(bytes), piece] { feed(bytes, piece); });
    }
    ~FedPipe()
    {
        stop_ = true;
        feeder_.join();
        ::close(read_);
    }
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;

    const char* path() const { return path_.c_str(); }

private:
    void feed(const Bytes& bytes, std::size_t piece)
    {
        for (std::size_t at = 0; at < bytes.size() && !stop_;) {
            int unread = 0;
            if (::ioctl(read_, FIONREAD, &unread) != 0) break;
            if (unread > 0) { // the reader has not taken the last piece yet
                std::this_thread::yield();
                continue;
            }
            const ssize_t done = ::write(write_, bytes.data() + at, std::min(piece, bytes.size() - at));
            if (done <= 0) break;
            at += static_cast<std::size_t>(done);
        }
        ::close(write_);
    }

    int read_ = -1;
    int write_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread feeder_;
};

// TMPDIR set for the length of a test, and put back after it.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& dir)
    {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TemporaryFolder()
    {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    std::optional<std::string> old_;
};

// A folder where no temporary file can be made.
const char* const no_folder = "/nonexistent/smfscan-tmp";

// The views, each as the command line makes it.
enum class View { plain, total_utf8, seconds, bars, all_columns, records, summary, check, notes };
struct ViewCase {
    const char* name;
    View view;
    ListOptions options;
};
const ViewCase views[] = {
    {"/d", View::plain, {}},
    {"/t /u", View::total_utf8, {.mode = TimeMode::total, .charset = Charset::utf8}},
    {"/s", View::seconds, {.columns = {.seconds = true}}},
    {"/b", View::bars, {.columns = {.bars = true}}},
    {"/t /u /s /b",
     View::all_columns,
     {.mode = TimeMode::total, .charset = Charset::utf8, .columns = {.seconds = true, .bars = true}}},
    {"/j", View::records, {}},
    {"/i", View::summary, {}},
    {"/v", View::check, {}},
    {"/n", View::notes, {}},
};

// A view of the input that the system names `path`, with its status; the
// pipe's bytes kept in memory up to held_in_memory. The summary is given no
// size: it counts the bytes read, as it does for a pipe.
std::string view_of(const ViewCase& v, const char* path, std::size_t held_in_memory)
{
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    int status = -1;
    if (v.view == View::records) {
        status = list_records({.shown_name = "in.mid", .file = path}, *w, held_in_memory);
    } else if (v.view == View::summary) {
        Summarizer summarizer;
        status = summarizer.summarize(*w, {.path = "in.mid", .file = path});
        w->flush();
    } else if (v.view == View::check) {
        Checker checker;
        status = checker.check(*w, {.path = "in.mid", .file = path});
        w->flush();
    } else if (v.view == View::notes) {
        NoteLister notes;
        status = notes.read(*w, {.path = "in.mid", .file = path});
        w->flush();
    } else {
        Input in;
        if (!in.open(path)) return "not opened";
        if (v.options.columns.any() && !in.prepare_to_read_twice(held_in_memory)) return "not prepared";
        w->set_encoder(encoder_for(v.options.charset));
        status = list_to(in, *w, v.options);
        if (status == 0 && !in.close()) return "not closed";
    }
    return out.text + "status " + std::to_string(status) + "\n";
}

// The fuzz seeds, the regression inputs, the demo and the table fixture, by
// name; and a file of two blocks and more with a tempo near its end, which
// times the track before it.
std::vector<std::pair<std::string, Bytes>> repository_inputs()
{
    std::vector<std::pair<std::string, Bytes>> inputs;
    for (seeds::Seed& s : seeds::parse(slurp(source_dir / "fuzz" / "seeds.hex")))
        inputs.emplace_back("seed " + s.name, std::move(s.bytes));
    std::vector<fs::path> files = {source_dir / "examples" / "demo.mid",
                                   source_dir / "tests" / "fixtures" / "tables.mid"};
    for (const auto& entry : fs::directory_iterator(source_dir / "fuzz" / "regressions")) files.push_back(entry.path());
    for (const fs::path& f : files) {
        const std::string text = slurp(f);
        inputs.emplace_back(f.filename().string(), Bytes(text.begin(), text.end()));
    }
    Bytes notes;
    for (int i = 0; i < 40000; ++i) notes = notes + hex("00 90 3C 64");
    inputs.emplace_back("two blocks", smf_header(1, 2, 480) + track(notes + hex("83 60 80 3C 40")) +
                                          track(hex("00 FF 51 03 0F 42 40")));
    return inputs;
}

// Every input through a pipe, in every view, as the file gives it: a byte
// per read with the whole input in memory; a few bytes per read with the
// bound in the first block, and larger reads with none in memory, where the
// rest is kept in the temporary file; the large file in reads that cross
// the memory's blocks, with the bound in a block's middle.
TEST(Pipe, EveryViewAsFromTheFileWhateverTheReadsAndTheBound)
{
    struct Feed {
        std::size_t piece;
        std::size_t held_in_memory;
    };
    const Feed feeds[] = {
        {1, Input::most_held_in_memory},
        {7, 16},
        {4096, 0},
        {65536 - 3, Input::block_size + 100},
    };
    ScratchDir dir;
    int runs = 0;
    for (const auto& [name, bytes] : repository_inputs()) {
        const fs::path file = dir.write("in.mid", bytes);
        for (const ViewCase& v : views) {
            const std::string expected = view_of(v, file.c_str(), Input::most_held_in_memory);
            for (const Feed& f : feeds) {
                // A byte per read of the large file would take long and
                // show nothing more.
                if (bytes.size() > 20000 && f.piece < 1000) continue;
                FedPipe pipe(bytes, f.piece);
                EXPECT_EQ(view_of(v, pipe.path(), f.held_in_memory), expected)
                    << name << ", " << v.name << ", reads of " << f.piece << " bytes, " << f.held_in_memory
                    << " in memory";
                ++runs;
            }
        }
    }
    std::cout << "[          ] " << runs << " views through a pipe\n";
}

// Reads every byte of `in` to its end, checking it and its offset; around
// each of the `seams` a look ahead over it from every position near it, and
// bytes pushed back on it and read again.
void expect_every_byte(Input& in, const Bytes& bytes, const std::vector<std::size_t>& seams, const char* what)
{
    bool ok = true;
    for (std::size_t i = 0; i < bytes.size() && ok; ++i) {
        ok = in.offset() == i;
        for (std::size_t seam : seams) {
            if (i + 5 >= seam && i <= seam + 1) {
                char next[4] = {};
                const std::size_t have = std::min<std::size_t>(4, bytes.size() - i);
                std::memcpy(next, &bytes[i], have);
                ok = ok && in.next_bytes_are(next, 4) == (have == 4) && in.offset() == i;
                next[3] = static_cast<char>(next[3] ^ 1);
                ok = ok && !in.next_bytes_are(next, 4) && in.offset() == i;
            }
        }
        const int c = in.get();
        ok = ok && c == bytes[i] && in.offset() == i + 1;
        for (std::size_t seam : seams) {
            if (i + 1 == seam || i == seam) {
                in.unget(c);
                ok = ok && in.offset() == i && in.get() == c;
            }
        }
        EXPECT_TRUE(ok) << what << ": at byte " << i;
    }
    EXPECT_EQ(in.get(), end_of_input) << what;
    EXPECT_EQ(in.offset(), bytes.size()) << what;
}

// A pipe read through the spool by a first reader, then again from its
// start by the reader that made the spool: every byte and offset, across
// the pieces the pipe hands over, the memory's blocks, and the bound in the
// middle of a block where the temporary file takes over.
TEST(Pipe, SecondReadingAcrossTheBlocksAndTheBound)
{
    constexpr std::size_t block = Spool::block_size;
    Bytes bytes(4 * block + 1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    const std::size_t piece = 5000;
    const std::size_t bound = 3 * block + 100;
    // A look ahead at a block's edge leaves the reader's blocks after it
    // out of step with the spool's, so each later edge falls inside them.
    const std::vector<std::size_t> seams = {piece, 13 * piece, block, 2 * block, 3 * block, bound, 4 * block};
    FedPipe pipe(bytes, piece);
    Input in;
    ASSERT_TRUE(in.open(pipe.path()));
    ASSERT_TRUE(in.prepare_to_read_twice(bound));
    {
        Input first;
        first.read_same_as(in);
        expect_every_byte(first, bytes, seams, "first reading");
    }
    ASSERT_TRUE(in.start_over());
    expect_every_byte(in, bytes, seams, "second reading");
    EXPECT_TRUE(in.close());
}

// The bound in memory holds exactly: with no temporary file to be had, an
// input of the bound's size lists with the columns as the file does, and
// one byte more is "smfscan:can't read", after the name line and nothing
// else, status 1.
TEST(Pipe, PastTheBoundWithoutATemporaryFileIsCantRead)
{
    const std::string text = slurp(source_dir / "examples" / "demo.mid");
    const Bytes demo(text.begin(), text.end());
    ScratchDir dir;
    const TemporaryFolder tmp(no_folder);
    const fs::path file = dir.write("demo.mid", demo);
    for (const ViewCase& v : views) {
        if (!v.options.columns.any()) continue;
        for (std::size_t piece : {std::size_t{1}, demo.size()}) {
            SCOPED_TRACE(std::string(v.name) + ", reads of " + std::to_string(piece) + " bytes");
            {
                FedPipe pipe(demo, piece);
                EXPECT_EQ(view_of(v, pipe.path(), demo.size()), view_of(v, file.c_str(), 0));
            }
            FedPipe pipe(demo, piece);
            EXPECT_EQ(view_of(v, pipe.path(), demo.size() - 1), "smfscan:can't read\nstatus 1\n");
        }
    }
}

// After the listing the records read the rest of the input alone, and keep
// none of it: 1 MiB after a header tag that is no MIDI file, with 64 KiB in
// memory and no temporary file to be had, comes out whole, in records of
// 64 KiB as they are read.
TEST(Pipe, RecordsAfterTheListingAreNotKept)
{
    ScratchDir dir;
    const TemporaryFolder tmp(no_folder);
    Bytes bytes(1 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 253);
    FedPipe pipe(bytes, 65536);
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    EXPECT_EQ(list_records({.shown_name = "in.mid", .file = pipe.path()}, *w, 65536), 1);
    const fs::path file = dir.write("in.mid", bytes);
    StringOutput from_file;
    auto fw = std::make_unique<Writer>(from_file);
    list_records({.shown_name = "in.mid", .file = file.c_str()}, *fw);
    EXPECT_EQ(out.text, from_file.text);
    EXPECT_NE(out.text.find("\"text\":\"smfscan:this file is not midi file\",\"faults\":[{\"level\":\"error\",\"code\":"
                            "\"not_midi\",\"message\":\"no header chunk where one must be\"}]}\n{\"n\":3,\"offset\":4,"),
              std::string::npos);
    EXPECT_TRUE(out.text.ends_with(",\"kind\":\"exit\",\"exit\":1,\"size\":1048576}\n"));
}

// ---------------------------------------------------------------------------
// The command line on endless inputs, and on a full temporary folder.

// Runs a /bin/sh script with the tool as $0, under a bound on memory: an
// address space of 512 MiB, or for a sanitizer's build (which maps far more
// than it uses) a resident size of 1 GiB, past which it is stopped.
Result run_bounded(const std::string& script, const fs::path& dir)
{
    const std::string bound = sanitized ? "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=1024\"; "
                                        : "ulimit -v 524288; ";
    return run_program("/bin/sh", {"-c", bound + script, SMFSCAN_BINARY}, dir);
}

// /dev/zero and `yes` through the views that read twice or sum up end with
// what the plain listing says: no MIDI file.
TEST(EndlessInput, EveryViewEndsWithThePlainListingsAnswer)
{
    ScratchDir dir;
    const char* const inputs[][2] = {{"/dev/zero", "\"$0\" %s /dev/zero"}, {"yes", "yes | \"$0\" %s /dev/stdin"}};
    for (const auto& input : inputs) {
        auto command = [&](const std::string& switches) {
            std::string c = input[1];
            return c.replace(c.find("%s"), 2, switches);
        };
        const Result plain = run_bounded(command(""), dir.path());
        EXPECT_EQ(plain.status, 1) << input[0];
        EXPECT_TRUE(plain.out.ends_with("\nsmfscan:this file is not midi file\n")) << input[0] << ": " << plain.out;
        for (const char* switches : {"/s /b", "/t /u /s /b", "/b"}) {
            const Result r = run_bounded(command(switches), dir.path());
            EXPECT_EQ(r.status, 1) << input[0] << " " << switches;
            EXPECT_EQ(r.out, plain.out) << input[0] << " " << switches;
            EXPECT_EQ(r.err, "") << input[0] << " " << switches;
        }
        const Result summary = run_bounded(command("/i"), dir.path());
        EXPECT_EQ(summary.status, 1) << input[0];
        EXPECT_NE(summary.out.find(",\"status\":1,\"failure\":\"smfscan:this file is not midi file\",\"size\":null,"),
                  std::string::npos)
            << input[0] << ": " << summary.out;
        const Result check = run_bounded(command("/v"), dir.path());
        EXPECT_EQ(check.status, 1) << input[0];
        EXPECT_TRUE(check.out.ends_with(":0: error: not_midi: no header chunk where one must be\n"))
            << input[0] << ": " << check.out;
        const Result notes = run_bounded(command("/n"), dir.path());
        EXPECT_EQ(notes.status, 1) << input[0];
        EXPECT_TRUE(notes.out.ends_with(",\"failure\":\"smfscan:this file is not midi file\"}\n"))
            << input[0] << ": " << notes.out;
    }
}

// /j on /dev/zero and `yes` streams: the name and the failure owning the tag,
// then records of 64 KiB of the bytes as they are read, 150 MB of them read
// (more than the bound in memory, with no temporary file to be had) before
// the reader stops; the tool then ends quietly with status 1.
TEST(EndlessInput, RecordsStreamInBoundedMemory)
{
    ScratchDir dir;
    struct Case {
        const char* name;
        const char* command;
        const char* tag;  // the first four bytes, in hexadecimal
        const char* byte_pair; // what the bytes of every record repeat
    };
    const Case cases[] = {
        {"/dev/zero", "\"$0\" /j /dev/zero", "00000000", "0000"},
        {"yes", "yes | \"$0\" /j /dev/stdin", "790a790a", "790a"},
    };
    constexpr std::size_t head = 1000;
    for (const Case& c : cases) {
        const Result r = run_bounded(std::string("{ TMPDIR=") + no_folder + " " + c.command +
                                         "; echo \"status $?\" >&2; } | head -c 150000000 | { head -c " +
                                         std::to_string(head) + "; tail -c 300000; }",
                                     dir.path());
        EXPECT_EQ(r.err, "status 1\n") << c.name;
        ASSERT_GT(r.out.size(), head) << c.name;
        const std::string start = r.out.substr(0, head);
        EXPECT_TRUE(start.starts_with("{\"n\":1,\"offset\":0,\"bytes\":\"\",\"kind\":\"file\"")) << start;
        EXPECT_NE(start.find(std::string("{\"n\":2,\"offset\":0,\"bytes\":\"") + c.tag +
                             "\",\"kind\":\"failure\""),
                  std::string::npos)
            << start;
        EXPECT_NE(start.find("{\"n\":3,\"offset\":4,\"bytes\":\""), std::string::npos) << start;
        // The last whole record of the tail: 64 KiB of the bytes.
        const std::string tail = r.out.substr(head);
        const std::size_t last = tail.rfind("\n{\"n\":");
        const std::size_t first = tail.rfind("\n{\"n\":", last - 1);
        ASSERT_NE(first, std::string::npos) << c.name;
        const std::string record = tail.substr(first + 1, last - first - 1);
        const std::size_t bytes_at = record.find("\"bytes\":\"") + 9;
        const std::string hex_bytes = record.substr(bytes_at, 2 * 65536);
        std::string expected;
        for (int i = 0; i < 65536 / 2; ++i) expected += c.byte_pair;
        EXPECT_EQ(hex_bytes, expected) << c.name;
        EXPECT_TRUE(record.ends_with("\",\"kind\":\"unread\"}")) << c.name;
        // Its offset: 4 and a whole number of records.
        const std::uint64_t offset = std::stoull(record.substr(record.find("\"offset\":") + 9));
        EXPECT_EQ((offset - 4) % 65536, 0u) << c.name;
        EXPECT_GT(offset, std::uint64_t{64} << 20) << c.name;
    }
}

// A full disk where the temporary file should take what passes 64 MiB:
// "smfscan:can't read", status 1. The disk is made full by a bound on the
// size of the files the tool writes (ulimit -f, 100 blocks), and, the same,
// by a temporary folder that does not exist. The input, 70 MB of a text,
// is no more than the first reading reads before it needs the file.
TEST(EndlessInput, FullTemporaryFolderIsCantRead)
{
    if (sanitized) GTEST_SKIP() << "a sanitizer's build takes 20 s to read 64 MiB; Pipe.PastTheBound* tests the same";
    ScratchDir dir;
    const std::string input = "{ printf 'MThd\\000\\000\\000\\006\\000\\000\\000\\001\\001\\340"
                              "MTrk\\377\\377\\377\\377\\000\\377\\001\\377\\377\\377\\177'; "
                              "head -c 70000000 /dev/zero; } | ";
    for (const std::string& full : {std::string("ulimit -f 100; "), std::string("TMPDIR=") + no_folder + "; export TMPDIR; "}) {
        const Result r =
            run_program("/bin/sh", {"-c", full + input + "\"$0\" /s /b /dev/stdin", SMFSCAN_BINARY}, dir.path());
        EXPECT_EQ(r.status, 1) << full;
        EXPECT_EQ(r.out, "filename=/dev/stdin\nsmfscan:can't read\n") << full;
        EXPECT_EQ(r.err, "") << full;
    }
}

} // namespace
} // namespace smfscan::test

#endif
