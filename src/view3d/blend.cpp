// The picture between two ticks: the earlier tick's scene with the view and
// the Bobs carried part of the way to where the later tick has them.
#include <cstdlib>

#include "view3d/view_internal.h"

namespace {

// The farthest a Bob moves in one tick is 8 map pixels (a step is 4 ticks
// of 8); what moved farther jumped (the tunnel from mouth to mouth, an
// eaten enemy sent home) and is not carried across.
constexpr int32_t kLongestMove = 16;
// The widest turn of one tick.
constexpr int32_t kLongestTurn = 240;

// a + (b - a) * num / den, rounded towards a.
int32_t Between(int32_t a, int32_t b, int32_t num, int32_t den) {
    return a + static_cast<int32_t>(static_cast<int64_t>(b - a) * num / den);
}

bool Jumped(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return std::abs(bx - ax) > kLongestMove || std::abs(by - ay) > kLongestMove;
}

// How far the view moved along the way it looks, in map pixels.
int32_t MovedAhead(const Viewpoint& from, const Viewpoint& to) {
    switch (from.angle) {
    case ANGLE_RIGHT:
        return to.mapX - from.mapX;
    case ANGLE_LEFT:
        return from.mapX - to.mapX;
    case ANGLE_DOWN:
        return to.mapY - from.mapY;
    default:
        return from.mapY - to.mapY;
    }
}

// The view between two ticks' views; a's when the player jumped.
Viewpoint ViewBetween(const Viewpoint& a, const Viewpoint& b, int32_t num, int32_t den) {
    if (Jumped(a.mapX, a.mapY, b.mapX, b.mapY)) return a;
    Viewpoint v = a;
    v.x = Between(a.x, b.x, num, den);
    v.y = Between(a.y, b.y, num, den);
    v.mapX = Between(a.mapX, b.mapX, num, den);
    v.mapY = Between(a.mapY, b.mapY, num, den);
    // The turn the short way round; a wider one is a jump.
    int32_t turn = WrapAngle(b.angle - a.angle);
    if (turn > ANGLES_PER_TURN / 2) turn -= ANGLES_PER_TURN;
    if (turn != 0 && std::abs(turn) <= kLongestTurn) {
        v.angle = WrapAngle(a.angle + static_cast<int32_t>(static_cast<int64_t>(turn) * num / den));
        v.alongAxis = v.angle % ANGLE_QUARTER_TURN == 0;
    }
    return v;
}

}  // namespace

void BlendScenes(const Scene& a, const Scene& b, int32_t num, int32_t den, Scene* out) {
    *out = a;
    if (num <= 0 || den <= 0) return;
    if (num > den) num = den;
    Scene& s = *out;
    s.view = ViewBetween(a.view, b.view, num, den);
    // The pellets ahead stay the earlier tick's, nearer by the part of the
    // step taken, while the view looks the same way and stays in their cell.
    const int32_t ahead = MovedAhead(a.view, s.view);
    bool inCell = s.view.alongAxis && s.view.angle == a.view.angle;
    for (const PelletSlot& slot : a.pellets)
        if (slot.distance != 0 && (slot.offset + ahead < 0 || slot.offset + ahead > 31)) inCell = false;
    if (inCell)
        for (PelletSlot& slot : s.pellets)
            if (slot.distance != 0) slot.offset += ahead;
    // The enemies and their map pictures.
    for (int32_t i = 0; i < 10; ++i) {
        const SceneEnemy& from = a.enemies[i];
        const SceneEnemy& to = b.enemies[i];
        if (!from.visible || !to.visible || Jumped(from.x, from.y, to.x, to.y)) continue;
        SceneEnemy& e = s.enemies[i];
        e.x = Between(from.x, to.x, num, den);
        e.y = Between(from.y, to.y, num, den);
        s.mapEnemies[i].x += e.x - from.x;
        s.mapEnemies[i].y += e.y - from.y;
        s.miniEnemies[i].x = (e.x >> 2) + kMiniMapX;
        s.miniEnemies[i].y = (e.y >> 2) + kMiniMapY;
    }
    // The player's map pictures follow the view.
    s.mapPlayer.x += s.view.mapX - a.view.mapX;
    s.mapPlayer.y += s.view.mapY - a.view.mapY;
    s.miniPlayer.x = (s.view.mapX >> 2) + kMiniMapX;
    s.miniPlayer.y = (s.view.mapY >> 2) + kMiniMapY;
}
