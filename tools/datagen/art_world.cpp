// The ten worlds' textures: wall, its four variants (door, vent, lamp,
// banner), the corner piece, floor and ceiling.
//
// How the 3D view samples them shapes the painting:
// - walls are 256x256, seen in 64 columns per face (every fourth column pair),
//   so vertical details are at least 4 pixels wide and each texture tiles
//   horizontally (neighbouring cells continue the same wall);
// - the corner texture's left half is shown mirrored on free-standing corner
//   pieces, so it carries a pilaster at its left edge;
// - floor and ceiling show the pixel pairs of the even rows of a 128x128
//   picture and repeat every half cell: they are painted as a seamless 64x64
//   tile and stored doubled.
#include "art.h"

namespace {

// Side of the square wall canvas. The noise scales, panel sizes and fixed rows below (128, 224,
// 248) are chosen for 256, so changing W alone breaks the horizontal tiling and misplaces the
// painted details.
constexpr int W = 256;

// ---- blocks -------------------------------------------------------------------
struct BlockAt {
    // Hash of column, row and seed, the same for each pixel of one block. Painters take its four
    // bytes through IdF to give the whole block one tone or one mark.
    uint32_t id;
    int row;
    float lx, ly, bw, bh;  // position inside the block and its size (mortar included)
    // Negative within half a joint of the block's border, which is how the painters tell mortar
    // from stone. Two neighbouring blocks each give up half, so the joint reaches its full width.
    float inner;           // distance to the nearest block edge (minus half the mortar)
    bool top, left;        // which edge is nearest (for bevel light)
    // Distances to the four edges with half the joint already taken off, so 0 is where the visible
    // face begins. EdgeLight reads them for the bevel.
    float dTop, dLeft, dBottom, dRight;
};

// Rows of the given heights, n[r] blocks per row, each row shifted by shift[r] * block width.
BlockAt LocateBlock(int x, int y, const std::vector<int>& heights, const std::vector<int>& perRow,
                    const std::vector<float>& shift, float mortarV, float mortarH, uint32_t seed) {
    // The last row takes whatever lies below the others, so y beyond the sum of the heights still
    // gets a valid row. The height lists used here each add up to 256.
    int row = 0, y0 = 0;
    while (row + 1 < int(heights.size()) && y >= y0 + heights[row]) y0 += heights[row++];
    BlockAt b{};
    b.row = row;
    b.bh = float(heights[row]);
    b.bw = float(W) / perRow[row];
    // Shifts the row sideways and wraps it at the picture's width; the added W * 4 keeps the value
    // positive. With four 64-pixel bricks and shift 0.5, x = 224 gives 256.5, wrapped to 0.5, so
    // the brick cut by the right edge is column 0 and goes on at x = 0 with lx 32.5.
    float sx = std::fmod(x + 0.5f + shift[row] * b.bw + W * 4, float(W));
    int col = int(sx / b.bw);
    b.lx = sx - col * b.bw;
    b.ly = y + 0.5f - y0;
    // Uses the wrapped column, so both halves of a block cut by the picture's edge share one id
    // and thus one colour.
    b.id = Hash3(col, row, seed);
    b.dLeft = b.lx - mortarV / 2;
    b.dRight = b.bw - mortarV / 2 - b.lx;
    b.dTop = b.ly - mortarH / 2;
    b.dBottom = b.bh - mortarH / 2 - b.ly;
    b.inner = std::min(std::min(b.dLeft, b.dRight), std::min(b.dTop, b.dBottom));
    b.top = std::min(b.dTop, b.dLeft) <= std::min(b.dBottom, b.dRight);
    b.left = b.dLeft < b.dRight;
    return b;
}

// Turns byte k of the id into a value from 0 to 1. k must be 0 to 3, since a larger shift would
// exceed the 32 bits.
float IdF(uint32_t id, int k) { return ((id >> (k * 8)) & 255) / 255.0f; }

// Light on a bevelled block edge: + near top/left, - near bottom/right.
float EdgeLight(const BlockAt& b, float width) {
    // Each edge adds its share, fading to nothing at `width` pixels. At a top-left corner 0.9 +
    // 0.5 is clamped to 1; at a top-right corner 0.9 - 0.5 leaves 0.4, which makes the bevels meet
    // softly.
    float light = 0;
    if (b.dTop < width) light += (1 - b.dTop / width) * 0.9f;
    if (b.dLeft < width) light += (1 - b.dLeft / width) * 0.5f;
    if (b.dBottom < width) light -= (1 - b.dBottom / width) * 0.9f;
    if (b.dRight < width) light -= (1 - b.dRight / width) * 0.5f;
    return std::clamp(light, -1.f, 1.f);
}

// Brightens or darkens a colour by light from -1 to 1; 0 leaves it as it is. Light 1 goes 60% of
// the way to 1.6 times the colour plus a little grey, so even black picks up a highlight, while -1
// scales the colour to 0.45.
Col Lit(Col c, float light) {
    return light >= 0 ? Mix(c, c * 1.6f + Grey(0.08f), light * 0.6f) : c * (1 + 0.55f * light);
}

// ---- wall materials --------------------------------------------------------------------
Canvas WallBrick(const World& w) {
    Canvas c(W, W);
    std::vector<int> hs(16, 16), n(16, 4);
    std::vector<float> sh(16);
    // Odd rows move by half a brick, which gives the running bond.
    for (int r = 0; r < 16; r++) sh[r] = (r % 2) ? 0.5f : 0.f;
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            BlockAt b = LocateBlock(x, y, hs, n, sh, 5, 4, w.seed);
            // Scale and count belong together: 256 / 16 = 16 noise cells across the picture, so
            // the pattern meets itself at the left and right edges. Other painters pair their
            // numbers the same way, such as 32 with 8 or 25.6 with 10.
            float nz = Fbm(x / 16.f, y / 16.f, 16, 4, w.seed + 3);
            if (b.inner < 0) {
                c.At(x, y) = w.mortar * (0.75f + 0.35f * nz);
                continue;
            }
            Col base = Mix(w.base, w.dark, IdF(b.id, 0) * 0.55f);
            // Squaring the byte keeps most bricks near the base colour and lets only a few turn
            // clearly lighter: 0.5 gives 0.25, while 0.9 still gives 0.81.
            base = Mix(base, w.light, IdF(b.id, 1) * IdF(b.id, 1) * 0.35f);
            float speck = Hash01(x, y, w.seed) > 0.93f ? -0.25f : 0.f;
            base = base * (0.8f + 0.4f * nz + speck);
            c.At(x, y) = Lit(base, EdgeLight(b, 3.5f));
        }
    return c;
}

Canvas WallStone(const World& w) {
    Canvas c(W, W);
    // The heights must sum to 256. Unequal rows, alternating four and three blocks and uneven
    // shifts keep the vertical joints from lining up.
    std::vector<int> hs = {40, 36, 46, 34, 48, 52};
    std::vector<int> n = {4, 3, 4, 3, 4, 3};
    std::vector<float> sh = {0.1f, 0.55f, 0.3f, 0.8f, 0.05f, 0.45f};
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            // Rough edges: wobble the lookup position with noise.
            float wx = (Fbm(x / 32.f, y / 32.f, 8, 3, w.seed + 9) - 0.5f) * 10;
            float wy = (Fbm(x / 32.f + 5, y / 32.f, 8, 3, w.seed + 10) - 0.5f) * 8;
            // x wraps, because the wall continues sideways, while y is clamped, because it does
            // not repeat vertically. The second + W handles negative remainders: x = 2 with a
            // wobble of -4.5 gives -2, which becomes 254.
            int sx = ((int(x + wx) % W) + W) % W, sy = std::clamp(int(y + wy), 0, W - 1);
            BlockAt b = LocateBlock(sx, sy, hs, n, sh, 7, 6, w.seed);
            float nz = Fbm(x / 25.6f, y / 25.6f, 10, 5, w.seed + 4);
            if (b.inner < 0) {
                c.At(x, y) = w.mortar * (0.6f + 0.8f * nz);
                continue;
            }
            Col base = Mix(w.base, w.dark, IdF(b.id, 0) * 0.5f) * (0.65f + 0.6f * nz);
            Col col = Lit(base, EdgeLight(b, 6));
            // Moss creeps over the tops of the blocks.
            float moss = Fbm(x / 12.8f, y / 12.8f, 20, 4, w.seed + 6);
            // Smooth with its edges given high to low falls as the value rises: full moss up to 4
            // pixels below a block's top, none from 22 on. The second term adds thick patches
            // anywhere on the face. The sum can reach 1.5, hence the Clamp01 below.
            float mossAmount =
                Smooth(0.52f, 0.7f, moss) * Smooth(22, 4, b.dTop) + Smooth(0.62f, 0.75f, moss) * 0.5f;
            col = Mix(col, w.glow * (0.3f + 0.35f * nz), Clamp01(mossAmount));
            c.At(x, y) = col;
        }
    return c;
}

