// The program's start: options, the folders, the settings file, RunGame,
// and the window's placement written back for the next run.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/sound.h"
#include "levels/pack.h"
#include "platform/platform.h"
#include "shell/launch.h"
#include "shell/shell.h"
#include "state/options.h"

namespace {

enum : int32_t { kPathSize = 4096 };

// An unset variable and an empty one both come back as "", so callers test only for emptiness.
std::string Env(const char* name) {
    const char* v = PlatGetEnv(name);
    return v ? v : "";
}

// Collects what ChooseFolders decides from, without making or entering a folder. The one path
// buffer serves both lookups because each result is copied into a string before the next call.
FolderFacts GatherFacts(const LaunchOptions& options, const char* shareDir, const char* exeDir) {
    FolderFacts facts;
    char path[kPathSize];
    facts.dataOption = options.dataDir;
    facts.dataEnv = Env("BIX_DATA_DIR");
    if (PlatGetCurrentDir(path, kPathSize)) facts.currentDir = path;
    if (exeDir)
        facts.exeDir = exeDir;
    else if (PlatProgramDir(path, kPathSize))
        facts.exeDir = path;
    facts.shareDir = shareDir ? shareDir : "";
    facts.currentHasData = PlatFolderHoldsData(facts.currentDir.c_str());
    facts.exeHasData = PlatFolderHoldsData(facts.exeDir.c_str());
    facts.shareHasData = PlatFolderHoldsData(facts.shareDir.c_str());
    // The command line's folder hides the environment's: only one of them is probed, even when the
    // first turns out to hold no data.
    const std::string& given = !facts.dataOption.empty() ? facts.dataOption : facts.dataEnv;
    facts.givenHasData = PlatFolderHoldsData(given.c_str());
    facts.xdgDataHome = Env("XDG_DATA_HOME");
    facts.xdgConfigHome = Env("XDG_CONFIG_HOME");
    facts.home = Env("HOME");
    return facts;
}

void PrintFolders(const GameFolders& folders) {
    std::printf("Folders:\n  data:            %s%s\n", folders.dataDir.c_str(),
                folders.found ? "" : " (no data found there)");
    std::printf("  player's files:  %s (saved games, screenshots, HighScore.dat)\n",
                folders.playerDir.c_str());
    std::printf("  settings:        %s\n",
                folders.settingsFile.empty() ? "(none: no home folder)" : folders.settingsFile.c_str());
    std::string packs;
    for (const std::string& dir : folders.packDirs) packs += (packs.empty() ? "" : ", ") + dir;
    std::printf("  maze packs:      %s (one folder per pack)\n", packs.c_str());
}

// "/a/b/settings" gives "/a/b"; "/settings" gives "/", where the plain substr would give an empty
// name.
std::string FolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : file.substr(0, slash);
}

// The settings file's lines; a missing file gives none.  A file that is
// there but cannot be read, is not a regular file or is no settings file
// gives none and *leave 1: it is then left exactly as it is (one line on
// stderr names it).  A line that is not a setting is named on stderr with
// the file and its number, and kept.
Settings ReadSettings(const std::string& file, int32_t* leave) {
    Settings settings;
    *leave = 0;
    if (file.empty()) return settings;
    FILE* f = PlatOpenFile(file.c_str(), "rb");
    if (!f) {
        if (PlatFileExists(file.c_str())) {
            std::fprintf(stderr, "bixtalmor: %s left as it is: %s\n", file.c_str(),
                         PlatIsFile(file.c_str()) ? "it cannot be read" : "it is not a regular file");
            *leave = 1;
        }
        return settings;
    }
    std::string text;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text.size() <= 65536) text.append(chunk, n);
    const int32_t failed = std::ferror(f);
    std::fclose(f);
    std::string error;
    if (failed) error = "it cannot be read";
    if (failed || !ParseSettings(text, &settings, &error)) {
        std::fprintf(stderr, "bixtalmor: %s left as it is: %s\n", file.c_str(), error.c_str());
        *leave = 1;
        return Settings();
    }
    for (const SettingsProblem& problem : settings.problems)
        std::fprintf(stderr, "bixtalmor: %s:%d: %s; the line is kept as it is\n", file.c_str(), problem.line,
                     problem.reason.c_str());
    return settings;
}

void WriteSettings(const std::string& file, const Settings& settings, const std::string& before) {
    const std::string text = FormatSettings(settings);
    if (file.empty() || text == before) return;
    if (!PlatMakeFolders(FolderOf(file).c_str()) ||
        !PlatWriteFileAtomic(file.c_str(), text.data(), text.size()))
        std::fprintf(stderr, "bixtalmor: could not write %s: %s\n", file.c_str(), PlatLastFileError());
}

// How the window opens: the settings file, then BIX_WINDOWED, then the
// command line.  1 when any of them said something.
int32_t ChoosePlacement(const Settings& settings, const LaunchOptions& options,
                        PlatWindowPlacement* placement) {
    // Starts from the platform's own placement, so whatever no source sets keeps its value. Each
    // later source overwrites the earlier ones.
    PlatGetWindowPlacement(placement);
    int32_t any = PlacementFromSettings(settings, placement);
    if (Env("BIX_WINDOWED") == "1") {
        placement->fullscreen = 0;
        any = 1;
    }
    // -1 means the command line did not say; 0 is a real choice and overrides too.
    if (options.fullscreen != -1) {
        placement->fullscreen = options.fullscreen;
        any = 1;
    }
    return any;
}

