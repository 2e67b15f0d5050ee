// Per-channel shading for the translucent passes.
#include "view3d/shade.h"

#include <cstring>

#include "engine/display.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// AVX2 code is built into every x86 build and taken only where the machine runs it.
#define SHADE_HAVE_AVX2 1
#define SHADE_AVX2 __attribute__((target("avx2")))
#endif

namespace {

// The path the runs take, -1 until the first run chooses the widest.
int32_t sPath = -1;

inline int32_t Path() {
    if (sPath < 0) sPath = BestDrawWay();
    return sPath;
}

// The smallest m with (x * m) >> 16 == scaled[x] for x = 0..top, or -1.
// m only ever rises to the bound of an x it falls short for, so it ends at
// the largest lower bound; a last pass checks that it overshoots none.
// (Worked out every frame: a division only where m rises.)
int32_t FindMultiplier(const uint16_t* scaled, int32_t top) {
    if (scaled[0] != 0) return -1;
    uint32_t m = 0;
    for (int32_t x = 1; x <= top; ++x) {
        const uint32_t t = scaled[x];
        if (((static_cast<uint32_t>(x) * m) >> 16) < t) m = (t * 65536u + static_cast<uint32_t>(x) - 1) / x;
    }
    if (m > 65535) return -1;
    for (int32_t x = 1; x <= top; ++x)
        if (((static_cast<uint32_t>(x) * m) >> 16) != scaled[x]) return -1;
    return static_cast<int32_t>(m);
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

// The entries ChannelMultiplier reads, asked for all at once: the tables
// are not in the caches (the passes no longer use them), and a channel's
// entries lie on up to 64 lines.
void PrefetchChannel(const uint16_t* table, int32_t shift, int32_t top) {
    const int32_t step = shift >= 5 ? 1 : 32 >> shift;  // entries to a 64-byte line
    for (int32_t x = 0; x <= top && (x << shift) <= 0xFFFF; x += step)
        __builtin_prefetch(table + (x << shift));
}

// Both shades can be worked out per channel in the same pixel layout.
bool SameFormat(const ChannelShade& a, const ChannelShade& b) {
    return a.exact && b.exact && a.redShift == b.redShift && a.greenShift == b.greenShift &&
           a.greenMask == b.greenMask && a.blueMask == b.blueMask;
}

// The field of red: every bit from the red shift up (the spare top bit of
// 5-5-5 rides along, as in the tables).
uint16_t RedField(const ChannelShade& s) { return static_cast<uint16_t>(0xFFFF << s.redShift); }

// A shade's three channels, red, green, blue: each one's bits in place, the
// shift of its lowest bit and its multiplier.
struct ChannelField {
    uint16_t mask;
    int32_t shift;
    uint16_t mul;
};
struct ChannelFields {
    ChannelField f[3];
    const ChannelField& operator[](int32_t i) const { return f[i]; }
};
ChannelFields FieldsOf(const ChannelShade& s) {
    return ChannelFields{{{RedField(s), s.redShift, s.redMul},
                          {s.greenMask, s.greenShift, s.greenMul},
                          {s.blueMask, 0, s.blueMul}}};
}

// Every value x of a channel (0..top at bit shift) shades to x >> 1.
bool ChannelHalved(const uint16_t* table, int32_t shift, int32_t top) {
    for (int32_t x = 0; x <= top; ++x) {
        const uint32_t c = static_cast<uint32_t>(x) << shift;
        if (c > 0xFFFF || table[c] != static_cast<uint16_t>((x >> 1) << shift)) return false;
    }
    return true;
}

// Every value x of a channel (0..top at bit shift) shades to (x - 1) >> 1,
// 0 staying 0.
bool ChannelLessHalved(const uint16_t* table, int32_t shift, int32_t top) {
    for (int32_t x = 0; x <= top; ++x) {
        const uint32_t c = static_cast<uint32_t>(x) << shift;
        if (c > 0xFFFF || table[c] != static_cast<uint16_t>(((x > 0 ? x - 1 : 0) >> 1) << shift))
            return false;
    }
    return true;
}

// The bits of a field that p >> 1 fills from the field itself: all but its
// top one, which comes from the field above.
uint16_t HalfOf(uint16_t field) { return static_cast<uint16_t>(field & (field >> 1)); }

// The units a plan picks from a texture row, asked for ahead of their use:
// each sprite row starts on a texture row the caches do not hold yet.
inline void PrefetchPicks(const uint16_t* texRow, const PickPlan& plan) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(texRow);
    for (int32_t at = plan.lo * plan.unit; at < plan.hi * plan.unit; at += 64) __builtin_prefetch(row + at);
}

// Pair k of a row of pixels as one 32-bit word.
inline uint32_t PairAt(const uint16_t* row, int32_t k) {
    uint32_t p;
    std::memcpy(&p, row + 2 * static_cast<intptr_t>(k), 4);
    return p;
}

// A channel is shaded in place, without shifting it down first:
// mulhi(x << k, m) = (x * m) >> (16 - k), and masking that with the field
// drops exactly the bits below k, leaving ((x * m) >> 16) << k.

#if defined(__SSE2__)
struct Shade8 {
    __m128i redField, greenMask, blueMask, redMul, greenMul, blueMul;
    explicit Shade8(const ChannelShade& s)
        : redField(_mm_set1_epi16(static_cast<int16_t>(RedField(s)))),
          greenMask(_mm_set1_epi16(static_cast<int16_t>(s.greenMask))),
          blueMask(_mm_set1_epi16(static_cast<int16_t>(s.blueMask))),
          redMul(_mm_set1_epi16(static_cast<int16_t>(s.redMul))),
          greenMul(_mm_set1_epi16(static_cast<int16_t>(s.greenMul))),
          blueMul(_mm_set1_epi16(static_cast<int16_t>(s.blueMul))) {}
    __m128i operator()(__m128i c) const { return Scaled(c, *this); }
    // Shaded by the multipliers of another shade of the same format: the
    // masks are shared, which leaves registers free.
    __m128i Scaled(__m128i c, const Shade8& by) const {
        const __m128i r = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(c, redField), by.redMul), redField);
        const __m128i g = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(c, greenMask), by.greenMul), greenMask);
        const __m128i b = _mm_mulhi_epu16(_mm_and_si128(c, blueMask), by.blueMul);
        return _mm_or_si128(_mm_or_si128(r, g), b);
    }
};

