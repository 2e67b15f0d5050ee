// The maze compiler: parses the maze text, picks the wall pieces, checks the
// level rules and encodes the floor and wall files.
#include "maze/maze.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Tunnel mouths are stored as floor, so they pass this test too; code that must treat them apart
// asks IsMouth as well.
bool IsOpen(int32_t type) { return type == MAZE_FLOOR || type == MAZE_PELLET; }

std::string CellName(int i) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "cell %d (row %d, column %d)", i, i / MAZE_COLUMNS, i % MAZE_COLUMNS);
    return buf;
}

// Writes the lowest byte first, as GetLE32 reads it back: 300 becomes 44, 1, 0, 0. The cast to
// unsigned keeps the shifts well defined for negative values.
void PutInt32(std::vector<uint8_t>* out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; k++) out->push_back(static_cast<uint8_t>(u >> (8 * k)));
}

// Returns 0 so that a check can report and leave in one statement. A null error is allowed:
// CheckMaze tries out sign positions without wanting the message.
int Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return 0;
}

bool IsMouth(int i) { return i == MAZE_LEFT_MOUTH || i == MAZE_RIGHT_MOUTH; }

// The cell's type as the 3D view meets it: the game turns the mouths into
// tunnel cells (18), and a cell off the grid counts as a wall.
int32_t ViewType(const Maze& maze, int r, int c) {
    // Any type above 1 other than 18 would do here, since that is what MazeFaceColumnOrder takes
    // for a wall.
    if (r < 0 || r >= MAZE_ROWS || c < 0 || c >= MAZE_COLUMNS) return 2;
    int i = r * MAZE_COLUMNS + c;
    return IsMouth(i) ? 18 : maze.type[i];
}

// Step from a cell to the neighbour in front of each face, in the order north, east, south, west.
// Rows grow downwards, so north is -1. The face names in OverlayFits and the direction tables in
// MazeFaceMouthSide use the same order.
const int kFaceRow[4] = {-1, 0, 1, 0};
const int kFaceColumn[4] = {0, 1, 0, -1};

}  // namespace

// Returns the index of the cell from which the face is seen, or -1 when that neighbour is off the
// grid or not open, in which case the face never matters to the overlay checks.
int MazeFaceViewer(const Maze& maze, int cell, int face) {
    int r = cell / MAZE_COLUMNS + kFaceRow[face], c = cell % MAZE_COLUMNS + kFaceColumn[face];
    if (r < 0 || r >= MAZE_ROWS || c < 0 || c >= MAZE_COLUMNS) return -1;
    int j = r * MAZE_COLUMNS + c;
    return IsOpen(maze.type[j]) || IsMouth(j) ? j : -1;
}

int MazeFaceColumnOrder(const Maze& maze, int cell, int face) {
    // Texture columns follow the map's x along the north and south faces and
    // its y along the east and west faces; screen columns turn clockwise on
    // the map, so a viewer looking north or east sees them in order and one
    // looking south or west sees them reversed.
    bool horizontal = face == MAZE_FACE_NORTH || face == MAZE_FACE_SOUTH;
    // 1 means the texture columns appear in order, -1 reversed, and 0 (corner pieces only)
    // garbled. A south face is seen by a viewer looking north and a west face by one looking east,
    // so these two get 1.
    int order = face == MAZE_FACE_SOUTH || face == MAZE_FACE_WEST ? 1 : -1;
    int32_t type = maze.type[cell];
    if (!MazeCornerPiece(type)) return order;
    // Corner pieces: the neighbours along the face, the first one above or
    // to the left.
    int r = cell / MAZE_COLUMNS, c = cell % MAZE_COLUMNS;
    // ViewType is used instead of the raw type so that a mouth counts as 18, neither open nor
    // wall, and a neighbour off the grid counts as wall.
    int32_t first = horizontal ? ViewType(maze, r, c - 1) : ViewType(maze, r - 1, c);
    int32_t second = horizontal ? ViewType(maze, r, c + 1) : ViewType(maze, r + 1, c);
    int corner = order;
    // Two open neighbours garble the face, and a wall or gate as the first neighbour flips it. For
    // a south face with a wall on its left, order 1 becomes -1. In the remaining cases the plain
    // order stands.
    if (IsOpen(first) && IsOpen(second))
        corner = 0;
    else if (first > 1 && first != 18)
        corner = -order;
    // The exit sign undoes the mirroring across a horizontal grid line.
    if (maze.view[cell] == 5 && horizontal) return order;
    return corner;
}

