// The one pool of worker threads. A job is a function with a size (what it
// will hold in memory while it runs, in bytes or any unit the caller keeps
// to): queued jobs run largest first, so a run ends when the workers run out
// of work rather than when the last big job starts late; and the work in
// flight (queued plus running) can be bounded, so memory follows that bound
// and not the number of files or cores. Every job owns its data and its
// output, so the results do not depend on the number of workers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

struct TJob {
    uint64_t Size = 0;
    std::function<void()> Run;
};

class TJobPool {
public:
    // workers 0: every job runs at once on the submitting thread.
    // maxInFlight 0: no bound on the work in flight.
    explicit TJobPool(unsigned workers, uint64_t maxInFlight = 0);
    // Waits for every job (a job's exception is dropped here; call Wait to
    // receive it).
    ~TJobPool();
    TJobPool(const TJobPool&) = delete;
    TJobPool& operator=(const TJobPool&) = delete;

    // Queues one job. Blocks while the work in flight and this job together
    // would pass the bound; a job alone above the bound still runs, by
    // itself.
    void Submit(uint64_t size, std::function<void()> run);
    // Queues a set of jobs known up front, largest first (equal sizes in the
    // order given), whose memory comes into being when they run: a job of a
    // set counts towards the bound from its start, and a worker starts the
    // largest queued job that fits beside the work in flight (or any, when
    // nothing is in flight). Never blocks.
    void SubmitAll(std::vector<TJob> jobs);
    // Returns when every job submitted so far has run; the first exception a
    // job raised is raised again here (the remaining jobs still run).
    void Wait();

    // Called after each job with the number finished so far and the job's
    // tag, one call at a time (on the worker that finished it).
    void OnDone(std::function<void(size_t finished, size_t tag)> done);
    // The tag of the jobs submitted from now on (0 until set), given back
    // when each ends: which part of the caller's work a finished job was.
    void SetTag(size_t tag) { tag_ = tag; }

    unsigned Workers() const { return static_cast<unsigned>(workers_.size()); }
    // The jobs submitted so far: never fewer than the finished count the
    // OnDone call receives, so the two make a progress count that does not
    // pass its total.
    size_t Submitted() const { return submitted_; }
    // The bound given (0: none), and the most work held in flight at once so
    // far (with no workers: the largest job run).
    uint64_t MaxInFlight() const { return maxInFlight_; }
    uint64_t PeakInFlight();
    // One worker per core, at least one.
    static unsigned DefaultWorkers();

private:
    struct TQueued {
        uint64_t Size;
        uint64_t Order;
        bool Counted;  // its size is already in flight (Submit); a set's job counts from its start
        size_t Tag;
        std::function<void()> Run;
        // Largest first, then first come.
        bool operator<(const TQueued& o) const { return Size != o.Size ? Size > o.Size : Order < o.Order; }
    };
    void Execute(const std::function<void()>& run, uint64_t size, size_t tag);
    // Adds size to the work in flight (under mutex_).
    void Hold(uint64_t size);
    // The queued job to run next, or end() when none may start yet.
    std::multiset<TQueued>::iterator Next();
    void Work();

    const uint64_t maxInFlight_;
    std::mutex mutex_;
    std::condition_variable wake_;  // workers: a job queued, or closing
    std::condition_variable room_;  // submitters and Wait: work finished
    std::multiset<TQueued> queue_;
    uint64_t order_ = 0;
    uint64_t inFlight_ = 0;  // sizes of queued and running jobs
    uint64_t peakInFlight_ = 0;
    size_t pending_ = 0;  // jobs queued or running
    bool closing_ = false;
    std::atomic<size_t> submitted_{0};
    std::exception_ptr error_;
    std::mutex doneMutex_;
    size_t finished_ = 0;
    std::function<void(size_t, size_t)> done_;
    std::atomic<size_t> tag_{0};
    std::vector<std::thread> workers_;
};

// Runs job(0) .. job(count - 1) on up to `jobs` threads (1: on the caller's
// thread); done(finished) after each job, one call at a time (may be empty).
// With sizes (one per job) the largest run first, without (empty) in order
// of index.
void RunJobs(size_t count, unsigned jobs, const std::function<void(size_t)>& job,
             const std::function<void(size_t)>& done, const std::vector<uint64_t>& sizes);
