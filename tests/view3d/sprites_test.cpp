// Enemies, rings and pellets in the 3D view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "view3d/shade.h"
#include "view_fixture.h"

namespace {

using namespace viewtest;

constexpr uint16_t kSentinel = 0x0007;

class SpritesTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_NE(LockBackBuffer(), nullptr);
        FillBack(kSentinel);
        for (int32_t i = 0; i < 640; ++i) gWallDepth[i] = 10000;
        // The player on cell (7, 2) facing +X: X = 160, Y = 480.
        PlacePlayer(64, 224, 0);
        gPulseRadius = 24;  // rings too large to draw, unless a test wants one
    }
    static int32_t EnemyAt(int32_t x, int32_t y) {
        const uint16_t p = Pixel(x, y);
        return p == kSentinel || p == 0 ? -1 : (p >> 12) - 1;
    }
};

// Screen pixels of a sprite texture pair at sprite column j, row r.
uint32_t SpritePair(const BitmapImage& tex, int32_t size, int32_t j, int32_t r) {
    const int32_t o = r == 0 ? 0 : gSpriteRows[size][r - 1];
    const int32_t idx = (o + gSpriteTexels[size][j]) & ~1;
    return tex.pixels[idx] | static_cast<uint32_t>(tex.pixels[idx + 1]) << 16;
}
uint32_t ScreenPair(int32_t x, int32_t y) {
    return Pixel(x & ~1, y) | static_cast<uint32_t>(Pixel((x & ~1) + 1, y)) << 16;
}

TEST_F(SpritesTest, EnemyStraightAheadAtDistance100) {
    PlaceEnemy(0, 114, 224);  // X 260
    gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, 0)));
    // size trunc(39250.004 / 100) = 392: columns 124..515, rows 44..435.
    EXPECT_EQ(EnemyAt(400, 44), 0);
    EXPECT_EQ(EnemyAt(400, 435), 0);
    EXPECT_EQ(Pixel(400, 43), kSentinel);
    EXPECT_EQ(Pixel(400, 436), kSentinel);
    EXPECT_EQ(EnemyAt(515, 240), 0);
    EXPECT_EQ(Pixel(516, 240), kSentinel);
    EXPECT_EQ(Pixel(123, 240), kSentinel);
    // Sprite column 0 lands on column 124; its texels are black (transparent
    // pairs), so the picture behind stays.
    EXPECT_EQ(Pixel(124, 240), kSentinel);
    for (int32_t r = 0; r < 392; r += 13)
        for (int32_t j = 0; j < 392; j += 2) {
            const uint32_t want = SpritePair(gEnemyTex[0], 392, j, r);
            const uint32_t got = ScreenPair(124 + j, 44 + r);
            if (want == 0)
                ASSERT_EQ(got, kSentinel | static_cast<uint32_t>(kSentinel) << 16) << j << " " << r;
            else
                ASSERT_EQ(got, want) << j << " " << r;
        }
    EXPECT_EQ(gLastSpriteDepth, 99);  // trunc of 99.99999...
}

