/*
 * Turns each request into a job that owns its data and path, puts it on a shared queue and lets a
 * worker encode and write it with no lock held. One mutex guards the queue and the closing flag,
 * and one condition variable wakes the workers for both. Destruction sets the flag and joins the
 * threads, which leave once the queue is drained.
 */
#include "graphics/file_writer_pool.h"

#include <algorithm>

#include "image/png_writer.h"
#include "streams/memory_stream.h"

TFileWriterPool::TFileWriterPool(unsigned threads) {
    // With 0 threads the list stays empty, which is how Submit knows to run the job itself.
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

TFileWriterPool::~TFileWriterPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so a worker that has just tested its wait condition cannot go to
        // sleep and miss the wake-up.
        closing_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

// The standard library may report 0 for an unknown core count; the clamp raises that to 1.
unsigned TFileWriterPool::DefaultThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

void TFileWriterPool::SavePNG(TBitmapPtr bitmap, std::string path, bool transparency) {
    if (!bitmap) return;
    Job job;
    job.path = std::move(path);
    job.bitmap = std::move(bitmap);
    job.transparency = transparency;
    Submit(std::move(job));
}

void TFileWriterPool::SaveBytes(std::vector<uint8_t> bytes, std::string path) {
    Job job;
    job.path = std::move(path);
    job.bytes = std::move(bytes);
    Submit(std::move(job));
}

void TFileWriterPool::Submit(Job job) {
    if (workers_.empty()) {
        Run(job);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void TFileWriterPool::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            // An empty queue here means closing. While jobs remain, a closing pool still takes
            // them.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Run(job);
    }
}

void TFileWriterPool::Run(const Job& job) {
    std::vector<uint8_t> encoded;
    const std::vector<uint8_t>* bytes = &job.bytes;
    if (job.bitmap) {
        // Encoded in memory (the CRCs are read back from there), then
        // written with one call: the same bytes SaveBitmapPNG puts in a file.
        TDynamicMemoryStream png;
        WriteBitmapPNG(*job.bitmap, png, job.transparency);
        encoded = png.ToVector();
        bytes = &encoded;
    }
    auto file = FileStream::Open(job.path, OpenMode::Write);
    if (!file) return;
    if (!bytes->empty()) file->Write(bytes->data(), static_cast<int64_t>(bytes->size()));
    file->Close();
}
