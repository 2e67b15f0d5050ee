// Floor and ceiling in fixed point.
#include <gtest/gtest.h>

#include <vector>

#include "view3d/shade.h"
#include "view3d/view_internal.h"
#include "view_fixture.h"

namespace {

using namespace viewtest;

constexpr uint16_t kSentinel = 0x0007;

class FloorTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_NE(LockBackBuffer(), nullptr);
        FillBack(kSentinel);
    }
    // The texel (U, V) shown by pair p of a floor row; it must be the same
    // texel in both pixels and in the mirrored ceiling row.
    static void ExpectTexel(int32_t k, int32_t pair, int32_t U, int32_t V) {
        SCOPED_TRACE(testing::Message() << "k " << k << " pair " << pair);
        EXPECT_EQ(Pixel(2 * pair, 250 + k), FloorTexel(2 * V, 2 * U));
        EXPECT_EQ(Pixel(2 * pair + 1, 250 + k), FloorTexel(2 * V, 2 * U + 1));
        EXPECT_EQ(Pixel(2 * pair, 229 - k), CeilingTexel(2 * V, 2 * U));
        EXPECT_EQ(Pixel(2 * pair + 1, 229 - k), CeilingTexel(2 * V, 2 * U + 1));
    }
};

TEST_F(FloorTest, StartViewpointFacingLeft) {
    // The player's start: s = -1, c = -(4096 - 1); the farthest row of the
    // screen (k = 229) has dv = 35.
    DrawFloorAndCeiling(SceneOf(WorldView(1248, 480, 1920)));
    ExpectTexel(229, 0, 11, 5);
    ExpectTexel(229, 1, 12, 5);
    ExpectTexel(229, 2, 13, 5);
    ExpectTexel(229, 3, 14, 5);
}

TEST_F(FloorTest, FacingRightFromTheCornerCell) {
    // s = 1 makes B = 0: every row keeps one texture row.
    DrawFloorAndCeiling(SceneOf(WorldView(96, 96, 0)));
    ExpectTexel(229, 0, 52, 52);
    ExpectTexel(229, 1, 51, 52);
    ExpectTexel(229, 2, 50, 52);
    ExpectTexel(229, 3, 49, 52);
    for (int32_t k = 0; k < 230; ++k)
        for (int32_t p = 1; p < 320; ++p)
            ASSERT_EQ(Pixel(2 * p, 250 + k) >> 8, Pixel(0, 250 + k) >> 8) << k << " " << p;
}

TEST_F(FloorTest, FarthestRowStepsNeedMoreThan32Bits) {
    // k = 0, angle 1920: A = -86400 * 4096, du = 12 * 86400 = 1036800; B is
    // (86400 * 128 * -1) >> 2 = -2764800, dv = 8100.
    DrawFloorAndCeiling(SceneOf(WorldView(1248, 480, 1920)));
    const int64_t A = -86400LL * 4096, B = -2764800;
    const int64_t u0 = 2LL * 1248 * 4096 + (A - B), v0 = 2LL * 480 * 4096 + (A + B);
    for (int32_t p = 0; p < 320; ++p) {
        const int64_t u = u0 + p * 1036800LL, v = v0 + p * 8100LL;
        const int32_t U = static_cast<int32_t>((u >> 12) & 63), V = static_cast<int32_t>((v >> 12) & 63);
        ASSERT_EQ(Pixel(2 * p, 250), FloorTexel(2 * V, 2 * U)) << p;
    }
}

TEST_F(FloorTest, HorizonRowsAreLeftAlone) {
    DrawFloorAndCeiling(SceneOf(WorldView(608, 288, 960)));
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; x += 7) {
            if (y >= 230 && y < 250)
                ASSERT_EQ(Pixel(x, y), kSentinel);
            else
                ASSERT_NE(Pixel(x, y), kSentinel);
        }
}

