// The wall caster: one ray per pair of screen columns through the 20 x 15
// grid, the nearer of the vertical-line and horizontal-line hits drawn as a
// textured two-pixel column centred on the horizon.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <smmintrin.h>
#endif

#include "levels/levels.h"
#include "view3d/shade.h"
#include "view3d/view_internal.h"
#include "view3d/wall_rows.h"

int32_t gWallDepth[640];

namespace {

// A search that leaves the grid has no hit; its distance loses against any.
constexpr int64_t kNoHit = INT64_MAX;

// A cell outside the grid, as a neighbour of a corner piece on the edge,
// counts as a wall.
constexpr int32_t kOffGridNeighbour = 2;

inline bool IsOpen(int32_t type) { return type == 0 || type == 1; }

inline bool IsCorner(int32_t type) { return (type >= 4 && type <= 7) || (type >= 9 && type <= 12); }

// The scene's cell types, row by row.
typedef const int32_t (*Grid)[LEVEL_COLUMNS];

inline int32_t GridType(Grid grid, int32_t row, int32_t col) {
    if (row < 0 || row >= LEVEL_ROWS || col < 0 || col >= LEVEL_COLUMNS) return kOffGridNeighbour;
    return grid[row][col];
}

// The first crossing of one search into a cell that is not open.
struct Hit {
    int64_t distance;  // kNoHit when the search left the grid or was cut off
    int32_t face;      // the hit's coordinate along the face, trunc of the crossing
    int32_t row, col;
    int32_t type;
};

constexpr Hit kNoCrossing = {kNoHit, 0, 0, 0, 0};

// What every ray's search across one axis shares in a frame: each way along
// the axis, the first grid line's offset from the viewpoint and the column
// (row) beyond it; and the viewpoint's other coordinate.  [0] looks back
// (towards smaller X or Y), [1] forward.
struct AxisStart {
    Grid grid;
    float ahead[2];
    int32_t first[2];
    float other;
    double otherWide;
};

template <bool kVertical>
AxisStart StartOfAxis(const Viewpoint& view, Grid grid) {
    const int32_t origin = kVertical ? view.x : view.y;
    const int32_t other = kVertical ? view.y : view.x;
    const int32_t line = origin & ~63;
    AxisStart s;
    s.grid = grid;
    s.ahead[0] = static_cast<float>(line - origin);
    s.ahead[1] = static_cast<float>(line + 64 - origin);
    // Looking back the probe is one unit behind the line, into the cell before it.
    s.first[0] = (line - 1) >> 6;
    s.first[1] = (line + 64) >> 6;
    s.other = static_cast<float>(other);
    s.otherWide = static_cast<double>(other);
    return s;
}

// One search of a ray: from grid line to grid line across one axis until a
// cell that is not open.  kVertical walks the vertical grid lines (steps of
// 64 in X, the crossing's Y moving by the per-angle step), otherwise the
// horizontal ones (steps in Y, the crossing's X moving); kForward towards
// greater X (Y).
//
// With kCut the search only matters when its hit is nearer than limit.  The
// distance worked out at a crossing never falls from one line to the next
// (each step moves the crossing the way the ray goes, the distance's scale
// has the sign of that step, and every rounding on the way is monotonic),
// so once a crossing's own distance, the very value a hit there would get,
// is at limit or beyond, no later one can matter: the search stops with no
// hit.
template <bool kVertical, bool kForward, bool kCut>
inline Hit Search(const AxisStart& s, int32_t a, int64_t limit) {
    const int32_t lines = kVertical ? LEVEL_COLUMNS : LEVEL_ROWS;
    int32_t across = s.first[kForward];
    // Where the ray crosses the line, along the other axis.
    float along = s.ahead[kForward] * (kVertical ? gTanTable[a] : gCotTable[a]) + s.other;
    const float cross = kVertical ? gCrossYStep[a] : gCrossXStep[a];
    const double scale = kVertical ? gCscTable[a] : gSecTable[a];
    const uint32_t extent = kVertical ? 960 : 1280;
    auto distanceHere = [&] {
        return static_cast<int64_t>((static_cast<double>(along) - s.otherWide) * scale);
    };
    for (;;) {
        // The crossing lies inside the grid (along in -1 < along < extent)
        // exactly when its truncation does; along never gets near the limits
        // of an int32_t (at most one step past the grid).
        const int32_t t = static_cast<int32_t>(along);
        if (static_cast<uint32_t>(across) >= static_cast<uint32_t>(lines) ||
            static_cast<uint32_t>(t) >= extent)
            return kNoCrossing;
        int64_t distance = 0;
        if (kCut) {
            distance = distanceHere();
            if (distance >= limit) return kNoCrossing;
        }
        const int32_t row = kVertical ? t >> 6 : across;
        const int32_t col = kVertical ? across : t >> 6;
        const int32_t type = s.grid[row][col];
        if (!IsOpen(type)) return Hit{kCut ? distance : distanceHere(), t, row, col, type};
        along += cross;
        across += kForward ? 1 : -1;
    }
}

// The textures of one frame by what picks them; a texture never filled is
// null and not drawn.
struct FrameTextures {
    Grid grid;                                  // the scene's cell types
    const int32_t (*wallCodes)[LEVEL_COLUMNS];  // and its walls' view codes
    const uint16_t* byType[CT_PORTAL + 1];      // base by cell type; other types show the wall
    const uint16_t* wall;
    const uint16_t* replace[WALL_WEST + 1];          // the base instead, by wall code 1..4
    const uint16_t* overlay[WALL_PICTURE_LAST + 1];  // over the base by wall code, or null
};

FrameTextures TexturesOfScene(const Scene& scene) {
    FrameTextures t;
    t.grid = scene.grid;
    t.wallCodes = scene.wallCodes;
    t.wall = TexturePixels(&gWallTex, 256, 256);
    const uint16_t* corner = TexturePixels(&gCornerTex, 256, 256);
    for (int32_t type = 0; type <= CT_PORTAL; ++type) t.byType[type] = IsCorner(type) ? corner : t.wall;
    t.byType[CT_LOCKED] = TexturePixels(&gLockedTex, 256, 256);
    t.byType[CT_PORTAL] = TexturePixels(&gPortalTex[scene.portalFrame & 3], 256, 256);
    t.replace[0] = nullptr;
    t.replace[WALL_NORTH] = TexturePixels(&gNorthTex, 256, 256);
    t.replace[WALL_SOUTH] = TexturePixels(&gSouthTex, 256, 256);
    t.replace[WALL_EAST] = TexturePixels(&gEastTex, 256, 256);
    t.replace[WALL_WEST] = TexturePixels(&gWestTex, 256, 256);
    for (int32_t code = 0; code < WALL_EXIT_SIGN; ++code) t.overlay[code] = nullptr;
    t.overlay[WALL_EXIT_SIGN] = TexturePixels(&gExitSignTex, 256, 256);
    t.overlay[WALL_PORTAL_SIGN] = TexturePixels(&gPortalSignTex, 256, 256);
    for (int32_t i = 0; i < 7; ++i) t.overlay[WALL_PICTURE + i] = TexturePixels(&gPictureTex[i], 256, 256);
    return t;
}

// The slice of a hit: height, rows, texture column and textures.  0 when
// the column shows no wall (a negative wall code).
__attribute__((always_inline)) inline int32_t ChooseSlice(const Hit& hit, bool vertical, int32_t pair,
                                                          int32_t depth, const FrameTextures& tex,
                                                          WallColumn* wc) {
    wc->pair = pair;
    // Slice height; a distance below 1 only comes from a viewpoint inside a
    // wall and is drawn as the tallest slice.
    int32_t height = 875;
    if (depth >= 1) {
        const float q = gColumnScale[2 * pair] / static_cast<float>(depth);
        height = q >= 875.0f ? 875 : static_cast<int32_t>(q);
    }
    wc->tall = height > VIEW_HEIGHT;
    wc->height = height;
    wc->top = wc->tall ? 0 : 240 - (height >> 1);
    wc->texColumn = (hit.face << 2) & 255;

    // Base texture, corner mirroring by the neighbours along the face:
    // above and below a vertical hit, left and right of a horizontal one.
    const int32_t type = hit.type;
    wc->base = static_cast<uint32_t>(type) <= CT_PORTAL ? tex.byType[type] : tex.wall;
    if (IsCorner(type)) {
        const Grid g = tex.grid;
        const int32_t first =
            vertical ? GridType(g, hit.row - 1, hit.col) : GridType(g, hit.row, hit.col - 1);
        const int32_t second =
            vertical ? GridType(g, hit.row + 1, hit.col) : GridType(g, hit.row, hit.col + 1);
        if (IsOpen(first) && IsOpen(second)) {
            if (wc->texColumn >= 128) wc->texColumn = 255 - wc->texColumn;
        } else if (first > 1 && first != CT_PORTAL) {
            wc->texColumn = 255 - wc->texColumn;
        }
    }
    wc->overlay = nullptr;

    // The wall code: a replacement texture or an overlay; codes above 13
    // name no texture and show the plain wall.
    const int32_t code = tex.wallCodes[hit.row][hit.col];
    if (height < 1 || code < 0) return 0;
    if (code <= WALL_PICTURE_LAST) {
        if (code >= WALL_NORTH && code <= WALL_WEST) wc->base = tex.replace[code];
        wc->overlay = tex.overlay[code];
        // The exit sign reads left to right on a horizontal face, corner or not.
        if (code == WALL_EXIT_SIGN && !vertical) wc->texColumn = (hit.face << 2) & 255;
    }
    return 1;
}

// A run of neighbouring pairs showing the same texture column at the same
// height (close walls: neighbouring rays meet the face less than a texel
// apart): every row of the run is one texel repeated.
struct Strip {
    PixelPair* dst;         // the slice's first row, first pair of the run
    const uint16_t* rows;   // row offsets of the slice's rows
    const PixelPair* src;   // base texture, at the column's pair
    const PixelPair* over;  // overlay texture at the same pair, or null
    int32_t top;            // first screen row of the slice
    int32_t bottom;         // last screen row of the slice
    int32_t width;          // pairs in the run, 1 or more
    int32_t pair;           // screen pair of the run's first column
};

inline int32_t SliceTop(const WallColumn& col) { return col.tall ? 0 : col.top; }
inline int32_t SliceBottom(const WallColumn& col) {
    return col.tall ? VIEW_HEIGHT - 1 : col.top + col.height - 1;
}

// Two columns draw the same pixels on every row.
inline bool SameSlice(const WallColumn& a, const WallColumn& b) {
    return a.base == b.base && a.overlay == b.overlay && a.height == b.height &&
           (a.texColumn >> 1) == (b.texColumn >> 1);
}

Strip StartStrip(const WallColumn& col, int32_t width) {
    Strip s;
    const int32_t top = SliceTop(col);
    s.top = top;
    s.bottom = SliceBottom(col);
    s.rows = gWallRowOffsets[col.height];
    s.src = reinterpret_cast<const PixelPair*>(col.base) + (col.texColumn >> 1);
    s.over = col.overlay ? reinterpret_cast<const PixelPair*>(col.overlay) + (col.texColumn >> 1) : nullptr;
    s.dst = reinterpret_cast<PixelPair*>(gBackBufferPixels) + col.pair + top * (gBackBufferPitch / 4);
    s.width = width;
    s.pair = col.pair;
    return s;
}

// All ones where an overlay pair is two black pixels, for one pair or for
// four in a vector.
inline uint32_t BlackPairs(uint32_t over) { return over == 0 ? ~0u : 0u; }
#if defined(__SSE2__)
inline __m128i BlackPairs(__m128i over) { return _mm_cmpeq_epi32(over, _mm_setzero_si128()); }
#endif

// The walls' texel rule, written once for every way of drawing (one pair,
// two side by side in 64 bits, four in a vector): an overlay pair of two
// black pixels shows the base texture, any other covers it; the flash is
// ORed in either way.  Two pairs side by side never carry an overlay.
template <bool kOverlay, bool kFlash, typename Pairs>
inline Pairs WallTexels(Pairs base, Pairs over, Pairs flash) {
    Pairs p = base;
    if constexpr (kOverlay) p = over | (BlackPairs(over) & base);
    if constexpr (kFlash) p = p | flash;
    return p;
}

// The pair of a slice at a row offset.
template <bool kOverlay, bool kFlash>
inline uint32_t SliceTexel(const PixelPair* src, const PixelPair* over, int32_t offset, uint32_t flash) {
    return WallTexels<kOverlay, kFlash, uint32_t>(src[offset], kOverlay ? over[offset] : 0u, flash);
}

// The stores of one row of a strip wider than one pair: its texel over the
// width, overlapping stores covering widths that are no multiple of the
// store.  The kind of store is chosen once per strip, not per row.
enum RunKind { RUN_2, RUN_3, RUN_4_TO_8, RUN_WIDER };

template <int kKind>
inline void FillRun(PixelPair* dst, uint32_t p, int32_t width) {
    if (kKind == RUN_2 || kKind == RUN_3) {
        const uint64_t q = p * 0x100000001ull;
        __builtin_memcpy(dst, &q, 8);
        if (kKind == RUN_3) __builtin_memcpy(dst + 1, &q, 8);
        return;
    }
#if defined(__SSE2__)
    const __m128i q = _mm_set1_epi32(static_cast<int32_t>(p));
    if (kKind == RUN_WIDER)
        for (int32_t j = 0; j < width - 4; j += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), q);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), q);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + width - 4), q);
