// Controls of the headless backend, for tests and tools.
//
// The headless backend runs the whole game without a display, deterministic
// and fast:
//  - a virtual millisecond clock: PlatSleep advances it, and every clock
//    read (PlatTicks), keyboard read and sound-status read advances it by
//    1 ms, so busy waits end;
//  - PlatPresent waits for the next refresh of a 60 Hz display on the
//    virtual clock and keeps the frame;
//  - keyboard and joystick follow a script of timed events;
//  - message boxes are recorded in order;
//  - audio is mixed as virtual time passes, into a buffer that can be
//    written to a WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Back to the start: clock 0, no script, no messages, no frames, no audio.
// The pixel format of the next PlatOpenScreen is 5-6-5 unless set.
void HeadlessReset();

// The one display a window placement is fitted to (PlatFitWindow), at 0, 0.
enum : int32_t { HEADLESS_DISPLAY_WIDTH = 1920, HEADLESS_DISPLAY_HEIGHT = 1080 };
// The pixel format the next PlatOpenScreen reports.
void HeadlessSetPixelFormat(PlatPixelFormat format);

// Advances the virtual clock by ms (mixing audio, applying due script events).
void HeadlessAdvance(uint32_t ms);
// The clock without advancing it.
uint32_t HeadlessNow();

// Script: at virtual time atMs the key goes down (down 1) or up (down 0).
void HeadlessScriptKey(uint32_t atMs, int32_t dik, int32_t down);
// Presses a key at atMs and releases it holdMs later.
void HeadlessScriptTap(uint32_t atMs, int32_t dik, uint32_t holdMs);
// Joystick attached at atMs with this state (x, y in -256..256, button 0).
void HeadlessScriptJoystick(uint32_t atMs, int32_t x, int32_t y, int32_t button0);
// The joystick unplugged at atMs (every button let go, the stick centred).
void HeadlessScriptJoystickUnplug(uint32_t atMs);
// A controller plugged in at atMs, centred with nothing pressed unless it
// was already there.
void HeadlessScriptPadPlug(uint32_t atMs);
// At atMs a controller button (a PAD_ number) goes down (1) or up (0); the
// stick's axis 0 (x) or 1 (y) takes a value of -256..256.  Both do nothing
// while no controller is plugged in.
void HeadlessScriptPadButton(uint32_t atMs, int32_t button, int32_t down);
void HeadlessScriptPadAxis(uint32_t atMs, int32_t axis, int32_t value);
// Typed text delivered at atMs.
void HeadlessScriptText(uint32_t atMs, const char* utf8);
// A window message delivered at atMs.
void HeadlessScriptMessage(uint32_t atMs, PlatMessageType type, int32_t param);

// A function the script calls at its time (HeadlessScriptCall).
typedef void (*HeadlessHook)(void* user);
// fn(user) is called when the clock reaches atMs, in time order with the
// other script entries (for a picture of the screen at that time, or to
// stop a run).  fn may throw: the entry counts as applied.
void HeadlessScriptCall(uint32_t atMs, HeadlessHook fn, void* user);
// fn(user) is called after every presented frame has been kept (see
// HeadlessLastFrame), before the clock moves to the next refresh; null
// for none.  HeadlessReset clears it.
void HeadlessSetPresentHook(HeadlessHook fn, void* user);

// Sets the key state at once (for unit tests that drive one read).
void HeadlessSetKey(int32_t dik, int32_t down);
// Releases every key at once.
void HeadlessClearKeys();

// Closed-loop driving (the robot): hook(user) runs at the start of every
// keyboard read, before the script entries due by then are applied, so keys
// it scripts for HeadlessNow() are seen by that very read.  Null (or
// HeadlessReset) removes it.
// Scripting a key for the present time is the only thing a hook should do:
// the same entries given as a script from the start give the same run.
void HeadlessSetKeyboardHook(HeadlessHook hook, void* user);

// Message boxes shown so far, in order.  When echo is 1 they are also
// printed to stderr as they come.
const std::vector<std::string>& HeadlessMessages();
void HeadlessClearMessages();
void HeadlessEchoMessages(int32_t echo);

// Frames presented since the reset.
int32_t HeadlessFrameCount();
// FNV-1a hash of the last presented frame's pixels (width x height, packed).
uint64_t HeadlessFrameHash();
// The last presented frame, packed rows of 16-bit pixels.
const std::vector<uint16_t>& HeadlessLastFrame();
// Writes the last frame as a 24-bit BMP.  Returns 1 or 0.
int32_t HeadlessWriteFrameBmp(const char* path);

// Audio mixed so far (interleaved stereo at PLAT_AUDIO_RATE).
const std::vector<int16_t>& HeadlessAudio();
// Forgets the audio mixed so far.
void HeadlessClearAudio();
// Keeps the mix (1, default) or drops it as it is made (0), for long runs.
void HeadlessKeepAudio(int32_t keep);
// Writes the mix kept so far as a 16-bit stereo WAV file.  Returns 1 or 0.
int32_t HeadlessWriteAudioWav(const char* path);

// Whether the audio output opens (1, default) or fails (0).
void HeadlessSetAudioAvailable(int32_t available);
// The cursor state last asked for (PlatShowCursor).
int32_t HeadlessCursorShown();
// Fullscreen toggles asked for since the reset.
int32_t HeadlessFullscreenToggles();
// 1 while the game has text input switched on (PlatTextInput).
int32_t HeadlessTextInputOn();
