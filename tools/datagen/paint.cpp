/*
 * Paints shapes, gradients, noise and text in float colours on a Canvas, and converts canvases to
 * and from 8-bit images. The round shapes, lines and polygons pair a signed distance, negative
 * inside, with a colour function and hand both to FillShape. Colours may pass 1 while light is
 * added and are clamped only in ToImage. Text goes from RenderText through CheckTextFits to
 * DrawMask, which layers glow, shadow, outline and fill. The fit check relies on one global page
 * record: BeginTextPage opens it, SetTextBox narrows the area, and EndTextPage stops the checking.
 */
#include "paint.h"

#include <cstdlib>

// The leading # is optional, so "#ff8000" and "ff8000" give the same colour. A short form such as
// "#f80" has the wrong length and gives the fallback.
Col ParseCol(const std::string& text, Col fallback) {
    std::string t = text;
    if (!t.empty() && t[0] == '#') t = t.substr(1);
    if (t.size() != 6) return fallback;
    char* end = nullptr;
    unsigned long v = std::strtoul(t.c_str(), &end, 16);
    // strtoul stops at the first character it cannot use, so anything but the terminator here
    // means the text was not a whole number.
    if (!end || *end) return fallback;
    return Hex(uint32_t(v));
}

// ---- distances --------------------------------------------------------------------
float SdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    // k is 0 at the centre and 1 on the rim, whatever the two radii, which must not be 0.
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    float k = std::sqrt(dx * dx + dy * dy);
    // First-order correction: distance ~ (k - 1) / |grad k|.
    float gx = dx / (rx * std::max(k, 1e-6f)), gy = dy / (ry * std::max(k, 1e-6f));
    float g = std::sqrt(gx * gx + gy * gy);
    // With rx 10, a point 12 to the right has k = 1.2 and g = 0.1, which gives the distance 2. At
    // the exact centre g is 0, and the lower limit turns the result into a large negative number
    // instead of a division by zero.
    return (k - 1) / std::max(g, 1e-6f);
}

// hx and hy are half sizes. The box is shrunk by round and the distance then reduced by it, which
// rounds the corners without growing the box. With hx = hy = 10 and round 2, the centre gives -8 -
// 2 = -10 and a point 13 to the right gives 5 - 2 = 3.
float SdBox(float x, float y, float cx, float cy, float hx, float hy, float round) {
    float qx = std::fabs(x - cx) - hx + round, qy = std::fabs(y - cy) - hy + round;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - round;
}

float SdSegment(float x, float y, float ax, float ay, float bx, float by) {
    float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    float len2 = vx * vx + vy * vy;
    // Clamping the projection makes the ends round, as points beyond an end measure to that end. A
    // segment of length zero counts as the point a.
    float t = len2 > 0 ? Clamp01((px * vx + py * vy) / len2) : 0;
    return std::hypot(px - vx * t, py - vy * t);
}

float SdPolygon(float x, float y, const std::vector<Pt>& v) {
    size_t n = v.size();
    float d = 1e30f;
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is included without
    // repeating the first point in v.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        d = std::min(d, SdSegment(x, y, v[j].x, v[j].y, v[i].x, v[i].y));
        // Counts the edges crossed to the right of the point; an odd number means inside. A
        // horizontal edge fails the first test, so the division never sees equal heights, and a
        // vertex shared by two edges is not counted twice when the outline passes through it.
        if (((v[i].y > y) != (v[j].y > y)) &&
            (x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
            inside = !inside;
    }
    return inside ? -d : d;
}

// ---- flat shapes ------------------------------------------------------------------
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Col col, float alpha) {
    // The right and bottom ends are exclusive. A rectangle that is reversed or wholly off the
    // canvas leaves the loops empty.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, c.w), y1 = std::min(y1, c.h);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) c.Blend(x, y, col, alpha);
}

void FillCircle(Canvas& c, float cx, float cy, float r, Col col, float alpha) {
    FillShape(
        c, cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](float, float, float) { return col; }, alpha);
}

void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Col col, float alpha) {
    FillShape(
        c, cx - rx, cy - ry, cx + rx, cy + ry,
        [&](float x, float y) { return SdEllipse(x, y, cx, cy, rx, ry); },
        [&](float, float, float) { return col; }, alpha);
}

