// The translucent blend worked out per channel gives the same pixels as the
// display's shade tables, for every colour, in both pixel formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "view3d/shade.h"
#include "view_fixture.h"

// The one-run forms of the blend, which the game's runs are built on (the
// library keeps them for these tests; the passes take the planned forms):
// dst[i] becomes the blend of dst[i] and src[i], except where skipBlack is
// set and src[i] is 0 (left as it is); and the same with the sprite's
// pixels picked from a texture row, src[i] = texRow[columns[i]], black ones
// leaving the view alone.
void BlendRun(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& view,
              const ChannelShade& tex, uint16_t flash, bool skipBlack);
void BlendPickedRun(uint16_t* dst, const uint16_t* texRow, const int32_t* columns, int32_t count,
                    const ChannelShade& view, const ChannelShade& tex, uint16_t flash);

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

// Each way of working out the runs, forced in turn, against the tables.
class BlendPathTest : public ViewTest,
                      public ::testing::WithParamInterface<std::tuple<PlatPixelFormat, DrawWay>> {
protected:
    PlatPixelFormat Format() const override { return std::get<0>(GetParam()); }
    void SetUp() override {
        ViewTest::SetUp();
        const DrawWay path = std::get<1>(GetParam());
        if (path > BestDrawWay()) GTEST_SKIP() << "this machine does not run path " << path;
        ASSERT_EQ(SetDrawWay(path), path);
    }
    void TearDown() override {
        SetDrawWay(BestDrawWay());
        ViewTest::TearDown();
    }
    std::mt19937 random{12345};
    // Random pixels, about one in four black (a sprite's transparent colour).
    std::vector<uint16_t> Pixels(int32_t n) {
        std::vector<uint16_t> v(n);
        for (uint16_t& p : v) p = random() % 4 == 0 ? 0 : static_cast<uint16_t>(random());
        return v;
    }
};

// Lengths around the groups of 8 and 16, and long runs.
const int32_t kLengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 33, 240, 640, 1001};

uint16_t TableBlend(uint16_t under, uint16_t p, uint16_t flash) {
    return static_cast<uint16_t>(static_cast<uint16_t>(gShadeTable[16][under] + gShadeTable[15][p]) | flash);
}

TEST_P(BlendPathTest, EveryRunGivesTheTablesBlend) {
    const ChannelShade view = MakeChannelShade(16);
    const ChannelShade tex = MakeChannelShade(15);
    for (int32_t n : kLengths) {
        for (uint16_t flash : {0, 7, 14}) {
            const std::string what = "length " + std::to_string(n) + " flash " + std::to_string(flash);
            // Guard pixels after the run must stay as they are.
            const std::vector<uint16_t> under = Pixels(n + 16), sprite = Pixels(n + 16);
            for (bool skipBlack : {false, true}) {
                std::vector<uint16_t> got = under;
                BlendRun(got.data(), sprite.data(), n, view, tex, flash, skipBlack);
                for (int32_t i = 0; i < n + 16; ++i) {
                    const bool left = i >= n || (skipBlack && sprite[i] == 0);
                    ASSERT_EQ(got[i], left ? under[i] : TableBlend(under[i], sprite[i], flash))
                        << what << " skipBlack " << skipBlack << " at " << i;
                }
            }
            // Picked from a texture row through rising and falling columns.
            std::vector<int32_t> columns(n + 16);
            for (int32_t& c : columns) c = static_cast<int32_t>(random() % sprite.size());
            std::vector<uint16_t> got = under;
            BlendPickedRun(got.data(), sprite.data(), columns.data(), n, view, tex, flash);
            for (int32_t i = 0; i < n + 16; ++i) {
                const uint16_t p = sprite[columns[i]];
                ASSERT_EQ(got[i], i >= n || p == 0 ? under[i] : TableBlend(under[i], p, flash))
                    << what << " picked at " << i;
            }
            // Shaded once, then added.
            std::vector<uint16_t> shaded(n + 16, 0x5555);
            ShadeRun(shaded.data(), sprite.data(), n, tex);
            got = under;
            AddShadedRun(got.data(), shaded.data(), n, view, flash);
            for (int32_t i = 0; i < n + 16; ++i) {
                ASSERT_EQ(shaded[i], i >= n ? 0x5555 : gShadeTable[15][sprite[i]])
                    << what << " shaded at " << i;
                ASSERT_EQ(got[i], i >= n ? under[i] : TableBlend(under[i], sprite[i], flash))
                    << what << " added at " << i;
            }
        }
    }
}

