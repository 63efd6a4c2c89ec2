/*
 * Composes a level's file names from one shared stem and reads level and kind back from a Tiled or
 * JSON name. ParseLevelFileName takes more than LevelFileName writes (a directory in front,
 * leading zeros, an extension in any case), so composing its result again need not give the name
 * that was read.
 */
#include "names/level_names.h"

#include <algorithm>

namespace {
const std::string kLevel = "Level ";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}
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
    // The name alone: whatever directory stands before it is not part of it.
    const size_t slash = name.find_last_of('/');
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string stem = file.substr(0, dot), ext = Lower(file.substr(dot + 1));
    TLevelFileName parsed;
    if (ext == "tmx") parsed.Kind = TLevelFileKind::Tmx;
    else if (ext == "json") parsed.Kind = TLevelFileKind::Json;
    else return std::nullopt;
    // Only the extension was lower-cased, so the stem must match in case: "level 3.tmx" is
    // refused.
    if (!stem.starts_with(kLevel)) return std::nullopt;
    const std::string number = stem.substr(kLevel.size());
    // Three digits at most keep stoi in range. "Level 007.TMX" gives level 7, while "Level 3 .tmx"
    // fails on its blank.
    if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    parsed.Level = std::stoi(number);
    return parsed;
}