void FillRoundRect(Canvas& c, float x0, float y0, float x1, float y1, float r, Col col, float alpha) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    FillShape(
        c, x0, y0, x1, y1, [&](float x, float y) { return SdBox(x, y, cx, cy, hx, hy, r); },
        [&](float, float, float) { return col; }, alpha);
}

void StrokeRoundRect(Canvas& c, float x0, float y0, float x1, float y1, float r, float width, Col col,
                     float alpha) {
    // Taking the absolute distance to the edge and subtracting half the width leaves a band
    // centred on the edge. With width 4, a point 1 outside gives -1 and is painted, while one 3
    // inside gives 1 and is not.
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    FillShape(
        c, x0 - width, y0 - width, x1 + width, y1 + width,
        [&](float x, float y) { return std::fabs(SdBox(x, y, cx, cy, hx, hy, r)) - width / 2; },
        [&](float, float, float) { return col; }, alpha);
}

void Ring(Canvas& c, float cx, float cy, float r, float width, Col col, float alpha) {
    float o = r + width;
    FillShape(
        c, cx - o, cy - o, cx + o, cy + o,
        [&](float x, float y) { return std::fabs(SdCircle(x, y, cx, cy, r)) - width / 2; },
        [&](float, float, float) { return col; }, alpha);
}

void Line(Canvas& c, float ax, float ay, float bx, float by, float width, Col col, float alpha) {
    // The extra pixel beyond half the width leaves room in the bounding box for the line's soft
    // edge.
    float h = width / 2 + 1;
    FillShape(
        c, std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h,
        [&](float x, float y) { return SdSegment(x, y, ax, ay, bx, by) - width / 2; },
        [&](float, float, float) { return col; }, alpha);
}

void FillPoly(Canvas& c, const std::vector<Pt>& poly, Col col, float alpha) {
    // Fewer than three points enclose no area.
    if (poly.size() < 3) return;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Pt& p : poly)
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    FillShape(
        c, x0, y0, x1, y1, [&](float x, float y) { return SdPolygon(x, y, poly); },
        [&](float, float, float) { return col; }, alpha);
}

void GradientV(Canvas& c, int x0, int y0, int x1, int y1, Col top, Col bottom) {
    x0 = std::max(x0, 0), x1 = std::min(x1, c.w);
    for (int y = std::max(y0, 0); y < std::min(y1, c.h); y++) {
        // y0 and y1 are the unclipped ends here, so a gradient partly off the canvas keeps its
        // slope. Dividing by one less than the height makes the last row exactly bottom: of 5
        // rows, row 4 gives 4 / 4. A single row takes top.
        Col col = Mix(top, bottom, y1 - y0 > 1 ? float(y - y0) / float(y1 - y0 - 1) : 0.f);
        for (int x = x0; x < x1; x++) c.At(x, y) = col;
    }
}

void Glow(Canvas& c, float cx, float cy, float r, Col col, float strength) {
    int x0 = std::max(0, int(cx - r)), x1 = std::min(c.w, int(cx + r) + 1);
    int y0 = std::max(0, int(cy - r)), y1 = std::min(c.h, int(cy + r) + 1);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            if (d >= 1) continue;
            // The light falls off with the square, so halfway out a quarter of the strength is
            // left and the rim fades to nothing. It is added to the canvas and may push colours
            // above 1.
            float k = (1 - d) * (1 - d) * strength;
            c.At(x, y) = c.At(x, y) + col * k;
        }
}

void Sphere(Canvas& c, float cx, float cy, float r, Col base, float alpha) {
    FillShape(
        c, cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](float x, float y, float) {
            float nx = (x - cx) / r, ny = (y - cy) / r;
            // Rebuilds the depth of the ball's surface from the position on the disc. The lower
            // limit of 0 covers edge pixels whose centre lies just outside the circle, where the
            // root would be of a negative number.
            float nz = std::sqrt(std::max(0.f, 1 - nx * nx - ny * ny));
            // The weights put the light at the upper left, as y grows downwards. The high power
            // below keeps the highlight to a small spot.
            float lit = Clamp01(-0.45f * nx - 0.55f * ny + 0.7f * nz);
            float spec = std::pow(Clamp01(-0.35f * nx - 0.45f * ny + 0.82f * nz), 24.f);
            // The 0.35 keeps the shadow side from going black. At the middle of the ball lit is
            // 0.7, so the base colour is scaled by 0.35 + 0.56 = 0.91.
            Col col = base * (0.35f + 0.8f * lit) + Grey(spec * 0.8f);
            return col;
        },
        alpha);
}

