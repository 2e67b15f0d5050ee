// The SDL backend, started once on SDL's dummy drivers, and its key table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_keys.h"

namespace {

// ---------------------------------------------------------------------------
// Key table

struct KeyCase {
    // The tests pass this straight to the lookup, so it may also lie outside SDL's range, as -1
    // and SdlScancodeCount() do below.
    int32_t scancode;
    // The code the game should see; 0 means the key has none.
    int32_t dik;
    // Becomes the end of the test's name, where gtest takes letters, digits and underscores and
    // wants no duplicates; hence "Digit0" and "KeypadEnter" rather than SDL's own key names.
    const char* name;
};

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, ScancodeMapsToDik) { EXPECT_EQ(SdlScancodeToDik(GetParam().scancode), GetParam().dik); }

// Scancodes are looked up by SDL's key names, so the rows hold no SDL numbers. The rows expecting
// 0 cover the unknown scancode, a real key without a game code, and both ends just outside the
// table.
INSTANTIATE_TEST_SUITE_P(
    GameKeys, SdlKeys,
    ::testing::Values(
        KeyCase{SdlScancodeOf("Up"), DIK_UP, "Up"}, KeyCase{SdlScancodeOf("Down"), DIK_DOWN, "Down"},
        KeyCase{SdlScancodeOf("Left"), DIK_LEFT, "Left"}, KeyCase{SdlScancodeOf("Right"), DIK_RIGHT, "Right"},
        KeyCase{SdlScancodeOf("Return"), DIK_RETURN, "Return"},
        KeyCase{SdlScancodeOf("Keypad Enter"), DIK_NUMPADENTER, "KeypadEnter"},
        KeyCase{SdlScancodeOf("Escape"), DIK_ESCAPE, "Escape"},
        KeyCase{SdlScancodeOf("Space"), DIK_SPACE, "Space"}, KeyCase{SdlScancodeOf("F1"), DIK_F1, "F1"},
        KeyCase{SdlScancodeOf("F2"), DIK_F2, "F2"}, KeyCase{SdlScancodeOf("F11"), DIK_F11, "F11"},
        KeyCase{SdlScancodeOf("F12"), DIK_F12, "F12"}, KeyCase{SdlScancodeOf("P"), DIK_P, "P"},
        KeyCase{SdlScancodeOf("S"), DIK_S, "S"}, KeyCase{SdlScancodeOf("M"), DIK_M, "M"},
        KeyCase{SdlScancodeOf("Y"), DIK_Y, "Y"}, KeyCase{SdlScancodeOf("N"), DIK_N, "N"},
        KeyCase{SdlScancodeOf("A"), DIK_A, "A"}, KeyCase{SdlScancodeOf("Z"), DIK_Z, "Z"},
        KeyCase{SdlScancodeOf("0"), DIK_0, "Digit0"}, KeyCase{SdlScancodeOf("1"), DIK_1, "Digit1"},
        KeyCase{SdlScancodeOf("9"), DIK_9, "Digit9"},
        KeyCase{SdlScancodeOf("Left Ctrl"), DIK_LCONTROL, "LCtrl"},
        KeyCase{SdlScancodeOf("Right Ctrl"), DIK_RCONTROL, "RCtrl"},
        KeyCase{SdlScancodeOf("Left Shift"), DIK_LSHIFT, "LShift"},
        KeyCase{SdlScancodeOf("Right Shift"), DIK_RSHIFT, "RShift"},
        KeyCase{SdlScancodeOf("Left Alt"), DIK_LMENU, "LAlt"},
        KeyCase{SdlScancodeOf("Right Alt"), DIK_RMENU, "RAlt"},
        KeyCase{SdlScancodeOf("Backspace"), DIK_BACK, "Backspace"},
        KeyCase{SdlScancodeOf("PageUp"), DIK_PRIOR, "PageUp"},
        KeyCase{SdlScancodeOf("PageDown"), DIK_NEXT, "PageDown"},
        KeyCase{SdlScancodeOf(";"), DIK_SEMICOLON, "Semicolon"}, KeyCase{0, 0, "Unknown"},
        KeyCase{SdlScancodeOf("CapsLock"), 0, "CapsLockHasNoGameCode"}, KeyCase{-1, 0, "Negative"},
        KeyCase{SdlScancodeCount(), 0, "PastTheEnd"}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

// Walks the table backwards: owner[dik] remembers which scancode claimed a code, so a second claim
// is caught and both scancodes are printed.
TEST(SdlKeyTable, NoTwoScancodesShareADik) {
    // Filled with -1 rather than 0, because 0 is itself a scancode the loop visits.
    std::vector<int> owner(256, -1);
    for (int sc = 0; sc < SdlScancodeCount(); ++sc) {
        int32_t dik = SdlScancodeToDik(sc);
        // These two bounds are asserted, not merely expected, because dik indexes owner just
        // below; a value outside 0..255 has to end the test first.
        ASSERT_GE(dik, 0);
        ASSERT_LT(dik, 256);
        // 0 stands for "no game code" and is rightly shared by many scancodes, so it claims no
        // slot.
        if (!dik) continue;
        EXPECT_EQ(owner[dik], -1) << "DIK " << dik << " from scancodes " << owner[dik] << " and " << sc;
        owner[dik] = sc;
    }
}

// ---------------------------------------------------------------------------
// The backend on the dummy drivers

class SdlBackend : public ::testing::Test {
protected:
    // gtest runs this once before the first test of a suite, and the suites derived from
    // SdlBackend inherit it. The drivers have to be chosen before PlatInit, since SDL reads these
    // variables when it starts its video and audio.
    static void SetUpTestSuite() {
        // ctest sets these; a direct run of the binary gets them here.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

// An audio callback for PlatOpenAudio. A frame is two samples, left and right, so count frames are
// count * 2 values: 512 frames clear 1024 of them.
void Silence(int16_t* frames, int32_t count, void*) {
    for (int32_t i = 0; i < count * 2; ++i) frames[i] = 0;
}

// One long test because the steps build on each other: the backend is state shared by the whole
// process, and the second start at the end has to follow a full shut-down.
TEST_F(SdlBackend, StartsPresentsReadsAndCloses) {
    ASSERT_EQ(PlatInit(), 1);
    EXPECT_EQ(PlatInit(), 1);  // a second call while up is harmless

    // Starts as a value that is no real format, so an open that reports success without filling it
    // in fails the check below.
    PlatPixelFormat fmt = static_cast<PlatPixelFormat>(-1);
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    EXPECT_TRUE(fmt == PLAT_FORMAT_565 || fmt == PLAT_FORMAT_555);

    std::vector<uint16_t> pixels(640 * 480, 0);
    // The product is cut to 16 bits, which gives a varied picture: pixel 1771 is 65527, and pixel
    // 1772 wraps from 65564 to 28.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 37);
    // The second argument is the length of a row in bytes: 640 pixels of 2 bytes make 1280.
    PlatPresent(pixels.data(), 640 * 2);
    PlatPresent(pixels.data(), 640 * 2);

    uint8_t keys[256];
    // Filled with a non-zero pattern first, so the zeros checked afterwards prove that the read
    // wrote all 256 entries and did not just leave the array alone.
    std::memset(keys, 0x55, sizeof keys);
    EXPECT_EQ(PlatReadKeyboard(keys), 1);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(keys[i], 0) << i;

    PlatMessage m;
    int n = 0;
    // The limit of 100 turns a queue that never runs dry into a failure below instead of a hang.
    while (PlatPeekMessage(&m) && n < 100) {
        EXPECT_NE(m.type, PLAT_MSG_QUIT);
        ++n;
    }
    EXPECT_LT(n, 100);
    EXPECT_EQ(PlatQuitRequested(), 0);

    char text[8];
    PlatTextInput(1);
    // With nothing typed the read gives 0 and still writes a terminated empty string; text had no
    // contents before the call.
    EXPECT_EQ(PlatReadText(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    PlatTextInput(0);

    // Without a controller plugged in, a read gives nothing and leaves the record.
    if (!PlatJoystickAttached()) {
        PlatJoystick j{};
        // 12345 lies far outside the -256..256 asked for, so finding it unchanged shows the read
        // stored nothing.
        j.x = 12345;
        EXPECT_EQ(PlatReadJoystick(&j, -256, 256, -256, 256), 0);
        EXPECT_EQ(j.x, 12345);
    }

    PlatShowCursor(0);
    PlatShowCursor(1);

    // The dummy driver shows no box: the text goes to stderr alone.
    testing::internal::CaptureStderr();
    // The capture has to be running before this call, as the text is looked for in what stderr
    // received.
    PlatMessageBox("Unable to acquire keyboard.");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unable to acquire keyboard."), std::string::npos);

    // The dummy audio driver opens; the game would run silent otherwise.
    if (PlatOpenAudio(Silence, nullptr)) {
        PlatLockAudio();
        PlatUnlockAudio();
        PlatCloseAudio();
    }

    uint32_t t0 = PlatTicks();
    PlatSleep(1);
    EXPECT_GE(PlatTicks() - t0, 1u);

    PlatCloseScreen();
    PlatShutdown();

    // And it comes up again after the shut-down, in the other format.
    setenv("BIX_PIXEL_FORMAT", "555", 1);
    ASSERT_EQ(PlatInit(), 1);
    // fmt still holds the format of the first opening, so this call has to write it anew.
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    EXPECT_EQ(fmt, PLAT_FORMAT_555);
    PlatPresent(pixels.data(), 640 * 2);
    // Shut down with the screen still open, unlike the first round, which closed it beforehand.
    PlatShutdown();
    // Removed so that later tests in the same process open with the default format.
    unsetenv("BIX_PIXEL_FORMAT");
}

TEST_F(SdlBackend, QuitEventBecomesOneQuitMessage) {
    ASSERT_EQ(PlatInit(), 1);
    PlatMessage m;
    // Empties the queue of whatever the start left there, so that the count below covers just the
    // two events pushed next.
    while (PlatPeekMessage(&m)) {}
    // Closing a window gives SDL two quit events.
    ASSERT_EQ(SdlPushQuitEvent(), 1);
    ASSERT_EQ(SdlPushQuitEvent(), 1);
    PlatWaitMessage();  // one waits: returns at once
    int quits = 0;
    while (PlatPeekMessage(&m)) quits += m.type == PLAT_MSG_QUIT;
    EXPECT_EQ(quits, 1);
    // The flag outlives the message: it is still set after the queue was emptied, and the
    // shut-down is what clears it.
    EXPECT_EQ(PlatQuitRequested(), 1);
    PlatShutdown();
    EXPECT_EQ(PlatQuitRequested(), 0);
}

// ---------------------------------------------------------------------------
// The game controller, proven on SDL's virtual one

// Reads until the backend has taken in what SDL has queued.
void Pump() {
    // The key states are thrown away; the read is made for the event handling that comes with it.
    // The controller tests call this after attaching, detaching or moving something, before they
    // look at the result.
    uint8_t keys[256];
    PlatReadKeyboard(keys);
}

struct StickCase {
    // Axes are in SDL's raw range, -32768 to 32767; button is 1 for held down and 0 for released.
    int32_t x, y, button;  // what the controller reports
    // Half way stays half way: a raw 16384 of 32768 becomes 128 of 256.
    int32_t wantX, wantY;  // read on -256..256
    const char* name;
};

// SdlBackend brings the dummy drivers and WithParamInterface the case; TestWithParam would bring a
// second fixture base.
class SdlController : public SdlBackend, public ::testing::WithParamInterface<StickCase> {};

TEST_P(SdlController, AxesAndFirstButtonReadScaled) {
    const StickCase& c = GetParam();
    ASSERT_EQ(PlatInit(), 1);
    // Attached after PlatInit, so the backend has to notice a newcomer while running; the Pump
    // that follows gives it the chance.
    ASSERT_EQ(SdlAttachVirtualController(), 1);
    Pump();
    ASSERT_EQ(PlatJoystickAttached(), 1);
    ASSERT_EQ(SdlSetVirtualAxis(0, c.x), 1);
    ASSERT_EQ(SdlSetVirtualAxis(1, c.y), 1);
    ASSERT_EQ(SdlSetVirtualButton(0, c.button), 1);
    Pump();
    PlatJoystick j{};
    ASSERT_EQ(PlatReadJoystick(&j, -256, 256, -256, 256), 1);
    // The tolerance of 1 allows for rounding and for SDL's range reaching one step further on the
    // negative side.
    EXPECT_NEAR(j.x, c.wantX, 1);
    EXPECT_NEAR(j.y, c.wantY, 1);
    // A held button reads as 0x80, the DirectInput convention, not as 1.
    EXPECT_EQ(j.buttons[0], c.button ? 0x80 : 0);
    EXPECT_EQ(j.buttons[1], 0);
    // Removed so that a later test in the same process starts with no controller;
    // ControllerPluggedOutAndInWhilePlaying asserts exactly that.
    SdlDetachVirtualController();
    PlatShutdown();
}

INSTANTIATE_TEST_SUITE_P(Mapping, SdlController,
                         ::testing::Values(StickCase{0, 0, 0, 0, 0, "Centred"},
                                           StickCase{-32768, 0, 0, -256, 0, "FullLeft"},
                                           StickCase{32767, 0, 0, 256, 0, "FullRight"},
                                           StickCase{0, -32768, 0, 0, -256, "PushedAway"},
                                           StickCase{0, 32767, 1, 0, 256, "PulledBackFiring"},
                                           StickCase{16384, -16384, 1, 128, -128, "HalfwayDiagonalFiring"}),
                         [](const ::testing::TestParamInfo<StickCase>& i) {
                             return std::string(i.param.name);
                         });

// The cross is four buttons of its own, by SDL's names, and leaves the
// stick alone: the game binds them to the directions.
TEST_F(SdlBackend, TheCrossIsFourNamedButtons) {
    ASSERT_EQ(PlatInit(), 1);
    ASSERT_EQ(SdlAttachVirtualController(), 1);
    Pump();
    ASSERT_EQ(PlatJoystickAttached(), 1);
    // The PAD_ numbers serve twice, as the virtual controller's button and as the index into
    // j.buttons.
    for (int32_t b : {PAD_DPUP, PAD_DPDOWN, PAD_DPLEFT, PAD_DPRIGHT, PAD_START, PAD_BACK}) {
        ASSERT_EQ(SdlSetVirtualButton(b, 1), 1);
        Pump();
        // A fresh record on every pass, so a 0x80 can't be left over from the button before.
        PlatJoystick j{};
        ASSERT_EQ(PlatReadJoystick(&j, -256, 256, -256, 256), 1);
        EXPECT_EQ(j.buttons[b], 0x80) << PlatPadButtonName(b);
        // Both axes must stay centred, or a press of the cross would also count as a stick
        // movement.
        EXPECT_NEAR(j.x, 0, 1) << PlatPadButtonName(b);
        EXPECT_NEAR(j.y, 0, 1) << PlatPadButtonName(b);
        // No Pump here: the next pass takes in this release together with its own press.
        ASSERT_EQ(SdlSetVirtualButton(b, 0), 1);
    }
    SdlDetachVirtualController();
    PlatShutdown();
}

TEST_F(SdlBackend, ControllerPluggedOutAndInWhilePlaying) {
    ASSERT_EQ(PlatInit(), 1);
    Pump();
    ASSERT_EQ(PlatJoystickAttached(), 0);
    ASSERT_EQ(SdlAttachVirtualController(), 1);
    Pump();
    ASSERT_EQ(PlatJoystickAttached(), 1);
    SdlSetVirtualAxis(0, 32767);
    Pump();
    PlatJoystick j{};
    ASSERT_EQ(PlatReadJoystick(&j, -256, 256, -256, 256), 1);
    EXPECT_EQ(j.x, 256);

    // Pulled out: gone at the next look, and a read leaves the record alone.
    ASSERT_EQ(SdlDetachVirtualController(), 1);
    Pump();
    EXPECT_EQ(PlatJoystickAttached(), 0);
    j.x = 777;
    EXPECT_EQ(PlatReadJoystick(&j, -256, 256, -256, 256), 0);
    EXPECT_EQ(j.x, 777);

    // Plugged in again: followed again, from its own centre.
    ASSERT_EQ(SdlAttachVirtualController(), 1);
    Pump();
    ASSERT_EQ(PlatJoystickAttached(), 1);
    // Only the second axis is moved. The first was at its far right when the old controller went,
    // so x near 0 below shows that its position was not carried over.
    SdlSetVirtualAxis(1, -32768);
    SdlSetVirtualButton(0, 1);
    Pump();
    ASSERT_EQ(PlatReadJoystick(&j, -256, 256, -256, 256), 1);
    EXPECT_NEAR(j.x, 0, 1);
    EXPECT_EQ(j.y, -256);
    EXPECT_EQ(j.buttons[0], 0x80);
    SdlDetachVirtualController();
    PlatShutdown();
}

// ---------------------------------------------------------------------------
// Placement and the way of drawing, on the dummy driver

TEST_F(SdlBackend, PlacementOpensTheWindowAndReadsBack) {
    // A value inherited from the shell is dropped, leaving the placement as the one choice in
    // play.
    unsetenv("BIX_WINDOWED");
    PlatWindowPlacement want{0, 40, 30, 800, 600, 1};
    // Given before PlatInit, which opens the window from it; the read just below shows that it can
    // be asked for even before the start.
    PlatSetWindowPlacement(&want);
    PlatWindowPlacement before{};
    ASSERT_EQ(PlatGetWindowPlacement(&before), 1);
    EXPECT_EQ(before.fullscreen, 0);
    EXPECT_EQ(before.width, 800);

    ASSERT_EQ(PlatInit(), 1);
    PlatWindowPlacement now{};
    ASSERT_EQ(PlatGetWindowPlacement(&now), 1);
    EXPECT_EQ(now.fullscreen, 0);
    EXPECT_EQ(now.width, 800);
    EXPECT_EQ(now.height, 600);
    EXPECT_EQ(now.hasPlace, 1);

    // Full screen and back keeps the window's own size for saving.
    PlatToggleFullscreen();
    ASSERT_EQ(PlatGetWindowPlacement(&now), 1);
    EXPECT_EQ(now.fullscreen, 1);
    EXPECT_EQ(now.width, 800);
    EXPECT_EQ(now.height, 600);
    PlatShutdown();

    // After the shut-down it tells how the window closed.
    ASSERT_EQ(PlatGetWindowPlacement(&now), 1);
    // The window was last full screen, so 1 is kept, while the width is still the 800 of the
    // windowed state and not the screen's.
    EXPECT_EQ(now.fullscreen, 1);
    EXPECT_EQ(now.width, 800);
}

struct ChoiceCase {
    int32_t placement;    // the caller's placement's fullscreen flag, -1 none
    const char* env;      // BIX_WINDOWED, or null
    int32_t commandLine;  // -1 none
    // The full-screen flag expected after PlatInit: 1 for full screen, 0 for a window.
    int32_t want;
    const char* name;
};

class SdlFullscreenChoice : public SdlBackend, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SdlFullscreenChoice, StrongerChoiceWins) {
    const ChoiceCase& c = GetParam();
    PlatWindowPlacement p{c.placement, 0, 0, 0, 0, 0};
    // For -1 the call is left out altogether, so the backend sees no placement at all rather than
    // one with an odd flag.
    if (c.placement >= 0) PlatSetWindowPlacement(&p);
    if (c.env)
        setenv("BIX_WINDOWED", c.env, 1);
    else
        unsetenv("BIX_WINDOWED");
    // Has to come before PlatInit, like the other two choices, because the result is read right
    // after the start.
    if (c.commandLine >= 0) PlatSetFullscreenChoice(c.commandLine);
    ASSERT_EQ(PlatInit(), 1);
    PlatWindowPlacement now{};
    PlatGetWindowPlacement(&now);
    EXPECT_EQ(now.fullscreen, c.want);
    PlatShutdown();
    unsetenv("BIX_WINDOWED");
}

// Each case runs in its own process (ctest), so a command-line choice made
// in one does not reach the next.
INSTANTIATE_TEST_SUITE_P(
    Order, SdlFullscreenChoice,
    ::testing::Values(ChoiceCase{-1, nullptr, -1, 1, "FullScreenByDefault"},
                      ChoiceCase{-1, "1", -1, 0, "EnvironmentWindow"},
                      ChoiceCase{-1, "0", -1, 1, "EnvironmentFull"},
                      ChoiceCase{1, nullptr, -1, 1, "PlacementFull"},
                      ChoiceCase{0, nullptr, -1, 0, "PlacementWindow"},
                      // The caller weighed the environment already: its placement stands.
                      ChoiceCase{1, "1", -1, 1, "PlacementOverEnvironment"},
                      ChoiceCase{0, "0", -1, 0, "PlacementWindowOverEnvironment"},
                      ChoiceCase{0, "0", 1, 1, "FullscreenChoiceOverAll"},
                      ChoiceCase{-1, "1", 1, 1, "FullscreenChoiceOverEnvironment"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

TEST_F(SdlBackend, RendererByNameAndSaidOnce) {
    testing::internal::CaptureStderr();
    // An unknown name is refused with 0 and repeated on stderr, so a mistyped choice can be seen.
    EXPECT_EQ(PlatSetRenderer("opengl-please"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("opengl-please"), std::string::npos);
    EXPECT_EQ(PlatSetRenderer(nullptr), 1);  // the default
    EXPECT_STREQ(PlatRendererName(), "auto");
    ASSERT_EQ(PlatSetRenderer("software"), 1);
    // Capturing begins before the start and lasts past two frames, so the line naming the renderer
    // is caught wherever it is printed, and a repeat with the second frame would be too.
    testing::internal::CaptureStderr();
    ASSERT_EQ(PlatInit(), 1);
    PlatPixelFormat fmt;
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    std::vector<uint16_t> pixels(640 * 480, 0x1234);
    PlatPresent(pixels.data(), 640 * 2);
    PlatPresent(pixels.data(), 640 * 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(PlatRendererName(), "software");
    EXPECT_NE(err.find("renderer software"), std::string::npos) << err;
    // The first and the last place of the word are the same only if it occurs once. Any other
    // message containing "renderer" in this stretch would fail the check as well.
    EXPECT_EQ(err.find("renderer"), err.rfind("renderer")) << err;
    PlatShutdown();

    // The game's own copy needs no renderer at all.
    ASSERT_EQ(PlatSetRenderer("surface"), 1);
    // The backend was shut down before the choice changed, so this start takes up "surface"
    // afresh.
    ASSERT_EQ(PlatInit(), 1);
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    PlatPresent(pixels.data(), 640 * 2);
    EXPECT_STREQ(PlatRendererName(), "surface");
    PlatShutdown();
}

}  // namespace
