// The game shell end to end: start-up and its failures, level set-ups, the
// main loop's states, its pacing and its window messages, the way out.
#include "shell_fixture.h"

#include <algorithm>
#include <cstring>

#include "engine/bitmap.h"
#include "engine/input.h"
#include "engine/text.h"
#include "frontend/frontend.h"
#include "gameplay/levelsetup.h"
#include "levels/levelsounds.h"
#include "view3d/view3d.h"

namespace shell_test {
namespace {

// --- start-up --------------------------------------------------------------------------

struct StartUpFailure {
    const char* name;
    std::set<std::string> missing;
    std::vector<std::string> messages;
};

class StartUpFailureTest : public ShellTest, public ::testing::WithParamInterface<StartUpFailure> {};

TEST_P(StartUpFailureTest, ReportsEachStepAndEnds) {
    EnterDataCopy(GetParam().missing);
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(HeadlessMessages(), GetParam().messages);
}

// An empty or wrong data folder is one message naming the folder and the
// first files missing, and nothing is started.
TEST_F(ShellTest, AnIncompleteDataFolderIsOneMessage) {
    EnterDataCopy({"Sounds/blast.wav", "Sounds/kr.wav", "Levels/Lvl7.3DD"});
    const std::string here = fs::current_path().string();
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(HeadlessMessages(),
              (std::vector<std::string>{
                  "The game's data is missing or incomplete: 3 files are not in the folders "
                  "Bitmaps, Sounds and Levels of " +
                  here + ", among them Sounds\\blast.wav, Sounds\\kr.wav and Levels\\Lvl7.3DD."}));
    EXPECT_EQ(HeadlessFrameCount(), 0);

    // A folder with nothing of the game in it.
    HeadlessReset();
    for (const char* folder : {"Bitmaps", "Sounds", "Levels"}) fs::remove_all(folder);
    EXPECT_EQ(RunGame(), 0);
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0].rfind("The game's data is missing or incomplete: ", 0), 0u);
}

// A file both the start-up and the play need counts once: two files
// missing, one of them a floor file, keep the start-up's own messages.
TEST_F(ShellTest, AFileMissingFromBothListsCountsOnce) {
    EnterDataCopy({"Sounds/blast.wav", "Levels/Lvl5.flr"});
    RunGame();
    ASSERT_FALSE(HeadlessMessages().empty());
    for (const std::string& m : HeadlessMessages())
        EXPECT_EQ(m.rfind("The game's data is missing or incomplete", 0), std::string::npos) << m;
}

