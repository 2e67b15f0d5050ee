// The viewpoint of a frame: worked out once from the map position and the
// view angle, and the one every pass of the view draws from.
#include <gtest/gtest.h>

#include "view_fixture.h"

namespace {

using namespace viewtest;

class ViewpointTest : public ViewTest {};

TEST_F(ViewpointTest, WorldUnitsAngleAndAxisFromTheMapPosition) {
    struct Case {
        int32_t mapX, mapY, angle;
        int32_t x, y, wrapped;
        bool alongAxis;
    };
    const Case cases[] = {
        {608, 224, ANGLE_LEFT, 1248, 480, ANGLE_LEFT, true},  // a level's start
        {32, 416, ANGLE_UP, 96, 864, ANGLE_UP, true},
        {0, 0, ANGLE_RIGHT, 32, 32, 0, true},
        {224, 96, ANGLE_DOWN, 480, 224, ANGLE_DOWN, true},
        {224, 96, 600, 480, 224, 600, false},            // turning
        {224, 96, ANGLE_FULL_TURN, 480, 224, 0, false},  // a full turn is not an axis angle
        {224, 96, -240, 480, 224, 3600, false},
        {224, 96, 7000, 480, 224, 3160, false},
        {5000, -3000, ANGLE_RIGHT, 4096, -4096, 0, true},  // held inside what the caster handles
        {2032, -2064, ANGLE_RIGHT, 4096, -4096, 0, true},
        {2031, -2063, ANGLE_RIGHT, 4094, -4094, 0, true},
    };
    for (const Case& c : cases) {
        const Viewpoint v = MakeViewpoint(c.mapX, c.mapY, c.angle, 77);
        SCOPED_TRACE(testing::Message() << c.mapX << ", " << c.mapY << " angle " << c.angle);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.angle, c.wrapped);
        EXPECT_EQ(v.alongAxis, c.alongAxis);
        EXPECT_EQ(v.mapX, c.mapX);
        EXPECT_EQ(v.mapY, c.mapY);
        EXPECT_EQ(v.cell, 77);
    }
}

TEST_F(ViewpointTest, ThePlayersViewpointComesFromHisPositionNotHisAux) {
    PlacePlayer(288, 96, ANGLE_DOWN);
    gPlayer.aux = 0;  // whatever the Bob's spare field holds
    const Viewpoint v = PlayerViewpoint();
    EXPECT_EQ(v.x, 2 * 288 + 32);
    EXPECT_EQ(v.y, 2 * 96 + 32);
    EXPECT_EQ(v.angle, ANGLE_DOWN);
    EXPECT_EQ(v.cell, gPlayerCell);
}

// Enemy 4, whose pixels carry 5 in their top bits (no wall of the plain
// level does), and the leftmost screen column showing it (-1 when none does).
constexpr int32_t kEnemy = 4;
int32_t LeftmostEnemyColumn() {
    for (int32_t x = 0; x < 640; ++x)
        if ((Pixel(x, 240) >> 12) == kEnemy + 1) return x;
    return -1;
}

TEST_F(ViewpointTest, EnemiesAreSeenFromTheViewpointTheWallsAreSeenFrom) {
    // Facing +X with an enemy 100 units ahead: a viewpoint 20 units further
    // down the map sees it left of the centre, one 20 units up sees it right.
    ASSERT_NE(LockBackBuffer(), nullptr);
    for (int32_t& d : gWallDepth) d = WALL_DEPTH_NONE;
    PlaceEnemy(kEnemy, 114, 224);  // world (260, 480)
    int32_t left[3];
    const int32_t ys[3] = {460, 480, 500};
    for (int32_t i = 0; i < 3; ++i) {
        FillBack(0x0007);
        gLastSpriteDepth = DrawEnemySprites(SceneOf(WorldView(160, ys[i], ANGLE_RIGHT)));
        left[i] = LeftmostEnemyColumn();
        ASSERT_GT(left[i], 0) << ys[i];  // in view and not clipped
    }
    EXPECT_GT(left[0], left[1]);
    EXPECT_LT(left[2], left[1]);
    // The whole frame draws the enemy from the player's own position.
    PlacePlayer(64, 234, ANGLE_RIGHT);  // world (160, 500)
    UnlockBackBuffer();
    RenderFrame();
    EXPECT_EQ(LeftmostEnemyColumn(), left[2]);
}

}  // namespace
