// The bindings in the settings file: "key_ACTION = KEY [KEY]" and
// "button_ACTION = BUTTON" lines, "none" for nothing.
#include <string>
#include <vector>

#include "engine/bindings.h"
#include "shell/launch.h"

namespace {

std::string KeySetting(int32_t action) { return std::string("key_") + ActionSettingName(action); }

std::string ButtonSetting(int32_t action) { return std::string("button_") + ActionSettingName(action); }

int32_t SameKeys(const ActionBinding& a, const ActionBinding& b) {
    return a.keys[0] == b.keys[0] && a.keys[1] == b.keys[1];
}

// Writes one part of an action's binding (its keys or its button).  A line
// the file has is left as written while it still says what is bound, and
// so is a damaged one while the default it fell back to is still bound.
void WritePart(Settings* settings, const std::string& name, const ActionBinding& now,
               const ActionBinding& defaults, int32_t keys) {
    const int32_t atDefault = keys ? SameKeys(now, defaults) : now.button == defaults.button;
    const std::string* line = FindSetting(*settings, name);
    if (line) {
        ActionBinding read = now;
        const int32_t readable = keys ? ParseKeysText(*line, &read) : ParseButtonText(*line, &read);
        if (readable && (keys ? SameKeys(read, now) : read.button == now.button)) return;
        if (!readable && atDefault) return;
    } else if (atDefault) {
        return;
    }
    SetSetting(settings, name, keys ? KeysText(now) : ButtonText(now));
}

}  // namespace

int32_t BindingsFromSettings(const Settings& settings, std::vector<std::string>* problems) {
    ResetBindings();
    int32_t ok = 1;
    for (int32_t a = 0; a < ACT_COUNT; ++a) {
        const std::string keyName = KeySetting(a), buttonName = ButtonSetting(a);
        const std::string* keys = FindSetting(settings, keyName);
        if (keys && !ParseKeysText(*keys, &gBindings[a])) {
            ok = 0;
            if (problems)
                problems->push_back(keyName + " = " + *keys + ": not one or two key names; " +
                                    KeysText(gBindings[a]) + " kept");
        }
        const std::string* button = FindSetting(settings, buttonName);
        if (button && !ParseButtonText(*button, &gBindings[a])) {
            ok = 0;
            if (problems)
                problems->push_back(buttonName + " = " + *button + ": not a controller button; " +
                                    ButtonText(gBindings[a]) + " kept");
        }
    }
    return ok;
}

void BindingsToSettings(Settings* settings) {
    for (int32_t a = 0; a < ACT_COUNT; ++a) {
        const ActionBinding defaults = DefaultBinding(a);
        WritePart(settings, KeySetting(a), gBindings[a], defaults, 1);
        WritePart(settings, ButtonSetting(a), gBindings[a], defaults, 0);
    }
}
