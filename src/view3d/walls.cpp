// The wall caster: one ray per pair of screen columns through the 20 x 15
// grid, the nearer of the vertical-line and horizontal-line hits drawn as a
// textured two-pixel column centred on the horizon.
#include <cstdint>

#include "levels/levels.h"
#include "view3d/view_internal.h"

int32_t gWallDepth[640];

namespace {

// A search that leaves the grid has no hit; its distance loses against any.
constexpr int64_t kNoHit = INT64_MAX;

// A cell outside the grid, as a neighbour of a corner piece on the edge,
// counts as a wall.
constexpr int32_t kOffGridNeighbour = 2;

// Rows of a band of wall drawing.
constexpr int32_t kBandRows = 80;

inline bool IsOpen(int32_t type) { return type == 0 || type == 1; }

inline bool IsCorner(int32_t type) { return (type >= 4 && type <= 7) || (type >= 9 && type <= 12); }

inline int32_t GridType(int32_t row, int32_t col) {
    if (row < 0 || row >= LEVEL_ROWS || col < 0 || col >= LEVEL_COLUMNS) return kOffGridNeighbour;
    return gLevelGrid[row][col];
}

struct Hit {
    int64_t distance;   // kNoHit when the search left the grid
    int32_t face;       // the hit's coordinate along the face, trunc of yi or xi
    int32_t type;
    int32_t code;
    int32_t first;      // neighbour above (vertical hit) or to the left (horizontal hit)
    int32_t second;     // neighbour below or to the right
};

// Rows first..last (screen rows, inclusive) of a column; the rows outside its
// slice are skipped.  Walls never overlap, so a column can be drawn in
// several bands of rows, which keeps the rows being written in the cache.
template <bool kOverlay, bool kFlash>
void DrawColumnRows(const WallColumn* col, int32_t first, int32_t last) {
    const int32_t top = col->tall ? 0 : col->top;
    const int32_t bottom = col->tall ? VIEW_HEIGHT - 1 : col->top + col->height - 1;
    if (first < top) first = top;
    if (last > bottom) last = bottom;
    if (first > last) return;
    const int32_t wp = gBackBufferPitch / 4;
    const int32_t* rows = (col->tall ? gTallWallRows[col->height] : gWallRows[col->height]) + (first - top);
    const PixelPair* src = reinterpret_cast<const PixelPair*>(col->base) + (col->texColumn >> 1);
    const PixelPair* over = kOverlay ? reinterpret_cast<const PixelPair*>(col->overlay) + (col->texColumn >> 1) : nullptr;
    const uint32_t flash = kFlash ? FlashPair() : 0u;
    PixelPair* dst = reinterpret_cast<PixelPair*>(gBackBufferPixels) + col->pair + static_cast<intptr_t>(first) * wp;
    const int32_t count = last - first + 1;
#pragma GCC unroll 4
    for (int32_t i = 0; i < count; ++i) {
        uint32_t p;
        if (kOverlay) {
            // An overlay pair of two black pixels shows the base texture.
            p = over[rows[i]];
            if (p == 0) p = src[rows[i]];
        } else {
            p = src[rows[i]];
        }
        *dst = kFlash ? (p | flash) : p;
        dst += wp;
    }
}

void DrawRows(const WallColumn* col, int32_t first, int32_t last) {
    if (!gBackBufferPixels || !col->base) return;
    const bool flash = FlashPixel() != 0;
    if (col->overlay) {
        if (flash)
            DrawColumnRows<true, true>(col, first, last);
        else
            DrawColumnRows<true, false>(col, first, last);
    } else {
        if (flash)
            DrawColumnRows<false, true>(col, first, last);
        else
            DrawColumnRows<false, false>(col, first, last);
    }
}

}  // namespace

void DrawWallColumn(const WallColumn* col) {
    WallColumn plain = *col;
    plain.overlay = nullptr;
    DrawRows(&plain, 0, VIEW_HEIGHT - 1);
}

void DrawOverlayColumn(const WallColumn* col) { DrawRows(col, 0, VIEW_HEIGHT - 1); }

