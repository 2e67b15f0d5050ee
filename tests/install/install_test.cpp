// make install into an empty folder: the layout, the validators of the
// desktop files, the installed game started from an unrelated folder with
// a home of its own, and the uninstall.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>

#include "shell/launch_fixture.h"
#include "state/globals.h"

namespace launch_test {
namespace {

// Runs a shell command line; its exit status, its output kept in *output.
int32_t Shell(const std::string& command, std::string* output) {
    // mkstemp writes the real name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/bix-cmd-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return -1;
    // Only the name is needed from here on; the shell opens the file again itself.
    close(fd);
    // The redirection belongs to the last command of the line, so in "cd folder && game" it is the
    // output of the game that is kept, errors included.
    const int status = std::system((command + " >" + pattern + " 2>&1").c_str());
    if (output) *output = Slurp(pattern);
    std::remove(pattern);
    // A command ended by a signal gives -1, which no normal exit status from 0 to 255 can be
    // mistaken for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep the shell from splitting the path at a space or expanding a dollar sign in
// it.
std::string Quote(const fs::path& p) {
    std::string quoted(1, '\'');
    quoted += p.string();
    quoted += '\'';
    return quoted;
}

class InstallTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        destDir_ = MakeTemp("destdir");
        prefix_ = destDir_ / fs::path(BIX_PREFIX).relative_path();
        share_ = prefix_ / BIX_DATA_INSTALL_DIR;
        game_ = prefix_ / BIX_BIN_INSTALL_DIR / "bixtalmor";
        std::string log;
        // As make install does it: the binary stripped on the way.
        ASSERT_EQ(
            Shell("DESTDIR=" + Quote(destDir_) + " '" BIX_CMAKE "' --install '" BIX_BUILD_DIR "' --strip",
                  &log),
            0)
            << log;
    }

    fs::path destDir_, prefix_, share_, game_;
};

TEST_F(InstallTest, LayoutHasEveryPart) {
    for (const char* rel :
         {"share/applications/bixtalmor.desktop", "share/metainfo/org.bixtalmor.BixTalmor.metainfo.xml",
          "share/man/man6/bixtalmor.6", "share/man/man6/bixtalmor-maze.6", "share/doc/bixtalmor/README.md",
          "share/doc/bixtalmor/NOTICE", "share/doc/bixtalmor/LICENSE", "share/doc/bixtalmor/maze-packs.md"})
        EXPECT_TRUE(fs::is_regular_file(prefix_ / rel)) << rel;
    for (const char* rel :
         {"Bitmaps/Credits.bmp", "Sounds/gulp.wav", "Levels/Lvl30.flr", "packs/sample/pack.txt"})
        EXPECT_TRUE(fs::is_regular_file(share_ / rel)) << rel;
    struct stat st;
    ASSERT_EQ(stat(game_.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXOTH, 0u);
    // Stripped: no symbol table left in the binary.
    std::string sections;
    ASSERT_EQ(Shell("readelf -S " + Quote(game_), &sections), 0) << sections;
    EXPECT_NE(sections.find(".text"), std::string::npos) << sections;
    EXPECT_EQ(sections.find(".symtab"), std::string::npos) << sections;
    // All of the generated data, and nothing of the build beside it.
    for (const char* folder : {"Bitmaps", "Sounds", "Levels"})
        EXPECT_EQ(TreeOf(share_ / folder), TreeOf(fs::path(BIX_BUILD_DIR) / folder)) << folder;
    EXPECT_EQ(TreeOf(share_).count("icons/"), 0u);
    EXPECT_TRUE(fs::exists(share_ / "Bitmaps"));
    std::set<std::string> top;
    for (const auto& e : fs::directory_iterator(share_)) top.insert(e.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"Bitmaps", "Levels", "Sounds", "packs"}));
    // The sample maze pack as its sources hold it.
    EXPECT_EQ(TreeOf(share_ / "packs"), TreeOf(fs::path(BIX_SOURCE_DIR) / "data/packs"));
}

