// Level start and life loss: the set-up of a new or loaded game and the
// frame actions of the states between two stretches of play.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/transitions.h"

// The floor tiles of the overhead map and the mini-map, one per floor code.
extern Bob gFloorTileBobs[10];
extern Bob gMiniFloorTileBobs[10];
// The status door: its picture, digits, life icon and letters (the letters
// also write the high-score names), and its sounds as it comes down and
// lands (-1 when not loaded).
extern BitmapImage gDoorImage;
extern Bob gNumberBobs[10];
extern Bob gLifeIconBob;
extern Bob gFontBobs[48];
extern int32_t gSndGarage, gSndThud;
// The level's start after the door ("hungry"), a life lost ("oh no") and the
// last life's picture.
extern int32_t gSndHungry, gSndOhNo;
extern BitmapImage gGameOverImage;

// The status door as it shows the game now: level, lives and score, with
// the door picture, numbers and icons made at start-up.
StatusDoor StatusDoorNow();

// Sets up gLevel for a new or loaded game (the start values already set):
// the wall file, all floor files, both maps, the world's textures, the
// music, the first frame and the status door.  1, or 0 on failure (which
// sets gSetUpFailed); a level file that is missing or damaged is named in a
// message.
int32_t SetUpLevel();
// 1 once a new or loaded game could not be set up: the game then
// leaves through the normal shut-down with a failure status.
extern int32_t gSetUpFailed;
// The game's name of a level's music.
void LevelMusicName(int32_t level, char* out, size_t size);

// The frame actions of GS_NEXT_LEVEL, GS_LIFE_LOST, GS_LEVEL_COMPLETE and
// GS_BONUS_ROUND; 1, or 0 when the game must end with an error.
// GS_NEXT_LEVEL: the next level is set up and played (after level 30, the end).
int32_t NextLevelAction();
// GS_LIFE_LOST: the door comes down; game over without lives, else the level
// goes on from the start cells as it stands.
int32_t LifeLostAction();
// GS_LEVEL_COMPLETE: the door comes down; the card round follows every third level.
int32_t LevelCompleteAction();
// GS_BONUS_ROUND: the card round and the next world's textures (after level
// 30, the end instead).
int32_t BonusRoundAction();