const std::vector<std::string> kEndOfFailedStart = {"Unable to Init DirectX.", "Error initializing game.",
                                                    "Error in game, shutting down."};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    MissingFiles, StartUpFailureTest,
    ::testing::Values(
        StartUpFailure{"garage",
                       {"Sounds/garage.wav"},
                       Then({"Unable to Open.WAV File: Sounds\\garage.wav", "Unable to Load garage.wav.",
                             "Unable to Load Sound FX."},
                            kEndOfFailedStart)},
        // Every effect is tried before the step gives up.
        StartUpFailure{"deathAndThud",
                       {"Sounds/death.wav", "Sounds/thud.wav"},
                       Then({"Unable to Open.WAV File: Sounds\\death.wav", "Unable to Load Death.wav.",
                             "Unable to Open.WAV File: Sounds\\thud.wav", "Unable to Load Thud.wav.",
                             "Unable to Load Sound FX."},
                            kEndOfFailedStart)},
        StartUpFailure{"menuMusic",
                       {"Sounds/Menu.wav"},
                       Then({"Unable to Open.WAV File: Sounds\\Menu.wav", "Unable to Load Music Tracks."},
                            kEndOfFailedStart)},
        // After both logos.
        StartUpFailure{"loadingPicture",
                       {"Bitmaps/Loading.bmp"},
                       Then({"Unable to Open Bitmap: Bitmaps\\Loading.bmp"}, kEndOfFailedStart)},
        StartUpFailure{"wallTexture",
                       {"Bitmaps/Wall1.bmp"},
                       {"Unable to Open Bitmap: Bitmaps\\Wall1.bmp", "Unable to Init Misc Bitmaps.",
                        "Error initializing game.", "Error in game, shutting down."}},
        StartUpFailure{
            "floorFile",
            {"Levels/Lvl17.flr"},
            {"Unable to Init Levels.", "Error initializing game.", "Error in game, shutting down."}}),
    [](const ::testing::TestParamInfo<StartUpFailure>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, StartUpLeavesTheGameReadyForTheMenu) {
    StartUp();
    EXPECT_EQ(gJoystickPresent, 0);
    EXPECT_EQ(gLevel, 0);
    EXPECT_EQ(gLives, 3);
    EXPECT_EQ(gLevelMusic, -1);
    EXPECT_EQ(gPulseRadius, 4);
    EXPECT_EQ(gPulseColour, 0xFFC0);
    // The intro gave back its tracks and pictures.
    for (int32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(gSndTracks[k], -1);
        EXPECT_EQ(gIntroImages[k].pixels, nullptr);
    }
    EXPECT_NE(gSndMenu, -1);
    EXPECT_NE(gCreditsImage.pixels, nullptr);
    // Every BOB has its frames; the player starts facing left on cell 159.
    EXPECT_NE(gFontBobs[47].images[0], nullptr);
    EXPECT_NE(gPlayer.images[43], nullptr);
    EXPECT_EQ(gPlayer.currFrame, 6);
    EXPECT_EQ(gPlayerCell, 159);
    EXPECT_EQ(gEnemies[3].vars[0], 89);
    EXPECT_FALSE(Visible(gEnemies[0]));
    EXPECT_EQ(gMiniMapFrame.x, 464);
}

// --- level set-up and play ------------------------------------------------------------------

TEST_F(ShellTest, NewGameSetsUpLevelOne) {
    StartUp();
    NewGameAt(1, 3);
    EXPECT_TRUE(HeadlessMessages().empty());
    ASSERT_NE(gLevelMusic, -1);
    EXPECT_EQ(GetSoundStatus(gLevelMusic), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_TRUE(Playing(gSndEmit));
    EXPECT_EQ(GetSoundVolume(gSndEmit), 0);
    EXPECT_EQ(gPelletsTotal, CountPellets(0));
    EXPECT_GT(gPelletsTotal, 0);
    EXPECT_EQ(gLevelCells[140].type, CT_PORTAL);
    EXPECT_EQ(gLevelCells[159].type, CT_PORTAL);
    EXPECT_EQ(gLevelGrid[7][19], CT_PORTAL);
    EXPECT_EQ(gPlayerCell, 159);
    EXPECT_EQ(gViewAngle, 1920);
    EXPECT_EQ(gPlayer.aux, 256);
    EXPECT_TRUE(Visible(gEnemies[0]));
    for (int32_t e = 1; e < 10; ++e) EXPECT_FALSE(Visible(gEnemies[e])) << e;
    EXPECT_EQ(gEnemies[0].vars[0], 89);
    EXPECT_EQ(gEnemies[0].aux, 352);
    // Esc in play goes back to the menu, which lets the level music go.
    HeadlessScriptTap(HeadlessNow() + 50, DIK_ESCAPE, 60);
    ASSERT_EQ(PassUntil([] { return gGameState == GS_MENU; }, 10), PASS_GO_ON);
    const int32_t music = gLevelMusic;
    const uint32_t now = HeadlessNow();
    for (uint32_t at : {3000u, 3500u, 4000u}) HeadlessScriptTap(now + at, DIK_DOWN, 100);
    HeadlessScriptTap(now + 5000, DIK_RETURN, 100);
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gGameState, GS_QUIT_NOW);
    EXPECT_EQ(gLevelMusic, -1);
    EXPECT_EQ(GetSoundStatus(music), -1);
    // Quit: the leaving sound to its end, then the loop is left at once.
    EXPECT_EQ(GameLoopPass(), PASS_LEAVE_NOW);
    EXPECT_FALSE(Playing(gSndBack));
}

