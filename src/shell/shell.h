// The game shell: start-up, the main loop, level set-up and life loss,
// shut-down, the logos, the intro, the ending and the credits.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The whole program: platform up, start directory, the game, the high
// scores, the credits, the shut-down.  1 after a normal run (also when the
// player closed the window), 0 after a failure that was reported.
int32_t RunGame();

// How the window stood just before RunGame's shut-down closed it, for the
// settings file; gClosingPlacementKnown is 1 once it was read.
extern PlatWindowPlacement gClosingPlacement;
extern int32_t gClosingPlacementKnown;

// A level from 1 to 30: after the intro a new game starts there at once
// instead of the menu (for maze authors and testers).  0: the menu.
extern int32_t gStartLevel;

int32_t GameMain();
int32_t InitGame();
int32_t ShutDownGame();

// The steps of the start-up, in the order InitGame runs them.
int32_t InitDirectX();
int32_t InitIntro();
int32_t InitMiscBitmaps();
int32_t InitVariables();
int32_t InitBobs();
int32_t InitCredits();

// One pass of the main loop: one window message, or one wait while the game
// is inactive, or one frame of the current game state with its pacing.
enum : int32_t {
    PASS_GO_ON = 0,      // the loop goes on (it ends when gGameState is GS_EXIT)
    PASS_FAILED = 1,     // a failure was reported; GameMain returns 0
    PASS_LEAVE_NOW = 2,  // GameMain returns 1 at once (Quit, or the window closed)
};
int32_t GameLoopPass();

// The frame actions of the game's end and of the pause; 1, or 0 when the
// game must end with an error.
int32_t GameEndAction();
int32_t PausedAction();

int32_t ShowQvLogo();
int32_t ShowKrLogo();
int32_t PlayIntro();
int32_t WaitOrSkip(int32_t track);
int32_t PlayEnding();
int32_t ShowCredits();
