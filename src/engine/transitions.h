// Blocking screen transitions: the square wipe and the status door.
#pragma once

#include <cstdint>

#include "engine/display.h"

// Replaces the picture on the screen with the back buffer by growing
// squares, in 20 steps of 45 ms.
void SquareWipe();
// The wipe with the music id faded in from silence (fadeIn 1, started with
// flags) or faded out and stopped (fadeIn 0).
void SquareWipeWithMusic(int32_t id, int32_t flags, int32_t fadeIn);
// The status door (world, level, lives and score on it) shows, then rises
// to uncover the back buffer's picture, to the garage sound and a thud.
void OpenStatusDoor();
// The status door comes down over the picture on the screen and stays.
void CloseStatusDoor();

// The pieces the transitions are made of.
// One step s (0..19) of the wipe: the old picture with the 40x40 blocks'
// centred squares of side 2s taken from the back buffer, into frame.
void DrawWipeStep(Surface* frame, Surface* old, int32_t step);
// The status door card: the door picture with world, level, lives and score.
void BuildDoorCard(Surface* card);
// One step k (1..96) of the door into the back buffer over the saved
// picture: rising (opening 1) or coming down (opening 0), 5 rows a step.
void DrawDoorStep(Surface* saved, Surface* card, int32_t step, int32_t opening);
