// The level decoder's messages in the viewer: each shown as a message box
// when the level is loaded, the damaged level still shown.
#include <gtest/gtest.h>

#include "app/viewer.h"
#include "platform/dialogs.h"
#include "platform/software_video.h"
#include "startup_test_support.h"

namespace {
TEST(ViewerLevelMessages, WarningsOfADamagedLevelAreShownAsMessageBoxes) {
    QUILL_NEEDS_DATA("keen4-files");
    TGameDir dir;
    CopyKeen4Files(dir);
    // Level 2's first plane offset moved far past the end of the map file.
    const auto head = ReadFileBytes(dir / "MAPHEAD.CK4");
    const size_t level2 = 2 + 4 * 2;
    const size_t at =
        head[level2] | head[level2 + 1] << 8 | head[level2 + 2] << 16 | static_cast<size_t>(head[level2 + 3]) << 24;
    auto map = ReadFileBytes(dir / "GAMEMAPS.CK4");
    for (int i = 0; i < 4; ++i) map[at + i] = i < 3 ? 0x7F : 0;
    dir.Write("GAMEMAPS.CK4", map);
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
    ASSERT_TRUE(run.HandedOver);

    auto video = std::make_shared<TSoftwareVideo>();
    SetVideoDevice(video);
    video->Open(320, 200, 0, 0);
    auto dialogs = std::make_shared<TRecordingDialogs>();
    SetDialogService(dialogs);
    {
        TLogCapture log;
        run.state.LevelNumber = 1;
        LoadLevel(run.state);
        EXPECT_TRUE(dialogs->Shown.empty());
        run.state.LevelNumber = 2;
        LoadLevel(run.state);
    }
    SetDialogService(nullptr);
    SetVideoDevice(nullptr);
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Shown[0].kind, "notify");
    EXPECT_EQ(dialogs->Shown[0].Text, "Warning: Length of un-RLEW'd data for plane 0 doesn't match map size!");
    EXPECT_FALSE(dialogs->Shown[0].Serious);
    ASSERT_TRUE(run.state.CurrentLevel);
    EXPECT_EQ(run.state.CurrentLevel->Planes[0].size(),
              size_t{run.state.CurrentLevel->Width} * run.state.CurrentLevel->Height);
}
}  // namespace
