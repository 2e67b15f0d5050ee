// Per-channel shading for the translucent passes.
#include "view3d/shade.h"

#include "engine/display.h"

namespace {

// The smallest m with (x * m) >> 16 == scaled[x] for x = 0..top, or -1.
int32_t FindMultiplier(const uint16_t* scaled, int32_t top) {
    if (scaled[0] != 0) return -1;
    int64_t lo = 0, hi = 65535;
    for (int32_t x = 1; x <= top; ++x) {
        const int64_t t = scaled[x];
        const int64_t need = (t * 65536 + x - 1) / x;    // x * m >= t * 65536
        const int64_t most = ((t + 1) * 65536 - 1) / x;  // x * m < (t + 1) * 65536
        if (need > lo) lo = need;
        if (most < hi) hi = most;
    }
    return lo <= hi ? static_cast<int32_t>(lo) : -1;
}

// The multiplier of one channel: values 0..top at bit shift.
int32_t ChannelMultiplier(const uint16_t* table, int32_t shift, int32_t top) {
    uint16_t scaled[64] = {};
    if (top > 63) return -1;
    for (int32_t x = 0; x <= top; ++x) {
        const uint32_t c = static_cast<uint32_t>(x) << shift;
        if (c > 0xFFFF) return -1;
        scaled[x] = static_cast<uint16_t>(table[c] >> shift);
        // The shade of one channel stays in that channel.
        if ((static_cast<uint32_t>(scaled[x]) << shift) != table[c]) return -1;
    }
    return FindMultiplier(scaled, top);
}

#if defined(__SSE2__)
// A shade level in registers.
struct Shade8 {
    __m128i redShift, greenShift, greenMask, blueMask, redMul, greenMul, blueMul;
    explicit Shade8(const ChannelShade& s)
        : redShift(_mm_cvtsi32_si128(s.redShift)),
          greenShift(_mm_cvtsi32_si128(s.greenShift)),
          greenMask(_mm_set1_epi16(static_cast<int16_t>(s.greenMask))),
          blueMask(_mm_set1_epi16(static_cast<int16_t>(s.blueMask))),
          redMul(_mm_set1_epi16(static_cast<int16_t>(s.redMul))),
          greenMul(_mm_set1_epi16(static_cast<int16_t>(s.greenMul))),
          blueMul(_mm_set1_epi16(static_cast<int16_t>(s.blueMul))) {}
    __m128i operator()(__m128i c) const {
        const __m128i r = _mm_sll_epi16(_mm_mulhi_epu16(_mm_srl_epi16(c, redShift), redMul), redShift);
        const __m128i g = _mm_sll_epi16(
            _mm_mulhi_epu16(_mm_srl_epi16(_mm_and_si128(c, greenMask), greenShift), greenMul), greenShift);
        const __m128i b = _mm_mulhi_epu16(_mm_and_si128(c, blueMask), blueMul);
        return _mm_or_si128(_mm_or_si128(r, g), b);
    }
};

bool SameFormat(const ChannelShade& a, const ChannelShade& b) {
    return a.exact && b.exact && a.redShift == b.redShift && a.greenShift == b.greenShift &&
           a.greenMask == b.greenMask && a.blueMask == b.blueMask;
}
#endif

}  // namespace

ChannelShade MakeChannelShade(int32_t level) {
    ChannelShade s{};
    s.table = gShadeTable[level];
    s.redShift = gRedShift;
    s.greenShift = gGreenShift;
    s.greenMask = static_cast<uint16_t>(gGreenMask);
    s.blueMask = static_cast<uint16_t>(gBlueMask);
    // The red field is everything above the green one (in 5-5-5 the spare
    // top bit rides along with red).
    const int32_t red = ChannelMultiplier(s.table, gRedShift, 0xFFFF >> gRedShift);
    const int32_t green =
        ChannelMultiplier(s.table, gGreenShift, static_cast<int32_t>(gGreenMask) >> gGreenShift);
    const int32_t blue = ChannelMultiplier(s.table, 0, static_cast<int32_t>(gBlueMask));
    // The fields must tile the pixel for the per-channel sum to be whole.
    const bool tiled = gBlueShift == 0 && (gBlueMask | gGreenMask) == ((1u << gRedShift) - 1) &&
                       (gBlueMask & gGreenMask) == 0;
    s.exact = red >= 0 && green >= 0 && blue >= 0 && tiled ? 1 : 0;
    s.redMul = static_cast<uint16_t>(red < 0 ? 0 : red);
    s.greenMul = static_cast<uint16_t>(green < 0 ? 0 : green);
    s.blueMul = static_cast<uint16_t>(blue < 0 ? 0 : blue);
    return s;
}

void BlendRun(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& view,
              const ChannelShade& tex, uint16_t flash, bool skipBlack) {
    int32_t i = 0;
#if defined(__SSE2__)
    if (SameFormat(view, tex)) {
        const Shade8 shadeView(view), shadeTex(tex);
        const __m128i flash8 = _mm_set1_epi16(static_cast<int16_t>(flash));
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= count; i += 8) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i black = _mm_cmpeq_epi16(p, zero);
            // Eight black sprite pixels leave the view as it is.
            if (skipBlack && _mm_movemask_epi8(black) == 0xFFFF) continue;
            const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            __m128i out = _mm_or_si128(_mm_add_epi16(shadeView(under), shadeTex(p)), flash8);
            if (skipBlack) out = _mm_or_si128(_mm_and_si128(black, under), _mm_andnot_si128(black, out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
        }
    }
#endif
    for (; i < count; ++i) {
        if (skipBlack && src[i] == 0) continue;
        dst[i] = BlendPixel(view, tex, dst[i], src[i], flash);
    }
}

void ShadeRun(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& shade) {
    int32_t i = 0;
#if defined(__SSE2__)
    if (SameFormat(shade, shade)) {
        const Shade8 shade8(shade);
        for (; i + 8 <= count; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             shade8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))));
    }
#endif
    for (; i < count; ++i) dst[i] = shade.table[src[i]];
}

void AddShadedRun(uint16_t* dst, const uint16_t* shaded, int32_t count, const ChannelShade& view,
                  uint16_t flash) {
    int32_t i = 0;
#if defined(__SSE2__)
    if (SameFormat(view, view)) {
        const Shade8 shadeView(view);
        const __m128i flash8 = _mm_set1_epi16(static_cast<int16_t>(flash));
        for (; i + 8 <= count; i += 8) {
            const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shaded + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_or_si128(_mm_add_epi16(shadeView(under), p), flash8));
        }
    }
#endif
    for (; i < count; ++i)
        dst[i] = static_cast<uint16_t>(static_cast<uint16_t>(view.table[dst[i]] + shaded[i]) | flash);
}
