// Keyboard and joystick, polled into gKeyState and gJoyState.
#include "engine/input.h"

#include <cstring>

uint8_t gKeyState[256];
DIJOYSTATE gJoyState;
int32_t gJoystickAcquired = 0;

namespace {

int32_t gInputOpen = 0;       // InitInput has run
int32_t gKeyboardOpen = 0;    // the keyboard is ready to be read
int32_t gJoystickOpen = 0;    // a joystick was found and set up
int32_t gJoystickWanted = 0;  // InitJoystick ran: a controller plugged in later is taken up
int32_t gJoyMinX = -256, gJoyMaxX = 256, gJoyMinY = -256, gJoyMaxY = 256;

}  // namespace

int32_t InitInput() {
    // The platform's input is always there; the message stays for a machine
    // that has none.
    gInputOpen = 1;
    return 1;
}

int32_t InitKeyboard() {
    if (!gInputOpen) {
        PlatMessageBox("Unable to create keyboard.");
        return 0;
    }
    gKeyboardOpen = 1;
    return 1;
}

int32_t InitJoystick(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY) {
    if (!gInputOpen) return 0;
    gJoyMinX = minX;
    gJoyMaxX = maxX;
    gJoyMinY = minY;
    gJoyMaxY = maxY;
    gJoystickWanted = 1;
    // No controller: the game stays keyboard-only, silently, until one is
    // plugged in (PollController).
    if (!PlatJoystickAttached()) return 0;
    gJoystickOpen = 1;
    gJoystickAcquired = 1;
    return 1;
}

int32_t ReadKeyboard() {
    if (!gKeyboardOpen) {
        std::memset(gKeyState, 0, sizeof gKeyState);
        return 0;
    }
    // A failed read keeps the previous frame's keys.
    uint8_t keys[256];
    if (!PlatReadKeyboard(keys)) return 0;
    std::memcpy(gKeyState, keys, sizeof gKeyState);
    return 1;
}

int32_t ReadJoystick() {
    if (!gJoystickAcquired) return 0;
    PlatJoystick joy;
    if (!gJoystickOpen || !PlatReadJoystick(&joy, gJoyMinX, gJoyMaxX, gJoyMinY, gJoyMaxY)) {
        // The controller is gone (unplugged): nothing is pushed.  It is read
        // again as soon as it is back.
        std::memset(&gJoyState, 0, sizeof gJoyState);
        return 0;
    }
    std::memset(&gJoyState, 0, sizeof gJoyState);
    gJoyState.lX = joy.x;
    gJoyState.lY = joy.y;
    std::memcpy(gJoyState.rgbButtons, joy.buttons, sizeof gJoyState.rgbButtons);
    return 1;
}

int32_t PollController() {
    if (!gJoystickWanted) return gJoystickAcquired;
    const int32_t attached = PlatJoystickAttached();
    if (attached && !gJoystickAcquired) {
        gJoystickOpen = 1;
        gJoystickAcquired = 1;
    } else if (!attached && gJoystickAcquired) {
        gJoystickOpen = 0;
        gJoystickAcquired = 0;
        std::memset(&gJoyState, 0, sizeof gJoyState);
    }
    return gJoystickAcquired;
}

int32_t ReadControls() {
    const int32_t keyboard = ReadKeyboard();
    if (PollController()) ReadJoystick();
    return keyboard;
}

void ReleaseKeyboard() { gKeyboardOpen = 0; }

void ReleaseJoystick() {
    gJoystickOpen = 0;
    gJoystickAcquired = 0;
    gJoystickWanted = 0;
}

void ShutdownInput() { gInputOpen = 0; }
