// The main menu over the generated pictures: the selector, the menu's own
// message loop, the how-to page, the load entry and a new game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "engine/bindings.h"
#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "frontend/frontend.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "levels/savegame.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "state/globals.h"
#include "state/options.h"

namespace {

namespace fs = std::filesystem;

// Drives the main menu with scripted keys, text and window messages, from single input passes up
// to a game started or loaded from it. MainMenu runs its own loop, so a test queues its whole
// script by clock time first, then calls it and checks the globals, clock and frames it leaves.
// MenuTest provides a temporary folder with the game data linked in; BareMenuTest adds just the
// display and keyboard, and GameMenuTest the fully started game.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Down pressed n times from atMs on, 300 ms apart; the time after the last.
uint32_t ScriptDowns(uint32_t atMs, int32_t n) {
    // Each tap lasts 40 ms, so the key is up again well before the next one and counts as a new
    // press, not as a held key.
    for (int32_t i = 0; i < n; ++i) HeadlessScriptTap(atMs + 300 * i, DIK_DOWN, 40);
    // ScriptDowns(1000, 3) presses at 1000, 1300 and 1600 and returns 1900, the time for the key
    // that follows.
    return atMs + 300 * n;
}

TEST(MenuInput, UpAndDownMoveTheSelectorBetweenTheEnds) {
    HeadlessReset();
    ASSERT_EQ(InitInput(), 1);
    ASSERT_EQ(InitKeyboard(), 1);
    struct Case {
        int32_t y;
        int32_t key;
        int32_t after;
        int32_t upDelay, downDelay;
    };
    for (const Case& c :
         {Case{208, DIK_UP, 208, 0, 0}, Case{256, DIK_UP, 208, 2, 0}, Case{352, DIK_UP, 304, 2, 0},
          Case{208, DIK_DOWN, 256, 0, 2}, Case{304, DIK_DOWN, 352, 0, 2}, Case{352, DIK_DOWN, 400, 0, 2},
          Case{400, DIK_DOWN, 400, 0, 0}, Case{400, DIK_UP, 352, 2, 0}}) {
        HeadlessClearKeys();
        HeadlessSetKey(c.key, 1);
        gUpKeyDelay = gDownKeyDelay = 0;
        gSelectorImage.y = c.y;
        EXPECT_EQ(MenuHandleInput(), MENU_STAY);
        EXPECT_EQ(gSelectorImage.y, c.after) << c.y;
        EXPECT_EQ(gUpKeyDelay, c.upDelay) << c.y;
        EXPECT_EQ(gDownKeyDelay, c.downDelay) << c.y;
    }
    // Up and Down together at the top: Down is not looked at.
    HeadlessSetKey(DIK_DOWN, 1);
    HeadlessSetKey(DIK_UP, 1);
    gUpKeyDelay = gDownKeyDelay = 0;
    gSelectorImage.y = 208;
    MenuHandleInput();
    EXPECT_EQ(gSelectorImage.y, 208);
    HeadlessClearKeys();
}

TEST(MenuInput, HeldDownMovesOnceThenEveryFourteenthFrame) {
    HeadlessReset();
    ASSERT_EQ(InitInput(), 1);
    ASSERT_EQ(InitKeyboard(), 1);
    HeadlessSetKey(DIK_DOWN, 1);
    gUpKeyDelay = gDownKeyDelay = 0;
    gSelectorImage.y = 208;
    std::vector<int32_t> seen;
    // One call stands for one frame. The moves fall on calls 0, 14 and 28, so 30 calls are enough
    // to go from the top item to the last.
    for (int32_t frame = 0; frame < 30; ++frame) {
        MenuHandleInput();
        seen.push_back(gSelectorImage.y);
    }
    EXPECT_EQ(seen[0], 256);
    EXPECT_EQ(seen[13], 256);
    EXPECT_EQ(seen[14], 304);
    EXPECT_EQ(seen[27], 304);
    EXPECT_EQ(seen[28], 352);
    HeadlessClearKeys();
}

// The menu in a folder of its own, with the game's pictures linked in.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored before the skip below, because TearDown runs after a skipped SetUp as well and
        // returns to this folder.
        buildDir_ = fs::current_path();
        if (!fs::is_directory("Bitmaps") || !fs::is_directory("Sounds") || !fs::is_directory("Levels"))
            GTEST_SKIP() << "the game data has not been generated in " << buildDir_;
        dir_ = testutil::MakeTempDir("bix_menu_");
        ASSERT_FALSE(dir_.empty());
        // Links let the menu read the real data by its usual relative paths, while files a test
        // writes stay in the temporary folder.
        for (const char* folder : {"Bitmaps", "Sounds", "Levels"})
            fs::create_directory_symlink(buildDir_ / folder, dir_ / folder);
        fs::current_path(dir_);
        HeadlessReset();
        HeadlessEchoMessages(0);
        HeadlessKeepAudio(0);
        gAppInactive = 0;
        gGameState = GS_MENU;
        gUpKeyDelay = gDownKeyDelay = 0;
    }
    void TearDown() override {
        // Leave the temporary folder before it is removed, so that the process does not keep a
        // deleted working directory.
        fs::current_path(buildDir_);
        testutil::RemoveTempDir(dir_);
    }
    fs::path buildDir_, dir_;
};

