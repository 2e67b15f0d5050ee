// Bitmap files and in-memory images.
#pragma once

#include <cstdint>

// The two headers at the start of a .bmp file, laid out as in the file.
#pragma pack(push, 1)
struct BitmapFileHeader {
    uint16_t bfType;  // "BM" (0x4D42)
    uint32_t bfSize;  // bytes in the file
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;  // where the pixel data starts
};
struct BitmapInfoHeader {
    uint32_t biSize;  // bytes in this header (40)
    int32_t biWidth;
    int32_t biHeight;  // rows, stored bottom-up in the file
    uint16_t biPlanes;
    uint16_t biBitCount;     // 8, 16 or 24 in a file; 8 or 16 once loaded
    uint32_t biCompression;  // 0: none (the only kind read)
    uint32_t biSizeImage;    // bytes of pixel data, the last ones of the file
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
#pragma pack(pop)

// One colour of an 8-bit file's palette; flags is always 4.
struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

// A bitmap file read whole into memory.
struct BitmapFile {
    BitmapFileHeader fileHeader;
    BitmapInfoHeader infoHeader;
    PaletteEntry palette[256];  // an 8-bit file's colours
    // Top-down packed rows (24-bit pictures turned into the display's
    // 16-bit format); null when unloaded.
    uint8_t* pixels;
};

// BitmapImage.attr: set once pixels have been copied in (DrawBitmapImage
// draws nothing before).
enum : int32_t { IMAGE_LOADED = 0x80 };

// How LoadBitmapImage and LoadBobFrame read their (cx, cy).
enum : int32_t {
    BITMAP_CELL = 0,    // a cell of a grid of pictures with one-pixel borders: pixel
                        // ((width + 1) * cx + 1, (height + 1) * cy + 1)
    BITMAP_PIXELS = 1,  // the pixel (cx, cy) itself
};

// A rectangle of pixels in memory, drawn at (x, y) of a pixel buffer.
struct BitmapImage {
    int32_t state;  // 1 once created
    int32_t attr;   // IMAGE_LOADED
    int32_t x, y;   // where DrawBitmapImage puts its top-left corner
    int32_t width, height;
    int32_t numBytes;  // size of pixels in bytes
    uint16_t* pixels;  // packed rows (16-bit, or 8-bit bytes for an 8-bit image)
};

// Reads an 8-, 16- or 24-bit uncompressed .bmp file (by the game's name for
// it) into bitmap.  0 after a message box; bitmap is then left as it was.
int32_t LoadBitmapFile(BitmapFile* bitmap, const char* name);
// Frees the pixels of a loaded file.
int32_t UnloadBitmapFile(BitmapFile* bitmap);
// Turns rows rows of rowBytes bytes upside down in place.
int32_t FlipBitmapRows(uint8_t* buffer, int32_t rowBytes, int32_t rows);
// An image of width x height at (x, y), cleared to black; sixteenBit 0 makes
// one byte a pixel.
int32_t CreateBitmapImage(BitmapImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t sixteenBit);
// Frees the pixels and clears the record; 0 when it holds none.
int32_t DestroyBitmapImage(BitmapImage* image);
// Copies the image's size of pixels out of a loaded file at (cx, cy), read
// by mode (BITMAP_CELL or BITMAP_PIXELS); 0 when it does not lie inside.
int32_t LoadBitmapImage(BitmapImage* image, BitmapFile* bitmap, int32_t cx, int32_t cy, int32_t mode);
// Draws the image into a 16-bit buffer (rows pitch bytes apart), unclipped;
// transparent 1 skips every pixel pair that is all black.
int32_t DrawBitmapImage(BitmapImage* image, uint16_t* dest, int32_t pitch, int32_t transparent);

// The one working BitmapFile all loading shares.
extern BitmapFile gBitmapFile;
