/*
 * Builds the names of output files, those of levels on one common stem, and reads level file names
 * back. Writing and parsing share kLevel, so a changed prefix changes both together.
 */
#include "game/output_names.h"

#include "platform/fs.h"

namespace {
const std::string kLevel = "Level ";
}  // namespace

std::string LevelStem(int32_t level) { return kLevel + std::to_string(level); }

std::string LevelFileName(int32_t level) { return LevelStem(level) + ".png"; }

std::string LevelPlaneFileName(int32_t level, int layer) {
    return LevelStem(level) + " Plane " + std::to_string(layer) + ".png";
}

std::string LevelFileName(int32_t level, TLevelFileKind kind) {
    return LevelStem(level) + (kind == TLevelFileKind::Tmx ? ".tmx" : ".json");
}

std::optional<TLevelFileName> ParseLevelFileName(const std::string& name) {
    const PathParts parts = SplitPath(name);
    const std::string ext = LowerCase(parts.ext);
    TLevelFileName parsed;
    if (ext == "tmx")
        parsed.Kind = TLevelFileKind::Tmx;
    else if (ext == "json")
        parsed.Kind = TLevelFileKind::Json;
    else
        return std::nullopt;
    // Unlike the extension, the prefix is compared with its case: "level 3.tmx" is refused.
    if (!parts.name.starts_with(kLevel)) return std::nullopt;
    const std::string number = parts.name.substr(kLevel.size());
    // At most three digits keep std::stoi within its range, and the digit check refuses the signs
    // and spaces it would accept. "007" gives level 7; "1000" gives none.
    if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    parsed.Level = std::stoi(number);
    return parsed;
}

std::string SpriteImageName(int32_t sprite) { return "sprite " + std::to_string(sprite) + ".png"; }

std::string OutputName(const TFileOrigin& f) { return f.From == TOrigin::Directory ? FileNameOf(f.Path) : f.Name; }
