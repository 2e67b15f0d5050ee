// Floor and ceiling: each screen row below the horizon has a fixed distance;
// the texture position walks the row in constant fixed-point steps and the
// ceiling row mirrored above the horizon shows the same texels.
#include <cstdint>

#include "view3d/shade.h"
#include "view3d/view_internal.h"

namespace {

// Pairs handled side by side: their texel indices are worked out together,
// the texels read and written one by one.
constexpr int32_t kBlock = 8;
constexpr int32_t kBlocks = VIEW_PAIRS / kBlock;
constexpr int32_t kRows = 230;  // floor rows 250..479, ceiling rows 229..0

typedef uint32_t U32x4 __attribute__((vector_size(16)));
typedef uint32_t U32x8 __attribute__((vector_size(32)));

// Which rows each pair needs, as the row number k (0..229) from which on it
// needs them: floor row 250 + k lies below the pair's wall slice from some k
// on, ceiling row 229 - k above it.  A block of pairs needs none of a row
// before the smallest of its pairs' k, all of it from the largest on.
struct RowNeeds {
    int16_t floorFrom[VIEW_PAIRS], ceilFrom[VIEW_PAIRS];
    int16_t floorAny[kBlocks], floorAll[kBlocks];
    int16_t ceilAny[kBlocks], ceilAll[kBlocks];
    int16_t eitherAny[kBlocks];  // from here on the block needs something
    int16_t bothAll[kBlocks];    // from here on it needs both rows whole
};

void WorkOutNeeds(const WallSpans* around, RowNeeds* needs) {
    for (int32_t p = 0; p < VIEW_PAIRS; ++p) {
        const bool wall = around && around->top[p] <= around->bottom[p];
        // Floor row 250 + k is needed when 250 + k > bottom; ceiling row
        // 229 - k when 229 - k < top.
        needs->floorFrom[p] = static_cast<int16_t>(wall ? around->bottom[p] + 1 - 250 : 0);
        needs->ceilFrom[p] = static_cast<int16_t>(wall ? 230 - around->top[p] : 0);
    }
    for (int32_t b = 0; b < kBlocks; ++b) {
        int16_t fAny = INT16_MAX, fAll = INT16_MIN, cAny = INT16_MAX, cAll = INT16_MIN;
        for (int32_t p = b * kBlock; p < (b + 1) * kBlock; ++p) {
            if (needs->floorFrom[p] < fAny) fAny = needs->floorFrom[p];
            if (needs->floorFrom[p] > fAll) fAll = needs->floorFrom[p];
            if (needs->ceilFrom[p] < cAny) cAny = needs->ceilFrom[p];
            if (needs->ceilFrom[p] > cAll) cAll = needs->ceilFrom[p];
        }
        needs->floorAny[b] = fAny;
        needs->floorAll[b] = fAll;
        needs->ceilAny[b] = cAny;
        needs->ceilAll[b] = cAll;
        needs->eitherAny[b] = fAny < cAny ? fAny : cAny;
        needs->bothAll[b] = fAll > cAll ? fAll : cAll;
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
    const RowNeeds* needs;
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

template <bool kFlash>
inline void CopyTexels(PixelPair* dst, const PixelPair* tex, const uint32_t* index, uint32_t flash) {
    for (int32_t j = 0; j < kBlock; ++j) dst[j] = kFlash ? tex[index[j]] | flash : tex[index[j]];
}

// The pairs of a block that need row k.
template <bool kFlash>
inline void CopyNeededTexels(PixelPair* dst, const PixelPair* tex, const uint32_t* index, uint32_t flash,
                             const int16_t* from, int32_t k) {
    for (int32_t j = 0; j < kBlock; ++j)
        if (k >= from[j]) dst[j] = kFlash ? tex[index[j]] | flash : tex[index[j]];
}

// The pairs of block b in floor row 250 + k and ceiling row 229 - k that
// the walls left, from the block's texel indices.
template <bool kFlash>
__attribute__((always_inline)) inline void DrawBlock(PixelPair* fdst, PixelPair* cdst,
                                                     const PixelPair* floorTex, const PixelPair* ceilTex,
                                                     uint32_t flash, const RowNeeds& needs,
                                                     const uint32_t* index, int32_t b, int32_t k) {
    const int32_t p = b * kBlock;
    if (k >= needs.bothAll[b]) {
        // The common case: neither row has a wall in this block.
        for (int32_t j = 0; j < kBlock; ++j) {
            const uint32_t i = index[j];
            fdst[p + j] = kFlash ? floorTex[i] | flash : floorTex[i];
            cdst[p + j] = kFlash ? ceilTex[i] | flash : ceilTex[i];
        }
        return;
    }
    if (k >= needs.floorAll[b])
        CopyTexels<kFlash>(fdst + p, floorTex, index, flash);
    else if (k >= needs.floorAny[b])
        CopyNeededTexels<kFlash>(fdst + p, floorTex, index, flash, needs.floorFrom + p, k);
    if (k >= needs.ceilAll[b])
        CopyTexels<kFlash>(cdst + p, ceilTex, index, flash);
    else if (k >= needs.ceilAny[b])
        CopyNeededTexels<kFlash>(cdst + p, ceilTex, index, flash, needs.ceilFrom + p, k);
}

// texel = ((v >> 12) & 63) * 128 + ((u >> 12) & 63); the vector ways
// below write the same expression for their lanes.
inline uint32_t TexelIndex(uint32_t u, uint32_t v) { return ((v >> 5) & (63u << 7)) | ((u >> 12) & 63u); }

// Every row of the pass, a block's indices one pair at a time.
template <bool kFlash>
void DrawRowsScalar(const FloorJob& job) {
    // Kept in locals: the pixel stores may alias anything, and would make
    // every read through a pointer a fresh load.
    const RowNeeds& needs = *job.needs;
    const PixelPair* const floorTex = job.floorTex;
    const PixelPair* const ceilTex = job.ceilTex;
    const uint32_t flash = job.flash;
    uint8_t* floorRow = job.floorRow;
    uint8_t* ceilRow = job.ceilRow;
    const intptr_t pitch = job.pitch;
    for (int32_t k = 0; k < kRows; ++k, floorRow += pitch, ceilRow -= pitch) {
        const RowWalk w = WalkOfRow(job, k);
        for (int32_t b = 0; b < kBlocks; ++b) {
            if (k < needs.eitherAny[b]) continue;
            uint32_t index[kBlock];
            for (int32_t j = 0; j < kBlock; ++j) {
                const uint32_t n = static_cast<uint32_t>(b * kBlock + j);
                index[j] = TexelIndex(w.u + n * w.du, w.v + n * w.dv);
            }
            DrawBlock<kFlash>(reinterpret_cast<PixelPair*>(floorRow), reinterpret_cast<PixelPair*>(ceilRow),
                              floorTex, ceilTex, flash, needs, index, b, k);
        }
    }
}

// The same with a block's indices in vectors of type V: two of four lanes
// (SSE2) or one of eight (AVX2), by the caller's target.
template <typename V, bool kFlash>
__attribute__((always_inline)) inline void DrawRowsVector(const FloorJob& job) {
    constexpr int32_t kLanes = sizeof(V) / sizeof(uint32_t);
    static_assert(kLanes == 4 || kLanes == 8, "a block is one or two vectors");
    const RowNeeds& needs = *job.needs;
    const PixelPair* const floorTex = job.floorTex;
    const PixelPair* const ceilTex = job.ceilTex;
    const uint32_t flash = job.flash;
    uint8_t* floorRow = job.floorRow;
    uint8_t* ceilRow = job.ceilRow;
    const intptr_t pitch = job.pitch;
    for (int32_t k = 0; k < kRows; ++k, floorRow += pitch, ceilRow -= pitch) {
        const RowWalk w = WalkOfRow(job, k);
        // Positions of the block's first (and second) lanes.
        V u0 = {}, v0 = {}, u1 = {}, v1 = {};
        for (int32_t j = 0; j < kLanes; ++j) {
            u0[j] = w.u + static_cast<uint32_t>(j) * w.du;
            v0[j] = w.v + static_cast<uint32_t>(j) * w.dv;
            u1[j] = w.u + static_cast<uint32_t>(j + kLanes) * w.du;
            v1[j] = w.v + static_cast<uint32_t>(j + kLanes) * w.dv;
        }
        const uint32_t du = kBlock * w.du, dv = kBlock * w.dv;
        for (int32_t b = 0; b < kBlocks; ++b, u0 += du, v0 += dv, u1 += du, v1 += dv) {
            if (k < needs.eitherAny[b]) continue;
            alignas(32) uint32_t index[kBlock];
            const V i0 = ((v0 >> 5) & (63u << 7)) | ((u0 >> 12) & 63u);
            __builtin_memcpy(index, &i0, sizeof i0);
            if (kLanes == 4) {
                const V i1 = ((v1 >> 5) & (63u << 7)) | ((u1 >> 12) & 63u);
                __builtin_memcpy(index + 4, &i1, sizeof i1);
            }
            DrawBlock<kFlash>(reinterpret_cast<PixelPair*>(floorRow), reinterpret_cast<PixelPair*>(ceilRow),
                              floorTex, ceilTex, flash, needs, index, b, k);
        }
    }
}

void DrawRowsScalar(const FloorJob& job) {
    if (job.flash)
        DrawRowsScalar<true>(job);
    else
        DrawRowsScalar<false>(job);
}

void DrawRowsSse2(const FloorJob& job) {
    if (job.flash)
        DrawRowsVector<U32x4, true>(job);
    else
        DrawRowsVector<U32x4, false>(job);
}

#if defined(__x86_64__) || defined(__i386__)
#define BIX_FLOOR_AVX2 1
__attribute__((target("avx2"))) void DrawRowsAvx2(const FloorJob& job) {
    if (job.flash)
        DrawRowsVector<U32x8, true>(job);
    else
        DrawRowsVector<U32x8, false>(job);
}
#endif

}  // namespace

void DrawFloorAndCeiling(const Viewpoint& view, const WallSpans* around) {
    if (!gBackBufferPixels || !gSinTable) return;
    const PixelPair* floorTex = reinterpret_cast<const PixelPair*>(TexturePixels(&gFloorTex, 128, 128));
    const PixelPair* ceilTex = reinterpret_cast<const PixelPair*>(TexturePixels(&gCeilingTex, 128, 128));
    if (!floorTex || !ceilTex) return;
    RowNeeds needs;
    WorkOutNeeds(around, &needs);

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
    job.needs = &needs;
    // The texel indices are worked out the translucent passes' way.
    const BlendPath path = CurrentBlendPath();
#if defined(BIX_FLOOR_AVX2)
    if (path == BLEND_AVX2) {
        DrawRowsAvx2(job);
        return;
    }
#endif
    if (path == BLEND_SCALAR)
        DrawRowsScalar(job);
    else
        DrawRowsSse2(job);
}
