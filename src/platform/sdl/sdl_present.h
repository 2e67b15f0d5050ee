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

// A 16-bit pixel p becomes hi[p >> 8] | lo[p & 0xFF]: every channel is
// widened to 8 bits by repeating its top bits (as SDL does), then placed at
// its shift in the 32-bit pixel, alpha bits set.
struct PixelTables {
    uint32_t hi[256];
    uint32_t lo[256];
};
void MakePixelTables(PixelTables* t, PlatPixelFormat format, int32_t redShift, int32_t greenShift,
                     int32_t blueShift, uint32_t alphaMask);

inline uint32_t ConvertPixel(const PixelTables* t, uint16_t p) {
    return t->hi[p >> 8] | t->lo[p & 0xFF];
}

// Copies a srcW x srcH picture (rows srcPitch bytes apart) into the rect of
// a 32-bit destination (rows dstPitch bytes apart), nearest neighbour: a
// whole-number scale repeats each pixel, any other scale picks the nearest
// one at or before.  xmap is the caller's scratch, kept between calls.
void ScaleCopy(const uint16_t* src, int32_t srcPitch, int32_t srcW, int32_t srcH, uint32_t* dst,
               int32_t dstPitch, PresentRect rect, const PixelTables* t, std::vector<int32_t>* xmap);

// Fills a 32-bit destination's w x h area with one value (the bars).
void FillPixels(uint32_t* dst, int32_t dstPitch, int32_t w, int32_t h, uint32_t value);
