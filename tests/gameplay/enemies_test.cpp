// The enemies: their runs, the hum of the nearest one, and contact.
#include "gameplay_fixture.h"
#include "levels/levelsounds.h"

namespace gameplay_test {
namespace {

using EnemiesTest = GameplayTest;

// Vertical speed is tested first and a bob at rest reads as DIR_RIGHT, so the answer means
// something only once the enemy's moving flag is set. The callers look at that flag first.
int32_t DirectionOf(const Bob& b) {
    if (b.yv < 0) return DIR_UP;
    if (b.yv > 0) return DIR_DOWN;
    if (b.xv < 0) return DIR_LEFT;
    return DIR_RIGHT;
}

// Pillars on every even row and column inside the border.
void BuildPillars() {
    // Odd rows and columns stay open as corridors, so the enemy's home (row 4, column 9) is free
    // between two pillars and a run can only turn at the crossings.
    for (int32_t row = 2; row <= 12; row += 2)
        for (int32_t col = 2; col <= 18; col += 2) GameplayTest::Cell(row * 20 + col).type = kWall;
}

class EnemyRuns : public GameplayTest, public ::testing::WithParamInterface<uint32_t> {};

// One enemy roams a pillared maze while the player stands still.  Two runs
// in a row never share a direction, and every run ends on a whole cell that
// its target names and that an enemy may stand on.
TEST_P(EnemyRuns, NeverRepeatADirectionAndEndOnCells) {
    BuildPillars();
    gRandomState = GetParam();
    gMagicMode = 1;
    PlacePlayer(21, 0, PA_WALK_RIGHT, 0);
    PlaceEnemy(0, CELL_ENEMY_HOME);
    const Bob& e = gEnemies[0];
    int32_t runs = 0, lastDir = -1;
    for (int32_t t = 0; t < 600; ++t) {
        SCOPED_TRACE(::testing::Message()
                     << "level 1 (world 1), seed " << GetParam() << ", tick " << t << ", enemy 0");
        int32_t wasMoving = gEnemyMoving[0];
        GameTick();
        if (!wasMoving && gEnemyMoving[0]) {
            int32_t dir = DirectionOf(e);
            EXPECT_NE(dir, lastDir) << "tick " << t;
            EXPECT_EQ(gEnemyLastDir, dir);
            EXPECT_GE(gEnemyRun[0], 1);
            EXPECT_LE(gEnemyRun[0], 7);
            lastDir = dir;
            ++runs;
        }
        if (wasMoving && !gEnemyMoving[0]) {
            ASSERT_EQ(e.x % 32, 0) << "tick " << t;
            ASSERT_EQ(e.y % 32, 0) << "tick " << t;
            int32_t cell = gLevelBase + (e.y / 32) * 20 + e.x / 32;
            EXPECT_EQ(e.vars[0], cell);
            EXPECT_TRUE(gLevelCells[cell].type == CT_FLOOR || gLevelCells[cell].type == CT_PELLET);
            EXPECT_EQ(e.xv, 0);
            EXPECT_EQ(e.yv, 0);
        }
        EXPECT_EQ(e.aux, 480 - e.y);
    }
    EXPECT_GE(runs, 20);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EnemyRuns, ::testing::Values(1u, 777u, 4242u));

TEST_F(EnemiesTest, RunsReplayWithTheSameRandomState) {
    auto path = [this] {
        BuildLevel(1);
        BuildPillars();
        ResetGameplayState();
        gMagicMode = 1;
        gRandomState = 99;
        PlacePlayer(21, 0, PA_WALK_RIGHT, 0);
        PlaceEnemy(0, CELL_ENEMY_HOME);
        std::vector<int32_t> cells;
        for (int32_t t = 0; t < 200; ++t) {
            GameTick();
            cells.push_back(gEnemies[0].vars[0]);
        }
        return cells;
    };
    const std::vector<int32_t> first = path(), second = path();
    ASSERT_EQ(first.size(), second.size());
    for (size_t t = 0; t < first.size(); ++t)
        ASSERT_EQ(first[t], second[t]) << "level 1 (world 1), tick " << t << ", enemy 0: the target cell";
}

// The game's generator, stepped here on its own to predict the draws.
int32_t NextDraw(uint32_t* state) {
    *state = *state * 214013u + 2531011u;
    // The state wraps modulo 2^32 and the draw is its bits 16 to 30, a number from 0 to 32767.
    // From state 1 the new state is 2745024 and the draw is 41.
    return static_cast<int32_t>((*state >> 16) & 0x7FFF);
}

// A run goes on while each fresh draw of 2..8 exceeds the cells already
// counted and the next cell is open: from cell 21 along row 1 there are 17
// open cells to the right, from cell 32 only six.
TEST_F(EnemiesTest, RunLengthFollowsTheDraws) {
    // Indexed by run length. Nine entries leave room for the lengths 0 and 8, which must stay at
    // zero.
    std::vector<int32_t> seen(9, 0);
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        for (int32_t start : {21, 32}) {
            BuildLevel(1);
            // The pass before ended with a run to the right, and an enemy won't run the same way
            // twice in a row. Without a fresh state this one would refuse the only direction the
            // test expects.
            ResetGameplayState();
            gMagicMode = 1;
            PlacePlayer(38, 0, PA_WALK_RIGHT, 0);
            PlaceEnemy(0, start);
            gRandomState = seed;
            uint32_t model = seed;
            int32_t open = 38 - start;  // open cells to the right before the wall
            Cell(39).type = kWall;
            // k is the cell being tried, so the run is k - 1 cells long when the loop breaks. Seed
            // 1 gives r = 8, 3, 8, 7, 5: k climbs to 5, the last draw no longer exceeds it, and
            // the run is 4 cells.
            int32_t k = 1;
            for (;;) {
                // The draw comes before the wall check, so a run stopped by the wall has still
                // used up one more number. Swapping the two would put the model out of step with
                // gRandomState.
                int32_t r = NextDraw(&model) % 7 + 2;
                if (r <= k || k > open) break;
                ++k;
            }
            UpdateEnemies();
            ASSERT_EQ(gEnemyMoving[0], 1);
            ASSERT_EQ(gEnemyRun[0], k - 1) << "seed " << seed << " from " << start;
            EXPECT_EQ(gEnemies[0].vars[0], gLevelBase + start + k - 1);
            // Equal states show that the chase itself draws nothing: the numbers used are those of
            // the run length and no others.
            EXPECT_EQ(gRandomState, model);
            ++seen[k - 1];
        }
    }
    // Every length from 1 to 7 must turn up. Length 0 can't, as the smallest draw, 2, exceeds the
    // first count of 1; length 8 can't, as the largest draw, 8, doesn't exceed a count of 8.
    for (int32_t run = 1; run <= 7; ++run) EXPECT_GT(seen[run], 0) << run;
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[8], 0);
}