TEST_F(FloorTest, BlastFlashSetsTheBlueBits) {
    DrawFloorAndCeiling(SceneOf(WorldView(608, 288, 2160)));
    std::vector<uint16_t> plain;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) plain.push_back(Pixel(x, y));
    for (int32_t phase : {0, 1}) {
        gBlastActive = 1;
        gFlashPhase = phase;
        DrawFloorAndCeiling(SceneOf(WorldView(608, 288, 2160)));
        const uint16_t f = static_cast<uint16_t>(phase * 7 + 7);
        for (int32_t y = 0; y < 480; ++y) {
            if (y >= 230 && y < 250) continue;
            for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(Pixel(x, y), plain[y * 640 + x] | f) << x << " " << y;
        }
    }
}

}  // namespace

namespace {

using namespace viewtest;

// The frame draws the walls first and then the floor and ceiling only where
// the walls left the rows; the picture must be the one of the floor drawn
// over every row and the walls over it.
class FloorAroundWallsTest : public ViewTest {
protected:
    std::vector<uint16_t> Picture() {
        std::vector<uint16_t> v;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) v.push_back(Pixel(x, y));
        return v;
    }
    void Compare(const Viewpoint& view, const char* what) {
        SCOPED_TRACE(testing::Message()
                     << what << " at " << view.x << ", " << view.y << " angle " << view.angle);
        FillBack(0x0007);
        DrawFloorAndCeiling(SceneOf(view));
        CastWalls(SceneOf(view));
        const std::vector<uint16_t> want = Picture();
        FillBack(0x0007);
        WallSpans spans;
        CastWalls(SceneOf(view), &spans);
        DrawFloorAndCeiling(SceneOf(view), &spans);
        const std::vector<uint16_t> got = Picture();
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << "x " << i % 640 << " y " << i / 640;
    }
};

TEST_F(FloorAroundWallsTest, SamePictureAsTheFloorUnderTheWalls) {
    MakeRichLevel();
    ASSERT_NE(LockBackBuffer(), nullptr);
    struct Spot {
        int32_t x, y, angle;
    };
    // Along corridors, turning, nose to a wall, and turning inside a tunnel
    // mouth, where some columns have no wall at all.
    const Spot spots[] = {{576, 224, 1920}, {320, 352, 600}, {576, 224, 960}, {608, 224, 3400},
                          {608, 224, 200},  {0, 224, 1700},  {288, 96, 960},  {32, 416, 2880},
                          {100, 37, 3000},  {480, 300, 1234}};
    for (int32_t blast : {0, 1}) {
        gBlastActive = blast;
        for (const Spot& s : spots) {
            PlacePlayer(s.x, s.y, s.angle);
            Compare(PlayerViewpoint(), blast ? "flash" : "plain");
        }
    }
}

TEST_F(FloorAroundWallsTest, EveryWayOfWorkingOutTexelsGivesTheSamePicture) {
    // The pair-at-a-time way is the reference; the vector ways (and AVX2
    // where the processor has it) must match it around walls of every
    // height, with and without the flash.
    MakeRichLevel();
    ASSERT_NE(LockBackBuffer(), nullptr);
    const DrawWay chosen = CurrentDrawWay();
    struct Spot {
        int32_t x, y, angle;
    };
    const Spot spots[] = {
        {576, 224, 1920}, {320, 352, 600}, {608, 224, 3400}, {288, 96, 960}, {100, 37, 3000}};
    for (int32_t blast : {0, 1}) {
        gBlastActive = blast;
        for (const Spot& s : spots) {
            PlacePlayer(s.x, s.y, s.angle);
            const Viewpoint view = PlayerViewpoint();
            WallSpans spans;
            SetDrawWay(WAY_PLAIN);
            FillBack(0x0007);
            CastWalls(SceneOf(view), &spans);
            DrawFloorAndCeiling(SceneOf(view), &spans);
            const std::vector<uint16_t> want = Picture();
            for (DrawWay lanes : {WAY_SSE2, WAY_AVX2}) {
                if (SetDrawWay(lanes) != lanes) continue;
                SCOPED_TRACE(testing::Message() << "lanes " << lanes << " blast " << blast << " at " << s.x
                                                << ", " << s.y << " angle " << s.angle);
                FillBack(0x0007);
                CastWalls(SceneOf(view), &spans);
                DrawFloorAndCeiling(SceneOf(view), &spans);
                const std::vector<uint16_t> got = Picture();
                for (size_t i = 0; i < want.size(); ++i)
                    ASSERT_EQ(got[i], want[i]) << "x " << i % 640 << " y " << i / 640;
            }
        }
    }
    SetDrawWay(chosen);
}

