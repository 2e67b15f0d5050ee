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

// Start-up, the intro and the main loop until GS_EXIT.  0 after a reported
// failure, 1 otherwise (also when the window was closed).
int32_t GameMain();
// Runs the start-up steps below in order; 0 at the first that fails, after
// its message box.
int32_t InitGame();
// Releases everything the start-up made.  Returns 1.
int32_t ShutDownGame();

// The steps of the start-up, in the order InitGame runs them.
// The display, the sound table with the effects and tracks, the map
// surfaces, the two logos, the loading page, the projection tables and the
// input devices.  The name is the game design's, from when these were
// DirectX devices; underneath they are the platform layer's (SDL).
int32_t InitDirectX();
// The seven intro pages.
int32_t InitIntro();
// World 1's textures, the fixed textures, the enemies' textures, the wall
// pictures and the long-lived pictures.
int32_t InitMiscBitmaps();
// The start values: level 0, three lives, three blasts, score 0, the map view.
int32_t InitVariables();
// Every BOB, cut from "Bitmaps\Grid32.bmp".
int32_t InitBobs();
// The credits page.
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
// GS_GAME_END: the ending sequence, then GS_EXIT.
int32_t GameEndAction();
// GS_PAUSED: the pause text; P resumes.
int32_t PausedAction();

// The two studio logos, each with its sound.
int32_t ShowQvLogo();
int32_t ShowKrLogo();
// The seven intro pages with their tracks; Esc, Enter or Space skips the rest.
int32_t PlayIntro();
// Waits for a track's end: 1 when it ended, 0 when Esc, Enter or Space (or
// a closed window) cut it short.
int32_t WaitOrSkip(int32_t track);
// Loads and plays the seven ending pages with their tracks; 0 when one
// could not be loaded.
int32_t PlayEnding();
// The credits page for three and a half seconds.
int32_t ShowCredits();
