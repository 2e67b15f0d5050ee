// The player's controls: steps and turns, the tunnel, the blast, the view
// key and the other keys, the exit, the idle animation and the hidden modes.
#include "gameplay_fixture.h"

#include "engine/bindings.h"
#include "engine/font.h"
#include "levels/levelsounds.h"

namespace gameplay_test {
namespace {

constexpr int32_t kOpenCell = 65;  // row 3, column 5: open on every side

// The hidden chords, as the player would hold them.
void HoldMagicChord() {
    HeadlessSetKey(DIK_LCONTROL, 1);
    HeadlessSetKey(DIK_LSHIFT, 1);
    HeadlessSetKey(DIK_K, 1);
}

// Differs from the magic chord only in its third key. The keys are still held on return, so the
// next tick sees them.
void HoldEndChord() {
    HeadlessSetKey(DIK_LCONTROL, 1);
    HeadlessSetKey(DIK_LSHIFT, 1);
    HeadlessSetKey(DIK_J, 1);
}

// Tries the whole id range; ids whose status is -1 count as silent in Playing.
int32_t AnySoundPlaying() {
    for (int32_t id = 0; id < MAX_SOUNDS; ++id)
        if (Playing(id)) return 1;
    return 0;
}

using PlayerTest = GameplayTest;

// Cell 61 is row 3, column 1, so the walk starts at (32, 96) and covers 8 pixels a tick. The cell
// number changes only when the step ends: after tick 3 x is 56 and the cell still 61, after tick 4
// x is 64 and the cell 62. The held key starts the next step without a lost tick.
TEST_F(PlayerTest, HoldingRightMovesOneCellEveryFourTicks) {
    PlacePlayer(61, 0, PA_WALK_RIGHT, 0);
    Hold(DIK_RIGHT);
    for (int32_t t = 1; t <= 12; ++t) {
        GameTick();
        EXPECT_EQ(gPlayer.x, 32 + 8 * t) << "tick " << t;
        EXPECT_EQ(gPlayer.y, 96);
        EXPECT_EQ(PlayerRel(), 61 + t / 4) << "tick " << t;
        EXPECT_EQ(gPlayerStepping, t % 4 == 0 ? 0 : 1) << "tick " << t;
    }
    // The trail runs from the newest cell back: three steps from 61 leave 64, 63, 62.
    EXPECT_EQ(gTrail[0], gLevelBase + 64);
    EXPECT_EQ(gTrail[1], gLevelBase + 63);
    EXPECT_EQ(gTrail[2], gLevelBase + 62);
    EXPECT_EQ(gPlayer.aux, 480 - 96);
}

// A quarter turn is 960 units, taken as four ticks of 240. Turning left from 0 must wrap to 3600
// rather than go negative.
TEST_F(PlayerTest, QuarterTurnsIn3DStayInsideAFullTurn) {
    gMapView = 0;
    PlacePlayer(kOpenCell, 0, PA_WALK_RIGHT, 0);
    Hold(DIK_LEFT);
    const int32_t expected[4] = {3600, 3360, 3120, 2880};
    for (int32_t t = 0; t < 4; ++t) {
        GameTick();
        EXPECT_EQ(gViewAngle, expected[t]);
    }
    EXPECT_EQ(gPlayerStepping, 0);
    // Three more quarters, 2880 units in twelve ticks, bring the angle from 2880 down to exactly
    // 0.
    for (int32_t t = 0; t < 12; ++t) {
        GameTick();
        EXPECT_GE(gViewAngle, 0);
        EXPECT_LT(gViewAngle, 3840);
    }
    EXPECT_EQ(gViewAngle, 0);
    Release(DIK_LEFT);
    Hold(DIK_RIGHT);
    // Set by hand between turns, when no turn is running that would add to it.
    gViewAngle = 2880;
    Ticks(4);
    EXPECT_EQ(gViewAngle, 0);  // 3840 wraps to 0
    EXPECT_EQ(PlayerRel(), kOpenCell);
    EXPECT_EQ(gPlayer.x, 5 * 32);
}

// The key points from playerCell to blockedCell, which gets blockedType before the player tries to
// enter it.
struct RefusedCase {
    const char* name;
    int32_t playerCell;
    int32_t blockedCell;
    int32_t blockedType;
    int32_t key;
};

class RefusedStep : public GameplayTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedStep, PlayerStaysAndNothingSounds) {
    const RefusedCase& c = GetParam();
    // The portal cases stand on cells 120 and 179, which BuildLevel made border walls, so the
    // start cell is opened first.
    Cell(c.playerCell).type = CT_FLOOR;
    Cell(c.blockedCell).type = c.blockedType;
    PlacePlayer(c.playerCell, 0, PA_WALK_RIGHT, 0);
    // Silence beforehand means that whatever plays at the end was started by the refused steps.
    StopAllSounds();
    Hold(c.key);
    // Eight ticks are time for two whole steps, so a step accepted late would show as well.
    Ticks(8);
    EXPECT_EQ(PlayerRel(), c.playerCell);
    EXPECT_EQ(gPlayer.x, (c.playerCell % 20) * 32);
    EXPECT_EQ(gPlayer.y, (c.playerCell / 20) * 32);
    EXPECT_EQ(gPlayerStepping, 0);
    EXPECT_EQ(gPlayer.currAnimation, PA_WALK_RIGHT);
    EXPECT_EQ(AnySoundPlaying(), 0);
}

// The gate is tried from the side and from above, the tunnel mouths from above and below. Passing
// through a mouth sideways is tested by PortalPassage.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedStep,
                         ::testing::Values(RefusedCase{"Wall", 61, 62, kWall, DIK_RIGHT},
                                           RefusedCase{"GateSideways", 63, 62, CT_LOCKED, DIK_LEFT},
                                           RefusedCase{"GateBelow", 61, 81, CT_LOCKED, DIK_DOWN},
                                           RefusedCase{"PortalFromAbove", 120, 140, CT_PORTAL, DIK_DOWN},
                                           RefusedCase{"PortalFromBelow", 179, 159, CT_PORTAL, DIK_UP}),
                         [](const auto& info) { return std::string(info.param.name); });

