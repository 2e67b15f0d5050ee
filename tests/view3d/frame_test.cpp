// The frame: tunnel effects, the blast display, the minimap, the overhead
// map, the clocks, and golden frames of the whole pipeline.
#include <gtest/gtest.h>

#include <cstdio>

#include <set>
#include <string>
#include <utility>
#include <vector>
#include "platform/platform.h"

#include "view_fixture.h"

namespace {

using namespace viewtest;

class FrameTest : public ViewTest {};

bool InRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t w, int32_t h) {
    return x >= left && x < left + w && y >= top && y < top + h;
}

// The program's generator, stepped on its own.
struct Lcg {
    uint32_t state = 1;
    int32_t Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    }
};

TEST_F(FrameTest, LookingOutOfATunnelMouthShowsNoise) {
    PlacePlayer(608, 224, 0);
    for (int32_t i = 0; i < 640; ++i) gWallDepth[i] = 4321;
    FillBack(0x1111);
    gBlasts = 1;
    ASSERT_EQ(RenderFrame(), 1);
    Lcg lcg;
    std::set<std::pair<int32_t, int32_t>> dots;
    for (int32_t i = 0; i < 5000; ++i) {
        const int32_t y = lcg.Next() % 480;
        const int32_t x = lcg.Next() % 640;
        dots.insert({x, y});
    }
    EXPECT_EQ(gRandomState, lcg.state);  // 10000 values drawn
    int32_t white = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            if (InRect(x, y, 0, 445, 80, 32)) {
                ASSERT_EQ(Pixel(x, y), COLOUR_BLAST_PANEL);
            } else if (InRect(x, y, 83, 445, 32, 32)) {
                ASSERT_EQ(Pixel(x, y), COLOUR_BLAST_ICON);
            } else if (dots.count({x, y})) {
                ASSERT_EQ(Pixel(x, y), 0xFFDF);
                ++white;
            } else {
                ASSERT_EQ(Pixel(x, y), 0) << x << " " << y;
            }
        }
    EXPECT_GT(white, 4800);  // dots may repeat or fall under the panel
    for (int32_t i = 0; i < 640; ++i) ASSERT_EQ(gWallDepth[i], 4321);
    // The left mouth looking left is the same.
    PlacePlayer(0, 224, 1920);
    RenderFrame();
    EXPECT_EQ(Pixel(320, 240) == 0 || Pixel(320, 240) == 0xFFDF, true);
    for (int32_t i = 0; i < 640; ++i) ASSERT_EQ(gWallDepth[i], 4321);
}

class FrameTest555 : public ViewTest {
protected:
    PlatPixelFormat Format() const override { return PLAT_FORMAT_555; }
};

TEST_F(FrameTest555, NoiseIsWhiteInTheDisplaysFormat) {
    PlacePlayer(608, 224, 0);
    RenderFrame();
    int32_t white = 0;
    for (int32_t y = 0; y < 445; ++y)
        for (int32_t x = 0; x < 640; ++x) white += Pixel(x, y) == 0x7FFF;
    EXPECT_GT(white, 4000);
}

// The passes of the normal view, drawn by hand into the back buffer.
std::vector<uint16_t> NormalView(int32_t x, int32_t y, int32_t angle) {
    PlacePlayer(x, y, angle);
    LockBackBuffer();
    // The passes in their first order: the floor over every row, the walls
    // over it.
    const Viewpoint view = PlayerViewpoint();
    DrawFloorAndCeiling(SceneOf(view));
    CastWalls(SceneOf(view));
    gLastSpriteDepth = DrawEnemySprites(SceneOf(view));
    DrawPellets(SceneOf(view), gLastSpriteDepth);
    UnlockBackBuffer();
    std::vector<uint16_t> v;
    for (int32_t r = 0; r < 480; ++r)
        for (int32_t c = 0; c < 640; ++c) v.push_back(Pixel(c, r));
    return v;
}

TEST_F(FrameTest, LookingIntoTheMazeFromAMouthLaysTheTunnelOverTheView) {
    MakeRichLevel();
    for (int32_t phase : {0, 1}) {
        gBlastActive = phase;  // flash on in the second round
        gRandomState = 1;
        FillBack(0);
        const int32_t bob[4] = {gPelletBob[0], gPelletBob[1], gPelletBob[2], gPelletBob[3]};
        const int32_t steps[4] = {gPelletBobStep[0], gPelletBobStep[1], gPelletBobStep[2], gPelletBobStep[3]};
        const int32_t flash = gFlashPhase;
        gPortalFrame = 2;
        const std::vector<uint16_t> view = NormalView(608, 224, 1920);
        for (int32_t s = 0; s < 4; ++s) gPelletBob[s] = bob[s], gPelletBobStep[s] = steps[s];
        gFlashPhase = flash;
        gPortalFrameTime = HeadlessNow();  // no step in this frame
        ASSERT_EQ(RenderFrame(), 1);
        const uint16_t f = gBlastActive ? static_cast<uint16_t>(flash * 7 + 7) : 0;
        const BitmapImage& tex = gPortalTex[2];
        for (int32_t r = 0; r < 445; ++r)
            for (int32_t c = 0; c < 640; ++c) {
                const uint16_t p = tex.pixels[gTallWallRows[875][r] * 2 + gColumnToTexel[c]];
                const uint16_t want =
                    static_cast<uint16_t>(gShadeTable[16][view[r * 640 + c]] + gShadeTable[15][p]) | f;
                ASSERT_EQ(Pixel(c, r), want) << c << " " << r;
            }
    }
    // Facing along the mouth's column: the plain view.
    for (int32_t angle : {960, 2880}) {
        gBlastActive = 0;
        gPortalFrameTime = HeadlessNow();
        const std::vector<uint16_t> view = NormalView(608, 224, angle);
        RenderFrame();
        int32_t differ = 0;
        for (int32_t r = 0; r < 445; ++r)
            for (int32_t c = 0; c < 640; ++c) differ += Pixel(c, r) != view[r * 640 + c];
        EXPECT_EQ(differ, 0) << angle;
    }
}

