/*
 * Turns a level's planes into a list of objects that carry their own names and drawing data.
 * LevelObjects finds the objects' plane through the role lookup, walks it row by row and joins
 * each non-zero value with the object table, if one is given, and with the prepared graphics.
 * Nothing is kept between calls.
 */
#include "scene/level_scene.h"

std::string ShownLevelName(const std::string& raw) {
    // The casts keep bytes from 0x80 up out of the trim where char is signed: as negative numbers
    // they would count as blanks. A name of blanks alone ends with begin equal to end and gives an
    // empty string.
    size_t begin = 0, end = raw.size();
    while (begin < end && static_cast<unsigned char>(raw[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= ' ') --end;
    return raw.substr(begin, end - begin);
}

const std::vector<uint16_t>* RolePlane(const TLevel& map, const TPlaneRoles& roles, TPlaneRole role) {
    const int32_t plane = roles.PlaneOf(role);
    if (plane < 0 || static_cast<size_t>(plane) >= map.Planes.size()) return nullptr;
    return &map.Planes[static_cast<size_t>(plane)];
}

uint16_t RoleValue(const TLevel& map, const TPlaneRoles& roles, TPlaneRole role, size_t at) {
    const std::vector<uint16_t>* plane = RolePlane(map, roles, role);
    return plane && at < plane->size() ? (*plane)[at] : 0;
}

std::vector<TSceneObject> LevelObjects(const TLevel& map, const TSceneGraphics& graphics,
                                       const TObjectSpriteInfo* names) {
    std::vector<TSceneObject> objects;
    const std::vector<uint16_t>* plane = RolePlane(map, graphics.Roles, TPlaneRole::Objects);
    if (!HasWholePlanes(map) || !plane) return objects;
    for (int32_t y = 0; y < map.Height; ++y)
        for (int32_t x = 0; x < map.Width; ++x) {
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
            // A value without a picture still becomes an object, with Sprite, Picture and Key left
            // at -1.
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
