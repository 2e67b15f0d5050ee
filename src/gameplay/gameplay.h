// Gameplay: the tick, the player's controls, cell contents and pickups, and
// the enemies.
#pragma once

#include <cstdint>

#include "engine/display.h"
#include "state/play.h"


// Player animations.
enum : int32_t {
    PA_WALK_LEFT = 0, PA_WALK_RIGHT = 1, PA_WALK_UP = 2, PA_WALK_DOWN = 3,
    PA_BLAST_LEFT = 4, PA_BLAST_RIGHT = 5, PA_BLAST_UP = 6, PA_BLAST_DOWN = 7,
    PA_IDLE_RIGHT = 8, PA_IDLE_LEFT = 9, PA_IDLE_UP = 10, PA_IDLE_DOWN = 11,
};

// Enemy directions.
enum : int32_t { DIR_UP = 0, DIR_DOWN = 1, DIR_LEFT = 2, DIR_RIGHT = 3 };

// --- the tick and the player ------------------------------------------------------
extern int32_t gMagicMode;
extern int32_t gBlastTimer;
extern int32_t gPlayerStepping;
extern int32_t gStepTicks;
extern int32_t gTurnRate;
extern int32_t gStepDelta;
extern int32_t gTrail[5];
extern int32_t gIdleTicks;
extern int32_t gIdleShown;
extern int32_t gSoundKeyDelay;
extern int32_t gMiniMapKeyDelay;
extern int32_t gPulsePhase;

// --- cell contents -----------------------------------------------------------------
extern int32_t gBonusTicks;

// --- enemies ---------------------------------------------------------------------
extern int32_t gEnemyMoving[10];
extern int32_t gEnemyRun[10];
extern int32_t gEnemyStepTicks[10];
extern int32_t gEnemyWait[10];
extern int32_t gEnemyLastDir;

int32_t GameTick();
void UpdatePlayer();
void AdvancePulse();
void AnimatePlayer();
void OnPlayerArrived();
int32_t TryExit();
void UpdateBonusLifetime();
int32_t UpdateEnemies();
int32_t CheckEnemyContact();

// F2: writes the screen to a 24-bit bitmap file chosen by the player.
int32_t SaveScreenshot(Surface* source);