void Bevel(Canvas& c, int x0, int y0, int x1, int y1, int width, float depth) {
    for (int y = std::max(y0, 0); y < std::min(y1, c.h); y++)
        for (int x = std::max(x0, 0); x < std::min(x1, c.w); x++) {
            int dl = x - x0, dt = y - y0, dr = x1 - 1 - x, db = y1 - 1 - y;
            int m = std::min(std::min(dl, dt), std::min(dr, db));
            if (m >= width) continue;
            // Strongest on the outermost pixel and fading inwards: a width of 4 gives 1, 0.75, 0.5
            // and 0.25.
            float k = 1 - float(m) / width;
            float light = 0;
            // The top and left sides are lit and the others darkened; on a corner's diagonal,
            // where two sides tie, the lit one wins. A negative depth swaps the two and makes the
            // area look sunken.
            if (m == dl || m == dt)
                light = depth * k;
            else
                light = -depth * k;
            Col& p = c.At(x, y);
            p = light > 0 ? Mix(p, Grey(1), light * 0.5f) : p * (1 + light * 0.6f);
        }
}

void Vignette(Canvas& c, float strength) {
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float dx = (x + 0.5f) / c.w - 0.5f, dy = (y + 0.5f) / c.h - 0.5f;
            // The factor 2 makes d reach 1 in the very corners, so strength is the share of light
            // lost there; the middle of a side loses half of that.
            float d = (dx * dx + dy * dy) * 2;
            c.At(x, y) = c.At(x, y) * (1 - strength * d);
        }
}

// ---- whole-canvas -----------------------------------------------------------------
Canvas Downsample(const Canvas& c, int f) {
    // Integer division drops leftover columns and rows: a width of 10 with f = 4 gives 2, and the
    // last two columns are not used.
    Canvas out(c.w / f, c.h / f);
    float k = 1.0f / float(f * f);
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            Col s;
            for (int j = 0; j < f; j++)
                for (int i = 0; i < f; i++) s = s + c.At(x * f + i, y * f + j);
            out.At(x, y) = s * k;
        }
    return out;
}

Canvas ResizeTo(const Canvas& c, int w, int h) {
    Canvas out(w, h);
    float sx = float(c.w) / w, sy = float(c.h) / h;
    for (int y = 0; y < h; y++) {
        // Averages the source pixels under each target pixel: shrinking 10 to 4 takes 2, 3, 2 and
        // 3 of them. Taking at least one makes enlarging repeat the nearest pixel instead of
        // summing nothing.
        int ya = int(y * sy), yb = std::max(ya + 1, int((y + 1) * sy));
        for (int x = 0; x < w; x++) {
            int xa = int(x * sx), xb = std::max(xa + 1, int((x + 1) * sx));
            Col s;
            for (int j = ya; j < yb && j < c.h; j++)
                for (int i = xa; i < xb && i < c.w; i++) s = s + c.At(i, j);
            out.At(x, y) = s * (1.0f / float((yb - ya) * (xb - xa)));
        }
    }
    return out;
}

namespace {
void BoxPass(std::vector<Col>& line, std::vector<Col>& tmp, int n, int r, bool wrap) {
    // line is overwritten while the window still needs the old values, so they are read from this
    // copy. line may be longer than n.
    tmp.assign(line.begin(), line.begin() + n);
    // With wrap, index -1 reads the last element, which keeps a tiling texture seamless; without
    // it the end values repeat.
    auto get = [&](int i) { return wrap ? tmp[((i % n) + n) % n] : tmp[std::clamp(i, 0, n - 1)]; };
    Col sum;
    for (int i = -r; i <= r; i++) sum = sum + get(i);
    float k = 1.0f / float(2 * r + 1);
    for (int i = 0; i < n; i++) {
        line[i] = sum * k;
        // Sliding the window costs one addition and one subtraction whatever r is. With r = 1,
        // going from element 0 to 1 adds element 2 and drops element -1.
        sum = sum + get(i + r + 1) - get(i - r);
    }
}
}  // namespace

