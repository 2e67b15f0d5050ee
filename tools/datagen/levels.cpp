// The 30 mazes: data/levels/lvlNN.txt compiled to Levels/Lvl%d.flr and
// Levels/Lvl%d.3DD, and a contact sheet of their maps.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bmpfile.h"
#include "datagen.h"
#include "maze/maze.h"

namespace {

// Level numbers in the file names run from 1 to kLevels, while the maze vectors count from 0,
// hence the n - 1 in the loops below.
const int kLevels = 30;

// Binary mode matters because ReadCompiledMazes also loads the compiled files through this and
// checks their exact sizes. A failed open returns 0 and leaves *text alone; an empty file gives an
// empty string and 1.
int ReadText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::ostringstream ss;
    ss << in.rdbuf();
    *text = ss.str();
    return 1;
}

int WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    // A failed open needs no check of its own: writing to a stream that did not open leaves it in
    // the failed state, which the test below catches.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
        return 0;
    }
    return 1;
}

// All 30 mazes from their sources; 0 after printing why.
int CompileMazes(const std::string& dataDir, std::vector<Maze>* mazes) {
    // CompileMaze gets the whole vector and an index rather than one maze, so the vector has its
    // full size before the first call.
    mazes->assign(kLevels, Maze{});
    for (int n = 1; n <= kLevels; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "lvl%02d.txt", n);
        std::string path = dataDir + "/levels/" + name, text, error;
        if (!ReadText(path, &text)) {
            std::fprintf(stderr, "datagen: cannot read %s\n", path.c_str());
            return 0;
        }
        if (!CompileMaze(text, mazes, n - 1, &error)) {
            std::fprintf(stderr, "datagen: %s: %s\n", path.c_str(), error.c_str());
            return 0;
        }
    }
    return 1;
}

// Reads back the compiled files of the current folder (for a sheet made
// where no sources are at hand).
int ReadCompiledMazes(std::vector<Maze>* mazes) {
    mazes->assign(kLevels, Maze{});
    for (int n = 1; n <= kLevels; n++) {
        char flr[32], dd[32];
        std::snprintf(flr, sizeof flr, "Levels/Lvl%d.flr", n);
        std::snprintf(dd, sizeof dd, "Levels/Lvl%d.3DD", n);
        std::string a, b;
        // A floor file holds 12 bytes for each of the 300 cells and a wall file 4, which makes
        // 3600 and 1200. Once the sizes match, the furthest read, at 12 * 299 + 8, ends on the
        // last byte.
        if (!ReadText(flr, &a) || !ReadText(dd, &b) || a.size() != 3600 || b.size() != 1200) {
            std::fprintf(stderr, "datagen: no maze sources and no compiled %s\n", flr);
            return 0;
        }
        // Joins four bytes, lowest first, so 17, 0, 0, 0 gives 17. The inner cast to uint8_t keeps
        // a byte above 127 from spreading its sign over the higher bits.
        auto get = [](const std::string& s, size_t at) {
            uint32_t u = 0;
            for (int k = 0; k < 4; k++)
                u |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + k])) << (8 * k);
            return static_cast<int32_t>(u);
        };
        // The type is the third integer of a cell's record, so cell 1 is read at offset 20. The
        // pellets count is not rebuilt and stays 0; the sheet does not use it.
        for (int i = 0; i < MAZE_CELLS; i++) {
            (*mazes)[n - 1].type[i] = get(a, 12 * i + 8);
            (*mazes)[n - 1].view[i] = get(b, 4 * i);
        }
    }
    return 1;
}

// --- the contact sheet ---------------------------------------------------

struct Canvas {
    RgbImage img;
    // Clips pixel by pixel, so a rectangle may stick out of the picture, but img.rgb must already
    // have its full size. Colours are 0xRRGGBB.
    void Fill(int x0, int y0, int w, int h, uint32_t rgb) {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) {
                if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
                uint8_t* p = &img.rgb[3 * (static_cast<size_t>(y) * img.width + x)];
                p[0] = rgb >> 16;
                p[1] = (rgb >> 8) & 255;
                p[2] = rgb & 255;
            }
    }
};

// A 3x5 pixel font for the level numbers.
const char* const kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                 "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                 "111101111101111", "111101111001111"};

