// Helpers shared by the fuzz targets: the input as a file the game reads
// from memory, the properties' check and the seed corpus.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fuzz {

// The input is the file `name` for the game's readers until the next input.
inline void FeedAs(const char* name, const uint8_t* data, size_t size) {
    PlatSetMemoryFile(name, data, size);
}

// A property that does not hold: the input is a finding.
#define FUZZ_CHECK(cond)                                                                     \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)

inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

inline bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// When BIX_FUZZ_SEED_DIR names an empty folder, the seeds are written there
// (the generated data is added by tools/run-fuzz.sh).
inline void WriteSeeds(const std::vector<std::vector<uint8_t>>& seeds, const char* extension) {
    const char* dir = std::getenv("BIX_FUZZ_SEED_DIR");
    if (!dir || !*dir) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path =
            (std::filesystem::path(dir) / ("seed" + std::to_string(i) + extension)).string();
        if (!std::filesystem::exists(path, ec)) WriteFile(path, seeds[i].data(), seeds[i].size());
    }
}

}  // namespace fuzz