TEST_F(ShellTest, FramesLastFortyMillisecondsAndWaitWhileInactive) {
    StartUp();
    NewGameAt(1, 3);
    for (int32_t i = 0; i < 12; ++i) {
        const uint32_t before = HeadlessNow();
        ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
        const uint32_t took = HeadlessNow() - before;
        EXPECT_GE(took, 40u) << "frame " << i;
        EXPECT_LT(took, 60u) << "frame " << i;
    }
    // A message takes a pass of its own and runs no frame; a paint shows
    // the screen again.
    HeadlessScriptMessage(HeadlessNow(), PLAT_MSG_PAINT, 0);
    int32_t frames = HeadlessFrameCount();
    uint32_t before = HeadlessNow();
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_LT(HeadlessNow() - before, 40u);
    EXPECT_EQ(HeadlessFrameCount(), frames + 1);

    // Switched away: no frame runs until the game is active again.
    const uint32_t now = HeadlessNow();
    HeadlessScriptMessage(now, PLAT_MSG_ACTIVATE, 0);
    HeadlessScriptMessage(now + 3000, PLAT_MSG_RESTORE, 0);
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gAppInactive, 1);
    frames = HeadlessFrameCount();
    const int32_t playerX = gPlayer.x, enemyX = gEnemies[0].x, enemyY = gEnemies[0].y;
    ASSERT_EQ(PassUntil([] { return gAppInactive == 0; }, 10), PASS_GO_ON);
    EXPECT_GE(HeadlessNow(), now + 3000);
    EXPECT_EQ(HeadlessFrameCount(), frames);
    EXPECT_EQ(gPlayer.x, playerX);
    EXPECT_EQ(gEnemies[0].x, enemyX);
    EXPECT_EQ(gEnemies[0].y, enemyY);
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(HeadlessFrameCount(), frames + 1);
}

TEST_F(ShellTest, PauseStopsTheSoundAndPResumes) {
    StartUp();
    NewGameAt(1, 3);
    HeadlessScriptTap(HeadlessNow() + 10, DIK_P, 60);
    ASSERT_EQ(PassUntil([] { return gGameState == GS_PAUSED; }, 5), PASS_GO_ON);
    const std::vector<uint16_t> played = HeadlessLastFrame();
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    const std::vector<uint16_t> paused = HeadlessLastFrame();
    for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gGameState, GS_PAUSED);
    EXPECT_FALSE(Playing(gLevelMusic));
    EXPECT_FALSE(Playing(gSndEmit));
    // The pause line in red on a dark band centred on the screen, drawn once:
    // the later passes leave the picture as the first one left it.
    EXPECT_TRUE(HeadlessLastFrame() == paused);
    const char* const line = "Game Paused - Press 'P' To Resume";
    const Rect band = ScreenPromptBand(&line, 1, 640, 480);
    EXPECT_EQ(band.left + band.right, 640);
    EXPECT_LT(band.right - band.left, 320);
    int32_t red = 0, redLeft = 640, redRight = 0, darker = 0, lighter = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const size_t at = static_cast<size_t>(y) * 640 + x;
            const bool inside = x >= band.left && x < band.right && y >= band.top && y < band.bottom;
            if (paused[at] == 0xF800) {
                EXPECT_TRUE(inside) << x << "," << y;
                ++red, redLeft = std::min(redLeft, x), redRight = std::max(redRight, x);
            }
            if (!inside) {
                EXPECT_EQ(paused[at], played[at]) << x << "," << y;
            } else if (paused[at] != 0xF800) {
                const int32_t before = (played[at] >> 11) + ((played[at] >> 5) & 63) / 2 + (played[at] & 31);
                const int32_t after = (paused[at] >> 11) + ((paused[at] >> 5) & 63) / 2 + (paused[at] & 31);
                if (before > 24) (after < before ? darker : lighter) += 1;  // a bright pixel goes dark
            }
        }
    EXPECT_GT(red, 100);
    EXPECT_NEAR(redLeft + redRight, 640, 4);
    EXPECT_GT(darker, 20 * lighter) << "the band darkens the view under it";

    HeadlessScriptTap(HeadlessNow() + 10, DIK_P, 60);
    ASSERT_EQ(PassUntil([] { return gGameState == GS_PLAYING; }, 5), PASS_GO_ON);
    EXPECT_EQ(GetSoundStatus(gLevelMusic), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_TRUE(Playing(gSndEmit));
}

