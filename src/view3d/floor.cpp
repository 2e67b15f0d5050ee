// Floor and ceiling: each screen row below the horizon has a fixed distance;
// the texture position walks the row in constant fixed-point steps and the
// ceiling row mirrored above the horizon shows the same texels.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "view3d/view_internal.h"

namespace {

// Pairs handled side by side.
constexpr int32_t kBlock = 4;
constexpr int32_t kBlocks = VIEW_PAIRS / kBlock;

// Which floor and ceiling rows each pair needs.  Every wall slice spans the
// horizon row 240 (a slice of height h runs from 240 - h / 2 down to
// 240 - h / 2 + h - 1), so a pair needs floor row y when y > floorFrom - 1,
// that is below its slice, and ceiling row y when y < ceilUntil, above it.
// Per block of four pairs: from which row on all (any) of them need the floor,
// and below which row all (any) of them need the ceiling.
struct RowNeeds {
    int16_t floorFrom[VIEW_PAIRS];  // first floor row the pair needs
    int16_t ceilUntil[VIEW_PAIRS];  // ceiling rows above this one are needed
    int16_t floorAll[kBlocks], floorAny[kBlocks];
    int16_t ceilAll[kBlocks], ceilAny[kBlocks];
};

void WorkOutNeeds(const WallSpans* around, RowNeeds* needs) {
    for (int32_t p = 0; p < VIEW_PAIRS; ++p) {
        const bool wall = around && around->top[p] <= around->bottom[p];
        needs->floorFrom[p] = static_cast<int16_t>(wall ? around->bottom[p] + 1 : 0);
        needs->ceilUntil[p] = static_cast<int16_t>(wall ? static_cast<int32_t>(around->top[p]) : VIEW_HEIGHT);
    }
    for (int32_t b = 0; b < kBlocks; ++b) {
        int16_t fAll = 0, fAny = VIEW_HEIGHT, cAll = VIEW_HEIGHT, cAny = 0;
        for (int32_t p = b * kBlock; p < (b + 1) * kBlock; ++p) {
            if (needs->floorFrom[p] > fAll) fAll = needs->floorFrom[p];
            if (needs->floorFrom[p] < fAny) fAny = needs->floorFrom[p];
            if (needs->ceilUntil[p] < cAll) cAll = needs->ceilUntil[p];
            if (needs->ceilUntil[p] > cAny) cAny = needs->ceilUntil[p];
        }
        needs->floorAll[b] = fAll;
        needs->floorAny[b] = fAny;
        needs->ceilAll[b] = cAll;
        needs->ceilAny[b] = cAny;
    }
}

inline uint32_t Texel(const PixelPair* tex, uint32_t index, uint32_t flash) { return tex[index] | flash; }

// One floor row and its ceiling row: 320 pairs from (u, v) in steps (du, dv).
// Only bits 12..17 of u and v pick a texel, so the positions may wrap as
// 32-bit values.  Pairs whose wall covers a row are left alone.
void DrawRowPair(PixelPair* fdst, PixelPair* cdst, const PixelPair* floorTex, const PixelPair* ceilTex,
                 uint32_t u, uint32_t v, uint32_t du, uint32_t dv, uint32_t flash, const RowNeeds& needs,
                 int32_t floorY, int32_t ceilY) {
    alignas(16) uint32_t texel[kBlock];
#if defined(__SSE2__)
    // The texel indices of four pairs are worked out side by side, the
    // texels read and written one by one.
    __m128i u4 = _mm_set_epi32(static_cast<int32_t>(u + 3 * du), static_cast<int32_t>(u + 2 * du),
                               static_cast<int32_t>(u + du), static_cast<int32_t>(u));
    __m128i v4 = _mm_set_epi32(static_cast<int32_t>(v + 3 * dv), static_cast<int32_t>(v + 2 * dv),
                               static_cast<int32_t>(v + dv), static_cast<int32_t>(v));
    const __m128i du4 = _mm_set1_epi32(static_cast<int32_t>(4 * du));
    const __m128i dv4 = _mm_set1_epi32(static_cast<int32_t>(4 * dv));
    const __m128i maskU = _mm_set1_epi32(63);
    const __m128i maskV = _mm_set1_epi32(63 << 7);
#endif
    for (int32_t b = 0; b < kBlocks; ++b) {
        const bool floorNone = floorY < needs.floorAny[b];
        const bool ceilNone = ceilY >= needs.ceilAny[b];
        if (!floorNone || !ceilNone) {
            // texel = ((v >> 12) & 63) * 128 + ((u >> 12) & 63)
#if defined(__SSE2__)
            const __m128i index = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v4, 5), maskV),
                                               _mm_and_si128(_mm_srli_epi32(u4, 12), maskU));
            _mm_store_si128(reinterpret_cast<__m128i*>(texel), index);
#else
            for (int32_t k = 0; k < kBlock; ++k) {
                const uint32_t uk = u + static_cast<uint32_t>(k) * du, vk = v + static_cast<uint32_t>(k) * dv;
                texel[k] = ((vk >> 12) & 63) * 128 + ((uk >> 12) & 63);
            }
#endif
            const int32_t p = b * kBlock;
            if (floorY >= needs.floorAll[b]) {
                for (int32_t k = 0; k < kBlock; ++k) fdst[p + k] = Texel(floorTex, texel[k], flash);
            } else if (!floorNone) {
                for (int32_t k = 0; k < kBlock; ++k)
                    if (floorY >= needs.floorFrom[p + k]) fdst[p + k] = Texel(floorTex, texel[k], flash);
            }
            if (ceilY < needs.ceilAll[b]) {
                for (int32_t k = 0; k < kBlock; ++k) cdst[p + k] = Texel(ceilTex, texel[k], flash);
            } else if (!ceilNone) {
                for (int32_t k = 0; k < kBlock; ++k)
                    if (ceilY < needs.ceilUntil[p + k]) cdst[p + k] = Texel(ceilTex, texel[k], flash);
            }
        }
