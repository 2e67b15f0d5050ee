// Maze packs: a pack read from its folder and compiled with the level
// rules, and every way a pack can be broken refused with the message that
// names the file, the line, the cell and the rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "common/temp_dir.h"
#include "levels/levels.h"
#include "levels/pack.h"
#include "levels/savegame.h"
#include "platform/headless/headless.h"
#include "state/globals.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, which matters because the tests count offsets
// and line lengths in the text. A file that cannot be opened gives an empty string, which Write()
// below then takes as a file to leave out.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A pack's files by name; an empty string stands for no file.
using PackFiles = std::map<std::string, std::string>;

// Three good levels: the sample pack's mazes as a.txt, b.txt and c.txt.
PackFiles GoodPack() {
    // BIX_SOURCE_DIR comes from the build, so the sample mazes are found whatever folder the tests
    // run in.
    const fs::path sample = fs::path(BIX_SOURCE_DIR) / "data/packs/sample";
    // The worlds 1, 4 and 7 differ from the level numbers 1, 2 and 3, so a mix-up of the two shows
    // in the checks. The BrokenPack cases edit this map by file name, and the line numbers in
    // their messages count on this layout of the maze files.
    return {{"pack.txt",
             "name = Test Pack\nauthor = T. Ester\nlevel = a.txt 1\nlevel = b.txt 4\nlevel = c.txt 7\n"},
            {"a.txt", ReadText(sample / "corridors.txt")},
            {"b.txt", ReadText(sample / "crossings.txt")},
            {"c.txt", ReadText(sample / "windings.txt")}};
}

// The character of (row, col) in the block ("cells" or "views") of a maze text.
void SetCell(std::string* text, const char* block, int row, int col, char ch) {
    // The newline in front makes the search match a whole header line, not the word inside other
    // text. It also means that a block on the very first line of the text would not be found.
    const size_t header = text->find(std::string("\n") + block + "\n");
    // A fatal assertion needs a function that returns void, and it leaves only this function: the
    // calling test goes on with the text unchanged.
    ASSERT_NE(header, std::string::npos);
    // The offset skips the newline before the header, the header and its own newline, then 21
    // characters a row: 20 cells and a line feed. For "cells", row 1, column 1 that is header + 1
    // + 5 + 1 + 21 + 1 = header + 29. A text with two-byte line ends or a row of another length
    // would put the character in the wrong cell.
    const size_t at = header + 1 + std::string(block).size() + 1 + static_cast<size_t>(row) * 21 + col;
    (*text)[at] = ch;
}

// Every occurrence of one of the characters in the views block turned to '-'.
void ClearViews(std::string* text, const std::string& chars) {
    // The text must have a views block, as this search is not checked. The 7 below is the length
    // of the searched string, so clearing starts at the first view and runs to the end of the
    // text; the cells block before it keeps its characters.
    const size_t views = text->find("\nviews\n");
    for (size_t i = views + 7; i < text->size(); ++i)
        if (chars.find((*text)[i]) != std::string::npos) (*text)[i] = '-';
}

// Gives each test a folder of its own and the official levels to start from. Which pack is in use
// is global state, so it is put back on both sides of a test.
class PackFolderTest : public ::testing::Test {
protected:
    // Echo is turned off because refusals are expected here; the tests read them through
    // HeadlessMessages() instead.
    void SetUp() override {
        HeadlessReset();
        HeadlessEchoMessages(0);
        UseOfficialLevels();
        root_ = testutil::MakeTempDir("bix_pack_");
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        // The official levels come back first, so that no pack is in use any more when its folder
        // is deleted.
        UseOfficialLevels();
        testutil::RemoveTempDir(root_);
    }
    // Writes the files into root/mypack and returns that folder.
    fs::path Write(const PackFiles& files) {
        // The folder's name matters: it becomes the pack's id, the start of the refusal messages
        // and part of the high-score file's name.
        const fs::path dir = root_ / "mypack";
        fs::create_directories(dir);
        for (const auto& [name, text] : files) {
            // Skipping a file does not delete one written earlier, so a test that wants a file
            // missing must say so in its first call of Write().
            if (text.empty()) continue;
            std::ofstream(dir / name, std::ios::binary) << text;
        }
        return dir;
    }
    fs::path root_;
};

