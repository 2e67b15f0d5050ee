// Headless backend of the platform layer.
//
// A virtual machine for tests and tools: the clock only moves when the game
// sleeps, reads the clock or the keyboard, presents a frame or waits for a
// message.  Everything scripted (keys, joystick, text, window messages) is
// applied in time order as the clock passes its time, and the audio callback
// is pulled for exactly the frames that fall due, so a run is the same every
// time.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

enum HeadlessEventKind : int32_t {
    HE_KEY,
    HE_JOYSTICK,
    HE_JOYSTICK_UNPLUG,
    HE_PAD_PLUG,
    HE_PAD_BUTTON,
    HE_PAD_AXIS,
    HE_TEXT,
    HE_MESSAGE,
    HE_CALL,
};

struct HeadlessEvent {
    uint64_t at;
    HeadlessEventKind kind;
    int32_t a, b, c;  // key: dik, down; joystick: x, y, button; pad button: button, down;
                      // pad axis: axis, value; message: type, param
    std::string text;
    HeadlessHook call = nullptr;  // call: the function and its argument
    void* user = nullptr;
};

// Refresh of the virtual display: 60 a second, on a grid anchored at 0.
constexpr uint64_t kRefreshRate = 60;
// Largest piece handed to the audio callback at once.
constexpr int32_t kMixChunkFrames = 4096;

struct HeadlessState {
    uint64_t now = 0;                   // virtual milliseconds since reset
    std::vector<HeadlessEvent> script;  // sorted by time, stable in insertion order
    // Entries before this index are done. Those from here on stay sorted, which AddEvent's binary
    // search and ApplyDue's early stop both rely on.
    size_t nextEvent = 0;               // first script entry not yet applied

    uint8_t keys[256] = {};
    HeadlessHook keyboardHook = nullptr;
    void* keyboardHookUser = nullptr;
    std::string text;
    int32_t textInput = 0;

    int32_t joyAttached = 0;
    int32_t joyX = 0, joyY = 0;
    uint8_t joyButtons[PAD_BUTTONS] = {};  // 1 while held

    std::deque<PlatMessage> messages;  // due, not yet taken
    int32_t quitRequested = 0;

    std::vector<std::string> boxes;
    int32_t echo = 0;

    PlatPixelFormat nextFormat = PLAT_FORMAT_565;
    PlatPixelFormat screenFormat = PLAT_FORMAT_565;
    int32_t screenOpen = 0;
    int32_t width = 0, height = 0;
    int32_t frameCount = 0;
    HeadlessHook presentHook = nullptr;
    void* presentUser = nullptr;
    std::vector<uint16_t> lastFrame;
    int32_t lastFrameWidth = 0, lastFrameHeight = 0;
    PlatPixelFormat lastFrameFormat = PLAT_FORMAT_565;

    int32_t cursorShown = 1;
    int32_t fullscreenToggles = 0;
    PlatWindowPlacement placement{1, 0, 0, 0, 0, 0};
    int32_t fullscreenChoice = -1;  // -1: none given
    std::string renderer = "auto";

    int32_t audioAvailable = 1;
    PlatAudioCallback audioCallback = nullptr;
    void* audioUser = nullptr;
    // An absolute count from time 0, not a length of g.audio: it also moves on while no output is
    // open or the mix is dropped.
    uint64_t mixedFrames = 0;  // frames since time 0 already accounted for
    int32_t keepAudio = 1;
    // Set while the audio callback runs. A clock read inside the callback comes back into MixTo,
    // and this flag keeps it from calling the callback again.
    int32_t mixing = 0;
    std::vector<int16_t> audio;
    std::vector<int16_t> mixBuffer;
};

HeadlessState g;

// Frames are counted from time 0 rather than per step, so rounding never adds up. At 44100 a
// second, 9 ms gives 396 and 10 ms gives 441: single 1 ms steps yield 44 frames, and every tenth
// yields 45.
uint64_t FramesAt(uint64_t ms) { return ms * static_cast<uint64_t>(PLAT_AUDIO_RATE) / 1000; }

