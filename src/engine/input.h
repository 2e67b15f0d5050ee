// Keyboard and joystick, read into two records the game inspects directly.
#pragma once

#include <cstdint>

#include "platform/platform.h"  // the DIK_ key codes

// The joystick's state as the game reads it.  The record keeps the layout and
// name of the DirectInput joystick state the game's design was written
// against; the platform's controller fills lX, lY and rgbButtons.
struct DIJOYSTATE {
    int32_t lX, lY, lZ;      // axes: lX, lY in the range InitJoystick set; lZ unused
    int32_t lRx, lRy, lRz;   // unused (0)
    int32_t rglSlider[2];    // unused (0)
    uint32_t rgdwPOV[4];     // unused (0)
    uint8_t rgbButtons[32];  // 0x80 while a button is held
};
static_assert(sizeof(DIJOYSTATE) == 80, "DIJOYSTATE is 80 bytes");

// Every key by DIK code as the last ReadKeyboard found it: 0x80 held, 0 not.
extern uint8_t gKeyState[256];
// The joystick as the last ReadJoystick found it (all 0 when none is attached).
extern DIJOYSTATE gJoyState;
extern int32_t gJoystickAcquired;  // 1 while a joystick set up by InitJoystick is read

// Opens the input devices.  Returns 1.
int32_t InitInput();
// Makes the keyboard readable; 0 after a message box when InitInput has not run.
int32_t InitKeyboard();
// Sets up an attached joystick with its axes scaled to the ranges given;
// 0 (silently) when none is attached.  From then on PollController takes
// up a controller plugged in later.
int32_t InitJoystick(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY);
// Fills gKeyState with the keys held now; a failed read keeps the old state.
int32_t ReadKeyboard();
// Fills gJoyState; 0 with gJoyState cleared when the joystick is gone.
int32_t ReadJoystick();
// Takes up a controller plugged in since the last call and lets go of one
// that was unplugged (gJoyState then reads all clear), once InitJoystick
// has run.  Returns gJoystickAcquired.
int32_t PollController();
// The keyboard, and the controller when one is plugged in: what every
// screen outside play reads.  Returns ReadKeyboard's result.
int32_t ReadControls();
// Stop reading the keyboard (gKeyState then reads all clear) or the joystick.
void ReleaseKeyboard();
void ReleaseJoystick();
// Closes the input devices.
void ShutdownInput();
