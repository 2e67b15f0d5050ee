// The creatures and items: Bix (the hero), the ten enemies, the pellet orb
// and the bonus canister.  All are painted with resolution-free shapes, so the
// same painter serves the 512x512 textures, the 32x32 map sprites and the pages.
#include "art.h"

namespace {

// Shapes are painted on a Canvas from back to front, so the order of calls within a painter
// decides what covers what. DrawEnemy picks one of ten painters from a table and hands it an
// EnemyPen, through which the painter places its parts as fractions of a square. DrawBix works
// instead on a grid of 32 units, scaled by u and mirrored for one direction. Eye and BlobShade are
// helpers the enemy painters share, while Bix has an eye routine of his own. MakeSprites paints
// the enemies, the orb and the canister on fresh 512x512 canvases and passes them on to
// AddPicture.
constexpr float kPi = 3.14159265f;

// An eye: white, iris, pupil and a glint; or a closed lid.
void Eye(Canvas& c, float cx, float cy, float rx, float ry, Col iris, float lookX, float lookY, bool closed,
         Col skin, float brow = 0) {
    // The outline scales with the eye but never drops below one pixel, so tiny eyes keep a border:
    // rx = 2 would give 0.28 and gets 1.
    float ol = std::max(1.0f, rx * 0.14f);
    if (closed) {
        // A closed eye is made from the skin colour alone; iris, look and brow play no part,
        // because this branch returns early.
        FillEllipse(c, cx, cy, rx + ol, ry + ol, skin * 0.45f);
        FillEllipse(c, cx, cy, rx, ry, skin * 0.85f);
        // The lid line, curved down: a sleeping eye.
        for (int k = 0; k < 12; k++) {
            // The angle runs from 18 to 162 degrees in 12 pieces, each starting where the last one
            // ended. With -cos the line goes from left to right, and since y grows downwards the
            // positive sine bows it down, by 0.35 ry at the middle.
            float a0 = kPi * (0.1f + 0.8f * k / 12), a1 = kPi * (0.1f + 0.8f * (k + 1) / 12);
            Line(c, cx - rx * std::cos(a0) * 0.9f, cy + ry * std::sin(a0) * 0.35f,
                 cx - rx * std::cos(a1) * 0.9f, cy + ry * std::sin(a1) * 0.35f, std::max(1.2f, rx * 0.18f),
                 skin * 0.25f);
        }
        return;
    }
    // A larger dark ellipse goes down first, and the white painted over it leaves a ring of width
    // ol showing.
    FillEllipse(c, cx, cy, rx + ol, ry + ol, Hex(0x141018));
    FillShape(
        c, cx - rx, cy - ry, cx + rx, cy + ry,
        [&](float x, float y) { return SdEllipse(x, y, cx, cy, rx, ry); },
        [&](float, float y, float) {
            // The fraction is 0 at the top of the eye and 1 at the bottom, so the white is pure at
            // the top and four fifths of the way to blue-grey at the bottom, like a shadow.
            return Mix(Grey(1), Hex(0xc8d0e0), Clamp01((y - cy + ry) / (2 * ry)) * 0.8f);
        });
    // Taking the smaller radius keeps the iris in proportion when the eye is taller than wide.
    float ir = std::min(rx, ry) * 0.62f;
    // lookX and lookY are meant as -1..1, positive being right and down. At 1 the edge of the iris
    // passes the edge of the white by a tenth of ir. For Gloop at s = 480, rx is 81.6 and ir about
    // 50.6, so a look of 0.1, 0.25 moves the iris about 3.6 pixels right and 9 down.
    float ix = cx + lookX * (rx - ir * 0.9f), iy = cy + lookY * (ry - ir * 0.9f);
    FillShape(
        c, ix - ir, iy - ir, ix + ir, iy + ir, [&](float x, float y) { return SdCircle(x, y, ix, iy, ir); },
        [&](float x, float y, float) {
            // d is 0 at the centre of the iris and 1 at its edge, so the colour darkens outwards;
            // the pupil then covers the inner half.
            float d = std::hypot(x - ix, y - iy) / ir;
            return Mix(iris * 1.25f, iris * 0.45f, d);
        });
    FillCircle(c, ix, iy, ir * 0.5f, Hex(0x100c14));
    // The glint is placed relative to the iris, not the eye, so it travels with the look. It sits
    // up and to the left, matching the light in BlobShade.
    FillCircle(c, ix - ir * 0.35f, iy - ir * 0.4f, ir * 0.26f, Grey(1));
    if (brow != 0) {
        // An angry brow slanting towards the middle (brow > 0: inner end lower on the right side).
        Line(c, cx - rx * 1.1f, cy - ry * (1.05f + 0.35f * brow), cx + rx * 1.1f,
             cy - ry * (1.05f - 0.35f * brow), std::max(1.5f, ry * 0.35f), skin * 0.3f);
    }
}

// A body shaded as a soft 3D blob: fill colour from light direction, rim darker.
Col BlobShade(Col base, float x, float y, float cx, float cy, float r, float d) {
    // nx and ny run from about -1 to 1 over a blob of radius r. The shape may be something other
    // than a circle: r only sets how fast the shading changes and how wide the rim is.
    float nx = (x - cx) / r, ny = (y - cy) / r;
    // Because y grows downwards, subtracting nx and ny puts the light at the top left. The centre
    // gets 0.75, or about 1.01 times the base colour; the topmost point clamps to 1, giving 1.2
    // times; a point at nx = ny = 0.7 falls to 0.015, or about 0.46 times.
    float lit = Clamp01(0.75f - 0.45f * nx - 0.6f * ny);
    Col col = base * (0.45f + 0.75f * lit);
    // d is the signed distance to the edge, negative inside, so the darkening happens in the outer
    // 12% of r. The caller must pass the distance of the shape it is filling, or the rim won't
    // follow the outline.
    col = Mix(col, base * 0.35f, Smooth(-r * 0.12f, 0, d));  // rim
    return col;
}

// What an enemy's painter draws with: the canvas, the square the enemy
// fills (its top-left corner x0, y0 and side s, with X(u) and Y(v) the point
// u, v of 0..1 across it), the enemy's colour, its outline's colour and
// width, and whether its eyes are closed.
struct EnemyPen {
    // The canvas is borrowed by reference, so a pen must not outlive it; DrawEnemy builds one for
    // a single painter call.
    Canvas& c;
    float x0, y0, s;
    // Only some painters use this outline colour. Jelly, Beetle, Flare, Drone and Overseer choose
    // their own, so a change here won't reach them.
    Col col, outline;
    float ow;  // outline width
    bool closed;
    // X and Y turn positions into pixels and include the corner. Lengths such as radii must be
    // written as a fraction times s instead. With x0 = 16 and s = 480, X(0.5) is 256, but a radius
    // of 0.5 is 240.
    float X(float u) const { return x0 + u * s; }
    float Y(float v) const { return y0 + v * s; }
};

// Gloop: a one-eyed slime with drips.
void PaintGloop(const EnemyPen& p) {
    // One distance function describes the whole slime: the minimum of several distances is the
    // union of the shapes. The outline and the fill both use it, so the parts melt into one
    // silhouette with no lines between them.
    auto sd = [&](float x, float y) {
        float a = SdEllipse(x, y, p.X(0.5f), p.Y(0.5f), p.s * 0.34f, p.s * 0.31f);
        float b = SdEllipse(x, y, p.X(0.5f), p.Y(0.72f), p.s * 0.41f, p.s * 0.15f);
        float d = std::min(a, b);
        for (float u : {0.24f, 0.43f, 0.64f, 0.78f}) {
            // The sine only serves to make the drips uneven in a repeatable way, between 0.02 and
            // 0.14 long. At u = 0.24 it gives about 0.07, so with the 0.035 radius of the round
            // end that drip reaches down to about 0.905.
            float len = 0.08f + 0.06f * std::sin(u * 40);
            d = std::min(d, SdSegment(x, y, p.X(u), p.Y(0.78f), p.X(u), p.Y(0.8f + len)) - p.s * 0.035f);
        }
        return d;
    };
    // Subtracting ow from a signed distance grows the shape by that width. The grown shape is
    // filled first and the body then covers all but its border; the other painters repeat this
    // pattern, so the two calls must stay in this order.
    FillShape(
        p.c, p.X(0.05f), p.Y(0.12f), p.X(0.95f), p.Y(0.98f),
        [&](float x, float y) { return sd(x, y) - p.ow; }, [&](float, float, float) { return p.outline; });
    FillShape(p.c, p.X(0.05f), p.Y(0.12f), p.X(0.95f), p.Y(0.98f), sd, [&](float x, float y, float d) {
        return BlobShade(p.col, x, y, p.X(0.5f), p.Y(0.55f), p.s * 0.42f, d);
    });
    FillEllipse(p.c, p.X(0.34f), p.Y(0.32f), p.s * 0.08f, p.s * 0.05f, Mix(p.col, Grey(1), 0.7f));
    for (int k = 0; k < 5; k++)
        FillCircle(p.c, p.X(0.3f + 0.1f * k), p.Y(0.66f + 0.04f * std::sin(k * 2.f)), p.s * 0.018f,
                   p.col * 0.55f);
    Eye(p.c, p.X(0.5f), p.Y(0.46f), p.s * 0.17f, p.s * 0.17f, Hex(0x3060d0), 0.1f, 0.25f, p.closed, p.col);
    // Two strokes meet at 0.5, 0.74, lower than their outer ends, and form a smile. The added half
    // pixel keeps them visible on small sprites: at s = 32 the width is 1.14 instead of 0.64.
    Line(p.c, p.X(0.4f), p.Y(0.7f), p.X(0.5f), p.Y(0.74f), p.s * 0.02f + 0.5f, p.col * 0.3f);
    Line(p.c, p.X(0.5f), p.Y(0.74f), p.X(0.6f), p.Y(0.7f), p.s * 0.02f + 0.5f, p.col * 0.3f);
}

// Spike: a spiny puffer with two angry eyes.
void PaintSpike(const EnemyPen& p) {
    std::vector<Pt> star;
    for (int k = 0; k < 28; k++) {
        // Even points lie at 0.45 and odd ones at 0.30, so 28 points give 14 spikes. The inner
        // radius is below the body's 0.32, which hides the valleys, so the spikes seem to grow
        // from the ball.
        float a = k * kPi * 2 / 28, r = (k % 2) ? 0.30f : 0.45f;
        star.push_back({p.X(0.5f + r * std::cos(a)), p.Y(0.52f + r * std::sin(a))});
    }
    FillPoly(p.c, star, p.col * 0.55f);
    FillCircle(p.c, p.X(0.5f), p.Y(0.52f), p.s * 0.32f + p.ow, p.outline);
    FillShape(
        p.c, p.X(0.18f), p.Y(0.2f), p.X(0.82f), p.Y(0.84f),
        [&](float x, float y) { return SdCircle(x, y, p.X(0.5f), p.Y(0.52f), p.s * 0.32f); },
        [&](float x, float y, float d) {
            return BlobShade(p.col, x, y, p.X(0.5f), p.Y(0.52f), p.s * 0.32f, d);
        });
    for (int k = 0; k < 7; k++) {
        float a = 0.6f + k * 0.9f;
        FillCircle(p.c, p.X(0.5f + 0.22f * std::cos(a)), p.Y(0.6f + 0.12f * std::sin(a)), p.s * 0.016f,
                   p.col * 1.3f);
    }
    // The two eyes have opposite lookX values, so both turn inwards.
    Eye(p.c, p.X(0.39f), p.Y(0.46f), p.s * 0.095f, p.s * 0.1f, Hex(0xe0c020), 0.3f, 0.2f, p.closed, p.col,
        p.closed ? 0 : -1);
    Eye(p.c, p.X(0.61f), p.Y(0.46f), p.s * 0.095f, p.s * 0.1f, Hex(0xe0c020), -0.3f, 0.2f, p.closed, p.col,
        p.closed ? 0 : 1);
    // A grin with teeth.
    FillEllipse(p.c, p.X(0.5f), p.Y(0.66f), p.s * 0.13f, p.s * 0.06f, Hex(0x300818));
    // Five teeth hang from row 0.62 with their tips at 0.67, centred from 0.4 to 0.6. They must
    // follow the dark ellipse that forms the open mouth.
    for (int k = 0; k < 5; k++) {
        float u = 0.4f + k * 0.05f;
        FillPoly(p.c, {{p.X(u - 0.02f), p.Y(0.62f)}, {p.X(u + 0.02f), p.Y(0.62f)}, {p.X(u), p.Y(0.67f)}},
                 Grey(0.95f));
    }
}

// Squidge: a one-eyed octopus.
void PaintSquidge(const EnemyPen& p) {
    // The tentacles come before the head, which then covers their roots. Each one is finished,
    // outline and colour, before the next begins, so where two cross the later one lies on top
    // with its border intact.
    for (int t = 0; t < 6; t++) {
        float u0 = 0.28f + t * 0.088f;
        // A tentacle is a chain of 25 overlapping discs. All its outline discs are laid before any
        // coloured one; in a single loop each new outline disc would paint over the colour of the
        // disc before it.
        for (int k = 0; k <= 24; k++) {
            float v = k / 24.f;
            // The path spreads away from the middle as v grows: a root at 0.28 ends near 0.10,
            // give or take the 0.04 of the wiggle. The t * 1.3 term shifts the wave so that the
            // arms don't bend in step.
            float u = u0 + (u0 - 0.5f) * v * 0.8f + 0.04f * std::sin(v * 7 + t * 1.3f);
            float r = p.s * (0.045f - 0.03f * v);
            FillCircle(p.c, p.X(u), p.Y(0.56f + v * 0.38f), r + p.ow, p.outline);
        }
        for (int k = 0; k <= 24; k++) {
            float v = k / 24.f;
            // The path and radius repeat the formulas of the outline loop and must be changed
            // together with them, or the colour slides off its outline.
            float u = u0 + (u0 - 0.5f) * v * 0.8f + 0.04f * std::sin(v * 7 + t * 1.3f);
            float r = p.s * (0.045f - 0.03f * v);
            FillCircle(p.c, p.X(u), p.Y(0.56f + v * 0.38f), r, Mix(p.col, p.col * 0.6f, v));
            // This picks discs 2, 7, 12, 17 and 22, giving five pale suckers that shrink with the
            // arm.
            if (k % 5 == 2)
                FillCircle(p.c, p.X(u), p.Y(0.56f + v * 0.38f), r * 0.4f, Mix(p.col, Grey(1), 0.5f));
        }
    }
    auto head = [&](float x, float y) {
        return SdEllipse(x, y, p.X(0.5f), p.Y(0.38f), p.s * 0.31f, p.s * 0.27f);
    };
    FillShape(
        p.c, p.X(0.15f), p.Y(0.08f), p.X(0.85f), p.Y(0.7f),
        [&](float x, float y) { return head(x, y) - p.ow; }, [&](float, float, float) { return p.outline; });
    FillShape(p.c, p.X(0.15f), p.Y(0.08f), p.X(0.85f), p.Y(0.7f), head, [&](float x, float y, float d) {
        return BlobShade(p.col, x, y, p.X(0.5f), p.Y(0.38f), p.s * 0.31f, d);
    });
    for (int k = 0; k < 6; k++)
        FillCircle(p.c, p.X(0.3f + 0.08f * k), p.Y(0.2f + 0.03f * std::sin(k * 1.7f)), p.s * 0.02f,
                   p.col * 0.6f);
    Eye(p.c, p.X(0.5f), p.Y(0.4f), p.s * 0.16f, p.s * 0.15f, Hex(0xf0d020), 0, 0.2f, p.closed, p.col);
}

// Flapper: a bat with a round body and glowing eyes.
void PaintFlapper(const EnemyPen& p) {
    // side is -1 for the left and 1 for the right, and multiplies each offset from the centre
    // line, so one set of numbers gives two mirrored wings.
    for (int side = -1; side <= 1; side += 2) {
        // The points follow the wing's edge from the shoulder over the top to the tip and back
        // along the scalloped underside. The furthest offset, 0.47, leaves 0.03 of the square
        // beyond it for the outline.
        std::vector<Pt> wing = {
            {p.X(0.5f + side * 0.1f), p.Y(0.38f)},  {p.X(0.5f + side * 0.3f), p.Y(0.22f)},
            {p.X(0.5f + side * 0.47f), p.Y(0.3f)},  {p.X(0.5f + side * 0.44f), p.Y(0.56f)},
            {p.X(0.5f + side * 0.36f), p.Y(0.5f)},  {p.X(0.5f + side * 0.3f), p.Y(0.64f)},
            {p.X(0.5f + side * 0.22f), p.Y(0.56f)}, {p.X(0.5f + side * 0.12f), p.Y(0.66f)}};
        FillShape(
            p.c, p.X(0.0f), p.Y(0.18f), p.X(1.0f), p.Y(0.7f),
            [&](float x, float y) { return SdPolygon(x, y, wing) - p.ow; },
            [&](float, float, float) { return p.outline; });
        FillShape(
            p.c, p.X(0.0f), p.Y(0.18f), p.X(1.0f), p.Y(0.7f),
            [&](float x, float y) { return SdPolygon(x, y, wing); },
            [&](float x, float y, float) {
                // t goes from 0 at the centre line to 1 at the wing tip, where the colour has
                // shifted halfway to violet. The sine adds faint horizontal bands; dividing by s
                // keeps about eight of them to the square at any size.
                float t = std::fabs(x - p.X(0.5f)) / (p.s * 0.47f);
                return Mix(p.col * 0.9f, Mix(p.col, Hex(0x8060c0), 0.5f), t) *
                       (0.8f + 0.2f * std::sin(y * 0.1f / p.s * 512));
            });
        // Three wing bones fan out from one point near the shoulder, each ending further out and
        // lower than the last.
        for (int r = 0; r < 3; r++)
            Line(p.c, p.X(0.5f + side * 0.12f), p.Y(0.4f), p.X(0.5f + side * (0.3f + r * 0.07f)),
                 p.Y(0.25f + r * 0.15f), p.s * 0.012f + 0.4f, p.col * 0.45f);
        FillPoly(p.c,
                 {{p.X(0.5f + side * 0.06f), p.Y(0.36f)},
                  {p.X(0.5f + side * 0.15f), p.Y(0.2f)},
                  {p.X(0.5f + side * 0.16f), p.Y(0.38f)}},
                 p.col * 0.8f);
    }
    // The body is painted after the wings and ears and covers the places where they join it.
    FillCircle(p.c, p.X(0.5f), p.Y(0.47f), p.s * 0.19f + p.ow, p.outline);
    FillShape(
        p.c, p.X(0.3f), p.Y(0.27f), p.X(0.7f), p.Y(0.67f),
        [&](float x, float y) { return SdCircle(x, y, p.X(0.5f), p.Y(0.47f), p.s * 0.19f); },
        [&](float x, float y, float d) {
            return BlobShade(p.col * 1.2f, x, y, p.X(0.5f), p.Y(0.47f), p.s * 0.19f, d);
        });
    Eye(p.c, p.X(0.43f), p.Y(0.45f), p.s * 0.065f, p.s * 0.07f, Hex(0xff4020), 0.2f, 0.3f, p.closed,
        p.col * 1.2f, p.closed ? 0 : -0.6f);
    Eye(p.c, p.X(0.57f), p.Y(0.45f), p.s * 0.065f, p.s * 0.07f, Hex(0xff4020), -0.2f, 0.3f, p.closed,
        p.col * 1.2f, p.closed ? 0 : 0.6f);
    FillPoly(p.c, {{p.X(0.45f), p.Y(0.56f)}, {p.X(0.48f), p.Y(0.56f)}, {p.X(0.465f), p.Y(0.61f)}},
             Grey(0.95f));
    FillPoly(p.c, {{p.X(0.52f), p.Y(0.56f)}, {p.X(0.55f), p.Y(0.56f)}, {p.X(0.535f), p.Y(0.61f)}},
             Grey(0.95f));
    // Little feet.
    FillEllipse(p.c, p.X(0.45f), p.Y(0.67f), p.s * 0.03f, p.s * 0.02f, p.col * 0.6f);
    FillEllipse(p.c, p.X(0.55f), p.Y(0.67f), p.s * 0.03f, p.s * 0.02f, p.col * 0.6f);
}

// Rocko: a three-eyed boulder.
void PaintRocko(const EnemyPen& p) {
    std::vector<Pt> rock;
    for (int k = 0; k < 11; k++) {
        float a = k * kPi * 2 / 11 + 0.2f;
        // The radius varies between 0.33 and 0.43 by a sine of the corner number, which looks
        // irregular but gives the same boulder each time. The 0.9 applied to y below makes it a
        // little wider than tall.
        float r = 0.38f + 0.05f * std::sin(k * 2.7f);
        rock.push_back({p.X(0.5f + r * std::cos(a)), p.Y(0.53f + r * 0.9f * std::sin(a))});
    }
    FillShape(
        p.c, p.X(0.05f), p.Y(0.1f), p.X(0.95f), p.Y(0.95f),
        [&](float x, float y) { return SdPolygon(x, y, rock) - p.ow * 1.5f; },
        [&](float, float, float) { return p.outline; });
    FillShape(
        p.c, p.X(0.05f), p.Y(0.1f), p.X(0.95f), p.Y(0.95f),
        [&](float x, float y) { return SdPolygon(x, y, rock); },
        [&](float x, float y, float d) {
            // The cell pattern is looked up in coordinates relative to the square, five units
            // across, so the facets stay the same wherever the enemy is drawn and at whatever
            // size.
            Cells v = Voronoi((x - p.x0) / p.s * 5, (y - p.y0) / p.s * 5, 0, 91);
            // Brightness falls to the right and downwards from v.px, v.py, so each facet is lit
            // from the top left as the round enemies are. The low bits of v.id then vary the
            // brightness from 0.85 to 1.15 by cell.
            float facet =
                Clamp01(0.55f - 0.7f * ((x - p.x0) / p.s * 5 - v.px) - 0.7f * ((y - p.y0) / p.s * 5 - v.py));
            Col k = p.col * (0.55f + 0.6f * facet) * (0.85f + 0.3f * ((v.id & 255) / 255.f));
            // Near a border between two cells the nearest and second nearest distances are almost
            // equal. Where they differ by less than 0.06 the colour fades to dark, which draws the
            // cracks.
            k = Mix(k, p.col * 0.3f, Smooth(0.06f, 0.0f, v.d2 - v.d1));
            return Mix(k, p.col * 0.35f, Smooth(-p.s * 0.04f, 0, d));
        });
    // Moss on top.
    FillEllipse(p.c, p.X(0.42f), p.Y(0.2f), p.s * 0.12f, p.s * 0.04f, Hex(0x5a8a30));
    FillEllipse(p.c, p.X(0.6f), p.Y(0.22f), p.s * 0.08f, p.s * 0.03f, Hex(0x6a9a38));
    Eye(p.c, p.X(0.5f), p.Y(0.42f), p.s * 0.1f, p.s * 0.1f, Hex(0xff8a10), 0, 0.3f, p.closed, p.col, 0);
    Eye(p.c, p.X(0.29f), p.Y(0.52f), p.s * 0.07f, p.s * 0.07f, Hex(0xff8a10), 0.3f, 0.3f, p.closed, p.col,
        p.closed ? 0 : -0.8f);
    Eye(p.c, p.X(0.71f), p.Y(0.52f), p.s * 0.07f, p.s * 0.07f, Hex(0xff8a10), -0.3f, 0.3f, p.closed, p.col,
        p.closed ? 0 : 0.8f);
    std::vector<Pt> mouth = {{p.X(0.36f), p.Y(0.7f)},  {p.X(0.43f), p.Y(0.66f)}, {p.X(0.5f), p.Y(0.71f)},
                             {p.X(0.57f), p.Y(0.66f)}, {p.X(0.64f), p.Y(0.7f)},  {p.X(0.5f), p.Y(0.77f)}};
    FillPoly(p.c, mouth, Hex(0x201008));
}

// Jelly: a floating ghost with a wavy hem.
void PaintJelly(const EnemyPen& p) {
    // The tendrils start at row 0.72 and come first, so the hem of the body hangs over their upper
    // ends. They sway out of step because k shifts the sine, and they thin and darken towards the
    // tip.
    for (int k = 0; k < 5; k++) {
        float u = 0.32f + k * 0.09f;
        for (int j = 0; j <= 20; j++) {
            float v = j / 20.f;
            FillCircle(p.c, p.X(u + 0.025f * std::sin(v * 9 + k)), p.Y(0.72f + v * 0.22f),
                       p.s * (0.016f - 0.01f * v) + 0.5f, Mix(p.col, Grey(1), 0.3f) * (1 - 0.5f * v));
        }
    }
    auto sd = [&](float x, float y) {
        // This undoes X and Y, turning a pixel back into 0..1 across the square.
        float u = (x - p.x0) / p.s, v = (y - p.y0) / p.s;
        float top = SdCircle(x, y, p.X(0.5f), p.Y(0.42f), p.s * 0.31f);
        // The lower edge waves between 0.705 and 0.775, with four and a half waves across the
        // whole square.
        float hem = 0.74f + 0.035f * std::sin(u * 2 * kPi * 4.5f);
        // The maximum of distances is an intersection: the skirt lies within 0.31 of the middle
        // and above the hem, and the next line cuts it off above row 0.42, where the dome takes
        // over. Its half width equals the dome's radius, so the sides meet without a step.
        // Multiplying by s turns fractions into pixels, as the circle's distance, the outline and
        // the rim expect.
        float body = std::max(std::fabs(u - 0.5f) - 0.31f, v - hem) * p.s;
        body = std::max(body, (0.42f - v) * p.s);
        return std::min(top, body);
    };
    FillShape(
        p.c, p.X(0.12f), p.Y(0.08f), p.X(0.88f), p.Y(0.84f),
        [&](float x, float y) { return sd(x, y) - p.ow; },
        [&](float, float, float) { return p.col * 0.35f; });
    FillShape(p.c, p.X(0.12f), p.Y(0.08f), p.X(0.88f), p.Y(0.84f), sd, [&](float x, float y, float d) {
        // Unlike the solid enemies, this one is lit from within: glow is 1 at 0.5, 0.45 and drops
        // to 0 at 0.32 of the square from there.
        float glow = Clamp01(1 - std::hypot(x - p.X(0.5f), y - p.Y(0.45f)) / (p.s * 0.32f));
        Col k = Mix(p.col * 0.6f, Mix(p.col, Grey(1), 0.55f), glow);
        return Mix(k, p.col * 0.4f, Smooth(-p.s * 0.03f, 0, d));
    });
    FillEllipse(p.c, p.X(0.36f), p.Y(0.26f), p.s * 0.06f, p.s * 0.035f, Grey(0.95f));
    Eye(p.c, p.X(0.4f), p.Y(0.45f), p.s * 0.085f, p.s * 0.1f, Hex(0x2040a0), 0, 0.2f, p.closed, p.col);
    Eye(p.c, p.X(0.6f), p.Y(0.45f), p.s * 0.085f, p.s * 0.1f, Hex(0x2040a0), 0, 0.2f, p.closed, p.col);
    FillEllipse(p.c, p.X(0.31f), p.Y(0.58f), p.s * 0.04f, p.s * 0.02f, Hex(0xf090c0), 0.7f);
    FillEllipse(p.c, p.X(0.69f), p.Y(0.58f), p.s * 0.04f, p.s * 0.02f, Hex(0xf090c0), 0.7f);
    FillEllipse(p.c, p.X(0.5f), p.Y(0.62f), p.s * 0.04f, p.s * 0.03f, p.col * 0.3f);
}

// Beetle: a shelled bug with red compound eyes.
void PaintBeetle(const EnemyPen& p) {
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 3; k++) {
            // Each side has three legs of two strokes, painted before the shell so that it hides
            // their inner ends. The knee height depends on k: the front leg goes from 0.45 down to
            // 0.51, the middle one from 0.59 to 0.61, the rear one from 0.73 up to 0.71.
            float v = 0.45f + k * 0.14f;
            Line(p.c, p.X(0.5f + side * 0.2f), p.Y(v), p.X(0.5f + side * 0.38f),
                 p.Y(v + 0.02f - 0.04f * (k - 1)), p.s * 0.03f, Hex(0x1a2418));
            // The lower leg must start at exactly the knee where the stroke above ended, so the
            // two expressions change together.
            Line(p.c, p.X(0.5f + side * 0.38f), p.Y(v + 0.02f - 0.04f * (k - 1)), p.X(0.5f + side * 0.44f),
                 p.Y(v + 0.1f), p.s * 0.022f, Hex(0x1a2418));
        }
    // Mandibles.
    Line(p.c, p.X(0.44f), p.Y(0.16f), p.X(0.4f), p.Y(0.08f), p.s * 0.03f, Hex(0x303020));
    Line(p.c, p.X(0.56f), p.Y(0.16f), p.X(0.6f), p.Y(0.08f), p.s * 0.03f, Hex(0x303020));
    auto shell = [&](float x, float y) {
        return SdEllipse(x, y, p.X(0.5f), p.Y(0.58f), p.s * 0.27f, p.s * 0.32f);
    };
    FillShape(
        p.c, p.X(0.2f), p.Y(0.24f), p.X(0.8f), p.Y(0.92f),
        [&](float x, float y) { return shell(x, y) - p.ow; },
        [&](float, float, float) { return Hex(0x101808); });
    FillShape(p.c, p.X(0.2f), p.Y(0.24f), p.X(0.8f), p.Y(0.92f), shell, [&](float x, float y, float d) {
        Col gold = Hex(0xd0b040);
        // A sine along a diagonal gives slanting bands between 0 and 1, which mix in up to 45%
        // gold for a metallic shimmer.
        float irid = 0.5f + 0.5f * std::sin((x - p.x0) / p.s * 9 + (y - p.y0) / p.s * 6);
        Col k = BlobShade(Mix(p.col, gold, irid * 0.45f), x, y, p.X(0.5f), p.Y(0.55f), p.s * 0.3f, d);
        // The seam between the wing cases replaces the shaded colour outright. The half pixel
        // keeps it about a pixel wide even when s is small.
        if (std::fabs(x - p.X(0.5f)) < p.s * 0.008f + 0.5f) k = Hex(0x101808);
        return k;
    });
    for (auto [u, v] :
         {std::pair{0.4f, 0.5f}, {0.6f, 0.5f}, {0.38f, 0.68f}, {0.62f, 0.68f}, {0.45f, 0.8f}, {0.55f, 0.8f}})
        FillCircle(p.c, p.X(u), p.Y(v), p.s * 0.03f, Hex(0x203010));
    FillEllipse(p.c, p.X(0.5f), p.Y(0.25f), p.s * 0.17f + p.ow, p.s * 0.12f + p.ow, Hex(0x101808));
    FillEllipse(p.c, p.X(0.5f), p.Y(0.25f), p.s * 0.17f, p.s * 0.12f, Hex(0x2a3a20));
    // The lids take a colour close to the head's, since these eyes sit on the dark head and not on
    // the green shell.
    Eye(p.c, p.X(0.41f), p.Y(0.23f), p.s * 0.075f, p.s * 0.075f, Hex(0xff2020), 0, 0.1f, p.closed,
        Hex(0x40503a));
    Eye(p.c, p.X(0.59f), p.Y(0.23f), p.s * 0.075f, p.s * 0.075f, Hex(0xff2020), 0, 0.1f, p.closed,
        Hex(0x40503a));
}

