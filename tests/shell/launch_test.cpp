// The command line, the choice of folders and the settings file.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "shell/launch.h"

namespace {

// Checks the launch code by tables: argument lists go through ParseOptions, made-up facts about
// folders through ChooseFolders, and settings text through ParseSettings, FormatSettings and the
// two placement functions. Table rows carry their input and the expected result, and a
// parameterised test runs once per row, so most new cases need only a new row. The settings tests
// follow text into a Settings object, let a window placement change it or be read from it, and
// often format it back to compare the exact bytes. The tests share no state; what they have in
// common is small helpers that build inputs or print a row.
inline std::string Joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
    return s.empty() ? "(none)" : s;
}

// --- options ---------------------------------------------------------------------

struct GoodOptions {
    std::vector<std::string> args;
    // Rows are filled by position, so the order here matters. Fullscreen is -1 when neither switch
    // is given; 0 for pixelFormat or level likewise means it was not given.
    int32_t fullscreen, pixelFormat, level, help, version;
    const char* dataDir;
    const char* renderer;
};
// GoogleTest finds this by argument-dependent lookup and prints the joined arguments for a failing
// row; without it the row would appear as raw bytes.
void PrintTo(const GoodOptions& c, std::ostream* os) { *os << Joined(c.args); }

class OptionsAccepted : public ::testing::TestWithParam<GoodOptions> {};

TEST_P(OptionsAccepted, GiveTheirValues) {
    const GoodOptions& c = GetParam();
    LaunchOptions o;
    // Starts non-empty so that the check below proves a successful parse clears an old message.
    std::string error = "stale";
    // An assertion rather than an expectation: after a refused parse the option fields mean
    // nothing, and comparing them would only add noise.
    ASSERT_EQ(ParseOptions(c.args, &o, &error), 1) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(o.fullscreen, c.fullscreen);
    EXPECT_EQ(o.pixelFormat, c.pixelFormat);
    EXPECT_EQ(o.level, c.level);
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(o.version, c.version);
    EXPECT_EQ(o.dataDir, c.dataDir);
    EXPECT_EQ(o.renderer, c.renderer);
}

// Options with a value appear in both spellings, as the next argument and after an equals sign.
// The last row shows that parsing goes on after --version: the window switch, level 12 and folder
// d still arrive.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsAccepted,
    ::testing::Values(
        GoodOptions{{}, -1, 0, 0, 0, 0, "", ""}, GoodOptions{{"--window"}, 0, 0, 0, 0, 0, "", ""},
        GoodOptions{{"--fullscreen"}, 1, 0, 0, 0, 0, "", ""},
        GoodOptions{{"--fullscreen", "--window"}, 0, 0, 0, 0, 0, "", ""},  // the last counts
        GoodOptions{{"--data", "/opt/bix"}, -1, 0, 0, 0, 0, "/opt/bix", ""},
        GoodOptions{{"--data=rel/dir"}, -1, 0, 0, 0, 0, "rel/dir", ""},
        GoodOptions{{"--pixel-format", "555"}, -1, 555, 0, 0, 0, "", ""},
        GoodOptions{{"--pixel-format=565"}, -1, 565, 0, 0, 0, "", ""},
        GoodOptions{{"--level", "1"}, -1, 0, 1, 0, 0, "", ""},
        GoodOptions{{"--level=30"}, -1, 0, 30, 0, 0, "", ""},
        GoodOptions{{"--renderer", "software"}, -1, 0, 0, 0, 0, "", "software"},
        GoodOptions{{"--help"}, -1, 0, 0, 1, 0, "", ""}, GoodOptions{{"-h"}, -1, 0, 0, 1, 0, "", ""},
        GoodOptions{{"--version", "--window", "--level", "12", "--data", "d"}, 0, 0, 12, 0, 1, "d", ""}));

struct BadOptions {
    std::vector<std::string> args;
    // Matched as a substring, so the full message may say more, but rewording this piece breaks
    // the row.
    const char* says;  // a piece of the error
};
void PrintTo(const BadOptions& c, std::ostream* os) { *os << Joined(c.args); }