TEST_F(SpritesTest, APairWithOneBlackPixelIsWrittenWhole) {
    PlaceEnemy(0, 114, 224);
    gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, 0)));
    bool seen = false;
    for (int32_t x = 124; x < 516; x += 2) {
        if (Pixel(x + 1, 240) != kSentinel && (Pixel(x + 1, 240) & 511) == 101) {
            EXPECT_EQ(Pixel(x, 240), 0);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
}

TEST_F(SpritesTest, TooCloseOrBehindIsNotDrawn) {
    struct Case {
        int32_t enemyX;  // world X of the enemy; the viewpoint is X 160
        bool drawn;
    };
    // X 160: fwd 0 (< 1); 180 and 179: 20 and 19 units away, 20 * cos of the
    // offset angle is just below 20; 182: 22 units.
    const Case cases[] = {{160, false}, {178, false}, {179, false}, {180, false}, {182, true}, {100, false}};
    for (const Case& c : cases) {
        FillBack(kSentinel);
        gEnemies[0].attr |= BOB_VISIBLE;
        gEnemies[0].x = (c.enemyX - 32) / 2;
        gEnemies[0].y = 224;
        gLastSpriteDepth =
            DrawEnemySprites(SceneOf(WorldView(2 * gEnemies[0].x + 32 - (c.enemyX - 160), 480, 0)));
        EXPECT_EQ(EnemyAt(400, 240) == 0, c.drawn) << c.enemyX;
    }
}

TEST_F(SpritesTest, TheCentreColumnDecidesOcclusion) {
    PlaceEnemy(0, 114, 224);
    // A nearer wall in the centre column only: nothing of the sprite shows.
    gWallDepth[320] = 99;
    gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, 0)));
    for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(Pixel(x, 240), kSentinel);
    // Nearer walls everywhere but the centre: the whole sprite is drawn.
    for (int32_t i = 0; i < 640; ++i) gWallDepth[i] = i == 320 ? 100 : 5;
    gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, 0)));
    EXPECT_EQ(EnemyAt(510, 240), 0);
    EXPECT_EQ(EnemyAt(300, 240), 0);
}

TEST_F(SpritesTest, SpritesAreClippedAtBothSides) {
    for (int32_t side : {-1, 1}) {
        FillBack(kSentinel);
        gEnemies[0].attr = 0;
        // Up the map (side > 0) the enemy is on the left of the view.
        PlaceEnemy(0, 114, 224 - side * 20);
        gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, 0)));
        // The projection, as the pass makes it.
        const float c = gCosTable[3840], s = gSinTable[3840];
        const int32_t dx = 100, dy = 2 * (224 - (224 - side * 20));
        const float fwd = dx * c + dy * s, sd = dy * c - dx * s;
        const double dist = std::sqrt(static_cast<double>(sd) * sd + static_cast<double>(fwd) * fwd);
        const int32_t sx = 320 - static_cast<int32_t>(sd * 320 / static_cast<int32_t>(fwd * gTanTable[320]));
        const int32_t size = static_cast<int32_t>(gColumnScale[sx] / dist);
        const int32_t left = sx - (size >> 1);
        ASSERT_GT(size, 100);
        if (side > 0) {
            ASSERT_LT(left, 0);
            // Screen pair 0 shows sprite column -left.
            for (int32_t r = 0; r < size; r += 7) {
                const uint32_t want = SpritePair(gEnemyTex[0], size, -left, r);
                if (want) {
                    ASSERT_EQ(ScreenPair(0, 240 - (size >> 1) + r), want) << r;
                }
            }
            EXPECT_EQ(EnemyAt(1, 240), 0);
        } else {
            ASSERT_GT(left + size, 639);
            // Sprite columns run while j < 639 - left.
            int32_t lastJ = 0;
            for (int32_t j = 0; j < 639 - left; j += 2) lastJ = j;
            const int32_t lastX = (left + lastJ) & ~1;
            EXPECT_EQ(ScreenPair(lastX, 240),
                      SpritePair(gEnemyTex[0], size, lastJ, 240 - (240 - (size >> 1))));
            for (int32_t x = lastX + 2; x < 640; ++x) EXPECT_EQ(Pixel(x, 240), kSentinel);
        }
    }
}

TEST_F(SpritesTest, LaterEnemiesCoverEarlierOnesWhateverTheDistance) {
    PlaceEnemy(0, 114, 224);  // 100 ahead
    PlaceEnemy(1, 164, 224);  // 200 ahead
    gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, 0)));
    EXPECT_EQ(EnemyAt(400, 240), 1);
    EXPECT_EQ(EnemyAt(500, 240), 0);
    EXPECT_EQ(gLastSpriteDepth, 199);
    // Hidden enemies take no part.
    FillBack(kSentinel);
    gEnemies[1].attr &= ~BOB_VISIBLE;
    gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, 0)));
    EXPECT_EQ(EnemyAt(400, 240), 0);
}

