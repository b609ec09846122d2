// The run over many paths: the reading threads of /i, driven here by works
// of the tests' own that decide which path finishes when, and the lines
// they hand to the writing thread, which must come out in the order of the
// paths, every one of them.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/files.h"
#include "io/output.h"
#include "io/writer.h"

namespace smfscan::test {
namespace {

// The paths "0" to "n-1", none of them opened: the works below only read
// their names.
std::vector<FoundPath> numbered_paths(std::size_t n)
{
    std::vector<FoundPath> paths;
    for (std::size_t i = 0; i < n; ++i) paths.push_back({.shown = std::to_string(i), .native = {}});
    return paths;
}

std::size_t number_of(const FoundPath& path)
{
    return std::stoul(path.shown);
}

// The lines the writing thread hands on, as it writes them: a Writer in front
// of it keeps no byte back (its buffer holds one byte, and every line is
// longer), so a work can wait until a given line has gone out.
class WrittenLines final : public Output {
public:
    void write(const char* data, std::size_t n) override
    {
        {
            std::lock_guard lock(mutex_);
            text_.append(data, n);
            for (std::size_t i = 0; i < n; ++i) lines_ += data[i] == '\n' ? 1 : 0;
        }
        changed_.notify_all();
    }
    std::size_t write_size() const override { return 1; }

    void wait_for_lines(std::size_t n)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return lines_ >= n; });
    }
    std::string text()
    {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
    std::size_t lines_ = 0;
};

// What a path's work writes: its number, and its status in the line too so
// that a status given to the wrong line shows.
std::string line_of(std::size_t i)
{
    return "line " + std::to_string(i) + (i % 3 == 0 ? " status 1\n" : " status 0\n");
}

// The lines of paths 0 to n-1, in order.
std::string lines_in_order(std::size_t n)
{
    std::string all;
    for (std::size_t i = 0; i < n; ++i) all += line_of(i);
    return all;
}

// Runs summarize_files on a thread of its own and waits for it. A writing
// thread that waits for a line already handed over (a wakeup lost, a wait
// without its condition) waits for ever, and nothing can end that thread
// from here: after a minute the test program stops, saying why.
int summarize_watched(WrittenLines& out, const std::vector<FoundPath>& paths, unsigned threads,
                      const MakeLineOfPath& make_work)
{
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    int status = -1;
    std::thread run([&] {
        auto w = std::make_unique<Writer>(out);
        const int s = summarize_files(*w, paths, threads, make_work);
        w->flush();
        std::lock_guard lock(mutex);
        status = s;
        done = true;
        done_changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        if (!done_changed.wait_for(lock, std::chrono::minutes(1), [&] { return done; })) {
            std::fprintf(stderr, "summarize_files has not returned after a minute: the writing thread waits for a "
                                 "line that was already handed over\n");
            std::fflush(stderr);
            std::_Exit(1);
        }
    }
    run.join();
    return status;
}

// The first path finishes last: its work waits until every other work has
// handed over its line, so the writing thread waits for line 0 while all the
// others are ready and each handing-over wakes it. A wait that does not
// check that its own line is ready takes line 0 before it is there; the
// lines must still come out in the order of the paths, none lost, the
// statuses with them.
TEST(SummaryThreads, TheFirstPathFinishingLastStillComesOutFirst)
{
    for (const unsigned threads : {2u, 4u, 8u}) {
        const std::size_t n = 64;
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t finished = 0; // works done, path 0's aside
        auto make_work = [&]() -> LineOfPath {
            return [&](const FoundPath& path, Output& lines) {
                const std::size_t i = number_of(path);
                std::unique_lock lock(mutex);
                if (i == 0) {
                    changed.wait(lock, [&] { return finished == n - 1; });
                    // The others' lines are all handed over, or about to be:
                    // give the writing thread time to be woken by the last.
                    lock.unlock();
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                } else {
                    ++finished;
                    changed.notify_all();
                }
                const std::string line = line_of(i);
                lines.write(line.data(), line.size());
                return i % 3 == 0 ? 1 : 0;
            };
        };
        WrittenLines out;
        EXPECT_EQ(summarize_watched(out, numbered_paths(n), threads, make_work), 1) << threads << " threads";
        EXPECT_EQ(out.text(), lines_in_order(n)) << threads << " threads";
    }
}

// A later path that hands over more than may wait in memory (64 MiB) waits
// for its turn, however often the other paths finishing wake it: path 0
// finishes last, path 1 hands over one piece past the bound, and paths 2 on
// finish one by one meanwhile, each waking every waiting thread. A wait that
// does not check that its turn has come takes the first of those wakeups,
// keeps the piece past the bound and lets path 1's work return before path
// 0 has written anything. The lines still come out in order.
// Path 0 goes on once paths 2 on are done, or once path 1's work returned:
// the later paths could otherwise wait behind the piece kept.
TEST(SummaryThreads, APathPastTheBoundWaitsForItsTurn)
{
    const std::size_t n = 32;
    const std::string big = std::string(std::size_t{64} << 20, 'x') + "\n";
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t finished = 0; // paths 2 on
    bool path_1_returned = false;
    bool returned_before_its_turn = false;
    auto make_work = [&]() -> LineOfPath {
        return [&](const FoundPath& path, Output& lines) {
            const std::size_t i = number_of(path);
            if (i == 0) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return finished == n - 2 || path_1_returned; });
                lock.unlock();
                // The last of them has finished, or is about to.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                lock.lock();
                returned_before_its_turn = path_1_returned;
            } else if (i == 1) {
                lines.write(big.data(), big.size());
                std::lock_guard lock(mutex);
                path_1_returned = true;
                changed.notify_all();
                return 0;
            } else {
                // Spread out, so that path 1 is waiting when most of them
                // finish.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            const std::string line = line_of(i);
            lines.write(line.data(), line.size());
            if (i >= 2) {
                std::lock_guard lock(mutex);
                ++finished;
                changed.notify_all();
            }
            return 0;
        };
    };
    WrittenLines out;
    EXPECT_EQ(summarize_watched(out, numbered_paths(n), 3, make_work), 0);
    EXPECT_FALSE(returned_before_its_turn);
    std::string expected = line_of(0) + big;
    for (std::size_t i = 2; i < n; ++i) expected += line_of(i);
    const std::string text = out.text();
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected);
}

