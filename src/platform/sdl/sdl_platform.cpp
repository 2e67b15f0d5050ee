// SDL backend of the platform layer.
//
// One window, "Bix Talmor", full screen on the desktop unless asked for a
// window (1280x960 on most screens); F11 switches between the two.  On an X
// server without a window manager nobody makes a window full screen, so the
// backend does it itself: a borderless window over the whole display.
//
// The game's 16-bit picture is shown in one of three ways, chosen once at
// start-up (PlatSetRenderer, BIX_RENDERER, or the cheapest that draws right):
//   surface      our own scaled copy into the window's pixels (no OpenGL)
//   software     SDL's software renderer
//   accelerated  SDL's GPU renderer with vsync, taken only on a real GPU
// Either way the picture fills the window at its own aspect, with black
// bars, and the backend keeps the last picture so that an exposed or resized
// window shows it again at once, whatever the game is doing.
//
// Window events become the game's window messages; the keyboard is read by
// scancode into DIK codes; the first game controller (or plain joystick) is
// followed as it is plugged in and out.
#include <SDL.h>
#include <SDL_syswm.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_present.h"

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

enum PresentMode : int32_t {
    MODE_AUTO = 0,
    MODE_SURFACE = 1,
    MODE_SOFTWARE = 2,
    MODE_ACCELERATED = 3,
};

const char* const kModeNames[] = {"auto", "surface", "software", "accelerated"};

// Where the choice of the fullscreen flag came from, strongest last.
enum FullscreenSource : int32_t {
    FS_DEFAULT = 0,
    FS_REMEMBERED = 1,
    FS_ENVIRONMENT = 2,
    FS_COMMAND_LINE = 3,
};

struct SdlState {
    int32_t up = 0;
    int32_t controllersTried = 0;
    int32_t controllerSystem = 0;
    SDL_Window* window = nullptr;
    int32_t mode = MODE_AUTO;
    const char* modeWhy = "";
    SDL_Renderer* renderer = nullptr;  // software and accelerated modes
    int32_t vsync = 0;
    // With BIX_TIMING: when the last pictures were shown (performance
    // counter), a ring of kShownKept, for the intervals reported at the end.
    std::vector<uint64_t> shown;
    size_t shownNext = 0;
    // The last picture came from PlatPresentNow: its caller paces the
    // pictures, and a PlatPresent after it keeps their rhythm.
    int32_t pacedByCaller = 0;
    uint64_t pacedMicros = 0;  // the interval between the last two of those, 0 unknown
    SDL_Texture* texture = nullptr;
    int32_t width = 0, height = 0;  // the opened screen's picture
    PlatPixelFormat format = PLAT_FORMAT_565;
    uint64_t lastPresent = 0;  // performance counter at the last present

    // The last picture shown, packed rows, redrawn by the backend itself.
    std::vector<uint16_t> lastFrame;
    int32_t haveFrame = 0;
    // Surface mode: the window's pixels as last laid out.
    int32_t dirty = 1;  // bars and picture must be drawn whole
    int32_t surfaceW = 0, surfaceH = 0;
    PixelLayout layout{};
    std::vector<uint32_t> scratch;

    // The window's placement.
    int32_t noWindowManager = 0;  // X11 with nobody to make it full screen
    int32_t fullscreen = 1;
    int32_t windowedW = 0, windowedH = 0;
    int32_t windowedX = 0, windowedY = 0, windowedHasPlace = 0;

    int32_t firstPictureReported = 0;

    std::deque<PlatMessage> messages;
    int32_t quitRequested = 0;
    std::string text;

    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // the controller's own, or a plain one
    SDL_JoystickID joystickId = -1;

    SDL_AudioDeviceID audioDevice = 0;
    PlatAudioCallback audioCallback = nullptr;
    void* audioUser = nullptr;
};

SdlState g;

// Chosen before PlatInit and kept across a shut-down.
struct SdlChoices {
    int32_t mode = MODE_AUTO;  // asked for by PlatSetRenderer
    int32_t modeSet = 0;
    PlatWindowPlacement placement{1, 0, 0, 0, 0, 0};
    int32_t placementSet = 0;
    int32_t commandLineFullscreen = -1;  // -1 not given
};

SdlChoices gChoice;

// SIGTERM or SIGINT: the game ends as when its window is closed.
volatile sig_atomic_t gQuitSignal = 0;

void OnQuitSignal(int) { gQuitSignal = 1; }

