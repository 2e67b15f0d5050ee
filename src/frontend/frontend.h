// The front end: the main menu with its how-to page, and the high scores.
#pragma once

#include <cstdint>

// Results of MenuHandleInput.
enum : int32_t { MENU_QUIT = 0, MENU_STAY = 2, MENU_STARTED = 5 };

// Runs the menu until a game is set up (gGameState = GS_PLAYING) or the
// player quits (GS_QUIT_NOW).  1, or 0 when its pictures could not be loaded.
int32_t MainMenu();
int32_t MenuHandleInput();
int32_t ShowHowTo();

// After a game: a qualifying gScore enters the table with a three-letter
// name; then the table is shown.
int32_t RunHighScoreEntry();
int32_t ShowHighScores();