// Only the display and the keyboard: no sounds, no level data read.
class BareMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only, so each derived SetUp has
        // to stop by itself.
        if (IsSkipped()) return;
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
        ASSERT_EQ(InitInput(), 1);
        ASSERT_EQ(InitKeyboard(), 1);
        // Should a test's keys be missed, closing the window ends the menu
        // (and the test fails on the time).
        HeadlessScriptMessage(kBackstopMs, PLAT_MSG_QUIT, 0);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // Closing the window also ends in GS_QUIT_NOW, so the state alone cannot tell a missed
            // key from a chosen quit; the clock can.
            EXPECT_LT(HeadlessNow(), kBackstopMs) << "the menu ran until the window was closed";
        }
        CloseDisplay();
        MenuTest::TearDown();
    }
    static constexpr uint32_t kBackstopMs = 30000;
};

TEST_F(BareMenuTest, ThreeDownsAndEnterQuit) {
    // The inner call queues the three Downs and gives 1900 as the time for Enter.
    HeadlessScriptTap(ScriptDowns(1000, 3), DIK_RETURN, 40);
    ASSERT_EQ(MainMenu(), 1);
    EXPECT_EQ(gGameState, GS_QUIT_NOW);
    EXPECT_EQ(gMenuChoice, MENU_QUIT);
    EXPECT_EQ(gMenuImage.pixels, nullptr);  // the pictures are given back
    EXPECT_EQ(gSelectorImage.pixels, nullptr);
    EXPECT_GT(HeadlessFrameCount(), 0);
    EXPECT_EQ(HeadlessLastFrame()[240 * 640 + 320], 0);  // black after the wipe
}

TEST_F(BareMenuTest, TheSelectorStopsAtBothEnds) {
    // Up at the top, then six downs: still on options, the last item; one
    // up is quit.
    HeadlessScriptTap(1000, DIK_UP, 40);
    const uint32_t t = ScriptDowns(1300, 6);
    HeadlessScriptTap(t, DIK_UP, 40);
    HeadlessScriptTap(t + 400, DIK_RETURN, 40);
    ASSERT_EQ(MainMenu(), 1);
    EXPECT_EQ(gGameState, GS_QUIT_NOW);
}

TEST_F(BareMenuTest, ClosingTheWindowChoosesQuit) {
    HeadlessScriptMessage(1200, PLAT_MSG_QUIT, 0);
    ASSERT_EQ(MainMenu(), 1);
    EXPECT_EQ(gGameState, GS_QUIT_NOW);
    // The 300 ms allowed are too few for the 900 ms wipe, so a closed window has to end the menu
    // without one.
    EXPECT_LT(HeadlessNow(), 1500u);
}

TEST_F(BareMenuTest, KeysAreNotReadWhileTheGameIsInactive) {
    uint32_t t = ScriptDowns(1000, 3);  // on quit
    HeadlessScriptMessage(t, PLAT_MSG_ACTIVATE, 0);
    // The game is inactive from t to t + 1000. The selector is already on quit, so if this Enter
    // were read the menu would end long before t + 1900.
    HeadlessScriptTap(t + 200, DIK_RETURN, 40);  // not seen
    HeadlessScriptMessage(t + 1000, PLAT_MSG_ACTIVATE, 1);
    // Up and Down cancel out, so the last Enter finds quit again and the keys are shown to work
    // once more.
    HeadlessScriptTap(t + 1300, DIK_UP, 40);
    HeadlessScriptTap(t + 1600, DIK_DOWN, 40);
    HeadlessScriptTap(t + 1900, DIK_RETURN, 40);
    ASSERT_EQ(MainMenu(), 1);
    EXPECT_EQ(gGameState, GS_QUIT_NOW);
    EXPECT_GE(HeadlessNow(), t + 1900);
    EXPECT_EQ(gAppInactive, 0);
}

