// The generated pictures: the bitmap format, every file the game opens, the
// layout of the Grid32 atlas, and black (transparent) where sprites need it.
// Runs in the build folder after the data was generated (Bitmaps/ is there).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_bytes.h"

#include "art.h"
#include "bmpfile.h"
#include "paint.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

using testcommon::ReadFile;

// A 24-bit picture as the game reads it: rows top-down, red, green, blue.
struct Pic {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
    // What the game sees after its 5-bit conversion: black is transparent.
    bool Black(int x, int y) const {
        const uint8_t* p = At(x, y);
        return (p[0] >> 3) == 0 && (p[1] >> 3) == 0 && (p[2] >> 3) == 0;
    }
};

Pic Load(const std::string& name) {
    Pic p;
    std::vector<uint8_t> b = ReadFile("Bitmaps/" + name);
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return p;
    p.w = int(U32(b, 18));
    p.h = int(U32(b, 22));
    size_t size = U32(b, 34);
    const uint8_t* data = &b[b.size() - size];
    p.rgb.resize(size_t(p.w) * p.h * 3);
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            const uint8_t* s = data + (size_t(p.h - 1 - y) * p.w + x) * 3;
            uint8_t* d = &p.rgb[(size_t(y) * p.w + x) * 3];
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    return p;
}

TEST(BitmapFormat, HeaderOfEncodedPictureIsBottomUpWithImageSize) {
    RgbImage img;
    img.width = 4;
    img.height = 2;
    // Top row: red, green, blue, black; bottom row: white, grey, (1,2,3), (4,5,6).
    img.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 128, 128, 128, 1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> b = EncodeBmp24(img);
    ASSERT_EQ(b.size(), 54u + 24u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), 78u);   // bfSize
    EXPECT_EQ(U32(b, 10), 54u);  // bfOffBits: the pixels follow the headers
    EXPECT_EQ(U32(b, 14), 40u);  // biSize
    EXPECT_EQ(U32(b, 18), 4u);
    EXPECT_EQ(U32(b, 22), 2u);  // positive height: bottom-up
    EXPECT_EQ(U16(b, 26), 1u);
    EXPECT_EQ(U16(b, 28), 24u);
    EXPECT_EQ(U32(b, 30), 0u);   // uncompressed
    EXPECT_EQ(U32(b, 34), 24u);  // biSizeImage filled in
    // The first stored row is the bottom one, each pixel blue, green, red.
    const uint8_t bottom[12] = {255, 255, 255, 128, 128, 128, 3, 2, 1, 6, 5, 4};
    const uint8_t top[12] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(&b[54], bottom, 12));
    EXPECT_EQ(0, std::memcmp(&b[66], top, 12));
}

struct Expected {
    std::string name;
    int w, h;
};

std::vector<Expected> AllPictures() {
    std::vector<Expected> v = {
        {"Cell.bmp", 512, 512},      {"RadCan.bmp", 512, 512},     {"Locked.bmp", 256, 256},
        {"PortalSgn.bmp", 256, 256}, {"ExitSgn.bmp", 256, 256},    {"Door.bmp", 640, 480},
        {"Blast.bmp", 80, 32},       {"Card_Back.bmp", 100, 130},  {"Card_Sel.bmp", 112, 142},
        {"GameOver.bmp", 640, 480},  {"End1.bmp", 640, 480},       {"Letter_Sel.bmp", 40, 40},
        {"HighScore.bmp", 640, 480}, {"Enter.bmp", 640, 480},      {"Frame.bmp", 176, 136},
        {"Credits.bmp", 640, 480},   {"qvlogonew2.bmp", 640, 480}, {"KR_Logo.bmp", 640, 480},
        {"Loading.bmp", 640, 480},   {"Main_Menu.bmp", 640, 480},  {"HowTo.bmp", 640, 480},
        {"Selector.bmp", 500, 70},
    };
    auto add = [&](const std::string& n, int w, int h) { v.push_back({n, w, h}); };
    for (int w = 1; w <= 10; w++) {
        for (const char* t : {"Wall", "North", "South", "East", "West", "Corner"})
            add(t + std::to_string(w) + ".bmp", 256, 256);
        add("Floor" + std::to_string(w) + ".bmp", 128, 128);
        add("Ceiling" + std::to_string(w) + ".bmp", 128, 128);
        add("Eye" + std::to_string(w) + ".bmp", 512, 512);
    }
    for (int k = 1; k <= 4; k++) add("Portal" + std::to_string(k) + ".bmp", 256, 256);
    for (int k = 1; k <= 7; k++) {
        add("Pic" + std::to_string(k) + ".bmp", 256, 256);
        add("Intro_" + std::to_string(k) + ".bmp", 640, 480);
    }
    for (int k = 1; k <= 6; k++) add("Card" + std::to_string(k) + ".bmp", 100, 130);
    for (int k = 2; k <= 8; k++) add("End" + std::to_string(k) + ".bmp", 640, 480);
    return v;
}

