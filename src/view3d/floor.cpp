// Floor and ceiling: each screen row below the horizon has a fixed distance;
// the texture position walks the row in constant fixed-point steps and the
// ceiling row mirrored above the horizon shows the same texels.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "view3d/view_internal.h"

namespace {

// One floor row and its ceiling row: 320 pairs from (u, v) in steps (du, dv).
// Only bits 12..17 of u and v pick a texel, so the positions may wrap as
// 32-bit values.  With kAround the pairs whose wall covers the row are
// skipped (rows floorY and ceilY of the spans).
template <bool kFlash, bool kAround>
void DrawRowPair(PixelPair* fdst, PixelPair* cdst, const PixelPair* floorTex, const PixelPair* ceilTex,
                 uint32_t u, uint32_t v, uint32_t du, uint32_t dv, uint32_t flash, const WallSpans* around,
                 int32_t floorY, int32_t ceilY) {
#if defined(__SSE2__)
    // Four pairs at a time: the texel indices are worked out side by side,
    // the texels read and written one by one.
    __m128i u4 = _mm_set_epi32(static_cast<int32_t>(u + 3 * du), static_cast<int32_t>(u + 2 * du),
                               static_cast<int32_t>(u + du), static_cast<int32_t>(u));
    __m128i v4 = _mm_set_epi32(static_cast<int32_t>(v + 3 * dv), static_cast<int32_t>(v + 2 * dv),
                               static_cast<int32_t>(v + dv), static_cast<int32_t>(v));
    const __m128i du4 = _mm_set1_epi32(static_cast<int32_t>(4 * du));
    const __m128i dv4 = _mm_set1_epi32(static_cast<int32_t>(4 * dv));
    const __m128i maskU = _mm_set1_epi32(63);
    const __m128i maskV = _mm_set1_epi32(63 << 7);
    const __m128i yF = _mm_set1_epi16(static_cast<int16_t>(floorY));
    const __m128i yC = _mm_set1_epi16(static_cast<int16_t>(ceilY));
    alignas(16) uint32_t texel[4];
    for (int32_t p = 0; p < VIEW_PAIRS; p += 4) {
        // Two bits a pair: set where the wall covers the floor (ceiling) row.
        int32_t coveredF = 0, coveredC = 0;
        if (kAround) {
            const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(around->top + p));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(around->bottom + p));
            coveredF = ~_mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi16(t, yF), _mm_cmpgt_epi16(yF, b))) & 0xFF;
            coveredC = ~_mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi16(t, yC), _mm_cmpgt_epi16(yC, b))) & 0xFF;
        }
        if (coveredF != 0xFF || coveredC != 0xFF) {
            // texel = ((v >> 12) & 63) * 128 + ((u >> 12) & 63)
            const __m128i index = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v4, 5), maskV),
                                               _mm_and_si128(_mm_srli_epi32(u4, 12), maskU));
            _mm_store_si128(reinterpret_cast<__m128i*>(texel), index);
            for (int32_t k = 0; k < 4; ++k) {
                if (!(coveredF >> (2 * k) & 1))
                    fdst[p + k] = kFlash ? (floorTex[texel[k]] | flash) : floorTex[texel[k]];
                if (!(coveredC >> (2 * k) & 1))
                    cdst[p + k] = kFlash ? (ceilTex[texel[k]] | flash) : ceilTex[texel[k]];
            }
        }
        u4 = _mm_add_epi32(u4, du4);
        v4 = _mm_add_epi32(v4, dv4);
    }
#else
    for (int32_t p = 0; p < VIEW_PAIRS; ++p) {
        const uint32_t texel = ((v >> 12) & 63) * 128 + ((u >> 12) & 63);
        const bool coveredF = kAround && around->top[p] <= floorY && floorY <= around->bottom[p];
        const bool coveredC = kAround && around->top[p] <= ceilY && ceilY <= around->bottom[p];
        if (!coveredF) fdst[p] = kFlash ? (floorTex[texel] | flash) : floorTex[texel];
        if (!coveredC) cdst[p] = kFlash ? (ceilTex[texel] | flash) : ceilTex[texel];
        u += du;
        v += dv;
    }
#endif
}

}  // namespace

void DrawFloorAndCeiling(const Viewpoint& view, const WallSpans* around) {
    if (!gBackBufferPixels || !gSinTable) return;
    const PixelPair* floorTex = reinterpret_cast<const PixelPair*>(TexturePixels(&gFloorTex, 128, 128));
    const PixelPair* ceilTex = reinterpret_cast<const PixelPair*>(TexturePixels(&gCeilingTex, 128, 128));
    if (!floorTex || !ceilTex) return;
    const int32_t X = view.x, Y = view.y;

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
        // The 320 pairs of the floor row and of its ceiling row.
        PixelPair* fdst = reinterpret_cast<PixelPair*>(floorRow);
        PixelPair* cdst = reinterpret_cast<PixelPair*>(ceilRow);
        const int32_t floorY = 250 + k, ceilY = 229 - k;
        if (around) {
            if (flash)
                DrawRowPair<true, true>(fdst, cdst, floorTex, ceilTex, u, v, du, dv, flash, around, floorY, ceilY);
            else
                DrawRowPair<false, true>(fdst, cdst, floorTex, ceilTex, u, v, du, dv, flash, around, floorY, ceilY);
        } else {
            if (flash)
                DrawRowPair<true, false>(fdst, cdst, floorTex, ceilTex, u, v, du, dv, flash, around, floorY, ceilY);
            else
                DrawRowPair<false, false>(fdst, cdst, floorTex, ceilTex, u, v, du, dv, flash, around, floorY, ceilY);
        }
        floorRow += pitch;
        ceilRow -= pitch;
    }
}