// Tells on which side of the screen the nearer tunnel mouth lies for someone looking at the face:
// -1 left, 1 right, 0 straight ahead or behind. For cell 121 (row 6, column 1), south face, the
// face is at (3, 14) and the left mouth at (1, 15). Screen right is +x, so s = -2 and the result
// is -1.
int MazeFaceMouthSide(int cell, int face) {
    // In half cells: the face's middle, the mouth's middle, and the screen's
    // right-hand direction for the face's viewer.
    int r = cell / MAZE_COLUMNS, c = cell % MAZE_COLUMNS;
    // Doubled coordinates keep cell centres (odd) and face middles (one step off the centre) whole
    // numbers.
    int fx = 2 * c + 1 + kFaceColumn[face], fy = 2 * r + 1 + kFaceRow[face];
    int mouth = c < MAZE_COLUMNS / 2 ? MAZE_LEFT_MOUTH : MAZE_RIGHT_MOUTH;
    int mx = 2 * (mouth % MAZE_COLUMNS) + 1, my = 2 * (mouth / MAZE_COLUMNS) + 1;
    const int rightX[4] = {-1, 0, 1, 0}, rightY[4] = {0, -1, 0, 1};
    // The dot product of the way to the mouth with the viewer's right-hand direction; only its
    // sign is used.
    int s = (mx - fx) * rightX[face] + (my - fy) * rightY[face];
    return s < 0 ? -1 : s > 0 ? 1 : 0;
}

// Picks the piece from which of the four side neighbours block. Positions off the grid count as
// not blocking, so the top left corner with walls to its right and below has mask 2 | 4 = 6 and
// becomes piece 4.
int32_t WallPieceCode(const bool blocking[MAZE_CELLS], int i) {
    int r = i / MAZE_COLUMNS, c = i % MAZE_COLUMNS;
    auto wall = [&](int rr, int cc) {
        return rr >= 0 && rr < MAZE_ROWS && cc >= 0 && cc < MAZE_COLUMNS && blocking[rr * MAZE_COLUMNS + cc];
    };
    bool n = wall(r - 1, c), s = wall(r + 1, c), e = wall(r, c + 1), w = wall(r, c - 1);
    // One bit per side: north 1, east 2, south 4, west 8. The case labels below are sums of these.
    int mask = (n ? 1 : 0) | (e ? 2 : 0) | (s ? 4 : 0) | (w ? 8 : 0);
    switch (mask) {
    case 0:
        return 13;  // pillar
    case 2:
    case 8:
        return 14;  // horizontal stub
    case 1:
    case 4:
        return 15;  // vertical stub
    case 2 | 8:
        return 2;  // ─
    case 1 | 4:
        return 3;  // │
    case 2 | 4:
        return 4;  // ┌
    case 8 | 4:
        return 5;  // ┐
    case 1 | 2:
        return 6;  // └
    case 1 | 8:
        return 7;  // ┘
    case 2 | 8 | 4:
        return 9;  // ┬
    case 2 | 8 | 1:
        return 10;  // ┴
    case 1 | 4 | 2:
        return 11;  // ├
    case 1 | 4 | 8:
        return 12;  // ┤
    default:
        break;  // all four
    }
    // With walls on all four sides the diagonals decide: a cell wholly surrounded by wall is solid
    // mass (16), and a single open diagonal makes it a crossing (8).
    bool mass = wall(r - 1, c - 1) && wall(r - 1, c + 1) && wall(r + 1, c - 1) && wall(r + 1, c + 1);
    return mass ? 16 : 8;
}

