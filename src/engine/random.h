// The game's one pseudo-random generator: state 1 at program start, never
// reseeded, so every run draws the same sequence.
#pragma once

#include <cstdint>

extern uint32_t gRandomState;  // the generator's state (tests set it to replay a sequence)

// The next number, 0..32767: state = state * 214013 + 2531011 (mod 2^32),
// result (state >> 16) & 0x7FFF.
int32_t Random();
// The same step on a copy of a state: the next number from *state, which
// moves on as gRandomState would.
int32_t RandomFrom(uint32_t* state);
