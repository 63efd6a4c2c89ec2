// The outcome of an export that writes many files, possibly from several
// threads: how many files were written whole, which could not be (with the
// reason), and which numbered items (chunks of an archive, pages of a page
// file) gave no file although the data lists them, and the warnings about
// the data the export went on after. Callers turn it into one message rather
// than one per file, and show the warnings as they show any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/atomic_file.h"

class TWriteReport {
public:
    // Every call may come from any thread.
    // A file's write: written when the status succeeded, else unwritten.
    void Add(const TStatus& written);
    void Skipped(int64_t item);
    // A data warning (the export goes on), e.g. "WARNING: Tile16 <> 0 (mod 18)".
    void Warn(std::string text);

    size_t Written() const;
    // The reasons (file and the system's words), in the order the writes
    // finished.
    std::vector<std::string> Unwritten() const;
    // Ascending, each once.
    std::vector<int64_t> SkippedItems() const;
    // In the order they were given.
    std::vector<std::string> Warnings() const;
    // Every file written and no item skipped (warnings do not count).
    bool Ok() const;

    // "3 files could not be written", "1 file could not be written"; "" when
    // none failed.
    std::string UnwrittenSummary() const;
    // "2 chunks skipped (the first: 17, 40)": the count and up to `shown`
    // first numbers; "" when none. noun is the singular ("chunk", "page").
    std::string SkippedSummary(const std::string& noun, size_t shown = 10) const;

private:
    mutable std::mutex mutex_;
    size_t written_ = 0;
    std::vector<std::string> unwritten_;
    std::vector<int64_t> skipped_;
    std::vector<std::string> warnings_;
};
