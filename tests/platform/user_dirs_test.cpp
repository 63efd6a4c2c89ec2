// The user's pictures folder: xdg-user-dirs' record of it, and the folders
// tried after it when it is missing or cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/user_dirs.h"
#include "test_support.h"

namespace {
TEST(UserDirs, PicturesFolderFromUserDirsDirs) {
    struct TCase {
        const char* Text;
        const char* Dir;
    };
    const TCase cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/pics/\"\r\n",
         "/srv/pics"},
        {"  XDG_PICTURES_DIR=\"$HOME/Pictures\"", "/home/u/Pictures"},
        {"#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ""},  // commented out
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},         // the home folder: disabled
        {"XDG_PICTURES_DIR=$HOME/Bilder\n", ""},       // not the file's quoted form
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(PicturesDirFromUserDirs(c.Text, "/home/u"), c.Dir) << c.Text;
}

TEST(UserDirs, TheFirstFolderThatCanBeWritten) {
    TTempDir home;
    TScopedEnv h("HOME", home.path().c_str());
    TScopedEnv config("XDG_CONFIG_HOME", nullptr);
    TScopedEnv data("XDG_DATA_HOME", nullptr);
    // No user-dirs.dirs: $HOME/Pictures, made when it is missing.
    EXPECT_EQ(WritableUserPicturesDir(), home / "Pictures");
    EXPECT_TRUE(std::filesystem::is_directory(home / "Pictures"));
    // The folder user-dirs.dirs names wins.
    std::filesystem::create_directories(home / ".config");
    WriteFileBytes(home / ".config/user-dirs.dirs", std::vector<uint8_t>{});
    const std::string text = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    WriteFileBytes(home / ".config/user-dirs.dirs", std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(WritableUserPicturesDir(), home / "Bilder");
    // A file where a folder belongs is passed over for the next, and
    // without a home nothing is left.
    std::filesystem::remove_all(home / "Bilder");
    std::filesystem::remove_all(home / "Pictures");
    WriteFileBytes(home / "Bilder", std::vector<uint8_t>{1});
    WriteFileBytes(home / "Pictures", std::vector<uint8_t>{1});
    EXPECT_EQ(WritableUserPicturesDir(), home / ".local/share/quillmap");
    TScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(WritableUserPicturesDir(), "");
}
}  // namespace
