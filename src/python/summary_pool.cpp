#include "python/summary_pool.h"

#include <memory>
#include <utility>

#include "io/writer.h"
#include "smf/summary.h"

namespace smfscan::python {

namespace {

// What one thread reads with, kept from file to file: its summarizer and the
// writer of its lines. A path is summarized as `smfscan /i` summarizes it.
class Reader {
public:
    Reader() : writer_(std::make_unique<Writer>(line_)) {}

    SummaryPool::Summary summarize(const FoundPath& path)
    {
        SummaryPool::Summary s;
        if (path.not_opened) {
            Summarizer::write_unopened(*writer_, path.shown);
        } else {
            const SummaryInput input{.path = path.shown,
                                     .file = path.native.c_str(),
                                     .size = regular_file_size(path.native.c_str())};
            s.status = summarizer_.summarize(*writer_, input);
        }
        writer_->flush();
        s.line.swap(line_.text);
        line_.text.clear();
        return s;
    }

private:
    Summarizer summarizer_;
    LineOutput line_;
    std::unique_ptr<Writer> writer_;
};

} // namespace

SummaryPool::SummaryPool(unsigned threads) : max_threads_(threads == 0 ? 1 : threads) {}

SummaryPool::~SummaryPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    job_added_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void SummaryPool::submit(FoundPath path)
{
    std::unique_lock lock(mutex_);
    jobs_.push_back({submitted_++, std::move(path)});
    results_.emplace_back();
    // A thread more while every thread has work and the limit allows one.
    const bool another = jobs_.size() > idle_ && threads_.size() < max_threads_;
    if (another) threads_.emplace_back([this] { work(); });
    lock.unlock();
    job_added_.notify_one();
}

SummaryPool::Summary SummaryPool::take()
{
    std::unique_lock lock(mutex_);
    job_done_.wait(lock, [&] { return results_.front().has_value(); });
    Summary s = std::move(*results_.front());
    results_.pop_front();
    ++taken_;
    return s;
}

std::size_t SummaryPool::in_flight() const
{
    std::lock_guard lock(mutex_);
    return results_.size();
}

void SummaryPool::work()
{
    Reader reader;
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        job_added_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        Summary s;
        try {
            s = reader.summarize(job.path);
        } catch (...) {
            s.error = std::current_exception();
        }
        lock.lock();
        // Taken in order: the slot of this index is still waiting.
        results_[static_cast<std::size_t>(job.index - taken_)] = std::move(s);
        job_done_.notify_all();
    }
}

} // namespace smfscan::python
