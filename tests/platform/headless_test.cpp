// The headless backend: virtual clock, scripted input, recorded message
// boxes, captured frames and the off-line audio mix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "platform/headless/headless.h"

namespace {

// The backend keeps one state for the whole process, so it is reset on both sides of a test. The
// reset afterwards also drops hooks whose user pointers refer to local variables of the finished
// test. Tests act as the game through the Plat calls, and drive and inspect the backend through
// the Headless calls.
class Headless : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
};

// ---------------------------------------------------------------------------
// Clock

TEST_F(Headless, EveryTickReadReturnsThenAdvancesOneMs) {
    EXPECT_EQ(PlatTicks(), 0u);
    EXPECT_EQ(PlatTicks(), 1u);
    EXPECT_EQ(PlatTicks(), 2u);
    // HeadlessNow only looks at the clock; it is PlatTicks that costs a millisecond per call, so 3
    // is what three reads leave.
    EXPECT_EQ(HeadlessNow(), 3u);
}

TEST_F(Headless, SleepAdvanceAndKeyboardReadMoveTheClock) {
    PlatSleep(40);
    EXPECT_EQ(HeadlessNow(), 40u);
    HeadlessAdvance(10);
    EXPECT_EQ(HeadlessNow(), 50u);
    uint8_t keys[256];
    // Reading the keyboard costs 1 ms as well, so a loop that only polls keys still makes time
    // pass.
    EXPECT_EQ(PlatReadKeyboard(keys), 1);
    EXPECT_EQ(HeadlessNow(), 51u);
}

TEST_F(Headless, BusyWaitOnTheClockEnds) {
    // start is 0 and the loop then reads 1, 2 and so on. The values 1 to 39 are counted, the read
    // of 40 ends the loop, and the clock stands at 41. If reads did not move the clock, the loop
    // would never end.
    uint32_t start = PlatTicks();
    int reads = 0;
    while (PlatTicks() - start < 40) ++reads;
    EXPECT_EQ(reads, 39);
    EXPECT_EQ(HeadlessNow(), 41u);
}

TEST_F(Headless, ClockWrapsAsUnsigned32Bit) {
    // The read returns the highest value and then wraps to 0. Unsigned subtraction still gives 1,
    // so code that compares differences keeps working across the wrap.
    HeadlessAdvance(0xFFFFFFFFu);
    uint32_t before = PlatTicks();
    EXPECT_EQ(before, 0xFFFFFFFFu);
    uint32_t after = PlatTicks();
    EXPECT_EQ(after, 0u);
    EXPECT_EQ(after - before, 1u);
}

TEST_F(Headless, ResetBringsTheClockBackToZero) {
    PlatSleep(1234);
    HeadlessReset();
    EXPECT_EQ(HeadlessNow(), 0u);
}

// ---------------------------------------------------------------------------
// Presents

TEST_F(Headless, SixtyPresentsTakeExactlyOneSecond) {
    PlatPixelFormat fmt;
    ASSERT_EQ(PlatOpenScreen(4, 2, &fmt), 1);
    std::vector<uint16_t> pixels(8, 0);
    std::vector<uint32_t> times;
    for (int i = 0; i < 60; ++i) {
        // The pitch is in bytes: 4 pixels of 2 bytes make 8.
        PlatPresent(pixels.data(), 8);
        times.push_back(HeadlessNow());
    }
    // Refresh n falls at n * 1000 / 60 ms, rounded up to a whole millisecond: 16.7 gives 17, 33.3
    // gives 34 and 50 stays 50. Counting from the start keeps the rounding from adding up, so
    // refresh 60 lands on exactly 1000.
    EXPECT_EQ(HeadlessNow(), 1000u);
    EXPECT_EQ(HeadlessFrameCount(), 60);
    // Each present lands on the first millisecond at or after a refresh.
    EXPECT_EQ(times[0], 17u);
    EXPECT_EQ(times[1], 34u);
    EXPECT_EQ(times[2], 50u);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 16u);
        EXPECT_LE(times[i] - times[i - 1], 17u);
    }
}

TEST_F(Headless, PresentOnARefreshWaitsForTheNextOne) {
    PlatPixelFormat fmt;
    ASSERT_EQ(PlatOpenScreen(1, 1, &fmt), 1);
    uint16_t px = 0;
    HeadlessAdvance(50);  // refresh 3 is at exactly 50 ms
    // Standing exactly on refresh 3 does not count as having met it: the present waits for refresh
    // 4 at 66.7, which is 67.
    PlatPresent(&px, 2);
    EXPECT_EQ(HeadlessNow(), 67u);
    HeadlessAdvance(5);  // 72: between refreshes, the next is 83.3
    PlatPresent(&px, 2);
    EXPECT_EQ(HeadlessNow(), 84u);
}

