// The wall caster: slice heights, the choice between the two hits, textures
// and wall codes, corner mirroring, overlays, the grid's edge.
#include <gtest/gtest.h>

#include <vector>

#include "view3d/shade.h"
#include "view3d/view_internal.h"
#include "view3d/wall_rows.h"
#include "view_fixture.h"

namespace {

using namespace viewtest;

constexpr uint16_t kSentinel = 0x0007;

class WallsTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_NE(LockBackBuffer(), nullptr);
        FillBack(kSentinel);
    }
    void Cast(int32_t X, int32_t Y, int32_t angle) {
        FillBack(kSentinel);
        CastWalls(SceneOf(WorldView(X, Y, angle)));
    }
    // Texture column (even) of the pair drawn at screen pair p, read on the
    // horizon row, and the texture it came from.
    static int32_t ColumnAt(int32_t pair) { return TexelColumn(Pixel(2 * pair, 240)); }
    static int32_t IdAt(int32_t pair) {
        return Pixel(2 * pair, 240) == kSentinel ? 0 : TexelId(Pixel(2 * pair, 240));
    }
};

// Finds a viewpoint facing +X whose centre column sees the wall at X = 640 at
// exactly the given distance.  The caster's float rounding decides which
// viewpoints give which truncated distance: from Y 256..511 a wall 82 units
// ahead is 81.98 away, from Y 128..255 it is 82.0006.
bool FindViewpoint(int32_t distance, int32_t* X, int32_t* Y) {
    for (int32_t y = 130; y < 250; ++y)
        for (int32_t x = 640 - distance - 2; x <= 640 - distance + 2; ++x) {
            CastWalls(SceneOf(WorldView(x, y, 0)));
            if (gWallDepth[320] == distance) {
                *X = x;
                *Y = y;
                return true;
            }
        }
    return false;
}

TEST_F(WallsTest, SliceHeightsAtDistance82And81And40) {
    for (int32_t r = 1; r <= 13; ++r) SetCell(r, 10, 2);
    struct Case {
        int32_t distance, height;  // height before the lowering to 875
        int32_t firstRow, lastRow;
    };
    const Case cases[] = {{82, 478, 1, 478}, {81, 484, 0, 479}, {40, 981, 0, 479}};
    for (const Case& c : cases) {
        int32_t X = 0, Y = 0;
        ASSERT_TRUE(FindViewpoint(c.distance, &X, &Y)) << c.distance;
        Cast(X, Y, 0);
        ASSERT_EQ(gWallDepth[320], c.distance);
        ASSERT_EQ(gWallDepth[321], c.distance);
        EXPECT_EQ(static_cast<int32_t>(gColumnScale[320] / static_cast<float>(c.distance)), c.height);
        const int32_t h = c.height > 875 ? 875 : c.height;
        const int32_t* rows = h > 480 ? gTallWallRows[h] : gWallRows[h];
        const int32_t texColumn = ColumnAt(160);
        for (int32_t y = 0; y < 480; ++y) {
            for (int32_t x : {320, 321}) {
                if (y < c.firstRow || y > c.lastRow) {
                    ASSERT_EQ(Pixel(x, y), kSentinel) << c.distance << " row " << y;
                } else {
                    const uint16_t want = gWallTex.pixels[rows[y - c.firstRow] * 2 + texColumn + (x & 1)];
                    ASSERT_EQ(Pixel(x, y), want) << c.distance << " row " << y;
                }
            }
        }
    }
}