// Pulls the audio callback for every frame due up to virtual time ms.
void MixTo(uint64_t ms) {
    uint64_t target = FramesAt(ms);
    if (target <= g.mixedFrames) return;
    // With no output open, or when called from inside the callback, the time is written off: the
    // frames count as passed and no samples are made for them.
    if (!g.audioCallback || g.mixing) {
        g.mixedFrames = target;
        return;
    }
    g.mixing = 1;
    // The callback is tested again on each round because it may close the output itself. One
    // second is handed over as ten pieces of 4096 frames and one of 3140.
    while (g.mixedFrames < target && g.audioCallback) {
        uint64_t left = target - g.mixedFrames;
        int32_t frames = static_cast<int32_t>(std::min<uint64_t>(left, kMixChunkFrames));
        // Two samples a frame, cleared first, so whatever the callback leaves unwritten is silence
        // and not the previous piece.
        g.mixBuffer.assign(static_cast<size_t>(frames) * 2, 0);
        g.audioCallback(g.mixBuffer.data(), frames, g.audioUser);
        // Dropping the mix skips only this copy. The callback has still run, so the game's sound
        // state moves on the same way whether the audio is kept or not.
        if (g.keepAudio) g.audio.insert(g.audio.end(), g.mixBuffer.begin(), g.mixBuffer.end());
        g.mixedFrames += static_cast<uint64_t>(frames);
    }
    // If the callback closed the output halfway, the rest of the span still counts as passed.
    g.mixedFrames = std::max(g.mixedFrames, target);
    g.mixing = 0;
}

void ApplyEvent(const HeadlessEvent& e) {
    switch (e.kind) {
    case HE_KEY:
        if (e.a >= 0 && e.a < 256) g.keys[e.a] = e.b ? 0x80 : 0;
        break;
    case HE_JOYSTICK:
        g.joyAttached = 1;
        g.joyX = std::clamp(e.a, -256, 256);
        g.joyY = std::clamp(e.b, -256, 256);
        g.joyButtons[0] = e.c ? 1 : 0;
        break;
    case HE_JOYSTICK_UNPLUG:
        g.joyAttached = 0;
        g.joyX = g.joyY = 0;
        std::memset(g.joyButtons, 0, sizeof g.joyButtons);
        break;
    case HE_PAD_PLUG:
        g.joyAttached = 1;
        break;
    case HE_PAD_BUTTON:
        if (g.joyAttached && e.a >= 0 && e.a < PAD_BUTTONS) g.joyButtons[e.a] = e.b ? 1 : 0;
        break;
    case HE_PAD_AXIS:
        if (g.joyAttached && e.a == 0) g.joyX = std::clamp(e.b, -256, 256);
        if (g.joyAttached && e.a == 1) g.joyY = std::clamp(e.b, -256, 256);
        break;
    case HE_TEXT:
        g.text += e.text;
        break;
    case HE_MESSAGE:
        g.messages.push_back(PlatMessage{e.a, e.b});
        if (e.a == PLAT_MSG_QUIT) g.quitRequested = 1;
        break;
    case HE_CALL:
        if (e.call) e.call(e.user);
        break;
    }
}

// Applies every script entry due by now (entries scripted for the past
// included), without moving the clock.
void ApplyDue() {
    while (g.nextEvent < g.script.size() && g.script[g.nextEvent].at <= g.now) {
        // Copy first: applying never adds to the script, but keep it safe.
        HeadlessEvent e = g.script[g.nextEvent];
        // The index moves before the entry is applied. A scripted function that throws, or that
        // reads the clock and so comes back in here, therefore does not get its own entry run a
        // second time.
        ++g.nextEvent;
        ApplyEvent(e);
    }
}

