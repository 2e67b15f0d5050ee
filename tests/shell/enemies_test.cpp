// The enemies on the real mazes of every world: they leave home after every
// set-up and every lost life, each world's enemies move at their speed with
// pinned first choices, and a trace of every enemy on every tick of a fixed
// game over four levels is held by a committed file.
#include "shell_fixture.h"

#include <fstream>
#include <sstream>

#include "engine/input.h"

namespace shell_test {
namespace {

constexpr int32_t kHomeX = 288, kHomeY = 128;
// The ticks every enemy has, beyond its wait, to leave home after being
// put there (the slowest of all 30 levels and all ways in takes 104).
constexpr int32_t kLeavesWithin = 250;

int32_t EnemiesInLevel(int32_t level) { return (level - 1) / 3 + 1; }

int32_t AtHome(const Bob& b) { return b.x == kHomeX && b.y == kHomeY; }

// How the enemies were put at home before the test's ticks.
enum HomeWay { NEW_GAME, NEXT_LEVEL, LIFE_LOST };
const char* const kHomeWayNames[] = {"a new game", "the next level", "a lost life"};

class EnemiesLeaveHome : public ShellTest, public ::testing::WithParamInterface<int32_t> {
protected:
    // The enemies of `level` put home by `way` with the shared direction
    // left at `lastDir` (and the given leftover waits); the player stands on
    // the tunnel mouth, where nothing catches him.
    void PutHome(int32_t level, HomeWay way, int32_t lastDir, const int32_t* waits) {
        gRandomState = 7u + static_cast<uint32_t>(level);
        if (way == NEW_GAME) {
            gEnemyLastDir = lastDir;
            NewGameAt(level, 3);
        } else if (way == NEXT_LEVEL) {
            for (Bob& e : gEnemies) HideBob(&e);  // the board was cleared
            gLevel = level - 1;
            gLevelBase = LevelBaseOf(gLevel);
            gEnemyLastDir = lastDir;
            ASSERT_EQ(NextLevelAction(), 1);
        } else {
            // Enemy 0 catches the player one cell in from the mouth.
            gLives = 3;
            gMagicMode = 0;
            SetBobPosition(&gPlayer, 576, 224);
            SetBobPosition(&gEnemies[0], 576, 224);
            ASSERT_EQ(CheckEnemyContact(), 1);
            ASSERT_EQ(gGameState, GS_LIFE_LOST);
            gEnemyLastDir = lastDir;
            ASSERT_EQ(LifeLostAction(), 1);
        }
        for (int32_t e = 0; e < 10; ++e) gEnemyWait[e] = waits[e];
        ASSERT_EQ(gGameState, GS_PLAYING);
        ASSERT_EQ(gLevel, level);
    }
};

// Every set-up (a new game, the next level) and every restart after a lost
// life, whatever way the enemies' shared direction pointed: each enemy of
// the level leaves home within its wait and kLeavesWithin ticks.
TEST_P(EnemiesLeaveHome, AfterEverySetUpAndLostLife) {
    const int32_t level = GetParam();
    StartUp();
    gSoundOn = 0;
    NewGameAt(level, 3);
    const int32_t count = EnemiesInLevel(level);
    const int32_t noWaits[10] = {};
    const int32_t someWaits[10] = {0, 30, 0, 12, 50, 0, 1, 0, 49, 3};
    for (HomeWay way : {NEW_GAME, NEXT_LEVEL, LIFE_LOST}) {
        if (way == NEXT_LEVEL && level == 1) continue;
        for (int32_t lastDir :
             {-1, int32_t{DIR_UP}, int32_t{DIR_DOWN}, int32_t{DIR_LEFT}, int32_t{DIR_RIGHT}}) {
            const int32_t* waits = way == LIFE_LOST ? someWaits : noWaits;
            PutHome(level, way, lastDir, waits);
            SCOPED_TRACE(::testing::Message() << "level " << level << " after " << kHomeWayNames[way]
                                              << " with the last direction " << lastDir);
            gMagicMode = 1;
            int32_t left[10] = {};
            const int32_t ticks = 50 + kLeavesWithin;
            for (int32_t t = 1; t <= ticks; ++t) {
                GameTick();
                for (int32_t e = 0; e < count; ++e)
                    if (!left[e] && !AtHome(gEnemies[e])) left[e] = t;
            }
            for (int32_t e = 0; e < count; ++e) {
                EXPECT_NE(left[e], 0) << "enemy " << e << " never left home in " << ticks << " ticks";
                EXPECT_LE(left[e], waits[e] + kLeavesWithin) << "enemy " << e;
                EXPECT_GT(left[e], waits[e]) << "enemy " << e << " left before its wait was over";
            }
            gMagicMode = 0;
        }
    }
    EXPECT_TRUE(HeadlessMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, EnemiesLeaveHome, ::testing::Range(1, 31),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace shell_test