// SDL shows a message box from a child process of the game and waits for
// it; a signal during the box ends the children, so that the box goes and
// the game ends as when its window is closed.
void EndChildProcesses() {
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc) return;
    while (const dirent* e = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0) continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
        FILE* f = std::fopen(path, "r");
        if (!f) continue;
        char line[512] = {};
        const size_t n = std::fread(line, 1, sizeof line - 1, f);
        std::fclose(f);
        line[n] = 0;
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const char* close = std::strrchr(line, ')');
        int parent = 0;
        char state = 0;
        if (close && std::sscanf(close + 1, " %c %d", &state, &parent) == 2 && parent == self)
            kill(pid, SIGKILL);
    }
    closedir(proc);
}

// How long a box may stay after a signal before the game ends at once (a
// box SDL does not show from a child cannot be ended otherwise).
constexpr int kBoxGoneMs = 500;

void CatchQuitSignals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool EnvIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

int32_t ModeByName(const char* name) {
    if (!name || !*name) return MODE_AUTO;
    for (int32_t i = 0; i < 4; ++i)
        if (std::strcmp(name, kModeNames[i]) == 0) return i;
    if (std::strcmp(name, "opengl") == 0 || std::strcmp(name, "opengles2") == 0 ||
        std::strcmp(name, "opengles") == 0)
        return MODE_ACCELERATED;
    return -1;
}

void Queue(int32_t type, int32_t param) {
    if (g.messages.size() < kMaxMessages) g.messages.push_back(PlatMessage{type, param});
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
    if (!g.controllerSystem || g.joystick) return;
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n && !g.joystick; ++i) {
        if (SDL_IsGameController(i)) {
            g.controller = SDL_GameControllerOpen(i);
            if (g.controller) g.joystick = SDL_GameControllerGetJoystick(g.controller);
        } else {
            g.joystick = SDL_JoystickOpen(i);
        }
    }
    if (g.joystick) g.joystickId = SDL_JoystickInstanceID(g.joystick);
}

// ---------------------------------------------------------------------------
// Showing the picture

// With BIX_TIMING set, the moments of start-up go to stderr in wall-clock
// time, so that whoever started the program can subtract the moment it ran
// it.
void Stamp(const char* what) {
    static const bool on = std::getenv("BIX_TIMING") != nullptr;
    if (!on) return;
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // And the processor time spent so far, which a busy machine does not
    // stretch the way it stretches the wall clock.
    struct rusage use;
    getrusage(RUSAGE_SELF, &use);
    const long cpuMs = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000 +
                       (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1000;
    std::fprintf(stderr, "Bix Talmor: %s at %lld.%06ld (cpu %ld ms)\n", what,
                 static_cast<long long>(tv.tv_sec), static_cast<long>(tv.tv_usec), cpuMs);
}

void ReportFirstPicture() {
    if (g.firstPictureReported) return;
    g.firstPictureReported = 1;
    Stamp("first picture");
}

// With BIX_TIMING the moment of every picture shown is kept (the last
// kShownKept), and the shut-down reports the spread of the intervals
// between those of the last BIX_TIMING_TAIL seconds (20 by default).
constexpr size_t kShownKept = 16384;

void NoteShown() {
    static const bool on = std::getenv("BIX_TIMING") != nullptr;
    if (!on) return;
    if (g.shown.size() < kShownKept) {
        g.shown.push_back(SDL_GetPerformanceCounter());
        return;
    }
    g.shown[g.shownNext] = SDL_GetPerformanceCounter();
    g.shownNext = (g.shownNext + 1) % kShownKept;
}

void ReportShownIntervals() {
    if (g.shown.size() < 3) return;
    const char* tail = std::getenv("BIX_TIMING_TAIL");
    const double seconds = tail && std::atof(tail) > 0 ? std::atof(tail) : 20.0;
    std::vector<uint64_t> times(g.shown.begin() + static_cast<std::ptrdiff_t>(g.shownNext), g.shown.end());
    times.insert(times.end(), g.shown.begin(), g.shown.begin() + static_cast<std::ptrdiff_t>(g.shownNext));
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const uint64_t from = times.back() - static_cast<uint64_t>(seconds * freq);
    std::vector<double> ms;
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i - 1] >= from) ms.push_back(static_cast<double>(times[i] - times[i - 1]) * 1000.0 / freq);
    if (ms.size() < 2) return;
    std::sort(ms.begin(), ms.end());
    std::fprintf(stderr, "Bix Talmor: picture intervals median %.2f ms p99 %.2f ms over %zu\n",
                 ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.size());
}

