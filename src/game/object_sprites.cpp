#include "game/object_sprites.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr int32_t kMaxObjectNumber = 65535;
const std::string kNoName;

// A level is at most 65,535 cells of 16 pixels across, about 2^20 pixels; a
// sprite moved further than that lies outside every level. Offsets are held
// within that distance when read, so that every position computed from them
// (cell corner + the sprite's own origin + this offset, in the viewer, the
// level images and the Tiled maps) stays far inside 32 bits.
constexpr int32_t kMaxSpriteOffset = 1 << 20;

// A direction by its name, in any case; -1 for anything else.
int32_t FacingOf(const std::string& text) {
    static const char* const kNames[] = {"north", "east", "south", "west"};
    for (int32_t f = 0; f < 4; ++f) {
        const std::string name = kNames[f];
        if (text.size() == name.size() &&
            std::equal(text.begin(), text.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return f;
    }
    return -1;
}

int32_t SpriteOffset(TIniParser& ini, const std::string& section, const std::string& key) {
    return std::clamp(ini.GetInt(section, key, 0), -kMaxSpriteOffset, kMaxSpriteOffset);
}
}  // namespace

const std::string& TObjectSpriteInfo::NameOf(uint16_t o) const { return o < Names.size() ? Names[o] : kNoName; }

TObjectSpriteInfoPtr LoadObjectSprites(TIniParser* ini, const std::string& section) {
    auto info = std::make_shared<TObjectSpriteInfo>();
    info->MaxObject = -1;
    if (!ini) return info;
    info->MaxObject = ini->GetInt(section, "max_object", -1);
    if (info->MaxObject < 0) return info;
    // Object numbers are 16-bit plane values: a larger "max_object" (a typo
    // in a hand-written SPRITES.INI) could never be drawn and would only
    // allocate without bound, so the table stops at the largest plane value.
    if (info->MaxObject > kMaxObjectNumber) info->MaxObject = kMaxObjectNumber;
    const size_t count = static_cast<size_t>(info->MaxObject) + 1;
    info->SpriteNumbers.resize(count);
    info->SpriteXOffs.resize(count);
    info->SpriteYOffs.resize(count);
    info->Names.resize(count);
    info->PictureNumbers.resize(count);
    info->Marks.resize(count);
    info->PictureBackground = ini->GetInt(section, "picture_background", -1);
    for (size_t i = 0; i < count; ++i) {
        const std::string key = "object" + std::to_string(i);
        info->SpriteNumbers[i] = ini->GetInt(section, key + ".sprite", -1);
        info->SpriteXOffs[i] = SpriteOffset(*ini, section, key + ".xoff");
        info->SpriteYOffs[i] = SpriteOffset(*ini, section, key + ".yoff");
        info->Names[i] = ini->GetString(section, key + ".name", "");
        info->PictureNumbers[i] = ini->GetInt(section, key + ".picture", -1);
        info->Marks[i] = FacingOf(ini->GetString(section, key + ".mark", ""));
    }
    return info;
}
