// The game's TileInfo through the tmx and json exports and the import: an
// untouched export gives the game's bytes back, one value edited in a
// tileset's tile properties or a level document's list changes exactly its
// byte where the game keeps it (the map header's tail, or the executable),
// and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "exe/exe_writer.h"
#include "platform/fs.h"
#include "export_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
using TBytes = std::vector<uint8_t>;

// The first <tile id="N"> of the tileset whose properties hold `property`
// with a value other than `avoid`, and that value replaced by `to`: the tile
// id, -1 for none.
int EditFirstProperty(const std::string& tsxFile, const std::string& property, const std::string& to) {
    std::string tsx = ReadFileText(tsxFile);
    const std::string key = "<property name=\"" + property + "\" type=\"int\" value=\"";
    for (size_t at = tsx.find(key); at != std::string::npos; at = tsx.find(key, at + 1)) {
        const size_t value = at + key.size(), end = tsx.find('"', value);
        if (tsx.compare(value, end - value, to) == 0) continue;
        const size_t tile = tsx.rfind("<tile id=\"", at) + 10;
        const int id = std::stoi(tsx.substr(tile));
        tsx.replace(value, end - value, to);
        WriteFileBytes(tsxFile, TBytes(tsx.begin(), tsx.end()));
        return id;
    }
    return -1;
}

// The positions where a and b differ.
std::vector<size_t> Differences(const TBytes& a, const TBytes& b) {
    std::vector<size_t> at;
    for (size_t k = 0; k < std::max(a.size(), b.size()); ++k)
        if (k >= a.size() || k >= b.size() || a[k] != b[k]) at.push_back(k);
    return at;
}
}  // namespace

// Each game's TileInfo where it keeps it: the file written, the position of
// its first plane in it, the tiles' counts.
TEST(TileInfoImport, OneEditChangesExactlyItsByte) {
    QUILL_NEEDS_DATA("keen4", "kdreams", "cat3d");
    struct TCase {
        const char* name;
        std::string Map;
        std::string Original;  // the file holding the TileInfo, as the game has it
        const char* Written;   // its name in OUTDIR
        size_t Planes;         // the position of the first plane in it
        bool Unpack;           // the file is LZEXE-packed and written unpacked
        const char* Tileset;
        const char* Property;
        size_t PlaneOffset;  // the property's plane, from the first plane
    };
    const TCase cases[] = {
        // Keen Dreams: MAPHEAD, level offsets, 100 header sizes, then 2 x 1440 unmasked bytes; "left" is the
        // fourth masked plane of 1206.
        {"Keen Dreams", DataPath("kdreams/KDREAMS.MAP"), DataPath("kdreams/MAPHEAD.KDR"), "MAPHEAD.KDR", 502, false,
         "masked.tsx", "left", 2 * 1440 + 3 * 1206},
        {"Keen Dreams behaviour", DataPath("kdreams/KDREAMS.MAP"), DataPath("kdreams/MAPHEAD.KDR"), "MAPHEAD.KDR", 502,
         false, "masked.tsx", "behaviour", 2 * 1440 + 5 * 1206},
        {"Keen Dreams animation time", DataPath("kdreams/KDREAMS.MAP"), DataPath("kdreams/MAPHEAD.KDR"), "MAPHEAD.KDR",
         502, false, "unmasked.tsx", "animation_time", 0},
        // Catacomb 3-D: one byte per unmasked tile right after the level offsets.
        {"Catacomb 3-D", DataPath("cat3d/GAMEMAPS.C3D"), DataPath("cat3d/MAPHEAD.C3D"), "MAPHEAD.C3D", 402, false,
         "unmasked.tsx", "animation_next", 0},
        // Keen 4 as shipped keeps it in its executable after the map header (1296 unmasked, 2916 masked tiles).
        {"Keen 4 as shipped", DataPath("keen4/GAMEMAPS.CK4"), DataPath("keen4/KEEN4E.EXE"), "KEEN4E.EXE", 161730, true,
         "masked.tsx", "top", 2 * 1296},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string in = dir / "in", same = dir / "same", out = dir / "out";
        ASSERT_EQ(Export({"tmx", c.Map, in, "--levels", "0"}).Status, 0);
        // Untouched: the game's bytes.
        TExportRun unchanged = Export({"import", c.Map, in, same});
        ASSERT_EQ(unchanged.Status, 0) << unchanged.Err;
        EXPECT_EQ(unchanged.Out.find("TileInfo"), std::string::npos) << unchanged.Out;
        if (c.Unpack) {
            EXPECT_FALSE(fs::exists(same + "/" + c.Written));
        } else {
            EXPECT_EQ(ReadFileBytes(same + "/" + c.Written), ReadFileBytes(c.Original));
        }

        const std::string value = std::string(c.Property) == "animation_next" ? "0" : "77";
        const int tile = EditFirstProperty(in + "/" + c.Tileset, c.Property, value);
        ASSERT_GE(tile, 0);
        TExportRun edited = Export({"import", c.Map, in, out});
        ASSERT_EQ(edited.Status, 0) << edited.Err;
        EXPECT_NE(edited.Out.find("The TileInfo changed."), std::string::npos) << edited.Out;
        TBytes before = ReadFileBytes(c.Original);
        if (c.Unpack) before = UnpackExecutableBytes(before).value();
        const TBytes after = ReadFileBytes(out + "/" + c.Written);
        const size_t at = c.Planes + c.PlaneOffset + static_cast<size_t>(tile);
        EXPECT_EQ(Differences(before, after), std::vector<size_t>{at});
        if (at < after.size() && value != "0") {
            EXPECT_EQ(after[at], 77);
        }
        // The map file is the game's own.
        EXPECT_EQ(ReadFileBytes(out + "/" + FileNameOf(c.Map)), ReadFileBytes(c.Map));
    }
}

