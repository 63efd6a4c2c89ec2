// The names of the files beside a map file, Keen Dreams' own names included.
#include <gtest/gtest.h>

#include "game/companion_files.h"
#include "platform/fs.h"
#include "test_support.h"

namespace {
// Keen Dreams' naming, as the shipped configuration gives it.
const TFileNaming* KeenDreams() { return NamingOfSuffix(ShippedFileNamings(), ".KDR"); }

// The graphics kind goes in front of GRAPH, DICT and HEAD, but as a single letter at the end of
// GFXINFO; map and audio names ignore it. An empty suffix leaves no trailing dot.
TEST(CompanionFiles, NamesByKindAndSuffix) {
    struct TCase {
        TCompanion File;
        TGraphKind kind;
        const char* Suffix;
        const char* name;
        // Looked up with Keen Dreams' naming in each row, whatever the row's suffix; an empty
        // string means it has no name of its own for that file and kind.
        const char* KeenDreams;
    } cases[] = {
        {TCompanion::Graph, TGraphKind::EGA, ".CK4", "EGAGRAPH.CK4", "KDREAMS.EGA"},
        {TCompanion::Graph, TGraphKind::VGA, ".WL1", "VGAGRAPH.WL1", ""},
        {TCompanion::Graph, TGraphKind::CGA, "", "CGAGRAPH", ""},
        {TCompanion::Dict, TGraphKind::CGA, ".KDR", "CGADICT.KDR", ""},
        {TCompanion::Head, TGraphKind::VGA, ".WL6", "VGAHEAD.WL6", ""},
        {TCompanion::GfxInfo, TGraphKind::EGA, ".CK6", "GFXINFOE.CK6", ""},
        {TCompanion::MapHead, TGraphKind::VGA, ".WL1", "MAPHEAD.WL1", ""},
        {TCompanion::MapDict, TGraphKind::EGA, ".KDR", "MAPDICT.KDR", ""},
        {TCompanion::Audio, TGraphKind::EGA, ".CK4", "AUDIO.CK4", "KDREAMS.AUD"},
    };
    // The naming is a pointer that may be null, so the test stops here if the configuration has
    // none for .KDR.
    ASSERT_TRUE(KeenDreams());
    for (const TCase& c : cases) {
        EXPECT_EQ(CompanionName(c.File, c.kind, c.Suffix), c.name);
        EXPECT_EQ(OwnCompanionName(c.File, c.kind, KeenDreams()), c.KeenDreams) << c.name;
    }
}

TEST(CompanionFiles, FoundInAnyCaseAndUnderKeenDreamsName) {
    TTempDir dir;
    WriteFileBytes(dir / "egadict.kdr", {1});
    WriteFileBytes(dir / "KDreams.Ega", {1});
    const std::string d = dir.path() + "/";
    EXPECT_EQ(FileNameOf(FindCompanion(d, TCompanion::Dict, TGraphKind::EGA, ".KDR", KeenDreams())), "egadict.kdr");
    EXPECT_EQ(FileNameOf(FindCompanion(d, TCompanion::Graph, TGraphKind::EGA, ".KDR", KeenDreams())), "KDreams.Ega");
    // KDreams.Ega is present but counts only for EGA, so a CGA lookup must not fall back to it.
    EXPECT_EQ(FindCompanion(d, TCompanion::Graph, TGraphKind::CGA, ".KDR", KeenDreams()), "");
    EXPECT_EQ(FindCompanion(d, TCompanion::Head, TGraphKind::EGA, ".KDR", KeenDreams()), "");
    // The usual name comes first.
    WriteFileBytes(dir / "EGAGRAPH.KDR", {1});
    // Both names now exist, so this result shows the order of preference.
    EXPECT_EQ(FileNameOf(FindCompanion(d, TCompanion::Graph, TGraphKind::EGA, ".KDR", KeenDreams())), "EGAGRAPH.KDR");
}

TEST(CompanionFiles, PageFileIsVswapElseGfxtiles) {
    TTempDir dir;
    const std::string d = dir.path() + "/";
    WriteFileBytes(dir / "gfxtiles.wl6", {1});
    EXPECT_EQ(FileNameOf(FindPageFile(d, ".WL6")), "gfxtiles.wl6");
    EXPECT_EQ(FindPageFile(d, ".XYZ"), "");
    // Added only after gfxtiles.wl6 was found alone, so the next check proves that VSWAP wins when
    // both exist.
    WriteFileBytes(dir / "VSWAP.WL6", {1});
    EXPECT_EQ(FileNameOf(FindPageFile(d, ".WL6")), "VSWAP.WL6");
}

TEST(CompanionFiles, MapFileNames) {
    for (const char* name : {"GAMEMAPS.CK4", "gamemaps.wl1", "MapTemp.DMO", "KDREAMS.MAP"})
        EXPECT_TRUE(IsMapFileName(name)) << name;
    // In turn: another base name, no extension, KDREAMS with an extension other than MAP, and a
    // known name that does not start the file name.
    for (const char* name : {"MAPHEAD.CK4", "GAMEMAPS", "KDREAMS.EGA", "xGAMEMAPS.CK4"})
        EXPECT_FALSE(IsMapFileName(name)) << name;
}
}  // namespace