TEST(GeneratedBitmaps, EveryFileExistsWithItsSizeAndLayout) {
    std::vector<Expected> all = AllPictures();
    for (const Expected& e : all) {
        SCOPED_TRACE(e.name);
        std::vector<uint8_t> b = ReadFile("Bitmaps/" + e.name);
        ASSERT_GE(b.size(), 54u) << "missing";
        EXPECT_EQ(int(U32(b, 18)), e.w);
        EXPECT_EQ(int(U32(b, 22)), e.h);
        EXPECT_EQ(U16(b, 28), 24u);
        EXPECT_EQ((e.w * 3) % 4, 0) << "rows would need padding";
        EXPECT_EQ(U32(b, 34), uint32_t(e.w * e.h * 3));
        EXPECT_EQ(b.size(), 54u + U32(b, 34)) << "pixel data must end the file";
    }
    // The atlas must hold every cell the game cuts from it.
    Pic grid = Load("Grid32.bmp");
    EXPECT_GE(grid.w, 33 * 18 + 33);
    EXPECT_GE(grid.h, 33 * 9 + 33);
    EXPECT_EQ((grid.w * 3) % 4, 0);
}

// ---- the atlas -----------------------------------------------------------------------
bool CellEmpty(const Pic& p, int x0, int y0, int size) {
    for (int y = y0; y < y0 + size; y++)
        for (int x = x0; x < x0 + size; x++)
            if (!p.Black(x, y)) return false;
    return true;
}
bool Cell32Empty(const Pic& p, int cx, int cy) { return CellEmpty(p, 33 * cx + 1, 33 * cy + 1, 32); }

TEST(BitmapAtlas, LinesBetweenCellsStayBlack) {
    Pic p = Load("Grid32.bmp");
    ASSERT_GT(p.w, 0);
    // 32x32 rows in use: 0..7 and 9 (row 8 holds the 8x8 row 32 instead).
    for (int cy : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
        for (int x = 0; x <= 33 * 19; x++) {
            EXPECT_TRUE(p.Black(x, 33 * cy)) << x << "," << 33 * cy;
            EXPECT_TRUE(p.Black(x, 33 * cy + 33)) << x << "," << 33 * cy + 33;
        }
        for (int cx = 0; cx <= 19; cx++)
            for (int y = 33 * cy; y <= 33 * cy + 33; y++)
                EXPECT_TRUE(p.Black(33 * cx, y)) << 33 * cx << "," << y;
    }
    for (int x = 0; x <= 9 * 39; x++) {
        EXPECT_TRUE(p.Black(x, 9 * 32));
        EXPECT_TRUE(p.Black(x, 9 * 33));
    }
    for (int cx = 0; cx <= 39; cx++)
        for (int y = 9 * 32; y <= 9 * 33; y++) EXPECT_TRUE(p.Black(9 * cx, y));
}

