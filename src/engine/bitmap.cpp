// Bitmap files and in-memory images.
//
// A bitmap file is read whole into the working BitmapFile: headers, the
// palette of an 8-bit file, and the pixels as top-down packed rows; 24-bit
// files are turned into the display's 16-bit format on the way.  Images are
// plain rectangles of 16-bit pixels copied into locked surface memory.
#include "engine/bitmap.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/bytes.h"
#include "engine/display.h"
#include "platform/platform.h"

BitmapFile gBitmapFile;

namespace {

constexpr int32_t kFileHeaderBytes = 14;
constexpr int32_t kInfoHeaderBytes = 40;
constexpr int32_t kPaletteBytes = 1024;
constexpr int32_t kMaxSide = 4096;

const char kNotBitmap[] = "File wasn't a bitmap: %s";
const char kCutShort[] = "Bitmap file is cut short: %s";
const char kDamaged[] = "Bitmap file is damaged: %s";

void ShowNamed(const char* format, const char* name) {
    char text[512];
    std::snprintf(text, sizeof text, format, name ? name : "");
    PlatMessageBox(text);
}

void ReadFileHeader(const uint8_t* p, BitmapFileHeader* h) {
    h->bfType = GetLE16(p + 0);
    h->bfSize = GetLE32(p + 2);
    h->bfReserved1 = GetLE16(p + 6);
    h->bfReserved2 = GetLE16(p + 8);
    h->bfOffBits = GetLE32(p + 10);
}

void ReadInfoHeader(const uint8_t* p, BitmapInfoHeader* h) {
    h->biSize = GetLE32(p + 0);
    h->biWidth = static_cast<int32_t>(GetLE32(p + 4));
    h->biHeight = static_cast<int32_t>(GetLE32(p + 8));
    h->biPlanes = GetLE16(p + 12);
    h->biBitCount = GetLE16(p + 14);
    h->biCompression = GetLE32(p + 16);
    h->biSizeImage = GetLE32(p + 20);
    h->biXPelsPerMeter = static_cast<int32_t>(GetLE32(p + 24));
    h->biYPelsPerMeter = static_cast<int32_t>(GetLE32(p + 28));
    h->biClrUsed = GetLE32(p + 32);
    h->biClrImportant = GetLE32(p + 36);
}

// Bytes from the start of the file to its end, or -1.
long FileLength(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long length = std::ftell(f);
    if (std::fseek(f, 0, SEEK_SET) != 0) return -1;
    return length;
}

}  // namespace

