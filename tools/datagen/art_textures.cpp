// Textures shared by all worlds: the locked gate, the four tunnel frames,
// the tunnel and exit signs and the seven framed pictures.  Signs and
// pictures are laid over the wall: their black pixels let the wall show.
#include <array>
#include <tuple>

#include "art.h"

namespace {

// Paints the 256x256 pictures that do not change from world to world and appends them to the
// output list under fixed file names. A painter builds a canvas from background to foreground and
// returns it; MakeFixedTextures then mirrors the lettered ones, blurs what hangs on walls and
// stores the result. The order inside a painter matters, because later strokes cover earlier ones
// and pixels left black let the wall show. Random placement starts from constant seeds.
// ReadableSign hands out the two signs before mirroring and blurring, for callers that need them
// legible.
constexpr int W = 256;
constexpr float kPi = 3.14159265f;

// Last step for the gate, the signs and the pictures, after any mirroring. The portal frames are
// stored without it.
void WallFilter(Canvas& c) { BlurH(c, 1, true); }

Canvas LockedGate() {
    Canvas c(W, W);
    // The dark passage behind the bars.
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            // Elliptical distance from (128, 150): 1 at the left edge on row 150, about 1.47 in
            // the top corners. Clamp01 holds the mix at the darkest colour beyond 1.
            float d = std::hypot((x - 128) / 128.f, (y - 150) / 140.f);
            float nz = Fbm(x / 32.f, y / 32.f, 8, 3, 41);
            c.At(x, y) = Mix(Hex(0x2a3448), Hex(0x0c1018), Clamp01(d)) * (0.8f + 0.4f * nz);
        }
    Col iron = Hex(0x5a606a);
    // Frame.
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            // The bottom edge is left out of the minimum, so the frame has two sides and a top and
            // the gate runs straight down to the floor.
            float e = float(std::min(std::min(x, W - 1 - x), y));
            if (e < 16) {
                // The left and top strips are lit, but the right strip (x from 240) is shaded even
                // in the top corner, because its test overrides the other two.
                float light = (x < 16 || y < 16) && !(x > W - 17) ? 0.4f : -0.3f;
                if (e < 3) light = -0.6f;
                Col k = iron * (0.8f + 0.3f * Fbm(x / 16.f, y / 16.f, 16, 3, 42));
                // The sign of light picks the method: 0.4 mixes 16% of pale grey into the iron,
                // while -0.6 scales the iron down to 40%.
                c.At(x, y) = light > 0 ? Mix(k, Grey(0.8f), light * 0.4f) : k * (1 + light);
            }
        }
    // Bars, round in section.
    for (int k = 0; k < 7; k++) {
        // Bar centres run from 34 to 221.8, which keeps the 14-pixel bars clear of the 16-pixel
        // frame. The rivets below repeat this formula, so change both together.
        float bx = 34 + k * 31.3f;
        for (int y = 16; y < W; y++)
            for (int x = int(bx - 7); x <= int(bx + 7); x++) {
                // Position across the bar, -1 at its left side and 1 at its right. The whole-pixel
                // loop can reach slightly past the bar; those pixels are skipped, as the square
                // root below would get a negative number.
                float t = (x + 0.5f - bx) / 7;
                if (std::fabs(t) > 1) continue;
                // The root gives the round section, the second factor puts the light on the left:
                // t = -0.5 yields about 0.74, t = 0.5 about 0.48.
                float lit = std::sqrt(1 - t * t) * (0.7f - 0.3f * t);
                // On top of the shading lies a narrow highlight centred at t = -0.4. It reaches
                // zero a third of a unit to either side, and the cube sharpens it.
                c.At(x, y) = iron * (0.4f + 0.9f * lit) +
                             Grey(std::pow(Clamp01(1 - std::fabs(t + 0.4f) * 3), 3.f) * 0.3f);
            }
        // Spear tips at the top.
        FillPoly(c, {{bx - 7, 26}, {bx, 12}, {bx + 7, 26}}, iron * 1.2f);
    }
    // Crossbars with rivets.
    for (float cy : {64.f, 200.f}) {
        // Painted after the bars so that the crossbars pass in front of them. Starting at x = 10
        // overlaps the frame by six pixels, which leaves no gap at the joint.
        for (int y = int(cy) - 9; y < int(cy) + 9; y++)
            for (int x = 10; x < W - 10; x++) {
                float t = (y - cy) / 9;
                c.At(x, y) = iron * (0.9f - 0.5f * t) + Grey(t < -0.6f ? 0.15f : 0);
            }
        for (int k = 0; k < 7; k++) Sphere(c, 34 + k * 31.3f, cy, 4, Hex(0x9aa0aa));
    }
    // The padlock.
    float lx = 128, ly = 140;
    // Shadow, shackle and highlight share one radius and differ in width and offset. They come
    // before the body, which starts at y = 116 and hides the lower part of the ring, whose centre
    // line reaches down to y = 130.
    Ring(c, lx + 2, ly - 30, 22, 11, Grey(0.1f), 0.6f);
    Ring(c, lx, ly - 32, 22, 9, Hex(0xb0b8c0));
    Ring(c, lx, ly - 32, 22, 3, Hex(0xe0e8f0), 0.6f);
    // The body's shadow sticks out 4 pixels to the right and 6 below the body, and is covered
    // everywhere else.
    FillRoundRect(c, lx - 38, ly - 22, lx + 42, ly + 46, 10, Grey(0.05f), 0.5f);
    // The bounds leave a 2-pixel margin around the body, which spans 90 to 166 across and 116 to
    // 180 down. Widen them if the box in the distance function grows.
    FillShape(
        c, lx - 40, ly - 26, lx + 40, ly + 42,
        [&](float x, float y) { return SdBox(x, y, lx, ly + 8, 38, 32, 10); },
        [&](float x, float y, float d) {
            float t = (x - lx + 38) / 76;
            Col g = Mix(Hex(0xffe080), Hex(0xa06a10), t) * (0.9f + 0.1f * std::sin(y * 0.3f));
            // The distance d is negative inside the shape: the rim (d = 0) is pale, and from 4
            // pixels inwards the brass gradient shows unmixed.
            return Mix(Hex(0xfff0b0), g, Clamp01(-d / 4));
        });
    FillCircle(c, lx, ly + 2, 9, Hex(0x2a1804));
    FillPoly(c, {{lx - 5, ly + 4}, {lx + 5, ly + 4}, {lx + 7, ly + 26}, {lx - 7, ly + 26}}, Hex(0x2a1804));
    return c;
}

