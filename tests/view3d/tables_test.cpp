// Projection tables, ray angles and world textures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "view_fixture.h"

namespace {

class TablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The tables are globals shared by the whole process, so a null gCosTable stands for the
        // full set not being built yet.
        if (!gCosTable) BuildProjectionTables();
    }
};

// Entries hold the texture row times 128, so dividing gives the row. n must not exceed the slice
// height the table was built for.
std::vector<int32_t> Rows(const int32_t* table, int32_t n) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(table[i] / 128);
    return v;
}

TEST_F(TablesTest, WallRowsStartOneStepIntoTheTextureAndEndOnRow255) {
    EXPECT_EQ(Rows(gWallRows[1], 1), (std::vector<int32_t>{255}));
    EXPECT_EQ(Rows(gWallRows[2], 2), (std::vector<int32_t>{128, 255}));
    // Entry i is (i + 1) * 256 / h. For h = 4 that gives 64, 128, 192 and 256, and the last is
    // held to 255, the texture's bottom row.
    EXPECT_EQ(Rows(gWallRows[4], 4), (std::vector<int32_t>{64, 128, 192, 255}));
    for (int32_t h = 1; h <= 480; ++h) {
        ASSERT_EQ(gWallRows[h][h - 1], 255 * 128) << h;
        for (int32_t i = 0; i < h; ++i) {
            // The wall tests double an entry and add a column to index a 256-pixel-wide texture,
            // so a remainder here would shift the texel sideways.
            ASSERT_EQ(gWallRows[h][i] % 128, 0);
            ASSERT_LE(gWallRows[h][i], 255 * 128);
            if (i) {
                ASSERT_GE(gWallRows[h][i], gWallRows[h][i - 1]);
            }
        }
    }
}

TEST_F(TablesTest, TallWallRowsShowTheMiddleOfTheTexture) {
    EXPECT_EQ(gTallWallRows[481][0], 0);
    EXPECT_EQ(gTallWallRows[481][479], 255 * 128);
    // A slice of 875 rows loses about 197 above the screen, and 197 * 256 / 875 is about 58. The
    // last visible row, 197 + 479 = 676, lands near 198.
    EXPECT_EQ(gTallWallRows[875][0], 58 * 128);
    EXPECT_EQ(gTallWallRows[875][479], 198 * 128);
    for (int32_t k = 480; k < 880; ++k)
        for (int32_t i = 0; i < 480; ++i) ASSERT_LE(gTallWallRows[k][i], 255 * 128) << k << " " << i;
}

TEST_F(TablesTest, SpriteTexels) {
    // (i + 1) * 512 / s, rounded to nearest and held to 511: 25.6 gives 26, 51.2 gives 51, 76.8
    // gives 77. At s = 479 both of the last two entries reach 511.
    EXPECT_EQ(gSpriteTexels[20][0], 26);
    EXPECT_EQ(gSpriteTexels[20][1], 51);
    EXPECT_EQ(gSpriteTexels[20][2], 77);
    EXPECT_EQ(gSpriteTexels[20][18], 486);
    EXPECT_EQ(gSpriteTexels[20][19], 511);
    EXPECT_EQ(gSpriteTexels[479][476], 510);
    EXPECT_EQ(gSpriteTexels[479][477], 511);
    EXPECT_EQ(gSpriteTexels[479][478], 511);
    for (int32_t s = 1; s <= 480; ++s)
        for (int32_t i = 0; i < s; ++i) {
            ASSERT_LE(gSpriteTexels[s][i], 511);
            ASSERT_EQ(gSpriteRows[s][i], gSpriteTexels[s][i] * 512);
        }
}

TEST_F(TablesTest, RowDistance) {
    // Entry i is 86400 / (i + 1) with 12 fraction bits, so the largest, 353894400, still fits 32
    // bits.
    EXPECT_EQ(gRowDistance[0], 86400 * 4096);
    EXPECT_EQ(gRowDistance[1] * 2, gRowDistance[0]);
    EXPECT_EQ(gRowDistance[239], 86400 / 240 * 4096);
    // The quotient is rounded to single precision before the scaling: 86400 / 7
    // is 12342.857421875 as a float, times 4096 exactly.
    EXPECT_EQ(gRowDistance[6], 50556344);
}

