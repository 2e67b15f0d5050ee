// Writing PNG files: the desktop icons and the store's screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit pixels, rows top-down, `channels` bytes a pixel: 3 (red,
// green, blue) or 4 (with alpha).  Returns 1, or 0 when the file could not
// be written.
int WritePngFile(const std::string& path, int width, int height, int channels,
                 const std::vector<uint8_t>& pixels);
