// SDL backend of the platform layer.
//
// One window, "Bix Talmor", full screen on the desktop unless BIX_WINDOWED=1
// asks for a window (1280x960 on most screens); F11 switches between the
// two.  The game's 16-bit picture goes through a streaming texture and is scaled to fit at
// its own aspect with black bars.  Window events become the game's window
// messages; the keyboard is read by scancode into DIK codes; the first game
// controller (or plain joystick) is followed as it is plugged in and out.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_keys.h"

namespace {

constexpr const char* kTitle = "Bix Talmor";
// The window: the largest whole multiple of 640x480 that fits the desktop
// with room to spare, 1280x960 on most screens.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

void WindowSize(int* w, int* h) {
    int scale = 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale = 1;
        while (kPictureWidth * (scale + 1) <= usable.w * 9 / 10 &&
               kPictureHeight * (scale + 1) <= usable.h * 9 / 10)
            ++scale;
    }
    *w = kPictureWidth * scale;
    *h = kPictureHeight * scale;
}
constexpr size_t kMaxMessages = 1024;
constexpr size_t kMaxText = 4096;
constexpr int kAudioFrames = 1024;
// Without vsync a present is held to one 60 Hz refresh.
constexpr uint64_t kFrameMicros = 16667;
constexpr uint64_t kFastPresentMicros = 15000;

struct SdlState {
    int32_t up = 0;
    int32_t controllerSystem = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    int32_t vsync = 0;
    SDL_Texture* texture = nullptr;
    int32_t width = 0, height = 0;
    uint64_t lastPresent = 0;           // performance counter at the last present

    std::deque<PlatMessage> messages;
    int32_t quitRequested = 0;
    std::string text;

    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;   // the controller's own, or a plain one
    SDL_JoystickID joystickId = -1;

    SDL_AudioDeviceID audioDevice = 0;
    PlatAudioCallback audioCallback = nullptr;
    void* audioUser = nullptr;
};

SdlState g;

bool EnvIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

void Queue(int32_t type, int32_t param) {
    if (g.messages.size() < kMaxMessages)
        g.messages.push_back(PlatMessage{type, param});
}

void RequestQuit() {
    if (!g.quitRequested) {
        g.quitRequested = 1;
        Queue(PLAT_MSG_QUIT, 0);
    }
}

void CloseController() {
    if (g.controller)
        SDL_GameControllerClose(g.controller);
    else if (g.joystick)
        SDL_JoystickClose(g.joystick);
    g.controller = nullptr;
    g.joystick = nullptr;
    g.joystickId = -1;
}

// Opens the first device plugged in when none is open: a game controller
// when SDL knows its layout, a plain joystick otherwise.
void OpenFirstController() {
    if (!g.controllerSystem || g.joystick)
        return;
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n && !g.joystick; ++i) {
        if (SDL_IsGameController(i)) {
            g.controller = SDL_GameControllerOpen(i);
            if (g.controller)
                g.joystick = SDL_GameControllerGetJoystick(g.controller);
        } else {
            g.joystick = SDL_JoystickOpen(i);
        }
    }
    if (g.joystick)
        g.joystickId = SDL_JoystickInstanceID(g.joystick);
}

void HandleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: Queue(PLAT_MSG_ACTIVATE, 1); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:   Queue(PLAT_MSG_ACTIVATE, 0); break;
    case SDL_WINDOWEVENT_MINIMIZED:    Queue(PLAT_MSG_MINIMIZE, 0); break;
    case SDL_WINDOWEVENT_RESTORED:     Queue(PLAT_MSG_RESTORE, 0); break;
    case SDL_WINDOWEVENT_EXPOSED:      Queue(PLAT_MSG_PAINT, 0); break;
    case SDL_WINDOWEVENT_CLOSE:        RequestQuit(); break;
    default: break;
    }
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        RequestQuit();
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window);
        break;
    case SDL_KEYDOWN:
        if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat)
            PlatToggleFullscreen();
        break;
    case SDL_TEXTINPUT:
        if (g.text.size() + std::strlen(e.text.text) <= kMaxText)
            g.text += e.text.text;
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_JOYDEVICEADDED:
        OpenFirstController();
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEREMOVED:
        // Both carry the instance id of the device that went.
        if (g.joystick && e.jdevice.which == g.joystickId) {
            CloseController();
            OpenFirstController();
        }
        break;
    default:
        break;
    }
}

