// The floor file of a level: a refused file changes no cell of any level;
// an accepted one is read byte for byte into its own level's 300 cells and
// nowhere else.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_common.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"

namespace {

LevelCell gBefore[LEVEL_COUNT * LEVEL_CELLS];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    HeadlessEchoMessages(0);
    for (int32_t i = 0; i < LEVEL_COUNT * LEVEL_CELLS; ++i) gLevelCells[i] = {i, -i, i % MAP_CELL_TYPES};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char kName[] = "Levels\\Lvl0.flr";
    // The level the file is read for: from a byte past the record when
    // there is one (levels 0 and 31 are refused without reading).
    const int32_t level = size > FLOOR_FILE_BYTES ? data[FLOOR_FILE_BYTES] % (LEVEL_COUNT + 2) : 7;
    fuzz::FeedAs(kName, data, size);
    std::memcpy(gBefore, gLevelCells, sizeof gBefore);

    bool valid = level >= 1 && level <= LEVEL_COUNT && size >= FLOOR_FILE_BYTES;
    for (int32_t i = 0; valid && i < LEVEL_CELLS; ++i) {
        const int32_t type = static_cast<int32_t>(fuzz::Get32(data + 12 * i + 8));
        valid = type >= 0 && type < MAP_CELL_TYPES;
    }
    const int32_t loaded = LoadLevelFile(kName, level);
    FUZZ_CHECK(loaded == (valid ? 1 : 0));
    FUZZ_CHECK(HeadlessMessages().empty());
    if (!loaded) {
        FUZZ_CHECK(std::memcmp(gBefore, gLevelCells, sizeof gBefore) == 0);
        return 0;
    }
    const int32_t base = LevelBaseOf(level);
    for (int32_t i = 0; i < LEVEL_COUNT * LEVEL_CELLS; ++i) {
        if (i < base || i >= base + LEVEL_CELLS) {
            FUZZ_CHECK(std::memcmp(&gLevelCells[i], &gBefore[i], sizeof(LevelCell)) == 0);
            continue;
        }
        const uint8_t* rec = data + 12 * (i - base);
        FUZZ_CHECK(gLevelCells[i].x == static_cast<int32_t>(fuzz::Get32(rec)));
        FUZZ_CHECK(gLevelCells[i].y == static_cast<int32_t>(fuzz::Get32(rec + 4)));
        FUZZ_CHECK(gLevelCells[i].type == static_cast<int32_t>(fuzz::Get32(rec + 8)));
    }
    return 0;
}