// Each work waits until the line before its own has been written: every
// line is handed over just as the writing thread turns to wait for it, and
// nothing else will wake it. A wait that can miss that one wakeup (the line
// looked at outside the lock before the wait, a notice given before the
// line is marked ready) leaves it waiting for ever, in one of the tens of
// thousands of lines. The statuses are all 0 here: the run's status is 0.
TEST(SummaryThreads, EachLineHandedOverAsTheWriterWaitsForIt)
{
    const std::size_t n = 20000;
    for (const unsigned threads : {2u, 3u}) {
        WrittenLines out;
        auto make_work = [&]() -> LineOfPath {
            return [&](const FoundPath& path, Output& lines) {
                const std::size_t i = number_of(path);
                out.wait_for_lines(i);
                const std::string line = "line " + std::to_string(i) + "\n";
                lines.write(line.data(), line.size());
                return 0;
            };
        };
        std::string expected;
        for (std::size_t i = 0; i < n; ++i) expected += "line " + std::to_string(i) + "\n";
        EXPECT_EQ(summarize_watched(out, numbered_paths(n), threads, make_work), 0) << threads << " threads";
        EXPECT_EQ(out.text(), expected) << threads << " threads";
    }
}

// The lines of the path in turn go out as they are made, not once its file
// is done: each work writes its path's lines one at a time and waits until
// each has gone out before it writes the next (a /n of one file of many
// notes streams). Lines held until their path is done would never go out,
// and the works would wait for ever. The later paths' lines, made while an
// earlier path is read, still come out after its lines.
TEST(SummaryThreads, ThePathInTurnStreamsItsLines)
{
    const std::size_t n = 6;
    const std::size_t per_path = 50;
    for (const unsigned threads : {1u, 2u, 4u}) {
        WrittenLines out;
        auto make_work = [&]() -> LineOfPath {
            return [&](const FoundPath& path, Output& lines) {
                const std::size_t i = number_of(path);
                for (std::size_t k = 0; k < per_path; ++k) {
                    const std::string line = "path " + std::to_string(i) + " line " + std::to_string(k) + "\n";
                    lines.write(line.data(), line.size());
                    // Path 0 is in turn from the start: its lines go out at
                    // once, and the others wait in memory meanwhile.
                    if (i == 0) out.wait_for_lines(k + 1);
                }
                return 0;
            };
        };
        std::string expected;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < per_path; ++k)
                expected += "path " + std::to_string(i) + " line " + std::to_string(k) + "\n";
        EXPECT_EQ(summarize_watched(out, numbered_paths(n), threads, make_work), 0) << threads << " threads";
        EXPECT_EQ(out.text(), expected) << threads << " threads";
    }
}

} // namespace
} // namespace smfscan::test
