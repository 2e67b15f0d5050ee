// The real game in a real window: the SDL build started under Xvfb (no
// window manager), its first logo looked for on the X screen, full screen
// both ways with F11, and the close button ending it.  Skipped, with the
// reason, when Xvfb is not installed.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#ifndef BIX_GAME_PATH
#error "BIX_GAME_PATH names the SDL build of the game"
#endif

namespace {

constexpr int kScreenW = 1280;
constexpr int kScreenH = 1024;

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

std::string FindInPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// Starts a program with extra environment entries; its output goes to logPath.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const char* dir,
            const char* logPath) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    // Gone with the test, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    if (dir && chdir(dir) != 0) _exit(126);
    int fd = open(logPath ? logPath : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// Waits up to ms for the process to end; its exit code, or -1 if still running.
int WaitExit(pid_t pid, int ms) {
    for (int t = 0; t <= ms; t += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        SleepMs(10);
    }
    return -1;
}

// Asked to end, so that an X server takes its lock file with it; killed if
// it does not end within a second.
void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (WaitExit(pid, 1000) == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// A 640 x 480 picture as 0x00RRGGBB.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

// The game's own picture file: uncompressed 24-bit, bottom-up.
bool LoadBmp24(const std::string& path, Picture* out) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
    auto u32 = [&](size_t o) {
        return d[o] | d[o + 1] << 8 | d[o + 2] << 16 | static_cast<uint32_t>(d[o + 3]) << 24;
    };
    const uint32_t offset = u32(10);
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    if ((d[28] | d[29] << 8) != 24 || w <= 0 || h <= 0) return false;
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
    if (d.size() < offset + stride * h) return false;
    out->w = w;
    out->h = h;
    out->px.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = d.data() + offset + stride * (h - 1 - y);
        for (int x = 0; x < w; ++x)
            out->px[static_cast<size_t>(y) * w + x] = row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
    }
    return true;
}