// A single pass along the rows only, which gives a sideways smear, unlike the smooth blur in both
// directions of BlurBox.
void BlurH(Canvas& c, int r, bool wrap) {
    if (r <= 0) return;
    std::vector<Col> line(c.w), tmp;
    for (int y = 0; y < c.h; y++) {
        for (int x = 0; x < c.w; x++) line[x] = c.At(x, y);
        BoxPass(line, tmp, c.w, r, wrap);
        for (int x = 0; x < c.w; x++) c.At(x, y) = line[x];
    }
}

void BlurBox(Canvas& c, int r, bool wrap) {
    if (r <= 0) return;
    // Sized for the longer side, since the same buffer carries rows and then columns.
    std::vector<Col> line(std::max(c.w, c.h)), tmp;
    // Three box passes come close to a Gaussian blur. They also spread a pixel by up to 3 * r,
    // which DrawMask allows for in its padding.
    for (int pass = 0; pass < 3; pass++) {
        for (int y = 0; y < c.h; y++) {
            for (int x = 0; x < c.w; x++) line[x] = c.At(x, y);
            BoxPass(line, tmp, c.w, r, wrap);
            for (int x = 0; x < c.w; x++) c.At(x, y) = line[x];
        }
        for (int x = 0; x < c.w; x++) {
            for (int y = 0; y < c.h; y++) line[y] = c.At(x, y);
            BoxPass(line, tmp, c.h, r, wrap);
            for (int y = 0; y < c.h; y++) c.At(x, y) = line[y];
        }
    }
}

void Blit(Canvas& dst, const Canvas& src, int x, int y, float alpha) {
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++) dst.Blend(x + i, y + j, src.At(i, j), alpha);
}

void BlitKeyed(Canvas& dst, const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++) {
            const Col& p = src.At(i, j);
            // Exact black is the transparent colour; a pixel with even a trace of light in one
            // channel is drawn.
            if (p.r <= 0 && p.g <= 0 && p.b <= 0) continue;
            dst.Blend(x + i, y + j, p, 1);
        }
}

void MirrorX(Canvas& c) {
    // Stops at the middle column, because going on would swap the pixels back. With an odd width
    // the middle column stays in place.
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w / 2; x++) std::swap(c.At(x, y), c.At(c.w - 1 - x, y));
}

RgbImage ToImage(const Canvas& c) {
    RgbImage img;
    img.width = c.w;
    img.height = c.h;
    img.rgb.resize(size_t(c.w) * c.h * 3);
    for (size_t i = 0; i < c.px.size(); i++) {
        const Col& p = c.px[i];
        // Clamping comes before the cast, so a glow of 1.2 becomes 255 and does not wrap round to
        // a dark value.
        img.rgb[3 * i] = uint8_t(std::lround(Clamp01(p.r) * 255));
        img.rgb[3 * i + 1] = uint8_t(std::lround(Clamp01(p.g) * 255));
        img.rgb[3 * i + 2] = uint8_t(std::lround(Clamp01(p.b) * 255));
    }
    return img;
}

Canvas FromImage(const RgbImage& img) {
    Canvas c(img.width, img.height);
    for (size_t i = 0; i < c.px.size(); i++)
        c.px[i] = {img.rgb[3 * i] / 255.0f, img.rgb[3 * i + 1] / 255.0f, img.rgb[3 * i + 2] / 255.0f};
    return c;
}

void KeyClean(RgbImage& img, int cutoff) {
    for (size_t i = 0; i + 2 < img.rgb.size(); i += 3) {
        uint8_t* p = &img.rgb[i];
        // The brightest channel decides. Below cutoff the pixel becomes the black key; from there
        // up to 7 it is scaled, as 5 bits would cut it to 0. With cutoff 3, the pixel 2, 4, 1
        // becomes 4, 8, 2.
        int m = std::max(p[0], std::max(p[1], p[2]));
        if (m < cutoff) {
            p[0] = p[1] = p[2] = 0;
        } else if (m < 8) {
            // Lift so that the brightest component survives the 5-bit conversion.
            for (int k = 0; k < 3; k++) p[k] = uint8_t(std::min(255, p[k] * 8 / std::max(m, 1)));
            // The scaling brings the brightest channel to exactly 8, so this catches only pure
            // black that a cutoff of 0 or less let through.
            if (std::max(p[0], std::max(p[1], p[2])) < 8) p[0] = p[1] = p[2] = 8;
        }
    }
}