TEST_F(InstallTest, IconsArePngPicturesOfTheirSizeWithAlpha) {
    for (int size : {32, 48, 64, 128, 256}) {
        const std::string s = std::to_string(size);
        const fs::path icon = prefix_ / "share/icons/hicolor" / (s + "x" + s) / "apps/bixtalmor.png";
        const std::string png = Slurp(icon);
        // A PNG starts with 8 bytes of signature, then 8 of chunk length and type, 13 of IHDR data
        // and 4 of checksum: 33 in all. That covers every offset read below.
        ASSERT_GE(png.size(), 33u) << icon;
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << icon;
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        // PNG numbers are big-endian. Each char goes through uint8_t first, since a negative char
        // would otherwise spread its sign over the upper bits.
        auto be32 = [&](size_t at) {
            return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(be32(16), uint32_t(size));
        EXPECT_EQ(be32(20), uint32_t(size));
        // Byte 25 is the colour type, after the width at 16, the height at 20 and the bit depth at
        // 24.
        EXPECT_EQ(png[25], 6) << "RGBA";
    }
}

// One row of the table: the tool to run, the package named in the skip message, its arguments, and
// the file relative to the install prefix.
struct Validator {
    const char* tool;
    const char* package;
    const char* args;
    const char* file;
};
// gtest finds this by the type's namespace and prints the tool name instead of the raw bytes of
// the struct.
void PrintTo(const Validator& v, std::ostream* os) { *os << v.tool; }

// WithParamInterface adds the parameter to a fixture that already derives from a gtest class;
// TestWithParam would bring in a second Test base.
class InstallValidators : public InstallTest, public ::testing::WithParamInterface<Validator> {};

TEST_P(InstallValidators, AcceptTheInstalledFile) {
    const Validator& v = GetParam();
    // The shell's own lookup decides whether the tool is there, so a machine without it skips the
    // case and does not fail it.
    if (Shell(std::string("command -v ") + v.tool, nullptr) != 0)
        GTEST_SKIP() << v.tool << " is not installed (make deps installs " << v.package << ")";
    std::string out;
    EXPECT_EQ(Shell(std::string(v.tool) + " " + v.args + " " + Quote(prefix_ / v.file), &out), 0) << out;
}

INSTANTIATE_TEST_SUITE_P(Table, InstallValidators,
                         ::testing::Values(Validator{"desktop-file-validate", "desktop-file-utils", "",
                                                     "share/applications/bixtalmor.desktop"},
                                           Validator{"appstreamcli", "appstream",
                                                     "validate --strict --no-net",
                                                     "share/metainfo/org.bixtalmor.BixTalmor.metainfo.xml"}));

TEST_F(InstallTest, DesktopEntryStartsTheInstalledBinaryWithItsIcon) {
    const std::string entry = Slurp(prefix_ / "share/applications/bixtalmor.desktop");
    EXPECT_NE(entry.find("\nExec=bixtalmor\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=bixtalmor\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nCategories=Game;ArcadeGame;\n"), std::string::npos) << entry;
    const std::string man = Slurp(prefix_ / "share/man/man6/bixtalmor.6");
    EXPECT_NE(man.find(std::string(BIX_PREFIX) + "/" BIX_DATA_INSTALL_DIR), std::string::npos);
    EXPECT_NE(man.find("Copyright (C) "), std::string::npos);
    EXPECT_EQ(man.find('@'), std::string::npos);
}

// The installed game, from an empty folder elsewhere: a new game, a
// screenshot through the file picker, the window closed.  Its files go only
// under the home folder; the installed tree and the folder it was started
// in stay as they were.
TEST_F(InstallTest, InstalledGameWritesOnlyUnderItsHome) {
    const fs::path elsewhere = MakeTemp("elsewhere");
    fs::current_path(elsewhere);
    const std::set<std::string> installed = TreeOf(destDir_);

    HeadlessScriptKey(0, DIK_SPACE, 1);  // skips the intro at its first page
    HeadlessScriptKey(40000, DIK_SPACE, 0);
    HeadlessScriptTap(60000, DIK_F2, 100);  // in play
    HeadlessScriptText(61500, "shot");
    HeadlessScriptTap(62500, DIK_RETURN, 100);
    HeadlessScriptMessage(70000, PLAT_MSG_QUIT, 0);
    EXPECT_EQ(Run({"--level", "1"}, share_.c_str(), game_.parent_path().c_str()), 0) << err_;
    EXPECT_TRUE(HeadlessMessages().empty()) << HeadlessMessages().front();
    EXPECT_EQ(gLevel, 1);
    EXPECT_GT(gPelletsTotal, 0);  // the maze was read from the installed data

    EXPECT_EQ(fs::path(gStartDir), PlayerFolder());
    EXPECT_TRUE(TreeOf(elsewhere).empty());
    EXPECT_EQ(TreeOf(destDir_), installed);
    EXPECT_EQ(TreeOf(home_),
              (std::set<std::string>{".config/", ".config/bixtalmor/", ".config/bixtalmor/bixtalmor.cfg",
                                     ".local/", ".local/share/", ".local/share/bixtalmor/",
                                     ".local/share/bixtalmor/shot.bmp"}));
    EXPECT_EQ(Slurp(PlayerFolder() / "shot.bmp").substr(0, 2), "BM");
}

// The sample pack as installed keeps every rule, checked by the installed
// compiler for authors.
TEST_F(InstallTest, TheInstalledSamplePackKeepsEveryRule) {
    std::string out;
    EXPECT_EQ(
        Shell(Quote(game_.parent_path() / "bixtalmor-maze") + " check " + Quote(share_ / "packs/sample"),
              &out),
        0)
        << out;
    EXPECT_NE(out.find("sample: \"Sampler\", 3 levels, every rule kept"), std::string::npos) << out;
}

// The real binary, as a player's shell starts it.
struct CommandCase {
    const char* args;
    int32_t status;
    const char* says;  // a piece of its output; HOME stands for the home folder
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.args; }

class InstalledBinary : public InstallTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(InstalledBinary, AnswersTheCommandLine) {
    const CommandCase& c = GetParam();
    const fs::path elsewhere = MakeTemp("elsewhere");
    std::string out;
    const std::string command = "cd " + Quote(elsewhere) + " && HOME=" + Quote(home_) +
                                " BIX_DATA_DIR=" + Quote(share_) + " " + Quote(game_) + " " + c.args;
    EXPECT_EQ(Shell(command, &out), c.status) << out;
    std::string says = c.says;
    const size_t at = says.find("HOME");
    if (at != std::string::npos) says.replace(at, 4, home_.string());
    EXPECT_NE(out.find(says), std::string::npos) << out;
    EXPECT_TRUE(TreeOf(home_).empty());
    EXPECT_TRUE(TreeOf(elsewhere).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, InstalledBinary,
    ::testing::Values(CommandCase{"--help", 0, "player's files:  HOME/.local/share/bixtalmor"},
                      CommandCase{"--help", 0, "maze packs:      HOME/.local/share/bixtalmor/packs, "},
                      CommandCase{"--version", 0, "The Bix Talmor developers\n"},
                      CommandCase{"--level 0", 2, "Usage: bixtalmor"},
                      CommandCase{"--no-such-option", 2, "unknown option"}));

TEST_F(InstallTest, UninstallRemovesExactlyWhatWasInstalled) {
    // Another program's files in the same shared folders stay.
    Put(prefix_ / "share/applications/other.desktop", "[Desktop Entry]\n");
    Put(prefix_ / "share/icons/hicolor/32x32/apps/other.png", "png");
    std::string log;
    // CMake's manifest lists paths without the destination folder, so DESTDIR has to be given
    // again. It lies in the build folder and was written by the install that SetUp has just made.
    ASSERT_EQ(Shell("DESTDIR=" + Quote(destDir_) +
                        " '" BIX_CMAKE "' -DMANIFEST='" BIX_BUILD_DIR
                        "/install_manifest.txt' -P '" BIX_SOURCE_DIR "/tools/uninstall.cmake'",
                    &log),
              0)
        << log;
    std::set<std::string> files;
    // Folders end in a slash and are left out here, as the other program's files keep some of them
    // alive.
    for (const std::string& p : TreeOf(destDir_))
        if (p.back() != '/') files.insert(p);
    const std::string rel = fs::path(BIX_PREFIX).relative_path().string();
    EXPECT_EQ(files, (std::set<std::string>{rel + "/share/applications/other.desktop",
                                            rel + "/share/icons/hicolor/32x32/apps/other.png"}));
    // This pass includes the folders, so the game's own empty ones must be gone too.
    for (const std::string& p : TreeOf(destDir_)) EXPECT_EQ(p.find("bixtalmor"), std::string::npos) << p;
}

}  // namespace
}  // namespace launch_test