// The view's shade made once for many runs: the halved form at the view's
// level, the three multiplications at levels that halve no channel, the
// table where a level has no per-channel form; each adds like the table
// for every colour under it (the spare top bit of 5-5-5 included).
TEST_P(BlendPathTest, AddShadeOfEveryLevelAddsLikeTheTable) {
    enum Spoil { NONE, ONE_MORE_MULTIPLIED, TWO_MORE_MULTIPLIED, NO_CHANNEL_FORM };
    struct Case {
        const char* name;
        int32_t level;
        Spoil spoil;
        int32_t halved, exact;
    };
    const Case cases[] = {
        {"the view's level", 16, NONE, 1, 1},
        {"the texture's level", 15, NONE, 0, 1},
        {"full: no 16-bit multiplier", 31, NONE, 0, 0},
        {"black", 0, NONE, 0, 1},
        {"a light level", 24, NONE, 0, 1},
        // A halved channel whose top value shades one higher still has a
        // multiplier, but is no longer halved.
        {"two channels multiplied", 16, ONE_MORE_MULTIPLIED, 0, 1},
        {"three channels multiplied", 16, TWO_MORE_MULTIPLIED, 0, 1},
        {"a table that mixes channels", 16, NO_CHANNEL_FORM, 0, 0},
    };
    std::vector<uint16_t> under(65536 + 9), shaded(65536 + 9);
    for (uint32_t i = 0; i < under.size(); ++i) {
        under[i] = static_cast<uint16_t>(i);
        shaded[i] = static_cast<uint16_t>(random() & 0x7BEF);
    }
    // The channels the view's level halves: blue, and red in 5-6-5 (its
    // green has 6 bits) or green in 5-5-5 (its red field has the spare bit).
    const uint32_t halvedFields[2] = {gBlueMask, gPixelFormat555 ? gGreenMask : 0xF800u};
    for (const Case& c : cases) {
        uint16_t* table = gShadeTable[c.level];
        const std::vector<uint16_t> saved(table, table + 65536);
        // The top value of a channel shaded one higher, in every colour.
        const int32_t spoilt = c.spoil == TWO_MORE_MULTIPLIED ? 2 : c.spoil == ONE_MORE_MULTIPLIED ? 1 : 0;
        for (int32_t k = 0; k < spoilt; ++k) {
            const uint32_t field = halvedFields[k], low = field & (~field + 1);
            for (uint32_t p = 0; p < 65536; ++p)
                if ((p & field) == field) table[p] = static_cast<uint16_t>(table[p] + low);
        }
        if (c.spoil == NO_CHANNEL_FORM) table[1] = 0x0800;
        const AddShade shade = MakeAddShade(MakeChannelShade(c.level));
        EXPECT_EQ(shade.halved, c.halved) << c.name;
        EXPECT_EQ(shade.shade.exact, c.exact) << c.name;
        for (uint16_t flash : {0, 7}) {
            std::vector<uint16_t> got = under;
            // Not a whole number of groups: the last pixels take the plain way.
            AddShadedRun(got.data(), shaded.data(), 65536 + 5, shade, flash);
            for (uint32_t i = 0; i < got.size(); ++i) {
                const uint16_t want =
                    i < 65536 + 5
                        ? static_cast<uint16_t>(
                              static_cast<uint16_t>(gShadeTable[c.level][under[i]] + shaded[i]) | flash)
                        : under[i];
                ASSERT_EQ(got[i], want) << c.name << " flash " << flash << " at " << i;
            }
        }
        std::copy(saved.begin(), saved.end(), table);
    }
}

