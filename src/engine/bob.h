// BOB sprites: pictures with their own frame surfaces.
#pragma once

#include <cstdint>

#include "engine/bitmap.h"
#include "engine/display.h"

enum : int32_t {
    BOB_SINGLE_FRAME = 0x01,
    BOB_ANIMATED = 0x04,
    BOB_VISIBLE = 0x10,
};

enum : int32_t { BOB_MAX_FRAMES = 64, BOB_MAX_ANIMATIONS = 16 };

struct Bob {
    int32_t state;
    int32_t animState;
    int32_t attr;
    int32_t x, y;
    int32_t xv, yv;
    int32_t aux;
    int32_t width, height;
    int32_t widthFill;
    int32_t counters[4];
    int32_t vars[32];
    int32_t currFrame;
    int32_t numFrames;
    int32_t currAnimation;
    int32_t animCounter;
    int32_t animIndex;
    int32_t animCountMax;
    int32_t* animations[BOB_MAX_ANIMATIONS];
    Surface* images[BOB_MAX_FRAMES];
};

int32_t CreateBob(Bob* bob, int32_t x, int32_t y, int32_t width, int32_t height, int32_t numFrames,
                  int32_t attr, uint32_t caps);
int32_t DestroyBob(Bob* bob);
int32_t LoadBobFrame(Bob* bob, BitmapFile* bitmap, int32_t frame, int32_t cx, int32_t cy, int32_t mode);
int32_t LoadBobAnimation(Bob* bob, int32_t slot, int32_t count, const int32_t* frames);
int32_t SetBobAnimation(Bob* bob, int32_t slot);
int32_t SetBobAnimSpeed(Bob* bob, int32_t speed);
int32_t SetBobPosition(Bob* bob, int32_t x, int32_t y);
int32_t ShowBob(Bob* bob);
int32_t HideBob(Bob* bob);
int32_t AnimateBob(Bob* bob);
int32_t DrawBob(Bob* bob, Surface* dest, int32_t transparent);