TEST_F(FrameTest, TheTunnelMouthAheadShowsTheAnimation) {
    PlacePlayer(584, 224, 0);  // less than halfway into the last column
    HeadlessAdvance(1000);
    gPortalFrame = 0;
    gPortalFrameTime = 0;
    RenderFrame();  // more than 125 ms since 0: the animation steps to frame 1
    EXPECT_EQ(gPortalFrame, 1);
    EXPECT_EQ(TexelId(Pixel(320, 240)), ID_PORTAL1);
    RenderFrame();  // too soon for the next step
    EXPECT_EQ(gPortalFrame, 1);
    HeadlessAdvance(126);
    RenderFrame();
    EXPECT_EQ(gPortalFrame, 2);
    EXPECT_EQ(TexelId(Pixel(320, 240)), ID_PORTAL2);
    gPortalFrame = 3;
    HeadlessAdvance(200);
    RenderFrame();
    EXPECT_EQ(gPortalFrame, 0);
}

TEST_F(FrameTest, FlashPhaseFlipsEveryThirdFrameInBothViews) {
    const int32_t want[] = {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0};
    for (int32_t view : {0, 1}) {
        gMapView = view;
        gFlashPhase = 0;
        gFlashFrames = 0;
        for (int32_t f = 0; f < 12; ++f) {
            RenderFrame();
            EXPECT_EQ(gFlashPhase, want[f]) << "view " << view << " frame " << f + 1;
        }
    }
}

struct MarkerCase {
    PlatPixelFormat format;
    int32_t level;
    uint16_t a, b;
};

class MarkerTest : public ViewTest, public ::testing::WithParamInterface<MarkerCase> {
protected:
    PlatPixelFormat Format() const override { return GetParam().format; }
};

TEST_P(MarkerTest, TunnelMarkerColours) {
    const MarkerCase& c = GetParam();
    gMapView = 1;
    gMarkerLevel = c.level;
    gMarkerDelay = 6;  // no step in this frame
    RenderFrame();
    for (int32_t x : {32, 608}) {
        for (int32_t i = 0; i <= 54; i += 2) {
            ASSERT_EQ(Pixel(x, 212 + i), c.a) << x << " " << i;
            ASSERT_EQ(Pixel(x, 213 + i), c.b) << x << " " << i;
        }
    }
    for (int32_t row : {212, 268})
        for (int32_t j = 0; j <= 10; j += 2) {
            EXPECT_EQ(Pixel(32 - j, row), c.a);
            EXPECT_EQ(Pixel(31 - j, row), c.b);
            EXPECT_EQ(Pixel(608 + j, row), c.a);
            EXPECT_EQ(Pixel(609 + j, row), c.b);
        }
    EXPECT_EQ(Pixel(33, 240), COLOUR_MAP_FLOOR);
    EXPECT_EQ(Pixel(32, 269), COLOUR_MAP_FLOOR);
}

INSTANTIATE_TEST_SUITE_P(Levels, MarkerTest,
                         ::testing::Values(MarkerCase{PLAT_FORMAT_565, 0, 31 << 6 | 31, 11 << 5 | 11},
                                           MarkerCase{PLAT_FORMAT_565, 1, 13 << 5 | 13, 29 << 6 | 29},
                                           MarkerCase{PLAT_FORMAT_565, 5, 21 << 5 | 21, 21 << 6 | 21},
                                           MarkerCase{PLAT_FORMAT_565, 10, 11 << 6 | 11, 31 << 5 | 31},
                                           MarkerCase{PLAT_FORMAT_555, 5, 21 << 5 | 21, 21 << 5 | 21},
                                           MarkerCase{PLAT_FORMAT_555, 0, 31 << 5 | 31, 11 << 5 | 11}));