TEST_P(BlendPathTest, RowsThatShareAShadedRunEachAddIt) {
    // The halved form and the three multiplications, over rows with pixels
    // between them that are no row's.
    for (int32_t level : {16, 24}) {
        const AddShade shade = MakeAddShade(MakeChannelShade(level));
        for (int32_t n : kLengths) {
            for (int32_t rows : {0, 1, 3}) {
                const int32_t pitch = n + 5;
                const std::vector<uint16_t> under = Pixels(pitch * 4), shaded = Pixels(n);
                std::vector<uint16_t> got = under;
                AddShadedRows(got.data(), pitch * 2, rows, shaded.data(), n, shade, 7);
                for (int32_t k = 0; k < pitch * 4; ++k) {
                    const int32_t r = k / pitch, i = k % pitch;
                    const uint16_t want =
                        r < rows && i < n
                            ? static_cast<uint16_t>(
                                  static_cast<uint16_t>(gShadeTable[level][under[k]] + shaded[i]) | 7)
                            : under[k];
                    ASSERT_EQ(got[k], want)
                        << "level " << level << " length " << n << " rows " << rows << " at " << k;
                }
            }
        }
    }
}

TEST_P(BlendPathTest, PickedPairsAreCopiedWhereNotBothBlack) {
    for (int32_t n : kLengths) {
        for (uint32_t flash : {0u, 0x00070007u, 0x000E000Eu}) {
            // Pairs wholly black, half black and coloured, some picked twice.
            std::vector<uint16_t> texRow = Pixels(2 * 300);
            for (int32_t k = 0; k < 300; k += 5) texRow[2 * k] = texRow[2 * k + 1] = 0;
            std::vector<int32_t> pairs(n);
            for (int32_t& k : pairs) k = static_cast<int32_t>(random() % 300);
            const std::vector<uint16_t> under = Pixels(2 * n + 16);
            std::vector<uint16_t> got = under;
            CopyPickedPairs(got.data(), texRow.data(), pairs.data(), n, flash);
            for (int32_t i = 0; i < 2 * n + 16; ++i) {
                uint16_t want = under[i];
                if (i < 2 * n) {
                    const int32_t k = pairs[i / 2];
                    if (texRow[2 * k] != 0 || texRow[2 * k + 1] != 0)
                        want = static_cast<uint16_t>(texRow[2 * k + i % 2] | (flash & 0xFFFF));
                }
                ASSERT_EQ(got[i], want) << "length " << n << " flash " << flash << " at " << i;
            }
        }
    }
}

