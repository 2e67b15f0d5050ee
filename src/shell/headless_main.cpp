// bixtalmor-headless: the whole game on the headless backend, played from a
// script, for tests and for watching a run frame by frame.
//
//     bixtalmor-headless [--data DIR] [--pack DIR] [--script FILE] [--frames DIR]
//                        [--until MS] [--format 565|555] [--wav FILE]
//                        [--level N] [--frame-rate N|classic] [--frame-list FILE]
//
// --level N starts a new game at level N (1 to 30) after the intro, as the
// game's own --level does.
// Prints "message: TEXT" for every message box, in order, then "exit: CODE"
// and "state: level=N score=N lives=N blasts=N".  Exit code 0 after a normal
// end of the game, 1 when the game failed, 2 for a bad command line or
// script, 3 when --until stopped a run that was still going.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/launch.h"
#include "shell/script.h"
#include "shell/shell.h"
#include "state/globals.h"
#include "state/options.h"

namespace {

enum : int32_t {
    EXIT_NORMAL = 0,
    EXIT_GAME_FAILED = 1,
    EXIT_BAD_INPUT = 2,
    EXIT_UNTIL = 3,
};

struct RunnerOptions {
    std::string dataDir;
    std::string packDir;  // --pack: offered first on the new-game page
    std::string scriptFile;
    std::string framesDir;
    std::string frameList;  // --frame-list: a line per picture shown, its name and hash
    std::string wavFile;
    int32_t level = 0;  // --level N, 0 when not given
    int32_t hasUntil = 0;
    uint32_t untilMs = 0;
    PlatPixelFormat format = PLAT_FORMAT_565;
    int32_t frameRateGiven = 0;              // --frame-rate: the frames are named by their time
    int32_t frameRate = FRAME_RATE_CLASSIC;  // --frame-rate: classic or a number
    int32_t help = 0;                        // --help: the usage on stdout, and nothing run
};

// Thrown by the --until entry of the script; caught around the game.
struct RunStopped {};

RunnerOptions gRunner;
std::vector<ScriptEvent> gEvents;  // kept for the run: shots point at their names
int32_t gFrameWriteFailed = 0;
FILE* gFrameList = nullptr;

void Usage(FILE* to = stderr) {
    std::fprintf(to,
                 "usage: bixtalmor-headless [--data DIR] [--pack DIR] [--script FILE] [--frames DIR]\n"
                 "                          [--until MS] [--format 565|555] [--wav FILE]\n"
                 "                          [--level N] [--frame-rate N|classic] [--frame-list FILE]\n"
                 "                          [--help]\n");
}

int32_t ParseArgs(int argc, char** argv, RunnerOptions* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o->help = 1;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bixtalmor-headless: %s needs a value\n", arg.c_str());
            return 0;
        }
        const char* value = argv[++i];
        if (arg == "--data") {
            o->dataDir = value;
        } else if (arg == "--pack") {
            o->packDir = value;
        } else if (arg == "--script") {
            o->scriptFile = value;
        } else if (arg == "--frames") {
            o->framesDir = value;
        } else if (arg == "--frame-list") {
            o->frameList = value;
        } else if (arg == "--wav") {
            o->wavFile = value;
        } else if (arg == "--level") {
            std::string why;
            if (!ReadStartLevel(value, &o->level, &why)) {
                std::fprintf(stderr, "bixtalmor-headless: %s\n", why.c_str());
                return 0;
            }
        } else if (arg == "--until") {
            if (!ParseScriptTime(value, &o->untilMs)) {
                std::fprintf(stderr, "bixtalmor-headless: --until needs milliseconds, not \"%s\"\n", value);
                return 0;
            }
            o->hasUntil = 1;
        } else if (arg == "--frame-rate") {
            if (!ReadFrameRate(value, &o->frameRate) || o->frameRate == FRAME_RATE_DISPLAY) {
                std::fprintf(stderr, "bixtalmor-headless: --frame-rate is classic or 2 to 1000, not \"%s\"\n",
                             value);
                return 0;
            }
            o->frameRateGiven = 1;
        } else if (arg == "--format") {
            if (std::strcmp(value, "565") == 0) {
                o->format = PLAT_FORMAT_565;
            } else if (std::strcmp(value, "555") == 0) {
                o->format = PLAT_FORMAT_555;
            } else {
                std::fprintf(stderr, "bixtalmor-headless: --format is 565 or 555, not \"%s\"\n", value);
                return 0;
            }
        } else {
            std::fprintf(stderr, "bixtalmor-headless: unknown option \"%s\"\n", arg.c_str());
            return 0;
        }
    }
    return 1;
}

