// The renderer's benchmarks: a first-person frame along a fixed walk through
// a maze with enemies and pellets in sight, the view from a tunnel mouth,
// the overhead map, and the copy of
// one 640 x 480 16-bit frame that every renderer stands on.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "view3d/world_fixture.h"

namespace {

using namespace viewtest;

// A viewpoint of the walk: map position and view angle.
struct Viewpoint {
    int32_t x, y, angle;
};

// The walk: down the tunnel row towards two enemies and the pellets between
// them, a quarter turn, up a side corridor, back along row 7 facing east.
std::vector<Viewpoint> MakeWalk() {
    std::vector<Viewpoint> walk;
    for (int32_t x = 576; x >= 224; x -= 8) walk.push_back({x, 224, 1920});
    for (int32_t a = 1920; a <= 2880; a += 240) walk.push_back({224, 224, a});
    for (int32_t y = 224; y >= 96; y -= 8) walk.push_back({224, y, 2880});
    for (int32_t a = 2880; a <= 3840; a += 240) walk.push_back({224, 96, a % 3840});
    for (int32_t x = 32; x <= 576; x += 8) walk.push_back({x, 224, 0});
    for (int32_t x = 96; x <= 544; x += 8) walk.push_back({x, 416, 0});
    return walk;
}

void SetUpBenchWorld() {
    SetUpWorld(PLAT_FORMAT_565);
    MakeRichLevel();
    gMiniMapOn = 1;
    gBlasts = 3;
    // One frame facing the enemies gives the pellets their reference depth.
    PlacePlayer(576, 224, 1920);
    gMapView = 0;
    RenderFrame();
}

void BM_RenderFirstPerson(benchmark::State& state) {
    SetUpBenchWorld();
    const std::vector<Viewpoint> walk = MakeWalk();
    size_t step = 0;
    gMapView = 0;
    for (auto _ : state) {
        const Viewpoint& v = walk[step];
        PlacePlayer(v.x, v.y, v.angle);
        RenderFrame();
        benchmark::DoNotOptimize(gBackSurface->pixels[240 * 320]);
        if (++step == walk.size()) step = 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    TearDownWorld();
}
BENCHMARK(BM_RenderFirstPerson);

// Where every level starts: in the right tunnel mouth looking into the maze,
// the view under the tunnel's shimmer.
void BM_RenderTunnelMouth(benchmark::State& state) {
    SetUpBenchWorld();
    gMapView = 0;
    PlacePlayer(608, 224, 1920);
    for (auto _ : state) {
        RenderFrame();
        benchmark::DoNotOptimize(gBackSurface->pixels[240 * 320]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    TearDownWorld();
}
BENCHMARK(BM_RenderTunnelMouth);

void BM_RenderOverheadMap(benchmark::State& state) {
    SetUpBenchWorld();
    gMapView = 1;
    PlacePlayer(576, 224, 1920);
    for (auto _ : state) {
        RenderFrame();
        benchmark::DoNotOptimize(gBackSurface->pixels[240 * 320]);
    }
    TearDownWorld();
}
BENCHMARK(BM_RenderOverheadMap);

void BM_CopyFrame(benchmark::State& state) {
    std::vector<uint16_t> source(640 * 480), target(640 * 480);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 2);
}
BENCHMARK(BM_CopyFrame);

}  // namespace

BENCHMARK_MAIN();
