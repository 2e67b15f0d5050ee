// The picture's own scaled copy into a window's 32-bit pixels.
#include "platform/sdl/sdl_present.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One source row converted, written straight (no repeats): the compiler
// turns these into vector code, the widest the processor has.
__attribute__((target_clones("avx2", "default"))) void ConvertRow565(const uint16_t* __restrict in,
                                                                     uint32_t* __restrict out, int32_t n,
                                                                     PixelLayout l) {
    l.format = PLAT_FORMAT_565;
    for (int32_t x = 0; x < n; ++x) out[x] = ConvertPixel(l, in[x]);
}

__attribute__((target_clones("avx2", "default"))) void ConvertRow555(const uint16_t* __restrict in,
                                                                     uint32_t* __restrict out, int32_t n,
                                                                     PixelLayout l) {
    l.format = PLAT_FORMAT_555;
    for (int32_t x = 0; x < n; ++x) out[x] = ConvertPixel(l, in[x]);
}

// The usual window, red at bit 16, green at 8, blue at 0: each channel is
// moved into place whole and its top bits repeated below it with one
// shift and mask for red and blue together.  Same result, fewer steps.
__attribute__((target_clones("avx2", "default"))) void ConvertRow565Xrgb(const uint16_t* __restrict in,
                                                                         uint32_t* __restrict out, int32_t n,
                                                                         uint32_t alpha) {
    for (int32_t x = 0; x < n; ++x) {
        const uint32_t p = in[x];
        uint32_t rb = ((p & 0xF800u) << 8) | ((p & 0x001Fu) << 3);
        rb |= (rb >> 5) & 0x070007u;
        uint32_t g = (p & 0x07E0u) << 5;
        g |= (g >> 6) & 0x000300u;
        out[x] = alpha | rb | g;
    }
}

__attribute__((target_clones("avx2", "default"))) void ConvertRow555Xrgb(const uint16_t* __restrict in,
                                                                         uint32_t* __restrict out, int32_t n,
                                                                         uint32_t alpha) {
    for (int32_t x = 0; x < n; ++x) {
        const uint32_t p = in[x];
        uint32_t rb = ((p & 0x7C00u) << 9) | ((p & 0x001Fu) << 3);
        rb |= (rb >> 5) & 0x070007u;
        uint32_t g = (p & 0x03E0u) << 6;
        g |= (g >> 5) & 0x000700u;
        out[x] = alpha | rb | g;
    }
}

__attribute__((target_clones("avx2", "default"))) void DoubleRow(const uint32_t* __restrict in,
                                                                 uint32_t* __restrict out, int32_t n) {
    for (int32_t x = 0; x < n; ++x) {
        const uint64_t v = in[x] * 0x100000001ull;
        std::memcpy(out + 2 * x, &v, 8);
    }
}

// The window's pixels are written once and then read by the display
// server, not by us: a full-screen frame is several megabytes, more than
// the caches hold, so they are stored past the caches (no read of each
// line before it is written).  Pixels before the first 16-byte boundary
// and after the last are stored as usual.
#if defined(__SSE2__)
void StreamRow(const uint32_t* __restrict in, uint32_t* __restrict out, int32_t n) {
    StreamCopy(out, in, 4 * static_cast<size_t>(n));
}

// Each pixel twice, past the caches as above.
void StreamDoubleRow(const uint32_t* __restrict in, uint32_t* __restrict out, int32_t n) {
    int32_t x = 0;
    // A doubled row starts on an 8-byte boundary at least: at most one pair
    // before the 16-byte one.
    if ((reinterpret_cast<uintptr_t>(out) & 15) != 0 && n > 0) {
        if ((reinterpret_cast<uintptr_t>(out) & 7) != 0) {
            DoubleRow(in, out, n);
            return;
        }
        out[0] = out[1] = in[0];
        x = 1;
    }
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi32(p, p));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 2 * x + 4), _mm_unpackhi_epi32(p, p));
    }
    for (; x < n; ++x) out[2 * x] = out[2 * x + 1] = in[x];
}

// The streamed stores are seen by others (the display server) only after this.
void EndStreaming() { _mm_sfence(); }
#else
void StreamRow(const uint32_t* in, uint32_t* out, int32_t n) {
    std::memcpy(out, in, 4 * static_cast<size_t>(n));
}
void StreamDoubleRow(const uint32_t* in, uint32_t* out, int32_t n) { DoubleRow(in, out, n); }
void EndStreaming() {}
#endif

