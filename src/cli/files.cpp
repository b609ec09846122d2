#include "cli/files.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "io/output.h"
#include "smf/check.h"
#include "smf/note_view.h"
#include "smf/summary.h"

namespace smfscan {

namespace {

// Where a worker's Writer sends a path's lines: the Output of that path,
// changed from path to path.
class Redirected final : public Output {
public:
    Output* to = nullptr;
    void write(const char* data, std::size_t n) override { to->write(data, n); }
};

// The lines of one path after another, on one thread: its reader (a
// Summarizer, a Checker, a NoteLister) and the writer of its lines, kept
// from file to file. Reader::read writes the lines of an input and returns
// its status; Reader::write_unopened those of a path that cannot be opened.
template <class Reader>
class PathWorker {
public:
    PathWorker() : writer_(std::make_unique<Writer>(out_)) {}

    // The lines of a path, to `out`, and its status.
    int read(const FoundPath& path, Output& out)
    {
        out_.to = &out;
        int status = 1;
        if (path.not_opened) {
            Reader::write_unopened(*writer_, path.shown);
        } else {
            // Standard input's size is the bytes read, as a pipe's is.
            const bool file = path.source == FoundPath::Source::file;
            status = reader_.read(*writer_, {.path = path.shown,
                                             .file = path.file(),
                                             .size = file ? regular_file_size(path.native.c_str()) : std::nullopt});
        }
        writer_->flush();
        return status;
    }

private:
    Reader reader_;
    Redirected out_;
    std::unique_ptr<Writer> writer_;
};

struct SummaryReader {
    Summarizer summarizer;
    int read(Writer& w, const SummaryInput& input) { return summarizer.summarize(w, input); }
    static void write_unopened(Writer& w, std::string_view path) { Summarizer::write_unopened(w, path); }
};

struct CheckReader {
    Checker checker;
    int read(Writer& w, const SummaryInput& input) { return checker.check(w, input); }
    static void write_unopened(Writer& w, std::string_view path) { Checker::write_unopened(w, path); }
};

struct NoteReader {
    NoteLister notes;
    int read(Writer& w, const SummaryInput& input) { return notes.read(w, input); }
    static void write_unopened(Writer& w, std::string_view path) { NoteLister::write_unopened(w, path); }
};

template <class Reader>
LineOfPath lines_of_path()
{
    // std::function copies what it holds: the worker is shared by the copies
    // of one work, never by two threads.
    auto worker = std::make_shared<PathWorker<Reader>>();
    return [worker](const FoundPath& path, Output& out) { return worker->read(path, out); };
}

// The lines of the paths, written in the order of the paths as the threads
// make them: the lines of the path in turn go straight to the Writer, those
// of a later path wait in memory until its turn comes (so one file's many
// lines, /n's, stream, whatever its size).
class InTurn {
public:
    InTurn(Writer& w, std::size_t n) : w_(w), waiting_(n), done_(n), statuses_(n) {}

    // A path's Output: its lines through this.
    class Lines final : public Output {
    public:
        Lines(InTurn& turn, std::size_t i) : turn_(turn), i_(i) {}
        void write(const char* data, std::size_t n) override { turn_.write(i_, data, n); }

    private:
        InTurn& turn_;
        std::size_t i_;
    };

    // Path i has all its lines: the turn passes on to the next path not done,
    // whose waiting lines go out, and on past every path done.
    void finish(std::size_t i, int status)
    {
        {
            std::lock_guard lock(mutex_);
            statuses_[i] = status;
            done_[i] = true;
            while (turn_ < done_.size() && done_[turn_]) {
                ++turn_;
                if (turn_ < done_.size()) put_waiting(turn_);
            }
        }
        changed_.notify_all();
    }
    // Waits until every path is done; the run's status.
    int wait_for_all()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return turn_ == done_.size() || failed_; });
        if (failed_) std::rethrow_exception(failed_);
        int status = 0;
        for (int s : statuses_)
            if (s != 0) status = 1;
        return status;
    }
    // A thread's reading failed (the Writer threw): the run stops with it.
    void fail(std::exception_ptr e)
    {
        {
            std::lock_guard lock(mutex_);
            if (!failed_) failed_ = e;
        }
        changed_.notify_all();
    }
    bool failed()
    {
        std::lock_guard lock(mutex_);
        return static_cast<bool>(failed_);
    }

