// The part of the platform layer both backends share: files by the game's
// own names, the data folder, the current directory and the game's folders.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary files of PlatWriteFileAtomic: this prefix and six letters
// or digits from mkstemp.
const char kTempPrefix[] = ".bix-";
constexpr size_t kTempPrefixLength = sizeof kTempPrefix - 1;
constexpr size_t kTempRandomLength = 6;
// A temporary file younger than this may belong to a game still writing it.
constexpr time_t kStaleTempSeconds = 10;
// Symbolic links followed before a name is given up as a loop.
constexpr int kMaxLinks = 40;

// A file of FILE_MEMORY, read from memory instead of from the disk.
std::string gMemoryName;
const void* gMemoryData = nullptr;
size_t gMemorySize = 0;

// Where names of the data folders are opened; empty: the current directory.
std::string gDataDir;

// The game's names use the backslash as folder separator.
std::string HostName(const char* name) {
    std::string s(name);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// 1 when a host name begins with one of the data folders.
int32_t IsDataName(const std::string& host) {
    for (const char* folder : {"Bitmaps/", "Sounds/", "Levels/"})
        if (host.compare(0, std::strlen(folder), folder) == 0) return 1;
    return 0;
}

int32_t WriteAll(int fd, const uint8_t* p, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        if (n == 0) return 0;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return 1;
}

// The mode a new file gets: the old file's when there is one, else what
// the umask allows of rw-rw-rw-.
mode_t TargetMode(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file a name finally stands for: a symbolic link is followed to its
// target (relative targets from the link's folder), so that writing replaces
// the target and keeps the link.  "" for a loop of links.
std::string FinalTarget(const std::string& name) {
    std::string path = name;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return std::string();
        link.resize(static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        if (link[0] != '/' && slash != std::string::npos) link = path.substr(0, slash + 1) + link;
        path = link;
    }
    return std::string();
}

int32_t IsTempName(const char* name) {
    if (std::strncmp(name, kTempPrefix, kTempPrefixLength) != 0) return 0;
    const char* rest = name + kTempPrefixLength;
    if (std::strlen(rest) != kTempRandomLength) return 0;
    for (const char* c = rest; *c; ++c) {
        const bool alnum = (*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        if (!alnum) return 0;
    }
    return 1;
}

void SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

FILE* PlatOpenFile(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    std::string host = HostName(name);
    if (gMemoryData && host == gMemoryName && mode[0] == 'r' && !std::strchr(mode, '+')) {
        // fmemopen takes a buffer it may write to; a read-only stream never does.
        if (gMemorySize == 0) return std::fopen("/dev/null", "rb");
        return fmemopen(const_cast<void*>(gMemoryData), gMemorySize, "rb");
    }
    if (!gDataDir.empty() && IsDataName(host)) host = gDataDir + "/" + host;
    return std::fopen(host.c_str(), mode);
}

void PlatSetMemoryFile(const char* name, const void* data, size_t size) {
    gMemoryName = name ? HostName(name) : std::string();
    gMemoryData = name ? data : nullptr;
    gMemorySize = name ? size : 0;
    if (name && !data) gMemoryName.clear();
}

int32_t PlatFileExists(const char* name) {
    if (!name || !*name) return 0;
    struct stat st;
    return stat(HostName(name).c_str(), &st) == 0 ? 1 : 0;
}

namespace {

// The stale temporary files a listing finds.
struct StaleTemps {
    time_t before;  // last written before this time
    std::vector<std::string> names;
};

void TakeStaleTemp(const char* name, int64_t written, void* user) {
    StaleTemps* stale = static_cast<StaleTemps*>(user);
    if (IsTempName(name) && written / 1000000000 < stale->before) stale->names.push_back(name);
}

}  // namespace

int32_t PlatRemoveStaleTempFiles(const char* dir) {
    const std::string folder = dir && *dir ? HostName(dir) : std::string(".");
    // None a game could still be writing.
    StaleTemps stale = {std::time(nullptr) - kStaleTempSeconds + 1, {}};
    if (!PlatListFiles(folder.c_str(), TakeStaleTemp, &stale)) return 0;
    int32_t removed = 0;
    for (const std::string& name : stale.names) {
        const std::string path = folder + "/" + name;
        struct stat st;
        // Only plain files of our own: a link of that name is left alone.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

int32_t PlatWriteFileAtomic(const char* name, const void* data, size_t size) {
    if (!name || !*name || (!data && size > 0)) return 0;
    // Through a symbolic link the link's target is replaced, not the link.
    const std::string target = FinalTarget(HostName(name));
    if (target.empty()) return 0;
    // The temporary file sits in the target's folder under a short name of
    // its own, so a long target name never makes it too long.
    const size_t slash = target.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
                       kTempPrefix + std::string(kTempRandomLength, 'X');
    int fd = mkstemp(temp.data());
    if (fd < 0) return 0;

    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size) == 1;
    ok = ok && fchmod(fd, TargetMode(target)) == 0;
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return 0;
    }
    SyncFolderOf(target);
    return 1;
}

int32_t PlatGetCurrentDir(char* out, int32_t size) {
    if (!out || size <= 0) return 0;
    if (!getcwd(out, static_cast<size_t>(size))) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

int32_t PlatSetCurrentDir(const char* dir) {
    if (!dir) return 0;
    return chdir(dir) == 0 ? 1 : 0;
}

void PlatSetDataDir(const char* dir) {
    gDataDir = dir ? dir : "";
    // A relative folder is taken from where the program is now, so that a
    // later change of the current directory leaves the data where it was.
    char cwd[PATH_MAX];
    if (!gDataDir.empty() && gDataDir[0] != '/' && getcwd(cwd, sizeof cwd))
        gDataDir = std::string(cwd) + "/" + gDataDir;
    while (gDataDir.size() > 1 && gDataDir.back() == '/') gDataDir.pop_back();
}

int32_t PlatIsDirectory(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int32_t PlatIsFile(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int32_t PlatListFiles(const char* dir, PlatFileVisitor visit, void* user) {
    if (!dir || !visit) return 0;
    DIR* folder = opendir(dir);
    if (!folder) return 0;
    const std::string prefix = std::string(dir) + "/";
    while (const dirent* entry = readdir(folder)) {
        struct stat st;
        if (stat((prefix + entry->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const int64_t written = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        visit(entry->d_name, written, user);
    }
    closedir(folder);
    return 1;
}

int32_t PlatListFolders(const char* dir, PlatFolderVisitor visit, void* user) {
    if (!dir || !visit) return 0;
    DIR* folder = opendir(dir);
    if (!folder) return 0;
    const std::string prefix = std::string(dir) + "/";
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        struct stat st;
        if (name == "." || name == ".." || stat((prefix + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        visit(entry->d_name, user);
    }
    closedir(folder);
    return 1;
}

int32_t PlatMakeDir(const char* path) {
    if (!path || !*path) return 0;
    if (mkdir(path, 0777) != 0 && errno != EEXIST) return 0;
    return PlatIsDirectory(path);
}

int32_t PlatProgramDir(char* out, int32_t size) {
    if (!out || size <= 0) return 0;
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return 0;
    exe[n] = 0;
    char* slash = std::strrchr(exe, '/');
    if (!slash) return 0;
    if (slash == exe) ++slash;  // the root folder keeps its slash
    *slash = 0;
    if (std::strlen(exe) + 1 > static_cast<size_t>(size)) return 0;
    std::strcpy(out, exe);
    return 1;
}

int32_t PlatFolderHoldsData(const char* dir) {
    if (!dir || !*dir) return 0;
    return PlatIsDirectory((std::string(dir) + "/Bitmaps").c_str());
}

int32_t PlatMakeFolders(const char* dir) {
    if (!dir || !*dir) return 0;
    const std::string path(dir);
    // Each prefix that ends before a slash, then the whole path.
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = at == std::string::npos ? path : path.substr(0, at);
        if (!part.empty() && !PlatIsDirectory(part.c_str()) && !PlatMakeDir(part.c_str())) return 0;
        if (at == std::string::npos) break;
    }
    return PlatIsDirectory(dir);
}

const char* PlatGetEnv(const char* name) { return name ? std::getenv(name) : nullptr; }

int32_t PlatSetEnv(const char* name, const char* value) {
    if (!name || !*name || !value) return 0;
    return setenv(name, value, 1) == 0 ? 1 : 0;
}
