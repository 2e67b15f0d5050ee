// The 30 compiled mazes (Levels/ in the build folder, after generation)
// checked against the rules of the game, and the maze compiler's refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_bytes.h"

#include "maze/maze.h"

namespace {

const int kCols = 20, kRows = 15, kCells = 300;

using testcommon::ReadFile;

using testcommon::Int;

struct Level {
    int32_t x[kCells], y[kCells], type[kCells], view[kCells];
};

bool Load(int n, Level* lv) {
    std::vector<uint8_t> flr = ReadFile("Levels/Lvl" + std::to_string(n) + ".flr");
    std::vector<uint8_t> dd = ReadFile("Levels/Lvl" + std::to_string(n) + ".3DD");
    if (flr.size() != 3600 || dd.size() != 1200) return false;
    for (int i = 0; i < kCells; i++) {
        lv->x[i] = Int(flr, 12 * i);
        lv->y[i] = Int(flr, 12 * i + 4);
        lv->type[i] = Int(flr, 12 * i + 8);
        lv->view[i] = Int(dd, 4 * i);
    }
    return true;
}

bool Open(int32_t t) { return t == 0 || t == 1; }
bool Blocks(int32_t t) { return t >= 2 && t <= 17; }

// The wall piece of a cell from its blocking neighbours N, E, S, W (off-grid
// cells do not block), as the atlas draws them.
int32_t ExpectedPiece(const Level& lv, int i) {
    int r = i / kCols, c = i % kCols;
    auto wall = [&](int rr, int cc) {
        return rr >= 0 && rr < kRows && cc >= 0 && cc < kCols && Blocks(lv.type[rr * kCols + cc]);
    };
    int n = wall(r - 1, c), e = wall(r, c + 1), s = wall(r + 1, c), w = wall(r, c - 1);
    static const int32_t kByMask[16] = {
        // index: n + 2e + 4s + 8w
        13, 15, 14, 6, 15, 3, 4, 11, 14, 7, 2, 10, 5, 12, 9, 8,
    };
    int32_t code = kByMask[n + 2 * e + 4 * s + 8 * w];
    if (code == 8 && wall(r - 1, c - 1) && wall(r - 1, c + 1) && wall(r + 1, c - 1) && wall(r + 1, c + 1))
        code = 16;
    return code;
}

// The player's moves from the start cell 159: sideways into floor, pellet
// or a tunnel mouth, up and down only into floor or pellet; the mouths lead
// to each other.
std::vector<bool> Reach(const Level& lv) {
    std::vector<bool> seen(kCells, false);
    std::vector<int> todo{159};
    seen[159] = true;
    auto mouth = [](int i) { return i == 140 || i == 159; };
    while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        std::vector<int> next;
        if (i % kCols > 0 && (Open(lv.type[i - 1]) || mouth(i - 1))) next.push_back(i - 1);
        if (i % kCols < kCols - 1 && (Open(lv.type[i + 1]) || mouth(i + 1))) next.push_back(i + 1);
        if (i >= kCols && !mouth(i - kCols) && Open(lv.type[i - kCols])) next.push_back(i - kCols);
        if (i < kCells - kCols && !mouth(i + kCols) && Open(lv.type[i + kCols])) next.push_back(i + kCols);
        if (i == 140) next.push_back(159);
        if (i == 159) next.push_back(140);
        for (int m : next)
            if (!seen[m]) seen[m] = true, todo.push_back(m);
    }
    return seen;
}

bool FacesOpen(const Level& lv, int i) {
    int r = i / kCols, c = i % kCols;
    return (r > 0 && Open(lv.type[i - kCols])) || (r < kRows - 1 && Open(lv.type[i + kCols])) ||
           (c > 0 && Open(lv.type[i - 1])) || (c < kCols - 1 && Open(lv.type[i + 1]));
}

// The cells at most `radius` rows and columns from `centre`.
std::vector<int> Block(int centre, int radius) {
    std::vector<int> cells;
    int r0 = centre / kCols, c0 = centre % kCols;
    for (int r = r0 - radius; r <= r0 + radius; r++)
        for (int c = c0 - radius; c <= c0 + radius; c++)
            if (r >= 0 && r < kRows && c >= 0 && c < kCols) cells.push_back(r * kCols + c);
    return cells;
}

