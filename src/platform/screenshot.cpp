/*
 * Keeps one registered writer function and passes screenshots to it; saving with none registered
 * fails with a message naming the path.
 */
#include "platform/screenshot.h"

namespace {
TScreenshotWriter& Writer() {
    static TScreenshotWriter writer = nullptr;
    return writer;
}
}  // namespace

void SetScreenshotWriter(TScreenshotWriter writer) { Writer() = writer; }

TStatus SaveScreenshot(const TPixmap& frame, const std::string& path) {
    if (!Writer()) return TStatus::Fail(path + ": no screenshot writer is registered");
    return Writer()(frame, path);
}