TEST_F(SpritesTest, RingGrowsWithTheSpriteAndPulse) {
    PlaceEnemy(0, 114, 224);
    gPulseRadius = 8;  // (8 >> 2) * (392 >> 3) = 98
    gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, 0)));
    EXPECT_EQ(Pixel(320, 240 - 98), gPulseColour);
    EXPECT_EQ(Pixel(320, 240 + 98), gPulseColour);
    EXPECT_EQ(Pixel(320 - 98, 240), gPulseColour);
    EXPECT_EQ(Pixel(320 + 98, 240), gPulseColour);
    // 24 >> 2 = 6: 294 is not below 239, no ring.
    FillBack(kSentinel);
    gPulseRadius = 24;
    gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, 0)));
    for (int32_t x = 0; x < 640; ++x) EXPECT_NE(Pixel(x, 240), gPulseColour);
}

TEST_F(SpritesTest, CircleIsTheMidpointCircleClippedToTheScreen) {
    std::vector<uint16_t> buf(640 * 480, 0);
    DrawCircle(buf.data(), 1280, 5, 5, 3, 0x1234);
    // d = (5 - 12) / 4 = -1: points (0, 3), (1, 3), (2, 2).
    std::vector<std::pair<int32_t, int32_t>> want = {{5, 8}, {5, 2}, {8, 5}, {2, 5}, {6, 8}, {4, 8},
                                                     {6, 2}, {4, 2}, {8, 6}, {2, 6}, {8, 4}, {2, 4},
                                                     {7, 7}, {3, 7}, {7, 3}, {3, 3}};
    int32_t count = 0;
    for (uint16_t p : buf) count += p == 0x1234;
    EXPECT_EQ(count, static_cast<int32_t>(want.size()));
    for (auto [x, y] : want) EXPECT_EQ(buf[y * 640 + x], 0x1234) << x << " " << y;
    // A circle over the corner only draws what lies on the screen.
    std::vector<uint16_t> guarded(640 * 482, 0);
    DrawCircle(guarded.data() + 640, 1280, 0, 0, 30, 0x4321);
    DrawCircle(guarded.data() + 640, 1280, 639, 479, 30, 0x4321);
    for (int32_t x = 0; x < 640; ++x) {
        ASSERT_EQ(guarded[x], 0);
        ASSERT_EQ(guarded[481 * 640 + x], 0);
    }
    EXPECT_EQ(guarded[640 + 30 * 640], 0x4321);
    EXPECT_EQ(PlotPixel16(1, 640, 0, buf.data(), 1280), 1);
}

TEST_F(SpritesTest, NothingIsDrawnWhileTurning) {
    PlaceEnemy(0, 114, 224);
    SetCell(7, 4, CT_PELLET);
    gLastSpriteDepth = 1000;
    gViewAngle = 1920 + 240;
    gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, gViewAngle)));
    DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
    for (int32_t y = 0; y < 480; y += 3)
        for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(Pixel(x, y), kSentinel);
    EXPECT_EQ(gPelletBob[0], 2);
    EXPECT_EQ(gPelletBob[1], -2);
    EXPECT_EQ(gLastSpriteDepth, 1000);
}

// --- pellets ------------------------------------------------------------------

// The expected picture of one pellet sprite drawn over the sentinel.
void ExpectPellet(const BitmapImage& tex, int32_t h, int32_t left, int32_t top, int32_t rows) {
    const uint16_t q = kSentinel;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < h; ++c) {
            const int32_t o = r == 0 ? 0 : gSpriteRows[h][r - 1];
            const uint16_t p = tex.pixels[o + gSpriteTexels[h][c]];
            const uint16_t want = p ? static_cast<uint16_t>(gShadeTable[16][q] + gShadeTable[15][p]) : q;
            ASSERT_EQ(Pixel(left + c, top + r), want) << c << " " << r;
        }
    for (int32_t y = 0; y < 480; ++y) {
        ASSERT_EQ(Pixel(left - 1, y), q);
        ASSERT_EQ(Pixel(left + h, y), q);
    }
    for (int32_t x = 0; x < 640; ++x) {
        if (top > 0) {
            ASSERT_EQ(Pixel(x, top - 1), q);
        }
        if (top + rows < 480) {
            ASSERT_EQ(Pixel(x, top + rows), q);
        }
    }
}

