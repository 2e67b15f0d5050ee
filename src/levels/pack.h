// The maze pack being played: a player's own levels in place of the 30
// official ones.  A pack is compiled from its folder when it is started,
// with the rules of the official levels; while it is in use the level files
// are read from it, and its levels name their worlds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levels/levels.h"

// A compiled pack, ready to play.
struct MazePack {
    std::string folder;  // where it was read
    // The folder's own name: the pack's name in saved games and in the name
    // of its high-score file.
    std::string id;
    std::string title;  // pack.txt's name
    std::string author;
    std::string description;
    int32_t count = 0;                        // levels 1..count
    int32_t world[LEVEL_COUNT] = {};          // each level's world, 1..10
    std::vector<std::vector<uint8_t>> floor;  // level n's floor file at n - 1, one per level
    std::vector<std::vector<uint8_t>> wall;   // and its wall file
};

// The pack in use when gPackActive is 1; the official levels when 0.
extern MazePack gPack;
extern int32_t gPackActive;

// A pack found on disk, before it is compiled (pack.txt read, not checked
// further).
struct PackEntry {
    std::string folder;
    std::string id;
    std::string title;  // pack.txt's name, or the folder's when it has none
    std::string author;
    std::string description;
    int32_t levels = 0;  // as pack.txt lists them (0 when it cannot be read)
};

// The folders searched for packs (each holds one folder per pack), in
// order: the launch fills it.
extern std::vector<std::string> gPackFolders;
// A pack given on the command line: listed first after the official game,
// even when it lies in none of gPackFolders.  Empty when none.
extern std::string gGivenPack;

// The folder's last name ("packs/sample/" gives "sample").
std::string PackIdOf(const std::string& folder);
// Reads and compiles the pack in folder.  1, or 0 with the compiler's
// message in *error (file, line, cell and rule).
int32_t LoadMazePack(const std::string& folder, MazePack* out, std::string* error);
// Compiles the pack and plays its levels from now on.  A broken pack is
// refused with its message in a message box and the official levels are
// played instead; 0 then.
int32_t UseMazePack(const std::string& folder);
// The official levels from now on.
void UseOfficialLevels();
// The given pack (if any) and then every folder of gPackFolders holding a
// pack.txt, by id; one entry per id (the first found counts).
std::vector<PackEntry> FindMazePacks();
// The pack of that id among FindMazePacks, or "" when none is.
std::string FindPackFolder(const std::string& id);

// How many levels the game has: 30, or the pack's count.
int32_t LevelCount();
// The world 0..9 of level 1..LevelCount().
int32_t LevelWorld(int32_t level);
// The official level whose music level 1..LevelCount() plays: the same
// level, or for a pack the level at the same place in its world.
int32_t LevelTrack(int32_t level);

// The high-score file of the game being played: "HighScore.dat" for the
// official levels, "HighScore-ID.dat" for a pack.
std::string HighScoreFileName();
