// Helpers shared by the fuzz targets: the input file and the seed corpus.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

// A file of this process's own in the temporary folder.
inline const std::string& InputPath(const char* extension) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("bix_fuzz_" + std::to_string(getpid()) + extension))
                                        .string();
    return path;
}

inline bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// When BIX_FUZZ_SEED_DIR names an empty folder, the seeds are written there.
inline void WriteSeeds(const std::vector<std::vector<uint8_t>>& seeds, const char* extension) {
    const char* dir = std::getenv("BIX_FUZZ_SEED_DIR");
    if (!dir || !*dir) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_empty(dir, ec)) return;
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path =
            (std::filesystem::path(dir) / ("seed" + std::to_string(i) + extension)).string();
        WriteFile(path, seeds[i].data(), seeds[i].size());
    }
}

}  // namespace fuzz
