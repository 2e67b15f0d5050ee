// Game-wide state: the game state, where a game stands, the player and the
// enemies.  The sounds, pictures and BOBs the start-up loads are declared
// beside the code that uses them (levels/levelsounds.h, view3d/view3d.h,
// gameplay/gameplay.h, gameplay/levelsetup.h, gameplay/cards.h,
// frontend/frontend.h, shell/shell.h).
#pragma once

#include <cstdint>

#include "engine/bob.h"

// What the main loop runs each frame.
enum GameState : int32_t {
    GS_PLAYING = 0,         // a game tick, a frame drawn and shown
    GS_EXIT = 1,            // the main loop ends
    GS_PAUSED = 3,          // the pause, until P
    GS_LIFE_LOST = 4,       // an enemy touched the player
    GS_GAME_END = 5,        // the ending sequence (after level 30)
    GS_NEXT_LEVEL = 6,      // the next level is set up
    GS_QUIT_NOW = 7,        // Quit chosen in the menu
    GS_LEVEL_COMPLETE = 8,  // the player left by the exit
    GS_BONUS_ROUND = 9,     // the card round after every third level
    GS_MENU = 10,           // the main menu
};

extern int32_t gGameState;    // a GS_ state
extern char gStartDir[261];   // the current folder at start (high scores, the ending)
extern int32_t gAppInactive;  // 1 while the window is in the background or minimised
extern int32_t gLevel;        // 1..30 (0 before the first game)
extern int32_t gLives;        // lives left
extern int32_t gScore;        // one point a pellet, plus the card round's prizes
// The most lives a game ever gives.
enum : int32_t { MAX_LIVES = 6 };
// Adds points to gScore; the score stops at the int32 maximum instead of
// wrapping.
void AddScore(int32_t points);
extern int32_t gBlasts;           // blasts left in this level, 0..3
extern int32_t gLevelBase;        // the level's first cell in gLevelCells: (gLevel - 1) x 300
extern int32_t gPlayerCell;       // the player's cell, absolute (gLevelBase + index)
extern int32_t gPelletsTotal;     // pellets the level started with
extern int32_t gPelletsEaten;     // pellets eaten in this level
extern int32_t gMapView;          // 1: the overhead map, 0: the 3D view
extern int32_t gMiniMapOn;        // 1: the mini-map shows over the 3D view
extern int32_t gJoystickPresent;  // 1 when a joystick was found at start-up
extern int32_t gEnterKeyDelay;    // shared by the view key and the name entry
// Repeat delays of the arrow keys (0: the key is taken), shared by the
// menu, the card round and the name entry.
extern int32_t gUpKeyDelay, gDownKeyDelay, gLeftKeyDelay, gRightKeyDelay;

// The player and the enemies: where they stand and the pictures they show.
extern Bob gPlayer;
extern Bob gEnemies[10];