// Whether the X server that wrote this lock file still runs (a server that
// was killed leaves its lock behind; the next one on the number clears it).
bool ServerRunning(const char* lockPath) {
    FILE* f = std::fopen(lockPath, "r");
    if (!f) return false;
    long pid = 0;
    const bool read = std::fscanf(f, "%ld", &pid) == 1;
    std::fclose(f);
    if (!read || pid <= 0) return true;  // being written: taken
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

struct Placement {
    int x, y, w, h;
};

// The X server of one test, on a display of its own.
class XServer {
public:
    ~XServer() {
        if (display_) XCloseDisplay(display_);
        Stop(pid_);
        if (lockFd_ >= 0) close(lockFd_);
    }
    bool Start() {
        const std::string xvfb = FindInPath("Xvfb");
        if (xvfb.empty()) return false;
        const std::string size = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
        // Displays 71 and up; one held by someone else is passed over.  The
        // tests of this file, run side by side, take turns by a file lock
        // that dies with its holder.
        for (int n = 71; n < 100 && !display_; ++n) {
            char lock[32], mine[40], name[16];
            std::snprintf(lock, sizeof lock, "/tmp/.X%d-lock", n);
            std::snprintf(mine, sizeof mine, "/tmp/.bix-test-display-%d", n);
            std::snprintf(name, sizeof name, ":%d", n);
            int fd = open(mine, O_RDWR | O_CREAT, 0666);
            if (fd < 0) continue;
            if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ServerRunning(lock)) {
                close(fd);
                continue;
            }
            name_ = name;
            pid_ = Spawn({xvfb, name_, "-screen", "0", size, "-nolisten", "tcp"}, {}, nullptr, nullptr);
            for (int t = 0; t < 300 && !display_; ++t) {
                SleepMs(10);
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;  // lost the race for this number
                display_ = XOpenDisplay(name_.c_str());
            }
            // Connected, and to our own server, still running.
            SleepMs(50);
            if (display_ && waitpid(pid_, nullptr, WNOHANG) != 0) {
                XCloseDisplay(display_);
                display_ = nullptr;
            }
            if (!display_) {
                Stop(pid_);
                pid_ = -1;
                close(fd);
            } else {
                lockFd_ = fd;
            }
        }
        return display_ != nullptr;
    }
    Display* display() { return display_; }
    const std::string& name() const { return name_; }

    // The whole screen as 0x00RRGGBB.
    Picture Grab() {
        Picture p;
        XImage* img =
            XGetImage(display_, DefaultRootWindow(display_), 0, 0, kScreenW, kScreenH, AllPlanes, ZPixmap);
        if (!img) return p;
        p.w = kScreenW;
        p.h = kScreenH;
        p.px.resize(static_cast<size_t>(p.w) * p.h);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                p.px[static_cast<size_t>(y) * p.w + x] =
                    static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }

    // The game's window, found by its title (under a window manager, inside
    // the frame it was put in).
    Window FindGame() { return FindTitled(DefaultRootWindow(display_), 3); }

    // Where the window's inside is on the screen, and its size.
    Placement Where(Window w) {
        XWindowAttributes a;
        Window child;
        int x = 0, y = 0;
        if (!XGetWindowAttributes(display_, w, &a) ||
            !XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
            return Placement{0, 0, 0, 0};
        return Placement{x, y, a.width, a.height};
    }

    // 1 once a window manager has named itself on the root window.
    bool HasWindowManager() {
        Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &after, &data) == Success &&
                     count == 1;
        if (data) XFree(data);
        return found;
    }

    // The window's close button, as a window manager sends it.
    void Close(Window w) {
        XEvent e;
        std::memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XFlush(display_);
    }

    void Key(Window w, KeySym sym) {
        for (int type : {KeyPress, KeyRelease}) {
            XEvent e;
            std::memset(&e, 0, sizeof e);
            e.xkey.type = type;
            e.xkey.display = display_;
            e.xkey.window = w;
            e.xkey.root = DefaultRootWindow(display_);
            e.xkey.same_screen = True;
            e.xkey.keycode = XKeysymToKeycode(display_, sym);
            e.xkey.time = CurrentTime;
            XSendEvent(display_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
            XFlush(display_);
            SleepMs(120);  // the game looks at its keys a few times a second
        }
    }

private:
    Window FindTitled(Window w, int depth) {
        char* title = nullptr;
        if (XFetchName(display_, w, &title) && title) {
            const bool game = std::strcmp(title, "Bix Talmor") == 0;
            XFree(title);
            if (game) return w;
        }
        if (depth == 0) return 0;
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display_, w, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) found = FindTitled(children[i], depth - 1);
            if (children) XFree(children);
        }
        return found;
    }

    Display* display_ = nullptr;
    pid_t pid_ = -1;
    int lockFd_ = -1;
    std::string name_;
};

// 5-6-5 as the game keeps its pictures, widened again as the window shows it.
uint32_t As565(uint32_t rgb) {
    uint32_t r = (rgb >> 19) & 31, g = (rgb >> 10) & 63, b = (rgb >> 3) & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

bool Near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8) {
        int d = static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255);
        if (d < -12 || d > 12) return false;
    }
    return true;
}

// How well the screen shows the picture scaled into rect (the rest black):
// the share of screen pixels, in per mille, that are as expected.
int Match(const Picture& screen, const Picture& logo, int rx, int ry, int rw, int rh) {
    int64_t good = 0, all = 0;
    // Every second row and column is plenty and keeps it quick.
    for (int y = 0; y < screen.h; y += 2) {
        for (int x = 0; x < screen.w; x += 2) {
            uint32_t want = 0;
            if (x >= rx && x < rx + rw && y >= ry && y < ry + rh)
                want = As565(
                    logo.px[static_cast<size_t>((y - ry) * logo.h / rh) * logo.w + (x - rx) * logo.w / rw]);
            good += Near(screen.px[static_cast<size_t>(y) * screen.w + x], want);
            ++all;
        }
    }
    return static_cast<int>(good * 1000 / all);
}

