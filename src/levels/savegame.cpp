// Saved games.  The file is the game's position between levels: score,
// lives, level and level base as four little-endian int32, nothing else.
// Loading starts the saved level afresh.
#include "levels/savegame.h"

#include <cstdio>

#include "engine/bytes.h"
#include "engine/display.h"
#include "engine/filedialog.h"
#include "engine/sound.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "platform/platform.h"
#include "state/globals.h"

SavedGame gSaveRecord = {0, 0, 0, 0};

namespace {

constexpr int32_t kFileNameSize = 260;

}  // namespace

void EncodeSavedGame(const SavedGame* record, uint8_t out[SAVED_GAME_BYTES]) {
    PutLE32(out + 0, static_cast<uint32_t>(record->score));
    PutLE32(out + 4, static_cast<uint32_t>(record->lives));
    PutLE32(out + 8, static_cast<uint32_t>(record->level));
    PutLE32(out + 12, static_cast<uint32_t>(record->levelBase));
}

void DecodeSavedGame(const uint8_t in[SAVED_GAME_BYTES], SavedGame* record) {
    record->score = static_cast<int32_t>(GetLE32(in + 0));
    record->lives = static_cast<int32_t>(GetLE32(in + 4));
    record->level = static_cast<int32_t>(GetLE32(in + 8));
    record->levelBase = static_cast<int32_t>(GetLE32(in + 12));
}

int32_t SavedGameUsable(const SavedGame* record) {
    if (record->level < 1 || record->level > LEVEL_COUNT) return 0;
    // With no life left the game could never end: the catch that makes it
    // 0 is the end, and a count below that is never checked again.
    if (record->lives < 1) return 0;
    // The game never gives more than MAX_LIVES, and a score is never below
    // 0: anything else was not written by this program.
    if (record->lives > MAX_LIVES) return 0;
    if (record->score < 0) return 0;
    return 1;
}

void SaveGame() {
    StopAllSounds();
    // Without the screen for the picker nothing is saved; the sounds stay
    // off until something starts them again.
    if (!FlipToGDISurface()) return;

    char fileName[kFileNameSize] = {0};
    PlatShowCursor(1);
    const int32_t chosen =
        RunFileDialog(1, "Bix Talmor Game Format (*.bix)", "*.bix", "bix", fileName, kFileNameSize);
    PlatShowCursor(0);
    ResumeLevelSounds();
    if (!chosen) return;

    gSaveRecord.score = gScore;
    gSaveRecord.lives = gLives;
    gSaveRecord.level = gLevel;
    gSaveRecord.levelBase = gLevelBase;
    uint8_t bytes[SAVED_GAME_BYTES];
    EncodeSavedGame(&gSaveRecord, bytes);
    // Written beside the old file and then put in its place: a save that
    // fails leaves the old one whole; the player is told, and play goes on.
    if (!PlatWriteFileAtomic(fileName, bytes, sizeof bytes)) ReportFailedWrite(fileName, PlatLastFileError());
}

int32_t LoadGame(const char* fileName) {
    if (!fileName || !*fileName) return 0;
    FILE* file = PlatOpenFile(fileName, "rb");
    if (!file) return 0;
    uint8_t bytes[SAVED_GAME_BYTES];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // A short file is no saved game: nothing of it is taken.
    if (got != sizeof bytes) return 0;

    DecodeSavedGame(bytes, &gSaveRecord);
    if (gSaveRecord.level == 0 && gSaveRecord.score == 0) return 0;
    if (!SavedGameUsable(&gSaveRecord)) return 0;

    gMapView = 1;
    gScore = gSaveRecord.score;
    // The level's cells are found from the level itself; the base in the
    // file is not trusted.
    gLevelBase = LevelBaseOf(gSaveRecord.level);
    gLives = gSaveRecord.lives;
    gLevel = gSaveRecord.level;
    gBlasts = 3;
    gPelletsEaten = 0;
    gPelletsTotal = 0;
    return 1;
}
