// The picture of the playing state, drawn from its scene: the first-person
// view with its tunnel effects, or the overhead map; the blast display and
// the minimap.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/random.h"
#include "levels/levels.h"
#include "platform/platform.h"
#include "state/globals.h"
#include "view3d/shade.h"
#include "view3d/view_internal.h"

namespace {

void CopyWhole(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t useColorKey) {
    if (!dst || !src) return;
    const Rect rect{0, 0, src->width, src->height};
    BltFast(dst, x, y, src, &rect, useColorKey);
}

// One row of a cell picture over its floor picture (black cells let the
// floor through when the cells are colour-keyed).
void CombineRow(uint16_t* d, const uint16_t* f, const uint16_t* c, int32_t w, bool keyed) {
    if (!keyed) {
        std::memcpy(d, c, static_cast<size_t>(w) * 2);
        return;
    }
    int32_t i = 0;
#if defined(__SSE2__)
    // Where a cell is black it is 0, so the floor under it can be ORed in.
    const auto group = [d, f, c](int32_t at) {
        const __m128i cell = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + at));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + at));
        const __m128i black = _mm_cmpeq_epi16(cell, _mm_setzero_si128());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), _mm_or_si128(_mm_and_si128(black, under), cell));
    };
    for (; i + 16 <= w; i += 16) {
        group(i);
        group(i + 8);
    }
    for (; i + 8 <= w; i += 8) group(i);
#endif
    for (; i < w; ++i) {
        const uint16_t p = c[i];
        d[i] = p != 0 ? p : f[i];
    }
}

inline const uint16_t* SurfaceRow(const Surface* s, int32_t y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(s->pixels) +
                                             static_cast<intptr_t>(y) * s->pitch);
}
inline uint16_t* SurfaceRow(Surface* s, int32_t y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                       static_cast<intptr_t>(y) * s->pitch);
}

// A floor picture and its cell picture of the same size that can be drawn
// in one pass at (x, y) of dst, instead of two copies.
bool PicturesFit(Surface* dst, int32_t x, int32_t y, Surface* floor, Surface* cells) {
    return dst && floor && cells && dst->pixels && floor->pixels && cells->pixels && dst != floor &&
           dst != cells && floor != cells && dst != gPrimarySurface && floor->width == cells->width &&
           floor->height == cells->height && x >= 0 && y >= 0 && x + floor->width <= dst->width &&
           y + floor->height <= dst->height;
}

// The overhead map's floor picture with its cell picture over it (black
// cells let the floor through), in one pass instead of two copies.  Pictures
// that do not fit that pass are copied one after the other as usual.
void DrawMapPictures(Surface* dst, Surface* floor, Surface* cells) {
    if (!PicturesFit(dst, 0, 0, floor, cells)) {
        CopyWhole(dst, 0, 0, floor, 0);
        CopyWhole(dst, 0, 0, cells, 1);
        return;
    }
    for (int32_t y = 0; y < floor->height; ++y)
        CombineRow(SurfaceRow(dst, y), SurfaceRow(floor, y), SurfaceRow(cells, y), floor->width,
                   cells->colorKey != 0);
}

// The minimap's frame is drawn whole and the floor then covers its middle;
// where every picture fits, the three are drawn in one pass instead, the
// frame only around the floor.  That pass comes after the blast icons, so
// none of them may fall on the frame.  Looked at with the back buffer
// locked, where the frame would be drawn.
bool MiniMapInOnePass(const Scene& scene) {
    const BitmapImage& frame = gMiniMapFrame;
    Surface* floor = scene.miniFloor;
    if (!scene.miniMap || !gBackSurface || gBackBufferPixels != gBackSurface->pixels ||
        gBackBufferPitch != gBackSurface->pitch || !(frame.attr & IMAGE_LOADED) || !frame.pixels ||
        !PicturesFit(gBackSurface, kMiniMapX, kMiniMapY, floor, scene.miniCells))
        return false;
    // The frame as DrawImageOnScreen draws it: inside the view, whole pairs.
    const int32_t left = frame.x, top = frame.y, right = frame.x + (frame.width & ~1),
                  bottom = frame.y + frame.height;
    if (left < 0 || top < 0 || frame.x + frame.width > VIEW_WIDTH || bottom > VIEW_HEIGHT ||
        right > gBackSurface->width || bottom > gBackSurface->height)
        return false;
    if (kMiniMapX < left || kMiniMapY < top || kMiniMapX + floor->width > right ||
        kMiniMapY + floor->height > bottom)
        return false;
    if (scene.blasts > 0) {
        const int32_t iconsRight = 83 + 35 * (scene.blasts - 1) + scene.blastIcon.width;
        const int32_t iconsBottom = 445 + scene.blastIcon.height;
        if (83 < right && iconsRight > left && 445 < bottom && iconsBottom > top) return false;
    }
    return true;
}