TEST_F(ShellTest, CompletingLevelOneSetsUpLevelTwo) {
    StartUp();
    NewGameAt(1, 3);
    gScore = 1234;
    CompleteLevel();
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gGameState, GS_NEXT_LEVEL);
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gGameState, GS_PLAYING);
    EXPECT_EQ(gLevel, 2);
    EXPECT_EQ(gLevelBase, 300);
    EXPECT_EQ(gScore, 1234);
    EXPECT_EQ(gPelletsEaten, 0);
    EXPECT_EQ(gPelletsTotal, CountPellets(300));
    EXPECT_EQ(gBlasts, 3);
    EXPECT_EQ(gPlayerCell, 459);
    EXPECT_EQ(gLevelCells[440].type, CT_PORTAL);
    EXPECT_EQ(gEnemies[0].vars[0], 389);
    EXPECT_TRUE(Visible(gEnemies[0]));
    EXPECT_FALSE(Visible(gEnemies[1]));
    EXPECT_EQ(GetSoundStatus(gLevelMusic), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_TRUE(HeadlessMessages().empty());
}

TEST_F(ShellTest, CompletingLevelThreePlaysTheCardsAndOpensWorldTwo) {
    StartUp();
    NewGameAt(3, 3);
    CompleteLevel();
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gGameState, GS_BONUS_ROUND);
    // Escape leaves the card round; a closed window would end a round that
    // never ends, so the test cannot hang.
    HeadlessScriptKey(HeadlessNow(), DIK_ESCAPE, 1);
    HeadlessScriptKey(HeadlessNow() + 4000, DIK_ESCAPE, 0);
    HeadlessScriptMessage(HeadlessNow() + 120000, PLAT_MSG_QUIT, 0);
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    ASSERT_EQ(gGameState, GS_NEXT_LEVEL);

    // World 2's textures are in place before level 4 is set up.
    ASSERT_EQ(LoadBitmapFile(&gBitmapFile, "Bitmaps\\Wall2.bmp"), 1);
    EXPECT_EQ(std::memcmp(gWallTex.pixels, gBitmapFile.pixels, 256 * 256 * 2), 0);
    UnloadBitmapFile(&gBitmapFile);

    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gGameState, GS_PLAYING);
    EXPECT_EQ(gLevel, 4);
    EXPECT_TRUE(Visible(gEnemies[0]));
    EXPECT_TRUE(Visible(gEnemies[1]));
    for (int32_t e = 2; e < 10; ++e) EXPECT_FALSE(Visible(gEnemies[e])) << e;
    // The map's floor is world 2's tile.
    const Surface* tile = gFloorTileBobs[1].images[0];
    for (int32_t y = 0; y < 32; ++y)
        ASSERT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(gMapFloorSurface->pixels) +
                                  (32 + y) * gMapFloorSurface->pitch + 64,
                              reinterpret_cast<uint8_t*>(tile->pixels) + y * tile->pitch, 64),
                  0)
            << "row " << y;
}

struct LifeCase {
    int32_t lives;
    int32_t stateAfter;
};

