// Grid32.bmp: every small sprite of the game in one picture.  32x32 cells
// sit at (33 cx + 1, 33 cy + 1), 8x8 cells at (9 cx + 1, 9 cy + 1); the
// one-pixel lines between cells stay black.
//
//   row 0      map cells by cell type 0..17
//   rows 1, 2  the player's frames 0..23 (walk and blast, four directions),
//              enemies at columns 7..16, the life icon (17) and blast icon (18)
//   row 3      the numbers 1..10
//   rows 4..6  glyphs for the codes 48..95, 19 per row; row 6 ends with the
//              player's frames 24..28
//   row 7      the player's frames 29..43
//   row 9      the ten worlds' floor tiles
//   8x8 row 32 minimap cells 0..17, mini player (18), mini enemies (19..28),
//              mini floor tiles (29..38)
#include <functional>

#include "art.h"

namespace {

constexpr int kAtlasW = 640, kAtlasH = 336;
constexpr int kSuper = 4;  // sprites are painted four times larger, then averaged down

void Put(Canvas& atlas, const Canvas& cell, int cx, int cy, int size) {
    int pitch = size + 1;
    Blit(atlas, cell, pitch * cx + 1, pitch * cy + 1);
}

// Which edges a wall piece joins (N, E, S, W), by its code.
struct Joins {
    bool n, e, s, w;
};
Joins PieceJoins(int type) {
    switch (type) {
    case 2:
        return {0, 1, 0, 1};
    case 3:
        return {1, 0, 1, 0};
    case 4:
        return {0, 1, 1, 0};
    case 5:
        return {0, 0, 1, 1};
    case 6:
        return {1, 1, 0, 0};
    case 7:
        return {1, 0, 0, 1};
    case 8:
        return {1, 1, 1, 1};
    case 9:
        return {0, 1, 1, 1};
    case 10:
        return {1, 1, 0, 1};
    case 11:
        return {1, 1, 1, 0};
    case 12:
        return {1, 0, 1, 1};
    case 14:
        return {0, 1, 0, 1};  // an end stub spans the cell, so it meets whichever side it joins
    case 15:
        return {1, 0, 1, 0};
    case 17:
        return {0, 1, 0, 1};
    default:
        return {0, 0, 0, 0};
    }
}

// Distance to a wall piece in a tile of `size` pixels: the points within half
// the wall thickness of segments from the centre to the joined edge midpoints.
float PieceSd(float x, float y, int type, float size) {
    float c = size / 2, half = size / 4, far = size * 0.75f;
    if (type == 16) return SdBox(x, y, c, c, c + 1, c + 1);
    Joins j = PieceJoins(type);
    float d = 1e9f;
    if (j.n) d = std::min(d, SdSegment(x, y, c, c, c, c - far));
    if (j.s) d = std::min(d, SdSegment(x, y, c, c, c, c + far));
    if (j.e) d = std::min(d, SdSegment(x, y, c, c, c + far, c));
    if (j.w) d = std::min(d, SdSegment(x, y, c, c, c - far, c));
    if (type == 13) return SdCircle(x, y, c, c, half * 1.15f);
    return d - half;
}

Canvas MapPiece(int type) {
    const int S = 32 * kSuper;
    Canvas c(S, S);
    if (type == 0) return Canvas(32, 32);
    if (type == 1) {
        Canvas p(S, S);
        DrawOrb(p, S / 2.f, S / 2.f, 5.0f * kSuper);
        return Downsample(p, kSuper);
    }
    bool gate = type == 17;
    Col edge = gate ? Hex(0xffd070) : Hex(0x8ad8ff), body = gate ? Hex(0x8a4a10) : Hex(0x2a4a9a),
        deep = gate ? Hex(0x4a2008) : Hex(0x142458);
    float u = float(kSuper);
    FillShape(
        c, 0, 0, float(S), float(S), [&](float x, float y) { return PieceSd(x, y, type, float(S)); },
        [&](float x, float y, float d) {
            float t = Clamp01(-d / (2.5f * u));
            Col col = Mix(edge, body, t);
            // Stone courses along the wall body.
            float inner = Clamp01((-d - 4 * u) / (2 * u));
            int bx = int(x / (8 * u)), by = int(y / (4 * u));
            float shade = 0.85f + 0.3f * Hash01(bx + by * 7, by, 5);
            col = Mix(col, deep * shade + body * 0.3f, inner * 0.6f);
            // Light from the top left across the band.
            if (d > -2.5f * u && type != 16) {
                float nx = (x / S - 0.5f), ny = (y / S - 0.5f);
                col = col * (1.0f - 0.25f * Clamp01(nx + ny));
            }
            return col;
        });
    if (gate) {
        // Bars and a lock plate on the gate.
        for (int k = 0; k < 5; k++) {
            float x = (4.5f + k * 5.75f) * u;
            Line(c, x, 9 * u, x, 23 * u, 1.6f * u, Hex(0xffe090));
        }
        FillRoundRect(c, 12 * u, 11 * u, 20 * u, 21 * u, 1.5f * u, Hex(0xffd040));
        FillCircle(c, 16 * u, 15 * u, 1.5f * u, Hex(0x402008));
        Line(c, 16 * u, 15 * u, 16 * u, 18.5f * u, 1.0f * u, Hex(0x402008));
    }
    if (type == 14 || type == 15) {
        // Studs mark an end stub.
        for (float k : {-6.f, 6.f}) {
            float x = 16 * u + (type == 14 ? k * u : 0), y = 16 * u + (type == 15 ? k * u : 0);
            Sphere(c, x, y, 1.8f * u, Hex(0x8ad8ff));
        }
    }
    if (type == 13) Sphere(c, 16 * u, 16 * u, 4 * u, Hex(0x5a8ae0));
    return Downsample(c, kSuper);
}

Canvas MiniPiece(int type) {
    const int S = 8 * kSuper;
    Canvas c(S, S);
    if (type == 0) return Canvas(8, 8);
    if (type == 1) {
        FillCircle(c, S / 2.f, S / 2.f, 1.3f * kSuper, Hex(0x90f8ff));
        return Downsample(c, kSuper);
    }
    Col col = type == 17 ? Hex(0xffb030) : Hex(0x6aa8ff);
    FillShape(
        c, 0, 0, float(S), float(S), [&](float x, float y) { return PieceSd(x, y, type, float(S)); },
        [&](float, float, float) { return col; });
    return Downsample(c, kSuper);
}

Canvas Sprite32(const std::function<void(Canvas&)>& paint) {
    Canvas c(32 * kSuper, 32 * kSuper);
    paint(c);
    return Downsample(c, kSuper);
}

Canvas NumberBadge(int n) {
    return Sprite32([&](Canvas& c) {
        float u = float(kSuper);
        FillRoundRect(c, 1 * u, 1 * u, 31 * u, 31 * u, 6 * u, Hex(0x602800));
        FillShape(
            c, 2 * u, 2 * u, 30 * u, 30 * u,
            [&](float x, float y) { return SdBox(x, y, 16 * u, 16 * u, 14 * u, 14 * u, 5 * u); },
            [&](float, float y, float d) {
                Col k = Mix(Hex(0x3060c8), Hex(0x102868), y / (32 * u));
                return Mix(Hex(0xffd060), k, Clamp01(-d / (2 * u)));
            });
        std::string t = std::to_string(n);
        float size = (t.size() > 1 ? 19.f : 24.f) * u;
        TextStyle st;
        st.top = Grey(1);
        st.bottom = Hex(0xd8e4ff);
        st.outline = Hex(0x081440);
        st.outlineWidth = 1.2f * u;
        float cap = size * 0.73f;
        DrawText(c, FONT_SANS_BOLD, size, 16 * u, 16 * u + cap / 2, t, st, 0);
    });
}

// The mask squeezed to `width` columns, its height and baseline kept.
Mask Squeeze(const Mask& m, int width) {
    Mask out = m;
    float k = float(m.w) / width;
    out.w = width;
    out.ox = int(std::lround(m.ox / k));
    out.a.assign(size_t(width) * m.h, 0);
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < width; x++) {
            // Box filter over the source columns this one covers.
            float x0 = x * k, x1 = (x + 1) * k, sum = 0;
            for (int sx = int(x0); sx < int(std::ceil(x1)); sx++) {
                float wgt = std::min(x1, float(sx + 1)) - std::max(x0, float(sx));
                sum += wgt * m.At(sx, y);
            }
            out.a[size_t(y) * width + x] = std::min(1.f, sum / k);
        }
    return out;
}

