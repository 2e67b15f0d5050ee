// bix_textsheet DIR: the texts the game draws on the screen itself (the
// pause line, the MAGIC question, the file picker), each in its place over a
// bright and a dark 3D view drawn by the game's own renderer from the
// generated data, into DIR/sheet_screen_texts.bmp; and the card round as the
// game draws it (dealt, under way, a life not paid, the result) in four
// worlds, into DIR/sheet_card_round.bmp; and the overhead map of every level
// as the game shows it at the level's start, the blast panel's band
// outlined, into DIR/sheet_maps.bmp.  Run from the build folder (make sheet
// does).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/filedialog.h"
#include "engine/text.h"
#include "gameplay/cards.h"
#include "gameplay/gameplay.h"
#include "gameplay/levelsetup.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "state/globals.h"
#include "view3d/view3d.h"

namespace {

// One pixel at 8 bits a channel, whatever the screen's own 16-bit layout; WriteBmp reorders it to
// blue, green, red.
struct Rgb {
    uint8_t r, g, b;
};

// Brings both 16-bit layouts to 5 bits a channel. In the 565 case the shift by 6 drops green's
// lowest bit, so one scale serves all three: pure green 0x07E0 gives 31, then 255.
Rgb FromPixel(uint16_t p) {
    int32_t r, g, b;
    if (gPixelFormat555) {
        r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    } else {
        r = (p >> 11) & 31, g = (p >> 6) & 31, b = p & 31;
    }
    // Multiplying before dividing keeps the precision: 16 becomes 4080 / 31 = 131, and 31 becomes
    // exactly 255.
    return {uint8_t(r * 255 / 31), uint8_t(g * 255 / 31), uint8_t(b * 255 / 31)};
}

// Copies a 16-bit surface row by row into a packed array. The pitch counts bytes and may exceed
// width * 2, so the row offset is added to a byte pointer before the cast to pixels.
std::vector<Rgb> Grab(const Surface* s) {
    std::vector<Rgb> out;
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x)
            out.push_back(FromPixel(reinterpret_cast<const uint16_t*>(
                reinterpret_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch)[x]));
    return out;
}

// Appends v lowest byte first, as BMP headers need, whatever the host's byte order.
void Put32(std::vector<uint8_t>* b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b->push_back(uint8_t(v >> (8 * k)));
}

