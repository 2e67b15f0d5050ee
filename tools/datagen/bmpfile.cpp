/*
 * Turns a top-down RGB picture into bitmap bytes in memory, then writes them to disk in one call.
 * EncodeBmp24 lays out headers and pixels through the little-endian helpers and checks nothing, so
 * WriteBmp24 refuses bad sizes before calling it. Direct callers of EncodeBmp24 must supply width
 * * height * 3 bytes themselves.
 */
#include "bmpfile.h"

#include <cstdio>

namespace {
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = (v >> (8 * i)) & 0xFF;
}
}  // namespace

std::vector<uint8_t> EncodeBmp24(const RgbImage& image) {
    // Rounds the row up to a multiple of 4: width 5 gives 15 bytes, stored as 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> out(54 + dataBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, 54 + dataBytes);
    Put32(out, 10, 54);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<uint32_t>(image.width));
    Put32(out, 22, static_cast<uint32_t>(image.height));
    Put16(out, 26, 1);
    Put16(out, 28, 24);
    Put32(out, 34, dataBytes);
    for (int row = 0; row < image.height; row++) {
        // File row 0 takes the last picture row, which turns top-down into bottom-up.
        const uint8_t* src = &image.rgb[static_cast<size_t>(image.height - 1 - row) * image.width * 3];
        uint8_t* dst = &out[54 + static_cast<size_t>(row) * rowBytes];
        for (int x = 0; x < image.width; x++) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return out;
}

int WriteBmp24(const std::string& path, const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) {
        std::fprintf(stderr, "datagen: bad picture size for %s\n", path.c_str());
        return 0;
    }
    std::vector<uint8_t> bytes = EncodeBmp24(image);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return 0;
    }
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Buffered bytes may reach the disk only at fclose, so its result counts as much as fwrite's.
    int closed = std::fclose(f);
    if (written != bytes.size() || closed != 0) {
        std::fprintf(stderr, "datagen: could not write %s\n", path.c_str());
        return 0;
    }
    return 1;
}
