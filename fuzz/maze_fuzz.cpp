// The maze compiler, fed a pack from memory: the input up to the first
// line "----" is pack.txt, the rest the maze file every level names.  A
// pack it accepts keeps every level rule and compiles to floor and wall
// files the game reads; one it refuses says why, naming the pack's file.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_common.h"
#include "levels/levels.h"
#include "maze/pack.h"
#include "platform/headless/headless.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string ReadSource(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return "";
    std::string text;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    HeadlessEchoMessages(0);
    // Seeds: a pack of one official maze (run from the build folder, the
    // sources are one folder up), and a few broken pack files.
    const std::string maze = ReadSource("../data/levels/lvl01.txt");
    fuzz::WriteSeeds({Bytes("name = One\nauthor = A\nlevel = a.txt 1\n----\n" + maze),
                      Bytes("name = Two\nlevel = a.txt 3\nlevel = b.txt 4\n----\n" + maze),
                      Bytes("name = \nlevel = a.txt 11\n----\ncells\n"), Bytes("level = ../x 1\n----\n")},
                     ".txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find("\n----\n");
    const std::string packText = cut == std::string::npos ? input : input.substr(0, cut + 1);
    const std::string mazeText = cut == std::string::npos ? std::string() : input.substr(cut + 6);
    const PackReader read = [&](const std::string& file, std::string* text) {
        if (file == "pack.txt") {
            *text = packText;
            return 1;
        }
        if (cut == std::string::npos) return 0;
        *text = mazeText;
        return 1;
    };
    CompiledPack pack;
    std::string error;
    const int ok = CompilePack("fz", read, &pack, &error);
    if (!ok) {
        FUZZ_CHECK(error.compare(0, 3, "fz/") == 0);
        return 0;
    }
    FUZZ_CHECK(!pack.info.name.empty());
    FUZZ_CHECK(!pack.info.levels.empty() && pack.info.levels.size() <= LEVEL_COUNT);
    // Every level the same maze file: only a pack of one level can pass
    // the rule that no two levels share a maze.
    FUZZ_CHECK(pack.mazes.size() == 1);
    for (const Maze& maze : pack.mazes) {
        std::string why;
        FUZZ_CHECK(CheckMaze(maze, &why) == 1);
        FUZZ_CHECK(CheckDecoration(maze, &why) == 1);
        FUZZ_CHECK(maze.pellets >= MAZE_MIN_PELLETS);
        const std::vector<uint8_t> floor = EncodeFloorFile(maze), wall = EncodeWallFile(maze);
        FUZZ_CHECK(floor.size() == FLOOR_FILE_BYTES && wall.size() == WALL_FILE_BYTES);
        // The game's reader takes the compiled floor file.
        fuzz::FeedAs("Levels\\Lvl1.flr", floor.data(), floor.size());
        FUZZ_CHECK(LoadLevelFile("Levels\\Lvl1.flr", 1) == 1);
        fuzz::FeedAs(nullptr, nullptr, 0);
    }
    for (const PackLevel& level : pack.info.levels) FUZZ_CHECK(level.world >= 1 && level.world <= 10);
    return 0;
}
