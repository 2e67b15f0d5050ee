// The maze pack being played, its discovery and its compilation through
// the maze compiler.
#include "levels/pack.h"

#include <algorithm>
#include <cstdio>

#include "maze/pack.h"
#include "platform/platform.h"

// gPack is only meaningful while gPackActive is 1. UseMazePack fills it before raising the flag
// and UseOfficialLevels empties it, and LoadGame copies and restores the two together, so they
// have to change as a pair.
MazePack gPack;
int32_t gPackActive = 0;
std::vector<std::string> gPackFolders;
std::string gGivenPack;

namespace {

// Reads at most limit bytes of a plain file; 0 when it cannot be read.
int ReadPackFile(const std::string& path, std::string* text, size_t limit) {
    if (!PlatIsFile(path.c_str())) return 0;
    FILE* f = PlatOpenFile(path.c_str(), "rb");
    if (!f) return 0;
    text->clear();
    char chunk[4096];
    size_t n = 0;
    while (text->size() <= limit && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text->append(chunk, n);
    // fread returns 0 both at the end of the file and on an error, so ferror tells them apart. It
    // must be asked before fclose ends the stream.
    const int ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

struct FolderList {
    std::vector<std::string> names;
};

// The user pointer is the FolderList that FindMazePacks hands to PlatListFolders. The name is
// copied into a string, so it need not outlive the call.
void TakeFolder(const char* name, void* user) { static_cast<FolderList*>(user)->names.push_back(name); }

// Adds the pack in folder unless one of its id is listed already.  A folder
// without a pack.txt is no pack, unless it was given on the command line:
// that one is listed anyway, so that choosing it says what is wrong.
void AddEntry(const std::string& folder, int32_t given, std::vector<PackEntry>* out) {
    PackEntry entry;
    entry.folder = folder;
    entry.id = PackIdOf(folder);
    entry.title = entry.id;
    // Ids are compared, not paths: "a b" and "a_b" both become "a_b", and the second is dropped.
    // The caller's order therefore decides which folder wins.
    for (const PackEntry& e : *out)
        if (e.id == entry.id) return;
    std::string text;
    if (!ReadPackFile(Joined(folder, "pack.txt"), &text, PACK_MAX_FILE_BYTES)) {
        if (given) out->push_back(entry);
        return;
    }
    PackInfo info;
    std::string error;
    // A pack.txt that does not parse still gives an entry, with the id as its title and 0 levels;
    // the parser's message is dropped here.
    if (ParsePackFile(text, entry.id, &info, &error)) {
        entry.title = info.name;
        entry.author = info.author;
        entry.description = info.description;
        entry.levels = static_cast<int32_t>(info.levels.size());
    }
    out->push_back(entry);
}

}  // namespace

// "packs/my maze/" gives "my_maze", and "/" leaves an empty name that becomes "pack". An id put
// through again comes out unchanged, which DecodeSavedFile relies on to recognise a valid one.
std::string PackIdOf(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    const size_t slash = f.rfind('/');
    std::string id = slash == std::string::npos ? f : f.substr(slash + 1);
    // The id names a file: only letters, digits, '-' and '_' are kept.
    for (char& c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            c = '_';
    return id.empty() ? std::string("pack") : id;
}

int32_t LoadMazePack(const std::string& folder, MazePack* out, std::string* error) {
    const std::string id = PackIdOf(folder);
    CompiledPack pack;
    const PackReader read = [&](const std::string& file, std::string* text) {
        return ReadPackFile(Joined(folder, file), text, PACK_MAX_FILE_BYTES);
    };
    // *out is written only after this succeeds, so a failed compile leaves the caller's pack as it
    // was.
    if (!CompilePack(id, read, &pack, error)) return 0;
    *out = MazePack{};
    out->folder = folder;
    out->id = id;
    out->title = pack.info.name;
    out->author = pack.info.author;
    out->description = pack.info.description;
    out->count = static_cast<int32_t>(pack.mazes.size());
    for (int32_t n = 0; n < out->count; ++n) {
        out->world[n] = pack.info.levels[n].world;
        out->floor.push_back(EncodeFloorFile(pack.mazes[n]));
        out->wall.push_back(EncodeWallFile(pack.mazes[n]));
    }
    return 1;
}

int32_t UseMazePack(const std::string& folder) {
    std::string error;
    MazePack pack;
    // The pack is compiled into a local first, so gPack never holds a half-built one.
    if (!LoadMazePack(folder, &pack, &error)) {
        UseOfficialLevels();
        const std::string text = "This maze pack cannot be played: " + error;
        PlatMessageBox(text.c_str());
        return 0;
    }
    gPack = pack;
    gPackActive = 1;
    return 1;
}

void UseOfficialLevels() {
    gPackActive = 0;
    gPack = MazePack{};
}

std::vector<PackEntry> FindMazePacks() {
    std::vector<PackEntry> found;
    if (!gGivenPack.empty()) AddEntry(gGivenPack, 1, &found);
    for (const std::string& dir : gPackFolders) {
        FolderList list;
        if (!PlatListFolders(dir.c_str(), TakeFolder, &list)) continue;
        std::vector<std::string> names = list.names;
        // Sorting makes the list, and the winner among equal ids, independent of the order in
        // which the platform lists folders.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (name[0] != '.') AddEntry(Joined(dir, name), 0, &found);
    }
    return found;
}

// Every call searches the disk again, so a pack added while the game runs is found.
std::string FindPackFolder(const std::string& id) {
    for (const PackEntry& e : FindMazePacks())
        if (e.id == id) return e.folder;
    return "";
}

int32_t LevelCount() { return gPackActive ? gPack.count : LEVEL_COUNT; }

int32_t LevelWorld(int32_t level) {
    // Packs store worlds as 1..10 and the game counts them 0..9, hence the - 1.
    if (gPackActive && level >= 1 && level <= gPack.count) return gPack.world[level - 1] - 1;
    return WorldOf(level);
}

int32_t LevelTrack(int32_t level) {
    if (!gPackActive) return level;
    // If a pack's level 5 names world 8, LevelWorld gives 7 and the place in the world is 4 % 3 =
    // 1, so it plays track 3 * 7 + 1 + 1 = 23.
    return 3 * LevelWorld(level) + (level - 1) % 3 + 1;
}

std::string HighScoreFileName() { return gPackActive ? "HighScore-" + gPack.id + ".dat" : "HighScore.dat"; }
