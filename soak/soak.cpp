// The soak: seeded random play through the whole headless game for a number
// of passes of the main loop, under the sanitizers (make soak).  Random keys
// reach the menu, the how-to page, the load and save pickers, play, pause,
// the card rounds, the ending and the name entry; now and then a level is
// counted as completed so that every level, world and card round comes.
//
//   bix_soak [--passes N] [--seed S] [--data DIR]
//
// A pass is one pass of the main loop (one frame of the game's state, or
// one whole picker, card round or ending that runs inside it).  Reports
// passes, frames and memory; fails on a reported game failure or when the
// heap in use at the menu grows by more than 10 % after the warm-up (the
// first finished game).  A sanitizer report ends the process by itself.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define BIX_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BIX_SOAK_ASAN 1
#endif
#endif
#ifdef BIX_SOAK_ASAN
// The sanitizer allocator's bytes in use (its public interface; g++ ships
// no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "engine/input.h"
#include "engine/sound.h"
#include "frontend/frontend.h"
#include "gameplay/gameplay.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "state/globals.h"

namespace {

namespace fs = std::filesystem;

uint64_t gSeed = 1;

uint32_t Next() {
    gSeed = gSeed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(gSeed >> 33);
}
uint32_t Below(uint32_t n) { return Next() % n; }

// The keys the player might press, arrows most often.
const int32_t kKeys[] = {DIK_UP, DIK_DOWN, DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_DOWN, DIK_LEFT, DIK_RIGHT,
                         DIK_UP, DIK_DOWN, DIK_LEFT, DIK_RIGHT, DIK_RETURN, DIK_RETURN, DIK_SPACE,
                         DIK_ESCAPE, DIK_F1, DIK_P, DIK_BACK, DIK_Y, DIK_N};
int32_t gHeld[256];  // frames each key stays down

void ReleaseAll() {
    for (int32_t k = 0; k < 256; ++k)
        if (gHeld[k] > 0) {
            gHeld[k] = 0;
            HeadlessSetKey(k, 0);
        }
}

// After every frame and before every keyboard read, at most once per 16 ms
// of the virtual clock: keys go up when their time is over, new ones go down.
void OnFrame(void*) {
    static uint32_t last = 0;
    const uint32_t now = HeadlessNow();
    if (now - last < 16) return;
    last = now;
    for (int32_t k = 0; k < 256; ++k)
        if (gHeld[k] > 0 && --gHeld[k] == 0) HeadlessSetKey(k, 0);
    if (Below(5) == 0) {
        const int32_t key = kKeys[Below(sizeof kKeys / sizeof kKeys[0])];
        // Quit from the menu would end the run; the options page (the menu's
        // last item, or Enter while paused) would bind the random keys.
        const bool menuQuit = (gGameState == GS_MENU && gMenuImage.pixels &&
                               (gSelectorImage.y == MENU_QUIT_Y || gSelectorImage.y == MENU_OPTIONS_Y)) ||
                              gGameState == GS_PAUSED;
        // Esc during play goes back to the menu; rarely, so games get far.
        const bool leavePlay = gGameState == GS_PLAYING && key == DIK_ESCAPE && Below(30) != 0;
        if (!(menuQuit && key == DIK_RETURN) && !leavePlay) {
            gHeld[key] = 1 + static_cast<int32_t>(Below(25));
            HeadlessSetKey(key, 1);
        }
    }
    if (HeadlessTextInputOn() && Below(8) == 0) {
        static const char* const kTyped[] = {"a", "b", "9", "save", "x.bix", ".", "/", "Z"};
        HeadlessScriptText(HeadlessNow() + 1, kTyped[Below(8)]);
    }
}

long PeakRssKb() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

size_t HeapInUse() {
#ifdef BIX_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// A folder of links to the data, where the game may write its files.
bool EnterPlayFolder(const fs::path& data, fs::path* made) {
    char pattern[] = "/tmp/bix_soak_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    *made = pattern;
    std::error_code ec;
    for (const char* folder : {"Bitmaps", "Sounds", "Levels"}) {
        fs::create_directory(*made / folder, ec);
        for (const auto& entry : fs::directory_iterator(data / folder, ec))
            fs::create_symlink(entry.path(), *made / folder / entry.path().filename(), ec);
    }
    fs::current_path(*made, ec);
    return !ec;
}

void ReportFailure(const char* what) {
    std::fprintf(stderr, "soak: %s\n", what);
    for (const std::string& m : HeadlessMessages()) std::fprintf(stderr, "  message: %s\n", m.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    long passes = 20000;
    fs::path data = fs::current_path();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--passes")) passes = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed")) gSeed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--data")) data = argv[i + 1];
    }
    const uint64_t seed = gSeed;
    fs::path folder;
    if (!EnterPlayFolder(data, &folder)) {
        std::fprintf(stderr, "soak: no play folder over the data in %s\n", data.c_str());
        return 2;
    }
    HeadlessReset();
    HeadlessKeepAudio(0);
    HeadlessEchoMessages(0);
    HeadlessSetPresentHook(OnFrame, nullptr);
    HeadlessSetKeyboardHook(OnFrame, nullptr);
    if (!PlatInit()) return 2;
    PlatGetCurrentDir(gStartDir, static_cast<int32_t>(sizeof gStartDir));
    if (!InitGame()) {
        ReportFailure("the start-up failed");
        return 1;
    }
    HeadlessSetKey(DIK_SPACE, 1);
    PlayIntro();
    HeadlessSetKey(DIK_SPACE, 0);
    gGameState = GS_MENU;

