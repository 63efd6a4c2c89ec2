#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "config/ini.h"
#include "config/user_config.h"
#include "test_support.h"

namespace {

void WriteFileText(const std::string& path, const std::string& text) {
    WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

const char* const kSection = "[E.CK4]\r\n263488 = FOUND\r\n\r\n[FOUND]\r\nmaphead_pos = 161328\r\n";

TEST(UserConfig, PathFollowsXdgConfigHomeOrHome) {
    struct TCase {
        const char* Xdg;
        const char* Home;
        std::string Path;
    } cases[] = {
        {"/x/conf", "/home/u", "/x/conf/quillmap/Quillmap.INI"},
        {nullptr, "/home/u", "/home/u/.config/quillmap/Quillmap.INI"},
        {"", "/home/u", "/home/u/.config/quillmap/Quillmap.INI"},
        {"relative/conf", "/home/u", "/home/u/.config/quillmap/Quillmap.INI"},  // not absolute: ignored
        {nullptr, nullptr, ""},
    };
    for (const TCase& c : cases) {
        TScopedEnv xdg("XDG_CONFIG_HOME", c.Xdg);
        TScopedEnv home("HOME", c.Home);
        EXPECT_EQ(UserConfigPath(), c.Path) << (c.Xdg ? c.Xdg : "(unset)");
    }
}

TEST(UserConfig, CreatedWithItsDirectoryWhenMissing) {
    TTempDir dir;
    TScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    const std::string path = UserConfigPath();
    EXPECT_TRUE(AppendToUserConfig(path, kSection));
    EXPECT_EQ(ReadFileText(path), kSection);
}

TEST(UserConfig, AppendingKeepsEveryByteAlreadyThere) {
    TTempDir dir;
    const std::string path = dir / "quillmap/Quillmap.INI";
    std::filesystem::create_directories(dir / "quillmap");
    // The user's own text, without a final line end, comments and odd spacing kept.
    const std::string mine = "; my games\n[viewer]\nwidth=800\n[E.CK4]\n999 = MINE";
    WriteFileBytes(path, std::vector<uint8_t>(mine.begin(), mine.end()));
    ASSERT_TRUE(AppendToUserConfig(path, kSection));
    EXPECT_EQ(ReadFileText(path), mine + "\r\n\r\n" + kSection);
    // Both kind keys of E.CK4 survive: the later header adds to the section.
    TIniParser ini;
    ini.LoadIniFile(TSource(path), true);
    EXPECT_EQ(ini.GetString("E.CK4", "999", ""), "MINE");
    EXPECT_EQ(ini.GetString("E.CK4", "263488", ""), "FOUND");
    EXPECT_EQ(ini.GetInt("viewer", "width", 0), 800);
}

TEST(UserConfig, ReadAfterTheShippedOneAndOverridingIt) {
    TTempDir dir;
    WriteFileText(dir / "shipped.ini", "[viewer]\nwidth = 640\nheight = 480\n[E.CK4]\n263488 = KEEN4E_V14\n");
    WriteFileText(dir / "user.ini", "[viewer]\nwidth = 1024\n[E.CK4]\n111 = OTHER\n");
    TIniParser ini;
    ini.LoadIniFile(TSource(dir / "shipped.ini"), true);
    EXPECT_TRUE(LoadUserConfig(ini, dir / "user.ini"));
    EXPECT_EQ(ini.GetInt("viewer", "width", 0), 1024);
    EXPECT_EQ(ini.GetInt("viewer", "height", 0), 480);
    EXPECT_EQ(ini.GetString("E.CK4", "263488", ""), "KEEN4E_V14");
    EXPECT_EQ(ini.GetString("E.CK4", "111", ""), "OTHER");
    // No file at all is no error.
    EXPECT_TRUE(LoadUserConfig(ini, dir / "absent.ini"));
    EXPECT_TRUE(LoadUserConfig(ini, ""));
}

TEST(UserConfig, UnreadableOrReadOnlyFilesAreReportedAndKept) {
    TTempDir dir;
    const std::string path = dir / "Quillmap.INI";
    const std::string before = "[viewer]\nwidth = 800\n";
    WriteFileText(path, before);

    chmod(path.c_str(), 0444);
    std::string error = AppendToUserConfig(path, kSection).error();
    EXPECT_NE(error.find("Can't write the user configuration \"" + path + "\""), std::string::npos) << error;
    EXPECT_EQ(ReadFileText(path), before);

    chmod(path.c_str(), 0000);
    TIniParser ini;
    ini.Init();
    error = LoadUserConfig(ini, path).error();
    EXPECT_NE(error.find("Can't read the user configuration \"" + path + "\""), std::string::npos) << error;
    EXPECT_FALSE(ini.SectionExists("viewer"));
    error = AppendToUserConfig(path, kSection).error();
    EXPECT_NE(error.find("Can't"), std::string::npos) << error;
    chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadFileText(path), before);

    // A directory where the file should be is reported as well.
    std::filesystem::create_directories(dir / "asdir/Quillmap.INI");
    EXPECT_FALSE(AppendToUserConfig(dir / "asdir/Quillmap.INI", kSection));
    EXPECT_FALSE(LoadUserConfig(ini, dir / "asdir/Quillmap.INI"));
}

// A configuration linked from elsewhere stays linked: the link's file is
// extended, or created (with its folder) when the link points at nothing
// yet; a relative link is taken from the link's folder.
TEST(UserConfig, ALinkedConfigurationStaysALink) {
    namespace fs = std::filesystem;
    TTempDir dir;
    const fs::path link = fs::path(dir.path()) / "Quillmap.INI";
    struct TCase {
        const char* What;
        fs::path Target;  // as the link gives it
        fs::path File;    // the file that must receive the section
    };
    const TCase cases[] = {
        {"dangling, absolute", fs::path(dir.path()) / "dotfiles/quillmap.ini",
         fs::path(dir.path()) / "dotfiles/quillmap.ini"},
        {"dangling, relative", "kept/quillmap.ini", fs::path(dir.path()) / "kept/quillmap.ini"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove(link);
        fs::create_symlink(c.Target, link);
        ASSERT_TRUE(AppendToUserConfig(link.string(), kSection));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(ReadFileText(c.File.string()), kSection);
        // Extended through the link the next time.
        ASSERT_TRUE(AppendToUserConfig(link.string(), kSection));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(ReadFileText(c.File.string()), std::string(kSection) + "\r\n" + kSection);
    }
    // Links in a loop are refused, and left as they are.
    fs::remove(link);
    fs::create_symlink("other.ini", link);
    fs::create_symlink("Quillmap.INI", fs::path(dir.path()) / "other.ini");
    const TStatus loop = AppendToUserConfig(link.string(), kSection);
    ASSERT_FALSE(loop);
    EXPECT_NE(loop.error().find("its links run in a loop"), std::string::npos) << loop.error();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
}

}  // namespace