#if defined(__SSE2__)
// The usual window again, eight pixels at a time in 16-bit lanes: a
// channel's top bits repeated below it is the channel times 33 (5 bits) or
// 65 (6 bits) shifted down, which one high-half multiplication of the
// channel, left in place, gives exactly.  Blue and green, then red and
// alpha, are paired into 16-bit halves and the halves interleaved into the
// 32-bit pixels.  alpha: the top byte only.
template <bool k555>
void ConvertRowXrgbLanes(const uint16_t* __restrict in, uint32_t* __restrict out, int32_t n, uint32_t alpha) {
    const __m128i redMask = _mm_set1_epi16(static_cast<int16_t>(k555 ? 0x7C00 : 0xF800));
    const __m128i greenMask = _mm_set1_epi16(static_cast<int16_t>(k555 ? 0x03E0 : 0x07E0));
    // (r << shift) * redMul >> 16 == r * 33 >> 2, and so on.
    const __m128i redMul = _mm_set1_epi16(static_cast<int16_t>(k555 ? 33 * 16 : 33 * 8));
    const __m128i greenMul = _mm_set1_epi16(static_cast<int16_t>(k555 ? 33 * 512 : 65 * 128));
    const __m128i blueMul = _mm_set1_epi16(33 * 8);
    const __m128i alphaHigh = _mm_set1_epi16(static_cast<int16_t>(alpha >> 16));
    int32_t x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i r = _mm_mulhi_epu16(_mm_and_si128(p, redMask), redMul);
        const __m128i g = _mm_mulhi_epu16(_mm_and_si128(p, greenMask), greenMul);
        const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), blueMul);
        const __m128i low = _mm_or_si128(b, _mm_slli_epi16(g, 8));
        const __m128i high = _mm_or_si128(r, alphaHigh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(low, high));
    }
    if (x < n) {
        if (k555)
            ConvertRow555Xrgb(in + x, out + x, n - x, alpha);
        else
            ConvertRow565Xrgb(in + x, out + x, n - x, alpha);
    }
}
#endif

void ConvertRowAny(const uint16_t* in, uint32_t* out, int32_t n, const PixelLayout& l) {
    const bool xrgb = l.redShift == 16 && l.greenShift == 8 && l.blueShift == 0;
#if defined(__SSE2__)
    if (xrgb && (l.alpha & 0x00FFFFFFu) == 0) {
        if (l.format == PLAT_FORMAT_555)
            ConvertRowXrgbLanes<true>(in, out, n, l.alpha);
        else
            ConvertRowXrgbLanes<false>(in, out, n, l.alpha);
        return;
    }
#endif
    if (l.format == PLAT_FORMAT_555) {
        if (xrgb)
            ConvertRow555Xrgb(in, out, n, l.alpha);
        else
            ConvertRow555(in, out, n, l);
    } else {
        if (xrgb)
            ConvertRow565Xrgb(in, out, n, l.alpha);
        else
            ConvertRow565(in, out, n, l);
    }
}

}  // namespace