// Flare: a living flame.
void PaintFlare(const EnemyPen& p) {
    // The layers run from the outside in, red, orange and yellow, each painted over the last. They
    // are fixed colours: this painter never reads p.col, so its entry in EnemyColour has no effect
    // on the flame.
    Col layers[3] = {Hex(0xd02808), Hex(0xff8a10), Hex(0xffe060)};
    for (int l = 0; l < 3; l++) {
        float k = 1 - l * 0.24f;
        std::vector<Pt> flame;
        int n = 40;
        for (int i = 0; i < n; i++) {
            float a = i * 2 * kPi / n;
            float r = 0.3f * k;
            float up = std::max(0.f, -std::sin(a));  // upper half stretches into tongues
            // Tongues grow only where up is above zero, and l shifts the wave so the layers
            // flicker differently. In layer 0 the point straight up gets 0.06 and rises by 0.084,
            // while the points at 1.3 and 1.7 pi get about 0.243 and rise by 0.34, so two tall
            // tongues flank a dip.
            float tongue = up * (0.18f + 0.12f * std::sin(a * 5 + l)) * k;
            flame.push_back({p.X(0.5f + (r + tongue * 0.2f) * std::cos(a)),
                             p.Y(0.62f + r * 0.9f * std::sin(a) - tongue * 1.4f)});
        }
        // Only the outermost flame gets an outline; the inner ones are bright cores and should
        // blend into it.
        if (l == 0)
            FillShape(
                p.c, p.X(0.0f), p.Y(0.0f), p.X(1.0f), p.Y(1.0f),
                [&](float x, float y) { return SdPolygon(x, y, flame) - p.ow; },
                [&](float, float, float) { return Hex(0x601000); });
        FillPoly(p.c, flame, layers[l]);
    }
    // The generator starts from the same seed on each call, so the sparks don't jump about between
    // runs.
    Rng rng(7);
    for (int k = 0; k < 8; k++)
        FillCircle(p.c, p.X(rng.Range(0.2f, 0.8f)), p.Y(rng.Range(0.05f, 0.3f)),
                   p.s * rng.Range(0.008f, 0.018f) + 0.5f, Hex(0xffc040));
    Eye(p.c, p.X(0.41f), p.Y(0.58f), p.s * 0.075f, p.s * 0.09f, Hex(0x802000), 0, 0.1f, p.closed,
        Hex(0xff8a10), p.closed ? 0 : -0.5f);
    Eye(p.c, p.X(0.59f), p.Y(0.58f), p.s * 0.075f, p.s * 0.09f, Hex(0x802000), 0, 0.1f, p.closed,
        Hex(0xff8a10), p.closed ? 0 : 0.5f);
    FillEllipse(p.c, p.X(0.5f), p.Y(0.75f), p.s * 0.06f, p.s * 0.035f, Hex(0x702000));
}

