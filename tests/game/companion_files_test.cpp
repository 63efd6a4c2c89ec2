// The names of the files beside a map file, Keen Dreams' own names included.
#include <gtest/gtest.h>

#include "game/companion_files.h"
#include "platform/fs.h"
#include "test_support.h"

namespace {
// Keen Dreams' naming, as the shipped configuration gives it.
const TFileNaming* KeenDreams() { return NamingOfSuffix(ShippedFileNamings(), ".KDR"); }

TEST(CompanionFiles, NamesByKindAndSuffix) {
    struct Case {
        TCompanion file;
        GraphKind kind;
        const char* suffix;
        const char* name;
        const char* keenDreams;
    } cases[] = {
        {TCompanion::Graph, GraphKind::EGA, ".CK4", "EGAGRAPH.CK4", "KDREAMS.EGA"},
        {TCompanion::Graph, GraphKind::VGA, ".WL1", "VGAGRAPH.WL1", ""},
        {TCompanion::Graph, GraphKind::CGA, "", "CGAGRAPH", ""},
        {TCompanion::Dict, GraphKind::CGA, ".KDR", "CGADICT.KDR", ""},
        {TCompanion::Head, GraphKind::VGA, ".WL6", "VGAHEAD.WL6", ""},
        {TCompanion::GfxInfo, GraphKind::EGA, ".CK6", "GFXINFOE.CK6", ""},
        {TCompanion::MapHead, GraphKind::VGA, ".WL1", "MAPHEAD.WL1", ""},
        {TCompanion::MapDict, GraphKind::EGA, ".KDR", "MAPDICT.KDR", ""},
        {TCompanion::Audio, GraphKind::EGA, ".CK4", "AUDIO.CK4", "KDREAMS.AUD"},
    };
    ASSERT_TRUE(KeenDreams());
    for (const Case& c : cases) {
        EXPECT_EQ(CompanionName(c.file, c.kind, c.suffix), c.name);
        EXPECT_EQ(OwnCompanionName(c.file, c.kind, KeenDreams()), c.keenDreams) << c.name;
    }
}

TEST(CompanionFiles, FoundInAnyCaseAndUnderKeenDreamsName) {
    TempDir dir;
    WriteFileBytes(dir / "egadict.kdr", {1});
    WriteFileBytes(dir / "KDreams.Ega", {1});
    const std::string d = dir.path() + "/";
    EXPECT_EQ(FileNameOf(FindCompanion(d, TCompanion::Dict, GraphKind::EGA, ".KDR", KeenDreams())), "egadict.kdr");
    EXPECT_EQ(FileNameOf(FindCompanion(d, TCompanion::Graph, GraphKind::EGA, ".KDR", KeenDreams())), "KDreams.Ega");
    EXPECT_EQ(FindCompanion(d, TCompanion::Graph, GraphKind::CGA, ".KDR", KeenDreams()), "");
    EXPECT_EQ(FindCompanion(d, TCompanion::Head, GraphKind::EGA, ".KDR", KeenDreams()), "");
    // The usual name comes first.
    WriteFileBytes(dir / "EGAGRAPH.KDR", {1});
    EXPECT_EQ(FileNameOf(FindCompanion(d, TCompanion::Graph, GraphKind::EGA, ".KDR", KeenDreams())), "EGAGRAPH.KDR");
}

TEST(CompanionFiles, PageFileIsVswapElseGfxtiles) {
    TempDir dir;
    const std::string d = dir.path() + "/";
    WriteFileBytes(dir / "gfxtiles.wl6", {1});
    EXPECT_EQ(FileNameOf(FindPageFile(d, ".WL6")), "gfxtiles.wl6");
    EXPECT_EQ(FindPageFile(d, ".XYZ"), "");
    WriteFileBytes(dir / "VSWAP.WL6", {1});
    EXPECT_EQ(FileNameOf(FindPageFile(d, ".WL6")), "VSWAP.WL6");
}

TEST(CompanionFiles, MapFileNames) {
    for (const char* name : {"GAMEMAPS.CK4", "gamemaps.wl1", "MapTemp.DMO", "KDREAMS.MAP"})
        EXPECT_TRUE(IsMapFileName(name)) << name;
    for (const char* name : {"MAPHEAD.CK4", "GAMEMAPS", "KDREAMS.EGA", "xGAMEMAPS.CK4"})
        EXPECT_FALSE(IsMapFileName(name)) << name;
}
}  // namespace
