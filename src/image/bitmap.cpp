#include "image/bitmap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <numeric>
#include <type_traits>

#include "image/copy_bytes.h"

namespace {

bool SizeAllowed(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width * height <= kMaxBitmapPixels;
}

TColorTablePtr ZeroTable() { return std::make_shared<TColorTable>(256, 0u); }

TColorTablePtr CopyTable(const TColorTablePtr& t) { return std::make_shared<TColorTable>(t ? *t : TColorTable{}); }

// A new bitmap of type T with the size, a copy of the table and the pixels of b.
template <class T>
std::shared_ptr<T> CopyOf(const TBitmap& b) {
    auto result = std::make_shared<T>();
    result->FWidth = b.FWidth;
    result->FHeight = b.FHeight;
    result->FColorTable = CopyTable(b.FColorTable);
    result->FPixels = b.FPixels;
    return result;
}

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

uint32_t AbsDiff(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// Which pixels of a run of n steps starting at a (source) and b (destination)
// land inside [0, aLimit) and [0, bLimit): the steps [first, last) of it.
struct TSpan {
    int64_t first, Last;
};
TSpan ClipRun(int64_t a, int64_t b, int64_t n, int64_t aLimit, int64_t bLimit) {
    // Steps before both coordinates are non-negative are skipped; the first
    // step where either reaches its limit ends the run.
    int64_t first = std::max<int64_t>({0, -a, -b});
    int64_t last = std::min<int64_t>({n, aLimit - a, bLimit - b});
    return {first, std::max(first, last)};
}

// The pixel colours of a table as a lookup of 256 entries, missing entries
// transparent black.
std::array<uint32_t, 256> FullTable(const TColorTablePtr& table) {
    std::array<uint32_t, 256> full{};
    if (table) std::copy_n(table->begin(), std::min<size_t>(256, table->size()), full.begin());
    return full;
}

// Replaces every pixel p by map[p]. Large images go two pixels at a time
// through a table of all pixel pairs.
void RemapPixels(std::vector<uint8_t>& pixels, const std::array<uint8_t, 256>& map) {
    bool identity = true;
    for (int i = 0; i < 256; ++i) identity = identity && map[i] == i;
    if (identity) return;
    if (pixels.size() < (size_t{1} << 18)) {
        for (uint8_t& p : pixels) p = map[p];
        return;
    }
    // Pairs are read in memory order: first pixel in the low byte. The table
    // is kept between calls; fresh memory of its size costs page faults.
    static thread_local std::vector<uint16_t> pairs(65536);
    for (uint32_t v = 0; v < 65536; ++v) pairs[v] = static_cast<uint16_t>(map[v & 0xFF] | (map[v >> 8] << 8));
    uint8_t* p = pixels.data();
    const size_t n = pixels.size();
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        uint16_t v;
        std::memcpy(&v, p + i, 2);
        v = pairs[v];
        std::memcpy(p + i, &v, 2);
    }
    if (i < n) p[i] = map[p[i]];
}

// Rows of n bytes from s to d with their own pitches. Run hands each row to
// op with n as a compile-time constant for the usual tile widths, so that
// a 16-pixel row becomes a single vector operation.
struct TRowCopy {
    const uint8_t* S;
    uint8_t* D;
    size_t SPitch, DPitch, rows_, N;

    template <class Op>
    void Run(Op op) {
        switch (N) {
            case 8: return Rows(op, std::integral_constant<size_t, 8>{});
            case 16: return Rows(op, std::integral_constant<size_t, 16>{});
            case 64: return Rows(op, std::integral_constant<size_t, 64>{});
            default: return Rows(op, N);
        }
    }
    template <class Op, class N>
    void Rows(Op op, N width) {
        for (size_t r = 0; r < rows_; ++r, S += SPitch, D += DPitch) op(D, S, width);
    }
};

// d = the source pixels below lim, else what d holds; 16 pixels at a time
// as one vector compare. A run of 16 that is wholly opaque is stored without
// reading d, and a wholly transparent one is skipped: in a level image the
// rows of one tile lie a whole number of pages apart and share a cache set,
// so every read of d is expensive.
template <class N>
inline void SelectBelow(uint8_t* d, const uint8_t* s, N n, uint8_t lim) {
    typedef uint8_t V16 __attribute__((vector_size(16)));
    const V16 limv = V16{} + lim;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        V16 sv;
        std::memcpy(&sv, s + i, 16);
        const V16 m = reinterpret_cast<V16>(sv < limv);
        uint64_t half[2];
        std::memcpy(half, &m, 16);
        if ((half[0] & half[1]) == ~uint64_t{0}) {
            std::memcpy(d + i, &sv, 16);
        } else if ((half[0] | half[1]) != 0) {
            V16 dv;
            std::memcpy(&dv, d + i, 16);
            const V16 r = (sv & m) | (dv & ~m);
            std::memcpy(d + i, &r, 16);
        }
    }
    for (; i < n; ++i)
        if (s[i] < lim) d[i] = s[i];
}