TEST_F(PackFolderTest, AGoodPackCompilesWithItsWorldsAndFiles) {
    MazePack pack;
    std::string error;
    // The loader's own message is printed on failure, so a sample maze that breaks a rule is named
    // with its line and cell.
    ASSERT_EQ(LoadMazePack(Write(GoodPack()).string(), &pack, &error), 1) << error;
    EXPECT_EQ(pack.id, "mypack");
    EXPECT_EQ(pack.title, "Test Pack");
    EXPECT_EQ(pack.author, "T. Ester");
    ASSERT_EQ(pack.count, 3);
    EXPECT_EQ(pack.world[0], 1);
    EXPECT_EQ(pack.world[1], 4);
    EXPECT_EQ(pack.world[2], 7);
    // The compiled levels must have exactly the size of the official floor and wall files,
    // whatever the length of the maze text.
    for (int32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(pack.floor[n].size(), static_cast<size_t>(FLOOR_FILE_BYTES));
        EXPECT_EQ(pack.wall[n].size(), static_cast<size_t>(WALL_FILE_BYTES));
    }
}

// While a pack is in use the game's levels, worlds, music and high-score
// table are the pack's; the official ones come back after it.
TEST_F(PackFolderTest, APackInUseGivesTheGameItsLevelsAndWorlds) {
    // UseMazePack() only chooses the pack here; the level cells are read by InitLevels() further
    // down, so the order of the two calls matters.
    ASSERT_EQ(UseMazePack(Write(GoodPack()).string()), 1);
    EXPECT_TRUE(HeadlessMessages().empty());
    EXPECT_EQ(LevelCount(), 3);
    // Levels are counted from 1 and worlds from 0: level 2 is b.txt, given world 4 in pack.txt, so
    // 4 - 1 = 3.
    EXPECT_EQ(LevelWorld(2), 3);   // world 4, 0-based
    EXPECT_EQ(LevelTrack(2), 11);  // the second song of world 4
    EXPECT_EQ(HighScoreFileName(), "HighScore-mypack.dat");
    ASSERT_EQ(InitLevels(), 1);
    // Level 1's cells are the maze of a.txt: its first row of pellets.
    EXPECT_EQ(gLevelCells[21].type, 1);
    // The index is row * 20 + column, here 1 * 20 + 14 = 34. Level 1 starts at index 0, so no
    // level base is added.
    EXPECT_EQ(gLevelCells[34].type, 3);  // the wall at row 1, column 14: a vertical piece
    gLevel = 3;
    ASSERT_EQ(LoadWallMap(), 1);
    // Level 4 exists in the official game, so a refusal here shows that the limit comes from the
    // pack's three levels.
    gLevel = 4;
    EXPECT_EQ(LoadWallMap(), 0);  // no fourth level

    // The same questions are asked again to show that nothing of the pack lingers: level 4 has an
    // answer once more, in world 2, which is 1 counted from 0.
    UseOfficialLevels();
    EXPECT_EQ(LevelCount(), 30);
    EXPECT_EQ(LevelWorld(4), 1);
    EXPECT_EQ(LevelTrack(4), 4);
    EXPECT_EQ(HighScoreFileName(), "HighScore.dat");
}

// One way to break a pack. The case starts from GoodPack() and should break a single rule, because
// the loader gives back one message and the test compares it as a whole.
struct BrokenPack {
    // Becomes part of the test's name, so it may hold letters, digits and underscores only, and
    // must differ from the other cases.
    const char* name;
    // Changes the files in memory before they are written; setting a text to an empty string takes
    // the file away.
    std::function<void(PackFiles*)> breakIt;
    // The loader's exact text, starting with the pack folder's name. UseMazePack() puts its own
    // sentence in front, which the test adds.
    const char* message;
};

// PackFolderTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BrokenPackTest : public PackFolderTest, public ::testing::WithParamInterface<BrokenPack> {};