TEST_F(FrameTest, MarkerLevelWalksUpAndDownEverySixthFrame) {
    gMapView = 1;
    std::vector<int32_t> levels;
    for (int32_t f = 0; f < 6 * 22; ++f) {
        RenderFrame();
        if (f % 6 == 5) levels.push_back(gMarkerLevel);
    }
    const std::vector<int32_t> want = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    EXPECT_EQ(levels, want);
}

TEST_F(FrameTest, BlastIconsInBothViews) {
    struct Case {
        int32_t mapView, blasts;
        std::vector<int32_t> xs;
        int32_t y;
    };
    const Case cases[] = {
        {0, 3, {83, 118, 153}, 445},  {0, 1, {83}, 445},       {0, 0, {}, 445},
        {1, 3, {293, 328, 363}, 192}, {1, 2, {293, 328}, 192},
    };
    for (const Case& c : cases) {
        gMapView = c.mapView;
        gBlasts = c.blasts;
        PlacePlayer(576, 224, 1920);
        RenderFrame();
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t x = (c.mapView ? 293 : 83) + 35 * i;
            const bool shown = i < static_cast<int32_t>(c.xs.size());
            EXPECT_EQ(Pixel(x + 1, c.y) == COLOUR_BLAST_ICON, shown)
                << c.mapView << " " << c.blasts << " " << i;
            EXPECT_EQ(Pixel(x + 31, c.y + 31) == COLOUR_BLAST_ICON, shown);
            if (shown) {
                EXPECT_EQ(x, c.xs[i]);
            }
        }
        // The label beside them.
        const int32_t px = c.mapView ? 214 : 0;
        EXPECT_EQ(Pixel(px, c.y), COLOUR_BLAST_PANEL);
        EXPECT_EQ(Pixel(px + 78, c.y + 31), COLOUR_BLAST_PANEL);
    }
}

TEST_F(FrameTest, MiniMapOnAndOff) {
    MakeRichLevel();
    PlacePlayer(576, 224, 1920);
    gMiniMapOn = 0;
    RenderFrame();
    EXPECT_NE(Pixel(464, 0), COLOUR_FRAME);
    EXPECT_NE(Pixel(500, 50), COLOUR_MINI_FLOOR);
    const uint16_t corner = Pixel(630, 5);
    gMiniMapOn = 1;
    RenderFrame();
    EXPECT_EQ(Pixel(464, 0), COLOUR_FRAME);
    EXPECT_EQ(Pixel(639, 135), COLOUR_FRAME);
    EXPECT_EQ(Pixel(470, 20), COLOUR_FRAME);
    EXPECT_NE(Pixel(630, 5), corner);
    // The minimap: floor, the cells over it, the marks of the enemies and the player.
    EXPECT_EQ(Pixel(472 + 8 + 4, 8 + 8 + 4), COLOUR_MINI_FLOOR);  // cell (1, 1)
    EXPECT_EQ(Pixel(472 + 4, 8 + 4), COLOUR_MINI_CELL);           // cell (0, 0)
    EXPECT_EQ(Pixel((320 >> 2) + 472 + 1, (224 >> 2) + 8 + 1), COLOUR_MINI_ENEMY);
    EXPECT_EQ(Pixel((576 >> 2) + 472 + 1, (224 >> 2) + 8 + 1), COLOUR_MINI_PLAYER);
    // The map view never shows the minimap.
    gMapView = 1;
    RenderFrame();
    EXPECT_NE(Pixel(464, 0), COLOUR_FRAME);
}

// The minimap's frame, floor and cells are drawn in one pass where they
// fit it and one after the other where they do not: the picture is the
// one the separate copies give, in every case.
struct MiniMapCase {
    const char* name;
    void (*change)();
};

uint16_t FramePatternK(int32_t, int32_t r, int32_t c) {
    return static_cast<uint16_t>(0x8421 + 97 * r + 13 * c);
}

const MiniMapCase kMiniMapCases[] = {
    {"AsTheGameDrawsThem", [] {}},
    {"CellsWithoutAColourKey", [] { gMiniCellSurface->colorKey = 0; }},
    {"NoBlastsLeft", [] { gBlasts = 0; }},
    {"AFrameOfOddWidth", [] { gMiniMapFrame.width = 175; }},
    {"AFrameBesideTheFloor", [] { gMiniMapFrame.x = 300; }},
    {"AFrameBelowTheFloorsTop", [] { gMiniMapFrame.y = 20; }},
    {"AFrameThatLeavesTheView", [] { gMiniMapFrame.x = 470; }},
    {"AFrameNotLoaded", [] { gMiniMapFrame.attr &= ~IMAGE_LOADED; }},
    // Walls close enough to fill the frame's corner; the tunnel's shimmer.
    {"FacingAWallClose", [] { PlacePlayer(576, 224, 960); }},
    {"LookingIntoTheMazeFromAMouth", [] { PlacePlayer(608, 224, 1920); }},
    // Around the floor, but under the blast icons drawn before the minimap.
    {"AFrameUnderTheBlastIcons",
     [] {
         MakeImage(&gMiniMapFrame, 640, 480, FramePatternK, 0);
         gMiniMapFrame.x = gMiniMapFrame.y = 0;
     }},
    {"AFloorOfAnotherSize",
     [] {
         ReleaseSurface(gMiniFloorSurface);
         gMiniFloorSurface = CreateOffscreenSurface(100, 60, SURF_SYSTEM_MEMORY);
         FillSurfaceWith(gMiniFloorSurface, 0x0123);
     }},
};

