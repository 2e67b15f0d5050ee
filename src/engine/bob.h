// BOB sprites: pictures with their own frame surfaces.
#pragma once

#include <cstdint>

#include "engine/bitmap.h"
#include "engine/display.h"

// Bob attributes (Bob.attr).
enum : int32_t {
    BOB_SINGLE_FRAME = 0x01,  // always shows frame 0
    BOB_ANIMATED = 0x04,      // AnimateBob steps through the current sequence
    BOB_VISIBLE = 0x10,       // drawn by DrawBob (ShowBob / HideBob)
};

// Most frames and animation sequences one Bob holds.
enum : int32_t { BOB_MAX_FRAMES = 64, BOB_MAX_ANIMATIONS = 16 };

// A sprite: frames of one size, each a surface of its own, and the sequences
// that animate them.  The player and the enemies are Bobs on the 640 x 480 map.
struct Bob {
    int32_t state;      // 1 once created
    int32_t animState;  // not used by the game (kept 0)
    int32_t attr;       // BOB_ flags
    int32_t x, y;       // top-left corner on the destination, in pixels
    // Velocity during a step, in half map pixels a tick: the player and the
    // enemies move 2 * xv, 2 * yv pixels each tick (4 ticks to a 32-pixel cell).
    int32_t xv, yv;
    // For the player and the enemies: kept at 480 - y (every step moves it
    // against y), as the game's design keeps it; nothing reads it, since the
    // 3D view takes its world Y straight from y (2y + 32).
    int32_t aux;
    int32_t width, height;  // frame size in pixels
    int32_t widthFill;      // extra pixels of surface width per frame (always 0)
    int32_t counters[4];    // not used by the game (cleared by CreateBob)
    // vars[0] of an enemy: the absolute cell (gLevelBase + index) its current
    // run ends on, or the cell it stands on between runs.  The rest is unused.
    int32_t vars[32];
    int32_t currFrame;                        // the frame DrawBob shows
    int32_t numFrames;                        // frames made by CreateBob
    int32_t currAnimation;                    // the sequence AnimateBob follows (slot of animations)
    int32_t animCounter;                      // AnimateBob calls since the last frame change
    int32_t animIndex;                        // place in the current sequence
    int32_t animCountMax;                     // AnimateBob calls per frame change (SetBobAnimSpeed)
    int32_t* animations[BOB_MAX_ANIMATIONS];  // frame numbers, each sequence ended by -1
    Surface* images[BOB_MAX_FRAMES];          // one colour-keyed surface per frame
};

// Sets a Bob up at (x, y) with numFrames (0..64) empty frames of width x
// height and the attributes attr; caps is ignored (frames live in memory).
int32_t CreateBob(Bob* bob, int32_t x, int32_t y, int32_t width, int32_t height, int32_t numFrames,
                  int32_t attr, uint32_t caps);
// Frees the frames and the sequences; a second call does nothing.
int32_t DestroyBob(Bob* bob);
// Copies a frame out of a 16-bit bitmap: with mode BITMAP_CELL, (cx, cy) is
// a cell of a grid with one-pixel borders, with BITMAP_PIXELS a pixel.
// 0 when the rectangle does not lie inside the bitmap.
int32_t LoadBobFrame(Bob* bob, BitmapFile* bitmap, int32_t frame, int32_t cx, int32_t cy, int32_t mode);
// Stores a sequence of count frame numbers in slot (replacing one there).
int32_t LoadBobAnimation(Bob* bob, int32_t slot, int32_t count, const int32_t* frames);
// Makes slot the current sequence, from its start.
int32_t SetBobAnimation(Bob* bob, int32_t slot);
// AnimateBob calls per frame change.
int32_t SetBobAnimSpeed(Bob* bob, int32_t speed);
// Puts the Bob's top-left corner at (x, y).
int32_t SetBobPosition(Bob* bob, int32_t x, int32_t y);
// Makes the Bob visible (DrawBob draws it) or hidden (DrawBob skips it).
int32_t ShowBob(Bob* bob);
int32_t HideBob(Bob* bob);
// One animation step: every animCountMax calls the next frame of the current
// sequence (the index steps before it is read, so entry 0 shows after a wrap).
int32_t AnimateBob(Bob* bob);
// Copies the current frame to (x, y) of dest when visible, unclipped;
// transparent 1 skips black pixels.
int32_t DrawBob(Bob* bob, Surface* dest, int32_t transparent);
