// Helpers shared by the passes of the 3D view.
#pragma once

#include <cstdint>

#include "engine/bitmap.h"
#include "state/play.h"
#include "view3d/view3d.h"

// Pixel pairs are read and written as 32-bit words over 16-bit buffers.
typedef uint32_t __attribute__((__may_alias__)) PixelPair;

// The flash value of a scene ORed into one pixel and into a pair of them.
inline uint32_t FlashPixel(const Scene& scene) { return scene.flash; }
inline uint32_t FlashPair(const Scene& scene) { return scene.flash | (scene.flash << 16); }

// The pixels of a texture when it holds at least width x height of them,
// otherwise null (a texture that was never filled is not drawn).
inline const uint16_t* TexturePixels(const BitmapImage* image, int32_t width, int32_t height) {
    if (!image->pixels || image->numBytes < width * height * 2) return nullptr;
    return image->pixels;
}

// An angle brought into 0..3839.
inline int32_t WrapAngle(int32_t angle) {
    angle %= ANGLES_PER_TURN;
    return angle < 0 ? angle + ANGLES_PER_TURN : angle;
}

// The minimap's pictures: its floor and cells at (472, 8), inside its frame;
// a map position (x, y) shows at (x / 4 + 472, y / 4 + 8).
constexpr int32_t kMiniMapX = 472, kMiniMapY = 8;

// The pellet slots straight ahead of a viewpoint, the bonus slot (-1 for
// none) and whether the first pellet is in the next cell, from the level's
// cells (BuildScene's part of the scene).
void FindPellets(const Viewpoint& view, PelletSlot slots[4], int32_t* bonusSlot, bool* adjacent);
