// The player's options and their defaults.
#include "state/options.h"

PlayerOptions gOptions = kDefaultOptions;

int32_t gFrameRateDefault = FRAME_RATE_CLASSIC;

void (*gOptionsChanged)() = nullptr;

int32_t ChosenFrameRate() {
    // Only -1 falls back to the default; 0 is a real choice (classic).
    return gOptions.frameRate == FRAME_RATE_UNSET ? gFrameRateDefault : gOptions.frameRate;
}

void ResetOptions() { gOptions = kDefaultOptions; }

const char* FrameRateSetting() {
    switch (gOptions.frameRate) {
    case FRAME_RATE_DISPLAY:
        return "display";
    case FRAME_RATE_CLASSIC:
        return "classic";
    default:
        // Unset gives null, and so does a rate set as a number, such as 60.
        return nullptr;
    }
}
