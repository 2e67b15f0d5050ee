// Glyph rendering: DejaVu typefaces through FreeType when the build has it,
// otherwise (or when a font file is missing) our own 5x7 pixel font, scaled.
#include <cstdio>
#include <map>

#include "paint.h"

#if defined(BIX_HAVE_FREETYPE)
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace {

// Columns of the 5x7 pixel font for the codes 32..95, bit 0 the top row.
const uint8_t kPixelFont[64][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x55, 0x22, 0x50}, {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x42, 0x61, 0x51, 0x49, 0x46}, {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00},
    {0x00, 0x56, 0x36, 0x00, 0x00}, {0x08, 0x14, 0x22, 0x41, 0x00}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x00, 0x41, 0x22, 0x14, 0x08}, {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E},
    {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x09, 0x01},
    {0x3E, 0x41, 0x49, 0x49, 0x7A}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x0C, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x46, 0x49, 0x49, 0x49, 0x31}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x3F, 0x40, 0x38, 0x40, 0x3F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x07, 0x08, 0x70, 0x08, 0x07}, {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x00},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x7F, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40},
};

// Small letters share the capitals' shapes, and a code outside 32..95 becomes a space, so the
// index stays within the 64 entries whether char is signed or not.
const uint8_t* PixelGlyph(char ch) {
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    if (ch < 32 || ch > 95) ch = ' ';
    return kPixelFont[ch - 32];
}

// Draws with whole-pixel blocks. Each character takes 6 x 9 units: 5 x 7 for the shape, the rest
// spacing. Size 20 rounds 2.2 to unit 2, so three characters give a 38 x 20 mask with the baseline
// at row 15 and an advance of 36.
Mask PixelText(float size, const std::string& text) {
    float unit = std::max(1.f, std::round(size / 9.0f));
    Mask m;
    int n = int(text.size());
    // The extra 2 leaves a one-pixel border on each side; ox, x0 and y0 count it in.
    m.w = int(unit * 6 * n) + 2;
    m.h = int(unit * 9) + 2;
    m.ox = 1;
    m.oy = int(unit * 7) + 1;  // baseline under the seven rows
    m.advance = unit * 6 * n;
    m.a.assign(size_t(m.w) * m.h, 0);
    for (int k = 0; k < n; k++) {
        const uint8_t* g = PixelGlyph(text[k]);
        for (int col = 0; col < 5; col++)
            for (int row = 0; row < 7; row++) {
                // Each byte is a column, so the row picks the bit.
                if (!(g[col] >> row & 1)) continue;
                int x0 = 1 + int(unit * (6 * k + col)), y0 = 1 + int(unit * row);
                for (int j = 0; j < int(unit); j++)
                    for (int i = 0; i < int(unit); i++) m.a[size_t(y0 + j) * m.w + x0 + i] = 1;
            }
    }
    return m;
}

#if defined(BIX_HAVE_FREETYPE)
// Face indexes this table with the FontId, so the order must follow that enum.
const char* kFontFiles[FONT_COUNT] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
};

// FreeType and its faces are opened on first use and kept. The tried flags remember failures too,
// so a missing font is reported once and not looked for again at each text.
struct FontState {
    FT_Library lib = nullptr;
    bool tried = false;
    FT_Face faces[FONT_COUNT] = {};
    bool faceTried[FONT_COUNT] = {};
};
FontState gFonts;

// Returns null when the library did not start or the font file did not open; RenderText then falls
// back to the pixel font. FreeType calls return non-zero on error.
FT_Face Face(FontId id) {
    if (!gFonts.tried) {
        gFonts.tried = true;
        if (FT_Init_FreeType(&gFonts.lib)) {
            std::fprintf(stderr, "datagen: FreeType did not start; using the pixel font\n");
            gFonts.lib = nullptr;
        }
    }
    if (!gFonts.lib) return nullptr;
    if (!gFonts.faceTried[id]) {
        gFonts.faceTried[id] = true;
        if (FT_New_Face(gFonts.lib, kFontFiles[id], 0, &gFonts.faces[id])) {
            std::fprintf(stderr, "datagen: cannot open %s; using the pixel font\n", kFontFiles[id]);
            gFonts.faces[id] = nullptr;
        }
    }
    return gFonts.faces[id];
}

