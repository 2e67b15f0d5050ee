// The game's icons for the desktop's menus: Bix on a rounded tile, painted
// at each size of the hicolor theme and written as PNG with an alpha channel.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art.h"
#include "datagen.h"
#include "paint.h"
#include "pngfile.h"

namespace {

// The tile and its coverage: a rounded square with a small margin.
Canvas PaintIcon(int size, std::vector<float>* alpha) {
    // The canvas gets colour in every pixel, even outside the tile, and alpha alone cuts the
    // shape. Pellets and hero are painted on the canvas only, so whatever passes the tile's edge
    // stays invisible.
    Canvas c(size, size);
    const float s = float(size);
    // All measures are fractions of the size, so the picture scales as a whole. At 256 the margin
    // is 0.03 * 256, about 7.7 pixels.
    const float half = s / 2, inner = s * 0.47f, round = s * 0.18f;
    alpha->assign(size_t(size) * size, 0.f);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The distance is negative inside the tile. The rim below is strongest at d = -0.03 *
            // s and fades over 0.02 * s + 0.5 pixels; the half pixel keeps it visible at size 32.
            const float d = SdBox(px, py, half, half, inner, inner, round);
            (*alpha)[size_t(y) * size + x] = Cover(d);
            Col bg = Mix(Hex(0x1c2c68), Hex(0x060a1c), py / s);
            // A lighter rim inside the edge.
            bg = Mix(bg, Hex(0x5a7ad0), Clamp01(1 - std::abs(d + s * 0.03f) / (s * 0.02f + 0.5f)) * 0.8f);
            c.At(x, y) = bg;
        }
    // Pellets in a row under the hero, and the hero himself.
    for (int k = 0; k < 3; k++) DrawOrb(c, s * (0.2f + 0.3f * k), s * 0.8f, s * 0.05f);
    // A 32-unit figure spans 72% of the tile, and starting 16 units left of the middle centres it.
    // At size 128 a unit is 2.88 pixels.
    const float unit = s * 0.72f / 32;
    DrawBix(c, half - 16 * unit, s * 0.04f, unit, BIX_RIGHT, BIX_IDLE, 0);
    return c;
}

// The picture with its coverage as alpha, written as an RGBA PNG.
int WritePng(const std::string& path, const Canvas& c, const std::vector<float>& alpha) {
    std::vector<uint8_t> pixels(size_t(c.w) * c.h * 4);
    auto byte = [](float v) { return uint8_t(Clamp01(v) * 255.f + 0.5f); };
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            const Col& p = c.At(x, y);
            uint8_t* o = &pixels[(size_t(y) * c.w + x) * 4];
            o[0] = byte(p.r);
            o[1] = byte(p.g);
            o[2] = byte(p.b);
            o[3] = byte(alpha[size_t(y) * c.w + x]);
        }
    return WritePngFile(path, c.w, c.h, 4, pixels);
}

}  // namespace

const int kIconSizes[kIconSizeCount] = {32, 48, 64, 128, 256};

int GenerateIcons(const std::string& outDir) {
    for (int size : kIconSizes) {
        const std::string dir =
            outDir + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        // With an error code the call does not throw; the result is tested together with the PNG's
        // below.
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::vector<float> alpha;
        const Canvas c = PaintIcon(size, &alpha);
        if (ec || !WritePng(dir + "/bixtalmor.png", c, alpha)) {
            std::fprintf(stderr, "datagen: cannot write the icon in %s\n", dir.c_str());
            return 0;
        }
    }
    return 1;
}