#else
    for (int32_t j = 0; j < width; ++j) dst[j] = p;
#endif
}

// n rows of a strip wider than one pair.
template <bool kOverlay, bool kFlash, int kKind>
__attribute__((always_inline)) inline void DrawRunRows(const Strip& s, int32_t n, uint32_t flash) {
    const intptr_t wp = gBackBufferPitch / 4;
    const PixelPair* src = s.src;
    const PixelPair* over = s.over;
    const uint16_t* rows = s.rows;
    const int32_t width = s.width;
    PixelPair* dst = s.dst;
    // Four rows a step, their row offsets in one 8-byte load.
    for (; n >= 4; n -= 4) {
        uint64_t o;
        __builtin_memcpy(&o, rows, 8);
        for (int32_t i = 0; i < 4; ++i, dst += wp, o >>= 16)
            FillRun<kKind>(dst, SliceTexel<kOverlay, kFlash>(src, over, static_cast<uint16_t>(o), flash),
                           width);
        rows += 4;
    }
    for (; n > 0; --n, dst += wp)
        FillRun<kKind>(dst, SliceTexel<kOverlay, kFlash>(src, over, *rows++, flash), width);
}

// Draws the strip down all its rows.
template <bool kOverlay, bool kFlash>
__attribute__((always_inline)) inline void DrawStripRows(const Strip& s, uint32_t flash) {
    int32_t n = s.bottom - s.top + 1;
    if (n <= 0) return;
    if (s.width > 1) {
        if (s.width == 2)
            DrawRunRows<kOverlay, kFlash, RUN_2>(s, n, flash);
        else if (s.width == 3)
            DrawRunRows<kOverlay, kFlash, RUN_3>(s, n, flash);
        else if (s.width <= 8)
            DrawRunRows<kOverlay, kFlash, RUN_4_TO_8>(s, n, flash);
        else
            DrawRunRows<kOverlay, kFlash, RUN_WIDER>(s, n, flash);
        return;
    }
    const intptr_t wp = gBackBufferPitch / 4;
    const PixelPair* src = s.src;
    const PixelPair* over = s.over;
    const uint16_t* rows = s.rows;
    PixelPair* dst = s.dst;
    // Sixteen rows a step, then four, the stores addressed off four
    // pointers.  The pass is bound by its loads and stores, not by its
    // instructions: four row offsets come in one 8-byte load and are
    // shifted out in a register.
    const intptr_t wp2 = 2 * wp, wp3 = 3 * wp, wp4 = 4 * wp;
    auto fourRows = [&](PixelPair* at, const uint16_t* r) {
        uint64_t o;
        __builtin_memcpy(&o, r, 8);
        at[0] = SliceTexel<kOverlay, kFlash>(src, over, static_cast<uint16_t>(o), flash);
        at[wp] = SliceTexel<kOverlay, kFlash>(src, over, static_cast<uint16_t>(o >> 16), flash);
        at[wp2] = SliceTexel<kOverlay, kFlash>(src, over, static_cast<uint16_t>(o >> 32), flash);
        at[wp3] = SliceTexel<kOverlay, kFlash>(src, over, static_cast<uint16_t>(o >> 48), flash);
    };
    for (; n >= 16; n -= 16) {
        fourRows(dst, rows);
        fourRows(dst + wp4, rows + 4);
        fourRows(dst + 2 * wp4, rows + 8);
        fourRows(dst + 3 * wp4, rows + 12);
        dst += 4 * wp4;
        rows += 16;
    }
    for (; n >= 4; n -= 4) {
        fourRows(dst, rows);
        dst += wp4;
        rows += 4;
    }
    for (; n > 0; --n) {
        *dst = SliceTexel<kOverlay, kFlash>(src, over, *rows++, flash);
        dst += wp;
    }
}

