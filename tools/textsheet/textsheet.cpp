// bix_textsheet DIR: the texts the game draws on the screen itself (the
// pause line, the MAGIC question, the file picker), each in its place over a
// bright and a dark 3D view drawn by the game's own renderer from the
// generated data, into DIR/sheet_screen_texts.bmp.  Run from the build
// folder (make sheet does).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/filedialog.h"
#include "engine/text.h"
#include "gameplay/gameplay.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "state/globals.h"
#include "view3d/view3d.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

Rgb FromPixel(uint16_t p) {
    int32_t r, g, b;
    if (gPixelFormat555) {
        r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    } else {
        r = (p >> 11) & 31, g = (p >> 6) & 31, b = p & 31;
    }
    return {uint8_t(r * 255 / 31), uint8_t(g * 255 / 31), uint8_t(b * 255 / 31)};
}

std::vector<Rgb> Grab(const Surface* s) {
    std::vector<Rgb> out;
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x)
            out.push_back(FromPixel(reinterpret_cast<const uint16_t*>(
                reinterpret_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch)[x]));
    return out;
}

void Put32(std::vector<uint8_t>* b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b->push_back(uint8_t(v >> (8 * k)));
}

bool WriteBmp(const std::string& path, const std::vector<Rgb>& px, int32_t w, int32_t h) {
    const uint32_t row = uint32_t(w) * 3, size = row * uint32_t(h);  // w is a multiple of 4
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(&b, 54 + size), Put32(&b, 0), Put32(&b, 54), Put32(&b, 40), Put32(&b, uint32_t(w)),
        Put32(&b, uint32_t(h));
    b.push_back(1), b.push_back(0), b.push_back(24), b.push_back(0);
    Put32(&b, 0), Put32(&b, size), Put32(&b, 2835), Put32(&b, 2835), Put32(&b, 0), Put32(&b, 0);
    for (int32_t y = h - 1; y >= 0; --y)
        for (int32_t x = 0; x < w; ++x) {
            const Rgb& p = px[size_t(y) * w + x];
            b.push_back(p.b), b.push_back(p.g), b.push_back(p.r);
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

// The 3D view of level n from beside the left tunnel mouth, looking along
// the middle row, onto the primary surface.
bool ShowView(int32_t level) {
    gLevel = level;
    gLevelBase = LevelBaseOf(level);
    if (!LoadWallMap() || !LoadWorldTextures(WorldOf(level) + 1)) return false;
    for (int32_t i = 0; i < LEVEL_CELLS; ++i)
        gLevelGrid[CellRow(i)][CellColumn(i)] = gLevelCells[gLevelBase + i].type;
    gLevelGrid[7][0] = gLevelGrid[7][19] = CT_PORTAL;
    if (!LockBackBuffer()) return false;
    Scene scene;
    BuildScene(&scene);
    scene.view = MakeViewpoint(CellColumn(141) * 32, CellRow(141) * 32, 0, LevelBaseOf(level) + 141);
    DrawFloorAndCeiling(scene);
    CastWalls(scene);
    UnlockBackBuffer();
    return FlipDisplay() == 1;
}

double Brightness(const std::vector<Rgb>& px) {
    double sum = 0;
    for (const Rgb& p : px) sum += 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
    return sum / double(px.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bix_textsheet DIR\n");
        return 2;
    }
    HeadlessReset();
    if (!OpenDisplay(640, 480, 16) || !InitMiscBitmaps() || !InitLevels()) {
        std::fprintf(stderr, "bix_textsheet: the game's data did not load (run it from the build folder)\n");
        return 1;
    }
    BuildProjectionTables();
    // The brightest and the darkest world, by the first level of each.
    int32_t bright = 1, dark = 1;
    double most = -1, least = 1e9;
    for (int32_t world = 0; world < 10; ++world) {
        if (!ShowView(world * 3 + 1)) return 1;
        const double b = Brightness(Grab(gPrimarySurface));
        if (b > most) most = b, bright = world * 3 + 1;
        if (b < least) least = b, dark = world * 3 + 1;
    }
    const char* const files[] = {"a long name for a saved game that does not fit its row at all.bix",
                                 "level04.bix", "level10.bix", "my game.bix"};
    std::vector<Rgb> sheet(size_t(1280) * 1440);
    const int32_t levels[2] = {bright, dark};
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t screen = 0; screen < 3; ++screen) {
            if (!ShowView(levels[k])) return 1;
            // The callers' own places and colours.
            if (screen == 0)
                DrawScreenText("Game Paused - Press 'P' To Resume", gScreenWidth / 2 - 120,
                               gScreenHeight / 2 + 10, 0x0000FF, gPrimarySurface);
            if (screen == 1) {
                DrawScreenText("You have found MAGIC mode!", gScreenWidth / 2 - 110, gScreenHeight / 2 + 11,
                               0xFFFFFF, gPrimarySurface);
                DrawScreenText("Do you wish to use it (Y/N) ?", gScreenWidth / 2 - 105,
                               gScreenHeight / 2 + 33, 0xFFFFFF, gPrimarySurface);
            }
            if (screen == 2)
                DrawFileDialogPreview(gPrimarySurface, 0, "Bix Talmor Game Format(*.bix)", files, 4, 2,
                                      nullptr, k ? "No such file." : nullptr);
            const std::vector<Rgb> shot = Grab(gPrimarySurface);
            for (int32_t y = 0; y < 480; ++y)
                for (int32_t x = 0; x < 640; ++x)
                    sheet[size_t(screen * 480 + y) * 1280 + k * 640 + x] = shot[size_t(y) * 640 + x];
        }
    const std::string path = std::string(argv[1]) + "/sheet_screen_texts.bmp";
    if (!WriteBmp(path, sheet, 1280, 1440)) {
        std::fprintf(stderr, "bix_textsheet: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("bix_textsheet: %s (levels %d and %d)\n", path.c_str(), bright, dark);
    return 0;
}