// Surface mode: draws rows first..end-1 of the picture (src, rows pitch
// bytes apart: the kept last picture, or the new one still in the caches)
// into the window's own pixels and hands just those to the system; the
// whole window, bars and all, when it must be drawn anew.
void DrawSurface(int32_t first, int32_t end, const uint16_t* src, int32_t pitch) {
    SDL_Surface* s = SDL_GetWindowSurface(g.window);
    if (!s || !s->pixels || s->format->BytesPerPixel != 4) return;
    if (s->w != g.surfaceW || s->h != g.surfaceH) {
        g.surfaceW = s->w;
        g.surfaceH = s->h;
        g.dirty = 1;
    }
    const SDL_PixelFormat* f = s->format;
    g.layout = PixelLayout{g.format, f->Rshift, f->Gshift, f->Bshift, f->Amask};
    if (g.dirty) {
        first = 0;
        end = g.height;
    }
    PresentRect r = FitPicture(s->w, s->h, g.width, g.height);
    bool locked = SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
    if (g.dirty)
        FillPixels(static_cast<uint32_t*>(s->pixels), s->pitch, s->w, s->h, ConvertPixel(g.layout, 0));
    PresentRect rows{r.x, r.y, 0, 0};
    if (g.haveFrame)
        rows = ScaleCopyRows(src, pitch, g.width, g.height, first, end, static_cast<uint32_t*>(s->pixels),
                             s->pitch, r, g.layout, &g.scratch);
    if (locked) SDL_UnlockSurface(s);
    if (g.dirty) {
        SDL_UpdateWindowSurface(g.window);
    } else if (rows.w > 0 && rows.h > 0) {
        SDL_Rect rect{rows.x, rows.y, rows.w, rows.h};
        SDL_UpdateWindowSurfaceRects(g.window, &rect, 1);
    }
    g.dirty = 0;
}

void DrawRenderer() {
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    if (g.texture && g.haveFrame) SDL_RenderCopy(g.renderer, g.texture, nullptr, nullptr);
    SDL_RenderPresent(g.renderer);
}

// Shows the last picture again (an exposed or resized window).
void Redraw() {
    if (!g.window) return;
    g.dirty = 1;
    if (g.mode == MODE_SURFACE) {
        DrawSurface(0, g.height, g.lastFrame.data(), g.width * 2);
    } else if (g.renderer) {
        DrawRenderer();
    }
}

// ---------------------------------------------------------------------------
// The window's placement

// 1 when the X server has a window manager (one that names itself on the
// root window, as they all do).
bool HasWindowManager(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return true;  // elsewhere the system makes windows full screen itself
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

// Has the X server paint the window black itself until the first picture,
// so that nothing has to be drawn before the game draws.  1 when done.
bool BlackBackground(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    XSetWindowBackground(d, info.info.x11.window, BlackPixel(d, DefaultScreen(d)));
    return true;
#else
    (void)window;
    return false;
#endif
}

void DisplayBounds(SDL_Rect* r) {
    int index = g.window ? SDL_GetWindowDisplayIndex(g.window) : 0;
    if (index < 0 || SDL_GetDisplayBounds(index, r) != 0) *r = SDL_Rect{0, 0, kPictureWidth, kPictureHeight};
}

// The window manager's frame around the window: its left and top widths
// (0 without a window manager, or before the window is shown).
void FrameBorders(int* left, int* top) {
    *left = 0;
    *top = 0;
    int bottom = 0, right = 0;
    if (!g.window || SDL_GetWindowBordersSize(g.window, top, left, &bottom, &right) != 0) *left = *top = 0;
}

// Remembers the window's size and place while it is a window.  The place
// kept is the frame's, where a window manager puts a new window's frame:
// the inside's would move the window down by its title bar every start.
void NoteWindowed() {
    if (!g.window || g.fullscreen) return;
    SDL_GetWindowSize(g.window, &g.windowedW, &g.windowedH);
    SDL_GetWindowPosition(g.window, &g.windowedX, &g.windowedY);
    int left = 0, top = 0;
    FrameBorders(&left, &top);
    g.windowedX -= left;
    g.windowedY -= top;
    g.windowedHasPlace = 1;
}

// Moves the window so that its frame's corner is at the place kept.
void MoveToKeptPlace() {
    int left = 0, top = 0;
    FrameBorders(&left, &top);
    SDL_SetWindowPosition(g.window, g.windowedX + left, g.windowedY + top);
}

// A placement brought into what the displays can show (their usable parts).
void FitToDisplays(PlatWindowPlacement* placement) {
    PlatRect rects[16];
    int32_t count = 0;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n && count < 16; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            rects[count++] = PlatRect{r.x, r.y, r.w, r.h};
    }
    PlatFitWindow(placement, rects, count);
}