TEST_F(WallsTest, EveryPairOfAFacingWallShowsItsTableRows) {
    // Near a wall, neighbouring rays meet it less than a texel apart and
    // neighbouring pairs show the same column: every pair, alone or in such
    // a run, must still show its own slice, plain and with the flash.
    for (int32_t r = 1; r <= 13; ++r) SetCell(r, 10, 2);
    struct Case {
        int32_t distance, angle;
    };
    const Case cases[] = {{6, 0}, {20, 3800}, {45, 60}, {81, 0}, {150, 3700}, {400, 200}};
    int32_t longestRun = 0;
    // Runs of 2, 3, 4..8 and more identical pairs are drawn by different
    // stores: every kind must have been seen.
    bool sawRun[4] = {};
    auto noteRun = [&](int32_t length) {
        if (length >= 2) sawRun[length == 2 ? 0 : length == 3 ? 1 : length <= 8 ? 2 : 3] = true;
    };
    for (int32_t blast : {0, 1}) {
        gBlastActive = blast;
        gFlashPhase = 1;
        const uint16_t flash = blast ? 14 : 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "distance " << c.distance << " angle " << c.angle << " blast " << blast);
            Cast(640 - c.distance, 200, c.angle);
            int32_t run = 0, checked = 0;
            for (int32_t p = 0; p < 320; ++p) {
                // Every slice covers the horizon: a pair left out shows there.
                const uint16_t horizon = Pixel(2 * p, 240);
                ASSERT_NE(horizon, kSentinel) << "pair " << p;
                if (TexelId(horizon) != ID_WALL) {
                    noteRun(run);
                    run = 0;
                    continue;
                }
                const int32_t depth = gWallDepth[2 * p];
                ASSERT_GT(depth, 0);
                int32_t h = static_cast<int32_t>(gColumnScale[2 * p] / static_cast<float>(depth));
                if (h > 875) h = 875;
                const int32_t top = h > 480 ? 0 : 240 - (h >> 1);
                const int32_t* rows = h > 480 ? gTallWallRows[h] : gWallRows[h];
                const int32_t shown = h > 480 ? 480 : h;
                const int32_t column = TexelColumn(horizon) & ~1;
                for (int32_t y = 0; y < 480; ++y)
                    for (int32_t x : {2 * p, 2 * p + 1}) {
                        const bool inSlice = y >= top && y < top + shown;
                        const uint16_t want =
                            inSlice ? gWallTex.pixels[rows[y - top] * 2 + column + (x & 1)] | flash
                                    : kSentinel;
                        ASSERT_EQ(Pixel(x, y), want) << "x " << x << " y " << y;
                    }
                ++checked;
                const bool same = p > 0 && Pixel(2 * p - 2, 240) == horizon && gWallDepth[2 * p - 2] == depth;
                if (!same) noteRun(run);
                run = same ? run + 1 : 1;
                if (run > longestRun) longestRun = run;
            }
            noteRun(run);
            EXPECT_GT(checked, 0);
        }
    }
    // The close views did hold wide runs of identical pairs.
    EXPECT_GE(longestRun, 5);
    for (int32_t k = 0; k < 4; ++k) EXPECT_TRUE(sawRun[k]) << "run kind " << k;
}

TEST_F(WallsTest, EqualDistancesTakeTheHorizontalHit) {
    // From (96, 96) the ray of angle 480 meets the corner of cells (2, 1) and
    // (2, 2): the horizontal search stops in (2, 1) at X 127, the vertical one
    // in (2, 2) at Y 128, both at distance 45.
    SetCell(2, 1, 2, WALL_NORTH);
    SetCell(2, 2, 2, WALL_SOUTH);
    Cast(96, 96, 480);
    EXPECT_EQ(gWallDepth[320], 45);
    EXPECT_EQ(IdAt(160), ID_NORTH);
    EXPECT_EQ(ColumnAt(160), 252);  // from X = 127: 4 * (127 mod 64)
}

// Texture columns of the pairs that show the given texture, left to right.
std::vector<int32_t> ColumnsShowing(int32_t id) {
    std::vector<int32_t> v;
    for (int32_t p = 0; p < 320; ++p) {
        const uint16_t px = Pixel(2 * p, 240);
        if (px != kSentinel && TexelId(px) == id) v.push_back(TexelColumn(px));
    }
    return v;
}

