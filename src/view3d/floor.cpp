// Floor and ceiling: each screen row below the horizon has a fixed distance;
// the texture position walks the row in constant fixed-point steps and the
// ceiling row mirrored above the horizon shows the same texels.
#include <cstdint>
#include <cstring>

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

typedef uint32_t U32x4 __attribute__((vector_size(16)));
typedef int32_t I32x4 __attribute__((vector_size(16)));
typedef uint64_t U64x2 __attribute__((vector_size(16)));
typedef uint32_t U32x8 __attribute__((vector_size(32)));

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
            const int32_t lo = pairs.floorFrom[p] < pairs.ceilFrom[p] ? pairs.floorFrom[p] : pairs.ceilFrom[p];
            const int32_t hi = pairs.floorFrom[p] > pairs.ceilFrom[p] ? pairs.floorFrom[p] : pairs.ceilFrom[p];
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

// Every row of the pass, one pair at a time, straight from the textures:
// texel ((v >> 12) & 63, (u >> 12) & 63) of the even texture rows.
void DrawRowsScalar(const FloorJob& job) {
    // Kept in locals: the pixel stores may alias anything, and would make
    // every read through a pointer a fresh load.
    const PairNeeds& needs = *job.pairs;
    const PixelPair* const floorTex = job.floorTex;
    const PixelPair* const ceilTex = job.ceilTex;
    const uint32_t flash = job.flash;
    uint8_t* floorRow = job.floorRow;
    uint8_t* ceilRow = job.ceilRow;
    const intptr_t pitch = job.pitch;
    for (int32_t k = 0; k < kRows; ++k, floorRow += pitch, ceilRow -= pitch) {
        const RowWalk w = WalkOfRow(job, k);
        PixelPair* const fdst = reinterpret_cast<PixelPair*>(floorRow);
        PixelPair* const cdst = reinterpret_cast<PixelPair*>(ceilRow);
        for (int32_t p = 0; p < VIEW_PAIRS; ++p) {
            const uint32_t n = static_cast<uint32_t>(p);
            const uint32_t u = w.u + n * w.du, v = w.v + n * w.dv;
            const uint32_t i = ((v >> 5) & (63u << 7)) | ((u >> 12) & 63u);
            if (k >= needs.floorFrom[p]) fdst[p] = floorTex[i] | flash;
            if (k >= needs.ceilFrom[p]) cdst[p] = ceilTex[i] | flash;
        }
    }
}

// The vector ways read both textures from one table built each frame:
// entry V * 64 + U holds floor pair (U, 2V) then ceiling pair (U, 2V), both
// with the flash, so one 8-byte load fetches a pair's two texels.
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

// The table indices of a block's pairs, from the first pair's position and
// the lanes' offsets from it: V * 64 + U for V = (v >> 12) & 63 and
// U = (u >> 12) & 63.
struct LaneSteps {
    U32x4 du0, dv0, du1, dv1;  // pairs 0..3 and 4..7 of a block
};

template <typename V>
__attribute__((always_inline)) inline void TableIndices(const V& u, const V& v, uint32_t* index) {
    const V i = ((v >> 6) & (63u << 6)) | ((u >> 12) & 63u);
    __builtin_memcpy(index, &i, sizeof i);
}

template <typename V>
__attribute__((always_inline)) inline void BlockIndices(uint32_t u, uint32_t v, const LaneSteps& s,
                                                        uint32_t* index) {
    if constexpr (sizeof(V) == 32) {
        U32x8 du, dv;
        __builtin_memcpy(&du, &s.du0, 16);
        __builtin_memcpy(reinterpret_cast<char*>(&du) + 16, &s.du1, 16);
        __builtin_memcpy(&dv, &s.dv0, 16);
        __builtin_memcpy(reinterpret_cast<char*>(&dv) + 16, &s.dv1, 16);
        TableIndices<U32x8>(u + du, v + dv, index);
    } else {
        TableIndices<U32x4>(u + s.du0, v + s.dv0, index);
        TableIndices<U32x4>(u + s.du1, v + s.dv1, index + 4);
    }
}

// Four pairs' floor and ceiling texels from the table, each vector in
// screen order.
__attribute__((always_inline)) inline void FetchFour(const uint32_t* index, U32x4* floor, U32x4* ceil) {
    uint64_t t[4];
    for (int32_t j = 0; j < 4; ++j) __builtin_memcpy(&t[j], sTexelPairs[index[j]], 8);
    const U64x2 lo = {t[0], t[1]}, hi = {t[2], t[3]};
    const U32x4 a = reinterpret_cast<U32x4>(lo), b = reinterpret_cast<U32x4>(hi);
    *floor = __builtin_shuffle(a, b, U32x4{0, 2, 4, 6});
    *ceil = __builtin_shuffle(a, b, U32x4{1, 3, 5, 7});
}

// A block that needs both rows whole: four wide stores.
__attribute__((always_inline)) inline void DrawWholeBlock(PixelPair* fdst, PixelPair* cdst,
                                                          const uint32_t* index) {
    for (int32_t h = 0; h < 2; ++h) {
        U32x4 f, c;
        FetchFour(index + 4 * h, &f, &c);
        __builtin_memcpy(fdst + 4 * h, &f, 16);
        __builtin_memcpy(cdst + 4 * h, &c, 16);
    }
}