Canvas WallIce(const World& w) {
    Canvas c(W, W);
    std::vector<int> hs = {64, 64, 64, 64}, n = {2, 2, 2, 2};
    std::vector<float> sh = {0, 0.5f, 0, 0.5f};
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            BlockAt b = LocateBlock(x, y, hs, n, sh, 6, 5, w.seed);
            float nz = Fbm(x / 32.f, y / 32.f, 8, 4, w.seed + 2);
            if (b.inner < 0) {
                c.At(x, y) = w.mortar * (0.9f + 0.1f * nz);
                continue;
            }
            // Deep ice: darker at the block's heart, light at its upper edge.
            float t = b.ly / b.bh;
            // The mix moves from 0.35 at the block's top to 0.85 at its bottom, so each block runs
            // from the light colour towards the base colour.
            Col base = Mix(w.light, w.base, 0.35f + 0.5f * t);
            base = Mix(base, w.dark, 0.25f * IdF(b.id, 0) + 0.3f * nz);
            // Seeding the cells with the block's id gives each block its own cracks, which
            // therefore stop at the joints. A crack lies where the nearest and second nearest cell
            // points are equally far, so d2 - d1 is close to 0.
            Cells v = Voronoi(x / 42.6667f, y / 42.6667f, 6, b.id);
            float crack = Smooth(0.06f, 0.0f, v.d2 - v.d1);
            base = Mix(base, w.light, crack * 0.6f);
            // The noise depends only on x / 8 + y / 10, so it stays constant when going 8 pixels
            // right and 10 up. That turns it into slanting streaks.
            float streak = Smooth(0.7f, 0.95f, ValueNoise(x / 8.f + y / 10.f, 0.5f, 64, w.seed + 5));
            base = base + Grey(streak * 0.12f);
            c.At(x, y) = Lit(base, EdgeLight(b, 5));
        }
    return c;
}

// An engraved mark inside a 32x32 cell of the carved band (sunken).
float Glyph(int kind, float u, float v) {
    // u, v in 0..1; returns the distance to the mark's stroke, in cell units.
    switch (kind % 6) {
    case 0:
        return std::fabs(std::hypot(u - 0.5f, v - 0.5f) - 0.28f);  // ring
    case 1:
        // Adding 1 beyond 0.3 from the middle pushes the distance far above the cutting threshold,
        // which ends the crossbar there.
        return std::min(std::fabs(u - 0.5f),
                        std::fabs(v - 0.3f) + (std::fabs(u - 0.5f) > 0.3f ? 1 : 0));  // T
    case 2:
        // 12.566 is two full turns, so two waves fit between u = 0 and u = 1.
        return std::fabs(v - 0.5f - 0.2f * std::sin(u * 12.566f));  // wave
    case 3: {                                                       // eye
        float e = std::fabs(std::hypot((u - 0.5f) / 1.6f, v - 0.5f) - 0.17f);
        // The smaller distance wins, which joins the outline, stretched 1.6 times in width, with a
        // filled pupil of radius 0.06.
        return std::min(e, std::hypot(u - 0.5f, v - 0.5f) - 0.06f);
    }
    case 4:
        return std::min(std::fabs(u - 0.3f), std::fabs(u - 0.7f));  // bars
    default: {                                                      // triangle
        // The larger of two slopes bounds the shape, and the stroke runs where it equals 0.3: a
        // flat side at v = 0.45 and a tip at about v = 0.83, pointing down.
        float d = std::max(std::fabs(u - 0.5f) * 1.7f + (v - 0.5f) * 0.9f, -(v - 0.75f));
        return std::fabs(d - 0.3f);
    }
    }
}

Canvas WallSandstone(const World& w) {
    Canvas c(W, W);
    // Row 3 is the carved band: 64 high with four blocks, so its blocks are 64 x 64 and the marks
    // are not stretched. The test on b.row below depends on this order.
    std::vector<int> hs = {32, 32, 32, 64, 32, 32, 32}, n = {3, 2, 3, 4, 3, 2, 3};
    std::vector<float> sh = {0, 0.25f, 0.5f, 0, 0.2f, 0.7f, 0.1f};
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            BlockAt b = LocateBlock(x, y, hs, n, sh, 5, 4, w.seed);
            float nz = Fbm(x / 21.3333f, y / 21.3333f, 12, 5, w.seed + 2);
            if (b.inner < 0) {
                c.At(x, y) = w.mortar * (0.8f + 0.3f * nz);
                continue;
            }
            // Thin horizontal layers, one about every 10.5 rows (a full turn divided by 0.6), bent
            // by the noise so that they do not look ruled.
            float strata = 0.06f * std::sin(y * 0.6f + nz * 6);
            Col base = Mix(w.base, w.light, IdF(b.id, 0) * 0.3f) * (0.82f + 0.3f * nz + strata);
            if (b.row == 3) {
                // The carved band: one mark per block, cut into the stone.
                float u = b.lx / b.bw, v = b.ly / b.bh;
                // Scaling by 1.3 around the centre makes the mark smaller than its block and
                // leaves a plain border. The block's byte yields 0 to 6, the row adds 3, and Glyph
                // takes the sum modulo 6, so a number past the last mark starts over.
                float d =
                    Glyph(int(IdF(b.id, 2) * 6) + b.row, (u - 0.5f) * 1.3f + 0.5f, (v - 0.5f) * 1.3f + 0.5f);
                // The groove is full up to distance 0.04 and gone at 0.07. The rim below is a
                // wider band, out to 0.1, minus the groove, so only the lip around the cut gets
                // brighter.
                float cut = Smooth(0.07f, 0.04f, d);
                float edge = Smooth(0.1f, 0.06f, d) - cut;
                base = Mix(base, w.dark, cut * 0.7f);
                base = base + Grey(edge * 0.1f);
            }
            c.At(x, y) = Lit(base, EdgeLight(b, 3.5f));
        }
    return c;
}

void Rivet(Canvas& c, float x, float y, float r, Col metal) {
    // Draws the same rivet one picture width to the left and right as well, so one that crosses a
    // side edge is completed at the opposite edge. The shadow goes first and is offset, leaving
    // only a crescent visible beside the sphere.
    for (float dx : {-float(W), 0.f, float(W)}) {
        FillCircle(c, x + dx + 1, y + 1.5f, r, metal * 0.3f, 0.7f);
        Sphere(c, x + dx, y, r, metal);
    }
}