void ApplyFullscreen(int32_t on) {
    if (!g.window) return;
    if (g.noWindowManager) {
        if (on) {
            SDL_Rect b;
            DisplayBounds(&b);
            SDL_SetWindowBordered(g.window, SDL_FALSE);
            SDL_SetWindowPosition(g.window, b.x, b.y);
            SDL_SetWindowSize(g.window, b.w, b.h);
            SDL_SetWindowInputFocus(g.window);
        } else {
            SDL_SetWindowBordered(g.window, SDL_TRUE);
            SDL_SetWindowSize(g.window, g.windowedW, g.windowedH);
            if (g.windowedHasPlace)
                MoveToKeptPlace();
            else
                SDL_SetWindowPosition(g.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    } else {
        SDL_SetWindowFullscreen(g.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!on) {
            SDL_SetWindowSize(g.window, g.windowedW, g.windowedH);
            if (g.windowedHasPlace) MoveToKeptPlace();
        }
    }
    g.fullscreen = on ? 1 : 0;
    g.dirty = 1;
}

// ---------------------------------------------------------------------------
// Events

void HandleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Queue(PLAT_MSG_ACTIVATE, 1);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Queue(PLAT_MSG_ACTIVATE, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Queue(PLAT_MSG_MINIMIZE, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        Queue(PLAT_MSG_RESTORE, 0);
        Redraw();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Redraw();
        Queue(PLAT_MSG_PAINT, 0);
        break;
    case SDL_WINDOWEVENT_SHOWN:
        Redraw();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        NoteWindowed();
        Redraw();
        break;
    case SDL_WINDOWEVENT_MOVED:
        NoteWindowed();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        RequestQuit();
        break;
    default:
        break;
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
        if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) PlatToggleFullscreen();
        break;
    case SDL_TEXTINPUT:
        if (g.text.size() + std::strlen(e.text.text) <= kMaxText) g.text += e.text.text;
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
    if (!g.up) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// ---------------------------------------------------------------------------
// Choosing how the picture is shown

// 1 when the machine has a GPU device node at all.
bool HaveGpuDevice() {
    DIR* dir = opendir("/dev/dri");
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir))
        if (std::strncmp(e->d_name, "card", 4) == 0 || std::strncmp(e->d_name, "renderD", 7) == 0)
            found = true;
    closedir(dir);
    return found;
}

// 1 when the renderer draws with OpenGL on a software rasteriser.
bool RendererIsSoftwareGl(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return std::strcmp(info.name, "software") == 0;
    typedef const unsigned char* (*GetStringFn)(unsigned int);
    GetStringFn getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned int kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "swrast") ||
           std::strstr(name, "Software") || std::strstr(name, "software");
}

SDL_Renderer* CreateAccelerated() {
    SDL_Renderer* r = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED);
    return r;
}

// Picks the way of showing the picture; 1, or 0 when none works.
int32_t ChooseMode(int32_t wanted, const char* why) {
    g.modeWhy = why;
    if (wanted == MODE_AUTO) {
        wanted = MODE_SURFACE;
        g.modeWhy = "no GPU";
        if (HaveGpuDevice()) {
            g.renderer = CreateAccelerated();
            if (g.renderer && !RendererIsSoftwareGl(g.renderer)) {
                wanted = MODE_ACCELERATED;
                g.modeWhy = "GPU";
            } else {
                if (g.renderer) SDL_DestroyRenderer(g.renderer);
                g.renderer = nullptr;
                g.modeWhy = "no GPU driver, only a software OpenGL";
            }
        }
    }
    if (wanted == MODE_ACCELERATED && !g.renderer) {
        g.renderer = CreateAccelerated();
        if (!g.renderer) {
            std::fprintf(stderr, "Bix Talmor: no accelerated renderer (%s), drawing it ourselves\n",
                         SDL_GetError());
            wanted = MODE_SURFACE;
        }
    }
    if (wanted == MODE_SOFTWARE) {
        g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
        if (!g.renderer) {
            std::fprintf(stderr, "Bix Talmor: no renderer: %s\n", SDL_GetError());
            return 0;
        }
    }
    if (wanted == MODE_SURFACE) {
        SDL_Surface* s = SDL_GetWindowSurface(g.window);
        if (!s || s->format->BytesPerPixel != 4 || s->format->Rloss || s->format->Gloss || s->format->Bloss) {
            // A window of another depth: SDL's software renderer converts it.
            g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
            if (!g.renderer) {
                std::fprintf(stderr, "Bix Talmor: no renderer: %s\n", SDL_GetError());
                return 0;
            }
            wanted = MODE_SOFTWARE;
            g.modeWhy = "the window is not 32-bit";
        }
    }
    g.mode = wanted;
    if (g.renderer) {
        SDL_RendererInfo info;
        g.vsync =
            SDL_GetRendererInfo(g.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) ? 1 : 0;
    }
    std::fprintf(stderr, "Bix Talmor: renderer %s (%s)\n", kModeNames[g.mode], g.modeWhy);
    return 1;
}

