// The files the game reads while it is played, gathered from the parts that
// read them: the menu's pictures, the level files, the level music, the
// worlds' textures and the ending's pages and tracks.
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "gameplay/levelsetup.h"
#include "levels/levels.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "view3d/view3d.h"

namespace {

void Add(PlayTimeFile* out, int32_t max, int32_t* n, int32_t group, int32_t level, const char* name) {
    if (out && *n < max) {
        std::snprintf(out[*n].name, sizeof out[*n].name, "%s", name);
        out[*n].group = group;
        out[*n].level = level;
    }
    ++*n;
}

}  // namespace

int32_t ListPlayTimeFiles(PlayTimeFile* out, int32_t max) {
    int32_t n = 0;
    for (const char* menu : {kMenuPictureFile, kHowToFile, kSelectorFile})
        Add(out, max, &n, PT_MENU, 0, menu);
    char name[64];
    for (int32_t level = 1; level <= LEVEL_COUNT; ++level) {
        FloorFileName(level, name, sizeof name);
        Add(out, max, &n, PT_FLOOR, level, name);
        WallFileName(level, name, sizeof name);
        Add(out, max, &n, PT_WALLS, level, name);
        LevelMusicName(level, name, sizeof name);
        Add(out, max, &n, PT_MUSIC, level, name);
    }
    // Three levels to a world.
    for (int32_t world = 1; world <= LEVEL_COUNT / 3; ++world) {
        for (int32_t k = 0; k < WORLD_TEXTURES; ++k) {
            WorldTextureName(world, k, name, sizeof name);
            Add(out, max, &n, PT_WORLD, 3 * (world - 1) + 1, name);
        }
    }
    for (int32_t k = 0; k < 7; ++k) {
        EndingFileName(k, 1, name, sizeof name);
        Add(out, max, &n, PT_END_PAGE, 0, name);
        EndingFileName(k, 0, name, sizeof name);
        Add(out, max, &n, PT_END_TRACK, 0, name);
    }
    return n;
}

namespace {

// 1 when the game's name opens as a file (the data folder applied).
int32_t DataFileThere(const char* name) {
    FILE* f = PlatOpenFile(name, "rb");
    if (!f) return 0;
    std::fclose(f);
    return 1;
}

}  // namespace

int32_t CheckDataFolder() {
    // The start-up's and the play's lists share names (the floor files,
    // world 1's textures): each file is opened and counted once.
    std::vector<std::string> missing;
    std::set<std::string> checked;
    const auto check = [&](const char* name) {
        if (checked.insert(name).second && !DataFileThere(name)) missing.push_back(name);
    };
    std::vector<StartUpFile> startUp(static_cast<size_t>(ListStartUpFiles(nullptr, 0)));
    ListStartUpFiles(startUp.data(), static_cast<int32_t>(startUp.size()));
    for (const StartUpFile& f : startUp) check(f.name);
    std::vector<PlayTimeFile> playTime(static_cast<size_t>(ListPlayTimeFiles(nullptr, 0)));
    ListPlayTimeFiles(playTime.data(), static_cast<int32_t>(playTime.size()));
    for (const PlayTimeFile& f : playTime) check(f.name);
    if (missing.size() < kMissingForOneMessage) return 1;

    std::string folder = PlatDataDir();
    if (folder.empty()) {
        char cwd[4096];
        folder = PlatGetCurrentDir(cwd, sizeof cwd) ? cwd : ".";
    }
    std::string text = "The game's data is missing or incomplete: " + std::to_string(missing.size()) +
                       " files are not in the folders Bitmaps, Sounds and Levels of " + folder +
                       ", among them ";
    for (size_t i = 0; i < 3; ++i) text += missing[i] + (i == 0 ? ", " : i == 1 ? " and " : ".");
    PlatMessageBox(text.c_str());
    return 0;
}
