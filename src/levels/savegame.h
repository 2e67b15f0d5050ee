// Saved games: score, lives, level and level base in 16 bytes.
#pragma once

#include <cstdint>

struct SavedGame {
    int32_t score;
    int32_t lives;
    int32_t level;
    int32_t levelBase;
};

extern SavedGame gSaveRecord;

// F1 during play: asks for a file and writes the game into it.
void SaveGame();