// Moves the clock to target, applying script entries and mixing audio in
// step, in time order.
void AdvanceTo(uint64_t target) {
    // Entries already due go first, at the present time. Then each later entry is a stop: from 0
    // to 17 with a key at 5, audio is mixed to 5, the clock set to 5, the key applied, and only
    // then is the rest mixed to 17. Sound before an event is thus made with the state from before
    // it.
    ApplyDue();
    while (g.nextEvent < g.script.size() && g.script[g.nextEvent].at <= target) {
        uint64_t at = g.script[g.nextEvent].at;
        if (at > g.now) {
            MixTo(at);
            g.now = at;
        }
        ApplyDue();
    }
    // A scripted function may itself have moved the clock past target; the test keeps time from
    // running backwards.
    if (target > g.now) {
        MixTo(target);
        g.now = target;
    }
}

void Advance(uint64_t ms) { AdvanceTo(g.now + ms); }

void AddEvent(HeadlessEvent e) {
    // Insert after every entry at the same time so equal times keep their
    // scripted order; never before what was already applied.
    auto first = g.script.begin() + static_cast<std::ptrdiff_t>(g.nextEvent);
    // Only the entries still to come are searched. With 10, 20, 20 waiting, a new 20 goes last; an
    // entry for a time already past goes in ahead of later ones and is applied at the next
    // ApplyDue.
    auto pos = std::upper_bound(first, g.script.end(), e.at,
                                [](uint64_t at, const HeadlessEvent& x) { return at < x.at; });
    g.script.insert(pos, std::move(e));
}

uint64_t NextMessageTime() {
    // The waiting entries are in time order, so the first message found is the earliest.
    for (size_t i = g.nextEvent; i < g.script.size(); ++i)
        if (g.script[i].kind == HE_MESSAGE) return g.script[i].at;
    return UINT64_MAX;
}

// Maps -256..256 linearly onto lo..hi: for -1000..1000, 0 gives -1000 + 256 * 2000 / 512 = 0 and
// 256 gives 1000. The 64-bit span keeps wide ranges from overflowing.
int32_t ScaleAxis(int32_t v, int32_t lo, int32_t hi) {
    int64_t span = static_cast<int64_t>(hi) - lo;
    return static_cast<int32_t>(lo + (static_cast<int64_t>(v) + 256) * span / 512);
}

void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Writes byte by byte, so the files come out the same whatever the byte order of the machine.
void PutLe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// A file of a header and a body, as the BMP and WAV writers make them: 1
// when both were written and the file closed cleanly, else 0.
int32_t WriteHeaderAndBody(const char* path, const uint8_t* header, size_t headerBytes,
                           const std::vector<uint8_t>& body) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return 0;
    bool ok = std::fwrite(header, 1, headerBytes, f) == headerBytes &&
              std::fwrite(body.data(), 1, body.size(), f) == body.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life of the platform

int32_t PlatInit() { return 1; }

// Only the output and the screen are closed. Clock, script, last frame, messages and mixed audio
// stay readable until HeadlessReset.
void PlatShutdown() {
    PlatCloseAudio();
    PlatCloseScreen();
}

// ---------------------------------------------------------------------------
// Clock

uint32_t PlatTicks() {
    // The time is read before the step, so the first read after a reset gives 0 and the next 1.
    // The 64-bit clock is cut to 32 bits here, which gives the wrap platform.h describes.
    uint32_t t = static_cast<uint32_t>(g.now);
    Advance(1);
    return t;
}

void PlatSleep(uint32_t ms) { Advance(ms); }

// ---------------------------------------------------------------------------
// Screen

int32_t PlatOpenScreen(int32_t width, int32_t height, PlatPixelFormat* format) {
    // A refused size leaves an open screen as it was.
    if (width <= 0 || height <= 0) return 0;
    g.screenOpen = 1;
    g.width = width;
    g.height = height;
    g.screenFormat = g.nextFormat;
    if (format) *format = g.screenFormat;
    return 1;
}

