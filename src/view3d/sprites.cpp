// Things in the 3D view: the enemies as scaled, colour-keyed sprites with
// their pulse rings, the pellets straight ahead as translucent bobbing
// sprites, and the circle drawing shared with the map views.
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "levels/levels.h"
#include "state/globals.h"
#include "view3d/shade.h"
#include "view3d/view_internal.h"

namespace {

#if defined(__SSE2__)
// Whether the 32 pixels from p on are all black.
bool AllBlack32(const uint16_t* p) {
    const __m128i* v = reinterpret_cast<const __m128i*>(p);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                                     _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}
#endif

// The first pixel of p[0..n-1] that is not black, or n.
int32_t FirstNonBlack(const uint16_t* p, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Wholly black stretches are passed 32 pixels at a time.
    for (; i + 32 <= n; i += 32)
        if (!AllBlack32(p + i)) break;
    for (; i + 8 <= n; i += 8) {
        const int32_t black = _mm_movemask_epi8(
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
        if (black != 0xFFFF) return i + __builtin_ctz(~black & 0xFFFF) / 2;
    }
#endif
    while (i < n && p[i] == 0) ++i;
    return i;
}

// The last pixel of p[0..n-1] that is not black, or -1.
int32_t LastNonBlack(const uint16_t* p, int32_t n) {
    int32_t i = n;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i >= 32; i -= 32)
        if (!AllBlack32(p + i - 32)) break;
    for (; i >= 8; i -= 8) {
        const int32_t black = _mm_movemask_epi8(
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 8)), zero));
        if (black != 0xFFFF) return i - 8 + (31 - __builtin_clz(~black & 0xFFFF)) / 2;
    }
#endif
    while (i > 0 && p[i - 1] == 0) --i;
    return i - 1;
}

// Which sprite columns pick which texels of a row, to find the columns of
// a row's pixels that are not black.  The sprite's columns are from, from +
// step, ... below to; the texels are picked in units (2 for pixel pairs).
struct ColumnIndex {
    int32_t from, to, step, unit;
    int32_t lo, hi;      // the texels the columns can pick: lo..hi - 1, whole units
    int32_t first[513];  // the first column picking unit u or one after it, else to
};

// The index of a sprite's texel table; 0 when the texels fall somewhere or
// leave 0..511 (the rows are then walked whole).
bool BuildColumnIndex(const int32_t* texels, int32_t from, int32_t to, int32_t step, int32_t unit,
                      ColumnIndex* index) {
    if (from >= to) return false;
    for (int32_t j = from; j < to; j += step)
        if (texels[j] < 0 || texels[j] > 511 || (j > from && texels[j] < texels[j - step])) return false;
    const int32_t last = from + (to - 1 - from) / step * step;
    index->from = from;
    index->to = to;
    index->step = step;
    index->unit = unit;
    index->lo = texels[from] / unit * unit;
    index->hi = texels[last] / unit * unit + unit;
    int32_t j = from;
    for (int32_t u = 0; u <= 512 / unit; ++u) {
        while (j < to && texels[j] / unit < u) j += step;
        index->first[u] = j < to ? j : to;
    }
    return true;
}

// The texels of a texture row that the columns can pick, asked for ahead of
// their use: each sprite row starts on a new texture row, which the caches
// do not hold yet.
void PrefetchRow(const uint16_t* texRow, int32_t lo, int32_t hi) {
    for (int32_t t = lo; t < hi; t += 32) __builtin_prefetch(texRow + t);
}

// The columns of a texture row whose texels can be other than black (the
// columns outside them pick only black ones); 0 for a row wholly black.
bool NonBlackColumns(const uint16_t* texRow, const ColumnIndex& index, int32_t* from, int32_t* to) {
    const int32_t n = index.hi - index.lo;
    const int32_t first = FirstNonBlack(texRow + index.lo, n);
    if (first == n) return false;
    const int32_t last = LastNonBlack(texRow + index.lo, n);
    *from = index.first[(index.lo + first) / index.unit];
    *to = index.first[(index.lo + last) / index.unit + 1];
    return *from < *to;
}

// The cache of the pellets' pick plans.  A pellet changes size at every
// step, but the steps through one cell give the pellets ahead the same few
// sizes as the steps through the next, so the plans of the sizes drawn
// last are kept, the least recently used one giving way.  A plan comes from
// the sprite tables alone (never from a texture's pixels) and is taken
// again only when PlanHolds finds it made of the same picks: new tables
// invalidate it.  Only the speed of a picture depends on what it holds.
struct PelletPlanCache {
    enum : int32_t { KEPT = 12 };
    PickPlan plans[KEPT];
    uint32_t lastUse[KEPT];
    uint32_t uses;
};
PelletPlanCache sPelletPlanCache;