TEST(BitmapAtlas, EveryUsedCellHoldsAPictureAndFloorIsEmpty) {
    Pic p = Load("Grid32.bmp");
    ASSERT_GT(p.w, 0);
    EXPECT_TRUE(Cell32Empty(p, 0, 0)) << "floor must let the world's floor tile show";
    EXPECT_TRUE(CellEmpty(p, 1, 9 * 32 + 1, 8));
    for (int t = 1; t <= 17; t++) {
        EXPECT_FALSE(Cell32Empty(p, t, 0)) << "map cell " << t;
        EXPECT_FALSE(CellEmpty(p, 9 * t + 1, 9 * 32 + 1, 8)) << "mini cell " << t;
    }
    for (int f = 0; f < 44; f++) {
        int cx = f < 18 ? f : f < 24 ? f - 18 : f < 29 ? f - 10 : f - 29;
        int cy = f < 18 ? 1 : f < 24 ? 2 : f < 29 ? 6 : 7;
        EXPECT_FALSE(Cell32Empty(p, cx, cy)) << "player frame " << f;
    }
    for (int i = 0; i < 10; i++) {
        EXPECT_FALSE(Cell32Empty(p, i + 7, 2)) << "enemy " << i;
        EXPECT_FALSE(Cell32Empty(p, i, 3)) << "number " << i + 1;
        EXPECT_FALSE(Cell32Empty(p, i, 9)) << "floor tile " << i;
        EXPECT_FALSE(CellEmpty(p, 9 * (i + 19) + 1, 9 * 32 + 1, 8)) << "mini enemy " << i;
        EXPECT_FALSE(CellEmpty(p, 9 * (i + 29) + 1, 9 * 32 + 1, 8)) << "mini floor " << i;
    }
    EXPECT_FALSE(Cell32Empty(p, 17, 2)) << "life icon";
    EXPECT_FALSE(Cell32Empty(p, 18, 2)) << "blast icon";
    EXPECT_FALSE(CellEmpty(p, 9 * 18 + 1, 9 * 32 + 1, 8)) << "mini player";
}

TEST(BitmapAtlas, GlyphsLandInTheirCellsAndAllDiffer) {
    Pic p = Load("Grid32.bmp");
    ASSERT_GT(p.w, 0);
    auto cellOf = [](int k) { return std::pair<int, int>{33 * (k % 19) + 1, 33 * (4 + k / 19) + 1}; };
    // 'A' is code 65, glyph 17: cell (17, 4), pixels from (562, 133).
    auto [ax, ay] = cellOf('A' - 48);
    EXPECT_EQ(ax, 562);
    EXPECT_EQ(ay, 133);
    EXPECT_FALSE(CellEmpty(p, ax, ay, 32));
    std::vector<std::vector<uint8_t>> cells;
    for (int k = 0; k < 48; k++) {
        auto [x0, y0] = cellOf(k);
        EXPECT_FALSE(CellEmpty(p, x0, y0, 32)) << "glyph " << char(48 + k);
        std::vector<uint8_t> px;
        for (int y = y0; y < y0 + 32; y++)
            for (int x = x0; x < x0 + 32; x++) px.insert(px.end(), p.At(x, y), p.At(x, y) + 3);
        cells.push_back(px);
    }
    for (int a = 0; a < 48; a++)
        for (int b = a + 1; b < 48; b++)
            EXPECT_NE(cells[a], cells[b]) << char(48 + a) << " and " << char(48 + b);
}