bool CodeNear(const Level& lv, int centre, int radius, int32_t code) {
    for (int i : Block(centre, radius))
        if (lv.view[i] == code) return true;
    return false;
}

Maze AsMaze(const Level& lv) {
    Maze m;
    for (int i = 0; i < kCells; i++) m.type[i] = lv.type[i], m.view[i] = lv.view[i];
    return m;
}

// Every face of cell i that an open cell sees shows a lettered picture
// reading left to right (the pictures are stored mirrored), and a tunnel
// sign's arrow towards its mouth.
bool ReadsRight(const Maze& m, int i) {
    for (int face = 0; face < 4; face++) {
        if (MazeFaceViewer(m, i, face) < 0) continue;
        if (MazeFaceColumnOrder(m, i, face) != -1) return false;
        if (m.view[i] == 6 && MazeFaceMouthSide(i, face) != MAZE_TUNNEL_ARROW) return false;
    }
    return true;
}

// A tunnel sign within two cells of the cell beside a mouth, or no wall
// there a sign could go on and read right.
bool TunnelSignBy(const Level& lv, int beside) {
    if (CodeNear(lv, beside, 2, 6)) return true;
    Maze m = AsMaze(lv);
    for (int i : Block(beside, 2)) {
        if (!Blocks(lv.type[i]) || !FacesOpen(lv, i) || (lv.view[i] >= 5 && lv.view[i] != 6)) continue;
        Maze trial = m;
        trial.view[i] = 6;
        if (ReadsRight(trial, i)) return false;
    }
    return true;
}

}  // namespace

class CompiledLevel : public ::testing::TestWithParam<int> {};

TEST_P(CompiledLevel, KeepsEveryRuleOfTheGame) {
    const int n = GetParam();
    Level lv;
    ASSERT_TRUE(Load(n, &lv)) << "Levels/Lvl" << n << " missing or of the wrong size";
    int pellets = 0, gates = 0;
    for (int i = 0; i < kCells; i++) {
        int r = i / kCols, c = i % kCols;
        EXPECT_EQ(lv.x[i], c * 32) << i;
        EXPECT_EQ(lv.y[i], r * 32) << i;
        ASSERT_GE(lv.type[i], 0) << i;
        ASSERT_LE(lv.type[i], 17) << i;
        pellets += lv.type[i] == 1;
        gates += lv.type[i] == 17;
        bool border = r == 0 || r == kRows - 1 || c == 0 || c == kCols - 1;
        if (i == 140 || i == 159) {
            EXPECT_EQ(lv.type[i], 0) << "tunnel mouth " << i;
        } else if (border) {
            EXPECT_TRUE(Blocks(lv.type[i])) << "border hole at " << i;
        }
    }
    EXPECT_TRUE(Open(lv.type[89]));
    EXPECT_TRUE(Open(lv.type[141]));
    EXPECT_TRUE(Open(lv.type[158]));
    EXPECT_EQ(lv.type[109], 17);
    EXPECT_EQ(gates, 1);
    EXPECT_GE(pellets, 111) << "all three bonus items need 110 - level pellets left";

    // Every open cell, every pellet among them, is reachable; the enemies
    // can leave their home.
    std::vector<bool> reach = Reach(lv);
    for (int i = 0; i < kCells; i++)
        if (Open(lv.type[i])) {
            EXPECT_TRUE(reach[i]) << "unreachable cell " << i;
        }
    EXPECT_TRUE(Open(lv.type[69]) || Open(lv.type[88]) || Open(lv.type[90]));
    for (int c = 6; c <= 12; c++)
        EXPECT_TRUE(Blocks(lv.type[6 * kCols + c])) << "open under the map panel at " << 120 + c;

    for (int i = 0; i < kCells; i++) {
        int32_t t = lv.type[i], v = lv.view[i];
        if (t >= 2 && t <= 16) {
            EXPECT_EQ(t, ExpectedPiece(lv, i)) << "wall piece at " << i;
        }
        EXPECT_GE(v, 0) << i;
        EXPECT_LE(v, 13) << i;
        if (Open(t) || i == 140 || i == 159) {
            EXPECT_EQ(v, 0) << "view code on open cell " << i;
        }
        if (v != 0) {
            EXPECT_TRUE(FacesOpen(lv, i)) << "view code on a wall nobody sees at " << i;
        }
    }
    EXPECT_TRUE(TunnelSignBy(lv, 141)) << "tunnel sign by the left mouth";
    EXPECT_TRUE(TunnelSignBy(lv, 158)) << "tunnel sign by the right mouth";
    EXPECT_TRUE(CodeNear(lv, 109, 2, 5)) << "exit sign by the gate";
}