void PasteBelowLimit(TRowCopy copy, uint8_t lim) {
    copy.Run([&](uint8_t* d, const uint8_t* s, auto n) { SelectBelow(d, s, n, lim); });
}

std::vector<TBitmapLoader*>& Loaders() {
    static std::vector<TBitmapLoader*> loaders;
    return loaders;
}

}  // namespace

bool TBitmap::HasValidPixels() const {
    return FWidth >= 0 && FHeight >= 0 && FPixels.size() >= static_cast<size_t>(int64_t{FWidth} * int64_t{FHeight});
}

void TBitmap::Init(int32_t width, int32_t height) {
    if (!SizeAllowed(width, height)) width = height = 0;
    FWidth = width;
    FHeight = height;
    FColorTable = ZeroTable();
    FPixels.assign(static_cast<size_t>(int64_t{width} * height), 0);
}

void TMaskedBitmap::Init(int32_t width, int32_t height) {
    TBitmap::Init(width, height);
    FMaskPixels.assign(FPixels.size(), 0);
}

TBitmapPtr TBitmap::Crop(int32_t x, int32_t y, int32_t width, int32_t height) const {
    auto result = std::make_shared<TBitmap>();
    result->Init(width, height);
    result->FColorTable = CopyTable(FColorTable);
    if (!HasValidPixels()) return result;
    // Result pixel (c, r) = self pixel (x + c, y + r), where that is inside self.
    TSpan rows = ClipRun(0, y, result->FHeight, result->FHeight, FHeight);
    TSpan cols = ClipRun(0, x, result->FWidth, result->FWidth, FWidth);
    if (cols.first >= cols.Last) return result;
    for (int64_t r = rows.first; r < rows.Last; ++r) {
        CopyPixelRun(result->FPixels.data() + r * result->FWidth + cols.first,
                     FPixels.data() + (y + r) * FWidth + x + cols.first, static_cast<size_t>(cols.Last - cols.first));
    }
    return result;
}

void TBitmap::Paste(const TBitmap* source, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx,
                    int32_t dy, uint16_t limit) {
    if (!source || !source->HasValidPixels() || !HasValidPixels()) return;
    // Rows with a negative coordinate are skipped but counted; the first row
    // past either bitmap's bottom ends the paste, likewise for columns.
    TSpan rows = ClipRun(sy, dy, height, source->FHeight, FHeight);
    TSpan cols = ClipRun(sx, dx, width, source->FWidth, FWidth);
    if (cols.first >= cols.Last || rows.first >= rows.Last) return;
    TRowCopy copy{source->FPixels.data() + (sy + rows.first) * source->FWidth + sx + cols.first,
                  FPixels.data() + (dy + rows.first) * FWidth + dx + cols.first,
                  static_cast<size_t>(source->FWidth),
                  static_cast<size_t>(FWidth),
                  static_cast<size_t>(rows.Last - rows.first),
                  static_cast<size_t>(cols.Last - cols.first)};
    if (source == this) {
        // A bitmap pasted onto itself: pixel by pixel in reading order.
        for (size_t r = 0; r < copy.rows_; ++r, copy.S += copy.SPitch, copy.D += copy.DPitch)
            for (size_t i = 0; i < copy.N; ++i)
                if (copy.S[i] < limit) copy.D[i] = copy.S[i];
    } else if (limit >= 256) {
        copy.Run([](uint8_t* d, const uint8_t* s, auto n) { CopyPixelRun(d, s, n); });
    } else {
        PasteBelowLimit(copy, static_cast<uint8_t>(limit));
    }
}