void CastWalls(int32_t X, int32_t Y, int32_t angle) {
    if (!gBackBufferPixels || !gTanTable) return;
    X = X < -4096 ? -4096 : X > 4096 ? 4096 : X;
    Y = Y < -4096 ? -4096 : Y > 4096 ? 4096 : Y;
    const float fx = static_cast<float>(X);
    const float fy = static_cast<float>(Y);
    const double dx = X;
    const double dy = Y;

    // Textures of this frame; a texture never filled is not drawn.
    const uint16_t* wallTex = TexturePixels(&gWallTex, 256, 256);
    const uint16_t* cornerTex = TexturePixels(&gCornerTex, 256, 256);
    const uint16_t* lockedTex = TexturePixels(&gLockedTex, 256, 256);
    const uint16_t* portalTex = TexturePixels(&gPortalTex[gPortalFrame & 3], 256, 256);
    const uint16_t* replaceTex[5] = {nullptr, TexturePixels(&gNorthTex, 256, 256),
                                     TexturePixels(&gSouthTex, 256, 256),
                                     TexturePixels(&gEastTex, 256, 256),
                                     TexturePixels(&gWestTex, 256, 256)};

    // The ray of pair 0.
    int32_t a = FirstRayAngle(WrapAngle(angle));
    WallColumn columns[VIEW_PAIRS];
    bool drawn[VIEW_PAIRS] = {};

    for (int32_t pair = 0; pair < VIEW_PAIRS; ++pair) {
        // Vertical grid lines.
        int32_t gx, xstep, xprobe;
        if (a < 960 || a >= 2880) {
            gx = (X & ~63) + 64;
            xstep = 64;
            xprobe = 0;
        } else {
            gx = X & ~63;
            xstep = -64;
            xprobe = -1;
        }
        float yi = static_cast<float>(gx - X) * gTanTable[a] + fy;

        // Horizontal grid lines.
        int32_t gy, ystep, yprobe;
        if (a < 1920) {
            gy = (Y & ~63) + 64;
            ystep = 64;
            yprobe = 0;
        } else {
            gy = Y & ~63;
            ystep = -64;
            yprobe = -1;
        }
        float xi = static_cast<float>(gy - Y) * gCotTable[a] + fx;

        // Both searches run to their own hit.
        const float crossY = gCrossYStep[a];
        const float crossX = gCrossXStep[a];
        Hit v{kNoHit, 0, 0, 0, 0, 0};
        Hit h{kNoHit, 0, 0, 0, 0, 0};
        bool vOpen = true, hOpen = true;
        while (vOpen || hOpen) {
            if (vOpen) {
                const int32_t col = (gx + xprobe) >> 6;
                if (col < 0 || col >= LEVEL_COLUMNS || !(yi > -1.0f && yi < 960.0f)) {
                    vOpen = false;   // left the grid: no hit
                } else {
                    const int32_t ty = static_cast<int32_t>(yi);
                    const int32_t row = ty >> 6;
                    const int32_t type = gLevelGrid[row][col];
                    if (IsOpen(type)) {
                        yi += crossY;
                        gx += xstep;
                    } else {
                        vOpen = false;
                        v.type = type;
                        v.code = WallMap[row][col];
                        v.first = GridType(row - 1, col);
                        v.second = GridType(row + 1, col);
                        v.distance = static_cast<int64_t>((static_cast<double>(yi) - dy) *
                                                          static_cast<double>(gCscTable[a]));
                        v.face = ty;
                    }
                }
            }
            if (hOpen) {
                const int32_t row = (gy + yprobe) >> 6;
                if (row < 0 || row >= LEVEL_ROWS || !(xi > -1.0f && xi < 1280.0f)) {
                    hOpen = false;
                } else {
                    const int32_t tx = static_cast<int32_t>(xi);
                    const int32_t col = tx >> 6;
                    const int32_t type = gLevelGrid[row][col];
                    if (IsOpen(type)) {
                        xi += crossX;
                        gy += ystep;
                    } else {
                        hOpen = false;
                        h.type = type;
                        h.code = WallMap[row][col];
                        h.first = GridType(row, col - 1);
                        h.second = GridType(row, col + 1);
                        h.distance = static_cast<int64_t>((static_cast<double>(xi) - dx) *
                                                          static_cast<double>(gSecTable[a]));
                        h.face = tx;
                    }
                }
            }
        }

        // The nearer hit; equal distances take the horizontal one.
        const bool vertical = v.distance < h.distance;
        const Hit& hit = vertical ? v : h;

        if (hit.distance == kNoHit) {
            // Neither search met a wall inside the grid (turning inside a
            // tunnel mouth): the column keeps the floor and ceiling.
            gWallDepth[2 * pair] = gWallDepth[2 * pair + 1] = WALL_DEPTH_NONE;
        } else {
            // Depth for the sprite passes.
            const int64_t d64 = hit.distance;
            const int32_t d = d64 > WALL_DEPTH_NONE - 1 ? WALL_DEPTH_NONE - 1
                              : d64 < INT32_MIN         ? INT32_MIN
                                                        : static_cast<int32_t>(d64);
            gWallDepth[2 * pair] = gWallDepth[2 * pair + 1] = d;

            // Slice height; a distance below 1 only comes from a
            // viewpoint inside a wall and is drawn as the tallest slice.
            WallColumn wc;
            wc.pair = pair;
            int32_t height = 875;
            if (d >= 1) {
                const float q = gColumnScale[2 * pair] / static_cast<float>(d);
                height = q >= 875.0f ? 875 : static_cast<int32_t>(q);
            }
            wc.tall = height > 480;
            wc.height = height;
            wc.top = wc.tall ? 0 : 240 - (height >> 1);

            // Texture column.
            wc.texColumn = (hit.face << 2) & 255;

            // Base texture, corner mirroring.
            const int32_t type = hit.type;
            if (type == CT_PORTAL) {
                wc.base = portalTex;
            } else if (type == CT_LOCKED) {
                wc.base = lockedTex;
            } else if (IsCorner(type)) {
                wc.base = cornerTex;
                if (IsOpen(hit.first) && IsOpen(hit.second)) {
                    if (wc.texColumn >= 128) wc.texColumn = 255 - wc.texColumn;
                } else if (hit.first > 1 && hit.first != CT_PORTAL) {
                    wc.texColumn = 255 - wc.texColumn;
                }
            } else {
                wc.base = wallTex;
            }
            wc.overlay = nullptr;

            // Draw by the wall code.
            const int32_t code = hit.code;
            if (height >= 1 && code >= 0) {
                if (code >= WALL_NORTH && code <= WALL_WEST) {
                    wc.base = replaceTex[code];
                    columns[pair] = wc;
                    drawn[pair] = true;
                } else if (code >= WALL_EXIT_SIGN && code <= WALL_PICTURE_LAST) {
                    if (code == WALL_EXIT_SIGN) {
                        wc.overlay = TexturePixels(&gExitSignTex, 256, 256);
                        if (!vertical) wc.texColumn = (hit.face << 2) & 255;
                    } else if (code == WALL_PORTAL_SIGN) {
                        wc.overlay = TexturePixels(&gPortalSignTex, 256, 256);
                    } else {
                        wc.overlay = TexturePixels(&gPictureTex[code - WALL_PICTURE], 256, 256);
                    }
                    columns[pair] = wc;
                    drawn[pair] = true;
                } else {
                    // Plain walls, and codes above 13, which name no texture.
                    columns[pair] = wc;
                    drawn[pair] = true;
                }
            }
        }

        // Next ray; rays never run exactly along the Y axis.
        a = NextRayAngle(a);
    }

    // The columns are drawn in bands of rows, each band across the screen.
    for (int32_t first = 0; first < VIEW_HEIGHT; first += kBandRows)
        for (int32_t pair = 0; pair < VIEW_PAIRS; ++pair)
            if (drawn[pair]) DrawRows(&columns[pair], first, first + kBandRows - 1);
}