// The plan of a pellet's picks at size h, from the cache or made into it.
const PickPlan& PelletPlan(const int32_t* columns, int32_t h) {
    PelletPlanCache& cache = sPelletPlanCache;
    int32_t k = 0, oldest = 0;
    for (; k < PelletPlanCache::KEPT; ++k) {
        if (PlanHolds(cache.plans[k], columns, h, 2, 512)) break;
        if (cache.lastUse[k] < cache.lastUse[oldest]) oldest = k;
    }
    if (k == PelletPlanCache::KEPT) {
        k = oldest;
        MakePickPlan(&cache.plans[k], columns, h, 2, 512);
    }
    cache.lastUse[k] = ++cache.uses;
    return cache.plans[k];
}

// The cache of the enemy sprites' pick plans, one per enemy: the plan of
// the pairs its columns picked when it was last drawn.  It is used again
// only when PlanHolds finds it made of the same picks (a sprite at the same
// size and clipping); anything else makes it anew.
PickPlan sSpritePlanCache[10];

}  // namespace

int32_t PlotPixel16(uint16_t colour, int32_t x, int32_t y, uint16_t* buffer, int32_t pitch) {
    // Nothing is written outside the 640 x 480 picture.
    if (buffer && x >= 0 && x < VIEW_WIDTH && y >= 0 && y < VIEW_HEIGHT)
        *reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(buffer) + static_cast<intptr_t>(y) * pitch +
                                     2 * x) = colour;
    return 1;
}

namespace {

// The points mirrored from (x, y) around (cx, cy): eight, or four on the
// axes and the diagonals, so none is plotted twice.
void PlotCirclePoints(uint16_t* buffer, int32_t pitch, int32_t cx, int32_t cy, int32_t x, int32_t y,
                      uint16_t colour) {
    if (x == 0) {
        PlotPixel16(colour, cx, cy + y, buffer, pitch);
        PlotPixel16(colour, cx, cy - y, buffer, pitch);
        PlotPixel16(colour, cx + y, cy, buffer, pitch);
        PlotPixel16(colour, cx - y, cy, buffer, pitch);
    } else if (x == y) {
        PlotPixel16(colour, cx + x, cy + y, buffer, pitch);
        PlotPixel16(colour, cx - x, cy + y, buffer, pitch);
        PlotPixel16(colour, cx + x, cy - y, buffer, pitch);
        PlotPixel16(colour, cx - x, cy - y, buffer, pitch);
    } else if (x < y) {
        PlotPixel16(colour, cx + x, cy + y, buffer, pitch);
        PlotPixel16(colour, cx - x, cy + y, buffer, pitch);
        PlotPixel16(colour, cx + x, cy - y, buffer, pitch);
        PlotPixel16(colour, cx - x, cy - y, buffer, pitch);
        PlotPixel16(colour, cx + y, cy + x, buffer, pitch);
        PlotPixel16(colour, cx - y, cy + x, buffer, pitch);
        PlotPixel16(colour, cx + y, cy - x, buffer, pitch);
        PlotPixel16(colour, cx - y, cy - x, buffer, pitch);
    }
}

}  // namespace

void DrawCircle(uint16_t* buffer, int32_t pitch, int32_t cx, int32_t cy, int32_t r, uint16_t colour) {
    int32_t x = 0;
    int32_t y = r;
    int32_t d = (5 - 4 * r) / 4;
    PlotCirclePoints(buffer, pitch, cx, cy, x, y, colour);
    while (x < y) {
        ++x;
        if (d < 0) {
            d += 2 * x + 1;
        } else {
            --y;
            d += 2 * (x - y) + 1;
        }
        PlotCirclePoints(buffer, pitch, cx, cy, x, y, colour);
    }
}

namespace {

// The pulse ring of a scene around an enemy sprite of size pixels centred at (cx, cy).
void DrawSpriteRing(const Scene& scene, int32_t cx, int32_t cy, int32_t size) {
    const int32_t radius = (scene.pulseRadius >> 2) * (size >> 3);
    if (radius < 239) DrawCircle(gBackBufferPixels, gBackBufferPitch, cx, cy, radius, scene.pulseColour);
}

}  // namespace