Canvas WallMetal(const World& w) {
    Canvas c(W, W);
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            // Two rows of 112 make 224; the 32 rows left at the foot belong to the hazard stripes,
            // which repaint them afterwards.
            int px = x % 128, py = y % 112;
            // y changes much faster than x in both noises, which stretches them into horizontal
            // brush marks.
            float brushed = ValueNoise(x / 64.f, y * 1.3f, 4, w.seed) * 0.5f +
                            ValueNoise(x / 16.f, y * 0.7f, 16, w.seed + 1) * 0.5f;
            Col base = w.base * (0.85f + 0.25f * brushed);
            float grime = Fbm(x / 32.f, y / 32.f, 8, 4, w.seed + 3);
            base = Mix(base, w.dark, Smooth(0.55f, 0.8f, grime) * 0.5f);
            c.At(x, y) = base;
            // Panel seams every 128 x 112 with a bevel.
            float d = std::min(std::min(float(px), float(127 - px)), std::min(float(py), float(111 - py)));
            if (y < 224 && d < 3)
                c.At(x, y) = w.mortar;
            else if (y < 224 && d < 7) {
                // Top and left bevels are light, but where they meet the right or bottom bevel the
                // dark side wins.
                bool lit = (px < 7 || py < 7) && !(px > 120 || py > 104);
                c.At(x, y) = Lit(base, lit ? 0.7f : -0.7f);
            }
        }
    // Hazard stripes along the foot of the wall.
    for (int y = 224; y < W; y++)
        for (int x = 0; x < W; x++) {
            // A pair of stripes is 32 pixels wide and fits 8 times into 256, so the diagonal runs
            // on unbroken into the next wall cell.
            bool stripe = ((x + y) / 16) % 2 == 0;
            Col col = stripe ? w.glow * 0.9f : Grey(0.09f);
            if (y < 228 || y > 251) col = w.dark;
            c.At(x, y) = col * (0.85f + 0.2f * Fbm(x / 16.f, y / 16.f, 16, 3, w.seed + 8));
        }
    for (int py = 0; py < 2; py++)
        for (int px = 0; px < 2; px++)
            for (int k = 0; k < 4; k++) {
                // k counts the panel's corners: its low bit picks the column, its high bit the
                // row. In the first panel this gives x 14 and 114, y 14 and 98, each 14 pixels
                // from the panel's border.
                float rx = px * 128 + 14 + (k % 2) * 100, ry = py * 112 + 14 + (k / 2) * 84;
                Rivet(c, rx, ry, 4.5f, w.metal);
            }
    return c;
}

// Like Rivet, draws three copies one width apart. This covers lines that leave the picture by less
// than one width; a line further out would lose its part.
void WrapLine(Canvas& c, float ax, float ay, float bx, float by, float width, Col col, float alpha = 1) {
    for (float dx : {-float(W), 0.f, float(W)}) Line(c, ax + dx, ay, bx + dx, by, width, col, alpha);
}
// The same wrapping for rounded boxes.
void WrapRoundRect(Canvas& c, float x0, float y0, float x1, float y1, float r, Col col, float alpha = 1) {
    for (float dx : {-float(W), 0.f, float(W)}) FillRoundRect(c, x0 + dx, y0, x1 + dx, y1, r, col, alpha);
}

Canvas WallCircuit(const World& w) {
    Canvas c(W, W);
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            float nz = Fbm(x / 32.f, y / 32.f, 8, 4, w.seed);
            // A faint checker of 4-pixel squares, as wide as the smallest detail the 3D view
            // shows.
            float weave = ((x / 4 + y / 4) % 2) ? 0.03f : 0;
            c.At(x, y) = Mix(w.dark, w.base, 0.45f + 0.4f * nz) + Grey(weave);
        }
    // One random stream feeds the traces, the chips and the status lights in turn. An extra draw,
    // or another order of draws, changes everything painted after it.
    Rng rng(w.seed + 11);
    // Traces: runs along a 16-pixel lattice with 45-degree bends.
    for (int t = 0; t < 34; t++) {
        float x = float(rng.Int(16) * 16 + 8), y = float(rng.Int(16) * 16 + 8);
        int dir = rng.Int(4);
        // Two to four legs. Each leg turns by a quarter, so at most two are horizontal and x stays
        // within 248 + 2 * 80 + 4 * 8 = 440. Moved back by 256 that is inside the picture, so
        // WrapLine's three copies are enough. More or longer legs would need more copies.
        int legs = 2 + rng.Int(3);
        Pt start{x, y};
        for (int l = 0; l < legs; l++) {
            float len = float(16 * (1 + rng.Int(5)));
            float dx = 0, dy = 0;
            if (dir == 0)
                dx = len;
            else if (dir == 1)
                dy = len;
            else if (dir == 2)
                dx = -len;
            else
                dy = -len;
            // y is held within 8 to 248 because the wall does not repeat vertically; x may run out
            // and is wrapped when drawn.
            float nx = x + dx, ny = std::clamp(y + dy, 8.f, 248.f);
            // A wider dark line under the bright one leaves a 1-pixel rim on each side.
            WrapLine(c, x, y, nx, ny, 5, w.accent * 0.45f);
            WrapLine(c, x, y, nx, ny, 3, w.accent);
            // A diagonal bend to the next leg.
            int nd = (dir + (rng.Int(2) ? 1 : 3)) % 4;
            float bx = nx + ((nd == 0) ? 8 : (nd == 2) ? -8 : 0) + ((dir == 0) ? 8 : (dir == 2) ? -8 : 0);
            float by = ny + ((nd == 1) ? 8 : (nd == 3) ? -8 : 0) + ((dir == 1) ? 8 : (dir == 3) ? -8 : 0);
            by = std::clamp(by, 8.f, 248.f);
            WrapLine(c, nx, ny, bx, by, 3, w.accent);
            // The next leg starts where the bend ended. After the last leg this is the point that
            // receives the closing pad.
            x = bx, y = by, dir = nd;
        }
        // Pads are drawn after all legs of the trace, so they cover the line ends at its start and
        // finish.
        for (Pt p : {start, Pt{x, y}}) {
            for (float dx : {-float(W), 0.f, float(W)}) {
                FillCircle(c, p.x + dx, p.y, 5, w.accent * 0.6f);
                Ring(c, p.x + dx, p.y, 3.5f, 2.2f, w.accent * 1.2f);
            }
        }
    }
    // Chips with pins.
    for (int k = 0; k < 5; k++) {
        float cx = float(rng.Int(12) * 16 + 40), cy = float(rng.Int(10) * 16 + 48);
        float hw = float(16 + rng.Int(3) * 8), hh = float(12 + rng.Int(2) * 8);
        // Each pin is one bar running behind the whole chip; the body drawn next hides the middle
        // and leaves 5 pixels showing above and below. A chip with hw = 16 gets pins at cx - 10,
        // cx - 2 and cx + 6.
        for (float px = cx - hw + 6; px < cx + hw - 4; px += 8) {
            WrapRoundRect(c, px - 2, cy - hh - 5, px + 2, cy + hh + 5, 1, w.metal);
        }
        WrapRoundRect(c, cx - hw, cy - hh, cx + hw, cy + hh, 3, Grey(0.1f));
        WrapRoundRect(c, cx - hw + 2, cy - hh + 2, cx + hw - 2, cy + hh - 2, 2, Grey(0.16f));
        for (float dx : {-float(W), 0.f, float(W)})
            FillCircle(c, cx - hw + 7 + dx, cy - hh + 7, 2.5f, Grey(0.3f));
    }
    // Status lights.
    for (int k = 0; k < 9; k++) {
        float x = float(rng.Int(32) * 8 + 4), y = float(rng.Int(30) * 8 + 8);
        for (float dx : {-float(W), 0.f, float(W)}) {
            // The halo reaches 14 pixels while a light can sit 4 pixels from the side, so it needs
            // the wrapped copies too.
            Glow(c, x + dx, y, 14, w.glow, 0.5f);
            FillCircle(c, x + dx, y, 3.5f, Mix(w.glow, Grey(1), 0.5f));
        }
    }
    return c;
}

