// The claim of an edit folder's entry names: ours exactly, ours in
// another spelling (refused by the registry), or none of ours; and two
// spellings of one graphics or audio file meeting at one key.
#include <gtest/gtest.h>

#include "names/edit_folder_names.h"

namespace {

constexpr bool kExact = true, kNear = false;

TEST(EditFolderNames, EachNameIsClaimedByOneKindOrNone) {
    using TS = TEditScope;
    using TK = TEditKind;
    struct TCase {
        TEditScope Scope;
        const char* name;
        TEditKind kind;
        bool Exact;
        int64_t Number;
    } cases[] = {
        {TS::Levels, "Level 3.tmx", TK::Level, kExact, 3},
        {TS::Levels, "Level 3.TMX", TK::Level, kNear, -1},
        {TS::Levels, "level 3.tmx", TK::Level, kNear, -1},
        {TS::Levels, "Level 03.json", TK::Level, kNear, -1},
        {TS::Levels, "Level 1.tmj", TK::Level, kNear, -1},
        {TS::Levels, "Level 1 .tmx", TK::Level, kNear, -1},
        {TS::Levels, "Level 4294967297.tmx", TK::Level, kNear, -1},
        {TS::Levels, "Level \xEF\xBC\x91.tmx", TK::Level, kNear, -1},  // a full-width 1
        {TS::Levels, "Levels.json", TK::None, kNear, -1},
        {TS::Levels, "unmasked.tsx", TK::Tileset, kExact, -1},
        {TS::Levels, "masked.png", TK::TiledFile, kExact, -1},
        {TS::Levels, "sprite 408 north.png", TK::TiledFile, kExact, -1},
        {TS::Levels, "picture 79.png", TK::TiledFile, kExact, -1},
        {TS::Levels, "marker 0.png", TK::TiledFile, kExact, -1},
        {TS::Levels, "levels.tiled-project", TK::TiledFile, kExact, -1},
        {TS::Levels, "graphics", TK::GraphicsFolder, kExact, -1},
        {TS::Levels, "audio", TK::AudioFolder, kExact, -1},
        {TS::Levels, "Level 3.png", TK::None, kNear, -1},  // a level picture is not read back
        {TS::Levels, "sprite 07.png", TK::None, kNear, -1},
        {TS::Levels, "notes.txt", TK::None, kNear, -1},
        {TS::Graphics, "UNMASKED 12.PNG", TK::Graphics, kExact, 12},
        {TS::Graphics, "masked 0.png", TK::Graphics, kExact, 0},  // read in any case
        {TS::Graphics, "SPRITE 5.PNG", TK::Graphics, kExact, 5},
        {TS::Graphics, "sprite5.png", TK::PageFile, kExact, 5},
        {TS::Graphics, "TILE16M.PNG", TK::Graphics, kExact, -1},
        {TS::Graphics, "FONT 2.PNG", TK::Graphics, kExact, 2},
        {TS::Graphics, "CHUNK 4740.TXT", TK::Graphics, kExact, 4740},
        {TS::Graphics, "CHUNK 05.BIN", TK::Graphics, kNear, -1},
        {TS::Graphics, "CHUNK +5.BIN", TK::Graphics, kNear, -1},
        {TS::Graphics, "CHUNK  5.BIN", TK::Graphics, kNear, -1},
        {TS::Graphics, "CHUNK5.BIN", TK::Graphics, kNear, -1},
        {TS::Graphics, "wall9999.png", TK::PageFile, kExact, 9999},
        {TS::Graphics, "sound00.wav", TK::PageFile, kNear, -1},
        {TS::Graphics, "wall_3.png", TK::PageFile, kNear, -1},
        {TS::Graphics, "wallpaper.png", TK::None, kNear, -1},
        {TS::Graphics, "CHUNK 5.WAV", TK::None, kNear, -1},  // an audio name in the graphics export
        {TS::Graphics, "Level 1.tmx", TK::None, kNear, -1},
        {TS::Audio, "CHUNK 5.BIN", TK::Audio, kExact, 5},
        {TS::Audio, "chunk 156.imf", TK::Audio, kExact, 156},
        {TS::Audio, "CHUNK 5.WLF", TK::Audio, kExact, 5},
        {TS::Audio, "CHUNK 2 JUMPSND.WAV", TK::Audio, kExact, 2},
        {TS::Audio, "CHUNK 2 jumpsnd.wav", TK::Audio, kNear, -1},  // the name in upper case, as written
        {TS::Audio, "CHUNK 05.BIN", TK::Audio, kNear, -1},
        {TS::Audio, "audio.json", TK::Audio, kExact, -1},
        {TS::Audio, "CHUNK 1234567890.BIN", TK::Audio, kNear, -1},
        {TS::Audio, "CHUNK \xEF\xBC\x95.BIN", TK::Audio, kNear, -1},  // a full-width 5
        {TS::Audio, "CHUNK 5.TXT", TK::None, kNear, -1},
        {TS::Audio, "CHUNK 5.BIN~", TK::None, kNear, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TEditName claim = ClaimEditName(c.Scope, c.name);
        EXPECT_EQ(claim.Kind, c.kind);
        if (c.kind == TK::None) continue;
        EXPECT_EQ(claim.Exact, c.Exact);
        EXPECT_EQ(claim.Number, c.Number);
        EXPECT_EQ(claim.Rule.empty(), c.Exact) << claim.Rule;
    }
}

TEST(EditFolderNames, SpellingsOfOneFileShareTheirKey) {
    EXPECT_EQ(ClaimEditName(TEditScope::Audio, "chunk 156.imf").Key,
              ClaimEditName(TEditScope::Audio, "CHUNK 156.IMF").Key);
    // A chunk's file with and without the chunk's name.
    EXPECT_EQ(ClaimEditName(TEditScope::Audio, "CHUNK 2 JUMPSND.BIN").Key,
              ClaimEditName(TEditScope::Audio, "CHUNK 2.BIN").Key);
    EXPECT_EQ(ClaimEditName(TEditScope::Graphics, "Unmasked 3.png").Key, "UNMASKED 3.PNG");
    // Level files are named exactly: another case is no second spelling but a refusal.
    EXPECT_FALSE(ClaimEditName(TEditScope::Levels, "Level 3.Tmx").Exact);
}

}  // namespace