bool NonDecreasing(const std::vector<int32_t>& v) {
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] < v[i - 1]) return false;
    return true;
}
bool NonIncreasing(const std::vector<int32_t>& v) {
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] > v[i - 1]) return false;
    return true;
}

enum Shape { FREE, MIRRORED, PLAIN };

void ExpectShape(const std::vector<int32_t>& cols, Shape shape, const char* what) {
    ASSERT_GT(cols.size(), 20u) << what;
    switch (shape) {
    case FREE: {
        // 0, 4, ..., 124, then 126, 122, ..., 2: the left half, mirrored.
        size_t peak = 0;
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i] > cols[peak]) peak = i;
        EXPECT_LE(cols.front(), 8) << what;
        EXPECT_GE(cols[peak], 120) << what;
        EXPECT_LT(cols[peak], 128) << what;
        EXPECT_LE(cols.back(), 8) << what;
        EXPECT_TRUE(NonDecreasing(std::vector<int32_t>(cols.begin(), cols.begin() + peak + 1))) << what;
        EXPECT_TRUE(NonIncreasing(std::vector<int32_t>(cols.begin() + peak, cols.end()))) << what;
        for (size_t i = 0; i < peak; ++i) EXPECT_EQ(cols[i] % 4, 0) << what;
        for (size_t i = peak + 1; i < cols.size(); ++i) EXPECT_EQ(cols[i] % 4, 2) << what;
        break;
    }
    case MIRRORED:
        EXPECT_GE(cols.front(), 246) << what;
        EXPECT_LE(cols.back(), 8) << what;
        EXPECT_TRUE(NonIncreasing(cols)) << what;
        break;
    case PLAIN:
        EXPECT_LE(cols.front(), 8) << what;
        EXPECT_GE(cols.back(), 246) << what;
        EXPECT_TRUE(NonDecreasing(cols)) << what;
        break;
    }
}

TEST_F(WallsTest, CornerMirroringAcrossAVerticalFace) {
    // The corner piece (7, 8) seen across its left face from (224, 480): the
    // neighbours along the face are (6, 8) above and (8, 8) below.
    struct Case {
        int32_t above, below;
        Shape shape;
        const char* what;
    };
    const Case cases[] = {
        {0, 1, FREE, "standing free"},
        {2, 0, MIRRORED, "wall above"},
        {16, 3, MIRRORED, "wall above and below"},
        {0, 2, PLAIN, "open above, wall below"},
        {CT_PORTAL, 0, PLAIN, "tunnel mouth above"},
        {CT_PORTAL, 2, PLAIN, "tunnel mouth above, wall below"},
    };
    for (const Case& c : cases) {
        MakeLevel();
        SetCell(7, 8, 4);
        SetCell(6, 8, c.above);
        SetCell(8, 8, c.below);
        Cast(224, 480, 0);
        ExpectShape(ColumnsShowing(ID_CORNER), c.shape, c.what);
    }
}

TEST_F(WallsTest, CornerMirroringAcrossAHorizontalFaceAndOnTheGridEdge) {
    // Corner (4, 8) seen from below, looking up (-Y): neighbours left and right.
    SetCell(4, 8, 11);
    Cast(544, 480, 2880);
    ExpectShape(ColumnsShowing(ID_CORNER), FREE, "free, horizontal face");
    SetCell(4, 7, 3);
    Cast(544, 480, 2880);
    ExpectShape(ColumnsShowing(ID_CORNER), MIRRORED, "wall on the left");

    // A corner in column 0 takes a wall for its missing left neighbour.
    MakeLevel();
    for (int32_t r = 5; r <= 13; ++r) SetCell(r, 0, 0);
    SetCell(4, 0, 5);
    Cast(32, 480, 2880);
    ExpectShape(ColumnsShowing(ID_CORNER), MIRRORED, "grid edge");
}