// A level whose border is open: what lies beyond it belongs to another level
// (or to nothing) and counts as blocked.
TEST_F(PlayerTest, StepOutOfTheLevelsCellsIsRefused) {
    // Level 1 becomes all floor so that a test of the cell type alone would let the player out. Up
    // from cell 5 leads to index -15, which is cell 285 of level 1.
    BuildLevel(2);
    for (int32_t i = 0; i < LEVEL_CELLS; ++i) gLevelCells[i].type = CT_FLOOR;  // level 1
    Cell(5).type = CT_FLOOR;
    PlacePlayer(5, 0, PA_WALK_RIGHT, 0);
    Hold(DIK_UP);
    Ticks(8);
    EXPECT_EQ(PlayerRel(), 5);
    EXPECT_EQ(gPlayer.y, 0);

    Release(DIK_UP);
    // The same at the lower edge: down from 285 would be 305, past the level's last cell, 299.
    Cell(285).type = CT_FLOOR;
    PlacePlayer(285, 0, PA_WALK_RIGHT, 0);
    Hold(DIK_DOWN);
    Ticks(8);
    EXPECT_EQ(PlayerRel(), 285);
    EXPECT_EQ(gPlayer.y, 14 * 32);
}

// The start and end cells are the two mouths, 140 at x 0 and 159 at x 608. A view of 1 is the map
// and 0 the 3D view, where the key moves along or against startAngle.
struct PortalCase {
    const char* name;
    int32_t view;
    int32_t startCell;
    int32_t startAngle;
    int32_t key;
    int32_t endCell;
    int32_t endX;
    int32_t endAngle;
};

class PortalPassage : public GameplayTest, public ::testing::WithParamInterface<PortalCase> {};

// The whole passage happens in the first tick: cell, x and angle are final at once. The other
// three ticks of the step then run without movement, so a held key cannot send the player straight
// back.
TEST_P(PortalPassage, PassesAndStandsStillForFourTicks) {
    const PortalCase& c = GetParam();
    gMapView = c.view;
    // Walking down fits none of the cases, which travel left or right.
    PlacePlayer(c.startCell, c.startAngle, PA_WALK_DOWN, 18);
    Hold(c.key);
    GameTick();
    EXPECT_EQ(PlayerRel(), c.endCell);
    EXPECT_EQ(gPlayer.x, c.endX);
    EXPECT_EQ(gPlayer.y, 224);
    EXPECT_EQ(gPlayer.aux, 256);
    EXPECT_EQ(gViewAngle, c.endAngle);
    for (int32_t t = 2; t <= 4; ++t) {
        EXPECT_EQ(gPlayerStepping, 1) << "tick " << t;
        GameTick();
        EXPECT_EQ(gPlayer.x, c.endX) << "tick " << t;
    }
    EXPECT_EQ(gPlayerStepping, 0);
    EXPECT_EQ(gTrail[0], gLevelBase + c.endCell);
    EXPECT_EQ(PlayerRel(), c.endCell);
    GameTick();  // the held key is taken again: a step out of the mouth
    // One tick of 8 pixels away from the edge: 0 becomes 8 at the left mouth, 608 becomes 600 at
    // the right.
    EXPECT_EQ(gPlayer.x, c.endX == 0 ? 8 : 600);
    EXPECT_EQ(gViewAngle, c.endAngle);
}

