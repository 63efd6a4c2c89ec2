// Where each file of a loaded game came from, as the kind assembly records
// it, for the real game sets.
#include <gtest/gtest.h>

#include "startup_test_support.h"

namespace {
// The game directory's path becomes "<dir>", so the expected texts don't depend on where the test
// directory lies. Only a path that starts with it changes; rfind from position 0 tests just that
// prefix.
std::string Relative(std::string path, const std::string& dir) {
    if (path.rfind(dir, 0) == 0) path.replace(0, dir.size(), "<dir>");
    return path;
}

// One line per file: name, origin, and where.
std::string Describe(const std::vector<TFileOrigin>& files, const std::string& dir) {
    // Lines keep the order of the vector, so comparing the whole text also checks the order of the
    // files and that none is extra or absent.
    std::string out;
    for (const TFileOrigin& f : files) {
        out += f.Name + " ";
        switch (f.From) {
            case TOrigin::Directory: out += "beside " + Relative(f.Path, dir); break;
            // Position and size are printed only here; a file beside the game is told by its path,
            // and one from the configuration by its section.
            case TOrigin::Executable:
                out += "in " + f.Executable + " [" + f.Section + "] at " + std::to_string(f.Position) + " size " +
                       std::to_string(f.Size);
                break;
            case TOrigin::Configuration: out += "configuration [" + f.Section + "]"; break;
            case TOrigin::MapheadTail: out += "map header tail"; break;
            case TOrigin::Missing: out += "missing"; break;
        }
        out += "\n";
    }
    return out;
}

TEST(FileOrigins, Keen4AsShippedComesFromTheExecutable) {
    QUILL_NEEDS_DATA("keen4");
    TGameDir dir;
    CopyKeen4Shipped(dir);
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.CK4"}, {"ok"}, ShippedConfig());
    // Stops here on a failed start, before the configuration is dereferenced below.
    ASSERT_TRUE(run.HandedOver);
    TIniParser& config = *run.state.Game.Config;
    // The expected section, positions and sizes are read from the same configuration the game was
    // started with, so the test checks that the records agree with it, not that its numbers are
    // right.
    const std::string section = config.GetString("E.CK4", "263488", "");
    ASSERT_FALSE(section.empty());
    // For "maphead" this reads maphead_pos and maphead_siz. A key that is absent shows as -2 in
    // the expected text. The line break is included, as Describe ends every line with one.
    auto at = [&](const std::string& key) {
        return " at " + std::to_string(config.GetInt(section, key + "_pos", -2)) + " size " +
               std::to_string(config.GetInt(section, key + "_siz", -2)) + "\n";
    };
    const std::string in = "in KEEN4E.EXE [" + section + "]";
    EXPECT_EQ(Describe(run.state.Game.Files, dir.path()),
              "GAMEMAPS.CK4 beside <dir>/GAMEMAPS.CK4\n"
              "EGAGRAPH.CK4 beside <dir>/EGAGRAPH.CK4\n"
              "EGADICT.CK4 " +
                  in + at("xgadict") + "EGAHEAD.CK4 " + in + at("xgahead") + "MAPHEAD.CK4 " + in + at("maphead") +
                  "GFXINFOE.CK4 configuration [" + section +
                  "]\n"
                  "TILEINFO " +
                  in + at("tileinfo"));
}

// The configuration text is empty here, so no origin can name one of its sections. With the
// question cancelled, no TILEINFO line is expected.
TEST(FileOrigins, Keen4FilesAreAllBesideTheMapFile) {
    QUILL_NEEDS_DATA("keen4-files");
    TGameDir dir;
    CopyKeen4Files(dir);
    // Its map header has no TileInfo after the level offsets, and no file is chosen.
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
    ASSERT_TRUE(run.HandedOver);
    EXPECT_EQ(Describe(run.state.Game.Files, dir.path()),
              "GAMEMAPS.CK4 beside <dir>/GAMEMAPS.CK4\n"
              "EGAGRAPH.CK4 beside <dir>/EGAGRAPH.CK4\n"
              "EGADICT.CK4 beside <dir>/EGADICT.CK4\n"
              "EGAHEAD.CK4 beside <dir>/EGAHEAD.CK4\n"
              "MAPHEAD.CK4 beside <dir>/MAPHEAD.CK4\n"
              "GFXINFOE.CK4 beside <dir>/GFXINFOE.CK4\n");
}

TEST(FileOrigins, KeenDreamsArchiveUnderTheGamesName) {
    QUILL_NEEDS_DATA("kdreams");
    TGameDir dir;
    CopyKeenDreams(dir);
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "KDREAMS.MAP"}, {}, "");
    ASSERT_TRUE(run.HandedOver);
    // A file that wasn't found keeps its line, marked missing, and the start still hands over
    // without it.
    EXPECT_EQ(Describe(run.state.Game.Files, dir.path()),
              "KDREAMS.MAP beside <dir>/KDREAMS.MAP\n"
              "KDREAMS.EGA beside <dir>/KDREAMS.EGA\n"
              "EGADICT.KDR beside <dir>/EGADICT.KDR\n"
              "EGAHEAD.KDR beside <dir>/EGAHEAD.KDR\n"
              "MAPHEAD.KDR beside <dir>/MAPHEAD.KDR\n"
              "MAPDICT.KDR beside <dir>/MAPDICT.KDR\n"
              "GFXINFOE.KDR missing\n");
}
}  // namespace