TEST_F(TablesTest, ColumnScaleAndTangent) {
    EXPECT_GT(gColumnScale[320], 39250.0f);
    EXPECT_LT(gColumnScale[320], 39250.01f);
    EXPECT_FLOAT_EQ(gColumnScale[320], 39250.0039f);
    EXPECT_FLOAT_EQ(gColumnScale[319], 39250.0352f);
    // Column 0 lies 320 steps of the 3840-step turn from the centre, which is 30 degrees.
    const double edge = 39250.0 / std::cos(3.141592654 / 6.0);
    EXPECT_NEAR(gColumnScale[0], edge, 15.0);
    EXPECT_NEAR(gColumnScale[640], edge, 15.0);
    // The angles carry an offset of 0.0003272 radians, about a fifth of a step. It adds to the
    // angle on the right and takes from it on the left, so the two edges differ slightly.
    EXPECT_GT(gColumnScale[640], gColumnScale[0]);
    EXPECT_NEAR(gTanTable[320], 0.57779, 0.00001);
    // Single-precision values of double-precision functions of the float angle.
    const float r = static_cast<float>(2.0 * 320 * 3.141592654 / 3840.0 + 0.0003272);
    EXPECT_EQ(gTanTable[320], static_cast<float>(std::tan(static_cast<double>(r))));
    EXPECT_EQ(gCotTable[320], 1.0f / gTanTable[320]);
}

TEST_F(TablesTest, CrossStepsFollowTheRayDirection) {
    EXPECT_GT(gCrossYStep[0], 0.0f);
    EXPECT_GT(gCrossYStep[1919], 0.0f);
    EXPECT_LT(gCrossYStep[1920], 0.0f);
    // Entry 3840 is a full turn plus the offset, where the sine is already positive. The step
    // stays negative because its sign goes by the index.
    EXPECT_LT(gCrossYStep[3840], 0.0f);
    EXPECT_GT(gCrossXStep[959], 0.0f);
    EXPECT_LT(gCrossXStep[960], 0.0f);
    EXPECT_LT(gCrossXStep[2879], 0.0f);
    EXPECT_GT(gCrossXStep[2880], 0.0f);
    // Crossing one 64-unit cell along one axis moves the ray 64 times the tangent along the other.
    EXPECT_FLOAT_EQ(gCrossYStep[480], 64.0f * std::fabs(gTanTable[480]));
    // The offset keeps every entry off the exact axes, where a tangent or a reciprocal would blow
    // up.
    for (int32_t a = 0; a <= 3840; ++a) {
        ASSERT_TRUE(std::isfinite(gTanTable[a]) && std::isfinite(gCotTable[a])) << a;
        ASSERT_TRUE(std::isfinite(gSecTable[a]) && std::isfinite(gCscTable[a])) << a;
    }
}

TEST_F(TablesTest, ColumnToTexel) {
    // c * 256 / 640, truncated: 0.4 and 0.8 give 0, 1.2 and 1.6 give 1. Rounding instead would
    // take column 639, at 255.6, past the last texel.
    const int32_t first[6] = {0, 0, 0, 1, 1, 2};
    for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(gColumnToTexel[c], first[c]) << c;
    EXPECT_EQ(gColumnToTexel[638], 255);
    EXPECT_EQ(gColumnToTexel[639], 255);
}

TEST(RayAngles, WrapAtTheFullTurnAndStepPastTheYAxis) {
    struct Case {
        int32_t view;
        std::vector<std::pair<int32_t, int32_t>> rays;  // pair, angle
    };
    // The first ray is view - 320, wrapped, and each pair adds 2. A step landing on 960 or 2880
    // goes one further, so view 960 runs 958, 961, 963 and its later rays stay odd.
    const Case cases[] = {
        {0, {{0, 3520}, {1, 3522}, {159, 3838}, {160, 0}, {319, 318}}},
        {960, {{0, 640}, {159, 958}, {160, 961}, {161, 963}, {319, 1279}}},
        {2880, {{0, 2560}, {159, 2878}, {160, 2881}, {319, 3199}}},
        {3600, {{0, 3280}, {279, 3838}, {280, 0}, {319, 78}}},
        // The first ray is not moved off the axis.
        {3200, {{0, 2880}, {1, 2882}, {40, 2960}, {319, 3518}}},
        {3560, {{159, 3558}, {160, 3560}, {299, 3838}, {300, 0}, {319, 38}}},
        {3440, {{0, 3120}, {300, 3720}}},
        {3000, {{0, 2680}, {100, 2881}, {279, 3239}}},
        {3760, {{0, 3440}, {199, 3838}, {200, 0}}},
        {3720, {{0, 3400}, {219, 3838}, {220, 0}}},
    };
    for (const Case& c : cases) {
        int32_t a = FirstRayAngle(c.view);
        std::vector<int32_t> all;
        // Each angle comes from the one before, so a wrong step shows in all the later pairs.
        for (int32_t p = 0; p < 320; ++p) {
            all.push_back(a);
            a = NextRayAngle(a);
        }
        for (auto [pair, angle] : c.rays) EXPECT_EQ(all[pair], angle) << c.view << " pair " << pair;
    }
    // An odd ray wraps to 0 as well: 3839 + 2 is not 1.
    EXPECT_EQ(NextRayAngle(3839), 0);
    EXPECT_EQ(NextRayAngle(958), 961);
    EXPECT_EQ(NextRayAngle(2878), 2881);
}