// Writes an uncompressed 24-bit BMP; px must hold w * h pixels, top row first. BMP rows are padded
// to 4 bytes, and none is added here, so w has to stay a multiple of 4.
bool WriteBmp(const std::string& path, const std::vector<Rgb>& px, int32_t w, int32_t h) {
    const uint32_t row = uint32_t(w) * 3, size = row * uint32_t(h);  // w is a multiple of 4
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(&b, 54 + size), Put32(&b, 0), Put32(&b, 54), Put32(&b, 40), Put32(&b, uint32_t(w)),
        Put32(&b, uint32_t(h));
    b.push_back(1), b.push_back(0), b.push_back(24), b.push_back(0);
    Put32(&b, 0), Put32(&b, size), Put32(&b, 2835), Put32(&b, 2835), Put32(&b, 0), Put32(&b, 0);
    // The positive height in the header means the bottom row is stored first.
    for (int32_t y = h - 1; y >= 0; --y)
        for (int32_t x = 0; x < w; ++x) {
            const Rgb& p = px[size_t(y) * w + x];
            b.push_back(p.b), b.push_back(p.g), b.push_back(p.r);
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // The close comes first in the test so that the file is closed even after a short write, and a
    // failed final flush also counts as an error.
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

// One moment of a card round after world `world`: the first `pairs` pairs
// found and paid (places 2k and 2k + 1 hold a pair) with `lives` held
// before, one more card turned when `picked`, the result line when `result`.
bool ShowCards(int32_t world, int32_t pairs, int32_t picked, int32_t misses, int32_t lives, int32_t result) {
    if (!LoadCardTable(world)) return false;
    DealCards();
    gScore = 0;
    gLives = lives;
    for (int32_t i = 0; i < CARD_PLACES; ++i) {
        gCardValue[i] = (i / 2 + world) % CARD_VALUES;
        gCardFaceUp[i] = i < 2 * pairs + picked;
    }
    for (int32_t k = 0; k < pairs; ++k) PayCardPrize(gCardValue[2 * k]);
    gCardPairs = pairs;
    gCardMisses = misses;
    gCardShowResult = result;
    gCardCursor = std::max(0, 2 * pairs + picked - 1);
    gCardSelImage.x = CardLeft(gCardCursor) - (CARD_LEFT - CARD_FRAME_LEFT);
    gCardSelImage.y = CardTop(gCardCursor) - (CARD_TOP - CARD_FRAME_TOP);
    DrawCardTable();
    ReleaseCardTable();
    return true;
}

// The overhead maps of all 30 levels at half size, six to a row, each with
// a red outline where the blast panel and its three icons lie.
bool WriteMapSheet(const std::string& path) {
    const int32_t perRow = 6, w = 320, h = 240;
    std::vector<Rgb> sheet(size_t(perRow * w) * (LEVEL_COUNT / perRow) * h);
    for (int32_t level = 1; level <= LEVEL_COUNT; ++level) {
        gMapView = 1;
        gLevel = level;
        gLevelBase = LevelBaseOf(level);
        gBlasts = 3;
        gPelletsTotal = gPelletsEaten = 0;
        if (!SetUpLevel() || !RenderFrame()) return false;
        const std::vector<Rgb> shot = Grab(gBackSurface);
        const int32_t ox = ((level - 1) % perRow) * w, oy = ((level - 1) / perRow) * h;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // The brighter of each 2 x 2 block keeps pellets and lines.
                Rgb best = shot[size_t(2 * y) * 640 + 2 * x];
                for (int32_t k = 1; k < 4; ++k) {
                    const Rgb& p = shot[size_t(2 * y + k / 2) * 640 + 2 * x + k % 2];
                    if (p.r + p.g + p.b > best.r + best.g + best.b) best = p;
                }
                sheet[size_t(oy + y) * (perRow * w) + ox + x] = best;
            }
        const int32_t left = 214 / 2, right = (293 + 2 * 35 + 32) / 2, top = 192 / 2, bottom = 224 / 2;
        for (int32_t x = left; x < right; ++x)
            for (int32_t y : {top - 1, bottom}) sheet[size_t(oy + y) * (perRow * w) + ox + x] = {255, 64, 48};
        for (int32_t y = top - 1; y <= bottom; ++y)
            for (int32_t x : {left - 1, right}) sheet[size_t(oy + y) * (perRow * w) + ox + x] = {255, 64, 48};
    }
    return WriteBmp(path, sheet, perRow * w, (LEVEL_COUNT / perRow) * h);
}

// Mean luma from 0 to 255, as the weights add up to 1. px must not be empty, or the division is 0
// / 0.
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
    if (!InitGame()) {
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
            // The game's own prompts.
            if (screen == 0) DrawPauseLine(gPrimarySurface);
            if (screen == 1) DrawMagicQuestion(gPrimarySurface);
            if (screen == 2)
                DrawFileDialogPreview(gPrimarySurface, 0, "Bix Talmor Game Format (*.bix)", files, 4, 2,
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

    const struct {
        int32_t world, pairs, picked, misses, lives, result;
    } kMoments[] = {
        {1, 0, 0, 0, 3, 0},  // dealt
        {4, 2, 1, 1, 3, 0},  // two pairs found, one card of the next turned
        {7, 2, 0, 2, 6, 0},  // the second pair a life with six held: nothing paid
        {8, 6, 0, 0, 3, 1},  // every pair found: the result
    };
    std::vector<Rgb> cards(size_t(1280) * 960);
    for (int32_t k = 0; k < 4; ++k) {
        const auto& m = kMoments[k];
        if (!ShowCards(m.world, m.pairs, m.picked, m.misses, m.lives, m.result)) return 1;
        const std::vector<Rgb> shot = Grab(gPrimarySurface);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                cards[size_t((k / 2) * 480 + y) * 1280 + (k % 2) * 640 + x] = shot[size_t(y) * 640 + x];
    }
    const std::string cardPath = std::string(argv[1]) + "/sheet_card_round.bmp";
    if (!WriteBmp(cardPath, cards, 1280, 960)) {
        std::fprintf(stderr, "bix_textsheet: cannot write %s\n", cardPath.c_str());
        return 1;
    }
    std::printf("bix_textsheet: %s\n", cardPath.c_str());

    const std::string mapPath = std::string(argv[1]) + "/sheet_maps.bmp";
    if (!WriteMapSheet(mapPath)) {
        std::fprintf(stderr, "bix_textsheet: the maps could not be drawn into %s\n", mapPath.c_str());
        return 1;
    }
    std::printf("bix_textsheet: %s\n", mapPath.c_str());
    return 0;
}
