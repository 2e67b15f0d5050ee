// The enemies on the real mazes of every world: they leave home after every
// set-up and every lost life, each world's enemies move at their speed with
// pinned first choices, and a trace of every enemy on every tick of a fixed
// game over four levels is held by a committed file.
#include "shell_fixture.h"

#include <cstdlib>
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

// The enemies' runs and waits as the menu leaves them for a new game (and as
// a finished level leaves them for the next), whatever an earlier test did.
void StopEveryEnemy() {
    for (int32_t e = 0; e < 10; ++e) {
        gEnemyMoving[e] = gEnemyRun[e] = gEnemyStepTicks[e] = gEnemyWait[e] = 0;
        gEnemies[e].xv = gEnemies[e].yv = 0;
    }
}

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
        if (way != LIFE_LOST) StopEveryEnemy();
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

// --- every world's enemies from a fixed start ----------------------------------------

struct WorldCase {
    int32_t level;                // the first level of the world
    std::vector<int32_t> leaves;  // per enemy: the tick it first leaves home
    std::string firstRuns;        // per enemy: the way of its first run (U D L R)
};

char DirectionLetter(const Bob& b) {
    if (b.yv < 0) return 'U';
    if (b.yv > 0) return 'D';
    if (b.xv < 0) return 'L';
    if (b.xv > 0) return 'R';
    return '-';
}

class WorldEnemies : public ShellTest, public ::testing::WithParamInterface<WorldCase> {};