INSTANTIATE_TEST_SUITE_P(AllThirty, CompiledLevel, ::testing::Range(1, 31));

// The 3D view mirrors the columns of the faces seen looking down or left on
// the map, and those of some corner and T pieces: every sign or picture shows
// whole on every face an open cell sees, and lettering reads left to right.
TEST(CompiledLevels, SignsAndPicturesShowWholeAndLetteringReadsRight) {
    std::string offenders;
    for (int n = 1; n <= 30; n++) {
        Level lv;
        ASSERT_TRUE(Load(n, &lv)) << n;
        Maze m = AsMaze(lv);
        for (int i = 0; i < kCells; i++) {
            int32_t v = lv.view[i];
            if (v < 5 || v > 13) continue;
            bool whole = true;
            for (int face = 0; face < 4; face++)
                if (MazeFaceViewer(m, i, face) >= 0 && MazeFaceColumnOrder(m, i, face) == 0) whole = false;
            if (!whole || (MazeLetteredCode(v) && !ReadsRight(m, i)))
                offenders += " level " + std::to_string(n) + " cell " + std::to_string(i) + " (code " +
                             std::to_string(v) + ")";
        }
    }
    EXPECT_EQ(offenders, "");
}

TEST(CompiledLevels, NoTwoMazesAlikeAndEveryWorldDecorated) {
    std::vector<std::vector<int32_t>> seen;
    for (int n = 1; n <= 30; n++) {
        Level lv;
        ASSERT_TRUE(Load(n, &lv)) << n;
        std::vector<int32_t> types(lv.type, lv.type + kCells);
        for (size_t m = 0; m < seen.size(); m++)
            EXPECT_NE(types, seen[m]) << "levels " << m + 1 << " and " << n;
        seen.push_back(types);
        int pictures = 0, alternatives = 0;
        for (int i = 0; i < kCells; i++) {
            pictures += lv.view[i] >= 7;
            alternatives += lv.view[i] >= 1 && lv.view[i] <= 4;
        }
        EXPECT_GE(pictures, 3) << n;
        EXPECT_GE(alternatives, 4) << n;
    }
}

// --- the compiler's refusals ---------------------------------------------

namespace {

// A valid maze: pillars on the even rows and columns, the gate at 109, the
// tunnel signs and the exit sign in place.
std::vector<std::string> GoodCells() {
    std::vector<std::string> rows(kRows, std::string(kCols, '.'));
    for (int r = 0; r < kRows; r++)
        for (int c = 0; c < kCols; c++)
            if (r == 0 || r == kRows - 1 || c == 0 || c == kCols - 1 || (r % 2 == 0 && c % 2 == 0))
                rows[r][c] = '#';
    rows[7][0] = rows[7][19] = '=';
    rows[5][9] = 'G';
    rows[5][8] = rows[5][10] = '#';                  // the gate seen only from above
    for (int c = 6; c <= 12; c++) rows[6][c] = '#';  // under the map's blast panel
    rows[4][9] = ' ';
    return rows;
}

std::vector<std::string> GoodViews() {
    std::vector<std::string> rows(kRows, std::string(kCols, '-'));
    rows[9][0] = 'T';  // seen from the east, the left mouth to the viewer's right
    rows[5][9] = 'X';  // on the gate, seen from above
    return rows;
}

std::string Text(const std::vector<std::string>& cells, const std::vector<std::string>& views) {
    std::string t = "# a test maze\ncells\n";
    for (const std::string& r : cells) t += r + "\n";
    t += "views\n";
    for (const std::string& r : views) t += r + "\n";
    return t;
}

}  // namespace