class OptionsRefused : public ::testing::TestWithParam<BadOptions> {};

TEST_P(OptionsRefused, NameWhatIsWrong) {
    const BadOptions& c = GetParam();
    LaunchOptions o;
    o.level = 99;
    std::string error;
    EXPECT_EQ(ParseOptions(c.args, &o, &error), 0);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
}

// A missing value and an empty one get different messages: "--data" alone needs a value, while
// "--data=" needs a folder. For levels, "-3" is taken as the value and refused by range, not
// reported as an unknown option. Trailing letters are refused as well, and so is 00000000007,
// although its digits amount to 7.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsRefused,
    ::testing::Values(
        BadOptions{{"--bogus"}, "unknown option '--bogus'"},
        BadOptions{{"window"}, "unknown option 'window'"},
        BadOptions{{"--window=1"}, "--window takes no value"}, BadOptions{{"--data"}, "--data needs a value"},
        BadOptions{{"--data="}, "--data needs a folder"}, BadOptions{{"--pixel-format", "888"}, "565 or 555"},
        BadOptions{{"--pixel-format"}, "needs a value"}, BadOptions{{"--level", "0"}, "1 to 30"},
        BadOptions{{"--level", "31"}, "1 to 30"}, BadOptions{{"--level", "-3"}, "1 to 30"},
        BadOptions{{"--level", "7x"}, "1 to 30"}, BadOptions{{"--level", ""}, "1 to 30"},
        BadOptions{{"--level", "00000000007"}, "1 to 30"},
        BadOptions{{"--renderer="}, "--renderer needs a name"},
        BadOptions{{"--renderer", "bogus"}, "not 'bogus'"}, BadOptions{{"--pack="}, "--pack needs a folder"},
        BadOptions{{"--pack"}, "--pack needs a value"},
        BadOptions{{"--window", "--level"}, "--level needs a value"},
        BadOptions{{"--frame-rate", "1"}, "number from 2 to 1000"},
        BadOptions{{"--frame-rate", "1001"}, "number from 2 to 1000"},
        BadOptions{{"--frame-rate", "fast"}, "display, classic"},
        BadOptions{{"--frame-rate"}, "--frame-rate needs a value"}));

TEST(FrameRateOption, IsDisplayClassicOrANumberAndUnsetWhenNotGiven) {
    struct Case {
        std::vector<std::string> args;
        int32_t rate;
    };
    // The numbers 2 and 1000 are the accepted ends of the range; the refused table holds their
    // outer neighbours, 1 and 1001. A change to the limits has to touch both places.
    for (const Case& c : {Case{{}, FRAME_RATE_UNSET}, Case{{"--frame-rate", "display"}, FRAME_RATE_DISPLAY},
                          Case{{"--frame-rate=classic"}, FRAME_RATE_CLASSIC}, Case{{"--frame-rate", "2"}, 2},
                          Case{{"--frame-rate", "144"}, 144}, Case{{"--frame-rate", "1000"}, 1000}}) {
        // Made anew for each case, so a rate from the case before cannot pass for the unset value.
        LaunchOptions o;
        std::string error;
        ASSERT_EQ(ParseOptions(c.args, &o, &error), 1) << error;
        EXPECT_EQ(o.frameRate, c.rate) << Joined(c.args);
    }
}