bool RendererOffers(Uint32 format) {
    SDL_RendererInfo info;
    if (!g.renderer || SDL_GetRendererInfo(g.renderer, &info) != 0) return false;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == format) return true;
    return false;
}

PlatPixelFormat ChooseFormat() {
    if (EnvIs("BIX_PIXEL_FORMAT", "555")) return PLAT_FORMAT_555;
    if (EnvIs("BIX_PIXEL_FORMAT", "565")) return PLAT_FORMAT_565;
    // 5-6-5 unless the renderer takes 5-5-5 textures and not 5-6-5 ones.
    if (g.renderer && RendererOffers(SDL_PIXELFORMAT_RGB555) && !RendererOffers(SDL_PIXELFORMAT_RGB565))
        return PLAT_FORMAT_555;
    return PLAT_FORMAT_565;
}

// Whether a message box can be shown at all.
bool HaveDisplay() {
    if (!g.window) return false;
    if (EnvIs("SDL_VIDEODRIVER", "dummy") || EnvIs("SDL_VIDEODRIVER", "offscreen")) return false;
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && (std::strcmp(video, "dummy") == 0 || std::strcmp(video, "offscreen") == 0)) return false;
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
    if (g.audioCallback) g.audioCallback(reinterpret_cast<int16_t*>(stream), len / 4, g.audioUser);
}

}  // namespace

// ---------------------------------------------------------------------------
// Life of the platform

int32_t PlatInit() {
    if (g.up) return 1;
    Stamp("platform start");
    int32_t wanted = MODE_AUTO;
    const char* why = "chosen";
    if (gChoice.modeSet) {
        wanted = gChoice.mode;
        why = "asked for";
    } else if (const char* env = std::getenv("BIX_RENDERER")) {
        int32_t m = ModeByName(env);
        if (m < 0)
            std::fprintf(
                stderr, "Bix Talmor: BIX_RENDERER=%s is none of auto, surface, software, accelerated\n", env);
        else
            wanted = m;
        why = "BIX_RENDERER";
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The window's own pixels stay plain memory: no renderer behind them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The game's own handlers, which also end a message box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchQuitSignals();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Bix Talmor: SDL could not start: %s\n", SDL_GetError());
        return 0;
    }
    Stamp("video up");

    // Full screen unless a weaker choice is overruled by a stronger one:
    // the environment, then the caller's placement, then its command line.
    int32_t full = 1;
    if (EnvIs("BIX_WINDOWED", "1"))
        full = 0;
    else if (EnvIs("BIX_WINDOWED", "0"))
        full = 1;
    if (gChoice.placementSet) full = gChoice.placement.fullscreen ? 1 : 0;
    if (gChoice.commandLineFullscreen >= 0) full = gChoice.commandLineFullscreen;

    WindowSize(&g.windowedW, &g.windowedH);
    // What was remembered is fitted to the displays there are now: a size
    // too large for them fails to open, a place off them hides the window.
    PlatWindowPlacement remembered = gChoice.placement;
    if (gChoice.placementSet) FitToDisplays(&remembered);
    if (gChoice.placementSet && remembered.width > 0 && remembered.height > 0) {
        g.windowedW = remembered.width;
        g.windowedH = remembered.height;
    }
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (gChoice.placementSet && remembered.hasPlace) {
        x = g.windowedX = remembered.x;
        y = g.windowedY = remembered.y;
        g.windowedHasPlace = 1;
    }
    // Made hidden, shown once it has its place, size and way of drawing.
    g.window =
        SDL_CreateWindow(kTitle, x, y, g.windowedW, g.windowedH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!g.window) {
        std::fprintf(stderr, "Bix Talmor: no window: %s\n", SDL_GetError());
        SDL_Quit();
        return 0;
    }
    Stamp("window made");
    g.noWindowManager = HasWindowManager(g.window) ? 0 : 1;
    g.fullscreen = 0;
    if (!ChooseMode(wanted, why)) {
        SDL_DestroyWindow(g.window);
        g.window = nullptr;
        SDL_Quit();
        return 0;
    }
    // After the renderer, which may have made the window anew.
    if (full)
        ApplyFullscreen(1);
    else if (g.windowedHasPlace)
        MoveToKeptPlace();
    Stamp("renderer chosen");
    const bool painted = g.mode == MODE_SURFACE && BlackBackground(g.window);
    SDL_ShowWindow(g.window);
    Stamp("window shown");
    if (g.noWindowManager) SDL_SetWindowInputFocus(g.window);
    g.dirty = 1;
    if (!painted) Redraw();
    g.lastPresent = SDL_GetPerformanceCounter();

    // Text arrives only while the game asks for it.
    SDL_StopTextInput();
    g.up = 1;
    return 1;
}

