// Keyboard and joystick, read into two records the game inspects directly.
#pragma once

#include <cstdint>

#include "platform/platform.h"  // the DIK_ key codes

struct DIJOYSTATE {
    int32_t lX, lY, lZ;
    int32_t lRx, lRy, lRz;
    int32_t rglSlider[2];
    uint32_t rgdwPOV[4];
    uint8_t rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80, "DIJOYSTATE is 80 bytes");

extern uint8_t gKeyState[256];
extern DIJOYSTATE gJoyState;
extern int32_t gJoystickAcquired;

int32_t InitInput();
int32_t InitKeyboard();
int32_t InitJoystick(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY);
int32_t ReadKeyboard();
int32_t ReadJoystick();
void ReleaseKeyboard();
void ReleaseJoystick();
void ShutdownInput();
