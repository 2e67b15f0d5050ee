// The wall caster's searches and slice choice held to the straightforward
// way of casting: both searches of every ray run to their own hit, the
// nearer one (ties to the horizontal hit) gives the slice.  Every distance,
// depth, texture, texture column and height must come out the same, from
// viewpoints anywhere (on grid lines, in corners, in tunnel mouths, inside
// walls, outside the grid) at any angle.
#include <gtest/gtest.h>

#include <cstdint>

#include "view3d/wall_rows.h"
#include "view_fixture.h"

namespace {

using namespace viewtest;

// --- the straightforward cast ---------------------------------------------------

struct RefHit {
    int64_t distance;  // INT64_MAX: left the grid
    int32_t face, type, code, first, second;
};

int32_t RefGridType(int32_t row, int32_t col) {
    if (row < 0 || row >= LEVEL_ROWS || col < 0 || col >= LEVEL_COLUMNS) return 2;
    return gLevelGrid[row][col];
}

bool RefOpen(int32_t type) { return type == 0 || type == 1; }

template <bool kVertical>
RefHit RefSearch(const Viewpoint& view, int32_t a) {
    const int32_t origin = kVertical ? view.x : view.y;
    const bool forward = kVertical ? (a < ANGLE_DOWN || a >= ANGLE_UP) : a < ANGLE_LEFT;
    int32_t line = forward ? (origin & ~63) + 64 : origin & ~63;
    const int32_t step = forward ? 64 : -64;
    const int32_t probe = forward ? 0 : -1;
    const int32_t other = kVertical ? view.y : view.x;
    float along = static_cast<float>(line - origin) * (kVertical ? gTanTable[a] : gCotTable[a]) +
                  static_cast<float>(other);
    const float cross = kVertical ? gCrossYStep[a] : gCrossXStep[a];
    const int32_t lines = kVertical ? LEVEL_COLUMNS : LEVEL_ROWS;
    const float extent = kVertical ? 960.0f : 1280.0f;
    for (;;) {
        const int32_t across = (line + probe) >> 6;
        if (across < 0 || across >= lines || !(along > -1.0f && along < extent))
            return RefHit{INT64_MAX, 0, 0, 0, 0, 0};
        const int32_t t = static_cast<int32_t>(along);
        const int32_t row = kVertical ? t >> 6 : across;
        const int32_t col = kVertical ? across : t >> 6;
        const int32_t type = gLevelGrid[row][col];
        if (RefOpen(type)) {
            along += cross;
            line += step;
            continue;
        }
        RefHit hit;
        hit.type = type;
        hit.code = WallMap[row][col];
        hit.first = kVertical ? RefGridType(row - 1, col) : RefGridType(row, col - 1);
        hit.second = kVertical ? RefGridType(row + 1, col) : RefGridType(row, col + 1);
        const double scale = kVertical ? gCscTable[a] : gSecTable[a];
        hit.distance =
            static_cast<int64_t>((static_cast<double>(along) - static_cast<double>(other)) * scale);
        hit.face = t;
        return hit;
    }
}

const uint16_t* Tex(const BitmapImage& image) {
    return image.pixels && image.numBytes >= 256 * 256 * 2 ? image.pixels : nullptr;
}

bool RefSlice(const RefHit& hit, bool vertical, int32_t pair, int32_t depth, WallColumn* wc) {
    wc->pair = pair;
    int32_t height = 875;
    if (depth >= 1) {
        const float q = gColumnScale[2 * pair] / static_cast<float>(depth);
        height = q >= 875.0f ? 875 : static_cast<int32_t>(q);
    }
    wc->tall = height > VIEW_HEIGHT;
    wc->height = height;
    wc->top = wc->tall ? 0 : 240 - (height >> 1);
    wc->texColumn = (hit.face << 2) & 255;
    const int32_t type = hit.type;
    const bool corner = (type >= 4 && type <= 7) || (type >= 9 && type <= 12);
    if (type == CT_PORTAL) {
        wc->base = Tex(gPortalTex[gPortalFrame & 3]);
    } else if (type == CT_LOCKED) {
        wc->base = Tex(gLockedTex);
    } else if (corner) {
        wc->base = Tex(gCornerTex);
        if (RefOpen(hit.first) && RefOpen(hit.second)) {
            if (wc->texColumn >= 128) wc->texColumn = 255 - wc->texColumn;
        } else if (hit.first > 1 && hit.first != CT_PORTAL) {
            wc->texColumn = 255 - wc->texColumn;
        }
    } else {
        wc->base = Tex(gWallTex);
    }
    wc->overlay = nullptr;
    const int32_t code = hit.code;
    if (height < 1 || code < 0) return false;
    const BitmapImage* replace[5] = {nullptr, &gNorthTex, &gSouthTex, &gEastTex, &gWestTex};
    if (code >= WALL_NORTH && code <= WALL_WEST) {
        wc->base = Tex(*replace[code]);
    } else if (code == WALL_EXIT_SIGN) {
        wc->overlay = Tex(gExitSignTex);
        if (!vertical) wc->texColumn = (hit.face << 2) & 255;
    } else if (code == WALL_PORTAL_SIGN) {
        wc->overlay = Tex(gPortalSignTex);
    } else if (code >= WALL_PICTURE && code <= WALL_PICTURE_LAST) {
        wc->overlay = Tex(gPictureTex[code - WALL_PICTURE]);
    }
    return true;
}

struct RefCast {
    WallColumn columns[VIEW_PAIRS];
    bool chosen[VIEW_PAIRS];
    int32_t depth[VIEW_PAIRS];
    int32_t ties;  // rays whose two hits were equally far
};

void RefCastRays(const Viewpoint& view, RefCast* out) {
    out->ties = 0;
    int32_t a = FirstRayAngle(view.angle);
    for (int32_t pair = 0; pair < VIEW_PAIRS; ++pair) {
        const RefHit v = RefSearch<true>(view, a);
        const RefHit h = RefSearch<false>(view, a);
        const bool vertical = v.distance < h.distance;
        const RefHit& hit = vertical ? v : h;
        if (v.distance == h.distance && v.distance != INT64_MAX) ++out->ties;
        out->chosen[pair] = false;
        if (hit.distance == INT64_MAX) {
            out->depth[pair] = WALL_DEPTH_NONE;
        } else {
            const int64_t d64 = hit.distance;
            const int32_t d = d64 > WALL_DEPTH_NONE - 1 ? WALL_DEPTH_NONE - 1
                              : d64 < INT32_MIN         ? INT32_MIN
                                                        : static_cast<int32_t>(d64);
            out->depth[pair] = d;
            out->chosen[pair] = RefSlice(hit, vertical, pair, d, &out->columns[pair]);
        }
        a = NextRayAngle(a);
    }
}

// --- the comparison -------------------------------------------------------------------

class CastTest : public ViewTest {
protected:
    // Casts from (x, y) at the view angle both ways; the first difference
    // fails the test.  Returns the reference's ties.
    int32_t ExpectSameCast(int32_t x, int32_t y, int32_t angle) {
        SCOPED_TRACE(testing::Message() << "viewpoint (" << x << ", " << y << ") angle " << angle);
        const Viewpoint view = WorldView(x, y, angle);
        RefCast want;
        RefCastRays(view, &want);
        WallColumn columns[VIEW_PAIRS];
        bool chosen[VIEW_PAIRS];
        for (int32_t i = 0; i < 640; ++i) gWallDepth[i] = -7;
        CastRays(SceneOf(view), columns, chosen);
        for (int32_t p = 0; p < VIEW_PAIRS; ++p) {
            EXPECT_EQ(gWallDepth[2 * p], want.depth[p]) << "pair " << p;
            EXPECT_EQ(gWallDepth[2 * p + 1], want.depth[p]) << "pair " << p;
            EXPECT_EQ(chosen[p], want.chosen[p]) << "pair " << p;
            if (!chosen[p] || !want.chosen[p]) continue;
            const WallColumn& got = columns[p];
            const WallColumn& ref = want.columns[p];
            EXPECT_EQ(got.pair, ref.pair) << "pair " << p;
            EXPECT_EQ(got.height, ref.height) << "pair " << p;
            EXPECT_EQ(got.tall, ref.tall) << "pair " << p;
            EXPECT_EQ(got.top, ref.top) << "pair " << p;
            EXPECT_EQ(got.texColumn, ref.texColumn) << "pair " << p;
            EXPECT_EQ(got.base, ref.base) << "pair " << p;
            EXPECT_EQ(got.overlay, ref.overlay) << "pair " << p;
            if (HasFailure()) return 0;
        }
        return want.ties;
    }
};

// A small deterministic generator for the viewpoints and levels.
struct Lcg {
    uint32_t state;
    uint32_t Next(uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }
};

// Coordinates that matter to a search: on a grid line, one unit either side
// of it, a cell's middle; a few outside the grid.
int32_t PickCoordinate(Lcg& rng, int32_t cells) {
    const int32_t offsets[] = {0, 1, 63, 32, 31, 17};
    switch (rng.Next(8)) {
    case 0:
        return static_cast<int32_t>(rng.Next(64 * cells + 200)) - 100;
    case 1:
        return static_cast<int32_t>(rng.Next(64 * cells));
    default:
        return 64 * static_cast<int32_t>(rng.Next(cells)) + offsets[rng.Next(6)];
    }
}

// View angles whose rays run along an axis or through the grid's diagonals,
// and any other.
int32_t PickAngle(Lcg& rng) {
    const int32_t special[] = {0, 320, 640, 1280, 1600, 1920, 2240, 2560, 3200, 3520, 480, 1440, 2400, 3360};
    if (rng.Next(2)) return static_cast<int32_t>(rng.Next(ANGLES_PER_TURN));
    return (special[rng.Next(14)] + static_cast<int32_t>(rng.Next(5)) - 2 + ANGLES_PER_TURN) %
           ANGLES_PER_TURN;
}

TEST_F(CastTest, TheBenchMazeFromEverywhere) {
    MakeRichLevel();
    Lcg rng{12345};
    int32_t ties = 0;
    for (int32_t i = 0; i < 6000 && !HasFailure(); ++i) {
        const int32_t x = PickCoordinate(rng, LEVEL_COLUMNS);
        const int32_t y = PickCoordinate(rng, LEVEL_ROWS);
        ties += ExpectSameCast(x, y, PickAngle(rng));
    }
    // Every viewpoint in the middle of a corridor cell, turning a full circle
    // in steps that are no multiple of the ray spacing.
    for (int32_t row = 1; row < LEVEL_ROWS - 1 && !HasFailure(); ++row)
        for (int32_t col = 0; col < LEVEL_COLUMNS && !HasFailure(); ++col)
            if (gLevelGrid[row][col] < 2 || gLevelGrid[row][col] == CT_PORTAL)
                for (int32_t angle = 0; angle < ANGLES_PER_TURN && !HasFailure(); angle += 157)
                    ties += ExpectSameCast(64 * col + 32, 64 * row + 32, angle);
    // Rays through grid corners met both faces at once.
    EXPECT_GT(ties, 0);
}

TEST_F(CastTest, TunnelMouthsAndTheGridsEdge) {
    // Standing in either tunnel mouth and outside the grid beyond them: rays
    // that leave the grid in one search or both, turning through every angle.
    MakeRichLevel();
    const int32_t spots[][2] = {{1248, 480}, {1279, 480}, {1216, 448}, {32, 480},  {0, 511},
                                {63, 479},   {1300, 480}, {-20, 470},  {640, -30}, {640, 990}};
    for (const auto& spot : spots)
        for (int32_t angle = 0; angle < ANGLES_PER_TURN && !HasFailure(); angle += 40)
            ExpectSameCast(spot[0], spot[1], angle);
}

TEST_F(CastTest, RandomMazesOfEveryCellTypeAndWallCode) {
    // Dense random grids of every cell type (and a few no level holds),
    // every wall code, corner pieces against every neighbour, a wall texture
    // never filled; viewpoints inside walls as well as in the open.
    Lcg rng{777};
    DestroyBitmapImage(&gEastTex);
    for (int32_t level = 0; level < 40 && !HasFailure(); ++level) {
        const uint32_t openness = 2 + rng.Next(6);  // the higher, the longer the searches
        for (int32_t r = 0; r < LEVEL_ROWS; ++r)
            for (int32_t c = 0; c < LEVEL_COLUMNS; ++c) {
                int32_t type = rng.Next(openness) ? static_cast<int32_t>(rng.Next(2))
                                                  : 2 + static_cast<int32_t>(rng.Next(17));
                if (rng.Next(50) == 0) type = rng.Next(2) ? 23 : -4;
                SetCell(r, c, type, static_cast<int32_t>(rng.Next(19)) - 2);
            }
        gPortalFrame = static_cast<int32_t>(rng.Next(4));
        for (int32_t i = 0; i < 150 && !HasFailure(); ++i)
            ExpectSameCast(PickCoordinate(rng, LEVEL_COLUMNS), PickCoordinate(rng, LEVEL_ROWS),
                           PickAngle(rng));
    }
}

}  // namespace