TEST_F(BareMenuTest, BackFromTheHowToPageTheSelectorIsStillOnItsItem) {
    uint32_t t = ScriptDowns(1000, 1);
    HeadlessScriptTap(t, DIK_RETURN, 40);
    HeadlessScriptTap(t + 1500, DIK_ESCAPE, 40);  // the page is up by then
    // Two Downs lead from the how-to item to quit. Had the selector gone back to the top, they
    // would stop at load game instead.
    HeadlessScriptTap(ScriptDowns(t + 3000, 2), DIK_RETURN, 40);
    ASSERT_EQ(MainMenu(), 1);
    EXPECT_EQ(gGameState, GS_QUIT_NOW);
    EXPECT_GE(HeadlessNow(), t + 3600);
}

TEST_F(BareMenuTest, ARefusedOrCancelledLoadStaysInTheMenu) {
    WriteBytes(dir_ / "zeros.bix", std::vector<uint8_t>(16, 0));
    // Marker values: neither the refused file nor the cancelled picker may change the game in
    // memory.
    gLevel = 4;
    gScore = 321;
    uint32_t t = ScriptDowns(1000, 2);  // load game
    HeadlessScriptTap(t, DIK_RETURN, 40);
    HeadlessScriptText(t + 300, "zeros");
    HeadlessScriptTap(t + 400, DIK_RETURN, 40);   // refused: back in the menu
    // No Down is needed before this Enter, because the selector has stayed on load game.
    HeadlessScriptTap(t + 800, DIK_RETURN, 40);   // the picker again
    HeadlessScriptTap(t + 1100, DIK_ESCAPE, 40);  // cancelled
    // One Down from load game reaches quit.
    HeadlessScriptTap(ScriptDowns(t + 1500, 1), DIK_RETURN, 40);
    ASSERT_EQ(MainMenu(), 1);
    EXPECT_EQ(gGameState, GS_QUIT_NOW);
    EXPECT_GE(HeadlessNow(), t + 1800);
    EXPECT_EQ(gLevel, 4);
    EXPECT_EQ(gScore, 321);
    // The cursor must be hidden again once the picker has closed.
    EXPECT_EQ(HeadlessCursorShown(), 0);
}

// The whole game started up, as the main loop calls the menu.
class GameMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (IsSkipped()) return;
        // Set before InitGame, since the tests on this fixture check the status of the music.
        gSoundOn = 1;
        ASSERT_EQ(InitGame(), 1);
        ASSERT_TRUE(HeadlessMessages().empty());
    }
    void TearDown() override {
        // After a skip InitGame never ran, so there is no game to shut down.
        if (!IsSkipped()) {
            ShutDownGame();
            PlatShutdown();
        }
        MenuTest::TearDown();
    }
};

TEST_F(GameMenuTest, EnterOnNewGameStartsLevelOne) {
    // Each of these differs from what a new game starts with, so the checks below fail for any
    // value that is not reset.
    gScore = 4444;
    gLevel = 12;
    gLives = 1;
    gBlasts = 0;
    gMapView = 0;
    // Starting the game may already have used up clock time, so the script counts from now and not
    // from 0.
    const uint32_t start = HeadlessNow();
    HeadlessScriptTap(start + 1000, DIK_RETURN, 40);
    ASSERT_EQ(MainMenu(), 1);
    EXPECT_EQ(gGameState, GS_PLAYING);
    EXPECT_EQ(gLevel, 1);
    EXPECT_EQ(gLevelBase, 0);
    EXPECT_EQ(gScore, 0);
    EXPECT_EQ(gLives, 3);
    EXPECT_EQ(gBlasts, 3);
    EXPECT_EQ(gMapView, 1);
    EXPECT_GT(gPelletsTotal, 0);
    ASSERT_NE(gLevelMusic, -1);
    // The level's music has taken over from the menu's: one loops, the other is silent.
    EXPECT_EQ(GetSoundStatus(gLevelMusic), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(GetSoundStatus(gSndMenu), 0);
}

TEST_F(GameMenuTest, ALoadedGameResumesAtItsLevel) {
    std::vector<uint8_t> bytes(SAVED_GAME_BYTES);
    // In order: score 2500, lives 2, level 5 and level base 1200, as the checks below read them
    // back.
    const SavedGame record = {2500, 2, 5, 1200};
    EncodeSavedGame(&record, bytes.data());
    WriteBytes(dir_ / "mid.bix", bytes);
    const uint32_t t = ScriptDowns(HeadlessNow() + 1000, 2);
    HeadlessScriptTap(t, DIK_RETURN, 40);
    // The picker needs this Down to choose the file before Enter can accept it.
    HeadlessScriptTap(t + 300, DIK_DOWN, 40);  // the one file in the list
    HeadlessScriptTap(t + 500, DIK_RETURN, 40);
    ASSERT_EQ(MainMenu(), 1);
    EXPECT_EQ(gGameState, GS_PLAYING);
    EXPECT_EQ(gLevel, 5);
    EXPECT_EQ(gLevelBase, 1200);
    EXPECT_EQ(gScore, 2500);
    EXPECT_EQ(gLives, 2);
    // Resuming also sets up the enemies of level 5: number 1 is in play, number 2 is not.
    EXPECT_TRUE(gEnemies[1].attr & BOB_VISIBLE);
    EXPECT_FALSE(gEnemies[2].attr & BOB_VISIBLE);
}

TEST_F(GameMenuTest, WithTheSoundOffTheMenuDoesNotWaitForTheMusic) {
    gSoundOn = 0;
    const uint32_t start = HeadlessNow();
    HeadlessScriptTap(ScriptDowns(start + 1000, 3), DIK_RETURN, 40);
    HeadlessScriptMessage(start + 60000, PLAT_MSG_QUIT, 0);  // ends the menu should the keys be missed
    ASSERT_EQ(MainMenu(), 1);
    gSoundOn = 1;
    EXPECT_EQ(gGameState, GS_QUIT_NOW);
    // Enter comes at 1900 ms, which leaves 1600 for the closing wipe of at least 900 but little
    // for any wait on music.
    EXPECT_LT(HeadlessNow() - start, 3500u);
}

}  // namespace

