// Saved games.  The file is the game's position between levels: score,
// lives, level and level base as four little-endian int32, nothing else.
// Loading starts the saved level afresh.
#include "levels/savegame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/bytes.h"
#include "engine/display.h"
#include "engine/filedialog.h"
#include "engine/sound.h"
#include "levels/levels.h"
#include "levels/levelsounds.h"
#include "levels/pack.h"
#include "platform/platform.h"
#include "state/globals.h"

SavedGame gSaveRecord = {0, 0, 0, 0};

namespace {

constexpr int32_t kFileNameSize = 260;
const uint8_t kPackMark[4] = {'B', 'X', 'P', 'K'};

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

std::vector<uint8_t> EncodeSavedFile(const SavedGame* record, const std::string& packId) {
    uint8_t head[SAVED_GAME_BYTES];
    EncodeSavedGame(record, head);
    std::vector<uint8_t> out(head, head + SAVED_GAME_BYTES);
    if (packId.empty()) return out;
    const size_t n = std::min<size_t>(packId.size(), SAVED_PACK_MAX_ID);
    out.reserve(SAVED_GAME_MAX_BYTES);
    for (uint8_t b : kPackMark) out.push_back(b);
    out.push_back(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(packId[i]));
    return out;
}

int32_t DecodeSavedFile(const uint8_t* bytes, size_t size, SavedGame* record, std::string* packId) {
    if (size < SAVED_GAME_BYTES) return 0;
    packId->clear();
    DecodeSavedGame(bytes, record);
    // Bytes after the record without the pack's mark are left alone, as
    // they always were.
    if (size < SAVED_GAME_BYTES + 4 || std::memcmp(bytes + SAVED_GAME_BYTES, kPackMark, 4) != 0) return 1;
    if (size < SAVED_GAME_BYTES + 5) return 0;
    const size_t n = bytes[SAVED_GAME_BYTES + 4];
    if (n < 1 || n > SAVED_PACK_MAX_ID || size != SAVED_GAME_BYTES + 5 + n) return 0;
    const std::string id(reinterpret_cast<const char*>(bytes) + SAVED_GAME_BYTES + 5, n);
    if (PackIdOf(id) != id) return 0;  // not a name this program writes
    *packId = id;
    return 1;
}

int32_t SavedGameUsable(const SavedGame* record) {
    if (record->level < 1 || record->level > LevelCount()) return 0;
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
    const std::vector<uint8_t> bytes = EncodeSavedFile(&gSaveRecord, gPackActive ? gPack.id : std::string());
    // Written beside the old file and then put in its place: a save that
    // fails leaves the old one whole; the player is told, and play goes on.
    if (!PlatWriteFileAtomic(fileName, bytes.data(), bytes.size()))
        ReportFailedWrite(fileName, PlatLastFileError());
}

int32_t LoadGame(const char* fileName) {
    if (!fileName || !*fileName) return 0;
    FILE* file = PlatOpenFile(fileName, "rb");
    if (!file) return 0;
    uint8_t bytes[SAVED_GAME_MAX_BYTES + 1];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // A short file is no saved game: nothing of it is taken.
    SavedGame record;
    std::string packId;
    if (!DecodeSavedFile(bytes, got, &record, &packId)) return 0;
    gSaveRecord = record;
    if (gSaveRecord.level == 0 && gSaveRecord.score == 0) return 0;

    // The levels the game was saved in: the official ones, or its pack.  A
    // game that cannot be loaded leaves the levels in use as they were.
    const MazePack before = gPack;
    const int32_t beforeActive = gPackActive;
    auto refuse = [&]() {
        gPack = before;
        gPackActive = beforeActive;
        return 0;
    };
    if (packId.empty()) {
        UseOfficialLevels();
    } else if (!gPackActive || gPack.id != packId) {
        const std::string folder = FindPackFolder(packId);
        if (folder.empty()) {
            const std::string text = "This game was saved in the maze pack \"" + packId +
                                     "\". Put that pack in a packs folder (or start with --pack) to load it.";
            PlatMessageBox(text.c_str());
            return 0;
        }
        if (!UseMazePack(folder)) return refuse();
    }
    if (!SavedGameUsable(&gSaveRecord)) return refuse();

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