private:
    void write(std::size_t i, const char* data, std::size_t n)
    {
        {
            std::lock_guard lock(mutex_);
            if (i == turn_) {
                w_.put_bytes(data, n);
                return;
            }
        }
        // Kept as the Writers hand them over, in pieces (no piece is copied
        // again as more come), each copied outside the lock; the turn may
        // have come meanwhile.
        std::string piece(data, n);
        std::unique_lock lock(mutex_);
        // Past a bound on what waits, a later path waits for its turn: the
        // memory stays bounded whatever the files hold.
        if (i != turn_ && held_ + n > most_held) changed_.wait(lock, [&] { return i == turn_ || failed_; });
        if (i == turn_) {
            w_.put_bytes(piece.data(), piece.size());
        } else {
            held_ += n;
            waiting_[i].push_back(std::move(piece));
        }
    }
    void put_waiting(std::size_t i)
    {
        for (const std::string& piece : waiting_[i]) {
            w_.put_bytes(piece.data(), piece.size());
            held_ -= piece.size();
        }
        std::vector<std::string>().swap(waiting_[i]);
    }

    static constexpr std::size_t most_held = std::size_t{64} << 20;

    Writer& w_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t turn_ = 0;
    std::size_t held_ = 0; // the bytes of the pieces waiting
    std::vector<std::vector<std::string>> waiting_;
    std::vector<char> done_;
    std::vector<int> statuses_;
    std::exception_ptr failed_;
};

// An Output into the Writer.
class IntoWriter final : public Output {
public:
    explicit IntoWriter(Writer& w) : w_(w) {}
    void write(const char* data, std::size_t n) override { w_.put_bytes(data, n); }

private:
    Writer& w_;
};

} // namespace

bool names_standard_input(const std::string& arg)
{
    return arg == "-";
}

std::vector<FoundPath> paths_of_arguments(const Arguments& args, int first, int end)
{
    std::vector<FoundPath> found;
    bool standard_input_read = false;
    for (int i = first; i < end; ++i) {
        const std::string& arg = args.utf8(i);
        if (names_standard_input(arg)) {
            found.push_back({.shown = arg,
                             .native = {},
                             .source = standard_input_read ? FoundPath::Source::nothing_left
                                                           : FoundPath::Source::standard_input});
            standard_input_read = true;
        } else if (arg.starts_with('@')) {
            // The list's name is the argument after its '@'.
            const NativeChar* list = args.native(i) + 1;
            if (names_standard_input(arg.substr(1))) {
                if (standard_input_read) continue;
                list = standard_input_name;
                standard_input_read = true;
            }
            if (!find_listed_paths(list, found)) found.push_back({.shown = arg, .native = {}, .not_opened = true});
        } else {
            find_paths(args.native(i), arg, found);
        }
    }
    return found;
}

int list_records_of_files(Writer& w, const std::vector<FoundPath>& paths, RecordsOfFile records)
{
    int status = 0;
    for (const FoundPath& p : paths)
        if (records(w, p) != 0) status = 1;
    return status;
}

LineOfPath summary_of_path()
{
    return lines_of_path<SummaryReader>();
}

LineOfPath check_of_path()
{
    return lines_of_path<CheckReader>();
}

LineOfPath notes_of_path()
{
    return lines_of_path<NoteReader>();
}

int summarize_files(Writer& w, const std::vector<FoundPath>& paths, unsigned threads,
                    const MakeLineOfPath& make_work)
{
    if (threads > paths.size()) threads = static_cast<unsigned>(paths.size());
    if (threads <= 1) {
        int status = 0;
        const LineOfPath work = make_work();
        IntoWriter out(w);
        for (const FoundPath& p : paths)
            if (work(p, out) != 0) status = 1;
        return status;
    }

    InTurn turn(w, paths.size());
    std::atomic<std::size_t> next{0};
    auto read_files = [&](const LineOfPath& work) {
        try {
            for (;;) {
                const std::size_t i = next.fetch_add(1);
                if (i >= paths.size() || turn.failed()) return;
                InTurn::Lines lines(turn, i);
                turn.finish(i, work(paths[i], lines));
            }
        } catch (...) {
            turn.fail(std::current_exception());
        }
    };
    std::vector<LineOfPath> works;
    works.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) works.push_back(make_work());
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (const LineOfPath& work : works) pool.emplace_back(read_files, std::cref(work));

    std::exception_ptr failed;
    int status = 0;
    try {
        status = turn.wait_for_all();
    } catch (...) {
        failed = std::current_exception();
    }
    for (std::thread& t : pool) t.join();
    if (failed) std::rethrow_exception(failed);
    return status;
}

} // namespace smfscan