#if defined(__SSE2__)
        u4 = _mm_add_epi32(u4, du4);
        v4 = _mm_add_epi32(v4, dv4);
#else
        u += kBlock * du;
        v += kBlock * dv;
#endif
    }
}

}  // namespace

void DrawFloorAndCeiling(const Viewpoint& view, const WallSpans* around) {
    if (!gBackBufferPixels || !gSinTable) return;
    const PixelPair* floorTex = reinterpret_cast<const PixelPair*>(TexturePixels(&gFloorTex, 128, 128));
    const PixelPair* ceilTex = reinterpret_cast<const PixelPair*>(TexturePixels(&gCeilingTex, 128, 128));
    if (!floorTex || !ceilTex) return;
    const int32_t X = view.x, Y = view.y;
    RowNeeds needs;
    WorkOutNeeds(around, &needs);

    // Sine and cosine in 4.12 fixed point.
    const int32_t s = static_cast<int32_t>(gSinTable[view.angle] * 4096.0f);
    const int32_t c = static_cast<int32_t>(gCosTable[view.angle] * 4096.0f);
    const uint32_t flash = FlashPair();
    const int32_t pitch = gBackBufferPitch;
    uint8_t* floorRow = reinterpret_cast<uint8_t*>(gBackBufferPixels) + 250 * pitch;
    uint8_t* ceilRow = reinterpret_cast<uint8_t*>(gBackBufferPixels) + 229 * pitch;

    for (int32_t k = 0; k < 230; ++k) {
        // d * cos and d * sin in 20.12 (arithmetic shifts).
        const int32_t d = gRowDistance[k];
        const int32_t A = static_cast<int32_t>((static_cast<int64_t>(d >> 5) * (c >> 5)) >> 2);
        const int32_t B = static_cast<int32_t>((static_cast<int64_t>(d >> 5) * (s >> 5)) >> 2);
        // Start of the row; positions wrap as 32-bit values, and only
        // their bits 12..17 are used.
        const uint32_t u = static_cast<uint32_t>(2 * X * 4096) + static_cast<uint32_t>(A - B);
        const uint32_t v = static_cast<uint32_t>(2 * Y * 4096) + static_cast<uint32_t>(A + B);
        // Steps per pair; 12 * A needs more than 32 bits for the far rows.
        const uint32_t du = static_cast<uint32_t>(-(static_cast<int64_t>(12) * A / 4096));
        const uint32_t dv = static_cast<uint32_t>(-(static_cast<int64_t>(12) * B / 4096));
        // The pairs of the floor row and of its ceiling row.
        DrawRowPair(reinterpret_cast<PixelPair*>(floorRow), reinterpret_cast<PixelPair*>(ceilRow), floorTex,
                    ceilTex, u, v, du, dv, flash, needs, 250 + k, 229 - k);
        floorRow += pitch;
        ceilRow -= pitch;
    }
}
