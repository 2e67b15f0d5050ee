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
    // The overhead map draws the blast panel and its three charge icons over
    // row 6, columns 6 to 12: those cells stay wall, so no pellet, bonus
    // item, enemy or player is ever hidden under them.
    MAZE_PANEL_ROW = 6,
    MAZE_PANEL_FIRST_COLUMN = 6,
    MAZE_PANEL_LAST_COLUMN = 12,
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
// the corner texture and mirrors its columns by their neighbours.
inline bool MazeCornerPiece(int32_t type) { return (type >= 4 && type <= 7) || (type >= 9 && type <= 12); }

// View codes laid over the wall texture: the exit sign 5, the tunnel sign 6,
// the pictures 7..13.
inline bool MazeOverlayCode(int32_t view) { return view >= 5 && view <= 13; }

// Pictures with lettering: the exit sign, the tunnel sign and the sixth
// picture (the WANTED poster).  Their pictures are stored mirrored, so they
// read right only on a face that the 3D view shows mirrored.
inline bool MazeLetteredCode(int32_t view) { return view == 5 || view == 6 || view == 12; }

// The tunnel sign's arrow, read on screen, points to the right: the compiler
// keeps the sign on faces whose tunnel mouth lies to the viewer's right.
enum : int { MAZE_TUNNEL_ARROW = 1 };

// The four faces of a wall cell, by the side of the cell they are on (the
// north face is seen from the cell above, looking down the map).
enum : int { MAZE_FACE_NORTH, MAZE_FACE_EAST, MAZE_FACE_SOUTH, MAZE_FACE_WEST };

// The open cell that sees the face, or -1 when the face looks off the grid
// or onto a wall.  Tunnel mouths count as open: the player stands in them.
int MazeFaceViewer(const Maze& maze, int cell, int face);

// How the 3D view lays a picture's columns across the face, left to right on
// screen: 1 in the picture's order, -1 reversed (mirrored), 0 its left half
// and then that half mirrored (a corner piece between two open cells).
// Follows the wall caster's texture-column rules, the exit sign's own rule
// included, so it depends on the cell's view code.
int MazeFaceColumnOrder(const Maze& maze, int cell, int face);

// Which way, on screen, the nearer tunnel mouth lies from the face's middle
// as its viewer sees it: -1 to the left, 1 to the right, 0 straight in line.
int MazeFaceMouthSide(int cell, int face);

// The map piece (2..16) of the wall cell i, from which of its four
// neighbours block (cells off the grid do not): the table shared with the
// sprite atlas.  `blocking` holds one flag per cell.
int32_t WallPieceCode(const bool blocking[MAZE_CELLS], int i);

// Parses a maze text and builds its cell types and view codes without
// checking the level rules.  Returns 1, or 0 with the reason in *error.
int ReadMaze(const std::string& text, Maze* maze, std::string* error);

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
// Level n + 1 of a set compiled from text into (*mazes)[n] with every rule,
// the same maze as an earlier level included: 1, or 0 with the reason
// ("the same maze as level N" for a twin) in *error.
int CompileMaze(const std::string& text, std::vector<Maze>* mazes, int n, std::string* error);

// The cells the player can reach from the start cell 159: sideways steps
// into floor, pellets and the tunnel mouths, vertical ones only into floor
// and pellets, and the passage between the mouths.
std::vector<bool> ReachableCells(const int32_t type[MAZE_CELLS]);

std::vector<uint8_t> EncodeFloorFile(const Maze& maze);
std::vector<uint8_t> EncodeWallFile(const Maze& maze);
