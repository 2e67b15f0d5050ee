// The entry point.  The game's data folders (Bitmaps, Sounds, Levels) are
// found relative to the current directory; started from elsewhere, the game
// changes into the folder of its own binary, where the build puts them.
#include <climits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "shell/shell.h"

namespace {

int32_t HasDataFolder(const char* dir) {
    std::string path = std::string(dir) + "/Bitmaps";
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FindDataFolder() {
    if (HasDataFolder(".")) return;
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    exe[n] = 0;
    std::string folder(exe);
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return;
    folder.resize(slash == 0 ? 1 : slash);
    if (HasDataFolder(folder.c_str())) {
        if (chdir(folder.c_str()) != 0) return;
    }
}

}  // namespace

int main() {
    FindDataFolder();
    return RunGame() ? 0 : 1;
}