// The level document's lists edit the same table; an edit of a tile that the
// tileset beside it also edits to another value is refused.
TEST(TileInfoImport, JsonListsAndTheirDisagreementWithTheTilesets) {
    QUILL_NEEDS_DATA("kdreams");
    const std::string map = DataPath("kdreams/KDREAMS.MAP");
    TTempDir dir;
    const std::string in = dir / "in", out = dir / "out";
    ASSERT_EQ(Export({"json", map, in, "--levels", "0"}).Status, 0);
    const std::string file = in + "/Level 0.json";
    nlohmann::json doc = nlohmann::json::parse(ReadFileText(file));
    ASSERT_TRUE(doc.contains("tileinfo") && !doc["tileinfo"].empty());
    ASSERT_TRUE(doc.contains("tileinfo_unmasked"));
    auto& entry = doc["tileinfo"][0];
    const int tile = entry["tile"];
    entry["top"] = 33;
    const std::string text = doc.dump();
    WriteFileBytes(file, TBytes(text.begin(), text.end()));
    TExportRun r = Export({"import", map, in, out});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const TBytes before = ReadFileBytes(DataPath("kdreams/MAPHEAD.KDR"));
    const TBytes after = ReadFileBytes(out + "/MAPHEAD.KDR");
    const size_t at = 502 + 2 * 1440 + static_cast<size_t>(tile);
    EXPECT_EQ(Differences(before, after), std::vector<size_t>{at});

    // The tilesets beside it say otherwise of that tile.
    const std::string tsxDir = dir / "tsx";
    ASSERT_EQ(Export({"tmx", map, tsxDir, "--levels", "0"}).Status, 0);
    fs::copy_file(tsxDir + "/masked.tsx", in + "/masked.tsx");
    std::string tsx = ReadFileText(in + "/masked.tsx");
    const std::string head = "<tile id=\"" + std::to_string(tile) +
                             "\">\n  <properties>\n   <property name=\"top\" "
                             "type=\"int\" value=\"";
    const size_t at2 = tsx.find(head);
    ASSERT_NE(at2, std::string::npos);
    tsx.replace(at2 + head.size(), tsx.find('"', at2 + head.size()) - at2 - head.size(), "34");
    WriteFileBytes(in + "/masked.tsx", TBytes(tsx.begin(), tsx.end()));
    TExportRun clash = Export({"import", map, in, dir / "clash"});
    EXPECT_NE(clash.Status, 0);
    EXPECT_NE(clash.Err.find("Level 0.json: the TileInfo top of masked tile " + std::to_string(tile) +
                             " is edited to another value in another file"),
              std::string::npos)
        << clash.Err;
    EXPECT_FALSE(fs::exists(dir / "clash"));
}