inline __m128i Load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store8(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Each of the runs below works from pixel i on in whole groups and returns
// where it stopped; the last few pixels are left to the next narrower path.

int32_t BlendSse2(uint16_t* dst, const uint16_t* src, int32_t i, int32_t count, const ChannelShade& view,
                  const ChannelShade& tex, uint16_t flash, bool skipBlack) {
    const Shade8 shadeView(view), shadeTex(tex);
    const __m128i flash8 = _mm_set1_epi16(static_cast<int16_t>(flash));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i p = Load8(src + i);
        const __m128i black = _mm_cmpeq_epi16(p, zero);
        // Eight black sprite pixels leave the view as it is.
        if (skipBlack && _mm_movemask_epi8(black) == 0xFFFF) continue;
        const __m128i under = Load8(dst + i);
        __m128i out = _mm_or_si128(_mm_add_epi16(shadeView(under), shadeView.Scaled(p, shadeTex)), flash8);
        if (skipBlack) out = _mm_or_si128(_mm_and_si128(black, under), _mm_andnot_si128(black, out));
        Store8(dst + i, out);
    }
    return i;
}

// With kHalved the view under the sprite is shaded in its halved form
// (see AddShade): one multiplication instead of three.
template <bool kHalved>
int32_t BlendPickedLoopSse2(uint16_t* dst, const uint16_t* texRow, const int32_t* columns, int32_t i,
                            int32_t count, const AddShade& view, const ChannelShade& tex, uint16_t flash) {
    const Shade8 shadeView(view.shade), shadeTex(tex);
    const __m128i half = _mm_set1_epi16(static_cast<int16_t>(view.halfMask));
    const __m128i field = _mm_set1_epi16(static_cast<int16_t>(view.mulField));
    const __m128i mul = _mm_set1_epi16(static_cast<int16_t>(view.mul));
    const __m128i flash8 = _mm_set1_epi16(static_cast<int16_t>(flash));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const int32_t* c = columns + i;
        const __m128i p =
            _mm_setr_epi16(static_cast<int16_t>(texRow[c[0]]), static_cast<int16_t>(texRow[c[1]]),
                           static_cast<int16_t>(texRow[c[2]]), static_cast<int16_t>(texRow[c[3]]),
                           static_cast<int16_t>(texRow[c[4]]), static_cast<int16_t>(texRow[c[5]]),
                           static_cast<int16_t>(texRow[c[6]]), static_cast<int16_t>(texRow[c[7]]));
        const __m128i black = _mm_cmpeq_epi16(p, zero);
        if (_mm_movemask_epi8(black) == 0xFFFF) continue;
        const __m128i under = Load8(dst + i);
        const __m128i shaded =
            kHalved ? _mm_or_si128(_mm_and_si128(_mm_srli_epi16(under, 1), half),
                                   _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(under, field), mul), field))
                    : shadeView(under);
        const __m128i out = _mm_or_si128(_mm_add_epi16(shaded, shadeView.Scaled(p, shadeTex)), flash8);
        Store8(dst + i, _mm_or_si128(_mm_and_si128(black, under), _mm_andnot_si128(black, out)));
    }
    return i;
}

int32_t BlendPickedSse2(uint16_t* dst, const uint16_t* texRow, const int32_t* columns, int32_t i,
                        int32_t count, const AddShade& view, const ChannelShade& tex, uint16_t flash) {
    return view.halved ? BlendPickedLoopSse2<true>(dst, texRow, columns, i, count, view, tex, flash)
                       : BlendPickedLoopSse2<false>(dst, texRow, columns, i, count, view, tex, flash);
}

int32_t ShadeSse2(uint16_t* dst, const uint16_t* src, int32_t i, int32_t count, const ChannelShade& shade) {
    const Shade8 shade8(shade);
    for (; i + 8 <= count; i += 8) Store8(dst + i, shade8(Load8(src + i)));
    return i;
}

int32_t AddShadedSse2(uint16_t* dst, const uint16_t* shaded, int32_t i, int32_t count,
                      const ChannelShade& view, uint16_t flash) {
    const Shade8 shadeView(view);
    const __m128i flash8 = _mm_set1_epi16(static_cast<int16_t>(flash));
    for (; i + 8 <= count; i += 8)
        Store8(dst + i, _mm_or_si128(_mm_add_epi16(shadeView(Load8(dst + i)), Load8(shaded + i)), flash8));
    return i;
}

// The view's shade in its halved form: (p >> 1) for the halved channels,
// one multiplication for the other; rows rows of pitch bytes from dst, each
// with the same shaded run.
int32_t AddHalvedSse2(uint16_t* dst, intptr_t pitch, int32_t rows, const uint16_t* shaded, int32_t from,
                      int32_t count, const AddShade& view, uint16_t flash) {
    const __m128i half = _mm_set1_epi16(static_cast<int16_t>(view.halfMask));
    const __m128i field = _mm_set1_epi16(static_cast<int16_t>(view.mulField));
    const __m128i mul = _mm_set1_epi16(static_cast<int16_t>(view.mul));
    const __m128i flash8 = _mm_set1_epi16(static_cast<int16_t>(flash));
    int32_t i = from;
    for (int32_t r = 0; r < rows; ++r) {
        uint16_t* d = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(dst) + r * pitch);
        for (i = from; i + 8 <= count; i += 8) {
            const __m128i p = Load8(d + i);
            const __m128i s =
                _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 1), half),
                             _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(p, field), mul), field));
            Store8(d + i, _mm_or_si128(_mm_add_epi16(s, Load8(shaded + i)), flash8));
        }
    }
    return i;
}
#endif

#if defined(SHADE_HAVE_AVX2)
struct Shade16 {
    __m256i redField, greenMask, blueMask, redMul, greenMul, blueMul;
};

SHADE_AVX2 inline Shade16 MakeShade16(const ChannelShade& s) {
    return Shade16{_mm256_set1_epi16(static_cast<int16_t>(RedField(s))),
                   _mm256_set1_epi16(static_cast<int16_t>(s.greenMask)),
                   _mm256_set1_epi16(static_cast<int16_t>(s.blueMask)),
                   _mm256_set1_epi16(static_cast<int16_t>(s.redMul)),
                   _mm256_set1_epi16(static_cast<int16_t>(s.greenMul)),
                   _mm256_set1_epi16(static_cast<int16_t>(s.blueMul))};
}

// c shaded by the multipliers of by, with the masks of s (both shades of
// the same format: sharing the masks leaves registers free).
SHADE_AVX2 inline __m256i ShadeOf(const Shade16& s, __m256i c, const Shade16& by) {
    const __m256i r =
        _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(c, s.redField), by.redMul), s.redField);
    const __m256i g =
        _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(c, s.greenMask), by.greenMul), s.greenMask);
    const __m256i b = _mm256_mulhi_epu16(_mm256_and_si256(c, s.blueMask), by.blueMul);
    return _mm256_or_si256(_mm256_or_si256(r, g), b);
}
SHADE_AVX2 inline __m256i ShadeOf(const Shade16& s, __m256i c) { return ShadeOf(s, c, s); }