// Wall pieces join at the middle of the edges they connect, all as thick.
TEST(BitmapAtlas, WallPiecesJoinAtEdgeMiddlesWithOneThickness) {
    Pic p = Load("Grid32.bmp");
    ASSERT_GT(p.w, 0);
    struct Join {
        int type;
        bool n, e, s, w;
    };
    const Join joins[] = {{2, 0, 1, 0, 1},  {3, 1, 0, 1, 0},  {4, 0, 1, 1, 0},  {5, 0, 0, 1, 1},
                          {6, 1, 1, 0, 0},  {7, 1, 0, 0, 1},  {8, 1, 1, 1, 1},  {9, 0, 1, 1, 1},
                          {10, 1, 1, 0, 1}, {11, 1, 1, 1, 0}, {12, 1, 0, 1, 1}, {13, 0, 0, 0, 0},
                          {16, 1, 1, 1, 1}, {17, 0, 1, 0, 1}};
    int thickness = -1;
    for (const Join& j : joins) {
        SCOPED_TRACE(j.type);
        int x0 = 33 * j.type + 1, y0 = 1;
        // Opaque pixels along each edge line of the tile.
        auto count = [&](int side) {
            int n = 0;
            for (int i = 0; i < 32; i++) {
                int x = side == 1 ? 31 : side == 3 ? 0 : i, y = side == 0 ? 0 : side == 2 ? 31 : i;
                n += !p.Black(x0 + x, y0 + y);
            }
            return n;
        };
        bool want[4] = {j.n, j.e, j.s, j.w};
        for (int side = 0; side < 4; side++) {
            int n = count(side);
            int mx = side == 1 ? 31 : side == 3 ? 0 : 16, my = side == 0 ? 0 : side == 2 ? 31 : 16;
            EXPECT_EQ(!p.Black(x0 + mx, y0 + my), want[side]) << "side " << side;
            if (!want[side])
                EXPECT_EQ(n, 0) << "side " << side;
            else if (j.type != 16) {
                if (thickness < 0) thickness = n;
                EXPECT_EQ(n, thickness) << "side " << side;
            }
        }
    }
    EXPECT_GE(thickness, 8);
    EXPECT_LE(thickness, 20);
}

// Sprites are drawn with black as the transparent colour: their borders are
// black, and a visible pixel never turns black in the game's 5-bit colours.
TEST(GeneratedBitmaps, SpritesStandOnBlack) {
    std::vector<std::string> sprites = {"Cell.bmp", "RadCan.bmp"};
    for (int i = 1; i <= 10; i++) sprites.push_back("Eye" + std::to_string(i) + ".bmp");
    for (const std::string& name : sprites) {
        SCOPED_TRACE(name);
        Pic p = Load(name);
        ASSERT_EQ(p.w, 512);
        int opaque = 0;
        for (int i = 0; i < 512; i++) {
            EXPECT_TRUE(p.Black(i, 0) && p.Black(i, 511) && p.Black(0, i) && p.Black(511, i)) << i;
        }
        for (int y = 0; y < 512; y++)
            for (int x = 0; x < 512; x++) {
                const uint8_t* q = p.At(x, y);
                bool pure = q[0] == 0 && q[1] == 0 && q[2] == 0;
                if (!pure) {
                    EXPECT_FALSE(p.Black(x, y)) << "dark pixel that would vanish at " << x << "," << y;
                    opaque++;
                }
                if (HasFailure()) return;
            }
        EXPECT_GT(opaque, 512 * 512 / 10);
    }
}

// Overlays show the wall where they are black: signs and pictures keep their
// corners transparent and their middles opaque.
TEST(GeneratedBitmaps, WallOverlaysAreTransparentAroundTheirBoard) {
    std::vector<std::string> overlays = {"PortalSgn.bmp", "ExitSgn.bmp"};
    for (int k = 1; k <= 7; k++) overlays.push_back("Pic" + std::to_string(k) + ".bmp");
    for (const std::string& name : overlays) {
        SCOPED_TRACE(name);
        Pic p = Load(name);
        ASSERT_EQ(p.w, 256);
        EXPECT_TRUE(p.Black(0, 255) && p.Black(255, 255) && p.Black(2, 128) && p.Black(253, 128));
        EXPECT_FALSE(p.Black(128, 128));
    }
    Pic sel = Load("Selector.bmp");
    ASSERT_EQ(sel.w, 500);
    EXPECT_TRUE(sel.Black(250, 35)) << "the selector must not cover the menu item";
    EXPECT_FALSE(sel.Black(250, 2));
}

}  // namespace

