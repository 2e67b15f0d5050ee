/*
 * Each draw advances one shared state, so call order matters.
 */
#include "engine/random.h"

uint32_t gRandomState = 1;

int32_t Random() {
    gRandomState = gRandomState * 214013u + 2531011u;
    // State 1 steps to 2745024, giving 41.
    return static_cast<int32_t>((gRandomState >> 16) & 0x7FFF);
}
