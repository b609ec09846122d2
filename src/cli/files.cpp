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

// The lines of one path after another, on one thread: its reader (a
// Summarizer, a Checker) and the writer of its lines, kept from file to
// file. Reader::read writes the lines of an input and returns its status;
// Reader::write_unopened those of a path that cannot be opened.
template <class Reader>
class PathWorker {
public:
    PathWorker() : writer_(std::make_unique<Writer>(line_)) {}

    // The lines of a path, and its status.
    int read(const FoundPath& path, std::string& line)
    {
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
        line.swap(line_.text);
        line_.text.clear();
        return status;
    }

private:
    Reader reader_;
    LineOutput line_;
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
    return [worker](const FoundPath& path, std::string& line) { return worker->read(path, line); };
}

// The lines of the files read so far, each handed to the writing thread in
// the order of the paths.
class Slots {
public:
    explicit Slots(std::size_t n) : lines_(n), statuses_(n), ready_(n) {}

    void put(std::size_t i, std::string&& line, int status)
    {
        {
            std::lock_guard lock(mutex_);
            lines_[i] = std::move(line);
            statuses_[i] = status;
            ready_[i] = true;
        }
        changed_.notify_all();
    }
    // Waits for the line of path i and takes it.
    std::string take(std::size_t i, int& status)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return static_cast<bool>(ready_[i]); });
        status = statuses_[i];
        return std::move(lines_[i]);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::vector<int> statuses_;
    std::vector<char> ready_;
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
    int status = 0;
    std::string line;
    if (threads > paths.size()) threads = static_cast<unsigned>(paths.size());
    if (threads <= 1) {
        const LineOfPath work = make_work();
        for (const FoundPath& p : paths) {
            if (work(p, line) != 0) status = 1;
            w.put_bytes(line.data(), line.size());
        }
        return status;
    }

    Slots slots(paths.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    auto read_files = [&](const LineOfPath& work) {
        std::string own;
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= paths.size() || stop) return;
            const int s = work(paths[i], own);
            slots.put(i, std::move(own), s);
            own = std::string();
        }
    };
    std::vector<LineOfPath> works;
    works.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) works.push_back(make_work());
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (const LineOfPath& work : works) pool.emplace_back(read_files, std::cref(work));

    std::exception_ptr failed;
    try {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            int s = 0;
            line = slots.take(i, s);
            if (s != 0) status = 1;
            w.put_bytes(line.data(), line.size());
        }
    } catch (...) {
        failed = std::current_exception();
        stop = true;
    }
    for (std::thread& t : pool) t.join();
    if (failed) std::rethrow_exception(failed);
    return status;
}

} // namespace smfscan
