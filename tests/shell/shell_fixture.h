// The whole game, headless, over the generated data in the build folder:
// start-up, level set-ups and the main loop's passes on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/temp_dir.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/waits.h"
#include "gameplay/gameplay.h"
#include "gameplay/levelsetup.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/globals.h"
#include "view3d/view3d.h"

namespace shell_test {

namespace fs = std::filesystem;

inline int32_t Playing(int32_t id) {
    const int32_t s = GetSoundStatus(id);
    return s != -1 && (s & DSBSTATUS_PLAYING) ? 1 : 0;
}

inline int32_t Visible(const Bob& bob) { return (bob.attr & BOB_VISIBLE) ? 1 : 0; }

inline int32_t CountPellets(int32_t levelBase) {
    int32_t n = 0;
    for (int32_t i = levelBase; i < levelBase + LEVEL_CELLS; ++i)
        if (gLevelCells[i].type == CT_PELLET) ++n;
    return n;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        startDir_ = fs::current_path();
        if (!fs::is_directory("Bitmaps") || !fs::is_directory("Sounds") || !fs::is_directory("Levels"))
            FAIL() << "the game data has not been generated in " << startDir_;
        HeadlessReset();
        HeadlessKeepAudio(0);
        HeadlessEchoMessages(0);
        gRandomState = 1;
        gSoundOn = 1;
        gMagicMode = 0;
        gAppInactive = 0;
        gGameState = GS_MENU;
    }

    void TearDown() override {
        // Whatever a run left behind (a failed start-up releases nothing).
        ShutDownGame();
        PlatShutdown();
        fs::current_path(startDir_);
        for (const fs::path& dir : tempDirs_) testutil::RemoveTempDir(dir);
    }

    // A folder of links to the real data, without the files named in
    // `missing` (given as "Sounds/garage.wav"); the test runs inside it.
    void EnterDataCopy(const std::set<std::string>& missing) {
        const fs::path dir = testutil::MakeTempDir("bix_shell_");
        ASSERT_FALSE(dir.empty());
        tempDirs_.push_back(dir);
        for (const char* folder : {"Bitmaps", "Sounds", "Levels"}) {
            fs::create_directory(dir / folder);
            for (const auto& entry : fs::directory_iterator(startDir_ / folder)) {
                const std::string rel = std::string(folder) + "/" + entry.path().filename().string();
                if (missing.count(rel)) continue;
                fs::create_symlink(entry.path(), dir / folder / entry.path().filename());
            }
        }
        fs::current_path(dir);
    }

    // Start-up, then the intro skipped with Space held.
    void StartUp() {
        ASSERT_EQ(InitGame(), 1);
        ASSERT_TRUE(HeadlessMessages().empty()) << HeadlessMessages().front();
        HeadlessSetKey(DIK_SPACE, 1);
        ASSERT_EQ(PlayIntro(), 1);
        HeadlessSetKey(DIK_SPACE, 0);
        gGameState = GS_MENU;
    }

    // What the menu does for a new game, at any level.
    void NewGameAt(int32_t level, int32_t lives) {
        gMapView = 1;
        gScore = 0;
        gLevel = level;
        gLevelBase = LevelBaseOf(level);
        gLives = lives;
        gBlasts = 3;
        gPelletsTotal = 0;
        gPelletsEaten = 0;
        ASSERT_EQ(SetUpLevel(), 1);
        gGameState = GS_PLAYING;
    }

    // Runs passes until pred holds or the loop ends; the last pass's result.
    template <typename Pred>
    int32_t PassUntil(Pred pred, int32_t maxPasses) {
        for (int32_t i = 0; i < maxPasses; ++i) {
            const int32_t r = GameLoopPass();
            if (r != PASS_GO_ON || pred()) return r;
        }
        ADD_FAILURE() << "the state never came; gGameState = " << gGameState;
        return -1;
    }

    // Puts the player on the exit approach, cell 89, with every pellet
    // eaten, and presses Down: the level ends.
    void CompleteLevel() {
        gMagicMode = 1;  // the enemies wait on cell 89 too
        gPelletsEaten = gPelletsTotal;
        SetBobPosition(&gPlayer, 288, 128);
        gPlayer.aux = 352;
        gPlayerCell = gLevelBase + CELL_ENEMY_HOME;
        HeadlessScriptTap(HeadlessNow() + 5, DIK_DOWN, 60);
        ASSERT_EQ(PassUntil([] { return gGameState != GS_PLAYING; }, 20), PASS_GO_ON);
        ASSERT_EQ(gGameState, GS_LEVEL_COMPLETE);
    }

    fs::path startDir_;
    std::vector<fs::path> tempDirs_;
};

}  // namespace shell_test