TEST_F(WallsTest, ExitSignOnACornerIsMirroredOnlyAcrossAVerticalLine) {
    // Vertical face: the sign's columns follow the free corner's mirroring.
    SetCell(7, 8, 4, WALL_EXIT_SIGN);
    Cast(224, 480, 0);
    std::vector<int32_t> sign = ColumnsShowing(ID_EXIT_SIGN);
    ASSERT_GT(sign.size(), 10u);
    for (int32_t c : sign) EXPECT_LT(c, 128);
    // The black part of the sign (columns 0..63) shows the corner texture.
    for (int32_t c : ColumnsShowing(ID_CORNER)) EXPECT_LT(c, 64);

    // Horizontal face: the mirroring is undone, the sign reads left to right.
    MakeLevel();
    SetCell(4, 8, 4, WALL_EXIT_SIGN);
    Cast(544, 480, 2880);
    sign = ColumnsShowing(ID_EXIT_SIGN);
    ASSERT_GT(sign.size(), 10u);
    EXPECT_TRUE(NonDecreasing(sign));
    EXPECT_GE(sign.back(), 246);
    EXPECT_GE(sign.front(), 64);
}

TEST_F(WallsTest, OverlayPairsAreTransparentOnlyWhenBothPixelsAreBlack) {
    // A plain wall with the exit sign, seen straight on from close by so that
    // every texture pair shows.
    SetCell(7, 8, 2, WALL_EXIT_SIGN);
    Cast(480, 480, 0);
    bool sawMixed = false, sawBase = false;
    for (int32_t p = 0; p < 320; ++p) {
        const uint16_t even = Pixel(2 * p, 240), odd = Pixel(2 * p + 1, 240);
        if (odd != kSentinel && TexelId(odd) == ID_EXIT_SIGN && TexelColumn(odd) == 201) {
            EXPECT_EQ(even, 0);  // the black pixel of a mixed pair is written too
            sawMixed = true;
        }
        if (TexelId(even) == ID_WALL) {
            EXPECT_LT(TexelColumn(even), 64);
            EXPECT_EQ(TexelId(odd), ID_WALL);
            sawBase = true;
        }
    }
    EXPECT_TRUE(sawMixed);
    EXPECT_TRUE(sawBase);
}

TEST_F(WallsTest, TextureByCellTypeAndWallCode) {
    struct Case {
        int32_t type, code, portalFrame;
        int32_t id;  // 0: the column is left as it was
    };
    const Case cases[] = {
        {2, WALL_PLAIN, 0, ID_WALL},
        {16, WALL_PLAIN, 0, ID_WALL},
        {4, WALL_PLAIN, 0, ID_CORNER},
        {8, WALL_PLAIN, 0, ID_WALL},
        {12, WALL_PLAIN, 0, ID_CORNER},
        {13, WALL_PLAIN, 0, ID_WALL},
        {CT_LOCKED, WALL_PLAIN, 0, ID_LOCKED},
        {CT_PORTAL, WALL_PLAIN, 2, ID_PORTAL2},
        {CT_PORTAL, WALL_SOUTH, 1, ID_SOUTH},
        {CT_LOCKED, WALL_NORTH, 0, ID_NORTH},
        {2, WALL_EAST, 0, ID_EAST},
        {5, WALL_WEST, 0, ID_WEST},
        {2, WALL_PORTAL_SIGN, 0, ID_PORTAL_SIGN},
        {2, 7, 0, ID_PICTURE0},
        {2, 13, 0, ID_PICTURE},
        {2, 14, 0, ID_WALL},
        {4, 99, 0, ID_CORNER},
        {2, -1, 0, 0},
    };
    for (const Case& c : cases) {
        MakeLevel();
        SetCell(7, 8, c.type, c.code);
        gPortalFrame = c.portalFrame;
        Cast(224, 480, 0);
        EXPECT_EQ(IdAt(160), c.id) << c.type << " " << c.code;
        // 288 units ahead; the search's float rounding truncates it to 287.
        EXPECT_EQ(gWallDepth[320], 287) << c.type << " " << c.code;
    }
}