SHADE_AVX2 inline __m256i Load16(const uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
SHADE_AVX2 inline void Store16(uint16_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

SHADE_AVX2 int32_t BlendAvx2(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& view,
                             const ChannelShade& tex, uint16_t flash, bool skipBlack) {
    const Shade16 shadeView = MakeShade16(view), shadeTex = MakeShade16(tex);
    const __m256i flash16 = _mm256_set1_epi16(static_cast<int16_t>(flash));
    const __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i p = Load16(src + i);
        const __m256i black = _mm256_cmpeq_epi16(p, zero);
        if (skipBlack && _mm256_movemask_epi8(black) == -1) continue;
        const __m256i under = Load16(dst + i);
        __m256i out = _mm256_or_si256(
            _mm256_add_epi16(ShadeOf(shadeView, under), ShadeOf(shadeView, p, shadeTex)), flash16);
        if (skipBlack) out = _mm256_blendv_epi8(out, under, black);
        Store16(dst + i, out);
    }
    return i;
}

SHADE_AVX2 int32_t BlendPickedAvx2(uint16_t* dst, const uint16_t* texRow, const int32_t* columns,
                                   int32_t count, const ChannelShade& view, const ChannelShade& tex,
                                   uint16_t flash) {
    const Shade16 shadeView = MakeShade16(view), shadeTex = MakeShade16(tex);
    const __m256i flash16 = _mm256_set1_epi16(static_cast<int16_t>(flash));
    const __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const int32_t* c = columns + i;
        const __m256i p =
            _mm256_setr_epi16(static_cast<int16_t>(texRow[c[0]]), static_cast<int16_t>(texRow[c[1]]),
                              static_cast<int16_t>(texRow[c[2]]), static_cast<int16_t>(texRow[c[3]]),
                              static_cast<int16_t>(texRow[c[4]]), static_cast<int16_t>(texRow[c[5]]),
                              static_cast<int16_t>(texRow[c[6]]), static_cast<int16_t>(texRow[c[7]]),
                              static_cast<int16_t>(texRow[c[8]]), static_cast<int16_t>(texRow[c[9]]),
                              static_cast<int16_t>(texRow[c[10]]), static_cast<int16_t>(texRow[c[11]]),
                              static_cast<int16_t>(texRow[c[12]]), static_cast<int16_t>(texRow[c[13]]),
                              static_cast<int16_t>(texRow[c[14]]), static_cast<int16_t>(texRow[c[15]]));
        const __m256i black = _mm256_cmpeq_epi16(p, zero);
        if (_mm256_movemask_epi8(black) == -1) continue;
        const __m256i under = Load16(dst + i);
        const __m256i out = _mm256_or_si256(
            _mm256_add_epi16(ShadeOf(shadeView, under), ShadeOf(shadeView, p, shadeTex)), flash16);
        Store16(dst + i, _mm256_blendv_epi8(out, under, black));
    }
    return i;
}

SHADE_AVX2 int32_t ShadeAvx2(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& shade) {
    const Shade16 shade16 = MakeShade16(shade);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) Store16(dst + i, ShadeOf(shade16, Load16(src + i)));
    return i;
}

SHADE_AVX2 int32_t AddShadedAvx2(uint16_t* dst, const uint16_t* shaded, int32_t count,
                                 const ChannelShade& view, uint16_t flash) {
    const Shade16 shadeView = MakeShade16(view);
    const __m256i flash16 = _mm256_set1_epi16(static_cast<int16_t>(flash));
    int32_t i = 0;
    for (; i + 16 <= count; i += 16)
        Store16(dst + i,
                _mm256_or_si256(_mm256_add_epi16(ShadeOf(shadeView, Load16(dst + i)), Load16(shaded + i)),
                                flash16));
    return i;
}

// The halved form of the view's shade, 16 pixels a step, over rows rows;
// without a flash its OR is left out.
template <bool kFlash>
SHADE_AVX2 inline int32_t AddHalvedLoopAvx2(uint16_t* dst, intptr_t pitch, int32_t rows,
                                            const uint16_t* shaded, int32_t count, const AddShade& view,
                                            uint16_t flash) {
    const __m256i half = _mm256_set1_epi16(static_cast<int16_t>(view.halfMask));
    const __m256i field = _mm256_set1_epi16(static_cast<int16_t>(view.mulField));
    const __m256i mul = _mm256_set1_epi16(static_cast<int16_t>(view.mul));
    const __m256i flash16 = _mm256_set1_epi16(static_cast<int16_t>(flash));
    int32_t i = 0;
    for (int32_t r = 0; r < rows; ++r) {
        uint16_t* d = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(dst) + r * pitch);
#pragma GCC unroll 2
        for (i = 0; i + 16 <= count; i += 16) {
            const __m256i p = Load16(d + i);
            const __m256i s =
                _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 1), half),
                                _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(p, field), mul), field));
            __m256i out = _mm256_add_epi16(s, Load16(shaded + i));
            if (kFlash) out = _mm256_or_si256(out, flash16);
            Store16(d + i, out);
        }
    }
    return i;
}

SHADE_AVX2 int32_t AddHalvedAvx2(uint16_t* dst, intptr_t pitch, int32_t rows, const uint16_t* shaded,
                                 int32_t count, const AddShade& view, uint16_t flash) {
    return flash != 0 ? AddHalvedLoopAvx2<true>(dst, pitch, rows, shaded, count, view, flash)
                      : AddHalvedLoopAvx2<false>(dst, pitch, rows, shaded, count, view, flash);
}

// The groups of a stretch plan as byte shuffles (SSSE3 comes with AVX2).
SHADE_AVX2 inline void StretchGroup(uint16_t* dst, const uint16_t* src, const StretchPlan& plan, int32_t g) {
    const int32_t first = 8 * g, base = plan.base[g];
    if (base >= 0) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + base));
        const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.shuffle + 16 * g));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + first), _mm_shuffle_epi8(s, k));
    } else {
        const int32_t end = plan.count - first < 8 ? plan.count : first + 8;
        for (int32_t i = first; i < end; ++i) dst[i] = src[plan.map[i]];
    }
}

SHADE_AVX2 void StretchAvx2(uint16_t* dst, const uint16_t* src, const StretchPlan& plan) {
    const int32_t count = plan.count, wideGroups = count / 16;
    for (intptr_t w = 0; w < wideGroups; ++w) {
        const intptr_t base = plan.wide[w];
        if (base >= 0) {
            // Two groups from one window: the window in both lanes, one shuffle.
            const __m256i s =
                _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + base)));
            const __m256i k = _mm256_load_si256(reinterpret_cast<const __m256i*>(plan.shuffle + 32 * w));
            Store16(dst + 16 * w, _mm256_shuffle_epi8(s, k));
        } else {
            StretchGroup(dst, src, plan, static_cast<int32_t>(2 * w));
            StretchGroup(dst, src, plan, static_cast<int32_t>(2 * w + 1));
        }
    }
    for (int32_t first = 16 * wideGroups; first < count; first += 8) StretchGroup(dst, src, plan, first / 8);
}