class LifeLostTest : public ShellTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(LifeLostTest, CatchRestartsTheLevelOrEndsTheGame) {
    StartUp();
    NewGameAt(1, GetParam().lives);
    gPelletsEaten = 5;
    gBlasts = 2;
    // The player stands beside the tunnel, the enemy on him, waiting.
    SetBobPosition(&gPlayer, 576, 224);
    gPlayer.aux = 256;
    gPlayerCell = 158;
    SetBobPosition(&gEnemies[0], 576, 224);
    gEnemyWait[0] = 10;
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    ASSERT_EQ(gGameState, GS_LIFE_LOST);
    EXPECT_EQ(gLives, GetParam().lives - 1);

    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gGameState, GetParam().stateAfter);
    if (GetParam().stateAfter == GS_PLAYING) {
        EXPECT_EQ(gPelletsEaten, 5);
        EXPECT_EQ(gBlasts, 2);
        EXPECT_EQ(gPlayer.x, 608);
        EXPECT_EQ(gPlayerCell, 159);
        EXPECT_EQ(gEnemies[0].x, 288);
        EXPECT_EQ(GetSoundStatus(gLevelMusic), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    } else {
        // Game over: its picture is on the screen.
        const std::vector<uint16_t>& frame = HeadlessLastFrame();
        ASSERT_EQ(frame.size(), 640u * 480u);
        EXPECT_EQ(std::memcmp(frame.data(), gGameOverImage.pixels, 640 * 480 * 2), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Lives, LifeLostTest,
                         ::testing::Values(LifeCase{2, GS_PLAYING}, LifeCase{1, GS_EXIT}));

// --- the ending -----------------------------------------------------------------------------

class EndingTest : public ShellTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndingTest, LastLevelGoesStraightToTheEnding) {
    const std::string missing = GetParam();
    EnterDataCopy(missing.empty() ? std::set<std::string>{} : std::set<std::string>{missing});
    StartUp();
    NewGameAt(30, 3);
    CompleteLevel();
    gSoundOn = 0;
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gGameState, GS_BONUS_ROUND);
    // No card round after the last level: the watchdog below never fires.
    HeadlessScriptMessage(HeadlessNow() + 120000, PLAT_MSG_QUIT, 0);
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    EXPECT_EQ(gGameState, GS_GAME_END);

    HeadlessSetKey(DIK_SPACE, 1);  // skips the first page
    ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    HeadlessSetKey(DIK_SPACE, 0);
    EXPECT_EQ(gGameState, GS_EXIT);
    EXPECT_EQ(gSoundOn, 1);
    EXPECT_FALSE(PlatQuitRequested());
    for (int32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(gSndTracks[k], -1);
        EXPECT_EQ(gEndImages[k].pixels, nullptr);
    }
    if (missing.empty())
        EXPECT_TRUE(HeadlessMessages().empty());
    else
        EXPECT_EQ(HeadlessMessages(), (std::vector<std::string>{"Unable to Open.WAV File: Sounds\\End5.wav",
                                                                "Unable to Load Music Tracks."}));
}

INSTANTIATE_TEST_SUITE_P(Ending, EndingTest, ::testing::Values("", "Sounds/End5.wav"));

// --- a whole run --------------------------------------------------------------------------

// Logos and intro skipped, a new game from the menu, a few pellets, Esc to
// the menu, Quit, a name for the table, the credits, the shut-down.
TEST_F(ShellTest, WholeRunFromTheMenuToTheCredits) {
    EnterDataCopy({});
    HeadlessScriptKey(0, DIK_SPACE, 1);  // skips the intro at its first page
    HeadlessScriptKey(40000, DIK_SPACE, 0);
    HeadlessScriptTap(42000, DIK_RETURN, 100);  // new game
    HeadlessScriptKey(52000, DIK_LEFT, 1);      // along the pellets of row 7
    HeadlessScriptKey(52700, DIK_LEFT, 0);
    HeadlessScriptTap(53500, DIK_ESCAPE, 100);  // back to the menu
    for (uint32_t at : {56000u, 56500u, 57000u}) HeadlessScriptTap(at, DIK_DOWN, 100);
    // Enter on Quit, then held through the name entry: three times glyph 0.
    HeadlessScriptKey(58000, DIK_RETURN, 1);
    HeadlessScriptKey(70000, DIK_RETURN, 0);
    // Should the run lose its way, a closed window ends it instead of a hang.
    HeadlessScriptMessage(300000, PLAT_MSG_QUIT, 0);

    EXPECT_EQ(RunGame(), 1);
    EXPECT_TRUE(HeadlessMessages().empty());
    EXPECT_FALSE(PlatQuitRequested());
    EXPECT_EQ(gLevel, 1);
    EXPECT_GT(gScore, 0);
    EXPECT_EQ(gLevelMusic, -1);
    EXPECT_EQ(gPrimarySurface, nullptr);
    EXPECT_EQ(HeadlessCursorShown(), 1);

    // The table was read from and written to the start folder.
    std::FILE* f = std::fopen("HighScore.dat", "rb");
    ASSERT_NE(f, nullptr);
    uint8_t table[25] = {};
    const size_t n = std::fread(table, 1, sizeof table, f);
    std::fclose(f);
    ASSERT_EQ(n, 24u);
    int32_t best = 0;
    std::memcpy(&best, table + 4, 4);
    EXPECT_EQ(best, gScore);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 0);
    EXPECT_EQ(table[2], 0);
}

