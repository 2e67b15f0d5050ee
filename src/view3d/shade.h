// The translucent blend of the pellets and the tunnel shimmer: a pixel
// becomes shade 16 of what is under it plus shade 15 of the sprite's pixel.
// A shade scales each colour channel on its own (trunc(channel * factor)),
// so eight pixels at a time can be shaded with one multiplication per
// channel instead of a look-up in a 128 KB table.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// One shade level of the display's format as a per-channel scale:
// trunc(x * factor) == (x * mul) >> 16 for every value x of the channel.
struct ChannelShade {
    const uint16_t* table;  // the full table of the level, for single pixels
    int32_t exact;          // 1 when the three multipliers give the table for every colour
    uint16_t redMul, greenMul, blueMul;
    int32_t redShift, greenShift;
    uint16_t greenMask, blueMask;
};

// The scale of gShadeTable[level], worked out from the table itself.
// exact is 0 when no 16-bit multiplier reproduces some channel; the caller
// then uses the table.
ChannelShade MakeChannelShade(int32_t level);

// The blend of one pixel through the tables.
inline uint16_t BlendPixel(const ChannelShade& view, const ChannelShade& tex, uint16_t under, uint16_t p,
                           uint16_t flash) {
    return static_cast<uint16_t>(static_cast<uint16_t>(view.table[under] + tex.table[p]) | flash);
}

// The blend of a run of count pixels: dst[i] becomes the blend of dst[i] and
// src[i], except where skipBlack is set and src[i] is 0 (left as it is).
void BlendRun(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& view,
              const ChannelShade& tex, uint16_t flash, bool skipBlack);

// The same blend in two steps, for a sprite row drawn over many screen rows:
// ShadeRun shades a run of pixels once (dst[i] = shade of src[i]), and
// AddShadedRun blends such a shaded run over the view (no pixel left out).
void ShadeRun(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& shade);
void AddShadedRun(uint16_t* dst, const uint16_t* shaded, int32_t count, const ChannelShade& view,
                  uint16_t flash);