SHADE_AVX2 int32_t CopyPairsAvx2(uint16_t* dst, const uint16_t* texRow, const int32_t* pairs, int32_t count,
                                 uint32_t flash) {
    const __m256i flash8 = _mm256_set1_epi32(static_cast<int32_t>(flash));
    const __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const int32_t* q = pairs + i;
        const __m256i p = _mm256_setr_epi32(
            static_cast<int32_t>(PairAt(texRow, q[0])), static_cast<int32_t>(PairAt(texRow, q[1])),
            static_cast<int32_t>(PairAt(texRow, q[2])), static_cast<int32_t>(PairAt(texRow, q[3])),
            static_cast<int32_t>(PairAt(texRow, q[4])), static_cast<int32_t>(PairAt(texRow, q[5])),
            static_cast<int32_t>(PairAt(texRow, q[6])), static_cast<int32_t>(PairAt(texRow, q[7])));
        const __m256i black = _mm256_cmpeq_epi32(p, zero);
        if (_mm256_movemask_epi8(black) == -1) continue;
        // Black pairs are written back as they were.
        const __m256i under = Load16(dst + 2 * i);
        Store16(dst + 2 * i, _mm256_blendv_epi8(_mm256_or_si256(p, flash8), under, black));
    }
    return i;
}

// The view's shade in its halved form (see AddShade), 16 pixels at a time.
struct Halved16 {
    __m256i half, field, mul;
};

SHADE_AVX2 inline Halved16 MakeHalved16(const AddShade& a) {
    return Halved16{_mm256_set1_epi16(static_cast<int16_t>(a.halfMask)),
                    _mm256_set1_epi16(static_cast<int16_t>(a.mulField)),
                    _mm256_set1_epi16(static_cast<int16_t>(a.mul))};
}

SHADE_AVX2 inline __m256i HalvedOf(const Halved16& h, __m256i p) {
    return _mm256_or_si256(
        _mm256_and_si256(_mm256_srli_epi16(p, 1), h.half),
        _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(p, h.field), h.mul), h.field));
}

// v as it is, but kept in a register: the compiler would otherwise read the
// view under a block again for each of its uses, and these loops are bound
// by their loads.
SHADE_AVX2 inline __m256i Held(__m256i v) {
    __asm__("" : "+x"(v));
    return v;
}

// The outputs of one block of a pick plan: each lane's windows loaded,
// their bytes shuffled into place and ORed (a shuffle byte of 0x80 gives
// 0).  The lanes are put together in 16-byte halves and joined once: that
// is one join a block instead of one a window.  The loads' offsets are read
// two windows to a load.
template <int32_t W>
SHADE_AVX2 inline __m256i PickBlock(const uint8_t* row, const uint16_t* at, const uint8_t* shuffle) {
    __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
    uint64_t two = 0;
#pragma GCC unroll 4
    for (int32_t w = 0; w < W; ++w) {
        if (w % 2 == 0 && w + 1 < W) {
            std::memcpy(&two, at + 2 * w, 8);
        } else if (w % 2 == 0) {
            uint32_t one;
            std::memcpy(&one, at + 2 * w, 4);
            two = one;
        }
        const uint32_t both = static_cast<uint32_t>(two >> (32 * (w % 2)));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (both & 0xFFFF)));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (both >> 16)));
        const __m128i* k = reinterpret_cast<const __m128i*>(shuffle + 32 * w);
        lo = _mm_or_si128(lo, _mm_shuffle_epi8(a, _mm_load_si128(k)));
        hi = _mm_or_si128(hi, _mm_shuffle_epi8(b, _mm_load_si128(k + 1)));
    }
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// What a planned run does with each block of picked outputs at d: the
// pellets blend theirs over the view, the enemies copy their pairs; either
// leaves the view as it is under black outputs.  The view under the
// pellets is shaded in its halved form where the level has one.
// Without a flash (most frames) its OR is left out, which leaves a register
// free for the shades' constants.
// The view's and the sprite's shades added in one go where both have their
// faster forms over the same channels (5-6-5): the two halved channels of
// both, their lowest bits cleared, are summed and halved by one average
// (its sum has a 17th bit), and the third channel of each is multiplied.
// The sum of the parts is the sum of the two shades, carries and all.
struct Summed16 {
    __m256i evenBits, fields, ones, field, viewMul, texMul;
};

SHADE_AVX2 inline Summed16 MakeSummed16(const AddShade& view, const SpriteShade& tex) {
    return Summed16{_mm256_set1_epi16(static_cast<int16_t>(tex.fields & ~tex.ones)),
                    _mm256_set1_epi16(static_cast<int16_t>(tex.fields)),
                    _mm256_set1_epi16(static_cast<int16_t>(tex.ones)),
                    _mm256_set1_epi16(static_cast<int16_t>(tex.mulField)),
                    _mm256_set1_epi16(static_cast<int16_t>(view.mul)),
                    _mm256_set1_epi16(static_cast<int16_t>(tex.mul))};
}

SHADE_AVX2 inline __m256i SummedOf(const Summed16& s, __m256i under, __m256i p) {
    // Each of the sprite's two channels is alone in its byte: a byte's
    // subtraction stopping at 0 is the channel's.
    const __m256i less = _mm256_subs_epu8(_mm256_and_si256(p, s.fields), s.ones);
    const __m256i halves =
        _mm256_avg_epu16(_mm256_and_si256(under, s.evenBits), _mm256_and_si256(less, s.evenBits));
    const __m256i viewPart =
        _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(under, s.field), s.viewMul), s.field);
    const __m256i texPart =
        _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(p, s.field), s.texMul), s.field);
    return _mm256_add_epi16(_mm256_add_epi16(halves, viewPart), texPart);
}

// How a blend block shades: both shades summed in their faster forms, the
// view halved and the sprite multiplied, or both multiplied.
enum BlendForm : int32_t { FORM_SUMMED, FORM_HALVED_VIEW, FORM_MULTIPLIED };

// Without a flash (most frames) its OR is left out.
template <int32_t kForm, bool kFlash>
struct BlendBlock {
    static constexpr int32_t kPixels = 1;  // pixels to an output
    Shade16 view, tex;                     // of view only the masks are used in the faster forms
    Halved16 halved;
    Summed16 summed;
    __m256i flash;
    SHADE_AVX2 void operator()(uint16_t* d, __m256i p) const {
        // The black ends of a round sprite's rows cost no more than this.
        if (_mm256_testz_si256(p, p)) return;
        const __m256i black = _mm256_cmpeq_epi16(p, _mm256_setzero_si256());
        const __m256i under = Held(Load16(d));
        __m256i out;
        if (kForm == FORM_SUMMED)
            out = SummedOf(summed, under, p);
        else
            out = _mm256_add_epi16(kForm == FORM_HALVED_VIEW ? HalvedOf(halved, under) : ShadeOf(view, under),
                                   ShadeOf(view, p, tex));
        if (kFlash) out = _mm256_or_si256(out, flash);
        Store16(d, _mm256_blendv_epi8(out, under, black));
    }
};

