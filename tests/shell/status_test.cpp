// The score and lives during play: drawn only when the player asks for them.
#include "shell_fixture.h"
#include "state/options.h"

namespace shell_test {
namespace {

using PlayStatus = ShellTest;

TEST_F(PlayStatus, TheScoreAndLivesAreDrawnOnlyWhenAskedFor) {
    EnterDataCopy({});
    StartUp();
    NewGameAt(1, 3);
    gMagicMode = 1;
    gScore = 1234;
    auto corner = [] {
        std::vector<uint16_t> out;
        const std::vector<uint16_t>& f = HeadlessLastFrame();
        for (int32_t y = 4; y < 22; ++y)
            for (int32_t x = 10; x < 200; ++x) out.push_back(f[static_cast<size_t>(y * 640 + x)]);
        return out;
    };
    auto pass = [&](int32_t show) {
        gOptions.showStatus = show;
        gRandomState = 3;
        EXPECT_EQ(GameLoopPass(), PASS_GO_ON);
        EXPECT_EQ(gGameState, GS_PLAYING);
        gOptions.showStatus = 0;
        return corner();
    };
    const std::vector<uint16_t> off = pass(0), on = pass(1), offAgain = pass(0);
    EXPECT_NE(on, off);
    EXPECT_EQ(offAgain, off);  // the corner is the game's own again
    size_t differing = 0;
    for (size_t i = 0; i < on.size(); ++i) differing += on[i] != off[i];
    EXPECT_GT(differing, 100u) << "the words \"Score 1234   Lives 3\" are drawn";
}

}  // namespace
}  // namespace shell_test

namespace shell_test {
namespace {

// While paused, Enter opens the options page over the paused picture; Esc
// leaves it and the pause goes on until P.
TEST_F(PlayStatus, TheOptionsPageOpensWhilePaused) {
    EnterDataCopy({});
    StartUp();
    NewGameAt(1, 3);
    gGameState = GS_PAUSED;
    const uint32_t t = HeadlessNow();
    HeadlessScriptTap(t + 100, DIK_RETURN, 40);
    HeadlessScriptTap(t + 400, DIK_DOWN, 40);  // to the picture rate
    HeadlessScriptTap(t + 600, DIK_RIGHT, 40);
    HeadlessScriptTap(t + 900, DIK_ESCAPE, 40);
    HeadlessScriptTap(t + 1500, DIK_P, 40);
    ASSERT_EQ(PassUntil([] { return gGameState == GS_PLAYING; }, 200), PASS_GO_ON);
    EXPECT_GE(HeadlessNow(), t + 1500);
    EXPECT_EQ(gOptions.frameRate, FRAME_RATE_DISPLAY);
    ResetOptions();
}

// Where the game's own rate is the display's (the SDL game), the page says
// so, and the first change turns it to one picture a tick.
TEST_F(PlayStatus, TheRateRowChangesTheRateInUse) {
    EnterDataCopy({});
    StartUp();
    NewGameAt(1, 3);
    gFrameRateDefault = FRAME_RATE_DISPLAY;
    EXPECT_EQ(ChosenFrameRate(), FRAME_RATE_DISPLAY);
    gGameState = GS_PAUSED;
    const uint32_t t = HeadlessNow();
    HeadlessScriptTap(t + 100, DIK_RETURN, 40);
    HeadlessScriptTap(t + 400, DIK_DOWN, 40);
    HeadlessScriptTap(t + 600, DIK_RIGHT, 40);
    HeadlessScriptTap(t + 900, DIK_ESCAPE, 40);
    HeadlessScriptTap(t + 1500, DIK_P, 40);
    ASSERT_EQ(PassUntil([] { return gGameState == GS_PLAYING; }, 200), PASS_GO_ON);
    EXPECT_EQ(gOptions.frameRate, FRAME_RATE_CLASSIC);
    EXPECT_EQ(ChosenFrameRate(), FRAME_RATE_CLASSIC);
    gFrameRateDefault = FRAME_RATE_CLASSIC;
    ResetOptions();
}

}  // namespace
}  // namespace shell_test
