// The viewpoint of the first-person view, worked out once per frame.
#include "state/globals.h"
#include "view3d/view_internal.h"

namespace {

// The grid spans 0..1279 by 0..959 world units; a viewpoint far outside it
// (never reached in play) is held at a distance the casting handles.
constexpr int32_t kFarthest = 4096;

int32_t Clamp(int32_t v) { return v < -kFarthest ? -kFarthest : v > kFarthest ? kFarthest : v; }

}  // namespace

Viewpoint MakeViewpoint(int32_t mapX, int32_t mapY, int32_t angle, int32_t cell) {
    Viewpoint v;
    // The centre of the Bob's 32 x 32 map square, in world units (64 to a
    // cell, twice the map's 32).
    v.x = Clamp(2 * mapX + 32);
    v.y = Clamp(2 * mapY + 32);
    v.alongAxis = angle >= 0 && angle < ANGLE_FULL_TURN && angle % ANGLE_QUARTER_TURN == 0;
    v.angle = WrapAngle(angle);
    v.mapX = mapX;
    v.mapY = mapY;
    v.cell = cell;
    return v;
}

Viewpoint PlayerViewpoint() { return MakeViewpoint(gPlayer.x, gPlayer.y, gViewAngle, gPlayerCell); }
