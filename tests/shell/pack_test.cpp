// Maze packs in the whole game: the choice on the way to a new game, a
// broken pack refused with the official game played instead, a pack's
// game saved and loaded again, and its own high-score table.
#include <cstring>
#include <fstream>
#include <iterator>

#include "frontend/frontend.h"
#include "levels/pack.h"
#include "levels/savegame.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class PackGameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        EnterDataCopy({});
        packs_ = fs::current_path() / "packs";
        fs::create_directories(packs_);
        gPackFolders = {packs_.string()};
        gGivenPack.clear();
        UseOfficialLevels();
    }
    void TearDown() override {
        gPackFolders.clear();
        gGivenPack.clear();
        UseOfficialLevels();
        ShellTest::TearDown();
    }
    // The sample pack copied into the packs folder as `name`.
    fs::path AddSample(const char* name) {
        const fs::path dir = packs_ / name;
        fs::copy(fs::path(BIX_SOURCE_DIR) / "data/packs/sample", dir);
        return dir;
    }
    // Enter on NEW GAME, then on the choice of mazes `downs` lines down.
    int32_t NewGameFromTheMenu(int32_t downs) {
        gSelectorImage.y = MENU_NEW_GAME_Y;
        HeadlessSetKey(DIK_RETURN, 1);
        uint32_t t = HeadlessNow() + 300;  // the select sound, then the page
        HeadlessScriptKey(t, DIK_RETURN, 0);
        for (int32_t i = 0; i < downs; ++i) HeadlessScriptTap(t += 100, DIK_DOWN, 40);
        HeadlessScriptTap(t + 100, DIK_RETURN, 40);
        return MenuHandleInput();
    }
    fs::path packs_;
};

TEST_F(PackGameTest, TheChoiceOfMazesListsTheOfficialGameFirst) {
    AddSample("sample");
    const std::vector<PackChoiceRow> rows = PackChoiceRows(FindMazePacks());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "The official game");
    EXPECT_EQ(rows[1].title, "Sampler");
    EXPECT_EQ(rows[1].about, "3 levels, by The Bix Talmor developers");
}

TEST_F(PackGameTest, TheOfficialGameIsTheFirstChoice) {
    AddSample("sample");
    StartUp();
    ASSERT_EQ(NewGameFromTheMenu(0), MENU_STARTED);
    EXPECT_EQ(gPackActive, 0);
    EXPECT_EQ(gLevel, 1);
}

TEST_F(PackGameTest, EscOnTheChoiceGoesBackToTheMenu) {
    AddSample("sample");
    StartUp();
    gSelectorImage.y = MENU_NEW_GAME_Y;
    HeadlessSetKey(DIK_RETURN, 1);
    HeadlessScriptKey(HeadlessNow() + 300, DIK_RETURN, 0);
    HeadlessScriptTap(HeadlessNow() + 400, DIK_DOWN, 40);
    HeadlessScriptTap(HeadlessNow() + 500, DIK_ESCAPE, 40);
    EXPECT_EQ(MenuHandleInput(), MENU_STAY);
    EXPECT_EQ(gPackActive, 0);
    EXPECT_EQ(gGameState, GS_MENU);
    EXPECT_EQ(gPackChoiceOpen, 0);
}

// The choice reads the player's controls: a controller alone chooses.
TEST_F(PackGameTest, TheChoiceAnswersToTheController) {
    AddSample("sample");
    HeadlessScriptPadPlug(HeadlessNow());
    StartUp();
    gSelectorImage.y = MENU_NEW_GAME_Y;
    HeadlessSetKey(DIK_RETURN, 1);
    uint32_t t = HeadlessNow() + 300;
    HeadlessScriptKey(t, DIK_RETURN, 0);
    for (int32_t button : {PAD_DPDOWN, PAD_A}) {
        HeadlessScriptPadButton(t += 100, button, 1);
        HeadlessScriptPadButton(t += 60, button, 0);
    }
    ASSERT_EQ(MenuHandleInput(), MENU_STARTED);
    EXPECT_EQ(gPackActive, 1);
    EXPECT_EQ(gPack.id, "sample");
}

TEST_F(PackGameTest, APackChosenInTheMenuIsPlayedInItsWorld) {
    AddSample("sample");
    StartUp();
    ASSERT_EQ(NewGameFromTheMenu(1), MENU_STARTED);
    EXPECT_TRUE(HeadlessMessages().empty());
    ASSERT_EQ(gPackActive, 1);
    EXPECT_EQ(gPack.id, "sample");
    EXPECT_EQ(gLevel, 1);
    EXPECT_EQ(CountPellets(0), 143);
    // World 2: two enemies out.
    EXPECT_EQ(Visible(gEnemies[1]), 1);
    EXPECT_EQ(Visible(gEnemies[2]), 0);
}