// What of the view the minimap's frame covers when it is drawn in one
// pass: a corner from its left edge to the view's right edge and from the
// top.  Nothing is hidden for a frame placed otherwise.
HiddenCorner CornerUnderMiniMap() {
    const BitmapImage& frame = gMiniMapFrame;
    if (frame.y != 0 || (frame.x & 1) || frame.x + (frame.width & ~1) < VIEW_WIDTH) return kNothingHidden;
    return HiddenCorner{frame.x / 2, frame.height};
}

// The pass MiniMapInOnePass allows.
void DrawMiniMapInOnePass(const Scene& scene) {
    const BitmapImage& frame = gMiniMapFrame;
    Surface* floor = scene.miniFloor;
    Surface* cells = scene.miniCells;
    const int32_t copied = frame.width & ~1;
    const int32_t leftPart = kMiniMapX - frame.x, rightPart = copied - leftPart - floor->width;
    for (int32_t row = 0; row < frame.height; ++row) {
        const int32_t y = frame.y + row;
        uint16_t* d = SurfaceRow(gBackSurface, y) + frame.x;
        const uint16_t* f = frame.pixels + static_cast<intptr_t>(row) * frame.width;
        if (y < kMiniMapY || y >= kMiniMapY + floor->height) {
            std::memcpy(d, f, static_cast<size_t>(copied) * 2);
            continue;
        }
        std::memcpy(d, f, static_cast<size_t>(leftPart) * 2);
        CombineRow(d + leftPart, SurfaceRow(floor, y - kMiniMapY), SurfaceRow(cells, y - kMiniMapY),
                   floor->width, cells->colorKey != 0);
        std::memcpy(d + leftPart + floor->width, f + leftPart + floor->width,
                    static_cast<size_t>(rightPart) * 2);
    }
}

// A scene's Bob, colour-keyed, at (x, y) of the back surface.
void DrawSceneBobAt(const SceneBob& bob, int32_t x, int32_t y) {
    if (!bob.image || !gBackSurface) return;
    const Rect source = {0, 0, bob.width, bob.height};
    BltFast(gBackSurface, x, y, bob.image, &source, 1);
}
void DrawSceneBob(const SceneBob& bob) { DrawSceneBobAt(bob, bob.x, bob.y); }

void DrawBlastIcons(const Scene& scene, int32_t x0, int32_t y) {
    for (int32_t i = 0; i < scene.blasts; ++i) DrawSceneBobAt(scene.blastIcon, x0 + 35 * i, y);
}

// Images are drawn unclipped, so only one that lies inside the picture is
// drawn; at (x, y), or where the image itself says.
void DrawImageOnScreen(const BitmapImage& image, int32_t x, int32_t y, int32_t transparent) {
    if (!gBackBufferPixels || x < 0 || y < 0 || x + image.width > VIEW_WIDTH ||
        y + image.height > VIEW_HEIGHT)
        return;
    BitmapImage placed = image;
    placed.x = x;
    placed.y = y;
    DrawBitmapImage(&placed, gBackBufferPixels, gBackBufferPitch, transparent);
}
void DrawImageOnScreen(const BitmapImage& image, int32_t transparent) {
    DrawImageOnScreen(image, image.x, image.y, transparent);
}

}  // namespace

void DrawStatic(const Scene& scene) {
    if (gBackSurface) FillSurface(gBackSurface, 0, 0, 0);
    LockBackBuffer();
    const uint16_t white = scene.pixel555 ? 0x7FFF : 0xFFDF;
    // The game's generator, run on a copy of its state.
    uint32_t state = scene.noiseSeed;
    for (int32_t i = 0; i < NOISE_DRAWS / 2; ++i) {
        const int32_t y = RandomFrom(&state) % 480;
        const int32_t x = RandomFrom(&state) % 640;
        PlotPixel16(white, x, y, gBackBufferPixels, gBackBufferPitch);
    }
}

namespace {

// The cache of the tunnel shimmer's stretch plan: how the 256 texels of a
// texture row spread over the 640 columns.  It comes from the column map
// (gColumnToTexel) alone and is made again whenever StretchPlanHolds finds
// the map changed; the picture does not depend on what it holds.
StretchPlan sShimmerPlanCache;

}  // namespace