    long done = 0, games = 0, levels = 0, cardRounds = 0, endings = 0;
    long rssAfterFirstLevel = 0;
    size_t heapWarm = 0, heapMenuMax = 0;
    int32_t lastLevel = 0;
    int status = 0;
    for (; done < passes; ++done) {
        if (gGameState == GS_PLAYING && Below(300) == 0) {
            // Counted as completed: the next level, a card round, the ending.
            gPelletsEaten = gPelletsTotal;
            ReleaseAll();
            gGameState = GS_LEVEL_COMPLETE;
        } else if (gGameState == GS_PLAYING && Below(2500) == 0) {
            // The hidden chord's way to the ending, whatever the level.
            ReleaseAll();
            StopAllSounds();
            gGameState = GS_GAME_END;
        }
        const int32_t stateBefore = gGameState;
        if (stateBefore == GS_MENU) {
            const size_t heap = HeapInUse();
            if (games >= 1 && heapWarm == 0) heapWarm = heap;
            if (heapWarm && heap > heapMenuMax) heapMenuMax = heap;
        }
        const int32_t result = GameLoopPass();
        if (result == PASS_FAILED) {
            ReportFailure("a pass of the main loop failed");
            status = 1;
            break;
        }
        if (stateBefore == GS_BONUS_ROUND) ++cardRounds;
        if (stateBefore == GS_GAME_END) ++endings;
        if (gGameState == GS_PLAYING && gLevel != lastLevel) {
            ++levels;
            lastLevel = gLevel;
            if (rssAfterFirstLevel == 0) rssAfterFirstLevel = PeakRssKb();
        }
        if (result == PASS_LEAVE_NOW || gGameState == GS_EXIT || gGameState == GS_QUIT_NOW) {
            // The game is over: the name entry and the table, then a new game.
            while (gGameState == GS_QUIT_NOW && GameLoopPass() == PASS_GO_ON) {
            }
            ++games;
            lastLevel = 0;
            RunHighScoreEntry();
            ShowHighScores();
            ReleaseAll();
            HeadlessClearMessages();
            gLives = 3;
            gScore = 0;
            gLevel = 0;
            gGameState = GS_MENU;
        }
    }

    const long rssEnd = PeakRssKb();
    std::printf("soak: seed %llu, %ld passes, %d frames, %ld games, %ld levels, %ld card rounds, "
                "%ld endings\n",
                static_cast<unsigned long long>(seed), done, HeadlessFrameCount(), games, levels, cardRounds,
                endings);
    std::printf("soak: peak memory %ld KiB after the first level, %ld KiB at the end\n", rssAfterFirstLevel, rssEnd);
    std::printf("soak: heap in use at the menu %zu bytes after the warm-up, at most %zu bytes later\n", heapWarm,
                heapMenuMax);
    if (status == 0 && heapWarm > 0 && heapMenuMax > heapWarm + heapWarm / 10) {
        std::fprintf(stderr, "soak: the heap grew by more than 10 %% after the warm-up\n");
        status = 1;
    }
    if (status == 0 && heapWarm == 0) std::printf("soak: no game finished; the heap was not compared\n");

    HeadlessSetPresentHook(nullptr, nullptr);
    HeadlessSetKeyboardHook(nullptr, nullptr);
    ShutDownGame();
    PlatShutdown();
    fs::current_path(data);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
}