TEST_F(PackGameTest, ABrokenPackIsRefusedAndTheOfficialGameIsPlayed) {
    fs::create_directories(packs_ / "broken");
    std::ofstream(packs_ / "broken" / "pack.txt") << "name = Broken\nlevel = gone.txt 1\n";
    StartUp();
    ASSERT_EQ(NewGameFromTheMenu(1), MENU_STARTED);
    EXPECT_EQ(HeadlessMessages(),
              (std::vector<std::string>{"This maze pack cannot be played: broken/gone.txt: cannot be read"}));
    EXPECT_EQ(gPackActive, 0);
    EXPECT_EQ(LevelCount(), 30);
    ASSERT_EQ(gLevel, 1);
    // The official first level, and the game goes on.
    LevelCell official[LEVEL_CELLS];
    std::memcpy(official, gLevelCells, sizeof official);
    ASSERT_EQ(LoadLevelFile("Levels\\Lvl1.flr", 1), 1);
    for (int32_t i = 0; i < LEVEL_CELLS; ++i)
        if (i != CELL_TUNNEL_LEFT && i != CELL_TUNNEL_RIGHT) {
            EXPECT_EQ(official[i].type, gLevelCells[i].type) << i;
        }
    gGameState = GS_PLAYING;
    for (int32_t pass = 0; pass < 40; ++pass) ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gGameState, GS_PLAYING);
}

// A game saved in a pack is its 16 bytes and the pack's name; loading it
// plays that pack again at the saved level.  Without the pack it is refused.
TEST_F(PackGameTest, APackGameIsSavedWithItsPackAndLoadedIntoIt) {
    AddSample("sample");
    StartUp();
    ASSERT_EQ(UseMazePack((packs_ / "sample").string()), 1);
    NewGameAt(2, 2);
    gScore = 1234;
    HeadlessScriptText(HeadlessNow() + 50, "mine");
    HeadlessScriptTap(HeadlessNow() + 150, DIK_RETURN, 40);
    SaveGame();
    std::vector<uint8_t> expected = {0xD2, 0x04, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0x2C, 0x01, 0, 0};
    for (char c : std::string("BXPK\x06sample")) expected.push_back(static_cast<uint8_t>(c));
    ASSERT_EQ(ReadAll("mine.bix"), expected);

    UseOfficialLevels();
    NewGameAt(5, 3);
    ASSERT_EQ(LoadGame("mine.bix"), 1);
    ASSERT_EQ(gPackActive, 1);
    EXPECT_EQ(gPack.id, "sample");
    EXPECT_EQ(gLevel, 2);
    EXPECT_EQ(gScore, 1234);
    EXPECT_EQ(gLives, 2);
    ASSERT_EQ(SetUpLevel(), 1);
    EXPECT_EQ(CountPellets(gLevelBase), 113);
    EXPECT_EQ(Visible(gEnemies[4]), 1);  // world 5
    EXPECT_EQ(Visible(gEnemies[5]), 0);

    // An official game loaded from the pack's: the official levels again.
    std::ofstream("official.bix", std::ios::binary)
        .write(reinterpret_cast<const char*>(expected.data()), SAVED_GAME_BYTES);
    ASSERT_EQ(LoadGame("official.bix"), 1);
    EXPECT_EQ(gPackActive, 0);
    ASSERT_EQ(SetUpLevel(), 1);
    EXPECT_EQ(Visible(gEnemies[1]), 0);  // official level 2: world 1

    // The pack gone: the game asks for it and nothing is loaded.
    fs::rename(packs_ / "sample", fs::current_path() / "elsewhere");
    HeadlessClearMessages();
    EXPECT_EQ(LoadGame("mine.bix"), 0);
    EXPECT_EQ(HeadlessMessages(),
              (std::vector<std::string>{"This game was saved in the maze pack \"sample\". Put "
                                        "that pack in a packs folder (or start with --pack) "
                                        "to load it."}));
    EXPECT_EQ(gPackActive, 0);
    EXPECT_EQ(gLevel, 2);  // the game as it was
}

// Each pack has its own table beside the official one, which it never touches.
TEST_F(PackGameTest, APackKeepsItsOwnHighScoreTable) {
    AddSample("sample");
    StartUp();
    ASSERT_EQ(UseMazePack((packs_ / "sample").string()), 1);
    gScore = 500;
    ASSERT_EQ(LoadHighScores(), 1);
    const uint8_t name[3] = {10, 11, 12};
    InsertHighScore(gHighScores, gHighScoreRank, name, gScore);
    SaveHighScores();
    const std::vector<uint8_t> table = ReadAll("HighScore-sample.dat");
    ASSERT_EQ(table.size(), 24u);
    EXPECT_EQ(table[0], 10);
    EXPECT_EQ(table[4] | table[5] << 8, 500);
    EXPECT_FALSE(fs::exists("HighScore.dat"));

    UseOfficialLevels();
    gScore = 10;
    ASSERT_EQ(LoadHighScores(), 1);  // the official table: a new, empty one
    EXPECT_EQ(gHighScoreRank, 0);
    EXPECT_EQ(gHighScores[0].score, 0);
    EXPECT_TRUE(fs::exists("HighScore.dat"));
    EXPECT_EQ(fs::file_size("HighScore.dat"), 0u);

    ASSERT_EQ(UseMazePack((packs_ / "sample").string()), 1);
    gScore = 100;
    ASSERT_EQ(LoadHighScores(), 1);
    EXPECT_EQ(gHighScores[0].score, 500);
    EXPECT_EQ(gHighScoreRank, 1);
}

}  // namespace
}  // namespace shell_test