void NoBlack(RgbImage& img) {
    for (size_t i = 0; i + 2 < img.rgb.size(); i += 3) {
        uint8_t* p = &img.rgb[i];
        // Dropping the low three bits is what the 5-bit conversion does, so 7, 7, 7 would turn
        // into the key colour and is raised to 8, 8, 8, while 8, 0, 0 stays as it is.
        if ((p[0] >> 3) == 0 && (p[1] >> 3) == 0 && (p[2] >> 3) == 0) p[0] = p[1] = p[2] = 8;
    }
}

// ---- noise ------------------------------------------------------------------------
uint32_t Hash3(int x, int y, uint32_t seed) {
    // The arithmetic is unsigned so that overflow wraps in a defined way, also for negative
    // coordinates. The result depends on nothing but the arguments, so the same seed repeats the
    // same pattern.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float ValueNoise(float x, float y, int period, uint32_t seed) {
    // floor rather than a plain cast keeps negative positions right: -0.3 belongs to cell -1 with
    // fx = 0.7.
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - xi, fy = y - yi;
    auto cell = [&](int cx, int cy) {
        // Wrapping the lattice makes the noise tile: with period 4, corner 4 has the value of
        // corner 0 and corner -1 that of corner 3.
        if (period > 0) cx = ((cx % period) + period) % period, cy = ((cy % period) + period) % period;
        return Hash01(cx, cy, seed);
    };
    // This curve is flat at 0 and 1, so the cell borders do not show as creases.
    float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    float a = cell(xi, yi), b = cell(xi + 1, yi), c = cell(xi, yi + 1), d = cell(xi + 1, yi + 1);
    return Lerp(Lerp(a, b, ux), Lerp(c, d, ux), uy);
}

float Fbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * ValueNoise(x, y, period, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        x *= 2, y *= 2;
        // The period doubles along with the coordinates, so every octave still repeats at the same
        // place in the picture.
        if (period > 0) period *= 2;
    }
    // Brings the sum back to the range of one octave: three octaves weigh 0.5 + 0.25 + 0.125 =
    // 0.875. octaves must be at least 1, or this divides 0 by 0.
    return sum / norm;
}

Cells Voronoi(float x, float y, int period, uint32_t seed, float jitter) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    Cells r{1e9f, 1e9f, 0, 0, 0};
    for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++) {
            int cx = xi + i, cy = yi + j;
            int hx = cx, hy = cy;
            // Only the hash uses wrapped coordinates. The point itself is placed from cx and cy,
            // so distances stay right across the seam of a tile.
            if (period > 0) hx = ((cx % period) + period) % period, hy = ((cy % period) + period) % period;
            uint32_t h = Hash3(hx, hy, seed);
            // The low 16 bits of the hash move the point in x and the high 16 in y. Jitter 0
            // leaves it in the middle of its cell, and 1 lets it reach the cell's edges.
            float px = cx + 0.5f + jitter * (((h & 0xFFFF) / 65535.0f) - 0.5f);
            float py = cy + 0.5f + jitter * (((h >> 16) / 65535.0f) - 0.5f);
            float d = std::hypot(px - x, py - y);
            if (d < r.d1) {
                // The old nearest distance becomes the second nearest, so it has to be saved
                // before d1 is replaced.
                r.d2 = r.d1;
                r.d1 = d;
                r.id = Hash3(hx, hy, seed + 77u);
                r.px = px, r.py = py;
            } else if (d < r.d2) {
                r.d2 = d;
            }
        }
    return r;
}

