/*
 * Keeps a single notice in the viewer state: posting replaces the text and its end time, expiry
 * empties the text, and drawing paints whatever text is there without looking at the clock. An
 * empty text therefore means no notice.
 */
#include "app/notice.h"

#include "app/window_draw.h"
#include "config/log.h"
#include "names/level_names.h"
#include "platform/font.h"
#include "platform/process.h"
#include "platform/video.h"

namespace {
constexpr uint32_t kBandColor = 0xE0102810;  // nearly opaque dark green

std::string Files(size_t files, size_t total) {
    // The total decides the plural: 1 and 1 give "1 file", 1 and 4 give "1 of 4 files".
    std::string text = std::to_string(files);
    if (files != total) text += " of " + std::to_string(total);
    return text + (total == 1 ? " file" : " files");
}
}  // namespace

void PostNotice(TViewerState& state, const std::string& text) {
    state.Notice = text;
    state.NoticeUntil = Millisecs() + kNoticeMs;
    state.Redraw = true;
    LogWriteLine(text);
}

bool ExpireNotice(TViewerState& state) {
    // The signed difference stays right when the clock wraps: posted at 4294967295, the end is
    // 3999, and the difference starts at -4000.
    if (state.Notice.empty() || static_cast<int32_t>(Millisecs() - state.NoticeUntil) < 0) return false;
    state.Notice.clear();
    return true;
}

void DrawNotice(const TViewerState& state) {
    if (state.Notice.empty()) return;
    FillWindowRect(0, 0, Video().Width(), kFontCellHeight + 6, kBandColor);
    DrawWindowText(state.Notice, 6, 3, 255, 255, 160);
}

std::string GrabNoticeText(int32_t level, bool composed, size_t files, size_t total, const std::string& dir) {
    std::string what;
    if (composed && files == 1 && total == 1) what = LevelFileName(level);
    else what = Files(files, total) + " (" + LevelStem(level) + (composed ? ".png)" : " Plane *.png)");
    return "Wrote " + what + " to " + dir;
}

std::string ExportNoticeText(size_t files, size_t total, const std::string& dir) {
    return "Exported " + Files(files, total) + " to " + dir;
}
