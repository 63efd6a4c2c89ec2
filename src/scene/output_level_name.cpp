/*
 * Converts a level name between its raw header bytes and the form shown in output files. The shown
 * form can lose bytes, so the raw ones are spelled out when the two differ, and an unedited name
 * leads back to them.
 */
#include "scene/output_level_name.h"

#include "scene/level_scene.h"
#include "maps/level_header.h"
#include "streams/hex.h"
#include "base/latin1.h"
#include "streams/quoted_text.h"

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
    // A space goes before each byte but the first: the raw name " A" gives "20 41".
    for (unsigned char c : raw) out += (out.empty() ? "" : " ") + HexString(c, 2);
    return out;
}

std::string NameReadBack(const std::string& latin1, const std::string& originalRaw) {
    // The shown forms are compared, so retyping the same shown text also keeps the original bytes.
    return latin1 == OutputLevelName(originalRaw) ? originalRaw : latin1;
}

std::string LevelNameInMessage(const std::string& latin1) { return QuotedText(Latin1ToUtf8(latin1)); }

TStatus CheckLevelName(const std::string& latin1) {
    if (latin1.size() <= kLevelNameSize) return TStatus::Ok();
    return TStatus::Fail("the name " + LevelNameInMessage(latin1) + " is longer than the " +
                         std::to_string(kLevelNameSize) + " bytes a level header holds");
}