const Placement kFullScreen{0, 32, 1280, 960};  // 1280x1024 at 4:3, bars above and below
const Placement kWindow{320, 272, 640, 480};    // a 640x480 window in the middle

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (FindInPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed (make deps installs it)";
        ASSERT_TRUE(x_.Start()) << "no Xvfb display could be started";
        const std::string game = BIX_GAME_PATH;
        dir_ = game.substr(0, game.rfind('/'));
        ASSERT_TRUE(LoadBmp24(dir_ + "/Bitmaps/qvlogonew2.bmp", &logos_[0]));
        ASSERT_TRUE(LoadBmp24(dir_ + "/Bitmaps/KR_Logo.bmp", &logos_[1]));
        log_ = ::testing::TempDir() + "bix_window_test_" + std::to_string(getpid()) + ".log";
        config_ = ::testing::TempDir() + "bix_window_test_" + std::to_string(getpid()) + "_config";
        mkdir(config_.c_str(), 0755);
    }
    void TearDown() override {
        Stop(game_);
        std::remove(log_.c_str());
        std::system(("rm -rf '" + config_ + "'").c_str());
    }

    void StartGame(const std::vector<std::string>& env) {
        // ctest runs the backend tests on the dummy video driver: not this one.
        // Under the sanitizers, what the system libraries keep is not a leak
        // of the game's.
        // A settings folder of its own, so that no window remembered by an
        // earlier run decides how this one opens.
        std::vector<std::string> all = {
            "DISPLAY=" + x_.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
            std::string("LSAN_OPTIONS=suppressions=") + BIX_LEAK_SUPPRESSIONS, "XDG_CONFIG_HOME=" + config_};
        all.insert(all.end(), env.begin(), env.end());
        game_ = Spawn({BIX_GAME_PATH}, all, dir_.c_str(), log_.c_str());
        ASSERT_GT(game_, 0);
    }

    // Starts openbox on the test's server and waits until it manages
    // windows; 0 when openbox is not installed.
    pid_t StartWindowManager() {
        const std::string openbox = FindInPath("openbox");
        if (openbox.empty()) return 0;
        const pid_t wm = Spawn({openbox}, {"DISPLAY=" + x_.name()}, nullptr, nullptr);
        for (int t = 0; t < 3000 && !x_.HasWindowManager(); t += 20) SleepMs(20);
        // openbox announces itself before it has finished starting; a window
        // mapped in that moment is sometimes left unmanaged.
        if (x_.HasWindowManager()) SleepMs(500);
        return wm;
    }

    std::string Log() {
        std::ifstream f(log_);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }

    // Waits up to ms for either logo to fill the place; the best match seen.
    int WaitForLogo(const Placement& p, int ms) {
        int best = 0;
        for (int t = 0; t < ms; t += 50) {
            Picture screen = x_.Grab();
            if (screen.px.empty()) return 0;
            for (const Picture& logo : logos_) {
                int m = Match(screen, logo, p.x, p.y, p.w, p.h);
                if (m > best) best = m;
            }
            if (best >= kGood) return best;
            SleepMs(50);
        }
        return best;
    }

    Window WaitForWindow() {
        for (int t = 0; t < kStartMs; t += 20) {
            if (Window w = x_.FindGame()) return w;
            SleepMs(20);
        }
        return 0;
    }

    static constexpr int kGood = 985;  // per mille of the screen as expected
    // How long a game starting on a loaded machine may take to show its
    // window and its first logo (the waits end as soon as they are seen).
    static constexpr int kStartMs = 20000;

    XServer x_;
    std::string dir_, log_, config_;
    Picture logos_[2];
    pid_t game_ = -1;
};

TEST_F(RealWindow, FirstLogoInAWindowThenTheCloseButtonEndsTheGame) {
    StartGame({"BIX_WINDOWED=1"});
    Window w = WaitForWindow();
    ASSERT_NE(w, 0u) << Log();
    EXPECT_GE(WaitForLogo(kWindow, kStartMs), kGood) << "the logo is not on the screen\n" << Log();
    x_.Close(w);
    EXPECT_EQ(WaitExit(game_, 10000), 0) << Log();
    game_ = -1;
}

