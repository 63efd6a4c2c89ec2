// The drawing layer and keyboard on SDL2: one window, an accelerated
// renderer (OpenGL where SDL offers it, SDL's software renderer otherwise),
// images as textures sampled without filtering, and the window's events
// turned into key hits and states in virtual-key numbering and into our
// own pointer and window-size event records.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/native/native_platform.h"
#include "platform/process.h"

namespace {
// Turns an SDL key code into a virtual-key code by offset within runs that are contiguous in both
// numberings: SDLK_c gives 65 + 2 = 67, SDLK_KP_5 gives 96 + 1 + 4 = 101. A key without an entry
// gives 0, which Press, Hold and Release ignore, so callers need no check.
int VirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return KEY_A + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return KEY_0 + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return KEY_F1 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return KEY_NUMPAD0 + 1 + (k - SDLK_KP_1);
    switch (k) {
        // SDL numbers keypad 0 after keypad 9, so it falls outside the range test above.
        case SDLK_KP_0: return KEY_NUMPAD0;
        case SDLK_BACKSPACE: return KEY_BACKSPACE;
        case SDLK_TAB: return KEY_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KEY_ENTER;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return KEY_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return KEY_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return KEY_ALT;
        case SDLK_PAUSE: return KEY_PAUSE;
        case SDLK_ESCAPE: return KEY_ESCAPE;
        case SDLK_SPACE: return KEY_SPACE;
        case SDLK_PAGEUP: return KEY_PAGEUP;
        case SDLK_PAGEDOWN: return KEY_PAGEDOWN;
        case SDLK_END: return KEY_END;
        case SDLK_HOME: return KEY_HOME;
        case SDLK_LEFT: return KEY_LEFT;
        case SDLK_UP: return KEY_UP;
        case SDLK_RIGHT: return KEY_RIGHT;
        case SDLK_DOWN: return KEY_DOWN;
        case SDLK_INSERT: return KEY_INSERT;
        case SDLK_DELETE: return KEY_DELETE;
        default: return 0;
    }
}

// Returns false and leaves `button` as it was for extra buttons, such as the side ones, which
// TMouseButton cannot express.
bool ButtonOf(Uint8 sdl, TMouseButton& button) {
    switch (sdl) {
        case SDL_BUTTON_LEFT: button = TMouseButton::Left; return true;
        case SDL_BUTTON_MIDDLE: button = TMouseButton::Middle; return true;
        case SDL_BUTTON_RIGHT: button = TMouseButton::Right; return true;
        default: return false;
    }
}

// Each query first pumps SDL's queue into the inherited tables and event list, then answers from
// there. No separate update call is needed, and a query sees everything SDL has received so far.
class TSdlInput : public TKeyStateInput {
public:
    bool PollEvent(TInputEvent& event) override {
        Pump();
        return TKeyStateInput::PollEvent(event);
    }

    bool KeyHit(int key) override {
        Pump();
        return TKeyStateInput::KeyHit(key);
    }
    bool KeyDown(int key) override {
        Pump();
        return TKeyStateInput::KeyDown(key);
    }
    // Pumping first matters: presses still waiting in SDL's queue would otherwise arrive after the
    // flush and count as new hits.
    void FlushKeys() override {
        Pump();
        TKeyStateInput::FlushKeys();
    }
    bool Suspended() override {
        Pump();
        return minimised_ || background_;
    }
    bool CloseRequested() override {
        Pump();
        return closeRequested_;
    }

    // Takes every pending event of the window.
    void Pump() {
        // Before the video subsystem runs there is no window to hear from, so a query made that
        // early just answers from the stored state and does not start SDL.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: closeRequested_ = true; break;
                case SDL_KEYDOWN:
                    // A repeat only says the key is still down (it comes back after FlushKeys).
                    if (e.key.repeat) {
                        Hold(VirtualKey(e.key.keysym.sym));
                    } else {
                        Press(VirtualKey(e.key.keysym.sym));
                    }
                    break;
                case SDL_KEYUP: Release(VirtualKey(e.key.keysym.sym)); break;
                case SDL_MOUSEMOTION: {
                    TInputEvent m;
                    m.kind = TInputEvent::TKind::MouseMove;
                    m.x = e.motion.x;
                    m.y = e.motion.y;
                    PushEvent(m);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    TInputEvent b;
                    // This break leaves the switch only; the loop goes on with the next event.
                    if (!ButtonOf(e.button.button, b.button)) break;
                    b.kind =
                        e.type == SDL_MOUSEBUTTONDOWN ? TInputEvent::TKind::MouseDown : TInputEvent::TKind::MouseUp;
                    b.x = e.button.x;
                    b.y = e.button.y;
                    PushEvent(b);
                    break;
                }
                case SDL_MOUSEWHEEL: {
                    TInputEvent w;
                    w.kind = TInputEvent::TKind::Wheel;
                    // With "natural" scrolling SDL reports the direction as flipped and the sign
                    // reversed. Negating it keeps positive steps meaning away from the user.
                    w.Steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                    // The position is asked of SDL separately, as the record needs the pointer's
                    // place and the code takes only the step count from the wheel event.
                    SDL_GetMouseState(&w.x, &w.y);
                    // A purely horizontal scroll has y = 0 and is dropped.
                    if (w.Steps != 0) PushEvent(w);
                    break;
                }
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        // SDL sends this for size changes made by the user and by the program
                        // alike, so one case covers both.
                        case SDL_WINDOWEVENT_SIZE_CHANGED: {
                            TInputEvent r;
                            r.kind = TInputEvent::TKind::Resize;
                            r.width = e.window.data1;
                            r.height = e.window.data2;
                            PushEvent(r);
                            break;
                        }
                        case SDL_WINDOWEVENT_CLOSE: closeRequested_ = true; break;
                        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
                        // Only a focus that was had and lost counts: a window
                        // manager that never gives focus must not freeze the viewer.
                        case SDL_WINDOWEVENT_FOCUS_LOST: background_ = true; break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: background_ = false; break;
                        default: break;
                    }
                    break;
                default: break;
            }
        }
    }

