// The full-screen pages (logos, loading, story, menu, how-to, status door,
// game over, ending, high scores, name entry, credits) and the small
// interface pictures (blast panel, minimap frame, cards, selection frames,
// the menu's selector bar).
#include "art.h"

namespace {

// Used only for the angles of firework sparks, door slats, card orbs and plate rims.
constexpr float kPi = 3.14159265f;
// The page size in pixels. Most positions below are absolute numbers chosen for 640 x 480, with
// 320 as the centre line, so changing these two does not rescale the pages.
constexpr int PW = 640, PH = 480;

// Gradient top, gradient bottom and outline of the gold lettering. They are handed to TitleStyle
// by the story panel, the game title and several page headings and card pictures, so a change here
// recolours all of those together.
Col kGoldTop = Hex(0xfff4c0), kGoldBottom = Hex(0xf0a020), kGoldLine = Hex(0x5a2a00);

// Splits a "left | right" line at its first bar. Without a bar, find gives npos and substr returns
// the whole line, so a plain line counts as all left.
std::string Left(const std::string& s) { return s.substr(0, s.find('|')); }
// Everything after the first bar, so "a|b|c" gives "b|c". A line without a bar gives an empty
// string, the counterpart of Left returning all of it.
std::string Right(const std::string& s) {
    size_t p = s.find('|');
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}
// Works on its own copy and strips spaces only; tabs stay. The empty test comes first in both
// loops because back and front must not be called on an empty string, which is what an all-space
// text becomes.
std::string TrimS(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// A flat fill: top and bottom share one colour, so the gradient vanishes. Small text uses this
// where TitleStyle would be too heavy; a shadow of 0 makes the drop shadow fully transparent.
TextStyle Plain(Col c, float shadow = 0.7f) {
    TextStyle st;
    st.top = st.bottom = c;
    st.shadowAlpha = shadow;
    st.shadowDx = 2;
    st.shadowDy = 2;
    st.shadowBlur = 1;
    return st;
}

float Fit(FontId font, float size, const std::string& text, float maxWidth) {
    while (size > 8 && TextWidth(font, size, text) > maxWidth) size -= 2;
    return size;
}

// A serif title centred on x = 320, made smaller when it would not fit.
void CentreTitle(Canvas& c, float size, float y, const std::string& text, const TextStyle& st) {
    // The limit of 560 leaves at least 40 pixels on each side of a 640-pixel page once the text
    // fits.
    DrawText(c, FONT_SERIF_BOLD, Fit(FONT_SERIF_BOLD, size, text, 560), 320, y, text, st, 0);
}

// A lit sky, hills and houses: the town of Talmor, its windows lit or dark.
void Town(Canvas& c, bool lit, bool dawn) {
    // Layers go from far to near: sky, stars, moon or sun, hills, houses, lamps. Each covers what
    // lies behind it, and this gradient covers the whole page, so nothing drawn before Town
    // survives.
    GradientV(c, 0, 0, PW, PH, dawn ? Hex(0x3a4a8a) : Hex(0x060a20), dawn ? Hex(0xf0a070) : Hex(0x202a50));
    // Stars, houses and windows draw from this one generator in turn, so a change in the number of
    // draws shifts everything after it. The 30 stars of dawn and the 160 of night therefore
    // already lead to different houses.
    Rng rng(21);
    for (int s = 0; s < (dawn ? 30 : 160); s++)
        FillCircle(c, rng.Range(0, PW), rng.Range(0, 260), rng.Range(0.5f, 1.4f), Grey(0.9f));
    float mx = dawn ? 520.f : 110.f, my = dawn ? 230.f : 80.f;
    Glow(c, mx, my, 90, dawn ? Hex(0xffd080) : Hex(0x8090c0), 0.6f);
    FillCircle(c, mx, my, 30, dawn ? Hex(0xffe8a0) : Hex(0xb8c0d8));
    for (int l = 0; l < 2; l++)
        for (int x = 0; x < PW; x++) {
            // The skyline per column: a noise value of 0.5 puts the far range at y 250 and the
            // near one at y 280. Each column is then filled from there to the bottom, and the near
            // range is painted second so that it overlaps the far one.
            float ridge = 250 + l * 30 + (Fbm(x / 90.f, l * 5.f, 0, 4, 30 + l) - 0.5f) * 120;
            Col hill =
                l == 0 ? (dawn ? Hex(0x4a3a6a) : Hex(0x141a34)) : (dawn ? Hex(0x2a2444) : Hex(0x0a0e1e));
            for (int y = int(ridge); y < PH; y++) c.At(x, y) = hill;
        }
    // Houses along the street.
    for (int h = 0; h < 9; h++) {
        // Houses stand 70 pixels apart with up to 6 pixels of jitter, and are 46 to 62 wide. The
        // wall runs to the page bottom, which hides the hills behind it.
        float x0 = 20 + h * 70.f + rng.Range(-6, 6), w = rng.Range(46, 62), top = rng.Range(200, 250);
        Col wall = dawn ? Hex(0x5a4450) : Hex(0x1a1a2a);
        FillRect(c, int(x0), int(top), int(x0 + w), PH, wall);
        FillPoly(c, {{x0 - 6, top}, {x0 + w / 2, top - 34}, {x0 + w + 6, top}},
                 dawn ? Hex(0x6a3030) : Hex(0x221420));
        for (int wy = 0; wy < 3; wy++)
            for (int wx = 0; wx < 2; wx++) {
                // The second window column is placed from the right, so both keep 8 pixels to the
                // wall's edge. With w = 50 the columns start at x0 + 8 and x0 + 30, and the second
                // ends at x0 + 42.
                float ax = x0 + 8 + wx * (w - 28), ay = top + 14 + wy * 42;
                // Either branch takes exactly one number per window, so switching only the lights
                // leaves the houses that follow where they were. About 92 in 100 windows glow in a
                // lit town and 12 in 100 in a dark one.
                bool on = lit ? rng.F() < 0.92f : rng.F() < 0.12f;
                Col win = on ? Hex(0xffd070) : Hex(0x101420);
                if (on) Glow(c, ax + 6, ay + 8, 24, Hex(0xffa040), 0.35f);
                FillRect(c, int(ax), int(ay), int(ax + 12), int(ay + 16), win);
                FillRect(c, int(ax + 5), int(ay), int(ax + 7), int(ay + 16), wall);
            }
    }
    // Street lamps.
    for (int k = 0; k < 4; k++) {
        float x = 60 + k * 170.f;
        Line(c, x, 470, x, 330, 5, Hex(0x303038));
        if (lit) Glow(c, x, 326, 60, Hex(0xffc060), 0.9f);
        FillCircle(c, x, 326, 9, lit ? Hex(0xfff0c0) : Hex(0x3a3a30));
    }
}

// A maze seen from above, glowing with cells.
void MazeScene(Canvas& c, float x0, float y0, int cols, int rows, float cell, uint32_t seed) {
    // Starts with all four walls round each cell: 1 north, 2 east, 4 south, 8 west. The loop below
    // walks from cell 0 to random unvisited neighbours and opens the wall it passes, so the result
    // has one path between any two cells. The grid needs at least one cell.
    std::vector<int> walls(size_t(cols) * rows, 15);  // bits: N E S W
    std::vector<int> seen(size_t(cols) * rows, 0), stack = {0};
    Rng rng(seed);
    seen[0] = 1;
    while (!stack.empty()) {
        int at = stack.back();
        int cx = at % cols, cy = at / cols;
        int dirs[4], n = 0;
        // The order north, east, south, west matches the wall bits, so direction d belongs to bit
        // 1 << d. Reordering these tables without the bits would open the wrong walls.
        const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        for (int d = 0; d < 4; d++) {
            int nx = cx + dx[d], ny = cy + dy[d];
            if (nx >= 0 && ny >= 0 && nx < cols && ny < rows && !seen[size_t(ny) * cols + nx]) dirs[n++] = d;
        }
        // A dead end: step back to the previous cell and look again from there. The stack runs
        // empty once no cell on the way back has an unvisited neighbour, which is when the whole
        // grid has been reached.
        if (!n) {
            stack.pop_back();
            continue;
        }
        int d = dirs[rng.Int(n)];
        int nx = cx + dx[d], ny = cy + dy[d], next = ny * cols + nx;
        // A wall is stored in both cells that share it, so both copies must go. Moving east, d = 1
        // clears bit 2 here and, since (1 + 2) % 4 = 3, bit 8 (west) in the next cell.
        walls[at] &= ~(1 << d);
        walls[next] &= ~(1 << ((d + 2) % 4));
        seen[next] = 1;
        stack.push_back(next);
    }
    // All the wide dark lines come before any thin bright one. In a single pass the dark edge of a
    // later wall would cut across the bright core of an earlier one at their joint.
    for (int pass = 0; pass < 2; pass++)
        for (int cy = 0; cy < rows; cy++)
            for (int cx = 0; cx < cols; cx++) {
                float x = x0 + cx * cell, y = y0 + cy * cell;
                int wv = walls[size_t(cy) * cols + cx];
                float lw = pass == 0 ? 9.f : 4.f;
                Col col = pass == 0 ? Hex(0x1a3a9a) : Hex(0x8ad8ff);
                // Each cell draws only its north and west walls, because its south and east walls
                // are the neighbours' north and west. The last column and row have no such
                // neighbour and add the outer east and south sides themselves.
                if (wv & 1) Line(c, x, y, x + cell, y, lw, col);
                if (wv & 8) Line(c, x, y, x, y + cell, lw, col);
                if (cx == cols - 1 && (wv & 2)) Line(c, x + cell, y, x + cell, y + cell, lw, col);
                if (cy == rows - 1 && (wv & 4)) Line(c, x, y + cell, x + cell, y + cell, lw, col);
            }
    for (int cy = 0; cy < rows; cy++)
        for (int cx = 0; cx < cols; cx++)
            if (Hash01(cx, cy, seed) < 0.7f)
                DrawOrb(c, x0 + (cx + 0.5f) * cell, y0 + (cy + 0.5f) * cell, cell * 0.13f);
}

// Limiting yMax keeps the stars out of the lower part of the page; the story scenes pass 300
// because the text panel covers what is below.
void Sparkles(Canvas& c, int n, uint32_t seed, Col col, float yMax = PH) {
    Rng rng(seed);
    for (int k = 0; k < n; k++) {
        float x = rng.Range(0, PW), y = rng.Range(0, yMax), r = rng.Range(3, 9);
        Glow(c, x, y, r * 2, col, 0.7f);
        Line(c, x - r, y, x + r, y, 1.2f, Mix(col, Grey(1), 0.6f));
        Line(c, x, y - r, x, y + r, 1.2f, Mix(col, Grey(1), 0.6f));
    }
}

void Rays(Canvas& c, float cx, float cy, Col inner, Col outer, int count, float strength) {
    for (int y = 0; y < PH; y++)
        for (int x = 0; x < PW; x++) {
            // cos(a * count) peaks count times in one turn, so 14 gives 14 beams. The count has to
            // be a whole number, or a seam would show on the left, where atan2 jumps from pi to
            // -pi.
            float a = std::atan2(y - cy, x - cx);
            // Distance is measured in units of 500 pixels. At 250 pixels from the centre the beams
            // have half their strength, and from 500 on only the outer colour is blended in.
            float d = std::hypot(x - cx, y - cy) / 500;
            float ray = 0.5f + 0.5f * std::cos(a * count);
            Col k = Mix(inner, outer, Clamp01(d));
            // Blends over the pixels already there at 60 percent, so the background has to be
            // painted first and still shows through.
            c.At(x, y) = Mix(c.At(x, y), k, 0.6f) + inner * (ray * strength * Clamp01(1 - d));
        }
}

// Enemy i drawn with a colour wash (frightened Watchers turn blue).
void TintedEnemy(Canvas& c, int i, float x, float y, float s, Col tint) {
    // The enemy is painted on a canvas of its own, with a pixel of margin, because the wash must
    // touch the enemy alone and not the page behind it.
    Canvas t(int(s) + 2, int(s) + 2);
    DrawEnemy(t, i, 1, 1, s);
    for (Col& p : t.px) {
        float l = Luma(p);
        // Pixels that are exactly black are skipped so that the empty surround stays black for
        // BlitKeyed. The others keep their shading through the brightness: l = 0.5 gives 0.9 of
        // the tint, mixed in at three quarters.
        if (p.r > 0 || p.g > 0 || p.b > 0) p = Mix(p, tint * (0.3f + 1.2f * l), 0.75f);
    }
    BlitKeyed(c, t, int(x), int(y));
}

void Firework(Canvas& c, float cx, float cy, float r, Col col, uint32_t seed) {
    Rng rng(seed);
    Glow(c, cx, cy, r * 0.6f, col, 0.5f);
    for (int k = 0; k < 24; k++) {
        // Twenty-four spokes, 15 degrees apart with a jitter of about 3 degrees either way, each
        // 60 to 100 percent of r long. The lines start at 30 percent of their length, which leaves
        // the middle to the glow.
        float a = k * 2 * kPi / 24 + rng.Range(-0.05f, 0.05f), len = r * rng.Range(0.6f, 1.0f);
        Line(c, cx + std::cos(a) * len * 0.3f, cy + std::sin(a) * len * 0.3f, cx + std::cos(a) * len,
             cy + std::sin(a) * len, 2, col);
        FillCircle(c, cx + std::cos(a) * len, cy + std::sin(a) * len, 2.5f, Mix(col, Grey(1), 0.6f));
    }
}

void BigEye(Canvas& c, float cx, float cy, float r, Col iris, float open) {
    Glow(c, cx, cy, r * 2.2f, iris * 0.6f, 0.5f);
    // The opening of the eye: open scales its height, and the extra pixel keeps the ellipse from
    // collapsing when open is 0. The iris, the pupil and the lids below repeat this same ellipse
    // and must change with it.
    FillEllipse(c, cx, cy, r * 1.6f, r * open + 1, Hex(0xe8e0e8));
    FillShape(
        c, cx - r, cy - r, cx + r, cy + r,
        [&](float x, float y) {
            // The larger of two distances is the overlap of the two shapes, so the lids cut the
            // iris. With r = 90 and open = 0.35 the opening reaches 32.5 pixels up and down, while
            // the iris has a radius of 63.
            return std::max(SdCircle(x, y, cx, cy, r * 0.7f),
                            SdEllipse(x, y, cx, cy, r * 1.6f, r * open + 1));
        },
        [&](float x, float y, float) {
            return Mix(iris * 1.3f, iris * 0.4f, std::hypot(x - cx, y - cy) / (r * 0.7f));
        });
    FillShape(
        c, cx - r, cy - r, cx + r, cy + r,
        [&](float x, float y) {
            // The slit pupil is clipped in the same way, or it would stick out over the lids of a
            // half-closed eye.
            return std::max(SdEllipse(x, y, cx, cy, r * 0.18f, r * 0.55f),
                            SdEllipse(x, y, cx, cy, r * 1.6f, r * open + 1));
        },
        [&](float, float, float) { return Hex(0x100408); });
    // The highlight is not clipped to the opening, hence the test. At r = 90 and open = 0.35 it
    // would reach 37.8 pixels above the centre, past the opening's edge at 32.5.
    if (open > 0.4f) FillCircle(c, cx - r * 0.25f, cy - r * 0.3f, r * 0.12f, Grey(1));
    // Lids.
    FillShape(
        c, cx - r * 1.8f, cy - r * 1.5f, cx + r * 1.8f, cy + r * 1.5f,
        [&](float x, float y) {
            // The absolute distance minus a half width turns the filled ellipse into a band along
            // its outline, here 0.16 r wide in total.
            return std::fabs(SdEllipse(x, y, cx, cy, r * 1.6f, r * open + 1)) - r * 0.08f;
        },
        [&](float, float, float) { return Hex(0x3a1828); });
}

// ---- story pages --------------------------------------------------------------------
void Scene(Canvas& c, const std::string& scene, const ArtData& data) {
    // Paints the picture for one scene name over the whole page. StoryPanel later covers the lower
    // part, so what matters sits in the upper 300 pixels or so. A name that matches no branch ends
    // in the last one and gets the closing picture.
    if (scene == "vaults") {
        PageBackground(c, Hex(0x0a0c24), Hex(0x1a1040), 11, false);
        MazeScene(c, 40, 30, 14, 7, 40, 5);
        Vignette(c, 0.8f);
    } else if (scene == "watchers") {
        PageBackground(c, Hex(0x06040c), Hex(0x180a20), 12, false);
        Rng rng(9);
        for (int k = 0; k < 40; k++) {
            float x = rng.Range(20, 620), y = rng.Range(20, 300), r = rng.Range(4, 10);
            Col col = EnemyColour(rng.Int(10));
            // Two eyes per watcher, at 1.6 r left and right of x. With a half width of r each, a
            // gap of 1.2 r stays between them.
            for (int e = -1; e <= 1; e += 2) {
                Glow(c, x + e * r * 1.6f, y, r * 3, col, 0.5f);
                FillEllipse(c, x + e * r * 1.6f, y, r, r * 0.6f, Mix(col, Grey(1), 0.6f));
                FillEllipse(c, x + e * r * 1.6f, y, r * 0.3f, r * 0.5f, Hex(0x100008));
            }
        }
        DrawEnemy(c, 2, 60, 150, 170);
        DrawEnemy(c, 9, 235, 110, 200);
        DrawEnemy(c, 1, 440, 150, 170);
    } else if (scene == "town" || scene == "townlit") {
        // The one comparison feeds both switches: "town" is a dark town at night, "townlit" a lit
        // one at dawn.
        Town(c, scene == "townlit", scene == "townlit");
    } else if (scene == "hero") {
        PageBackground(c, Hex(0x0a3040), Hex(0x04101a), 13, false);
        Rays(c, 320, 170, Hex(0x40c0c0), Hex(0x041018), 14, 0.25f);
        FillEllipse(c, 320, 300, 150, 26, Hex(0x60e0e0), 0.35f);
        // The hero's box is 32 units wide, so a unit of 8 makes 256 pixels and 320 - 128 centres
        // it. The other centred heroes follow the same sum: 96 for a unit of 6, 80 for 5, 64 for 4
        // and 48 for 3. Change unit and offset together.
        DrawBix(c, 320 - 128, 20, 8, BIX_DOWN, BIX_WALK, 1);
        Sparkles(c, 14, 4, Hex(0x80ffff), 300);
    } else if (scene == "blast") {
        PageBackground(c, Hex(0x200828), Hex(0x080410), 14, true);
        for (int k = 0; k < 14; k++) {
            float y = 60 + k * 18.f;
            Line(c, 10, y, 120 + 30 * std::sin(k * 1.3f), y, 3, Hex(0xff60c0), 0.5f);
        }
        DrawBix(c, 40, 60, 7, BIX_RIGHT, BIX_BLAST, 0);
        TintedEnemy(c, 0, 320, 110, 140, Hex(0x4060ff));
        TintedEnemy(c, 3, 470, 70, 140, Hex(0x4060ff));
        TextStyle st = Plain(Hex(0xd0e0ff), 0.5f);
        DrawText(c, FONT_SANS_BOLD, 30, 420, 70, "!", st, 0);
        DrawText(c, FONT_SANS_BOLD, 30, 560, 40, "!", st, 0);
    } else if (scene == "gates") {
        PageBackground(c, Hex(0x101830), Hex(0x301820), 15, true);
        Glow(c, 600, 60, 200, Hex(0xffe0a0), 1.2f);
        FillCircle(c, 600, 60, 40, Hex(0xfff8e0));
        for (int w = 1; w <= 10; w++) {
            World wd = ReadWorld(data, w);
            float t = (w - 1) / 9.f;
            // The worlds climb from the lower left to the upper right on a wavy path: world 1 has
            // t = 0 and sits at (50, 290), world 10 has t = 1 and sits at x = 550, near y = 110.
            float x = 50 + t * 500, y = 290 - t * 200 + 30 * std::sin(t * 7);
            if (w > 1) {
                // The previous world's t, put through the same path formula again to find where
                // the line starts. For w = 2 it is 0, which gives (50, 290). Both copies of the
                // formula must stay equal or the path misses the worlds.
                float pt = (w - 2) / 9.f;
                Line(c, 50 + pt * 500, 290 - pt * 200 + 30 * std::sin(pt * 7), x, y, 4, Hex(0xc0a060), 0.6f);
            }
            FillCircle(c, x, y, 24, Hex(0x201008));
            Sphere(c, x, y, 21, wd.base * 1.2f + Grey(0.1f));
            TextStyle st;
            st.top = Grey(1);
            st.bottom = Hex(0xe0e0e0);
            st.outline = Hex(0x101010);
            st.outlineWidth = 1.5f;
            DrawText(c, FONT_SANS_BOLD, 20, x, y + 7, std::to_string(w), st, 0);
        }
    } else if (scene == "face") {
        PageBackground(c, Hex(0x100418), Hex(0x04020a), 16, false);
        DrawEnemy(c, 9, 250, -60, 440);
        DrawBix(c, 40, 110, 6, BIX_RIGHT, BIX_WALK, 1);
    } else if (scene == "victory") {
        PageBackground(c, Hex(0x302000), Hex(0x100800), 17, false);
        Rays(c, 320, 200, Hex(0xffc040), Hex(0x201000), 18, 0.35f);
        Firework(c, 110, 90, 70, Hex(0xff6080), 1);
        Firework(c, 530, 110, 80, Hex(0x60c0ff), 2);
        Firework(c, 470, 250, 50, Hex(0x80ff80), 3);
        DrawBix(c, 320 - 96, 110, 6, BIX_DOWN, BIX_BLAST, 1);
        TextStyle st = TitleStyle(kGoldTop, kGoldBottom, kGoldLine, 3);
        // This large title replaces the panel's own, which StoryPage leaves empty for this scene.
        // It is read from "ending 1" whichever section asked for the scene.
        CentreTitle(c, 72, 100, data.Find("ending 1").Get("title", "VICTORY!"), st);
    } else if (scene == "core") {
        PageBackground(c, Hex(0x401800), Hex(0x100400), 18, false);
        Rays(c, 320, 170, Hex(0xfff0c0), Hex(0x301000), 24, 0.6f);
        Glow(c, 320, 170, 220, Hex(0xfff8e0), 1.5f);
        FillCircle(c, 320, 170, 60, Hex(0xffffff));
        DrawBix(c, 320 - 48, 220, 3, BIX_UP, BIX_WALK, 1);
    } else if (scene == "sleep") {
        PageBackground(c, Hex(0x0a1030), Hex(0x02040c), 19, true);
        int order[6] = {0, 5, 2, 7, 4, 9};
        for (int k = 0; k < 6; k++) {
            // Two rows of three, the second shifted 100 pixels right and 150 down, so that the
            // sleepers are staggered.
            float x = 20 + (k % 3) * 205.f + (k / 3) * 100, y = 20 + (k / 3) * 150.f;
            DrawEnemy(c, order[k], x, y, 150, true);
            TextStyle st = Plain(Hex(0xc0d0ff), 0.4f);
            // For k = 5, x is 530 and x + 130 = 660 exceeds 600, so the letters move to 540. The
            // other five stay below the limit; the largest of them is 560, for k = 2.
            float zx = x + 130 > 600 ? x + 10 : x + 130;  // the last sleeper's snores stay on the page
            DrawText(c, FONT_SERIF_BOLD, 22, zx, y + 20, "z", st, 0);
            DrawText(c, FONT_SERIF_BOLD, 16, zx + 15, y + 4, "z", st, 0);
        }
    } else if (scene == "crowd") {
        Town(c, true, true);
        Rng rng(31);
        for (int k = 0; k < 160; k++) {
            // The k % 3 term spreads the crowd over three depths, 14 pixels apart.
            float x = rng.Range(-10, 650), y = rng.Range(250, 330) + (k % 3) * 14;
            Col col = Hex(0x26b8c8) * rng.Range(0.5f, 1.1f);
            // One figure in four is orange, 40 of the 160. These take a second random number, so
            // changing the share also moves the figures after them.
            if (k % 4 == 0) col = Hex(0xf0a060) * rng.Range(0.6f, 1.0f);
            FillCircle(c, x, y + 40, 16, col * 0.5f);
            FillCircle(c, x, y + 40, 14, col);
            Line(c, x - 10, y + 36, x - 18, y + 14, 4, col);
            Line(c, x + 10, y + 36, x + 18, y + 14, 4, col);
        }
        for (int k = 0; k < 120; k++) {
            Col conf = EnemyColour(rng.Int(10)) + Grey(0.2f);
            float x = rng.Range(0, PW), y = rng.Range(0, 300);
            FillRect(c, int(x), int(y), int(x) + 5, int(y) + 3, conf);
        }
        DrawBix(c, 320 - 80, 60, 5, BIX_DOWN, BIX_WALK, 0);
    } else if (scene == "medal") {
        PageBackground(c, Hex(0x20103a), Hex(0x08040e), 20, true);
        FillPoly(c, {{180, 0}, {260, 0}, {360, 320}, {240, 320}}, Hex(0xfff0c0), 0.12f);
        FillPoly(c, {{380, 0}, {460, 0}, {400, 320}, {280, 320}}, Hex(0xfff0c0), 0.12f);
        FillRoundRect(c, 220, 250, 420, 330, 6, Hex(0x8a6a2a));
        FillRoundRect(c, 226, 256, 414, 324, 4, Hex(0xd8b050));
        TextStyle st = TitleStyle(Hex(0xfff8e0), Hex(0xe0b040), Hex(0x402000), 2);
        DrawText(c, FONT_SERIF_BOLD, 48, 320, 310, "1", st, 0);
        // The box is 32 * 6 = 192 pixels high and ends at y 252, just over the podium's top edge
        // at 250, so the hero stands on it. The podium is painted first for the same reason.
        DrawBix(c, 320 - 96, 60, 6, BIX_DOWN, BIX_WALK, 1);
        Glow(c, 320, 75, 60, Hex(0xffd040), 1.4f);
        Ring(c, 320, 76, 16, 5, Hex(0xffe070));
        Sparkles(c, 18, 6, Hex(0xffe080), 300);
    } else if (scene == "oneeye") {
        PageBackground(c, Hex(0x040206), Hex(0x000000), 21, false);
        BigEye(c, 320, 170, 90, Hex(0xff3090), 0.35f);
    } else {  // theend
        PageBackground(c, Hex(0x101838), Hex(0x04060e), 22, true);
        TextStyle st = TitleStyle(kGoldTop, kGoldBottom, kGoldLine, 3);
        // As in the victory scene, the title is part of the picture; it comes from "ending 8", and
        // the panel below stays without one.
        CentreTitle(c, 80, 130, data.Find("ending 8").Get("title", "THE END"), st);
        DrawBix(c, 320 - 64, 150, 4, BIX_DOWN, BIX_IDLE, 4);
        // Ten boxes of 56 pixels at a pitch of 60 run from 22 to 618, which leaves the same margin
        // on both sides.
        for (int i = 0; i < 10; i++) DrawEnemy(c, i, 22 + i * 60.f, 262, 56);
    }
}

void StoryPanel(Canvas& c, const std::string& title, const std::vector<std::string>& lines) {
    // The lines are wrapped before anything is painted because the panel's height depends on how
    // many result. A text of several paragraphs keeps its breaks, since each source line is
    // wrapped on its own.
    std::vector<std::string> wrapped;
    for (const std::string& l : lines)
        for (const std::string& w : WrapText(FONT_SANS, 21, l, 560)) wrapped.push_back(w);
    int n = int(wrapped.size());
    // The panel grows upwards from a fixed bottom at 468, by 27 pixels a line. Three lines put the
    // top at 327 and the last baseline at 327 + 70 + 54 = 451; that last baseline is 451 for any
    // number of lines, so longer texts cover more of the picture instead of running off the page.
    float top = 468 - 60 - 27.f * n;
    FillRoundRect(c, 26, top + 3, 618, 472, 14, Grey(0), 0.5f);
    FillRoundRect(c, 22, top, 618, 468, 14, Hex(0x0a1028), 0.82f);
    StrokeRoundRect(c, 22, top, 618, 468, 14, 2, Hex(0xd0a040), 0.9f);
    TextStyle ts = TitleStyle(kGoldTop, kGoldBottom, kGoldLine, 2);
    SetTextBox("story panel", 22, top, 618, 468);
    DrawText(c, FONT_SERIF_BOLD, 30, 320, top + 38, title, ts, 0);
    for (int i = 0; i < n; i++)
        DrawText(c, FONT_SANS, 21, 320, top + 70 + 27.f * i, wrapped[i], Plain(Hex(0xf0f0f0)), 0);
}

Canvas StoryPage(const ArtData& data, const std::string& section) {
    Canvas c(PW, PH);
    const ArtSection& s = data.Find(section);
    // A section that is absent from the data comes back empty, so the page still gets the vaults
    // scene, with an empty panel over it.
    Scene(c, s.Get("scene", "vaults"), data);
    // These two scenes paint their title large into the picture, so the panel must not repeat it.
    // Another scene with a title of its own has to be added here as well.
    if (s.Get("scene") != "victory" && s.Get("scene") != "theend")
        StoryPanel(c, s.Get("title"), s.All("line"));
    else
        StoryPanel(c, "", s.All("line"));
    return c;
}

void GameTitle(Canvas& c, const ArtData& data, float y, float size) {
    std::string title = data.Find("game").Get("title", "BIX TALMOR");
    // The asked size is an upper limit: a longer title in the data is shrunk to 560 pixels on
    // whichever page shows it.
    size = Fit(FONT_SERIF_BOLD, size, title, 560);
    TextStyle st = TitleStyle(kGoldTop, kGoldBottom, kGoldLine, 4);
    st.glow = Hex(0xff8020);
    st.glowRadius = 8;
    st.glowStrength = 0.5f;
    DrawText(c, FONT_SERIF_BOLD, size, 320, y, title, st, 0);
}

// ---- the other pages ------------------------------------------------------------------
// The first logo: the name of the project that made the game, around a
// small gold maze.
Canvas LogoProject(const ArtData& data) {
    Canvas c(PW, PH);
    PageBackground(c, Hex(0x06060a), Hex(0x000000), 40, false);
    const float cx = 320, cy = 180;
    Glow(c, cx, cy, 160, Hex(0x402a10), 1);
    Ring(c, cx, cy, 92, 8, Hex(0xd8a848));
    Ring(c, cx, cy, 78, 2, Hex(0xd8a848), 0.7f);
    // A 5 x 5 maze of gold walls inside the ring, its way in on the left
    // and out on the right, an orb on the way.
    const float cell = 22, x0 = cx - 2.5f * cell, y0 = cy - 2.5f * cell;
    // Rows and columns with even numbers are grid lines, odd ones are cells: '-' stands on an even
    // row and odd column, '|' on an odd row and even column. Each string needs 11 characters
    // because the loop reads that many; blanks are the openings.
    const char* const walls[] = {
        "+-+-+-+-+-+", "    |     |", "+-+ + +-+ +", "|   |   | |", "+ +-+-+ + +", "| |     |  ",
        "+ + +-+-+-+", "|   |     |", "+-+-+ +-+ +", "|       |  ", "+-+-+-+-+-+",
    };
    for (int r = 0; r < 11; r++)
        for (int k = 0; k < 11; k++) {
            const char ch = walls[r][k];
            // Halving drops the remainder and turns a character position into a grid corner. The
            // '|' in row 1, column 4 gives x0 + 44 and y0, and its line runs one cell of 22 pixels
            // down from there.
            const float x = x0 + (k / 2) * cell, y = y0 + (r / 2) * cell;
            if (ch == '-') Line(c, x, y, x + cell, y, 3, Hex(0xe8c060));
            if (ch == '|') Line(c, x, y, x, y + cell, 3, Hex(0xe8c060));
        }
    // Two and a half cells from the corner is the middle of the centre cell, which is also the
    // centre of the rings.
    DrawOrb(c, x0 + 2.5f * cell, y0 + 2.5f * cell, 6);
    const ArtSection& s = data.Find("logo 1");
    const std::string name = s.Get("name", "THE BIX TALMOR PROJECT");
    TextStyle st = TitleStyle(Hex(0xfff0d0), Hex(0xd8a848), Hex(0x201000), 2);
    DrawText(c, FONT_SERIF_BOLD, Fit(FONT_SERIF_BOLD, 44, name, 600), 320, 346, name, st, 0);
    DrawText(c, FONT_SANS, 22, 320, 392, s.Get("sub", "presents"), Plain(Hex(0xb89050), 0), 0);
    return c;
}

// The second logo: the game's own title card, the hero and a Watcher in
// the maze under the title.
Canvas LogoTitleCard(const ArtData& data) {
    Canvas c(PW, PH);
    PageBackground(c, Hex(0x0a1a34), Hex(0x02060e), 41, true);
    // Seventeen cells of 40 pixels from -20 reach to 660, and six rows from 250 reach to 490, so
    // the maze's left, right and bottom walls lie off the page and it seems to go on.
    MazeScene(c, -20, 250, 17, 6, 40, 91);
    // Dims the pixels painted so far, so it has to stay after the maze and before the title and
    // figures, which keep their full brightness.
    for (int y = 240; y < PH; y++)
        for (int x = 0; x < PW; x++) c.At(x, y) = c.At(x, y) * 0.45f;
    GameTitle(c, data, 190, 100);
    DrawText(c, FONT_SANS, 24, 320, 240, data.Find("game").Get("subtitle"), Plain(Hex(0xc0d0f0)), 0);
    DrawBix(c, 150, 300, 2.2f, BIX_RIGHT, BIX_WALK, 1);
    DrawOrb(c, 300, 336, 9);
    DrawOrb(c, 350, 336, 9);
    DrawEnemy(c, 0, 420, 296, 80);
    FillRoundRect(c, 170, 418, 470, 450, 10, Hex(0x02060e), 0.85f);
    DrawText(c, FONT_SANS, 18, 320, 440, data.Find("logo 2").Get("line"), Plain(Hex(0xa8c0e8)), 0);
    return c;
}

Canvas Loading(const ArtData& data) {
    Canvas c(PW, PH);
    PageBackground(c, Hex(0x101838), Hex(0x04060e), 42, true);
    MazeScene(c, 60, 200, 13, 4, 40, 9);
    // The band covers the maze, which spans y 200 to 360, with 10 pixels to spare for the
    // thickness of its lines. It comes before the title for the same reason as on the title card.
    for (int y = 190; y < 370; y++)
        for (int x = 0; x < PW; x++) c.At(x, y) = c.At(x, y) * 0.55f;
    GameTitle(c, data, 140, 86);
    DrawText(c, FONT_SANS, 22, 320, 178, data.Find("game").Get("subtitle"), Plain(Hex(0xc0d0f0)), 0);
    const ArtSection& g = data.Find("game");
    TextStyle st = TitleStyle(Grey(1), Hex(0xa0e0ff), Hex(0x081830), 2);
    DrawText(c, FONT_SANS_BOLD, 34, 320, 420, g.Get("loading", "LOADING") + "...", st, 0);
    DrawText(c, FONT_SANS, 18, 320, 452, g.Get("loadingLine"), Plain(Hex(0x90a8d0)), 0);
    return c;
}

Canvas MainMenu(const ArtData& data) {
    Canvas c(PW, PH);
    PageBackground(c, Hex(0x0c1438), Hex(0x04060e), 43, true);
    MazeScene(c, -20, 180, 17, 8, 40, 77);
    // Below y 170 the maze is cut to 30 percent so that the menu items read well over it; the part
    // behind the title keeps 80 percent.
    for (int y = 0; y < PH; y++)
        for (int x = 0; x < PW; x++) c.At(x, y) = c.At(x, y) * (y > 170 ? 0.3f : 0.8f);
    GameTitle(c, data, 120, 92);
    DrawText(c, FONT_SANS, 22, 320, 160, data.Find("game").Get("subtitle"), Plain(Hex(0xc0d0f0)), 0);
    DrawBix(c, 2, 330, 2.0f, BIX_RIGHT, BIX_WALK, 1);
    DrawEnemy(c, 0, 574, 326, 64);
    std::vector<std::string> items = data.Find("menu").All("item");
    const char* defaults[5] = {"NEW GAME", "HOW TO PLAY", "LOAD GAME", "QUIT", "OPTIONS"};
    for (int i = 0; i < 5; i++) {
        // Texts are matched by position: the data's first item replaces the first default, and so
        // on. With three items in the data the last two defaults remain, and items past the fifth
        // are ignored.
        std::string t = i < int(items.size()) ? items[i] : defaults[i];
        // Items are 48 pixels apart. The plate is 468 x 50 and starts 10 pixels below top, so
        // SelectorBar's 500 x 70 leaves 10 pixels above and below it and 16 at each side. Keep
        // these sizes in step.
        float top = 208 + 48.f * i;
        // A dim plate per item; the selector's frame lies around it.
        FillRoundRect(c, 86, top + 10, 554, top + 60, 10, Hex(0x10204a), 0.85f);
        StrokeRoundRect(c, 86, top + 10, 554, top + 60, 10, 1.5f, Hex(0x3a5a9a), 0.8f);
        TextStyle st = TitleStyle(Grey(1), Hex(0xb8d8ff), Hex(0x0a1838), 2);
        SetTextBox("item " + std::to_string(i + 1), 86, top + 10, 554, top + 60);
        // The plate's middle is top + 35. Adding 11, half the capital height of a size 30 text (30
        // * 0.73 / 2), turns that middle into a baseline.
        DrawText(c, FONT_SANS_BOLD, 30, 320, top + 35 + 11, t, st, 0);
    }
    SetTextBox("footer", 0, 460, 640, 480);
    DrawText(c, FONT_SANS, 13, 320, 474, data.Find("menu").Get("footer"), Plain(Hex(0x8098c0)), 0);
    return c;
}

Canvas HowTo(const ArtData& data) {
    Canvas c(PW, PH);
    PageBackground(c, Hex(0x0c1438), Hex(0x04060e), 44, false);
    const ArtSection& s = data.Find("howto");
    TextStyle title = TitleStyle(kGoldTop, kGoldBottom, kGoldLine, 3);
    SetTextBox("title", 0, 0, 640, 66);
    CentreTitle(c, 44, 52, s.Get("title", "HOW TO PLAY"), title);
    FillRoundRect(c, 14, 66, 330, 452, 10, Hex(0x0a1230), 0.9f);
    StrokeRoundRect(c, 14, 66, 330, 452, 10, 1.5f, Hex(0x3a5a9a));
    FillRoundRect(c, 340, 66, 626, 452, 10, Hex(0x0a1230), 0.9f);
    StrokeRoundRect(c, 340, 66, 626, 452, 10, 1.5f, Hex(0x3a5a9a));
    TextStyle head = TitleStyle(Hex(0xfff0c0), Hex(0xf0b040), Hex(0x301000), 1.5f);
    // A text box is announced before the texts that belong to it, so it is set again each time the
    // drawing moves to the other panel. A forgotten switch would measure a text against the wrong
    // panel.
    SetTextBox("controls panel", 14, 66, 330, 452);
    DrawText(c, FONT_SANS_BOLD, 20, 172, 92, s.Get("controls", "CONTROLS"), head, 0);
    SetTextBox("rules panel", 340, 66, 626, 452);
    DrawText(c, FONT_SANS_BOLD, 20, 483, 92, s.Get("rules", "RULES"), head, 0);
    SetTextBox("controls panel", 14, 66, 330, 452);
    float y = 118;
    const float keyW = 92;
    for (const std::string& k : s.All("key")) {
        // Each line reads "key | what it does"; the left part goes on the key cap, the right part
        // beside it.
        std::string key = TrimS(Left(k)), what = TrimS(Right(k));
        FillRoundRect(c, 24, y - 14, 24 + keyW, y + 5, 4, Hex(0xd8dce8));
        FillRoundRect(c, 24, y + 2, 24 + keyW, y + 5, 2, Hex(0x8890a0));
        TextStyle ks;
        ks.top = ks.bottom = Hex(0x101828);
        DrawText(c, FONT_SANS_BOLD, 12, 24 + keyW / 2, y, key, ks, 0);
        // The wrap width is 316 - 34 - 92 = 190. The text starts at 32 + 92 = 124, so it ends by
        // 314, inside the panel's edge at 330.
        std::vector<std::string> lines = WrapText(FONT_SANS, 13.5f, what, 316 - 34 - keyW);
        for (size_t i = 0; i < lines.size(); i++)
            DrawText(c, FONT_SANS, 13.5f, 32 + keyW, y + 16.f * i, lines[i], Plain(Hex(0xe8ecf4), 0.5f));
        // One line of text takes 25 pixels, and each further line adds 16, so an entry of three
        // lines moves y on by 57. The entries below then make room by themselves.
        y += 25 + 16.f * (lines.size() - 1);
    }
    y = 120;
    SetTextBox("rules panel", 340, 66, 626, 452);
    for (const std::string& r : s.All("rule")) {
        FillCircle(c, 356, y - 5, 4, Hex(0xf0c040));
        // Text from x = 366 with a width of 250 ends by 616, ten pixels before the panel's edge.
        // The paragraph after the rules has no bullet, so it starts further left and may be 260
        // wide.
        std::vector<std::string> lines = WrapText(FONT_SANS, 13.5f, r, 250);
        for (const std::string& l : lines) {
            DrawText(c, FONT_SANS, 13.5f, 366, y, l, Plain(Hex(0xe8ecf4), 0.5f));
            y += 16;
        }
        y += 6;
    }
    y += 4;
    for (const std::string& l : WrapText(FONT_SANS, 13.5f, s.Get("pad"), 260)) {
        DrawText(c, FONT_SANS, 13.5f, 354, y, l, Plain(Hex(0xa8d8ff), 0.5f));
        y += 16;
    }
    // Who is who, beside the title.
    DrawBix(c, 18, 4, 1.7f, BIX_RIGHT, BIX_WALK, 1);
    DrawOrb(c, 100, 30, 9);
    DrawCanister(c, 540, 30, 40);
    DrawEnemy(c, 0, 570, 4, 56);
    SetTextBox("footer", 0, 452, 640, 480);
    DrawText(c, FONT_SANS, 15, 320, 471, s.Get("back"), Plain(Hex(0x8098c0)), 0);
    return c;
}

Canvas Door(const ArtData& data) {
    Canvas c(PW, PH);
    // A steel shutter of horizontal slats.
    for (int y = 0; y < PH; y++) {
        // The position within a slat of 40 rows, from 0 to 0.975.
        float t = float(y % 40) / 40;
        // The sine rounds the slat: 0.75 at its upper edge, 1 in the middle. Rows 37 to 39 have t
        // above 0.92 and lose another 0.35, which makes the dark groove between two slats.
        float profile = 0.75f + 0.25f * std::sin(t * kPi) - (t > 0.92f ? 0.35f : 0);
        for (int x = 0; x < PW; x++) {
            float nz =
                ValueNoise(x / 80.f, y * 0.5f, 0, 61) * 0.08f + Fbm(x / 64.f, y / 64.f, 0, 3, 62) * 0.1f;
            c.At(x, y) = Hex(0x7a828c) * (profile + nz);
        }
    }
    // Overpaints 18 columns at each side, 0 to 17 and 622 to 639, as the shutter's rails. Both get
    // darker towards the page edge, so this has to follow the slats.
    for (int x = 0; x < PW; x++)
        for (int y = 0; y < PH; y++)
            if (x < 18 || x > PW - 19)
                c.At(x, y) = Hex(0x3a3e44) * (x < 18 ? 0.8f + x / 60.f : 1.1f - (x - PW + 19) / 40.f);
    // The status plate.
    float px0 = 96, px1 = 560, py0 = 54, py1 = 340;
    FillRoundRect(c, px0 + 6, py0 + 8, px1 + 6, py1 + 8, 12, Grey(0.05f), 0.6f);
    DrawPlate(c, px0, py0, px1, py1, 12, Hex(0x2a3038), Hex(0xa0a8b4));
    const ArtSection& s = data.Find("door");
    const char* keys[4] = {"world", "level", "lives", "score"};
    const char* defs[4] = {"WORLD", "LEVEL", "LIVES", "SCORE"};
    // Top lines of the four rows; the spacing is uneven (68, 69, 65), so they are listed and not
    // computed. The dark fields beside the labels stay empty in this picture.
    int rows[4] = {86, 154, 223, 288};
    for (int i = 0; i < 4; i++) {
        float y = float(rows[i]);
        FillRoundRect(c, 292, y - 5, 546, y + 37, 6, Hex(0x0c1014));
        StrokeRoundRect(c, 292, y - 5, 546, y + 37, 6, 1.5f, Hex(0x50585f));
        TextStyle st = TitleStyle(Hex(0xfff4c0), Hex(0xf0b030), Hex(0x201000), 1.5f);
        SetTextBox("label " + std::to_string(i + 1), px0 + 12, y - 8, 292 - 6, y + 40);
        DrawText(c, FONT_SANS_BOLD, 30, 278, y + 16 + 11, s.Get(keys[i], defs[i]), st, 1);
    }
    // Rivets and the handle.
    for (float x : {px0 + 14, px1 - 14})
        for (float y : {py0 + 14, py1 - 14}) Sphere(c, x, y, 5, Hex(0xb0b8c0));
    FillRoundRect(c, 250, 420, 390, 444, 8, Hex(0x202428));
    FillRoundRect(c, 254, 422, 386, 438, 6, Hex(0xa8b0b8));
    SetTextBox("title", 18, py1 + 8, PW - 18, 420);
    GameTitle(c, data, 392, 40);
    return c;
}

Canvas GameOver(const ArtData& data) {
    Canvas c(PW, PH);
    PageBackground(c, Hex(0x300608), Hex(0x060102), 45, false);
    Rng rng(12);
    // Pairs of eyes built like those of the "watchers" scene, but in red and kept at y 250 to 460,
    // below the title's baseline at 190.
    for (int k = 0; k < 26; k++) {
        float x = rng.Range(20, 620), y = rng.Range(250, 460), r = rng.Range(4, 9);
        for (int e = -1; e <= 1; e += 2) {
            Glow(c, x + e * r * 1.7f, y, r * 3, Hex(0xff2020), 0.4f);
            FillEllipse(c, x + e * r * 1.7f, y, r, r * 0.55f, Hex(0xffc0a0));
            FillEllipse(c, x + e * r * 1.7f, y, r * 0.3f, r * 0.5f, Hex(0x200000));
        }
    }
    const ArtSection& s = data.Find("gameover");
    TextStyle st = TitleStyle(Hex(0xffe0d0), Hex(0xe03020), Hex(0x200000), 4);
    st.glow = Hex(0xff2000);
    st.glowRadius = 10;
    st.glowStrength = 0.6f;
    CentreTitle(c, 96, 190, s.Get("title", "GAME OVER"), st);
    DrawText(c, FONT_SANS, 24, 320, 240, s.Get("line"), Plain(Hex(0xf0c0b0)), 0);
    return c;
}

Canvas HighScorePage(const ArtData& data) {
    Canvas c(PW, PH);
    PageBackground(c, Hex(0x141c40), Hex(0x04060e), 46, true);
    const ArtSection& s = data.Find("highscore");
    TextStyle st = TitleStyle(kGoldTop, kGoldBottom, kGoldLine, 3);
    SetTextBox("title", 0, 0, PW, 130);
    CentreTitle(c, 64, 92, s.Get("title", "HALL OF FAME"), st);
    TextStyle head = TitleStyle(Hex(0xd8e8ff), Hex(0x8aa8e0), Hex(0x081030), 1.5f);
    SetTextBox("headings", 0, 140, PW, 183);
    DrawText(c, FONT_SANS_BOLD, 22, 60, 168, s.Get("name", "NAME"), head);
    DrawText(c, FONT_SANS_BOLD, 22, 370, 168, s.Get("score", "SCORE"), head);
    Col medals[3] = {Hex(0xf0c040), Hex(0xc8d0dc), Hex(0xd08a48)};
    for (int i = 0; i < 3; i++) {
        // Three rows at 195, 285 and 375. The plate spans y - 12 to y + 44, so the last one ends
        // at 419. The name and score fields are painted empty.
        float y = 195 + 90.f * i;
        FillRoundRect(c, 10, y - 12, 630, y + 44, 12, Hex(0x0a1230), 0.85f);
        StrokeRoundRect(c, 10, y - 12, 630, y + 44, 12, 1.5f, medals[i] * 0.7f);
        FillRoundRect(c, 54, y - 4, 162, y + 36, 6, Hex(0x04060c));
        FillRoundRect(c, 364, y - 4, 600, y + 36, 6, Hex(0x04060c));
        // A dotted line joins the name field, ending at 162, to the score field, starting at 364:
        // 15 dots, the first at 176 and the last at 344.
        for (float x = 176; x < 352; x += 12) FillCircle(c, x, y + 24, 1.6f, Hex(0x506080));
        FillCircle(c, 32, y + 16, 17, medals[i] * 0.4f);
        Sphere(c, 32, y + 16, 15, medals[i]);
        TextStyle ms;
        ms.top = ms.bottom = Hex(0x201808);
        SetTextBox("medal " + std::to_string(i + 1), 14, y - 2, 50, y + 34);
        DrawText(c, FONT_SANS_BOLD, 18, 32, y + 23, std::to_string(i + 1), ms, 0);
    }
    return c;
}

Canvas EnterPage(const ArtData& data) {
    Canvas c(PW, PH);
    PageBackground(c, Hex(0x141c40), Hex(0x04060e), 47, true);
    const ArtSection& s = data.Find("enter");
    TextStyle st = TitleStyle(kGoldTop, kGoldBottom, kGoldLine, 3);
    SetTextBox("title", 0, 0, PW, 108);
    CentreTitle(c, 46, 56, s.Get("title", "NEW HIGH SCORE!"), st);
    DrawText(c, FONT_SANS, 20, 320, 92, s.Get("line"), Plain(Hex(0xd0dcf0)), 0);
    // The three name slots, under the chosen letters at y 120.
    for (int k = 0; k < 3; k++) {
        // The slots start at 220, 300 and 380. Each box reaches 10 pixels beyond the 32-pixel
        // space for a letter, and the gold line underlines exactly that space.
        float x = 220 + 80.f * k;
        FillRoundRect(c, x - 10, 110, x + 42, 162, 8, Hex(0x0a1230));
        StrokeRoundRect(c, x - 10, 110, x + 42, 162, 8, 2, Hex(0x6a8ad0));
        FillRect(c, int(x), 154, int(x + 32), 157, Hex(0xf0c040));
    }
    // Key caps under the glyph grid (12 x 4 at a 52-pixel pitch from (18, 215)).
    FillRoundRect(c, 6, 203, 634, 419, 12, Hex(0x0a1230), 0.85f);
    StrokeRoundRect(c, 6, 203, 634, 419, 12, 1.5f, Hex(0x3a5a9a));
    for (int i = 0; i < 48; i++) {
        // Column i % 12, row i / 12: i = 13 gives (70, 267), and the last cap, i = 47, gives (590,
        // 371). A cap is 46 pixels wide at a pitch of 52, so 6 pixels stay free between
        // neighbours. The grid holds 48 caps, as many as the glyphs MakeAtlas paints.
        float x = 52.f * (i % 12) + 18, y = 52.f * (i / 12) + 215;
        FillRoundRect(c, x - 7, y - 7, x + 39, y + 39, 7, Hex(0x2a3a6a));
        FillRoundRect(c, x - 5, y - 5, x + 37, y + 37, 6, Hex(0x121a38));
    }
    SetTextBox("help", 0, 419, PW, PH);
    DrawText(c, FONT_SANS, 17, 320, 448, s.Get("help"), Plain(Hex(0x90a8d0)), 0);
    return c;
}

Canvas Credits(const ArtData& data) {
    Canvas c(PW, PH);
    PageBackground(c, Hex(0x101838), Hex(0x04060e), 48, true);
    const ArtSection& s = data.Find("credits");
    SetTextBox("title", 0, 0, PW, 100);
    GameTitle(c, data, 84, 64);
    SetTextBox("credits", 0, 100, PW, 432);
    float y = 136;
    for (const std::string& line : s.All("credit")) {
        // The role stands above the name, both from one "role | name" line. Without a bar the
        // whole line is taken as the role and the name stays empty.
        DrawText(c, FONT_SANS, 15, 320, y, TrimS(Left(line)), Plain(Hex(0xf0c060), 0.5f), 0);
        DrawText(c, FONT_SANS_BOLD, 23, 320, y + 25, TrimS(Right(line)), Plain(Hex(0xf4f4ff)), 0);
        // Six entries fit: the sixth starts at 386 with its name at 411, while a seventh would
        // start at 436, below the box's end at 432.
        y += 50;
    }
    TextStyle st = TitleStyle(Grey(1), Hex(0xa0e0ff), Hex(0x081830), 2);
    SetTextBox("thanks", 0, 432, PW, 461);
    DrawText(c, FONT_SANS_BOLD, 24, 320, 453, s.Get("thanks"), st, 0);
    SetTextBox("copyright", 0, 461, PW, PH);
    DrawText(c, FONT_SANS, 12, 320, 474, s.Get("copyright"), Plain(Hex(0x8090b8)), 0);
    DrawBix(c, 30, 300, 3, BIX_RIGHT, BIX_IDLE, 4);
    DrawEnemy(c, 5, 520, 300, 100);
    return c;
}

// ---- small pictures ---------------------------------------------------------------------
Canvas BlastPanel(const ArtData& data) {
    Canvas c(80, 32);
    FillShape(
        c, 0, 0, 80, 32, [](float x, float y) { return SdBox(x, y, 40, 16, 39, 15, 8); },
        [](float, float y, float d) {
            Col k = Mix(Hex(0xff7040), Hex(0x901828), y / 32);
            // Distances are negative inside the shape, so -d is the depth: the pale rim colour at
            // the edge fades to the panel's own colour within 2 pixels. The corners outside the
            // shape stay black.
            return Mix(Hex(0xffd0a0), k, Clamp01(-d / 2));
        });
    TextStyle st;
    st.top = Grey(1);
    st.bottom = Hex(0xffe8c0);
    st.outline = Hex(0x400808);
    st.outlineWidth = 1.4f;
    DrawText(c, FONT_SANS_BOLD, 17, 40, 22, data.Find("blast").Get("label", "BLAST"), st, 0);
    return c;
}

Canvas MiniMapFrame() {
    Canvas c(176, 136);
    for (int y = 0; y < 136; y++)
        for (int x = 0; x < 176; x++) {
            // Distance in pixels to the nearest side, 0 on the outermost row. It picks the bands:
            // a dark line at 0, the outer bevel at 1 and 2, plain metal from 3 to 5, the inner
            // bevel from 6 on.
            float e = float(std::min(std::min(x, 175 - x), std::min(y, 135 - y)));
            // True for x + y below 156, the top left half. Only the sign is used. The inner bevel
            // swaps light and dark against the outer one, which makes the rim look raised and the
            // window sunken.
            float light = (x + y < 176 + 136 - x - y) ? 0.3f : -0.3f;
            Col k = Hex(0x5a6470) * (0.85f + 0.2f * Fbm(x / 16.f, y / 16.f, 0, 3, 70));
            if (e < 1)
                k = Hex(0x1a1e24);
            else if (e < 3)
                k = light > 0 ? Mix(k, Grey(1), 0.45f) : k * 0.6f;
            else if (e >= 6)
                k = light > 0 ? k * 0.45f : Mix(k, Grey(1), 0.25f);
            c.At(x, y) = k;
        }
    // Cuts the 160 x 120 window out of the metal, so only two pixels of the inner bevel remain
    // visible, at distances 6 and 7. It has to follow the loop, which paints the whole picture.
    FillRect(c, 8, 8, 168, 128, Grey(0));
    for (float x : {4.f, 172.f})
        for (float y : {4.f, 132.f}) Sphere(c, x, y, 2.5f, Hex(0xc0c8d0));
    return c;
}

void CardShape(Canvas& c, Col border, Col face) {
    // Two rounded boxes on top of each other: the inner one is 6.5 pixels smaller on each side,
    // and what it leaves uncovered is the border. The corners outside the larger box stay black.
    FillShape(
        c, 0, 0, 100, 130, [](float x, float y) { return SdBox(x, y, 50, 65, 49.5f, 64.5f, 9); },
        [&](float, float, float d) { return Mix(border * 1.2f, border, Clamp01(-d / 3)); });
    FillShape(
        c, 0, 0, 100, 130, [](float x, float y) { return SdBox(x, y, 50, 65, 43, 58, 6); },
        [&](float, float y, float) { return Mix(face, face * 0.85f, y / 130); });
}

Canvas CardBack(const ArtData& data) {
    Canvas c(100, 130);
    CardShape(c, Hex(0xd8b050), Hex(0x1a2a7a));
    for (int y = 8; y < 122; y++)
        for (int x = 7; x < 93; x++) {
            // Distances to two sets of diagonals that repeat each 16 pixels and cross into a
            // lattice. The 200 keeps x - y positive, since fmod keeps the sign of its argument: at
            // (7, 121) the sum is 86, while a bare -114 would give -2 and break the pattern.
            float u = std::fabs(std::fmod(x + y + 200.f, 16.f) - 8),
                  v = std::fabs(std::fmod(x - y + 200.f, 16.f) - 8);
            // The second test keeps the lattice at least one pixel inside the face, so it does not
            // run into the border or its rounded corners.
            if (std::min(u, v) < 1.0f && SdBox(x + 0.5f, y + 0.5f, 50, 65, 43, 58, 6) < -1)
                c.At(x, y) = Mix(c.At(x, y), Hex(0xd8b050), 0.5f);
        }
    FillCircle(c, 50, 65, 26, Hex(0xd8b050));
    FillCircle(c, 50, 65, 23, Hex(0x101a50));
    TextStyle st = TitleStyle(kGoldTop, kGoldBottom, kGoldLine, 1.2f);
    st.shadowAlpha = 0;
    DrawText(c, FONT_SERIF_BOLD, 24, 50, 74, data.Find("cards").Get("back", "BT"), st, 0);
    return c;
}

Canvas CardFace(const ArtData& data, int n) {
    Canvas c(100, 130);
    // Indexed directly by n, as are the default labels, so n must lie in 0..5. MakeSmallPictures
    // calls with exactly these values.
    static const uint32_t borders[6] = {0x40a0e0, 0x40c070, 0xe04080, 0xf0b020, 0xa060e0, 0xf07030};
    Col border = Hex(borders[n]);
    CardShape(c, border, Hex(0xfaf4e4));
    std::vector<std::string> faces = data.Find("cards").All("face");
    static const char* defs[6] = {"+5", "+10", "1UP", "+100", "+50", "+25"};
    // A label in the data replaces the default at the same position. The picture does not follow
    // the text: card 2 shows the hero whatever its label says.
    std::string label = n < int(faces.size()) ? faces[n] : defs[n];
    if (n == 2) {
        // An extra life: Bix himself.
        DrawBix(c, 50 - 28, 12, 1.75f, BIX_DOWN, BIX_WALK, 1);
    } else {
        // The orb count rises with the default label's value, not with n: +5, +10, +25, +50 and
        // +100 get 1 to 5 orbs, and n = 3, the +100, falls through to 5. A new order of labels
        // needs a new order here.
        int orbs = n == 0 ? 1 : n == 1 ? 2 : n == 5 ? 3 : n == 4 ? 4 : 5;
        for (int k = 0; k < orbs; k++) {
            // A fan centred on straight up, which is -pi / 2 because y grows downwards. Three orbs
            // sit at -0.55, 0 and +0.55 radians from it, on a circle of radius 34 round (50, 64).
            float a = (orbs == 1) ? -kPi / 2 : -kPi / 2 + (k - (orbs - 1) / 2.f) * 0.55f;
            DrawOrb(c, 50 + 34 * std::cos(a), 72 + 34 * std::sin(a) - 8, 8);
        }
    }
    // Labels of four or more characters, such as "+100", get the smaller size to stay within the
    // card's width.
    float size = label.size() > 3 ? 32.f : 38.f;
    TextStyle st;
    st.top = border * 1.1f;
    st.bottom = border * 0.6f;
    st.outline = border * 0.25f;
    st.outlineWidth = 1.5f;
    DrawText(c, FONT_SANS_BOLD, size, 50, n == 2 ? 108.f : 100.f, label, st, 0);
    if (n == 2) {
        TextStyle small;
        small.top = small.bottom = border * 0.5f;
        DrawText(c, FONT_SANS_BOLD, 10, 50, 121, "EXTRA LIFE", small, 0);
    }
    return c;
}

// The card round's table.  The cards (100 x 130, 140 and 150 pixels apart
// from (40, 25)) and their frame (6 pixels outside) take 34..566 across and
// 19..461 down; the side panel and the rule lie in the margins around them.
// The game writes its figures under the panel's labels: the misses left
// from y 102, the pairs from 146, the prize from 193, the points won from
// 264 and the lives won from 300, centred on x = 607, and the result over
// the rule's line (27..573, 463..480).
Canvas CardTable(const ArtData& data, const World& w) {
    Canvas c(PW, PH);
    // The world's wall all round, dimmed, and its floor as the table.
    Canvas wall = WorldWallTexture(w), floor = WorldFloorTile(w);
    // Taking each second pixel shows the 256-pixel wall at half size, so it repeats after 128
    // pixels. The floor below is laid at its full size; both are dimmed so that cards and figures
    // stand out.
    for (int y = 0; y < PH; y++)
        for (int x = 0; x < PW; x++) c.At(x, y) = wall.At((x * 2) % wall.w, (y * 2) % wall.h) * 0.42f;
    const float tx0 = 27, ty0 = 12, tx1 = 573, ty1 = 463;
    // The test against a rounded box of radius 8 keeps the floor's corners from showing outside
    // the rounded frame drawn next. Adding 0.5 measures from pixel centres.
    for (int y = int(ty0); y < int(ty1); y++)
        for (int x = int(tx0); x < int(tx1); x++)
            if (SdBox(x + 0.5f, y + 0.5f, (tx0 + tx1) / 2, (ty0 + ty1) / 2, (tx1 - tx0) / 2, (ty1 - ty0) / 2,
                      8) < 0)
                c.At(x, y) = floor.At(x % floor.w, y % floor.h) * 0.38f;
    StrokeRoundRect(c, tx0, ty0, tx1, ty1, 8, 2, w.metal * 0.9f);
    StrokeRoundRect(c, tx0 + 3, ty0 + 3, tx1 - 3, ty1 - 3, 6, 1, w.accent, 0.8f);

    // The side panel: a plate in the world's dark colour.
    const float px0 = 578, px1 = 636, cx = 607;
    DrawPlate(c, px0, 12, px1, 463, 8, w.dark * 0.55f, w.metal);
    const ArtSection& s = data.Find("cards");
    // Reads a label that may have several lines. The fallback applies only when the data has none
    // at all: a single "title" line gives one row, not one row plus a default. The callers use at
    // most the first two.
    auto all = [&](const char* key, const std::vector<std::string>& fallback) {
        std::vector<std::string> v = s.All(key);
        return v.empty() ? fallback : v;
    };
    TextStyle title = TitleStyle(kGoldTop, kGoldBottom, kGoldLine, 1.2f);
    TextStyle label = Plain(Mix(w.light, Grey(1), 0.5f), 0.6f);
    TextStyle head = Plain(w.emblem, 0.6f);
    SetTextBox("side panel", px0, 12, px1, 463);
    std::vector<std::string> t = all("title", {"BONUS", "ROUND"});
    for (size_t k = 0; k < t.size() && k < 2; k++)
        DrawText(c, FONT_SANS_BOLD, Fit(FONT_SANS_BOLD, 12, t[k], 46), cx, 38 + 17.f * k, t[k], title, 0);
    Line(c, px0 + 8, 64, px1 - 8, 64, 1, w.metal, 0.7f);
    // The label baselines stay just above the rows reserved for the game's figures: 96 before 102,
    // 140 before 146, 184 before 193, 258 before 264 and 294 before 300. A label moved down would
    // run into its figure.
    std::vector<std::string> m = all("misses", {"MISSES", "LEFT"});
    for (size_t k = 0; k < m.size() && k < 2; k++)
        DrawText(c, FONT_SANS, Fit(FONT_SANS, 10.5f, m[k], 52), cx, 84 + 12.f * k, m[k], label, 0);
    DrawText(c, FONT_SANS, 10.5f, cx, 140, s.Get("pairs", "PAIRS"), label, 0);
    DrawText(c, FONT_SANS, 10.5f, cx, 184, s.Get("prize", "PRIZE"), label, 0);
    // The box round the prize spans 189 to 211, so the figure that starts at y 193 falls inside
    // it.
    FillRoundRect(c, px0 + 4, 189, px1 - 4, 211, 4, Grey(0.02f), 0.8f);
    StrokeRoundRect(c, px0 + 4, 189, px1 - 4, 211, 4, 1, w.emblem, 0.7f);
    Line(c, px0 + 8, 224, px1 - 8, 224, 1, w.metal, 0.7f);
    DrawText(c, FONT_SANS_BOLD, 11, cx, 244, s.Get("won", "WON"), head, 0);
    DrawText(c, FONT_SANS, 10.5f, cx, 258, s.Get("points", "POINTS"), label, 0);
    DrawText(c, FONT_SANS, 10.5f, cx, 294, s.Get("lives", "LIVES"), label, 0);
    // The newest Watcher of the world keeps an eye on the table.
    DrawEnemy(c, w.number - 1, px0 + 6, 396, 46);

    // The rule under the cards.
    SetTextBox("rule", tx0, 463, tx1, 480);
    const std::string rule = s.Get("rule");
    // The table is 546 pixels wide, which leaves 538 for the rule after a margin of 4 on each
    // side. A longer text shrinks from 11.5 to 9.5 and then 7.5, and no further.
    DrawText(c, FONT_SANS, Fit(FONT_SANS, 11.5f, rule, tx1 - tx0 - 8), (tx0 + tx1) / 2, 475, rule,
             Plain(Mix(w.light, Grey(1), 0.6f), 0.8f), 0);
    return c;
}

// A glowing frame around a black window (the black lets what lies under it show).
Canvas SelectionFrame(int w, int h, float width, float radius, Col col) {
    Canvas c(w, h);
    float cx = w / 2.f, cy = h / 2.f;
    FillShape(
        c, 0, 0, float(w), float(h),
        [&](float x, float y) {
            // A band of the given width along a rounded box. The box is inset by half the width
            // plus half a pixel, so the band does not touch the picture's edge. At 112 x 142 and
            // width 5 its inner edge is 50.5 from the centre, just clear of a card 100 pixels
            // wide.
            return std::fabs(SdBox(x, y, cx, cy, cx - width / 2 - 0.5f, cy - width / 2 - 0.5f, radius)) -
                   width / 2;
        },
        [&](float x, float y, float) {
            float d = std::fabs(SdBox(x, y, cx, cy, cx - width / 2 - 0.5f, cy - width / 2 - 0.5f, radius));
            // Pale along the middle of the band and the full colour at both of its edges, which
            // gives the look of a glowing tube.
            return Mix(Mix(col, Grey(1), 0.6f), col, Clamp01(d / (width / 2)));
        });
    return c;
}

Canvas SelectorBar() {
    // The arrow heads are painted over the finished frame, at x 6 to 22 on the left and mirrored
    // at 478 to 494 on the right.
    Canvas c = SelectionFrame(500, 70, 5, 14, Hex(0xffc030));
    // Arrow heads at both ends, pointing at the item.
    FillPoly(c, {{6, 20}, {6, 50}, {22, 35}}, Hex(0xffe080));
    FillPoly(c, {{494, 20}, {494, 50}, {478, 35}}, Hex(0xffe080));
    return c;
}

}  // namespace

// ---- shared helpers ------------------------------------------------------------------------
void DrawPlate(Canvas& c, float x0, float y0, float x1, float y1, float r, Col face, Col rim) {
    // The half sizes are divisors further down, so x1 must be greater than x0 and y1 greater than
    // y0.
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    FillShape(
        c, x0, y0, x1, y1, [&](float x, float y) { return SdBox(x, y, cx, cy, hx, hy, r); },
        [&](float x, float y, float d) {
            float inside = -d;
            // The outer 6 pixels are rim, whatever the plate's size. The sine raises the
            // brightness to its peak 3 pixels in, so the rim looks rounded.
            if (inside < 6) {
                // The rim: lit at the top left, shaded at the bottom right.
                float l = ((x - cx) / hx + (y - cy) / hy) < 0 ? 1.2f : 0.6f;
                return rim * l * (0.8f + 0.2f * std::sin(inside / 6 * kPi));
            }
            float t = (y - y0) / (y1 - y0);
            // The face runs from 1.25 times its colour at the top to 0.8 times at the bottom.
            return Mix(face * 1.25f, face * 0.8f, t);
        });
}

// Returns a style the caller may still change: GameTitle and GameOver add a glow to it, and
// CardBack switches the shadow off.
TextStyle TitleStyle(Col top, Col bottom, Col outline, float outlineWidth) {
    TextStyle st;
    st.top = top;
    st.bottom = bottom;
    st.outline = outline;
    st.outlineWidth = outlineWidth;
    st.shadow = Grey(0);
    st.shadowAlpha = 0.65f;
    st.shadowDx = 3;
    st.shadowDy = 4;
    st.shadowBlur = 2;
    return st;
}

void PageBackground(Canvas& c, Col top, Col bottom, uint32_t seed, bool stars) {
    // Covers the whole canvas, so this has to be the first thing painted on a page. It uses the
    // canvas's own size, not PW and PH.
    GradientV(c, 0, 0, c.w, c.h, top, bottom);
    // Soft clouds of light at low resolution, then smoothed up.
    Canvas cloud(c.w / 8 + 1, c.h / 8 + 1);
    for (int y = 0; y < cloud.h; y++)
        for (int x = 0; x < cloud.w; x++) cloud.At(x, y) = Grey(Fbm(x / 12.f, y / 12.f, 0, 4, seed));
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float fx = x / 8.f, fy = y / 8.f;
            int ix = int(fx), iy = int(fy);
            float tx = fx - ix, ty = fy - iy;
            float v = Lerp(Lerp(cloud.Clamped(ix, iy).r, cloud.Clamped(ix + 1, iy).r, tx),
                           Lerp(cloud.Clamped(ix, iy + 1).r, cloud.Clamped(ix + 1, iy + 1).r, tx), ty);
            // A noise value of 0.5 leaves the gradient as it is; lower values darken it and higher
            // ones brighten it, by at most a quarter while the noise stays within 0 and 1.
            c.At(x, y) = c.At(x, y) * (0.75f + 0.5f * v);
        }
    if (stars) {
        // The stars have a generator of their own, so switching them on or off leaves the clouds
        // unchanged.
        Rng rng(seed + 1);
        for (int k = 0; k < 140; k++) {
            float x = rng.Range(0, float(c.w)), y = rng.Range(0, float(c.h)), r = rng.Range(0.5f, 1.5f);
            FillCircle(c, x, y, r, Grey(0.6f + 0.4f * rng.F()), 0.8f);
        }
    }
}

