/*
 * Turns an imported image into one palette index a pixel. MatchToPalette first tries a shortcut
 * that keeps the image's own indices when its palette opens the table. Otherwise it builds a
 * TMatcher, whose maps are filled once from the table, and asks it for each pixel in row order, so
 * a failure names the first pixel refused. The matcher tries the reference index, then
 * transparency, then an exact opaque colour, and last the nearest one.
 */
#include "image/palette_match.h"

#include <cstdio>
#include <unordered_map>

namespace {

// Alpha is dropped, so 0x80FF0000 prints as #FF0000; the message on partly transparent pixels
// gives alpha separately.
std::string ColourText(uint32_t argb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", argb & 0xFFFFFFu);
    return text;
}

// Turns a row-by-row position into column and row: i = 13 at width 5 gives pixel (3, 2). The width
// must be above 0.
std::string At(int64_t i, int32_t width) {
    return "pixel (" + std::to_string(i % width) + ", " + std::to_string(i / width) + ")";
}

// Compares whole ARGB values, alpha included. The image's palette may be shorter than the table,
// but not longer.
bool PaletteIsTable(const TImportedPng& image, const TColorTable& table) {
    if (!image.Indexed || image.Palette.size() > table.size()) return false;
    for (size_t i = 0; i < image.Palette.size(); ++i)
        if (image.Palette[i] != table[i]) return false;
    return true;
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }
// Sums the channel differences and ignores alpha: 0x102030 against 0x0F2233 gives 1 + 2 + 3 = 6.
uint32_t Distance(uint32_t a, uint32_t b) {
    auto d = [](uint32_t x, uint32_t y) { return x > y ? x - y : y - x; };
    return d(Channel(a, 16), Channel(b, 16)) + d(Channel(a, 8), Channel(b, 8)) + d(Channel(a, 0), Channel(b, 0));
}

}  // namespace

int32_t NearestOpaqueEntry(const TColorTable& table, uint32_t rgb) {
    int32_t best = -1;
    uint32_t bestDistance = 0;
    // Results are stored as bytes, so entries from 256 on are not candidates.
    for (size_t j = 0; j < table.size() && j < 256; ++j) {
        if (table[j] >> 24 != 0xFF) continue;
        const uint32_t d = Distance(rgb, table[j]);
        // The strict comparison keeps the lower index on a tie.
        if (best < 0 || d < bestDistance) best = static_cast<int32_t>(j), bestDistance = d;
    }
    return best;
}

namespace {
class TMatcher {
public:
    TMatcher(const TColorTable& table, const TPaletteMatchOptions& options) : table_(table), options_(options) {
        const size_t n = std::min<size_t>(table.size(), 256);
        for (size_t j = 0; j < n; ++j) {
            const uint32_t c = table[j];
            if (c >> 24 == 0xFF) opaque_.emplace(c, static_cast<int>(j));              // first entry of a colour
            else if (c >> 24 == 0) transparent_[c & 0xFFFFFFu] = static_cast<int>(j);  // last entry
        }
    }