TPixmapPtr TBitmap::ToPixmap(bool withAlpha) const {
    if (!HasValidPixels()) return nullptr;
    TPixmapPtr pm = TPixmap::Create(FWidth, FHeight, withAlpha ? 4 : 3);
    if (!pm) return nullptr;
    // Byte patterns R, G, B, A per index, so each pixel is one table lookup.
    const std::array<uint32_t, 256> full = FullTable(FColorTable);
    std::array<std::array<uint8_t, 4>, 256> bytes;
    for (int i = 0; i < 256; ++i) {
        uint32_t c = full[i];
        bytes[i] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                    static_cast<uint8_t>(c >> 24)};
    }
    auto rows = [&](auto bpp) {
        for (int32_t y = 0; y < FHeight; ++y) {
            const uint8_t* s = FPixels.data() + static_cast<size_t>(y) * FWidth;
            uint8_t* d = pm->Row(y);
            for (int32_t x = 0; x < FWidth; ++x, d += bpp) std::memcpy(d, bytes[s[x]].data(), bpp);
        }
    };
    if (withAlpha) rows(std::integral_constant<size_t, 4>{});
    else rows(std::integral_constant<size_t, 3>{});
    return pm;
}

TPixmapPtr TMaskedBitmap::ToPixmap(bool) const {
    if (!HasValidPixels()) return nullptr;
    TPixmapPtr pm = TPixmap::Create(FWidth, FHeight, 4);
    if (!pm) return nullptr;
    const std::array<uint32_t, 256> full = FullTable(FColorTable);
    for (int32_t y = 0; y < FHeight; ++y) {
        const size_t row = static_cast<size_t>(y) * FWidth;
        uint8_t* d = pm->Row(y);
        for (int32_t x = 0; x < FWidth; ++x, d += 4) {
            uint32_t c = full[FPixels[row + x]];
            bool opaque = row + x < FMaskPixels.size() && FMaskPixels[row + x] != 0;
            d[0] = static_cast<uint8_t>(c >> 16);
            d[1] = static_cast<uint8_t>(c >> 8);
            d[2] = static_cast<uint8_t>(c);
            d[3] = opaque ? 255 : 0;
        }
    }
    return pm;
}

TMaskedBitmapPtr TBitmap::MaskColor(uint8_t index) const {
    auto result = std::make_shared<TMaskedBitmap>();
    result->FColorTable = CopyTable(FColorTable);
    if (!HasValidPixels()) return result;
    result->FWidth = FWidth;
    result->FHeight = FHeight;
    const size_t n = static_cast<size_t>(int64_t{FWidth} * FHeight);
    result->FPixels.assign(FPixels.begin(), FPixels.begin() + n);
    result->FMaskPixels.resize(n);
    for (size_t i = 0; i < n; ++i) result->FMaskPixels[i] = FPixels[i] != index ? 1 : 0;
    return result;
}

TImagePtr TBitmap::ToImage(bool withAlpha) const {
    TPixmapPtr pm = ToPixmap(withAlpha);
    return pm ? CreateImage(*pm) : nullptr;
}

void TBitmap::ReduceTo16Colors() {
    // A new table: the old one may be shared by bitmaps that still use all of it.
    auto table = std::make_shared<TColorTable>(16, 0u);
    if (FColorTable) std::copy_n(FColorTable->begin(), std::min<size_t>(16, FColorTable->size()), table->begin());
    FColorTable = table;
    for (uint8_t& p : FPixels) p &= 0x0F;
}

void TBitmap::ReduceTo6BitColors() {
    // A new table, so that bitmaps sharing the old one keep their colours.
    auto table = CopyTable(FColorTable);
    for (uint32_t& c : *table) {
        uint32_t out = c & 0xFF000000u;
        for (int shift : {16, 8, 0}) {
            uint32_t v = Channel(c, shift);
            out |= ((v & 0xFC) | (v >> 6)) << shift;
        }
        c = out;
    }
    FColorTable = table;
}

TBitmapPtr TBitmap::Clone() const { return CopyOf<TBitmap>(*this); }

TBitmapPtr TMaskedBitmap::Clone() const {
    auto result = CopyOf<TMaskedBitmap>(*this);
    result->FMaskPixels = FMaskPixels;
    return result;
}