// Drone: a floating robot with a red lens.
void PaintDrone(const EnemyPen& p) {
    // The side pods and their blue glow come before the hull, which overlaps their inner edges.
    for (int side = -1; side <= 1; side += 2) {
        FillEllipse(p.c, p.X(0.5f + side * 0.36f), p.Y(0.52f), p.s * 0.08f + p.ow, p.s * 0.15f + p.ow,
                    Hex(0x202830));
        FillShape(
            p.c, p.X(0.5f + side * 0.36f - 0.08f), p.Y(0.37f), p.X(0.5f + side * 0.36f + 0.08f), p.Y(0.67f),
            [&](float x, float y) {
                return SdEllipse(x, y, p.X(0.5f + side * 0.36f), p.Y(0.52f), p.s * 0.08f, p.s * 0.15f);
            },
            [&](float x, float y, float d) {
                return BlobShade(p.col * 0.8f, x, y, p.X(0.5f + side * 0.36f), p.Y(0.52f), p.s * 0.1f, d);
            });
        Glow(p.c, p.X(0.5f + side * 0.36f), p.Y(0.7f), p.s * 0.07f, Hex(0x40a0ff), 1.5f);
    }
    Line(p.c, p.X(0.5f), p.Y(0.22f), p.X(0.5f), p.Y(0.08f), p.s * 0.02f + 0.5f, Hex(0x404850));
    Glow(p.c, p.X(0.5f), p.Y(0.07f), p.s * 0.06f, Hex(0xff3030), 2);
    FillCircle(p.c, p.X(0.5f), p.Y(0.07f), p.s * 0.025f, Hex(0xff6060));
    FillCircle(p.c, p.X(0.5f), p.Y(0.52f), p.s * 0.3f + p.ow, Hex(0x202830));
    Sphere(p.c, p.X(0.5f), p.Y(0.52f), p.s * 0.3f, p.col);
    Ring(p.c, p.X(0.5f), p.Y(0.52f), p.s * 0.24f, p.s * 0.012f + 0.4f, p.col * 0.45f);
    Line(p.c, p.X(0.22f), p.Y(0.62f), p.X(0.78f), p.Y(0.62f), p.s * 0.01f + 0.4f, p.col * 0.5f);
    FillCircle(p.c, p.X(0.5f), p.Y(0.48f), p.s * 0.17f, Hex(0x303840));
    FillCircle(p.c, p.X(0.5f), p.Y(0.48f), p.s * 0.14f, Hex(0x181c20));
    // The drone has no eyelid and doesn't use Eye. Asleep, its lens is a grey disc crossed by a
    // dull red line; awake, it gets a glow, a shaded lens, a pupil and a glint, in that order.
    if (p.closed) {
        FillCircle(p.c, p.X(0.5f), p.Y(0.48f), p.s * 0.12f, Hex(0x404850));
        Line(p.c, p.X(0.39f), p.Y(0.48f), p.X(0.61f), p.Y(0.48f), p.s * 0.02f, Hex(0x800000));
    } else {
        Glow(p.c, p.X(0.5f), p.Y(0.48f), p.s * 0.2f, Hex(0xff2010), 0.8f);
        FillShape(
            p.c, p.X(0.38f), p.Y(0.36f), p.X(0.62f), p.Y(0.6f),
            [&](float x, float y) { return SdCircle(x, y, p.X(0.5f), p.Y(0.48f), p.s * 0.11f); },
            [&](float x, float y, float) {
                // The lens goes from orange in the middle to deep red at its edge, where d reaches
                // 1.
                float d = std::hypot(x - p.X(0.5f), y - p.Y(0.48f)) / (p.s * 0.11f);
                return Mix(Hex(0xffa060), Hex(0xc01008), d);
            });
        FillCircle(p.c, p.X(0.5f), p.Y(0.5f), p.s * 0.045f, Hex(0x200404));
        FillCircle(p.c, p.X(0.46f), p.Y(0.44f), p.s * 0.025f, Grey(1));
    }
    for (int k = 0; k < 3; k++)
        FillRoundRect(p.c, p.X(0.42f + k * 0.06f), p.Y(0.7f), p.X(0.46f + k * 0.06f), p.Y(0.76f),
                      p.s * 0.008f, Hex(0x303840));
}

