// A small painting library for the generated art: a floating-point RGB
// canvas, anti-aliased shapes from signed distances, tileable noise, blurs,
// bevels and text (FreeType, or our own pixel font when FreeType is absent).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bmpfile.h"

// ---- colours ------------------------------------------------------------------
struct Col {
    float r = 0, g = 0, b = 0;
};
inline Col Hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}
inline Col Grey(float v) { return {v, v, v}; }
inline Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Col operator-(Col a, Col b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Col operator*(Col a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Col operator*(Col a, Col b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Col Mix(Col a, Col b, float t) { return a + (b - a) * t; }
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float Luma(Col c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
// Parses "RRGGBB" or "#RRGGBB"; fallback when malformed.
Col ParseCol(const std::string& text, Col fallback);

// ---- canvas ---------------------------------------------------------------------
struct Canvas {
    int w = 0, h = 0;
    std::vector<Col> px;
    Canvas() = default;
    Canvas(int width, int height, Col fill = {}) : w(width), h(height), px(size_t(width) * height, fill) {}
    Col& At(int x, int y) { return px[size_t(y) * w + x]; }
    const Col& At(int x, int y) const { return px[size_t(y) * w + x]; }
    Col Clamped(int x, int y) const { return At(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)); }
    Col Wrapped(int x, int y) const { return At(((x % w) + w) % w, ((y % h) + h) % h); }
    void Blend(int x, int y, Col c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        Col& d = At(x, y);
        if (a >= 1)
            d = c;
        else
            d = d + (c - d) * a;
    }
    void Add(int x, int y, Col c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        At(x, y) = At(x, y) + c;
    }
};

// Coverage of a pixel by a shape at signed distance d (negative inside).
inline float Cover(float d) { return Clamp01(0.5f - d); }

// Runs paint over the pixels of the box whose centres lie near the shape:
// sd(x, y) is the signed distance, paint(x, y, d) the colour there.
template <class Sd, class Paint>
void FillShape(Canvas& c, float bx0, float by0, float bx1, float by1, Sd sd, Paint paint, float alpha = 1) {
    int x0 = std::max(0, int(std::floor(bx0)) - 1), y0 = std::max(0, int(std::floor(by0)) - 1);
    int x1 = std::min(c.w, int(std::ceil(bx1)) + 1), y1 = std::min(c.h, int(std::ceil(by1)) + 1);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float d = sd(fx, fy);
            float cov = Cover(d);
            if (cov <= 0) continue;
            c.Blend(x, y, paint(fx, fy, d), cov * alpha);
        }
}

// ---- signed distances ---------------------------------------------------------
inline float SdCircle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}
float SdEllipse(float x, float y, float cx, float cy, float rx, float ry);
float SdBox(float x, float y, float cx, float cy, float hx, float hy, float round = 0);
float SdSegment(float x, float y, float ax, float ay, float bx, float by);
struct Pt {
    float x, y;
};
float SdPolygon(float x, float y, const std::vector<Pt>& poly);

// ---- shapes with a flat colour ---------------------------------------------------
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Col col, float alpha = 1);
void FillCircle(Canvas& c, float cx, float cy, float r, Col col, float alpha = 1);
void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Col col, float alpha = 1);
void FillRoundRect(Canvas& c, float x0, float y0, float x1, float y1, float r, Col col, float alpha = 1);
void StrokeRoundRect(Canvas& c, float x0, float y0, float x1, float y1, float r, float width, Col col,
                     float alpha = 1);
void Ring(Canvas& c, float cx, float cy, float r, float width, Col col, float alpha = 1);
void Line(Canvas& c, float ax, float ay, float bx, float by, float width, Col col, float alpha = 1);
void FillPoly(Canvas& c, const std::vector<Pt>& poly, Col col, float alpha = 1);
// Vertical gradient over a box.
void GradientV(Canvas& c, int x0, int y0, int x1, int y1, Col top, Col bottom);
// Adds light that falls off from (cx, cy) with radius r (additive glow).
void Glow(Canvas& c, float cx, float cy, float r, Col col, float strength = 1);
// Radial gradient disc shaded as a lit sphere (light from the top left).
void Sphere(Canvas& c, float cx, float cy, float r, Col base, float alpha = 1);
// A raised (or sunken, depth < 0) bevel on the box edges.
void Bevel(Canvas& c, int x0, int y0, int x1, int y1, int width, float depth);
// Darkens towards the edges of the whole canvas.
void Vignette(Canvas& c, float strength);

