// The display device and its surfaces.
//
// Surfaces are plain records of 16-bit pixels in the display's format.  The
// primary surface is what the player sees; the back buffer is where a frame
// is drawn; FlipDisplay exchanges the two, as a page flip does, and shows the
// new primary.  Anything written to the primary (a copy, an unlock, text)
// shows at once.  Rows are stepped by the pitch in bytes, never by the width.
#pragma once

#include <cstdint>

// The game's screen, in pixels: the full-screen mode and every full-screen picture.
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

// A rectangle of pixels: left and top inside, right and bottom one past the edge.
struct Rect {
    int32_t left, top, right, bottom;
};

// A picture in memory in the display's pixel format (the primary, the back
// buffer, map surfaces, BOB frames).
struct Surface {
    uint16_t* pixels;  // first pixel
    int32_t width, height;
    int32_t pitch;     // bytes from one row to the next (>= 2 * width)
    int32_t colorKey;  // 1: black is the source colour key
    int32_t locked;    // 1 while locked
    int32_t primary;   // 1 for the primary surface
    int32_t lost;      // 1 when its memory was lost (restored by RestoreAllSurfaces)
};

// Memory caps of CreateOffscreenSurface (every caller passes system memory).
enum : uint32_t { SURF_SYSTEM_MEMORY = 0x800 };

// Results of IsLost.  DDERR_SURFACELOST keeps the name the game's design
// gives a surface whose memory is gone; here only a test can lose one.
enum : int32_t { SURF_OK = 0, DDERR_SURFACELOST = 1 };

// --- module state ----------------------------------------------------------
extern Surface* gPrimarySurface;  // the picture on the screen
extern Surface* gBackSurface;     // where the next frame is drawn (its rows padded)
// Size and depth the display was opened with (640 x 480, 16 bits).
extern int32_t gScreenWidth, gScreenHeight, gScreenBpp;
extern uint32_t gPicturesShown;  // pictures presented so far (a count that only grows)
// The back buffer's pixels and pitch while locked (LockBackBuffer), else null and 0.
extern uint16_t* gBackBufferPixels;
extern int32_t gBackBufferPitch;
// The primary's pixels and pitch while locked (LockPrimary), else null and 0.
extern uint16_t* gPrimaryPixels;
extern int32_t gPrimaryPitch;
extern int32_t gPixelFormat555;  // 1: pixels are 5-5-5, 0: 5-6-5
// Bit positions of the red, green and blue fields in a pixel, and the green
// and blue masks, for the display's format.
extern uint32_t gRedShift, gGreenShift, gBlueShift;
extern uint32_t gGreenMask, gBlueMask;
// gShadeTable[level][pixel]: the pixel darkened to shade level 0..31 (0 the darkest).
extern uint16_t gShadeTable[32][65536];

// --- surface operations ------------------------------------------------------
// A surface of width x height; extraPitchBytes pads each row (tests use it to
// show that writers step by the pitch).  Black is its colour key.
Surface* CreateSurface(int32_t width, int32_t height, int32_t extraPitchBytes);
// Frees a surface and its pixels; a null or already freed surface is ignored.
void ReleaseSurface(Surface* surface);
// How many surfaces are alive (made and not released): none once the game
// has shut down.
int32_t LiveSurfaceCount();
// Unclipped 1:1 copy of srcRect of src to (x, y) of dst; a rectangle that does
// not fit inside either surface copies nothing and returns 0.  With
// useColorKey, black source pixels are skipped.
int32_t BltFast(Surface* dst, int32_t x, int32_t y, Surface* src, const Rect* srcRect, int32_t useColorKey);
// Copy of srcRect (whole src when null) to dstRect (whole dst when null),
// stretched or shrunk when the sizes differ.  Rectangles outside a surface
// copy nothing and return 0.
int32_t Blt(Surface* dst, const Rect* dstRect, Surface* src, const Rect* srcRect);
// Fills the whole surface with one 16-bit colour.
int32_t BltColorFill(Surface* dst, uint16_t colour);
// DDERR_SURFACELOST when the surface's memory was lost, else SURF_OK.
int32_t IsLost(Surface* surface);
// Gives every lost surface its memory back (contents undefined).
int32_t RestoreAllSurfaces();
// Hands the screen to a dialog drawn by the game over the current picture.
// The name is the game design's; the screen always stays with the game, so
// it only returns 1.
int32_t FlipToGDISurface();
// Shows the primary surface as it stands now.
void PresentPrimary();

// --- display device ------------------------------------------------------------
// Opens the screen and makes the primary surface and the back buffer, then
// learns the pixel format and builds the shade table; 0 after a message box.
int32_t OpenDisplay(int32_t width, int32_t height, int32_t bpp);
// Releases the primary and the back buffer and closes the screen.  Returns 1.
int32_t CloseDisplay();
// Sets gPixelFormat555 and the shifts and masks from the screen's format.
void DetectPixelFormat();
// Fills gShadeTable for the current pixel format.
void BuildShadeTable();
// A plain surface of width x height; caps is always SURF_SYSTEM_MEMORY.
Surface* CreateOffscreenSurface(int32_t width, int32_t height, uint32_t caps);
// A screen-sized plain surface (a page's frame, a wipe's step); null when
// there is no memory for it.
Surface* CreateScreenSurface();
// A screen-sized copy of what the primary surface shows now, for a page
// drawn over it to draw on and put back; null without a screen or memory.
Surface* CopyOfScreen();
// Shows the back buffer: its pixels and the primary's change places and the
// new primary is presented.  0 while either buffer is locked.
int32_t FlipDisplay();
// The same without waiting out the rest of the display's refresh, for a
// caller that sleeps to each picture's time itself.
int32_t FlipDisplayNow();
// The page flip alone: the back buffer becomes the primary, not yet shown
// (the screen keeps the picture on it until the next present).
int32_t FlipDisplayUnshown();
// Fills a surface with a colour of five-bit components.
int32_t FillSurface(Surface* surface, int32_t red, int32_t green, int32_t blue);
// A surface's pixels for writing, with its pitch in *pitchOut.
uint16_t* LockSurface(Surface* surface, int32_t* pitchOut);
// Ends a lock; an unlocked primary is shown at once.
int32_t UnlockSurface(Surface* surface);
// Locks the primary into gPrimaryPixels and gPrimaryPitch.
uint16_t* LockPrimary();
// Ends the primary's lock and shows it; 0 when it was not locked.
int32_t UnlockPrimary();
// Locks the back buffer into gBackBufferPixels and gBackBufferPitch.
uint16_t* LockBackBuffer();
// Ends the back buffer's lock; 0 when it was not locked.
int32_t UnlockBackBuffer();
// A colour from five-bit components by the display's convention.
uint16_t MakeColour(int32_t red, int32_t green, int32_t blue);