void PlatCloseScreen() { g.screenOpen = 0; }

namespace {

// Keeps a presented picture and calls the present hook.
void KeepPicture(const uint16_t* pixels, int32_t pitch) {
    if (g.screenOpen && pixels) {
        size_t w = static_cast<size_t>(g.width);
        g.lastFrame.resize(w * static_cast<size_t>(g.height));
        const uint8_t* row = reinterpret_cast<const uint8_t*>(pixels);
        for (int32_t y = 0; y < g.height; ++y) {
            std::memcpy(g.lastFrame.data() + static_cast<size_t>(y) * w, row, w * 2);
            row += pitch;
        }
        g.lastFrameWidth = g.width;
        g.lastFrameHeight = g.height;
        g.lastFrameFormat = g.screenFormat;
        ++g.frameCount;
        if (g.presentHook) g.presentHook(g.presentUser);
    }
}

}  // namespace

void PlatPresent(const uint16_t* pixels, int32_t pitch) {
    ApplyDue();
    KeepPicture(pixels, pitch);
    // The next refresh strictly after now; refresh k is at k * 1000 / 60 ms,
    // reached at the first whole millisecond not before it.
    uint64_t k = g.now * kRefreshRate / 1000 + 1;
    uint64_t target = (k * 1000 + kRefreshRate - 1) / kRefreshRate;
    AdvanceTo(target);
}

void PlatPresentNow(const uint16_t* pixels, int32_t pitch) {
    ApplyDue();
    KeepPicture(pixels, pitch);
}

int32_t PlatRefreshRate() { return static_cast<int32_t>(kRefreshRate); }

void PlatShowCursor(int32_t show) { g.cursorShown = show ? 1 : 0; }

// The placement is kept, fitted to the one virtual display, so that tests
// can read back what was set; a toggle turns its fullscreen flag over.
void PlatSetWindowPlacement(const PlatWindowPlacement* placement) {
    if (!placement) return;
    g.placement = *placement;
    const PlatRect display = {0, 0, HEADLESS_DISPLAY_WIDTH, HEADLESS_DISPLAY_HEIGHT};
    PlatFitWindow(&g.placement, &display, 1);
}

void PlatSetFullscreenChoice(int32_t fullscreen) {
    g.fullscreenChoice = fullscreen ? 1 : 0;
    g.placement.fullscreen = g.fullscreenChoice;
}

int32_t PlatGetWindowPlacement(PlatWindowPlacement* out) {
    if (!out) return 0;
    *out = g.placement;
    return 1;
}

void PlatToggleFullscreen() {
    ++g.fullscreenToggles;
    g.placement.fullscreen = g.placement.fullscreen ? 0 : 1;
}

int32_t PlatSetRenderer(const char* name) {
    static const char* const kNames[] = {"auto", "surface", "software", "accelerated", "opengl", "opengles2"};
    if (!name || !*name) {
        g.renderer = "auto";
        return 1;
    }
    for (const char* n : kNames)
        if (std::strcmp(name, n) == 0) {
            g.renderer = n;
            return 1;
        }
    return 0;
}

// The pointer is into g.renderer, so it holds only until the name is set again or the state is
// reset.
const char* PlatRendererName() { return g.renderer.c_str(); }

// ---------------------------------------------------------------------------
// Window messages

int32_t PlatPeekMessage(PlatMessage* msg) {
    // Peeking does not move the clock. A null msg still removes the message.
    ApplyDue();
    if (g.messages.empty()) return 0;
    if (msg) *msg = g.messages.front();
    g.messages.pop_front();
    return 1;
}

void PlatWaitMessage() {
    ApplyDue();
    if (!g.messages.empty()) return;
    // With no message scripted the clock moves 1 ms and the call returns, possibly with the queue
    // still empty, so callers must peek and not assume a message.
    uint64_t next = NextMessageTime();
    if (next == UINT64_MAX)
        Advance(1);
    else
        AdvanceTo(next);
}