Canvas WallCrystal(const World& w) {
    Canvas c(W, W);
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            Cells v = Voronoi(x / 42.6667f, y / 42.6667f, 6, w.seed, 1.0f);
            float rock = Fbm(x / 32.f, y / 32.f, 8, 4, w.seed + 1);
            // About two thirds of the cells become crystal, the others stay dull rock. The choice
            // depends on the cell's id, so it holds for the whole cell.
            bool crystal = IdF(v.id, 0) > 0.35f;
            float edge = v.d2 - v.d1;
            Col col;
            if (crystal) {
                // Facets: the cell split into wedges around its point, each lit by its direction.
                float ang = std::atan2(y / 42.6667f - v.py, x / 42.6667f - v.px);
                // Five to seven wedges, or eight when the byte is 255.
                int facets = 5 + int(IdF(v.id, 1) * 3);
                // Numbers the wedge this pixel lies in. The angle is first moved from -pi..pi to
                // 0..facets, then turned by an amount taken from the id, so the wedges of
                // different cells do not line up.
                float fa = std::floor((ang + 3.14159f) / 6.28318f * facets + IdF(v.id, 2) * facets);
                // The factor 1.7 makes neighbouring wedges differ strongly: with 6 facets the
                // phase jumps by 102 degrees instead of 60. The id adds a phase so that cells do
                // not share one pattern.
                float light = 0.5f + 0.5f * std::cos(fa * 6.28318f / facets * 1.7f + IdF(v.id, 3) * 6);
                col = Mix(w.base, w.light, light * 0.7f) * (0.7f + 0.3f * IdF(v.id, 2));
                // Darkens a broad band along the cell's border first; the next line then adds a
                // thin glow at its very edge, which would be lost in the other order.
                col = Mix(col, w.dark, Smooth(0.2f, 0.0f, edge) * 0.8f);
                col = col + w.glow * (Smooth(0.04f, 0.0f, edge) * 0.3f);
            } else {
                col = Mix(w.dark, w.mortar, 0.5f) * (0.6f + 0.8f * rock);
                col = Mix(col, w.dark * 0.5f, Smooth(0.15f, 0.0f, edge));
            }
            c.At(x, y) = col;
        }
    Rng rng(w.seed + 4);
    for (int k = 0; k < 26; k++) {
        float x = rng.Range(0, W), y = rng.Range(0, W);
        for (float dx : {-float(W), 0.f, float(W)}) Glow(c, x + dx, y, 6, Grey(1), 0.6f);
    }
    return c;
}

Canvas WallBasalt(const World& w) {
    Canvas c(W, W);
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            Cells v = Voronoi(x / 51.2f, y / 51.2f, 5, w.seed, 0.8f);
            float nz = Fbm(x / 25.6f, y / 25.6f, 10, 5, w.seed + 1);
            // 0 on the border between two cells and growing inwards. The noise shifts it slightly,
            // so the lava lines vary in width.
            float edge = v.d2 - v.d1 + (nz - 0.5f) * 0.06f;
            float inner = Smooth(0.0f, 0.35f, edge);
            Col rock = Mix(w.dark, w.base, 0.3f + 0.7f * IdF(v.id, 0)) * (0.6f + 0.7f * nz);
            // Columns of basalt: light on their upper-left facets.
            float facet = Clamp01(0.5f - 0.6f * (x / 51.2f - v.px) - 0.8f * (y / 51.2f - v.py));
            // `inner` fades the facet light out towards the cracks, where the lava colours take
            // over.
            rock = Lit(rock, (facet - 0.5f) * 0.8f * inner);
            float lava = Smooth(0.05f, 0.0f, edge);
            // Three nested bands come from the same distance: scorched rock up to 0.16, lava up to
            // 0.05 and the hottest core up to 0.02. They are mixed from the widest to the
            // narrowest so that the hotter one stays on top.
            float heat = Smooth(0.16f, 0.0f, edge);
            Col col = Mix(rock, w.mortar * 0.5f, heat * 0.6f);
            col = Mix(col, Mix(w.mortar, w.glow + Grey(0.3f), Smooth(0.02f, 0.0f, edge)), lava);
            c.At(x, y) = col;
        }
    return c;
}

Canvas WallWood(const World& w) {
    Canvas c(W, W);
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            int plank = x / 32;
            float lx = float(x % 32);
            uint32_t id = Hash3(plank, 0, w.seed);
            // 16 times finer across than along the plank, which draws the noise out into vertical
            // fibres. The id moves the sample, so the grain changes from plank to plank.
            float grain = Fbm(x / 4.f + IdF(id, 0) * 8, y / 64.f, 64, 4, w.seed + 2);
            float rings = 0.5f + 0.5f * std::sin((x * 0.8f + grain * 18) + IdF(id, 1) * 6);
            Col wood = Mix(w.base, w.dark, 0.35f * rings + 0.3f * IdF(id, 2));
            wood = wood * (0.85f + 0.3f * grain);
            if (lx < 4)
                wood = w.mortar;  // groove between planks
            else if (lx < 7)
                wood = Lit(wood, 0.4f);
            else if (lx > 28)
                wood = Lit(wood, -0.4f);
            c.At(x, y) = wood;
        }
    // Wainscot: raised panels on the lower part, a rail above them.
    for (int y = 150; y < W; y++)
        for (int x = 0; x < W; x++) {
            int px = x % 128;
            float grain = Fbm(x / 64.f, y / 6.f, 4, 4, w.seed + 7);
            Col wood = Mix(w.accent, w.base, 0.4f + 0.4f * grain);
            // Distance inside a panel that spans x 12 to 116 of each 128 columns and y 170 to 238;
            // negative means the flat wood around it. The first 6 pixels form the moulding, dark
            // at the top and left and light at the bottom and right, the reverse of EdgeLight.
            float d =
                std::min(std::min(float(px - 12), float(116 - px)), std::min(float(y - 170), float(238 - y)));
            if (d >= 0) {
                if (d < 6)
                    wood = Lit(wood, (px - 12 < 6 || y - 170 < 6) ? -0.5f : 0.5f);
                else
                    wood = Lit(wood, 0.15f);
            }
            if (y > 242) wood = w.dark * (0.8f + 0.3f * grain);
            c.At(x, y) = wood;
        }
    // Painted after the panels because their loop also covers these rows. One full sine over 14
    // rows lights the upper half of the rail and shades the lower half, so it looks round.
    for (int y = 150; y < 164; y++)
        for (int x = 0; x < W; x++) {
            float t = (y - 150) / 14.f;
            float light = std::sin(t * 3.14159f * 2) * 0.6f;
            c.At(x, y) = Lit(Mix(w.accent, w.light, 0.3f), light);
        }
    // A moulding along the top edge: 5 light rows, 6 plain ones and 3 dark ones, over the ends of
    // the planks.
    for (int y = 0; y < 14; y++)
        for (int x = 0; x < W; x++) c.At(x, y) = Lit(w.accent, y < 5 ? 0.5f : (y > 10 ? -0.6f : 0.f));
    return c;
}

Canvas WallMarble(const World& w) {
    Canvas c(W, W);
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            int px = x % 128, py = y % 128;
            float t = Fbm(x / 32.f, y / 32.f, 8, 5, w.seed + (px / 128 + 2 * (y / 128)));
            // Veins run where the sine crosses zero, so small values mean near a vein. The noise,
            // multiplied by 9, bends what would otherwise be straight slanting lines.
            float vein = std::fabs(std::sin((x + y * 0.6f) / 26.f + t * 9));
            Col base = Mix(w.base, w.dark, 0.5f * t);
            // A broad light vein first, then a thin line of the mortar colour in its middle.
            base = Mix(base, w.light, Smooth(0.12f, 0.0f, vein) * 0.7f);
            base = Mix(base, w.mortar * 0.7f, Smooth(0.03f, 0.0f, vein) * 0.4f);
            float d = std::min(std::min(float(px), float(127 - px)), std::min(float(py), float(127 - py)));
            if (d < 5) {
                // Gold inlay between the slabs.
                float l = (px < 5 || py < 5) ? 0.5f : -0.4f;
                // d holds whole numbers here, so this catches the outer 2 pixels of each slab.
                // Together with the neighbouring slab they form a dark groove in the middle of the
                // inlay.
                if (d < 1.5f) l = -0.5f;
                base = Lit(w.mortar, l);
            }
            c.At(x, y) = base;
        }
    // A gold diamond on every slab.
    for (int sy = 0; sy < 2; sy++)
        for (int sx = 0; sx < 2; sx++) {
            float cx = sx * 128 + 64.f, cy = sy * 128 + 64.f;
            // The larger diamond is filled first and the smaller one laid over it, which leaves a
            // border of the mortar colour around a darkened base.
            std::vector<Pt> d = {{cx, cy - 22}, {cx + 22, cy}, {cx, cy + 22}, {cx - 22, cy}};
            std::vector<Pt> e = {{cx, cy - 15}, {cx + 15, cy}, {cx, cy + 15}, {cx - 15, cy}};
            FillPoly(c, d, w.mortar * 0.8f);
            FillPoly(c, e, w.base * 0.6f);
            FillCircle(c, cx, cy, 5, w.mortar);
        }
    return c;
}

