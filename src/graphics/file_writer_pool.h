// Writes export files from a few worker threads while the caller goes on
// decoding: PNG encoding (zlib) and file output run beside the Huffman and
// planar decoding. Each job is one whole file; the files and their bytes are
// the same as when written one after another, since every job owns its data
// and its path. Message boxes and everything else stay on the caller's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "image/bitmap.h"

class TFileWriterPool {
public:
    // threads 0: run every job at once on the caller's thread.
    explicit TFileWriterPool(unsigned threads);
    // Waits for every queued job.
    ~TFileWriterPool();
    TFileWriterPool(const TFileWriterPool&) = delete;
    TFileWriterPool& operator=(const TFileWriterPool&) = delete;

    // The bitmap as SaveBitmapPNG writes it; a null bitmap writes nothing.
    void SavePNG(TBitmapPtr bitmap, std::string path, bool transparency);
    // The bytes as they are (an empty file for none).
    void SaveBytes(std::vector<uint8_t> bytes, std::string path);

    // The number of workers for this machine (at most 4).
    static unsigned DefaultThreads();

private:
    struct Job {
        std::string path;
        TBitmapPtr bitmap;
        bool transparency = false;
        std::vector<uint8_t> bytes;
    };
    static void Run(const Job& job);
    void Submit(Job job);
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};