// ---- whole-canvas operations -----------------------------------------------------
Canvas Downsample(const Canvas& c, int factor);
Canvas ResizeTo(const Canvas& c, int w, int h);          // area average
void BlurBox(Canvas& c, int radius, bool wrap = false);  // three passes: nearly Gaussian
void BlurH(Canvas& c, int radius, bool wrap);
void Blit(Canvas& dst, const Canvas& src, int x, int y, float alpha = 1);
// Blits, treating pure black source pixels as transparent.
void BlitKeyed(Canvas& dst, const Canvas& src, int x, int y);
void MirrorX(Canvas& c);
// The image after rounding; components clamped to 0..255.
RgbImage ToImage(const Canvas& c);
Canvas FromImage(const RgbImage& img);
// Pixels darker than cutoff (max component, 0..255) become pure black, every
// other pixel is kept visible after the 5-bit conversion (some component >= 8).
void KeyClean(RgbImage& img, int cutoff);
// Replaces pure black by a very dark colour (opaque pictures that are
// drawn with black as the transparent colour).
void NoBlack(RgbImage& img);

// ---- noise ------------------------------------------------------------------------
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float F() { return (Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * F(); }
    int Int(int n) { return int(Next() % uint32_t(n)); }
};
uint32_t Hash3(int x, int y, uint32_t seed);
inline float Hash01(int x, int y, uint32_t seed) { return (Hash3(x, y, seed) >> 8) * (1.0f / 16777216.0f); }
// Value noise in 0..1 on a lattice of cells; tiles with the given period (cells) when > 0.
float ValueNoise(float x, float y, int period, uint32_t seed);
// Fractal sum of octaves of ValueNoise, 0..1; each octave doubles the frequency and period.
float Fbm(float x, float y, int period, int octaves, uint32_t seed);
// Cellular noise: distance to the nearest and second-nearest feature point, and
// the nearest point's id; tiles with the period (cells) when > 0.
struct Cells {
    float d1, d2;
    uint32_t id;
    float px, py;  // nearest feature point
};
Cells Voronoi(float x, float y, int period, uint32_t seed, float jitter = 0.9f);

// ---- text ---------------------------------------------------------------------------
enum FontId { FONT_SANS, FONT_SANS_BOLD, FONT_MONO_BOLD, FONT_SERIF_BOLD, FONT_SERIF, FONT_COUNT };
// A coverage mask of rendered text; (ox, oy) is the pen origin on the baseline
// relative to the mask's top-left corner.
struct Mask {
    int w = 0, h = 0;
    int ox = 0, oy = 0;
    float advance = 0;
    std::vector<float> a;
    float At(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : a[size_t(y) * w + x]; }
};
Mask RenderText(FontId font, float size, const std::string& text);
float TextWidth(FontId font, float size, const std::string& text);
// 1 when a real typeface is used, 0 with the pixel font.
int TextUsesTypeface();
struct TextStyle {
    Col top{1, 1, 1}, bottom{1, 1, 1};  // vertical fill gradient over the cap height
    Col outline{0, 0, 0};
    float outlineWidth = 0;
    Col shadow{0, 0, 0};
    float shadowDx = 0, shadowDy = 0, shadowAlpha = 0, shadowBlur = 0;
    Col glow{0, 0, 0};
    float glowRadius = 0, glowStrength = 0;
};
// align: -1 left (x is the start), 0 centred on x, 1 right (x is the end); y is the baseline.
void DrawText(Canvas& c, FontId font, float size, float x, float y, const std::string& text,
              const TextStyle& style, int align = -1);
// Draws a prepared mask with the style, its pen origin at (x, y).
void DrawMask(Canvas& c, const Mask& m, float x, float y, float capTop, float capBottom,
              const TextStyle& style);
std::vector<std::string> WrapText(FontId font, float size, const std::string& text, float maxWidth);

// Text fitting.  While a picture is painted between BeginTextPage and
// EndTextPage, every text DrawText lays on a canvas of the picture's size is
// measured (its ink) against the box set last by SetTextBox (the whole
// picture until then), kept kTextMargin pixels inside it.  Overflows are
// collected with the boxes for the contact sheets.
const float kTextMargin = 3;
struct TextBox {
    std::string page, name;
    float x0, y0, x1, y1;
};
struct TextOverflow {
    std::string page, box, text;
    float left, top, right, bottom;  // the ink
};
void BeginTextPage(const std::string& page, int width, int height);
void SetTextBox(const std::string& name, float x0, float y0, float x1, float y1);
void EndTextPage();
const std::vector<TextBox>& TextBoxes();
const std::vector<TextOverflow>& TextOverflows();