// Paints a page or small picture with its texts measured against their boxes.
template <typename Paint>
void Page(std::vector<Picture>& out, const std::string& name, Paint paint, int group, int keyCutoff = -1) {
    // The painter runs between the two calls because the boxes and texts it sets are recorded for
    // this page name. A picture painted outside Page would have its texts measured under no page
    // of its own.
    BeginTextPage(name, 0, 0);
    Canvas c = paint();
    EndTextPage();
    AddPicture(out, name, c, group, keyCutoff);
}

void MakePages(const ArtData& data, std::vector<Picture>& out) {
    Page(
        out, "qvlogonew2.bmp", [&] { return LogoProject(data); }, PG_PAGE);
    Page(
        out, "KR_Logo.bmp", [&] { return LogoTitleCard(data); }, PG_PAGE);
    Page(
        out, "Loading.bmp", [&] { return Loading(data); }, PG_PAGE);
    // The lambdas here may capture k by reference because Page runs the painter before it returns;
    // storing them for later would read a changed or dead variable. Intro_1.bmp takes its text
    // from section "intro 1", and so on.
    for (int k = 1; k <= 7; k++)
        Page(
            out, "Intro_" + std::to_string(k) + ".bmp",
            [&] { return StoryPage(data, "intro " + std::to_string(k)); }, PG_PAGE);
    Page(
        out, "Main_Menu.bmp", [&] { return MainMenu(data); }, PG_PAGE);
    Page(
        out, "HowTo.bmp", [&] { return HowTo(data); }, PG_PAGE);
    Page(
        out, "Door.bmp", [&] { return Door(data); }, PG_PAGE);
    Page(
        out, "GameOver.bmp", [&] { return GameOver(data); }, PG_PAGE);
    for (int k = 1; k <= 8; k++)
        Page(
            out, "End" + std::to_string(k) + ".bmp",
            [&] { return StoryPage(data, "ending " + std::to_string(k)); }, PG_PAGE);
    Page(
        out, "HighScore.bmp", [&] { return HighScorePage(data); }, PG_PAGE);
    Page(
        out, "Enter.bmp", [&] { return EnterPage(data); }, PG_PAGE);
    Page(
        out, "Credits.bmp", [&] { return Credits(data); }, PG_PAGE);
    // The card round's table; a round follows the third level of worlds 1 to 9.
    for (int n = 1; n <= 9; n++) {
        // Read once per table and used by the painter for the wall, floor, colours and Watcher.
        const World world = ReadWorld(data, n);
        Page(
            out, "CardTable" + std::to_string(n) + ".bmp", [&] { return CardTable(data, world); }, PG_PAGE);
    }
}

