// Game-wide state of the shell: the game state, where a game stands, and
// every long-lived sound, picture, map surface and BOB made at start-up.
#pragma once

#include <cstdint>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/display.h"
#include "engine/transitions.h"

enum GameState : int32_t {
    GS_PLAYING = 0,
    GS_EXIT = 1,
    GS_PAUSED = 3,
    GS_LIFE_LOST = 4,
    GS_GAME_END = 5,
    GS_NEXT_LEVEL = 6,
    GS_QUIT_NOW = 7,
    GS_LEVEL_COMPLETE = 8,
    GS_BONUS_ROUND = 9,
    GS_MENU = 10,
};

extern int32_t gGameState;
extern char gStartDir[261];
extern int32_t gAppInactive;
extern int32_t gLevel;
extern int32_t gLives;
extern int32_t gScore;
// The most lives a game ever gives.
enum : int32_t { MAX_LIVES = 6 };
// Adds points to gScore; the score stops at the int32 maximum instead of
// wrapping.
void AddScore(int32_t points);
extern int32_t gBlasts;
extern int32_t gLevelBase;
extern int32_t gPlayerCell;
extern int32_t gPelletsTotal;
extern int32_t gPelletsEaten;
extern int32_t gMapView;
extern int32_t gMiniMapOn;
extern int32_t gJoystickPresent;
extern int32_t gLevelMusic;
extern int32_t gEnterKeyDelay;  // shared by the view key and the name entry
// Repeat delays of the arrow keys (0: the key is taken), shared by the
// menu, the card round and the name entry.
extern int32_t gUpKeyDelay, gDownKeyDelay, gLeftKeyDelay, gRightKeyDelay;

// Sound slots loaded at start-up.
extern int32_t gSndBlast, gSndDeath, gSndKr, gSndQv, gSndGarage, gSndThud, gSndSelect,
    gSndUnlock, gSndPupEarn, gSndPupEat, gSndGulp, gSndBurp, gSndHungry, gSndDtsclos, gSndOhNo,
    gSndBack, gSndEmit;
extern int32_t gSndTracks[7];
extern int32_t gSndMenu, gSndCard, gSndCardFX;

// Map surfaces, drawn at every level set-up.
extern Surface* gMapCellSurface;    // 640x480
extern Surface* gMiniCellSurface;   // 160x120
extern Surface* gMapFloorSurface;   // 640x480
extern Surface* gMiniFloorSurface;  // 160x120

// Long-lived pictures.
extern BitmapImage gDoorImage, gBlastPanel, gCardBackImage, gCardImages[6], gCardSelImage,
    gGameOverImage, gEnd1Image, gLetterSelImage, gHighScoreImage, gEnterImage, gMiniMapFrame;
extern BitmapImage gIntroImages[7];
extern BitmapImage gEndImages[7];   // the ending's pages, loaded only while it plays
extern BitmapImage gCreditsImage;

// BOBs cut from "Bitmaps\Grid32.bmp".
extern Bob gCellBobs[18];
extern Bob gMiniCellBobs[18];
extern Bob gFloorTileBobs[10];
extern Bob gMiniFloorTileBobs[10];
extern Bob gMiniPlayerBob;
extern Bob gPlayer;
extern Bob gLifeIconBob;
extern Bob gBlastIconBob;
extern Bob gEnemies[10];
extern Bob gMiniEnemyBobs[10];
extern Bob gNumberBobs[10];
extern Bob gFontBobs[48];

// Level music and the enemy hum start again: the music looping, the hum
// looping at volume 0 (the enemies make it louder).
void ResumeLevelSounds();

// The status door as it shows the game now: level, lives and score, with
// the door picture, numbers and icons made at start-up.
StatusDoor StatusDoorNow();