private:
    // Kept apart because they end independently: a window restored without focus is still in the
    // background.
    bool minimised_ = false, background_ = false;
};

// Ties textures to the renderer that made them: once it is gone they are gone too.
struct TRendererToken {};

// The textures of one image, hung on the image itself so that they go when it goes or when it is
// first drawn by another renderer.
struct TTextures : TImage::TDeviceData {
    // Weak, so that an image outliving the renderer does not keep the token alive; the token's end
    // is what marks the textures as gone.
    std::weak_ptr<TRendererToken> Renderer;
    std::vector<SDL_Texture*> Parts;  // cells stacked vertically, cellsPerPart in each
    int CellsPerPart = 1;
    ~TTextures() override {
        // SDL_DestroyRenderer already frees its textures, so destroying them again afterwards
        // would touch freed memory.
        if (Renderer.lock())
            for (SDL_Texture* t : Parts) SDL_DestroyTexture(t);
    }
};

// SDL's video with a display behind it. Without X and Wayland SDL falls
// back on its off-screen driver, whose window nobody sees: that counts as no
// display, unless SDL_VIDEODRIVER asks for it.
bool InitVideo() {
    // The subsystem is started once and stays up after success, so HasDisplay followed by Open
    // does not start it twice.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name may be null, which a std::string cannot be built from.
    const std::string name = driver ? driver : "";
    if ((!asked || !*asked) && (name == "offscreen" || name == "dummy" || name == "evdev")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Set after the subsystem is shut down, so that this is the message Open prints through
        // SDL_GetError.
        SDL_SetError("no display (SDL chose the \"%s\" video driver)", name.c_str());
        return false;
    }
    return true;
}

// Open builds window, renderer, token and font in that order, and Close takes them down. In
// between, renderer_ is the sign of being open: drawing calls do nothing without it, so callers
// may draw after a failed Open. Images get their textures at their first draw, not at loading.
class TSdlVideo : public TVideoDevice {
public:
    explicit TSdlVideo(std::shared_ptr<TSdlInput> input) : input_(std::move(input)) {}
    ~TSdlVideo() override { Close(); }

    bool HasDisplay() override { return InitVideo(); }

