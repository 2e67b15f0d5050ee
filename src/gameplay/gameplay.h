// Gameplay: the tick, the player's controls, cell contents and pickups, and
// the enemies.
#pragma once

#include <cstdint>

#include "engine/bob.h"
#include "engine/display.h"
#include "state/play.h"

// Player animations: the slots of gPlayer's sequences (walking, walking
// during a blast, the idle burp), one per facing.
enum : int32_t {
    PA_WALK_LEFT = 0,
    PA_WALK_RIGHT = 1,
    PA_WALK_UP = 2,
    PA_WALK_DOWN = 3,
    PA_BLAST_LEFT = 4,
    PA_BLAST_RIGHT = 5,
    PA_BLAST_UP = 6,
    PA_BLAST_DOWN = 7,
    PA_IDLE_RIGHT = 8,
    PA_IDLE_LEFT = 9,
    PA_IDLE_UP = 10,
    PA_IDLE_DOWN = 11,
};

// Enemy directions: the way a run goes.
enum : int32_t { DIR_UP = 0, DIR_DOWN = 1, DIR_LEFT = 2, DIR_RIGHT = 3 };

// How an enemy moves.  A running enemy's xv or yv is kEnemyVelocity (its
// sign the way), and it moves twice its velocity in map pixels a tick: the
// player's speed, one 32-pixel cell in kEnemyTicksPerCell ticks.
constexpr int32_t kEnemyVelocity = 4;
constexpr int32_t kEnemyPixelsPerTick = 2 * kEnemyVelocity;
constexpr int32_t kEnemyTicksPerCell = 32 / kEnemyPixelsPerTick;
// The ticks an eaten enemy waits at home before it moves again.
constexpr int32_t kEnemyHomeWait = 50;
// A run is 1 to kEnemyLongestRun cells (the draw that ends it is 2..8).
constexpr int32_t kEnemyLongestRun = 7;

// --- the picture of play -------------------------------------------------------------
// Draws the picture of play as the game stands (view3d's scene of the game)
// into the back buffer, and moves the view's clocks on with it: before the
// picture the tunnel texture (every 125 ms of the clock) and, on the
// overhead map, the tunnel markers; after it the pellets' reference depth,
// their bob, the random numbers the tunnel's noise drew and the blast flash.
// shown (when given) receives the scene drawn.  Returns 1.
struct Scene;
int32_t RenderFrame(Scene* shown = nullptr);
// Moves the tunnel texture on, every 125 ms of the clock.
void AdvancePortalFrame();

// --- the tick and the player ------------------------------------------------------
extern int32_t gMagicMode;       // 1: no enemy can touch the player (the secret mode)
extern int32_t gBlastTimer;      // ticks of the running blast (0: none; it ends after 135)
extern int32_t gPlayerStepping;  // 1 while a step, a turn or a tunnel passage runs
extern int32_t gStepTicks;       // ticks of the running step, 0..3
extern int32_t gTurnRate;        // angle units a tick of the running turn (+-240), 0 in a step
extern int32_t gStepDelta;       // cell change at the end of the step (-1, +1, -20, +20, 0)
// The cells the player arrived at, newest first (absolute indexes); the
// bonus item appears on the oldest.
extern int32_t gTrail[5];
extern int32_t gIdleTicks;  // ticks without a direction key
extern int32_t gIdleShown;  // 1 while the idle animation shows
// Repeat delays of the S and M keys: 0 when the key may act, else the ticks
// counted since it did.
extern int32_t gSoundKeyDelay;
extern int32_t gMiniMapKeyDelay;
// The step 0..5 of the rings around the enemies (one every 5 ticks; the
// radius, gPulseRadius, grows 4 a step from 4).
extern int32_t gPulsePhase;

// The MAGIC mode's question on its band over the picture on surface.
void DrawMagicQuestion(Surface* surface);

// --- cell contents -----------------------------------------------------------------
// Ticks the item has lain; it goes after 135.  Cleared only when an item
// expires, so an item eaten early leaves its count to the next one.
extern int32_t gBonusTicks;

// --- the sounds and tiles of play, loaded at start-up -------------------------------
// A pellet eaten, the bonus item earned and eaten, the gate unlocking and
// closing behind the player, the idle burp (-1 when not loaded).
extern int32_t gSndGulp, gSndPupEarn, gSndPupEat, gSndUnlock, gSndDtsclos, gSndBurp;
// An enemy eaten during a blast, the player caught.
extern int32_t gSndBlast, gSndDeath;
// The map tiles of each cell type (CT_), on the overhead map and the mini-map.
extern Bob gCellBobs[18];
extern Bob gMiniCellBobs[18];

// --- enemies ---------------------------------------------------------------------
extern int32_t gEnemyMoving[10];     // 1 while an enemy is on a run
extern int32_t gEnemyRun[10];        // cells left of its run
extern int32_t gEnemyStepTicks[10];  // ticks into the current cell of the run, 0..kEnemyTicksPerCell-1
extern int32_t gEnemyWait[10];       // ticks it stays at home after being eaten
// The DIR_ of the last run any enemy started (-1 none): shared by all, and
// no enemy starts a run that way again until another way was taken.  It is
// cleared when it would keep every enemy at home (see UpdateEnemies).
extern int32_t gEnemyLastDir;

// One tick of play: the player, then (still playing) the enemies, the
// contact test, the rings and the player's animation.  Returns 1.
int32_t GameTick();
// Reads the keys and the joystick once, runs the one control they ask for,
// moves a running step or turn on and counts the tick's timers.
void UpdatePlayer();
// Moves the rings around the enemies on one step every 5 ticks.
void AdvancePulse();
// The player's animation step.
void AnimatePlayer();
// The player stops where it stands (a running step or turn is dropped), the
// blast ends and the bonus item goes: play is left for the menu or the exit.
void StopPlayerAndBlast();
// The rules of the cell a step has just ended on: a pellet is eaten (and may
// bring out the bonus item or clear the board), the bonus item is picked up.
void OnPlayerArrived();
// With every pellet eaten and the player on the exit cell 89: ends the level
// (the gate's sound, GS_LEVEL_COMPLETE) and returns 1; else 0.
int32_t TryExit();
// Counts the bonus item's ticks and takes it away after 135.
void UpdateBonusLifetime();
// Each visible enemy waits, or picks and runs a straight run; the hum gets
// louder as the nearest enemy comes closer.  First, when every visible
// enemy stands at home and the home's only way out is gEnemyLastDir, that
// direction is cleared (else none would ever leave).  Returns 1.
int32_t UpdateEnemies();
// An enemy touching the player is eaten during a blast (sent home), else
// costs a life (GS_LIFE_LOST).  Nothing touches in a tunnel mouth.  Returns 1.
int32_t CheckEnemyContact();

// F2: writes the screen to a 24-bit bitmap file chosen by the player.
int32_t SaveScreenshot(Surface* source);