// Reads the text in two stages: first it collects the rows of the "cells" and "views" blocks,
// which may come in either order, then it translates them. The maze is filled in place, so after a
// 0 its contents may be partly new and must not be used. Only the characters are judged here; the
// level rules are left to CheckMaze.
int ReadMaze(const std::string& text, Maze* maze, std::string* error) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> cells, views;
    std::vector<std::string>* block = nullptr;
    int lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        // getline leaves the carriage return of files with Windows line ends, which would make
        // every row 21 characters long.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "cells") {
            block = &cells;
            continue;
        }
        if (line == "views") {
            block = &views;
            continue;
        }
        bool fullBlock = block && block->size() == static_cast<size_t>(MAZE_ROWS);
        // '#' is also the wall character, so a line starting with it is a comment only outside a
        // block or after the block's 15 rows. Inside an unfinished block it is a row, and an empty
        // line there fails the length check.
        if ((!block || fullBlock) && (line.empty() || line[0] == '#')) continue;
        if (!block) return Fail(error, "line " + std::to_string(lineNo) + ": text before the cells block");
        if (fullBlock)
            return Fail(error, "line " + std::to_string(lineNo) + ": more than 15 rows in a block");
        if (line.size() != static_cast<size_t>(MAZE_COLUMNS))
            return Fail(error, "line " + std::to_string(lineNo) + ": a row must have 20 characters");
        block->push_back(line);
    }
    // Together with the length check on each row, these two tests make the row and column indexing
    // below stay in range.
    if (cells.size() != static_cast<size_t>(MAZE_ROWS)) return Fail(error, "the cells block needs 15 rows");
    if (views.size() != static_cast<size_t>(MAZE_ROWS)) return Fail(error, "the views block needs 15 rows");

    bool blocking[MAZE_CELLS];
    maze->pellets = 0;
    for (int i = 0; i < MAZE_CELLS; i++) {
        char ch = cells[i / MAZE_COLUMNS][i % MAZE_COLUMNS];
        switch (ch) {
        case '#':
            // A placeholder: the right piece depends on the cells to the right and below, which
            // have not been read yet.
            maze->type[i] = 2;
            break;  // piece picked below
        case '.':
            maze->type[i] = MAZE_PELLET;
            maze->pellets++;
            break;
        case ' ':
            maze->type[i] = MAZE_FLOOR;
            break;
        case 'G':
            maze->type[i] = MAZE_GATE_TYPE;
            break;
        case '=':
            if (i != MAZE_LEFT_MOUTH && i != MAZE_RIGHT_MOUTH)
                return Fail(error, CellName(i) + ": a tunnel mouth only at cells 140 and 159");
            // The mouth is stored as floor because the floor file only holds types 0..17; the game
            // itself makes it 18 at level set-up.
            maze->type[i] = MAZE_FLOOR;
            break;
        default:
            return Fail(error, CellName(i) + ": unknown cell character '" + std::string(1, ch) + "'");
        }
        // The '=' case forbids mouths elsewhere and this test demands them here, so a maze that is
        // read has exactly the two.
        if ((i == MAZE_LEFT_MOUTH || i == MAZE_RIGHT_MOUTH) && ch != '=')
            return Fail(error, CellName(i) + " must be a tunnel mouth '='");
        blocking[i] = MazeBlocking(maze->type[i]);
    }
    // Runs once blocking is complete. WallPieceCode looks at blocking and not at the types, so
    // replacing types during the loop does not affect later cells.
    for (int i = 0; i < MAZE_CELLS; i++)
        if (maze->type[i] == 2) maze->type[i] = WallPieceCode(blocking, i);

    for (int i = 0; i < MAZE_CELLS; i++) {
        char ch = views[i / MAZE_COLUMNS][i % MAZE_COLUMNS];
        int32_t code;
        switch (ch) {
        case '-':
            code = 0;
            break;
        case 'N':
            code = 1;
            break;
        case 'S':
            code = 2;
            break;
        case 'E':
            code = 3;
            break;
        case 'W':
            code = 4;
            break;
        case 'X':
            code = 5;
            break;
        case 'T':
            code = 6;
            break;
        default:
            if (ch >= '1' && ch <= '7') {
                // The digits follow the six lettered codes: '1' is 7, '3' is 9 and '7' is 13.
                code = 7 + (ch - '1');
                break;
            }
            return Fail(error, CellName(i) + ": unknown view character '" + std::string(1, ch) + "'");
        }
        maze->view[i] = code;
    }
    return 1;
}

// CheckMaze runs only on a maze that was read whole, since a failed read leaves cells unset.
int ParseMaze(const std::string& text, Maze* maze, std::string* error) {
    return ReadMaze(text, maze, error) && CheckMaze(*maze, error);
}