void TBitmap::RearrangeTiles(int32_t tw, int32_t th, int32_t columns) {
    // Zero or negative sizes are refused like sizes that do not divide the sheet.
    if (tw <= 0 || th <= 0 || columns <= 0 || !HasValidPixels()) return;
    const int64_t W = FWidth, H = FHeight;
    if (W % tw != 0 || H % th != 0) return;
    const int64_t count = (W * H) / (int64_t{tw} * th);
    if (count % columns != 0 || count == 0) return;
    const int64_t oldCols = W / tw;
    const int64_t newPitch = int64_t{columns} * tw;
    // A band of lcm(oldCols, columns) tiles fills whole tile rows of both
    // sheets, so it occupies the same bytes before and after: each band is
    // re-laid on its own through a scratch copy of the size of one band
    // (a few tile rows, which stay in the cache).
    const int64_t band = std::lcm(oldCols, int64_t{columns});
    const size_t bandBytes = static_cast<size_t>(band * tw * th);
    std::vector<uint8_t> scratch(bandBytes);
    for (uint8_t* base = FPixels.data(); base < FPixels.data() + W * H; base += bandBytes) {
        CopyPixelRun(scratch.data(), base, bandBytes);
        // Written in order, one pixel row across the new tile row at a time:
        // tile u of the band is old tile column u mod oldCols and new tile
        // column u mod columns.
        uint8_t* d = base;
        for (int64_t first = 0; first < band; first += columns) {
            for (int32_t r = 0; r < th; ++r, d += newPitch) {
                int64_t oc = first % oldCols, orow = first / oldCols;
                TRowCopy copy{
                    nullptr, d, 0, static_cast<size_t>(tw), static_cast<size_t>(columns), static_cast<size_t>(tw)};
                copy.Run([&](uint8_t* dst, const uint8_t*, auto n) {
                    CopyPixelRun(dst, scratch.data() + (orow * th + r) * W + oc * tw, n);
                    if (++oc == oldCols) oc = 0, ++orow;
                });
            }
        }
    }
    FWidth = static_cast<int32_t>(newPitch);
    FHeight = static_cast<int32_t>((W * H) / newPitch);
}

void TBitmap::ApplyPalette(const TColorTablePtr& table) {
    // Indices are bytes, so a target of more than 256 entries cannot be
    // addressed: refused, like a missing table.
    if (!table || table->size() > 256) return;
    std::array<uint8_t, 256> map{};
    const size_t current = FColorTable ? std::min<size_t>(256, FColorTable->size()) : 0;
    // The target's channels as separate columns, so that the distances of
    // one colour to all entries are computed as one vector loop.
    const size_t m = table->size();
    std::array<int32_t, 256> ta{}, tr{}, tg{}, tb{};
    for (size_t j = 0; j < m; ++j) {
        const uint32_t t = (*table)[j];
        ta[j] = int32_t(Channel(t, 24)), tr[j] = int32_t(Channel(t, 16)), tg[j] = int32_t(Channel(t, 8)),
        tb[j] = int32_t(Channel(t, 0));
    }
    std::array<int32_t, 256> dist;
    for (size_t i = 0; i < current; ++i) {
        const uint32_t c = (*FColorTable)[i];
        const int32_t a = int32_t(Channel(c, 24)), r = int32_t(Channel(c, 16)), g = int32_t(Channel(c, 8)),
                      b = int32_t(Channel(c, 0));
        for (size_t j = 0; j < m; ++j)
            dist[j] = std::abs(a - ta[j]) * 1024 + std::abs(r - tr[j]) + std::abs(g - tg[j]) + std::abs(b - tb[j]);
        // The first entry of the smallest distance below 0x3FFFF (every
        // distance is below it); ties keep the lower index.
        int32_t best = 0x3FFFF;
        for (size_t j = 0; j < m; ++j) best = std::min(best, dist[j]);
        uint8_t bestIndex = 0;
        for (size_t j = 0; j < m; ++j)
            if (dist[j] == best) {
                bestIndex = static_cast<uint8_t>(j);
                break;
            }
        map[i] = bestIndex;
    }
    RemapPixels(FPixels, map);
    FColorTable = table;
}

