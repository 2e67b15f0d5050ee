// The action table, its defaults and the binding rules.
#include "engine/bindings.h"

#include <vector>

#include "engine/input.h"
#include "platform/platform.h"

// Turns player actions into key and controller state through a constant table and a live copy of
// its bindings. The table holds each action's names, the screens that read it and its defaults;
// gBindings starts as those defaults and is what the bind, unbind and held functions work on.
// Binding a key or button first takes it from actions read on a common screen, so a press there
// has one meaning. The text functions work on a binding passed in, so storing a parsed one in
// gBindings is up to the caller.
ActionBinding gBindings[ACT_COUNT];

namespace {

// Where an action is read.  Two actions may share a key only when no
// screen reads both (Enter toggles the view in play and confirms in the
// menus).
enum : int32_t {
    ON_PLAY = 1,    // the game's tick
    ON_MENUS = 2,   // menus, pages, pickers, the card round, the name entry
    ON_PROMPT = 4,  // a yes-or-no question
};

struct ActionInfo {
    const char* setting;
    const char* label;
    int32_t screens;  // ON_ bits
    ActionBinding binding;
};

constexpr int32_t kNone = BIND_NO_BUTTON;

// Rows stand in ACT_ order because the action number indexes the table directly; a row out of
// place would give its names and defaults to another action.
const ActionInfo kActions[ACT_COUNT] = {
    {"left", "Left", ON_PLAY | ON_MENUS, {{DIK_LEFT, 0}, PAD_DPLEFT}},
    {"right", "Right", ON_PLAY | ON_MENUS, {{DIK_RIGHT, 0}, PAD_DPRIGHT}},
    {"up", "Up", ON_PLAY | ON_MENUS, {{DIK_UP, 0}, PAD_DPUP}},
    {"down", "Down", ON_PLAY | ON_MENUS, {{DIK_DOWN, 0}, PAD_DPDOWN}},
    {"blast", "Blast", ON_PLAY, {{DIK_SPACE, 0}, PAD_A}},
    {"view", "View", ON_PLAY, {{DIK_RETURN, 0}, PAD_X}},
    {"minimap", "Minimap", ON_PLAY, {{DIK_M, 0}, PAD_Y}},
    {"pause", "Pause", ON_PLAY, {{DIK_P, 0}, PAD_START}},
    {"sound", "Sound", ON_PLAY, {{DIK_S, 0}, PAD_RIGHTSTICK}},
    {"save", "Save", ON_PLAY, {{DIK_F1, 0}, PAD_LEFTSHOULDER}},
    {"screenshot", "Screenshot", ON_PLAY, {{DIK_F2, 0}, PAD_RIGHTSHOULDER}},
    {"back", "Back", ON_PLAY | ON_MENUS, {{DIK_ESCAPE, 0}, PAD_BACK}},
    {"confirm", "Confirm", ON_MENUS, {{DIK_RETURN, 0}, PAD_A}},
    {"yes", "Yes", ON_PROMPT, {{DIK_Y, 0}, PAD_A}},
    {"no", "No", ON_PROMPT, {{DIK_N, 0}, PAD_B}},
};

constexpr int32_t kStickThreshold = 125;  // of -256..256, as the game's tick reads it

int32_t ValidAction(int32_t action) { return action >= 0 && action < ACT_COUNT; }

// Tests for a common ON_ bit: View (1) and Confirm (2) give 0, while Back (3) meets both. The
// indexes are not checked here, so callers validate them first.
int32_t ShareAScreen(int32_t a, int32_t b) { return (kActions[a].screens & kActions[b].screens) != 0; }

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    // The added space ends the last word, so it is stored by the same branch as the others. Runs
    // of separators yield no empty words: "LEFT, UP" gives two.
    for (char c : text + " ") {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

int32_t IsNone(const std::string& word) { return word == "none" || word == "NONE" || word == "None" ? 1 : 0; }

// Fills gBindings during static initialisation. Left zeroed, every action would be on button 0,
// which counts as a real button, not as none.
struct BindingsAtStart {
    BindingsAtStart() { ResetBindings(); }
} gBindingsAtStart;

}  // namespace

ActionBinding DefaultBinding(int32_t action) {
    if (!ValidAction(action)) return ActionBinding{{0, 0}, kNone};
    return kActions[action].binding;
}

void ResetBindings() {
    for (int32_t a = 0; a < ACT_COUNT; ++a) gBindings[a] = kActions[a].binding;
}

int32_t BindingsAreDefault() {
    for (int32_t a = 0; a < ACT_COUNT; ++a) {
        const ActionBinding& now = gBindings[a];
        const ActionBinding& was = kActions[a].binding;
        // Slots are compared in order, so the same two keys swapped count as a change.
        if (now.keys[0] != was.keys[0] || now.keys[1] != was.keys[1] || now.button != was.button) return 0;
    }
    return 1;
}

const char* ActionSettingName(int32_t action) {
    return ValidAction(action) ? kActions[action].setting : nullptr;
}

const char* ActionLabel(int32_t action) { return ValidAction(action) ? kActions[action].label : nullptr; }

int32_t BindKey(int32_t action, int32_t slot, int32_t key, int32_t* movedFrom) {
    if (movedFrom) *movedFrom = -1;
    // Checked before anything is cleared, so a refused call leaves every binding as it was.
    if (!ValidAction(action) || slot < 0 || slot >= BIND_KEYS || !PlatKeyName(key)) return 0;
    for (int32_t a = 0; a < ACT_COUNT; ++a) {
        if (!ShareAScreen(a, action)) continue;
        for (int32_t s = 0; s < BIND_KEYS; ++s) {
            // The action's own other slot is visited too, so a key never fills both slots; that
            // move is not reported. Binding Enter to Pause takes it from View but leaves Confirm
            // alone. If several actions lose the key, movedFrom names the last.
            if (gBindings[a].keys[s] != key || (a == action && s == slot)) continue;
            gBindings[a].keys[s] = 0;
            if (a != action && movedFrom) *movedFrom = a;
        }
    }
    gBindings[action].keys[slot] = key;
    return 1;
}

int32_t BindButton(int32_t action, int32_t button, int32_t* movedFrom) {
    if (movedFrom) *movedFrom = -1;
    if (!ValidAction(action) || button < 0 || button >= PAD_BUTTONS) return 0;
    for (int32_t a = 0; a < ACT_COUNT; ++a) {
        // The action itself is skipped, as its single button is overwritten below. Giving PAD_A to
        // Pause takes it from Blast, while Confirm and Yes keep it.
        if (a == action || !ShareAScreen(a, action) || gBindings[a].button != button) continue;
        gBindings[a].button = kNone;
        if (movedFrom) *movedFrom = a;
    }
    gBindings[action].button = button;
    return 1;
}

void UnbindKey(int32_t action, int32_t slot) {
    if (ValidAction(action) && slot >= 0 && slot < BIND_KEYS) gBindings[action].keys[slot] = 0;
}

void UnbindButton(int32_t action) {
    if (ValidAction(action)) gBindings[action].button = kNone;
}

std::string MovedText(const char* what, int32_t action, int32_t movedFrom) {
    std::string text =
        std::string(what ? what : "") + " now " + (ActionLabel(action) ? ActionLabel(action) : "");
    // With movedFrom at -1 the text ends after the label, as in "ENTER now Confirm".
    if (ValidAction(movedFrom)) text += std::string(" (was ") + ActionLabel(movedFrom) + ")";
    return text;
}

int32_t ActionKeyHeld(int32_t action) {
    if (!ValidAction(action)) return 0;
    for (int32_t key : gBindings[action].keys)
        if (key > 0 && key < 256 && gKeyState[key]) return 1;
    return 0;
}

int32_t ActionButtonHeld(int32_t action) {
    if (!ValidAction(action) || !gJoystickAcquired) return 0;
    const int32_t button = gBindings[action].button;
    return button >= 0 && button < PAD_BUTTONS && gJoyState.rgbButtons[button] ? 1 : 0;
}

int32_t ActionHeld(int32_t action) { return ActionKeyHeld(action) || ActionPadHeld(action) ? 1 : 0; }

// The stick belongs to the four direction actions whatever button they are bound to, so unbinding
// the button does not silence it. The threshold itself counts: lX of -125 is left, -124 is not.
int32_t ActionPadHeld(int32_t action) {
    if (ActionButtonHeld(action)) return 1;
    if (!gJoystickAcquired) return 0;
    switch (action) {
    case ACT_LEFT:
        return gJoyState.lX <= -kStickThreshold;
    case ACT_RIGHT:
        return gJoyState.lX >= kStickThreshold;
    case ACT_UP:
        return gJoyState.lY <= -kStickThreshold;
    case ACT_DOWN:
        return gJoyState.lY >= kStickThreshold;
    default:
        return 0;
    }
}

std::string KeysText(const ActionBinding& binding) {
    std::string text;
    for (int32_t key : binding.keys) {
        const char* name = key ? PlatKeyName(key) : nullptr;
        // Empty slots leave no mark, so a key held only in slot 1 reads back into slot 0.
        if (!name) continue;
        if (!text.empty()) text += ' ';
        text += name;
    }
    return text.empty() ? "none" : text;
}

std::string ButtonText(const ActionBinding& binding) {
    const char* name = PlatPadButtonName(binding.button);
    return name ? name : "none";
}

int32_t ParseKeysText(const std::string& text, ActionBinding* binding) {
    const std::vector<std::string> words = Words(text);
    if (words.size() == 1 && IsNone(words[0])) {
        binding->keys[0] = binding->keys[1] = 0;
        return 1;
    }
    // Empty text is refused rather than taken as no keys; clearing both slots needs the word none.
    if (words.empty() || words.size() > BIND_KEYS) return 0;
    // Gathered in a local array so that an unknown second name leaves the binding untouched.
    int32_t keys[BIND_KEYS] = {0, 0};
    for (size_t i = 0; i < words.size(); ++i) {
        keys[i] = PlatKeyByName(words[i].c_str());
        if (!keys[i]) return 0;
    }
    // A key named twice is kept once: "LEFT LEFT" gives LEFT and an empty slot.
    if (keys[0] == keys[1]) keys[1] = 0;
    binding->keys[0] = keys[0];
    binding->keys[1] = keys[1];
    return 1;
}

int32_t ParseButtonText(const std::string& text, ActionBinding* binding) {
    const std::vector<std::string> words = Words(text);
    if (words.size() != 1) return 0;
    // Handled before the lookup, since the negative value for no button would be refused below.
    if (IsNone(words[0])) {
        binding->button = kNone;
        return 1;
    }
    const int32_t button = PlatPadButtonByName(words[0].c_str());
    if (button < 0) return 0;
    binding->button = button;
    return 1;
}