TEST_F(RealWindow, FullScreenWithoutAWindowManagerBothWaysWithF11) {
    StartGame({"BIX_WINDOWED=0"});
    Window w = WaitForWindow();
    ASSERT_NE(w, 0u) << Log();
    EXPECT_GE(WaitForLogo(kFullScreen, kStartMs), kGood) << "full screen at start\n" << Log();
    // The logo stands still while its sound plays: what the window shows
    // after each switch is the backend's own redraw.
    x_.Key(w, XK_F11);
    EXPECT_GE(WaitForLogo(kWindow, 1500), kGood) << "a window after F11\n" << Log();
    x_.Key(w, XK_F11);
    EXPECT_GE(WaitForLogo(kFullScreen, 1500), kGood) << "full screen after the second F11\n" << Log();
    x_.Close(w);
    EXPECT_EQ(WaitExit(game_, 10000), 0) << Log();
    game_ = -1;
}

// Covered by another window and uncovered while the logo stands still: the
// window gets its picture back from the backend (Xvfb keeps nothing of a
// covered window).
TEST_F(RealWindow, UncoveredWindowShowsItsPictureAgain) {
    StartGame({"BIX_WINDOWED=1"});
    Window w = WaitForWindow();
    ASSERT_NE(w, 0u) << Log();
    ASSERT_GE(WaitForLogo(kWindow, kStartMs), kGood) << Log();
    Display* d = x_.display();
    XSetWindowAttributes a;
    a.override_redirect = True;
    a.background_pixel = WhitePixel(d, DefaultScreen(d));
    Window cover =
        XCreateWindow(d, DefaultRootWindow(d), kWindow.x, kWindow.y, kWindow.w, kWindow.h, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, cover);
    XSync(d, False);
    SleepMs(150);
    EXPECT_LT(Match(x_.Grab(), logos_[0], kWindow.x, kWindow.y, kWindow.w, kWindow.h), 900) << "not covered";
    XDestroyWindow(d, cover);
    XSync(d, False);
    EXPECT_GE(WaitForLogo(kWindow, 1000), kGood) << "the picture did not come back\n" << Log();
}

// Every way of drawing gives the same picture in the same place.
class RealWindowRenderer : public RealWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealWindowRenderer, LogoFullScreen) {
    StartGame({"BIX_WINDOWED=0", std::string("BIX_RENDERER=") + GetParam()});
    Window w = WaitForWindow();
    ASSERT_NE(w, 0u) << Log();
    EXPECT_GE(WaitForLogo(kFullScreen, kStartMs), kGood) << Log();
    EXPECT_NE(Log().find(std::string("renderer ") + GetParam()), std::string::npos) << Log();
}

INSTANTIATE_TEST_SUITE_P(Ways, RealWindowRenderer, ::testing::Values("surface", "software", "accelerated"));

// With a window manager (openbox, when installed) the system makes the
// window full screen; the picture fills it the same way, and F11 gives a
// window wherever the manager put it.
TEST_F(RealWindow, FullScreenUnderAWindowManagerBothWaysWithF11) {
    const pid_t wm = StartWindowManager();
    if (wm == 0) GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(x_.HasWindowManager());
    StartGame({"BIX_WINDOWED=0"});
    Window w = WaitForWindow();
    ASSERT_NE(w, 0u) << Log();
    EXPECT_GE(WaitForLogo(kFullScreen, kStartMs), kGood) << "full screen at start\n" << Log();
    x_.Key(w, XK_F11);
    Placement inside{0, 0, 0, 0};
    for (int t = 0; t < 1500 && inside.w != 640; t += 20, SleepMs(20)) inside = x_.Where(w);
    ASSERT_EQ(inside.w, 640);
    ASSERT_EQ(inside.h, 480);
    EXPECT_GE(WaitForLogo(inside, 1500), kGood) << "a window after F11\n" << Log();
    x_.Key(w, XK_F11);
    EXPECT_GE(WaitForLogo(kFullScreen, 1500), kGood) << "full screen after the second F11\n" << Log();
    x_.Close(w);
    EXPECT_EQ(WaitExit(game_, 10000), 0) << Log();
    game_ = -1;
    Stop(wm);
}