// The player up and to the right, the way right walled off: the chase
// tries right only, then one wander try follows the two draws (even, even:
// down; even, odd: up; odd, even: right; odd, odd: left).
TEST_F(EnemiesTest, WanderFollowsTheDrawsWhenTheChaseIsBlocked) {
    std::vector<int32_t> seen(4, 0);
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        BuildLevel(1);
        ResetGameplayState();
        gMagicMode = 1;
        // The enemy is on row 3, column 5 and the player on row 1, column 7. This wall closes the
        // cell to the enemy's right, while up, down and left stay open for the wander try.
        Cell(66).type = kWall;
        PlacePlayer(27, 0, PA_WALK_RIGHT, 0);
        PlaceEnemy(0, 65);
        gRandomState = seed;
        uint32_t model = seed;
        int32_t first = NextDraw(&model), second = NextDraw(&model);
        int32_t dir =
            first % 2 == 0 ? (second % 2 == 0 ? DIR_DOWN : DIR_UP) : (second % 2 == 0 ? DIR_RIGHT : DIR_LEFT);
        UpdateEnemies();
        ++seen[dir];
        // A wander try to the right meets the same wall, so the enemy stands and only the two
        // direction draws are spent. In the other directions the run length takes further draws,
        // which is why the state is compared only here.
        if (dir == DIR_RIGHT) {
            EXPECT_EQ(gEnemyMoving[0], 0) << seed;
            EXPECT_EQ(gRandomState, model);
        } else {
            ASSERT_EQ(gEnemyMoving[0], 1) << seed;
            EXPECT_EQ(DirectionOf(gEnemies[0]), dir) << seed;
        }
    }
    for (int32_t d = 0; d < 4; ++d) EXPECT_GT(seen[d], 0) << d;
}