// A rendered glyph with its top left corner relative to the text's origin on the baseline, y
// growing downwards. The bits are a copy because the face has one glyph slot, which the next
// FT_Load_Glyph overwrites.
struct PlacedGlyph {
    int x, y, w, h;
    std::vector<uint8_t> bits;
};
#endif

}  // namespace

// Works in two passes: the first renders and places the glyphs while growing their bounding box,
// the second adds them into a mask of exactly that size. The mask's ox and oy say where the text's
// origin lies inside it.
Mask RenderText(FontId font, float size, const std::string& text) {
#if defined(BIX_HAVE_FREETYPE)
    FT_Face face = Face(font);
    if (face) {
        // The size is in 1/64 points, and at 72 dpi a point is a pixel: 12.5 becomes 800. The
        // width of 0 means the same as the height.
        FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72);
        std::vector<PlacedGlyph> glyphs;
        float pen = 0;
        // Starting from a 1 x 1 box at the origin keeps the mask from being empty for an empty
        // text or one of spaces.
        int minX = 0, minY = 0, maxX = 1, maxY = 1;
        FT_UInt prev = 0;
        // Unsigned, so that bytes above 127 do not turn into negative codes.
        for (unsigned char ch : text) {
            FT_UInt index = FT_Get_Char_Index(face, ch);
            // Index 0 is the missing glyph, which takes no part in kerning.
            if (prev && index && FT_HAS_KERNING(face)) {
                FT_Vector k;
                FT_Get_Kerning(face, prev, index, FT_KERNING_DEFAULT, &k);
                pen += k.x / 64.0f;
            }
            if (FT_Load_Glyph(face, index, FT_LOAD_RENDER)) continue;
            FT_GlyphSlot g = face->glyph;
            PlacedGlyph pg;
            pg.x = int(std::lround(pen)) + g->bitmap_left;
            // bitmap_top counts upwards from the baseline, while mask rows count downwards.
            pg.y = -g->bitmap_top;
            pg.w = int(g->bitmap.width);
            pg.h = int(g->bitmap.rows);
            pg.bits.resize(size_t(pg.w) * pg.h);
            // Source rows are pitch bytes apart, which can be more than the glyph's width; the
            // copy is packed.
            for (int j = 0; j < pg.h; j++)
                for (int i = 0; i < pg.w; i++)
                    pg.bits[size_t(j) * pg.w + i] = g->bitmap.buffer[j * g->bitmap.pitch + i];
            // A space has no bitmap and must not stretch the box, but it still moves the pen
            // below.
            if (pg.w > 0 && pg.h > 0) {
                minX = std::min(minX, pg.x), minY = std::min(minY, pg.y);
                maxX = std::max(maxX, pg.x + pg.w), maxY = std::max(maxY, pg.y + pg.h);
            }
            glyphs.push_back(std::move(pg));
            pen += g->advance.x / 64.0f;
            prev = index;
        }
        Mask m;
        m.w = maxX - minX;
        m.h = maxY - minY;
        m.ox = -minX;
        m.oy = -minY;
        m.advance = pen;
        m.a.assign(size_t(m.w) * m.h, 0);
        for (const PlacedGlyph& pg : glyphs)
            for (int j = 0; j < pg.h; j++)
                for (int i = 0; i < pg.w; i++) {
                    float& d = m.a[size_t(pg.y + j - minY) * m.w + pg.x + i - minX];
                    // Neighbouring glyphs can overlap, so coverage adds up and is capped at 1.
                    d = std::min(1.f, d + pg.bits[size_t(j) * pg.w + i] / 255.0f);
                }
        return m;
    }
#else
    (void)font;
#endif
    return PixelText(size, text);
}

// Gives the pen advance, not the width of the inked pixels, so trailing spaces count. It renders
// the whole text to get it, which costs as much as drawing.
float TextWidth(FontId font, float size, const std::string& text) {
    return RenderText(font, size, text).advance;
}

int TextUsesTypeface() {
#if defined(BIX_HAVE_FREETYPE)
    // Probes the bold sans face alone; another face can still fall back. The call may load the
    // font and print the reason for a failure.
    return Face(FONT_SANS_BOLD) ? 1 : 0;
#else
    return 0;
#endif
}
