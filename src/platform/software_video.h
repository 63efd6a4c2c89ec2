// A drawing layer that draws into a pixmap: the frame of a run without a
// display (a scripted run, the tests). It follows the same rules as the real
// layer: position plus origin is where the handle lands, the scale enlarges
// without filtering, the clip rectangle bounds every write.
#pragma once

#include <string>
#include <vector>

#include "platform/video.h"

class TSoftwareVideo : public TVideoDevice {
public:
    bool Open(int width, int height, int depth, int hz) override;
    bool IsOpen() const override { return back_ != nullptr; }
    void Close() override;
    // A new back buffer of that size, filled with the clear colour.
    void Resize(int width, int height) override;
    int Width() const override { return back_ ? back_->Width() : 0; }
    int Height() const override { return back_ ? back_->Height() : 0; }

    void SetClearColor(int r, int g, int b) override;
    // Fills the whole window (not only the clip rectangle), as the real layer does.
    void Clear() override;
    void SetColor(int r, int g, int b) override;
    void SetScale(float sx, float sy) override;
    void SetOrigin(float x, float y) override;
    void SetViewport(int x, int y, int width, int height) override;
    void DrawImage(const TImage& image, float x, float y, int frame = 0) override;
    void DrawText(const std::string& text, float x, float y) override;
    // Copies the back buffer to the shown frame, then sleeps the frame time
    // (SleepMs, so a virtual clock advances by it). The back buffer keeps its
    // contents.
    void Flip() override;
    TPixmapPtr ReadPixels() override;

    // The frame being drawn and the frame last shown (null before the
    // first Flip), 24-bit.
    const TPixmapPtr& BackBuffer() const { return back_; }
    const TPixmapPtr& ShownFrame() const { return shown_; }
    // The texts drawn into the frame being drawn since its last Clear, and
    // those of the frame last shown, in the order they were drawn: what a
    // scripted run reads the screen's words from.
    const std::vector<std::string>& DrawnTexts() const { return drawnTexts_; }
    const std::vector<std::string>& ShownTexts() const { return shownTexts_; }
    int FrameRate() const { return hz_; }
    int Flips() const { return flips_; }

private:
    // Fills the window pixels whose centres lie in the rectangle, within the clip.
    void FillRect(float left, float top, float width, float height, uint32_t argb);

    TPixmapPtr back_, shown_;
    int hz_ = 0, flips_ = 0;
    uint32_t clearColor_ = 0xFF000000, color_ = 0xFFFFFFFF;
    float scaleX_ = 1, scaleY_ = 1, originX_ = 0, originY_ = 0;
    int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;
    std::vector<int> columns_;
    std::vector<std::string> drawnTexts_, shownTexts_;
};
