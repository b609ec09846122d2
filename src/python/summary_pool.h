// The summaries of scan(): files read on up to N threads, each summary handed
// back in the order its path came in. Paths are handed in one at a time and
// summaries taken one at a time, so that a scan of millions of files holds
// only the few in flight. Nothing here touches Python: the threads never
// need the GIL.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "io/folders.h"

namespace smfscan::python {

class SummaryPool {
public:
    // A file's summary line (the line of `smfscan /i`, its line feed
    // included) and its listing's status, or what the reading threw.
    struct Summary {
        std::string line;
        int status = 1;
        std::exception_ptr error;
    };

    // Reads on at most `threads` threads (at least one), started as the work
    // asks for them.
    explicit SummaryPool(unsigned threads);
    // Stops the threads once each has finished the file it reads; what was
    // not taken is dropped.
    ~SummaryPool();
    SummaryPool(const SummaryPool&) = delete;
    SummaryPool& operator=(const SummaryPool&) = delete;

    void submit(FoundPath path);
    // The summary of the earliest path submitted and not taken yet, waiting
    // for it; only while in_flight() is not 0.
    Summary take();
    // Paths submitted whose summaries have not been taken.
    std::size_t in_flight() const;

private:
    struct Job {
        std::uint64_t index;
        FoundPath path;
    };
    void work();

    const unsigned max_threads_;
    mutable std::mutex mutex_;
    std::condition_variable job_added_;
    std::condition_variable job_done_;
    std::deque<Job> jobs_;                       // not started yet
    std::deque<std::optional<Summary>> results_; // from the next one to take on
    std::uint64_t submitted_ = 0;
    std::uint64_t taken_ = 0;
    unsigned idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace smfscan::python