PresentRect FitPicture(int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH) {
    if (windowW <= 0 || windowH <= 0 || pictureW <= 0 || pictureH <= 0) return PresentRect{0, 0, 0, 0};
    int64_t w = windowW, h = windowH;
    // Width-bound when the window is relatively wider than tall.
    if (w * pictureH <= h * pictureW)
        h = w * pictureH / pictureW;
    else
        w = h * pictureW / pictureH;
    return PresentRect{static_cast<int32_t>((windowW - w) / 2), static_cast<int32_t>((windowH - h) / 2),
                       static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

void ScaleCopy(const uint16_t* src, int32_t srcPitch, int32_t srcW, int32_t srcH, uint32_t* dst,
               int32_t dstPitch, PresentRect rect, const PixelLayout& layout,
               std::vector<uint32_t>* scratch) {
    ScaleCopyRows(src, srcPitch, srcW, srcH, 0, srcH, dst, dstPitch, rect, layout, scratch);
}

PresentRect ScaleCopyRows(const uint16_t* src, int32_t srcPitch, int32_t srcW, int32_t srcH, int32_t first,
                          int32_t end, uint32_t* dst, int32_t dstPitch, PresentRect rect,
                          const PixelLayout& layout, std::vector<uint32_t>* scratch) {
    if (first < 0) first = 0;
    if (end > srcH) end = srcH;
    if (!src || !dst || rect.w <= 0 || rect.h <= 0 || srcW <= 0 || srcH <= 0 || first >= end)
        return PresentRect{rect.x, rect.y, 0, 0};
    // Destination row dy shows source row dy * srcH / rect.h: the first
    // showing row r is the least dy with dy * srcH >= r * rect.h.
    const int32_t dyFirst = static_cast<int32_t>((static_cast<int64_t>(first) * rect.h + srcH - 1) / srcH);
    const int32_t dyEnd = static_cast<int32_t>((static_cast<int64_t>(end) * rect.h + srcH - 1) / srcH);
    const bool whole = rect.w % srcW == 0;
    const int32_t k = rect.w / srcW;
    // The converted source row, then for other scales the column map.
    scratch->resize(static_cast<size_t>(srcW) + (whole ? 0 : static_cast<size_t>(rect.w)));
    uint32_t* row = scratch->data();
    uint32_t* xmap = row + srcW;
    if (!whole)
        for (int32_t dx = 0; dx < rect.w; ++dx)
            xmap[dx] = static_cast<uint32_t>(static_cast<int64_t>(dx) * srcW / rect.w);
    uint8_t* base = reinterpret_cast<uint8_t*>(dst) + static_cast<size_t>(rect.y) * dstPitch +
                    static_cast<size_t>(rect.x) * 4;
    int32_t dy = dyFirst;
    while (dy < dyEnd) {
        const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(dy) * srcH / rect.h);
        // The destination rows that show source row sy.
        int32_t last = dy + 1;
        while (last < dyEnd && static_cast<int32_t>(static_cast<int64_t>(last) * srcH / rect.h) == sy) ++last;
        const uint16_t* in = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(src) +
                                                               static_cast<size_t>(sy) * srcPitch);
        // Converted once per source row into the scratch row (in the
        // first-level cache), then spread into each destination row.
        ConvertRowAny(in, row, srcW, layout);
        if (whole && k == 1) {
            for (; dy < last; ++dy)
                StreamRow(row, reinterpret_cast<uint32_t*>(base + static_cast<size_t>(dy) * dstPitch), srcW);
            continue;
        }
        if (whole && k == 2) {
            for (; dy < last; ++dy)
                StreamDoubleRow(row, reinterpret_cast<uint32_t*>(base + static_cast<size_t>(dy) * dstPitch),
                                srcW);
            continue;
        }
        for (; dy < last; ++dy) {
            uint32_t* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(dy) * dstPitch);
            if (whole) {
                uint32_t* o = out;
                for (int32_t x = 0; x < srcW; ++x)
                    for (int32_t i = 0; i < k; ++i) *o++ = row[x];
            } else {
                for (int32_t dx = 0; dx < rect.w; ++dx) out[dx] = row[xmap[dx]];
            }
        }
    }
    EndStreaming();
    return PresentRect{rect.x, rect.y + dyFirst, rect.w, dyEnd - dyFirst};
}

void FillPixels(uint32_t* dst, int32_t dstPitch, int32_t w, int32_t h, uint32_t value) {
    if (!dst || w <= 0 || h <= 0) return;
    uint8_t* row = reinterpret_cast<uint8_t*>(dst);
    for (int32_t y = 0; y < h; ++y, row += dstPitch) {
        uint32_t* p = reinterpret_cast<uint32_t*>(row);
        for (int32_t x = 0; x < w; ++x) p[x] = value;
    }
}

void StreamCopy(void* dst, const void* src, size_t bytes) {
    uint8_t* out = static_cast<uint8_t*>(dst);
    const uint8_t* in = static_cast<const uint8_t*>(src);
#if defined(__SSE2__)
    size_t i = 0;
    for (; i < bytes && (reinterpret_cast<uintptr_t>(out + i) & 15) != 0; ++i) out[i] = in[i];
    for (; i + 16 <= bytes; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    for (; i < bytes; ++i) out[i] = in[i];
#else
    std::memcpy(out, in, bytes);
#endif
}

void EndStreamCopy() { EndStreaming(); }
