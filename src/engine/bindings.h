// The player's actions and the keys and controller button bound to each.
//
// Every screen asks for an action (ACT_CONFIRM, ACT_LEFT...) instead of a
// fixed key: it is held when one of its two keys is held in gKeyState or
// its button in gJoyState.  The defaults are the game's own keys; the
// controller's defaults are the cross for the directions, A to blast and
// confirm, Start to pause and Back to leave.
#pragma once

#include <cstdint>
#include <string>

// The actions a player has.
enum : int32_t {
    ACT_LEFT = 0,
    ACT_RIGHT = 1,
    ACT_UP = 2,
    ACT_DOWN = 3,
    ACT_BLAST = 4,
    ACT_VIEW = 5,  // the overhead map or the 3D view
    ACT_MINIMAP = 6,
    ACT_PAUSE = 7,
    ACT_SOUND = 8,
    ACT_SAVE = 9,
    ACT_SCREENSHOT = 10,
    ACT_BACK = 11,  // leave a page, cancel a picker; in play, back to the menu
    ACT_CONFIRM = 12,
    ACT_YES = 13,  // the answers to a question
    ACT_NO = 14,
    ACT_COUNT = 15,
};

enum : int32_t {
    BIND_KEYS = 2,        // keys an action can have
    BIND_NO_BUTTON = -1,  // the button of an action without one
};

// What one action is bound to: DIK codes (0 for none) and a PAD_ button.
struct ActionBinding {
    int32_t keys[BIND_KEYS];
    int32_t button;  // a PAD_ number or BIND_NO_BUTTON
};

// The bindings in use, by action.
extern ActionBinding gBindings[ACT_COUNT];

// The game's own bindings for action.
ActionBinding DefaultBinding(int32_t action);
// Every action back to its defaults.
void ResetBindings();
// 1 when every action has its default binding.
int32_t BindingsAreDefault();

// The action's name in the settings file ("left", "screenshot"), or null.
const char* ActionSettingName(int32_t action);
// The action's name as a page shows it ("Left", "Screenshot"), or null.
const char* ActionLabel(int32_t action);

// Binds key (a DIK code) as key slot 0 or 1 of action.  When another action
// that is read on the same screens holds the key, it loses it: *movedFrom
// (may be null) receives that action, else -1.  Returns 1, or 0 for an
// action, slot or key out of range.
int32_t BindKey(int32_t action, int32_t slot, int32_t key, int32_t* movedFrom);
// The same for the action's button (a PAD_ number).
int32_t BindButton(int32_t action, int32_t button, int32_t* movedFrom);
// Clears key slot 0 or 1, or the button, of action.
void UnbindKey(int32_t action, int32_t slot);
void UnbindButton(int32_t action);
// The words telling that key (or button) moved to action from another:
// "ENTER now Confirm (was View)".
std::string MovedText(const char* what, int32_t action, int32_t movedFrom);

// 1 while one of the action's keys is held in gKeyState.
int32_t ActionKeyHeld(int32_t action);
// 1 while the action's button is held in gJoyState and a controller is read.
int32_t ActionButtonHeld(int32_t action);
// 1 while the action is held on the controller: its button or, for the
// four directions, the stick (pushed away is up).
int32_t ActionPadHeld(int32_t action);
// 1 while the action is held by a key or on the controller.
int32_t ActionHeld(int32_t action);

// The settings file's text of the keys ("LEFT", "RETURN NUMPADENTER",
// "none") and of the button ("DPLEFT", "none").
std::string KeysText(const ActionBinding& binding);
std::string ButtonText(const ActionBinding& binding);
// Reads those texts into binding; 1, or 0 (binding unchanged) when the text
// names no key or button, or too many.
int32_t ParseKeysText(const std::string& text, ActionBinding* binding);
int32_t ParseButtonText(const std::string& text, ActionBinding* binding);
