// The pictures a game's levels are made of, read once per run: the 16x16
// tilesets (or, for a page-file game, the shrunk walls of its page file) and
// one picture per object number of the object sprite table (its sprite, or
// for a game that draws actors as pictures its archive picture at the map's
// scale; the facing marked where the table asks), with the offset at which
// it is drawn. Plain bitmaps: no window is needed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "game/loaded_game.h"
#include "image/bitmap.h"
#include "jobs/job_pool.h"
#include "platform/write_report.h"

class TVSwap;

// The picture of one object number: a sprite, or an archive picture shrunk
// to the map's scale (scene/object_pictures.h), either possibly with the
// object's facing marked on it.
struct TObjectSprite {
    int32_t Sprite = -1;  // the sprite's index among the archive's (or the page file's) sprites
    TBitmapPtr Bitmap;    // null when the sprite could not be read or has no pixels
    // The picture's top-left corner from the top-left corner of the object's cell.
    int32_t DX = 0, DY = 0;
    int32_t Picture = -1;  // with no sprite: the index among the archive's pictures
    int32_t Mark = -1;     // the facing marked on it (TFacing), -1 for none
    // One number per distinct picture, shared by the objects that show the
    // same one: the sprite number for a sprite as the game holds it, a
    // number past every sprite for a picture or a marked sprite (numbered
    // in the order of the first object showing each).
    int32_t Key = -1;
};

struct TSceneGraphics {
    TBitmapPtr UnmaskedTiles, MaskedTiles;  // one column of 16x16 cells
    int32_t UnmaskedCount = 0, MaskedCount = 0;
    std::shared_ptr<TVSwap> VSwap;  // the page file whose walls stand in for the tilesets
    std::string VSwapPath;          // where it was read from
    // Per unmasked tile, whether it shows a picture; empty: every tile does.
    // A value without a picture is drawn as its number (scene/cell_shows.h).
    std::vector<bool> UnmaskedPictured;
    std::vector<TObjectSprite> Objects;  // by object number, up to the table's largest
    // Which plane each layer shows (the game's roles, copied when loaded).
    TPlaneRoles Roles;
    // Sprites decoded for Objects: each once, its bitmap shared by every
    // object that shows it.
    int32_t DecodedSprites = 0;

    // The picture of object o; null for object 0 and for one without a picture.
    const TObjectSprite* SpriteFor(uint16_t o) const;
};

// The message of a game without any tile graphics.
extern const char* const kNoTileGraphicsMessage;

// The cells of a tileset that can be drawn: count, cut to the bitmap's cells;
// 0 without a bitmap with pixels.
int32_t UsableTileCount(const TBitmapPtr& tiles, int32_t count);

// Reads the tilesets (falling back on the page file) and the object sprites,
// logging each step. Fails with kNoTileGraphicsMessage when there are no
// tile graphics at all (logged), or with the page file's reason when it ends
// before its pages; the caller tells the user the reason and ends.
TStatus LoadSceneGraphics(const TLoadedGame& game, TSceneGraphics& graphics);

// Every graphic of the archive into dir, and the page file's walls, sprites
// and sounds when one is loaded. The report counts the files written, names
// those that could not be written and lists the archive's chunks that gave
// no file.
void ExportGameGraphics(const TLoadedGame& game, const TSceneGraphics& graphics, const std::string& dir,
                        TWriteReport& report);
void ExportGameGraphics(const TLoadedGame& game, const TSceneGraphics& graphics, const std::string& dir);
// The same with the archive's files encoded and written on the given pool
// (not necessarily finished on return; the report is filled as they are).
void ExportGameGraphics(const TLoadedGame& game, const TSceneGraphics& graphics, const std::string& dir, TJobPool& pool,
                        TWriteReport& report);
