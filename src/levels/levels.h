// The level grid: 30 levels of 20 x 15 cells, their floor and wall files.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int32_t {
    LEVEL_COLUMNS = 20,
    LEVEL_ROWS = 15,
    LEVEL_CELLS = 300,
    LEVEL_COUNT = 30,
    FLOOR_FILE_BYTES = 3600,
    WALL_FILE_BYTES = 1200,
    MAP_CELL_TYPES = 18,   // types 0..17 come from the files
};

// Fixed cells of every level (index inside the level).
enum : int32_t {
    CELL_PLAYER_START = 159,
    CELL_ENEMY_HOME = 89,
    CELL_TUNNEL_LEFT = 140,
    CELL_TUNNEL_RIGHT = 159,
};

struct LevelCell {
    int32_t x, y;
    int32_t type;
};

extern LevelCell gLevelCells[LEVEL_COUNT * LEVEL_CELLS];
extern int32_t WallMap[LEVEL_ROWS][LEVEL_COLUMNS];
extern int32_t gLevelGrid[LEVEL_ROWS][LEVEL_COLUMNS];

// Reads a floor file into level n (1..30).  1 when read whole; 0 when it
// cannot be opened, is shorter than 300 records or holds a type outside
// 0..17 (the level's records are then left as they were).
int32_t LoadLevelFile(const char* name, int32_t n);
// Reads "Levels\Lvl1.flr" .. "Levels\Lvl30.flr"; 0 at the first failure.
int32_t InitLevels();
// The game's names of level n's floor file and wall file.
void FloorFileName(int32_t n, char* out, size_t size);
void WallFileName(int32_t n, char* out, size_t size);
// Reads "Levels\Lvl%d.3DD" of gLevel into WallMap; 0 when it cannot be opened
// or is shorter than 1200 bytes (WallMap is then left as it was).
int32_t LoadWallMap();

inline int32_t CellRow(int32_t i) { return i / LEVEL_COLUMNS; }
inline int32_t CellColumn(int32_t i) { return i % LEVEL_COLUMNS; }
inline int32_t CellIndex(int32_t row, int32_t col) { return row * LEVEL_COLUMNS + col; }
inline int32_t LevelBaseOf(int32_t level) { return (level - 1) * LEVEL_CELLS; }
inline int32_t WorldOf(int32_t level) { return (level - 1) / 3; }