// The rows first..last (screen rows inside the strip) of a strip.
Strip PartOfStrip(const Strip& s, int32_t first, int32_t last) {
    Strip part = s;
    part.rows += first - s.top;
    part.dst += (first - s.top) * (gBackBufferPitch / 4);
    part.top = first;
    part.bottom = last;
    return part;
}

#if defined(__SSE2__)
// Four neighbouring one-pair strips over the n rows they all cover, a
// 16-byte store a row instead of four 4-byte ones: the four row offsets, the
// four texels gathered into one vector.  rows[i] is strip i's table at the
// first common row, dst the first pair on that row.
struct QuadRows {
    const uint16_t* rows[4];
    const PixelPair* src[4];
    const PixelPair* over[4];  // the overlays, all null or none (AVX2 way only)
    PixelPair* dst;
    int32_t n;
};

template <bool kFlash>
inline void DrawQuadRowsSse2(const QuadRows& q, uint32_t flash) {
    const intptr_t wp = gBackBufferPitch / 4;
    const __m128i f = _mm_set1_epi32(static_cast<int32_t>(flash));
    const uint16_t *r0 = q.rows[0], *r1 = q.rows[1], *r2 = q.rows[2], *r3 = q.rows[3];
    const PixelPair *s0 = q.src[0], *s1 = q.src[1], *s2 = q.src[2], *s3 = q.src[3];
    PixelPair* dst = q.dst;
    const int32_t n = q.n;
    for (int32_t j = 0; j < n; ++j) {
        const __m128i a = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(s0[r0[j]])),
                                             _mm_cvtsi32_si128(static_cast<int32_t>(s1[r1[j]])));
        const __m128i b = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(s2[r2[j]])),
                                             _mm_cvtsi32_si128(static_cast<int32_t>(s3[r3[j]])));
        const __m128i v = WallTexels<false, kFlash, __m128i>(_mm_unpacklo_epi64(a, b), f, f);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
        dst += wp;
    }
}