void PlatShutdown() {
    if (!g.up) return;
    ReportShownIntervals();
    PlatCloseAudio();
    PlatCloseScreen();
    CloseController();
    // What the window was, for whoever saves it after the shut-down.
    PlatGetWindowPlacement(&gChoice.placement);
    gChoice.placementSet = 1;
    if (g.renderer) SDL_DestroyRenderer(g.renderer);
    if (g.window) SDL_DestroyWindow(g.window);
    SDL_Quit();
    g = SdlState();
}

int32_t PlatSetRenderer(const char* name) {
    int32_t m = ModeByName(name);
    if (m < 0) {
        std::fprintf(stderr, "Bix Talmor: renderer %s is none of auto, surface, software, accelerated\n",
                     name);
        return 0;
    }
    gChoice.mode = m;
    gChoice.modeSet = m != MODE_AUTO;
    // One of SDL's own GPU drivers by name: that one.
    if (m == MODE_ACCELERATED && std::strcmp(name, "accelerated") != 0)
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, name);
    return 1;
}

const char* PlatRendererName() {
    return kModeNames[g.up ? g.mode : (gChoice.modeSet ? gChoice.mode : MODE_AUTO)];
}

// ---------------------------------------------------------------------------
// Clock

uint32_t PlatTicks() { return SDL_GetTicks(); }

void PlatSleep(uint32_t ms) {
    if (!g.up) {
        SDL_Delay(ms);
        return;
    }
    // Asleep on the window's events, so that an exposed or resized window
    // gets its picture back even while the game waits.
    const uint32_t start = SDL_GetTicks();
    PumpEvents();
    for (;;) {
        const uint32_t gone = SDL_GetTicks() - start;
        if (gone >= ms) break;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(ms - gone))) HandleEvent(e);
    }
}

// ---------------------------------------------------------------------------
// Screen

int32_t PlatOpenScreen(int32_t width, int32_t height, PlatPixelFormat* format) {
    if (!g.up || width <= 0 || height <= 0) return 0;
    PlatCloseScreen();
    Stamp("screen open");
    PlatPixelFormat chosen = ChooseFormat();
    if (g.renderer) {
        Uint32 sdlFormat = chosen == PLAT_FORMAT_555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
        g.texture = SDL_CreateTexture(g.renderer, sdlFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!g.texture) {
            std::fprintf(stderr, "Bix Talmor: no screen texture: %s\n", SDL_GetError());
            return 0;
        }
        SDL_RenderSetLogicalSize(g.renderer, width, height);
    }
    g.width = width;
    g.height = height;
    g.format = chosen;
    g.lastFrame.assign(static_cast<size_t>(width) * height, 0);
    g.haveFrame = 0;
    g.dirty = 1;
    if (format) *format = chosen;
    return 1;
}

void PlatCloseScreen() {
    if (g.texture) SDL_DestroyTexture(g.texture);
    g.texture = nullptr;
    g.width = g.height = 0;
    g.haveFrame = 0;
}

namespace {

// Shows a picture: only the rows that changed are sent again.
void ShowPicture(const uint16_t* pixels, int32_t pitch) {
    // Kept packed; only the rows that differ from the picture on show are
    // copied and sent again.
    int32_t first = g.height, end = 0;
    if (pixels && g.width > 0) {
        const size_t rowBytes = static_cast<size_t>(g.width) * 2;
        const uint8_t* row = reinterpret_cast<const uint8_t*>(pixels);
        uint8_t* keep = reinterpret_cast<uint8_t*>(g.lastFrame.data());
        for (int32_t y = 0; y < g.height; ++y, row += pitch, keep += rowBytes) {
            if (!g.haveFrame || std::memcmp(keep, row, rowBytes) != 0) {
                StreamCopy(keep, row, rowBytes);
                if (y < first) first = y;
                end = y + 1;
            }
        }
        EndStreamCopy();
        g.haveFrame = 1;
    }
    // The new picture is read from the caller's pixels, which the caches
    // still hold; the kept copy was stored past them.
    const uint16_t* src = pixels ? pixels : g.lastFrame.data();
    const int32_t srcPitch = pixels ? pitch : g.width * 2;
    if (first < end || g.dirty) {
        if (g.mode == MODE_SURFACE) {
            DrawSurface(first, end, src, srcPitch);
        } else {
            if (first < end && g.texture) {
                SDL_Rect rows{0, first, g.width, end - first};
                SDL_UpdateTexture(
                    g.texture, &rows,
                    reinterpret_cast<const uint8_t*>(src) + static_cast<size_t>(first) * srcPitch, srcPitch);
            }
            DrawRenderer();
        }
        ReportFirstPicture();
        NoteShown();
    }
}

}  // namespace