// Picks the painter by the world's wall name. Any name not listed here, a misspelt one included,
// silently gives brick.
Canvas WallMaterial(const World& w) {
    if (w.wall == "stone") return WallStone(w);
    if (w.wall == "ice") return WallIce(w);
    if (w.wall == "sandstone") return WallSandstone(w);
    if (w.wall == "metal") return WallMetal(w);
    if (w.wall == "circuit") return WallCircuit(w);
    if (w.wall == "crystal") return WallCrystal(w);
    if (w.wall == "basalt") return WallBasalt(w);
    if (w.wall == "wood") return WallWood(w);
    if (w.wall == "marble") return WallMarble(w);
    return WallBrick(w);
}

// ---- the variants ----------------------------------------------------------------------
void SoftShadow(Canvas& c, float x0, float y0, float x1, float y1, float r, float strength) {
    for (int y = std::max(0, int(y0 - 2 * r)); y < std::min(c.h, int(y1 + 2 * r)); y++)
        for (int x = std::max(0, int(x0 - 2 * r)); x < std::min(c.w, int(x1 + 2 * r)); x++) {
            float d =
                SdBox(x + 0.5f, y + 0.5f, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 4);
            if (d <= 0) continue;
            float k = Smooth(r * 2, 0, d) * strength;
            c.At(x, y) = c.At(x, y) * (1 - k);
        }
}

Canvas WallDoor(const World& w, const Canvas& wall) {
    Canvas c = wall;
    // Frame: jambs and a lintel.
    float x0 = 60, x1 = 196, y0 = 44;
    SoftShadow(c, x0, y0, x1, W, 6, 0.6f);
    for (int y = int(y0); y < W; y++)
        for (int x = int(x0); x < int(x1); x++) {
            float nz = Fbm(x / 16.f, y / 16.f, 16, 3, w.seed + 40);
            Col frame = Mix(w.light, w.dark, 0.45f) * (0.8f + 0.35f * nz);
            // Distances to the sides and to the top only, since the frame runs down to the floor
            // and needs no lower edge. The outer 4 pixels are lit, the next ones slightly shaded
            // and the innermost plain.
            float dx = std::min(x - x0, x1 - 1 - x), dy = y - y0;
            c.At(x, y) = Lit(frame, dx < 4 || dy < 4 ? 0.5f : (dx > 12 && dy > 12 ? 0 : -0.2f));
        }
    float lx0 = 76, lx1 = 180, ly0 = 60;
    // These walls get the steel door; the others, brick as the fallback included, get the wooden
    // one further down.
    bool metalDoor = w.wall == "metal" || w.wall == "circuit" || w.wall == "marble" || w.wall == "ice" ||
                     w.wall == "crystal";
    if (metalDoor) {
        // A sliding door of two steel leaves with a light strip.
        Col steel = Mix(w.metal, w.dark, 0.35f);
        for (int y = int(ly0); y < W; y++)
            for (int x = int(lx0); x < int(lx1); x++) {
                float nz = ValueNoise(x / 32.f, y * 0.8f, 0, w.seed + 45) * 0.1f;
                Col k = steel * (0.85f + nz + 0.15f * std::sin((x - lx0) / (lx1 - lx0) * 3.14159f));
                // The half pixel makes the gap symmetrical: columns 127 and 128 are both 0.5 from
                // the middle, and gx < 2 covers 126 to 129. gy restarts every 64 rows and places
                // the horizontal grooves at y = 60, 124, 188 and 252.
                float gx = std::fabs(x + 0.5f - 128), gy = std::fmod(float(y - ly0), 64.f);
                if (gx < 2)
                    k = Grey(0.06f);
                else if (gx < 4)
                    k = Lit(k, x < 128 ? -0.5f : 0.5f);
                if (gy < 3)
                    k = Lit(k, -0.6f);
                else if (gy < 5)
                    k = Lit(k, 0.4f);
                // Shadow of the lintel: 65% light at the top of the leaf, back to full 30 rows
                // further down.
                float shade = 1 - 0.35f * Smooth(ly0 + 30, ly0, float(y));
                c.At(x, y) = k * shade;
            }
        // The light strip, brightest in its middle rows. It leaves out columns 124 to 131, so the
        // gap between the two leaves stays visible.
        for (int y = 136; y < 146; y++)
            for (int x = int(lx0) + 6; x < int(lx1) - 6; x++)
                if (std::fabs(x + 0.5f - 128) > 4)
                    c.At(x, y) =
                        Mix(w.glow, Grey(1), 0.4f) * (0.8f + 0.2f * std::sin((y - 136) / 10.f * 3.14159f));
        Glow(c, 128, 141, 60, w.glow * 0.5f, 0.6f);
        for (float rx : {lx0 + 8, lx1 - 8})
            for (float ry : {ly0 + 12, 236.f}) Sphere(c, rx, ry, 3.5f, w.metal);
        // A keypad on the frame.
        FillRoundRect(c, 184, 120, 194, 160, 2, Grey(0.12f));
        for (int k = 0; k < 3; k++) FillCircle(c, 189, 128 + k * 10.f, 2.5f, k == 0 ? w.glow : w.metal);
        // Done last so that seams, strip and rivets darken along with the steel; the lowest row
        // keeps about 70% of its light.
        for (int y = 200; y < W; y++)
            for (int x = int(lx0); x < int(lx1); x++) c.At(x, y) = c.At(x, y) * (1 - 0.3f * (y - 200) / 56.f);
        return c;
    }
    // The leaf: vertical boards with two iron bands.
    for (int y = int(ly0); y < W; y++)
        for (int x = int(lx0); x < int(lx1); x++) {
            // The leaf is 104 pixels wide, exactly four boards of 26. Multiplying the board number
            // by 5 in the noise below gives each board different grain.
            int board = (x - int(lx0)) / 26;
            float bx = float((x - int(lx0)) % 26);
            float grain = Fbm(x / 3.f + board * 5, y / 40.f, 0, 4, w.seed + 41);
            Col wood = Mix(w.accent, w.accent * 0.55f, grain) * (0.9f + 0.2f * Hash01(board, 1, w.seed));
            if (bx < 4)
                wood = w.accent * 0.3f;
            else if (bx < 6)
                wood = Lit(wood, 0.3f);
            float shade = 1 - 0.35f * Smooth(ly0 + 30, ly0, float(y));  // lintel shadow
            c.At(x, y) = wood * shade;
        }
    for (float by : {92.f, 204.f}) {
        for (int y = int(by); y < int(by) + 12; y++)
            for (int x = int(lx0); x < int(lx1); x++) {
                float t = (y - by) / 12;
                // Light falls evenly from 0.6 to -0.5 down the 12 rows, which makes the flat band
                // look curved.
                c.At(x, y) = Lit(w.metal * 0.8f, 0.6f - 1.2f * t);
            }
        // Studs at x = 86, 114, 142 and 170, one on each board.
        for (float rx = lx0 + 10; rx < lx1; rx += 28) Sphere(c, rx, by + 6, 3.5f, w.metal);
    }
    // Ring handle.
    Ring(c, 160, 158, 9, 4, w.metal * 0.35f);
    // Covers the dark ring drawn just before, which stays visible only to the lower right as a
    // shadow. The sphere sits at the ring's top (156 - 9 = 147), so the ring seems to hang from
    // it.
    Ring(c, 159, 156, 9, 4, w.metal * 1.1f);
    Sphere(c, 159, 147, 5, w.metal);
    // Light falls from above: darken the bottom of the door.
    for (int y = 200; y < W; y++)
        for (int x = int(lx0); x < int(lx1); x++) c.At(x, y) = c.At(x, y) * (1 - 0.3f * (y - 200) / 56.f);
    return c;
}