// On the map the key names the direction and the angle ends up on it, so 1920 becomes 0 for a
// passage right. In 3D the angle stays, even when the player backs through: facing left at 159 and
// pressing Down arrives at 140 still facing 1920.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortalPassage,
    ::testing::Values(PortalCase{"MapRight", 1, 159, 1920, DIK_RIGHT, 140, 0, 0},
                      PortalCase{"MapLeft", 1, 140, 0, DIK_LEFT, 159, 608, 1920},
                      PortalCase{"ForwardFacingRight", 0, 159, 0, DIK_UP, 140, 0, 0},
                      PortalCase{"ForwardFacingLeft", 0, 140, 1920, DIK_UP, 159, 608, 1920},
                      PortalCase{"BackwardFacingLeft", 0, 159, 1920, DIK_DOWN, 140, 0, 1920},
                      PortalCase{"BackwardFacingRight", 0, 140, 0, DIK_DOWN, 159, 608, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames 12 and 0 are both the second entry of their rows in the fixture's kSeq, so the picture
// turns from up to right.
TEST_F(PlayerTest, MapPortalTakesTheWalkingPicture) {
    PlacePlayer(159, 1920, PA_WALK_UP, 12);
    Hold(DIK_RIGHT);
    UpdatePlayer();
    EXPECT_EQ(gPlayer.currAnimation, PA_WALK_RIGHT);
    EXPECT_EQ(gPlayer.currFrame, 0);
}

// A timer other than 0 means a blast is already running when Space is pressed.
struct SpaceCase {
    const char* name;
    int32_t blasts;
    int32_t timer;
    int32_t blastsAfter;
    int32_t starts;
};

class SpaceKey : public GameplayTest, public ::testing::WithParamInterface<SpaceCase> {};

// Right is held as a probe. If Space starts a blast it uses up the tick's one control and no step
// begins; if Space is refused, the step shows that the key checks went on.
TEST_P(SpaceKey, StartsABlastOnlyWithAChargeAndNoneRunning) {
    const SpaceCase& c = GetParam();
    gBlasts = c.blasts;
    gBlastTimer = c.timer;
    gBlastActive = c.timer ? 1 : 0;
    PlacePlayer(kOpenCell, 0, PA_WALK_RIGHT, 0);
    Hold(DIK_SPACE);
    Hold(DIK_RIGHT);  // reached only when Space does nothing
    GameTick();
    EXPECT_EQ(gBlasts, c.blastsAfter);
    if (c.starts) {
        EXPECT_EQ(gBlastActive, 1);
        EXPECT_EQ(gBlastTimer, 2);  // 1 at the press, counted once by the tick's timers
        EXPECT_EQ(gPlayerStepping, 0);
    } else {
        // A running blast just counts on, 50 to 51, and the refused press neither restarts it nor
        // costs a charge.
        EXPECT_EQ(gBlastTimer, c.timer ? c.timer + 1 : 0);
        EXPECT_EQ(gPlayerStepping, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpaceKey,
                         ::testing::Values(SpaceCase{"NoCharges", 0, 0, 0, 0},
                                           SpaceCase{"TwoCharges", 2, 0, 1, 1},
                                           SpaceCase{"WhileRunning", 3, 50, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The timer starts at 1 on the press and falls back to 0 in the 135th update, while gBlastActive
// drops only one tick later. UpdatePlayer is called alone at tick 135 so that the state between
// the two can be seen.
TEST_F(PlayerTest, BlastRuns135TicksAndItsPictureTurnsBackToWalking) {
    PlacePlayer(kOpenCell, 0, PA_WALK_RIGHT, 0);
    Hold(DIK_SPACE);
    GameTick();  // tick 1
    Release(DIK_SPACE);
    Hold(DIK_RIGHT);
    UpdatePlayer();  // tick 2: the step takes the blast picture
    EXPECT_EQ(gPlayer.currAnimation, PA_BLAST_RIGHT);
    EXPECT_EQ(gPlayer.currFrame, 3);
    // The step begun in tick 2 finishes by itself, and the player then stands for the rest of the
    // blast.
    Release(DIK_RIGHT);
    for (int32_t t = 3; t <= 134; ++t) {
        GameTick();
        ASSERT_EQ(gBlastActive, 1) << "tick " << t;
    }
    // Kept because the change back to walking must not restart the animation: the same index is
    // looked up in the walking row.
    int32_t index = gPlayer.animIndex;
    UpdatePlayer();  // tick 135, the last one that can eat
    EXPECT_EQ(gBlastTimer, 0);
    EXPECT_EQ(gBlastActive, 1);
    EXPECT_EQ(gPlayer.currAnimation, PA_WALK_RIGHT);
    EXPECT_EQ(gPlayer.animIndex, index);
    EXPECT_EQ(gPlayer.currFrame, gPlayer.animations[PA_WALK_RIGHT][index]);
    GameTick();
    EXPECT_EQ(gBlastActive, 0);
    EXPECT_EQ(gBlasts, 2);
}

// The picture faces left although the angle starts at 960, down, so a picture taken from the angle
// would be noticed. The toggle comes at 1200, between two quarters, and the turn goes on through
// it: 1440, 1680, 1920.
TEST_F(PlayerTest, ViewToggleMidTurnKeepsThePictureAndTheTurnEnds) {
    gMapView = 0;
    PlacePlayer(kOpenCell, 960, PA_WALK_LEFT, 6);
    Hold(DIK_RIGHT);
    UpdatePlayer();
    EXPECT_EQ(gViewAngle, 1200);
    Release(DIK_RIGHT);
    Hold(DIK_RETURN);
    UpdatePlayer();
    EXPECT_EQ(gMapView, 1);
    EXPECT_EQ(gPlayer.currAnimation, PA_WALK_LEFT);
    EXPECT_EQ(gPlayer.currFrame, 6);
    EXPECT_EQ(gViewAngle, 1440);
    Release(DIK_RETURN);
    UpdatePlayer();
    UpdatePlayer();
    EXPECT_EQ(gViewAngle, 1920);
    EXPECT_EQ(gPlayerStepping, 0);
}

// Picture and angle disagree before each toggle, so the result shows which one was used. Going to
// 3D, the upward picture gives 2880 in place of 0; going back, the angle 960 gives the downward
// picture, in its blast form because a blast is running.
TEST_F(PlayerTest, ViewToggleTakesTheFacingBothWays) {
    PlacePlayer(kOpenCell, 0, PA_WALK_UP, 13);
    Hold(DIK_RETURN);
    UpdatePlayer();
    EXPECT_EQ(gMapView, 0);
    EXPECT_EQ(gViewAngle, 2880);
    Release(DIK_RETURN);

    // Cleared by hand, since the first press would otherwise block Enter for its 80-tick delay.
    gEnterKeyDelay = 0;
    gViewAngle = 960;
    gBlastActive = 1;
    gBlastTimer = 5;
    Hold(DIK_RETURN);
    UpdatePlayer();
    EXPECT_EQ(gMapView, 1);
    EXPECT_EQ(gPlayer.currAnimation, PA_BLAST_DOWN);
    EXPECT_EQ(gPlayer.currFrame, 21);
}

struct DelayCase {
    const char* name;
    int32_t key;
    int32_t period;
};

class KeyRepeat : public GameplayTest, public ::testing::WithParamInterface<DelayCase> {};

// Records the ticks at which the key's setting flips while it is held down. For the sound key the
// loop runs 2 * 15 + 5 = 35 ticks and must see flips at 0, 15 and 30 and nowhere else.
TEST_P(KeyRepeat, HeldKeyActsAgainOnlyAfterItsDelay) {
    const DelayCase& c = GetParam();
    PlacePlayer(kOpenCell, 0, PA_WALK_RIGHT, 0);
    // Picks the global that the case's key toggles, so one loop serves all three keys.
    auto observed = [&] { return c.key == DIK_RETURN ? gMapView : c.key == DIK_S ? gSoundOn : gMiniMapOn; };
    Hold(c.key);
    std::vector<int32_t> changes;
    for (int32_t t = 0; t < 2 * c.period + 5; ++t) {
        int32_t before = observed();
        GameTick();
        if (observed() != before) changes.push_back(t);
    }
    EXPECT_EQ(changes, (std::vector<int32_t>{0, c.period, 2 * c.period}));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyRepeat,
                         ::testing::Values(DelayCase{"Enter", DIK_RETURN, 80}, DelayCase{"Sound", DIK_S, 15},
                                           DelayCase{"MiniMap", DIK_M, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The delay is set to 0 between the presses, as the second one would otherwise be ignored. Turning
// sound back on must start both loops again, the music and the enemies' hum.
TEST_F(PlayerTest, SoundKeySilencesAndResumesTheLevel) {
    Hold(DIK_S);
    GameTick();
    EXPECT_EQ(gSoundOn, 0);
    EXPECT_EQ(Playing(gLevelMusic), 0);
    Release(DIK_S);
    gSoundKeyDelay = 0;
    Hold(DIK_S);
    GameTick();
    EXPECT_EQ(gSoundOn, 1);
    EXPECT_EQ(Playing(gLevelMusic), 1);
    EXPECT_EQ(Playing(gSndEmit), 1);
}

struct ExitCase {
    const char* name;
    int32_t view;
    int32_t angle;
    int32_t key;
    int32_t exits;
};

class ExitTest : public GameplayTest, public ::testing::WithParamInterface<ExitCase> {};

// No pellets exist in the built level, so it counts as cleared. What matters is the direction of
// travel, not the key: facing up at 2880 and backing with Down moves down and exits, while facing
// down at 960 and backing does not.
TEST_P(ExitTest, DownwardMoveFromCell89EndsTheClearedLevel) {
    const ExitCase& c = GetParam();
    gMapView = c.view;
    PlacePlayer(CELL_ENEMY_HOME, c.angle, PA_WALK_DOWN, 18);
    Hold(c.key);
    GameTick();
    EXPECT_EQ(gGameState, c.exits ? GS_LEVEL_COMPLETE : GS_PLAYING);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitTest,
                         ::testing::Values(ExitCase{"MapDown", 1, 1920, DIK_DOWN, 1},
                                           ExitCase{"MapUp", 1, 1920, DIK_UP, 0},
                                           ExitCase{"ForwardFacingDown", 0, 960, DIK_UP, 1},
                                           ExitCase{"BackwardFacingUp", 0, 2880, DIK_DOWN, 1},
                                           ExitCase{"ForwardFacingUp", 0, 2880, DIK_UP, 0},
                                           ExitCase{"BackwardFacingDown", 0, 960, DIK_DOWN, 0},
                                           ExitCase{"BackwardFacingRight", 0, 0, DIK_DOWN, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// DOWN takes the exit test even while a step or turn runs, in both views.
TEST_F(PlayerTest, DownExitsMidTurnAndMidStep) {
    // First in 3D: one tick of Left takes 960 to 720, so the turn is still running when Down is
    // pressed.
    gMapView = 0;
    PlacePlayer(CELL_ENEMY_HOME, 960, PA_WALK_DOWN, 18);
    Hold(DIK_LEFT);
    GameTick();
    Release(DIK_LEFT);
    ASSERT_EQ(gViewAngle, 720);
    Hold(DIK_DOWN);
    GameTick();
    EXPECT_EQ(gGameState, GS_LEVEL_COMPLETE);
    EXPECT_EQ(gPlayerStepping, 0);
    Release(DIK_DOWN);

    // Then on the map: play is resumed by hand, and one tick of Right leaves the player 8 pixels
    // past cell 89, at 288 + 8 = 296.
    gGameState = GS_PLAYING;
    gMapView = 1;
    PlacePlayer(CELL_ENEMY_HOME, 1920, PA_WALK_RIGHT, 0);
    Hold(DIK_RIGHT);
    GameTick();
    Release(DIK_RIGHT);
    ASSERT_EQ(gPlayer.x, 296);
    Hold(DIK_DOWN);
    GameTick();
    EXPECT_EQ(gGameState, GS_LEVEL_COMPLETE);
    EXPECT_EQ(gPlayer.x, 296);  // the step stops where it stood
}

// The unlock sound lasts 400 ms and the wait for it happens inside the one GameTick, so the
// headless clock must advance by at least that much. Blast, bonus, music and a running enemy are
// set up beforehand to show that the exit clears or stops each of them.
TEST_F(PlayerTest, ExitWaitsForTheWholeUnlockSound) {
    PlacePlayer(CELL_ENEMY_HOME, 1920, PA_WALK_DOWN, 18);
    gBlastActive = 1;
    gBlastTimer = 40;
    gBonusShown = 1;
    PlaceEnemy(0, 93);
    gEnemyMoving[0] = 1;
    gEnemies[0].xv = 4;
    PlaySoundId(gLevelMusic, DSBPLAY_LOOPING);
    Hold(DIK_DOWN);
    uint32_t before = HeadlessNow();
    GameTick();
    EXPECT_EQ(gGameState, GS_LEVEL_COMPLETE);
    EXPECT_GE(HeadlessNow() - before, 400u);
    EXPECT_EQ(Playing(gSndUnlock), 0);
    // Started only after the unlock sound has ended, so it is still playing when the tick returns.
    EXPECT_EQ(Playing(gSndDtsclos), 1);
    EXPECT_EQ(Playing(gLevelMusic), 0);
    EXPECT_EQ(gBlastActive, 0);
    EXPECT_EQ(gBlastTimer, 0);
    EXPECT_EQ(gBonusShown, 0);
    EXPECT_EQ(gPlayerStepping, 0);
    EXPECT_EQ(gEnemyMoving[0], 0);
    EXPECT_EQ(gEnemies[0].xv, 0);
    EXPECT_EQ(gEnemies[0].x, 93 % 20 * 32);  // the tick's enemy update did not run
}

// The quit message is due after 50 ms, well inside the 400 ms sound, so the wait must break off
// early. The level still counts as complete.
TEST_F(PlayerTest, ExitWaitEndsWhenTheWindowCloses) {
    PlacePlayer(CELL_ENEMY_HOME, 1920, PA_WALK_DOWN, 18);
    HeadlessScriptMessage(HeadlessNow() + 50, PLAT_MSG_QUIT, 0);
    Hold(DIK_DOWN);
    uint32_t before = HeadlessNow();
    GameTick();
    EXPECT_EQ(gGameState, GS_LEVEL_COMPLETE);
    EXPECT_LT(HeadlessNow() - before, 400u);
}

// With one pellet counted and none eaten the exit is closed, and Down from cell 89 is an ordinary
// step: y goes from 128 to 136 and the picture turns down.
TEST_F(PlayerTest, DownFromCell89WithAPelletLeftSteps) {
    gPelletsTotal = 1;
    Cell(200).type = CT_PELLET;
    PlacePlayer(CELL_ENEMY_HOME, 1920, PA_WALK_LEFT, 6);
    Hold(DIK_DOWN);
    GameTick();
    EXPECT_EQ(gGameState, GS_PLAYING);
    EXPECT_EQ(gPlayerStepping, 1);
    EXPECT_EQ(gPlayer.y, 128 + 8);
    EXPECT_EQ(gPlayer.currAnimation, PA_WALK_DOWN);
}

// The picture appears on tick 80, stays for twelve ticks and is gone on tick 92. The idle count
// then starts afresh, so the next one comes 80 ticks later, on tick 172.
TEST_F(PlayerTest, IdlePictureAfter80TicksForTwelve) {
    PlacePlayer(kOpenCell, 0, PA_WALK_RIGHT, 0);
    Ticks(79);
    EXPECT_EQ(gPlayer.currAnimation, PA_WALK_RIGHT);
    EXPECT_EQ(Playing(gSndBurp), 0);
    GameTick();
    EXPECT_EQ(gPlayer.currAnimation, PA_IDLE_RIGHT);
    EXPECT_EQ(gIdleShown, 1);
    EXPECT_EQ(Playing(gSndBurp), 1);
    Ticks(11);
    EXPECT_EQ(gPlayer.currAnimation, PA_IDLE_RIGHT);
    GameTick();
    EXPECT_EQ(gPlayer.currAnimation, PA_WALK_RIGHT);
    EXPECT_EQ(gIdleShown, 0);
    Ticks(79);
    EXPECT_EQ(gPlayer.currAnimation, PA_WALK_RIGHT);
    GameTick();
    EXPECT_EQ(gPlayer.currAnimation, PA_IDLE_RIGHT);  // again 92 ticks later
}

// A blast begun at 1 outlasts these 80 ticks, so it covers the very tick on which the idle picture
// would appear. The picture stays the walking one because only a step changes it to the blast
// form.
TEST_F(PlayerTest, NoIdlePictureDuringABlast) {
    PlacePlayer(kOpenCell, 1920, PA_WALK_LEFT, 6);
    gBlastActive = 1;
    gBlastTimer = 1;
    StopAllSounds();
    Ticks(80);
    EXPECT_EQ(gPlayer.currAnimation, PA_WALK_LEFT);
    EXPECT_EQ(gIdleShown, 0);
    EXPECT_EQ(Playing(gSndBurp), 0);
}

// Two controls are held at once, and only the one checked earlier may act: Left before Up, then P
// before Right, then Escape before Right.
TEST_F(PlayerTest, OnlyTheFirstControlIsHandled) {
    PlacePlayer(kOpenCell, 0, PA_WALK_RIGHT, 0);
    Hold(DIK_LEFT);
    Hold(DIK_UP);
    GameTick();
    EXPECT_EQ(gPlayer.xv, -4);
    Release(DIK_LEFT);
    Release(DIK_UP);
    // Completes the four-tick step, so that a later gPlayerStepping of 1 could only come from a
    // new one.
    Ticks(3);

    Hold(DIK_P);
    Hold(DIK_RIGHT);
    uint32_t before = HeadlessNow();
    GameTick();
    EXPECT_EQ(gGameState, GS_PAUSED);
    // Pausing holds up the tick itself for at least 250 ms.
    EXPECT_GE(HeadlessNow() - before, 250u);
    EXPECT_EQ(gPlayerStepping, 0);
    Release(DIK_P);

    // Right is still held from the pause, so the 0 in gPlayerStepping shows that Escape alone was
    // handled. The bonus and blast are set so that leaving for the menu can be seen to clear them.
    gGameState = GS_PLAYING;
    gBonusShown = 1;
    gBlastActive = 1;
    gBlastTimer = 9;
    Hold(DIK_ESCAPE);
    GameTick();
    EXPECT_EQ(gGameState, GS_MENU);
    EXPECT_EQ(gPlayerStepping, 0);
    EXPECT_EQ(gBonusShown, 0);
    EXPECT_EQ(gBlastActive, 0);
    EXPECT_EQ(gBlastTimer, 0);
}

struct StickCase {
    const char* name;
    int32_t present;
    int32_t x, y, button;
    int32_t xv, yv;
    int32_t blast;
};

class Joystick : public GameplayTest, public ::testing::WithParamInterface<StickCase> {};

// A push counts from 125 of 256 on, and 124 does nothing. The vertical reading is inverted: +125
// moves up, giving yv -4. In the last case the stick is fully left with the button down, yet
// gJoystickPresent is 0 and nothing happens.
TEST_P(Joystick, ThresholdsAndTheInvertedVerticalAxis) {
    const StickCase& c = GetParam();
    HeadlessScriptJoystick(HeadlessNow(), c.x, c.y, c.button);
    ASSERT_EQ(InitJoystick(-256, 256, -256, 256), 1);
    gJoystickPresent = c.present;
    PlacePlayer(kOpenCell, 0, PA_WALK_RIGHT, 0);
    UpdatePlayer();
    EXPECT_EQ(gPlayer.xv, c.xv);
    EXPECT_EQ(gPlayer.yv, c.yv);
    EXPECT_EQ(gBlastActive, c.blast);
    // The joystick is not released by the fixture's TearDown, so the test does it.
    ReleaseJoystick();
}

INSTANTIATE_TEST_SUITE_P(Cases, Joystick,
                         ::testing::Values(StickCase{"Left", 1, -125, 0, 0, -4, 0, 0},
                                           StickCase{"NotQuiteLeft", 1, -124, 0, 0, 0, 0, 0},
                                           StickCase{"Right", 1, 125, 0, 0, 4, 0, 0},
                                           StickCase{"PulledBackIsUp", 1, 0, 125, 0, 0, -4, 0},
                                           StickCase{"PushedAwayIsDown", 1, 0, -125, 0, 0, 4, 0},
                                           StickCase{"ButtonBlasts", 1, 0, 0, 1, 0, 0, 1},
                                           StickCase{"IgnoredWhenNotPresent", 0, -256, 0, 1, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MagicCase {
    const char* name;
    int32_t answerKey;  // 0: the window is closed instead
    int32_t magic;
};

class MagicPrompt : public GameplayTest, public ::testing::WithParamInterface<MagicCase> {};

// UpdatePlayer does not return until the question is answered, so the answer has to be scripted
// before the call. Closing the window counts as a no.
TEST_P(MagicPrompt, WaitsForAnAnswer) {
    const MagicCase& c = GetParam();
    // Starts at the opposite value, so the expected result can only come from the answer.
    gMagicMode = 1 - c.magic;
    PlaySoundId(gLevelMusic, DSBPLAY_LOOPING);
    HoldMagicChord();
    uint32_t before = HeadlessNow();
    if (c.answerKey)
        HeadlessScriptKey(before + 500, c.answerKey, 1);
    else
        HeadlessScriptMessage(before + 500, PLAT_MSG_QUIT, 0);
    UpdatePlayer();
    EXPECT_EQ(gMagicMode, c.magic);
    // The answer comes after 500 ms, and at least another 150 ms pass before play goes on.
    EXPECT_GE(HeadlessNow() - before, 500u + 150u);
    EXPECT_EQ(Playing(gLevelMusic), 1);  // resumed after the answer

    // The question stands in white on the screen.
    const uint16_t white = MakeColour(31, 31, 31);
    // Searches the middle of the screen around the text lines and stops at the first white pixel;
    // the wording itself is not checked.
    int32_t found = 0;
    for (int32_t y = 240 + 11; y < 240 + 33 + FONT_CELL_HEIGHT && !found; ++y)
        for (int32_t x = 200; x < 440 && !found; ++x) found = PixelAt(gPrimarySurface, x, y) == white;
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Cases, MagicPrompt,
                         ::testing::Values(MagicCase{"Yes", DIK_Y, 1}, MagicCase{"No", DIK_N, 0},
                                           MagicCase{"WindowClosed", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wait of 10 keeps the enemy on the player's cell for all three ticks. A waiting enemy still
// catches in normal play, so the lives stay at 3 only because of the magic mode.
TEST_F(PlayerTest, MagicModeSkipsTheContactTest) {
    gMagicMode = 1;
    PlacePlayer(kOpenCell, 0, PA_WALK_RIGHT, 0);
    PlaceEnemy(0, kOpenCell);
    gEnemyWait[0] = 10;
    Ticks(3);
    EXPECT_EQ(gGameState, GS_PLAYING);
    EXPECT_EQ(gLives, 3);
}

// The visible enemy would be updated in a normal tick; its unchanged place shows that the tick
// ended at the chord.
TEST_F(PlayerTest, EndChordEndsTheGameAtOnce) {
    PlacePlayer(kOpenCell, 0, PA_WALK_RIGHT, 0);
    PlaceEnemy(0, 93);
    PlaySoundId(gLevelMusic, DSBPLAY_LOOPING);
    HoldEndChord();
    GameTick();
    EXPECT_EQ(gGameState, GS_GAME_END);
    EXPECT_EQ(Playing(gLevelMusic), 0);
    EXPECT_EQ(gEnemies[0].x, 93 % 20 * 32);
    EXPECT_EQ(gEnemyMoving[0], 0);
}

// The radius goes 4, 8, ... 24 and back to 4, one change every five ticks, and the phase counts it
// from 0 to 5: radius 24 gives (24 - 4) / 4 = 5. Seven changes pass the return to 4 at least once,
// whatever the start.
TEST_F(PlayerTest, PulseRingGrowsEveryFifthTick) {
    gMagicMode = 1;
    // Line up with the ring's own count first.
    int32_t start = gPulseRadius;
    // The ring's count is not reset by the fixture, so up to five ticks are spent finding a
    // change; the groups of 4 + 1 ticks below depend on starting right after one.
    for (int32_t t = 0; t < 5 && gPulseRadius == start; ++t) GameTick();
    ASSERT_NE(gPulseRadius, start);
    std::vector<int32_t> radii{gPulseRadius};
    for (int32_t step = 0; step < 7; ++step) {
        Ticks(4);
        EXPECT_EQ(gPulseRadius, radii.back());
        GameTick();
        radii.push_back(gPulseRadius);
    }
    for (size_t i = 1; i < radii.size(); ++i) EXPECT_EQ(radii[i], radii[i - 1] == 24 ? 4 : radii[i - 1] + 4);
    EXPECT_EQ(gPulsePhase, (radii.back() - 4) / 4);
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

// Rebound controls act through their new key and button in play; the old
// key does nothing, and the hidden chords stay as they are.
TEST_F(PlayerTest, ReboundControlsActThroughTheirNewKeysOnly) {
    // Bindings are global and the fixture does not reset them, so they are put to their defaults
    // here and again at the end for the tests that follow.
    ResetBindings();
    int32_t moved = -1;
    ASSERT_EQ(BindKey(ACT_BLAST, 0, DIK_LCONTROL, &moved), 1);
    ASSERT_EQ(BindKey(ACT_LEFT, 1, DIK_A, &moved), 1);
    PlacePlayer(kOpenCell, 0, PA_WALK_RIGHT, 0);
    Hold(DIK_SPACE);
    GameTick();
    EXPECT_EQ(gBlastActive, 0);
    // Drops Space as well as any other held key, so that the next tick sees A alone.
    HeadlessClearKeys();
    Hold(DIK_A);
    GameTick();
    EXPECT_EQ(gPlayer.xv, -4);
    HeadlessClearKeys();
    // Left Ctrl now blasts, and is still the chord's modifier.
    HoldEndChord();
    GameTick();
    EXPECT_EQ(gGameState, GS_GAME_END);
    ResetBindings();
}

// The button stays down through both ticks, so the only difference between them is
// gJoystickPresent. The first tick must ignore it completely, and the second then toggles the mini
// map once.
TEST_F(PlayerTest, ABoundButtonActsOnlyWhileTheControllerCounts) {
    ResetBindings();
    HeadlessScriptPadPlug(HeadlessNow());
    HeadlessScriptPadButton(HeadlessNow(), PAD_Y, 1);
    ASSERT_EQ(InitJoystick(-256, 256, -256, 256), 1);
    const int32_t miniMap = gMiniMapOn;
    gJoystickPresent = 0;
    GameTick();
    EXPECT_EQ(gMiniMapOn, miniMap);
    gJoystickPresent = 1;
    GameTick();
    EXPECT_EQ(gMiniMapOn, 1 - miniMap);
    ReleaseJoystick();
}

}  // namespace
}  // namespace gameplay_test
