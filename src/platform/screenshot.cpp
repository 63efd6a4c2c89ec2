/*
 * Holds one writer function and passes each frame to it; without a writer the caller gets a failed
 * Status that names the path.
 */
#include "platform/screenshot.h"

namespace {
ScreenshotWriter& Writer() {
    static ScreenshotWriter writer = nullptr;
    return writer;
}
}  // namespace

void SetScreenshotWriter(ScreenshotWriter writer) { Writer() = writer; }

Status SaveScreenshot(const Pixmap& frame, const std::string& path) {
    if (!Writer()) return Status::Fail(path + ": no screenshot writer is registered");
    return Writer()(frame, path);
}
