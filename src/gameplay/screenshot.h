// The screenshot: the screen as an uncompressed 24-bit bitmap file.
#pragma once

#include <cstdint>

#include "engine/display.h"

// Writes the whole of source as a bottom-up 24-bit bitmap file (blue, green,
// red per pixel) named name.  The file appears whole or not at all.  Returns
// 1 when it was written, 0 when it could not be.
int32_t WriteScreenshotFile(Surface* source, const char* name);

// SaveScreenshot (F2, declared with the game tick) freezes the screen, asks
// for the file name and writes it with WriteScreenshotFile.