TEST_F(Headless, PresentCopiesRowsByPitchAndHashFollowsContent) {
    PlatPixelFormat fmt;
    ASSERT_EQ(PlatOpenScreen(3, 2, &fmt), 1);
    // Rows 4 pixels apart; the fourth pixel of each row is padding.
    uint16_t buf[8] = {1, 2, 3, 999, 4, 5, 6, 999};
    // A row is 3 pixels or 6 bytes wide but 8 bytes apart, so the kept frame must skip the 999
    // after each row.
    PlatPresent(buf, 8);
    std::vector<uint16_t> expect = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(HeadlessLastFrame(), expect);
    uint64_t h1 = HeadlessFrameHash();

    buf[3] = 12345;  // padding only: same picture
    PlatPresent(buf, 8);
    EXPECT_EQ(HeadlessFrameHash(), h1);

    buf[5] = 0x0100;  // one byte of one pixel
    // buf[5] is the middle pixel of the second row and not padding, so the hash has to change this
    // time.
    PlatPresent(buf, 8);
    EXPECT_NE(HeadlessFrameHash(), h1);
    EXPECT_EQ(HeadlessFrameCount(), 3);
}

TEST_F(Headless, FrameHashIsFnv1aOverLittleEndianBytes) {
    PlatPixelFormat fmt;
    ASSERT_EQ(PlatOpenScreen(2, 1, &fmt), 1);
    uint16_t buf[2] = {0x1234, 0xABCD};
    PlatPresent(buf, 4);
    // Works the hash out independently: start from the 64-bit FNV offset basis, and for each byte
    // XOR first and multiply by the prime afterwards, which is the order of FNV-1a. 0x1234 goes in
    // as 34 12, whatever the byte order of the machine.
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : {0x34, 0x12, 0xCD, 0xAB}) h = (h ^ b) * 1099511628211ull;
    EXPECT_EQ(HeadlessFrameHash(), h);
}

TEST_F(Headless, ScreenReportsTheChosenPixelFormat) {
    // Starts with the other format, so the check shows that PlatOpenScreen really wrote the
    // default.
    PlatPixelFormat fmt = PLAT_FORMAT_555;
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    EXPECT_EQ(fmt, PLAT_FORMAT_565);
    // The chosen format takes effect at the next PlatOpenScreen, so it has to be set before the
    // call.
    HeadlessSetPixelFormat(PLAT_FORMAT_555);
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    EXPECT_EQ(fmt, PLAT_FORMAT_555);
    HeadlessReset();
    ASSERT_EQ(PlatOpenScreen(640, 480, &fmt), 1);
    EXPECT_EQ(fmt, PLAT_FORMAT_565);
}

// ---------------------------------------------------------------------------
// Script