Canvas WallVent(const World& w, const Canvas& wall) {
    Canvas c = wall;
    float x0 = 52, x1 = 204, y0 = 112, y1 = 212;
    SoftShadow(c, x0, y0, x1, y1, 5, 0.55f);
    // Three boxes from large to small: a dark rim, the metal plate and the black opening. Each
    // covers the middle of the one before, so the order matters.
    FillRoundRect(c, x0, y0, x1, y1, 6, w.metal * 0.55f);
    FillRoundRect(c, x0 + 2, y0 + 2, x1 - 2, y1 - 2, 5, w.metal * 0.9f);
    FillRoundRect(c, x0 + 10, y0 + 10, x1 - 10, y1 - 10, 3, Grey(0.06f));
    // Something glows deep inside.
    Glow(c, 128, 165, 70, w.glow * 0.35f, 1);
    for (int k = 0; k < 7; k++) {
        // Slats start at y = 126 and repeat every 12 rows. Each is 8 high, leaving 4 rows of the
        // glowing opening in between.
        float sy = y0 + 14 + k * 12.f;
        for (int y = int(sy); y < int(sy) + 8; y++)
            for (int x = int(x0 + 12); x < int(x1 - 12); x++) {
                float t = (y - sy) / 8;
                c.At(x, y) = Lit(w.metal * 0.75f, 0.7f - 1.4f * t);
            }
    }
    for (float rx : {x0 + 6, x1 - 6})
        for (float ry : {y0 + 6, y1 - 6}) Sphere(c, rx, ry, 3, w.metal);
    // Grime streaks below the vent.
    for (int y = int(y1); y < std::min(W, int(y1) + 40); y++)
        for (int x = int(x0 + 10); x < int(x1 - 10); x++) {
            // The noise varies only with x, so each dark streak runs straight down from the vent
            // and fades within 40 rows.
            float s = ValueNoise(x / 6.f, 0.5f, 0, w.seed + 50);
            float k = Smooth(0.5f, 0.9f, s) * (1 - (y - y1) / 40.f) * 0.35f;
            c.At(x, y) = c.At(x, y) * (1 - k);
        }
    return c;
}

Canvas WallLamp(const World& w, const Canvas& wall) {
    Canvas c = wall;
    float cx = 128, cy = 100;
    // The light on the wall around the lamp.
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            float d = std::hypot((x - cx) / 1.1f, (y - cy) / 1.3f);
            // Squaring k below concentrates the light near the lamp. At its centre the wall is 1.9
            // times as bright plus some of the glow colour; at the picture's side on the same
            // height k is about 0.22 and the gain only about 5%.
            float k = std::max(0.f, 1 - d / 150);
            c.At(x, y) = c.At(x, y) * (1 + 0.9f * k * k) + w.glow * (0.18f * k * k);
        }
    // Bracket.
    FillRoundRect(c, cx - 16, cy + 34, cx + 16, cy + 56, 4, w.metal * 0.45f);
    FillRoundRect(c, cx - 14, cy + 36, cx + 14, cy + 54, 3, w.metal);
    Line(c, cx, cy + 40, cx, cy + 18, 8, w.metal * 0.8f);
    // Cage and glass.
    FillEllipse(c, cx, cy, 26, 32, Mix(w.glow, Grey(1), 0.25f));
    FillEllipse(c, cx, cy + 2, 18, 24, Mix(w.glow, Grey(1), 0.75f));
    FillEllipse(c, cx - 6, cy - 8, 6, 9, Grey(1));
    for (float dx : {-18.f, -6.f, 6.f, 18.f}) {
        // Shortens the bars to follow the round glass: about 29 pixels each way at dx = 6 and 22
        // at dx = 18. The max keeps the square root defined if a bar is ever placed beyond 27.
        float h = 30 * std::sqrt(std::max(0.f, 1 - (dx / 27) * (dx / 27)));
        Line(c, cx + dx, cy - h, cx + dx, cy + h, 3.5f, w.metal * 0.5f);
    }
    FillRoundRect(c, cx - 20, cy - 40, cx + 20, cy - 28, 4, w.metal * 0.7f);
    FillRoundRect(c, cx - 20, cy + 26, cx + 20, cy + 38, 4, w.metal * 0.7f);
    FillEllipse(c, cx, cy - 44, 8, 5, w.metal * 0.9f);
    return c;
}

// The world's emblem on its banner.
void Emblem(Canvas& c, int world, float cx, float cy, float r, Col col) {
    switch ((world - 1) % 10) {
    case 0: {  // crown
        std::vector<Pt> p = {{cx - r, cy + r * 0.6f},        {cx - r, cy - r * 0.4f},
                             {cx - r * 0.5f, cy + r * 0.1f}, {cx, cy - r * 0.8f},
                             {cx + r * 0.5f, cy + r * 0.1f}, {cx + r, cy - r * 0.4f},
                             {cx + r, cy + r * 0.6f}};
        FillPoly(c, p, col);
        break;
    }
    case 1: {  // leaf
        FillEllipse(c, cx, cy, r * 0.55f, r, col);
        Line(c, cx, cy - r * 0.8f, cx, cy + r * 1.1f, 3, col * 0.5f);
        break;
    }
    case 2: {  // snowflake
        for (int k = 0; k < 3; k++) {
            // Three lines through the centre, 60 degrees apart, make the six arms.
            float a = k * 1.0472f;
            Line(c, cx - r * std::cos(a), cy - r * std::sin(a), cx + r * std::cos(a), cy + r * std::sin(a), 5,
                 col);
        }
        FillCircle(c, cx, cy, r * 0.25f, col);
        break;
    }
    case 3: {  // sun
        for (int k = 0; k < 8; k++) {
            // Eight rays, 45 degrees apart. They start at the centre, and the disc drawn
            // afterwards hides their inner ends.
            float a = k * 0.7854f;
            Line(c, cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), 5, col);
        }
        FillCircle(c, cx, cy, r * 0.55f, col);
        break;
    }
    case 4: {  // gear
        for (int k = 0; k < 8; k++) {
            float a = k * 0.7854f;
            // Built like the sun, but with thick lines and a disc of 0.7 r, so only short teeth
            // stick out.
            Line(c, cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), 9, col);
        }
        FillCircle(c, cx, cy, r * 0.7f, col);
        break;
    }
    case 5: {  // chip
        FillRoundRect(c, cx - r * 0.6f, cy - r * 0.6f, cx + r * 0.6f, cy + r * 0.6f, 3, col);
        for (int k = -1; k <= 1; k++) {
            Line(c, cx - r, cy + k * r * 0.35f, cx + r, cy + k * r * 0.35f, 4, col);
            Line(c, cx + k * r * 0.35f, cy - r, cx + k * r * 0.35f, cy + r, 4, col);
        }
        break;
    }
    case 6: {  // crystal
        std::vector<Pt> p = {
            {cx, cy - r}, {cx + r * 0.5f, cy - r * 0.2f}, {cx, cy + r}, {cx - r * 0.5f, cy - r * 0.2f}};
        FillPoly(c, p, col);
        break;
    }
    case 7: {  // flame
        std::vector<Pt> p = {{cx, cy - r},
                             {cx + r * 0.6f, cy + r * 0.1f},
                             {cx + r * 0.4f, cy + r * 0.8f},
                             {cx - r * 0.4f, cy + r * 0.8f},
                             {cx - r * 0.6f, cy + r * 0.1f}};
        FillPoly(c, p, col);
        break;
    }
    case 8: {  // key
        Ring(c, cx, cy - r * 0.5f, r * 0.35f, 5, col);
        Line(c, cx, cy - r * 0.15f, cx, cy + r, 5, col);
        Line(c, cx, cy + r * 0.6f, cx + r * 0.4f, cy + r * 0.6f, 5, col);
        Line(c, cx, cy + r * 0.9f, cx + r * 0.4f, cy + r * 0.9f, 5, col);
        break;
    }
    default: {  // star
        std::vector<Pt> p;
        for (int k = 0; k < 10; k++) {
            // Ten points 36 degrees apart, alternating between the full radius and 0.42 of it.
            // Starting at -90 degrees puts the first tip at the top.
            float a = -1.5708f + k * 0.62832f, rr = (k % 2) ? r * 0.42f : r;
            p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
        }
        FillPoly(c, p, col);
    }
    }
}