class MiniMapTest : public ViewTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MiniMapTest, OnePassGivesTheSeparateCopiesPicture) {
    MakeRichLevel();
    PlacePlayer(576, 224, 1920);
    // Pictures with a pattern, so that any pixel taken from the wrong place shows.
    MakeImage(&gMiniMapFrame, 176, 136, FramePatternK, 0);
    gMiniMapFrame.x = 464;
    gMiniMapFrame.y = 0;
    int32_t pitch = 0;
    uint16_t* floor = LockSurface(gMiniFloorSurface, &pitch);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x)
            floor[y * (pitch / 2) + x] = static_cast<uint16_t>(0x0841 * (x + y) + 1);
    UnlockSurface(gMiniFloorSurface);
    gBlasts = 3;
    gMiniMapOn = 1;
    kMiniMapCases[GetParam()].change();
    // Every clock a frame moves, so that both frames start alike.
    struct Clocks {
        int32_t bob[4], step[4], flashFrames, flashPhase, lastDepth;
        uint32_t random;
    };
    Clocks clocks{};
    for (int32_t s = 0; s < 4; ++s) clocks.bob[s] = gPelletBob[s], clocks.step[s] = gPelletBobStep[s];
    clocks.flashFrames = gFlashFrames, clocks.flashPhase = gFlashPhase, clocks.lastDepth = gLastSpriteDepth;
    clocks.random = gRandomState;
    gPortalFrameTime = HeadlessNow();
    FillBack(0x5A5A);
    RenderFrame();
    std::vector<uint16_t> got;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) got.push_back(Pixel(x, y));

    // The same frame without the minimap, then its copies one after the other.
    for (int32_t s = 0; s < 4; ++s) gPelletBob[s] = clocks.bob[s], gPelletBobStep[s] = clocks.step[s];
    gFlashFrames = clocks.flashFrames, gFlashPhase = clocks.flashPhase, gLastSpriteDepth = clocks.lastDepth;
    gRandomState = clocks.random;
    gMiniMapOn = 0;
    FillBack(0x5A5A);
    RenderFrame();
    const BitmapImage& frame = gMiniMapFrame;
    LockBackBuffer();
    if (frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= 640 && frame.y + frame.height <= 480)
        DrawBitmapImage(&gMiniMapFrame, gBackBufferPixels, gBackBufferPitch, 0);
    UnlockBackBuffer();
    for (int32_t i = 0; i < gBlasts; ++i) {
        SetBobPosition(&gBlastIconBob, 83 + 35 * i, 445);
        DrawBob(&gBlastIconBob, gBackSurface, 1);
    }
    // The minimap's pictures, its Bobs and its rings, one after the other.
    for (Surface* picture : {gMiniFloorSurface, gMiniCellSurface}) {
        const Rect whole{0, 0, picture->width, picture->height};
        BltFast(gBackSurface, 472, 8, picture, &whole, picture == gMiniCellSurface ? 1 : 0);
    }
    for (int32_t i = 0; i < 10; ++i) {
        if (!(gEnemies[i].attr & BOB_VISIBLE)) continue;
        SetBobPosition(&gMiniEnemyBobs[i], (gEnemies[i].x >> 2) + 472, (gEnemies[i].y >> 2) + 8);
        DrawBob(&gMiniEnemyBobs[i], gBackSurface, 1);
    }
    SetBobPosition(&gMiniPlayerBob, (gPlayer.x >> 2) + 472, (gPlayer.y >> 2) + 8);
    DrawBob(&gMiniPlayerBob, gBackSurface, 1);
    Scene scene;
    BuildScene(&scene);
    DrawMiniMapRings(scene, gBackSurface);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(got[y * 640 + x], Pixel(x, y)) << x << " " << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, MiniMapTest,
                         ::testing::Range(0, static_cast<int32_t>(sizeof kMiniMapCases /
                                                                  sizeof kMiniMapCases[0])),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(kMiniMapCases[info.param].name);
                         });

