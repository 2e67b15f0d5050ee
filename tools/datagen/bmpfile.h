// Writing 24-bit Windows bitmaps, the format every picture of the game uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGB picture, rows top-down, 3 bytes per pixel (red, green, blue).
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// The bytes of a 24-bit, uncompressed, bottom-up bitmap file of the image:
// 54 bytes of headers with biSizeImage filled in, then the pixel rows
// (padded to 4 bytes where the width needs it) at the end of the file.
std::vector<uint8_t> EncodeBmp24(const RgbImage& image);
// Writes it; creates nothing else.  Returns 1, or 0 after printing why.
int WriteBmp24(const std::string& path, const RgbImage& image);
// Reads the pixels of a 24-bit, uncompressed bitmap file (bottom-up, or
// top-down with a negative height).  Returns 1, or 0 for anything else.
int DecodeBmp24(const std::vector<uint8_t>& file, RgbImage* image);
