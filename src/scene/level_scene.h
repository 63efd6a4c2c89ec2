// One level of a loaded game as plain data: its planes and its objects, each
// object with the sprite that stands for it and where that sprite goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/loaded_game.h"
#include "maps/level.h"
#include "scene/scene_graphics.h"

// A level's name as the viewer's level information shows it: the name of
// the level header without the blanks and control characters at its ends.
std::string ShownLevelName(const std::string& raw);

// The plane that holds a role's values in this game (see game/plane_roles.h);
// null for a role the game does not use.
const std::vector<uint16_t>* RolePlane(const TLevel& map, const TPlaneRoles& roles, TPlaneRole role);
// The value of a role at cell index `at`; 0 where the game has no such plane.
uint16_t RoleValue(const TLevel& map, const TPlaneRoles& roles, TPlaneRole role, size_t at);

// An object of the objects' plane (plane 2 in the Keen games, plane 1 in
// Wolfenstein 3-D; a non-zero value) at cell (X, Y).
struct TSceneObject {
    int32_t X = 0, Y = 0;
    uint16_t Value = 0;
    std::string Name;      // the object table's name for Value, "" for none
    std::string Type;      // its object type (TObjectSpriteInfo::TypeOf), "" for none
    std::string Label;     // its marker's label (TObjectSpriteInfo::LabelOf), "" for none
    TObjectFields Fields;  // the fields an encoded value holds
    int32_t Sprite = -1;   // the sprite drawn for it (the archive's or the page file's), -1 for none
    int32_t Picture = -1;  // the archive picture drawn for it instead, -1 for none
    // The key of the picture drawn (TObjectSprite::Key), -1 for none.
    int32_t Key = -1;
    // With a picture: its top-left corner from the cell's top-left corner.
    int32_t DX = 0, DY = 0;
};

// The objects of a level with whole planes, row by row; none otherwise.
// names: the object table whose names they take (none: no names).
std::vector<TSceneObject> LevelObjects(const TLevel& map, const TSceneGraphics& graphics,
                                       const TObjectSpriteInfo* names = nullptr);