// Tries the broken pack by both ways in: LoadMazePack() hands the message back to its caller,
// UseMazePack() shows it to the player.
TEST_P(BrokenPackTest, IsRefusedWithItsMessageAndTheOfficialLevelsStay) {
    PackFiles files = GoodPack();
    GetParam().breakIt(&files);
    const std::string dir = Write(files).string();
    MazePack pack;
    std::string error;
    EXPECT_EQ(LoadMazePack(dir, &pack, &error), 0);
    EXPECT_EQ(error, GetParam().message);

    EXPECT_EQ(UseMazePack(dir), 0);
    // Exactly one message after both calls means that LoadMazePack() shows nothing by itself and
    // that UseMazePack() stops at one complaint.
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], std::string("This maze pack cannot be played: ") + GetParam().message);
    // A refused pack must not be left half chosen: the flag stays 0 and the level count stays at
    // the official 30.
    EXPECT_EQ(gPackActive, 0);
    EXPECT_EQ(LevelCount(), 30);
}

std::string ThirtyOneLevels() {
    std::string text = "name = Long\n";
    for (int n = 1; n <= 31; ++n) text += "level = m" + std::to_string(n) + ".txt 1\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    EveryRule, BrokenPackTest,
    ::testing::Values(
        // The pack file.
        BrokenPack{"NoPackFile", [](PackFiles* f) { (*f)["pack.txt"] = ""; },
                   "mypack/pack.txt: missing (every maze pack needs one)"},
        BrokenPack{"ThirtyOneLevels", [](PackFiles* f) { (*f)["pack.txt"] = ThirtyOneLevels(); },
                   "mypack/pack.txt: line 32: more than 30 levels"},
        BrokenPack{"UnknownKey",
                   [](PackFiles* f) { (*f)["pack.txt"] = "name = X\ncolour = red\nlevel = a.txt 1\n"; },
                   "mypack/pack.txt: line 2: unknown key 'colour' (name, author, description, level)"},
        BrokenPack{
            "WorldOutOfRange", [](PackFiles* f) { (*f)["pack.txt"] = "name = X\nlevel = a.txt 11\n"; },
            "mypack/pack.txt: line 2: a level is a maze file and a world 1 to 10 (level = FILE WORLD)"},
        BrokenPack{"FileOutsideTheFolder",
                   [](PackFiles* f) { (*f)["pack.txt"] = "name = X\nlevel = ../a.txt 1\n"; },
                   "mypack/pack.txt: line 2: '../a.txt' is not a file of the pack's folder"},
        BrokenPack{"SameFileTwice",
                   [](PackFiles* f) { (*f)["pack.txt"] = "name = X\nlevel = a.txt 1\nlevel = a.txt 2\n"; },
                   "mypack/pack.txt: line 3: a.txt is already level 1"},
        BrokenPack{"NoName", [](PackFiles* f) { (*f)["pack.txt"] = "# nameless\nlevel = a.txt 1\n"; },
                   "mypack/pack.txt: no name (name = ...)"},
        BrokenPack{"NoLevels", [](PackFiles* f) { (*f)["pack.txt"] = "name = Empty\n"; },
                   "mypack/pack.txt: no levels (level = FILE WORLD)"},
        BrokenPack{"PackFileNotText",
                   [](PackFiles* f) { (*f)["pack.txt"] = std::string("name = X\n\x01\n", 11); },
                   "mypack/pack.txt: not a text file (byte 9)"},
        // The maze files.
        BrokenPack{"MazeFileMissing", [](PackFiles* f) { (*f)["c.txt"] = ""; },
                   "mypack/c.txt: cannot be read"},
        BrokenPack{"MazeFileNotText", [](PackFiles* f) { (*f)["b.txt"].insert(5, std::string(1, '\0')); },
                   "mypack/b.txt: not a text file (byte 5)"},
        BrokenPack{"SameMazeTwice", [](PackFiles* f) { (*f)["c.txt"] = (*f)["a.txt"]; },
                   "mypack/c.txt: the same maze as level 1"},
        // The layout of a maze file.
        BrokenPack{"TextBeforeTheCells", [](PackFiles* f) { (*f)["a.txt"].replace(0, 1, "h"); },
                   "mypack/a.txt: line 1: text before the cells block"},
        BrokenPack{"ShortRow", [](PackFiles* f) { (*f)["a.txt"].erase((*f)["a.txt"].find("#....##..G"), 1); },
                   "mypack/a.txt: line 8: a row must have 20 characters"},
        BrokenPack{"UnknownCellCharacter", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "cells", 1, 1, 'Q'); },
                   "mypack/a.txt: line 4: cell 21 (row 1, column 1): unknown cell character 'Q'"},
        BrokenPack{"UnknownViewCharacter", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "views", 1, 1, 'Z'); },
                   "mypack/a.txt: line 20: cell 21 (row 1, column 1): unknown view character 'Z'"},
        // The cells.
        BrokenPack{"BorderOpen", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "cells", 0, 5, '.'); },
                   "mypack/a.txt: line 3: cell 5 (row 0, column 5): the border must be closed"},
        BrokenPack{
            "TunnelMouthElsewhere", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "cells", 1, 1, '='); },
            "mypack/a.txt: line 4: cell 21 (row 1, column 1): a tunnel mouth only at cells 140 and 159"},
        BrokenPack{"TunnelMouthClosed", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "cells", 7, 0, '#'); },
                   "mypack/a.txt: line 10: cell 140 (row 7, column 0) must be a tunnel mouth '='"},
        BrokenPack{"GateElsewhere", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "cells", 2, 2, 'G'); },
                   "mypack/a.txt: line 5: cell 42 (row 2, column 2): the gate belongs at cell 109"},
        BrokenPack{"GateMissing", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "cells", 5, 9, '#'); },
                   "mypack/a.txt: cell 109 must hold the locked gate"},
        BrokenPack{
            "OpenUnderTheBlastPanel", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "cells", 6, 7, '.'); },
            "mypack/a.txt: line 9: cell 127 (row 6, column 7) lies under the map's blast panel: it must be "
            "wall"},
        BrokenPack{"HomeClosed", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "cells", 4, 9, '#'); },
                   "mypack/a.txt: line 7: cell 89 (row 4, column 9) must be open"},
        BrokenPack{"TooFewPellets",
                   [](PackFiles* f) {
                       // Takes the pellets out of rows 1 to 3, leaving 104, seven short of the 111
                       // needed. The border rows and columns are not visited.
                       for (int row = 1; row <= 3; ++row)
                           for (int col = 1; col <= 18; ++col) {
                               // A reference, so that the change lands in the pack's file and not
                               // in a copy.
                               std::string& t = (*f)["a.txt"];
                               // The same sum as in SetCell(): 7 for the header with both its
                               // newlines, then 21 characters a row. It is done here because the
                               // old character has to be read first.
                               const size_t at = t.find("\ncells\n") + 7 + row * 21 + col;
                               // Pellets become empty floor, not wall. Walls would close corridors
                               // and the pack could be refused for another rule than the pellet
                               // count.
                               if (t[at] == '.') t[at] = ' ';
                           }
                   },
                   "mypack/a.txt: only 104 pellets (at least 111)"},
        BrokenPack{"CellOutOfReach",
                   [](PackFiles* f) {
                       // Cell 21 is a corner with the border above it and to its left. Walls on
                       // its right here and below it next close it in, while it still holds a
                       // pellet.
                       SetCell(&(*f)["a.txt"], "cells", 1, 2, '#');
                       SetCell(&(*f)["a.txt"], "cells", 2, 1, '#');
                   },
                   "mypack/a.txt: line 4: cell 21 (row 1, column 1): the player cannot reach it"},
        // The views.
        BrokenPack{
            "ViewOnAnOpenCell", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "views", 1, 1, 'N'); },
            "mypack/a.txt: line 20: cell 21 (row 1, column 1): a view code on an open cell never shows"},
        BrokenPack{
            "ViewNoOneSees", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "views", 14, 0, 'N'); },
            "mypack/a.txt: line 33: cell 280 (row 14, column 0): a view code on a wall no open cell faces"},
        BrokenPack{
            "TunnelSignPointingAway", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "views", 5, 0, 'T'); },
            "mypack/a.txt: line 24: cell 100 (row 5, column 0): the tunnel sign's arrow does not point at "
            "its tunnel mouth on its east face"},
        BrokenPack{
            "LetteringBackwards", [](PackFiles* f) { SetCell(&(*f)["a.txt"], "views", 4, 8, 'X'); },
            "mypack/a.txt: line 23: cell 88 (row 4, column 8): lettering reads backwards in the 3D view on "
            "its south face (lettered pictures go on faces seen looking down or left on the map)"},
        BrokenPack{"NoExitSign", [](PackFiles* f) { ClearViews(&(*f)["a.txt"], "X"); },
                   "mypack/a.txt: the gate needs an exit sign within two cells of it"},
        BrokenPack{
            "NoTunnelSign", [](PackFiles* f) { ClearViews(&(*f)["a.txt"], "T"); },
            "mypack/a.txt: the tunnel mouth at cell 140 needs a tunnel sign within two cells of cell 141 "
            "(row 7, column 1)"},
        BrokenPack{"TooFewPictures", [](PackFiles* f) { ClearViews(&(*f)["a.txt"], "1237"); },
                   "mypack/a.txt: only 2 wall pictures (at least 3, views 1..7)"},
        BrokenPack{"TooFewAlternativeWalls", [](PackFiles* f) { ClearViews(&(*f)["a.txt"], "NSEW"); },
                   "mypack/a.txt: only 0 alternative wall textures (at least 4, views N S E W)"}),
    [](const ::testing::TestParamInfo<BrokenPack>& info) { return std::string(info.param.name); });