TEST_F(FloorAroundWallsTest, AWallWithoutItsTextureLeavesTheFloorToShow) {
    // The south replacement texture was never filled: walls of code 2 are
    // not drawn, and the floor and ceiling show in their columns.
    MakeRichLevel();
    for (int32_t r = 0; r < LEVEL_ROWS; ++r)
        for (int32_t c = 0; c < LEVEL_COLUMNS; ++c)
            if (gLevelGrid[r][c] >= 2) WallMap[r][c] = (r + c) % 3 == 0 ? WALL_SOUTH : WALL_PLAIN;
    DestroyBitmapImage(&gSouthTex);
    ASSERT_NE(LockBackBuffer(), nullptr);
    PlacePlayer(576, 224, 1920);
    Compare(PlayerViewpoint(), "no south texture");
    PlacePlayer(320, 352, 600);
    Compare(PlayerViewpoint(), "no south texture");
    // The view did hold such walls: a hit whose horizon row kept the fill.
    int32_t missing = 0;
    for (int32_t x = 0; x < 640; ++x) missing += Pixel(x, 240) == 0x0007 && gWallDepth[x] != WALL_DEPTH_NONE;
    EXPECT_GT(missing, 0);
}

}  // namespace

namespace {

using namespace viewtest;

// Wall spans made by hand, drawn by every way: each pair shows the floor
// and ceiling texels of the unwalled picture exactly in the rows outside
// its span, and the fill everywhere else.
class FloorSpansTest : public ViewTest {
protected:
    static constexpr uint16_t kFill = 0x0007;

    static std::vector<uint16_t> Picture() {
        std::vector<uint16_t> v;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) v.push_back(Pixel(x, y));
        return v;
    }
    // The whole floor and ceiling of view, the plain way.
    static std::vector<uint16_t> Unwalled(const Viewpoint& view) {
        SetDrawWay(WAY_PLAIN);
        FillBack(kFill);
        DrawFloorAndCeiling(SceneOf(view));
        return Picture();
    }
    static bool Needed(const WallSpans& s, int32_t pair, int32_t y) {
        if (s.top[pair] > s.bottom[pair]) return y < 230 || y >= 250;
        return y < 230 ? y < s.top[pair] : (y >= 250 && y > s.bottom[pair]);
    }
    static void ExpectEveryWay(const Viewpoint& view, const WallSpans& spans, const char* what) {
        const std::vector<uint16_t> full = Unwalled(view);
        for (DrawWay way : {WAY_PLAIN, WAY_SSE2, WAY_AVX2}) {
            if (SetDrawWay(way) != way) continue;
            SCOPED_TRACE(testing::Message() << what << ", way " << way);
            FillBack(kFill);
            DrawFloorAndCeiling(SceneOf(view), &spans);
            for (int32_t y = 0; y < 480; ++y)
                for (int32_t x = 0; x < 640; ++x) {
                    const uint16_t want = Needed(spans, x / 2, y) ? full[y * 640 + x] : kFill;
                    ASSERT_EQ(Pixel(x, y), want) << "x " << x << " y " << y;
                }
        }
    }
    // The picture drawn by the way now taken against the plain way's, which
    // reads the textures themselves.
    static void ExpectTexelsOf(const Viewpoint& view) {
        const std::vector<uint16_t> got = Picture();
        const DrawWay way = CurrentDrawWay();
        const std::vector<uint16_t> want = Unwalled(view);
        SetDrawWay(way);
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << "x " << i % 640 << " y " << i / 640;
    }
    void TearDown() override {
        SetDrawWay(BestDrawWay());
        ViewTest::TearDown();
    }
};