// The four pairs of a row at the strips' offsets, vpinsrd loading the three
// later ones straight into lanes, through the walls' texel rule.  Built for
// AVX2 (the AVX2 way runs it), it takes the VEX forms of the SSE4.1 loads.
template <bool kOverlay, bool kFlash>
__attribute__((target("avx2"))) inline __m128i QuadTexels(const PixelPair* const* src,
                                                          const PixelPair* const* over, uint32_t o0,
                                                          uint32_t o1, uint32_t o2, uint32_t o3,
                                                          __m128i flash) {
    __m128i v = _mm_cvtsi32_si128(static_cast<int32_t>(src[0][o0]));
    v = _mm_insert_epi32(v, static_cast<int32_t>(src[1][o1]), 1);
    v = _mm_insert_epi32(v, static_cast<int32_t>(src[2][o2]), 2);
    v = _mm_insert_epi32(v, static_cast<int32_t>(src[3][o3]), 3);
    __m128i w = v;
    if constexpr (kOverlay) {
        w = _mm_cvtsi32_si128(static_cast<int32_t>(over[0][o0]));
        w = _mm_insert_epi32(w, static_cast<int32_t>(over[1][o1]), 1);
        w = _mm_insert_epi32(w, static_cast<int32_t>(over[2][o2]), 2);
        w = _mm_insert_epi32(w, static_cast<int32_t>(over[3][o3]), 3);
    }
    return WallTexels<kOverlay, kFlash, __m128i>(v, w, flash);
}

