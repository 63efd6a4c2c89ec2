#include "platform/screenshot.h"

namespace {
ScreenshotWriter& Writer() {
    static ScreenshotWriter writer = nullptr;
    return writer;
}
}  // namespace

void SetScreenshotWriter(ScreenshotWriter writer) { Writer() = writer; }

bool SaveScreenshot(const Pixmap& frame, const std::string& path) { return Writer() && Writer()(frame, path); }