int32_t DrawEnemySprites(const Scene& scene) {
    const Viewpoint& view = scene.view;
    int32_t depth = scene.referenceDepth;
    // Only while looking along an axis.
    if (!view.alongAxis) return depth;
    if (!gBackBufferPixels || !gCosTable) return depth;
    const int32_t angle = view.angle;

    // The view angle negated.
    const float c = gCosTable[ANGLES_PER_TURN - angle];
    const float s = gSinTable[ANGLES_PER_TURN - angle];
    const uint32_t flash = FlashPair(scene);
    const int32_t wp = gBackBufferPitch / 4;
    PixelPair* const screen = reinterpret_cast<PixelPair*>(gBackBufferPixels);

    // Enemies in index order: a later one covers an earlier one.
    for (int32_t i = 0; i < 10; ++i) {
        const SceneEnemy& enemy = scene.enemies[i];
        if (!enemy.visible) continue;
        const PixelPair* tex = reinterpret_cast<const PixelPair*>(TexturePixels(scene.enemyTex[i], 512, 512));

        // Forward and sideways distance from the viewpoint.
        const int32_t dx = 2 * enemy.x + 32 - view.x;
        const int32_t dy = view.y - (2 * enemy.y + 32);
        const float fwd = static_cast<float>(dx) * c + static_cast<float>(dy) * s;
        const float side = static_cast<float>(dy) * c - static_cast<float>(dx) * s;
        // Behind or too close.
        if (!(fwd >= 1.0f)) continue;
        const double dist = std::sqrt(static_cast<double>(side) * side + static_cast<double>(fwd) * fwd);
        if (dist < 20.0) continue;
        // Half the width of the view at that depth.  (An enemy far up the
        // map is drawn at its own column, never at the mirror column.)
        const float hw = fwd * gTanTable[320];
        if (!(hw < 2147483520.0f)) continue;
        const int32_t thw = static_cast<int32_t>(hw);
        if (thw == 0) continue;
        // Centre column.
        const float offset = side * 320.0f / static_cast<float>(thw);
        if (!(offset > -1000.0f && offset < 1000.0f)) continue;
        const int32_t sx = 320 - static_cast<int32_t>(offset);
        if (sx < 0 || sx > 639) continue;
        // A wall in the centre column hides the whole sprite.
        if (gWallDepth[sx] < dist) continue;
        // Size.
        int32_t size = static_cast<int32_t>(gColumnScale[sx] / dist);
        if (size > 479) size = 479;
        if (size < 20) continue;
        // Columns, clipped at both sides of the screen.
        const int32_t left = sx - (size >> 1);
        const int32_t top = 240 - (size >> 1);
        int32_t jStart = 0;
        int32_t jEnd = size;
        if (left < 0)
            jStart = -left;
        else if (left + size > 639)
            jEnd = 639 - left;
        // The reference depth of the pellets.
        depth = static_cast<int32_t>(dist);

        // Pairs of the texture, skipped when both pixels are black.
        // Every screen pair is written at most once per sprite, so the
        // sprite is walked row by row.
        if (tex) {
            const int32_t* texels = gSpriteTexels[size];
            const int32_t* rows = gSpriteRows[size];
            // The pair each column picks within its texture row, and the
            // plan of those picks (kept while the sprite keeps its size).
            int32_t pairs[VIEW_PAIRS];
            for (int32_t j = jStart, k = 0; j < jEnd; j += 2, ++k) pairs[k] = texels[j] >> 1;
            PickPlan& plan = sSpritePlanCache[i];
            const int32_t count = (jEnd - jStart + 1) / 2;
            if (!PlanHolds(plan, pairs, count, 4, 256)) MakePickPlan(&plan, pairs, count, 4, 256);
            // The sprite pictures are round.  Where the picks are planned,
            // whole rows are copied: their black blocks cost less than
            // finding where each row's pairs that are not black begin and
            // end.  Picked one by one, only the columns between those are
            // walked.  (Small, far sprites are walked whole: their rows are short.)
            ColumnIndex index;
            const bool indexed =
                !PlannedBlocks(plan) && size >= 64 && BuildColumnIndex(texels, jStart, jEnd, 2, 2, &index);
            PixelPair* dstRow = screen + static_cast<intptr_t>(top) * wp;
            // Rows walked whole, each starting on a pair, go in one call.
            bool evenRows = !indexed;
            for (int32_t r = 0; evenRows && r + 1 < size; ++r) evenRows = rows[r] % 2 == 0;
            if (evenRows) {
                CopyPlannedRows(reinterpret_cast<uint16_t*>(dstRow + ((left + jStart) >> 1)),
                                gBackBufferPitch, size, reinterpret_cast<const uint16_t*>(tex), rows, plan,
                                flash);
            } else {
                for (int32_t r = 0; r < size; ++r, dstRow += wp) {
                    const int32_t o = r == 0 ? 0 : rows[r - 1];
                    if (indexed && r + 1 < size)
                        PrefetchRow(reinterpret_cast<const uint16_t*>(tex) + rows[r], index.lo, index.hi);
                    else if (r + 1 < size)
                        PrefetchRow(reinterpret_cast<const uint16_t*>(tex) + rows[r], 2 * plan.lo,
                                    2 * plan.hi);
                    int32_t from = jStart, to = jEnd;
                    if (indexed &&
                        !NonBlackColumns(reinterpret_cast<const uint16_t*>(tex) + o, index, &from, &to))
                        continue;
                    // Neighbouring columns land on neighbouring screen pairs.
                    if (o % 2 == 0) {
                        CopyPlannedPairs(reinterpret_cast<uint16_t*>(dstRow + ((left + jStart) >> 1)),
                                         reinterpret_cast<const uint16_t*>(tex) + o, plan,
                                         (from - jStart) / 2, (to - jStart + 1) / 2, flash);
                        continue;
                    }
                    for (int32_t j = from; j < to; j += 2) {
                        const uint32_t p = tex[(o + texels[j]) >> 1];
                        if (p != 0) dstRow[(left + j) >> 1] = p | flash;
                    }
                }
            }
        }
        // The pulse ring.
        DrawSpriteRing(scene, sx, 240, size);
    }
    return depth;
}

