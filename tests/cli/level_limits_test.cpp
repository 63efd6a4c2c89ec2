// An edited level past one of its game's limits: import warns with the
// level, the count and the game's limit and still writes; --strict refuses
// and writes nothing. The Keen 4 edits are the three that stop the game
// under DOSBox (too many different animated tiles, too many animated tiles
// in one view, too many different tiles for the memory).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "export_run.h"
#include "leveljson/level_json_reader.h"
#include "leveljson/level_json_writer.h"
#include "maps/level.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

TLevelJson ReadDoc(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    TOutcome<TLevelJson> doc = ParseLevelJson(bytes, path);
    EXPECT_TRUE(doc) << doc.error();
    return doc ? *doc : TLevelJson{};
}

// The tiles the game animates, as the shipped levels' documents list them
// (an animation_next other than the tile itself), unmasked and masked.
struct TAnimated {
    std::vector<uint16_t> Unmasked, Masked;
};

TAnimated AnimatedTiles(const std::string& dir) {
    std::set<uint16_t> u, m;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        TLevelJson doc = ReadDoc(e.path().string());
        auto take = [](const std::optional<std::vector<TLevelJsonTileInfo>>& list, std::set<uint16_t>& into) {
            if (!list) return;
            for (const TLevelJsonTileInfo& t : *list)
                for (const auto& [name, value] : t.Values)
                    if (name == "animation_next" && value != t.Tile) into.insert(t.Tile);
        };
        take(doc.UnmaskedTileInfo, u);
        take(doc.MaskedTileInfo, m);
    }
    return {{u.begin(), u.end()}, {m.begin(), m.end()}};
}

struct TCase {
    const char* name;
    const char* Map;
    int Level;
    std::function<void(TLevel&, const TAnimated&)> Edit;
    const char* Warning;  // what the warning must say
};

}  // namespace

TEST(LevelLimits, EditsPastAGamesLimitWarnAndStrictRefuses) {
    QUILL_NEEDS_DATA("keen4", "wolf3d");
    const std::vector<TCase> cases = {
        {"different animated tiles", "keen4/GAMEMAPS.CK4", 0,
         [](TLevel& l, const TAnimated& a) {
             // Every animated tile once, spread over the rows so that no view holds many.
             ASSERT_GT(a.Unmasked.size() + a.Masked.size(), 66u);
             size_t cell = 0;
             for (uint16_t t : a.Unmasked) l.Planes[0][cell += 7] = t;
             for (uint16_t t : a.Masked) l.Planes[1][cell += 7] = t;
         },
         "different animated tiles; the game takes at most 65 (MAXANIMTYPES in ID_RF.C"},
        {"animated tiles in view", "keen4/GAMEMAPS.CK4", 0,
         [](TLevel& l, const TAnimated& a) {
             // A block of 10 x 10 of one animated tile near the start.
             for (int y = 30; y < 40; ++y)
                 for (int x = 30; x < 40; ++x) l.Planes[0][static_cast<size_t>(y * l.Width + x)] = a.Unmasked[0];
         },
         "animated tiles in one view of 21x14 tiles; the game takes at most 90 (MAXANIMTILES in ID_RF.C"},
        {"different tiles", "keen4/GAMEMAPS.CK4", 0,
         [](TLevel& l, const TAnimated& a) {
             // 1,217 different still tiles in the background.
             const std::set<uint16_t> animated(a.Unmasked.begin(), a.Unmasked.end());
             size_t cell = 0;
             for (uint16_t t = 0; t < 1296 && cell < 1217; ++t)
                 if (!animated.count(t)) l.Planes[0][cell++] = t;
         },
         "different tiles; the game takes at most 880 (the memory for the level's tiles"},
        {"doors", "wolf3d/GAMEMAPS.WL1", 0,
         [](TLevel& l, const TAnimated&) {
             for (size_t cell = 0; cell < 65; ++cell) l.Planes[0][cell] = 90;
         },
         "doors; the game takes at most 64 (MAXDOORS in WL_DEF.H"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string map = DataPath(c.Map);
        ASSERT_EQ(Export({"json", map, dir / "shipped"}).Status, 0);
        const TAnimated animated = AnimatedTiles(dir / "shipped");
        const std::string level = "Level " + std::to_string(c.Level) + ".json";
        TLevelJson doc = ReadDoc(dir / "shipped/" + level);
        TLevel edited{doc.Width, doc.Height, doc.Name, doc.Planes};
        c.Edit(edited, animated);
        fs::create_directories(dir / "edit");
        const std::string text = LevelJson(c.Level, edited);
        WriteFileBytes(dir / "edit/" + level, {text.begin(), text.end()});

        TExportRun warned = Export({"import", map, dir / "edit", dir / "out"});
        EXPECT_EQ(warned.Status, 0) << warned.Err;
        EXPECT_NE(warned.Err.find("warning: Level " + std::to_string(c.Level) + " has "), std::string::npos)
            << warned.Err;
        EXPECT_NE(warned.Err.find(c.Warning), std::string::npos) << warned.Err;
        EXPECT_TRUE(fs::exists(dir / "out"));

        TExportRun strict = Export({"import", map, dir / "edit", dir / "strict", "--strict"});
        EXPECT_EQ(strict.Status, 1);
        EXPECT_NE(strict.Err.find(c.Warning), std::string::npos) << strict.Err;
        EXPECT_FALSE(fs::exists(dir / "strict"));
    }
}

// Every shipped level is within its game's limits as they are counted (some
// close to them: a Keen 4 level has 62 different animated tiles, one view 80
// animated tiles): each changed in a plane no limit counts imports with
// --strict and without a warning.
TEST(LevelLimits, TheShippedLevelsKeepTheirGamesLimits) {
    QUILL_NEEDS_DATA("keen4", "wolf3d");
    const struct {
        const char* Map;
        size_t Plane;           // the plane of the corner changed
        uint16_t value, Other;  // values of it that no limit counts (a marker, two walls)
    } games[] = {{"keen4/GAMEMAPS.CK4", 2, 31, 0}, {"wolf3d/GAMEMAPS.WL1", 0, 1, 2}};
    for (const auto& g : games) {
        SCOPED_TRACE(g.Map);
        TTempDir dir;
        const std::string map = DataPath(g.Map);
        ASSERT_EQ(Export({"json", map, dir / "shipped"}).Status, 0);
        fs::create_directories(dir / "edit");
        size_t levels = 0;
        for (const auto& e : fs::directory_iterator(dir / "shipped")) {
            if (e.path().extension() != ".json") continue;
            TLevelJson doc = ReadDoc(e.path().string());
            TLevel level{doc.Width, doc.Height, doc.Name, doc.Planes};
            uint16_t& corner = level.Planes[g.Plane][0];
            corner = corner == g.value ? g.Other : g.value;
            const std::string text = LevelJson(doc.Level, level);
            WriteFileBytes(dir / "edit/" + e.path().filename().string(), {text.begin(), text.end()});
            ++levels;
        }
        ASSERT_GT(levels, 5u);
        TExportRun run = Export({"import", map, dir / "edit", dir / "out", "--strict"});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err.find("warning"), std::string::npos) << run.Err;
        size_t changed = 0;
        for (size_t at = run.Out.find("Changed: Level "); at != std::string::npos;
             at = run.Out.find("Changed: Level ", at + 1))
            ++changed;
        EXPECT_EQ(changed, levels) << run.Out;  // every level was measured
    }
}