struct CopyBlock {
    static constexpr int32_t kPixels = 2;
    __m256i flash;
    SHADE_AVX2 void operator()(uint16_t* d, __m256i p) const {
        if (_mm256_testz_si256(p, p)) return;
        const __m256i black = _mm256_cmpeq_epi32(p, _mm256_setzero_si256());
        const __m256i under = Held(Load16(d));
        Store16(d, _mm256_blendv_epi8(_mm256_or_si256(p, flash), under, black));
    }
};

// Blocks b..end-1 of a plan with W windows a lane, each handed to draw at
// its first output.  Both are inlined into the way that makes draw,
// so its constants stay in registers.  A block is loaded after
// the one before is stored: the outputs the last block repeats are black in
// its shuffle and stay as drawn.
template <int32_t W, typename Draw>
SHADE_AVX2 __attribute__((always_inline)) inline void PlannedBlocksAvx2(uint16_t* dst, const uint16_t* texRow,
                                                                        const PickPlan& plan, int32_t b,
                                                                        int32_t end, const Draw& draw) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(texRow);
    const uint16_t* at = plan.at + 2 * W * b;
    const uint8_t* shuffle = plan.shuffle + 32 * W * b;
    // Outputs to a block; the last block ends at the plan's last output.
    constexpr int32_t kOutputs = 16 / Draw::kPixels;
    const int32_t last = plan.count - kOutputs;
    // Two blocks a turn: one block's loads overlap the other's arithmetic.
#pragma GCC unroll 2
    for (; b < end; ++b, at += 2 * W, shuffle += 32 * W) {
        const int32_t first = kOutputs * b < last ? kOutputs * b : last;
        draw(dst + Draw::kPixels * first, PickBlock<W>(row, at, shuffle));
    }
}

// The rows a planned run walks: rows rows of the view, pitch bytes apart
// from dst, row r picking from tex + (r == 0 ? 0 : starts[r - 1]) (the
// layout of the sprite tables); each row's blocks b..end-1.
struct RowWalk {
    uint16_t* dst;
    intptr_t pitch;
    int32_t rows;
    const uint16_t* tex;
    const int32_t* starts;
    int32_t b, end;
};

template <int32_t W, typename Draw>
SHADE_AVX2 __attribute__((always_inline)) inline void PlannedRowsAvx2(const RowWalk& walk,
                                                                      const PickPlan& plan,
                                                                      const Draw& draw) {
    uint8_t* dst = reinterpret_cast<uint8_t*>(walk.dst);
    for (int32_t r = 0; r < walk.rows; ++r, dst += walk.pitch) {
        if (r + 1 < walk.rows) PrefetchPicks(walk.tex + walk.starts[r], plan);
        const uint16_t* texRow = walk.tex + (r == 0 ? 0 : walk.starts[r - 1]);
        PlannedBlocksAvx2<W>(reinterpret_cast<uint16_t*>(dst), texRow, plan, walk.b, walk.end, draw);
    }
}

// The same for the plan's number of windows, chosen once for all the rows;
// 0 for a plan of more than the four this way has.
template <typename Draw>
SHADE_AVX2 __attribute__((always_inline)) inline int32_t PlannedRunAvx2(const RowWalk& walk,
                                                                        const PickPlan& plan,
                                                                        const Draw& draw) {
    switch (plan.windows) {
    case 1:
        PlannedRowsAvx2<1>(walk, plan, draw);
        return 1;
    case 2:
        PlannedRowsAvx2<2>(walk, plan, draw);
        return 1;
    case 3:
        PlannedRowsAvx2<3>(walk, plan, draw);
        return 1;
    case 4:
        PlannedRowsAvx2<4>(walk, plan, draw);
        return 1;
    default:
        return 0;
    }
}

SHADE_AVX2 int32_t BlendPlannedAvx2(const RowWalk& walk, const PickPlan& plan, const AddShade& view,
                                    const SpriteShade& tex, uint16_t flash) {
    const Shade16 viewShade = MakeShade16(view.shade), texShade = MakeShade16(tex.shade);
    const __m256i flash16 = _mm256_set1_epi16(static_cast<int16_t>(flash));
    // Both shades in their faster forms over the same channels, without a
    // flash (most frames) or with one; the view's alone; neither.
    if (view.halved && tex.lessHalved && view.mulField == tex.mulField) {
        const Summed16 summed = MakeSummed16(view, tex);
        if (flash == 0)
            return PlannedRunAvx2(walk, plan,
                                  BlendBlock<FORM_SUMMED, false>{viewShade, texShade, {}, summed, flash16});
        return PlannedRunAvx2(walk, plan,
                              BlendBlock<FORM_SUMMED, true>{viewShade, texShade, {}, summed, flash16});
    }
    if (view.halved)
        return PlannedRunAvx2(
            walk, plan,
            BlendBlock<FORM_HALVED_VIEW, true>{viewShade, texShade, MakeHalved16(view), {}, flash16});
    return PlannedRunAvx2(walk, plan,
                          BlendBlock<FORM_MULTIPLIED, true>{viewShade, texShade, {}, {}, flash16});
}

SHADE_AVX2 int32_t CopyPlannedAvx2(const RowWalk& walk, const PickPlan& plan, uint32_t flash) {
    const CopyBlock block{_mm256_set1_epi32(static_cast<int32_t>(flash))};
    return PlannedRunAvx2(walk, plan, block);
}
#endif

}  // namespace

DrawWay BestDrawWay() {
#if defined(SHADE_HAVE_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return WAY_AVX2;
#endif
#if defined(__SSE2__)
    return WAY_SSE2;
#else
    return WAY_PLAIN;
#endif
}

DrawWay CurrentDrawWay() { return static_cast<DrawWay>(Path()); }

DrawWay SetDrawWay(DrawWay path) {
    const DrawWay best = BestDrawWay();
    sPath = path > best ? best : path;
    return static_cast<DrawWay>(sPath);
}

