// The translucent blend worked out per channel gives the same pixels as the
// display's shade tables, for every colour, in both pixel formats.
#include <gtest/gtest.h>

#include <vector>

#include "view3d/shade.h"
#include "view_fixture.h"

namespace {

using namespace viewtest;

class ShadeTest : public ViewTest, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    PlatPixelFormat Format() const override { return GetParam(); }
};

TEST_P(ShadeTest, BlendOfEveryColourMatchesTheTables) {
    const ChannelShade view = MakeChannelShade(16);
    const ChannelShade tex = MakeChannelShade(15);
    // The levels the game uses have multipliers: the fast road is the one tested.
    ASSERT_EQ(view.exact, 1);
    ASSERT_EQ(tex.exact, 1);
    // Every colour under every sprite colour would be 2^32 pairs; every
    // colour against a spread of partners (an odd step walks all of them)
    // reaches every value of every channel on both sides.
    std::vector<uint16_t> under(65536), sprite(65536);
    for (int32_t pass = 0; pass < 3; ++pass) {
        const uint32_t step = pass == 0 ? 1u : pass == 1 ? 40503u : 9973u;
        for (uint32_t i = 0; i < 65536; ++i) {
            under[i] = static_cast<uint16_t>(i);
            sprite[i] = static_cast<uint16_t>(i * step + 7 * pass);
        }
        for (uint16_t flash : {0, 7, 14}) {
            std::vector<uint16_t> got = under;
            // A length that leaves a tail after the groups of eight.
            BlendRun(got.data(), sprite.data(), 65533, view, tex, flash, false);
            for (uint32_t i = 0; i < 65536; ++i) {
                const uint16_t want =
                    i < 65533 ? static_cast<uint16_t>(static_cast<uint16_t>(gShadeTable[16][under[i]] +
                                                                            gShadeTable[15][sprite[i]]) |
                                                      flash)
                              : under[i];
                ASSERT_EQ(got[i], want) << i << " pass " << pass << " flash " << flash;
            }
        }
    }
}

TEST_P(ShadeTest, BlackSpritePixelsLeaveTheViewAlone) {
    const ChannelShade view = MakeChannelShade(16);
    const ChannelShade tex = MakeChannelShade(15);
    std::vector<uint16_t> dst(37), src(37);
    for (int32_t i = 0; i < 37; ++i) {
        dst[i] = static_cast<uint16_t>(0x1234 + 977 * i);
        src[i] = (i % 3 == 0) ? 0 : static_cast<uint16_t>(0xF0F0 - 31 * i);
    }
    const std::vector<uint16_t> before = dst;
    BlendRun(dst.data(), src.data(), 37, view, tex, 7, true);
    for (int32_t i = 0; i < 37; ++i) {
        const uint16_t want = src[i] == 0 ? before[i] : BlendPixel(view, tex, before[i], src[i], 7);
        ASSERT_EQ(dst[i], want) << i;
    }
}

TEST_P(ShadeTest, ATableThatIsNoChannelScaleFallsBackToTheTable) {
    // A level whose table mixes channels has no per-channel form; the blend
    // still follows the table.
    const uint16_t saved = gShadeTable[15][1];
    gShadeTable[15][1] = 0x0800;  // blue 1 shaded into another channel
    const ChannelShade tex = MakeChannelShade(15);
    EXPECT_EQ(tex.exact, 0);
    const ChannelShade view = MakeChannelShade(16);
    std::vector<uint16_t> dst(16, 0x4321), src(16, 1);
    BlendRun(dst.data(), src.data(), 16, view, tex, 0, false);
    for (uint16_t p : dst) EXPECT_EQ(p, static_cast<uint16_t>(gShadeTable[16][0x4321] + 0x0800));
    gShadeTable[15][1] = saved;
}

TEST_P(ShadeTest, ShadingOnceThenAddingIsTheSameBlend) {
    const ChannelShade view = MakeChannelShade(16);
    const ChannelShade tex = MakeChannelShade(15);
    std::vector<uint16_t> under(4099), sprite(4099);
    for (uint32_t i = 0; i < 4099; ++i) {
        under[i] = static_cast<uint16_t>(i * 2654435761u >> 13);
        sprite[i] = static_cast<uint16_t>(i * 40503u + 11);
    }
    std::vector<uint16_t> want = under, got = under, shaded(4099);
    BlendRun(want.data(), sprite.data(), 4099, view, tex, 14, false);
    ShadeRun(shaded.data(), sprite.data(), 4099, tex);
    for (uint32_t i = 0; i < 4099; ++i) ASSERT_EQ(shaded[i], gShadeTable[15][sprite[i]]) << i;
    AddShadedRun(got.data(), shaded.data(), 4099, view, 14);
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Formats, ShadeTest, ::testing::Values(PLAT_FORMAT_565, PLAT_FORMAT_555));

}  // namespace