// The same rows as the SSE2 way, the texels through QuadTexels: the AVX2
// way's quads.
template <bool kOverlay, bool kFlash>
__attribute__((target("avx2"))) inline void DrawQuadRowsAvx2(const QuadRows& q, uint32_t flash) {
    const intptr_t wp = gBackBufferPitch / 4;
    const __m128i f = _mm_set1_epi32(static_cast<int32_t>(flash));
    const uint16_t *r0 = q.rows[0], *r1 = q.rows[1], *r2 = q.rows[2], *r3 = q.rows[3];
    const PixelPair* const src[4] = {q.src[0], q.src[1], q.src[2], q.src[3]};
    const PixelPair* const over[4] = {q.over[0], q.over[1], q.over[2], q.over[3]};
    PixelPair* dst = q.dst;
    auto row = [&](int32_t j, PixelPair * at) __attribute__((target("avx2"))) {
        const __m128i v = QuadTexels<kOverlay, kFlash>(src, over, r0[j], r1[j], r2[j], r3[j], f);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    };
    // Four rows a step, each strip's four row offsets in one 8-byte load:
    // the loop is bound by its loads and stores.
    auto fourRows = [&](int32_t j, PixelPair * at) __attribute__((target("avx2"))) {
        uint64_t o0, o1, o2, o3;
        __builtin_memcpy(&o0, r0 + j, 8);
        __builtin_memcpy(&o1, r1 + j, 8);
        __builtin_memcpy(&o2, r2 + j, 8);
        __builtin_memcpy(&o3, r3 + j, 8);
        for (int32_t i = 0; i < 4; ++i, at += wp, o0 >>= 16, o1 >>= 16, o2 >>= 16, o3 >>= 16) {
            const __m128i v =
                QuadTexels<kOverlay, kFlash>(src, over, static_cast<uint16_t>(o0), static_cast<uint16_t>(o1),
                                             static_cast<uint16_t>(o2), static_cast<uint16_t>(o3), f);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
        }
    };
    // n is read once: the stores may alias q as far as the compiler knows.
    const int32_t n = q.n;
    int32_t j = 0;
    for (; j + 4 <= n; j += 4) {
        fourRows(j, dst);
        dst += 4 * wp;
    }
    for (; j < n; ++j, dst += wp) row(j, dst);
}