int32_t PlatQuitRequested() {
    ApplyDue();
    return g.quitRequested;
}

// ---------------------------------------------------------------------------
// Keyboard and text

int32_t PlatReadKeyboard(uint8_t keys[256]) {
    // The order matters: the hook may script a key for now, ApplyDue puts it in force, the copy
    // picks it up, and only then does the clock move. Entries for the next millisecond are left to
    // the next read.
    if (g.keyboardHook) g.keyboardHook(g.keyboardHookUser);
    ApplyDue();
    if (keys) std::memcpy(keys, g.keys, 256);
    Advance(1);
    return 1;
}

int32_t PlatReadText(char* out, int32_t size) {
    ApplyDue();
    if (!out || size <= 0) return 0;
    // One byte is kept for the terminator. With "a" and a two-byte letter waiting and size 3, n
    // starts at 2, falls inside the letter and backs up to 1; the letter stays in g.text for the
    // next call.
    size_t n = std::min(g.text.size(), static_cast<size_t>(size - 1));
    // Never split a UTF-8 sequence: back up over continuation bytes.
    if (n < g.text.size())
        while (n > 0 && (static_cast<uint8_t>(g.text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(out, g.text.data(), n);
    out[n] = 0;
    g.text.erase(0, n);
    return static_cast<int32_t>(n);
}

void PlatTextInput(int32_t on) { g.textInput = on ? 1 : 0; }

// ---------------------------------------------------------------------------
// Joystick

int32_t PlatJoystickAttached() {
    ApplyDue();
    return g.joyAttached;
}

int32_t PlatReadJoystick(PlatJoystick* out, int32_t minX, int32_t maxX, int32_t minY, int32_t maxY) {
    ApplyDue();
    if (!g.joyAttached || !out) return 0;
    std::memset(out, 0, sizeof *out);
    out->x = ScaleAxis(g.joyX, minX, maxX);
    out->y = ScaleAxis(g.joyY, minY, maxY);
    for (int32_t b = 0; b < PAD_BUTTONS; ++b) out->buttons[b] = g.joyButtons[b] ? 0x80 : 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Message box

void PlatMessageBox(const char* text) {
    // Nothing blocks here: the text is recorded and the game goes straight on. A null text is
    // recorded as an empty one.
    const char* t = text ? text : "";
    g.boxes.emplace_back(t);
    if (g.echo) std::fprintf(stderr, "Bix Talmor: %s\n", t);
}

// ---------------------------------------------------------------------------
// Audio

int32_t PlatOpenAudio(PlatAudioCallback callback, void* user) {
    // Availability is looked at only here, so HeadlessSetAudioAvailable does not silence an output
    // that is already open.
    if (!g.audioAvailable || !callback) return 0;
    g.audioCallback = callback;
    g.audioUser = user;
    // The output starts now: nothing is owed for the time before.
    g.mixedFrames = FramesAt(g.now);
    return 1;
}

// While closed, time passes without adding samples, so g.audio holds no silence for the gap and a
// position in it need not match the virtual time.
void PlatCloseAudio() {
    g.audioCallback = nullptr;
    g.audioUser = nullptr;
}

// Nothing to lock: the callback runs inside MixTo, on the thread that moves the clock.
void PlatLockAudio() {}
void PlatUnlockAudio() {}

// ---------------------------------------------------------------------------
// Controls

void HeadlessReset() { g = HeadlessState(); }

void HeadlessSetPixelFormat(PlatPixelFormat format) {
    g.nextFormat = format == PLAT_FORMAT_555 ? PLAT_FORMAT_555 : PLAT_FORMAT_565;
}

void HeadlessAdvance(uint32_t ms) { Advance(ms); }

uint32_t HeadlessNow() { return static_cast<uint32_t>(g.now); }

void HeadlessScriptKey(uint32_t atMs, int32_t dik, int32_t down) {
    AddEvent(HeadlessEvent{atMs, HE_KEY, dik, down ? 1 : 0, 0, {}});
}

void HeadlessScriptTap(uint32_t atMs, int32_t dik, uint32_t holdMs) {
    HeadlessScriptKey(atMs, dik, 1);
    // The sum is made in 64 bits so a late press cannot wrap to an early release. holdMs must be
    // at least 1: with 0, press and release are applied together and no keyboard read sees the key
    // down.
    AddEvent(HeadlessEvent{static_cast<uint64_t>(atMs) + holdMs, HE_KEY, dik, 0, 0, {}});
}

void HeadlessScriptJoystick(uint32_t atMs, int32_t x, int32_t y, int32_t button0) {
    AddEvent(HeadlessEvent{atMs, HE_JOYSTICK, x, y, button0, {}});
}

void HeadlessScriptJoystickUnplug(uint32_t atMs) {
    AddEvent(HeadlessEvent{atMs, HE_JOYSTICK_UNPLUG, 0, 0, 0, {}});
}

void HeadlessScriptPadPlug(uint32_t atMs) { AddEvent(HeadlessEvent{atMs, HE_PAD_PLUG, 0, 0, 0, {}}); }

void HeadlessScriptPadButton(uint32_t atMs, int32_t button, int32_t down) {
    AddEvent(HeadlessEvent{atMs, HE_PAD_BUTTON, button, down ? 1 : 0, 0, {}});
}

void HeadlessScriptPadAxis(uint32_t atMs, int32_t axis, int32_t value) {
    AddEvent(HeadlessEvent{atMs, HE_PAD_AXIS, axis, value, 0, {}});
}

void HeadlessScriptText(uint32_t atMs, const char* utf8) {
    AddEvent(HeadlessEvent{atMs, HE_TEXT, 0, 0, 0, utf8 ? utf8 : ""});
}

void HeadlessScriptMessage(uint32_t atMs, PlatMessageType type, int32_t param) {
    AddEvent(HeadlessEvent{atMs, HE_MESSAGE, type, param, 0, {}});
}

void HeadlessScriptCall(uint32_t atMs, HeadlessHook fn, void* user) {
    HeadlessEvent e{atMs, HE_CALL, 0, 0, 0, {}};
    e.call = fn;
    e.user = user;
    AddEvent(std::move(e));
}

void HeadlessSetPresentHook(HeadlessHook fn, void* user) {
    g.presentHook = fn;
    g.presentUser = user;
}

// Holds until a script entry for the same key, or HeadlessClearKeys, changes it.
void HeadlessSetKey(int32_t dik, int32_t down) {
    if (dik >= 0 && dik < 256) g.keys[dik] = down ? 0x80 : 0;
}

void HeadlessClearKeys() { std::memset(g.keys, 0, sizeof g.keys); }

void HeadlessSetKeyboardHook(HeadlessHook hook, void* user) {
    g.keyboardHook = hook;
    g.keyboardHookUser = user;
}

// A reference to the live list, not a copy: later message boxes, clearing and reset all show
// through it.
const std::vector<std::string>& HeadlessMessages() { return g.boxes; }

void HeadlessClearMessages() { g.boxes.clear(); }

void HeadlessEchoMessages(int32_t echo) { g.echo = echo ? 1 : 0; }

int32_t HeadlessFrameCount() { return g.frameCount; }

// Each pixel goes in low byte first, so the hash does not depend on the machine's byte order. The
// size is not part of it, and before the first frame the result is the starting value.
uint64_t HeadlessFrameHash() {
    uint64_t h = 14695981039346656037ull;
    for (uint16_t p : g.lastFrame) {
        h = (h ^ (p & 0xFFu)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

const std::vector<uint16_t>& HeadlessLastFrame() { return g.lastFrame; }

int32_t HeadlessWriteFrameBmp(const char* path) {
    if (!path || g.lastFrame.empty()) return 0;
    const uint32_t w = static_cast<uint32_t>(g.lastFrameWidth);
    const uint32_t h = static_cast<uint32_t>(g.lastFrameHeight);
    const uint32_t rowBytes = (w * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * h;

    uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    PutLe32(header + 2, 54 + imageBytes);
    PutLe32(header + 10, 54);
    PutLe32(header + 14, 40);
    PutLe32(header + 18, w);
    PutLe32(header + 22, h);
    PutLe16(header + 26, 1);
    PutLe16(header + 28, 24);
    PutLe32(header + 30, 0);
    PutLe32(header + 34, imageBytes);
    PutLe32(header + 38, 2835);
    PutLe32(header + 42, 2835);

    std::vector<uint8_t> body(imageBytes, 0);
    const bool is555 = g.lastFrameFormat == PLAT_FORMAT_555;
    for (uint32_t y = 0; y < h; ++y) {
        const uint16_t* src = g.lastFrame.data() + static_cast<size_t>(h - 1 - y) * w;
        uint8_t* dst = body.data() + static_cast<size_t>(y) * rowBytes;
        for (uint32_t x = 0; x < w; ++x) {
            uint16_t p = src[x];
            uint8_t r, gr, b;
            if (is555) {
                r = static_cast<uint8_t>(((p >> 10) & 31) << 3);
                gr = static_cast<uint8_t>(((p >> 5) & 31) << 3);
            } else {
                r = static_cast<uint8_t>(((p >> 11) & 31) << 3);
                gr = static_cast<uint8_t>(((p >> 5) & 63) << 2);
            }
            b = static_cast<uint8_t>((p & 31) << 3);
            dst[x * 3 + 0] = b;
            dst[x * 3 + 1] = gr;
            dst[x * 3 + 2] = r;
        }
    }

    return WriteHeaderAndBody(path, header, sizeof header, body);
}

const std::vector<int16_t>& HeadlessAudio() { return g.audio; }

void HeadlessClearAudio() { g.audio.clear(); }

void HeadlessKeepAudio(int32_t keep) { g.keepAudio = keep ? 1 : 0; }

int32_t HeadlessWriteAudioWav(const char* path) {
    if (!path) return 0;
    const uint32_t dataBytes = static_cast<uint32_t>(g.audio.size() * 2);
    uint8_t header[44];
    // The chunk tags are four letters each, with no terminator in the file.
    // NOLINTBEGIN(bugprone-not-null-terminated-result)
    std::memcpy(header, "RIFF", 4);
    PutLe32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    PutLe32(header + 16, 16);
    PutLe16(header + 20, 1);  // PCM
    PutLe16(header + 22, 2);  // stereo
    PutLe32(header + 24, PLAT_AUDIO_RATE);
    PutLe32(header + 28, PLAT_AUDIO_RATE * 4);  // bytes a second
    PutLe16(header + 32, 4);                    // bytes a frame
    PutLe16(header + 34, 16);                   // bits a sample
    std::memcpy(header + 36, "data", 4);
    // NOLINTEND(bugprone-not-null-terminated-result)
    PutLe32(header + 40, dataBytes);

    std::vector<uint8_t> body(dataBytes);
    for (size_t i = 0; i < g.audio.size(); ++i)
        PutLe16(body.data() + i * 2, static_cast<uint16_t>(g.audio[i]));

    return WriteHeaderAndBody(path, header, sizeof header, body);
}

void HeadlessSetAudioAvailable(int32_t available) { g.audioAvailable = available ? 1 : 0; }

int32_t HeadlessCursorShown() { return g.cursorShown; }

int32_t HeadlessFullscreenToggles() { return g.fullscreenToggles; }

int32_t HeadlessTextInputOn() { return g.textInput; }