Canvas GlyphCell(int code) {
    Canvas c(32, 32);
    std::string s(1, char(code));
    // One size for every glyph, so that the letters share their cap height;
    // a glyph too wide for the cell (W, M) is squeezed, not shrunk.
    const float size = 30;
    Mask m = RenderText(FONT_SANS_BOLD, size, s);
    if (m.w > 27) m = Squeeze(m, 27);
    // Centre the ink horizontally; letters and digits share the baseline at
    // row 26, the other marks are kept inside the cell.
    float x = 16 - m.w / 2.f + m.ox;
    float y = 26;
    bool alnum = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
    float top = y - m.oy, bottom = top + m.h;
    if (!alnum && bottom > 30) y -= bottom - 30;
    if (!alnum && y - m.oy < 2) y += 2 - (y - m.oy);
    TextStyle st;
    st.top = Hex(0xfff8d0);
    st.bottom = Hex(0xffa020);
    st.outline = Hex(0x6a2000);
    st.outlineWidth = 1.6f;
    DrawMask(c, m, std::round(x), std::round(y), 26 - 22, 26, st);
    return c;
}

Canvas MapFloor(const World& w) {
    Canvas tile = WorldFloorTile(w);
    Canvas big(128, 128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) big.At(x, y) = tile.At(x % 64, y % 64);
    Canvas t = Downsample(big, 4);
    Col mean;
    for (const Col& p : t.px) mean = mean + p * (1.0f / float(t.px.size()));
    for (Col& p : t.px) {
        // Quieter than the walls and pellets that lie on it: half the contrast, darker.
        p = Mix(p, mean, 0.55f);
        p = Mix(p, Grey(Luma(p)), 0.25f) * 0.55f + Grey(0.03f);
    }
    return t;
}

}  // namespace