TEST_F(FrameTest, RingsInWorld4SurroundEnemies0To3Only) {
    gLevel = 10;  // world 4
    gLevelBase = 0;
    gPulseRadius = 12;
    const int32_t pos[6][2] = {{64, 64}, {192, 64}, {320, 64}, {448, 64}, {64, 320}, {320, 320}};
    for (int32_t i = 0; i < 6; ++i) PlaceEnemy(i, pos[i][0], pos[i][1]);
    gMapView = 1;
    RenderFrame();
    for (int32_t i = 0; i < 6; ++i) {
        const bool ringed = i < 4;
        EXPECT_EQ(Pixel(pos[i][0] + 16, pos[i][1] + 16 + 12) == gPulseColour, ringed) << i;
        EXPECT_EQ(Pixel(pos[i][0] + 16 - 12, pos[i][1] + 16) == gPulseColour, ringed) << i;
        EXPECT_EQ(Pixel(pos[i][0] + 1, pos[i][1] + 1), COLOUR_ENEMY_BOB) << i;
    }
    // The minimap: marks for all six, rings (radius 3) for 0..3.
    gMapView = 0;
    gMiniMapOn = 1;
    PlacePlayer(576, 224, 2160);  // mid-turn: no sprites in the view
    RenderFrame();
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t mx = (pos[i][0] >> 2) + 472, my = (pos[i][1] >> 2) + 8;
        EXPECT_EQ(Pixel(mx + 1, my + 1), COLOUR_MINI_ENEMY) << i;
        const int32_t cx = (pos[i][0] >> 2) + 476, cy = (pos[i][1] >> 2) + 12;
        EXPECT_EQ(Pixel(cx, cy + 3) == gPulseColour, i < 4) << i;
    }
}

TEST_F(FrameTest, BonusItemOnTheMapIsTheBlastIcon) {
    gMapView = 1;
    gBlasts = 0;
    gBonusShown = 1;
    gBonusCell = 3 * 20 + 5;
    RenderFrame();
    EXPECT_EQ(Pixel(5 * 32, 3 * 32), COLOUR_BLAST_ICON);
    EXPECT_EQ(Pixel(5 * 32 + 31, 3 * 32 + 31), COLOUR_BLAST_ICON);
    EXPECT_EQ(Pixel(608 + 1, 224 + 1), COLOUR_PLAYER_BOB);
}

TEST_F(FrameTest, MapCellsWithoutAColourKeyCoverTheFloor) {
    MakeRichLevel();
    gMapView = 1;
    RenderFrame();
    EXPECT_EQ(Pixel(48, 48), COLOUR_MAP_FLOOR);  // an open cell: the floor shows through
    EXPECT_EQ(Pixel(8, 8), COLOUR_MAP_CELL);
    // Without its colour key the cell picture is copied whole, black and all.
    gMapCellSurface->colorKey = 0;
    RenderFrame();
    EXPECT_EQ(Pixel(48, 48), 0);
    EXPECT_EQ(Pixel(8, 8), COLOUR_MAP_CELL);
    // A floor picture of another size than the cells: each is copied as it
    // fits, the floor first.
    gMapCellSurface->colorKey = 1;
    Surface* small = CreateOffscreenSurface(320, 240, SURF_SYSTEM_MEMORY);
    FillSurfaceWith(small, 0x0123);
    Surface* floor = gMapFloorSurface;
    gMapFloorSurface = small;
    FillBack(0x0555);
    RenderFrame();
    EXPECT_EQ(Pixel(48, 48), 0x0123);
    EXPECT_EQ(Pixel(400, 48 + 32 * 0), gLevelGrid[1][12] >= 2 ? COLOUR_MAP_CELL : 0x0555);
    gMapFloorSurface = floor;
    ReleaseSurface(small);
}

TEST_F(FrameTest, ALostPrimaryIsRestored) {
    gPrimarySurface->lost = 1;
    EXPECT_EQ(RenderFrame(), 1);
    EXPECT_EQ(gPrimarySurface->lost, 0);
    EXPECT_EQ(gBackBufferPixels, nullptr);  // left unlocked for the flip
}

// --- a picture only draws ---------------------------------------------------------

// What of the game a picture could reach: the view's clocks, the random
// state, the Bobs and pictures the passes place, the player, the enemies
// and the level's cells.
struct GameSnapshot {
    int32_t clocks[16];
    uint32_t random;
    int32_t bobs[2 * 24];
    int32_t panel[2];
    int32_t cells[LEVEL_CELLS];
    bool operator==(const GameSnapshot&) const = default;
};

GameSnapshot SnapshotOfGame() {
    GameSnapshot g{};
    const int32_t clocks[16] = {gPortalFrame,      static_cast<int32_t>(gPortalFrameTime),
                                gFlashPhase,       gFlashFrames,
                                gMarkerLevel,      gMarkerStep,
                                gMarkerDelay,      gLastSpriteDepth,
                                gPelletBob[0],     gPelletBob[1],
                                gPelletBob[2],     gPelletBob[3],
                                gPelletBobStep[0], gPelletBobStep[1],
                                gPelletBobStep[2], gPelletBobStep[3]};
    for (int32_t i = 0; i < 16; ++i) g.clocks[i] = clocks[i];
    g.random = gRandomState;
    const Bob* bobs[24] = {&gPlayer, &gMiniPlayerBob, &gBlastIconBob, nullptr};
    for (int32_t i = 0; i < 10; ++i) bobs[3 + i] = &gEnemies[i], bobs[13 + i] = &gMiniEnemyBobs[i];
    for (int32_t i = 0; i < 23; ++i) g.bobs[2 * i] = bobs[i]->x, g.bobs[2 * i + 1] = bobs[i]->y;
    g.panel[0] = gBlastPanel.x, g.panel[1] = gBlastPanel.y;
    for (int32_t i = 0; i < LEVEL_CELLS; ++i) g.cells[i] = gLevelCells[gLevelBase + i].type;
    return g;
}