TEST_F(WallsTest, FlashIsOredIntoEveryWallPair) {
    SetCell(7, 8, 2);
    Cast(224, 480, 0);
    std::vector<uint16_t> plain;
    for (int32_t y = 0; y < 480; ++y) plain.push_back(Pixel(320, y));
    gBlastActive = 1;
    gFlashPhase = 1;
    Cast(224, 480, 0);
    for (int32_t y = 0; y < 480; ++y) {
        if (plain[y] == kSentinel) {
            ASSERT_EQ(Pixel(320, y), kSentinel);
        } else {
            ASSERT_EQ(Pixel(320, y), plain[y] | 14) << y;
            ASSERT_EQ(Pixel(321, y) & 14, 14) << y;
        }
    }
}

TEST_F(WallsTest, SearchesLeavingTheGridInsideATunnelMouth) {
    // In the right tunnel mouth, turning: the rays near angle 0 leave the grid
    // in both searches and leave their columns untouched.
    Cast(1248, 480, 240);
    EXPECT_EQ(gWallDepth[0], WALL_DEPTH_NONE);
    EXPECT_EQ(gWallDepth[1], WALL_DEPTH_NONE);
    for (int32_t y = 0; y < 480; ++y) ASSERT_EQ(Pixel(0, y), kSentinel);
    // Rays that meet the maze's walls are drawn as usual.
    EXPECT_LT(gWallDepth[639], 2000);
    EXPECT_NE(Pixel(638, 240), kSentinel);

    // Looking straight out: the horizontal searches leave the grid, the
    // vertical ones too, except where they meet the row's walls.
    Cast(1248, 480, 0);
    EXPECT_EQ(gWallDepth[320], WALL_DEPTH_NONE);
}

TEST_F(WallsTest, DepthIsRewrittenForEveryColumnAndPairsMatch) {
    for (int32_t i = 0; i < 640; ++i) gWallDepth[i] = -5;
    Cast(608, 288, 960);
    for (int32_t p = 0; p < 320; ++p) {
        ASSERT_GT(gWallDepth[2 * p], 0);
        ASSERT_EQ(gWallDepth[2 * p], gWallDepth[2 * p + 1]);
    }
    // Facing a flat wall straight on: nearest in the centre.
    EXPECT_LE(gWallDepth[320], gWallDepth[0]);
    EXPECT_LE(gWallDepth[320], gWallDepth[639]);
}

TEST_F(WallsTest, RowOffsetTablesHoldEveryRowOfTheWallTables) {
    for (int32_t h = 1; h <= 879; ++h) {
        const int32_t* rows = h <= 480 ? gWallRows[h] : gTallWallRows[h];
        const int32_t count = h <= 480 ? h : 480;
        ASSERT_NE(gWallRowOffsets[h], nullptr) << h;
        for (int32_t i = 0; i < count; ++i) ASSERT_EQ(gWallRowOffsets[h][i], rows[i]) << h << " row " << i;
    }
    EXPECT_EQ(gWallRowOffsets[0], nullptr);
}