// Paints one of four animation frames, k from 0 to 3. Of the swirl's terms, just the phase depends
// on k; it grows by a quarter of a full period per frame, so a fifth frame would show the same
// arms as the first.
Canvas PortalFrame(int k) {
    Canvas c(W, W);
    float phase = k * kPi / 2;
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            float dx = (x + 0.5f - 128) / 128, dy = (y + 0.5f - 128) / 128;
            // The small addend keeps the logarithm below away from zero. The logarithm is what
            // winds the arms into a spiral.
            float r = std::sqrt(dx * dx + dy * dy) + 1e-4f;
            float a = std::atan2(dy, dx);
            // The noise that bends the arms does not depend on k. If it did, the bends would jump
            // between frames and break the loop.
            float warp = (Fbm(dx * 3 + 10, dy * 3 + 10, 0, 3, 77) - 0.5f) * 1.6f;
            // Three arms turning a third of a quarter turn per frame: four frames loop exactly.
            float arm = 0.5f + 0.5f * std::sin(3 * a + 7 * std::log(r) - phase + warp);
            float arm2 = 0.5f + 0.5f * std::sin(5 * a - 11 * std::log(r) + phase * 2.5f * 0.8f + warp);
            (void)arm2;
            float core = Clamp01(1 - r / 0.35f);
            Col deep = Hex(0x180a48), mid = Hex(0x4a30c8), hi = Hex(0x60e8ff);
            Col col = Mix(deep, mid, arm);
            // The sixth power keeps the bright colour on the crests: an arm value of 0.9 gives
            // 0.53, 0.5 gives under 0.02. The second factor fades it out towards r = 1.2.
            col = Mix(col, hi, std::pow(arm, 6.f) * Clamp01(1.2f - r));
            col = col + Mix(Hex(0x80a0ff), Grey(1), core) * (core * core * 1.2f);
            // Dims the outer swirl: full brightness up to r = 0.5, about 0.82 at r = 1.
            col = col * (0.55f + 0.45f * Clamp01(1.4f - r * 0.8f));
            c.At(x, y) = col;
        }
    // Sparkles that travel with the swirl.
    Rng rng(99);
    // The generator restarts from the same seed for each frame, so the same 40 sparks come back
    // and the phase alone moves them. They circle the way the arms turn, faster near the centre:
    // the factor is 3 at r = 0.15 and 1.25 at r = 1.2.
    for (int s = 0; s < 40; s++) {
        float r = rng.Range(0.15f, 1.2f), a = rng.Range(0, 2 * kPi) + (phase / 3) * (1 + 0.3f / r);
        float x = 128 + 128 * r * std::cos(a), y = 128 + 128 * r * std::sin(a);
        Glow(c, x, y, 5 + 4 * rng.F(), Hex(0xd0f0ff), 0.9f);
    }
    return c;
}

