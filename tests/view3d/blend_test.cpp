// Pictures between two ticks: the scene part of the way from one tick's to
// the next, never across a jump, and the earlier tick's own picture at 0.
#include <gtest/gtest.h>

#include "view_fixture.h"

namespace {

using namespace viewtest;

class BlendTest : public ViewTest {
protected:
    // The scene of the rich level with the player at (x, y) looking along
    // angle and enemy 1 at (ex, 224).
    Scene SceneAt(int32_t x, int32_t y, int32_t angle, int32_t ex) {
        PlacePlayer(x, y, angle);
        PlaceEnemy(1, ex, 224);
        Scene scene;
        BuildScene(&scene);
        return scene;
    }
    void SetUp() override {
        ViewTest::SetUp();
        MakeRichLevel();
        gMiniMapOn = 1;
        gLastSpriteDepth = 100000;
    }
};

TEST_F(BlendTest, NoneOfTheWayIsTheEarlierTicksOwnPicture) {
    // Walking west towards the enemies and pellets, then turning, then on
    // the overhead map: the blend at 0 draws what the earlier scene draws.
    struct Pair {
        int32_t ax, aAngle, bx, bAngle, mapView;
    };
    for (const Pair& p :
         {Pair{520, 1920, 512, 1920, 0}, Pair{224, 1920, 224, 2160, 0}, Pair{520, 1920, 512, 1920, 1}}) {
        gMapView = p.mapView;
        const Scene a = SceneAt(p.ax, 224, p.aAngle, 160);
        const Scene b = SceneAt(p.bx, 224, p.bAngle, 168);
        FillBack(0x1234);
        DrawScene(a, nullptr);
        const uint64_t want = BackHash();
        Scene blend;
        BlendScenes(a, b, 0, 40, &blend);
        FillBack(0x1234);
        DrawScene(blend, nullptr);
        EXPECT_EQ(BackHash(), want) << p.ax << " " << p.aAngle;
    }
}

TEST_F(BlendTest, AStepIsCarriedPartOfTheWayAndNeverBeyond) {
    const Scene a = SceneAt(520, 224, ANGLE_LEFT, 160);
    const Scene b = SceneAt(512, 224, ANGLE_LEFT, 168);
    int32_t last = a.view.x;
    for (int32_t num = 1; num < 40; ++num) {
        Scene s;
        BlendScenes(a, b, num, 40, &s);
        EXPECT_LE(s.view.x, last) << num;
        EXPECT_GE(s.view.x, b.view.x) << num;
        EXPECT_TRUE(s.view.alongAxis);
        EXPECT_EQ(s.view.angle, ANGLE_LEFT);
        EXPECT_GE(s.enemies[1].x, 160);
        EXPECT_LE(s.enemies[1].x, 168);
        EXPECT_EQ(s.mapEnemies[1].x, s.enemies[1].x);
        EXPECT_EQ(s.mapPlayer.x, s.view.mapX);
        EXPECT_EQ(s.miniPlayer.x, (s.view.mapX >> 2) + 472);
        // The pellets ahead come nearer by as much as the view moved.
        for (int32_t k = 0; k < 4; ++k) {
            if (a.pellets[k].distance == 0) continue;
            EXPECT_EQ(s.pellets[k].offset, a.pellets[k].offset + (a.view.mapX - s.view.mapX)) << num;
        }
        EXPECT_NE(a.pellets[0].distance, 0);
        last = s.view.x;
    }
    Scene whole;
    BlendScenes(a, b, 40, 40, &whole);
    EXPECT_EQ(whole.view.x, b.view.x);
}

TEST_F(BlendTest, ATurnGoesTheShortWayAndShowsNoSpritesOffTheAxes) {
    struct Turn {
        int32_t from, to;
    };
    for (const Turn& t : {Turn{0, 240}, Turn{0, 3600}, Turn{3600, 0}, Turn{1920, 1680}}) {
        const Scene a = SceneAt(224, 224, t.from, 160);
        const Scene b = SceneAt(224, 224, t.to, 160);
        int32_t turn = t.to - t.from;
        if (turn > 1920) turn -= 3840;
        if (turn < -1920) turn += 3840;
        for (int32_t num = 1; num < 40; ++num) {
            Scene s;
            BlendScenes(a, b, num, 40, &s);
            int32_t want = (t.from + turn * num / 40) % 3840;
            if (want < 0) want += 3840;
            EXPECT_EQ(s.view.angle, want) << t.from << "->" << t.to << " at " << num;
            EXPECT_EQ(s.view.alongAxis, want % 960 == 0);
        }
    }
}

TEST_F(BlendTest, NothingIsCarriedAcrossAJump) {
    // The tunnel from the right mouth to the left, while enemy 1 is sent
    // home and enemy 0 walks on: the view and enemy 1 stay where the
    // earlier tick has them, enemy 0 moves.
    PlaceEnemy(0, 320, 224);
    const Scene a = SceneAt(608, 224, ANGLE_RIGHT, 160);
    PlaceEnemy(0, 328, 224);
    PlaceEnemy(2, 288, 160);
    const Scene b = SceneAt(0, 224, ANGLE_RIGHT, 288);
    for (int32_t num = 1; num < 40; ++num) {
        Scene s;
        BlendScenes(a, b, num, 40, &s);
        EXPECT_EQ(s.view.x, a.view.x);
        EXPECT_EQ(s.view.mapX, a.view.mapX);
        EXPECT_EQ(s.mapPlayer.x, a.mapPlayer.x);
        EXPECT_EQ(s.enemies[1].x, a.enemies[1].x);
        EXPECT_EQ(s.miniEnemies[1].x, a.miniEnemies[1].x);
        EXPECT_GE(s.enemies[0].x, 320);
        EXPECT_LE(s.enemies[0].x, 328);
    }
    // A wider turn than a tick's is a jump too.
    const Scene c = SceneAt(224, 224, 0, 160);
    const Scene d = SceneAt(224, 224, 1920, 160);
    Scene s;
    BlendScenes(c, d, 20, 40, &s);
    EXPECT_EQ(s.view.angle, 0);
    EXPECT_TRUE(s.view.alongAxis);
}

}  // namespace