TEST_P(BlendPathTest, StretchedRowsFollowTheirMap) {
    struct Case {
        const char* name;
        std::vector<int32_t> map;
        int32_t srcCount;
    };
    std::vector<int32_t> screen(640), wide(640), tail(613), single(1, 3), straight(100), mixed(64);
    for (int32_t c = 0; c < 640; ++c) screen[c] = gColumnToTexel[c];
    // Groups that reach further than 8 sources, or run backwards.
    for (int32_t c = 0; c < 640; ++c) wide[c] = c % 16 < 8 ? (c * 7) % 256 : 255 - c % 256;
    for (int32_t c = 0; c < 613; ++c) tail[c] = c / 3;
    // Groups of 8 from 8 sources each, but no two from the same 8.
    for (int32_t c = 0; c < 100; ++c) straight[c] = c;
    // Two groups from one window, two from two, a scattered one beside a
    // shuffled one, and two from one window moved back to end with the source.
    for (int32_t c = 0; c < 64; ++c)
        mixed[c] = c < 16   ? c / 2
                   : c < 32 ? c
                   : c < 40 ? (c * 37) % 90
                   : c < 48 ? 80 + (c - 40) / 4
                            : 84 + (c - 48) / 3;
    const Case cases[] = {
        {"the screen's columns over 256 texels", screen, 256},
        {"scattered groups", wide, 256},
        {"one group to 8 sources", straight, 100},
        {"shared windows and not", mixed, 90},
        {"a last group of 5", tail, 205},
        {"one output", single, 4},
        {"a source shorter than a group", {0, 1, 2, 3, 4, 5, 6, 6, 5}, 7},
    };
    for (const Case& c : cases) {
        StretchPlan plan;
        ASSERT_EQ(MakeStretchPlan(&plan, c.map.data(), static_cast<int32_t>(c.map.size()), c.srcCount), 1)
            << c.name;
        const std::vector<uint16_t> src = Pixels(c.srcCount);
        std::vector<uint16_t> dst(c.map.size() + 8, 0x1111);
        StretchRun(dst.data(), src.data(), plan);
        for (size_t i = 0; i < dst.size(); ++i)
            ASSERT_EQ(dst[i], i < c.map.size() ? src[c.map[i]] : 0x1111) << c.name << " at " << i;
    }
    // A plan is used again only for the very map and source it was made for.
    static StretchPlan kept;  // zeroed, as the frame's own
    EXPECT_EQ(StretchPlanHolds(kept, screen.data(), 640, 256), 0);
    ASSERT_EQ(MakeStretchPlan(&kept, screen.data(), 640, 256), 1);
    EXPECT_EQ(StretchPlanHolds(kept, screen.data(), 640, 256), 1);
    EXPECT_EQ(StretchPlanHolds(kept, screen.data(), 640, 255), 0);
    EXPECT_EQ(StretchPlanHolds(kept, screen.data(), 639, 256), 0);
    std::vector<int32_t> moved = screen;
    moved[639] = 254;
    EXPECT_EQ(StretchPlanHolds(kept, moved.data(), 640, 256), 0);
    moved[639] = 256;  // outside: no plan, and none is held
    EXPECT_EQ(MakeStretchPlan(&kept, moved.data(), 640, 256), 0);
    EXPECT_EQ(StretchPlanHolds(kept, moved.data(), 640, 256), 0);
    // A map that leaves its source has no plan.
    StretchPlan plan;
    const int32_t outside[] = {0, 1, 256};
    EXPECT_EQ(MakeStretchPlan(&plan, outside, 3, 256), 0);
    const int32_t negative[] = {-1};
    EXPECT_EQ(MakeStretchPlan(&plan, negative, 1, 256), 0);
}