ChannelShade MakeChannelShade(int32_t level) {
    ChannelShade s{};
    s.table = gShadeTable[level];
    s.redShift = gRedShift;
    s.greenShift = gGreenShift;
    s.greenMask = static_cast<uint16_t>(gGreenMask);
    s.blueMask = static_cast<uint16_t>(gBlueMask);
    // The red field is everything above the green one (in 5-5-5 the spare
    // top bit rides along with red).
    PrefetchChannel(s.table, gRedShift, 0xFFFF >> gRedShift);
    PrefetchChannel(s.table, gGreenShift, static_cast<int32_t>(gGreenMask) >> gGreenShift);
    PrefetchChannel(s.table, 0, static_cast<int32_t>(gBlueMask));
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

// The one-run forms of the blend (the tests' reference for the vector
// kernels; the passes take the planned forms), declared where they are used.
void BlendRun(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& view,
              const ChannelShade& tex, uint16_t flash, bool skipBlack);
void BlendPickedRun(uint16_t* dst, const uint16_t* texRow, const int32_t* columns, int32_t count,
                    const ChannelShade& view, const ChannelShade& tex, uint16_t flash);

void BlendRun(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& view,
              const ChannelShade& tex, uint16_t flash, bool skipBlack) {
    int32_t i = 0;
    const int32_t path = SameFormat(view, tex) ? Path() : WAY_PLAIN;
#if defined(SHADE_HAVE_AVX2)
    if (path >= WAY_AVX2) i = BlendAvx2(dst, src, count, view, tex, flash, skipBlack);
#endif
#if defined(__SSE2__)
    if (path >= WAY_SSE2) i = BlendSse2(dst, src, i, count, view, tex, flash, skipBlack);
#endif
    for (; i < count; ++i) {
        if (skipBlack && src[i] == 0) continue;
        dst[i] = BlendPixel(view, tex, dst[i], src[i], flash);
    }
}

namespace {

// BlendPickedRun with the view's shade made once for many runs.
void BlendPickedRunShaded(uint16_t* dst, const uint16_t* texRow, const int32_t* columns, int32_t count,
                          const AddShade& view, const ChannelShade& tex, uint16_t flash) {
    int32_t i = 0;
    const int32_t path = SameFormat(view.shade, tex) ? Path() : WAY_PLAIN;
#if defined(SHADE_HAVE_AVX2)
    if (path >= WAY_AVX2) i = BlendPickedAvx2(dst, texRow, columns, count, view.shade, tex, flash);
#endif
#if defined(__SSE2__)
    if (path >= WAY_SSE2) i = BlendPickedSse2(dst, texRow, columns, i, count, view, tex, flash);
#endif
    for (; i < count; ++i) {
        const uint16_t p = texRow[columns[i]];
        if (p != 0) dst[i] = BlendPixel(view.shade, tex, dst[i], p, flash);
    }
}

}  // namespace

void BlendPickedRun(uint16_t* dst, const uint16_t* texRow, const int32_t* columns, int32_t count,
                    const ChannelShade& view, const ChannelShade& tex, uint16_t flash) {
    // The three multiplications (the halved form is not worked out for one run).
    AddShade full{};
    full.shade = view;
    BlendPickedRunShaded(dst, texRow, columns, count, full, tex, flash);
}

void ShadeRun(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& shade) {
    int32_t i = 0;
    const int32_t path = SameFormat(shade, shade) ? Path() : WAY_PLAIN;
#if defined(SHADE_HAVE_AVX2)
    if (path >= WAY_AVX2) i = ShadeAvx2(dst, src, count, shade);
#endif
#if defined(__SSE2__)
    if (path >= WAY_SSE2) i = ShadeSse2(dst, src, i, count, shade);
#endif
    for (; i < count; ++i) dst[i] = shade.table[src[i]];
}

AddShade MakeAddShade(const ChannelShade& view) {
    AddShade a{};
    a.shade = view;
    if (!SameFormat(view, view)) return a;
    const ChannelFields fields = FieldsOf(view);
    // The last channel that is not halved is multiplied (blue when all are).
    int32_t multiplied = 2, notHalved = 0;
    for (int32_t f = 0; f < 3; ++f) {
        if (ChannelHalved(view.table, fields[f].shift, fields[f].mask >> fields[f].shift)) continue;
        multiplied = f;
        ++notHalved;
    }
    if (notHalved > 1) return a;
    for (int32_t f = 0; f < 3; ++f)
        if (f != multiplied) a.halfMask = static_cast<uint16_t>(a.halfMask | HalfOf(fields[f].mask));
    a.mulField = fields[multiplied].mask;
    a.mul = fields[multiplied].mul;
    a.halved = 1;
    return a;
}

SpriteShade MakeSpriteShade(const ChannelShade& tex) {
    SpriteShade s{};
    s.shade = tex;
    if (!SameFormat(tex, tex)) return s;
    const ChannelFields fields = FieldsOf(tex);
    // The first channel that is not so shaded, or does not lie within one
    // byte, is multiplied.
    int32_t multiplied = -1;
    for (int32_t f = 0; f < 3; ++f) {
        const bool inByte = (fields[f].mask & 0xFF00) == 0 || (fields[f].mask & 0x00FF) == 0;
        if (inByte && ChannelLessHalved(tex.table, fields[f].shift, fields[f].mask >> fields[f].shift))
            continue;
        if (multiplied >= 0) return s;
        multiplied = f;
    }
    if (multiplied < 0) multiplied = 1;  // all three can be: the middle one is multiplied
    for (int32_t f = 0; f < 3; ++f) {
        if (f == multiplied) continue;
        s.fields = static_cast<uint16_t>(s.fields | fields[f].mask);
        s.ones = static_cast<uint16_t>(s.ones | (1u << fields[f].shift));
        s.halfMask = static_cast<uint16_t>(s.halfMask | HalfOf(fields[f].mask));
    }
    // The two must lie in different bytes, or one's subtraction would reach into the other.
    if ((s.fields & 0xFF00) == 0 || (s.fields & 0x00FF) == 0) return s;
    s.mulField = fields[multiplied].mask;
    s.mul = fields[multiplied].mul;
    s.lessHalved = 1;
    return s;
}

void AddShadedRows(uint16_t* dst, int32_t pitch, int32_t rows, const uint16_t* shaded, int32_t count,
                   const AddShade& view, uint16_t flash) {
    if (rows <= 0) return;
    const ChannelShade& shade = view.shade;
    const int32_t path = SameFormat(shade, shade) ? Path() : WAY_PLAIN;
    // The pixels of every row the halved form has worked out.
    int32_t done = 0;
    if (view.halved) {
#if defined(SHADE_HAVE_AVX2)
        if (path >= WAY_AVX2) done = AddHalvedAvx2(dst, pitch, rows, shaded, count, view, flash);
#endif
#if defined(__SSE2__)
        if (path >= WAY_SSE2) done = AddHalvedSse2(dst, pitch, rows, shaded, done, count, view, flash);
#endif
    }
    for (int32_t r = 0; r < rows; ++r) {
        uint16_t* d =
            reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<intptr_t>(r) * pitch);
        int32_t i = done;
        if (!view.halved) {
#if defined(SHADE_HAVE_AVX2)
            if (path >= WAY_AVX2) i = AddShadedAvx2(d, shaded, count, shade, flash);
#endif
#if defined(__SSE2__)
            if (path >= WAY_SSE2) i = AddShadedSse2(d, shaded, i, count, shade, flash);
#endif
        }
        for (; i < count; ++i)
            d[i] = static_cast<uint16_t>(static_cast<uint16_t>(shade.table[d[i]] + shaded[i]) | flash);
    }
}