int32_t ReadWholeFile(const std::string& name, std::string* out) {
    FILE* f = PlatOpenFile(name.c_str(), "rb");
    if (!f) return 0;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    const int32_t ok = std::ferror(f) ? 0 : 1;
    std::fclose(f);
    return ok;
}

// With --frame-rate the frames are named by their time: the time of the
// game a picture of play stands for, the clock's for any other picture; a
// second picture of the same time gets a letter.
std::string TimedFrameName() {
    static uint32_t lastTime = 0;
    static int32_t sameTime = 0;
    const uint32_t t = gPictureTimeKnown ? gPictureTime : HeadlessNow();
    sameTime = HeadlessFrameCount() > 1 && t == lastTime ? sameTime + 1 : 0;
    lastTime = t;
    char name[64];
    std::snprintf(name, sizeof name, "/frame_%09u%s.bmp", static_cast<unsigned>(t),
                  sameTime == 0 ? "" : std::string(1, static_cast<char>('a' + (sameTime - 1) % 26)).c_str());
    return name;
}

void WriteFrame(void*) {
    char numbered[64];
    std::snprintf(numbered, sizeof numbered, "/frame_%06d.bmp", static_cast<int>(HeadlessFrameCount()));
    const std::string name = gRunner.frameRateGiven ? TimedFrameName() : std::string(numbered);
    if (gFrameList)
        std::fprintf(gFrameList, "%s %016llx\n", name.c_str() + 1,
                     static_cast<unsigned long long>(HeadlessFrameHash()));
    if (gRunner.framesDir.empty()) return;
    const std::string path = gRunner.framesDir + name;
    if (!HeadlessWriteFrameBmp(path.c_str()) && !gFrameWriteFailed) {
        std::fprintf(stderr, "bixtalmor-headless: cannot write %s\n", path.c_str());
        gFrameWriteFailed = 1;
    }
}

void WriteShot(void* user) {
    const std::string* name = static_cast<const std::string*>(user);
    if (!HeadlessWriteFrameBmp(name->c_str()))
        std::fprintf(stderr, "bixtalmor-headless: cannot write the picture %s\n", name->c_str());
}

void StopRun(void*) { throw RunStopped{}; }

void ScheduleEvents() {
    for (ScriptEvent& e : gEvents) {
        switch (e.kind) {
        case SCRIPT_DOWN:
            HeadlessScriptKey(e.atMs, e.key, 1);
            break;
        case SCRIPT_UP:
            HeadlessScriptKey(e.atMs, e.key, 0);
            break;
        case SCRIPT_TAP:
            HeadlessScriptTap(e.atMs, e.key, SCRIPT_TAP_HOLD_MS);
            break;
        case SCRIPT_TYPE:
            HeadlessScriptText(e.atMs, e.text.c_str());
            break;
        case SCRIPT_CLOSE:
            HeadlessScriptMessage(e.atMs, PLAT_MSG_QUIT, 0);
            break;
        case SCRIPT_SHOT:
            HeadlessScriptCall(e.atMs, WriteShot, &e.text);
            break;
        case SCRIPT_JOY:
            HeadlessScriptJoystick(e.atMs, e.x, e.y, e.button);
            break;
        case SCRIPT_PAD_DOWN:
        case SCRIPT_PAD_UP:
            HeadlessScriptPadButton(e.atMs, e.button, e.kind == SCRIPT_PAD_DOWN);
            break;
        case SCRIPT_PAD_TAP:
            HeadlessScriptPadButton(e.atMs, e.button, 1);
            HeadlessScriptPadButton(e.atMs + SCRIPT_TAP_HOLD_MS, e.button, 0);
            break;
        case SCRIPT_PAD_AXIS:
            HeadlessScriptPadAxis(e.atMs, e.axis, e.value);
            break;
        case SCRIPT_PAD_PLUG:
            HeadlessScriptPadPlug(e.atMs);
            break;
        case SCRIPT_PAD_UNPLUG:
            HeadlessScriptJoystickUnplug(e.atMs);
            break;
        default:
            break;
        }
    }
}