// Picks through a plan against the picks one by one: the sprite tables of
// pellet and enemy sizes (one to four loads a lane, or none), a last block
// reaching back into the one before, rows that run backwards or scatter,
// picks at the row's last unit, and plans that cannot be made.
TEST_P(BlendPathTest, PlannedPicksGiveThePickedPixels) {
    struct Case {
        std::string name;
        std::vector<int32_t> columns;
        int32_t unit, srcCount;
        bool planned;
    };
    std::vector<Case> cases;
    for (int32_t h : {20, 61, 77, 102, 153, 204, 240})
        cases.push_back({"pellet " + std::to_string(h),
                         std::vector<int32_t>(gSpriteTexels[h], gSpriteTexels[h] + h), 2, 512, h >= 77});
    for (int32_t size : {20, 47, 76, 392, 479}) {
        std::vector<int32_t> pairs;
        for (int32_t j = 1; j < size; j += 2) pairs.push_back(gSpriteTexels[size][j] >> 1);
        cases.push_back({"enemy " + std::to_string(size), pairs, 4, 256, true});
    }
    std::vector<int32_t> straight(33), falling(40), scattered(48), last(17, 511), tiny(15, 3);
    for (int32_t i = 0; i < 33; ++i) straight[i] = i;
    for (int32_t i = 0; i < 40; ++i) falling[i] = 300 - 3 * i;
    for (int32_t i = 0; i < 48; ++i) scattered[i] = (i * 97) % 512;
    for (int32_t i = 0; i < 17; i += 2) last[i] = 500 + i / 2;
    cases.push_back({"one load a lane, a last block of one", straight, 2, 512, true});
    cases.push_back({"falling", falling, 2, 512, true});
    cases.push_back({"scattered", scattered, 2, 512, false});
    cases.push_back({"the row's last pixels", last, 2, 512, true});
    cases.push_back({"the row's last pairs", last, 4, 512, true});
    cases.push_back({"fewer than a block", tiny, 2, 512, false});
    cases.push_back(
        {"a pick outside the row", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 512}, 2, 512, false});

    // The view under the pellets shaded in its halved form (its own level)
    // and in three multiplications (a level that halves no channel).
    const int32_t viewLevels[2] = {16, 24};
    const AddShade views[2] = {MakeAddShade(MakeChannelShade(16)), MakeAddShade(MakeChannelShade(24))};
    ASSERT_EQ(views[0].halved, 1);
    ASSERT_EQ(views[1].halved, 0);
    const SpriteShade tex = MakeSpriteShade(MakeChannelShade(15));
    PickPlan plan;
    for (const Case& c : cases) {
        const int32_t n = static_cast<int32_t>(c.columns.size());
        ASSERT_EQ(MakePickPlan(&plan, c.columns.data(), n, c.unit, c.srcCount), c.planned ? 1 : 0) << c.name;
        ASSERT_EQ(plan.count, n) << c.name;
        // (A row is never drawn through picks outside it.)
        if (*std::max_element(c.columns.begin(), c.columns.end()) >= c.srcCount) continue;
        // Random pixels, then black at both ends as in a round sprite; the
        // row holds exactly srcCount units (a sanitized build sees a read
        // past its end).
        const int32_t pixels = c.srcCount * c.unit / 2;
        for (int32_t round = 0; round < 2; ++round) {
            std::vector<uint16_t> texRow = Pixels(pixels);
            if (round)
                for (int32_t t = 0; t < pixels; ++t)
                    if (t < pixels / 4 || t > 3 * pixels / 4) texRow[t] = 0;
            // A round row is drawn from its first to its last output that
            // is not black, a random one whole.
            auto black = [&](int32_t o) {
                const int32_t k = c.columns[o];
                return c.unit == 2 ? texRow[k] == 0 : texRow[2 * k] == 0 && texRow[2 * k + 1] == 0;
            };
            int32_t from = 0, to = n;
            while (round && from < to && black(from)) ++from;
            while (round && to > from && black(to - 1)) --to;
            // 16 guard pixels on both sides.
            const std::vector<uint16_t> under = Pixels(2 * n + 32);
            std::vector<uint16_t> got = under;
            const std::string what = c.name + (round ? " round" : " random");
            if (c.unit == 2) {
                for (int32_t v = 0; v < 2; ++v) {
                    got = under;
                    BlendPlannedRun(got.data() + 16, texRow.data(), plan, from, to, views[v], tex, 7);
                    const uint16_t* viewTable = gShadeTable[viewLevels[v]];
                    for (int32_t i = 0; i < 2 * n + 32; ++i) {
                        const int32_t o = i - 16;
                        const uint16_t p = o >= 0 && o < n ? texRow[c.columns[o]] : 0;
                        const uint16_t want = static_cast<uint16_t>(
                            static_cast<uint16_t>(viewTable[under[i]] + gShadeTable[15][p]) | 7);
                        ASSERT_EQ(got[i], p == 0 ? under[i] : want)
                            << what << " view level " << viewLevels[v] << " at " << o;
                    }
                }
            } else {
                CopyPlannedPairs(got.data() + 16, texRow.data(), plan, from, to, 0x00070007u);
                for (int32_t i = 0; i < 2 * n + 32; ++i) {
                    const int32_t o = (i - 16) / 2;
                    uint16_t want = under[i];
                    if (i >= 16 && o < n) {
                        const int32_t k = c.columns[o];
                        if (texRow[2 * k] != 0 || texRow[2 * k + 1] != 0)
                            want = static_cast<uint16_t>(texRow[2 * k + i % 2] | 7);
                    }
                    ASSERT_EQ(got[i], want) << what << " at pair " << o;
                }
            }
        }
    }
    // A plan longer than any row is not made.
    std::vector<int32_t> tooMany(PICK_MAX + 1, 0);
    EXPECT_EQ(MakePickPlan(&plan, tooMany.data(), PICK_MAX + 1, 2, 512), 0);
    EXPECT_EQ(plan.count, 0);
}

