/*
 * Gathers the results of many writes behind one mutex and words them as short summaries. The
 * getters return copies, so a caller can go through them while other threads still add results.
 * The summaries take the lock only through those getters.
 */
#include "platform/write_report.h"

#include <algorithm>

void TWriteReport::Add(const TStatus& written) {
    std::lock_guard lock(mutex_);
    if (written) ++written_;
    else unwritten_.push_back(written.error());
}

void TWriteReport::Skipped(int64_t item) {
    std::lock_guard lock(mutex_);
    skipped_.push_back(item);
}

void TWriteReport::Warn(std::string text) {
    std::lock_guard lock(mutex_);
    warnings_.push_back(std::move(text));
}

std::vector<std::string> TWriteReport::Warnings() const {
    std::lock_guard lock(mutex_);
    return warnings_;
}

size_t TWriteReport::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::vector<std::string> TWriteReport::Unwritten() const {
    std::lock_guard lock(mutex_);
    return unwritten_;
}

std::vector<int64_t> TWriteReport::SkippedItems() const {
    std::vector<int64_t> items;
    {
        // Holds the lock for the copy alone, so recording threads do not wait for the sort.
        std::lock_guard lock(mutex_);
        items = skipped_;
    }
    std::sort(items.begin(), items.end());
    // unique drops only equal neighbours, hence the sort first: 40, 17, 40 becomes 17, 40.
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

bool TWriteReport::Ok() const {
    std::lock_guard lock(mutex_);
    return unwritten_.empty() && skipped_.empty();
}

std::string TWriteReport::UnwrittenSummary() const {
    // Unwritten() locks the mutex, which is not recursive, so this method must not hold it here.
    const size_t n = Unwritten().size();
    if (n == 0) return "";
    return std::to_string(n) + (n == 1 ? " file" : " files") + " could not be written";
}

std::string TWriteReport::SkippedSummary(const std::string& noun, size_t shown) const {
    const auto items = SkippedItems();
    if (items.empty()) return "";
    std::string text = std::to_string(items.size()) + " " + noun + (items.size() == 1 ? "" : "s") + " skipped (";
    // Items 17 and 40 give "(17, 40)" when shown is 10, but "(the first: 17)" when it is 1.
    text += items.size() > shown ? "the first: " : "";
    for (size_t k = 0; k < items.size() && k < shown; ++k) text += (k ? ", " : "") + std::to_string(items[k]);
    return text + ")";
}