// SIGTERM and SIGINT end the game with the status of a closed window: on a
// logo, and while a message box is up (the box would otherwise wait for its
// OK; the start-up's failure then gives status 1).  Nothing of the game
// stays on the screen.  The game ends within a second; the wait here is
// generous so that a busy machine cannot fail it, and still far short of a
// box waiting for its OK.
TEST_F(RealWindow, TermAndIntEndTheGameAlsoDuringAMessageBox) {
    // A data folder without one sound: the start-up stops on its message box.
    const std::string data = config_ + "/data";
    for (const char* folder : {"Bitmaps", "Sounds", "Levels"}) {
        const std::string cmd = "mkdir -p '" + data + "/" + folder + "' && ln -s '" + dir_ + "/" + folder +
                                "'/* '" + data + "/" + folder + "/'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::remove((data + "/Sounds/garage.wav").c_str());
    struct Case {
        int signal;
        bool box;
        int status;
    } cases[] = {{SIGTERM, false, 0}, {SIGINT, true, 1}};  // one handler takes both
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.signal == SIGTERM ? "SIGTERM" : "SIGINT") + (c.box ? " in a box" : ""));
        std::vector<std::string> env = {"BIX_WINDOWED=1"};
        if (c.box) env.push_back("BIX_DATA_DIR=" + data);
        StartGame(env);
        if (c.box) {
            bool shown = false;
            for (int t = 0; t < kStartMs && !shown; t += 50, SleepMs(50))
                shown = Log().find("Unable to Open.WAV File") != std::string::npos;
            ASSERT_TRUE(shown) << Log();
            SleepMs(300);  // the box comes up after its line
        } else {
            ASSERT_NE(WaitForWindow(), 0u) << Log();
            ASSERT_GE(WaitForLogo(kWindow, kStartMs), kGood) << Log();
        }
        kill(game_, c.signal);
        EXPECT_EQ(WaitExit(game_, 10000), c.status) << Log();
        Stop(game_);
        game_ = -1;
        Window left = 0;
        for (int t = 0; t < 500 && (left = x_.FindGame()) != 0; t += 20) SleepMs(20);
        EXPECT_EQ(left, 0u) << "a window of the game is still there";
    }
}

// Under a window manager the window opens where it was left: the frame's
// place is kept, so it does not move down by its title bar at each start.
TEST_F(RealWindow, AWindowStaysWhereItWasLeftUnderAWindowManager) {
    const pid_t wm = StartWindowManager();
    if (wm == 0) GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(x_.HasWindowManager());
    const std::string file = config_ + "/bixtalmor/bixtalmor.cfg";
    mkdir((config_ + "/bixtalmor").c_str(), 0755);
    {
        std::ofstream f(file);
        f << "fullscreen = 0\nwindow_x = 100\nwindow_y = 100\nwindow_width = 640\nwindow_height = 480\n";
    }
    std::vector<int> insideY;
    for (int run = 0; run < 2; ++run) {
        StartGame({});
        Window w = WaitForWindow();
        ASSERT_NE(w, 0u) << Log();
        // Measured once the manager has put the window in its place and the
        // logo fills it there.
        Placement inside{0, 0, 0, 0};
        for (int t = 0; t < kStartMs && inside.w == 0; t += 250) {
            const Placement now = x_.Where(w);
            if (now.w > 0 && WaitForLogo(now, 250) >= kGood && x_.Where(w).y == now.y) inside = now;
        }
        ASSERT_NE(inside.w, 0) << "the logo did not settle in the window\n" << Log();
        insideY.push_back(inside.y);
        x_.Close(w);
        EXPECT_EQ(WaitExit(game_, 10000), 0) << Log();
        game_ = -1;
    }
    EXPECT_EQ(insideY[1], insideY[0]);
    std::ifstream f(file);
    const std::string after((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(after.find("window_y = 100\n"), std::string::npos) << after;
    Stop(wm);
}

}  // namespace