void AddShadedRun(uint16_t* dst, const uint16_t* shaded, int32_t count, const AddShade& view,
                  uint16_t flash) {
    AddShadedRows(dst, 0, 1, shaded, count, view, flash);
}

void AddShadedRun(uint16_t* dst, const uint16_t* shaded, int32_t count, const ChannelShade& view,
                  uint16_t flash) {
    AddShadedRun(dst, shaded, count, MakeAddShade(view), flash);
}

namespace {

// The first of 8 sources, ending inside the source row, that holds
// map[first..first + n - 1]; -1 when they reach further apart.
int32_t WindowOf(const int32_t* map, int32_t first, int32_t n, int32_t srcCount) {
    int32_t lo = map[first], hi = map[first];
    for (int32_t k = 1; k < n; ++k) {
        if (map[first + k] < lo) lo = map[first + k];
        if (map[first + k] > hi) hi = map[first + k];
    }
    const int32_t base = lo < srcCount - 8 ? lo : srcCount - 8;
    return hi - base > 7 ? -1 : base;
}

}  // namespace

int32_t MakeStretchPlan(StretchPlan* plan, const int32_t* map, int32_t count, int32_t srcCount) {
    plan->count = 0;
    plan->srcCount = srcCount;
    if (count < 0 || count > STRETCH_MAX) return 0;
    for (int32_t i = 0; i < count; ++i) {
        if (map[i] < 0 || map[i] >= srcCount) return 0;
        plan->map[i] = map[i];
    }
    plan->count = count;
    int32_t pairBase = -1;  // the window an even group shares with the next
    for (int32_t g = 0, first = 0; first < count; ++g, first += 8) {
        plan->base[g] = -1;
        if (count - first < 8 || srcCount < 8) continue;
        if (g % 2 == 0) {
            pairBase = count - first >= 16 ? WindowOf(map, first, 16, srcCount) : -1;
            plan->wide[g / 2] = pairBase;
        }
        const int32_t base = pairBase >= 0 ? pairBase : WindowOf(map, first, 8, srcCount);
        if (base < 0) continue;
        plan->base[g] = base;
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t at = 2 * (map[first + k] - base);
            plan->shuffle[16 * g + 2 * k] = static_cast<uint8_t>(at);
            plan->shuffle[16 * g + 2 * k + 1] = static_cast<uint8_t>(at + 1);
        }
    }
    return 1;
}

int32_t StretchPlanHolds(const StretchPlan& plan, const int32_t* map, int32_t count, int32_t srcCount) {
    return count > 0 && plan.count == count && plan.srcCount == srcCount &&
                   std::memcmp(plan.map, map, static_cast<size_t>(count) * sizeof map[0]) == 0
               ? 1
               : 0;
}

void StretchRun(uint16_t* dst, const uint16_t* src, const StretchPlan& plan) {
#if defined(SHADE_HAVE_AVX2)
    if (Path() >= WAY_AVX2) {
        StretchAvx2(dst, src, plan);
        return;
    }
#endif
    for (int32_t i = 0; i < plan.count; ++i) dst[i] = src[plan.map[i]];
}

void CopyPickedPairs(uint16_t* dst, const uint16_t* texRow, const int32_t* pairs, int32_t count,
                     uint32_t flash) {
    int32_t i = 0;
#if defined(SHADE_HAVE_AVX2)
    if (Path() >= WAY_AVX2) i = CopyPairsAvx2(dst, texRow, pairs, count, flash);
#endif
    for (; i < count; ++i) {
        const uint32_t p = PairAt(texRow, pairs[i]);
        if (p == 0) continue;
        const uint32_t out = p | flash;
        std::memcpy(dst + 2 * static_cast<intptr_t>(i), &out, 4);
    }
}

namespace {

// The windows of one lane of a pick plan: outputs first..first + n - 1,
// those below skipBelow left out (window[s] = -1).  Each output not yet
// inside a window opens one that starts at its unit (ends there when the
// columns fall), moved to lie inside the row; window[s] is the window output first + s takes its bytes from.
// Returns the number of windows, or -1 when more than PICK_WINDOWS are needed.
int32_t LaneWindows(const int32_t* columns, int32_t first, int32_t n, int32_t skipBelow, int32_t srcCount,
                    int32_t* base, int8_t* window) {
    int32_t count = 0;
    for (int32_t s = 0; s < n; ++s) {
        window[s] = -1;
        if (first + s < skipBelow) continue;
        const int32_t c = columns[first + s];
        int32_t w = count - 1;
        // Rising columns are mostly inside the newest window.
        while (w >= 0 && (c < base[w] || c >= base[w] + n)) --w;
        if (w < 0) {
            if (count == PICK_WINDOWS) return -1;
            w = count++;
            // Falling columns read the units below: the window ends at c.
            const bool falling = s + 1 < n && columns[first + s + 1] < c;
            const int32_t at = falling ? c - n + 1 : c;
            base[w] = at < 0 ? 0 : at > srcCount - n ? srcCount - n : at;
        }
        window[s] = static_cast<int8_t>(w);
    }
    return count;
}

}  // namespace