void DrawPortalShimmer(const Scene& scene) {
    if (!gBackBufferPixels || !gTallWallRows[875]) return;
    const uint16_t* tex = TexturePixels(&gPortalTex[scene.portalFrame & 3], 256, 256);
    if (!tex) return;
    const AddShade shadeView = MakeAddShade(MakeChannelShade(16));
    const ChannelShade shadeTex = MakeChannelShade(15);
    const uint16_t flash = static_cast<uint16_t>(FlashPixel(scene));
    const int32_t* rows = gTallWallRows[875];
    // The texture row under a screen row, shaded and stretched to 640
    // columns; the tunnel is taller than the texture, so neighbouring rows
    // share one.  The 256 texels are shaded before the stretch repeats each
    // of them 2 or 3 times.
    StretchPlan& plan = sShimmerPlanCache;
    const bool planned = StretchPlanHolds(plan, gColumnToTexel, VIEW_WIDTH, 256) == 1 ||
                         MakeStretchPlan(&plan, gColumnToTexel, VIEW_WIDTH, 256) == 1;
    alignas(32) uint16_t shaded[256];
    alignas(32) uint16_t texels[VIEW_WIDTH];
    const HiddenCorner corner = scene.hidden;
    uint8_t* dstRow = reinterpret_cast<uint8_t*>(gBackBufferPixels);
    for (int32_t r = 0, next = 0; r < VIEW_HEIGHT; r = next) {
        // The screen rows r..next-1 share one texture row, blended in one go.
        while (next < VIEW_HEIGHT && rows[next] == rows[r]) ++next;
        // Row offsets are in pixel pairs: 128 of them to a texture row.
        const uint16_t* texRow = tex + 2 * rows[r];
        if (planned) {
            ShadeRun(shaded, texRow, 256, shadeTex);
            StretchRun(texels, shaded, plan);
        } else {
            for (int32_t c = 0; c < VIEW_WIDTH; ++c) texels[c] = texRow[gColumnToTexel[c]];
            ShadeRun(texels, texels, VIEW_WIDTH, shadeTex);
        }
        // The rows beside the hidden corner are blended up to it, the rest
        // whole.
        const int32_t beside = next < corner.rows ? next - r : r < corner.rows ? corner.rows - r : 0;
        if (beside > 0)
            AddShadedRows(reinterpret_cast<uint16_t*>(dstRow), gBackBufferPitch, beside, texels,
                          2 * corner.firstPair, shadeView, flash);
        dstRow += static_cast<intptr_t>(beside) * gBackBufferPitch;
        if (next - r > beside)
            AddShadedRows(reinterpret_cast<uint16_t*>(dstRow), gBackBufferPitch, next - r - beside, texels,
                          VIEW_WIDTH, shadeView, flash);
        dstRow += static_cast<intptr_t>(next - r - beside) * gBackBufferPitch;
    }
}

int32_t DrawTunnelMarkers(const Scene& scene) {
    // Two colours, exchanged on odd levels.
    const int32_t level = scene.markerLevel;
    const int32_t ga = (255 - 2 * level) & 31;
    const int32_t gb = (235 + 2 * level) & 31;
    uint16_t colourA = static_cast<uint16_t>(scene.pixel555 ? (ga << 5 | ga) : (ga << 6 | ga));
    uint16_t colourB = static_cast<uint16_t>(gb << 5 | gb);
    if (level & 1) {
        const uint16_t t = colourA;
        colourA = colourB;
        colourB = t;
    }
    // Brackets beside the tunnel mouths at x 32 and 608, rows 212..268.
    uint16_t* buf = gBackBufferPixels;
    const int32_t pitch = gBackBufferPitch;
    for (int32_t i = 0; i <= 54; i += 2) {
        PlotPixel16(colourA, 32, 212 + i, buf, pitch);
        PlotPixel16(colourB, 32, 213 + i, buf, pitch);
        PlotPixel16(colourA, 608, 212 + i, buf, pitch);
        PlotPixel16(colourB, 608, 213 + i, buf, pitch);
    }
    for (int32_t row : {212, 268}) {
        for (int32_t j = 0; j <= 10; j += 2) {
            PlotPixel16(colourA, 32 - j, row, buf, pitch);
            PlotPixel16(colourB, 31 - j, row, buf, pitch);
            PlotPixel16(colourA, 608 + j, row, buf, pitch);
            PlotPixel16(colourB, 609 + j, row, buf, pitch);
        }
    }
    return 1;
}

