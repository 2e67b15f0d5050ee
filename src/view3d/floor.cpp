// Floor and ceiling: each screen row below the horizon has a fixed distance;
// the texture position walks the row in constant fixed-point steps and the
// ceiling row mirrored above the horizon shows the same texels.
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "view3d/shade.h"
#include "view3d/view_internal.h"

namespace {

constexpr int32_t kRows = 230;  // floor rows 250..479, ceiling rows 229..0
// The vector ways take pairs in blocks of 8, a bit each in a 64-bit mask.
constexpr int32_t kBlock = 8;
constexpr int32_t kBlocks = VIEW_PAIRS / kBlock;
static_assert(kBlocks <= 64, "a row's blocks fit one mask");
// A row shows only the even rows of the textures, 64 pairs of each.
constexpr int32_t kTexels = 64 * 64;

// Which rows each pair needs, as the row number k (0..229) from which on it
// needs them: floor row 250 + k lies below the pair's wall slice from some k
// on, ceiling row 229 - k above it.
struct PairNeeds {
    int32_t floorFrom[VIEW_PAIRS], ceilFrom[VIEW_PAIRS];
};

void WorkOutPairNeeds(const WallSpans* around, PairNeeds* needs) {
    for (int32_t p = 0; p < VIEW_PAIRS; ++p) {
        const bool wall = around && around->top[p] <= around->bottom[p];
        // Floor row 250 + k is needed when 250 + k > bottom; ceiling row
        // 229 - k when 229 - k < top.
        needs->floorFrom[p] = wall ? around->bottom[p] + 1 - 250 : 0;
        needs->ceilFrom[p] = wall ? 230 - around->top[p] : 0;
    }
}

// The same per block of 8 pairs, as the rows where a block's bit turns on:
// from startsNeeding[k] on some pair of the block needs one of the rows,
// from startsWhole[k] on every pair needs both.  A row's masks are the ORs
// of these up to it, so no row looks at a block it does not draw.
struct BlockNeeds {
    uint64_t startsNeeding[kRows], startsWhole[kRows];
};

void WorkOutBlockNeeds(const PairNeeds& pairs, BlockNeeds* needs) {
    memset(needs, 0, sizeof *needs);
    for (int32_t b = 0; b < kBlocks; ++b) {
        int32_t any = INT32_MAX, all = INT32_MIN;
        for (int32_t p = b * kBlock; p < (b + 1) * kBlock; ++p) {
            const int32_t lo =
                pairs.floorFrom[p] < pairs.ceilFrom[p] ? pairs.floorFrom[p] : pairs.ceilFrom[p];
            const int32_t hi =
                pairs.floorFrom[p] > pairs.ceilFrom[p] ? pairs.floorFrom[p] : pairs.ceilFrom[p];
            if (lo < any) any = lo;
            if (hi > all) all = hi;
        }
        const uint64_t bit = uint64_t{1} << b;
        if (any < kRows) needs->startsNeeding[any < 0 ? 0 : any] |= bit;
        if (all < kRows) needs->startsWhole[all < 0 ? 0 : all] |= bit;
    }
}

// What one frame's pass reads.
struct FloorJob {
    uint8_t* floorRow;  // screen row 250
    uint8_t* ceilRow;   // screen row 229
    intptr_t pitch;
    const PixelPair* floorTex;
    const PixelPair* ceilTex;
    int32_t X, Y, s, c;  // viewpoint; sine and cosine in 4.12
    uint32_t flash;
    const PairNeeds* pairs;
    const BlockNeeds* blocks;
};

// The start and step of row k's texture position; positions wrap as 32-bit
// values, and only their bits 12..17 are used.
struct RowWalk {
    uint32_t u, v, du, dv;
};

inline RowWalk WalkOfRow(const FloorJob& job, int32_t k) {
    // d * cos and d * sin in 20.12 (arithmetic shifts).
    const int32_t d = gRowDistance[k];
    const int32_t A = static_cast<int32_t>((static_cast<int64_t>(d >> 5) * (job.c >> 5)) >> 2);
    const int32_t B = static_cast<int32_t>((static_cast<int64_t>(d >> 5) * (job.s >> 5)) >> 2);
    RowWalk w;
    w.u = static_cast<uint32_t>(2 * job.X * 4096) + static_cast<uint32_t>(A - B);
    w.v = static_cast<uint32_t>(2 * job.Y * 4096) + static_cast<uint32_t>(A + B);
    // Steps per pair; 12 * A needs more than 32 bits for the far rows.
    w.du = static_cast<uint32_t>(-(static_cast<int64_t>(12) * A / 4096));
    w.dv = static_cast<uint32_t>(-(static_cast<int64_t>(12) * B / 4096));
    return w;
}

// One row of the pass as the ways draw it: its number k (floor row 250 + k,
// ceiling row 229 - k), the texture walk, the two rows' pixels, and the
// blocks that need something of it and those that need both rows whole.
struct PassRow {
    int32_t k;
    RowWalk w;
    PixelPair* floor;
    PixelPair* ceil;
    uint64_t need, whole;
};

// Calls draw(row) for every row that some block needs, in order.  The
// rows' pointers are kept in locals: the pixel stores may alias anything,
// and would make every read through the job a fresh load.
template <typename Draw>
__attribute__((always_inline)) inline void ForEachNeededRow(const FloorJob& job, Draw draw) {
    const BlockNeeds& blocks = *job.blocks;
    uint8_t* floorRow = job.floorRow;
    uint8_t* ceilRow = job.ceilRow;
    const intptr_t pitch = job.pitch;
    uint64_t need = 0, whole = 0;
    for (int32_t k = 0; k < kRows; ++k, floorRow += pitch, ceilRow -= pitch) {
        need |= blocks.startsNeeding[k];
        whole |= blocks.startsWhole[k];
        if (!need) continue;
        draw(PassRow{k, WalkOfRow(job, k), reinterpret_cast<PixelPair*>(floorRow),
                     reinterpret_cast<PixelPair*>(ceilRow), need, whole});
    }
}

// Every row of the pass, one pair at a time, straight from the textures:
// texel ((v >> 12) & 63, (u >> 12) & 63) of the even texture rows; only
// the blocks the row needs are visited.
void DrawRowsScalar(const FloorJob& job) {
    const PairNeeds& pairs = *job.pairs;
    const PixelPair* const floorTex = job.floorTex;
    const PixelPair* const ceilTex = job.ceilTex;
    const uint32_t flash = job.flash;
    ForEachNeededRow(
        job, [&](const PassRow& r) __attribute__((always_inline)) {
            for (uint64_t left = r.need; left; left &= left - 1) {
                const int32_t b = __builtin_ctzll(left);
                const bool all = (r.whole >> b) & 1;
                uint32_t u = r.w.u + static_cast<uint32_t>(b * kBlock) * r.w.du;
                uint32_t v = r.w.v + static_cast<uint32_t>(b * kBlock) * r.w.dv;
                for (int32_t p = b * kBlock; p < (b + 1) * kBlock; ++p, u += r.w.du, v += r.w.dv) {
                    const uint32_t i = ((v >> 5) & (63u << 7)) | ((u >> 12) & 63u);
                    if (all || r.k >= pairs.floorFrom[p]) r.floor[p] = floorTex[i] | flash;
                    if (all || r.k >= pairs.ceilFrom[p]) r.ceil[p] = ceilTex[i] | flash;
                }
            }
        });
}

#if defined(__SSE2__) && defined(__x86_64__)
#define BIX_FLOOR_VECTOR 1

// The vector ways read both textures from one table built each picture
// (scratch, not a cache: nothing in it outlives the picture, since a texture
// can change between two): entry V * 64 + U holds floor pair (U, 2V) then
// ceiling pair (U, 2V), both with the flash, so one 8-byte load fetches a
// pair's two texels.
alignas(64) uint32_t sTexelPairs[kTexels][2];

__attribute__((always_inline)) inline void BuildTexelPairs(const FloorJob& job) {
    const uint32_t flash = job.flash;
    for (int32_t V = 0; V < 64; ++V) {
        const PixelPair* const f = job.floorTex + V * 128;
        const PixelPair* const c = job.ceilTex + V * 128;
        uint32_t(*const out)[2] = sTexelPairs + V * 64;
        for (int32_t U = 0; U < 64; ++U) {
            out[U][0] = f[U] | flash;
            out[U][1] = c[U] | flash;
        }
    }
}

// The table indices of four pairs at positions (u, v): V * 64 + U for
// V = (v >> 12) & 63 and U = (u >> 12) & 63.
__attribute__((always_inline)) inline __m128i TableIndices(__m128i u, __m128i v) {
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 6), _mm_set1_epi32(63 << 6)),
                        _mm_and_si128(_mm_srli_epi32(u, 12), _mm_set1_epi32(63)));
}