// Covers the order of the list and what is left out: the given pack first, then the others by
// name, the first folder winning when two packs share a folder name.
TEST_F(PackFolderTest, PacksAreFoundByFolderOncePerNameTheGivenOneFirst) {
    // This pack lies beside the searched folders, not in one of them, so it can be found through
    // gGivenPack alone.
    const fs::path good = Write(GoodPack());
    // Made before alpha, so that a list in order of creation would fail the checks below.
    fs::create_directories(root_ / "packs" / "zeta");
    fs::create_directories(root_ / "packs" / "alpha");
    fs::create_directories(root_ / "packs" / "nothing");  // no pack.txt: no pack
    // The a.txt named here is never written. The pack is still listed, so listing reads the pack
    // file and leaves the mazes to be checked when the pack is chosen.
    std::ofstream(root_ / "packs" / "zeta" / "pack.txt") << "name = Zeta\nlevel = a.txt 1\n";
    std::ofstream(root_ / "packs" / "alpha" / "pack.txt") << "name = Alpha\nauthor = Al\nlevel = a.txt 1\n";
    fs::create_directories(root_ / "more" / "alpha");
    // Has the same folder name as packs/alpha, and with it the same id. It must be dropped, not
    // listed second, because "packs" is searched before "more".
    std::ofstream(root_ / "more" / "alpha" / "pack.txt") << "name = Another Alpha\nlevel = a.txt 1\n";
    // The last folder does not exist, and the search has to pass over it without failing.
    gPackFolders = {(root_ / "packs").string(), (root_ / "more").string(), (root_ / "missing").string()};
    gGivenPack = good.string();
    const std::vector<PackEntry> found = FindMazePacks();
    // The globals are emptied before the first assertion, since a failed ASSERT leaves the test at
    // once and the next tests would search these folders.
    gPackFolders.clear();
    gGivenPack.clear();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].id, "mypack");
    EXPECT_EQ(found[0].title, "Test Pack");
    EXPECT_EQ(found[0].levels, 3);
    EXPECT_EQ(found[1].title, "Alpha");
    EXPECT_EQ(found[1].author, "Al");
    EXPECT_EQ(found[2].title, "Zeta");
}