// A new game at the first level of each world, seed 1, the player standing
// in the tunnel mouth: the world brings its number of enemies; each leaves
// home on its pinned tick, the way pinned; every tick a running enemy moves
// 8 map pixels along its way and a standing one not at all, and every run
// ends on a whole cell after 4 ticks a cell.
TEST_P(WorldEnemies, LeaveHomeAndMoveAtTheirSpeed) {
    const WorldCase& c = GetParam();
    StartUp();
    gSoundOn = 0;
    StopEveryEnemy();
    gEnemyLastDir = -1;
    NewGameAt(c.level, 3);
    gRandomState = 1;
    const int32_t count = EnemiesInLevel(c.level);
    ASSERT_EQ(static_cast<int32_t>(c.leaves.size()), count);
    ASSERT_EQ(static_cast<int32_t>(c.firstRuns.size()), count);
    for (int32_t e = 0; e < 10; ++e) {
        SCOPED_TRACE(::testing::Message() << "enemy " << e);
        EXPECT_EQ(Visible(gEnemies[e]), e < count ? 1 : 0);
    }
    std::vector<int32_t> leaves(count, 0), runTicks(count, 0);
    std::string firstRuns(count, '-');
    for (int32_t t = 1; t <= 300; ++t) {
        int32_t x[10], y[10], moving[10];
        for (int32_t e = 0; e < count; ++e)
            x[e] = gEnemies[e].x, y[e] = gEnemies[e].y, moving[e] = gEnemyMoving[e];
        GameTick();
        ASSERT_EQ(gGameState, GS_PLAYING) << "tick " << t;
        for (int32_t e = 0; e < count; ++e) {
            const Bob& b = gEnemies[e];
            SCOPED_TRACE(::testing::Message() << "level " << c.level << ", tick " << t << ", enemy " << e);
            const int32_t moved = std::abs(b.x - x[e]) + std::abs(b.y - y[e]);
            const int32_t ran = moving[e] || gEnemyMoving[e];
            EXPECT_EQ(moved, ran ? 8 : 0);
            EXPECT_TRUE(b.x == x[e] || b.y == y[e]);
            EXPECT_EQ(b.aux, 480 - b.y);
            if (ran) ++runTicks[e];
            if (moving[e] && !gEnemyMoving[e]) {
                EXPECT_EQ(b.x % 32, 0);
                EXPECT_EQ(b.y % 32, 0);
                EXPECT_EQ(runTicks[e] % 4, 0);
                EXPECT_EQ(b.vars[0], gLevelBase + (b.y / 32) * 20 + b.x / 32);
            }
            if (!leaves[e] && !AtHome(b)) {
                leaves[e] = t;
                firstRuns[e] = DirectionLetter(b);
            }
        }
    }
    EXPECT_EQ(leaves, c.leaves);
    EXPECT_EQ(firstRuns, c.firstRuns);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, WorldEnemies,
    ::testing::Values(WorldCase{1, {12}, "U"}, WorldCase{4, {1, 4}, "RL"}, WorldCase{7, {20, 10, 4}, "UUU"},
                      WorldCase{10, {17, 25, 34, 3}, "UUUU"}, WorldCase{13, {14, 3, 9, 22, 27}, "UUUUU"},
                      WorldCase{16, {15, 27, 39, 45, 32, 2}, "UUUUUU"},
                      WorldCase{19, {36, 40, 28, 45, 2, 15, 42}, "UUUUUUU"},
                      WorldCase{22, {25, 20, 31, 2, 6, 11, 19, 15}, "UUUUUUUU"},
                      WorldCase{25, {40, 27, 2, 22, 42, 50, 60, 14, 34}, "UUUUUUUUU"},
                      WorldCase{28, {19, 2, 25, 27, 39, 31, 42, 14, 22, 34}, "UUUUUUUUUU"}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// --- the trace of a fixed game ------------------------------------------------------------

// The file that holds the trace, beside this test; DISABLED_WriteEnemyTrace
// writes it again after a deliberate change of how enemies move.
const char* const kTraceFile = BIX_TESTS_DIR "/shell/enemy_trace.txt";
constexpr int32_t kTraceLevels[] = {1, 4, 16, 28};
constexpr int32_t kTraceTicks = 400;

// The player's part of the script: each key held for so many ticks, round
// and round (0: no key), blasts among them.
struct Hold {
    int32_t key;
    int32_t ticks;
};
constexpr Hold kScript[] = {{DIK_LEFT, 24}, {DIK_UP, 12},    {0, 6},          {DIK_LEFT, 20}, {DIK_DOWN, 16},
                            {DIK_SPACE, 2}, {DIK_RIGHT, 28}, {DIK_UP, 20},    {0, 10},        {DIK_LEFT, 36},
                            {DIK_DOWN, 24}, {DIK_SPACE, 2},  {DIK_RIGHT, 16}, {DIK_DOWN, 12}, {DIK_LEFT, 30}};

int32_t ScriptKeyAt(int32_t tick) {
    int32_t length = 0;
    for (const Hold& h : kScript) length += h.ticks;
    int32_t at = tick % length;
    for (const Hold& h : kScript) {
        if (at < h.ticks) return h.key;
        at -= h.ticks;
    }
    return 0;
}

// One line a tick: the level, the tick, the player's position, then every
// shown enemy's position and the way it runs ('-' standing); a lost life
// and the restart after it are a line of their own.
std::vector<std::string> PlayTrace(int32_t level) {
    std::vector<std::string> lines;
    StopEveryEnemy();
    gEnemyLastDir = -1;
    gRandomState = 1;
    const int32_t keys[] = {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_DOWN, DIK_SPACE};
    for (int32_t t = 1; t <= kTraceTicks && gGameState == GS_PLAYING; ++t) {
        const int32_t key = ScriptKeyAt(t);
        for (int32_t k : keys) HeadlessSetKey(k, k == key ? 1 : 0);
        GameTick();
        std::ostringstream line;
        line << level << ' ' << t << " p" << gPlayer.x << ',' << gPlayer.y;
        for (int32_t e = 0; e < 10; ++e) {
            const Bob& b = gEnemies[e];
            if (!Visible(b)) continue;
            line << " e" << e << ' ' << b.x << ',' << b.y << DirectionLetter(b);
        }
        lines.push_back(line.str());
        if (gGameState == GS_LIFE_LOST) {
            lines.push_back(std::to_string(level) + ' ' + std::to_string(t) + " caught, lives " +
                            std::to_string(gLives));
            if (!LifeLostAction()) break;
        }
    }
    for (int32_t k : keys) HeadlessSetKey(k, 0);
    return lines;
}

class EnemyTrace : public ShellTest {
protected:
    std::vector<std::string> Play() {
        StartUp();
        gSoundOn = 0;
        std::vector<std::string> lines;
        for (int32_t level : kTraceLevels) {
            NewGameAt(level, 3);
            std::vector<std::string> part = PlayTrace(level);
            lines.insert(lines.end(), part.begin(), part.end());
        }
        return lines;
    }
};

// The fixed script over four levels gives the trace in the file, tick for
// tick; the first line that differs names its level, tick and enemy.
TEST_F(EnemyTrace, FixedGameMatchesTheCommittedTrace) {
    std::ifstream in(kTraceFile);
    ASSERT_TRUE(in) << "cannot read " << kTraceFile;
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') expected.push_back(line);
    const std::vector<std::string> actual = Play();
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        // Name the first enemy (or the player) whose field differs.
        std::istringstream a(actual[i]), x(expected[i]);
        std::string level, tick, fa, fx, who = "the player";
        a >> level >> tick;
        x >> fx >> fx;
        while (a >> fa && x >> fx) {
            if (fa[0] == 'e') who = "enemy " + fa.substr(1);
            if (fa != fx) break;
        }
        FAIL() << "level " << level << ", tick " << tick << ": " << who
               << " differs first\n  expected: " << expected[i] << "\n  actual:   " << actual[i];
    }
    EXPECT_EQ(actual.size(), expected.size()) << "lines of the trace";
    EXPECT_TRUE(HeadlessMessages().empty());
}

TEST_F(EnemyTrace, DISABLED_WriteEnemyTrace) {
    const std::vector<std::string> lines = Play();
    std::ofstream out(kTraceFile);
    out << "# The enemies of a fixed game over levels 1, 4, 16 and 28, tick by tick:\n"
           "# level tick, the player's x,y, then each shown enemy's number, x,y and\n"
           "# the way it runs (- standing).  Written by EnemyTrace.DISABLED_WriteEnemyTrace.\n";
    for (const std::string& line : lines) out << line << '\n';
    EXPECT_TRUE(static_cast<bool>(out));
}

}  // namespace
}  // namespace shell_test
