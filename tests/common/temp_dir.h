// A folder of its own for the files one test writes, and its removal.
//
// Every test that writes files makes its folder with MakeTempDir (a new,
// empty folder with a unique name, so tests run side by side never share
// one) and removes it with RemoveTempDir in its TearDown.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testutil {

// Makes a new empty folder named `prefix` and six unique characters inside
// `parent` (the system's temporary folder when empty).  Returns its path, or
// an empty path when it could not be made.
inline std::filesystem::path MakeTempDir(const std::string& prefix,
                                         const std::filesystem::path& parent = {}) {
    std::error_code ec;
    const std::filesystem::path base = parent.empty() ? std::filesystem::temp_directory_path(ec) : parent;
    if (ec) return {};
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Removes the folder and everything in it; an empty path or a folder that
// is already gone is no error.
inline void RemoveTempDir(const std::filesystem::path& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A temporary folder for one test body: made on construction, removed (with
// the previous current folder made current again) when it goes out of scope.
struct ScopedTempDir {
    explicit ScopedTempDir(const std::string& prefix) : path(MakeTempDir(prefix)) {
        std::error_code ec;
        previous = std::filesystem::current_path(ec);
    }
    ~ScopedTempDir() {
        std::error_code ec;
        if (!previous.empty()) std::filesystem::current_path(previous, ec);
        RemoveTempDir(path);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    std::filesystem::path path;      // empty when the folder could not be made
    std::filesystem::path previous;  // the current folder at construction
};

}  // namespace testutil
