// The picture's own scaled copy into a window's 32-bit pixels.
#include "platform/sdl/sdl_present.h"

#include <cstring>

namespace {

uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }

} // namespace

PresentRect FitPicture(int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH) {
    if (windowW <= 0 || windowH <= 0 || pictureW <= 0 || pictureH <= 0)
        return PresentRect{0, 0, 0, 0};
    int64_t w = windowW, h = windowH;
    // Width-bound when the window is relatively wider than tall.
    if (w * pictureH <= h * pictureW)
        h = w * pictureH / pictureW;
    else
        w = h * pictureW / pictureH;
    return PresentRect{static_cast<int32_t>((windowW - w) / 2), static_cast<int32_t>((windowH - h) / 2),
                       static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

void MakePixelTables(PixelTables* t, PlatPixelFormat format, int32_t redShift, int32_t greenShift,
                     int32_t blueShift, uint32_t alphaMask) {
    // Every widened channel splits into bits that come from the high byte and
    // bits that come from the low byte, never overlapping, so the two halves
    // can be looked up apart and joined with an OR.
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t hr, hg, lg, lb;
        if (format == PLAT_FORMAT_555) {
            // high byte 0RRRRRGG, low byte GGGBBBBB
            hr = Widen5((b >> 2) & 31);
            hg = ((b & 3) << 6) | ((b & 3) << 1);
            lg = ((b >> 5) << 3) | (b >> 7);
        } else {
            // high byte RRRRRGGG, low byte GGGBBBBB
            hr = Widen5(b >> 3);
            hg = ((b & 7) << 5) | ((b & 7) >> 1);
            lg = (b >> 5) << 2;
        }
        lb = Widen5(b & 31);
        t->hi[b] = (hr << redShift) | (hg << greenShift) | alphaMask;
        t->lo[b] = (lg << greenShift) | (lb << blueShift);
    }
}

void ScaleCopy(const uint16_t* src, int32_t srcPitch, int32_t srcW, int32_t srcH, uint32_t* dst,
               int32_t dstPitch, PresentRect rect, const PixelTables* t, std::vector<int32_t>* xmap) {
    if (!src || !dst || rect.w <= 0 || rect.h <= 0 || srcW <= 0 || srcH <= 0)
        return;
    const bool whole = rect.w % srcW == 0;
    const int32_t k = rect.w / srcW;
    if (!whole) {
        xmap->resize(static_cast<size_t>(rect.w));
        for (int32_t dx = 0; dx < rect.w; ++dx)
            (*xmap)[static_cast<size_t>(dx)] = static_cast<int32_t>(static_cast<int64_t>(dx) * srcW / rect.w);
    }
    uint8_t* base = reinterpret_cast<uint8_t*>(dst) + static_cast<size_t>(rect.y) * dstPitch +
                    static_cast<size_t>(rect.x) * 4;
    int32_t lastSy = -1;
    const uint8_t* lastRow = nullptr;
    for (int32_t dy = 0; dy < rect.h; ++dy) {
        uint32_t* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(dy) * dstPitch);
        const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(dy) * srcH / rect.h);
        if (sy == lastSy) {
            // A repeated source row: the row just made, copied whole.
            std::memcpy(out, lastRow, static_cast<size_t>(rect.w) * 4);
            continue;
        }
        const uint16_t* in = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(src) +
                                                               static_cast<size_t>(sy) * srcPitch);
        if (whole && k == 1) {
            for (int32_t x = 0; x < srcW; ++x)
                out[x] = ConvertPixel(t, in[x]);
        } else if (whole && k == 2) {
            for (int32_t x = 0; x < srcW; ++x) {
                const uint32_t v = ConvertPixel(t, in[x]);
                out[2 * x] = v;
                out[2 * x + 1] = v;
            }
        } else if (whole) {
            uint32_t* o = out;
            for (int32_t x = 0; x < srcW; ++x) {
                const uint32_t v = ConvertPixel(t, in[x]);
                for (int32_t i = 0; i < k; ++i)
                    *o++ = v;
            }
        } else {
            const int32_t* m = xmap->data();
            for (int32_t dx = 0; dx < rect.w; ++dx)
                out[dx] = ConvertPixel(t, in[m[dx]]);
        }
        lastSy = sy;
        lastRow = reinterpret_cast<const uint8_t*>(out);
    }
}

void FillPixels(uint32_t* dst, int32_t dstPitch, int32_t w, int32_t h, uint32_t value) {
    if (!dst || w <= 0 || h <= 0)
        return;
    uint8_t* row = reinterpret_cast<uint8_t*>(dst);
    for (int32_t y = 0; y < h; ++y, row += dstPitch) {
        uint32_t* p = reinterpret_cast<uint32_t*>(row);
        for (int32_t x = 0; x < w; ++x)
            p[x] = value;
    }
}