// --- closing the window --------------------------------------------------------------------

TEST_F(ShellTest, ClosingTheWindowDuringPlayEndsTheLoopAtOnce) {
    StartUp();
    NewGameAt(1, 3);
    for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    const uint32_t closedAt = HeadlessNow() + 20;
    HeadlessScriptMessage(closedAt, PLAT_MSG_QUIT, 0);
    EXPECT_EQ(PassUntil([] { return false; }, 10), PASS_LEAVE_NOW);
    EXPECT_EQ(gGameState, GS_EXIT);
    EXPECT_LT(HeadlessNow() - closedAt, 100u);
    EXPECT_FALSE(Playing(gLevelMusic));
}

TEST_F(ShellTest, ClosingTheWindowDuringTheLogoEndsTheRun) {
    EnterDataCopy({});
    HeadlessScriptMessage(300, PLAT_MSG_QUIT, 0);
    EXPECT_EQ(RunGame(), 1);
    EXPECT_TRUE(HeadlessMessages().empty());
    // Within about a second; the shut-down ran and gave the cursor back.
    EXPECT_LT(HeadlessNow(), 1500u);
    EXPECT_EQ(gPrimarySurface, nullptr);
    EXPECT_EQ(gMapCellSurface, nullptr);
    EXPECT_EQ(HeadlessCursorShown(), 1);
    EXPECT_FALSE(fs::exists("HighScore.dat"));
}

// --- shut-down releases everything ------------------------------------------------------

// After a game has been set up (maps, sprites, textures) and played, the
// shut-down leaves no surface alive and no Bob with an image.
TEST_F(ShellTest, ShutDownReleasesEverySurfaceAndEveryBobsImages) {
    StartUp();
    NewGameAt(4, 3);
    gMagicMode = 1;
    for (int32_t pass = 0; pass < 10; ++pass) ASSERT_EQ(GameLoopPass(), PASS_GO_ON);
    ASSERT_GT(LiveSurfaceCount(), 0);
    ASSERT_EQ(ShutDownGame(), 1);
    EXPECT_EQ(LiveSurfaceCount(), 0);
    EXPECT_EQ(gMapCellSurface, nullptr);
    EXPECT_EQ(gMiniCellSurface, nullptr);
    EXPECT_EQ(gMapFloorSurface, nullptr);
    EXPECT_EQ(gMiniFloorSurface, nullptr);
    struct Group {
        const char* name;
        Bob* bobs;
        int32_t count;
    };
    const Group groups[] = {{"gCellBobs", gCellBobs, 18},
                            {"gMiniCellBobs", gMiniCellBobs, 18},
                            {"gFloorTileBobs", gFloorTileBobs, 10},
                            {"gMiniFloorTileBobs", gMiniFloorTileBobs, 10},
                            {"gMiniPlayerBob", &gMiniPlayerBob, 1},
                            {"gPlayer", &gPlayer, 1},
                            {"gLifeIconBob", &gLifeIconBob, 1},
                            {"gBlastIconBob", &gBlastIconBob, 1},
                            {"gEnemies", gEnemies, 10},
                            {"gMiniEnemyBobs", gMiniEnemyBobs, 10},
                            {"gNumberBobs", gNumberBobs, 10},
                            {"gFontBobs", gFontBobs, 48}};
    for (const Group& g : groups)
        for (int32_t i = 0; i < g.count; ++i)
            for (Surface* image : g.bobs[i].images) EXPECT_EQ(image, nullptr) << g.name << "[" << i << "]";
}

}  // namespace
}  // namespace shell_test
