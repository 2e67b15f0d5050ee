// The game shell: start-up, the main loop, level set-up and life loss,
// shut-down, the logos, the intro, the ending and the credits.
#pragma once

#include <cstdint>

int32_t GameMain();
int32_t InitGame();
int32_t ShutDownGame();

// Sets up gLevel for a new or loaded game (the start values already set).
int32_t SetUpLevel();

int32_t ShowQvLogo();
int32_t ShowKrLogo();
int32_t PlayIntro();
int32_t WaitOrSkip(int32_t track);
int32_t PlayEnding();
int32_t ShowCredits();