// Overseer: a hooded wraith with five eyes.
void PaintOverseer(const EnemyPen& p) {
    // The outline starts at the tip of the hood, runs down the right side, along the ragged hem
    // and up the left. Each point has a partner mirrored about 0.5, so move them in pairs to keep
    // the cloak even.
    std::vector<Pt> cloak = {{p.X(0.5f), p.Y(0.08f)},  {p.X(0.7f), p.Y(0.2f)},   {p.X(0.78f), p.Y(0.5f)},
                             {p.X(0.9f), p.Y(0.92f)},  {p.X(0.78f), p.Y(0.84f)}, {p.X(0.68f), p.Y(0.95f)},
                             {p.X(0.58f), p.Y(0.86f)}, {p.X(0.5f), p.Y(0.96f)},  {p.X(0.42f), p.Y(0.86f)},
                             {p.X(0.32f), p.Y(0.95f)}, {p.X(0.22f), p.Y(0.84f)}, {p.X(0.1f), p.Y(0.92f)},
                             {p.X(0.22f), p.Y(0.5f)},  {p.X(0.3f), p.Y(0.2f)}};
    FillShape(
        p.c, p.X(0.05f), p.Y(0.03f), p.X(0.95f), p.Y(0.98f),
        [&](float x, float y) { return SdPolygon(x, y, cloak) - p.ow; },
        [&](float, float, float) { return p.col * 0.3f; });
    FillShape(
        p.c, p.X(0.05f), p.Y(0.03f), p.X(0.95f), p.Y(0.98f),
        [&](float x, float y) { return SdPolygon(x, y, cloak); },
        [&](float x, float y, float) {
            // A sine over x makes just under five vertical folds, changing the brightness between
            // 0.8 and 1.05, while t darkens the cloth towards the hem.
            float fold = 0.5f + 0.5f * std::sin((x - p.x0) / p.s * 30);
            float t = (y - p.y0) / p.s;
            return Mix(p.col * 1.1f, p.col * 0.45f, t * 0.7f) * (0.8f + 0.25f * fold);
        });
    FillEllipse(p.c, p.X(0.5f), p.Y(0.42f), p.s * 0.19f, p.s * 0.22f, Hex(0x1a0828));
    FillEllipse(p.c, p.X(0.5f), p.Y(0.44f), p.s * 0.15f, p.s * 0.18f, Hex(0x2a1040));
    Col iris = Hex(0xff40c0);
    // One large eye is ringed by four small ones whose looks point in towards the middle of the
    // face. The lids use a dark purple near the hood's shadow instead of the cloak's colour.
    Eye(p.c, p.X(0.5f), p.Y(0.4f), p.s * 0.075f, p.s * 0.075f, iris, 0, 0.3f, p.closed, Hex(0x3a1850));
    Eye(p.c, p.X(0.4f), p.Y(0.32f), p.s * 0.045f, p.s * 0.045f, iris, 0.3f, 0.3f, p.closed, Hex(0x3a1850));
    Eye(p.c, p.X(0.6f), p.Y(0.32f), p.s * 0.045f, p.s * 0.045f, iris, -0.3f, 0.3f, p.closed, Hex(0x3a1850));
    Eye(p.c, p.X(0.42f), p.Y(0.52f), p.s * 0.04f, p.s * 0.04f, iris, 0.3f, -0.2f, p.closed, Hex(0x3a1850));
    Eye(p.c, p.X(0.58f), p.Y(0.52f), p.s * 0.04f, p.s * 0.04f, iris, -0.3f, -0.2f, p.closed, Hex(0x3a1850));
    // Orbs that circle it.
    for (auto [u, v] : {std::pair{0.14f, 0.3f}, {0.86f, 0.3f}, {0.18f, 0.62f}, {0.82f, 0.62f}}) {
        Glow(p.c, p.X(u), p.Y(v), p.s * 0.06f, Hex(0xc060ff), 1.4f);
        FillCircle(p.c, p.X(u), p.Y(v), p.s * 0.022f, Hex(0xf0c0ff));
    }
}

}  // namespace

