// Short texts written straight onto a surface with the game's screen font
// (engine/font.h): proportional, outlined in a dark shade of the ink.
#pragma once

#include <cstdint>

#include "engine/display.h"

// A colour as 0x00BBGGRR, under the name the game's design gives it.
typedef uint32_t COLORREF;

// Draws text at (x, y) (its top left) in colour, transparent background.
// Returns 1, or 0 for a null surface.
int32_t DrawScreenText(const char* text, int32_t x, int32_t y, COLORREF colour, Surface* surface);
// The width in pixels DrawScreenText advances over the text; a line is about
// 13 pixels high, its baseline 10 rows under y.
int32_t ScreenTextWidth(const char* text);
// The colour a COLORREF gives in the display's format.
uint16_t ColourFromRef(COLORREF colour);
// A prompt over the picture on surface: the lines centred on the screen one
// under the other (each line centred), on one dark translucent band as wide
// as the widest line with a small margin.  Drawn once per prompt: the band
// darkens what lies under it each time.  Returns 1, or 0 for a null surface.
int32_t DrawScreenPrompt(const char* const* lines, int32_t count, COLORREF colour, Surface* surface);
// Where DrawScreenPrompt puts its band for those lines on a surface of that
// size (left, top, right, bottom; right and bottom outside).
Rect ScreenPromptBand(const char* const* lines, int32_t count, int32_t width, int32_t height);