// Pictures painted into the same textures one after the other (the pixels
// change, the pointers do not): every pellet and enemy pixel follows the
// picture of the moment, however much of each row is black.
TEST_F(SpritesTest, PicturesPaintedInPlaceAreDrawnAsTheyAreNow) {
    struct Picture {
        const char* name;
        bool (*lit)(int32_t row, int32_t col);
    };
    const Picture pictures[] = {
        {"a disc with a hole and a black band",
         [](int32_t r, int32_t c) {
             const int32_t dr = r - 256, dc = c - 250;
             return dr * dr + dc * dc < 190 * 190 && (r < 300 || r > 320) &&
                    !(r > 200 && r < 230 && c == 251);
         }},
        {"only the outermost columns", [](int32_t, int32_t c) { return c <= 1 || c >= 510; }},
        {"one pixel in the last column of every row", [](int32_t r, int32_t c) { return c == 511 && r % 2; }},
        {"a ring of single pixels",
         [](int32_t r, int32_t c) {
             const int32_t dr = r - 256, dc = c - 256;
             const int32_t d = dr * dr + dc * dc;
             return d >= 150 * 150 && d < 152 * 152;
         }},
        {"all black", [](int32_t, int32_t) { return false; }},
        {"no black at all", [](int32_t, int32_t) { return true; }},
    };
    const uint16_t* const pelletPixels = gPelletTex.pixels;
    // Every way of drawing the rows (whole rows with their black blocks
    // skipped, or rows trimmed to their ends first) draws the same.
    for (DrawWay path : {WAY_PLAIN, WAY_SSE2, WAY_AVX2}) {
        if (path > BestDrawWay()) continue;
        SetDrawWay(path);
        SCOPED_TRACE("path " + std::to_string(path));
        for (const Picture& pic : pictures) {
            for (int32_t r = 0; r < 512; ++r)
                for (int32_t c = 0; c < 512; ++c) {
                    const uint16_t colour = static_cast<uint16_t>(0x0841 + 37 * r + 101 * c) | 1;
                    gPelletTex.pixels[r * 512 + c] = pic.lit(r, c) ? colour : 0;
                    gEnemyTex[0].pixels[r * 512 + c] =
                        pic.lit(r, c) ? static_cast<uint16_t>(colour ^ 0x8000) : 0;
                }
            ASSERT_EQ(gPelletTex.pixels, pelletPixels);

            // The enemy straight ahead at distance 100: size 392 at (124, 44).
            FillBack(kSentinel);
            gEnemies[0].attr = 0;
            PlaceEnemy(0, 114, 224);
            gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, 480, 0)));
            for (int32_t r = 0; r < 392; ++r)
                for (int32_t j = 0; j < 392; j += 2) {
                    const uint32_t want = SpritePair(gEnemyTex[0], 392, j, r);
                    const uint32_t got = ScreenPair(124 + j, 44 + r);
                    ASSERT_EQ(got, want ? want : kSentinel | static_cast<uint32_t>(kSentinel) << 16)
                        << pic.name << ": enemy column " << j << " row " << r;
                }

            // The pellet two cells ahead in mid-step: h 204 at (217, 148).
            FillBack(kSentinel);
            gEnemies[0].attr = 0;
            PlacePlayer(80, 224, 0);
            gPlayerCell = 7 * 20 + 2;
            SetCell(7, 4, CT_PELLET);
            gLastSpriteDepth = 97;
            gPelletBob[0] = 2;
            gPelletBobStep[0] = 1;
            DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
            SCOPED_TRACE(pic.name);
            ExpectPellet(gPelletTex, 204, 217, 148, 204);
        }
    }
    SetDrawWay(BestDrawWay());
}

