// Per-size tables of the wall pass.
#include "view3d/wall_rows.h"

#include "view3d/view3d.h"

const uint16_t* gWallRowOffsets[880];

namespace {

// Heights 1..480 hold h rows each, 481..879 the view's 480.
constexpr int32_t kRowWords = 480 * 481 / 2 + 399 * VIEW_HEIGHT;
uint16_t sRowBlock[kRowWords];

}  // namespace

void BuildWallRowTables() {
    uint16_t* cursor = sRowBlock;
    for (int32_t h = 0; h < 880; ++h) {
        gWallRowOffsets[h] = nullptr;
        const int32_t* rows = h <= 480 ? gWallRows[h] : gTallWallRows[h];
        if (!rows) continue;
        // Offsets are texture row * 128 pairs, at most 255 * 128.
        const int32_t count = h <= 480 ? h : VIEW_HEIGHT;
        for (int32_t i = 0; i < count; ++i) cursor[i] = static_cast<uint16_t>(rows[i]);
        gWallRowOffsets[h] = cursor;
        cursor += count;
    }
}