void PlatPresent(const uint16_t* pixels, int32_t pitch) {
    PumpEvents();
    if (!g.up) return;
    if (g.pacedByCaller) {
        // After pictures the caller paced to the display's rate, this one
        // waits for the next refresh before it is shown, not after.
        g.pacedByCaller = 0;
        const uint64_t freq = SDL_GetPerformanceFrequency();
        uint64_t refresh = 1000000 / static_cast<uint64_t>(PlatRefreshRate());
        // Pictures paced faster than the display refreshes keep their own rhythm.
        if (g.pacedMicros > 0 && g.pacedMicros < refresh) refresh = g.pacedMicros;
        const uint64_t micros = (SDL_GetPerformanceCounter() - g.lastPresent) * 1000000 / freq;
        if (micros < refresh) SDL_Delay(static_cast<Uint32>((refresh - micros) / 1000));
        ShowPicture(pixels, pitch);
        g.lastPresent = SDL_GetPerformanceCounter();
        return;
    }
    ShowPicture(pixels, pitch);

    // A present that came back early (no vsync, nothing new, or a hidden
    // window) sleeps out the rest of the refresh so a loop paced by presents
    // never spins.
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    uint64_t micros = (now - g.lastPresent) * 1000000 / freq;
    if (micros < kFastPresentMicros) {
        SDL_Delay(static_cast<Uint32>((kFrameMicros - micros) / 1000));
        now = SDL_GetPerformanceCounter();
    }
    g.lastPresent = now;
}

void PlatPresentNow(const uint16_t* pixels, int32_t pitch) {
    PumpEvents();
    if (!g.up) return;
    ShowPicture(pixels, pitch);
    const uint64_t now = SDL_GetPerformanceCounter();
    g.pacedMicros = g.pacedByCaller ? (now - g.lastPresent) * 1000000 / SDL_GetPerformanceFrequency() : 0;
    g.lastPresent = now;
    g.pacedByCaller = 1;
}

int32_t PlatRefreshRate() {
    SDL_DisplayMode mode;
    const int display = g.window ? SDL_GetWindowDisplayIndex(g.window) : 0;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

void PlatShowCursor(int32_t show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void PlatSetWindowPlacement(const PlatWindowPlacement* asked) {
    if (!asked) return;
    gChoice.placement = *asked;
    gChoice.placementSet = 1;
    if (!g.window) return;
    // Already open: the window moves there now, as far as the displays let it.
    PlatWindowPlacement fitted = *asked;
    FitToDisplays(&fitted);
    const PlatWindowPlacement* placement = &fitted;
    if (placement->width > 0 && placement->height > 0) {
        g.windowedW = placement->width;
        g.windowedH = placement->height;
    }
    if (placement->hasPlace) {
        g.windowedX = placement->x;
        g.windowedY = placement->y;
        g.windowedHasPlace = 1;
    }
    if (g.fullscreen) {
        if (!placement->fullscreen) ApplyFullscreen(0);
    } else if (placement->fullscreen) {
        ApplyFullscreen(1);
    } else {
        SDL_SetWindowSize(g.window, g.windowedW, g.windowedH);
        if (g.windowedHasPlace) MoveToKeptPlace();
    }
}

void PlatSetFullscreenChoice(int32_t fullscreen) { gChoice.commandLineFullscreen = fullscreen ? 1 : 0; }

int32_t PlatGetWindowPlacement(PlatWindowPlacement* out) {
    if (!out) return 0;
    if (!g.window) {
        *out = gChoice.placement;
        if (gChoice.commandLineFullscreen >= 0) out->fullscreen = gChoice.commandLineFullscreen;
        return 1;
    }
    PumpEvents();
    NoteWindowed();
    *out = PlatWindowPlacement{g.fullscreen, g.windowedX, g.windowedY,
                               g.windowedW,  g.windowedH, g.windowedHasPlace};
    return 1;
}

void PlatToggleFullscreen() {
    if (!g.window) return;
    ApplyFullscreen(g.fullscreen ? 0 : 1);
}

// ---------------------------------------------------------------------------
// Window messages

int32_t PlatPeekMessage(PlatMessage* msg) {
    PumpEvents();
    if (g.messages.empty()) return 0;
    if (msg) *msg = g.messages.front();
    g.messages.pop_front();
    return 1;
}

void PlatWaitMessage() {
    PumpEvents();
    if (!g.up) {
        SDL_Delay(10);
        return;
    }
    while (g.messages.empty() && !g.quitRequested && !gQuitSignal) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 500)) HandleEvent(e);
        PumpEvents();
    }
}