int32_t LoadBitmapFile(BitmapFile* bitmap, const char* name) {
    if (!bitmap || !name) return 0;

    FILE* f = PlatOpenFile(name, "rb");
    if (!f) {
        ShowNamed("Unable to Open Bitmap: %s", name);
        return 0;
    }

    // Everything is checked before anything is allocated; the record is only
    // written once the whole picture is in memory.  A file that does not
    // start with "BM" is no bitmap; one that does but ends before the
    // headers, the palette or the pixels they describe is cut short; one
    // whose headers this reader cannot take is damaged.
    const char* problem = nullptr;
    const long fileLength = FileLength(f);
    uint8_t raw[kFileHeaderBytes + kInfoHeaderBytes] = {};
    const size_t got = fileLength < 0 ? 0 : std::fread(raw, 1, sizeof raw, f);
    BitmapFileHeader fileHeader{};
    BitmapInfoHeader info{};
    if (got < 2 || raw[0] != 'B' || raw[1] != 'M') {
        problem = kNotBitmap;
    } else if (got != sizeof raw || fileLength < kFileHeaderBytes + kInfoHeaderBytes) {
        problem = kCutShort;
    } else {
        ReadFileHeader(raw, &fileHeader);
        ReadInfoHeader(raw + kFileHeaderBytes, &info);
        if (info.biWidth < 1 || info.biWidth > kMaxSide || info.biHeight < 1 || info.biHeight > kMaxSide ||
            (info.biBitCount != 8 && info.biBitCount != 16 && info.biBitCount != 24) ||
            info.biCompression != 0)
            problem = kDamaged;
    }
    const int32_t bytesPerPixel = problem ? 0 : info.biBitCount / 8;

    PaletteEntry palette[256]{};
    long headerBytes = kFileHeaderBytes + kInfoHeaderBytes;
    if (!problem && info.biBitCount == 8) {
        uint8_t table[kPaletteBytes];
        if (std::fread(table, 1, sizeof table, f) != sizeof table) problem = kCutShort;
        for (int32_t i = 0; !problem && i < 256; ++i) {
            palette[i].red = table[i * 4 + 2];
            palette[i].green = table[i * 4 + 1];
            palette[i].blue = table[i * 4 + 0];
            palette[i].flags = 4;  // PC_NOCOLLAPSE
        }
        headerBytes += kPaletteBytes;
    }

    // The pixel data is the last biSizeImage bytes of the file.  Rows are
    // padded to a multiple of 4 bytes as standard files have them; a file
    // whose data is just large enough for rows packed one after the other is
    // read packed.
    const long packedRow = static_cast<long>(info.biWidth) * bytesPerPixel;
    const long paddedRow = (packedRow + 3) & ~3L;
    long fileRow = 0;
    if (!problem) {
        const long dataBytes = static_cast<long>(info.biSizeImage);
        if (dataBytes >= paddedRow * info.biHeight)
            fileRow = paddedRow;
        else if (dataBytes >= packedRow * info.biHeight)
            fileRow = packedRow;
        else
            problem = kDamaged;  // the headers promise less than the picture needs
        if (!problem && dataBytes > fileLength - headerBytes) problem = kCutShort;
        if (!problem && std::fseek(f, fileLength - dataBytes, SEEK_SET) != 0) problem = kCutShort;
    }
    if (problem) {
        std::fclose(f);
        ShowNamed(problem, name);
        return 0;
    }

    const int32_t width = info.biWidth;
    const int32_t height = info.biHeight;
    const int32_t outPixelBytes = bytesPerPixel == 3 ? 2 : bytesPerPixel;
    const size_t outRow = static_cast<size_t>(width) * outPixelBytes;
    uint8_t* work = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(fileRow)));
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(outRow * height));
    if (!work || !pixels) {
        std::fclose(f);
        std::free(work);
        std::free(pixels);
        PlatMessageBox("Unable to Alloc Mem for Bitmap.");
        return 0;
    }

    // File rows run bottom-up; each lands in its top-down place directly.
    for (int32_t row = 0; row < height; ++row) {
        if (std::fread(work, 1, static_cast<size_t>(fileRow), f) != static_cast<size_t>(fileRow)) {
            std::fclose(f);
            std::free(work);
            std::free(pixels);
            ShowNamed(kCutShort, name);
            return 0;
        }
        uint8_t* out = pixels + outRow * static_cast<size_t>(height - 1 - row);
        if (bytesPerPixel != 3) {
            std::memcpy(out, work, outRow);
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t blue = work[x * 3 + 0] >> 3;
            const uint32_t green = work[x * 3 + 1] >> 3;
            const uint32_t red = work[x * 3 + 2] >> 3;
            const uint16_t colour = static_cast<uint16_t>(gPixelFormat555 ? (red << 10 | green << 5 | blue)
                                                                          : (red << 11 | green << 6 | blue));
            out[x * 2 + 0] = static_cast<uint8_t>(colour & 0xFF);
            out[x * 2 + 1] = static_cast<uint8_t>(colour >> 8);
        }
    }
    std::fclose(f);
    std::free(work);

    if (bytesPerPixel == 3) info.biBitCount = 16;
    bitmap->fileHeader = fileHeader;
    bitmap->infoHeader = info;
    if (info.biBitCount == 8) std::memcpy(bitmap->palette, palette, sizeof palette);
    bitmap->pixels = pixels;
    return 1;
}

int32_t UnloadBitmapFile(BitmapFile* bitmap) {
    if (!bitmap) return 0;
    if (bitmap->pixels) {
        std::free(bitmap->pixels);
        bitmap->pixels = nullptr;
    }
    return 1;
}

int32_t FlipBitmapRows(uint8_t* buffer, int32_t rowBytes, int32_t rows) {
    if (!buffer || rowBytes <= 0 || rows <= 0) return 1;
    const size_t row = static_cast<size_t>(rowBytes);
    const size_t total = row * static_cast<size_t>(rows);
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(total));
    if (!copy) return 0;
    std::memcpy(copy, buffer, total);
    for (int32_t i = 0; i < rows; ++i)
        std::memcpy(buffer + row * static_cast<size_t>(rows - 1 - i), copy + row * static_cast<size_t>(i),
                    row);
    std::free(copy);
    return 1;
}