// A whole sprite in one call: each row blends (or copies) from its own
// texture row (the sprite tables' layout), the pixels between and after
// the rows stay.
TEST_P(BlendPathTest, PlannedRowsBlendEachRowFromItsTextureRow) {
    const AddShade view = MakeAddShade(MakeChannelShade(16));
    const SpriteShade tex = MakeSpriteShade(MakeChannelShade(15));
    // 512 x 512 texture pixels, a quarter of them black.
    const std::vector<uint16_t> texture = Pixels(512 * 512);
    // Picked one by one, and planned with two and four loads a lane.
    for (int32_t h : {61, 102, 240}) {
        static PickPlan plan;
        MakePickPlan(&plan, gSpriteTexels[h], h, 2, 512);
        for (int32_t rows : {0, 1, 7, h}) {
            const int32_t pitch = h + 9;
            const std::vector<uint16_t> under = Pixels(pitch * (rows + 1));
            std::vector<uint16_t> got = under;
            BlendPlannedRows(got.data(), 2 * pitch, rows, texture.data(), gSpriteRows[h], plan, view, tex, 7);
            for (int32_t k = 0; k < pitch * (rows + 1); ++k) {
                const int32_t r = k / pitch, i = k % pitch;
                uint16_t want = under[k];
                if (r < rows && i < h) {
                    const uint16_t p = texture[(r == 0 ? 0 : gSpriteRows[h][r - 1]) + gSpriteTexels[h][i]];
                    if (p != 0) want = TableBlend(under[k], p, 7);
                }
                ASSERT_EQ(got[k], want) << "size " << h << " rows " << rows << " row " << r << " at " << i;
            }
        }
    }
    // The enemies' pairs: picked one by one, planned with one and two loads a lane.
    for (int32_t size : {20, 160, 392}) {
        std::vector<int32_t> pairs;
        for (int32_t j = 0; j < size; j += 2) pairs.push_back(gSpriteTexels[size][j] >> 1);
        const int32_t n = static_cast<int32_t>(pairs.size());
        static PickPlan plan;
        MakePickPlan(&plan, pairs.data(), n, 4, 256);
        for (int32_t rows : {1, 9, size}) {
            const int32_t pitch = 2 * n + 6;
            const std::vector<uint16_t> under = Pixels(pitch * (rows + 1));
            std::vector<uint16_t> got = under;
            CopyPlannedRows(got.data(), 2 * pitch, rows, texture.data(), gSpriteRows[size], plan,
                            0x00070007u);
            for (int32_t k = 0; k < pitch * (rows + 1); ++k) {
                const int32_t r = k / pitch, i = k % pitch;
                uint16_t want = under[k];
                if (r < rows && i < 2 * n) {
                    const uint16_t* texRow = texture.data() + (r == 0 ? 0 : gSpriteRows[size][r - 1]);
                    const int32_t pair = pairs[i / 2];
                    if (texRow[2 * pair] != 0 || texRow[2 * pair + 1] != 0)
                        want = static_cast<uint16_t>(texRow[2 * pair + i % 2] | 7);
                }
                ASSERT_EQ(got[k], want)
                    << "enemy " << size << " rows " << rows << " row " << r << " at " << i;
            }
        }
    }
}

