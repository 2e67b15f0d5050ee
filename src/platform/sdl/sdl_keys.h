// The SDL keyboard seen by DirectInput key code.
#pragma once

#include <cstdint>

// The DIK code of an SDL scancode, or 0 for a key the game has no code for.
int32_t SdlScancodeToDik(int32_t scancode);

// For the backend's tests, which see SDL only through these.
// SDL's scancode of a key by its SDL name ("Up", "Left Ctrl"), 0 if none.
int32_t SdlScancodeOf(const char* keyName);
// One past the highest scancode.
int32_t SdlScancodeCount();
// Puts a quit event in SDL's queue, as closing the window does; 1 when queued.
int32_t SdlPushQuitEvent();

// A virtual game controller, for the backend's tests: proves the controller
// mapping without hardware.  Attach gives 1 when SDL took it; it is then
// seen as plugged in at the backend's next look at its events.
int32_t SdlAttachVirtualController();
// Axis 0 is left-right, 1 up-down (-32768..32767); button 0 is the first.
int32_t SdlSetVirtualAxis(int32_t axis, int32_t value);
int32_t SdlSetVirtualButton(int32_t button, int32_t down);
int32_t SdlDetachVirtualController();