// ---- text drawing (glyph rendering lives in font.cpp) ------------------------------
void DrawMask(Canvas& c, const Mask& m, float x, float y, float capTop, float capBottom,
              const TextStyle& st) {
    // Room for the widest effect on each side. The outline is added to the blur because the shadow
    // spreads from the outlined shape: outline 2, glow 4 and shadow blur 1 give 14 + 2 = 16.
    int pad =
        int(std::ceil(std::max(st.outlineWidth, 0.f) + std::max(st.glowRadius * 3, st.shadowBlur * 3))) + 2;
    int W = m.w + 2 * pad, H = m.h + 2 * pad;
    // Where the padded buffer's first pixel lands on the canvas, so that the mask's origin falls
    // on x, y.
    int left = int(std::lround(x)) - m.ox - pad, top = int(std::lround(y)) - m.oy - pad;
    std::vector<float> fill(size_t(W) * H, 0), outl;
    for (int j = 0; j < m.h; j++)
        for (int i = 0; i < m.w; i++) fill[size_t(j + pad) * W + i + pad] = m.a[size_t(j) * m.w + i];
    auto maskAt = [&](const std::vector<float>& v, int i, int j) {
        return (i < 0 || j < 0 || i >= W || j >= H) ? 0.f : v[size_t(j) * W + i];
    };
    // The outline's coverage: the fill widened by outlineWidth, with a soft
    // edge; the shadow follows it too.
    if (st.outlineWidth > 0) {
        int r = int(std::ceil(st.outlineWidth));
        outl.assign(fill.size(), 0);
        for (int j = 0; j < H; j++)
            for (int i = 0; i < W; i++) {
                float best = 0;
                for (int dj = -r; dj <= r; dj++)
                    for (int di = -r; di <= r; di++) {
                        // Full weight up to half a pixel short of the width, then falling to 0
                        // within one pixel: for width 2, an offset of 2 weighs 0.5. Taking the
                        // maximum keeps overlapping neighbours from adding up.
                        float w = Clamp01(st.outlineWidth + 0.5f - std::sqrt(float(di * di + dj * dj)));
                        if (w > 0) best = std::max(best, maskAt(fill, i + di, j + dj) * w);
                    }
                outl[size_t(j) * W + i] = best;
            }
    }
    // Glow: blurred copy added as light.
    if (st.glowRadius > 0 && st.glowStrength > 0) {
        // The coverage goes into a grey canvas just to use BlurBox, and one channel is read back.
        // A radius below 1 truncates to 0 and leaves the copy sharp.
        Canvas g(W, H);
        for (size_t k = 0; k < fill.size(); k++) g.px[k] = Grey(fill[k]);
        BlurBox(g, int(st.glowRadius));
        for (int j = 0; j < H; j++)
            for (int i = 0; i < W; i++) {
                float a = g.px[size_t(j) * W + i].r * st.glowStrength;
                if (a > 0.002f) c.Blend(left + i, top + j, st.glow, Clamp01(a));
            }
    }
    if (st.shadowAlpha > 0) {
        // The shadow follows the outlined shape.
        const std::vector<float>& shape = st.outlineWidth > 0 ? outl : fill;
        Canvas g(W, H);
        for (size_t k = 0; k < shape.size(); k++) g.px[k] = Grey(shape[k]);
        if (st.shadowBlur > 0) BlurBox(g, int(st.shadowBlur));
        int dx = int(std::lround(st.shadowDx)), dy = int(std::lround(st.shadowDy));
        for (int j = 0; j < H; j++)
            for (int i = 0; i < W; i++) {
                float a = g.px[size_t(j) * W + i].r * st.shadowAlpha;
                if (a > 0.002f) c.Blend(left + i + dx, top + j + dy, st.shadow, a);
            }
    }
    // Drawn after glow and shadow but before the fill, as this coverage includes the letter's own
    // area and would otherwise hide it.
    if (st.outlineWidth > 0) {
        for (int j = 0; j < H; j++)
            for (int i = 0; i < W; i++) {
                float a = outl[size_t(j) * W + i];
                if (a > 0) c.Blend(left + i, top + j, st.outline, a);
            }
    }
    // The gradient runs over the capital height, so parts below the baseline keep the bottom
    // colour. The minimum of 1 avoids dividing by zero.
    float span = std::max(1.f, capBottom - capTop);
    for (int j = 0; j < H; j++) {
        float t = Clamp01((top + j + 0.5f - capTop) / span);
        Col col = Mix(st.top, st.bottom, t);
        for (int i = 0; i < W; i++) {
            float a = fill[size_t(j) * W + i];
            if (a > 0) c.Blend(left + i, top + j, col, a);
        }
    }
}

