/*
 * Encodes a pixel buffer as a non-interlaced 8-bit PNG through libpng, one row at a time, freeing
 * the write structs and closing the file on success and failure alike.
 */
#include "pngfile.h"

#include <png.h>

#include <cstdio>

int WritePngFile(const std::string& path, int width, int height, int channels,
                 const std::vector<uint8_t>& pixels) {
    // The exact size match keeps every row pointer below inside the buffer: 2 x 2 RGB needs 12
    // bytes.
    if ((channels != 3 && channels != 4) || pixels.size() != size_t(width) * height * channels) return 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports later errors by jumping back here, so they share this cleanup.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return 0;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, const_cast<png_bytep>(&pixels[size_t(y) * width * channels]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a full disk may show only now.
    return std::fclose(f) == 0 ? 1 : 0;
}