__attribute__((target("avx2"))) void DrawQuadAvx2(const QuadRows& q, uint32_t flash) {
    if (q.over[0]) {
        if (flash)
            DrawQuadRowsAvx2<true, true>(q, flash);
        else
            DrawQuadRowsAvx2<true, false>(q, flash);
    } else {
        if (flash)
            DrawQuadRowsAvx2<false, true>(q, flash);
        else
            DrawQuadRowsAvx2<false, false>(q, flash);
    }
}
#endif

// Rows all strips drawn together must share.
constexpr int32_t kSharedMinRows = 4;

// The rows k neighbouring one-pair strips, all without an overlay or all
// with one, all cover, with each strip's rows above and below them drawn
// down its column.  0 (nothing drawn) when the strips are not such or share
// too few rows.
template <int32_t K, bool kOverlay, bool kFlash>
int32_t DrawOutsideShared(const Strip* s, uint32_t flash, const uint16_t** rows, PixelPair** dst,
                          int32_t* n) {
    for (int32_t k = 0; k < K; ++k)
        if (s[k].width != 1 || (s[k].over != nullptr) != kOverlay || s[k].pair != s[0].pair + k) return 0;
    int32_t first = s[0].top, last = s[0].bottom;
    for (int32_t k = 1; k < K; ++k) {
        first = s[k].top > first ? s[k].top : first;
        last = s[k].bottom < last ? s[k].bottom : last;
    }
    if (last - first + 1 < kSharedMinRows) return 0;
    const intptr_t wp = gBackBufferPitch / 4;
    for (int32_t k = 0; k < K; ++k) {
        rows[k] = s[k].rows + (first - s[k].top);
        // Neighbouring slices differ by a few rows: these are short.
        const PixelPair *src = s[k].src, *over = s[k].over;
        const uint16_t* r = s[k].rows;
        PixelPair* d = s[k].dst;
        for (int32_t j = 0; j < first - s[k].top; ++j, d += wp)
            *d = SliceTexel<kOverlay, kFlash>(src, over, r[j], flash);
        d = s[k].dst + (last + 1 - s[k].top) * wp;
        for (int32_t j = last + 1 - s[k].top; j <= s[k].bottom - s[k].top; ++j, d += wp)
            *d = SliceTexel<kOverlay, kFlash>(src, over, r[j], flash);
    }
    *dst = s[0].dst + (first - s[0].top) * wp;
    *n = last - first + 1;
    return 1;
}

// Four neighbouring one-pair strips: their shared rows four pairs a store;
// the AVX2 way also takes four under overlays.
template <bool kFlash>
int32_t DrawQuad(const Strip* s, uint32_t flash, DrawWay path) {
#if defined(__SSE2__)
    QuadRows q;
    for (int32_t k = 0; k < 4; ++k) q.src[k] = s[k].src, q.over[k] = nullptr;
    if (DrawOutsideShared<4, false, kFlash>(s, flash, q.rows, &q.dst, &q.n)) {
        if (path == WAY_AVX2)
            DrawQuadAvx2(q, flash);
        else
            DrawQuadRowsSse2<kFlash>(q, flash);
        return 1;
    }
    if (path != WAY_AVX2 || !DrawOutsideShared<4, true, kFlash>(s, flash, q.rows, &q.dst, &q.n)) return 0;
    for (int32_t k = 0; k < 4; ++k) q.over[k] = s[k].over;
    DrawQuadAvx2(q, flash);
    return 1;
#else
    (void)s, (void)flash, (void)path;
    return 0;
#endif
}