TEST(MazeCompiler, AcceptsAGoodMazeAndPicksItsPieces) {
    Maze m;
    std::string error;
    ASSERT_EQ(ParseMaze(Text(GoodCells(), GoodViews()), &m, &error), 1) << error;
    EXPECT_EQ(m.type[0], 4);             // top-left corner: E and S
    EXPECT_EQ(m.type[19], 5);            // top-right: W and S
    EXPECT_EQ(m.type[14 * 20], 6);       // bottom-left: N and E
    EXPECT_EQ(m.type[14 * 20 + 19], 7);  // bottom-right: N and W
    EXPECT_EQ(m.type[1], 2);             // the top row
    EXPECT_EQ(m.type[20], 3);            // the left column
    EXPECT_EQ(m.type[6 * 20], 15);       // above the left mouth: a stub (the mouth is open)
    EXPECT_EQ(m.type[2 * 20 + 2], 13);   // a pillar
    EXPECT_EQ(m.type[109], 17);          // the gate
    EXPECT_EQ(m.type[140], 0);           // a mouth is stored as floor
    EXPECT_EQ(m.type[89], 0);
    EXPECT_EQ(m.type[21], 1);
    EXPECT_EQ(m.view[9 * 20], 6);
    EXPECT_EQ(m.view[109], 5);
    std::vector<uint8_t> flr = EncodeFloorFile(m), dd = EncodeWallFile(m);
    ASSERT_EQ(flr.size(), 3600u);
    ASSERT_EQ(dd.size(), 1200u);
    EXPECT_EQ(Int(flr, 12 * 299), 19 * 32);
    EXPECT_EQ(Int(flr, 12 * 299 + 4), 14 * 32);
    EXPECT_EQ(Int(flr, 12 * 109 + 8), 17);
    EXPECT_EQ(Int(dd, 4 * 109), 5);
}

// How the 3D view lays a picture across a face, from the wall caster's
// texture-column rules: 1 in the picture's order left to right, -1 mirrored.
struct FaceCase {
    const char* what;
    void (*edit)(std::vector<std::string>* cells, std::vector<std::string>* views);
    int cell, face, order;
};

void PrintTo(const FaceCase& f, std::ostream* os) { *os << f.what; }

class FaceOrder : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceOrder, FollowsTheWallCaster) {
    std::vector<std::string> cells = GoodCells(), views = GoodViews();
    if (GetParam().edit) GetParam().edit(&cells, &views);
    Maze m;
    std::string error;
    ASSERT_EQ(ReadMaze(Text(cells, views), &m, &error), 1) << error;
    ASSERT_GE(MazeFaceViewer(m, GetParam().cell, GetParam().face), 0) << "the face is not seen";
    EXPECT_EQ(MazeFaceColumnOrder(m, GetParam().cell, GetParam().face), GetParam().order);
}

// Cell 42 (row 2, column 2) is a pillar in the good maze.
void MakeCornerDownRight(std::vector<std::string>* c, std::vector<std::string>*) {
    (*c)[2][3] = '#', (*c)[3][2] = '#';
}
void MakeCornerDownLeft(std::vector<std::string>* c, std::vector<std::string>*) {
    (*c)[2][1] = '#', (*c)[3][2] = '#';
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FaceOrder,
    ::testing::Values(
        FaceCase{"PlainNorthFaceMirrored", nullptr, 42, MAZE_FACE_NORTH, -1},
        FaceCase{"PlainEastFaceMirrored", nullptr, 42, MAZE_FACE_EAST, -1},
        FaceCase{"PlainSouthFaceInOrder", nullptr, 42, MAZE_FACE_SOUTH, 1},
        FaceCase{"PlainWestFaceInOrder", nullptr, 42, MAZE_FACE_WEST, 1},
        FaceCase{"CornerWithOpenFirstNeighbourKeepsItsOrder", MakeCornerDownRight, 42, MAZE_FACE_NORTH, -1},
        FaceCase{"CornerWithOpenFirstNeighbourOnItsWestFace", MakeCornerDownRight, 42, MAZE_FACE_WEST, 1},
        FaceCase{"CornerWithAWallFirstIsMirroredAgain", MakeCornerDownLeft, 42, MAZE_FACE_NORTH, 1},
        FaceCase{"CornerWithAWallBelowKeepsItsEastFace", MakeCornerDownLeft, 42, MAZE_FACE_EAST, -1},
        FaceCase{"ExitSignUndoesTheCornerAcrossAHorizontalLine",
                 [](auto* c, auto* v) { MakeCornerDownLeft(c, v), (*v)[2][2] = 'X'; }, 42, MAZE_FACE_NORTH,
                 -1},
        FaceCase{"GateSeenFromAbove", nullptr, 109, MAZE_FACE_NORTH, -1}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.what); });

