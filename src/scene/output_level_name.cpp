#include "scene/output_level_name.h"

#include "scene/level_scene.h"
#include "maps/level_header.h"
#include "streams/hex.h"
#include "streams/latin1.h"

std::string OutputLevelName(const std::string& raw) {
    std::string name = ShownLevelName(raw);
    for (char& ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) ch = '?';
    }
    return name;
}

std::optional<std::string> RawLevelName(const std::string& raw) {
    if (OutputLevelName(raw) == raw) return std::nullopt;
    std::string out;
    for (unsigned char c : raw) out += (out.empty() ? "" : " ") + HexString(c, 2);
    return out;
}

std::string NameReadBack(const std::string& latin1, const std::string& originalRaw) {
    return latin1 == OutputLevelName(originalRaw) ? originalRaw : latin1;
}

std::string LevelNameInMessage(const std::string& latin1) {
    std::string shown;
    for (size_t i = 0; i < latin1.size() && i < kMessageNameChars; ++i) {
        const auto c = static_cast<unsigned char>(latin1[i]);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            shown += "\\x" + HexString(c, 2);
        else
            shown += static_cast<char>(c);
    }
    std::string out = "\"" + Latin1ToUtf8(shown) + "\"";
    if (latin1.size() > kMessageNameChars) out.insert(out.size() - 1, "...");
    if (latin1.size() > kMessageNameChars) out += " (" + std::to_string(latin1.size()) + " bytes)";
    return out;
}

std::string LevelNameProblem(const std::string& latin1) {
    if (latin1.size() <= kLevelNameSize) return "";
    return "the name " + LevelNameInMessage(latin1) + " is longer than the " + std::to_string(kLevelNameSize) +
           " bytes a level header holds";
}
