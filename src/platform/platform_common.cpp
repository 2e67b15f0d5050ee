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
#include <sys/file.h>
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

// Why the last PlatOpenFile or PlatWriteFileAtomic failed.
std::string gLastFileError;

const char kNotRegular[] = "it is not a regular file";
const char kReadOnly[] = "the file is read-only";

void FailWith(const char* reason) { gLastFileError = reason; }

// The system's reason for errno, as the end of a sentence.
void FailWithErrno(int error) {
    std::string text = std::strerror(error);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] > 'Z'))
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    gLastFileError = text;
}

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
    // Opened without blocking, so that a FIFO or a device under a game
    // name never hangs the game, and used only when it is a regular file.
    const bool plus = std::strchr(mode, '+') != nullptr;
    int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (mode[0] == 'r')
        flags |= plus ? O_RDWR : O_RDONLY;
    else if (mode[0] == 'w')
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT;
    else if (mode[0] == 'a')
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    else
        return nullptr;
    const int fd = open(host.c_str(), flags, 0666);
    if (fd < 0) {
        FailWithErrno(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        FailWith(kNotRegular);
        errno = EINVAL;
        return nullptr;
    }
    // Truncated only now that it is known to be a file of the player's.
    if (mode[0] == 'w' && ftruncate(fd, 0) != 0) {
        FailWithErrno(errno);
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, mode);
    if (!f) {
        FailWithErrno(errno);
        close(fd);
    }
    return f;
}

const char* PlatLastFileError() { return gLastFileError.c_str(); }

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
    if (!name || !*name || (!data && size > 0)) {
        FailWith("no file name");
        return 0;
    }
    // Through a symbolic link the link's target is replaced, not the link.
    const std::string target = FinalTarget(HostName(name));
    if (target.empty()) {
        FailWith("its links go round in a loop");
        return 0;
    }
    // Only a regular file is replaced: a FIFO, a device, a folder or a link
    // to one stays what it is.  A file the player may not write (read-only,
    // even for root) is not replaced either.
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        FailWith(kNotRegular);
        return 0;
    }
    if (exists && ((old.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)) {
        FailWith(kReadOnly);
        return 0;
    }
    // The temporary file sits in the target's folder under a short name of
    // its own, so a long target name never makes it too long.
    const size_t slash = target.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
                       kTempPrefix + std::string(kTempRandomLength, 'X');
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        FailWithErrno(errno);
        return 0;
    }

    int error = 0;
    errno = 0;
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size) == 1;
    if (!ok) error = errno ? errno : ENOSPC;
    // The new file keeps the old one's group (and, for root, its owner);
    // where that is not allowed it keeps the player's own.
    if (ok && exists && fchown(fd, geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) != 0) {}
    if (ok && fchmod(fd, TargetMode(target)) != 0) error = errno, ok = false;
    if (ok && fsync(fd) != 0) error = errno, ok = false;
    if (close(fd) != 0 && ok) error = errno, ok = false;
    if (ok && rename(temp.c_str(), target.c_str()) != 0) error = errno, ok = false;
    if (!ok) {
        unlink(temp.c_str());
        FailWithErrno(error);
        return 0;
    }
    SyncFolderOf(target);
    return 1;
}

int32_t PlatLockBeside(const char* name, uint32_t waitMs) {
    if (!name || !*name) {
        FailWith("no file name");
        return -1;
    }
    const std::string lockName = HostName(name) + ".lock";
    const int fd = open(lockName.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        FailWithErrno(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        FailWith(kNotRegular);
        return -1;
    }
    // Another game's lock is waited for in real time (its clock is not
    // ours), a few milliseconds at a time.
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (waited >= static_cast<int64_t>(waitMs)) {
            errno = EWOULDBLOCK;
            break;
        }
        const timespec slice = {0, 5 * 1000000};
        nanosleep(&slice, nullptr);
    }
    if (errno == EWOULDBLOCK)
        FailWith("another game kept it locked");
    else
        FailWithErrno(errno);
    close(fd);
    return -1;
}

void PlatUnlock(int32_t handle) {
    if (handle < 0) return;
    flock(handle, LOCK_UN);
    close(handle);
}

namespace {

// What must show of a window on some display for the player to grab it.
constexpr int32_t kGrabWidth = 64, kGrabHeight = 32;

int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
    const int64_t lo = a0 > b0 ? a0 : b0;
    const int64_t hi = a1 < b1 ? a1 : b1;
    return hi > lo ? hi - lo : 0;
}

}  // namespace

void PlatFitWindow(PlatWindowPlacement* p, const PlatRect* displays, int32_t count) {
    if (!p) return;
    if (!displays) count = 0;
    const int32_t setSize = p->width > 0 && p->height > 0;
    const int64_t w = setSize ? p->width : PLAT_MIN_WINDOW_WIDTH;
    const int64_t h = setSize ? p->height : PLAT_MIN_WINDOW_HEIGHT;
    // The display it opens on: the one under its middle, else the first.
    int32_t home = 0;
    if (p->hasPlace) {
        const int64_t cx = static_cast<int64_t>(p->x) + w / 2, cy = static_cast<int64_t>(p->y) + h / 2;
        for (int32_t i = 0; i < count; ++i) {
            const PlatRect& d = displays[i];
            if (cx >= d.x && cx < static_cast<int64_t>(d.x) + d.w && cy >= d.y &&
                cy < static_cast<int64_t>(d.y) + d.h) {
                home = i;
                break;
            }
        }
    }
    if (setSize) {
        int32_t width = p->width < PLAT_MIN_WINDOW_WIDTH ? PLAT_MIN_WINDOW_WIDTH : p->width;
        int32_t height = p->height < PLAT_MIN_WINDOW_HEIGHT ? PLAT_MIN_WINDOW_HEIGHT : p->height;
        if (count > 0 && displays[home].w > 0 && displays[home].h > 0) {
            if (width > displays[home].w) width = displays[home].w;
            if (height > displays[home].h) height = displays[home].h;
        }
        p->width = width;
        p->height = height;
    }
    if (p->hasPlace && count > 0) {
        const int64_t x0 = p->x, y0 = p->y;
        const int64_t x1 = x0 + (setSize ? p->width : w), y1 = y0 + (setSize ? p->height : h);
        int32_t seen = 0;
        for (int32_t i = 0; i < count && !seen; ++i) {
            const PlatRect& d = displays[i];
            // The top of the frame must be on the display: the title bar is
            // what the player grabs.
            const int64_t across = Overlap(x0, x1, d.x, static_cast<int64_t>(d.x) + d.w);
            const int64_t down = Overlap(y0, y0 + kGrabHeight, d.y, static_cast<int64_t>(d.y) + d.h);
            seen = across >= kGrabWidth && down >= kGrabHeight && y1 > y0;
        }
        if (!seen) {
            p->hasPlace = 0;
            p->x = 0;
            p->y = 0;
        }
    }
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

const char* PlatDataDir() { return gDataDir.c_str(); }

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
    std::strcpy(out, exe);  // NOLINT(clang-analyzer-security.insecureAPI.strcpy): fits, checked above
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
