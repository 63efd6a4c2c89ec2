/*
 * Measures a level's planes against width times height, either for reading every cell or for
 * storing, where the first obstacle found is returned as the failure.
 */
#include "maps/level.h"

#include "maps/level_header.h"

// Longer planes pass; an empty one fails unless the level has no cells.
bool HasWholePlanes(const TLevel& level) {
    const size_t cells = static_cast<size_t>(level.Width) * level.Height;
    for (const auto& plane : level.Planes)
        if (plane.size() < cells) return false;
    return true;
}

TStatus CheckStorable(const TLevel& level) {
    const uint32_t cells = uint32_t{level.Width} * level.Height;
    const std::string size = std::to_string(level.Width) + " x " + std::to_string(level.Height);
    if (cells == 0) return TStatus::Fail("a level of " + size + " tiles holds nothing; a level is at least 1 x 1");
    if (cells > kMaxLevelCells)
        return TStatus::Fail(size + " is " + std::to_string(cells) + " tiles, more than the " +
                             std::to_string(kMaxLevelCells) +
                             " a level can hold (a plane's length in bytes is stored in 16 bits)");
    for (size_t p = 0; p < 3; ++p) {
        const auto& plane = level.Planes[p];
        // An empty plane passes here, unlike in HasWholePlanes; any other must match exactly, so
        // 64 x 64 takes 0 or 4096 values, not 4097.
        if (!plane.empty() && plane.size() != cells)
            return TStatus::Fail("plane " + std::to_string(p) + " holds " + std::to_string(plane.size()) +
                                 " values for " + size + " tiles");
    }
    // Counted in bytes; a name of exactly kLevelNameSize still passes.
    if (level.Name.size() > kLevelNameSize)
        return TStatus::Fail("the name \"" + level.Name + "\" is longer than the 16 bytes a level header holds");
    return {};
}