struct ChaseCase {
    const char* name;
    int32_t playerCell;
    int32_t dir;
};

class Chase : public GameplayTest, public ::testing::WithParamInterface<ChaseCase> {};

// From cell 125 (row 6, column 5) in the open level: level in a column runs
// vertically, otherwise the horizontal gap closes first, whatever the draws.
TEST_P(Chase, RunsTowardsThePlayer) {
    const ChaseCase& c = GetParam();
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        BuildLevel(1);
        ResetGameplayState();
        gMagicMode = 1;
        PlacePlayer(c.playerCell, 0, PA_WALK_RIGHT, 0);
        PlaceEnemy(0, 125);
        gRandomState = seed;
        UpdateEnemies();
        ASSERT_EQ(gEnemyMoving[0], 1) << seed;
        EXPECT_EQ(DirectionOf(gEnemies[0]), c.dir) << seed;
    }
}

// Cell 30 is five rows up and five columns right; cell 262 is seven rows down but only three
// columns left, and the enemy still goes left, so the larger gap doesn't decide. On the same cell
// there is no gap at all, and the vertical case falls to down.
INSTANTIATE_TEST_SUITE_P(Cases, Chase,
                         ::testing::Values(ChaseCase{"Above", 25, DIR_UP}, ChaseCase{"Below", 245, DIR_DOWN},
                                           ChaseCase{"Left", 121, DIR_LEFT},
                                           ChaseCase{"UpRight", 30, DIR_RIGHT},
                                           ChaseCase{"DownLeft", 262, DIR_LEFT},
                                           ChaseCase{"SameCell", 125, DIR_DOWN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemiesTest, StandsWhileOnlyTheLastDirectionIsOpen) {
    gMagicMode = 1;
    Cell(41).type = kWall;  // enemy 0 on cell 21 can only go right
    PlacePlayer(29, 0, PA_WALK_RIGHT, 0);
    PlaceEnemy(0, 21);
    // Right is both the way to the player and the only open way, and this makes it the forbidden
    // one, so neither the chase nor the wander try can start a run.
    gEnemyLastDir = DIR_RIGHT;
    for (int32_t t = 0; t < 30; ++t) {
        // Each standing tick draws only the two numbers of its wander try.
        uint32_t model = gRandomState;
        NextDraw(&model);
        NextDraw(&model);
        UpdateEnemies();
        ASSERT_EQ(gRandomState, model);
    }
    EXPECT_EQ(gEnemies[0].x, 32);
    EXPECT_EQ(gEnemyMoving[0], 0);

    // Another enemy's run upwards frees the way.
    PlaceEnemy(1, CELL_ENEMY_HOME);
    // The player is straight above home, so enemy 1 runs up. Enemy 0 has had its turn by then and
    // still saw DIR_RIGHT, so it moves only in the next update, by 8 pixels from 32 to 40.
    UpdateEnemies();
    EXPECT_EQ(gEnemyLastDir, DIR_UP);
    EXPECT_EQ(gEnemies[0].x, 32);
    UpdateEnemies();
    EXPECT_EQ(gEnemies[0].x, 40);
    EXPECT_EQ(gEnemyLastDir, DIR_RIGHT);
}

struct HumCase {
    const char* name;
    int32_t enemyCell;  // -1: no enemy shown
    int32_t wait;
    int32_t volume;
};

class Hum : public GameplayTest, public ::testing::WithParamInterface<HumCase> {};

TEST_P(Hum, VolumeFollowsTheNearestEnemy) {
    const HumCase& c = GetParam();
    PlacePlayer(61, 0, PA_WALK_RIGHT, 0);
    if (c.enemyCell >= 0) {
        PlaceEnemy(0, c.enemyCell);
        gEnemyWait[0] = c.wait;
    }
    PlaceEnemy(1, 61 + 8);  // eight cells away
    if (c.enemyCell < 0) HideBob(&gEnemies[1]);
    // No case expects 55, so a volume that was never updated can't pass for a right answer.
    SetSoundVolume(gSndEmit, 55);
    UpdateEnemies();
    EXPECT_EQ(GetSoundVolume(gSndEmit), c.volume);
}

// Each cell of distance takes 10 off 100, and two right with two down counts as two cells (80),
// not four (60). At twelve cells the enemy at eight is nearer and gives 20. A waiting enemy hums
// as loudly as a running one.
INSTANTIATE_TEST_SUITE_P(Cases, Hum,
                         ::testing::Values(HumCase{"SameCell", 61, 0, 100}, HumCase{"ThreeCells", 64, 0, 70},
                                           HumCase{"Diagonal", 103, 0, 80},
                                           HumCase{"WaitingAfterBeingEaten", 64, 30, 70},
                                           HumCase{"FarAwayTheOtherCounts", 61 + 12, 0, 20},
                                           HumCase{"NoneShown", -1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MouthCase {
    const char* name;
    int32_t playerCell;
    int32_t enemyCell;
    int32_t caught;
};

class TunnelMouth : public GameplayTest, public ::testing::WithParamInterface<MouthCase> {};

TEST_P(TunnelMouth, NoCatchInTheMouth) {
    const MouthCase& c = GetParam();
    PlacePlayer(c.playerCell, 1920, PA_WALK_LEFT, 6);
    PlaceEnemy(0, c.enemyCell);
    CheckEnemyContact();
    EXPECT_EQ(gGameState, c.caught ? GS_LIFE_LOST : GS_PLAYING);
    EXPECT_EQ(gLives, c.caught ? 2 : 3);
}

// The enemy is one cell to the left of the player in both cases, a distance that normally counts
// as contact. Only the player's column differs: 19, the last of the row, against 18.
INSTANTIATE_TEST_SUITE_P(Cases, TunnelMouth,
                         ::testing::Values(MouthCase{"RightMouth", 159, 158, 0},
                                           MouthCase{"OneCellIn", 158, 157, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ZoneCase {
    const char* name;
    int32_t dx, dy;  // player minus enemy
    int32_t touched;
};

class ContactZone : public GameplayTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ContactZone, ReachesAWholeCellRightAndDownOnly) {
    const ZoneCase& c = GetParam();
    PlacePlayer(110, 0, PA_WALK_RIGHT, 0);  // (320, 160)
    PlaceEnemy(0, 110);
    // The enemy is moved instead of the player, hence the minus signs: PastCellRight puts it at x
    // = 287, 33 pixels left of the player.
    SetBobPosition(&gEnemies[0], 320 - c.dx, 160 - c.dy);
    CheckEnemyContact();
    EXPECT_EQ(gGameState, c.touched ? GS_LIFE_LOST : GS_PLAYING);
}

// Sideways, contact holds with the player from 3 pixels left of the enemy to 32 right of it; -4
// and 33 are the first misses. Downwards it also ends after 32.
INSTANTIATE_TEST_SUITE_P(Cases, ContactZone,
                         ::testing::Values(ZoneCase{"Same", 0, 0, 1}, ZoneCase{"CellRight", 32, 0, 1},
                                           ZoneCase{"PastCellRight", 33, 0, 0},
                                           ZoneCase{"ThreeLeft", -3, 0, 1}, ZoneCase{"FourLeft", -4, 0, 0},
                                           ZoneCase{"EightLeft", -8, 0, 0}, ZoneCase{"CellBelow", 0, 32, 1},
                                           ZoneCase{"EightAbove", 0, -8, 0},
                                           ZoneCase{"DiagonalBelowRight", 32, 32, 1},
                                           ZoneCase{"DiagonalAboveLeft", -8, -8, 0},
                                           ZoneCase{"PastCellBelow", 0, 33, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemiesTest, BlastEatsEveryTouchingEnemyInOneTick) {
    PlacePlayer(110, 0, PA_WALK_RIGHT, 0);
    PlaceEnemy(0, 110);
    PlaceEnemy(1, 110);
    // Half a cell to the left of the player, so this enemy touches without sharing the player's
    // position. Enemy 2, five cells to the right, is the one that must be left alone.
    SetBobPosition(&gEnemies[1], 320 - 16, 160);
    PlaceEnemy(2, 115);
    // Enemy 0 is caught in the middle of a run. Its run length, flag and speed must all be
    // cleared, or it would leave home on the remains of the old run.
    gEnemyRun[0] = 2;
    gEnemyMoving[0] = 1;
    gEnemies[0].xv = 4;
    gBlastActive = 1;
    gBlastTimer = 10;
    CheckEnemyContact();
    EXPECT_EQ(gGameState, GS_PLAYING);
    EXPECT_EQ(gLives, 3);
    EXPECT_EQ(gScore, 0);
    for (int32_t e = 0; e < 2; ++e) {
        const Bob& b = gEnemies[e];
        EXPECT_EQ(b.x, 288) << e;
        EXPECT_EQ(b.y, 128) << e;
        EXPECT_EQ(b.aux, 352);
        EXPECT_EQ(b.vars[0], gLevelBase + CELL_ENEMY_HOME);
        EXPECT_EQ(b.xv, 0);
        EXPECT_EQ(gEnemyMoving[e], 0);
        EXPECT_EQ(gEnemyRun[e], 0);
        EXPECT_EQ(gEnemyWait[e], 50);
    }
    EXPECT_EQ(gEnemies[2].x, 15 * 32);
    EXPECT_EQ(gEnemyWait[2], 0);
    EXPECT_EQ(Playing(gSndBlast), 1);
}

TEST_F(EnemiesTest, CatchCostsExactlyOneLife) {
    PlacePlayer(110, 0, PA_WALK_RIGHT, 0);
    gPlayerStepping = 1;
    gPlayer.xv = 4;
    PlaceEnemy(0, 110);
    // Two enemies touch the player at once. If the check went on after the first catch, the second
    // would take another life and leave 1 instead of 2.
    PlaceEnemy(1, 110);
    PlaceEnemy(2, 115);
    for (int32_t e = 0; e < 3; ++e) {
        gEnemyRun[e] = 2;
        gEnemyMoving[e] = 1;
        gEnemies[e].yv = -4;
    }
    PlaySoundId(gLevelMusic, DSBPLAY_LOOPING);
    CheckEnemyContact();
    EXPECT_EQ(gGameState, GS_LIFE_LOST);
    EXPECT_EQ(gLives, 2);
    EXPECT_EQ(gPlayerStepping, 0);
    EXPECT_EQ(gPlayer.xv, 0);
    EXPECT_EQ(Playing(gSndDeath), 1);
    EXPECT_EQ(Playing(gLevelMusic), 0);
    // A catch stops all ten enemies, including enemy 2, which was nowhere near the player.
    for (int32_t e = 0; e < 10; ++e) {
        EXPECT_EQ(gEnemyMoving[e], 0);
        EXPECT_EQ(gEnemyRun[e], 0);
        EXPECT_EQ(gEnemies[e].yv, 0);
    }
}

TEST_F(EnemiesTest, CatchDuringATickStopsThatTick) {
    PlacePlayer(110, 0, PA_WALK_RIGHT, 0);
    PlaceEnemy(0, 110);
    // A waiting enemy stays on its cell, so the tick can't move it off the player before contact
    // is checked.
    gEnemyWait[0] = 5;
    GameTick();
    EXPECT_EQ(gGameState, GS_LIFE_LOST);
    EXPECT_EQ(gLives, 2);
}

TEST_F(EnemiesTest, EatenEnemyWaits50TicksAtHome) {
    PlacePlayer(93, 0, PA_WALK_RIGHT, 0);
    PlaceEnemy(0, 93);
    gBlastActive = 1;
    CheckEnemyContact();
    ASSERT_EQ(gEnemyWait[0], 50);
    gBlastActive = 0;
    PlacePlayer(95, 0, PA_WALK_RIGHT, 0);  // level with home: a chase to the right
    // The fiftieth update brings the wait to 0 but doesn't move the enemy yet. The run starts with
    // the update after it, 8 pixels to the right.
    for (int32_t t = 0; t < 50; ++t) {
        UpdateEnemies();
        ASSERT_EQ(gEnemies[0].x, 288) << t;
        ASSERT_EQ(gEnemies[0].y, 128) << t;
    }
    EXPECT_EQ(gEnemyWait[0], 0);
    UpdateEnemies();
    EXPECT_EQ(gEnemies[0].x, 296);
}

TEST_F(EnemiesTest, WaitingEnemyStillCatches) {
    // The player is 32 pixels to the right of the enemy, the farthest distance that still counts
    // as contact.
    PlacePlayer(90, 0, PA_WALK_RIGHT, 0);  // one cell right of home
    PlaceEnemy(0, CELL_ENEMY_HOME);
    gEnemyWait[0] = 30;
    CheckEnemyContact();
    EXPECT_EQ(gGameState, GS_LIFE_LOST);
}

// A run whose length was cleared while its flag stayed (the board cleared,
// then the menu) ends at the next cell count instead of running on for ever.
TEST_F(EnemiesTest, RunWithNoCellsLeftEnds) {
    PlacePlayer(95, 0, PA_WALK_RIGHT, 0);
    PlaceEnemy(0, CELL_ENEMY_HOME);
    gEnemyMoving[0] = 1;
    gEnemyRun[0] = 0;
    // Cells are counted on every fourth update. From 0 the flag therefore survives three updates
    // and falls on the fourth, and the enemy has not moved because it has no speed.
    gEnemyStepTicks[0] = 0;
    for (int32_t t = 0; t < 3; ++t) UpdateEnemies();
    EXPECT_EQ(gEnemyMoving[0], 1);
    UpdateEnemies();
    EXPECT_EQ(gEnemyMoving[0], 0);
    EXPECT_EQ(gEnemies[0].x, 288);
    UpdateEnemies();
    EXPECT_EQ(gEnemyMoving[0], 1);
    EXPECT_EQ(gEnemies[0].x, 296);
}

struct BlockedCase {
    const char* name;
    int32_t level;
    int32_t enemyCell;
    std::vector<int32_t> walls;  // cells made walls around it
};

class BlockedEnemy : public GameplayTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedEnemy, NeverLeavesThroughIt) {
    const BlockedCase& c = GetParam();
    BuildLevel(c.level);
    if (c.level == 2)
        for (int32_t i = 0; i < LEVEL_CELLS; ++i) gLevelCells[i].type = CT_FLOOR;  // level 1
    Cell(c.enemyCell).type = CT_FLOOR;
    for (int32_t w : c.walls) Cell(w).type = kWall;
    Cell(66).type = CT_LOCKED;
    PlacePlayer(250, 0, PA_WALK_RIGHT, 0);
    PlaceEnemy(0, c.enemyCell);
    for (int32_t t = 0; t < 40; ++t) {
        UpdateEnemies();
        ASSERT_EQ(gEnemyMoving[0], 0) << "level " << c.level << ", tick " << t << ", enemy 0 started a run";
    }
    EXPECT_EQ(gEnemies[0].x, (c.enemyCell % 20) * 32);
    EXPECT_EQ(gEnemies[0].y, (c.enemyCell / 20) * 32);
    EXPECT_EQ(gEnemyMoving[0], 0);
}

// Three sides of each enemy are walls and the fourth is the way under test: left into the mouth at
// cell 140, right into the locked cell 66, or up out of level 2.
INSTANTIATE_TEST_SUITE_P(Cases, BlockedEnemy,
                         ::testing::Values(BlockedCase{"TunnelMouth", 1, 141, {142, 121, 161}},
                                           BlockedCase{"Gate", 1, 65, {64, 45, 85}},
                                           BlockedCase{"OutsideTheLevel", 2, 5, {4, 6, 25}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the home's way out ------------------------------------------------------------

struct HomeCase {
    const char* name;
    std::vector<int32_t> open;  // DIR_s open around home (the rest walled)
    int32_t lastDir;
    int32_t second;  // enemy 1: -1 hidden, else the cell it stands on
    int32_t secondRuns;
    int32_t cleared;  // 1: the shared direction is cleared
};

class HomeWayOut : public GameplayTest, public ::testing::WithParamInterface<HomeCase> {};

// The shared direction is cleared only when it is the home's one way out and
// every visible enemy stands at home; waits keep them from deciding here.
TEST_P(HomeWayOut, IsOpenedOnlyWhenEveryEnemyWouldStayThere) {
    const HomeCase& c = GetParam();
    constexpr int32_t kAround[4] = {CELL_ENEMY_HOME - 20, CELL_ENEMY_HOME + 20, CELL_ENEMY_HOME - 1,
                                    CELL_ENEMY_HOME + 1};
    for (int32_t d = 0; d < 4; ++d) Cell(kAround[d]).type = kWall;
    for (int32_t d : c.open) Cell(kAround[d]).type = CT_FLOOR;
    PlacePlayer(250, 0, PA_WALK_RIGHT, 0);
    if (c.lastDir != -2) PlaceEnemy(0, CELL_ENEMY_HOME);
    gEnemyWait[0] = 5;
    if (c.second >= 0) {
        PlaceEnemy(1, c.second);
        gEnemyWait[1] = 5;
        gEnemyMoving[1] = c.secondRuns;
        if (c.secondRuns) gEnemyRun[1] = 2, gEnemyStepTicks[1] = 0, gEnemies[1].vars[0] += 40;
    }
    const int32_t last = c.lastDir == -2 ? DIR_UP : c.lastDir;
    gEnemyLastDir = last;
    UpdateEnemies();
    EXPECT_EQ(gEnemyLastDir, c.cleared ? -1 : last);
}

INSTANTIATE_TEST_SUITE_P(Cases, HomeWayOut,
                         ::testing::Values(HomeCase{"UpOnlyLastUp", {DIR_UP}, DIR_UP, -1, 0, 1},
                                           HomeCase{"RightOnlyLastRight", {DIR_RIGHT}, DIR_RIGHT, -1, 0, 1},
                                           HomeCase{"UpOnlyLastDown", {DIR_UP}, DIR_DOWN, -1, 0, 0},
                                           HomeCase{"UpAndLeftLastUp", {DIR_UP, DIR_LEFT}, DIR_UP, -1, 0, 0},
                                           HomeCase{"NothingOpenLastUp", {}, DIR_UP, -1, 0, 0},
                                           HomeCase{"BothAtHome", {DIR_UP}, DIR_UP, CELL_ENEMY_HOME, 0, 1},
                                           HomeCase{"OtherStandsOutside", {DIR_UP}, DIR_UP, 250, 0, 0},
                                           HomeCase{
                                               "OtherRunsFromHome", {DIR_UP}, DIR_UP, CELL_ENEMY_HOME, 1, 0},
                                           HomeCase{"NoEnemyShown", {DIR_UP}, -2, -1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The only enemy, eaten at the end of a run up to the player, went home
// with the one way out of it as the shared direction: it leaves after its
// wait all the same.
TEST_F(EnemiesTest, OnlyEnemyEatenAfterARunUpLeavesHomeAfterItsWait) {
    for (int32_t cell : {CELL_ENEMY_HOME + 20, CELL_ENEMY_HOME - 1, CELL_ENEMY_HOME + 1})
        Cell(cell).type = kWall;
    PlacePlayer(29, 0, PA_WALK_RIGHT, 0);  // in home's column, three cells up
    PlaceEnemy(0, CELL_ENEMY_HOME);
    for (int32_t t = 0; t < 8 && gEnemies[0].y > 32; ++t) {
        UpdateEnemies();
        ASSERT_EQ(gEnemyLastDir, DIR_UP) << "tick " << t;
    }
    gBlastActive = 1;
    SetBobPosition(&gEnemies[0], 288, 32);
    CheckEnemyContact();
    ASSERT_EQ(gEnemyWait[0], 50);
    ASSERT_EQ(gEnemyLastDir, DIR_UP);
    gBlastActive = 0;
    int32_t leftAt = 0;
    for (int32_t t = 1; t <= 50 + 40 && !leftAt; ++t) {
        UpdateEnemies();
        if (gEnemies[0].y != 128) leftAt = t;
    }
    EXPECT_EQ(leftAt, 51);  // in the player's column: the chase goes up at once
    EXPECT_EQ(gEnemyLastDir, DIR_UP);
}

// --- the chase's choices and their draws -------------------------------------------

// How many draws of the game's generator lead from `before` to `after`
// (-1: more than 40).
int32_t DrawsBetween(uint32_t before, uint32_t after) {
    for (int32_t n = 0; n <= 40; ++n) {
        if (before == after) return n;
        NextDraw(&before);
    }
    return -1;
}

struct ChoiceCase {
    const char* name;
    int32_t playerCell;
    int32_t playerDx;            // pixels right of that cell (a player in mid-step)
    std::vector<int32_t> walls;  // cells walled around the enemy
    int32_t lastDir;
    int32_t dir;    // the run started (-1: the enemy stands this tick)
    int32_t run;    // its cells
    int32_t draws;  // the generator's draws used: 2 for the wander's try, then the run's
};

class ChaseChoice : public GameplayTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The enemy on cell 125 (row 6, column 5) of the open level, seed 1 (draws
// 41, 18467, 6334, 26500, 19169, 15724...): a chase uses only the run's
// draws (8, 3, 8, 7 go on, 5 stops: 4 cells); a chase whose way is blocked
// falls to the wander, whose two draws come first (odd, odd: left), and its
// run then has 3 cells (8, 7, 5 go on, 4 stops).  A blocked wander stands.
TEST_P(ChaseChoice, TakesTheWayAndTheDrawsOfTheTable) {
    const ChoiceCase& c = GetParam();
    for (int32_t w : c.walls) Cell(w).type = kWall;
    PlacePlayer(c.playerCell, 0, PA_WALK_RIGHT, 0);
    gPlayer.x += c.playerDx;
    PlaceEnemy(0, 125);
    gEnemyLastDir = c.lastDir;
    gRandomState = 1;
    UpdateEnemies();
    EXPECT_EQ(DrawsBetween(1, gRandomState), c.draws);
    if (c.dir < 0) {
        EXPECT_EQ(gEnemyMoving[0], 0);
        EXPECT_EQ(gEnemies[0].x, 160);
        EXPECT_EQ(gEnemies[0].y, 192);
        return;
    }
    ASSERT_EQ(gEnemyMoving[0], 1);
    EXPECT_EQ(DirectionOf(gEnemies[0]), c.dir);
    EXPECT_EQ(gEnemyRun[0], c.run);
    EXPECT_EQ(gEnemyLastDir, c.dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChaseChoice,
    ::testing::Values(ChoiceCase{"SameColumnAbove", 25, 0, {}, -1, DIR_UP, 4, 5},
                      ChoiceCase{"SameColumnBelow", 245, 0, {}, -1, DIR_DOWN, 4, 5},
                      ChoiceCase{"SameRowRight", 135, 0, {}, -1, DIR_RIGHT, 4, 5},
                      ChoiceCase{"SameRowLeft", 121, 0, {}, -1, DIR_LEFT, 4, 5},
                      ChoiceCase{"SameCell", 125, 0, {}, -1, DIR_DOWN, 4, 5},
                      ChoiceCase{"UpAndRight", 30, 0, {}, -1, DIR_RIGHT, 4, 5},
                      ChoiceCase{"DownAndLeft", 262, 0, {}, -1, DIR_LEFT, 4, 5},
                      ChoiceCase{"MidStepRightOfTheColumn", 25, 8, {}, -1, DIR_RIGHT, 4, 5},
                      ChoiceCase{"SameColumnAboveUpBlocked", 25, 0, {105}, -1, DIR_LEFT, 3, 6},
                      ChoiceCase{"SameColumnBelowDownBlocked", 245, 0, {145}, -1, DIR_LEFT, 3, 6},
                      ChoiceCase{"SameRowRightRightBlocked", 135, 0, {126}, -1, DIR_LEFT, 3, 6},
                      ChoiceCase{"SameRowLeftLeftBlocked", 121, 0, {124}, -1, -1, 0, 2},
                      ChoiceCase{"SameCellDownBlocked", 125, 0, {145}, -1, DIR_LEFT, 3, 6},
                      ChoiceCase{"UpAndRightRightBlocked", 30, 0, {126}, -1, DIR_LEFT, 3, 6},
                      ChoiceCase{"DownAndLeftLeftBlocked", 262, 0, {124}, -1, -1, 0, 2},
                      ChoiceCase{"SameColumnAboveLastUp", 25, 0, {}, DIR_UP, DIR_LEFT, 3, 6},
                      ChoiceCase{"SameRowRightLastRight", 135, 0, {}, DIR_RIGHT, DIR_LEFT, 3, 6},
                      ChoiceCase{"WalledIn", 25, 0, {105, 145, 124, 126}, -1, -1, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gameplay_test