// Flood fill from the right mouth, where the player starts, with a stack of cells still to visit.
// The result has one flag per cell. It takes bare types rather than a Maze, so the mouths are
// known by their index.
std::vector<bool> ReachableCells(const int32_t type[MAZE_CELLS]) {
    std::vector<bool> seen(MAZE_CELLS, false);
    auto mouth = [](int i) { return i == MAZE_LEFT_MOUTH || i == MAZE_RIGHT_MOUTH; };
    std::vector<int> todo{MAZE_RIGHT_MOUTH};
    seen[MAZE_RIGHT_MOUTH] = true;
    while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        int r = i / MAZE_COLUMNS, c = i % MAZE_COLUMNS;
        // Five is the most a cell can have: four neighbours and the far end of the tunnel.
        int next[5];
        int count = 0;
        if (c > 0 && (IsOpen(type[i - 1]) || mouth(i - 1))) next[count++] = i - 1;
        if (c < MAZE_COLUMNS - 1 && (IsOpen(type[i + 1]) || mouth(i + 1))) next[count++] = i + 1;
        // A mouth is entered only from the side or through the tunnel, so steps up and down skip
        // it even though its type is floor.
        if (r > 0 && !mouth(i - MAZE_COLUMNS) && IsOpen(type[i - MAZE_COLUMNS]))
            next[count++] = i - MAZE_COLUMNS;
        if (r < MAZE_ROWS - 1 && !mouth(i + MAZE_COLUMNS) && IsOpen(type[i + MAZE_COLUMNS]))
            next[count++] = i + MAZE_COLUMNS;
        if (i == MAZE_LEFT_MOUTH) next[count++] = MAZE_RIGHT_MOUTH;
        if (i == MAZE_RIGHT_MOUTH) next[count++] = MAZE_LEFT_MOUTH;
        for (int k = 0; k < count; k++)
            if (!seen[next[k]]) {
                // Marked when stacked rather than when visited, so no cell is stacked twice and
                // the loop ends.
                seen[next[k]] = true;
                todo.push_back(next[k]);
            }
    }
    return seen;
}

// Whether the cell's sign or picture shows right on every face an open cell
// sees: no face garbled, lettering only where it reads left to right, the
// tunnel sign's arrow towards its mouth.
static int OverlayFits(const Maze& maze, int i, std::string* why) {
    int32_t v = maze.view[i];
    // Codes that are not overlays have nothing that could be mirrored or garbled, so they fit on
    // any wall.
    if (!MazeOverlayCode(v)) return 1;
    static const char* const kFace[4] = {"north", "east", "south", "west"};
    for (int face = 0; face < 4; face++) {
        // Faces that no open cell looks at are skipped; a wall fails only for a face that can be
        // seen.
        if (MazeFaceViewer(maze, i, face) < 0) continue;
        int order = MazeFaceColumnOrder(maze, i, face);
        std::string side = std::string(" on its ") + kFace[face] + " face";
        if (order == 0)
            return Fail(why,
                        "a sign or picture on a corner piece between two open cells shows garbled" + side);
        if (MazeLetteredCode(v) && order != -1)
            return Fail(why, "lettering reads backwards in the 3D view" + side +
                                 " (lettered pictures go on faces seen looking down or left on the map)");
        if (v == 6 && MazeFaceMouthSide(i, face) != MAZE_TUNNEL_ARROW)
            return Fail(why, "the tunnel sign's arrow does not point at its tunnel mouth" + side);
    }
    return 1;
}

