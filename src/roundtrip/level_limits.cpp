#include "roundtrip/level_limits.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/fs.h"

namespace {

// A count and the limit's keys it is measured against.
struct TMeasured {
    std::string Key;   // "limit_animated_tiles"
    std::string What;  // "different animated tiles"
    int64_t Count = 0;
};

bool Animated(const std::vector<uint8_t>& steps, uint16_t tile) { return tile < steps.size() && steps[tile] != 0; }

// The animated tiles of one cell: a cell with both planes animated holds two.
int CellWeight(const TLevel& level, const TTileInfo& info, size_t cell) {
    int n = 0;
    if (!level.Planes[0].empty() && Animated(info.UnmaskedAnimation, level.Planes[0][cell])) ++n;
    if (!level.Planes[1].empty() && level.Planes[1][cell] != 0 && Animated(info.MaskedAnimation, level.Planes[1][cell]))
        ++n;
    return n;
}

// Each plane's different animated tiles, as RF_MarkTileGraphics gives each
// one a place of its table.
int64_t DifferentAnimated(const TLevel& level, const TTileInfo& info) {
    std::set<uint16_t> back, fore;
    for (uint16_t v : level.Planes[0])
        if (Animated(info.UnmaskedAnimation, v)) back.insert(v);
    for (uint16_t v : level.Planes[1])
        if (v != 0 && Animated(info.MaskedAnimation, v)) fore.insert(v);
    return static_cast<int64_t>(back.size() + fore.size());
}

// The most animated tiles (a cell with both planes animated holds two) in
// any view of columns x rows tiles; a level smaller than the view is one view.
int64_t MostAnimatedInView(const TLevel& level, const TTileInfo& info, int columns, int rows) {
    const int w = level.Width, h = level.Height;
    const int vw = std::min(columns, w), vh = std::min(rows, h);
    if (vw <= 0 || vh <= 0) return 0;
    // Sums over the rectangle from (0, 0) to each cell.
    std::vector<int64_t> sums(static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1), 0);
    auto at = [&](int x, int y) -> int64_t& {
        return sums[static_cast<size_t>(y) * static_cast<size_t>(w + 1) + static_cast<size_t>(x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            at(x + 1, y + 1) =
                at(x, y + 1) + at(x + 1, y) - at(x, y) +
                CellWeight(level, info, static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x));
    int64_t most = 0;
    for (int y = 0; y + vh <= h; ++y)
        for (int x = 0; x + vw <= w; ++x)
            most = std::max(most, at(x + vw, y + vh) - at(x, y + vh) - at(x + vw, y) + at(x, y));
    return most;
}

// Every tile the level makes the game load: each plane's tiles and, for
// an animated one, every frame its animation steps through.
int64_t DifferentTiles(const TLevel& level, const TTileInfo* info) {
    auto collect = [](const std::vector<uint16_t>& plane, bool zeroIsNone, const std::vector<uint8_t>* steps,
                      std::set<int32_t>& tiles) {
        for (uint16_t v : plane) {
            if (zeroIsNone && v == 0) continue;
            if (!tiles.insert(v).second || !steps) continue;
            // Follow the frames until the animation comes back, leaves the
            // table or runs longer than a table could hold.
            int32_t tile = v;
            for (size_t guard = 0; guard < steps->size() && tile >= 0 && static_cast<size_t>(tile) < steps->size() &&
                                   (*steps)[static_cast<size_t>(tile)] != 0;
                 ++guard) {
                tile = NextAnimationTile(tile, (*steps)[static_cast<size_t>(tile)]);
                if (tile < 0 || !tiles.insert(tile).second) break;
            }
        }
    };
    std::set<int32_t> back, fore;
    collect(level.Planes[0], false, info ? &info->UnmaskedAnimation : nullptr, back);
    collect(level.Planes[1], true, info ? &info->MaskedAnimation : nullptr, fore);
    return static_cast<int64_t>(back.size() + fore.size());
}

// "23-72,98": whether value is in the list.
bool InValueList(const std::string& list, uint16_t value) {
    const char* p = list.c_str();
    while (*p) {
        char* end = nullptr;
        const long first = std::strtol(p, &end, 10);
        if (end == p) return false;
        long last = first;
        p = end;
        if (*p == '-') {
            last = std::strtol(p + 1, &end, 10);
            if (end == p + 1) return false;
            p = end;
        }
        if (value >= first && value <= last) return true;
        while (*p == ',' || *p == ' ') ++p;
    }
    return false;
}

int64_t ValueCount(const TLevel& level, int plane, const std::string& values) {
    if (plane < 0 || plane > 2) return 0;
    int64_t n = 0;
    for (uint16_t v : level.Planes[static_cast<size_t>(plane)])
        if (InValueList(values, v)) ++n;
    return n;
}

}  // namespace

std::vector<std::string> LevelLimitWarnings(const TIniParser& config, const std::string& section, int32_t number,
                                            const TLevel& level, const TTileInfo* tileInfo) {
    std::vector<std::string> warnings;
    if (section.empty() || !config.SectionMap) return warnings;
    auto keys = config.SectionMap->find(UpperCase(section));
    if (keys == config.SectionMap->end()) return warnings;
    auto text = [&](const std::string& key) -> std::string {
        const std::string* v = config.FindValue(section, key);
        return v ? *v : std::string();
    };

    std::vector<TMeasured> measured;
    if (tileInfo && !text("limit_animated_tiles").empty())
        measured.push_back({"limit_animated_tiles", "different animated tiles", DifferentAnimated(level, *tileInfo)});
    if (tileInfo && !text("limit_animated_in_view").empty()) {
        int columns = 0, rows = 0;
        const std::string view = text("limit_view");
        const size_t x = view.find_first_of("xX");
        if (x != std::string::npos) {
            columns = IniTextToInt(view.substr(0, x));
            rows = IniTextToInt(view.substr(x + 1));
        }
        if (columns > 0 && rows > 0)
            measured.push_back({"limit_animated_in_view", "animated tiles in one view of " + view + " tiles",
                                MostAnimatedInView(level, *tileInfo, columns, rows)});
    }
    if (!text("limit_distinct_tiles").empty())
        measured.push_back({"limit_distinct_tiles", "different tiles", DifferentTiles(level, tileInfo)});
    // Any other count: limit_<what>_values over a plane.
    for (const auto& [key, values] : keys->second) {
        const std::string tail = "_VALUES";
        if (!key.starts_with("LIMIT_") || !key.ends_with(tail)) continue;
        const std::string base = key.substr(0, key.size() - tail.size());
        const int plane = IniTextToInt(text(base + "_plane"));
        const int64_t count = ValueCount(level, plane, values) + IniTextToInt(text(base + "_extra"));
        std::string what = text(base + "_name");
        if (what.empty()) what = LowerCase(base.substr(6));
        measured.push_back({base, what, count});
    }

    for (const TMeasured& m : measured) {
        const int64_t limit = IniTextToInt(text(m.Key));
        if (limit <= 0 || m.Count <= limit) continue;
        std::string line = "Level " + std::to_string(number) + " has " + std::to_string(m.Count) + " " + m.What +
                           "; the game takes at most " + std::to_string(limit);
        const std::string source = text(m.Key + "_source");
        if (!source.empty()) line += " (" + source + ")";
        warnings.push_back(line);
    }
    return warnings;
}