// The floor and ceiling texels of four pairs whose table indices are the
// 16-bit fields of q, each vector in screen order.  The indices go through
// a general register: the vector unit is the busy one.
struct FourPairs {
    __m128i floor, ceil;
};

__attribute__((always_inline)) inline FourPairs FetchFour(uint64_t q) {
    const double* const t = reinterpret_cast<const double*>(sTexelPairs);
    const __m128d a = _mm_loadh_pd(_mm_load_sd(t + (q & 0xFFFF)), t + ((q >> 16) & 0xFFFF));
    const __m128d b = _mm_loadh_pd(_mm_load_sd(t + ((q >> 32) & 0xFFFF)), t + (q >> 48));
    const __m128 fa = _mm_castpd_ps(a), fb = _mm_castpd_ps(b);
    FourPairs out;
    out.floor = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    out.ceil = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
    return out;
}

// The positions of a block's pairs 0..3 and 4..7.
struct BlockWalk {
    __m128i u0, v0, u1, v1;
};

// Where the walk of the row stands at pair n.
struct RowLanes {
    __m128i offU, offV;      // 0, 1, 2, 3 steps
    __m128i halfU, halfV;    // 4 steps
    __m128i blockU, blockV;  // 8 steps
};

__attribute__((always_inline)) inline BlockWalk WalkAt(const RowWalk& w, const RowLanes& l, int32_t n) {
    const uint32_t m = static_cast<uint32_t>(n);
    BlockWalk b;
    b.u0 = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(w.u + m * w.du)), l.offU);
    b.v0 = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(w.v + m * w.dv)), l.offV);
    b.u1 = _mm_add_epi32(b.u0, l.halfU);
    b.v1 = _mm_add_epi32(b.v0, l.halfV);
    return b;
}