namespace {

int32_t gKeptCount = 0;
void CountKept() { ++gKeptCount; }

// The options page from the menu's last item: a volume turned down, a key
// bound where another action held it, a controller button taken; each
// change kept at once; Back leaves, and the menu goes on.
TEST_F(BareMenuTest, TheOptionsPageChangesAndKeepsAtOnce) {
    ResetBindings();
    ResetOptions();
    gKeptCount = 0;
    gOptionsChanged = CountKept;
    HeadlessScriptPadPlug(500);
    ASSERT_EQ(InitJoystick(-256, 256, -256, 256), 0);  // plugged in a moment later
    uint32_t t = ScriptDowns(1000, 4);                 // on OPTIONS
    HeadlessScriptTap(t, DIK_RETURN, 40);
    t += 500;
    HeadlessScriptTap(t, DIK_DOWN, 40);  // music volume
    HeadlessScriptTap(t += 200, DIK_DOWN, 40);
    HeadlessScriptTap(t += 200, DIK_LEFT, 40);  // 90 %
    // Down to Blast (the fifth action), Enter, then M: taken from Minimap.
    for (int32_t i = 0; i < 4 + ACT_BLAST; ++i) HeadlessScriptTap(t += 200, DIK_DOWN, 40);
    HeadlessScriptTap(t += 200, DIK_RETURN, 40);
    HeadlessScriptTap(t += 300, DIK_M, 40);
    // Its button: right twice to the button's column, Enter, then B on the pad.
    HeadlessScriptTap(t += 300, DIK_RIGHT, 40);
    HeadlessScriptTap(t += 200, DIK_RIGHT, 40);
    HeadlessScriptTap(t += 200, DIK_RETURN, 40);
    HeadlessScriptPadButton(t += 300, PAD_B, 1);
    HeadlessScriptPadButton(t += 100, PAD_B, 0);
    HeadlessScriptTap(t += 300, DIK_ESCAPE, 40);  // leaves the page
    HeadlessScriptTap(t += 500, DIK_UP, 40);      // quit
    HeadlessScriptTap(t += 400, DIK_RETURN, 40);
    ASSERT_EQ(MainMenu(), 1);
    EXPECT_EQ(gGameState, GS_QUIT_NOW);
    EXPECT_EQ(gOptions.musicVolume, 90);
    EXPECT_EQ(PlayerMusicVolume(), 90);
    EXPECT_EQ(gBindings[ACT_BLAST].keys[0], DIK_M);
    EXPECT_EQ(gBindings[ACT_MINIMAP].keys[0], 0);
    EXPECT_EQ(gBindings[ACT_BLAST].button, PAD_B);
    EXPECT_EQ(gKeptCount, 3);
    gOptionsChanged = nullptr;
    ResetBindings();
    ResetOptions();
    SetPlayerVolumes(100, 100);
    ReleaseJoystick();
}

// The picture rate's line changes the rate in use: with none chosen that is
// the default one (the display's in the game), so the first change is to the
// other (any rate but classic turns to classic); the defaults line gives a
// chosen rate back as the default one.
TEST_F(BareMenuTest, ThePictureRateChangesFromTheRateInUse) {
    struct Case {
        int32_t byDefault, chosen;
        int32_t downs;  // 1: the rate's line, ROW_COUNT - 1: the defaults
        int32_t after;
    };
    const int32_t toDefaults = 6 + ACT_COUNT;
    for (const Case& c : {Case{FRAME_RATE_DISPLAY, FRAME_RATE_UNSET, 1, FRAME_RATE_CLASSIC},
                          Case{FRAME_RATE_CLASSIC, FRAME_RATE_UNSET, 1, FRAME_RATE_DISPLAY},
                          Case{FRAME_RATE_DISPLAY, FRAME_RATE_CLASSIC, 1, FRAME_RATE_DISPLAY},
                          Case{FRAME_RATE_DISPLAY, 144, 1, FRAME_RATE_CLASSIC},
                          Case{FRAME_RATE_DISPLAY, FRAME_RATE_CLASSIC, toDefaults, FRAME_RATE_DISPLAY},
                          Case{FRAME_RATE_DISPLAY, FRAME_RATE_UNSET, toDefaults, FRAME_RATE_UNSET}}) {
        ResetOptions();
        gFrameRateDefault = c.byDefault;
        gOptions.frameRate = c.chosen;
        uint32_t t = HeadlessNow() + 100;
        for (int32_t i = 0; i < c.downs; ++i) HeadlessScriptTap(t += 120, DIK_DOWN, 40);
        HeadlessScriptTap(t += 200, DIK_RETURN, 40);
        HeadlessScriptTap(t += 200, DIK_ESCAPE, 40);
        ASSERT_EQ(RunOptionsPage(), 1);
        EXPECT_EQ(gOptions.frameRate, c.after) << c.byDefault << " " << c.chosen << " " << c.downs;
    }
    gFrameRateDefault = FRAME_RATE_CLASSIC;
    ResetBindings();
    ResetOptions();
}

std::vector<uint16_t> gPageFrame;
void KeepFrame(void*) { gPageFrame = HeadlessLastFrame(); }

// The page covers the menu's line of hints at the foot of the screen: none
// of the white picture under it shows between the page's sides, down to
// the lowest rows the menu writes in.
TEST_F(BareMenuTest, TheOptionsPageCoversTheMenusHintLine) {
    ASSERT_EQ(BltColorFill(gPrimarySurface, 0xFFFF), 1);
    gPageFrame.clear();
    HeadlessScriptCall(600, KeepFrame, nullptr);
    HeadlessScriptTap(800, DIK_ESCAPE, 40);
    ASSERT_EQ(RunOptionsPage(), 1);
    ASSERT_EQ(gPageFrame.size(), 640u * 480u);
    int32_t white = 0;
    for (int32_t y = 456; y < 477; ++y)
        for (int32_t x = 190; x < 450; ++x) white += gPageFrame[static_cast<size_t>(y) * 640 + x] == 0xFFFF;
    EXPECT_EQ(white, 0);
    EXPECT_EQ(HeadlessLastFrame()[470 * 640 + 320], 0xFFFF);  // put back when it closes
}

}  // namespace

namespace {

// The how-to page's caps: only a cap whose keys were bound anew is painted.
TEST(HowToKeys, OnlyTheCapOfAReboundActionIsPainted) {
    HeadlessReset();
    ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
    Surface* page = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    ASSERT_NE(page, nullptr);
    auto pixel = [page](int32_t x, int32_t y) {
        return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(page->pixels) +
                                                 y * page->pitch)[x];
    };
    auto changed = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        int32_t n = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) n += pixel(x, y) != 0;
        return n;
    };
    ResetBindings();
    FillSurface(page, 0, 0, 0);
    DrawBoundKeys(page);
    EXPECT_EQ(changed(0, 0, 640, 480), 0);
    ASSERT_EQ(BindKey(ACT_BLAST, 0, DIK_B, nullptr), 1);  // the SPACE cap, baseline 250
    DrawBoundKeys(page);
    const int32_t inCap = changed(24, 236, 116, 256);
    EXPECT_GT(inCap, 1000);
    EXPECT_EQ(changed(0, 0, 640, 480), inCap);
    ResetBindings();
    ReleaseSurface(page);
    CloseDisplay();
}

}  // namespace
