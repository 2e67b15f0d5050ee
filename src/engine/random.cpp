/*
 * Steps a 32-bit linear congruential state and returns fifteen upper bits.
 */
#include "engine/random.h"

uint32_t gRandomState = 1;

int32_t RandomFrom(uint32_t* state) {
    *state = *state * 214013u + 2531011u;
    return static_cast<int32_t>((*state >> 16) & 0x7FFF);
}

int32_t Random() { return RandomFrom(&gRandomState); }