TEST_F(FrameTest, DrawingASceneChangesNothingOfTheGameAndDrawsItAgainAlike) {
    // Every kind of picture: facing enemies and pellets, out of and into a
    // tunnel mouth, during a blast, with the minimap, and the overhead map.
    MakeRichLevel();
    gBlasts = 2;
    gBonusShown = 1;
    gBonusCell = 7 * 20 + 3;
    struct Case {
        int32_t x, y, angle, mapView, miniMap, blast;
    };
    const Case cases[] = {{576, 224, 1920, 0, 1, 0}, {576, 224, 1920, 0, 0, 1}, {608, 224, 0, 0, 1, 0},
                          {608, 224, 1920, 0, 1, 1}, {224, 224, 2400, 0, 1, 0}, {576, 224, 1920, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " angle " << c.angle << " map " << c.mapView);
        PlacePlayer(c.x, c.y, c.angle);
        gMapView = c.mapView;
        gMiniMapOn = c.miniMap;
        gBlastActive = c.blast;
        RenderFrame();  // the pellets' reference depth from the enemies in sight
        Scene scene;
        BuildScene(&scene);
        const GameSnapshot before = SnapshotOfGame();
        FillBack(0x1234);
        ASSERT_EQ(DrawScene(scene, nullptr), 1);
        const uint64_t first = BackHash();
        EXPECT_TRUE(SnapshotOfGame() == before);
        FillBack(0x1234);
        DrawScene(scene, nullptr);
        EXPECT_EQ(BackHash(), first);
        EXPECT_TRUE(SnapshotOfGame() == before);
    }
}

TEST_F(FrameTest, APictureOfPlayIsItsScenesPictureWithTheClocksMovedOn) {
    // Facing the enemies with pellets between: the picture RenderFrame shows
    // is DrawScene's of the scene it starts from, and only after it do the
    // reference depth, the bob and the flash move on.
    MakeRichLevel();
    PlacePlayer(576, 224, 1920);
    gBlastActive = 1;
    gPortalFrameTime = HeadlessNow();  // no step of the tunnel texture
    gLastSpriteDepth = 0;
    Scene scene;
    BuildScene(&scene);
    SceneOutcome outcome;
    FillBack(0x1234);
    DrawScene(scene, &outcome);
    const uint64_t want = BackHash();
    EXPECT_GT(outcome.referenceDepth, 0);
    EXPECT_TRUE(outcome.pelletPass);
    const int32_t bob1 = gPelletBob[1], frames = gFlashFrames;  // slot 1 swings up from -2
    FillBack(0x1234);
    RenderFrame();
    EXPECT_EQ(BackHash(), want);
    EXPECT_EQ(gLastSpriteDepth, outcome.referenceDepth);
    EXPECT_EQ(gPelletBob[1], bob1 + 1);
    EXPECT_EQ(gFlashFrames, frames + 1);
}

// --- robustness -------------------------------------------------------------------

TEST_F(FrameTest, NoWriteLeavesThePictureFromAnyViewpoint) {
    // A 640 x 480 picture with guard rows above and below and guard columns
    // on the right, in a buffer of its own.
    MakeRichLevel();
    const int32_t pitchPixels = 640 + 32;
    std::vector<uint16_t> buffer(static_cast<size_t>(pitchPixels) * (480 + 8), 0xA5A5);
    uint16_t* picture = buffer.data() + 4 * pitchPixels;
    gLastSpriteDepth = 100000;
    gPulseRadius = 4;
    gBonusShown = 1;
    gBonusCell = 7 * 20 + 3;
    const int32_t angles[] = {0,    240,  480,  720,  960,  1200, 1440, 1920,
                              2160, 2880, 3120, 3600, 3839, 3840, -240, 7000};
    const int32_t spots[] = {-3000, -64, -1, 0, 16, 33, 64, 95, 300, 608, 640, 1000, 5000};
    for (int32_t sx : spots)
        for (int32_t sy : spots)
            for (int32_t angle : angles) {
                gBackBufferPixels = picture;
                gBackBufferPitch = pitchPixels * 2;
                gPlayer.x = sx;
                gPlayer.y = sy;
                gPlayer.aux = 480 - sy;
                gViewAngle = angle;
                gPlayerCell = sx / 32 + (sy / 32) * 20;
                const Viewpoint view = PlayerViewpoint();
                WallSpans spans;
                CastWalls(SceneOf(view), &spans);
                DrawFloorAndCeiling(SceneOf(view), &spans);
                DrawFloorAndCeiling(SceneOf(view));
                gLastSpriteDepth = DrawEnemySprites(SceneOf(view));
                DrawPellets(SceneOf(view), gLastSpriteDepth);
                DrawPortalShimmer(SceneOf(view));
            }
    gBackBufferPixels = nullptr;
    gBackBufferPitch = 0;
    for (int32_t i = 0; i < 4 * pitchPixels; ++i) ASSERT_EQ(buffer[i], 0xA5A5) << i;
    for (size_t i = static_cast<size_t>(484) * pitchPixels; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xA5A5) << i;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 640; x < pitchPixels; ++x) ASSERT_EQ(picture[y * pitchPixels + x], 0xA5A5);
}

