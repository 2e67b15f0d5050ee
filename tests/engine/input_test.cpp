/*
 * Exercises joystick and keyboard reads against a scripted headless platform. A test sets the
 * device state through the Headless calls, creates the device, reads it and then checks the
 * globals gJoyState and gKeyState, which outlive a single test. The fixture therefore releases
 * both devices and the input object before and after a test. Joystick script entries carry a time
 * and take effect as HeadlessAdvance moves the clock.
 */
#include "engine/input.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/headless.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseKeyboard();
        ReleaseJoystick();
        ShutdownInput();
        HeadlessReset();
        ASSERT_EQ(InitInput(), 1);
    }
    void TearDown() override {
        ReleaseKeyboard();
        ReleaseJoystick();
        ShutdownInput();
    }
    // Something recognisable in every byte of the joystick record.
    static void MarkJoyState() { std::memset(&gJoyState, 0x5A, sizeof gJoyState); }
    static bool JoyStateMarked() {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&gJoyState);
        for (size_t i = 0; i < sizeof gJoyState; ++i)
            if (p[i] != 0x5A) return false;
        return true;
    }
    static bool JoyStateClear() {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&gJoyState);
        for (size_t i = 0; i < sizeof gJoyState; ++i)
            if (p[i] != 0) return false;
        return true;
    }
};

TEST_F(InputTest, NoJoystickIsSilentAndLeavesTheRecordAlone) {
    EXPECT_EQ(InitJoystick(-256, 256, -256, 256), 0);
    EXPECT_TRUE(HeadlessMessages().empty());
    EXPECT_EQ(gJoystickAcquired, 0);
    // The marker tells an untouched record from a cleared one: with no joystick created, the
    // failed read must leave the 0x5A bytes in place.
    MarkJoyState();
    EXPECT_EQ(ReadJoystick(), 0);
    EXPECT_TRUE(JoyStateMarked());
}

TEST_F(InputTest, JoystickReadFillsAxesAndButtonsOnly) {
    HeadlessScriptJoystick(0, -256, 256, 1);
    HeadlessAdvance(1);
    ASSERT_EQ(InitJoystick(-256, 256, -256, 256), 1);
    EXPECT_EQ(gJoystickAcquired, 1);
    MarkJoyState();
    ASSERT_EQ(ReadJoystick(), 1);
    EXPECT_EQ(gJoyState.lX, -256);
    EXPECT_EQ(gJoyState.lY, 256);
    EXPECT_NE(gJoyState.rgbButtons[0], 0);
    // Controls the script doesn't drive must read 0, so the marker's 0x5A shows up here if the
    // read skips them.
    EXPECT_EQ(gJoyState.lZ, 0);
    EXPECT_EQ(gJoyState.rglSlider[1], 0);
    EXPECT_EQ(gJoyState.rgdwPOV[3], 0u);
    EXPECT_EQ(gJoyState.rgbButtons[1], 0);
    EXPECT_EQ(gJoyState.rgbButtons[31], 0);
}

TEST_F(InputTest, JoystickIsScaledToTheRangesAskedFor) {
    HeadlessScriptJoystick(0, 256, 0, 0);
    HeadlessAdvance(1);
    ASSERT_EQ(InitJoystick(-100, 100, 0, 1000), 1);
    ASSERT_EQ(ReadJoystick(), 1);
    EXPECT_EQ(gJoyState.lX, 100);
    // The scripted Y of 0 is the centre of -256..256, so in 0..1000 it lands at 500, while X at
    // its maximum of 256 becomes 100.
    EXPECT_EQ(gJoyState.lY, 500);
    EXPECT_EQ(gJoyState.rgbButtons[0], 0);
}

TEST_F(InputTest, UnpluggedJoystickReadsAsCentredUntilItIsBack) {
    HeadlessScriptJoystick(0, 256, -256, 1);
    HeadlessScriptJoystickUnplug(10);
    HeadlessScriptJoystick(20, 0, -256, 0);
    HeadlessAdvance(1);
    ASSERT_EQ(InitJoystick(-256, 256, -256, 256), 1);
    ASSERT_EQ(ReadJoystick(), 1);
    EXPECT_EQ(gJoyState.lX, 256);

    // The advances now total 11, past the unplug at 10 and short of the return at 20. Here a
    // failed read clears the record, unlike the case where no joystick was ever created.
    HeadlessAdvance(10);
    EXPECT_EQ(ReadJoystick(), 0);
    EXPECT_TRUE(JoyStateClear());

    HeadlessAdvance(10);
    ASSERT_EQ(ReadJoystick(), 1);
    EXPECT_EQ(gJoyState.lX, 0);
    EXPECT_EQ(gJoyState.lY, -256);
}

TEST_F(InputTest, KeyboardReadReflectsHeldKeys) {
    ASSERT_EQ(InitKeyboard(), 1);
    HeadlessSetKey(DIK_P, 1);
    HeadlessSetKey(DIK_UP, 1);
    ASSERT_EQ(ReadKeyboard(), 1);
    for (int32_t k = 0; k < 256; ++k) {
        const bool held = k == DIK_P || k == DIK_UP;
        ASSERT_EQ(gKeyState[k], held ? 0x80 : 0) << k;
    }
    HeadlessSetKey(DIK_P, 0);
    ASSERT_EQ(ReadKeyboard(), 1);
    EXPECT_EQ(gKeyState[DIK_P], 0);
    EXPECT_NE(gKeyState[DIK_UP], 0);
}

TEST_F(InputTest, KeyboardWithoutDeviceReadsAsNothingHeld) {
    // Stale held keys are planted first, so the zeros below can only come from the failing read
    // clearing the array.
    std::memset(gKeyState, 0x80, sizeof gKeyState);
    HeadlessSetKey(DIK_ESCAPE, 1);
    EXPECT_EQ(ReadKeyboard(), 0);
    for (int32_t k = 0; k < 256; ++k) ASSERT_EQ(gKeyState[k], 0) << k;

    // After a release the keyboard is gone again.
    ASSERT_EQ(InitKeyboard(), 1);
    ASSERT_EQ(ReadKeyboard(), 1);
    EXPECT_NE(gKeyState[DIK_ESCAPE], 0);
    ReleaseKeyboard();
    EXPECT_EQ(ReadKeyboard(), 0);
    EXPECT_EQ(gKeyState[DIK_ESCAPE], 0);
}

TEST_F(InputTest, KeyboardNeedsTheInputObject) {
    ShutdownInput();
    EXPECT_EQ(InitKeyboard(), 0);
    ASSERT_EQ(HeadlessMessages().size(), 1u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to create keyboard.");
}

}  // namespace