// Plain substring search, so placeholder and spacing count: "--level N" must stand in the usage
// text exactly like that. A new option is covered only once it is added to this list.
TEST(Usage, NamesEveryOption) {
    const std::string usage = UsageText();
    for (const char* option :
         {"--window", "--fullscreen", "--data DIR", "--pixel-format", "--renderer NAME", "--level N",
          "--frame-rate R", "--version", "--help", "--pack DIR", "BIX_DATA_DIR", "BIX_WINDOWED",
          "BIX_PIXEL_FORMAT", "BIX_RENDERER", "BIX_TIMING", "surface", "accelerated", "opengles2", "# or ;"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// --- folders ---------------------------------------------------------------------

struct FolderCase {
    const char* what;
    FolderFacts facts;
    const char* dataDir;
    const char* playerDir;
    const char* settingsFile;
    // Installed is 1 when the data comes from a given folder or the share folder, and 0 for the
    // current folder or the one beside the binary. Found says whether the chosen folder really has
    // data.
    int32_t installed, found;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.what; }

// The three flags say which of the made-up folders hold data, so the choice can be tested without
// creating anything on disk. The given-folder and XDG fields keep their defaults; With fills them.
FolderFacts Facts(int32_t cur, int32_t exe, int32_t share) {
    FolderFacts f;
    f.currentDir = "/work/here";
    f.exeDir = "/opt/bin";
    f.shareDir = "/usr/share/bixtalmor";
    f.currentHasData = cur;
    f.exeHasData = exe;
    f.shareHasData = share;
    f.home = "/home/ann";
    return f;
}

FolderFacts With(FolderFacts f, const char* option, const char* env, const char* xdgData,
                 const char* xdgConfig, const char* home) {
    // A given folder counts as holding data as soon as either string is non-empty. The pointers
    // are dereferenced, so pass "" for an absent value, never null.
    f.givenHasData = *option || *env;
    f.dataOption = option;
    f.dataEnv = env;
    f.xdgDataHome = xdgData;
    f.xdgConfigHome = xdgConfig;
    f.home = home;
    return f;
}

// Has to wrap the result of With, which sets this flag itself and would undo the change if applied
// afterwards.
FolderFacts GivenEmpty(FolderFacts f) {
    f.givenHasData = 0;
    return f;
}

class Folders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(Folders, AreChosen) {
    const FolderCase& c = GetParam();
    GameFolders g;
    ChooseFolders(c.facts, &g);
    EXPECT_EQ(g.dataDir, c.dataDir);
    EXPECT_EQ(g.playerDir, c.playerDir);
    EXPECT_EQ(g.settingsFile, c.settingsFile);
    EXPECT_EQ(g.installed, c.installed);
    EXPECT_EQ(g.found, c.found);
}

// What a home of /home/ann gives when no usable XDG folder is set; rows with another home or
// absolute XDG paths spell out their own results.
const char* const kAnnCfg = "/home/ann/.config/bixtalmor/bixtalmor.cfg";
const char* const kAnnData = "/home/ann/.local/share/bixtalmor";

// Together the rows fix the order: --data, BIX_DATA_DIR, the current folder, beside the binary,
// the share folder, then the current folder again with found 0. A given folder is final: "/d"
// without data stays chosen although the three others have some. With no home, the player's files
// fall back to the current folder and the settings path is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, Folders,
    ::testing::Values(
        FolderCase{"current dir first", Facts(1, 1, 1), "/work/here", "/work/here", kAnnCfg, 0, 1},
        FolderCase{"beside the binary", Facts(0, 1, 1), "/opt/bin", "/opt/bin", kAnnCfg, 0, 1},
        FolderCase{"installed", Facts(0, 0, 1), "/usr/share/bixtalmor", kAnnData, kAnnCfg, 1, 1},
        FolderCase{"nowhere", Facts(0, 0, 0), "/work/here", "/work/here", kAnnCfg, 0, 0},
        FolderCase{"--data wins", With(Facts(1, 1, 1), "/d", "/e", "", "", "/home/ann"), "/d", kAnnData,
                   kAnnCfg, 1, 1},
        FolderCase{"BIX_DATA_DIR", With(Facts(1, 0, 0), "", "/e", "", "", "/home/ann"), "/e", kAnnData,
                   kAnnCfg, 1, 1},
        FolderCase{"relative --data", With(Facts(0, 0, 0), "pkg/data", "", "", "", "/home/ann"),
                   "/work/here/pkg/data", kAnnData, kAnnCfg, 1, 1},
        FolderCase{"XDG folders", With(Facts(0, 0, 1), "", "", "/x/data", "/x/cfg", "/home/ann"),
                   "/usr/share/bixtalmor", "/x/data/bixtalmor", "/x/cfg/bixtalmor/bixtalmor.cfg", 1, 1},
        FolderCase{"relative XDG ignored", With(Facts(0, 0, 1), "", "", "rel/data", "rel/cfg", "/home/ann"),
                   "/usr/share/bixtalmor", kAnnData, kAnnCfg, 1, 1},
        FolderCase{"build folder keeps XDG for settings only",
                   With(Facts(1, 0, 0), "", "", "/x/data", "/x/cfg", "/home/ann"), "/work/here", "/work/here",
                   "/x/cfg/bixtalmor/bixtalmor.cfg", 0, 1},
        FolderCase{"--data without data", GivenEmpty(With(Facts(1, 1, 1), "/d", "", "", "", "/home/ann")),
                   "/d", kAnnData, kAnnCfg, 1, 0},
        FolderCase{"no home at all", With(Facts(0, 0, 1), "", "", "", "", ""), "/usr/share/bixtalmor",
                   "/work/here", "", 1, 1},
        FolderCase{"the root as home", With(Facts(0, 0, 1), "", "", "", "", "/"), "/usr/share/bixtalmor",
                   "/.local/share/bixtalmor", "/.config/bixtalmor/bixtalmor.cfg", 1, 1},
        FolderCase{"home with a slash", With(Facts(0, 0, 1), "", "", "", "", "/home/ann/"),
                   "/usr/share/bixtalmor", kAnnData, kAnnCfg, 1, 1}),
    [](const ::testing::TestParamInfo<FolderCase>& info) {
        // Test names may hold only letters, digits and underscores, so other characters become
        // underscores: "--data wins" turns into "__data_wins". Two descriptions that differ only
        // in punctuation would collide, and GoogleTest requires unique names. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(MazePackOption, NamesTheFolderAsGiven) {
    LaunchOptions o;
    std::string error;
    ASSERT_EQ(ParseOptions({"--pack", "my mazes/one", "--level=2"}, &o, &error), 1) << error;
    EXPECT_EQ(o.packDir, "my mazes/one");
    EXPECT_EQ(o.level, 2);
    // Reuses the same options object, so the second folder has to replace the first.
    ASSERT_EQ(ParseOptions({"--pack=/abs/two"}, &o, &error), 1) << error;
    EXPECT_EQ(o.packDir, "/abs/two");
}

// Maze packs are looked for in the player's data folder, then beside the data.
TEST(MazePackFolders, ThePlayersFirstThenBesideTheData) {
    // One object serves all three calls, so ChooseFolders must replace the pack list each time;
    // appending would make the later comparisons fail.
    GameFolders g;
    ChooseFolders(Facts(0, 0, 1), &g);
    EXPECT_EQ(g.packDirs,
              (std::vector<std::string>{std::string(kAnnData) + "/packs", "/usr/share/bixtalmor/packs"}));
    // Here the data lies in the current folder, which is then also the player folder, yet packs
    // are still looked for under the XDG data folder first. The pack list therefore does not
    // simply follow playerDir.
    ChooseFolders(With(Facts(1, 0, 0), "", "", "/x/data", "", "/home/ann"), &g);
    EXPECT_EQ(g.packDirs, (std::vector<std::string>{"/x/data/bixtalmor/packs", "/work/here/packs"}));
    // Without a home or XDG folder there is no player's entry at all, not one built from an empty
    // path.
    ChooseFolders(With(Facts(0, 0, 1), "", "", "", "", ""), &g);
    EXPECT_EQ(g.packDirs, (std::vector<std::string>{"/usr/share/bixtalmor/packs"}));
}

// --- settings file ---------------------------------------------------------------

TEST(SettingsFile, RewriteKeepsCommentsUnknownKeysAndOrder) {
    const std::string text =
        "# my settings\n"
        "\n"
        "fullscreen = 1\n"
        "  colour_theme=dark  \n"
        "; old style comment\n"
        "window_x = 10\n";
    Settings s;
    std::string error;
    ASSERT_EQ(ParseSettings(text, &s, &error), 1) << error;
    PlatWindowPlacement p = {1, 0, 0, 0, 0, 0};
    p.fullscreen = 0;
    p.x = -40;
    p.y = 25;
    p.hasPlace = 1;
    p.width = 1280;
    p.height = 960;
    // Keys already in the file change on their own line, as fullscreen and window_x do; the
    // missing ones are added at the end, as window_y, window_width and window_height are.
    PlacementToSettings(p, &s);
    EXPECT_EQ(FormatSettings(s),
              "# my settings\n"
              "\n"
              "fullscreen = 0\n"
              "  colour_theme=dark  \n"  // untouched lines stay as written
              "; old style comment\n"
              "window_x = -40\n"
              "window_y = 25\n"
              "window_width = 1280\n"
              "window_height = 960\n");
}

TEST(SettingsFile, SizeAndPlaceAreWrittenOnlyWhenKnown) {
    Settings s;
    // The 5 and 6 are a position, but the last field, hasPlace, is 0, so they must not be written.
    // A width and height of 0 count as unknown.
    PlacementToSettings(PlatWindowPlacement{1, 5, 6, 0, 0, 0}, &s);
    EXPECT_EQ(FormatSettings(s), "fullscreen = 1\n");
}

class SettingsDamaged : public ::testing::TestWithParam<std::string> {};

// What is no settings file at all is refused whole (and left as it is).
TEST_P(SettingsDamaged, IsRefusedWhole) {
    Settings s;
    // Left over on purpose: a refused parse must empty the lines, or old settings would pass for
    // the file's content.
    s.lines.push_back(SettingsLine{"stale", "1", ""});
    std::string error;
    EXPECT_EQ(ParseSettings(GetParam(), &s, &error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(s.lines.empty());
}

// The explicit length of 18 is 15 bytes of a good line plus 3 control bytes. Without it the string
// would end at the zero byte and leave a valid file. The second text is refused for its length,
// since a short line without an equals sign is merely reported as a problem.
INSTANTIATE_TEST_SUITE_P(Table, SettingsDamaged,
                         ::testing::Values(std::string("fullscreen = 1\n\x00\x01\x02", 18),
                                           std::string(70000, 'a')));

// A line that is no setting is kept exactly as written and named by its
// number; the good lines around it count, and the file writes back as it was.
TEST(SettingsFile, ABadLineIsKeptAndTheOthersCount) {
    struct Case {
        std::string text;
        std::vector<int32_t> badLines;
    } cases[] = {
        {"fullscreen = 0\njust words\n", {2}},
        {"= 1\nfullscreen = 0\n", {1}},
        {"full screen = 1\r\nfullscreen = 0\n  odd one  \n", {1, 3}},
        {"# ok\nfullscreen = 0\nnonsense\n", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s;
        std::string error;
        ASSERT_EQ(ParseSettings(c.text, &s, &error), 1) << error;
        // Stops the test on null, because the next line dereferences the result.
        ASSERT_NE(FindSetting(s, "fullscreen"), nullptr);
        EXPECT_EQ(*FindSetting(s, "fullscreen"), "0");
        std::vector<int32_t> bad;
        for (const SettingsProblem& p : s.problems) bad.push_back(p.line);
        EXPECT_EQ(bad, c.badLines);
        EXPECT_EQ(FormatSettings(s), c.text);
    }
}

// A byte-order mark first is accepted, and kept for the rewrite.
TEST(SettingsFile, AByteOrderMarkIsAccepted) {
    // The "#" also ends the last hex escape. A letter from a to f directly after \xBF would be
    // read as part of it, so text starting with "fullscreen" would need a split literal.
    const std::string text = "\xEF\xBB\xBF# mine\nfullscreen = 0\n";
    Settings s;
    std::string error;
    ASSERT_EQ(ParseSettings(text, &s, &error), 1) << error;
    EXPECT_TRUE(s.problems.empty());
    ASSERT_NE(FindSetting(s, "fullscreen"), nullptr);
    EXPECT_EQ(*FindSetting(s, "fullscreen"), "0");
    EXPECT_EQ(FormatSettings(s), text);
}

// A place that was dropped takes its lines with it.
TEST(SettingsFile, ADroppedPlaceLeavesTheFile) {
    Settings s;
    std::string error;
    ASSERT_EQ(ParseSettings("window_x = 5000\n# c\nwindow_y = 5000\n", &s, &error), 1);
    // With hasPlace 0 both position lines are removed, while the comment between them stays. The
    // fullscreen key was not in the file, so it is added at the end.
    PlacementToSettings(PlatWindowPlacement{0, 0, 0, 0, 0, 0}, &s);
    EXPECT_EQ(FormatSettings(s), "# c\nfullscreen = 0\n");
}

struct PlacementCase {
    const char* text;
    // The expected return value of PlacementFromSettings: 1 when at least one setting was taken, 0
    // when the placement was left as it was.
    int32_t any;
    PlatWindowPlacement want;  // from a start of {1, 7, 8, 0, 0, 0}
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class PlacementRead : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementRead, TakesOnlyValidKeys) {
    const PlacementCase& c = GetParam();
    Settings s;
    std::string error;
    // Succeeds even for rows such as "fullscreen = yes": parsing checks only the form of a line,
    // and the values are judged when the placement is read.
    ASSERT_EQ(ParseSettings(c.text, &s, &error), 1) << error;
    // Position 7, 8 is there to be noticed: a key that is missing or refused must leave it alone,
    // and hasPlace must then stay 0.
    PlatWindowPlacement p = {1, 7, 8, 0, 0, 0};
    EXPECT_EQ(PlacementFromSettings(s, &p), c.any);
    EXPECT_EQ(p.fullscreen, c.want.fullscreen);
    EXPECT_EQ(p.x, c.want.x);
    EXPECT_EQ(p.y, c.want.y);
    EXPECT_EQ(p.width, c.want.width);
    EXPECT_EQ(p.height, c.want.height);
    EXPECT_EQ(p.hasPlace, c.want.hasPlace);
}

// Position and size are each taken as a pair, so one bad or missing half drops both: "2e3" for x
// also loses the valid y. Sizes that are too small are raised instead, 20 by 600 becoming 640 by
// 600 and 800 by 1 becoming 800 by 480, whereas a width of 0 or 99999999 is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, PlacementRead,
    ::testing::Values(PlacementCase{"", 0, {1, 7, 8, 0, 0, 0}},
                      PlacementCase{"other = 3\n", 0, {1, 7, 8, 0, 0, 0}},
                      PlacementCase{"fullscreen = 0\n", 1, {0, 7, 8, 0, 0, 0}},
                      PlacementCase{"fullscreen = yes\n", 0, {1, 7, 8, 0, 0, 0}},
                      PlacementCase{"window_x = -20\nwindow_y = 30\n", 1, {1, -20, 30, 0, 0, 1}},
                      PlacementCase{"window_x = 20\n", 0, {1, 7, 8, 0, 0, 0}},  // a place needs both
                      PlacementCase{"window_x = 2e3\nwindow_y = 1\n", 0, {1, 7, 8, 0, 0, 0}},
                      PlacementCase{"window_width = 800\nwindow_height = 600\n", 1, {1, 7, 8, 800, 600, 0}},
                      PlacementCase{"window_width = 0\nwindow_height = 600\n", 0, {1, 7, 8, 0, 0, 0}},
                      PlacementCase{"window_width = 99999999\nwindow_height = 600\n", 0, {1, 7, 8, 0, 0, 0}},
                      PlacementCase{"window_width = 20\nwindow_height = 600\n", 1, {1, 7, 8, 640, 600, 0}},
                      PlacementCase{"window_width = 800\nwindow_height = 1\n", 1, {1, 7, 8, 800, 480, 0}},
                      PlacementCase{"fullscreen = 1\nfullscreen = 0\n", 1, {0, 7, 8, 0, 0, 0}}));  // the last

}  // namespace