Col EnemyColour(int i) {
    // For indices 0 to 9 each colour belongs to the painter at the same place in kPainters, so
    // reorder the two tables together.
    static const uint32_t cols[10] = {0x48c850, 0xa050d0, 0xd83838, 0x3848a8, 0xa07850,
                                      0x60d8f0, 0x50a040, 0xff9020, 0x98a8b8, 0x8a40c0};
    // In C++ the remainder of a negative number is negative, so ten is added and the remainder
    // taken again: 13 gives 3, and -3 gives 7. The index can't leave the table.
    return Hex(cols[((i % 10) + 10) % 10]);
}

void DrawEnemy(Canvas& c, int index, float x0, float y0, float s, bool closed) {
    // The order also decides the picture names, since MakeSprites calls the painter at place i for
    // Eye(i + 1).bmp.
    static void (*const kPainters[10])(const EnemyPen&) = {
        PaintGloop, PaintSpike,  PaintSquidge, PaintFlapper, PaintRocko,
        PaintJelly, PaintBeetle, PaintFlare,   PaintDrone,   PaintOverseer};
    Col col = EnemyColour(index);
    // The values follow the order of EnemyPen's fields, so the two must change together. The
    // outline is a quarter as bright as the body; its width is about 6.4 pixels at s = 480 and
    // still nearly 1 at s = 32.
    const EnemyPen pen{c, x0, y0, s, col, col * 0.25f, s * 0.012f + 0.6f, closed};
    const int k = index % 10;
    kPainters[k < 0 ? 9 : k](pen);  // a negative index is the last painter's
}