// Two neighbouring one-pair strips: their shared rows one 8-byte store a
// row, each strip's four row offsets in one load.
template <bool kFlash>
int32_t DrawTwo(const Strip* s, uint32_t flash) {
    const uint16_t* rows[2];
    PixelPair* dst;
    int32_t n;
    if (!DrawOutsideShared<2, false, kFlash>(s, flash, rows, &dst, &n)) return 0;
    const intptr_t wp = gBackBufferPitch / 4;
    const PixelPair *s0 = s[0].src, *s1 = s[1].src;
    const uint16_t *r0 = rows[0], *r1 = rows[1];
    const uint64_t f = flash * 0x100000001ull;
    auto row = [&](PixelPair* at, uint32_t o0, uint32_t o1) {
        const uint64_t v =
            WallTexels<false, kFlash, uint64_t>(s0[o0] | (static_cast<uint64_t>(s1[o1]) << 32), f, f);
        __builtin_memcpy(at, &v, 8);
    };
    int32_t j = 0;
    for (; j + 4 <= n; j += 4, dst += 4 * wp) {
        uint64_t o0, o1;
        __builtin_memcpy(&o0, r0 + j, 8);
        __builtin_memcpy(&o1, r1 + j, 8);
        row(dst, static_cast<uint16_t>(o0), static_cast<uint16_t>(o1));
        row(dst + wp, static_cast<uint16_t>(o0 >> 16), static_cast<uint16_t>(o1 >> 16));
        row(dst + 2 * wp, static_cast<uint16_t>(o0 >> 32), static_cast<uint16_t>(o1 >> 32));
        row(dst + 3 * wp, static_cast<uint16_t>(o0 >> 48), static_cast<uint16_t>(o1 >> 48));
    }
    for (; j < n; ++j, dst += wp) row(dst, r0[j], r1[j]);
    return 1;
}

// Each strip down all its rows; except on the plain way, runs of four
// one-pair strips together over their shared rows, else two.  Bands of
// rows across the screen (for the cache) cost more in loop entries and
// exits than they saved: the pass is bound by its loads and stores.
template <bool kFlash>
void DrawStrips(const Strip* strips, int32_t count, uint32_t flash, DrawWay path) {
    for (int32_t i = 0; i < count; ++i) {
        if (path != WAY_PLAIN) {
            if (i + 4 <= count && DrawQuad<kFlash>(strips + i, flash, path)) {
                i += 3;
                continue;
            }
            if (i + 2 <= count && DrawTwo<kFlash>(strips + i, flash)) {
                ++i;
                continue;
            }
        }
        if (strips[i].over)
            DrawStripRows<true, kFlash>(strips[i], flash);
        else
            DrawStripRows<false, kFlash>(strips[i], flash);
    }
}

}  // namespace

// Draws the chosen columns, except what the hidden corner covers, and notes
// the rows of each pair's slice (all of them: the floor pass and the sprites
// look at the wall, not at what is drawn of it).
void DrawChosenColumns(const WallColumn* columns, const bool* chosen, WallSpans* spans, uint32_t flashPixel,
                       HiddenCorner corner) {
    for (int32_t p = 0; p < VIEW_PAIRS; ++p) {
        spans->top[p] = 1;
        spans->bottom[p] = 0;
    }
    if (!gBackBufferPixels) return;
    const uint32_t flash = flashPixel | (flashPixel << 16);
    const DrawWay path = CurrentDrawWay();
    Strip strips[VIEW_PAIRS];
    int32_t count = 0;
    for (int32_t p = 0; p < VIEW_PAIRS;) {
        if (!chosen[p] || !columns[p].base) {
            ++p;
            continue;
        }
        // A strip ends where the hidden corner begins; inside it, only the
        // rows below the corner are drawn.
        const int32_t end = p < corner.firstPair ? corner.firstPair : VIEW_PAIRS;
        int32_t width = 1;
        while (p + width < end && chosen[p + width] && SameSlice(columns[p], columns[p + width])) ++width;
        const int16_t top = static_cast<int16_t>(SliceTop(columns[p]));
        const int16_t bottom = static_cast<int16_t>(SliceBottom(columns[p]));
        const Strip strip = StartStrip(columns[p], width);
        if (p < corner.firstPair || top >= corner.rows)
            strips[count++] = strip;
        else if (bottom >= corner.rows)
            strips[count++] = PartOfStrip(strip, corner.rows, bottom);
        for (int32_t k = 0; k < width; ++k) {
            spans->top[p + k] = top;
            spans->bottom[p + k] = bottom;
        }
        p += width;
    }
    if (flash)
        DrawStrips<true>(strips, count, flash, path);
    else
        DrawStrips<false>(strips, count, flash, path);
}