// Draws links from y0 down, one per 10 pixels. A link is 12 pixels high, so neighbours overlap by
// 2. The last one may reach past y1; the sign relies on its plate to cover that end.
void Chain(Canvas& c, float x, float y0, float y1, Col metal) {
    for (float y = y0; y < y1; y += 10) {
        FillEllipse(c, x, y + 5, 4.5f, 6, metal * 0.4f);
        FillEllipse(c, x, y + 5, 3.5f, 5, metal);
        FillEllipse(c, x, y + 5, 1.5f, 3, metal * 0.25f);
    }
}

// Draws chains, plate, lettering and then either an arrow or two lamps. The chains come first so
// that the plate hides their lower ends; whatever stays unpainted remains black and lets the wall
// show.
Canvas Sign(const std::string& word, Col face, Col rim, Col text, bool arrows) {
    Canvas c(W, W);
    float x0 = 14, x1 = 242, y0 = 66, y1 = 190;
    Chain(c, 52, 0, y0 + 4, Hex(0xa8a8a0));
    Chain(c, 204, 0, y0 + 4, Hex(0xa8a8a0));
    DrawPlate(c, x0, y0, x1, y1, 14, face, rim);
    // Just a starting size. The loop below lowers it by 2 until the word fits into 200 pixels, the
    // plate's width of 228 less 14 on either side.
    float size = word.size() > 4 ? 46.f : 70.f;
    while (TextWidth(FONT_SANS_BOLD, size, word) > (x1 - x0) - 28) size -= 2;
    TextStyle st;
    st.top = text;
    st.bottom = Mix(text, face, 0.25f);
    st.outline = face * 0.4f;
    st.outlineWidth = 2.5f;
    st.glow = text;
    st.glowRadius = 5;
    st.glowStrength = 0.6f;
    float cap = size * 0.73f;
    // Without an arrow the capitals are centred on the plate, taking their height as 0.73 of the
    // size: size 70 gives 51.1, so the baseline lies at 128 + 25.5. With an arrow the text moves
    // up to leave room below.
    float baseline = arrows ? 140 : (y0 + y1) / 2 + cap / 2;
    DrawText(c, FONT_SANS_BOLD, size, 128, baseline, word, st, 0);
    if (arrows) {
        // One arrow to the right: the maze compiler keeps the tunnel sign on
        // faces whose tunnel mouth lies to the viewer's right.
        Line(c, 58, 166, 170, 166, 7, text);
        // The head's base at x = 166 lies 4 pixels behind the end of the shaft at 170, so no gap
        // shows between them.
        FillPoly(c, {{198, 166}, {166, 150}, {166, 182}}, text);
    } else {
        for (float lx : {36.f, 220.f}) {
            Glow(c, lx, 128, 22, Hex(0x80ff80), 0.8f);
            FillCircle(c, lx, 128, 8, Hex(0xd0ffd0));
        }
    }
    return c;
}