Canvas WallBanner(const World& w, const Canvas& wall) {
    Canvas c = wall;
    float x0 = 76, x1 = 180, y0 = 30, y1 = 212, notch = 30;
    auto shape = [&](float x, float y) {
        // Hanging cloth with a swallowtail notch at its foot.
        std::vector<Pt> p = {{x0, y0}, {x1, y0}, {x1, y1}, {(x0 + x1) / 2, y1 - notch}, {x0, y1}};
        return SdPolygon(x, y, p);
    };
    // Shadow on the wall.
    FillShape(
        c, x0, y0, x1 + 10, y1 + 10, [&](float x, float y) { return shape(x - 6, y - 6); },
        [&](float, float, float) { return Grey(0); }, 0.45f);
    FillShape(c, x0, y0, x1, y1, shape, [&](float x, float y, float d) {
        // One and a half waves across the cloth: light folds at one and five sixths of the width
        // (factor 1.1) and a dark one in the middle (0.5).
        float fold = std::sin((x - x0) / (x1 - x0) * 3.14159f * 3);
        Col cloth = w.banner * (0.8f + 0.3f * fold);
        float weave = ((int(x) / 2 + int(y) / 2) % 2) ? 0.04f : 0;
        cloth = cloth + Grey(weave);
        // The outer 4 pixels are pure trim, blending into cloth at 8 pixels from the edge.
        if (d > -8) cloth = Mix(w.emblem * (0.75f + 0.25f * fold), cloth, Smooth(-4, -8, d));  // gold trim
        return cloth;
    });
    Canvas em(W, W);
    Emblem(em, w.number, 128, 112, 34, w.emblem);
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++) {
            const Col& e = em.At(x, y);
            // Brightness serves as coverage: a channel of one third or more is already opaque,
            // while untouched black pixels give 0 and are skipped.
            float a = Clamp01(std::max(e.r, std::max(e.g, e.b)) * 3);
            // Cheap test first, because shape builds its point list on each call. The limit of -10
            // keeps the emblem clear of the 8-pixel trim.
            if (a > 0 && shape(x + 0.5f, y + 0.5f) < -10) {
                // Same wave as in the cloth, so the emblem seems to be printed on its folds.
                // Change both formulas together.
                float fold = std::sin((x - x0) / (x1 - x0) * 3.14159f * 3);
                c.Blend(x, y, w.emblem * (0.8f + 0.25f * fold), a);
            }
        }
    // The rod and its knobs.
    Line(c, x0 - 14, y0 - 2, x1 + 14, y0 - 2, 8, w.metal * 0.5f);
    Line(c, x0 - 14, y0 - 4, x1 + 14, y0 - 4, 5, w.metal);
    Sphere(c, x0 - 16, y0 - 3, 7, w.metal);
    Sphere(c, x1 + 16, y0 - 3, 7, w.metal);
    // Tassels.
    for (float tx : {x0 + 4, x1 - 4}) {
        Line(c, tx, y1 - 6, tx, y1 + 18, 5, w.emblem * 0.8f);
        FillEllipse(c, tx, y1 + 20, 5, 7, w.emblem);
    }
    return c;
}

Canvas WallCorner(const World& w, const Canvas& wall) {
    Canvas c = wall;
    float px1 = 44;
    // The pilaster's shadow on the wall beside it.
    for (int y = 0; y < W; y++)
        for (int x = int(px1); x < int(px1) + 16; x++)
            c.At(x, y) = c.At(x, y) * (0.55f + 0.45f * (x - px1) / 16);
    Col stone = Mix(Mix(w.light, w.base, 0.5f), w.metal, 0.2f);
    for (int y = 0; y < W; y++)
        for (int x = 0; x < int(px1); x++) {
            float t = (x + 0.5f) / px1;  // 0 at the edge, 1 at the pilaster's face end
            float nz = Fbm(x / 16.f, y / 16.f, 16, 4, w.seed + 60);
            // A rounded column: lit from the left.
            float shade = 0.55f + 0.65f * std::sin(t * 3.14159f * 0.9f + 0.25f) - 0.25f * t;
            Col col = stone * (shade * (0.85f + 0.3f * nz));
            // Fluting.
            float flute = std::fabs(std::fmod(float(x), 11.f) - 5.5f) / 5.5f;
            col = col * (0.88f + 0.12f * flute);
            c.At(x, y) = col;
        }
    // Capital and base.
    for (auto [ya, yb] : {std::pair<int, int>{0, 22}, std::pair<int, int>{230, 256}}) {
        for (int y = ya; y < yb; y++)
            for (int x = 0; x < int(px1) + 8; x++) {
                float t = float(y - ya) / float(yb - ya);
                float light = 0.6f - 1.2f * t;
                if ((y - ya) % 8 < 2) light -= 0.5f;
                c.At(x, y) = Lit(stone * 0.9f, light);
            }
    }
    return c;
}

