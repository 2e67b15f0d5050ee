// The SDL keyboard seen by DirectInput key code.
#pragma once

#include <cstdint>

// The DIK code of an SDL scancode, or 0 for a key the game has no code for.
int32_t SdlScancodeToDik(int32_t scancode);
