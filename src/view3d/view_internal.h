// Helpers shared by the passes of the 3D view.
#pragma once

#include <cstdint>

#include "engine/bitmap.h"
#include "state/play.h"
#include "view3d/view3d.h"

// Pixel pairs are read and written as 32-bit words over 16-bit buffers.
typedef uint32_t __attribute__((__may_alias__)) PixelPair;

// The flash value ORed into every pixel while a blast runs (7 or 14 in the
// blue bits), 0 otherwise.
inline uint32_t FlashPixel() {
    return gBlastActive == 1 ? static_cast<uint32_t>((gFlashPhase & 1) * 7 + 7) : 0u;
}
inline uint32_t FlashPair() {
    const uint32_t f = FlashPixel();
    return f | (f << 16);
}

// The pixels of a texture when it holds at least width x height of them,
// otherwise null (a texture that was never filled is not drawn).
inline const uint16_t* TexturePixels(const BitmapImage* image, int32_t width, int32_t height) {
    if (!image->pixels || image->numBytes < width * height * 2) return nullptr;
    return image->pixels;
}

// The top right corner of the view that the minimap's frame, drawn after
// the passes, covers whole: the pairs from firstPair on, rows 0..rows - 1.
// The wall pass and the tunnel's shimmer leave it out; nothing is hidden
// (rows 0) outside a frame whose minimap is known to cover it.
struct HiddenCorner {
    int32_t firstPair, rows;
};
constexpr HiddenCorner kNothingHidden = {VIEW_PAIRS, 0};
extern HiddenCorner gHiddenCorner;

// An angle brought into 0..3839.
inline int32_t WrapAngle(int32_t angle) {
    angle %= ANGLES_PER_TURN;
    return angle < 0 ? angle + ANGLES_PER_TURN : angle;
}
