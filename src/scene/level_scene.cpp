/*
 * Gets one level out of a loaded game and reads its cells and objects. DecodeLevel picks the
 * decoder, and the map it loads is then read by plane role, which RolePlane turns into a plane of
 * that map. LevelObjects joins the objects' plane with the object table's names and with the
 * pictures held in the graphics, so the graphics must be loaded first for sprites to appear.
 */
#include "scene/level_scene.h"

#include "platform/stream.h"

std::string ShownLevelName(const std::string& raw) {
    size_t begin = 0, end = raw.size();
    while (begin < end && static_cast<unsigned char>(raw[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= ' ') --end;
    // A name of nothing but blanks ends with begin equal to end and gives "".
    return raw.substr(begin, end - begin);
}

bool UsableLevel(const TMaphead& head, int32_t level) {
    if (level < 0 || static_cast<size_t>(level) >= head.LevelOffsets.size()) return false;
    const int32_t offset = head.LevelOffsets[static_cast<size_t>(level)];
    return offset != 0 && offset != -1;
}

bool HasWholePlanes(const TGalaxyMap& map) {
    const size_t cells = static_cast<size_t>(map.Width) * map.Height;
    // A map without planes passes too; LevelObjects still stops there, as RolePlane then gives
    // null.
    for (const auto& plane : map.Planes)
        if (plane.size() < cells) return false;
    return true;
}

TLevelLoad DecodeLevel(const TLoadedGame& game, int32_t level) {
    // The range check also keeps the narrowing to uint8_t below from changing the number.
    if (level < 0 || level >= kLevelSlots) return {};
    const auto n = static_cast<uint8_t>(level);
    // The levels come from the map file's bytes as the loader read them; the
    // file is not opened again.
    const StreamPtr bytes = OpenOrigin(game.Map);
    if (!bytes) return UnreadableMapFile(game.MapFile);
    const Source source(*bytes, game.MapFile);
    // The dictionary is asked first: with one, IsMapTemp plays no part.
    if (game.MapDict) return LoadMapHuffman(source, game.Maphead, game.MapDict, n);
    return LoadMap(source, game.Maphead, n, !game.IsMapTemp);
}

const std::vector<uint16_t>* RolePlane(const TGalaxyMap& map, const TPlaneRoles& roles, PlaneRole role) {
    const int32_t plane = roles.PlaneOf(role);
    if (plane < 0 || static_cast<size_t>(plane) >= map.Planes.size()) return nullptr;
    return &map.Planes[static_cast<size_t>(plane)];
}

uint16_t RoleValue(const TGalaxyMap& map, const TPlaneRoles& roles, PlaneRole role, size_t at) {
    const std::vector<uint16_t>* plane = RolePlane(map, roles, role);
    // A cell past the plane's end also reads as 0, so 0 does not prove an empty cell.
    return plane && at < plane->size() ? (*plane)[at] : 0;
}

std::vector<TSceneObject> LevelObjects(const TGalaxyMap& map, const TSceneGraphics& graphics,
                                       const TObjectSpriteInfo* names) {
    std::vector<TSceneObject> objects;
    const std::vector<uint16_t>* plane = RolePlane(map, graphics.Roles, PlaneRole::Objects);
    if (!HasWholePlanes(map) || !plane) return objects;
    for (int32_t y = 0; y < map.Height; ++y)
        for (int32_t x = 0; x < map.Width; ++x) {
            // In bounds because the planes are whole: at width 64, cell (3, 2) is index 131.
            const uint16_t o = (*plane)[static_cast<size_t>(y) * map.Width + x];
            if (o == 0) continue;
            TSceneObject object;
            object.X = x;
            object.Y = y;
            object.Value = o;
            if (names) {
                object.Name = names->NameOf(o);
                object.Type = names->TypeOf(o);
                object.Label = names->LabelOf(o);
                object.Fields = names->FieldsOf(o);
            }
            // Without a sprite the object is still listed, its Sprite, Picture and Key left at -1.
            if (const TObjectSprite* sprite = graphics.SpriteFor(o)) {
                object.Sprite = sprite->Sprite;
                object.Picture = sprite->Picture;
                object.Key = sprite->Key;
                object.DX = sprite->DX;
                object.DY = sprite->DY;
            }
            objects.push_back(object);
        }
    return objects;
}