int32_t PlatQuitRequested() {
    // Take in the window's events first, so a wait that only asks this still
    // sees the close button.
    if (!g.quitRequested) PumpEvents();
    if (gQuitSignal) g.quitRequested = 1;
    return g.quitRequested;
}

// ---------------------------------------------------------------------------
// Keyboard and text

int32_t PlatReadKeyboard(uint8_t keys[256]) {
    PumpEvents();
    if (!keys) return 0;
    std::memset(keys, 0, 256);
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return 1;
    for (int sc = 0; sc < count; ++sc) {
        if (!state[sc]) continue;
        int32_t dik = SdlScancodeToDik(sc);
        if (dik) keys[dik] = 0x80;
    }
    return 1;
}

int32_t PlatReadText(char* out, int32_t size) {
    PumpEvents();
    if (!out || size <= 0) return 0;
    size_t n = std::min(g.text.size(), static_cast<size_t>(size - 1));
    if (n < g.text.size())
        while (n > 0 && (static_cast<unsigned char>(g.text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(out, g.text.data(), n);
    out[n] = 0;
    g.text.erase(0, n);
    return static_cast<int32_t>(n);
}

void PlatTextInput(int32_t on) {
    if (!g.up) return;
    if (on) {
        g.text.clear();
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// ---------------------------------------------------------------------------
// Game controller

// The controllers are looked for when the game first asks for one, after
// the first picture is up: their start costs time the player would see.
void StartControllers() {
    if (!g.up || g.controllersTried) return;
    g.controllersTried = 1;
    g.controllerSystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0 ? 1 : 0;
    OpenFirstController();
}

int32_t PlatJoystickAttached() {
    StartControllers();
    return g.joystick ? 1 : 0;
}

int32_t PlatReadJoystick(PlatJoystick* out, int32_t minX, int32_t maxX, int32_t minY, int32_t maxY) {
    StartControllers();
    if (!g.joystick || !out) return 0;
    int32_t x = 0, y = 0;
    PlatJoystick j;
    std::memset(&j, 0, sizeof j);
    if (g.controller) {
        SDL_GameController* c = g.controller;
        x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        // The pad's cross is four buttons of its own (the game binds them
        // to the directions); only the stick moves the axes.  Button 0 is
        // A, the south button; the rest in SDL's order, as the PAD_ numbers.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
            j.buttons[b] =
                SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)) ? 0x80 : 0;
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
        for (int b = 0; b < buttons; ++b) j.buttons[b] = SDL_JoystickGetButton(s, b) ? 0x80 : 0;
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
    if (gQuitSignal || !HaveDisplay()) return;
    std::atomic<int> shown{1};
    std::thread watch([&shown] {
        while (shown.load() && !gQuitSignal) SDL_Delay(10);
        if (!shown.load()) return;
        EndChildProcesses();
        for (int ms = 0; ms < kBoxGoneMs && shown.load(); ms += 10) SDL_Delay(10);
        if (shown.load()) _exit(1);
    });
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kTitle, t, g.window);
    shown.store(0);
    watch.join();
}

// ---------------------------------------------------------------------------
// Audio

int32_t PlatOpenAudio(PlatAudioCallback callback, void* user) {
    if (!callback) return 0;
    Stamp("audio opening");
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
    Stamp("audio open");
    return 1;
}

void PlatCloseAudio() {
    if (g.audioDevice) SDL_CloseAudioDevice(g.audioDevice);
    g.audioDevice = 0;
    g.audioCallback = nullptr;
    g.audioUser = nullptr;
}

void PlatLockAudio() {
    if (g.audioDevice) SDL_LockAudioDevice(g.audioDevice);
}

void PlatUnlockAudio() {
    if (g.audioDevice) SDL_UnlockAudioDevice(g.audioDevice);
}