// Which way the nearer tunnel mouth lies on screen from a face, as its
// viewer sees it; the tunnel sign's arrow points right.
TEST(MazeCompiler, TunnelMouthSideOnScreen) {
    const struct {
        int cell, face, side;
    } kCases[] = {
        {9 * 20, MAZE_FACE_EAST, 1},         // below the left mouth, seen looking left: north is on the right
        {5 * 20, MAZE_FACE_EAST, -1},        // above it: the mouth is on the left
        {8 * 20 + 2, MAZE_FACE_NORTH, 1},    // seen looking down the map: west is on the right
        {8 * 20 + 17, MAZE_FACE_NORTH, -1},  // by the right mouth: east is on the left
        {9 * 20 + 17, MAZE_FACE_WEST, -1},   // seen looking right: south is on the right, the mouth north
        {8 * 20, MAZE_FACE_NORTH, 0},        // straight under the mouth
    };
    for (const auto& k : kCases)
        EXPECT_EQ(MazeFaceMouthSide(k.cell, k.face), k.side) << k.cell << " " << k.face;
}

struct BadMaze {
    const char* what;
    void (*edit)(std::vector<std::string>* cells, std::vector<std::string>* views);
};

void PrintTo(const BadMaze& b, std::ostream* os) { *os << b.what; }

class MazeRefusal : public ::testing::TestWithParam<BadMaze> {};

TEST_P(MazeRefusal, ExplainsWhy) {
    std::vector<std::string> cells = GoodCells(), views = GoodViews();
    GetParam().edit(&cells, &views);
    Maze m;
    std::string error;
    EXPECT_EQ(ParseMaze(Text(cells, views), &m, &error), 0);
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MazeRefusal,
    ::testing::Values(
        BadMaze{"BorderHole", [](auto* c, auto*) { (*c)[0][5] = '.'; }},
        BadMaze{"WalledOffPellet",
                [](auto* c, auto*) { (*c)[1][2] = '#', (*c)[2][1] = '#', (*c)[1][1] = '.'; }},
        BadMaze{"PelletShutBehindTheGate", [](auto* c, auto*) { (*c)[6][9] = '.', (*c)[7][9] = '#'; }},
        BadMaze{"GateMissing", [](auto* c, auto*) { (*c)[5][9] = '.'; }},
        BadMaze{"HomeClosed", [](auto* c, auto*) { (*c)[4][9] = '#'; }},
        BadMaze{"MouthMoved", [](auto* c, auto*) { (*c)[7][0] = '#', (*c)[6][0] = '='; }},
        BadMaze{"TooFewPellets",
                [](auto* c, auto*) {
                    for (int r = 1; r < 14; r++)
                        for (int col = 1; col < 19; col++)
                            if ((*c)[r][col] == '.' && r > 2) (*c)[r][col] = ' ';
                }},
        BadMaze{"ViewCodeOnOpenCell", [](auto*, auto* v) { (*v)[1][1] = '3'; }},
        BadMaze{"ViewCodeOnHiddenWall", [](auto*, auto* v) { (*v)[0][0] = 'N'; }},
        BadMaze{"NoTunnelSign", [](auto*, auto* v) { (*v)[9][0] = '-'; }},
        BadMaze{"NoExitSign", [](auto*, auto* v) { (*v)[5][9] = '-'; }},
        BadMaze{"LetteringOnAFaceSeenInOrder", [](auto*, auto* v) { (*v)[9][0] = '-', (*v)[6][0] = 'T'; }},
        BadMaze{"PosterOnAPillar", [](auto*, auto* v) { (*v)[2][2] = '6'; }},
        BadMaze{"GateSeenFromTheSide", [](auto* c, auto*) { (*c)[5][8] = '.'; }},
        BadMaze{"TunnelArrowAwayFromItsMouth", [](auto*, auto* v) { (*v)[9][0] = '-', (*v)[5][0] = 'T'; }},
        BadMaze{"UnknownCharacter", [](auto* c, auto*) { (*c)[3][3] = '?'; }},
        BadMaze{"ShortRow", [](auto* c, auto*) { (*c)[3].pop_back(); }}),
    [](const ::testing::TestParamInfo<BadMaze>& info) { return std::string(info.param.what); });

