// Blocking screen transitions: the square wipe and the status door.
#pragma once

#include <cstdint>

#include "engine/display.h"

void SquareWipe();
void SquareWipeWithMusic(int32_t id, int32_t flags, int32_t fadeIn);
void OpenStatusDoor();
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