namespace {

// What every ray of a frame shares.
struct RayFrame {
    AxisStart xs, ys;
    FrameTextures tex;
    WallColumn* columns;
    bool* chosen;
};

// The rays from pair on while their angle stays in one quarter turn
// (kQuarter * 960 on), where each search looks the same way for every ray:
// along +X in quarters 0 and 3, along +Y in quarters 0 and 1.  Returns the
// next pair; *angle and *verticalFirst move on with the rays.
template <int kQuarter>
int32_t CastQuarter(const RayFrame& f, int32_t pair, int32_t* angle, bool* verticalFirst) {
    constexpr bool kRight = kQuarter == 0 || kQuarter == 3;
    constexpr bool kDown = kQuarter <= 1;
    int32_t a = *angle;
    bool vFirst = *verticalFirst;
    for (; pair < VIEW_PAIRS && static_cast<uint32_t>(a - kQuarter * ANGLE_QUARTER_TURN) < ANGLE_QUARTER_TURN;
         ++pair) {
        // The nearer hit is drawn, and equal distances take the horizontal
        // one.  Neighbouring rays mostly meet the same face: the search that
        // won the last ray runs first, the other only as far as it could
        // still win (the horizontal one up to and with the same distance).
        Hit v, h;
        if (vFirst) {
            v = Search<true, kRight, false>(f.xs, a, kNoHit);
            h = Search<false, kDown, true>(f.ys, a, v.distance == kNoHit ? kNoHit : v.distance + 1);
        } else {
            h = Search<false, kDown, false>(f.ys, a, kNoHit);
            v = Search<true, kRight, true>(f.xs, a, h.distance);
        }
        const bool vertical = v.distance < h.distance;
        const Hit hit = vertical ? v : h;

        f.chosen[pair] = false;
        if (hit.distance == kNoHit) {
            // Neither search met a wall inside the grid (turning inside a
            // tunnel mouth): the column keeps the floor and ceiling.
            gWallDepth[2 * pair] = gWallDepth[2 * pair + 1] = WALL_DEPTH_NONE;
        } else {
            vFirst = vertical;
            // Depth for the sprite passes.
            const int64_t d64 = hit.distance;
            const int32_t d = d64 > WALL_DEPTH_NONE - 1 ? WALL_DEPTH_NONE - 1
                              : d64 < INT32_MIN         ? INT32_MIN
                                                        : static_cast<int32_t>(d64);
            gWallDepth[2 * pair] = gWallDepth[2 * pair + 1] = d;
            f.chosen[pair] = ChooseSlice(hit, vertical, pair, d, f.tex, &f.columns[pair]) == 1;
        }
        // Next ray; rays never run exactly along the Y axis.
        a = NextRayAngle(a);
    }
    *angle = a;
    *verticalFirst = vFirst;
    return pair;
}

}  // namespace

void CastRays(const Scene& scene, WallColumn* columns, bool* chosen) {
    const Viewpoint& view = scene.view;
    RayFrame f;
    f.xs = StartOfAxis<true>(view, scene.grid);
    f.ys = StartOfAxis<false>(view, scene.grid);
    f.tex = TexturesOfScene(scene);
    f.columns = columns;
    f.chosen = chosen;
    bool verticalFirst = true;
    int32_t a = FirstRayAngle(view.angle);
    // The field of view spans less than a quarter turn: one or two runs.
    for (int32_t pair = 0; pair < VIEW_PAIRS;) {
        switch (a / ANGLE_QUARTER_TURN) {
        case 0:
            pair = CastQuarter<0>(f, pair, &a, &verticalFirst);
            break;
        case 1:
            pair = CastQuarter<1>(f, pair, &a, &verticalFirst);
            break;
        case 2:
            pair = CastQuarter<2>(f, pair, &a, &verticalFirst);
            break;
        default:
            pair = CastQuarter<3>(f, pair, &a, &verticalFirst);
            break;
        }
    }
}

void CastWalls(const Scene& scene, WallSpans* spans) {
    WallSpans unused;
    if (!spans) spans = &unused;
    if (!gBackBufferPixels || !gTanTable) {
        for (int32_t p = 0; p < VIEW_PAIRS; ++p) spans->top[p] = 1, spans->bottom[p] = 0;
        return;
    }
    WallColumn columns[VIEW_PAIRS];
    bool chosen[VIEW_PAIRS];
    CastRays(scene, columns, chosen);
    DrawChosenColumns(columns, chosen, spans, FlashPixel(scene), scene.hidden);
}