// ---- the framed pictures --------------------------------------------------------------
struct Frame {
    // Outer edges and moulding width in pixels. x1 and y1 are exclusive: the first column and row
    // outside the frame.
    float x0, y0, x1, y1, border;
};

// Paints the moulding and its shadow and leaves the inside alone, so the picture must already be
// there. The shadow is a very dark grey instead of black, since black pixels let the wall show.
void PaintFrame(Canvas& c, const Frame& f, Col gold, bool ornate) {
    // Shadow on the wall under the frame.
    for (int y = int(f.y0) + 7; y < std::min(W, int(f.y1) + 7); y++)
        for (int x = int(f.x0) + 5; x < std::min(W, int(f.x1) + 5); x++)
            if (x >= int(f.x1) || y >= int(f.y1)) c.At(x, y) = Grey(0.035f);
    for (int y = int(f.y0); y < int(f.y1); y++)
        for (int x = int(f.x0); x < int(f.x1); x++) {
            float e = std::min(std::min(x - f.x0, f.x1 - 1 - x), std::min(y - f.y0, f.y1 - 1 - y));
            if (e >= f.border) continue;
            float t = e / f.border;  // 0 outside edge, 1 inner edge
            // Splits the moulding into a lit left and top and a shaded right and bottom. Comparing
            // the distances to two neighbouring edges puts the change on a diagonal, like a mitred
            // joint, in the bottom left and top right corners.
            bool lit = (x - f.x0 < f.x1 - 1 - x) ? (y - f.y0 < f.y1 - 1 - y || x - f.x0 < f.y1 - 1 - y)
                                                 : (y - f.y0 < f.y1 - 1 - y && y - f.y0 < f.x1 - 1 - x);
            float profile = std::sin(t * kPi);  // rounded moulding
            Col k = gold * (0.45f + 0.7f * profile) * (lit ? 1.1f : 0.75f);
            if (ornate) k = k * (0.9f + 0.15f * std::sin((x + y) * 0.9f) * profile);
            // Comes last to override light and ornament: with a 16-pixel border the two innermost
            // pixels become a dark lip around the picture.
            if (t > 0.85f) k = gold * 0.3f;
            c.At(x, y) = k;
        }
}

// Paints back to front: sky, sun, three ridges from far to near, then water. x1 and y1 are
// exclusive. The sun comes before the ridges so that they can cover it.
void Mountains(Canvas& c, int x0, int y0, int x1, int y1) {
    float h = float(y1 - y0);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            float t = (y - y0) / h;
            c.At(x, y) = Mix(Mix(Hex(0x402070), Hex(0xf07040), Clamp01(t * 1.6f)), Hex(0xffd080),
                             Clamp01((t - 0.45f) * 4));
        }
    Glow(c, (x0 + x1) / 2.f + 20, y0 + h * 0.55f, 40, Hex(0xffe0a0), 1.2f);
    FillCircle(c, (x0 + x1) / 2.f + 20, y0 + h * 0.55f, 14, Hex(0xfff0c0));
    Col layers[3] = {Hex(0x6a4a8a), Hex(0x3a2a5a), Hex(0x1e1636)};
    for (int l = 0; l < 3; l++)
        for (int x = x0; x < x1; x++) {
            // The ridges start from 45%, 57% and 69% of the height, shifted up or down by noise.
            // Giving each layer its own seed keeps the outlines from running parallel.
            float ridge =
                y0 + h * (0.45f + 0.12f * l) + (Fbm(x / 30.f, l * 3.f, 0, 4, 50 + l) - 0.5f) * h * 0.5f;
            for (int y = int(ridge); y < y1 - int(h * 0.18f); y++)
                c.At(x, y) = layers[l] * (1 - 0.2f * (y - ridge) / h);
        }
    for (int y = y1 - int(h * 0.18f); y < y1; y++)
        for (int x = x0; x < x1; x++) {
            float wave = 0.5f + 0.5f * std::sin(x * 0.4f + y * 1.3f);
            c.At(x, y) = Mix(Hex(0x2a2050), Hex(0xf0a060), 0.25f * wave);
        }
}