int32_t DrawPellets(const Scene& scene, int32_t referenceDepth) {
    // Only while looking along an axis.
    if (!scene.view.alongAxis) return 0;
    if (!gBackBufferPixels || !gColumnScale) return 0;
    const PelletSlot* slots = scene.pellets;
    const int32_t bonusSlot = scene.bonusSlot;
    const bool adjacent = scene.adjacent;

    // Farthest first.
    const uint16_t flash = static_cast<uint16_t>(FlashPixel(scene));
    // The shades are worked out from their tables (every frame: a table can
    // change) for the first pellet drawn; a frame without one reads none.
    AddShade shadeView{};
    SpriteShade shadeTex{};
    bool shaded = false;
    const int32_t pitch = gBackBufferPitch;
    for (int32_t s = 3; s >= 0; --s) {
        if (slots[s].distance == 0) continue;
        const int32_t distance = slots[s].distance - 2 * slots[s].offset;
        if (!(distance < referenceDepth) || distance <= 0) continue;
        int32_t size = static_cast<int32_t>(gColumnScale[319] / static_cast<float>(distance));
        if (size > 479) size = 479;
        const int32_t h = size - (size >> 1);
        if (h < 20) continue;
        const int32_t left = 319 - (h >> 1);
        int32_t top = 240 - (h >> 1) + scene.pelletBob[s] * (h / 40);
        int32_t rowCount = h;
        if (adjacent && s == 0) {
            // The pellet sinks out of view as the player steps onto its cell.
            top += (slots[s].offset & ~7) * 10;
            if (rowCount > VIEW_HEIGHT - top) rowCount = VIEW_HEIGHT - top;
        }
        if (top < 0 || rowCount <= 0) continue;
        if (rowCount > VIEW_HEIGHT - top) rowCount = VIEW_HEIGHT - top;
        const BitmapImage* image = s == bonusSlot ? &gBonusTex : &gPelletTex;
        const uint16_t* tex = TexturePixels(image, 512, 512);
        if (!tex) continue;
        if (!shaded) {
            shadeView = MakeAddShade(MakeChannelShade(16));
            shadeTex = MakeSpriteShade(MakeChannelShade(15));
            shaded = true;
        }
        const int32_t* columns = gSpriteTexels[h];
        const int32_t* rows = gSpriteRows[h];
        // The plan of the row's picks; planned rows are blended whole,
        // their black blocks skipped, rows picked one by one are first
        // trimmed to their ends that are not black.
        const PickPlan& plan = PelletPlan(columns, h);
        ColumnIndex index;
        const bool indexed = !PlannedBlocks(plan) && BuildColumnIndex(columns, 0, h, 1, 1, &index);
        uint8_t* dstRow = reinterpret_cast<uint8_t*>(gBackBufferPixels) + static_cast<intptr_t>(top) * pitch;
        if (!indexed) {
            BlendPlannedRows(reinterpret_cast<uint16_t*>(dstRow) + left, pitch, rowCount, tex, rows, plan,
                             shadeView, shadeTex, flash);
            continue;
        }
        for (int32_t r = 0; r < rowCount; ++r, dstRow += pitch) {
            // The sprite's row, its black pixels left out of the blend; the
            // round pictures leave most of a row black at both ends.
            const uint16_t* texRow = tex + (r == 0 ? 0 : rows[r - 1]);
            if (r + 1 < rowCount) PrefetchRow(tex + rows[r], index.lo, index.hi);
            int32_t from = 0, to = h;
            if (!NonBlackColumns(texRow, index, &from, &to)) continue;
            BlendPlannedRun(reinterpret_cast<uint16_t*>(dstRow) + left, texRow, plan, from, to, shadeView,
                            shadeTex, flash);
        }
    }

    return 1;
}