int32_t Report(int32_t code) {
    if (!gRunner.wavFile.empty() && !HeadlessWriteAudioWav(gRunner.wavFile.c_str()))
        std::fprintf(stderr, "bixtalmor-headless: cannot write %s\n", gRunner.wavFile.c_str());
    for (const std::string& text : HeadlessMessages()) std::printf("message: %s\n", text.c_str());
    std::printf("exit: %d\n", static_cast<int>(code));
    std::printf("state: level=%d score=%d lives=%d blasts=%d\n", static_cast<int>(gLevel),
                static_cast<int>(gScore), static_cast<int>(gLives), static_cast<int>(gBlasts));
    std::fflush(stdout);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ParseArgs(argc, argv, &gRunner)) {
        Usage();
        return EXIT_BAD_INPUT;
    }
    if (gRunner.help) {
        Usage(stdout);
        return EXIT_NORMAL;
    }
    if (!gRunner.scriptFile.empty()) {
        std::string text;
        if (!ReadWholeFile(gRunner.scriptFile, &text)) {
            std::fprintf(stderr, "bixtalmor-headless: cannot read the script %s\n",
                         gRunner.scriptFile.c_str());
            return EXIT_BAD_INPUT;
        }
        int32_t line = 0;
        std::string why;
        if (!ParseScript(text, &gEvents, &line, &why)) {
            std::fprintf(stderr, "%s:%d: %s\n", gRunner.scriptFile.c_str(), static_cast<int>(line),
                         why.c_str());
            return EXIT_BAD_INPUT;
        }
    }
    if (!gRunner.framesDir.empty() && !PlatMakeDir(gRunner.framesDir.c_str())) {
        std::fprintf(stderr, "bixtalmor-headless: cannot make the folder %s\n", gRunner.framesDir.c_str());
        return EXIT_BAD_INPUT;
    }
    if (!UseHeadlessDataDir(gRunner.dataDir)) {
        std::fprintf(stderr, "bixtalmor-headless: no folder \"%s\"\n", gRunner.dataDir.c_str());
        return EXIT_BAD_INPUT;
    }
    if (!UseGivenPack(gRunner.packDir)) {
        std::fprintf(stderr, "bixtalmor-headless: no folder \"%s\"\n", gRunner.packDir.c_str());
        return EXIT_BAD_INPUT;
    }

    HeadlessReset();
    gFrameRateOverride = gRunner.frameRate;
    HeadlessSetPixelFormat(gRunner.format);
    HeadlessKeepAudio(gRunner.wavFile.empty() ? 0 : 1);
    HeadlessEchoMessages(0);
    if (!gRunner.frameList.empty() && !(gFrameList = std::fopen(gRunner.frameList.c_str(), "w"))) {
        std::fprintf(stderr, "bixtalmor-headless: cannot write %s\n", gRunner.frameList.c_str());
        return EXIT_BAD_INPUT;
    }
    if (!gRunner.framesDir.empty() || gFrameList) HeadlessSetPresentHook(WriteFrame, nullptr);
    ScheduleEvents();
    // Scripted last, so that events at the same time still happen first.
    if (gRunner.hasUntil) HeadlessScriptCall(gRunner.untilMs, StopRun, nullptr);

    gStartLevel = gRunner.level;
    int32_t code;
    try {
        code = RunGame() ? EXIT_NORMAL : EXIT_GAME_FAILED;
    } catch (const RunStopped&) {
        code = EXIT_UNTIL;
    }
    Report(code);
    if (gFrameList) std::fclose(gFrameList);
    std::fflush(stderr);
    // A failed game releases nothing, as the real one does, and a stopped run
    // ends in the middle of things: both leave at once, without the exit
    // handlers (a leak checker among them) that would count what was left.
    if (code != EXIT_NORMAL) std::_Exit(code);
    return code;
}
