// BOB sprites: up to 64 frames of one size, each in its own surface with
// black as the colour key, drawn by one unclipped surface copy.
#include "engine/bob.h"

#include <cstdlib>
#include <cstring>

namespace {

// Number of entries before the -1 that ends a sequence.
int32_t SequenceLength(const int32_t* sequence) {
    // Relies on the -1 that LoadBobAnimation appends. A -1 among the stored frame numbers ends the
    // sequence early, and one in first place gives length 0.
    int32_t n = 0;
    while (sequence[n] != -1) ++n;
    return n;
}

}  // namespace

// Pointers already in the record are overwritten, not freed, so a Bob that still holds frames or
// sequences must go through DestroyBob first. The fields aux and vars are left as they were.
int32_t CreateBob(Bob* bob, int32_t x, int32_t y, int32_t width, int32_t height, int32_t numFrames,
                  int32_t attr, uint32_t caps) {
    (void)caps;  // every frame lives in system memory
    if (!bob || numFrames < 0 || numFrames > BOB_MAX_FRAMES) return 0;

    bob->state = 1;
    bob->attr = attr;
    bob->animState = 0;
    std::memset(bob->counters, 0, sizeof bob->counters);
    bob->currFrame = 0;
    bob->numFrames = numFrames;
    bob->currAnimation = 0;
    bob->animCounter = 0;
    bob->animIndex = 0;
    bob->animCountMax = 0;
    bob->x = x;
    bob->y = y;
    bob->xv = 0;
    bob->yv = 0;
    bob->width = width;
    bob->height = height;
    // Every slot is nulled before the first surface is made, so DestroyBob can clean up after a
    // failure partway through the loop.
    for (Surface*& image : bob->images) image = nullptr;
    for (int32_t*& animation : bob->animations) animation = nullptr;
    bob->widthFill = 0;

    for (int32_t frame = 0; frame < numFrames; ++frame) {
        // CreateSurface zeroes its pixels, so a frame that has not been loaded is all black and a
        // transparent draw of it changes nothing.
        Surface* surface = CreateSurface(width + bob->widthFill, height, 0);
        if (!surface) return 0;  // the frames made so far stay with the Bob
        surface->colorKey = 1;
        bob->images[frame] = surface;
    }
    return 1;
}

// Walks all slots instead of trusting numFrames, which also covers a Bob whose creation stopped
// early.
int32_t DestroyBob(Bob* bob) {
    if (!bob) return 0;
    for (Surface*& image : bob->images) {
        if (image) ReleaseSurface(image);
        image = nullptr;
    }
    for (int32_t*& animation : bob->animations) {
        std::free(animation);
        animation = nullptr;
    }
    return 1;
}

int32_t LoadBobFrame(Bob* bob, BitmapFile* bitmap, int32_t frame, int32_t cx, int32_t cy, int32_t mode) {
    // The null test matters even for frame < numFrames: numFrames keeps the requested count after
    // a failed CreateBob and after DestroyBob.
    if (!bob || !bitmap || !bitmap->pixels || frame < 0 || frame >= bob->numFrames ||
        frame >= BOB_MAX_FRAMES || !bob->images[frame])
        return 0;

    int64_t x = cx, y = cy;
    // With 32 x 32 frames, cell (2, 1) starts at pixel (33 * 2 + 1, 33 * 1 + 1) = (67, 34).
    if (mode == BITMAP_CELL) {
        // Cells of a grid drawn with one-pixel borders.
        x = static_cast<int64_t>(bob->width + 1) * cx + 1;
        y = static_cast<int64_t>(bob->height + 1) * cy + 1;
    }
    Surface* surface = bob->images[frame];
    const int64_t bitmapWidth = bitmap->infoHeader.biWidth;
    // Frames are cut from 16-bit bitmaps only, and only from inside them.
    if (bitmap->infoHeader.biBitCount != 16 || bob->width <= 0 || bob->height <= 0 || x < 0 || y < 0 ||
        x + bob->width > bitmapWidth || y + bob->height > bitmap->infoHeader.biHeight ||
        bob->width > surface->width || bob->height > surface->height)
        return 0;

    int32_t pitch = 0;
    uint16_t* pixels = LockSurface(surface, &pitch);
    if (!pixels) return 0;
    const uint8_t* src = bitmap->pixels + (y * bitmapWidth + x) * 2;
    // The pitch is in bytes and may exceed the row: a frame 33 pixels wide has 66 bytes of pixels
    // but a pitch of 68. Hence the byte pointer.
    uint8_t* dst = reinterpret_cast<uint8_t*>(pixels);
    for (int32_t row = 0; row < bob->height; ++row) {
        std::memcpy(dst, src, static_cast<size_t>(bob->width) * 2);
        dst += pitch;
        src += bitmapWidth * 2;
    }
    UnlockSurface(surface);
    return 1;
}