TEST_F(FloorSpansTest, EveryPairGetsExactlyTheRowsOutsideItsSpan) {
    ASSERT_NE(LockBackBuffer(), nullptr);
    struct Case {
        const char* what;
        int16_t (*top)(int32_t pair);
        int16_t (*bottom)(int32_t pair);
    };
    // Blocks of 8 pairs: whole, partly walled, walled at their first or
    // last pair only, walls shorter above than below, slices that end past
    // the screen, and columns without a wall among walled ones.
    const Case cases[] = {
        {"no wall anywhere", [](int32_t) -> int16_t { return 1; }, [](int32_t) -> int16_t { return 0; }},
        {"every height once", [](int32_t p) -> int16_t { return static_cast<int16_t>(239 - (p * 7) % 260); },
         [](int32_t p) -> int16_t { return static_cast<int16_t>(240 + (p * 7) % 260); }},
        {"uneven halves", [](int32_t p) -> int16_t { return static_cast<int16_t>(100 + (p * 13) % 140); },
         [](int32_t p) -> int16_t { return static_cast<int16_t>(479 - (p * 29) % 240); }},
        {"one pair per block", [](int32_t p) -> int16_t { return p % 8 == 7 ? 0 : 1; },
         [](int32_t p) -> int16_t { return p % 8 == 7 ? 479 : 0; }},
        {"first pair of each block",
         [](int32_t p) -> int16_t { return static_cast<int16_t>(p % 8 == 0 ? 60 + p / 2 : 1); },
         [](int32_t p) -> int16_t { return static_cast<int16_t>(p % 8 == 0 ? 420 - p / 3 : 0); }},
        {"taller than the view", [](int32_t p) -> int16_t { return static_cast<int16_t>(-300 + p); },
         [](int32_t p) -> int16_t { return static_cast<int16_t>(800 - p); }},
        {"slices inside the horizon band",
         [](int32_t p) -> int16_t { return static_cast<int16_t>(230 + p % 10); },
         [](int32_t p) -> int16_t { return static_cast<int16_t>(249 - p % 7); }},
        {"runs of walls and gaps", [](int32_t p) -> int16_t { return (p / 12) % 2 ? 200 : 1; },
         [](int32_t p) -> int16_t { return (p / 12) % 2 ? 300 : 0; }},
    };
    const Viewpoint views[] = {WorldView(1248, 480, 1920), WorldView(608, 288, 2160),
                               WorldView(100, 37, 3000)};
    for (int32_t blast : {0, 1}) {
        gBlastActive = blast;
        gFlashPhase = 1;
        for (const Case& c : cases) {
            WallSpans spans;
            for (int32_t p = 0; p < VIEW_PAIRS; ++p) {
                spans.top[p] = c.top(p);
                spans.bottom[p] = c.bottom(p);
            }
            for (const Viewpoint& view : views) ExpectEveryWay(view, spans, c.what);
        }
    }
}

TEST_F(FloorSpansTest, TexturesRewrittenBetweenFramesShowAtOnce) {
    // Every way works from the textures of the frame it draws, never from
    // a copy of an earlier frame's.
    ASSERT_NE(LockBackBuffer(), nullptr);
    const Viewpoint view = WorldView(608, 288, 2160);
    for (DrawWay way : {WAY_PLAIN, WAY_SSE2, WAY_AVX2}) {
        if (SetDrawWay(way) != way) continue;
        SCOPED_TRACE(testing::Message() << "way " << way);
        MakeTextures();
        FillBack(kFill);
        DrawFloorAndCeiling(SceneOf(view));
        // The same textures, their pixels rewritten in place.
        for (int32_t i = 0; i < 128 * 128; ++i) {
            gFloorTex.pixels[i] ^= 0x0421;
            gCeilingTex.pixels[i] = static_cast<uint16_t>(~gCeilingTex.pixels[i]);
        }
        DrawFloorAndCeiling(SceneOf(view));
        ExpectTexelsOf(view);
        // Replaced textures.
        DestroyBitmapImage(&gFloorTex);
        MakeImage(
            &gFloorTex, 128, 128,
            [](int32_t, int32_t r, int32_t c) -> uint16_t { return static_cast<uint16_t>(r * 3 + c * 5); },
            0);
        DrawFloorAndCeiling(SceneOf(view));
        ExpectTexelsOf(view);
    }
}

}  // namespace