// A folder given on the command line is listed even without a pack.txt, so
// that choosing it says why it cannot be played.
TEST_F(PackFolderTest, AGivenFolderWithoutAPackFileIsListedByItsName) {
    fs::create_directories(root_ / "empty");
    gGivenPack = (root_ / "empty").string();
    // With no pack file to read a title from, the folder's name stands in for it and the level
    // count is 0.
    const std::vector<PackEntry> found = FindMazePacks();
    gGivenPack.clear();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].title, "empty");
    EXPECT_EQ(found[0].levels, 0);
}

// The saved-game file: the official game's 16 bytes alone; a pack's game
// with "BXPK", the id's length and the id after them.
TEST(SavedPackGames, TheOfficialGameIsSixteenBytesAndAPackAddsItsName) {
    const SavedGame record = {1234, 2, 7, 1800};
    const std::vector<uint8_t> official = EncodeSavedFile(&record, "");
    // Four 32-bit numbers, lowest byte first: score, lives, level and level base. 1234 is 0x04D2,
    // so D2 04 00 00; 1800 is 0x0708, so 08 07 00 00.
    EXPECT_EQ(official, (std::vector<uint8_t>{0xD2, 4, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 8, 7, 0, 0}));
    std::vector<uint8_t> packed = official;
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // "\x03abc" in one piece would be read as a single escape. The result is 16 + 4 + 1 + 3 = 24
    // bytes.
    for (char c : std::string("BXPK\x03"
                              "abc"))
        packed.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(EncodeSavedFile(&record, "abc"), packed);

    SavedGame back = {};
    // Starts with an old value to show that decoding replaces it. The second decoding below must
    // likewise clear "abc", or an official game would be taken for the pack's.
    std::string id = "stale";
    ASSERT_EQ(DecodeSavedFile(packed.data(), packed.size(), &back, &id), 1);
    EXPECT_EQ(id, "abc");
    EXPECT_EQ(back.score, 1234);
    EXPECT_EQ(back.level, 7);
    ASSERT_EQ(DecodeSavedFile(official.data(), official.size(), &back, &id), 1);
    EXPECT_EQ(id, "");
}