// Stops at the first broken rule, so the order of the checks decides which message appears. Types,
// border, fixed cells and pellets come first, then reachability, and the wall pieces and view
// codes last. It works from the type and view arrays alone, recounting the pellets instead of
// using maze.pellets, so it also suits a maze that did not come from ReadMaze.
int CheckMaze(const Maze& maze, std::string* error) {
    const int32_t* t = maze.type;
    bool blocking[MAZE_CELLS];
    int pellets = 0;
    for (int i = 0; i < MAZE_CELLS; i++) {
        if (t[i] < 0 || t[i] > 17) return Fail(error, CellName(i) + ": type outside 0..17");
        blocking[i] = MazeBlocking(t[i]);
        if (t[i] == MAZE_PELLET) pellets++;
        // With the later test that cell 109 holds the gate, this allows exactly one gate per maze.
        if (t[i] == MAZE_GATE_TYPE && i != MAZE_GATE)
            return Fail(error, CellName(i) + ": the gate belongs at cell 109");
    }
    for (int i = 0; i < MAZE_CELLS; i++) {
        int r = i / MAZE_COLUMNS, c = i % MAZE_COLUMNS;
        bool border = r == 0 || r == MAZE_ROWS - 1 || c == 0 || c == MAZE_COLUMNS - 1;
        if (i == MAZE_LEFT_MOUTH || i == MAZE_RIGHT_MOUTH) {
            // The mouths are the only openings in the border, and they must be floor here, not 18,
            // because this is the form that goes into the file.
            if (t[i] != MAZE_FLOOR) return Fail(error, CellName(i) + ": a tunnel mouth is stored as floor");
        } else if (border && !blocking[i]) {
            return Fail(error, CellName(i) + ": the border must be closed");
        }
    }
    for (int c = MAZE_PANEL_FIRST_COLUMN; c <= MAZE_PANEL_LAST_COLUMN; c++) {
        int i = MAZE_PANEL_ROW * MAZE_COLUMNS + c;
        if (!blocking[i])
            return Fail(error, CellName(i) + " lies under the map's blast panel: it must be wall");
    }
    // The home, and cells 141 and 158, the inner neighbours of the mouths; with either of those
    // walled up, the tunnel would lead nowhere on that side.
    for (int i : {int(MAZE_HOME), MAZE_LEFT_MOUTH + 1, MAZE_RIGHT_MOUTH - 1})
        if (!IsOpen(t[i])) return Fail(error, CellName(i) + " must be open");
    if (t[MAZE_GATE] != MAZE_GATE_TYPE) return Fail(error, "cell 109 must hold the locked gate");
    if (pellets < MAZE_MIN_PELLETS)
        return Fail(error, "only " + std::to_string(pellets) + " pellets (at least 111)");

    std::vector<bool> reach = ReachableCells(t);
    // Every open cell counts, not just pellets, so a sealed-off patch of bare floor is refused as
    // well.
    for (int i = 0; i < MAZE_CELLS; i++)
        if (IsOpen(t[i]) && !reach[i]) return Fail(error, CellName(i) + ": the player cannot reach it");

    auto faces = [&](int i) {
        int r = i / MAZE_COLUMNS, c = i % MAZE_COLUMNS;
        return (r > 0 && IsOpen(t[i - MAZE_COLUMNS])) || (r < MAZE_ROWS - 1 && IsOpen(t[i + MAZE_COLUMNS])) ||
               (c > 0 && IsOpen(t[i - 1])) || (c < MAZE_COLUMNS - 1 && IsOpen(t[i + 1]));
    };
    for (int i = 0; i < MAZE_CELLS; i++) {
        // The gate is left out because WallPieceCode gives only 2..16 and could never match its
        // type.
        if (blocking[i] && t[i] != MAZE_GATE_TYPE && t[i] != WallPieceCode(blocking, i))
            return Fail(error, CellName(i) + ": wall piece does not match its neighbours");
        int32_t v = maze.view[i];
        if (v < 0 || v > 13) return Fail(error, CellName(i) + ": view code outside 0..13");
        // Code 0 is plain wall and may stand anywhere, even on open cells; the tests below are for
        // the other codes.
        if (v == 0) continue;
        if (!blocking[i]) return Fail(error, CellName(i) + ": a view code on an open cell never shows");
        if (!faces(i)) return Fail(error, CellName(i) + ": a view code on a wall no open cell faces");
        std::string why;
        if (!OverlayFits(maze, i, &why)) return Fail(error, CellName(i) + ": " + why);
    }
    // Whether the block of cells within `radius` of `centre` holds the view
    // code, and whether it has a wall a sign can go on at all.
    auto codeNear = [&](int centre, int radius, int32_t code) {
        int r0 = centre / MAZE_COLUMNS, c0 = centre % MAZE_COLUMNS;
        for (int r = r0 - radius; r <= r0 + radius; r++)
            for (int c = c0 - radius; c <= c0 + radius; c++)
                if (r >= 0 && r < MAZE_ROWS && c >= 0 && c < MAZE_COLUMNS &&
                    maze.view[r * MAZE_COLUMNS + c] == code)
                    return true;
        return false;
    };
    // Looks for a wall that could carry the tunnel sign, so that a sign is demanded only where one
    // is possible.
    auto signSpotNear = [&](int centre, int radius) {
        int r0 = centre / MAZE_COLUMNS, c0 = centre % MAZE_COLUMNS;
        for (int r = r0 - radius; r <= r0 + radius; r++)
            for (int c = c0 - radius; c <= c0 + radius; c++) {
                // j is only a valid index once the bounds in the next condition have passed; they
                // are tested before blocking and faces use it.
                int j = r * MAZE_COLUMNS + c;
                if (r < 0 || r >= MAZE_ROWS || c < 0 || c >= MAZE_COLUMNS || !blocking[j] || !faces(j))
                    continue;
                // The sign is tried on a copy, since the maze is const. It replaces whatever code
                // the wall has, so a wall already used for a picture still counts as a possible
                // place.
                Maze trial = maze;
                trial.view[j] = 6;
                if (OverlayFits(trial, j, nullptr)) return true;
            }
        return false;
    };
    // A tunnel sign within two cells of the cell beside each mouth, unless
    // no wall there can carry one.
    for (int beside : {MAZE_LEFT_MOUTH + 1, MAZE_RIGHT_MOUTH - 1})
        if (!codeNear(beside, 2, 6) && signSpotNear(beside, 2))
            return Fail(error, "the tunnel mouth at cell " +
                                   std::to_string(beside == MAZE_LEFT_MOUTH + 1 ? MAZE_LEFT_MOUTH
                                                                                : MAZE_RIGHT_MOUTH) +
                                   " needs a tunnel sign within two cells of " + CellName(beside));
    // Within two cells of cell 109 means rows 3..7 and columns 7..11. Unlike the tunnel sign, this
    // one has no exception for a lack of suitable walls.
    if (!codeNear(MAZE_GATE, 2, 5)) return Fail(error, "the gate needs an exit sign within two cells of it");
    return 1;
}