int32_t CreateBitmapImage(BitmapImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t sixteenBit) {
    if (!image || width <= 0 || height <= 0) return 0;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * (sixteenBit ? 2 : 1);
    if (bytes > 0x7FFFFFFF) return 0;
    void* pixels = std::calloc(bytes, 1);
    if (!pixels) return 0;
    image->pixels = static_cast<uint16_t*>(pixels);
    image->state = 1;
    image->attr = 0;
    image->x = x;
    image->y = y;
    image->width = width;
    image->height = height;
    image->numBytes = static_cast<int32_t>(bytes);
    return 1;
}

int32_t DestroyBitmapImage(BitmapImage* image) {
    if (!image || !image->pixels) return 0;
    std::free(image->pixels);
    std::memset(image, 0, sizeof *image);
    return 1;
}

int32_t LoadBitmapImage(BitmapImage* image, BitmapFile* bitmap, int32_t cx, int32_t cy, int32_t mode) {
    if (!image || !image->pixels || !bitmap || !bitmap->pixels) return 0;

    int64_t x = cx, y = cy;
    if (mode == BITMAP_CELL) {
        // Cells of a grid drawn with one-pixel borders.
        x = static_cast<int64_t>(image->width + 1) * cx + 1;
        y = static_cast<int64_t>(image->height + 1) * cy + 1;
    }
    const int64_t bytesPerPixel = bitmap->infoHeader.biBitCount / 8;
    const int64_t bitmapWidth = bitmap->infoHeader.biWidth;
    const int64_t rowBytes = static_cast<int64_t>(image->width) * bytesPerPixel;
    // The rectangle must lie inside the bitmap and fit the image's buffer.
    if (bytesPerPixel < 1 || x < 0 || y < 0 || image->width <= 0 || image->height <= 0 ||
        x + image->width > bitmapWidth || y + image->height > bitmap->infoHeader.biHeight ||
        rowBytes * image->height > image->numBytes)
        return 0;

    const uint8_t* src = bitmap->pixels + (y * bitmapWidth + x) * bytesPerPixel;
    uint8_t* dst = reinterpret_cast<uint8_t*>(image->pixels);
    for (int32_t row = 0; row < image->height; ++row) {
        std::memcpy(dst, src, static_cast<size_t>(rowBytes));
        dst += rowBytes;
        src += bitmapWidth * bytesPerPixel;
    }
    image->attr |= IMAGE_LOADED;
    return 1;
}

int32_t DrawBitmapImage(BitmapImage* image, uint16_t* dest, int32_t pitch, int32_t transparent) {
    if (!image || !(image->attr & IMAGE_LOADED) || !image->pixels || !dest) return 0;

    uint8_t* dstRow = reinterpret_cast<uint8_t*>(dest) + static_cast<ptrdiff_t>(image->y) * pitch +
                      static_cast<ptrdiff_t>(image->x) * 2;
    const uint8_t* srcRow = reinterpret_cast<const uint8_t*>(image->pixels);
    const int32_t pairs = image->width / 2;
    for (int32_t row = 0; row < image->height; ++row) {
        if (transparent) {
            // A pair is copied whole unless both of its pixels are black:
            // four at a time, the black ones written back as they were (a
            // black pair is 0, so what is under it can be ORed in).
            int32_t i = 0;
#if defined(__SSE2__)
            for (; i + 4 <= pairs; i += 4) {
                const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcRow + i * 4));
                __m128i* at = reinterpret_cast<__m128i*>(dstRow + i * 4);
                const __m128i black = _mm_cmpeq_epi32(src, _mm_setzero_si128());
                _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(black, _mm_loadu_si128(at)), src));
            }
#endif
            for (; i < pairs; ++i) {
                uint32_t pair;
                std::memcpy(&pair, srcRow + i * 4, 4);
                if (pair != 0) std::memcpy(dstRow + i * 4, &pair, 4);
            }
        } else {
            std::memcpy(dstRow, srcRow, static_cast<size_t>(pairs) * 4);
        }
        dstRow += pitch;
        srcRow += static_cast<ptrdiff_t>(image->width) * 2;
    }
    return 1;
}