TEST_F(SpritesTest, PelletTwoCellsAheadMidStep) {
    // 16 pixels into a step from cell (7, 2) to (7, 3); pellet on (7, 4):
    // distance 128 - 32 = 96, size trunc(39250.035 / 96) = 408, h = 204.
    PlacePlayer(80, 224, 0);
    gPlayerCell = 7 * 20 + 2;
    SetCell(7, 4, CT_PELLET);
    gLastSpriteDepth = 97;
    DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
    // Slot 0 bobs at 2: top = 240 - 102 + 2 * (204 / 40) = 148.
    ExpectPellet(gPelletTex, 204, 217, 148, 204);
}

// Pellets from close to far (their rows pick every 2nd to every 8th
// texel), in every way of drawing them.
TEST_F(SpritesTest, PelletsOfEverySizeInEveryWay) {
    struct Case {
        int32_t ahead, h;  // cells ahead of the player, the pellet's size
    };
    // Distance 64 * ahead, size trunc(39250.035 / distance), h = size - size / 2.
    const Case cases[] = {{2, 153}, {3, 102}, {4, 77}, {5, 61}};
    gLastSpriteDepth = 100000;
    for (DrawWay path : {WAY_PLAIN, WAY_SSE2, WAY_AVX2}) {
        if (path > BestDrawWay()) continue;
        SetDrawWay(path);
        for (const Case& c : cases) {
            MakeLevel();
            SetCell(7, 2 + c.ahead, CT_PELLET);
            PlacePlayer(64, 224, 0);
            gPlayerCell = 7 * 20 + 2;
            gPelletBob[0] = 0;
            FillBack(kSentinel);
            DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
            SCOPED_TRACE("path " + std::to_string(path) + " h " + std::to_string(c.h));
            ExpectPellet(gPelletTex, c.h, 319 - (c.h >> 1), 240 - (c.h >> 1), c.h);
        }
    }
    SetDrawWay(BestDrawWay());
}

// Walking up to a pellet draws it at a new size every step; the plans kept
// for the sizes drawn last are taken again only for their own size, also
// after more sizes than are kept.
TEST_F(SpritesTest, APelletKeepsItsLookThroughEverySizeOfAWalk) {
    // Three cells ahead: h 102 to 151, 16 sizes.
    SetCell(7, 5, CT_PELLET);
    gLastSpriteDepth = 100000;
    std::vector<int32_t> steps;
    for (int32_t x = 64; x < 96; x += 2) steps.push_back(x);
    for (int32_t x = 94; x >= 64; x -= 6) steps.push_back(x);
    for (int32_t x : steps) {
        PlacePlayer(x, 224, 0);
        gPlayerCell = 7 * 20 + 2;
        gPelletBob[0] = 0;
        FillBack(kSentinel);
        DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
        const int32_t distance = 192 - 2 * (x & 31);
        const int32_t size = static_cast<int32_t>(gColumnScale[319] / static_cast<float>(distance));
        const int32_t h = size - (size >> 1);
        SCOPED_TRACE("x " + std::to_string(x) + " h " + std::to_string(h));
        ExpectPellet(gPelletTex, h, 319 - (h >> 1), 240 - (h >> 1), h);
    }
}

TEST_F(SpritesTest, PelletsBeyondTheLastEnemyDepthAreHidden) {
    PlacePlayer(80, 224, 0);
    gPlayerCell = 7 * 20 + 2;
    SetCell(7, 4, CT_PELLET);
    for (int32_t depth : {0, 96}) {
        gLastSpriteDepth = depth;
        DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
        for (int32_t y = 0; y < 480; y += 2)
            for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(Pixel(x, y), kSentinel) << depth;
    }
}

TEST_F(SpritesTest, AdjacentPelletSinksDuringTheStep) {
    SetCell(7, 3, CT_PELLET);
    gLastSpriteDepth = 1000;
    struct Case {
        int32_t x, top, rows;
    };
    // Slot 0, bob 2: distance 64 - 2 * offset, size 479, h 240, top
    // 120 + 2 * 6 + (offset & ~7) * 10.
    const Case cases[] = {{64 + 7, 132, 240}, {64 + 16, 292, 188}, {64 + 24, 372, 108}};
    for (const Case& c : cases) {
        FillBack(kSentinel);
        gPelletBob[0] = 2;
        gPelletBobStep[0] = 1;
        PlacePlayer(c.x, 224, 0);
        gPlayerCell = 7 * 20 + 2;
        DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
        ExpectPellet(gPelletTex, 240, 199, c.top, c.rows);
    }
}

