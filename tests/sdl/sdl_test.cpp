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
    int32_t scancode;
    int32_t dik;
    const char* name;
};

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, ScancodeMapsToDik) {
    EXPECT_EQ(SdlScancodeToDik(GetParam().scancode), GetParam().dik);
}

INSTANTIATE_TEST_SUITE_P(GameKeys, SdlKeys,
    ::testing::Values(
        KeyCase{SdlScancodeOf("Up"), DIK_UP, "Up"},
        KeyCase{SdlScancodeOf("Down"), DIK_DOWN, "Down"},
        KeyCase{SdlScancodeOf("Left"), DIK_LEFT, "Left"},
        KeyCase{SdlScancodeOf("Right"), DIK_RIGHT, "Right"},
        KeyCase{SdlScancodeOf("Return"), DIK_RETURN, "Return"},
        KeyCase{SdlScancodeOf("Keypad Enter"), DIK_NUMPADENTER, "KeypadEnter"},
        KeyCase{SdlScancodeOf("Escape"), DIK_ESCAPE, "Escape"},
        KeyCase{SdlScancodeOf("Space"), DIK_SPACE, "Space"},
        KeyCase{SdlScancodeOf("F1"), DIK_F1, "F1"},
        KeyCase{SdlScancodeOf("F2"), DIK_F2, "F2"},
        KeyCase{SdlScancodeOf("F11"), DIK_F11, "F11"},
        KeyCase{SdlScancodeOf("F12"), DIK_F12, "F12"},
        KeyCase{SdlScancodeOf("P"), DIK_P, "P"},
        KeyCase{SdlScancodeOf("S"), DIK_S, "S"},
        KeyCase{SdlScancodeOf("M"), DIK_M, "M"},
        KeyCase{SdlScancodeOf("Y"), DIK_Y, "Y"},
        KeyCase{SdlScancodeOf("N"), DIK_N, "N"},
        KeyCase{SdlScancodeOf("A"), DIK_A, "A"},
        KeyCase{SdlScancodeOf("Z"), DIK_Z, "Z"},
        KeyCase{SdlScancodeOf("0"), DIK_0, "Digit0"},
        KeyCase{SdlScancodeOf("1"), DIK_1, "Digit1"},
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
        KeyCase{SdlScancodeOf(";"), DIK_SEMICOLON, "Semicolon"},
        KeyCase{0, 0, "Unknown"},
        KeyCase{SdlScancodeOf("CapsLock"), 0, "CapsLockHasNoGameCode"},
        KeyCase{-1, 0, "Negative"},
        KeyCase{SdlScancodeCount(), 0, "PastTheEnd"}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST(SdlKeyTable, NoTwoScancodesShareADik) {
    std::vector<int> owner(256, -1);
    for (int sc = 0; sc < SdlScancodeCount(); ++sc) {
        int32_t dik = SdlScancodeToDik(sc);
        ASSERT_GE(dik, 0);
        ASSERT_LT(dik, 256);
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

void Silence(int16_t* frames, int32_t count, void*) {
    for (int32_t i = 0; i < count * 2; ++i)
        frames[i] = 0;
}

TEST_F(SdlBackend, StartsPresentsReadsAndCloses) {
    ASSERT_EQ(PlatInit(), 1);
    EXPECT_EQ(PlatInit(), 1);  // a second call while up is harmless

    PlatPixelFormat fmt = static_cast<PlatPixelFormat>(-1);
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    EXPECT_TRUE(fmt == PLAT_FORMAT_565 || fmt == PLAT_FORMAT_555);

    std::vector<uint16_t> pixels(640 * 480, 0);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint16_t>(i * 37);
    PlatPresent(pixels.data(), 640 * 2);
    PlatPresent(pixels.data(), 640 * 2);

    uint8_t keys[256];
    std::memset(keys, 0x55, sizeof keys);
    EXPECT_EQ(PlatReadKeyboard(keys), 1);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(keys[i], 0) << i;

    PlatMessage m;
    int n = 0;
    while (PlatPeekMessage(&m) && n < 100) {
        EXPECT_NE(m.type, PLAT_MSG_QUIT);
        ++n;
    }
    EXPECT_LT(n, 100);
    EXPECT_EQ(PlatQuitRequested(), 0);

    char text[8];
    PlatTextInput(1);
    EXPECT_EQ(PlatReadText(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    PlatTextInput(0);

    // Without a controller plugged in, a read gives nothing and leaves the record.
    if (!PlatJoystickAttached()) {
        PlatJoystick j{};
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
    EXPECT_GE(PlatTicks() - t0, 1u);

    PlatCloseScreen();
    PlatShutdown();

    // And it comes up again after the shut-down, in the other format.
    setenv("BIX_PIXEL_FORMAT", "555", 1);
    ASSERT_EQ(PlatInit(), 1);
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    EXPECT_EQ(fmt, PLAT_FORMAT_555);
    PlatPresent(pixels.data(), 640 * 2);
    PlatShutdown();
    unsetenv("BIX_PIXEL_FORMAT");
}

TEST_F(SdlBackend, QuitEventBecomesOneQuitMessage) {
    ASSERT_EQ(PlatInit(), 1);
    PlatMessage m;
    while (PlatPeekMessage(&m)) {
    }
    // Closing a window gives SDL two quit events.
    ASSERT_EQ(SdlPushQuitEvent(), 1);
    ASSERT_EQ(SdlPushQuitEvent(), 1);
    PlatWaitMessage();  // one waits: returns at once
    int quits = 0;
    while (PlatPeekMessage(&m))
        quits += m.type == PLAT_MSG_QUIT;
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(PlatQuitRequested(), 1);
    PlatShutdown();
    EXPECT_EQ(PlatQuitRequested(), 0);
}

} // namespace