TEST_F(WallsTest, OneColumnDrawsExactlyItsSliceRows) {
    // Heights around the texture's size and the view's, plain and under an
    // overlay, with and without the flash: every row of the slice shows its
    // table row, nothing above, below or beside it is written.
    const int32_t heights[] = {1, 2, 3, 9, 255, 256, 257, 383, 479, 480, 481, 482, 700, 875};
    const int32_t pair = 101, texColumn = 38;
    for (int32_t blast : {0, 1}) {
        gBlastActive = blast;
        gFlashPhase = 0;
        const uint16_t flash = blast ? 7 : 0;
        for (bool overlay : {false, true}) {
            for (int32_t h : heights) {
                SCOPED_TRACE(testing::Message()
                             << "height " << h << " overlay " << overlay << " blast " << blast);
                WallColumn col{};
                col.pair = pair;
                col.height = h;
                col.tall = h > 480;
                col.top = col.tall ? 0 : 240 - (h >> 1);
                col.texColumn = texColumn;
                col.base = gWallTex.pixels;
                col.overlay = overlay ? gExitSignTex.pixels : nullptr;
                FillBack(kSentinel);
                WallColumn columns[VIEW_PAIRS] = {};
                bool chosen[VIEW_PAIRS] = {};
                columns[pair] = col;
                chosen[pair] = true;
                WallSpans spans;
                DrawChosenColumns(columns, chosen, &spans, flash, kNothingHidden);
                const int32_t* rows = col.tall ? gTallWallRows[h] : gWallRows[h];
                const int32_t shown = col.tall ? 480 : h;
                for (int32_t y = 0; y < 480; ++y) {
                    ASSERT_EQ(Pixel(2 * pair - 1, y), kSentinel) << "y " << y;
                    ASSERT_EQ(Pixel(2 * pair + 2, y), kSentinel) << "y " << y;
                    const bool inSlice = y >= col.top && y < col.top + shown;
                    for (int32_t x : {2 * pair, 2 * pair + 1}) {
                        uint16_t want = kSentinel;
                        if (inSlice) {
                            const int32_t at = rows[y - col.top] * 2 + texColumn + (x & 1);
                            const int32_t even = at & ~1;
                            const bool clear =
                                gExitSignTex.pixels[even] == 0 && gExitSignTex.pixels[even + 1] == 0;
                            want =
                                (overlay && !clear ? gExitSignTex.pixels[at] : gWallTex.pixels[at]) | flash;
                        }
                        ASSERT_EQ(Pixel(x, y), want) << "x " << x << " y " << y;
                    }
                }
            }
        }
    }
}

// The pixel a column shows at (x, y) of the screen, kSentinel outside its
// slice: its table row of the base texture, an overlay pair that is not two
// black pixels over it, the flash ORed in.
uint16_t SlicePixel(const WallColumn& col, int32_t x, int32_t y, uint16_t flash) {
    const int32_t* rows = col.tall ? gTallWallRows[col.height] : gWallRows[col.height];
    const int32_t shown = col.tall ? 480 : col.height;
    if (y < col.top || y >= col.top + shown) return kSentinel;
    const int32_t at = rows[y - col.top] * 2 + (col.texColumn & ~1) + (x & 1);
    const int32_t even = at & ~1;
    const bool clear = !col.overlay || (col.overlay[even] == 0 && col.overlay[even + 1] == 0);
    return static_cast<uint16_t>((clear ? col.base[at] : col.overlay[at]) | flash);
}

