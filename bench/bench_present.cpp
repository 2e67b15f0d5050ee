// The window's own copy of a frame: one 640 x 480 16-bit picture into 32-bit
// window pixels at 640x480 (a window), 1280x960 (full screen on most
// desktops) and 1280x1024 letterboxed, beside BM_CopyFrame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl/sdl_present.h"

namespace {

void BM_PresentCopy(benchmark::State& state) {
    const int32_t windowW = static_cast<int32_t>(state.range(0));
    const int32_t windowH = static_cast<int32_t>(state.range(1));
    std::vector<uint16_t> picture(640 * 480);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    std::vector<uint32_t> window(static_cast<size_t>(windowW) * windowH);
    std::vector<uint32_t> scratch;
    const PixelLayout layout{PLAT_FORMAT_565, 16, 8, 0, 0};
    const PresentRect rect = FitPicture(windowW, windowH, 640, 480);
    for (auto _ : state) {
        ScaleCopy(picture.data(), 640 * 2, 640, 480, window.data(), windowW * 4, rect, layout, &scratch);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PresentCopy)->Args({640, 480})->Args({1280, 960})->Args({1280, 1024})->Args({1000, 700});

}  // namespace