void MakeSmallPictures(const ArtData& data, std::vector<Picture>& out) {
    // The last argument is the key cutoff handed on to AddPicture. The pictures with black around
    // or inside their shape pass 6; the minimap frame fills its whole rectangle with its own rim
    // and window and keeps the default of -1.
    Page(
        out, "Blast.bmp", [&] { return BlastPanel(data); }, PG_SMALL, 6);
    Page(
        out, "Frame.bmp", [&] { return MiniMapFrame(); }, PG_SMALL);
    Page(
        out, "Card_Back.bmp", [&] { return CardBack(data); }, PG_SMALL, 6);
    // The files count from 1 and the painter from 0, so Card1.bmp is CardFace 0.
    for (int n = 0; n < 6; n++)
        Page(
            out, "Card" + std::to_string(n + 1) + ".bmp", [&] { return CardFace(data, n); }, PG_SMALL, 6);
    // The card's 100 x 130 plus 6 pixels on each side, the margin the card table leaves for it. A
    // change of card size has to reach here, CardShape and the table's layout.
    Page(
        out, "Card_Sel.bmp", [&] { return SelectionFrame(112, 142, 5, 12, Hex(0xffd040)); }, PG_SMALL, 6);
    Page(
        out, "Letter_Sel.bmp", [&] { return SelectionFrame(40, 40, 3.5f, 6, Hex(0xffd040)); }, PG_SMALL, 6);
    Page(
        out, "Selector.bmp", [&] { return SelectorBar(); }, PG_SMALL, 6);
}
