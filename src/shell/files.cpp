// The files the game reads while it is played, gathered from the parts that
// read them: the menu's pictures, the level files, the level music, the
// worlds' textures and the ending's pages and tracks.
#include <cstdio>
#include <initializer_list>

#include "frontend/frontend.h"
#include "gameplay/levelsetup.h"
#include "levels/levels.h"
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
