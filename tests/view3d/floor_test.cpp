// Floor and ceiling in fixed point.
#include <gtest/gtest.h>

#include "view_fixture.h"

namespace {

using namespace viewtest;

constexpr uint16_t kSentinel = 0x0007;

class FloorTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_NE(LockBackBuffer(), nullptr);
        FillBack(kSentinel);
    }
    // The texel (U, V) shown by pair p of a floor row; it must be the same
    // texel in both pixels and in the mirrored ceiling row.
    static void ExpectTexel(int32_t k, int32_t pair, int32_t U, int32_t V) {
        SCOPED_TRACE(testing::Message() << "k " << k << " pair " << pair);
        EXPECT_EQ(Pixel(2 * pair, 250 + k), FloorTexel(2 * V, 2 * U));
        EXPECT_EQ(Pixel(2 * pair + 1, 250 + k), FloorTexel(2 * V, 2 * U + 1));
        EXPECT_EQ(Pixel(2 * pair, 229 - k), CeilingTexel(2 * V, 2 * U));
        EXPECT_EQ(Pixel(2 * pair + 1, 229 - k), CeilingTexel(2 * V, 2 * U + 1));
    }
};

TEST_F(FloorTest, StartViewpointFacingLeft) {
    // The player's start: s = -1, c = -(4096 - 1); the farthest row of the
    // screen (k = 229) has dv = 35.
    DrawFloorAndCeiling(1248, 480, 1920);
    ExpectTexel(229, 0, 11, 5);
    ExpectTexel(229, 1, 12, 5);
    ExpectTexel(229, 2, 13, 5);
    ExpectTexel(229, 3, 14, 5);
}

TEST_F(FloorTest, FacingRightFromTheCornerCell) {
    // s = 1 makes B = 0: every row keeps one texture row.
    DrawFloorAndCeiling(96, 96, 0);
    ExpectTexel(229, 0, 52, 52);
    ExpectTexel(229, 1, 51, 52);
    ExpectTexel(229, 2, 50, 52);
    ExpectTexel(229, 3, 49, 52);
    for (int32_t k = 0; k < 230; ++k)
        for (int32_t p = 1; p < 320; ++p)
            ASSERT_EQ(Pixel(2 * p, 250 + k) >> 8, Pixel(0, 250 + k) >> 8) << k << " " << p;
}

TEST_F(FloorTest, FarthestRowStepsNeedMoreThan32Bits) {
    // k = 0, angle 1920: A = -86400 * 4096, du = 12 * 86400 = 1036800; B is
    // (86400 * 128 * -1) >> 2 = -2764800, dv = 8100.
    DrawFloorAndCeiling(1248, 480, 1920);
    const int64_t A = -86400LL * 4096, B = -2764800;
    const int64_t u0 = 2LL * 1248 * 4096 + (A - B), v0 = 2LL * 480 * 4096 + (A + B);
    for (int32_t p = 0; p < 320; ++p) {
        const int64_t u = u0 + p * 1036800LL, v = v0 + p * 8100LL;
        const int32_t U = static_cast<int32_t>((u >> 12) & 63), V = static_cast<int32_t>((v >> 12) & 63);
        ASSERT_EQ(Pixel(2 * p, 250), FloorTexel(2 * V, 2 * U)) << p;
    }
}

TEST_F(FloorTest, HorizonRowsAreLeftAlone) {
    DrawFloorAndCeiling(608, 288, 960);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; x += 7) {
            if (y >= 230 && y < 250)
                ASSERT_EQ(Pixel(x, y), kSentinel);
            else
                ASSERT_NE(Pixel(x, y), kSentinel);
        }
}

TEST_F(FloorTest, BlastFlashSetsTheBlueBits) {
    DrawFloorAndCeiling(608, 288, 2160);
    std::vector<uint16_t> plain;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) plain.push_back(Pixel(x, y));
    for (int32_t phase : {0, 1}) {
        gBlastActive = 1;
        gFlashPhase = phase;
        DrawFloorAndCeiling(608, 288, 2160);
        const uint16_t f = static_cast<uint16_t>(phase * 7 + 7);
        for (int32_t y = 0; y < 480; ++y) {
            if (y >= 230 && y < 250) continue;
            for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(Pixel(x, y), plain[y * 640 + x] | f) << x << " " << y;
        }
    }
}

}  // namespace