// A 24-bit bitmap of one colour, written bottom-up as the loader expects.
void WriteBmp(const std::string& path, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
    // BMP rows are padded to 4 bytes. None is added here, so w * 3 must be a multiple of 4, as it
    // is for widths 128 and 256.
    const uint32_t imageBytes = static_cast<uint32_t>(w * h * 3);
    std::vector<uint8_t> f(54 + imageBytes, 0);
    auto put16 = [&](size_t o, uint32_t v) {
        f[o] = v & 255;
        f[o + 1] = (v >> 8) & 255;
    };
    auto put32 = [&](size_t o, uint32_t v) {
        put16(o, v & 0xFFFF);
        put16(o + 2, v >> 16);
    };
    put16(0, 0x4D42);
    put32(2, static_cast<uint32_t>(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, imageBytes);
    for (uint32_t i = 0; i < imageBytes; i += 3) {
        // BMP stores each pixel as blue, green, red.
        f[54 + i] = b;
        f[54 + i + 1] = g;
        f[54 + i + 2] = r;
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
}

class WorldTexturesTest : public viewtest::ViewTest {};

TEST_F(WorldTexturesTest, AMissingFloorLeavesOnlyTheWallSwitched) {
    namespace fs = std::filesystem;
    // Back to the build folder however the test ends.
    const testutil::ScopedTempDir temp("bix_view3d_world_");
    // With an empty path the folder below would be created in the current directory.
    ASSERT_FALSE(temp.path.empty());
    const fs::path dir = temp.path;
    fs::create_directories(dir / "Bitmaps");
    fs::current_path(dir);
    const char* names[] = {"Wall", "Corner", "Ceiling", "North", "South", "East", "West"};
    for (const char* n : names) WriteBmp(std::string("Bitmaps/") + n + "4.bmp", 256, 256, 255, 0, 0);
    WriteBmp("Bitmaps/Floor4.bmp", 128, 128, 0, 0, 255);
    // Corner5 exists, so a corner that stays red shows that loading stopped at the floor, not that
    // its own file was missing.
    WriteBmp("Bitmaps/Corner5.bmp", 256, 256, 0, 255, 0);
    WriteBmp("Bitmaps/Wall5.bmp", 256, 256, 0, 255, 0);

    // Empties the log so that the count below covers only this test's loads.
    HeadlessClearMessages();
    EXPECT_EQ(LoadWorldTextures(4), 1);
    const uint16_t red = MakeColour(31, 0, 0), green = MakeColour(0, 31, 0), blue = MakeColour(0, 0, 31);
    for (BitmapImage* t :
         {&gWallTex, &gCornerTex, &gCeilingTex, &gNorthTex, &gSouthTex, &gEastTex, &gWestTex})
        EXPECT_EQ(t->pixels[0], red);
    EXPECT_EQ(gFloorTex.pixels[128 * 128 - 1], blue);

    EXPECT_EQ(LoadWorldTextures(5), 0);  // "Bitmaps\Floor5.bmp" is missing
    EXPECT_EQ(gWallTex.pixels[0], green);
    EXPECT_EQ(gFloorTex.pixels[0], blue);
    EXPECT_EQ(gCornerTex.pixels[0], red);
    // Ceiling5 and the four compass textures are missing too. A single message means the load gave
    // up at the first failure.
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to Open Bitmap: Bitmaps\\Floor5.bmp");
}

}  // namespace