void PumpEvents() {
    if (!g.up)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e);
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r)
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r)
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return r;
}

bool RendererOffers(Uint32 format) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(g.renderer, &info) != 0)
        return false;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == format)
            return true;
    return false;
}

PlatPixelFormat ChooseFormat() {
    if (EnvIs("BIX_PIXEL_FORMAT", "555"))
        return PLAT_FORMAT_555;
    if (EnvIs("BIX_PIXEL_FORMAT", "565"))
        return PLAT_FORMAT_565;
    // 5-6-5 unless the renderer takes 5-5-5 textures and not 5-6-5 ones.
    if (RendererOffers(SDL_PIXELFORMAT_RGB555) && !RendererOffers(SDL_PIXELFORMAT_RGB565))
        return PLAT_FORMAT_555;
    return PLAT_FORMAT_565;
}

// Whether a message box can be shown at all.
bool HaveDisplay() {
    if (!g.window)
        return false;
    if (EnvIs("SDL_VIDEODRIVER", "dummy") || EnvIs("SDL_VIDEODRIVER", "offscreen"))
        return false;
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && (std::strcmp(video, "dummy") == 0 || std::strcmp(video, "offscreen") == 0))
        return false;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

int32_t ScaleAxis(int32_t v, int32_t lo, int32_t hi) {
    int64_t span = static_cast<int64_t>(hi) - lo;
    return static_cast<int32_t>(lo + (static_cast<int64_t>(v) + 32768) * span / 65535);
}

void SDLCALL AudioTrampoline(void* /*user*/, Uint8* stream, int len) {
    std::memset(stream, 0, static_cast<size_t>(len));
    if (g.audioCallback)
        g.audioCallback(reinterpret_cast<int16_t*>(stream), len / 4, g.audioUser);
}

} // namespace

// ---------------------------------------------------------------------------
// Life of the platform

int32_t PlatInit() {
    if (g.up)
        return 1;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Bix Talmor: SDL could not start: %s\n", SDL_GetError());
        return 0;
    }
    g.controllerSystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0 ? 1 : 0;

    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (!EnvIs("BIX_WINDOWED", "1"))
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = 0, height = 0;
    WindowSize(&width, &height);
    g.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
    if (!g.window) {
        std::fprintf(stderr, "Bix Talmor: no window: %s\n", SDL_GetError());
        SDL_Quit();
        return 0;
    }
    g.renderer = CreateRenderer(g.window);
    if (!g.renderer) {
        std::fprintf(stderr, "Bix Talmor: no renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(g.window);
        g.window = nullptr;
        SDL_Quit();
        return 0;
    }
    SDL_RendererInfo info;
    g.vsync = SDL_GetRendererInfo(g.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) ? 1 : 0;
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    SDL_RenderPresent(g.renderer);
    g.lastPresent = SDL_GetPerformanceCounter();

    // Text arrives only while the game asks for it.
    SDL_StopTextInput();
    g.up = 1;
    OpenFirstController();
    return 1;
}

void PlatShutdown() {
    if (!g.up)
        return;
    PlatCloseAudio();
    PlatCloseScreen();
    CloseController();
    if (g.renderer)
        SDL_DestroyRenderer(g.renderer);
    if (g.window)
        SDL_DestroyWindow(g.window);
    SDL_Quit();
    g = SdlState();
}

// ---------------------------------------------------------------------------
// Clock

