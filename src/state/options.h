// The player's options: what the options page changes and the settings file
// keeps.  Every default is the game as it always was.
#pragma once

#include <cstdint>

// The picture rate the player chose.
enum : int32_t {
    FRAME_RATE_UNSET = -1,   // not chosen: the game's own default
    FRAME_RATE_CLASSIC = 0,  // the game's own 25 pictures a second
    FRAME_RATE_DISPLAY = 1,  // as many as the display shows
};

struct PlayerOptions {
    int32_t frameRate;        // a FRAME_RATE_ value, or from 2 on that many pictures a second
    int32_t musicVolume;      // 0..100 %
    int32_t effectsVolume;    // 0..100 %
    int32_t reducedFlashing;  // 1: the blast's flash and the tunnel's shimmer drawn calmly
    int32_t showStatus;       // 1: the score and the lives drawn during play
};

// The options as the game always was: the volumes at 100 %, the rest off.
inline constexpr PlayerOptions kDefaultOptions = {FRAME_RATE_UNSET, 100, 100, 0, 0};

extern PlayerOptions gOptions;

// Every option back to its default (the volumes at 100 %, the rest off).
void ResetOptions();
// The picture rate the game uses while the player has chosen none (the
// display's for the game, one picture a tick for the script runner); the
// launch sets it.
extern int32_t gFrameRateDefault;
// The picture rate in use by the player's option: his choice, else
// gFrameRateDefault.
int32_t ChosenFrameRate();
// The picture rate as the settings file names it: "display", "classic", or
// null while it was not chosen.
const char* FrameRateSetting();

// Called after the options page changed something, so that the change is
// kept at once (the launch sets it to write the settings file); null: none.
extern void (*gOptionsChanged)();
