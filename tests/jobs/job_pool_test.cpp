#include "jobs/job_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Sizes given out of order; one worker takes them largest first, equal sizes
// in the order given. A pool of no workers runs them on the caller the same way.
TEST(JobPool, SetsRunLargestFirst) {
    for (unsigned workers : {0u, 1u}) {
        std::vector<int> order;
        TJobPool pool(workers);
        std::vector<TJob> jobs;
        const uint64_t sizes[] = {3, 9, 1, 9, 5};
        for (int i = 0; i < 5; ++i) jobs.push_back({sizes[i], [&order, i] { order.push_back(i); }});
        pool.SubmitAll(std::move(jobs));
        pool.Wait();
        EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 0, 2})) << workers << " workers";
    }
}

// The producer submits faster than the workers finish: the sizes held by
// queued and running jobs never pass the bound, and a job larger than the
// bound runs alone.
TEST(JobPool, WorkInFlightStaysWithinTheBound) {
    constexpr uint64_t kBound = 100;
    // Counted from the moment Submit returns (the job is queued by then)
    // until the job ends: never more than the pool's own count.
    std::atomic<int64_t> held{0}, peak{0};
    std::atomic<int> ran{0};
    bool aloneOk = true;
    {
        TJobPool pool(4, kBound);
        for (int i = 0; i < 200; ++i) {
            const int64_t size = 10 + (i % 4) * 10;
            pool.Submit(static_cast<uint64_t>(size), [&, size] {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++ran;
                held -= size;
            });
            const int64_t now = held += size;
            int64_t p = peak.load();
            while (now > p && !peak.compare_exchange_weak(p, now)) {
            }
        }
        // The pool's own account of its largest load agrees.
        EXPECT_LE(pool.PeakInFlight(), kBound);
        EXPECT_GE(pool.PeakInFlight(), static_cast<uint64_t>(peak.load()));
        pool.Submit(250, [&] {
            if (held.load() != 0) aloneOk = false;
            ++ran;
        });
        pool.Wait();
        EXPECT_EQ(pool.PeakInFlight(), 250u);  // the job above the bound, alone
        EXPECT_EQ(pool.MaxInFlight(), kBound);
    }
    EXPECT_EQ(ran.load(), 201);
    EXPECT_LE(peak.load(), static_cast<int64_t>(kBound));
    EXPECT_TRUE(aloneOk);
}

// Each finished job is reported with the tag set when it was submitted,
// singly or in a set, whatever the order the jobs run in: the report comes
// on the worker that ran the job, right after it.
TEST(JobPool, DoneCallsCarryTheTagOfTheJobThatEnded) {
    for (unsigned workers : {0u, 3u}) {
        thread_local size_t ranTag = 0;
        std::vector<size_t> reported(3);
        bool matched = true;
        TJobPool pool(workers);
        pool.OnDone([&](size_t, size_t tag) {
            matched = matched && tag == ranTag;
            ++reported.at(tag);
        });
        for (size_t tag : {size_t{2}, size_t{1}}) {
            pool.SetTag(tag);
            std::vector<TJob> set;
            for (int i = 0; i < 20; ++i) set.push_back({static_cast<uint64_t>(i % 5), [tag] { ranTag = tag; }});
            pool.SubmitAll(std::move(set));
            pool.Submit(3, [tag] { ranTag = tag; });
        }
        pool.Wait();
        EXPECT_TRUE(matched) << workers << " workers";
        EXPECT_EQ(reported, (std::vector<size_t>{0, 21, 21})) << workers << " workers";
    }
}

// Every index once, the progress count rising by one per call, for any
// number of threads.
TEST(JobPool, RunJobsRunsEachJobOnce) {
    for (unsigned threads : {1u, 2u, 7u, 64u}) {
        constexpr size_t kCount = 50;
        std::vector<std::atomic<int>> runs(kCount);
        std::vector<size_t> progress;
        RunJobs(
            kCount, threads, [&](size_t i) { ++runs[i]; }, [&](size_t done) { progress.push_back(done); }, {});
        for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
        ASSERT_EQ(progress.size(), kCount);
        for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(progress[i], i + 1);
    }
}

TEST(JobPool, RunJobsOnOneThreadKeepsOrderOrSizes) {
    std::vector<size_t> order;
    RunJobs(4, 1, [&](size_t i) { order.push_back(i); }, nullptr, {});
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3}));
    order.clear();
    RunJobs(4, 1, [&](size_t i) { order.push_back(i); }, nullptr, {1, 4, 2, 3});
    EXPECT_EQ(order, (std::vector<size_t>{1, 3, 2, 0}));
}

// A job that throws does not stop the others; Wait raises its exception.
TEST(JobPool, AJobsExceptionReachesWait) {
    for (unsigned workers : {0u, 3u}) {
        std::atomic<int> ran{0};
        TJobPool pool(workers);
        for (int i = 0; i < 10; ++i)
            pool.Submit(1, [&, i] {
                ++ran;
                if (i == 4) throw std::runtime_error("job 4");
            });
        EXPECT_THROW(pool.Wait(), std::runtime_error);
        EXPECT_EQ(ran.load(), 10);
        EXPECT_NO_THROW(pool.Wait());
    }
}

}  // namespace

// A set's jobs count towards the bound from their start: the sizes of the
// jobs running at once stay within it (one larger than the bound alone),
// and every job runs.
TEST(JobPool, SetJobsStartWithinTheBound) {
    constexpr uint64_t kBound = 100;
    std::atomic<int64_t> running{0}, peak{0};
    std::atomic<int> ran{0};
    std::atomic<bool> aloneOk{true};
    TJobPool pool(6, kBound);
    std::vector<TJob> jobs;
    for (int i = 0; i < 60; ++i) {
        const int64_t size = i == 7 ? 150 : 10 + (i % 5) * 15;
        jobs.push_back({static_cast<uint64_t>(size), [&, size] {
                            const int64_t now = running += size;
                            if (size > static_cast<int64_t>(kBound) && now != size) aloneOk = false;
                            int64_t p = peak.load();
                            while (size <= static_cast<int64_t>(kBound) && now > p &&
                                   !peak.compare_exchange_weak(p, now)) {
                            }
                            std::this_thread::sleep_for(std::chrono::microseconds(300));
                            running -= size;
                            ++ran;
                        }});
    }
    pool.SubmitAll(std::move(jobs));
    pool.Wait();
    EXPECT_EQ(ran.load(), 60);
    EXPECT_EQ(pool.Submitted(), 60u);
    EXPECT_TRUE(aloneOk);
    EXPECT_LE(peak.load(), static_cast<int64_t>(kBound));
    EXPECT_GT(peak.load(), 10);            // more than one at a time
    EXPECT_EQ(pool.PeakInFlight(), 150u);  // the job above the bound ran alone; the others within it
}
