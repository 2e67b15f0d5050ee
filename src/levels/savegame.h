// Saved games: score, lives, level and level base in 16 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where a game stands, as a saved-game file holds it (the game resumes at
// the start of the level).
struct SavedGame {
    int32_t score;
    int32_t lives;
    int32_t level;      // 1..30
    int32_t levelBase;  // gLevelBase when saved; loading works it out from level instead
};

enum : int32_t { SAVED_GAME_BYTES = 16 };  // size of a saved-game file

// A game of a maze pack is saved as the same 16 bytes followed by the
// pack's id: "BXPK", its length (1 byte, 1..64) and its letters.  A game of
// the official levels is the 16 bytes alone.
enum : int32_t { SAVED_PACK_MAX_ID = 64, SAVED_GAME_MAX_BYTES = SAVED_GAME_BYTES + 5 + SAVED_PACK_MAX_ID };

// The file's bytes for a record of the pack id (empty: the official game).
std::vector<uint8_t> EncodeSavedFile(const SavedGame* record, const std::string& packId);
// Reads a saved-game file's bytes: 1 with the record and the pack id
// (empty for the official game), 0 when they are no saved game (short, or a
// damaged pack id).
int32_t DecodeSavedFile(const uint8_t* bytes, size_t size, SavedGame* record, std::string* packId);

// The one record both directions use: the last one saved or loaded.
extern SavedGame gSaveRecord;

// F1 during play: asks for a file and writes the game into it.  The game
// goes on in every case.
void SaveGame();
// The load entry of the menu, with the file chosen: 1 when the saved game's
// score, lives and level are taken as the game's (the menu then sets the
// level up), 0 when nothing was loaded (the file is missing, short or not a
// game this program could have written) and the game is unchanged.  A game
// of a maze pack needs that pack: it is found and compiled, and when it is
// missing or broken a message says so and nothing is loaded.
int32_t LoadGame(const char* fileName);

// The file's 16 bytes, little-endian, both ways.
void EncodeSavedGame(const SavedGame* record, uint8_t out[SAVED_GAME_BYTES]);
void DecodeSavedGame(const uint8_t in[SAVED_GAME_BYTES], SavedGame* record);
// 1 when the record can be played: a level 1..LevelCount() (30, or the
// pack's), 1..MAX_LIVES lives and a score of at least 0.
int32_t SavedGameUsable(const SavedGame* record);
