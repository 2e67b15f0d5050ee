// The wall file of the current level: a refused file leaves the wall map as
// it was; an accepted one is read byte for byte, 15 rows of 20 int32.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz_common.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "state/globals.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    HeadlessEchoMessages(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The level from a byte past the record; 0 and 31 have no wall file.
    gLevel = size > WALL_FILE_BYTES ? data[WALL_FILE_BYTES] % (LEVEL_COUNT + 2) : 12;
    char name[32];
    std::snprintf(name, sizeof name, "Levels\\Lvl%d.3DD", gLevel);
    fuzz::FeedAs(name, data, size);
    static int32_t before[LEVEL_ROWS][LEVEL_COLUMNS];
    for (int32_t r = 0; r < LEVEL_ROWS; ++r)
        for (int32_t c = 0; c < LEVEL_COLUMNS; ++c)
            WallMap[r][c] = before[r][c] = r * 1000 + c + static_cast<int32_t>(size);

    const int32_t loaded = LoadWallMap();
    FUZZ_CHECK(loaded == (gLevel >= 1 && gLevel <= LEVEL_COUNT && size >= WALL_FILE_BYTES ? 1 : 0));
    FUZZ_CHECK(HeadlessMessages().empty());
    for (int32_t r = 0; r < LEVEL_ROWS; ++r)
        for (int32_t c = 0; c < LEVEL_COLUMNS; ++c)
            FUZZ_CHECK(WallMap[r][c] ==
                       (loaded ? static_cast<int32_t>(fuzz::Get32(data + 4 * (LEVEL_COLUMNS * r + c)))
                               : before[r][c]));
    return 0;
}