// One tail put behind a good record, so that the tail alone decides whether the file is taken.
struct DamagedSave {
    const char* name;
    // A std::string, not a plain pointer, because one case holds a zero byte that would end a C
    // string early.
    std::string tail;  // the bytes after the 16 of the record
    int32_t taken;     // 1: read as a game (official when id is empty)
    const char* id;
};

class DamagedSaveTest : public ::testing::TestWithParam<DamagedSave> {};

TEST_P(DamagedSaveTest, IsReadOnlyWhenItsPackNameIsWhole) {
    const SavedGame record = {10, 3, 2, 300};
    std::vector<uint8_t> bytes = EncodeSavedFile(&record, "");
    for (char c : GetParam().tail) bytes.push_back(static_cast<uint8_t>(c));
    SavedGame back = {};
    std::string id;
    EXPECT_EQ(DecodeSavedFile(bytes.data(), bytes.size(), &back, &id), GetParam().taken);
    // The id is compared only for a file that is taken; for a refused one the test makes no demand
    // on it.
    if (GetParam().taken) {
        EXPECT_EQ(id, GetParam().id);
    }
}

// Without the mark the tail is ignored and the game is official. With it, the length must be
// there, be above 0 and match the bytes that follow exactly: 5 with "abc" is too long, 2 too
// short, and 6 fits "my-p_1". A slash is refused even when the length is right.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSaveTest,
    ::testing::Values(DamagedSave{"OtherBytesAfterTheRecordAreIgnored", "junk after", 1, ""},
                      DamagedSave{"AMarkWithoutALength", "BXPK", 0, ""},
                      DamagedSave{"AnEmptyName", std::string("BXPK\0", 5), 0, ""},
                      DamagedSave{"ANameShorterThanItsLength",
                                  "BXPK\x05"
                                  "abc",
                                  0, ""},
                      DamagedSave{"ANameLongerThanItsLength",
                                  "BXPK\x02"
                                  "abc",
                                  0, ""},
                      DamagedSave{"ANameWithAFolderInIt",
                                  "BXPK\x04"
                                  "a/bc",
                                  0, ""},
                      DamagedSave{"AWholeName", "BXPK\x06my-p_1", 1, "my-p_1"}),
    [](const ::testing::TestParamInfo<DamagedSave>& info) { return std::string(info.param.name); });

// One byte short of the 16 of a record, the nearest length that must be refused.
TEST(SavedPackGames, AShortFileIsNoGame) {
    const uint8_t bytes[15] = {1};
    SavedGame back = {};
    std::string id;
    EXPECT_EQ(DecodeSavedFile(bytes, sizeof bytes, &back, &id), 0);
}

// The id ends up in file names such as HighScore-mypack.dat, so it must not carry a path. Only the
// last folder name counts, a slash at the end is ignored, and a space or dot turns into an
// underscore: ".." gives "__".
TEST(PackIds, AreTheFolderNamesWithOnlyPlainLetters) {
    EXPECT_EQ(PackIdOf("/a/b/sample/"), "sample");
    EXPECT_EQ(PackIdOf("packs/My Mazes"), "My_Mazes");
    EXPECT_EQ(PackIdOf("x/../../evil"), "evil");
    EXPECT_EQ(PackIdOf(".."), "__");
}

}  // namespace
