// Blocking screen transitions: the square wipe and the status door.
#pragma once

#include <cstdint>

void SquareWipe();
void SquareWipeWithMusic(int32_t id, int32_t flags, int32_t fadeIn);
void OpenStatusDoor();
void CloseStatusDoor();
