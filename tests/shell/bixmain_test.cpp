// The program as a player starts it: options that stop at once, the level
// option, and the settings file around a run.
#include "shell/launch_fixture.h"

#include <algorithm>

#include <sys/stat.h>

#include "as_nobody.h"
#include "state/globals.h"

namespace launch_test {
namespace {

struct StopCase {
    std::vector<std::string> args;
    int32_t status;
    const char* out;  // a piece of stdout
    const char* err;  // a piece of stderr
};
void PrintTo(const StopCase& c, std::ostream* os) {
    for (const std::string& a : c.args) *os << a << ' ';
}

class StopsAtOnce : public LaunchTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopsAtOnce, WithoutAGameOrAFile) {
    const StopCase& c = GetParam();
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_NE(out_.find(c.out), std::string::npos) << out_;
    EXPECT_NE(err_.find(c.err), std::string::npos) << err_;
    EXPECT_EQ(HeadlessFrameCount(), 0);
    EXPECT_TRUE(TreeOf(home_).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StopsAtOnce,
    ::testing::Values(StopCase{{"--version"}, 0, "Bix Talmor 9.8.7\nCopyright (C) 1999 Someone\n", ""},
                      StopCase{{"--help"}, 0, "Usage: bixtalmor", ""},
                      StopCase{{"--bogus"}, 2, "", "unknown option '--bogus'\nUsage: bixtalmor"},
                      StopCase{{"--level", "31"}, 2, "", "Usage: bixtalmor"},
                      StopCase{{"--pixel-format", "888"}, 2, "", "Usage: bixtalmor"},
                      StopCase{{"--renderer", "bogus"}, 2, "", "not 'bogus'\nUsage: bixtalmor"}));

TEST_F(StopsAtOnce, HelpPrintsTheFoldersOfAnInstalledGame) {
    setenv("BIX_DATA_DIR", buildDir_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / "cfg").c_str(), 1);
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.find("data:            " + buildDir_.string() + "\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find("player's files:  " + PlayerFolder().string()), std::string::npos) << out_;
    EXPECT_NE(out_.find("settings:        " + (home_ / "cfg/bixtalmor/bixtalmor.cfg").string()),
              std::string::npos)
        << out_;
    EXPECT_TRUE(TreeOf(home_).empty());
}

// From the build folder: the level option skips the menu, the player's files
// stay beside the data, and the pixel format and renderer reach the platform.
TEST_F(LaunchTest, LevelOptionStartsANewGameThereAfterTheIntro) {
    HeadlessScriptKey(0, DIK_SPACE, 1);  // skips the intro at its first page
    HeadlessScriptKey(40000, DIK_SPACE, 0);
    HeadlessScriptMessage(60000, PLAT_MSG_QUIT, 0);
    EXPECT_EQ(Run({"--level", "7", "--pixel-format", "555", "--renderer", "software"}), 0) << err_;
    EXPECT_TRUE(HeadlessMessages().empty());
    EXPECT_EQ(gLevel, 7);
    EXPECT_EQ(gLevelBase, 6 * 300);
    EXPECT_EQ(gScore, 0);
    EXPECT_EQ(gLives, 3);
    EXPECT_GT(gPelletsTotal, 0);
    ASSERT_NE(PlatGetEnv("BIX_PIXEL_FORMAT"), nullptr);
    EXPECT_STREQ(PlatGetEnv("BIX_PIXEL_FORMAT"), "555");
    EXPECT_EQ(fs::current_path(), buildDir_);
    EXPECT_FALSE(fs::exists(PlayerFolder()));
    // The window's state was written for the next run, and nothing else.
    EXPECT_EQ(TreeOf(home_),
              (std::set<std::string>{".config/", ".config/bixtalmor/", ".config/bixtalmor/bixtalmor.cfg"}));
}

// Closed during the intro, the game sets no level up.
TEST_F(LaunchTest, LevelOptionAfterAClosedWindowSetsNothingUp) {
    HeadlessScriptMessage(300, PLAT_MSG_QUIT, 0);
    EXPECT_EQ(Run({"--level", "7"}), 0) << err_;
    EXPECT_NE(gLevel, 7);
    EXPECT_EQ(gPelletsTotal, 0);
}

// A run closed during the first logo, between two settings files.
struct SettingsCase {
    const char* what;
    const char* before;
    const char* kept;       // a line that must still be there, or ""
    const char* complaint;  // a piece of stderr, or ""
    const char* gone = "";  // a piece that must no longer be there, or ""
};
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.what; }

class SettingsAroundARun : public LaunchTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsAroundARun, AreReadAndWrittenBack) {
    const SettingsCase& c = GetParam();
    if (*c.before) Put(SettingsFile(), c.before);
    HeadlessScriptMessage(300, PLAT_MSG_QUIT, 0);
    EXPECT_EQ(Run({}), 0) << err_;
    if (*c.complaint) {
        EXPECT_NE(err_.find(c.complaint), std::string::npos) << err_;
        EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
    } else {
        EXPECT_EQ(err_, "");
    }
    ASSERT_EQ(gClosingPlacementKnown, 1);
    const std::string after = Slurp(SettingsFile());
    Settings read;
    std::string error;
    ASSERT_EQ(ParseSettings(after, &read, &error), 1) << after;
    ASSERT_NE(FindSetting(read, "fullscreen"), nullptr) << after;
    EXPECT_EQ(*FindSetting(read, "fullscreen"), gClosingPlacement.fullscreen ? "1" : "0");
    if (*c.kept) {
        EXPECT_NE(after.find(c.kept), std::string::npos) << after;
    }
    if (*c.gone) {
        EXPECT_EQ(after.find(c.gone), std::string::npos) << after;
    }
    // Written whole: no temporary file is left beside it.
    EXPECT_EQ(TreeOf(SettingsFile().parent_path()), (std::set<std::string>{"bixtalmor.cfg"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsAroundARun,
    ::testing::Values(
        SettingsCase{"no file", "", "", ""},
        SettingsCase{"comments and unknown keys", "# mine\ntheme = dark\nfullscreen = 0\n",
                     "# mine\ntheme = dark\n", ""},
        SettingsCase{"a damaged line", "# mine\nfullscreen = 1\nthis line is damaged\n",
                     "# mine\nfullscreen = 1\nthis line is damaged\n",
                     "bixtalmor.cfg:3: not \"key = value\"; the line is kept as it is"},
        SettingsCase{"a byte-order mark", "\xEF\xBB\xBF# mine\nfullscreen = 0\n", "\xEF\xBB\xBF# mine\n", ""},
        SettingsCase{"a window too large for the display", "window_width = 20000\nwindow_height = 999999\n",
                     "window_width = 1920\nwindow_height = 1080\n", "", "20000"},
        SettingsCase{"a window off every display", "window_x = 5000\nwindow_y = 5000\n", "", "", "window_x"},
        SettingsCase{"a window far above and left", "window_x = -99999\nwindow_y = -99999\n", "", "",
                     "window_y"},
        SettingsCase{"a window in sight", "window_x = 100\nwindow_y = 120\n",
                     "window_x = 100\nwindow_y = 120\n", ""},
        SettingsCase{"bindings and options as written",
                     "key_blast = B  SPACE\nbutton_view=Y\nmusic_volume = 40\n",
                     "key_blast = B  SPACE\nbutton_view=Y\nmusic_volume = 40\n", ""},
        SettingsCase{"a damaged binding line", "key_blast = SPAC\nfullscreen = 0\n", "key_blast = SPAC\n",
                     "bixtalmor.cfg: key_blast = SPAC: not one or two key names; SPACE kept"}));

// A settings file that is there but cannot be used as one is left exactly
// as it is, and one line names it; the game runs on the defaults.
TEST_F(LaunchTest, ASettingsFileThatCannotBeReadIsLeftAsItIs) {
    struct Case {
        const char* what;
        int kind;  // 0: this text, 1: a FIFO, 2: a folder
        std::string text;
        const char* complaint;
    } cases[] = {
        {"not text", 0,
         std::string("\x7f"
                     "ELF\x02\x01\x01\x00\x00",
                     9),
         "left as it is: line 1 is not text"},
        {"a FIFO", 1, "", "left as it is: it is not a regular file"},
        {"a folder", 2, "", "left as it is: it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(SettingsFile());
        fs::create_directories(SettingsFile().parent_path());
        if (c.kind == 0) Put(SettingsFile(), c.text);
        if (c.kind == 1) {
            ASSERT_EQ(mkfifo(SettingsFile().c_str(), 0644), 0);
        }
        if (c.kind == 2) fs::create_directory(SettingsFile());
        HeadlessReset();
        HeadlessKeepAudio(0);
        HeadlessEchoMessages(0);
        HeadlessScriptMessage(300, PLAT_MSG_QUIT, 0);
        EXPECT_EQ(Run({}), 0) << err_;
        EXPECT_NE(err_.find(SettingsFile().string() + " " + c.complaint), std::string::npos) << err_;
        EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
        if (c.kind == 0) {
            EXPECT_EQ(Slurp(SettingsFile()), c.text);
        }
        if (c.kind == 1) {
            EXPECT_TRUE(fs::is_fifo(SettingsFile()));
        }
        if (c.kind == 2) {
            EXPECT_TRUE(fs::is_directory(SettingsFile()));
        }
        EXPECT_EQ(TreeOf(SettingsFile().parent_path()),
                  (std::set<std::string>{c.kind == 2 ? "bixtalmor.cfg/" : "bixtalmor.cfg"}));
    }
    fs::remove_all(SettingsFile());
}

// A settings file the player may not read is left exactly as it is, and
// one line names it.  Checked as a user without root's right to read it.
TEST_F(LaunchTest, ASettingsFileThatMayNotBeReadIsLeftAsItIs) {
    Put(SettingsFile(), "fullscreen = 0\n");
    ASSERT_EQ(chmod(SettingsFile().c_str(), 0), 0);
    for (const fs::path& d : {home_, home_ / ".config", SettingsFile().parent_path()})
        ASSERT_EQ(chmod(d.c_str(), 0755), 0);
    struct stat before;
    ASSERT_EQ(stat(SettingsFile().c_str(), &before), 0);
    HeadlessScriptMessage(300, PLAT_MSG_QUIT, 0);
    std::string why;
    const std::string file = SettingsFile().string();
    const int result = as_nobody::Run(
        [&] {
            if (Run({}) != 0) return 1;
            if (err_.find(file + " left as it is: it cannot be read\n") == std::string::npos) return 2;
            return std::count(err_.begin(), err_.end(), '\n') == 1 ? 0 : 3;
        },
        &why);
    if (result == -1) GTEST_SKIP() << why;
    EXPECT_EQ(result, 0) << why;
    struct stat after;
    ASSERT_EQ(stat(SettingsFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
}

}  // namespace
}  // namespace launch_test
