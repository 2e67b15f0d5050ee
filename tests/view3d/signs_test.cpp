// Every lettered sign of the 30 generated mazes, seen in the wall caster from
// the cell in front of each face: the lettering runs left to right on screen.
// The sign pictures are stored mirrored (the data generator's tests prove
// it), so a face reads right when the picture's columns run right to left
// across the screen.  The overlays here carry their column in every pixel.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_bytes.h"

#include "view_fixture.h"

namespace {

using namespace viewtest;

using testcommon::ReadFile;

using testcommon::Int;

bool Lettered(int32_t code) {
    return code == WALL_EXIT_SIGN || code == WALL_PORTAL_SIGN || code == WALL_PICTURE + 5;
}

int32_t OverlayId(int32_t code) {
    return code == WALL_EXIT_SIGN ? ID_EXIT_SIGN : code == WALL_PORTAL_SIGN ? ID_PORTAL_SIGN : ID_PICTURE;
}

class SignsTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // Overlays with no transparent pixel: every column of the face shows
        // the overlay's own column.
        MakeImage(&gExitSignTex, 256, 256, WallTexelK, ID_EXIT_SIGN);
        MakeImage(&gPortalSignTex, 256, 256, WallTexelK, ID_PORTAL_SIGN);
        MakeImage(&gPictureTex[5], 256, 256, WallTexelK, ID_PICTURE);
        ASSERT_NE(LockBackBuffer(), nullptr);
    }

    // The generated level n in the grid, the tunnel mouths as the game makes
    // them.  False when its files are missing.
    static bool LoadGenerated(int32_t n) {
        std::vector<uint8_t> flr = ReadFile("Levels/Lvl" + std::to_string(n) + ".flr");
        std::vector<uint8_t> dd = ReadFile("Levels/Lvl" + std::to_string(n) + ".3DD");
        if (flr.size() != FLOOR_FILE_BYTES || dd.size() != WALL_FILE_BYTES) return false;
        for (int32_t i = 0; i < LEVEL_CELLS; ++i) {
            gLevelGrid[CellRow(i)][CellColumn(i)] = Int(flr, 12 * i + 8);
            WallMap[CellRow(i)][CellColumn(i)] = Int(dd, 4 * i);
        }
        gLevelGrid[7][0] = gLevelGrid[7][19] = CT_PORTAL;
        return true;
    }
};

bool Sees(int32_t row, int32_t col) {
    if (row < 0 || row >= LEVEL_ROWS || col < 0 || col >= LEVEL_COLUMNS) return false;
    const int32_t t = gLevelGrid[row][col];
    return t == CT_FLOOR || t == CT_PELLET || t == CT_PORTAL;
}

TEST_F(SignsTest, EveryLetteredFaceReadsLeftToRightFromTheCellInFrontOfIt) {
    // Faces north, east, south, west of the wall cell: the viewer's cell and
    // the angle it looks at the face with.
    const int32_t dRow[4] = {-1, 0, 1, 0}, dCol[4] = {0, 1, 0, -1};
    const int32_t look[4] = {960, 1920, 2880, 0};
    const char* const faceName[4] = {"north", "east", "south", "west"};
    int32_t faces = 0;
    std::string wrong;
    for (int32_t n = 1; n <= LEVEL_COUNT; ++n) {
        ASSERT_TRUE(LoadGenerated(n)) << "Levels/Lvl" << n << " missing";
        for (int32_t i = 0; i < LEVEL_CELLS; ++i) {
            const int32_t row = CellRow(i), col = CellColumn(i), code = WallMap[row][col];
            if (!Lettered(code)) continue;
            for (int32_t f = 0; f < 4; ++f) {
                const int32_t vr = row + dRow[f], vc = col + dCol[f];
                if (!Sees(vr, vc)) continue;
                ++faces;
                CastWalls(SceneOf(MakeViewpoint(vc * 32, vr * 32, look[f], LevelBaseOf(n) + vr * 20 + vc)));
                // The face fills the view; read the overlay's column across
                // the horizon row.
                bool whole = true, reversed = true;
                int32_t previous = 256;
                for (int32_t pair = 0; pair < 320; ++pair) {
                    const uint16_t p = Pixel(2 * pair, 240);
                    if (TexelId(p) != OverlayId(code)) whole = false;
                    if (TexelColumn(p) > previous) reversed = false;
                    previous = TexelColumn(p);
                }
                const int32_t first = TexelColumn(Pixel(0, 240)), last = TexelColumn(Pixel(638, 240));
                if (!whole || !reversed || first - last < 100)
                    wrong += " level " + std::to_string(n) + " cell " + std::to_string(i) + " " +
                             faceName[f] + " face (columns " + std::to_string(first) + ".." +
                             std::to_string(last) + ")";
            }
        }
    }
    EXPECT_EQ(wrong, "");
    EXPECT_GE(faces, 60);  // three signs a level, nearly all seen from one side
}

}  // namespace