// The settings of this run, for the options page's changes, which are
// written at once.
struct RunSettings {
    std::string file;
    Settings settings;
    std::string written;  // the file's text as last read or written
    int32_t leave = 0;    // 1: the file could not be read and is left as it is
};
RunSettings gRun;

// Everything the player can change, with the window's place when known,
// into the settings and the file.
void KeepSettings(const PlatWindowPlacement* placement) {
    if (gRun.leave) return;
    if (placement) PlacementToSettings(*placement, &gRun.settings);
    BindingsToSettings(&gRun.settings);
    OptionsToSettings(&gRun.settings);
    WriteSettings(gRun.file, gRun.settings, gRun.written);
    gRun.written = FormatSettings(gRun.settings);
}

// The same at once, as the options page changes something.
void KeepSettingsNow() {
    PlatWindowPlacement placement;
    KeepSettings(PlatGetWindowPlacement(&placement) ? &placement : nullptr);
}

}  // namespace

int32_t BixMain(const std::vector<std::string>& args, const char* shareDir, const char* exeDir,
                const char* version, const char* copyright) {
    LaunchOptions options;
    std::string error;
    if (!ParseOptions(args, &options, &error)) {
        std::fprintf(stderr, "bixtalmor: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (options.version) {
        std::printf("Bix Talmor %s\n", version ? version : "");
        if (copyright && *copyright) std::printf("%s\n", copyright);
        return 0;
    }

    GameFolders folders;
    ChooseFolders(GatherFacts(options, shareDir, exeDir), &folders);
    if (options.help) {
        std::printf("%s", UsageText().c_str());
        PrintFolders(folders);
        return 0;
    }

    // Maze packs: the folders to look in, and the one given (taken from the
    // current directory before the game moves into the player's folder).
    gPackFolders = folders.packDirs;
    if (!UseGivenPack(options.packDir)) {
        std::fprintf(stderr, "bixtalmor: --pack %s: no such folder\n", options.packDir.c_str());
        return 2;
    }

    if (folders.installed) {
        if (!PlatMakeFolders(folders.playerDir.c_str())) {
            std::fprintf(stderr, "bixtalmor: could not make the folder %s\n", folders.playerDir.c_str());
            return 1;
        }
        PlatSetDataDir(folders.dataDir.c_str());
    } else {
        PlatSetDataDir(nullptr);
    }
    if (!folders.playerDir.empty() && !PlatSetCurrentDir(folders.playerDir.c_str())) {
        std::fprintf(stderr, "bixtalmor: could not enter the folder %s\n", folders.playerDir.c_str());
        return 1;
    }

    Settings& settings = gRun.settings;
    settings = ReadSettings(folders.settingsFile, &gRun.leave);
    gRun.file = folders.settingsFile;
    gRun.written = FormatSettings(settings);
    std::vector<std::string> problems;
    BindingsFromSettings(settings, &problems);
    OptionsFromSettings(settings, &problems);
    SetPlayerVolumes(gOptions.musicVolume, gOptions.effectsVolume);
    gOptionsChanged = KeepSettingsNow;
    for (const std::string& problem : problems)
        std::fprintf(stderr, "bixtalmor: %s: %s\n", folders.settingsFile.c_str(), problem.c_str());
    PlatWindowPlacement placement;
    if (ChoosePlacement(settings, options, &placement)) PlatSetWindowPlacement(&placement);
    if (options.pixelFormat) PlatSetEnv("BIX_PIXEL_FORMAT", options.pixelFormat == 555 ? "555" : "565");
    if (!options.renderer.empty()) PlatSetRenderer(options.renderer.c_str());
    gStartLevel = options.level;
    // The picture rate: the command line's for this run, else the player's
    // option (the settings file's frame_rate), else the display's.
    gFrameRateDefault = FRAME_RATE_DISPLAY;
    gFrameRateOverride = options.frameRate;

    const int32_t ok = RunGame();
    gOptionsChanged = nullptr;

    if (gClosingPlacementKnown) KeepSettings(&gClosingPlacement);
    return ok ? 0 : 1;
}

int32_t UseHeadlessDataDir(const std::string& given) {
    // Maze packs only beside the data: a test never meets the player's own.
    gPackFolders.clear();
    if (!given.empty()) {
        if (!PlatIsDirectory(given.c_str())) return 0;
        PlatSetDataDir(given.c_str());
        gPackFolders.push_back(given + "/packs");
        return 1;
    }
    if (PlatFolderHoldsData(".")) {
        gPackFolders.push_back("packs");
        return 1;
    }
    char dir[kPathSize];
    if (PlatProgramDir(dir, kPathSize) && PlatFolderHoldsData(dir)) {
        PlatSetDataDir(dir);
        gPackFolders.push_back(std::string(dir) + "/packs");
    }
    return 1;
}

int32_t UseGivenPack(const std::string& dir) {
    gGivenPack.clear();
    if (dir.empty()) return 1;
    if (!PlatIsDirectory(dir.c_str())) return 0;
    char here[kPathSize];
    gGivenPack = dir[0] == '/' || !PlatGetCurrentDir(here, kPathSize) ? dir : std::string(here) + "/" + dir;
    return 1;
}