    // The index for colour c, or why it is refused.
    TOutcome<int> Index(uint32_t c, int reference, int64_t pixel, int32_t width, int64_t& changed) {
        const uint32_t alpha = c >> 24;
        // The reference comes before the maps because they hold one index a colour: if entries 3
        // and 9 are equal, only the reference can keep a 9.
        if (reference >= 0 && static_cast<size_t>(reference) < table_.size()) {
            const uint32_t r = table_[static_cast<size_t>(reference)];
            if (c == r || (options_.Masked && alpha == 0 && r >> 24 == 0)) return reference;
        }
        // With a mask in nearest mode, alpha 127 becomes transparent and alpha 128 goes on to the
        // nearest opaque colour.
        const bool transparent = options_.Masked && (alpha == 0 || (options_.Nearest && alpha < 128));
        if (transparent) {
            // A pixel that already had alpha 0 has not visibly changed, so it is not counted.
            if (alpha != 0) ++changed;
            auto t = transparent_.find(c & 0xFFFFFFu);
            return t != transparent_.end() ? t->second : options_.TransparentIndex;
        }
        if (alpha == 0xFF) {
            auto o = opaque_.find(c);
            if (o != opaque_.end()) return o->second;
        }
        // What arrives here is an opaque colour missing from the table, a partial alpha, or alpha
        // 0 without a mask.
        if (!options_.Nearest) {
            if (alpha == 0) return TFailure{At(pixel, width) + " is transparent, but this image has no mask"};
            if (alpha != 0xFF)
                return TFailure{At(pixel, width) + " is partly transparent (" + ColourText(c) + ", alpha " +
                                std::to_string(alpha) + "); the game's pixels are opaque or fully transparent"};
            return TFailure{At(pixel, width) + " has the colour " + ColourText(c) +
                            ", which is not in the game's palette"};
        }
        ++changed;
        // Alpha is forced to 255 so that pixels differing only in alpha share one remembered
        // search. A partly transparent pixel counts as changed even if its colour is in the table.
        const uint32_t rgb = c | 0xFF000000u;
        auto n = nearest_.find(rgb);
        if (n != nearest_.end()) return n->second;
        const int best = NearestOpaqueEntry(table_, rgb);
        if (best < 0) return TFailure{"the game's palette has no opaque colour for " + At(pixel, width)};
        nearest_.emplace(rgb, best);
        return best;
    }

private:
    // Table and options are held by reference and must outlive the matcher.
    const TColorTable& table_;
    const TPaletteMatchOptions& options_;
    // Keys differ: opaque_ and nearest_ use the full ARGB value with alpha 255, transparent_ only
    // the low 24 bits.
    std::unordered_map<uint32_t, int> opaque_, transparent_, nearest_;
};

}  // namespace

TOutcome<TPaletteMatch> MatchToPalette(const TImportedPng& image, const TColorTable& table,
                                       std::span<const uint8_t> reference, const TPaletteMatchOptions& options) {
    TPaletteMatch result;
    const size_t count = static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height);
    if (image.Width <= 0 || image.Height <= 0) return TFailure{"the image is empty"};
    // A reference of another size cannot be lined up pixel by pixel, so it is ignored, not
    // refused.
    if (!reference.empty() && reference.size() != count) reference = {};
    std::vector<uint8_t> pixels(count);
    if (PaletteIsTable(image, table)) {
        for (size_t i = 0; i < count; ++i) {
            const uint8_t k = image.Indices[i];
            if (k >= image.Palette.size())
                return TFailure{At(static_cast<int64_t>(i), image.Width) + " has the index " + std::to_string(k) +
                                ", past the image's palette"};
            pixels[i] = k;
        }
        result.Pixels = std::move(pixels);
        return result;
    }
    TMatcher matcher(table, options);
    uint32_t lastColour = 0;
    // -1 already means "no reference", so -2 marks that no pixel has been looked up yet.
    int lastIndex = -1, lastReference = -2;
    for (size_t i = 0; i < count; ++i) {
        // Tested before ColourAt, which returns 0 for such an index and would make it look like a
        // transparent pixel.
        if (image.Indexed && image.Indices[i] >= image.Palette.size())
            return TFailure{At(static_cast<int64_t>(i), image.Width) + " has the index " +
                            std::to_string(image.Indices[i]) + ", past the image's palette"};
        const uint32_t c = image.ColourAt(i);
        const int r = reference.empty() ? -1 : reference[i];
        // Runs of one colour over one reference index are common: look up once.
        if (lastIndex >= 0 && c == lastColour && r == lastReference && !options.Nearest) {
            pixels[i] = static_cast<uint8_t>(lastIndex);
            continue;
        }
        const int k = QUILL_TRY(matcher.Index(c, r, static_cast<int64_t>(i), image.Width, result.Changed));
        pixels[i] = static_cast<uint8_t>(k);
        lastColour = c, lastIndex = k, lastReference = r;
    }
    result.Pixels = std::move(pixels);
    return result;
}