namespace {

// A width of 0 accepts a canvas of any size. The lists of boxes and overflows grow over all pages,
// as opening a page does not clear them.
struct TextPage {
    bool open = false;
    std::string page;
    int width = 0, height = 0;
    TextBox box;
    std::vector<TextBox> boxes;
    std::vector<TextOverflow> overflows;
};
TextPage gTextPage;

// Records ink that leaves the current box and changes nothing in the drawing. Text on a canvas of
// another size than the page is skipped.
void CheckTextFits(const Canvas& c, const Mask& m, float x, float y, const std::string& text) {
    TextPage& t = gTextPage;
    if (!t.open || (t.width && (c.w != t.width || c.h != t.height))) return;
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (int j = 0; j < m.h; j++)
        for (int i = 0; i < m.w; i++)
            if (m.a[size_t(j) * m.w + i] > 0.25f) {
                // Measures only pixels with more than a quarter coverage, so a faint soft edge
                // does not count as overflow.
                float px = x + i - m.ox, py = y + j - m.oy;
                left = std::min(left, px), right = std::max(right, px + 1);
                top = std::min(top, py), bottom = std::max(bottom, py + 1);
            }
    if (right < left) return;  // no ink
    TextBox b = t.box;
    // The default box takes its size from the canvas, which matters when the page was opened with
    // width 0.
    if (b.name == "picture") b.x1 = float(c.w), b.y1 = float(c.h);
    if (left < b.x0 + kTextMargin || top < b.y0 + kTextMargin || right > b.x1 - kTextMargin ||
        bottom > b.y1 - kTextMargin)
        t.overflows.push_back({t.page, b.name, text, left, top, right, bottom});
}

}  // namespace

void BeginTextPage(const std::string& page, int width, int height) {
    gTextPage.open = true;
    gTextPage.page = page;
    gTextPage.width = width;
    gTextPage.height = height;
    // Until SetTextBox is called, text is checked against the whole picture. This default box is
    // not added to the list of boxes.
    gTextPage.box = {page, "picture", 0, 0, float(width), float(height)};
}

// Holds for the text drawn from now on, until the next box or page. It copies the page's name, so
// BeginTextPage has to come first.
void SetTextBox(const std::string& name, float x0, float y0, float x1, float y1) {
    gTextPage.box = {gTextPage.page, name, x0, y0, x1, y1};
    gTextPage.boxes.push_back(gTextPage.box);
}

void EndTextPage() { gTextPage.open = false; }

// Both getters return the live lists, so later boxes or text may still add to them.
const std::vector<TextBox>& TextBoxes() { return gTextPage.boxes; }
const std::vector<TextOverflow>& TextOverflows() { return gTextPage.overflows; }

void DrawText(Canvas& c, FontId font, float size, float x, float y, const std::string& text,
              const TextStyle& style, int align) {
    // y is the baseline. A negative align starts the text at x, 0 centres it there and a positive
    // one ends it there, measured by the advance and not by the ink.
    Mask m = RenderText(font, size, text);
    if (align == 0)
        x -= m.advance / 2;
    else if (align > 0)
        x -= m.advance;
    CheckTextFits(c, m, x, y, text);
    // Takes capitals as 0.73 of the font size: at size 20 the colour gradient covers the 14.6
    // pixels above the baseline.
    float cap = size * 0.73f;
    DrawMask(c, m, x, y, y - cap, y, style);
}

std::vector<std::string> WrapText(FontId font, float size, const std::string& text, float maxWidth) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flush = [&]() {
        // Returning on an empty word makes a run of spaces count as one.
        if (word.empty()) return;
        std::string trial = line.empty() ? word : line + " " + word;
        // A line is closed only if it already holds something, so a word wider than maxWidth gets
        // a line of its own and is not split.
        if (!line.empty() && TextWidth(font, size, trial) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = trial;
        }
        word.clear();
    };
    for (char ch : text) {
        if (ch == ' ')
            flush();
        else
            word += ch;
    }
    // The last word has no space after it and must be flushed by hand. Empty text gives no lines
    // at all.
    flush();
    if (!line.empty()) lines.push_back(line);
    return lines;
}
