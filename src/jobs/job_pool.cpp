/*
 * Runs jobs on worker threads, or in the submitting call when there are no workers, and limits the
 * total size in flight. Submit and SubmitAll queue jobs, Work picks them through Next, and Execute
 * runs each one and updates the counts that Wait and the destructor sleep on. Queue, sizes and the
 * first error are guarded by mutex_, progress by doneMutex_. wake_ rouses workers, room_ those
 * waiting for space or for the end.
 */
#include "jobs/job_pool.h"

#include <algorithm>
#include <numeric>

TJobPool::TJobPool(unsigned workers, uint64_t maxInFlight) : maxInFlight_(maxInFlight) {
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

// Waits for every pending job before closing, so workers find the queue empty and leave their
// loops. An error not collected by Wait is not thrown here.
TJobPool::~TJobPool() {
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return pending_ == 0; });
        closing_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

unsigned TJobPool::DefaultWorkers() { return std::max(1u, std::thread::hardware_concurrency()); }

void TJobPool::OnDone(std::function<void(size_t, size_t)> done) {
    std::lock_guard lock(doneMutex_);
    done_ = std::move(done);
}

uint64_t TJobPool::PeakInFlight() {
    std::lock_guard lock(mutex_);
    return peakInFlight_;
}

void TJobPool::Hold(uint64_t size) {
    inFlight_ += size;
    peakInFlight_ = std::max(peakInFlight_, inFlight_);
}

void TJobPool::Submit(uint64_t size, std::function<void()> run) {
    ++submitted_;
    if (workers_.empty()) {
        {
            std::lock_guard lock(mutex_);
            ++pending_;
            peakInFlight_ = std::max(peakInFlight_, size);
        }
        Execute(run, size, tag_);
        return;
    }
    {
        std::unique_lock lock(mutex_);
        // A job larger than the limit is let in once nothing is in flight, otherwise it would wait
        // forever. With a limit of 100 and 70 in flight, size 30 enters and size 40 waits.
        if (maxInFlight_ != 0) room_.wait(lock, [&] { return inFlight_ == 0 || inFlight_ + size <= maxInFlight_; });
        queue_.insert({size, order_++, true, tag_, std::move(run)});
        Hold(size);
        ++pending_;
    }
    wake_.notify_all();
}

void TJobPool::SubmitAll(std::vector<TJob> jobs) {
    submitted_ += jobs.size();
    std::stable_sort(jobs.begin(), jobs.end(), [](const TJob& a, const TJob& b) { return a.Size > b.Size; });
    if (workers_.empty()) {
        {
            std::lock_guard lock(mutex_);
            pending_ += jobs.size();
            for (const TJob& job : jobs) peakInFlight_ = std::max(peakInFlight_, job.Size);
        }
        for (const TJob& job : jobs) Execute(job.Run, job.Size, tag_);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        for (TJob& job : jobs) {
            // Queued uncounted, so this call never blocks for room; Work holds the size when it
            // takes the job.
            queue_.insert({job.Size, order_++, false, tag_, std::move(job.Run)});
            ++pending_;
        }
    }
    wake_.notify_all();
}

void TJobPool::Wait() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return pending_ == 0; });
    if (error_) {
        std::exception_ptr error = error_;
        // Cleared before the throw, so a later Wait does not report the same error again.
        error_ = nullptr;
        std::rethrow_exception(error);
    }
}

void TJobPool::Execute(const std::function<void()>& run, uint64_t size, size_t tag) {
    std::exception_ptr error;
    try {
        run();
    } catch (...) {
        // An exception leaving a worker thread would end the program, and pending_ would never
        // drop.
        error = std::current_exception();
    }
    if (error) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = error;
    }
    {
        // Counted under the progress lock, so the calls see 1, 2, 3...
        std::lock_guard lock(doneMutex_);
        ++finished_;
        if (done_) done_(finished_, tag);
    }
    {
        // Only now is the job no longer in flight: Wait returns after the
        // last progress call.
        std::lock_guard lock(mutex_);
        // Without workers nothing was added to inFlight_, and subtracting would wrap the unsigned
        // total.
        if (!workers_.empty()) inFlight_ -= size;
        --pending_;
    }
    room_.notify_all();
    wake_.notify_all();  // a queued job of a set may fit now
}

// Call with mutex_ held. Jobs that don't fit are passed over: with a limit of 100 and 60 in
// flight, an uncounted 50 stays queued while a 40 behind it goes.
std::multiset<TJobPool::TQueued>::iterator TJobPool::Next() {
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if (it->Counted || maxInFlight_ == 0 || inFlight_ == 0 || inFlight_ + it->Size <= maxInFlight_) return it;
    return queue_.end();
}

void TJobPool::Work() {
    for (;;) {
        std::function<void()> run;
        uint64_t size;
        size_t tag;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || Next() != queue_.end(); });
            auto next = Next();
            if (next == queue_.end()) return;  // closing, and every job has run
            auto node = queue_.extract(next);
            size = node.value().Size;
            tag = node.value().Tag;
            if (!node.value().Counted) Hold(size);
            run = std::move(node.value().Run);
        }
        Execute(run, size, tag);
    }
}

void RunJobs(size_t count, unsigned jobs, const std::function<void(size_t)>& job,
             const std::function<void(size_t)>& done, const std::vector<uint64_t>& sizes) {
    // One thread or fewer means no workers: the jobs run in the caller's thread.
    const size_t threads = std::min<size_t>(std::max(1u, jobs), count);
    TJobPool pool(threads <= 1 ? 0 : static_cast<unsigned>(threads));
    if (done) pool.OnDone([&done](size_t finished, size_t) { done(finished); });
    std::vector<TJob> list(count);
    for (size_t i = 0; i < count; ++i) {
        list[i].Size = i < sizes.size() ? sizes[i] : 0;
        list[i].Run = [&job, i] { job(i); };
    }
    pool.SubmitAll(std::move(list));
    pool.Wait();
}
