// The game's one pseudo-random generator: state 1 at program start, never
// reseeded, so every run draws the same sequence.
#pragma once

#include <cstdint>

extern uint32_t gRandomState;

// state = state * 214013 + 2531011; result (state >> 16) & 0x7FFF, 0..32767.
int32_t Random();