// Paints picture k into the window, then clips, frames and varnishes it. The cases may spill over
// the window, as the clip removes that, and they choose the frame's colour and ornament. A k
// outside 0 to 5 gives the map.
Canvas FramedPicture(int k) {
    Canvas c(W, W);
    Frame f{40, 34, 216, 222, 16};
    // The window is the frame less its border: x from 56 up to 200, y from 50 up to 206, ends
    // excluded.
    int ix0 = int(f.x0 + f.border), iy0 = int(f.y0 + f.border), ix1 = int(f.x1 - f.border),
        iy1 = int(f.y1 - f.border);
    float ih = float(iy1 - iy0);
    Col gold = Hex(0xd8a840);
    bool ornate = true;
    switch (k) {
    case 0:
        Mountains(c, ix0, iy0, ix1, iy1);
        break;
    case 1: {  // Portrait of Bix
        for (int y = iy0; y < iy1; y++)
            for (int x = ix0; x < ix1; x++)
                c.At(x, y) = Mix(Hex(0x2a5040), Hex(0x0e2018), std::hypot(x - 128.f, y - 110.f) / 110.f);
        Glow(c, 128, 110, 70, Hex(0x60a080), 0.5f);
        DrawBix(c, 128 - 64, 64, 4, BIX_DOWN, BIX_WALK, 1);
        gold = Hex(0x8a5a30);
        ornate = false;
        break;
    }
    case 2: {  // Night sea with a ship
        for (int y = iy0; y < iy1; y++)
            for (int x = ix0; x < ix1; x++) {
                float t = (y - iy0) / ih;
                c.At(x, y) = Mix(Hex(0x081030), Hex(0x284a80), t);
            }
        Rng rng(5);
        for (int s = 0; s < 30; s++)
            FillCircle(c, rng.Range(ix0, ix1), rng.Range(iy0, iy0 + ih * 0.5f), rng.Range(0.6f, 1.6f),
                       Grey(0.95f));
        Glow(c, 170, 80, 30, Hex(0xe0e8ff), 0.7f);
        FillCircle(c, 170, 80, 11, Hex(0xf0f4ff));
        float sea = iy0 + ih * 0.66f;
        for (int y = int(sea); y < iy1; y++)
            for (int x = ix0; x < ix1; x++) {
                float wave = 0.5f + 0.5f * std::sin(x * 0.25f + y * 0.9f + std::sin(y * 0.3f) * 3);
                // Wave contrast grows from nothing at the horizon to 0.6 at the window's foot,
                // which makes the water seem to come nearer.
                c.At(x, y) = Mix(Hex(0x0a1a3a), Hex(0x3a6aa0), wave * 0.6f * (y - sea) / (iy1 - sea) + 0.1f);
            }
        for (int y = int(sea); y < iy1; y += 3)
            FillRect(c, 160 + int(std::sin(y) * 4), y, 180 + int(std::sin(y * 1.7f) * 5), y + 1,
                     Hex(0xc0d0f0), 0.6f);
        // Hull, mast and sails are placed relative to the horizon, so moving the sea moves the
        // ship with it.
        FillPoly(c, {{90, sea - 4}, {150, sea - 4}, {140, sea + 8}, {98, sea + 8}}, Hex(0x2a1a10));
        Line(c, 120, sea - 4, 120, sea - 62, 3, Hex(0x3a2a18));
        FillPoly(c, {{122, sea - 60}, {150, sea - 14}, {122, sea - 14}}, Hex(0xe8e0c8));
        FillPoly(c, {{118, sea - 54}, {96, sea - 14}, {118, sea - 14}}, Hex(0xd0c8b0));
        break;
    }
    case 3: {  // Still life: a bowl of energy cells
        for (int y = iy0; y < iy1; y++)
            for (int x = ix0; x < ix1; x++) {
                float t = (y - iy0) / ih;
                c.At(x, y) = t < 0.7f
                                 ? Mix(Hex(0x5a2a18), Hex(0x2a1008), std::hypot(x - 128.f, y - 100.f) / 120.f)
                                 : Mix(Hex(0x6a4028), Hex(0x3a2010), (t - 0.7f) / 0.3f);
            }
        const float orbs[4][3] = {{104, 132, 17}, {140, 128, 19}, {122, 112, 16}, {160, 140, 13}};
        // The cells are drawn before the bowl, whose front then hides their lower parts.
        for (const auto& o : orbs) DrawOrb(c, o[0], o[1], o[2]);
        FillShape(
            c, 70, 134, 186, 186,
            [&](float x, float y) { return std::max(SdEllipse(x, y, 128, 140, 58, 42), 140 - y); },
            [&](float x, float, float) {
                return Mix(Hex(0xe8e0d0), Hex(0x8a8070), Clamp01((x - 70) / 116));
            });
        FillEllipse(c, 128, 141, 58, 7, Hex(0xf8f0e0));
        gold = Hex(0x404048);
        break;
    }
    case 4: {  // Abstract: circles and bands
        for (int y = iy0; y < iy1; y++)
            for (int x = ix0; x < ix1; x++) c.At(x, y) = Hex(0xe8e0cc);
        FillRect(c, ix0, iy0 + 40, ix1, iy0 + 56, Hex(0x1a3a8a));
        FillRect(c, ix0 + 90, iy0, ix0 + 106, iy1, Hex(0x202020));
        FillCircle(c, 100, 130, 38, Hex(0xd83020));
        FillCircle(c, 160, 170, 24, Hex(0xf0c020));
        Ring(c, 150, 90, 26, 8, Hex(0x208a50));
        FillRect(c, ix0 + 20, iy1 - 40, ix0 + 70, iy1 - 20, Hex(0x1a3a8a));
        gold = Hex(0x202428);
        ornate = false;
        break;
    }
    case 5: {  // Wanted: the Gloop
        for (int y = iy0; y < iy1; y++)
            for (int x = ix0; x < ix1; x++) {
                float nz = Fbm(x / 16.f, y / 16.f, 0, 4, 8);
                c.At(x, y) = Mix(Hex(0xe8d0a0), Hex(0xb89050),
                                 nz * 0.7f + 0.1f * std::hypot(x - 128.f, y - 128.f) / 90);
            }
        TextStyle st;
        st.top = st.bottom = Hex(0x402010);
        DrawText(c, FONT_SERIF_BOLD, 26, 128, iy0 + 30.f, "WANTED", st, 0);
        DrawEnemy(c, 0, 128 - 50, iy0 + 36.f, 100);
        DrawText(c, FONT_SERIF_BOLD, 15, 128, iy1 - 10.f, "REWARD 500", st, 0);
        gold = Hex(0x6a4020);
        ornate = false;
        break;
    }
    default: {  // A map of the labyrinth
        for (int y = iy0; y < iy1; y++)
            for (int x = ix0; x < ix1; x++) {
                float nz = Fbm(x / 16.f, y / 16.f, 0, 4, 18);
                c.At(x, y) = Mix(Hex(0xf0dca8), Hex(0xc09a60), nz * 0.8f);
            }
        Rng rng(3);
        Col ink = Hex(0x5a3418);
        // A lattice point gets one stroke, either to the right or down, chosen by a single draw.
        // This gives a maze-like pattern without working out a real maze.
        for (int gy = 0; gy < 7; gy++)
            for (int gx = 0; gx < 6; gx++) {
                float x = ix0 + 14 + gx * 20.f, y = iy0 + 14 + gy * 20.f;
                if (rng.Int(2))
                    Line(c, x, y, x + 20, y, 3, ink);
                else
                    Line(c, x, y, x, y + 20, 3, ink);
            }
        StrokeRoundRect(c, ix0 + 12.f, iy0 + 12.f, ix1 - 12.f, iy1 - 12.f, 2, 3, ink);
        Line(c, 150, 120, 166, 136, 5, Hex(0xc02010));
        Line(c, 166, 120, 150, 136, 5, Hex(0xc02010));
        gold = Hex(0x7a5230);
        ornate = false;
    }
    }
    // Clip the painting to its window, then frame it.
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++)
            if (x < ix0 || x >= ix1 || y < iy0 || y >= iy1) c.At(x, y) = Col{};
    // Must follow the clip, which blackens everything outside the window and would wipe out the
    // moulding and its shadow.
    PaintFrame(c, f, gold, ornate);
    // A brass plate under the picture.
    FillRoundRect(c, 108, 224, 148, 236, 3, Hex(0xc8a050));
    // Varnish: a soft sheen across the painting.
    for (int y = iy0; y < iy1; y++)
        for (int x = ix0; x < ix1; x++) {
            // A diagonal band of light: its middle moves 0.8 pixels right per row and it fades out
            // over 40 pixels on both sides. In the top row it is centred 30 pixels from the
            // window's left edge.
            float s = Clamp01(1 - std::fabs((x - ix0) - (y - iy0) * 0.8f - 30) / 40);
            c.At(x, y) = c.At(x, y) + Grey(0.06f * s);
        }
    return c;
}