// The 8 table indices of a block, 16 bits each: pairs 0..3 in the first
// word, 4..7 in the second.
__attribute__((always_inline)) inline void BlockIndices(const BlockWalk& b, uint64_t* lo, uint64_t* hi) {
    const __m128i packed = _mm_packs_epi32(TableIndices(b.u0, b.v0), TableIndices(b.u1, b.v1));
    *lo = static_cast<uint64_t>(_mm_cvtsi128_si64(packed));
    *hi = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(packed, packed)));
}

// Four pairs of a row some of whose pairs keep their wall: the row is read
// and written back with the pairs from row k on replaced.
__attribute__((always_inline)) inline void MergeFour(PixelPair* dst, __m128i texels, const int32_t* from,
                                                     int32_t k) {
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i start = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i keep = _mm_cmpgt_epi32(start, _mm_set1_epi32(k));  // the wall's pairs
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, texels)));
}

// Every row of the pass: the runs of blocks that need both rows whole,
// four pairs to a store, then the blocks that need some of their pairs.
__attribute__((always_inline)) inline void DrawRowsVector(const FloorJob& job) {
    BuildTexelPairs(job);
    const PairNeeds& pairs = *job.pairs;
    ForEachNeededRow(
        job, [&](const PassRow& r) __attribute__((always_inline)) {
            const RowWalk& w = r.w;
            RowLanes l;
            l.offU = _mm_set_epi32(static_cast<int32_t>(3 * w.du), static_cast<int32_t>(2 * w.du),
                                   static_cast<int32_t>(w.du), 0);
            l.offV = _mm_set_epi32(static_cast<int32_t>(3 * w.dv), static_cast<int32_t>(2 * w.dv),
                                   static_cast<int32_t>(w.dv), 0);
            l.halfU = _mm_set1_epi32(static_cast<int32_t>(4 * w.du));
            l.halfV = _mm_set1_epi32(static_cast<int32_t>(4 * w.dv));
            l.blockU = _mm_set1_epi32(static_cast<int32_t>(kBlock * w.du));
            l.blockV = _mm_set1_epi32(static_cast<int32_t>(kBlock * w.dv));
            PixelPair* const fdst = r.floor;
            PixelPair* const cdst = r.ceil;
            for (uint64_t left = r.whole; left;) {
                const int32_t first = __builtin_ctzll(left);
                const int32_t count = __builtin_ctzll(~(left >> first));
                left &= ~(((uint64_t{1} << count) - 1) << first);
                BlockWalk b = WalkAt(w, l, first * kBlock);
                for (int32_t p = first * kBlock; p < (first + count) * kBlock; p += kBlock) {
                    uint64_t lo, hi;
                    BlockIndices(b, &lo, &hi);
                    const FourPairs t0 = FetchFour(lo), t1 = FetchFour(hi);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(fdst + p), t0.floor);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(cdst + p), t0.ceil);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(fdst + p + 4), t1.floor);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(cdst + p + 4), t1.ceil);
                    b.u0 = _mm_add_epi32(b.u0, l.blockU);
                    b.v0 = _mm_add_epi32(b.v0, l.blockV);
                    b.u1 = _mm_add_epi32(b.u1, l.blockU);
                    b.v1 = _mm_add_epi32(b.v1, l.blockV);
                }
            }
            for (uint64_t left = r.need & ~r.whole; left; left &= left - 1) {
                const int32_t p = __builtin_ctzll(left) * kBlock;
                uint64_t lo, hi;
                BlockIndices(WalkAt(w, l, p), &lo, &hi);
                const FourPairs t0 = FetchFour(lo), t1 = FetchFour(hi);
                MergeFour(fdst + p, t0.floor, pairs.floorFrom + p, r.k);
                MergeFour(cdst + p, t0.ceil, pairs.ceilFrom + p, r.k);
                MergeFour(fdst + p + 4, t1.floor, pairs.floorFrom + p + 4, r.k);
                MergeFour(cdst + p + 4, t1.ceil, pairs.ceilFrom + p + 4, r.k);
            }
        });
}

