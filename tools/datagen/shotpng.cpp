// The store's screenshots: a screen the headless runner captured (a 24-bit
// bitmap, bottom-up or top-down) written again as an RGB PNG.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmpfile.h"
#include "datagen.h"
#include "pngfile.h"

namespace {

// Assembles little-endian bytes by shifts, whatever the host's byte order or alignment; the caller
// ensures that at + 3 is inside b.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

int DecodeBmp24(const std::vector<uint8_t>& file, RgbImage* image) {
    // 54 bytes hold the 14-byte file header and 40-byte info header, covering every fixed field
    // read below.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return 0;
    const uint32_t offset = Get32(file, 10);
    const int32_t width = int32_t(Get32(file, 18)), height = int32_t(Get32(file, 22));
    const uint32_t bits = uint32_t(file[28]) | uint32_t(file[29]) << 8;
    // The height bounds come before the negation below, which would overflow for the smallest
    // int32_t.
    if (bits != 24 || Get32(file, 30) != 0 || width <= 0 || width > 16384 || height == 0 || height > 16384 ||
        height < -16384)
        return 0;
    const int rows = height < 0 ? -height : height;
    // Stored rows are padded to multiples of 4 bytes: width 5 gives 15, rounded up to 16.
    const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
    // Testing offset first keeps the subtraction from wrapping.
    if (offset > file.size() || (file.size() - offset) / rowBytes < size_t(rows)) return 0;
    image->width = width;
    image->height = rows;
    image->rgb.assign(size_t(width) * rows * 3, 0);
    for (int y = 0; y < rows; y++) {
        // A positive height means bottom-up: of 3 rows, output row 0 comes from stored row 2.
        const uint8_t* src = &file[offset + size_t(height < 0 ? y : rows - 1 - y) * rowBytes];
        uint8_t* dst = &image->rgb[size_t(y) * width * 3];
        for (int x = 0; x < width; x++) {
            // Bitmaps store blue first, so red and blue swap places.
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return 1;
}

int BmpToPng(const std::string& bmpPath, const std::string& pngPath) {
    std::ifstream in(bmpPath, std::ios::binary);
    // An unopened file yields an empty vector, which the decoder's size test rejects.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RgbImage image;
    if (!DecodeBmp24(file, &image)) {
        std::fprintf(stderr, "datagen: %s is not a 24-bit bitmap\n", bmpPath.c_str());
        return 0;
    }
    if (!WritePngFile(pngPath, image.width, image.height, 3, image.rgb)) {
        std::fprintf(stderr, "datagen: cannot write %s\n", pngPath.c_str());
        return 0;
    }
    return 1;
}