// --- golden frames --------------------------------------------------------------------

struct GoldenCase {
    const char* name;
    int32_t x, y, angle, mapView, miniMap, blast;
};

const GoldenCase kGolden[] = {
    {"corridor", 576, 224, 1920, 0, 1, 0},
    {"mouth", 608, 224, 1920, 0, 0, 0},
    {"down", 288, 96, 960, 0, 1, 1},
    {"turning", 320, 352, 600, 0, 0, 0},
    {"static", 608, 224, 0, 0, 1, 0},
    {"map", 576, 224, 1920, 1, 0, 0},
    {"up", 32, 416, 2880, 0, 0, 0},
    {"east", 32, 224, 0, 0, 0, 0},
    // The left mouth looking in, under the blast's flash.
    {"mouth_left_flash", 16, 224, 0, 0, 1, 1},
    // Turning inside a mouth: columns with no wall keep the floor.
    {"mouth_turning", 608, 224, 3400, 0, 0, 0},
    // Nose to a wall: tall slices over every row, flashing.
    {"close", 576, 224, 960, 0, 0, 1},
};

// The hash of the second frame drawn from a golden viewpoint, every clock of
// the view and the random generator at their start values.
uint64_t GoldenHash(const GoldenCase& g) {
    MakeRichLevel();
    gRandomState = 1;
    const int32_t bob[4] = {2, -2, 2, -2};
    for (int32_t s = 0; s < 4; ++s) gPelletBob[s] = bob[s], gPelletBobStep[s] = 1;
    gFlashFrames = 0;
    gMarkerLevel = 0, gMarkerStep = 1, gMarkerDelay = 6;
    gPortalFrame = 1;
    gPortalFrameTime = PlatTicks();  // no step in these two frames
    PlacePlayer(g.x, g.y, g.angle);
    gMapView = g.mapView;
    gMiniMapOn = g.miniMap;
    gBlastActive = g.blast;
    gFlashPhase = g.blast;
    gLastSpriteDepth = 0;
    FillBack(0);
    RenderFrame();
    // A second frame: the pellets now see the enemies' depth.
    RenderFrame();
    return BackHash();
}

class GoldenTest : public ViewTest, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    PlatPixelFormat Format() const override { return GetParam(); }
};