// Left for right: the 3D view shows a lettered picture only on faces it
// mirrors, so the picture is stored mirrored and reads right there.
void Mirror(Canvas& c) {
    // Swaps pixel pairs in place and stops at the middle; going on to the full width would swap
    // them back. With an odd width the middle column stays.
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w / 2; x++) std::swap(c.At(x, y), c.At(c.w - 1 - x, y));
}

}  // namespace

// Returns the sign as a person reads it, neither mirrored nor blurred. 0 gives EXIT, any other
// value TUNNEL.
Canvas ReadableSign(int which) {
    return which == 0 ? Sign("EXIT", Hex(0x107a30), Hex(0xc0d0c0), Hex(0xf0fff0), false)
                      : Sign("TUNNEL", Hex(0x163a8a), Hex(0xb0c0d8), Hex(0xf0f8ff), true);
}

// Appends the gate, four portal frames, two signs and seven pictures in that order. File numbers
// start at 1 while k starts at 0, so the poster painted for k = 5 becomes Pic6.bmp.
void MakeFixedTextures(const ArtData&, std::vector<Picture>& out) {
    Canvas locked = LockedGate();
    WallFilter(locked);
    AddPicture(out, "Locked.bmp", locked, PG_TEXTURE);
    for (int k = 0; k < 4; k++)
        AddPicture(out, "Portal" + std::to_string(k + 1) + ".bmp", PortalFrame(k), PG_TEXTURE);
    Canvas tunnel = ReadableSign(1);
    Canvas exitSign = ReadableSign(0);
    Mirror(tunnel);
    Mirror(exitSign);
    WallFilter(tunnel);
    WallFilter(exitSign);
    AddPicture(out, "PortalSgn.bmp", tunnel, PG_TEXTURE, 6);
    AddPicture(out, "ExitSgn.bmp", exitSign, PG_TEXTURE, 6);
    for (int k = 0; k < 7; k++) {
        Canvas p = FramedPicture(k);
        if (k == 5) Mirror(p);  // the WANTED poster's lettering
        WallFilter(p);
        AddPicture(out, "Pic" + std::to_string(k + 1) + ".bmp", p, PG_TEXTURE, 6);
    }
}