    // Depth 0 opens a resizable window; any other depth asks for full screen. `hz` serves twice:
    // as the refresh rate requested in full screen and as the frame rate Flip keeps, where 0 or
    // less means no waiting. On failure nothing stays open.
    bool Open(int width, int height, int depth, int hz) override {
        Close();
        if (!InitVideo()) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        // SDL reads the driver hint when the renderer is created, so it has to be set before that.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        Uint32 flags = SDL_WINDOW_SHOWN | (depth != 0 ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE);
        window_ =
            SDL_CreateWindow(AppTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        if (depth != 0) {
            SDL_DisplayMode mode = {depth >= 24 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565, width, height, hz,
                                    nullptr};
            SDL_DisplayMode closest;
            // SDL picks the nearest mode the first display offers. When there is none that fits,
            // the window keeps its default full-screen mode.
            if (SDL_GetClosestDisplayMode(0, &mode, &closest)) SDL_SetWindowDisplayMode(window_, &closest);
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            Close();
            return false;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) maxTexture_ = std::max(info.max_texture_height, 0);
        // SDL's software renderer reports 0, meaning no limit. TexturesOf divides by this value
        // and compares cells with it, so it needs a real number.
        if (maxTexture_ == 0) maxTexture_ = 4096;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        // A fresh token for each renderer makes textures from an earlier one fail the comparison
        // in TexturesOf, and they are built anew.
        token_ = std::make_shared<TRendererToken>();
        width_ = width;
        height_ = height;
        hz_ = std::max(hz, 0);
        nextFrame_ = Millisecs();
        scaleX_ = scaleY_ = 1;
        originX_ = originY_ = 0;
        SetViewport(0, 0, width, height);
        // Last, as the font is an ordinary image; its textures are only made by the first
        // DrawText. Without a font the window still opens and DrawText does nothing.
        font_ = MakeFont();
        return true;
    }

    bool IsOpen() const override { return renderer_ != nullptr; }

    // The order counts. The font goes while the token is alive, so its textures can be destroyed
    // properly; then the token expires, and images held elsewhere leave their textures to
    // SDL_DestroyRenderer. Pointers are cleared, so closing twice is harmless.
    void Close() override {
        font_.reset();
        token_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = nullptr;
        width_ = height_ = 0;
    }

    // The renderer draws in window pixels: the new size is its whole area.
    void Resize(int width, int height) override {
        // Empty sizes are ignored and the previous size stays. Textures survive, since the
        // renderer is the same.
        if (!renderer_ || width <= 0 || height <= 0) return;
        width_ = width;
        height_ = height;
        scaleX_ = scaleY_ = 1;
        originX_ = originY_ = 0;
        SDL_RenderSetViewport(renderer_, nullptr);
        SetViewport(0, 0, width, height);
    }

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void SetClearColor(int r, int g, int b) override { clear_ = {Byte(r), Byte(g), Byte(b), 255}; }
    void Clear() override {
        if (!renderer_) return;
        SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
        SDL_RenderClear(renderer_);
    }
    // Used by DrawText only; images keep their own colours.
    void SetColor(int r, int g, int b) override { color_ = {Byte(r), Byte(g), Byte(b), 255}; }
    void SetScale(float sx, float sy) override {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void SetOrigin(float x, float y) override {
        originX_ = x;
        originY_ = y;
    }
    // Sets only the clipping area: coordinates still count from the window's corner, and shifting
    // them is left to SetOrigin. Negative sizes become 0.
    void SetViewport(int x, int y, int width, int height) override {
        if (!renderer_) return;
        SDL_Rect clip = {x, y, std::max(width, 0), std::max(height, 0)};
        SDL_RenderSetClipRect(renderer_, &clip);
    }

    // Draws one cell with its handle at (x, y). The scale applies to the cell and its handle, not
    // to the position or origin: with scale 2, handle 8 and x = 100, the left edge lands at 100 -
    // 16 = 84. Frames out of range are skipped.
    void DrawImage(const TImage& image, float x, float y, int frame) override {
        if (!renderer_ || frame < 0 || frame >= image.Frames() || scaleX_ <= 0 || scaleY_ <= 0) return;
        const TTextures* tex = TexturesOf(image);
        if (!tex) return;
        // With 40 cells in each texture, frame 85 is in part 2, row 5.
        const int part = frame / tex->CellsPerPart, row = frame % tex->CellsPerPart;
        SDL_Rect src = {0, row * image.CellHeight(), image.CellWidth(), image.CellHeight()};
        SDL_FRect dst = {originX_ + x - image.HandleX() * scaleX_, originY_ + y - image.HandleY() * scaleY_,
                         image.CellWidth() * scaleX_, image.CellHeight() * scaleY_};
        SDL_RenderCopyF(renderer_, tex->Parts[part], &src, &dst);
    }

    void DrawText(const std::string& text, float x, float y) override {
        if (!renderer_ || !font_ || scaleX_ <= 0 || scaleY_ <= 0) return;
        const TTextures* tex = TexturesOf(*font_);
        if (!tex) return;
        // The glyphs are white, so multiplying by the colour gives exactly that colour. It is set
        // on every part once, as the text may use cells from several.
        for (SDL_Texture* t : tex->Parts) SDL_SetTextureColorMod(t, color_.r, color_.g, color_.b);
        for (size_t i = 0; i < text.size(); ++i)
            DrawImage(*font_, x + static_cast<float>(i) * kFontCellWidth * scaleX_, y,
                      static_cast<unsigned char>(text[i]));
    }

    // Shows the frame, then takes events even if the program asks for no input, so the window
    // keeps responding during long drawing loops.
    void Flip() override {
        if (renderer_) SDL_RenderPresent(renderer_);
        input_->Pump();
        // Waits for the next frame time of the frame rate (falls back into
        // step when drawing took longer than a frame).
        if (hz_ > 0) {
            // Whole milliseconds: 60 Hz gives steps of 16. If the next time moves from 1000 to
            // 1016 and the clock says 1010, it sleeps 6; at 1030 it does not sleep and counts on
            // from 1030, so a slow frame is not followed by a rush of short ones.
            nextFrame_ += static_cast<uint32_t>(1000 / hz_);
            // The signed difference stays right when the 32-bit millisecond count wraps round to
            // 0.
            int32_t wait = static_cast<int32_t>(nextFrame_ - Millisecs());
            if (wait > 0) {
                SleepMs(static_cast<uint32_t>(wait));
            } else {
                nextFrame_ = Millisecs();
            }
        }
    }

    // Reads what has been drawn so far, so it belongs before Flip: SDL does not promise the
    // contents after presenting. Returns null when closed or when the read fails.
    TPixmapPtr ReadPixels() override {
        if (!renderer_) return nullptr;
        auto frame = TPixmap::Create(width_, height_, 3);
        if (!frame) return nullptr;
        SDL_Rect all = {0, 0, width_, height_};
        if (SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGB24, frame->Row(0), frame->Pitch()) != 0)
            return nullptr;
        return frame;
    }

private:
    static Uint8 Byte(int v) { return static_cast<Uint8>(std::clamp(v, 0, 255)); }

    // The default font as an image of 256 cells, white on transparent.
    static TImagePtr MakeFont() {
        // One column of 256 cells, so the character code is the frame number. Pixels not set below
        // must stay transparent.
        auto sheet = TPixmap::Create(kFontCellWidth, kFontCellHeight * 256, 4);
        if (!sheet) return nullptr;
        for (int c = 0; c < 256; ++c) {
            const uint8_t* g = FontGlyph(static_cast<unsigned char>(c));
            // Bit 0x10 is the leftmost column of a glyph row, and each step right tests the next
            // lower bit. The + 1 leaves the top line of every cell blank, which keeps lines of
            // text apart.
            for (int r = 0; r < kFontGlyphHeight; ++r)
                for (int col = 0; col < kFontGlyphWidth; ++col)
                    if (g[r] & (0x10 >> col)) sheet->SetPixel(col, c * kFontCellHeight + r + 1, 0xFFFFFFFF);
        }
        return CreateImage(*sheet, kFontCellWidth, kFontCellHeight, 0, 256);
    }

    // The image's textures for this renderer, made at its first draw. Cells
    // are split over several textures when they do not fit into one.
    const TTextures* TexturesOf(const TImage& image) {
        // Reused only if made for the current renderer; otherwise the old set is dropped and
        // rebuilt from the image's pixels.
        if (auto* t = dynamic_cast<TTextures*>(image.DeviceData.get()); t && t->Renderer.lock() == token_) return t;
        image.DeviceData.reset();
        // A single cell is never split, so one larger than a texture cannot be drawn and the
        // callers skip it.
        if (image.CellHeight() > maxTexture_ || image.CellWidth() > maxTexture_) return nullptr;
        auto tex = std::make_shared<TTextures>();
        tex->Renderer = token_;
        // With a limit of 4096 and cells 100 high, 40 fit into one texture; an image of 90 frames
        // then takes three, of 40, 40 and 10 cells.
        tex->CellsPerPart = std::max(1, maxTexture_ / image.CellHeight());
        for (int first = 0; first < image.Frames(); first += tex->CellsPerPart) {
            const int cells = std::min(tex->CellsPerPart, image.Frames() - first);
            SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                               image.CellWidth(), cells * image.CellHeight());
            // The parts made so far are freed with `tex`, and as nothing is stored on the image,
            // the next draw tries again.
            if (!t) return nullptr;
            tex->Parts.push_back(t);
            // Cells lie one below the other in the image's data, so the first pixel of a part is
            // found by skipping `first` whole cells. The multiplication is done in size_t to hold
            // for large images.
            const uint32_t* pixels = image.Data() + static_cast<size_t>(first) * image.CellWidth() * image.CellHeight();
            SDL_UpdateTexture(t, nullptr, pixels, image.CellWidth() * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        }
        // The image now owns the set, which keeps the returned pointer valid until its device data
        // is replaced or released.
        image.DeviceData = tex;
        return tex.get();
    }

    // Shared with the platform's Input, so Flip can still pump it after another input device has
    // been put in use.
    std::shared_ptr<TSdlInput> input_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<TRendererToken> token_;
    TImagePtr font_;
    int width_ = 0, height_ = 0, hz_ = 0, maxTexture_ = 4096;
    uint32_t nextFrame_ = 0;
    SDL_Color clear_ = {0, 0, 0, 255}, color_ = {255, 255, 255, 255};
    float scaleX_ = 1, scaleY_ = 1, originX_ = 0, originY_ = 0;
};
}  // namespace

// Both halves get the same input object, so events taken by Flip reach the key queries. Nothing of
// SDL starts here; that waits for HasDisplay or Open.
TSdlPlatform CreateSdlPlatform() {
    auto input = std::make_shared<TSdlInput>();
    return {std::make_shared<TSdlVideo>(input), input};
}