uint32_t PlatTicks() {
    return SDL_GetTicks();
}

void PlatSleep(uint32_t ms) {
    SDL_Delay(ms);
}

// ---------------------------------------------------------------------------
// Screen

int32_t PlatOpenScreen(int32_t width, int32_t height, PlatPixelFormat* format) {
    if (!g.up || width <= 0 || height <= 0)
        return 0;
    PlatCloseScreen();
    PlatPixelFormat chosen = ChooseFormat();
    Uint32 sdlFormat = chosen == PLAT_FORMAT_555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    g.texture = SDL_CreateTexture(g.renderer, sdlFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!g.texture) {
        std::fprintf(stderr, "Bix Talmor: no screen texture: %s\n", SDL_GetError());
        return 0;
    }
    SDL_RenderSetLogicalSize(g.renderer, width, height);
    g.width = width;
    g.height = height;
    if (format)
        *format = chosen;
    return 1;
}

void PlatCloseScreen() {
    if (g.texture)
        SDL_DestroyTexture(g.texture);
    g.texture = nullptr;
    g.width = g.height = 0;
}

void PlatPresent(const uint16_t* pixels, int32_t pitch) {
    PumpEvents();
    if (!g.up)
        return;
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    if (g.texture && pixels) {
        SDL_UpdateTexture(g.texture, nullptr, pixels, pitch);
        SDL_RenderCopy(g.renderer, g.texture, nullptr, nullptr);
    }
    SDL_RenderPresent(g.renderer);

    // A present that came back early (no vsync, or a hidden window) waits
    // out the rest of the refresh so a loop paced by presents never spins.
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    uint64_t micros = (now - g.lastPresent) * 1000000 / freq;
    if (micros < kFastPresentMicros) {
        SDL_Delay(static_cast<Uint32>((kFrameMicros - micros) / 1000));
        now = SDL_GetPerformanceCounter();
    }
    g.lastPresent = now;
}

void PlatShowCursor(int32_t show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// The window's placement (to be filled in by the window work).
void PlatSetWindowPlacement(const PlatWindowPlacement* /*placement*/) {}

// The system's own choice of renderer is kept.
void PlatSetRenderer(const char* /*name*/) {}

int32_t PlatGetWindowPlacement(PlatWindowPlacement* out) {
    *out = PlatWindowPlacement{1, 0, 0, 0, 0, 0};
    return 1;
}

void PlatToggleFullscreen() {
    if (!g.window)
        return;
    bool full = (SDL_GetWindowFlags(g.window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(g.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full) {
        int width = 0, height = 0;
        WindowSize(&width, &height);
        SDL_SetWindowSize(g.window, width, height);
    }
}

// ---------------------------------------------------------------------------
// Window messages

int32_t PlatPeekMessage(PlatMessage* msg) {
    PumpEvents();
    if (g.messages.empty())
        return 0;
    if (msg)
        *msg = g.messages.front();
    g.messages.pop_front();
    return 1;
}

void PlatWaitMessage() {
    PumpEvents();
    if (!g.up) {
        SDL_Delay(10);
        return;
    }
    while (g.messages.empty() && !g.quitRequested) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 500))
            HandleEvent(e);
        PumpEvents();
    }
}

int32_t PlatQuitRequested() {
    // Take in the window's events first, so a wait that only asks this still
    // sees the close button.
    if (!g.quitRequested) PumpEvents();
    return g.quitRequested;
}

// ---------------------------------------------------------------------------
// Keyboard and text

int32_t PlatReadKeyboard(uint8_t keys[256]) {
    PumpEvents();
    if (!keys)
        return 0;
    std::memset(keys, 0, 256);
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state)
        return 1;
    for (int sc = 0; sc < count; ++sc) {
        if (!state[sc])
            continue;
        int32_t dik = SdlScancodeToDik(sc);
        if (dik)
            keys[dik] = 0x80;
    }
    return 1;
}