TEST_F(Headless, ScriptedKeysFollowTheClock) {
    HeadlessScriptKey(10, DIK_SPACE, 1);
    HeadlessScriptKey(20, DIK_SPACE, 0);
    // A tap is a press at 15 and a release 3 ms later, at 18. The script need not be written in
    // order of time.
    HeadlessScriptTap(15, DIK_RETURN, 3);
    uint8_t keys[256];

    // The clock stands at 9, so the first read sees the state just before the press. That read
    // moves the clock to 10, and an entry due at exactly the time of a read already counts.
    HeadlessAdvance(9);
    PlatReadKeyboard(keys);  // read at 9
    EXPECT_EQ(keys[DIK_SPACE], 0);
    PlatReadKeyboard(keys);  // read at 10
    EXPECT_EQ(keys[DIK_SPACE], 0x80);
    EXPECT_EQ(keys[DIK_RETURN], 0);

    HeadlessAdvance(4);  // 15
    PlatReadKeyboard(keys);
    EXPECT_EQ(keys[DIK_RETURN], 0x80);
    HeadlessAdvance(2);  // 18: released at 18
    PlatReadKeyboard(keys);
    EXPECT_EQ(keys[DIK_RETURN], 0);
    EXPECT_EQ(keys[DIK_SPACE], 0x80);

    HeadlessAdvance(100);
    PlatReadKeyboard(keys);
    EXPECT_EQ(keys[DIK_SPACE], 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(keys[i], 0) << i;
}

TEST_F(Headless, EventsAtTheSameTimeKeepTheirScriptedOrder) {
    // Down then up must end up released, and up then down must end up pressed; sorting by time
    // alone without keeping ties in order could swap them.
    HeadlessScriptKey(5, DIK_P, 1);
    HeadlessScriptKey(5, DIK_P, 0);
    HeadlessScriptKey(6, DIK_M, 0);
    HeadlessScriptKey(6, DIK_M, 1);
    HeadlessAdvance(10);
    uint8_t keys[256];
    PlatReadKeyboard(keys);
    EXPECT_EQ(keys[DIK_P], 0);
    EXPECT_EQ(keys[DIK_M], 0x80);
}

TEST_F(Headless, SetKeyAndClearKeysActAtOnce) {
    uint8_t keys[256];
    HeadlessSetKey(DIK_ESCAPE, 1);
    PlatReadKeyboard(keys);
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    HeadlessClearKeys();
    PlatReadKeyboard(keys);
    EXPECT_EQ(keys[DIK_ESCAPE], 0);
}

// The hook presses Space on the third read: that read sees it already, and
// the same entry given as a script from the start gives the same reads.
void PressSpaceOnThirdRead(void* user) {
    // The hook runs before the read collects its keys, so an entry scripted for the current time
    // is already due. The counter lives in the test and comes in through user.
    int32_t* reads = static_cast<int32_t*>(user);
    if (++*reads == 3) HeadlessScriptKey(HeadlessNow(), DIK_SPACE, 1);
}

TEST_F(Headless, KeyboardHookScriptsKeysTheSameReadSees) {
    int32_t reads = 0;
    HeadlessSetKeyboardHook(PressSpaceOnThirdRead, &reads);
    uint8_t keys[256];
    std::vector<int32_t> closedLoop;
    for (int32_t i = 0; i < 4; ++i) {
        // A round takes 8 ms, 7 for the sleep and 1 for the read, so the third read happens at 2 *
        // 8 + 7 = 23.
        PlatSleep(7);
        PlatReadKeyboard(keys);
        closedLoop.push_back(keys[DIK_SPACE]);
    }
    EXPECT_EQ(closedLoop, (std::vector<int32_t>{0, 0, 0x80, 0x80}));
    const uint32_t pressedAt = 2 * 8 + 7;  // two reads of 8 ms, then a sleep

    // Reset removes the hook; the recorded press replays the same.
    HeadlessReset();
    // Scripting the same press at 23 in advance gives the same four reads, so input decided during
    // a run can be replayed from a fixed script.
    HeadlessScriptKey(pressedAt, DIK_SPACE, 1);
    std::vector<int32_t> replayed;
    for (int32_t i = 0; i < 4; ++i) {
        PlatSleep(7);
        PlatReadKeyboard(keys);
        replayed.push_back(keys[DIK_SPACE]);
    }
    EXPECT_EQ(replayed, closedLoop);
    EXPECT_EQ(reads, 4) << "the hook runs at every read before the reset, at none after it";
}

TEST_F(Headless, JoystickPlugStateAndUnplug) {
    PlatJoystick j;
    // Fills the struct with a pattern, so that a read without a joystick can be seen to leave it
    // untouched.
    std::memset(&j, 0x55, sizeof j);
    EXPECT_EQ(PlatJoystickAttached(), 0);
    EXPECT_EQ(PlatReadJoystick(&j, -256, 256, -256, 256), 0);
    EXPECT_EQ(j.x, 0x55555555);  // left alone

    // Positions are scripted on a scale from -256 to 256; the last argument is the state of the
    // first button.
    HeadlessScriptJoystick(10, -256, 128, 1);
    HeadlessScriptJoystick(20, 256, 0, 0);
    HeadlessScriptJoystickUnplug(30);

    HeadlessAdvance(10);
    ASSERT_EQ(PlatJoystickAttached(), 1);
    ASSERT_EQ(PlatReadJoystick(&j, -256, 256, -256, 256), 1);
    EXPECT_EQ(j.x, -256);
    EXPECT_EQ(j.y, 128);
    EXPECT_EQ(j.buttons[0], 0x80);
    EXPECT_EQ(j.buttons[1], 0);

    HeadlessAdvance(10);
    // The range asked for rescales the scripted position: 256 is the far end and becomes 1000, and
    // 0 is the middle and becomes 50 on a scale from 0 to 100.
    ASSERT_EQ(PlatReadJoystick(&j, -1000, 1000, 0, 100), 1);
    EXPECT_EQ(j.x, 1000);
    EXPECT_EQ(j.y, 50);
    EXPECT_EQ(j.buttons[0], 0);

    HeadlessAdvance(10);
    EXPECT_EQ(PlatJoystickAttached(), 0);
    EXPECT_EQ(PlatReadJoystick(&j, -256, 256, -256, 256), 0);
}

TEST_F(Headless, TextArrivesWhenDueAndIsTakenOnce) {
    HeadlessScriptText(5, "ab");
    HeadlessScriptText(7, "c\xC3\xA9");  // "cé"
    char buf[16];
    // With nothing due the call still writes an empty string, so the buffer can be used without
    // looking at the result.
    EXPECT_EQ(PlatReadText(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    HeadlessAdvance(6);
    EXPECT_EQ(PlatReadText(buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "ab");
    HeadlessAdvance(1);
    // Room for two bytes: the two-byte character is not split.
    char small[4];
    // A size of 3 leaves two bytes beside the terminator. After "c" one is free, but the next
    // character needs two in UTF-8, so it stays queued for the following read.
    EXPECT_EQ(PlatReadText(small, 3), 1);
    EXPECT_STREQ(small, "c");
    EXPECT_EQ(PlatReadText(buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "\xC3\xA9");
    EXPECT_EQ(PlatReadText(buf, sizeof buf), 0);
}

TEST_F(Headless, MessagesArriveInOrderWhenDue) {
    HeadlessScriptMessage(20, PLAT_MSG_ACTIVATE, 0);
    HeadlessScriptMessage(10, PLAT_MSG_MINIMIZE, 0);
    // Shares its time with the first entry and must come out after it, as param 0 and then 1 show;
    // the entry for 10 was scripted later but arrives earlier.
    HeadlessScriptMessage(20, PLAT_MSG_ACTIVATE, 1);
    PlatMessage m{};
    EXPECT_EQ(PlatPeekMessage(&m), 0);

    HeadlessAdvance(10);
    ASSERT_EQ(PlatPeekMessage(&m), 1);
    EXPECT_EQ(m.type, PLAT_MSG_MINIMIZE);
    EXPECT_EQ(PlatPeekMessage(&m), 0);

    HeadlessAdvance(15);
    ASSERT_EQ(PlatPeekMessage(&m), 1);
    EXPECT_EQ(m.type, PLAT_MSG_ACTIVATE);
    EXPECT_EQ(m.param, 0);
    ASSERT_EQ(PlatPeekMessage(&m), 1);
    EXPECT_EQ(m.param, 1);
    EXPECT_EQ(PlatPeekMessage(&m), 0);
}

TEST_F(Headless, WaitMessageJumpsToTheNextMessageAndLeavesItQueued) {
    HeadlessScriptKey(100, DIK_A, 1);  // not a message: no stop here
    HeadlessScriptMessage(250, PLAT_MSG_PAINT, 0);
    // Jumps straight to 250, past the key at 100, which is still applied on the way, as the
    // keyboard read below shows.
    PlatWaitMessage();
    EXPECT_EQ(HeadlessNow(), 250u);
    PlatWaitMessage();  // one waits already: no time passes
    EXPECT_EQ(HeadlessNow(), 250u);
    PlatMessage m{};
    ASSERT_EQ(PlatPeekMessage(&m), 1);
    EXPECT_EQ(m.type, PLAT_MSG_PAINT);
    uint8_t keys[256];
    PlatReadKeyboard(keys);
    EXPECT_EQ(keys[DIK_A], 0x80);
    // The keyboard read took the clock to 251. With nothing left in the script the wait must still
    // pass 1 ms, or a loop around it would stand still for good.
    PlatWaitMessage();  // nothing scripted: 1 ms
    EXPECT_EQ(HeadlessNow(), 252u);
}

TEST_F(Headless, QuitMessageSetsQuitRequested) {
    HeadlessScriptMessage(30, PLAT_MSG_QUIT, 0);
    EXPECT_EQ(PlatQuitRequested(), 0);
    HeadlessAdvance(29);
    EXPECT_EQ(PlatQuitRequested(), 0);
    // At 30 ms the flag is set by the clock alone; the message does not have to be peeked first.
    HeadlessAdvance(1);
    EXPECT_EQ(PlatQuitRequested(), 1);
    HeadlessReset();
    EXPECT_EQ(PlatQuitRequested(), 0);
}

TEST_F(Headless, ResetDropsTheScript) {
    HeadlessScriptKey(5, DIK_S, 1);
    HeadlessScriptMessage(5, PLAT_MSG_QUIT, 0);
    HeadlessReset();
    // Passes the time of both dropped entries, so they would have shown up if the reset had kept
    // them.
    HeadlessAdvance(10);
    uint8_t keys[256];
    PlatReadKeyboard(keys);
    EXPECT_EQ(keys[DIK_S], 0);
    PlatMessage m;
    EXPECT_EQ(PlatPeekMessage(&m), 0);
}

// ---------------------------------------------------------------------------
// Message boxes, cursor, full screen

TEST_F(Headless, MessageBoxesAreRecordedInOrder) {
    // The call records the text and returns at once, so a test is not held up by a box that waits
    // for a click.
    PlatMessageBox("Unable to create keyboard.");
    PlatMessageBox("Error in game, shutting down.");
    ASSERT_EQ(HeadlessMessages().size(), 2u);
    EXPECT_EQ(HeadlessMessages()[0], "Unable to create keyboard.");
    EXPECT_EQ(HeadlessMessages()[1], "Error in game, shutting down.");
    HeadlessClearMessages();
    EXPECT_TRUE(HeadlessMessages().empty());
}

TEST_F(Headless, EchoedMessageBoxGoesToStderr) {
    HeadlessEchoMessages(1);
    testing::internal::CaptureStderr();
    PlatMessageBox("Unable to set data format.");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unable to set data format."), std::string::npos);
    HeadlessEchoMessages(0);
    testing::internal::CaptureStderr();
    PlatMessageBox("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Echoing only adds output on stderr: both texts are recorded, including the one sent while it
    // was off.
    EXPECT_EQ(HeadlessMessages().size(), 2u);
}

TEST_F(Headless, CursorAndFullscreenAreRecorded) {
    PlatShowCursor(0);
    EXPECT_EQ(HeadlessCursorShown(), 0);
    PlatShowCursor(1);
    EXPECT_EQ(HeadlessCursorShown(), 1);
    PlatToggleFullscreen();
    PlatToggleFullscreen();
    EXPECT_EQ(HeadlessFullscreenToggles(), 2);
}

// ---------------------------------------------------------------------------
// Audio

struct Tone {
    // Shared between a test and ToneCallback through the user pointer, so it has to outlive the
    // open audio. marks shows how the mix was cut into calls, which the total alone does not.
    int64_t framesAsked = 0;
    int32_t calls = 0;
    int16_t next = 0;
    std::vector<int64_t> marks;  // frames asked so far, after each call
};

// Writes a counter to the left sample and its negative to the right. Since the counter runs on
// across calls, a gap, a repeated piece or swapped channels shows up as a wrong value at a known
// frame.
void ToneCallback(int16_t* frames, int32_t count, void* user) {
    Tone* t = static_cast<Tone*>(user);
    t->framesAsked += count;
    ++t->calls;
    for (int32_t i = 0; i < count; ++i) {
        frames[i * 2] = t->next;
        frames[i * 2 + 1] = static_cast<int16_t>(-t->next);
        ++t->next;
    }
    t->marks.push_back(t->framesAsked);
}

TEST_F(Headless, AudioIsMixedInStepWithTime) {
    Tone tone;
    ASSERT_EQ(PlatOpenAudio(ToneCallback, &tone), 1);
    // Time brings 44.1 frames per millisecond, rounded down over the whole stretch and not per
    // step. Rounding each step would give 44 + 396 = 440 after 1 + 9 ms instead of 441.
    HeadlessAdvance(1);  // floor(44.1)
    EXPECT_EQ(tone.framesAsked, 44);
    HeadlessAdvance(9);  // 10 ms: 441
    EXPECT_EQ(tone.framesAsked, 441);
    PlatSleep(990);  // 1 s
    EXPECT_EQ(tone.framesAsked, 44100);
    // Two samples make a frame, so the buffer holds twice the number of frames.
    ASSERT_EQ(HeadlessAudio().size(), 2u * 44100);
    // The pieces join without gaps or repeats.
    for (int i = 0; i < 44100; i += 997) {
        // The counter passes the 16-bit limit after 32767, and the cast wraps the expected value
        // in the same way: frame 32901 is expected as -32635.
        EXPECT_EQ(HeadlessAudio()[i * 2], static_cast<int16_t>(i));
        EXPECT_EQ(HeadlessAudio()[i * 2 + 1], static_cast<int16_t>(-static_cast<int16_t>(i)));
    }
}

TEST_F(Headless, AudioStartsWhenOpenedAndStopsWhenClosed) {
    Tone tone;
    // Time before the opening brings no frames; only what passes afterwards is asked for.
    HeadlessAdvance(500);
    ASSERT_EQ(PlatOpenAudio(ToneCallback, &tone), 1);
    HeadlessAdvance(0);
    EXPECT_EQ(tone.framesAsked, 0);
    HeadlessAdvance(20);  // 520 ms: 22932 - 22050
    EXPECT_EQ(tone.framesAsked, 882);
    PlatCloseAudio();
    HeadlessAdvance(100);
    // Closing stops further requests, but the frames mixed so far can still be read.
    EXPECT_EQ(tone.framesAsked, 882);
    EXPECT_EQ(HeadlessAudio().size(), 2u * 882);
}

TEST_F(Headless, AudioMixesUpToEachScriptedEvent) {
    // Script entries split the mix: audio up to an event's time is pulled
    // before the event applies.
    Tone tone;
    ASSERT_EQ(PlatOpenAudio(ToneCallback, &tone), 1);
    HeadlessScriptKey(10, DIK_A, 1);
    HeadlessScriptKey(30, DIK_A, 0);
    HeadlessAdvance(40);
    // 10, 30 and 40 ms give 441, 1323 and 1764 frames in three calls. A single call for the whole
    // 40 ms would let sound triggered by an event start at the wrong frame.
    std::vector<int64_t> expect = {441, 1323, 1764};
    EXPECT_EQ(tone.marks, expect);
}

TEST_F(Headless, DroppedAudioIsStillPulled) {
    Tone tone;
    HeadlessKeepAudio(0);
    ASSERT_EQ(PlatOpenAudio(ToneCallback, &tone), 1);
    HeadlessAdvance(100);
    // The callback runs exactly as before and only its output is thrown away, so the sound code
    // keeps its timing while a long run uses no memory for samples.
    EXPECT_EQ(tone.framesAsked, 4410);
    EXPECT_TRUE(HeadlessAudio().empty());
}

TEST_F(Headless, AudioCanBeMadeUnavailable) {
    Tone tone;
    HeadlessSetAudioAvailable(0);
    EXPECT_EQ(PlatOpenAudio(ToneCallback, &tone), 0);
    HeadlessAdvance(100);
    EXPECT_EQ(tone.framesAsked, 0);
    // Locking must be harmless without a device, so callers need not ask first whether audio was
    // opened.
    PlatLockAudio();
    PlatUnlockAudio();
}

// ---------------------------------------------------------------------------
// Writers

class HeadlessFiles : public Headless {
protected:
    void SetUp() override {
        // The base class goes first here and last in TearDown, so the backend is reset around the
        // life of the folder.
        Headless::SetUp();
        // A folder of its own, so runs side by side never share it.
        dir = testutil::MakeTempDir("bix-headless-");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        testutil::RemoveTempDir(dir);
        Headless::TearDown();
    }
    std::vector<uint8_t> Read(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
    // The top byte is made unsigned before the shift: a value of 128 or more shifted by 24 would
    // not fit in an int.
    static uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    }
    static uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
    std::filesystem::path dir;
};

// A screen pixel and the 8-bit components it must become. Components are shifted up with the low
// bits left at zero: a 5-bit 31 becomes 248 and a 6-bit 63 becomes 252, not 255.
struct BmpCase {
    PlatPixelFormat format;
    uint16_t pixel;
    uint8_t r, g, b;
};

class HeadlessBmp : public HeadlessFiles, public ::testing::WithParamInterface<BmpCase> {};

TEST_P(HeadlessBmp, WritesBottomUp24BitWithExpandedComponents) {
    const BmpCase& c = GetParam();
    // Must come before PlatOpenScreen, which takes up the format.
    HeadlessSetPixelFormat(c.format);
    PlatPixelFormat fmt;
    ASSERT_EQ(PlatOpenScreen(3, 2, &fmt), 1);
    // Top row: the case's pixel then black; bottom row: black.
    uint16_t px[6] = {c.pixel, 0, 0, 0, 0, 0};
    PlatPresent(px, 6);
    auto path = dir / "shot.bmp";
    ASSERT_EQ(HeadlessWriteFrameBmp(path.c_str()), 1);
    auto b = Read(path);
    ASSERT_EQ(b.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    // The fields are read at fixed offsets of the BMP headers: file size at 2, start of the pixels
    // at 10, and from 14 the 40-byte info header with width, height, planes, bits per pixel and
    // compression.
    EXPECT_EQ(Le32(b, 2), b.size());
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), 3u);
    EXPECT_EQ(Le32(b, 22), 2u);  // positive height: bottom-up
    EXPECT_EQ(Le16(b, 26), 1u);
    EXPECT_EQ(Le16(b, 28), 24u);
    EXPECT_EQ(Le32(b, 30), 0u);
    // The top row is stored last, blue first.
    EXPECT_EQ(b[54 + 12 + 0], c.b);
    EXPECT_EQ(b[54 + 12 + 1], c.g);
    EXPECT_EQ(b[54 + 12 + 2], c.r);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b[54 + i], 0) << i;
}

// Besides white and single colours, two rows use the lowest bits to catch a wrong shift: 0x0021 in
// 565 has blue 1 and green 1, which become 8 and 4, and 0x0421 in 555 has 1 in each component,
// which become 8.
INSTANTIATE_TEST_SUITE_P(Formats, HeadlessBmp,
                         ::testing::Values(BmpCase{PLAT_FORMAT_565, 0xFFFF, 248, 252, 248},
                                           BmpCase{PLAT_FORMAT_565, 0xF800, 248, 0, 0},
                                           BmpCase{PLAT_FORMAT_565, 0x07E0, 0, 252, 0},
                                           BmpCase{PLAT_FORMAT_565, 0x0021, 0, 4, 8},
                                           BmpCase{PLAT_FORMAT_555, 0x7FFF, 248, 248, 248},
                                           BmpCase{PLAT_FORMAT_555, 0x7C00, 248, 0, 0},
                                           BmpCase{PLAT_FORMAT_555, 0x03E0, 0, 248, 0},
                                           BmpCase{PLAT_FORMAT_555, 0x0421, 8, 8, 8}));

TEST_F(HeadlessFiles, NoFrameNoBmp) {
    EXPECT_EQ(HeadlessWriteFrameBmp((dir / "none.bmp").c_str()), 0);
    PlatPixelFormat fmt;
    ASSERT_EQ(PlatOpenScreen(1, 1, &fmt), 1);
    uint16_t px = 0;
    PlatPresent(&px, 2);
    // A frame exists by now, so this failure can only come from the missing folder.
    EXPECT_EQ(HeadlessWriteFrameBmp((dir / "missing" / "x.bmp").c_str()), 0);
}

TEST_F(HeadlessFiles, WavHeaderAndSamples) {
    Tone tone;
    ASSERT_EQ(PlatOpenAudio(ToneCallback, &tone), 1);
    HeadlessAdvance(1);  // 44 frames
    auto path = dir / "mix.wav";
    ASSERT_EQ(HeadlessWriteAudioWav(path.c_str()), 1);
    auto b = Read(path);
    // 44 header bytes and 44 frames of 4 bytes make 220, so the RIFF length checked below is 212.
    ASSERT_EQ(b.size(), 44u + 44 * 4);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(b, 16), 16u);
    EXPECT_EQ(Le16(b, 20), 1u);
    EXPECT_EQ(Le16(b, 22), 2u);
    EXPECT_EQ(Le32(b, 24), 44100u);
    // Bytes per second are 44100 frames of 4 bytes, that is 176400.
    EXPECT_EQ(Le32(b, 28), 44100u * 4);
    EXPECT_EQ(Le16(b, 32), 4u);
    EXPECT_EQ(Le16(b, 34), 16u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(Le32(b, 40), 44u * 4);
    // Frame 3: left 3, right -3.
    EXPECT_EQ(Le16(b, 44 + 12), 3u);
    EXPECT_EQ(Le16(b, 44 + 14), 0xFFFDu);
}

// ---------------------------------------------------------------------------
// Scripted calls and the present hook

struct CallLog {
    std::vector<std::string> entries;
};

CallLog gLog;

// Adds the clock to the label, so an entry shows both the order of the calls and the virtual time
// at which each one ran.
void LogCall(void* user) {
    gLog.entries.push_back(std::string(static_cast<const char*>(user)) + "@" + std::to_string(HeadlessNow()));
}

// A type of its own lets EXPECT_THROW tell this exception from one raised by the backend.
struct Stop {};
void Throw(void*) { throw Stop{}; }

TEST_F(Headless, ScriptedCallsRunAtTheirTimeInScriptOrder) {
    gLog.entries.clear();
    // Writable arrays, because the user argument is a plain void pointer and a string literal
    // would not convert to it.
    static char late[] = "late", early[] = "early", first[] = "first", second[] = "second";
    HeadlessScriptCall(30, LogCall, late);
    HeadlessScriptCall(10, LogCall, first);
    HeadlessScriptCall(10, LogCall, second);
    HeadlessScriptCall(5, LogCall, early);
    // Ends at 9, so only the call due at 5 has run although it was scripted last. The next advance
    // covers the rest and stops at 9 + 100 = 109, while the calls see 10, 10 and 30.
    HeadlessAdvance(9);
    EXPECT_EQ(gLog.entries, (std::vector<std::string>{"early@5"}));
    HeadlessAdvance(100);
    EXPECT_EQ(gLog.entries, (std::vector<std::string>{"early@5", "first@10", "second@10", "late@30"}));
    EXPECT_EQ(HeadlessNow(), 109u);
}

// A call that throws stops the clock at its time and is not run again.
TEST_F(Headless, AThrowingCallStopsAtItsTime) {
    HeadlessScriptCall(40, Throw, nullptr);
    EXPECT_THROW(PlatSleep(1000), Stop);
    EXPECT_EQ(HeadlessNow(), 40u);
    // Starts from 40, with the rest of the interrupted sleep dropped. It passes without a throw
    // only because the entry left the script before it was called.
    PlatSleep(100);
    EXPECT_EQ(HeadlessNow(), 140u);
}

int32_t gHookFrames = 0;
uint16_t gHookPixel = 0;
// Reads the last frame from inside the hook, so the frame must be stored before the hook runs;
// at(0) would throw if there were none.
void CountFrame(void*) {
    ++gHookFrames;
    gHookPixel = HeadlessLastFrame().at(0);
}

TEST_F(Headless, PresentHookSeesEveryKeptFrame) {
    // The counter is a global and outlives the test, so a repeated run has to start it from 0.
    gHookFrames = 0;
    PlatPixelFormat format;
    ASSERT_EQ(PlatOpenScreen(4, 2, &format), 1);
    HeadlessSetPresentHook(CountFrame, nullptr);
    std::vector<uint16_t> pixels(8, 0);
    for (uint16_t v : {7, 8, 9}) {
        pixels[0] = v;
        PlatPresent(pixels.data(), 8);
        EXPECT_EQ(gHookPixel, v);
    }
    EXPECT_EQ(gHookFrames, 3);
    // A null function takes the hook away, so the present after it leaves the count at 3.
    HeadlessSetPresentHook(nullptr, nullptr);
    PlatPresent(pixels.data(), 8);
    EXPECT_EQ(gHookFrames, 3);
    HeadlessSetPresentHook(CountFrame, nullptr);
    HeadlessReset();  // the reset clears the hook
    // The screen is opened again before presenting, since the reset returned the backend to its
    // starting state.
    ASSERT_EQ(PlatOpenScreen(4, 2, &format), 1);
    PlatPresent(pixels.data(), 8);
    EXPECT_EQ(gHookFrames, 3);
}

TEST_F(Headless, WindowPlacementIsKeptForTheSaverToRead) {
    PlatWindowPlacement p{};
    ASSERT_EQ(PlatGetWindowPlacement(&p), 1);
    EXPECT_EQ(p.fullscreen, 1);  // full screen unless told
    EXPECT_EQ(p.hasPlace, 0);
    // In order: windowed, position 12 and 34, size 800 by 600, and a place that counts as known.
    const PlatWindowPlacement remembered{0, 12, 34, 800, 600, 1};
    PlatSetWindowPlacement(&remembered);
    // The toggle turns the stored 0 into 1 and must leave position and size alone, so the window
    // can go back to its place later.
    PlatToggleFullscreen();
    ASSERT_EQ(PlatGetWindowPlacement(&p), 1);
    EXPECT_EQ(p.fullscreen, 1);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 34);
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 600);
    EXPECT_EQ(p.hasPlace, 1);
    // Sets the choice outright, where the toggle flips whatever is stored.
    PlatSetFullscreenChoice(0);
    ASSERT_EQ(PlatGetWindowPlacement(&p), 1);
    EXPECT_EQ(p.fullscreen, 0);
    EXPECT_EQ(PlatGetWindowPlacement(nullptr), 0);
    HeadlessReset();
    ASSERT_EQ(PlatGetWindowPlacement(&p), 1);
    EXPECT_EQ(p.width, 0);
}

TEST_F(Headless, RendererNameIsKept) {
    EXPECT_STREQ(PlatRendererName(), "auto");
    // A refused name returns 0 and leaves the earlier choice in force, as the next check shows.
    EXPECT_EQ(PlatSetRenderer("gpu"), 0);
    EXPECT_STREQ(PlatRendererName(), "auto");
    EXPECT_EQ(PlatSetRenderer("surface"), 1);
    EXPECT_STREQ(PlatRendererName(), "surface");
}

}  // namespace
