// SDL scancodes to DirectInput key codes.  Scancodes name the physical key,
// as the DIK codes do, so the game's keys sit where they always did whatever
// the keyboard layout.
#include "platform/sdl/sdl_keys.h"

#include <SDL.h>

#include "platform/platform.h"

namespace {

// Key lookup runs through a table built from the list of pairs at compile time, so translating a
// scancode costs a range check and one array read; PlatReadKeyboard does this for each key held
// down. The remaining functions drive SDL from outside: one queues a quit event, the others work a
// virtual controller. Those share an index and an open handle, so attaching must come before
// setting an axis or button, and detaching clears both so that attaching can start over.
struct KeyPair {
    SDL_Scancode scancode;
    int32_t dik;
};

// The order of rows has no effect, since each lands at its own scancode. A scancode listed twice
// would keep its last row, and one not listed translates to 0.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1},
    {SDL_SCANCODE_2, DIK_2},
    {SDL_SCANCODE_3, DIK_3},
    {SDL_SCANCODE_4, DIK_4},
    {SDL_SCANCODE_5, DIK_5},
    {SDL_SCANCODE_6, DIK_6},
    {SDL_SCANCODE_7, DIK_7},
    {SDL_SCANCODE_8, DIK_8},
    {SDL_SCANCODE_9, DIK_9},
    {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_MINUS, DIK_MINUS},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK},
    {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q},
    {SDL_SCANCODE_W, DIK_W},
    {SDL_SCANCODE_E, DIK_E},
    {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_T, DIK_T},
    {SDL_SCANCODE_Y, DIK_Y},
    {SDL_SCANCODE_U, DIK_U},
    {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
    {SDL_SCANCODE_RETURN, DIK_RETURN},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A},
    {SDL_SCANCODE_S, DIK_S},
    {SDL_SCANCODE_D, DIK_D},
    {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G},
    {SDL_SCANCODE_H, DIK_H},
    {SDL_SCANCODE_J, DIK_J},
    {SDL_SCANCODE_K, DIK_K},
    {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE},
    {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_Z, DIK_Z},
    {SDL_SCANCODE_X, DIK_X},
    {SDL_SCANCODE_C, DIK_C},
    {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B},
    {SDL_SCANCODE_N, DIK_N},
    {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_COMMA, DIK_COMMA},
    {SDL_SCANCODE_PERIOD, DIK_PERIOD},
    {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_SPACE, DIK_SPACE},
    {SDL_SCANCODE_F1, DIK_F1},
    {SDL_SCANCODE_F2, DIK_F2},
    {SDL_SCANCODE_F3, DIK_F3},
    {SDL_SCANCODE_F4, DIK_F4},
    {SDL_SCANCODE_F5, DIK_F5},
    {SDL_SCANCODE_F6, DIK_F6},
    {SDL_SCANCODE_F7, DIK_F7},
    {SDL_SCANCODE_F8, DIK_F8},
    {SDL_SCANCODE_F9, DIK_F9},
    {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_F11, DIK_F11},
    {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_HOME, DIK_HOME},
    {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_LEFT, DIK_LEFT},
    {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_DOWN, DIK_DOWN},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT},
    {SDL_SCANCODE_DELETE, DIK_DELETE},
};

// Turns the list of pairs into an array indexed by scancode. Slots no row fills keep the 0 that
// means "no code".
struct KeyTable {
    uint8_t dik[SDL_NUM_SCANCODES] = {};
    constexpr KeyTable() {
        // DIK codes fit in one byte, which also keeps them inside the 256-entry array
        // PlatReadKeyboard indexes with them.
        for (const KeyPair& k : kKeys) dik[k.scancode] = static_cast<uint8_t>(k.dik);
    }
};

// Being constexpr, a row with a scancode past the end of the array stops the build.
constexpr KeyTable kTable;

}  // namespace

int32_t SdlScancodeToDik(int32_t scancode) {
    // The parameter is signed, so negative values need their own test before it is used as an
    // index.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return kTable.dik[scancode];
}

int32_t SdlScancodeOf(const char* keyName) { return static_cast<int32_t>(SDL_GetScancodeFromName(keyName)); }

int32_t SdlScancodeCount() { return SDL_NUM_SCANCODES; }

int32_t SdlPushQuitEvent() {
    SDL_Event e;
    // Clears the whole event, so no leftover stack bytes go into the queue with it.
    SDL_zero(e);
    e.type = SDL_QUIT;
    // SDL_PushEvent gives 0 when an event filter drops the event and a negative number on error;
    // both count as not queued.
    return SDL_PushEvent(&e) == 1 ? 1 : 0;
}

namespace {
// Device indexes start at 0, so -1 stands for nothing attached.
int gVirtualIndex = -1;
SDL_Joystick* gVirtualHandle = nullptr;  // held open so that values can be set
}  // namespace

int32_t SdlAttachVirtualController() {
    if (gVirtualIndex >= 0) return 1;
    // Called for its side effect; the result is ignored. Before PlatInit it starts nothing, and
    // the next check then gives 0.
    PlatJoystickAttached();  // the backend starts its controllers when first asked
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return 0;
    // Axis and button counts span SDL's controller enums, so their values serve directly as
    // indexes. There are no hats: the D-pad is reached through its buttons.
    gVirtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
    if (gVirtualIndex < 0) return 0;
    gVirtualHandle = SDL_JoystickOpen(gVirtualIndex);
    return gVirtualHandle ? 1 : 0;
}

int32_t SdlSetVirtualAxis(int32_t axis, int32_t value) {
    if (!gVirtualHandle) return 0;
    // The value must already fit 16 bits, as the cast wraps: 40000 would become -25536.
    return SDL_JoystickSetVirtualAxis(gVirtualHandle, axis, static_cast<Sint16>(value)) == 0 ? 1 : 0;
}

int32_t SdlSetVirtualButton(int32_t button, int32_t down) {
    if (!gVirtualHandle) return 0;
    return SDL_JoystickSetVirtualButton(gVirtualHandle, button, down ? 1 : 0) == 0 ? 1 : 0;
}

int32_t SdlDetachVirtualController() {
    if (gVirtualIndex < 0) return 0;
    int index = -1;
    // Its device index may have moved; find it by its handle.
    if (gVirtualHandle) {
        // The instance id stays with a device while indexes shift: attached at 1, it sits at 0
        // once device 0 is unplugged. It must be read before the handle is closed.
        SDL_JoystickID id = SDL_JoystickInstanceID(gVirtualHandle);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) index = i;
        SDL_JoystickClose(gVirtualHandle);
    }
    gVirtualHandle = nullptr;
    gVirtualIndex = -1;
    // With no matching device the index is still -1, and the result is 0 without asking SDL.
    return index >= 0 && SDL_JoystickDetachVirtual(index) == 0 ? 1 : 0;
}