// Kept apart from CheckMaze: ParseMaze accepts a sparsely decorated maze, while CompileMaze does
// not. Plain walls (0) and the exit and tunnel signs (5 and 6) count towards neither minimum.
int CheckDecoration(const Maze& maze, std::string* error) {
    int pictures = 0, alternatives = 0;
    for (int i = 0; i < MAZE_CELLS; i++) {
        if (maze.view[i] >= 7 && maze.view[i] <= 13) pictures++;
        if (maze.view[i] >= 1 && maze.view[i] <= 4) alternatives++;
    }
    if (pictures < MAZE_MIN_PICTURES)
        return Fail(error, "only " + std::to_string(pictures) + " wall pictures (at least " +
                               std::to_string(MAZE_MIN_PICTURES) + ", views 1..7)");
    if (alternatives < MAZE_MIN_ALTERNATIVES)
        return Fail(error, "only " + std::to_string(alternatives) + " alternative wall textures (at least " +
                               std::to_string(MAZE_MIN_ALTERNATIVES) + ", views N S E W)");
    return 1;
}

// Compares the cell types only, so a maze that differs from an earlier one just in its view codes
// is still the same. The result is a level number from 1, which leaves 0 free for "none".
int SameMazeAs(const std::vector<Maze>& mazes, int count, const Maze& maze) {
    for (int m = 0; m < count && m < static_cast<int>(mazes.size()); m++)
        if (!std::memcmp(mazes[m].type, maze.type, sizeof(Maze::type))) return m + 1;
    return 0;
}

// n counts from 0 and the slot must already exist in mazes. The twin search covers only the slots
// before n, so levels have to be compiled in order for every pair to be compared.
int CompileMaze(const std::string& text, std::vector<Maze>* mazes, int n, std::string* error) {
    Maze& maze = (*mazes)[n];
    if (!ParseMaze(text, &maze, error) || !CheckDecoration(maze, error)) return 0;
    if (const int twin = SameMazeAs(*mazes, n, maze)) {
        if (error) *error = "the same maze as level " + std::to_string(twin);
        return 0;
    }
    return 1;
}

// Gives 300 records of x, y and type, 3600 bytes, in the layout TakeFloorFile reads. Cell 109 (row
// 5, column 9) gets x = 288 and y = 160.
std::vector<uint8_t> EncodeFloorFile(const Maze& maze) {
    std::vector<uint8_t> out;
    out.reserve(MAZE_CELLS * 12);
    for (int i = 0; i < MAZE_CELLS; i++) {
        PutInt32(&out, (i % MAZE_COLUMNS) * 32);
        PutInt32(&out, (i / MAZE_COLUMNS) * 32);
        PutInt32(&out, maze.type[i]);
    }
    return out;
}

// Gives 1200 bytes, row by row, and LoadWallMap refuses a pack's wall data of any other size. Cell
// 109 lands at byte 436, which is the 80 * 5 + 4 * 9 that TakeWallFile reads.
std::vector<uint8_t> EncodeWallFile(const Maze& maze) {
    std::vector<uint8_t> out;
    out.reserve(MAZE_CELLS * 4);
    for (int i = 0; i < MAZE_CELLS; i++) PutInt32(&out, maze.view[i]);
    return out;
}
