// Waits that sleep and give way to a closed window, the full-screen picture
// and the wipe: shared by the shell's sequences, the level set-up and the
// screens between levels.
#pragma once

#include <cstdint>

#include "engine/bitmap.h"

// 1 once the player has closed the window; lets the platform take in the
// window's events first, so that it can be polled from any wait.
int32_t QuitPending();

// Sleeps ms milliseconds in short slices; returns early (0) once the window
// was closed, else 1.
int32_t ShellSleep(uint32_t ms);
// Waits until a sound has stopped playing (an empty slot counts as stopped),
// polling every few milliseconds; 0 when the window was closed first.
int32_t WaitSoundEnd(int32_t id);
// Plays a sound once and waits for its end.
int32_t PlayAndWait(int32_t id);
// The square wipe, left out once the window was closed (the game is
// leaving and the wipe would only hold it up).
void ShellWipe();
// Draws a full-screen picture opaque into the back buffer.
void DrawToBackBuffer(BitmapImage* image);
// Clears the back buffer to black.
void ClearBackBuffer();
// Creates image (width x height at x, y), reads the file into the shared
// BitmapFile, copies it in and unloads the file; 0 at the first failure.
int32_t LoadPicture(BitmapImage* image, const char* name, int32_t x, int32_t y, int32_t width,
                    int32_t height);