// ---- Bix ---------------------------------------------------------------------------
void DrawBix(Canvas& c, float x0, float y0, float u, int dir, int mode, int phase) {
    // Only the left view is mirrored: X turns x into 32 - x, so one set of side numbers, written
    // for facing right, serves both directions. An eye at 20.5 lands at 11.5 when he faces left.
    bool flip = dir == BIX_LEFT;
    auto X = [&](float x) { return x0 + (flip ? 32 - x : x) * u; };
    auto Y = [&](float y) { return y0 + y * u; };
    bool side = dir == BIX_RIGHT || dir == BIX_LEFT;
    // Any mode other than these two is drawn as plain walking. Walking uses phases 0 to 2, with 1
    // as the neutral pose, while idle tells its little story over phases 0 to 4.
    bool blast = mode == BIX_BLAST, idle = mode == BIX_IDLE;
    Col body = blast ? Hex(0xffd040) : Hex(0x26b8c8);
    Col belly = blast ? Hex(0xfff0b0) : Hex(0x9af0f0);
    Col dark = blast ? Hex(0x803000) : Hex(0x0a3a48);
    // On the two stepping phases the body rises by 0.6 units. Face, hands and antenna are placed
    // from cy or bob and rise with it; the feet have fixed rows and stay on the ground.
    float bob = (!idle && phase != 1) ? -0.6f : 0;
    float cx = 16, cy = 16.5f + bob, rx = 10.5f, ry = 10.2f;
    if (idle && phase == 1) rx += 1.2f, ry -= 0.6f;  // cheeks puffed
    if (idle && phase == 2) ry += 0.6f, cy -= 0.4f;  // stretched for the burp
    // The seed depends on direction, phase and mode, so each frame has its own sparks and gets the
    // same ones whenever it is redrawn.
    Rng rng(uint32_t(dir * 31 + phase * 7 + mode * 101 + 5));
    if (blast) {
        // The charged aura.
        Glow(c, X(cx), Y(cy), 16 * u, Hex(0xff40c0), 0.9f);
        Ring(c, X(cx), Y(cy), (rx + 2.2f + 0.5f * (phase % 2)) * u, 1.0f * u, Hex(0xff80e0), 0.8f);
    }
    // Feet.
    float s = (idle || dir == BIX_UP || dir == BIX_DOWN) ? 0 : float(phase - 1);
    // Seen from the side the feet swing against each other with s = -1, 0, 1: they stand at 9.3
    // and 22.7 in phase 0, at 12.5 and 19.5 in phase 1, and almost together at 15.7 and 16.3 in
    // phase 2.
    float f1x = side ? 12.5f + 3.2f * s : 11.5f, f2x = side ? 19.5f - 3.2f * s : 20.5f;
    float f1y = 27.2f, f2y = 27.2f;
    // From the front or back a stride can't be seen, so walking is shown by lifting one foot in
    // phase 0 and the other in phase 2.
    if (!side && !idle) {
        f1y += phase == 0 ? -1.3f : 0.f;
        f2y += phase == 2 ? -1.3f : 0.f;
    }
    if (side && !idle) {
        if (phase == 0) f1y -= 1.0f;
        if (phase == 2) f2y -= 1.0f;
    }
    for (auto [fx, fy] : {std::pair{f1x, f1y}, std::pair{f2x, f2y}}) {
        FillEllipse(c, X(fx), Y(fy), 3.8f * u, 2.6f * u, dark);
        FillEllipse(c, X(fx), Y(fy - 0.3f), 3.0f * u, 1.8f * u, blast ? Hex(0xff8030) : Hex(0xf08030));
    }
    // Antenna.
    float ax = side ? 13 : 16, sway = idle ? (phase - 2) * 0.8f : 0;
    float tipX = side ? 10.5f + sway : 16 + sway, tipY = 2.6f + bob;
    // A thick dark stroke under a thin coloured one gives the stalk its outline. It starts 1.5
    // units inside the body, which is painted later and hides the root.
    Line(c, X(ax), Y(cy - ry + 1.5f), X(tipX), Y(tipY + 1), 1.6f * u, dark);
    Line(c, X(ax), Y(cy - ry + 1.5f), X(tipX), Y(tipY + 1), 0.8f * u, body * 0.9f);
    Glow(c, X(tipX), Y(tipY), 4.0f * u, blast ? Hex(0xff60ff) : Hex(0xffe060), 0.7f);
    FillCircle(c, X(tipX), Y(tipY), 2.1f * u, dark);
    FillCircle(c, X(tipX), Y(tipY), 1.5f * u, blast ? Hex(0xffd0ff) : Hex(0xffe870));
    // Body with outline, light from the top left.
    FillEllipse(c, X(cx), Y(cy), (rx + 1.1f) * u, (ry + 1.1f) * u, dark);
    // The box reaches two pixels beyond the ellipse on each side, leaving room for its edge.
    FillShape(
        c, X(cx) - rx * u - 2, Y(cy) - ry * u - 2, X(cx) + rx * u + 2, Y(cy) + ry * u + 2,
        [&](float x, float y) { return SdEllipse(x, y, X(cx), Y(cy), rx * u, ry * u); },
        [&](float x, float y, float d) {
            // x and y are divided by their own radii, so the light still runs evenly over the body
            // when it is puffed or stretched.
            float nx = (x - X(cx)) / (rx * u), ny = (y - Y(cy)) / (ry * u);
            float lit = Clamp01(0.8f - 0.45f * nx - 0.6f * ny);
            Col k = body * (0.55f + 0.6f * lit);
            return Mix(k, body * 0.5f, Smooth(-1.4f * u, 0, d));
        });
    // Belly (front or side).
    if (dir == BIX_DOWN) FillEllipse(c, X(16), Y(cy + 4.5f), 6 * u, 4.2f * u, belly, 0.8f);
    if (side) FillEllipse(c, X(19.5f), Y(cy + 4), 5 * u, 4 * u, belly, 0.7f);
    if (dir == BIX_UP) {
        // The back: a darker stripe and two spots.
        FillEllipse(c, X(16), Y(cy - 1), 2.2f * u, 7.5f * u, body * 0.7f);
        FillCircle(c, X(12), Y(cy + 3), 1.6f * u, body * 0.75f);
        FillCircle(c, X(20), Y(cy + 3), 1.6f * u, body * 0.75f);
    }
    FillEllipse(c, X(cx - 4), Y(cy - 5.5f), 3 * u, 1.8f * u, Mix(body, Grey(1), 0.6f), 0.8f);
    // Hands.
    float hs = (!idle && !side) ? (phase == 0 ? -1.2f : phase == 2 ? 1.2f : 0.f) : 0;
    if (!side) {
        // The hands are placed from rx, so they move outwards when the cheeks puff. One takes +hs
        // and the other -hs, so they swing in opposite directions.
        FillCircle(c, X(cx - rx - 0.4f), Y(cy + 2 + hs), 2.2f * u, dark);
        FillCircle(c, X(cx - rx - 0.4f), Y(cy + 2 + hs), 1.5f * u, body);
        FillCircle(c, X(cx + rx + 0.4f), Y(cy + 2 - hs), 2.2f * u, dark);
        FillCircle(c, X(cx + rx + 0.4f), Y(cy + 2 - hs), 1.5f * u, body);
    } else {
        // The side view has a single arm, which swings against the first foot: at 17.5 in phase 0,
        // when that foot is at 9.3, and at 12.5 in phase 2.
        float hx = 15 - 2.5f * s;
        FillCircle(c, X(hx), Y(cy + 3.5f), 2.2f * u, dark);
        FillCircle(c, X(hx), Y(cy + 3.5f), 1.5f * u, body * 0.85f);
    }
    // Face.
    Col iris = blast ? Hex(0xff2080) : Hex(0x203040);
    // While idle he opens his eyes only in phases 2 and 3, for the burp and its bubble.
    bool eyesShut = idle && (phase == 0 || phase == 1 || phase == 4);
    // Draws one eye in grid units. It is local because it needs the mirroring of X as well as the
    // mode and phase.
    auto face = [&](float ex, float ey, float erx, float ery, float lx, float ly) {
        if (eyesShut) {
            // A shut eye is two strokes meeting in the middle. In phase 1 the middle is 0.8 above
            // the ends, as if squeezed by the puffed cheeks; in the other phases it is 0.4 below
            // them, a relaxed lid.
            Line(c, X(ex - erx), Y(ey + (phase == 1 ? 0.f : 0.4f)), X(ex),
                 Y(ey - (phase == 1 ? 0.8f : -0.8f)), 1.1f * u, dark);
            Line(c, X(ex), Y(ey - (phase == 1 ? 0.8f : -0.8f)), X(ex + erx),
                 Y(ey + (phase == 1 ? 0.f : 0.4f)), 1.1f * u, dark);
            return;
        }
        float ol = 0.8f * u;
        FillEllipse(c, X(ex), Y(ey), erx * u + ol, ery * u + ol, dark);
        FillEllipse(c, X(ex), Y(ey), erx * u, ery * u, Grey(1));
        float pr = std::min(erx, ery) * 0.55f;
        float px = ex + (flip ? -lx : lx) * (erx - pr), py = ey + ly * (ery - pr);
        FillCircle(c, X(px), Y(py), pr * u, iris);
        // This offset is added after X has done its mirroring, so the glint stays at the upper
        // left whichever way he faces.
        FillCircle(c, X(px) - 0.5f * u, Y(py) - 0.6f * u, pr * 0.4f * u, Grey(1));
        if (blast)
            Line(c, X(ex - erx - 0.5f), Y(ey - ery - 0.3f), X(ex + erx), Y(ey - ery + 1.4f), 1.3f * u, dark);
    };
    if (side) {
        face(20.5f, cy - 3, 3.4f, 4.0f, 0.7f, 0.1f);
        // Mouth at the front.
        if (idle && phase == 2) {
            FillEllipse(c, X(23.5f), Y(cy + 3), 2.6f * u, 2.8f * u, Hex(0x601020));
            FillEllipse(c, X(23.5f), Y(cy + 4.2f), 1.6f * u, 1.1f * u, Hex(0xf06080));
        } else if (idle && phase == 3) {
            FillCircle(c, X(24), Y(cy + 3), 1.2f * u, Hex(0x601020));
        } else if (blast) {
            FillEllipse(c, X(23), Y(cy + 3), 3 * u, 2 * u, Hex(0x601020));
            // The rectangle needs its left edge first, and mirroring swaps the edges. The teeth
            // cover 21 to 25; facing left, X(25) is at 7 and X(21) at 11, so 25 becomes the
            // starting point and 4 units are added in either case.
            FillRect(c, int(X(flip ? 25 : 21)), int(Y(cy + 1.3f)), int(X(flip ? 25 : 21) + 4 * u),
                     int(Y(cy + 2.2f)), Grey(1));
        } else {
            Line(c, X(21.5f), Y(cy + 2.5f), X(24.5f), Y(cy + 3.8f), 1.1f * u, dark);
            Line(c, X(24.5f), Y(cy + 3.8f), X(26), Y(cy + 2.2f), 1.1f * u, dark);
        }
    } else if (dir == BIX_DOWN) {
        face(12.5f, cy - 3, 3.0f, 3.7f, 0.1f, 0.5f);
        face(19.5f, cy - 3, 3.0f, 3.7f, -0.1f, 0.5f);
        if (idle && phase == 2) {
            FillEllipse(c, X(16), Y(cy + 3.5f), 3.2f * u, 2.8f * u, Hex(0x601020));
            FillEllipse(c, X(16), Y(cy + 4.6f), 2 * u, 1.2f * u, Hex(0xf06080));
        } else if (idle && phase == 3) {
            FillCircle(c, X(16), Y(cy + 3.5f), 1.3f * u, Hex(0x601020));
        } else if (blast) {
            FillEllipse(c, X(16), Y(cy + 3.5f), 4 * u, 2.2f * u, Hex(0x601020));
            FillRect(c, int(X(13)), int(Y(cy + 1.7f)), int(X(19)), int(Y(cy + 2.6f)), Grey(1));
        } else {
            Line(c, X(12.5f), Y(cy + 2.5f), X(16), Y(cy + 4.5f), 1.1f * u, dark);
            Line(c, X(16), Y(cy + 4.5f), X(19.5f), Y(cy + 2.5f), 1.1f * u, dark);
        }
    }
    if (blast) {
        // Sparks crackle around the charged body.
        for (int k = 0; k < 4; k++) {
            // Each spark is a bent line through three points at radii 12.5, 14 and 15.5. The
            // middle point is turned 0.25 one way and the last 0.1 the other, which makes the
            // kink.
            float a = rng.Range(0, 2 * kPi), r0 = 12.5f, r1 = 15.5f;
            float ax0 = cx + r0 * std::cos(a), ay0 = cy + r0 * std::sin(a);
            float mx = cx + (r0 + 1.5f) * std::cos(a + 0.25f), my = cy + (r0 + 1.5f) * std::sin(a + 0.25f);
            float bx = cx + r1 * std::cos(a - 0.1f), by = cy + r1 * std::sin(a - 0.1f);
            Line(c, X(ax0), Y(ay0), X(mx), Y(my), 1.0f * u, Hex(0xfff0ff));
            Line(c, X(mx), Y(my), X(bx), Y(by), 1.0f * u, Hex(0xfff0ff));
        }
    }
    if (idle && (phase == 2 || phase == 3)) {
        // The burp bubble.
        float bx = side ? 27 : 24, by = phase == 2 ? 9.f : 5.f, br = phase == 2 ? 2.2f : 3.4f;
        if (dir == BIX_UP) bx = 22;
        // Between phases 2 and 3 the bubble rises from row 9 to row 5 and grows from radius 2.2 to
        // 3.4. Its glint is again offset in pixels, after the mirroring.
        Ring(c, X(bx), Y(by), br * u, 0.9f * u, Hex(0xd0ffff));
        FillCircle(c, X(bx) - br * 0.35f * u, Y(by) - br * 0.35f * u, 0.7f * u, Grey(1));
    }
    if (idle && phase == 4) {
        float bx = side ? 27 : 24, by = 4;
        for (int k = 0; k < 4; k++) {
            // The bubble has popped: four short strokes, a quarter turn apart and slightly tilted,
            // run from 1 to 2.6 units out from an empty centre.
            float a = k * kPi / 2 + 0.4f;
            Line(c, X(bx + std::cos(a)), Y(by + std::sin(a)), X(bx + 2.6f * std::cos(a)),
                 Y(by + 2.6f * std::sin(a)), 0.8f * u, Hex(0xd0ffff));
        }
    }
}