int32_t MakePickPlan(PickPlan* plan, const int32_t* columns, int32_t count, int32_t unit, int32_t srcCount) {
    plan->count = 0;
    plan->unit = unit;
    plan->srcCount = srcCount;
    plan->lo = plan->hi = 0;
    plan->blocks = 0;
    plan->windows = 0;
    if (count < 0 || count > PICK_MAX) return 0;
    plan->count = count;
    int32_t lo = count > 0 ? columns[0] : 0, hi = lo;
    for (int32_t i = 0; i < count; ++i) {
        plan->columns[i] = columns[i];
        lo = columns[i] < lo ? columns[i] : lo;
        hi = columns[i] > hi ? columns[i] : hi;
    }
    plan->lo = lo;
    plan->hi = hi + 1;
    if (unit != 2 && unit != 4) return 0;
    // n outputs to a lane of 16 bytes, two lanes to a block.
    const int32_t n = 16 / unit;
    if (count < 2 * n || srcCount < n || lo < 0 || hi >= srcCount) return 0;
    // The loads' offsets have 16 bits.
    if (srcCount > 65536 / unit) return 0;
    const int32_t blocks = (count + 2 * n - 1) / (2 * n);
    int32_t firsts[PICK_MAX / 8];
    // The windows of every lane, then the widest lane sets the loads of all.
    int32_t base[PICK_MAX / 4][PICK_WINDOWS];
    int32_t used[PICK_MAX / 4];
    int8_t window[PICK_MAX / 4][8];
    int32_t windows = 1;
    for (int32_t b = 0; b < blocks; ++b) {
        const int32_t first = b + 1 < blocks ? 2 * n * b : count - 2 * n;
        firsts[b] = first;
        for (int32_t lane = 0; lane < 2; ++lane) {
            const int32_t k = 2 * b + lane;
            used[k] = LaneWindows(columns, first + lane * n, n, 2 * n * b, srcCount, base[k], window[k]);
            if (used[k] < 0) return 0;
            windows = used[k] > windows ? used[k] : windows;
        }
    }
    // Every byte from no load, then each output's bytes from its window.
    std::memset(plan->shuffle, 0x80, 32 * static_cast<size_t>(blocks) * static_cast<size_t>(windows));
    for (int32_t b = 0; b < blocks; ++b) {
        for (int32_t lane = 0; lane < 2; ++lane) {
            const int32_t k = 2 * b + lane;
            // A lane with fewer windows loads the row's start and takes nothing from it.
            for (int32_t w = 0; w < windows; ++w)
                plan->at[2 * (b * windows + w) + lane] =
                    static_cast<uint16_t>(w < used[k] ? base[k][w] * unit : 0);
            const int32_t* c = columns + firsts[b] + lane * n;
            for (int32_t s = 0; s < n; ++s) {
                const int32_t w = window[k][s];  // NOLINT(bugprone-signed-char-misuse): -1 is no window
                if (w < 0) continue;
                uint8_t* to = plan->shuffle + 32 * (b * windows + w) + 16 * lane + unit * s;
                for (int32_t byte = 0; byte < unit; ++byte)
                    to[byte] = static_cast<uint8_t>(unit * (c[s] - base[k][w]) + byte);
            }
        }
    }
    plan->blocks = blocks;
    plan->windows = windows;
    return 1;
}

bool PlanHolds(const PickPlan& plan, const int32_t* columns, int32_t count, int32_t unit, int32_t srcCount) {
    return plan.count == count && plan.unit == unit && plan.srcCount == srcCount && count > 0 &&
           std::memcmp(plan.columns, columns, sizeof(int32_t) * static_cast<size_t>(count)) == 0;
}

bool PlannedBlocks(const PickPlan& plan) {
#if defined(SHADE_HAVE_AVX2)
    return plan.blocks > 0 && Path() >= WAY_AVX2;
#else
    (void)plan;
    return false;
#endif
}

namespace {

// The blocks holding outputs from..to - 1.
// (from >= 0; a block holds 16 or 8 outputs: shifts, where divisions
// by the unit cost more than the rest of the work of a short row.)
void PlannedBlockRange(const PickPlan& plan, int32_t from, int32_t to, int32_t* b, int32_t* end) {
    const int32_t shift = plan.unit == 2 ? 4 : 3;
    *b = from >> shift;
    *end = (to + (1 << shift) - 1) >> shift;
    if (*end > plan.blocks) *end = plan.blocks;
}

}  // namespace

void BlendPlannedRun(uint16_t* dst, const uint16_t* texRow, const PickPlan& plan, int32_t from, int32_t to,
                     const AddShade& view, const SpriteShade& tex, uint16_t flash) {
    if (from < 0) from = 0;
    if (to > plan.count) to = plan.count;
    if (from >= to) return;
#if defined(SHADE_HAVE_AVX2)
    if (plan.unit == 2 && PlannedBlocks(plan) && SameFormat(view.shade, tex.shade)) {
        RowWalk walk{dst, 0, 1, texRow, nullptr, 0, 0};
        PlannedBlockRange(plan, from, to, &walk.b, &walk.end);
        if (BlendPlannedAvx2(walk, plan, view, tex, flash)) return;
    }
#endif
    BlendPickedRunShaded(dst + from, texRow, plan.columns + from, to - from, view, tex.shade, flash);
}

void CopyPlannedRows(uint16_t* dst, int32_t pitch, int32_t rows, const uint16_t* tex, const int32_t* starts,
                     const PickPlan& plan, uint32_t flash) {
    if (rows <= 0 || plan.count <= 0) return;
#if defined(SHADE_HAVE_AVX2)
    if (plan.unit == 4 && PlannedBlocks(plan)) {
        const RowWalk walk{dst, pitch, rows, tex, starts, 0, plan.blocks};
        if (CopyPlannedAvx2(walk, plan, flash)) return;
    }
#endif
    uint8_t* row = reinterpret_cast<uint8_t*>(dst);
    for (int32_t r = 0; r < rows; ++r, row += pitch) {
        if (r + 1 < rows) PrefetchPicks(tex + starts[r], plan);
        CopyPlannedPairs(reinterpret_cast<uint16_t*>(row), tex + (r == 0 ? 0 : starts[r - 1]), plan, 0,
                         plan.count, flash);
    }
}

void BlendPlannedRows(uint16_t* dst, int32_t pitch, int32_t rows, const uint16_t* tex, const int32_t* starts,
                      const PickPlan& plan, const AddShade& view, const SpriteShade& texShade,
                      uint16_t flash) {
    if (rows <= 0 || plan.count <= 0) return;
#if defined(SHADE_HAVE_AVX2)
    if (plan.unit == 2 && PlannedBlocks(plan) && SameFormat(view.shade, texShade.shade)) {
        const RowWalk walk{dst, pitch, rows, tex, starts, 0, plan.blocks};
        if (BlendPlannedAvx2(walk, plan, view, texShade, flash)) return;
    }
#endif
    uint8_t* row = reinterpret_cast<uint8_t*>(dst);
    for (int32_t r = 0; r < rows; ++r, row += pitch) {
        if (r + 1 < rows) PrefetchPicks(tex + starts[r], plan);
        BlendPlannedRun(reinterpret_cast<uint16_t*>(row), tex + (r == 0 ? 0 : starts[r - 1]), plan, 0,
                        plan.count, view, texShade, flash);
    }
}

void CopyPlannedPairs(uint16_t* dst, const uint16_t* texRow, const PickPlan& plan, int32_t from, int32_t to,
                      uint32_t flash) {
    if (from < 0) from = 0;
    if (to > plan.count) to = plan.count;
    if (from >= to) return;
#if defined(SHADE_HAVE_AVX2)
    if (plan.unit == 4 && PlannedBlocks(plan)) {
        RowWalk walk{dst, 0, 1, texRow, nullptr, 0, 0};
        PlannedBlockRange(plan, from, to, &walk.b, &walk.end);
        if (CopyPlannedAvx2(walk, plan, flash)) return;
    }
#endif
    CopyPickedPairs(dst + 2 * from, texRow, plan.columns + from, to - from, flash);
}
