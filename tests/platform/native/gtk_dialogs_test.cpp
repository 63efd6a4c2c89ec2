// Without a display the real dialogs cannot be shown: each one is reported
// on standard error and counts as cancelled, and nothing blocks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/native/native_platform.h"

TEST(GtkDialogs, WithoutADisplayEveryDialogIsCancelled) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto dialogs = CreateGtkDialogs();
    testing::internal::CaptureStderr();
    dialogs->Notify("Title", "Text", false);
    EXPECT_FALSE(dialogs->Confirm("Title", "Question?", true));
    EXPECT_EQ(dialogs->RequestFile("Open a file", "", "", false), "");
    EXPECT_EQ(dialogs->RequestDir("Pick a directory", ""), "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No display for the dialog: Question?"), std::string::npos) << err;
    EXPECT_NE(err.find("No display for the dialog: Pick a directory"), std::string::npos) << err;
}
