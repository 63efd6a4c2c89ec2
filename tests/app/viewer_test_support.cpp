#include "viewer_test_support.h"

#include <zlib.h>

#include <array>
#include <filesystem>

#include "app/viewer.h"
#include "platform/process.h"
#include "platform/video.h"
#include "resources/embedded_images.h"
#include "test_support.h"

namespace {
constexpr int kTiles = 8;

// The tiles stand in one column, tile t from row 16 * t on, and each pixel holds its tile's number
// as colour index.
TBitmapPtr MakeTileset(bool masked) {
    auto table = std::make_shared<TColorTable>();
    for (int i = 0; i < 16; ++i) table->push_back(masked ? MaskedColor(i) : UnmaskedColor(i));
    if (masked) table->push_back(0);  // index 16: transparent
    TBitmapPtr tiles = CreateBitmap(16, 16 * kTiles, table, 0);
    for (int t = 0; t < kTiles; ++t)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                tiles->FPixels[(16 * t + y) * 16 + x] = static_cast<uint8_t>(masked && x < 8 ? 16 : t);
    return tiles;
}
}  // namespace

// The tile's number sets one colour byte, blue here and red for masked tiles: tile 1 gives 31, so
// 0xFF00001F and 0xFF1F0000. Tiles above 15 would overflow that byte.
uint32_t UnmaskedColor(int tile) { return 0xFF000000u | static_cast<uint32_t>(16 * tile + 15); }
uint32_t MaskedColor(int tile) { return 0xFF000000u | (static_cast<uint32_t>(16 * tile + 15) << 16); }

TViewerHarness::TViewerHarness(int width, int height) {
    RegisterEmbeddedImages();
    SetVideoDevice(Video);
    SetInputDevice(Keys);
    SetDialogService(Dialogs);
    // Sleeping only moves Now forward, so waits take no real time. Both hooks hold this object's
    // address, which is why the destructor must clear them.
    SetClockHooks([this] { return Now; }, [this](uint32_t ms) { Now += ms; });
    Video->Open(width, height, 0, 0);
    state.ScreenWidth = width;
    state.ScreenHeight = height;
    state.Graphics.UnmaskedTiles = MakeTileset(false);
    state.Graphics.MaskedTiles = MakeTileset(true);
    state.Graphics.UnmaskedCount = state.Graphics.MaskedCount = kTiles;
    state.TileImage = CreateImage(*state.Graphics.UnmaskedTiles->ToPixmap(true), 16, 16, 0, kTiles);
    state.MaskedImage = CreateImage(*state.Graphics.MaskedTiles->ToPixmap(true), 16, 16, 0, kTiles);
    state.CollisionImage = LoadImageURL("incbin::collision.png", 16, 16, 0, 16);
    state.HexImage = LoadImageURL("incbin::hexdigits.png", 8, 8, 0, 16);
    Video->SetClearColor(128, 0, 128);
    SetDrawScale(state, 1);
}

TViewerHarness::~TViewerHarness() {
    SetClockHooks(nullptr, nullptr);
    SetDialogService(nullptr);
    SetInputDevice(nullptr);
    SetVideoDevice(nullptr);
}

void TViewerHarness::SetLevel(uint16_t w, uint16_t h, uint16_t background, uint16_t foreground, uint16_t object) {
    auto level = std::make_shared<TLevel>();
    level->Width = w;
    level->Height = h;
    level->Name = "Test";
    // Widened first, since two large 16-bit sides multiplied as int could overflow.
    const size_t cells = static_cast<size_t>(w) * h;
    level->Planes[0].assign(cells, background);
    level->Planes[1].assign(cells, foreground);
    level->Planes[2].assign(cells, object);
    state.CurrentLevel = level;
    // The scale keeps its value; it is set again so that this call sees the new level.
    SetDrawScale(state, state.Scale);
}

void TViewerHarness::SetCell(int x, int y, int plane, uint16_t value) {
    // Cells lie row by row: in a level 60 wide, cell (3, 2) is index 123. Nothing checks x, so x =
    // Width would land in the next row.
    state.CurrentLevel->Planes[plane][static_cast<size_t>(y) * state.CurrentLevel->Width + x] = value;
}

