// The bindings and the player's options in the settings file:
// "key_ACTION = KEY [KEY]" and "button_ACTION = BUTTON" lines ("none" for
// nothing), frame_rate, music_volume, effects_volume, reduced_flashing and
// show_status.
#include <string>
#include <vector>

#include "engine/bindings.h"
#include "shell/launch.h"
#include "state/options.h"

namespace {

// Loading and saving both build the setting's name here, so a changed prefix would orphan the
// lines already in players' files.
std::string KeySetting(int32_t action) { return std::string("key_") + ActionSettingName(action); }

std::string ButtonSetting(int32_t action) { return std::string("button_") + ActionSettingName(action); }

// Order counts: the same two keys swapped compare as different, so a swap is written out.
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
        // Parsed into a copy, so checking the line can't disturb the live binding; only the part
        // being written is compared afterwards.
        ActionBinding read = now;
        const int32_t readable = keys ? ParseKeysText(*line, &read) : ParseButtonText(*line, &read);
        if (readable && (keys ? SameKeys(read, now) : read.button == now.button)) return;
        // A damaged line whose action is no longer at its default falls through and is replaced
        // below.
        if (!readable && atDefault) return;
    } else if (atDefault) {
        return;
    }
    SetSetting(settings, name, keys ? KeysText(now) : ButtonText(now));
}

// One row per plain number setting. The member pointer lets the same table read from and write to
// gOptions and look up the default in kDefaultOptions.
struct NumberOption {
    const char* key;
    int32_t PlayerOptions::*field;
    // Both ends are allowed, as the message for a bad value says.
    int32_t lo, hi;
};

constexpr NumberOption kNumberOptions[] = {
    {"music_volume", &PlayerOptions::musicVolume, 0, 100},
    {"effects_volume", &PlayerOptions::effectsVolume, 0, 100},
    {"reduced_flashing", &PlayerOptions::reducedFlashing, 0, 1},
    {"show_status", &PlayerOptions::showStatus, 0, 1},
};

}  // namespace

// Returns 1 when each line found could be read, 0 otherwise. A bad line doesn't stop the rest from
// loading, and problems may be null.
int32_t OptionsFromSettings(const Settings& settings, std::vector<std::string>* problems) {
    // Must come first: a setting with no line is skipped below and would otherwise keep its value
    // from before the load.
    ResetOptions();
    int32_t ok = 1;
    auto complain = [&](const std::string& key, const std::string& value, const std::string& what) {
        ok = 0;
        if (problems) problems->push_back(key + " = " + value + ": " + what + "; the default kept");
    };
    for (const NumberOption& o : kNumberOptions) {
        const std::string* v = FindSetting(settings, o.key);
        if (v && !ReadNumber(*v, o.lo, o.hi, &(gOptions.*o.field)))
            complain(o.key, *v,
                     "not a whole number from " + std::to_string(o.lo) + " to " + std::to_string(o.hi));
    }
    if (const std::string* v = FindSetting(settings, "frame_rate")) {
        if (!ReadFrameRate(*v, &gOptions.frameRate))
            complain("frame_rate", *v, "not display, classic or a number from 2 to 1000");
    }
    return ok;
}

void OptionsToSettings(Settings* settings) {
    const PlayerOptions& now = gOptions;
    const PlayerOptions& defaults = kDefaultOptions;
    for (const NumberOption& o : kNumberOptions) {
        const int32_t value = now.*o.field;
        const std::string* line = FindSetting(*settings, o.key);
        int32_t read = 0;
        const int32_t readable = line && ReadNumber(*line, o.lo, o.hi, &read);
        // A readable line with another number is overwritten even when the option is back at its
        // default. With 40 in the file and a default in use, the default is written out, since the
        // old line would bring 40 back.
        if (readable && read == value) continue;                // it says so already, as written
        if (!readable && value == defaults.*o.field) continue;  // none or damaged: the default is in use
        SetSetting(settings, o.key, std::to_string(value));
    }
    const char* named = FrameRateSetting();
    // Empty when there is neither a name nor a number above FRAME_RATE_DISPLAY; the file is then
    // left alone.
    const std::string rate = named                                ? named
                             : now.frameRate > FRAME_RATE_DISPLAY ? std::to_string(now.frameRate)
                                                                  : std::string();
    const std::string* line = FindSetting(*settings, "frame_rate");
    // Compared as text, with no test for the default: a missing, damaged or differently spelled
    // line is set to this text.
    if (!rate.empty() && (!line || *line != rate)) SetSetting(settings, "frame_rate", rate);
}
int32_t BindingsFromSettings(const Settings& settings, std::vector<std::string>* problems) {
    ResetBindings();
    int32_t ok = 1;
    for (int32_t a = 0; a < ACT_COUNT; ++a) {
        const std::string keyName = KeySetting(a), buttonName = ButtonSetting(a);
        const std::string* keys = FindSetting(settings, keyName);
        // Keys and button are parsed separately into the same binding, so a bad key line doesn't
        // cost the action its button. The message is built from the binding after the failed
        // parse, so "kept" relies on the parser leaving it unchanged on failure.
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
        // Passed along so that an untouched action without a line adds none to the file.
        const ActionBinding defaults = DefaultBinding(a);
        WritePart(settings, KeySetting(a), gBindings[a], defaults, 1);
        WritePart(settings, ButtonSetting(a), gBindings[a], defaults, 0);
    }
}
