// The maze compiler: a maze text file (data/levels/lvlNN.txt) to the floor
// and wall files of a level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum : int {
    MAZE_ROWS = 15,
    MAZE_COLUMNS = 20,
    MAZE_CELLS = 300,
    MAZE_MIN_PELLETS = 111,
    MAZE_MIN_PICTURES = 3,      // wall pictures (view codes 7..13) in every level
    MAZE_MIN_ALTERNATIVES = 4,  // alternative wall textures (view codes 1..4) in every level
    MAZE_HOME = 89,
    MAZE_GATE = 109,
    MAZE_LEFT_MOUTH = 140,
    MAZE_RIGHT_MOUTH = 159,
};

enum : int32_t {
    MAZE_FLOOR = 0,
    MAZE_PELLET = 1,
    MAZE_GATE_TYPE = 17,
};

struct Maze {
    int32_t type[MAZE_CELLS] = {};  // cell types 0..17 as the floor file holds them
    int32_t view[MAZE_CELLS] = {};  // the 3D view's wall codes
    int pellets = 0;
};

// Cells that stop the player and the enemies: every type but floor and pellet.
inline bool MazeBlocking(int32_t type) { return type >= 2; }

// Corner and T pieces (codes 4..7 and 9..12): the 3D view draws them with
// the corner texture and mirrors its columns, so a sign or a picture on one
// reads garbled or backwards.
inline bool MazeCornerPiece(int32_t type) { return (type >= 4 && type <= 7) || (type >= 9 && type <= 12); }

// View codes laid over the wall texture: the exit sign 5, the tunnel sign 6,
// the pictures 7..13.
inline bool MazeOverlayCode(int32_t view) { return view >= 5 && view <= 13; }

// The map piece (2..16) of the wall cell i, from which of its four
// neighbours block (cells off the grid do not): the table shared with the
// sprite atlas.  `blocking` holds one flag per cell.
int32_t WallPieceCode(const bool blocking[MAZE_CELLS], int i);

// Parses a maze text and builds its cell types (wall pieces picked) and view
// codes.  Returns 1, or 0 with the reason in *error.
int ParseMaze(const std::string& text, Maze* maze, std::string* error);

// Checks the rules every level must keep.  Returns 1, or 0 with the reason.
int CheckMaze(const Maze& maze, std::string* error);

// Checks that a level is decorated: at least MAZE_MIN_PICTURES wall pictures
// and MAZE_MIN_ALTERNATIVES alternative wall textures.  Returns 1, or 0 with
// the reason.
int CheckDecoration(const Maze& maze, std::string* error);

// The level (1-based) among mazes[0..count-1] whose cells are the same as
// maze's, or 0 when there is none: no two levels may share a maze.
int SameMazeAs(const std::vector<Maze>& mazes, int count, const Maze& maze);

// The cells the player can reach from the start cell 159: sideways steps
// into floor, pellets and the tunnel mouths, vertical ones only into floor
// and pellets, and the passage between the mouths.
std::vector<bool> ReachableCells(const int32_t type[MAZE_CELLS]);

std::vector<uint8_t> EncodeFloorFile(const Maze& maze);
std::vector<uint8_t> EncodeWallFile(const Maze& maze);