void MakeAtlas(const ArtData&, const std::vector<World>& worlds, std::vector<Picture>& out) {
    Canvas atlas(kAtlasW, kAtlasH);
    for (int t = 0; t <= 17; t++) {
        Put(atlas, MapPiece(t), t, 0, 32);
        Put(atlas, MiniPiece(t), t, 32, 8);
    }
    // The player's 44 frames.
    for (int f = 0; f < 44; f++) {
        int dir, mode, phase;
        if (f < 24) {
            static const int dirs[4] = {BIX_RIGHT, BIX_LEFT, BIX_UP, BIX_DOWN};
            dir = dirs[f / 6];
            mode = (f % 6) < 3 ? BIX_WALK : BIX_BLAST;
            phase = f % 3;
        } else {
            static const int dirs[4] = {BIX_RIGHT, BIX_LEFT, BIX_UP, BIX_DOWN};
            dir = dirs[(f - 24) / 5];
            mode = BIX_IDLE;
            phase = (f - 24) % 5;
        }
        Canvas frame = Sprite32([&](Canvas& c) { DrawBix(c, 0, 0, float(kSuper), dir, mode, phase); });
        int cx, cy;
        if (f < 18)
            cx = f, cy = 1;
        else if (f < 24)
            cx = f - 18, cy = 2;
        else if (f < 29)
            cx = f - 10, cy = 6;
        else
            cx = f - 29, cy = 7;
        Put(atlas, frame, cx, cy, 32);
    }
    Put(atlas, Sprite32([](Canvas& c) {
            // Lives: Bix's face.
            DrawBix(c, 0, 0, float(kSuper), BIX_DOWN, BIX_WALK, 1);
        }),
        17, 2, 32);
    Put(atlas, Sprite32([](Canvas& c) { DrawCanister(c, 16.f * kSuper, 17.f * kSuper, 25.f * kSuper); }), 18,
        2, 32);
    for (int i = 0; i < 10; i++) {
        Put(atlas, Sprite32([&](Canvas& c) { DrawEnemy(c, i, 0, 0, 32.f * kSuper); }), i + 7, 2, 32);
        Canvas mini(8 * kSuper, 8 * kSuper);
        Col col = EnemyColour(i);
        FillCircle(mini, 16, 16, 15, col * 0.35f);
        FillCircle(mini, 16, 16, 12.5f, Mix(col, Grey(1), 0.15f));
        FillCircle(mini, 16, 14, 5.5f, Grey(1));
        FillCircle(mini, 16, 15, 2.8f, Hex(0x101018));
        Put(atlas, Downsample(mini, kSuper), i + 19, 32, 8);
    }
    {
        Canvas mini(8 * kSuper, 8 * kSuper);
        FillCircle(mini, 16, 16, 15.5f, Hex(0x604000));
        FillCircle(mini, 16, 16, 12.5f, Hex(0xffe040));
        FillCircle(mini, 13, 13, 4, Hex(0xfffff0));
        Put(atlas, Downsample(mini, kSuper), 18, 32, 8);
    }
    for (int k = 0; k < 10; k++) Put(atlas, NumberBadge(k + 1), k, 3, 32);
    for (int k = 0; k < 48; k++) Put(atlas, GlyphCell(48 + k), k % 19, 4 + k / 19, 32);
    for (size_t w = 0; w < worlds.size() && w < 10; w++) {
        Canvas tile = MapFloor(worlds[w]);
        Put(atlas, tile, int(w), 9, 32);
        Put(atlas, Downsample(tile, 4), int(w) + 29, 32, 8);
    }
    AddPicture(out, "Grid32.bmp", atlas, PG_ATLAS, 6);
}