// Each digit is 3 x 5 blocks and the next starts 4 blocks on, so scale 2 gives digits of 6 x 10
// pixels, 8 apart. The value must not be negative, as kDigits has no minus sign.
void DrawNumber(Canvas* cv, int x, int y, int value, int scale, uint32_t rgb) {
    std::string s = std::to_string(value);
    for (char ch : s) {
        const char* g = kDigits[ch - '0'];
        for (int k = 0; k < 15; k++)
            if (g[k] == '1') cv->Fill(x + (k % 3) * scale, y + (k / 3) * scale, scale, scale, rgb);
        x += 4 * scale;
    }
}

void DrawMaze(Canvas* cv, const Maze& m, int ox, int oy, int cell) {
    const uint32_t kFloor = 0x101820, kWall = 0x3070ff, kMass = 0x1c3c90, kPellet = 0xffe070,
                   kGate = 0xe03030, kMouth = 0x30e0e0;
    cv->Fill(ox, oy, MAZE_COLUMNS * cell, MAZE_ROWS * cell, kFloor);
    int half = cell / 2, th = cell / 5 > 1 ? cell / 5 : 2;
    for (int i = 0; i < MAZE_CELLS; i++) {
        int x = ox + (i % MAZE_COLUMNS) * cell, y = oy + (i / MAZE_COLUMNS) * cell, t = m.type[i];
        int cx = x + half - th / 2, cy = y + half - th / 2;
        if (t == MAZE_PELLET) cv->Fill(x + half - 1, y + half - 1, 2, 2, kPellet);
        if (i == MAZE_LEFT_MOUTH || i == MAZE_RIGHT_MOUTH) cv->Fill(x + 2, y + 2, cell - 4, cell - 4, kMouth);
        if (t == MAZE_GATE_TYPE) cv->Fill(x, cy - 1, cell, th + 2, kGate);
        // Only wall pieces go on from here, which also keeps t inside kConn. The gate, type 17,
        // leaves too, so its view mark has to be drawn after the loop.
        if (t < 2 || t > 16) continue;
        // Connections of each piece: N, E, S, W.
        static const char* const kConn[17] = {"",     "",     "0101", "1010", "0110", "0011",
                                              "1100", "1001", "1111", "0111", "1101", "1110",
                                              "1011", "0000", "",     "",     "1111"};
        std::string conn = kConn[t];
        // An end piece points at the neighbour that blocks. The column test keeps i + 1 from
        // wrapping to the first cell of the next row.
        if (t == 14)
            conn = (i % MAZE_COLUMNS < MAZE_COLUMNS - 1 && MazeBlocking(m.type[i + 1])) ? "0100" : "0001";
        // The same for vertical ends; the row test keeps the index from running past the last
        // cell.
        if (t == 15)
            conn = (i / MAZE_COLUMNS < MAZE_ROWS - 1 && MazeBlocking(m.type[i + MAZE_COLUMNS])) ? "0010"
                                                                                                : "1000";
        if (t == 16) cv->Fill(x, y, cell, cell, kMass);
        // The centre square comes first, so piece 13, which has no arms, still shows as a post.
        cv->Fill(cx, cy, th, th, kWall);
        if (conn[0] == '1') cv->Fill(cx, y, th, half, kWall);
        // The east and south arms run from the centre line to the cell's far edge, 12 - 5 = 7
        // pixels with cell 12, so they meet the neighbour's arm without a gap.
        if (conn[1] == '1') cv->Fill(cx, cy, cell - (cx - x), th, kWall);
        if (conn[2] == '1') cv->Fill(cx, cy, th, cell - (cy - y), kWall);
        if (conn[3] == '1') cv->Fill(x, cy, half, th, kWall);
        // The 3D view's codes as small marks in the corner.
        int v = m.view[i];
        uint32_t mark = v == 5 ? 0x40ff40 : v == 6 ? 0x30e0e0 : v >= 7 ? 0xff40ff : v >= 1 ? 0xff9020 : 0;
        if (mark) cv->Fill(x + 1, y + 1, cell / 3, cell / 3, mark);
    }
    // Column 9 and row 5 are the gate's own cell: 5 * 20 + 9 = 109.
    if (m.type[MAZE_GATE] == MAZE_GATE_TYPE && m.view[MAZE_GATE] == 5)
        cv->Fill(ox + 9 * cell + 1, oy + 5 * cell + 1, cell / 3, cell / 3, 0x40ff40);
    // Where the overhead map's blast panel (80 x 32 at 214, 192) and its three
    // icons (32 wide from x = 293, 35 apart) lie: nothing to find goes there.
    const int left = ox + 214 * cell / 32, right = ox + (293 + 2 * 35 + 32) * cell / 32;
    // Multiplying before dividing matters, since cell / 32 alone is 0 in integers. With cell 12
    // the frame spans 80 to 148 across and 72 to 84 down from the map's corner.
    const int top = oy + 192 * cell / 32, bottom = oy + 224 * cell / 32;
    const uint32_t kPanel = 0xff5040;
    cv->Fill(left, top, right - left, 1, kPanel);
    cv->Fill(left, bottom - 1, right - left, 1, kPanel);
    cv->Fill(left, top, 1, bottom - top, kPanel);
    cv->Fill(right - 1, top, 1, bottom - top, kPanel);
}

}  // namespace