// The 3D view shows the exit and tunnel signs only on faces whose columns it
// mirrors, so the stored pictures are the readable signs left for right:
// each matches the mirrored painting far better than the painting itself.
TEST(GeneratedBitmaps, SignsAreStoredMirrored) {
    const struct {
        const char* file;
        int which;
    } kSigns[] = {{"ExitSgn.bmp", 0}, {"PortalSgn.bmp", 1}};
    for (const auto& sign : kSigns) {
        Pic p = Load(sign.file);
        ASSERT_EQ(p.w, 256) << sign.file;
        Canvas readable = ReadableSign(sign.which);
        ASSERT_EQ(readable.w, 256);
        double mirroredError = 0, straightError = 0;
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++) {
                double v = p.At(x, y)[1] / 255.0;  // green, the lettering's brightest part
                mirroredError += std::fabs(v - readable.At(255 - x, y).g);
                straightError += std::fabs(v - readable.At(x, y).g);
            }
        EXPECT_LT(mirroredError * 4, straightError) << sign.file;
    }
}

// The name-entry grid's letters and digits share one cap height and one
// baseline: a wide letter (W, M) is squeezed, never drawn smaller.
TEST(BitmapAtlas, GlyphLettersShareCapHeightAndBaseline) {
    Pic p = Load("Grid32.bmp");
    ASSERT_GT(p.w, 0);
    auto rows = [&](int code, int* top, int* bottom) {
        int k = code - 48, x0 = 33 * (k % 19) + 1, y0 = 33 * (4 + k / 19) + 1;
        *top = 99, *bottom = -1;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if (p.At(x0 + x, y0 + y)[1] > 120) {  // the bright face, not the dark outline
                    *top = std::min(*top, y);
                    *bottom = std::max(*bottom, y);
                }
    };
    int hTop, hBottom;
    rows('H', &hTop, &hBottom);
    ASSERT_GE(hBottom - hTop, 18);
    for (char c : std::string("ABDEFHIKLMNPRTUVWXYZ0123456789")) {
        int top, bottom;
        rows(c, &top, &bottom);
        // Round letters overshoot the line by a pixel, as type does.
        EXPECT_NEAR(top, hTop, 1) << c;
        EXPECT_NEAR(bottom, hBottom, 1) << c;
    }
    for (char c : std::string("CGOQSJ")) {
        int top, bottom;
        rows(c, &top, &bottom);
        EXPECT_NEAR(top, hTop, 1) << c;
    }
}

// The generator measures every text laid on a page against its box and
// keeps the overflows; the build fails on any (none in the real pages).
TEST(TextFit, TextsLeavingTheirBoxOrItsMarginAreCaught) {
    const size_t before = TextOverflows().size();
    TextStyle st;
    st.top = st.bottom = Grey(1);
    BeginTextPage("test.bmp", 200, 100);
    Canvas c(200, 100);
    const struct {
        const char* what;
        float x0, x1, textX;
        bool overflows;
    } kCases[] = {
        {"inside", 10, 190, 20, false},
        {"past the right edge", 10, 40, 20, true},
        {"in the margin on the left", 19, 190, 20, true},
        {"left of the box", 40, 190, 20, true},
    };
    size_t seen = before;
    for (const auto& k : kCases) {
        SetTextBox(k.what, k.x0, 10, k.x1, 90);
        DrawText(c, FONT_SANS, 16, k.textX, 60, "Fits?", st);
        const bool caught = TextOverflows().size() > seen;
        EXPECT_EQ(caught, k.overflows) << k.what;
        if (caught) {
            EXPECT_EQ(TextOverflows().back().box, k.what);
        }
        seen = TextOverflows().size();
    }
    // A canvas of another size (a picture painted on the side) is not the page.
    Canvas other(50, 50);
    DrawText(other, FONT_SANS, 16, 40, 30, "Far out", st);
    EXPECT_EQ(TextOverflows().size(), seen);
    EndTextPage();
    DrawText(c, FONT_SANS, 16, 190, 60, "after", st);  // no page open: not measured
    EXPECT_EQ(TextOverflows().size(), seen);
}