// The sprite's shade made once a frame: the subtraction and the one
// multiplication where the level has that form (the texture's level in
// 5-6-5; in 5-5-5 its red has the spare bit and its green straddles the
// bytes), the three multiplications where it has not; each blends every
// colour like the tables.
TEST_P(BlendPathTest, SpriteShadeOfEveryLevelBlendsLikeTheTable) {
    enum Spoil { NONE, RED_TOP, BLUE_TWO };
    struct Case {
        const char* name;
        int32_t level;
        Spoil spoil;
        int32_t lessHalved565;
    };
    const Case cases[] = {
        {"the texture's level", 15, NONE, 1},
        {"red's top value one lower", 15, RED_TOP, 0},
        {"blue 2 shaded to 1", 15, BLUE_TWO, 0},
        {"the view's level", 16, NONE, 0},
        {"black", 0, NONE, 0},
        {"a light level", 24, NONE, 0},
    };
    // Every colour, 512 to a texture row, picked straight.
    std::vector<int32_t> columns(512);
    for (int32_t i = 0; i < 512; ++i) columns[i] = i;
    static PickPlan plan;
    ASSERT_EQ(MakePickPlan(&plan, columns.data(), 512, 2, 512), 1);
    const AddShade view = MakeAddShade(MakeChannelShade(16));
    const uint32_t redLow = 1u << gRedShift;
    for (const Case& c : cases) {
        uint16_t* table = gShadeTable[c.level];
        const std::vector<uint16_t> saved(table, table + 65536);
        for (uint32_t p = 0; p < 65536; ++p) {
            if (c.spoil == RED_TOP && (p & 0xF800) == 0xF800)
                table[p] = static_cast<uint16_t>(table[p] - redLow);
            if (c.spoil == BLUE_TWO && (p & gBlueMask) == 2) table[p] = static_cast<uint16_t>(table[p] + 1);
        }
        const SpriteShade tex = MakeSpriteShade(MakeChannelShade(c.level));
        EXPECT_EQ(tex.lessHalved, gPixelFormat555 ? 0 : c.lessHalved565) << c.name;
        for (int32_t row = 0; row < 128; ++row) {
            std::vector<uint16_t> texRow(512);
            for (int32_t i = 0; i < 512; ++i) texRow[i] = static_cast<uint16_t>(512 * row + i);
            const std::vector<uint16_t> under = Pixels(512);
            std::vector<uint16_t> got = under;
            BlendPlannedRun(got.data(), texRow.data(), plan, 0, 512, view, tex, 0);
            for (int32_t i = 0; i < 512; ++i) {
                const uint16_t p = texRow[i];
                const uint16_t want =
                    p == 0 ? under[i] : static_cast<uint16_t>(gShadeTable[16][under[i]] + table[p]);
                ASSERT_EQ(got[i], want) << c.name << " colour " << p;
            }
        }
        std::copy(saved.begin(), saved.end(), table);
    }
}

// A plan kept from one frame to the next is only taken for the very picks
// it was made of.
TEST(PickPlanTest, APlanHoldsOnlyThePicksItWasMadeOf) {
    static PickPlan plan;  // zeroed, as the renderer's own
    std::vector<int32_t> columns;
    for (int32_t i = 0; i < 40; ++i) columns.push_back(3 * i);
    EXPECT_FALSE(PlanHolds(plan, columns.data(), 40, 2, 512));
    ASSERT_EQ(MakePickPlan(&plan, columns.data(), 40, 2, 512), 1);
    EXPECT_TRUE(PlanHolds(plan, columns.data(), 40, 2, 512));
    EXPECT_FALSE(PlanHolds(plan, columns.data(), 39, 2, 512));
    EXPECT_FALSE(PlanHolds(plan, columns.data(), 40, 4, 512));
    EXPECT_FALSE(PlanHolds(plan, columns.data(), 40, 2, 256));
    columns[39] = 118;
    EXPECT_FALSE(PlanHolds(plan, columns.data(), 40, 2, 512));
}

std::string PathName(const ::testing::TestParamInfo<std::tuple<PlatPixelFormat, DrawWay>>& info) {
    static const char* const kPaths[] = {"Scalar", "Sse2", "Avx2"};
    return std::string(std::get<0>(info.param) == PLAT_FORMAT_565 ? "F565" : "F555") +
           kPaths[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(FormatsAndPaths, BlendPathTest,
                         ::testing::Combine(::testing::Values(PLAT_FORMAT_565, PLAT_FORMAT_555),
                                            ::testing::Values(WAY_PLAIN, WAY_SSE2, WAY_AVX2)),
                         PathName);

}  // namespace