int GenerateLevels(const std::string& dataDir, const std::string& outDir) {
    std::vector<Maze> mazes;
    // All mazes compile before the folder is made, so a faulty source stops the run before any
    // level file is written.
    if (!CompileMazes(dataDir, &mazes)) return 0;
    std::error_code ec;
    std::filesystem::create_directories(outDir + "/Levels", ec);
    if (ec) {
        std::fprintf(stderr, "datagen: cannot create %s/Levels\n", outDir.c_str());
        return 0;
    }
    for (int n = 1; n <= kLevels; n++) {
        char flr[32], dd[32];
        std::snprintf(flr, sizeof flr, "/Levels/Lvl%d.flr", n);
        std::snprintf(dd, sizeof dd, "/Levels/Lvl%d.3DD", n);
        if (!WriteBytes(outDir + flr, EncodeFloorFile(mazes[n - 1])) ||
            !WriteBytes(outDir + dd, EncodeWallFile(mazes[n - 1])))
            return 0;
    }
    return 1;
}

int WriteLevelSheets(const std::string& dataDir, const std::string& sheetDir) {
    std::vector<Maze> mazes;
    std::error_code ec;
    // The first source file alone decides the way: if it exists, all sources must compile.
    // Otherwise the compiled files are read from the current folder, not from dataDir.
    if (std::filesystem::exists(dataDir + "/levels/lvl01.txt", ec)) {
        if (!CompileMazes(dataDir, &mazes)) return 0;
    } else if (!ReadCompiledMazes(&mazes)) {
        return 0;
    }
    std::filesystem::create_directories(sheetDir, ec);
    return WriteMazeSheet(mazes, sheetDir + "/mazes.bmp");
}

int WriteMazeSheet(const std::vector<Maze>& mazes, const std::string& path) {
    const int count = static_cast<int>(mazes.size());
    const int cell = 12, mapW = MAZE_COLUMNS * cell, mapH = MAZE_ROWS * cell, gap = 14, label = 16;
    // 30 mazes give 6 columns and 5 rows, 4 mazes one row of 4. An empty list still gets one
    // column, which avoids a division by zero and leaves a plain grey strip.
    const int perRow = count < 1 ? 1 : count < 6 ? count : 6, rows = (count + perRow - 1) / perRow;
    Canvas cv;
    // Rounds the width up to a multiple of 4, so the bitmap's rows need no padding: six columns
    // take 6 * 254 + 14 = 1538, which becomes 1540.
    cv.img.width = (perRow * (mapW + gap) + gap + 3) / 4 * 4;
    cv.img.height = rows * (mapH + gap + label) + gap;
    cv.img.rgb.assign(static_cast<size_t>(cv.img.width) * cv.img.height * 3, 0);
    cv.Fill(0, 0, cv.img.width, cv.img.height, 0x303030);
    for (int n = 1; n <= count; n++) {
        int col = (n - 1) % perRow, row = (n - 1) / perRow;
        int ox = gap + col * (mapW + gap), oy = gap + row * (mapH + gap + label);
        DrawNumber(&cv, ox, oy, n, 2, 0xffffff);
        DrawMaze(&cv, mazes[n - 1], ox, oy + label, cell);
    }
    return WriteBmp24(path, cv.img);
}
