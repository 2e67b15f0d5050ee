// The picture's own copy to a window: where it goes and how its 16-bit
// pixels become the window's 32-bit ones.  No SDL here, so the backend's
// tests check it directly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

struct PresentRect {
    int32_t x, y, w, h;
};

// The largest rectangle of the picture's aspect that fits the window,
// centred: the bars go left and right or above and below.  An empty window
// gives an empty rectangle.
PresentRect FitPicture(int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH);

// Where the channels of the window's 32-bit pixel sit.  A 16-bit pixel's
// channels are widened to 8 bits by repeating their top bits (as SDL does)
// and put at their shifts, alpha bits set.
struct PixelLayout {
    PlatPixelFormat format;  // of the 16-bit picture
    int32_t redShift, greenShift, blueShift;
    uint32_t alpha;
};

inline uint32_t ConvertPixel(const PixelLayout& l, uint32_t p) {
    uint32_t r, g, b;
    if (l.format == PLAT_FORMAT_555) {
        r = (p >> 10) & 31;
        g = (p >> 5) & 31;
        g = (g << 3) | (g >> 2);
    } else {
        r = p >> 11;
        g = (p >> 5) & 63;
        g = (g << 2) | (g >> 4);
    }
    b = p & 31;
    r = (r << 3) | (r >> 2);
    b = (b << 3) | (b >> 2);
    return l.alpha | (r << l.redShift) | (g << l.greenShift) | (b << l.blueShift);
}

// Copies a srcW x srcH picture (rows srcPitch bytes apart) into the rect of
// a 32-bit destination (rows dstPitch bytes apart), nearest neighbour: a
// whole-number scale repeats each pixel, any other scale picks the nearest
// one at or before.  scratch is the caller's, kept between calls.
void ScaleCopy(const uint16_t* src, int32_t srcPitch, int32_t srcW, int32_t srcH, uint32_t* dst,
               int32_t dstPitch, PresentRect rect, const PixelLayout& layout, std::vector<uint32_t>* scratch);

// The same for the source rows first..end-1 only (the rows that changed):
// just the destination rows that show them are written.  Returns those
// rows as a rectangle of the destination (empty when none).
PresentRect ScaleCopyRows(const uint16_t* src, int32_t srcPitch, int32_t srcW, int32_t srcH, int32_t first,
                          int32_t end, uint32_t* dst, int32_t dstPitch, PresentRect rect,
                          const PixelLayout& layout, std::vector<uint32_t>* scratch);

// Fills a 32-bit destination's w x h area with one value (the bars).
void FillPixels(uint32_t* dst, int32_t dstPitch, int32_t w, int32_t h, uint32_t value);

// Copies bytes the caller will not read again soon (the kept picture) past
// the caches; EndStreamCopy makes them visible before they are read.
void StreamCopy(void* dst, const void* src, size_t bytes);
void EndStreamCopy();