int32_t PlatReadText(char* out, int32_t size) {
    PumpEvents();
    if (!out || size <= 0)
        return 0;
    size_t n = std::min(g.text.size(), static_cast<size_t>(size - 1));
    if (n < g.text.size())
        while (n > 0 && (static_cast<unsigned char>(g.text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(out, g.text.data(), n);
    out[n] = 0;
    g.text.erase(0, n);
    return static_cast<int32_t>(n);
}

void PlatTextInput(int32_t on) {
    if (!g.up)
        return;
    if (on) {
        g.text.clear();
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// ---------------------------------------------------------------------------
// Game controller

int32_t PlatJoystickAttached() {
    return g.joystick ? 1 : 0;
}

int32_t PlatReadJoystick(PlatJoystick* out, int32_t minX, int32_t maxX,
                         int32_t minY, int32_t maxY) {
    if (!g.joystick || !out)
        return 0;
    int32_t x = 0, y = 0;
    PlatJoystick j;
    std::memset(&j, 0, sizeof j);
    if (g.controller) {
        SDL_GameController* c = g.controller;
        x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -32768;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 32767;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) y = -32768;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = 32767;
        // Button 0 is A, the south button; the rest in SDL's order.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
            j.buttons[b] = SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)) ? 0x80 : 0;
    } else {
        SDL_Joystick* s = g.joystick;
        if (SDL_JoystickNumAxes(s) >= 2) {
            x = SDL_JoystickGetAxis(s, 0);
            y = SDL_JoystickGetAxis(s, 1);
        }
        if (SDL_JoystickNumHats(s) >= 1) {
            Uint8 hat = SDL_JoystickGetHat(s, 0);
            if (hat & SDL_HAT_LEFT) x = -32768;
            if (hat & SDL_HAT_RIGHT) x = 32767;
            if (hat & SDL_HAT_UP) y = -32768;
            if (hat & SDL_HAT_DOWN) y = 32767;
        }
        int buttons = std::min(SDL_JoystickNumButtons(s), 32);
        for (int b = 0; b < buttons; ++b)
            j.buttons[b] = SDL_JoystickGetButton(s, b) ? 0x80 : 0;
    }
    j.x = ScaleAxis(x, minX, maxX);
    j.y = ScaleAxis(y, minY, maxY);
    *out = j;
    return 1;
}

// ---------------------------------------------------------------------------
// Message box

void PlatMessageBox(const char* text) {
    const char* t = text ? text : "";
    std::fprintf(stderr, "Bix Talmor: %s\n", t);
    if (HaveDisplay())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kTitle, t, g.window);
}

// ---------------------------------------------------------------------------
// Audio

int32_t PlatOpenAudio(PlatAudioCallback callback, void* user) {
    if (!callback)
        return 0;
    PlatCloseAudio();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "Bix Talmor: no audio: %s\n", SDL_GetError());
        return 0;
    }
    g.audioCallback = callback;
    g.audioUser = user;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = PLAT_AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kAudioFrames;
    want.callback = AudioTrampoline;
    SDL_AudioSpec have;
    g.audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g.audioDevice == 0) {
        std::fprintf(stderr, "Bix Talmor: no audio device: %s\n", SDL_GetError());
        g.audioCallback = nullptr;
        g.audioUser = nullptr;
        return 0;
    }
    SDL_PauseAudioDevice(g.audioDevice, 0);
    return 1;
}

void PlatCloseAudio() {
    if (g.audioDevice)
        SDL_CloseAudioDevice(g.audioDevice);
    g.audioDevice = 0;
    g.audioCallback = nullptr;
    g.audioUser = nullptr;
}

void PlatLockAudio() {
    if (g.audioDevice)
        SDL_LockAudioDevice(g.audioDevice);
}

void PlatUnlockAudio() {
    if (g.audioDevice)
        SDL_UnlockAudioDevice(g.audioDevice);
}