// ---- items ---------------------------------------------------------------------------
void DrawOrb(Canvas& c, float cx, float cy, float r) {
    Glow(c, cx, cy, r * 1.35f, Hex(0x30c0ff), 0.9f);
    FillShape(
        c, cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](float x, float y, float) {
            float d = std::hypot(x - cx, y - cy) / r;
            // The colour goes from white at the centre to cyan at 0.55 of the radius, then to deep
            // blue at the rim; the second blend takes over just where the first ends.
            Col col = Mix(Hex(0xffffff), Hex(0x60f0ff), Smooth(0.0f, 0.55f, d));
            col = Mix(col, Hex(0x1080d0), Smooth(0.55f, 1.0f, d));
            // A swirl of brighter light inside.
            float a = std::atan2(y - cy, x - cx);
            // The factor 3 gives three arms, and d * 9 winds them round as they go outwards. It
            // must stay a whole number: the angle jumps by a full turn at the left side, and only
            // whole multiples hide that seam.
            float swirl = 0.5f + 0.5f * std::sin(a * 3 + d * 9);
            // The swirl is weighted by 1 - d, so it fades out before the rim and leaves the edge
            // colour alone.
            return col + Grey(0.12f * swirl * (1 - d));
        });
    FillEllipse(c, cx - r * 0.35f, cy - r * 0.42f, r * 0.28f, r * 0.16f, Grey(1), 0.85f);
}

