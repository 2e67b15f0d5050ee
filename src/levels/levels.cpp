// The level grid and the two level files: the floor file of every level and
// the wall file of the current one.
#include "levels/levels.h"

#include <cstdio>
#include <cstring>

#include "engine/bytes.h"
#include "levels/pack.h"
#include "platform/platform.h"
#include "state/globals.h"

LevelCell gLevelCells[LEVEL_COUNT * LEVEL_CELLS];
int32_t WallMap[LEVEL_ROWS][LEVEL_COLUMNS];
int32_t gLevelGrid[LEVEL_ROWS][LEVEL_COLUMNS];

namespace {

// Reads exactly size bytes from the start of the file into buf; 0 when the
// file cannot be opened or is shorter.
int32_t ReadWholeRecord(const char* name, uint8_t* buf, size_t size) {
    FILE* f = PlatOpenFile(name, "rb");
    if (!f) return 0;
    const size_t got = std::fread(buf, 1, size, f);
    std::fclose(f);
    return got == size ? 1 : 0;
}

// Level n's records from a floor file's bytes; 0 (the level untouched) when
// a type is outside 0..17.
int32_t TakeFloorFile(const uint8_t* buf, int32_t n) {
    LevelCell cells[LEVEL_CELLS];
    for (int32_t i = 0; i < LEVEL_CELLS; ++i) {
        const uint8_t* rec = buf + 12 * i;
        cells[i].x = static_cast<int32_t>(GetLE32(rec));
        cells[i].y = static_cast<int32_t>(GetLE32(rec + 4));
        cells[i].type = static_cast<int32_t>(GetLE32(rec + 8));
        if (cells[i].type < 0 || cells[i].type >= MAP_CELL_TYPES) return 0;
    }
    std::memcpy(&gLevelCells[LevelBaseOf(n)], cells, sizeof cells);
    return 1;
}

void TakeWallFile(const uint8_t* buf) {
    for (int32_t row = 0; row < LEVEL_ROWS; ++row)
        for (int32_t col = 0; col < LEVEL_COLUMNS; ++col)
            WallMap[row][col] = static_cast<int32_t>(GetLE32(buf + 80 * row + 4 * col));
}

}  // namespace

int32_t LoadLevelFile(const char* name, int32_t n) {
    if (!name || n < 1 || n > LEVEL_COUNT) return 0;
    // The file is checked whole before any record changes, so a damaged file
    // leaves the level exactly as it was.
    uint8_t buf[FLOOR_FILE_BYTES];
    if (!ReadWholeRecord(name, buf, sizeof buf)) return 0;
    return TakeFloorFile(buf, n);
}

void FloorFileName(int32_t n, char* out, size_t size) { std::snprintf(out, size, "Levels\\Lvl%d.flr", n); }

void WallFileName(int32_t n, char* out, size_t size) { std::snprintf(out, size, "Levels\\Lvl%d.3DD", n); }

int32_t InitLevels() { return ReadLevelFiles(nullptr); }

int32_t ReadLevelFiles(int32_t* failed) {
    if (failed) *failed = 0;
    // A maze pack's levels come compiled from its folder.
    if (gPackActive) {
        if (gPack.floor.size() != static_cast<size_t>(gPack.count)) return 0;
        for (int32_t n = 1; n <= gPack.count; ++n)
            if (gPack.floor[n - 1].size() != FLOOR_FILE_BYTES || !TakeFloorFile(gPack.floor[n - 1].data(), n))
                return 0;
        return 1;
    }
    char name[32];
    for (int32_t n = 1; n <= LEVEL_COUNT; ++n) {
        FloorFileName(n, name, sizeof name);
        if (!LoadLevelFile(name, n)) {
            if (failed) *failed = n;
            return 0;
        }
    }
    return 1;
}

int32_t LoadWallMap() {
    if (gLevel < 1 || gLevel > LevelCount()) return 0;
    if (gPackActive) {
        if (gPack.wall.size() < static_cast<size_t>(gLevel) ||
            gPack.wall[gLevel - 1].size() != WALL_FILE_BYTES)
            return 0;
        TakeWallFile(gPack.wall[gLevel - 1].data());
        return 1;
    }
    char name[32];
    WallFileName(gLevel, name, sizeof name);
    uint8_t buf[WALL_FILE_BYTES];
    if (!ReadWholeRecord(name, buf, sizeof buf)) return 0;
    TakeWallFile(buf);
    return 1;
}
