// Arrivals on cells: pellets and the map repair, the bonus item, and the
// board clearing.
#include "gameplay_fixture.h"
#include "levels/levelsounds.h"

namespace gameplay_test {
namespace {

using CellsTest = GameplayTest;

// Walks n cells to the right along the player's row in the map view.
void WalkRight(int32_t n) {
    HeadlessSetKey(DIK_RIGHT, 1);
    for (int32_t i = 0; i < 4 * n; ++i) GameTick();
    HeadlessSetKey(DIK_RIGHT, 0);
}

class PelletArrival : public GameplayTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PelletArrival, CountsScoresAndRepairsBothMaps) {
    gMapView = GetParam();
    gPelletsTotal = 10;
    Cell(62).type = CT_PELLET;
    PlacePlayer(61, 0, PA_WALK_RIGHT, 0);
    HeadlessSetKey(gMapView ? DIK_RIGHT : DIK_UP, 1);
    Ticks(3);
    EXPECT_EQ(gPelletsEaten, 0);
    EXPECT_EQ(PixelAt(gMapCellSurface, 64, 96), kOldTileColour);
    GameTick();
    EXPECT_EQ(PlayerRel(), 62);
    EXPECT_EQ(gPelletsEaten, 1);
    EXPECT_EQ(gScore, 1);
    EXPECT_EQ(Cell(62).type, CT_FLOOR);
    EXPECT_EQ(Playing(gSndGulp), 1);
    // The floor tile now covers the cell on both layers, and only there.
    EXPECT_EQ(PixelAt(gMapCellSurface, 64, 96), kFloorTileColour);
    EXPECT_EQ(PixelAt(gMapCellSurface, 95, 127), kFloorTileColour);
    EXPECT_EQ(PixelAt(gMapCellSurface, 96, 96), kOldTileColour);
    EXPECT_EQ(PixelAt(gMiniCellSurface, 16, 24), kMiniFloorTileColour);
    EXPECT_EQ(PixelAt(gMiniCellSurface, 23, 31), kMiniFloorTileColour);
    EXPECT_EQ(PixelAt(gMiniCellSurface, 24, 24), kOldTileColour);
    // Walking on over the eaten cell counts nothing more.
    HeadlessSetKey(gMapView ? DIK_LEFT : DIK_DOWN, 1);
    HeadlessSetKey(gMapView ? DIK_RIGHT : DIK_UP, 0);
    Ticks(4);
    HeadlessSetKey(gMapView ? DIK_LEFT : DIK_DOWN, 0);
    HeadlessSetKey(gMapView ? DIK_RIGHT : DIK_UP, 1);
    Ticks(4);
    EXPECT_EQ(PlayerRel(), 62);
    EXPECT_EQ(gPelletsEaten, 1);
}

INSTANTIATE_TEST_SUITE_P(Views, PelletArrival, ::testing::Values(1, 0),
                         [](const auto& info) { return std::string(info.param ? "Map" : "ThreeD"); });

// A pellet eaten at the highest score keeps it there: no wrap to negative.
TEST_F(CellsTest, APelletAtTheHighestScoreKeepsIt) {
    for (int32_t start : {INT32_MAX - 1, INT32_MAX}) {
        gPelletsTotal = 10;
        gPelletsEaten = 0;
        Cell(62).type = CT_PELLET;
        gScore = start;
        PlacePlayer(62, 0, PA_WALK_RIGHT, 0);
        OnPlayerArrived();
        EXPECT_EQ(Cell(62).type, CT_FLOOR);
        EXPECT_EQ(gScore, INT32_MAX) << start;
    }
}

TEST_F(CellsTest, MissingMapSurfacesAreSkipped) {
    ReleaseSurface(gMapCellSurface);
    ReleaseSurface(gMiniCellSurface);
    gMapCellSurface = gMiniCellSurface = nullptr;
    gPelletsTotal = 10;
    Cell(62).type = CT_PELLET;
    PlacePlayer(61, 0, PA_WALK_RIGHT, 0);
    WalkRight(1);
    EXPECT_EQ(gPelletsEaten, 1);
    EXPECT_EQ(Cell(62).type, CT_FLOOR);
}

struct ThresholdCase {
    const char* name;
    int32_t level;
    int32_t total;
    int32_t eatenAtFifth;  // pellets eaten once the fifth pellet of the walk is gone
    int32_t shown;
};

class BonusThreshold : public GameplayTest, public ::testing::WithParamInterface<ThresholdCase> {};

// Five pellets in a row from column 2: the fifth lies on column 6, the cell
// arrived at four steps earlier is column 2.
TEST_P(BonusThreshold, ItemComesOutFourStepsBack) {
    const ThresholdCase& c = GetParam();
    BuildLevel(c.level);
    for (int32_t col = 2; col <= 6; ++col) Cell(60 + col).type = CT_PELLET;
    gPelletsTotal = c.total;
    gPelletsEaten = c.eatenAtFifth - 5;
    PlacePlayer(61, 0, PA_WALK_RIGHT, 0);
    WalkRight(4);
    EXPECT_EQ(gBonusShown, 0);
    StopAllSounds();
    WalkRight(1);
    EXPECT_EQ(gPelletsEaten, c.eatenAtFifth);
    EXPECT_EQ(gBonusShown, c.shown);
    EXPECT_EQ(Playing(gSndPupEarn), c.shown);
    if (c.shown) {
        EXPECT_EQ(gBonusCell, 62);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BonusThreshold,
                         ::testing::Values(ThresholdCase{"Level1At41", 1, 150, 41, 1},
                                           ThresholdCase{"Level1At71", 1, 150, 71, 1},
                                           ThresholdCase{"Level1At111", 1, 150, 111, 1},
                                           ThresholdCase{"Level1At40", 1, 150, 40, 0},
                                           ThresholdCase{"Level1At110", 1, 150, 110, 0},
                                           ThresholdCase{"Level5At45", 5, 150, 45, 1},
                                           ThresholdCase{"Level5At41", 5, 150, 41, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellsTest, SmallLevelGetsOnlyTwoItems) {
    // 100 pellets in level 1: 61 and 21 eaten are thresholds, the third
    // (-9) is never reached.
    int32_t shown = 0;
    gPelletsTotal = 100;
    PlacePlayer(61, 0, PA_WALK_RIGHT, 0);
    for (int32_t eaten = 0; eaten < 100; ++eaten) {
        gPelletsEaten = eaten;
        gBonusShown = 0;
        Cell(61).type = CT_PELLET;
        OnPlayerArrived();
        shown += gBonusShown;
    }
    EXPECT_EQ(shown, 2);
}

TEST_F(CellsTest, FourQuarterTurnsPutTheItemRightBehind) {
    gMapView = 0;
    gPelletsTotal = 150;
    gPelletsEaten = 40;
    Cell(66).type = CT_PELLET;
    PlacePlayer(65, 0, PA_WALK_RIGHT, 0);
    HeadlessSetKey(DIK_LEFT, 1);
    Ticks(16);
    HeadlessSetKey(DIK_LEFT, 0);
    EXPECT_EQ(gViewAngle, 0);
    HeadlessSetKey(DIK_UP, 1);
    Ticks(4);
    EXPECT_EQ(PlayerRel(), 66);
    EXPECT_EQ(gBonusShown, 1);
    EXPECT_EQ(gBonusCell, 65);
}

// Early in a level the trail still names cells of the previous level; the
// item goes to the oldest entry that lies in this level.
TEST_F(CellsTest, EarlyItemStaysInsideTheLevel) {
    BuildLevel(2);
    for (int32_t& t : gTrail) t = 61;  // level 1's cell 61
    gPelletsTotal = 112;               // thresholds at 4, 34 and 74 eaten
    gPelletsEaten = 1;
    for (int32_t col = 2; col <= 4; ++col) Cell(60 + col).type = CT_PELLET;
    PlacePlayer(61, 0, PA_WALK_RIGHT, 0);
    WalkRight(3);
    EXPECT_EQ(gPelletsEaten, 4);
    EXPECT_EQ(gBonusShown, 1);
    EXPECT_EQ(gBonusCell, 62);
}

struct PickupCase {
    int32_t blasts;
    int32_t after;
};

class BonusPickup : public GameplayTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(BonusPickup, GivesAChargeUpToThree) {
    gBlasts = GetParam().blasts;
    gBonusShown = 1;
    gBonusCell = 62;
    PlacePlayer(61, 0, PA_WALK_RIGHT, 0);
    WalkRight(1);
    EXPECT_EQ(gBonusShown, 0);
    EXPECT_EQ(gBlasts, GetParam().after);
    EXPECT_EQ(Playing(gSndPupEat), 1);
}

INSTANTIATE_TEST_SUITE_P(Charges, BonusPickup,
                         ::testing::Values(PickupCase{3, 3}, PickupCase{2, 3}, PickupCase{0, 1}));

TEST_F(CellsTest, ItemLasts136TicksAndTheCountRunsOn) {
    gBonusShown = 1;
    gBonusTicks = 0;
    for (int32_t t = 1; t <= 135; ++t) UpdateBonusLifetime();
    EXPECT_EQ(gBonusShown, 1);
    UpdateBonusLifetime();
    EXPECT_EQ(gBonusShown, 0);
    EXPECT_EQ(gBonusTicks, 0);

    // An item picked up after 100 ticks leaves the count there: the next
    // one goes after 36.
    gBonusShown = 1;
    for (int32_t t = 0; t < 100; ++t) UpdateBonusLifetime();
    gBonusShown = 0;
    for (int32_t t = 0; t < 50; ++t) UpdateBonusLifetime();
    EXPECT_EQ(gBonusTicks, 100);
    gBonusShown = 1;
    for (int32_t t = 0; t < 35; ++t) UpdateBonusLifetime();
    EXPECT_EQ(gBonusShown, 1);
    UpdateBonusLifetime();
    EXPECT_EQ(gBonusShown, 0);
}

TEST_F(CellsTest, LastPelletHidesEveryEnemyAndSilencesTheHum) {
    gPelletsTotal = 5;
    gPelletsEaten = 4;
    Cell(62).type = CT_PELLET;
    PlacePlayer(61, 0, PA_WALK_RIGHT, 0);
    PlaceEnemy(0, 89);
    PlaceEnemy(1, 95);
    gEnemyWait[0] = gEnemyWait[1] = 1000;  // they stay where they are
    gMagicMode = 1;
    PlaySoundId(gSndEmit, DSBPLAY_LOOPING);
    SetSoundVolume(gSndEmit, 80);
    gEnemyRun[1] = 3;
    gEnemyMoving[1] = 1;
    gEnemies[1].xv = 4;
    WalkRight(1);
    EXPECT_EQ(gPelletsEaten, 5);
    for (int32_t e = 0; e < 10; ++e) {
        EXPECT_EQ(gEnemies[e].attr & BOB_VISIBLE, 0) << e;
        EXPECT_EQ(gEnemyRun[e], 0);
        EXPECT_EQ(gEnemies[e].xv, 0);
    }
    EXPECT_EQ(GetSoundVolume(gSndEmit), 0);
    int32_t x1 = gEnemies[1].x;
    Ticks(10);
    EXPECT_EQ(GetSoundVolume(gSndEmit), 0);
    EXPECT_EQ(gEnemies[1].x, x1);
}

}  // namespace
}  // namespace gameplay_test
