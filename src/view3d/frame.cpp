// The frame of the playing state: the first-person view with its tunnel
// effects, or the overhead map; the blast display and the minimap; the small
// clocks of the view (tunnel animation, blast flash, tunnel markers).
#include <cstdint>
#include <initializer_list>

#include "engine/random.h"
#include "levels/levels.h"
#include "platform/platform.h"
#include "state/globals.h"
#include "view3d/view_internal.h"

int32_t gPortalFrame = 0;
uint32_t gPortalFrameTime = 0;
int32_t gFlashPhase = 0;
int32_t gFlashFrames = 0;
int32_t gMarkerLevel = 0;
int32_t gMarkerStep = 1;
int32_t gMarkerDelay = 6;

namespace {

// The tunnel mouths are at the ends of row 7: the player is in the right one
// from map x 592 on and in the left one up to map x 16.
bool LooksOutOfTunnel() {
    return (gPlayer.x >= 592 && gViewAngle == 0) || (gPlayer.x <= 16 && gViewAngle == 1920);
}
bool LooksIntoMaze() {
    return (gPlayer.x >= 592 && gViewAngle == 1920) || (gPlayer.x <= 16 && gViewAngle == 0);
}

void CopyWhole(Surface* dst, int32_t x, int32_t y, Surface* src, int32_t useColorKey) {
    if (!dst || !src) return;
    const Rect rect{0, 0, src->width, src->height};
    BltFast(dst, x, y, src, &rect, useColorKey);
}

void DrawBlastIcons(int32_t x0, int32_t y) {
    for (int32_t i = 0; i < gBlasts; ++i) {
        SetBobPosition(&gBlastIconBob, x0 + 35 * i, y);
        DrawBob(&gBlastIconBob, gBackSurface, 1);
    }
}

int32_t ClampCoordinate(int32_t v) { return v < -4096 ? -4096 : v > 4096 ? 4096 : v; }

// Images are drawn unclipped, so only one that lies inside the picture is drawn.
void DrawImageOnScreen(BitmapImage* image, int32_t transparent) {
    if (!gBackBufferPixels || image->x < 0 || image->y < 0 ||
        image->x + image->width > VIEW_WIDTH || image->y + image->height > VIEW_HEIGHT)
        return;
    DrawBitmapImage(image, gBackBufferPixels, gBackBufferPitch, transparent);
}

}  // namespace

void AdvancePortalFrame() {
    const uint32_t now = PlatTicks();
    if (now - gPortalFrameTime > 125u) {
        gPortalFrameTime = now;
        gPortalFrame = (gPortalFrame + 1) & 3;
    }
}

void DrawStatic() {
    if (gBackSurface) FillSurface(gBackSurface, 0, 0, 0);
    LockBackBuffer();
    const uint16_t white = gPixelFormat555 == 1 ? 0x7FFF : 0xFFDF;
    for (int32_t i = 0; i < 5000; ++i) {
        const int32_t y = Random() % 480;
        const int32_t x = Random() % 640;
        PlotPixel16(white, x, y, gBackBufferPixels, gBackBufferPitch);
    }
}

void DrawPortalShimmer() {
    if (!gBackBufferPixels || !gTallWallRows[875]) return;
    const uint16_t* tex = TexturePixels(&gPortalTex[gPortalFrame & 3], 256, 256);
    if (!tex) return;
    const uint16_t* shadeView = gShadeTable[16];
    const uint16_t* shadeTex = gShadeTable[15];
    const uint32_t flash = FlashPixel();
    const int32_t* rows = gTallWallRows[875];
    uint8_t* dstRow = reinterpret_cast<uint8_t*>(gBackBufferPixels);
    for (int32_t r = 0; r < VIEW_HEIGHT; ++r) {
        // Row offsets are in pixel pairs: 128 of them to a texture row.
        const uint16_t* texRow = tex + 2 * rows[r];
        uint16_t* dst = reinterpret_cast<uint16_t*>(dstRow);
        for (int32_t c = 0; c < VIEW_WIDTH; ++c) {
            const uint16_t p = texRow[gColumnToTexel[c]];
            dst[c] = static_cast<uint16_t>(static_cast<uint16_t>(shadeView[dst[c]] + shadeTex[p]) | flash);
        }
        dstRow += gBackBufferPitch;
    }
}