// ---- floors and ceilings (64x64 seamless tiles) -----------------------------------------
Canvas Tile64(const World& w, const std::string& kind, Col a, Col b, uint32_t seed) {
    Canvas c(64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            float nz = Fbm(x / 8.f, y / 8.f, 8, 4, seed);
            float fine = Hash01(x, y, seed + 1);
            Col col = a;
            int qx = x / 32, qy = y / 32, lx = x % 32, ly = y % 32;
            if (kind == "slabs" || kind == "frost" || kind == "sandtiles" || kind == "coffer") {
                uint32_t id = Hash3(qx, qy, seed);
                col = Mix(a, b, 0.25f + 0.4f * IdF(id, 0)) * (0.8f + 0.4f * nz);
                if (kind == "frost")
                    col = col + Grey(Smooth(0.6f, 0.8f, Fbm(x / 4.f, y / 4.f, 16, 3, seed + 5)) * 0.25f);
                if (kind == "sandtiles") {
                    // A diamond inlay at each tile's heart.
                    float dd = std::fabs(lx - 15.5f) + std::fabs(ly - 15.5f);
                    if (dd < 7)
                        col = Mix(w.accent, w.emblem, 0.3f) * (0.8f + 0.3f * nz);
                    else if (dd < 9)
                        col = col * 0.7f;
                }
                float e = float(std::min(std::min(lx, 31 - lx), std::min(ly, 31 - ly)));
                if (kind == "coffer") {
                    // The first 5 pixels are the beam, lit from the top left. The next 3 are lit
                    // the other way round, which makes the panel inside look sunk in.
                    if (e < 5)
                        col = Lit(b, (lx < 5 || ly < 5) ? 0.4f : -0.4f);
                    else
                        col = Lit(a * (0.7f + 0.3f * nz), e < 8 ? ((lx < 8 || ly < 8) ? -0.5f : 0.4f) : 0);
                } else if (e < 1) {
                    col = b * 0.45f;
                } else if (e < 2.5f) {
                    col = Lit(col, (lx < 3 || ly < 3) ? 0.35f : -0.35f);
                }
            } else if (kind == "pebbles" || kind == "hex" || kind == "lavarock") {
                float cell = kind == "pebbles" ? 10.6667f : kind == "hex" ? 16.f : 21.3333f;
                // lround is needed here: 64 / 10.6667 is slightly less than 6, and plain
                // truncation would give 5 cells and a visible seam.
                Cells v = Voronoi(x / cell, y / cell, int(std::lround(64 / cell)), seed,
                                  kind == "hex" ? 0.45f : 0.9f);
                float edge = v.d2 - v.d1;
                if (kind == "pebbles") {
                    col = Mix(a, b, IdF(v.id, 0)) * (0.7f + 0.5f * nz);
                    // Light from -0.3 to 0.7, stronger above the stone's centre than below it,
                    // which rounds the pebbles.
                    col = Lit(col, Clamp01(0.5f - (y / 10.6667f - v.py) * 2) - 0.3f);
                    col = Mix(col, b * 0.4f, Smooth(0.18f, 0.02f, edge));
                    col = Mix(col, w.glow * 0.35f,
                              Smooth(0.55f, 0.8f, Fbm(x / 8.f, y / 8.f, 8, 3, seed + 9)) * 0.6f);
                } else if (kind == "hex") {
                    col = Mix(a, b, IdF(v.id, 0) * 0.6f) * (0.8f + 0.3f * nz);
                    col = Mix(col, w.glow * 0.6f, Smooth(0.1f, 0.0f, edge) * 0.5f);
                    col = Lit(col, Clamp01(0.5f - (y / 16.f - v.py) * 1.5f) - 0.3f);
                } else {
                    col = Mix(a, b, 0.4f + 0.5f * IdF(v.id, 0)) * (0.75f + 0.3f * nz);
                    // The noise moves the border a little, so the lava line swells and thins as in
                    // WallBasalt; `lava` also sets how much of the glow colour it gets.
                    float lava = Smooth(0.1f, 0.0f, edge + (nz - 0.5f) * 0.04f);
                    col = Mix(col, w.mortar * 0.6f, Smooth(0.16f, 0.0f, edge) * 0.5f);
                    col = Mix(col, Mix(w.mortar, w.glow + Grey(0.2f), lava), lava);
                }
            } else if (kind == "treadplate") {
                col = Mix(a, b, 0.3f * nz) * (0.85f + 0.1f * fine);
                // Raised diagonal bars in alternating directions.
                int cx = x / 16, cy = y / 16;
                float u = (x % 16) - 7.5f, v = (y % 16) - 7.5f;
                // Four 16-pixel squares fit across the tile. Because that number is even, the two
                // bar directions keep alternating when the tile repeats.
                float d = ((cx + cy) % 2) ? SdSegment(u, v, -4, -4, 4, 4) : SdSegment(u, v, -4, 4, 4, -4);
                if (d < 2.2f)
                    col = Lit(a * 1.1f, (u + v < 0) ? 0.5f : -0.2f);
                else if (d < 3.2f)
                    col = col * 0.6f;
            } else if (kind == "glowgrid" || kind == "panels") {
                col = Mix(a, b, 0.5f * nz);
                int m = 32;
                // Distance to the nearest line of a 32-pixel grid, 0 on the line itself.
                float e = float(std::min(std::min(x % m, m - 1 - x % m), std::min(y % m, m - 1 - y % m)));
                if (kind == "glowgrid") {
                    if (e < 1)
                        col = Mix(w.glow, Grey(1), 0.3f);
                    else
                        col = col + w.glow * (0.25f * std::exp(-e * 0.8f));
                } else {
                    if (e < 3)
                        col = b * 0.6f;
                    else
                        col = Mix(w.light, Grey(1), 0.4f) * (0.55f + 0.1f * nz);
                    if (e >= 3 && e < 5) col = Lit(a, 0.3f);
                }
            } else if (kind == "basket" || kind == "beams") {
                // Wood: basket weave of four planks per 32 square (floor), or planks with beams (ceiling).
                bool across = ((qx + qy) % 2) == 0;
                // Swaps the axes in every other square, so the same plank code runs horizontally
                // in one and vertically in the next.
                float along = across ? float(x) : float(y), acrossPos = float(across ? ly : lx);
                // The ceiling has no weave: all planks run along x, and the 16 rows hold two of
                // them.
                if (kind == "beams") along = float(x), acrossPos = float(y % 16);
                int plank = int(acrossPos) / 8;
                float grain = Fbm(along / 16.f + plank * 3.f, acrossPos / 2.f, 4, 3, seed + plank);
                col = Mix(a, b, 0.3f + 0.5f * grain) * (0.85f + 0.2f * Hash01(qx * 4 + plank, qy, seed));
                if (int(acrossPos) % 8 == 0) col = b * 0.4f;
                // The last 8 of each 32 rows are a beam: 2 light rows, 4 plain ones and 2 dark
                // ones, painted over the planks.
                if (kind == "beams" && y % 32 >= 24)
                    col = Lit(b * 0.7f, y % 32 < 26 ? 0.4f : (y % 32 > 29 ? -0.6f : 0.f));
            } else if (kind == "checker") {
                bool dark = ((x / 32) + (y / 32)) % 2;
                // `dark` counts as 0 or 1 here, so the two kinds of square get different veins.
                float t = Fbm(x / 8.f, y / 8.f, 8, 5, seed + dark);
                float vein = std::fabs(std::sin((x + y) / 6.f + t * 7));
                col = dark ? b : a;
                col = Mix(col, dark ? w.light : Grey(0.55f), Smooth(0.15f, 0, vein) * 0.5f);
                if (x % 32 == 0 || y % 32 == 0) col = w.mortar;
            } else if (kind == "plaster") {
                col = a * (0.9f + 0.12f * nz + 0.04f * fine);
                if (x % 32 < 6) col = Lit(w.accent * 1.2f, x % 32 < 2 ? 0.4f : (x % 32 > 3 ? -0.4f : 0.f));
                // Comes after the vertical ribs, so the horizontal ones pass over them at the
                // crossings. Both are 6 pixels wide: 2 light, 2 plain, 2 dark.
                if (y % 32 < 6) col = Lit(w.accent, y % 32 < 2 ? 0.4f : (y % 32 > 3 ? -0.4f : 0.f));
            } else if (kind == "pipes") {
                col = Mix(a, b, 0.4f + 0.3f * nz);
                float py = float(y % 32);
                if (py >= 4 && py < 20) {
                    float t = (py - 4) / 16;
                    // The sine is greatest in the middle of the 16 rows, which makes the strip
                    // look like a tube.
                    col = w.metal * (0.35f + 0.75f * std::sin(t * 3.14159f));
                    if (x % 32 < 4) col = w.metal * 0.4f;  // clamps
                }
            } else if (kind == "stars") {
                col = Mix(a, b, nz);
                // Each pixel's own hash decides: the top 1.5% become bright stars and the next
                // 1.5% faint ones.
                if (fine > 0.985f)
                    col = Mix(w.emblem, Grey(1), 0.4f);
                else if (fine > 0.97f)
                    col = w.emblem * 0.5f;
                if (x % 32 == 0 || y % 32 == 0) col = w.mortar * 0.35f;
            } else {  // rock, smoke, icy, crystalrock
                float r = Fbm(x / 8.f, y / 8.f, 8, 5, seed + 3);
                // The shared base of the remaining styles; the checks below add frost, sparkles or
                // coloured smoke, and other names keep plain rock.
                col = Mix(b, a, r) * (0.8f + 0.3f * nz);
                if (kind == "icy") col = col + Grey(Smooth(0.65f, 0.9f, r) * 0.3f);
                if (kind == "crystalrock" && fine > 0.99f) col = Mix(w.glow, Grey(1), 0.5f);
                if (kind == "smoke") col = col + w.mortar * (Smooth(0.62f, 0.85f, r) * 0.25f);
            }
            c.At(x, y) = col;
        }
    return c;
}

// Stores a 64x64 tile as the 128x128 texture the renderer expects.
Canvas Doubled(const Canvas& t) {
    Canvas c(128, 128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) c.At(x, y) = t.At(x / 2, y / 2);
    return c;
}

// Walls are seen in four-column steps: average neighbours so thin details do not flicker.
void WallFilter(Canvas& c) { BlurH(c, 1, true); }

}  // namespace

// The plain wall without WallFilter, so it is slightly sharper than the stored "Wall" picture.
Canvas WorldWallTexture(const World& w) { return WallMaterial(w); }

// The offset of 100 here and 200 for the ceiling give the two different noise even if they use the
// same kind.
Canvas WorldFloorTile(const World& w) { return Tile64(w, w.floor, w.floorA, w.floorB, w.seed + 100); }

// Paints the wall once and hands it to the variant painters, which each work on a copy, so all six
// pictures show the same bricks or stones. Then it appends the six walls, the floor and the
// ceiling to `out`, with the world number in each name, such as "North3.bmp".
void MakeWorldTextures(const World& w, std::vector<Picture>& out) {
    std::string n = std::to_string(w.number);
    Canvas wall = WallMaterial(w);
    Canvas variants[6] = {wall,
                          WallDoor(w, wall),
                          WallVent(w, wall),
                          WallLamp(w, wall),
                          WallBanner(w, wall),
                          WallCorner(w, wall)};
    // Matched to `variants` by position: North is the door, South the vent, East the lamp, West
    // the banner. Reordering one list without the other puts pictures under the wrong names.
    const char* names[6] = {"Wall", "North", "South", "East", "West", "Corner"};
    for (int k = 0; k < 6; k++) {
        // Filtered only now, when the variants are finished: filtering `wall` earlier would blur
        // the variants' background twice.
        WallFilter(variants[k]);
        AddPicture(out, std::string(names[k]) + n + ".bmp", variants[k], PG_WORLD);
    }
    AddPicture(out, "Floor" + n + ".bmp", Doubled(WorldFloorTile(w)), PG_WORLD);
    AddPicture(out, "Ceiling" + n + ".bmp", Doubled(Tile64(w, w.ceiling, w.ceilA, w.ceilB, w.seed + 200)),
               PG_WORLD);
}
