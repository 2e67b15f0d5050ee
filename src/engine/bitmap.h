// Bitmap files and in-memory images.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct BitmapFileHeader {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};
struct BitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
#pragma pack(pop)

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

struct BitmapFile {
    BitmapFileHeader fileHeader;
    BitmapInfoHeader infoHeader;
    PaletteEntry palette[256];
    uint8_t* pixels;   // top-down rows; null when unloaded
};

enum : int32_t { IMAGE_LOADED = 0x80 };

struct BitmapImage {
    int32_t state;
    int32_t attr;
    int32_t x, y;
    int32_t width, height;
    int32_t numBytes;
    uint16_t* pixels;
};

int32_t LoadBitmapFile(BitmapFile* bitmap, const char* name);
int32_t UnloadBitmapFile(BitmapFile* bitmap);
int32_t FlipBitmapRows(uint8_t* buffer, int32_t rowBytes, int32_t rows);
int32_t CreateBitmapImage(BitmapImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t sixteenBit);
int32_t DestroyBitmapImage(BitmapImage* image);
int32_t LoadBitmapImage(BitmapImage* image, BitmapFile* bitmap, int32_t cx, int32_t cy, int32_t mode);
int32_t DrawBitmapImage(BitmapImage* image, uint16_t* dest, int32_t pitch, int32_t transparent);

// The one working BitmapFile all loading shares.
extern BitmapFile gBitmapFile;
