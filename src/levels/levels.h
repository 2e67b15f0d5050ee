// The level grid: 30 levels of 20 x 15 cells, their floor and wall files.
#pragma once

#include <cstddef>
#include <cstdint>

// The size of the grid, of the level set and of the level files.
enum : int32_t {
    LEVEL_COLUMNS = 20,
    LEVEL_ROWS = 15,
    LEVEL_CELLS = 300,
    LEVEL_COUNT = 30,
    FLOOR_FILE_BYTES = 3600,  // 300 records of x, y and type, 4 bytes each
    WALL_FILE_BYTES = 1200,   // 300 wall codes of 4 bytes, row by row
    MAP_CELL_TYPES = 18,      // types 0..17 come from the files
};

// Fixed cells of every level (index inside the level: row x 20 + column).
enum : int32_t {
    CELL_PLAYER_START = 159,  // row 7, column 19: on the right tunnel mouth
    CELL_ENEMY_HOME = 89,     // row 4, column 9: the enemies' home, above the gate; the exit
    CELL_TUNNEL_LEFT = 140,   // row 7, column 0
    CELL_TUNNEL_RIGHT = 159,  // row 7, column 19
};

// One cell of a level as its floor file holds it.
struct LevelCell {
    int32_t x, y;  // top-left corner on the 640 x 480 map: 32 x column, 32 x row
    // CT_ cell type: 0 floor, 1 pellet, 2..16 the map's wall pieces, 17 the
    // gate; the two tunnel mouths become CT_PORTAL (18) when the level is set up.
    int32_t type;
};

// Every cell of all 30 levels: level n's cells start at LevelBaseOf(n).
// Eaten pellets turn to floor here, so a new game reloads the floor files.
extern LevelCell gLevelCells[LEVEL_COUNT * LEVEL_CELLS];
// The current level's WALL_ view codes for the 3D view, by row and column
// (the name is the game's design's, without the g).
extern int32_t WallMap[LEVEL_ROWS][LEVEL_COLUMNS];
// The current level's cell types by row and column, filled at level set-up
// for the 3D view's wall search.
extern int32_t gLevelGrid[LEVEL_ROWS][LEVEL_COLUMNS];

// Reads a floor file into level n (1..30).  1 when read whole; 0 when it
// cannot be opened, is shorter than 300 records or holds a type outside
// 0..17 (the level's records are then left as they were).
int32_t LoadLevelFile(const char* name, int32_t n);
// Reads "Levels\Lvl1.flr" .. "Levels\Lvl30.flr" (a maze pack's compiled
// levels while one is in use); 0 at the first failure.
int32_t InitLevels();
// The same, with the official level that failed in *failed (0 for a
// pack's, or none).
int32_t ReadLevelFiles(int32_t* failed);
// The game's names of level n's floor file and wall file.
void FloorFileName(int32_t n, char* out, size_t size);
void WallFileName(int32_t n, char* out, size_t size);
// Reads "Levels\Lvl%d.3DD" of gLevel into WallMap; 0 when it cannot be opened
// or is shorter than 1200 bytes (WallMap is then left as it was).
int32_t LoadWallMap();

// Row and column of cell i of a level (0..299), and back.
inline int32_t CellRow(int32_t i) { return i / LEVEL_COLUMNS; }
inline int32_t CellColumn(int32_t i) { return i % LEVEL_COLUMNS; }
inline int32_t CellIndex(int32_t row, int32_t col) { return row * LEVEL_COLUMNS + col; }
// Where level 1..30 starts in gLevelCells (gLevelBase while it is played).
inline int32_t LevelBaseOf(int32_t level) { return (level - 1) * LEVEL_CELLS; }
// The world 0..9 of level 1..30: three levels to a world.
inline int32_t WorldOf(int32_t level) { return (level - 1) / 3; }