TBitmapPtr CreateBitmap(int32_t width, int32_t height, const TColorTablePtr& table, uint8_t fill) {
    auto result = std::make_shared<TBitmap>();
    if (!SizeAllowed(width, height)) width = height = 0;
    result->FWidth = width;
    result->FHeight = height;
    result->FColorTable = table && !table->empty() ? table : ZeroTable();
    result->FPixels.assign(static_cast<size_t>(int64_t{width} * height), fill);
    return result;
}

TBitmapPtr ResizeBitmap(const TBitmapPtr& source, int32_t width, int32_t height) {
    if (!source || width < 1 || height < 1) return nullptr;
    TBitmapPtr result = CreateBitmap(width, height, source->FColorTable, 0);
    if (!source->HasValidPixels() || source->FWidth == 0 || source->FHeight == 0) return result;
    for (int32_t y = 0; y < result->FHeight; ++y) {
        const int64_t sy = int64_t{y} * source->FHeight / result->FHeight;
        const uint8_t* s = source->FPixels.data() + sy * source->FWidth;
        uint8_t* d = result->FPixels.data() + static_cast<size_t>(y) * result->FWidth;
        for (int32_t x = 0; x < result->FWidth; ++x) d[x] = s[int64_t{x} * source->FWidth / result->FWidth];
    }
    return result;
}

TMaskedBitmapPtr PixmapToMaskedBitmap(const TPixmap& pixmap, const TColorTable& table) {
    auto result = std::make_shared<TMaskedBitmap>();
    result->Init(pixmap.Width(), pixmap.Height());
    result->FColorTable = std::make_shared<TColorTable>(table);
    // Font sheets hold few colours: remember the last match.
    uint32_t lastRgb = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (int32_t y = 0; y < result->FHeight; ++y) {
        for (int32_t x = 0; x < result->FWidth; ++x) {
            const uint32_t p = pixmap.GetPixel(x, y);
            const size_t at = static_cast<size_t>(y) * result->FWidth + x;
            result->FMaskPixels[at] = (p & 0x80000000u) ? 1 : 0;
            const uint32_t rgb = p & 0x00FFFFFFu;
            if (!haveLast || rgb != lastRgb) {
                uint32_t best = 1000;
                uint8_t bestIndex = 0;
                for (size_t j = 0; j < table.size(); ++j) {
                    const uint32_t t = table[j];
                    uint32_t sum = AbsDiff(Channel(p, 0), Channel(t, 0)) + AbsDiff(Channel(p, 8), Channel(t, 8)) +
                                   AbsDiff(Channel(p, 16), Channel(t, 16));
                    if (sum < best) {
                        best = sum;
                        bestIndex = static_cast<uint8_t>(j);
                        if (sum == 0) break;
                    }
                }
                lastRgb = rgb;
                lastIndex = bestIndex;
                haveLast = true;
            }
            result->FPixels[at] = lastIndex;
        }
    }
    return result;
}

TBitmapLoader::TBitmapLoader() { Loaders().push_back(this); }

TBitmapLoader::~TBitmapLoader() { std::erase(Loaders(), this); }

TBitmapPtr LoadBitmapURL(const TSource& source) {
    TOpenedSource in(source, TOpenMode::Read);
    if (!in) return nullptr;
    const int64_t start = in->Pos();
    TBitmapPtr result;
    for (TBitmapLoader* loader : Loaders()) {
        in->Seek(start);
        try {
            result = loader->LoadBitmap(*in);
        } catch (const std::exception&) {
            // A loader that fails on the data counts as one that does not know it.
            result = nullptr;
        }
        if (result) break;
    }
    // The stream is closed even when the caller opened it.
    in->Close();
    return result;
}

namespace {
// The drawing layer tries its loaders one after another on the same stream,
// so the converter must not let LoadBitmapURL close it.
class TUnclosedStream : public TStreamWrapper {
public:
    explicit TUnclosedStream(TStream& s) : TStreamWrapper(TStreamPtr(&s, [](TStream*) {})) {}
    void Close() override {}
};
}  // namespace

TPixmapPtr TPixmapConverter::LoadPixmap(TStream& stream) {
    TUnclosedStream view(stream);
    TBitmapPtr bitmap = LoadBitmapURL(TSource(view));
    return bitmap ? bitmap->ToPixmap(true) : nullptr;
}

std::shared_ptr<TPixmapConverter> PixmapConverter() {
    static auto converter = std::make_shared<TPixmapConverter>();
    return converter;
}