namespace {

// Rings around the enemies in play, on a map whose cells are 32 >> shift
// pixels, drawn at (x0, y0) of the surface.
void DrawRings(const Scene& scene, Surface* surface, int32_t shift, int32_t x0, int32_t y0) {
    int32_t pitch = 0;
    uint16_t* pixels = LockSurface(surface, &pitch);
    if (!pixels) return;
    for (int32_t i = 0; i < scene.ringEnemies; ++i) {
        const SceneEnemy& enemy = scene.enemies[i];
        if (!enemy.visible) continue;
        DrawCircle(pixels, pitch, (enemy.x >> shift) + x0, (enemy.y >> shift) + y0,
                   scene.pulseRadius >> shift, scene.pulseColour);
    }
    UnlockSurface(surface);
}

}  // namespace

int32_t DrawMapRings(const Scene& scene, Surface* surface) {
    DrawRings(scene, surface, 0, 16, 16);
    return 1;
}

int32_t DrawMiniMapRings(const Scene& scene, Surface* surface) {
    DrawRings(scene, surface, 2, 476, 12);
    return 1;
}

namespace {

// The minimap, its frame included when framed (the pass MiniMapInOnePass
// allows).
void DrawMiniMapFramed(const Scene& scene, bool framed) {
    if (framed) {
        DrawMiniMapInOnePass(scene);
    } else {
        CopyWhole(gBackSurface, kMiniMapX, kMiniMapY, scene.miniFloor, 0);
        CopyWhole(gBackSurface, kMiniMapX, kMiniMapY, scene.miniCells, 1);
    }
    for (const SceneBob& enemy : scene.miniEnemies) DrawSceneBob(enemy);
    DrawSceneBob(scene.miniPlayer);
    DrawMiniMapRings(scene, gBackSurface);
}

}  // namespace

int32_t DrawOverheadMap(const Scene& scene) {
    // The prepared floor and cell pictures.
    DrawMapPictures(gBackSurface, scene.mapFloor, scene.mapCells);
    // Enemies (hidden ones have no picture in the scene).
    for (const SceneBob& enemy : scene.mapEnemies) DrawSceneBob(enemy);
    // The bonus item's map picture is the blast icon.
    DrawSceneBob(scene.mapBonus);
    // The player.
    DrawSceneBob(scene.mapPlayer);
    // Blast label and tunnel markers into the locked back buffer.
    if (LockBackBuffer()) {
        DrawImageOnScreen(gBlastPanel, 214, 192, 1);
        DrawTunnelMarkers(scene);
        UnlockBackBuffer();
    }
    // Rings around the world's enemies.
    DrawMapRings(scene, gBackSurface);
    // One icon per blast left.
    DrawBlastIcons(scene, 293, 192);
    return 1;
}

int32_t DrawScene(const Scene& sceneIn, SceneOutcome* outcome) {
    SceneOutcome unused;
    if (!outcome) outcome = &unused;
    outcome->referenceDepth = sceneIn.referenceDepth;
    outcome->pelletPass = false;
    outcome->noiseDraws = 0;
    // A lost primary is restored, then the picture is drawn as usual.
    if (gPrimarySurface && IsLost(gPrimarySurface) == DDERR_SURFACELOST) RestoreAllSurfaces();

    if (sceneIn.mapView) {
        // The overhead map.
        DrawOverheadMap(sceneIn);
        return 1;
    }
    // Looking out of a tunnel mouth shows noise; otherwise the passes, all
    // from the one scene.  The walls go first so that the floor and ceiling
    // fill only the rows the walls leave.  What the minimap's frame will
    // cover is left out of the passes.
    Scene scene = sceneIn;
    scene.hidden = kNothingHidden;
    bool framed = false;
    if (scene.looksOut) {
        DrawStatic(scene);
        outcome->noiseDraws = NOISE_DRAWS;
    } else {
        LockBackBuffer();
        framed = MiniMapInOnePass(scene);
        scene.hidden = framed ? CornerUnderMiniMap() : kNothingHidden;
        WallSpans spans;
        CastWalls(scene, &spans);
        DrawFloorAndCeiling(scene, &spans);
        outcome->referenceDepth = DrawEnemySprites(scene);
        outcome->pelletPass = DrawPellets(scene, outcome->referenceDepth) == 1;
    }
    // Looking into the maze from a tunnel mouth.
    if (scene.looksIn) DrawPortalShimmer(scene);
    scene.hidden = kNothingHidden;
    // The blast label and the minimap's frame.
    DrawImageOnScreen(gBlastPanel, 0, 445, 1);
    if (!framed) framed = MiniMapInOnePass(scene);
    if (scene.miniMap && !framed) DrawImageOnScreen(gMiniMapFrame, 0);
    // Unlock, then the copies onto the back surface.
    UnlockBackBuffer();
    DrawBlastIcons(scene, 83, 445);
    if (scene.miniMap) DrawMiniMapFramed(scene, framed);
    return 1;
}