void DrawRowsSse2(const FloorJob& job) { DrawRowsVector(job); }

// The same code in the AVX2 encoding (three-operand instructions, no
// register copies); 128-bit vectors run at full speed where 256-bit ones
// are split in two.
__attribute__((target("avx2"))) void DrawRowsAvx2(const FloorJob& job) { DrawRowsVector(job); }

#endif

}  // namespace

void DrawFloorAndCeiling(const Scene& scene, const WallSpans* around) {
    const Viewpoint& view = scene.view;
    if (!gBackBufferPixels || !gSinTable) return;
    const PixelPair* floorTex = reinterpret_cast<const PixelPair*>(TexturePixels(&gFloorTex, 128, 128));
    const PixelPair* ceilTex = reinterpret_cast<const PixelPair*>(TexturePixels(&gCeilingTex, 128, 128));
    if (!floorTex || !ceilTex) return;
    PairNeeds pairs;
    WorkOutPairNeeds(around, &pairs);

    FloorJob job;
    job.pitch = gBackBufferPitch;
    job.floorRow = reinterpret_cast<uint8_t*>(gBackBufferPixels) + 250 * job.pitch;
    job.ceilRow = reinterpret_cast<uint8_t*>(gBackBufferPixels) + 229 * job.pitch;
    job.floorTex = floorTex;
    job.ceilTex = ceilTex;
    job.X = view.x;
    job.Y = view.y;
    // Sine and cosine in 4.12 fixed point.
    job.s = static_cast<int32_t>(gSinTable[view.angle] * 4096.0f);
    job.c = static_cast<int32_t>(gCosTable[view.angle] * 4096.0f);
    job.flash = FlashPair(scene);
    job.pairs = &pairs;
    BlockNeeds blocks;
    WorkOutBlockNeeds(pairs, &blocks);
    job.blocks = &blocks;
    // The translucent passes' choice of way.
    const DrawWay path = CurrentDrawWay();
#if defined(BIX_FLOOR_VECTOR)
    if (path == WAY_AVX2) {
        DrawRowsAvx2(job);
        return;
    }
    if (path == WAY_SSE2) {
        DrawRowsSse2(job);
        return;
    }
#else
    (void)path;
#endif
    DrawRowsScalar(job);
}
