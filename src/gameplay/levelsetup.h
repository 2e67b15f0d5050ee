// Level start and life loss: the set-up of a new or loaded game and the
// frame actions of the states between two stretches of play.
#pragma once

#include <cstddef>
#include <cstdint>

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