TEST_F(WallsTest, NeighbouringColumnsOfEveryHeightMatchTheirTablesOnEveryWay) {
    // Layouts of neighbouring slices: four or more one-pair columns of
    // differing heights (normal, tall, a few rows), an overlay or a two-pair
    // strip amid them, runs across a 16-pair group's edge, unchosen gaps, and
    // a whole screen of mixed columns, each with and without a hidden corner.  Every way draws exactly the tables'
    // rows and notes the same spans.
    struct Layout {
        const char* name;
        int32_t first;
        std::vector<int32_t> heights;  // 0: not chosen; negative: overlay
        std::vector<int32_t> columns;  // texture column of each (one repeated: a wider strip)
    };
    std::vector<Layout> layouts = {
        {"four heights", 16, {300, 301, 302, 303}, {0, 10, 20, 30}},
        {"tall and short", 5, {875, 700, 481, 480, 479, 2, 255, 256, 257}, {2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {"overlay amid", 30, {400, 410, -420, 430, 440, 450, 460, 470}, {40, 42, 44, 46, 48, 50, 52, 54}},
        {"across groups", 13, {256, 257, 258, 259, 260, 261}, {60, 62, 64, 66, 68, 70}},
        {"two-pair strip", 40, {500, 500, 300, 310, 320, 330}, {80, 81, 90, 92, 94, 96}},
        {"gap", 60, {100, 110, 0, 130, 140, 150, 160, 170}, {0, 2, 4, 6, 8, 10, 12, 14}},
        {"four rows shared", 80, {4, 600, 700, 875, 5}, {20, 22, 24, 26, 28}},
        {"under overlays", 100, {-300, -303, -306, -875, -700, 310, -320}, {0, 40, 80, 120, 160, 200, 240}},
        {"screen", 0, {}, {}},
    };
    for (int32_t p = 0; p < VIEW_PAIRS; ++p) {
        // A spread of heights over 1..875, a few unchosen and overlaid.
        int32_t h = 1 + (p * 389 + p * p * 7) % 875;
        if (p % 23 == 7) h = 0;
        if (p % 17 == 3) h = -h;
        layouts.back().heights.push_back(h);
        layouts.back().columns.push_back((p * 37) & 255);
    }
    const DrawWay chosenWay = CurrentDrawWay();
    for (const Layout& layout : layouts) {
        WallColumn columns[VIEW_PAIRS] = {};
        bool chosen[VIEW_PAIRS] = {};
        for (size_t i = 0; i < layout.heights.size(); ++i) {
            const int32_t p = layout.first + static_cast<int32_t>(i);
            const int32_t h = layout.heights[i] < 0 ? -layout.heights[i] : layout.heights[i];
            WallColumn& col = columns[p];
            col.pair = p;
            if (h == 0) continue;
            chosen[p] = true;
            col.height = h;
            col.tall = h > 480;
            col.top = col.tall ? 0 : 240 - (h >> 1);
            col.texColumn = layout.columns[i];
            col.base = gWallTex.pixels;
            col.overlay = layout.heights[i] < 0 ? gExitSignTex.pixels : nullptr;
        }
        for (int32_t blast : {0, 1}) {
            gBlastActive = blast;
            gFlashPhase = 1;
            const uint16_t flash = blast ? 14 : 0;
            for (DrawWay way : {WAY_PLAIN, WAY_SSE2, WAY_AVX2}) {
                if (SetDrawWay(way) != way) continue;
                // A corner hidden under a picture is left as it is, strips
                // across its edge included; the spans are the whole slices.
                for (const HiddenCorner corner :
                     {kNothingHidden, HiddenCorner{232, 136}, HiddenCorner{62, 300}}) {
                    SCOPED_TRACE(testing::Message() << layout.name << " way " << way << " blast " << blast
                                                    << " corner " << corner.firstPair << "," << corner.rows);
                    FillBack(kSentinel);
                    WallSpans spans;
                    DrawChosenColumns(columns, chosen, &spans, flash, corner);
                    for (int32_t p = 0; p < VIEW_PAIRS; ++p) {
                        const WallColumn& col = columns[p];
                        const int32_t shown = col.tall ? 480 : col.height;
                        ASSERT_EQ(spans.top[p], chosen[p] ? col.top : 1) << "pair " << p;
                        ASSERT_EQ(spans.bottom[p], chosen[p] ? col.top + shown - 1 : 0) << "pair " << p;
                        for (int32_t y = 0; y < 480; ++y)
                            for (int32_t x : {2 * p, 2 * p + 1}) {
                                const bool hidden = p >= corner.firstPair && y < corner.rows;
                                const uint16_t want =
                                    chosen[p] && !hidden ? SlicePixel(col, x, y, flash) : kSentinel;
                                ASSERT_EQ(Pixel(x, y), want) << "x " << x << " y " << y;
                            }
                    }
                }
            }
        }
    }
    SetDrawWay(chosenWay);
    gBlastActive = 0;
}

}  // namespace