// A block some of whose pairs keep their wall in a row: the row is read and
// written back with the needed pairs replaced.
__attribute__((always_inline)) inline U32x4 Merge(const PixelPair* dst, U32x4 texels, const int32_t* from,
                                                  int32_t k) {
    U32x4 old;
    I32x4 start;
    __builtin_memcpy(&old, dst, 16);
    __builtin_memcpy(&start, from, 16);
    const U32x4 need = reinterpret_cast<U32x4>(start <= k);
    return (texels & need) | (old & ~need);
}

__attribute__((always_inline)) inline void DrawPartBlock(PixelPair* fdst, PixelPair* cdst,
                                                         const uint32_t* index, const PairNeeds& needs,
                                                         int32_t p, int32_t k) {
    for (int32_t h = 0; h < 2; ++h) {
        U32x4 f, c;
        FetchFour(index + 4 * h, &f, &c);
        f = Merge(fdst + 4 * h, f, needs.floorFrom + p + 4 * h, k);
        c = Merge(cdst + 4 * h, c, needs.ceilFrom + p + 4 * h, k);
        __builtin_memcpy(fdst + 4 * h, &f, 16);
        __builtin_memcpy(cdst + 4 * h, &c, 16);
    }
}

// Every row of the pass, the blocks it needs in runs, with the indices
// worked out in vectors of type V: two of four lanes (SSE2) or one of eight
// (AVX2), by the caller's target.
template <typename V>
__attribute__((always_inline)) inline void DrawRowsVector(const FloorJob& job) {
    BuildTexelPairs(job);
    const PairNeeds& pairs = *job.pairs;
    const BlockNeeds& blocks = *job.blocks;
    uint8_t* floorRow = job.floorRow;
    uint8_t* ceilRow = job.ceilRow;
    const intptr_t pitch = job.pitch;
    uint64_t need = 0, whole = 0;
    for (int32_t k = 0; k < kRows; ++k, floorRow += pitch, ceilRow -= pitch) {
        need |= blocks.startsNeeding[k];
        whole |= blocks.startsWhole[k];
        if (!need) continue;
        const RowWalk w = WalkOfRow(job, k);
        LaneSteps s = {};
        for (int32_t j = 0; j < 4; ++j) {
            s.du0[j] = static_cast<uint32_t>(j) * w.du;
            s.dv0[j] = static_cast<uint32_t>(j) * w.dv;
            s.du1[j] = static_cast<uint32_t>(j + 4) * w.du;
            s.dv1[j] = static_cast<uint32_t>(j + 4) * w.dv;
        }
        const uint32_t du = kBlock * w.du, dv = kBlock * w.dv;
        PixelPair* const fdst = reinterpret_cast<PixelPair*>(floorRow);
        PixelPair* const cdst = reinterpret_cast<PixelPair*>(ceilRow);
        // Runs of whole blocks, one after the other.
        for (uint64_t left = whole; left;) {
            const int32_t first = __builtin_ctzll(left);
            const int32_t count = __builtin_ctzll(~(left >> first));
            left &= ~(((uint64_t{1} << count) - 1) << first);
            uint32_t u = w.u + static_cast<uint32_t>(first) * du, v = w.v + static_cast<uint32_t>(first) * dv;
            for (int32_t b = first; b < first + count; ++b, u += du, v += dv) {
                alignas(32) uint32_t index[kBlock];
                BlockIndices<V>(u, v, s, index);
                DrawWholeBlock(fdst + b * kBlock, cdst + b * kBlock, index);
            }
        }
        // The blocks that need only some of their pairs.
        for (uint64_t left = need & ~whole; left; left &= left - 1) {
            const int32_t b = __builtin_ctzll(left);
            alignas(32) uint32_t index[kBlock];
            BlockIndices<V>(w.u + static_cast<uint32_t>(b) * du, w.v + static_cast<uint32_t>(b) * dv, s, index);
            DrawPartBlock(fdst + b * kBlock, cdst + b * kBlock, index, pairs, b * kBlock, k);
        }
    }
}

void DrawRowsSse2(const FloorJob& job) { DrawRowsVector<U32x4>(job); }

#if defined(__x86_64__) || defined(__i386__)
#define BIX_FLOOR_AVX2 1
__attribute__((target("avx2"))) void DrawRowsAvx2(const FloorJob& job) { DrawRowsVector<U32x8>(job); }
#endif

}  // namespace

void DrawFloorAndCeiling(const Viewpoint& view, const WallSpans* around) {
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
    job.flash = FlashPair();
    job.pairs = &pairs;
    job.blocks = nullptr;
    // The translucent passes' choice of way.
    const BlendPath path = CurrentBlendPath();
    if (path == BLEND_SCALAR) {
        DrawRowsScalar(job);
        return;
    }
    BlockNeeds blocks;
    WorkOutBlockNeeds(pairs, &blocks);
    job.blocks = &blocks;
#if defined(BIX_FLOOR_AVX2)
    if (path == BLEND_AVX2) {
        DrawRowsAvx2(job);
        return;
    }
#endif
    DrawRowsSse2(job);
}