// The overhead map's blast panel and its charge icons cover row 6, columns
// 6 to 12: an open cell there (a pellet, or floor the bonus item could land
// on) is refused with the cell named, and its neighbours outside are not.
TEST(MazeCompiler, KeepsTheCellsUnderTheMapPanelWalled) {
    const struct {
        int row, column;
        char ch;
        int accepted;
    } kCases[] = {
        {6, 6, '.', 0}, {6, 7, ' ', 0},  {6, 11, '.', 0}, {6, 12, ' ', 0},  // under the panel
        {6, 5, '.', 1}, {6, 13, '.', 1}, {7, 9, '.', 1},                    // beside and below it
    };
    for (const auto& k : kCases) {
        std::vector<std::string> cells = GoodCells(), views = GoodViews();
        cells[k.row][k.column] = k.ch;
        Maze m;
        std::string error;
        const int cell = k.row * kCols + k.column;
        EXPECT_EQ(ParseMaze(Text(cells, views), &m, &error), k.accepted) << cell << ": " << error;
        if (!k.accepted) {
            const std::string named = "cell " + std::to_string(cell) + " (row " + std::to_string(k.row) +
                                      ", column " + std::to_string(k.column) + ")";
            EXPECT_NE(error.find(named), std::string::npos) << error;
            EXPECT_NE(error.find("blast panel"), std::string::npos) << error;
        }
    }
}

// Every level shows at least three wall pictures and four alternative wall
// textures; the compiler refuses one that falls short and says which.
struct Decoration {
    int pictures, alternatives;
    int accepted;
    const char* reason;  // part of the refusal
};

class MazeDecoration : public ::testing::TestWithParam<Decoration> {};

TEST_P(MazeDecoration, NeedsThreePicturesAndFourAlternativeTextures) {
    const Decoration& d = GetParam();
    std::vector<std::string> views = GoodViews();
    // Pictures along the top wall, alternatives along the bottom one (both
    // face the open row beside them).  Only unlettered pictures: the top
    // wall is seen looking up, where lettering would read backwards.
    for (int k = 0; k < d.pictures; k++) views[0][2 + k] = "123457"[k];
    for (int k = 0; k < d.alternatives; k++) views[14][2 + k] = "NSEWNSEW"[k];
    Maze m;
    std::string error;
    ASSERT_EQ(ParseMaze(Text(GoodCells(), views), &m, &error), 1) << error;
    EXPECT_EQ(CheckDecoration(m, &error), d.accepted);
    if (!d.accepted) {
        EXPECT_NE(error.find(d.reason), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, MazeDecoration,
                         ::testing::Values(Decoration{0, 0, 0, "wall pictures"},
                                           Decoration{2, 4, 0, "only 2 wall pictures"},
                                           Decoration{3, 3, 0, "only 3 alternative"}, Decoration{3, 4, 1, ""},
                                           Decoration{6, 8, 1, ""}));

// Two levels with the same cells are one maze twice, whatever their views;
// only the levels before the one being compiled are looked at.
TEST(MazeCompiler, FindsAMazeThatRepeatsAnEarlierLevel) {
    std::vector<std::string> other = GoodCells();
    other[3][3] = '#';
    std::vector<std::string> views = GoodViews();
    std::vector<Maze> mazes(3);
    std::string error;
    ASSERT_EQ(ParseMaze(Text(GoodCells(), GoodViews()), &mazes[0], &error), 1) << error;
    ASSERT_EQ(ParseMaze(Text(other, GoodViews()), &mazes[1], &error), 1) << error;
    views[0][2] = '1';
    ASSERT_EQ(ParseMaze(Text(GoodCells(), views), &mazes[2], &error), 1) << error;

    EXPECT_EQ(SameMazeAs(mazes, 2, mazes[2]), 1);
    EXPECT_EQ(SameMazeAs(mazes, 1, mazes[1]), 0);
    EXPECT_EQ(SameMazeAs(mazes, 0, mazes[0]), 0);
    EXPECT_EQ(SameMazeAs(mazes, 3, mazes[1]), 2);
}
