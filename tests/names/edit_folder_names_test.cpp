// The claim of an edit folder's entry names: ours exactly, ours in
// another spelling (refused by the registry), or none of ours; and two
// spellings of one graphics or audio file meeting at one key.
#include <gtest/gtest.h>

#include "names/edit_folder_names.h"

namespace {

constexpr bool kExact = true, kNear = false;

TEST(EditFolderNames, EachNameIsClaimedByOneKindOrNone) {
    using S = TEditScope;
    using K = TEditKind;
    struct Case {
        TEditScope scope;
        const char* name;
        TEditKind kind;
        bool exact;
        int64_t number;
    } cases[] = {
        {S::Levels, "Level 3.tmx", K::Level, kExact, 3},
        {S::Levels, "Level 3.TMX", K::Level, kNear, -1},
        {S::Levels, "level 3.tmx", K::Level, kNear, -1},
        {S::Levels, "Level 03.json", K::Level, kNear, -1},
        {S::Levels, "Level 1.tmj", K::Level, kNear, -1},
        {S::Levels, "Level 1 .tmx", K::Level, kNear, -1},
        {S::Levels, "Level 4294967297.tmx", K::Level, kNear, -1},
        {S::Levels, "Level \xEF\xBC\x91.tmx", K::Level, kNear, -1},  // a full-width 1
        {S::Levels, "Levels.json", K::None, kNear, -1},
        {S::Levels, "unmasked.tsx", K::Tileset, kExact, -1},
        {S::Levels, "masked.png", K::TiledFile, kExact, -1},
        {S::Levels, "sprite 408 north.png", K::TiledFile, kExact, -1},
        {S::Levels, "picture 79.png", K::TiledFile, kExact, -1},
        {S::Levels, "marker 0.png", K::TiledFile, kExact, -1},
        {S::Levels, "levels.tiled-project", K::TiledFile, kExact, -1},
        {S::Levels, "graphics", K::GraphicsFolder, kExact, -1},
        {S::Levels, "audio", K::AudioFolder, kExact, -1},
        {S::Levels, "Level 3.png", K::None, kNear, -1},  // a level picture is not read back
        {S::Levels, "sprite 07.png", K::None, kNear, -1},
        {S::Levels, "notes.txt", K::None, kNear, -1},
        {S::Graphics, "UNMASKED 12.PNG", K::Graphics, kExact, 12},
        {S::Graphics, "masked 0.png", K::Graphics, kExact, 0},  // read in any case
        {S::Graphics, "SPRITE 5.PNG", K::Graphics, kExact, 5},
        {S::Graphics, "sprite5.png", K::PageFile, kExact, 5},
        {S::Graphics, "TILE16M.PNG", K::Graphics, kExact, -1},
        {S::Graphics, "FONT 2.PNG", K::Graphics, kExact, 2},
        {S::Graphics, "CHUNK 4740.TXT", K::Graphics, kExact, 4740},
        {S::Graphics, "CHUNK 05.BIN", K::Graphics, kNear, -1},
        {S::Graphics, "CHUNK +5.BIN", K::Graphics, kNear, -1},
        {S::Graphics, "CHUNK  5.BIN", K::Graphics, kNear, -1},
        {S::Graphics, "CHUNK5.BIN", K::Graphics, kNear, -1},
        {S::Graphics, "wall9999.png", K::PageFile, kExact, 9999},
        {S::Graphics, "sound00.wav", K::PageFile, kNear, -1},
        {S::Graphics, "wall_3.png", K::PageFile, kNear, -1},
        {S::Graphics, "wallpaper.png", K::None, kNear, -1},
        {S::Graphics, "CHUNK 5.WAV", K::None, kNear, -1},  // an audio name in the graphics export
        {S::Graphics, "Level 1.tmx", K::None, kNear, -1},
        {S::Audio, "CHUNK 5.BIN", K::Audio, kExact, 5},
        {S::Audio, "chunk 156.imf", K::Audio, kExact, 156},
        {S::Audio, "CHUNK 5.WLF", K::Audio, kExact, 5},
        {S::Audio, "CHUNK 2 JUMPSND.WAV", K::Audio, kExact, 2},
        {S::Audio, "CHUNK 2 jumpsnd.wav", K::Audio, kNear, -1},  // the name in upper case, as written
        {S::Audio, "CHUNK 05.BIN", K::Audio, kNear, -1},
        {S::Audio, "audio.json", K::Audio, kExact, -1},
        {S::Audio, "CHUNK 1234567890.BIN", K::Audio, kNear, -1},
        {S::Audio, "CHUNK \xEF\xBC\x95.BIN", K::Audio, kNear, -1},  // a full-width 5
        {S::Audio, "CHUNK 5.TXT", K::None, kNear, -1},
        {S::Audio, "CHUNK 5.BIN~", K::None, kNear, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TEditName claim = ClaimEditName(c.scope, c.name);
        EXPECT_EQ(claim.Kind, c.kind);
        if (c.kind == K::None) continue;
        EXPECT_EQ(claim.Exact, c.exact);
        EXPECT_EQ(claim.Number, c.number);
        EXPECT_EQ(claim.Rule.empty(), c.exact) << claim.Rule;
    }
}

TEST(EditFolderNames, SpellingsOfOneFileShareTheirKey) {
    EXPECT_EQ(ClaimEditName(TEditScope::Audio, "chunk 156.imf").Key, ClaimEditName(TEditScope::Audio, "CHUNK 156.IMF").Key);
    // A chunk's file with and without the chunk's name.
    EXPECT_EQ(ClaimEditName(TEditScope::Audio, "CHUNK 2 JUMPSND.BIN").Key, ClaimEditName(TEditScope::Audio, "CHUNK 2.BIN").Key);
    EXPECT_EQ(ClaimEditName(TEditScope::Graphics, "Unmasked 3.png").Key, "UNMASKED 3.PNG");
    // Level files are named exactly: another case is no second spelling but a refusal.
    EXPECT_FALSE(ClaimEditName(TEditScope::Levels, "Level 3.Tmx").Exact);
}

}  // namespace
