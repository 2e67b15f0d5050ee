// The display device and its surfaces: plain pixel buffers in the display's
// 16-bit format, a primary surface that is shown and a back buffer where the
// frames are drawn.
#include "engine/display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"

Surface* gPrimarySurface = nullptr;
Surface* gBackSurface = nullptr;
int32_t gScreenWidth = 0, gScreenHeight = 0, gScreenBpp = 0;
uint16_t* gBackBufferPixels = nullptr;
int32_t gBackBufferPitch = 0;
uint16_t* gPrimaryPixels = nullptr;
int32_t gPrimaryPitch = 0;
// The format is taken as 5-5-5 until the display has been asked.
int32_t gPixelFormat555 = 1;
uint32_t gRedShift = 10, gGreenShift = 5, gBlueShift = 0;
uint32_t gGreenMask = 0x03E0, gBlueMask = 0x001F;
uint16_t gShadeTable[32][65536];

namespace {

// Largest surface side we hand out; keeps every size computation in range.
constexpr int32_t kMaxSurfaceSide = 16384;
constexpr int32_t kMaxExtraPitch = 4096;
// The back buffer's rows are padded, so every writer in the game runs with a
// pitch wider than the picture.
constexpr int32_t kBackBufferPadBytes = 64;

// Every surface that is alive, so that a restore reaches all of them.
std::vector<Surface*> gLiveSurfaces;

int32_t gScreenOpen = 0;
PlatPixelFormat gScreenFormat = PLAT_FORMAT_555;

// Brightness of the 32 shade levels, darkest first.
constexpr double kShadeFactors[32] = {
    0.0,  0.03, 0.06, 0.09, 0.13, 0.17, 0.21, 0.24, 0.27, 0.31, 0.34, 0.37, 0.41, 0.44, 0.47, 0.49,
    0.51, 0.53, 0.56, 0.59, 0.63, 0.66, 0.69, 0.73, 0.76, 0.79, 0.83, 0.87, 0.91, 0.94, 0.97, 1.0,
};

inline uint16_t* Row(Surface* s, int32_t y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                       static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
}

// The rectangle (whole surface when null) when it lies inside the surface and
// is not empty.
int32_t RectInside(const Surface* s, const Rect* r, Rect* out) {
    Rect whole = {0, 0, s->width, s->height};
    const Rect rc = r ? *r : whole;
    if (rc.left < 0 || rc.top < 0 || rc.right > s->width || rc.bottom > s->height) return 0;
    if (rc.left >= rc.right || rc.top >= rc.bottom) return 0;
    *out = rc;
    return 1;
}

uint32_t LowestBit(uint32_t mask) {
    if (mask == 0) return 0;
    uint32_t shift = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Copies the rectangle of a surface into a packed buffer (for copies of a
// surface onto itself).
std::vector<uint16_t> CopyOut(Surface* s, const Rect& r) {
    const int32_t w = r.right - r.left;
    std::vector<uint16_t> out(static_cast<size_t>(w) * static_cast<size_t>(r.bottom - r.top));
    for (int32_t y = r.top; y < r.bottom; ++y)
        std::memcpy(&out[static_cast<size_t>(y - r.top) * w], Row(s, y) + r.left, static_cast<size_t>(w) * 2);
    return out;
}

void ShowIfPrimary(const Surface* s) {
    if (s == gPrimarySurface) PresentPrimary();
}

}  // namespace

// --- surfaces ----------------------------------------------------------------

Surface* CreateSurface(int32_t width, int32_t height, int32_t extraPitchBytes) {
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
    if (extraPitchBytes < 0) extraPitchBytes = 0;
    if (extraPitchBytes > kMaxExtraPitch) extraPitchBytes = kMaxExtraPitch;
    const int32_t pitch = (2 * width + extraPitchBytes + 3) & ~3;
    void* pixels = std::calloc(static_cast<size_t>(pitch) * static_cast<size_t>(height), 1);
    if (!pixels) return nullptr;
    Surface* s = static_cast<Surface*>(std::calloc(1, sizeof(Surface)));
    if (!s) {
        std::free(pixels);
        return nullptr;
    }
    s->pixels = static_cast<uint16_t*>(pixels);
    s->width = width;
    s->height = height;
    s->pitch = pitch;
    s->colorKey = 1;
    gLiveSurfaces.push_back(s);
    return s;
}

void ReleaseSurface(Surface* surface) {
    if (!surface) return;
    auto it = std::find(gLiveSurfaces.begin(), gLiveSurfaces.end(), surface);
    if (it == gLiveSurfaces.end()) return;  // not one of ours, or already freed
    gLiveSurfaces.erase(it);
    // Nobody may keep drawing into a display surface that is gone.
    if (surface == gPrimarySurface) {
        gPrimarySurface = nullptr;
        gPrimaryPixels = nullptr;
        gPrimaryPitch = 0;
    }
    if (surface == gBackSurface) {
        gBackSurface = nullptr;
        gBackBufferPixels = nullptr;
        gBackBufferPitch = 0;
    }
    // Not null: checked at the top (the analyser loses that inside std::find).
    std::free(surface->pixels);  // NOLINT(clang-analyzer-core.NullDereference)
    std::free(surface);
}

int32_t LiveSurfaceCount() { return static_cast<int32_t>(gLiveSurfaces.size()); }

int32_t BltFast(Surface* dst, int32_t x, int32_t y, Surface* src, const Rect* srcRect, int32_t useColorKey) {
    if (!dst || !src || !dst->pixels || !src->pixels) return 0;
    Rect sr;
    if (!RectInside(src, srcRect, &sr)) return 0;
    const int32_t w = sr.right - sr.left, h = sr.bottom - sr.top;
    // No clipping: the copy must fit inside the destination as a whole.
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + w > dst->width ||
        static_cast<int64_t>(y) + h > dst->height)
        return 0;

    std::vector<uint16_t> scratch;
    const uint16_t* base = nullptr;
    size_t stride = 0;  // in pixels
    if (src == dst) {
        scratch = CopyOut(src, sr);
        base = scratch.data();
        stride = static_cast<size_t>(w);
    } else {
        base = Row(src, sr.top) + sr.left;
        stride = static_cast<size_t>(src->pitch / 2);
    }
    const int32_t keyed = useColorKey && src->colorKey;
    for (int32_t row = 0; row < h; ++row) {
        const uint16_t* s = base + static_cast<size_t>(row) * stride;
        uint16_t* d = Row(dst, y + row) + x;
        if (keyed) {
            // Written as a select so the compiler can do it eight pixels at a time.
            for (int32_t i = 0; i < w; ++i) {
                const uint16_t p = s[i];
                d[i] = p != 0 ? p : d[i];
            }
        } else {
            std::memcpy(d, s, static_cast<size_t>(w) * 2);
        }
    }
    ShowIfPrimary(dst);
    return 1;
}

int32_t Blt(Surface* dst, const Rect* dstRect, Surface* src, const Rect* srcRect) {
    if (!dst || !src || !dst->pixels || !src->pixels) return 0;
    Rect sr, dr;
    if (!RectInside(src, srcRect, &sr) || !RectInside(dst, dstRect, &dr)) return 0;
    const int64_t sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    const int64_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;

    std::vector<uint16_t> scratch;
    const uint16_t* base = nullptr;
    size_t stride = 0;
    if (src == dst) {
        scratch = CopyOut(src, sr);
        base = scratch.data();
        stride = static_cast<size_t>(sw);
    } else {
        base = Row(src, sr.top) + sr.left;
        stride = static_cast<size_t>(src->pitch / 2);
    }
    // Nearest sample: destination pixel i takes source pixel i * sw / dw.  The
    // columns are worked out once; a copy of the same size is a row copy.
    std::vector<int32_t> columns;
    if (sw != dw) {
        columns.resize(static_cast<size_t>(dw));
        for (int64_t i = 0; i < dw; ++i) columns[static_cast<size_t>(i)] = static_cast<int32_t>(i * sw / dw);
    }
    for (int64_t row = 0; row < dh; ++row) {
        const uint16_t* s = base + static_cast<size_t>(row * sh / dh) * stride;
        uint16_t* d = Row(dst, dr.top + static_cast<int32_t>(row)) + dr.left;
        if (sw == dw) {
            std::memcpy(d, s, static_cast<size_t>(dw) * 2);
        } else {
            for (int64_t i = 0; i < dw; ++i) d[i] = s[columns[static_cast<size_t>(i)]];
        }
    }
    ShowIfPrimary(dst);
    return 1;
}

int32_t BltColorFill(Surface* dst, uint16_t colour) {
    if (!dst || !dst->pixels) return 0;
    for (int32_t y = 0; y < dst->height; ++y) std::fill_n(Row(dst, y), dst->width, colour);
    ShowIfPrimary(dst);
    return 1;
}

int32_t IsLost(Surface* surface) { return surface && surface->lost ? DDERR_SURFACELOST : SURF_OK; }

int32_t RestoreAllSurfaces() {
    for (Surface* s : gLiveSurfaces) s->lost = 0;
    return 1;
}

int32_t FlipToGDISurface() {
    // The screen stays with the game; dialogs are drawn by the game itself.
    return 1;
}

uint32_t gPicturesShown = 0;

void PresentPrimary() {
    if (!gScreenOpen || !gPrimarySurface || !gPrimarySurface->pixels) return;
    ++gPicturesShown;
    PlatPresent(gPrimarySurface->pixels, gPrimarySurface->pitch);
}

// --- the display device ----------------------------------------------------------

int32_t OpenDisplay(int32_t width, int32_t height, int32_t bpp) {
    // A second open starts from a closed display.
    if (gPrimarySurface || gBackSurface || gScreenOpen) CloseDisplay();

    PlatPixelFormat format = PLAT_FORMAT_565;
    if (width <= 0 || height <= 0 || !PlatOpenScreen(width, height, &format)) {
        PlatMessageBox("Unable to Create Direct Draw object.");
        return 0;
    }
    gScreenOpen = 1;
    gScreenFormat = format;
    // Every surface here is 16 bits per pixel; no other mode exists.
    if (bpp != 16) {
        PlatMessageBox("Unable to set display mode.");
        return 0;
    }
    gScreenWidth = width;
    gScreenHeight = height;
    gScreenBpp = bpp;

    gPrimaryPixels = nullptr;
    gPrimaryPitch = 0;
    gBackBufferPixels = nullptr;
    gBackBufferPitch = 0;

    gPrimarySurface = CreateSurface(width, height, 0);
    if (!gPrimarySurface) {
        PlatMessageBox("Unable to create direct draw surface.");
        return 0;
    }
    gPrimarySurface->primary = 1;
    gBackSurface = CreateSurface(width, height, kBackBufferPadBytes);
    if (!gBackSurface) {
        PlatMessageBox("Unable to obtain a back buffer.");
        return 0;
    }

    DetectPixelFormat();
    BuildShadeTable();
    return 1;
}

int32_t CloseDisplay() {
    if (gBackSurface) ReleaseSurface(gBackSurface);
    if (gPrimarySurface) ReleaseSurface(gPrimarySurface);
    gBackSurface = nullptr;
    gPrimarySurface = nullptr;
    gBackBufferPixels = nullptr;
    gBackBufferPitch = 0;
    gPrimaryPixels = nullptr;
    gPrimaryPitch = 0;
    if (gScreenOpen) PlatCloseScreen();
    gScreenOpen = 0;
    return 1;
}

void DetectPixelFormat() {
    // The masks a 16-bit mode of this format reports.
    uint32_t redMask, greenMask, blueMask;
    if (gScreenFormat == PLAT_FORMAT_565) {
        redMask = 0xF800;
        greenMask = 0x07E0;
        blueMask = 0x001F;
    } else {
        redMask = 0x7C00;
        greenMask = 0x03E0;
        blueMask = 0x001F;
    }
    gRedShift = LowestBit(redMask);
    gGreenShift = LowestBit(greenMask);
    gBlueShift = LowestBit(blueMask);
    gPixelFormat555 = gRedShift != 11 ? 1 : 0;
    gGreenMask = greenMask;
    gBlueMask = blueMask;
}

void BuildShadeTable() {
    // Each channel is scaled on its own, so a level is three small tables
    // of scaled channel values put together: a few cheap steps a pixel
    // instead of three floating-point products, at start-up before the
    // first picture.  Red is not masked: in 5-5-5 the spare top bit rides
    // along with it.
    const uint32_t redTop = 0xFFFFu >> gRedShift;
    const uint32_t greenTop = gGreenMask >> gGreenShift;
    const uint32_t blueTop = gBlueMask;
    constexpr uint32_t kMostValues = 64;
    if (redTop >= kMostValues || greenTop >= kMostValues || blueTop >= kMostValues) {
        // A layout with a wide field: the plain per-pixel work.
        for (int32_t level = 0; level < 32; ++level) {
            const double f = kShadeFactors[level];
            for (uint32_t c = 0; c < 65536; ++c) {
                const uint32_t r2 = static_cast<uint32_t>((c >> gRedShift) * f);
                const uint32_t g2 = static_cast<uint32_t>(((c & gGreenMask) >> gGreenShift) * f);
                const uint32_t b2 = static_cast<uint32_t>((c & gBlueMask) * f);
                gShadeTable[level][c] = static_cast<uint16_t>(r2 << gRedShift | g2 << gGreenShift | b2);
            }
        }
        return;
    }
    for (int32_t level = 0; level < 32; ++level) {
        const double f = kShadeFactors[level];
        uint32_t red[kMostValues], green[kMostValues], blue[kMostValues];
        for (uint32_t x = 0; x < kMostValues; ++x) {
            const uint32_t scaled = static_cast<uint32_t>(x * f);
            red[x] = scaled << gRedShift;
            green[x] = scaled << gGreenShift;
            blue[x] = scaled;
        }
        uint16_t* out = gShadeTable[level];
        for (uint32_t c = 0; c < 65536; ++c)
            out[c] = static_cast<uint16_t>(red[c >> gRedShift] | green[(c & gGreenMask) >> gGreenShift] |
                                           blue[c & gBlueMask]);
    }
}

Surface* CreateOffscreenSurface(int32_t width, int32_t height, uint32_t caps) {
    (void)caps;  // every surface lives in system memory
    return CreateSurface(width, height, 0);
}

Surface* CreateScreenSurface() {
    return CreateOffscreenSurface(kScreenWidth, kScreenHeight, SURF_SYSTEM_MEMORY);
}

Surface* CopyOfScreen() {
    if (!gPrimarySurface) return nullptr;
    Surface* copy = CreateScreenSurface();
    if (copy) Blt(copy, nullptr, gPrimarySurface, nullptr);
    return copy;
}

namespace {

// A page flip: the back buffer's memory becomes the shown picture and the
// old picture becomes the back buffer.  The two records stay where they are.
int32_t SwapBuffers() {
    if (gPrimaryPixels || gBackBufferPixels) return 0;
    if (!gPrimarySurface || !gBackSurface) return 0;
    std::swap(gPrimarySurface->pixels, gBackSurface->pixels);
    std::swap(gPrimarySurface->pitch, gBackSurface->pitch);
    return 1;
}

}  // namespace

int32_t FlipDisplay() {
    if (!SwapBuffers()) return 0;
    PresentPrimary();
    return 1;
}

int32_t FlipDisplayUnshown() { return SwapBuffers(); }

int32_t FlipDisplayNow() {
    if (!SwapBuffers()) return 0;
    if (!gScreenOpen || !gPrimarySurface->pixels) return 1;
    ++gPicturesShown;
    PlatPresentNow(gPrimarySurface->pixels, gPrimarySurface->pitch);
    return 1;
}

uint16_t MakeColour(int32_t red, int32_t green, int32_t blue) {
    const uint32_t r = static_cast<uint32_t>(red) & 31u;
    const uint32_t g = static_cast<uint32_t>(green) & 31u;
    const uint32_t b = static_cast<uint32_t>(blue) & 31u;
    return static_cast<uint16_t>(gPixelFormat555 ? (r << 10 | g << 5 | b) : (r << 11 | g << 6 | b));
}

int32_t FillSurface(Surface* surface, int32_t red, int32_t green, int32_t blue) {
    if (!surface) return 0;
    // MakeColour keeps the low five bits: the components modulo 32.
    BltColorFill(surface, MakeColour(red, green, blue));
    return 1;
}

uint16_t* LockSurface(Surface* surface, int32_t* pitchOut) {
    if (!surface) return nullptr;
    surface->locked = 1;
    if (pitchOut) *pitchOut = surface->pitch;
    return surface->pixels;
}

int32_t UnlockSurface(Surface* surface) {
    if (!surface) return 0;
    surface->locked = 0;
    ShowIfPrimary(surface);
    return 1;
}

uint16_t* LockPrimary() {
    if (gPrimaryPixels) return gPrimaryPixels;
    if (!gPrimarySurface) return nullptr;
    gPrimarySurface->locked = 1;
    gPrimaryPitch = gPrimarySurface->pitch;
    gPrimaryPixels = gPrimarySurface->pixels;
    return gPrimaryPixels;
}

int32_t UnlockPrimary() {
    if (!gPrimaryPixels) return 0;
    if (gPrimarySurface) gPrimarySurface->locked = 0;
    gPrimaryPixels = nullptr;
    gPrimaryPitch = 0;
    PresentPrimary();
    return 1;
}

uint16_t* LockBackBuffer() {
    if (gBackBufferPixels) return gBackBufferPixels;
    if (!gBackSurface) return nullptr;
    gBackSurface->locked = 1;
    gBackBufferPitch = gBackSurface->pitch;
    gBackBufferPixels = gBackSurface->pixels;
    return gBackBufferPixels;
}

int32_t UnlockBackBuffer() {
    if (!gBackBufferPixels) return 0;
    if (gBackSurface) gBackSurface->locked = 0;
    gBackBufferPixels = nullptr;
    gBackBufferPitch = 0;
    return 1;
}