TEST_F(SpritesTest, BonusItemTakesASlotWithItsOwnTexture) {
    // Bonus on (7, 4), floor; pellet on (7, 5).  Only the bonus is nearer
    // than the reference depth.
    SetCell(7, 4, CT_FLOOR);
    SetCell(7, 5, CT_PELLET);
    gBonusShown = 1;
    gBonusCell = 7 * 20 + 4;
    gLastSpriteDepth = 129;
    DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
    // Slot 0: distance 128, size 306, h 153, top 240 - 76 + 2 * 3 = 170.
    ExpectPellet(gBonusTex, 153, 319 - 76, 170, 153);
    // Without the bonus on the board the cell takes no slot: slot 0 is then
    // the pellet at 192, beyond the reference depth.
    FillBack(kSentinel);
    gBonusShown = 0;
    gPelletBob[0] = 2;
    DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
    for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(Pixel(x, 240), kSentinel);
}

TEST_F(SpritesTest, FourPelletsBeyondEmptyCellsUpToTheFirstWall) {
    gLastSpriteDepth = 100000;
    auto frame = [&](std::vector<int32_t> pellets, int32_t wallAt) {
        MakeLevel();
        for (int32_t c : pellets) SetCell(7, c, CT_PELLET);
        if (wallAt) SetCell(7, wallAt, 2);
        for (int32_t s = 0; s < 4; ++s) gPelletBob[s] = 0, gPelletBobStep[s] = 1;
        FillBack(kSentinel);
        DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
        return BackHash();
    };
    const uint64_t three = frame({4, 7, 9}, 0);
    const uint64_t four = frame({4, 7, 9, 11}, 0);
    const uint64_t five = frame({4, 7, 9, 11, 12}, 0);
    const uint64_t walled = frame({4, 7, 9, 11}, 10);
    EXPECT_NE(three, four);
    EXPECT_EQ(four, five);
    EXPECT_EQ(walled, three);
}

TEST_F(SpritesTest, PelletBobbing) {
    const int32_t slot0[] = {2, 2, 1, 0, -1, -2, -2, -1, 0, 1, 2, 2, 1};
    const int32_t slot1[] = {-2, -1, 0, 1, 2, 2, 1, 0, -1, -2, -2, -1, 0};
    for (int32_t f = 0; f < 13; ++f) {
        EXPECT_EQ(gPelletBob[0], slot0[f]) << f;
        EXPECT_EQ(gPelletBob[2], slot0[f]) << f;
        EXPECT_EQ(gPelletBob[1], slot1[f]) << f;
        EXPECT_EQ(gPelletBob[3], slot1[f]) << f;
        // Drawing a scene leaves the bob; the picture of play moves it on.
        Scene scene;
        BuildScene(&scene);
        DrawScene(scene, nullptr);
        EXPECT_EQ(gPelletBob[0], slot0[f]) << f;
        RenderFrame();
    }
}

TEST_F(SpritesTest, PelletFlash) {
    PlacePlayer(80, 224, 0);
    gPlayerCell = 7 * 20 + 2;
    SetCell(7, 4, CT_PELLET);
    gLastSpriteDepth = 97;
    gBlastActive = 1;
    gFlashPhase = 0;
    DrawPellets(SceneOf(PlayerViewpoint()), gLastSpriteDepth);
    const int32_t o = gSpriteRows[204][99];
    const uint16_t p = gPelletTex.pixels[o + gSpriteTexels[204][100]];
    EXPECT_EQ(Pixel(217 + 100, 148 + 100),
              static_cast<uint16_t>(gShadeTable[16][kSentinel] + gShadeTable[15][p]) | 7);
}

}  // namespace