// Frame numbers are stored unchecked; DrawBob skips those without a surface.
int32_t LoadBobAnimation(Bob* bob, int32_t slot, int32_t count, const int32_t* frames) {
    if (!bob || slot < 0 || slot >= BOB_MAX_ANIMATIONS || count < 0 || (count > 0 && !frames)) return 0;
    int32_t* sequence =
        static_cast<int32_t*>(std::malloc((static_cast<size_t>(count) + 1) * sizeof(int32_t)));
    if (!sequence) return 0;
    if (count > 0) std::memcpy(sequence, frames, static_cast<size_t>(count) * sizeof(int32_t));
    sequence[count] = -1;
    // The old sequence is freed only once the new one is complete, so a failed allocation leaves
    // it in place and frames may even point into it.
    std::free(bob->animations[slot]);
    bob->animations[slot] = sequence;
    return 1;
}

// The slot is not checked here; AnimateBob ignores one that is out of range or empty. The shown
// frame and animCounter carry on unchanged until the next frame change.
int32_t SetBobAnimation(Bob* bob, int32_t slot) {
    if (!bob) return 0;
    bob->currAnimation = slot;
    bob->animIndex = 0;
    return 1;
}

int32_t SetBobAnimSpeed(Bob* bob, int32_t speed) {
    if (!bob) return 0;
    // With a speed of 3 every third AnimateBob call changes the frame; 1 or less changes it on
    // each call.
    bob->animCountMax = speed;
    return 1;
}

int32_t SetBobPosition(Bob* bob, int32_t x, int32_t y) {
    if (!bob) return 0;
    bob->x = x;
    bob->y = y;
    return 1;
}

int32_t ShowBob(Bob* bob) {
    if (!bob) return 0;
    bob->attr |= BOB_VISIBLE;
    return 1;
}

int32_t HideBob(Bob* bob) {
    if (!bob) return 0;
    bob->attr &= ~BOB_VISIBLE;
    return 1;
}

int32_t AnimateBob(Bob* bob) {
    if (!bob) return 0;
    // This flag wins when BOB_ANIMATED is set as well.
    if (bob->attr & BOB_SINGLE_FRAME) {
        bob->currFrame = 0;
    } else if (bob->attr & BOB_ANIMATED) {
        if (++bob->animCounter >= bob->animCountMax) {
            bob->animCounter = 0;
            const int32_t slot = bob->currAnimation;
            const int32_t* sequence =
                slot >= 0 && slot < BOB_MAX_ANIMATIONS ? bob->animations[slot] : nullptr;
            if (sequence) {
                // The index steps before it is read, so entry 0 shows only
                // after the sequence wraps.
                ++bob->animIndex;
                // From index 0, the sequence 5, 6, 7 shows 6, 7, 5. An empty sequence yields its
                // own -1 as currFrame, which DrawBob does not draw.
                if (bob->animIndex < 0 || bob->animIndex >= SequenceLength(sequence)) bob->animIndex = 0;
                bob->currFrame = sequence[bob->animIndex];
            }
        }
    }
    return 1;
}

// Returns 1 for any non-null Bob, drawn or not.
int32_t DrawBob(Bob* bob, Surface* dest, int32_t transparent) {
    if (!bob) return 0;
    if (!(bob->attr & BOB_VISIBLE)) return 1;
    const int32_t frame = bob->currFrame;
    if (!dest || frame < 0 || frame >= BOB_MAX_FRAMES || !bob->images[frame]) return 1;
    const Rect source = {0, 0, bob->width, bob->height};
    // BltFast refuses a copy that does not fit as a whole: a 32-pixel frame at x = 620 on a
    // 640-pixel surface is not drawn at all.
    BltFast(dest, bob->x, bob->y, bob->images[frame], &source, transparent ? 1 : 0);
    return 1;
}