void TViewerHarness::AddSprite(uint16_t object, int width, int height, uint32_t argb, int hx, int hy) {
    std::vector<TObjectSprite>& objects = state.Graphics.Objects;
    // An object's number is its index in the list, so object 5 needs at least six entries.
    if (objects.size() <= object) objects.resize(object + 1);
    // Index 0 is the sprite's colour and index 1 is transparent; a test that writes 1 into the
    // pixels must call BuildSpriteImages again.
    auto colors = std::make_shared<TColorTable>(TColorTable{argb, 0});
    objects[object] = {object, CreateBitmap(width, height, colors, 0), -hx, -hy};
    BuildSpriteImages(state);
}

void TViewerHarness::Draw() { DrawViewerFrame(state); }

uint32_t TViewerHarness::Pixel(int x, int y) const { return Video->BackBuffer()->GetPixel(x, y); }

namespace {
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The screenshots' form: 8-bit RGB or RGBA, not interlaced, filter 0 on every row.
TPixmapPtr ReadTrueColourPng(const std::string& path) {
    const std::vector<uint8_t> file = ReadFileBytes(path);
    // The 8-byte signature and the 25-byte header chunk make 33 bytes, so the fixed offsets below
    // stay inside the file.
    if (file.size() < 33) return nullptr;
    const uint32_t width = BigEndian32(file, 16), height = BigEndian32(file, 20);
    const int channels = file[25] == 2 ? 3 : file[25] == 6 ? 4 : 0;
    if (file[24] != 8 || channels == 0 || file[28] != 0 || width == 0 || height == 0 || width > 8192 || height > 8192)
        return nullptr;
    std::vector<uint8_t> idat;
    // Each chunk has 12 bytes around its data. The image data may be split over several chunks but
    // is one compressed stream, so the pieces are joined before unpacking.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = BigEndian32(file, at);
        if (at + 12 + length > file.size()) return nullptr;
        if (std::equal(file.begin() + at + 4, file.begin() + at + 8, "IDAT"))
            idat.insert(idat.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        at += 12 + length;
    }
    // Each row starts with its filter byte: 640 RGB pixels take 1921 bytes.
    const size_t pitch = 1 + size_t{width} * channels;
    std::vector<uint8_t> raw(pitch * height);
    uLongf size = static_cast<uLongf>(raw.size());
    // size goes in as the room available and comes back as the bytes written; a stream that
    // unpacks to less than the full image is refused too.
    if (uncompress(raw.data(), &size, idat.data(), static_cast<uLong>(idat.size())) != Z_OK || size != raw.size())
        return nullptr;
    TPixmapPtr pixmap = TPixmap::Create(static_cast<int>(width), static_cast<int>(height), 4);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = raw.data() + y * pitch;
        if (row[0] != 0) return nullptr;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + 1 + size_t{x} * channels;
            const uint32_t a = channels == 4 ? p[3] : 255;
            pixmap->SetPixel(static_cast<int>(x), static_cast<int>(y),
                             a << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        }
    }
    return pixmap;
}
}  // namespace

TPixmapPtr ReadPngPixels(const std::string& path) {
    if (TBitmapPtr bitmap = LoadBitmapURL(TSource(path))) return bitmap->ToPixmap(true);
    return ReadTrueColourPng(path);
}

uint64_t PngPixelHash(const std::string& path) {
    TPixmapPtr pixmap = ReadPngPixels(path);
    if (!pixmap) return 0;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    // The size goes in first, so the same pixels in another shape, such as 2 x 8 and 4 x 4, are
    // told apart.
    mix(static_cast<uint32_t>(pixmap->Width()));
    mix(static_cast<uint32_t>(pixmap->Height()));
    for (int y = 0; y < pixmap->Height(); ++y)
        for (int x = 0; x < pixmap->Width(); ++x) mix(pixmap->GetPixel(x, y));
    return h;
}

std::set<std::string> FilesIn(const std::string& dir) {
    namespace fs = std::filesystem;
    std::set<std::string> names;
    // Folders are walked but not listed, and a missing dir throws.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), dir).string());
    return names;
}