void DrawCanister(Canvas& c, float cx, float cy, float h) {
    float w = h * 0.52f, top = cy - h / 2, bottom = cy + h / 2;
    float x0 = cx - w / 2, x1 = cx + w / 2;
    Glow(c, cx, cy, h * 0.62f, Hex(0x40ff60), 0.45f);
    auto cyl = [&](float x, Col base) {
        // t runs from -1 to 1 across the can, and the square root below gives the brightness of a
        // round surface. The caps stick out by 0.04 w, where t reaches 1.08, so the max is needed
        // to keep a negative number out of the root.
        float t = (x - x0) / w * 2 - 1;
        float lit = std::sqrt(std::max(0.f, 1 - t * t));
        // A narrow highlight left of the middle: it peaks at t = -0.45 and is gone a third of a
        // unit to either side.
        float spec = std::pow(Clamp01(1 - std::fabs(t + 0.45f) * 3), 3.f);
        return base * (0.35f + 0.75f * lit) + Grey(spec * 0.55f);
    };
    float capH = h * 0.14f;
    // Body: the glass window with glowing liquid, between two metal caps.
    FillShape(
        c, x0, top + capH * 0.6f, x1, bottom - capH * 0.6f,
        [&](float x, float y) { return SdBox(x, y, cx, cy, w / 2, h / 2 - capH * 0.6f, w * 0.05f); },
        [&](float x, float y, float) {
            // The liquid's surface is 30% down from the top, and rows below it are bright green.
            // For the sprite, h = 380 and cy = 270 put the top at 80 and the surface at 194.
            float level = top + h * 0.3f;
            Col liquid = y > level ? Hex(0x40ff50) : Hex(0x206040);
            // The picture is divided into small squares 0.03 h wide, and the few whose hash
            // exceeds 0.93 are lightened, which scatters bubbles at fixed places.
            float bub = Hash01(int(x / (h * 0.03f)), int(y / (h * 0.03f)), 3) > 0.93f ? 0.3f : 0;
            return cyl(x, liquid) + Grey(bub);
        });
    for (float yy : {top, bottom - capH}) {
        FillShape(
            c, x0 - w * 0.04f, yy, x1 + w * 0.04f, yy + capH,
            [&](float x, float y) {
                return SdBox(x, y, cx, yy + capH / 2, w / 2 + w * 0.04f, capH / 2, w * 0.06f);
            },
            [&](float x, float y, float) {
                Col m = cyl(x, Hex(0xa8b0b8));
                // The remainder restarts three times over the cap's height, so a thin dark groove
                // appears at the top of each third.
                if (std::fmod(y - yy, capH / 3) < capH * 0.08f) m = m * 0.6f;
                return m;
            });
    }
    // Label with a bolt.
    float ly0 = cy - h * 0.12f, ly1 = cy + h * 0.2f;
    // The label passes through cyl too, so its shading curves round the can in line with the glass
    // and the metal.
    FillShape(
        c, x0, ly0, x1, ly1,
        [&](float x, float y) { return SdBox(x, y, cx, (ly0 + ly1) / 2, w / 2, (ly1 - ly0) / 2, 0); },
        [&](float x, float, float) { return cyl(x, Hex(0xf0c020)); });
    // The bolt is centred on the label and reaches bs up and down, so it fills 84% of the label's
    // height.
    float bs = (ly1 - ly0) * 0.42f, by = (ly0 + ly1) / 2;
    std::vector<Pt> bolt = {{cx + bs * 0.15f, by - bs},        {cx - bs * 0.5f, by + bs * 0.1f},
                            {cx - bs * 0.02f, by + bs * 0.1f}, {cx - bs * 0.2f, by + bs},
                            {cx + bs * 0.5f, by - bs * 0.15f}, {cx + bs * 0.02f, by - bs * 0.15f}};
    FillPoly(c, bolt, Hex(0x301808));
    // Handle on top.
    Ring(c, cx, top - h * 0.02f, w * 0.22f, h * 0.025f, Hex(0x707880));
    // Both rows are cut to whole pixels and one is added to the second, so the line under the cap
    // never shrinks to nothing.
    FillRect(c, int(x0), int(top + capH * 0.9f), int(x1), int(top + capH * 0.9f) + 1, Grey(0.2f));
}

void MakeSprites(const ArtData&, std::vector<Picture>& out) {
    for (int i = 0; i < 10; i++) {
        Canvas c(512, 512);
        // A square of 480 at 16, 16 leaves an equal margin of 16 on all sides of the canvas.
        DrawEnemy(c, i, 16, 16, 480);
        AddPicture(out, "Eye" + std::to_string(i + 1) + ".bmp", c, PG_SPRITE, 6);
    }
    {
        Canvas c(512, 512);
        // The glow reaches 1.35 times the radius, 202.5 pixels, and so stays within the 256
        // available on each side.
        DrawOrb(c, 256, 256, 150);
        // The pellet is blended over the view: any non-black pixel halves what
        // lies behind it, so the faint rim of the glow is cut off.
        AddPicture(out, "Cell.bmp", c, PG_SPRITE, 40);
    }
    {
        Canvas c(512, 512);
        // The can is centred 14 pixels below the middle, leaving room for the handle: the can's
        // top is at 80, and the ring rises above it to roughly row 20 to 30.
        DrawCanister(c, 256, 270, 380);
        AddPicture(out, "RadCan.bmp", c, PG_SPRITE, 40);
    }
}