TEST_P(GoldenTest, FramesMatchTheirHashes) {
    // Order of kGolden.  "turning", "up", "mouth_turning" and "close" show
    // nothing shaded (no pellet, no shimmer), so they are the same in both
    // formats.
    const uint64_t want565[] = {
        0xb8d5e4c8c2a9f12eull, 0xbe118f883b580582ull, 0x95bca4b87fb33cd2ull, 0xe2cab250a338eed8ull,
        0xff3bb93f7cd98e5dull, 0x54070dc4f1fd8f57ull, 0x37054e7befa4c1a6ull, 0xab89404d97bb2c8cull,
        0xde1c8cee6ff7f121ull, 0xa1ec9f81dd9692a3ull, 0xae1d027ee4a14bc3ull,
    };
    const uint64_t want555[] = {
        0xda60ec884c7ebdc1ull, 0xdba65120bd024555ull, 0x858bdd1557f51392ull, 0xe2cab250a338eed8ull,
        0x0adc020db0fd8d7dull, 0x49cdf2808223a41full, 0x37054e7befa4c1a6ull, 0xfb0e07131ef0bb2eull,
        0xa2f274a1aa7e433full, 0xa1ec9f81dd9692a3ull, 0xae1d027ee4a14bc3ull,
    };
    const uint64_t* want = GetParam() == PLAT_FORMAT_565 ? want565 : want555;
    for (size_t i = 0; i < sizeof kGolden / sizeof kGolden[0]; ++i) {
        const uint64_t h = GoldenHash(kGolden[i]);
        EXPECT_EQ(h, want[i]) << kGolden[i].name << std::hex << " 0x" << h;
        // The same frame again gives the same picture.
        EXPECT_EQ(GoldenHash(kGolden[i]), h) << kGolden[i].name;
        if (std::string(kGolden[i].name) == "mouth_turning") {
            // The view holds columns with a wall and columns without one.
            int32_t open = 0;
            for (int32_t c = 0; c < 640; ++c) open += gWallDepth[c] == WALL_DEPTH_NONE;
            EXPECT_GT(open, 0);
            EXPECT_LT(open, 640);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, GoldenTest, ::testing::Values(PLAT_FORMAT_565, PLAT_FORMAT_555));

// Writes the golden frames as pictures for a look (run with
// --gtest_also_run_disabled_tests; the files land in the current folder).
TEST_F(FrameTest, DISABLED_WriteGoldenFrames) {
    for (const GoldenCase& g : kGolden) {
        GoldenHash(g);
        ASSERT_EQ(FlipDisplay(), 1);
        const std::string name = std::string("golden_") + g.name + ".bmp";
        EXPECT_EQ(HeadlessWriteFrameBmp(name.c_str()), 1);
    }
}

}  // namespace

namespace {

using namespace viewtest;

// Readable pictures for a look at the frames: bricks, a checkered floor,
// red creatures with eyes, yellow pellets.
void PaintReadableTextures() {
    auto paint = [](BitmapImage* t, auto colourAt) {
        for (int32_t r = 0; r < t->height; ++r)
            for (int32_t c = 0; c < t->width; ++c) t->pixels[r * t->width + c] = colourAt(r, c);
    };
    auto bricks = [](int32_t tr, int32_t tg, int32_t tb) {
        return [=](int32_t r, int32_t c) -> uint16_t {
            const int32_t shift = (r / 32) % 2 ? 32 : 0;
            if (r % 32 < 3 || (c + shift) % 64 < 3) return MakeColour(18, 18, 18);
            if (c < 12) return MakeColour(31, 31, 0);  // marks texture column 0
            return MakeColour(tr, tg, tb);
        };
    };
    paint(&gWallTex, bricks(20, 8, 4));
    paint(&gNorthTex, bricks(4, 8, 22));
    paint(&gSouthTex, bricks(4, 20, 4));
    paint(&gEastTex, bricks(22, 4, 22));
    paint(&gWestTex, bricks(4, 20, 20));
    paint(&gCornerTex, bricks(14, 14, 14));
    paint(&gLockedTex,
          [](int32_t, int32_t c) { return c % 32 < 8 ? MakeColour(28, 28, 28) : MakeColour(2, 2, 2); });
    for (int32_t i = 0; i < 4; ++i)
        paint(&gPortalTex[i], [i](int32_t r, int32_t c) {
            return ((r + c + 16 * i) / 16) % 2 ? MakeColour(0, 10, 31) : MakeColour(20, 28, 31);
        });
    auto sign = [](int32_t r, int32_t c) -> uint16_t {
        return (r > 100 && r < 156 && c > 40 && c < 216)
                   ? ((c / 8) % 2 ? MakeColour(31, 31, 31) : MakeColour(0, 24, 0))
                   : 0;
    };
    paint(&gExitSignTex, sign);
    paint(&gPortalSignTex, sign);
    for (BitmapImage& t : gPictureTex)
        paint(&t, [](int32_t r, int32_t c) -> uint16_t {
            if (r < 60 || r > 196 || c < 60 || c > 196) return 0;
            if (r < 70 || r > 186 || c < 70 || c > 186) return MakeColour(24, 18, 6);
            return MakeColour(static_cast<int32_t>(c / 8), 12, static_cast<int32_t>(r / 8));
        });
    paint(&gFloorTex, [](int32_t r, int32_t c) {
        return ((r / 16 + c / 32) % 2) ? MakeColour(12, 12, 12) : MakeColour(20, 20, 20);
    });
    paint(&gCeilingTex, [](int32_t r, int32_t c) {
        return (r % 32 == 0 && c % 64 < 2) ? MakeColour(31, 31, 31) : MakeColour(2, 2, 8);
    });
    for (int32_t i = 0; i < 10; ++i)
        paint(&gEnemyTex[i], [i](int32_t r, int32_t c) -> uint16_t {
            const int32_t dx = c - 256, dy = r - 256;
            for (int32_t ex : {176, 336}) {
                const int32_t ddx = c - ex, ddy = r - 200;
                if (ddx * ddx + ddy * ddy < 30 * 30) return MakeColour(0, 0, 0) | 1;
                if (ddx * ddx + ddy * ddy < 60 * 60) return MakeColour(31, 31, 31);
            }
            if (dx * dx + dy * dy < 220 * 220) return MakeColour(31 - 2 * i, 4 + 2 * i, 4);
            return 0;
        });
    paint(&gPelletTex, [](int32_t r, int32_t c) -> uint16_t {
        const int32_t dx = c - 256, dy = r - 256;
        return dx * dx + dy * dy < 120 * 120 ? MakeColour(31, 31, 4) : 0;
    });
    paint(&gBonusTex, [](int32_t r, int32_t c) -> uint16_t {
        return (c > 180 && c < 332 && r > 120 && r < 392) ? MakeColour(4, 31, 4) : 0;
    });
}

TEST_F(FrameTest, DISABLED_WriteReadableFrames) {
    PaintReadableTextures();
    for (const GoldenCase& g : kGolden) {
        GoldenHash(g);
        ASSERT_EQ(FlipDisplay(), 1);
        const std::string name = std::string("look_") + g.name + ".bmp";
        EXPECT_EQ(HeadlessWriteFrameBmp(name.c_str()), 1);
    }
}

}  // namespace