int32_t DrawTunnelMarkers() {
    // The brightness walks 0..10 and back, a step every sixth frame.
    if (--gMarkerDelay <= 0) {
        gMarkerDelay = 6;
        gMarkerLevel += gMarkerStep;
        if (gMarkerLevel == 0 || gMarkerLevel == 10) gMarkerStep = -gMarkerStep;
    }
    // Two colours, exchanged on odd levels.
    const int32_t level = gMarkerLevel;
    const int32_t ga = (255 - 2 * level) & 31;
    const int32_t gb = (235 + 2 * level) & 31;
    uint16_t colourA = static_cast<uint16_t>(gPixelFormat555 == 1 ? (ga << 5 | ga) : (ga << 6 | ga));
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

// Rings around the enemies in play (the first (gLevel - 1) / 3 + 1), on a map
// whose cells are 32 >> shift pixels, drawn at (x0, y0) of the surface.
void DrawRings(Surface* surface, int32_t shift, int32_t x0, int32_t y0) {
    int32_t pitch = 0;
    uint16_t* pixels = LockSurface(surface, &pitch);
    if (!pixels) return;
    int32_t last = (gLevel - 1) / 3;
    if (last > 9) last = 9;
    for (int32_t i = 0; i <= last; ++i) {
        const Bob& enemy = gEnemies[i];
        if (!(enemy.attr & BOB_VISIBLE)) continue;
        DrawCircle(pixels, pitch, (enemy.x >> shift) + x0, (enemy.y >> shift) + y0,
                   gPulseRadius >> shift, gPulseColour);
    }
    UnlockSurface(surface);
}

}  // namespace

int32_t DrawMapRings(Surface* surface) {
    DrawRings(surface, 0, 16, 16);
    return 1;
}

int32_t DrawMiniMapRings(Surface* surface) {
    DrawRings(surface, 2, 476, 12);
    return 1;
}

int32_t DrawMiniMap() {
    CopyWhole(gBackSurface, 472, 8, gMiniFloorSurface, 0);
    CopyWhole(gBackSurface, 472, 8, gMiniCellSurface, 1);
    for (int32_t i = 0; i < 10; ++i) {
        if (!(gEnemies[i].attr & BOB_VISIBLE)) continue;
        SetBobPosition(&gMiniEnemyBobs[i], (gEnemies[i].x >> 2) + 472, (gEnemies[i].y >> 2) + 8);
        DrawBob(&gMiniEnemyBobs[i], gBackSurface, 1);
    }
    SetBobPosition(&gMiniPlayerBob, (gPlayer.x >> 2) + 472, (gPlayer.y >> 2) + 8);
    DrawBob(&gMiniPlayerBob, gBackSurface, 1);
    DrawMiniMapRings(gBackSurface);
    return 1;
}

int32_t DrawOverheadMap() {
    // The prepared floor and cell pictures.
    CopyWhole(gBackSurface, 0, 0, gMapFloorSurface, 0);
    CopyWhole(gBackSurface, 0, 0, gMapCellSurface, 1);
    // Enemies (hidden ones are skipped by DrawBob).
    for (int32_t i = 0; i < 10; ++i) DrawBob(&gEnemies[i], gBackSurface, 1);
    // The bonus item's map picture is the blast icon.
    if (gBonusShown == 1) {
        SetBobPosition(&gBlastIconBob, (gBonusCell % LEVEL_COLUMNS) * 32, (gBonusCell / LEVEL_COLUMNS) * 32);
        DrawBob(&gBlastIconBob, gBackSurface, 1);
    }
    // The player.
    DrawBob(&gPlayer, gBackSurface, 1);
    // Blast label and tunnel markers into the locked back buffer.
    if (LockBackBuffer()) {
        gBlastPanel.x = 214;
        gBlastPanel.y = 192;
        DrawImageOnScreen(&gBlastPanel, 1);
        DrawTunnelMarkers();
        UnlockBackBuffer();
    }
    // Rings around the world's enemies.
    DrawMapRings(gBackSurface);
    // One icon per blast left.
    DrawBlastIcons(293, 192);
    return 1;
}

int32_t RenderFrame() {
    // A lost primary is restored, then the frame is drawn as usual.
    if (gPrimarySurface && IsLost(gPrimarySurface) == DDERR_SURFACELOST) RestoreAllSurfaces();
    // The tunnel animation.
    AdvancePortalFrame();

    if (gMapView == 1) {
        // The overhead map.
        DrawOverheadMap();
    } else {
        // The viewpoint in world units.
        const int32_t X = ClampCoordinate(2 * gPlayer.x + 32);
        const int32_t Y = ClampCoordinate((480 - (gPlayer.aux - 16)) * 2);
        // Looking out of a tunnel mouth shows noise; otherwise the passes.
        if (LooksOutOfTunnel()) {
            DrawStatic();
        } else {
            LockBackBuffer();
            DrawFloorAndCeiling(X, Y, gViewAngle);
            CastWalls(X, Y, gViewAngle);
            DrawEnemySprites(X, Y, gViewAngle);
            DrawPellets();
        }
        // Looking into the maze from a tunnel mouth.
        if (LooksIntoMaze()) DrawPortalShimmer();
        // The blast label and the minimap's frame.
        gBlastPanel.x = 0;
        gBlastPanel.y = 445;
        DrawImageOnScreen(&gBlastPanel, 1);
        if (gMiniMapOn == 1) DrawImageOnScreen(&gMiniMapFrame, 0);
        // Unlock, then the copies onto the back surface.
        UnlockBackBuffer();
        DrawBlastIcons(83, 445);
        if (gMiniMapOn == 1) DrawMiniMap();
    }

    // The flash phase changes every third frame, in both views.
    if (++gFlashFrames >= 3) {
        gFlashPhase = 1 - gFlashPhase;
        gFlashFrames = 0;
    }
    return 1;
}
