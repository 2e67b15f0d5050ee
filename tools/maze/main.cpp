// bixtalmor-maze: the maze compiler for the authors of maze packs.
//
//   bixtalmor-maze check DIR          every level of the pack through every rule
//   bixtalmor-maze sheet DIR OUT.bmp  the maps of the pack's levels in one picture
//
// Exit status 0 when the pack keeps every rule (and the sheet was written),
// 1 with one message per broken file on stderr, 2 after a wrong command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datagen.h"
#include "maze/pack.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: bixtalmor-maze check DIR\n"
                 "       bixtalmor-maze sheet DIR OUT.bmp\n");
    return 2;
}

int ReadFileIn(const std::filesystem::path& dir, const std::string& name, std::string* text) {
    std::error_code ec;
    const std::filesystem::path path = dir / name;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::ostringstream ss;
    ss << in.rdbuf();
    *text = ss.str();
    return in.good() || in.eof() ? 1 : 0;
}

// The folder's own name, as the game names the pack in its messages.
std::string LabelOf(const std::filesystem::path& dir) {
    std::filesystem::path p = dir;
    if (p.filename().empty()) p = p.parent_path();
    const std::string name = p.filename().string();
    return name.empty() ? dir.string() : name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    if (!((command == "check" && argc == 3) || (command == "sheet" && argc == 4))) return Usage();
    const std::filesystem::path dir = argv[2];
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "bixtalmor-maze: %s is not a folder\n", argv[2]);
        return 1;
    }
    const PackReader read = [&](const std::string& name, std::string* text) {
        return ReadFileIn(dir, name, text);
    };
    CompiledPack pack;
    std::vector<std::string> faults;
    if (!CheckPack(LabelOf(dir), read, &pack, &faults, 0)) {
        for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
        std::fprintf(stderr, "bixtalmor-maze: %d broken file%s: the game refuses this pack\n",
                     static_cast<int>(faults.size()), faults.size() == 1 ? "" : "s");
        return 1;
    }
    if (command == "sheet") {
        if (!WriteMazeSheet(pack.mazes, argv[3])) return 1;
        std::printf("%s: the maps of %d levels\n", argv[3], static_cast<int>(pack.mazes.size()));
        return 0;
    }
    std::printf("%s: \"%s\", %d level%s, every rule kept\n", LabelOf(dir).c_str(), pack.info.name.c_str(),
                static_cast<int>(pack.mazes.size()), pack.mazes.size() == 1 ? "" : "s");
    return 0;
}
