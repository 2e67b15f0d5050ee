// The SDL backend, started once on SDL's dummy drivers, and its key table.
#include <gtest/gtest.h>

#include <SDL.h>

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
    // Held as a plain integer so that a row can carry values that are no scancode at all, such as
    // -1 or SDL_NUM_SCANCODES.
    int32_t scancode;
    int32_t dik;
    // Becomes the end of the generated test's name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
};

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, ScancodeMapsToDik) {
    EXPECT_EQ(SdlScancodeToDik(GetParam().scancode), GetParam().dik);
}

// The last four rows expect 0, the answer for no game code: two real scancodes without one, then
// the values just below and just past the valid range.
INSTANTIATE_TEST_SUITE_P(GameKeys, SdlKeys,
    ::testing::Values(
        KeyCase{SDL_SCANCODE_UP, DIK_UP, "Up"},
        KeyCase{SDL_SCANCODE_DOWN, DIK_DOWN, "Down"},
        KeyCase{SDL_SCANCODE_LEFT, DIK_LEFT, "Left"},
        KeyCase{SDL_SCANCODE_RIGHT, DIK_RIGHT, "Right"},
        KeyCase{SDL_SCANCODE_RETURN, DIK_RETURN, "Return"},
        KeyCase{SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER, "KeypadEnter"},
        KeyCase{SDL_SCANCODE_ESCAPE, DIK_ESCAPE, "Escape"},
        KeyCase{SDL_SCANCODE_SPACE, DIK_SPACE, "Space"},
        KeyCase{SDL_SCANCODE_F1, DIK_F1, "F1"},
        KeyCase{SDL_SCANCODE_F2, DIK_F2, "F2"},
        KeyCase{SDL_SCANCODE_F11, DIK_F11, "F11"},
        KeyCase{SDL_SCANCODE_F12, DIK_F12, "F12"},
        KeyCase{SDL_SCANCODE_P, DIK_P, "P"},
        KeyCase{SDL_SCANCODE_S, DIK_S, "S"},
        KeyCase{SDL_SCANCODE_M, DIK_M, "M"},
        KeyCase{SDL_SCANCODE_Y, DIK_Y, "Y"},
        KeyCase{SDL_SCANCODE_N, DIK_N, "N"},
        KeyCase{SDL_SCANCODE_A, DIK_A, "A"},
        KeyCase{SDL_SCANCODE_Z, DIK_Z, "Z"},
        KeyCase{SDL_SCANCODE_0, DIK_0, "Digit0"},
        KeyCase{SDL_SCANCODE_1, DIK_1, "Digit1"},
        KeyCase{SDL_SCANCODE_9, DIK_9, "Digit9"},
        KeyCase{SDL_SCANCODE_LCTRL, DIK_LCONTROL, "LCtrl"},
        KeyCase{SDL_SCANCODE_RCTRL, DIK_RCONTROL, "RCtrl"},
        KeyCase{SDL_SCANCODE_LSHIFT, DIK_LSHIFT, "LShift"},
        KeyCase{SDL_SCANCODE_RSHIFT, DIK_RSHIFT, "RShift"},
        KeyCase{SDL_SCANCODE_LALT, DIK_LMENU, "LAlt"},
        KeyCase{SDL_SCANCODE_RALT, DIK_RMENU, "RAlt"},
        KeyCase{SDL_SCANCODE_BACKSPACE, DIK_BACK, "Backspace"},
        KeyCase{SDL_SCANCODE_PAGEUP, DIK_PRIOR, "PageUp"},
        KeyCase{SDL_SCANCODE_PAGEDOWN, DIK_NEXT, "PageDown"},
        KeyCase{SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON, "Semicolon"},
        KeyCase{SDL_SCANCODE_UNKNOWN, 0, "Unknown"},
        KeyCase{SDL_SCANCODE_CAPSLOCK, 0, "CapsLockHasNoGameCode"},
        KeyCase{-1, 0, "Negative"},
        KeyCase{SDL_NUM_SCANCODES, 0, "PastTheEnd"}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

// Walks every scancode and remembers in owner which one last gave each DIK code. A second scancode
// arriving at the same code finds a value other than -1 there, and the failure names both.
TEST(SdlKeyTable, NoTwoScancodesShareADik) {
    std::vector<int> owner(256, -1);
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        int32_t dik = SdlScancodeToDik(sc);
        // These two must be ASSERTs: dik indexes the 256 entries of owner below, so the test has
        // to stop before a value outside 0 to 255 is used.
        ASSERT_GE(dik, 0);
        ASSERT_LT(dik, 256);
        // Many scancodes share 0 because it means no code, so it doesn't count as a clash.
        if (!dik)
            continue;
        EXPECT_EQ(owner[dik], -1) << "DIK " << dik << " from scancodes " << owner[dik] << " and " << sc;
        owner[dik] = sc;
    }
}

// ---------------------------------------------------------------------------
// The backend on the dummy drivers

class SdlBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // ctest sets these; a direct run of the binary gets them here.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

// Audio callback that fills the buffer with zeros. Each frame is two samples, so a count of 4
// clears 8 values.
void Silence(int16_t* frames, int32_t count, void*) {
    for (int32_t i = 0; i < count * 2; ++i)
        frames[i] = 0;
}

// One long run in a fixed order, because the backend's state belongs to the process: each step
// relies on the init and open screen before it.
TEST_F(SdlBackend, StartsPresentsReadsAndCloses) {
    ASSERT_EQ(PlatInit(), 1);
    EXPECT_EQ(PlatInit(), 1);  // a second call while up is harmless

    // Starts as neither format, so the check after opening passes only if the call really filled
    // it in.
    PlatPixelFormat fmt = static_cast<PlatPixelFormat>(-1);
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    EXPECT_TRUE(fmt == PLAT_FORMAT_565 || fmt == PLAT_FORMAT_555);

    std::vector<uint16_t> pixels(640 * 480, 0);
    // The product is cut to 16 bits, giving a varied pattern: pixel 1772 gives 65564, stored as
    // 28.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint16_t>(i * 37);
    // The second argument is the row pitch in bytes: 640 pixels of 2 bytes make 1280.
    PlatPresent(pixels.data(), 640 * 2);
    PlatPresent(pixels.data(), 640 * 2);

    uint8_t keys[256];
    // Filled with a non-zero value first, so a byte the read leaves untouched shows up as a
    // failure.
    std::memset(keys, 0x55, sizeof keys);
    EXPECT_EQ(PlatReadKeyboard(keys), 1);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(keys[i], 0) << i;

    PlatMessage m;
    int n = 0;
    // The limit of 100 turns a queue that never empties into a failed check below instead of a
    // hang.
    while (PlatPeekMessage(&m) && n < 100) {
        EXPECT_NE(m.type, PLAT_MSG_QUIT);
        ++n;
    }
    EXPECT_LT(n, 100);
    EXPECT_EQ(PlatQuitRequested(), 0);

    char text[8];
    PlatTextInput(1);
    // The buffer starts uninitialised, so the empty string expected next proves the terminator is
    // written even when nothing was typed.
    EXPECT_EQ(PlatReadText(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    PlatTextInput(0);

    // Without a controller plugged in, a read gives nothing and leaves the record.
    if (!PlatJoystickAttached()) {
        PlatJoystick j{};
        // Lies outside the -256 to 256 range asked for, so it can't be mistaken for a reading.
        j.x = 12345;
        EXPECT_EQ(PlatReadJoystick(&j, -256, 256, -256, 256), 0);
        EXPECT_EQ(j.x, 12345);
    }

    PlatShowCursor(0);
    PlatShowCursor(1);

    // The dummy driver shows no box: the text goes to stderr alone.
    testing::internal::CaptureStderr();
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
    // Unsigned subtraction stays right if the counter wraps in between: from 0xFFFFFFFF to 0 is
    // still 1.
    EXPECT_GE(PlatTicks() - t0, 1u);

    PlatCloseScreen();
    PlatShutdown();

    // And it comes up again after the shut-down, in the other format.
    setenv("BIX_PIXEL_FORMAT", "555", 1);
    ASSERT_EQ(PlatInit(), 1);
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    EXPECT_EQ(fmt, PLAT_FORMAT_555);
    PlatPresent(pixels.data(), 640 * 2);
    // Unlike the first round, the screen is still open when the shutdown comes.
    PlatShutdown();
    // Later tests in the same process would otherwise inherit the forced format.
    unsetenv("BIX_PIXEL_FORMAT");
}

TEST_F(SdlBackend, QuitEventBecomesOneQuitMessage) {
    ASSERT_EQ(PlatInit(), 1);
    PlatMessage m;
    // Empties the queue of anything left from starting up, so the wait below has only the pushed
    // events to find.
    while (PlatPeekMessage(&m)) {
    }
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // Pushed twice on purpose: the two events must come out as a single quit message.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    PlatWaitMessage();  // one waits: returns at once
    int quits = 0;
    while (PlatPeekMessage(&m))
        quits += m.type == PLAT_MSG_QUIT;
    EXPECT_EQ(quits, 1);
    // The request stays set after its message has been taken from the queue; only the shutdown
    // that follows is expected to clear it.
    EXPECT_EQ(PlatQuitRequested(), 1);
    PlatShutdown();
    EXPECT_EQ(PlatQuitRequested(), 0);
}

} // namespace
