// Maze packs: a folder of a player's own levels.  Its pack.txt names the
// pack, its author and the world each level is played in; the levels are
// maze files in the format of the official ones, compiled with the same
// rules.  Plain C++: the caller reads the files (the game through the
// platform, the tools directly).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maze/maze.h"

enum : int {
    PACK_MAX_LEVELS = 30,
    PACK_WORLDS = 10,
    PACK_MAX_TEXT = 240,          // the longest name, author or description
    PACK_MAX_FILE_BYTES = 65536,  // far above any maze file or pack.txt
};

// One level of a pack: its maze file (a name inside the pack's folder) and
// the world 1..10 whose walls, music and enemies it gets.
struct PackLevel {
    std::string file;
    int world = 1;
    int line = 0;  // its line in pack.txt
};

// What pack.txt says.
struct PackInfo {
    std::string name;
    std::string author;
    std::string description;
    std::vector<PackLevel> levels;
};

// A pack whose every level passed the rules.
struct CompiledPack {
    PackInfo info;
    std::vector<Maze> mazes;  // one per level, in the order of pack.txt
};

// Reads a file of the pack's folder by its name: 1 with its bytes in *text,
// 0 when it cannot be read.
using PackReader = std::function<int(const std::string& file, std::string* text)>;

// Parses pack.txt.  label names the pack in messages (its folder's name).
// Returns 1, or 0 with "LABEL/pack.txt: line N: reason" in *error.
int ParsePackFile(const std::string& text, const std::string& label, PackInfo* out, std::string* error);

// Reads pack.txt and every maze file through read and compiles them with
// the level rules.  Returns 1, or 0 with the first fault in *error: the
// file, the line and cell where the maze file has them, and the rule.
int CompilePack(const std::string& label, const PackReader& read, CompiledPack* out, std::string* error);

// The same for authors: every level is compiled, and the first fault of
// each broken file is added to *faults (with firstOnly, only the first of
// the pack).  1 when there is none.
int CheckPack(const std::string& label, const PackReader& read, CompiledPack* out,
              std::vector<std::string>* faults, int firstOnly);

// Whether the bytes are a text file: no zero byte and no control
// character but tab, line feed and carriage return.  0 with the offset of
// the first such byte in *at.
int IsPlainText(const std::string& bytes, size_t* at);

// The compiler's message for a maze file with the file line of the cell it
// names put in front: "line L: cell N (row R, column C): ...".  Messages
// that name no cell are returned as they are.
std::string MazeMessageWithLine(const std::string& text, const std::string& message);

// Whether the name is a plain file name inside the folder (no folder part,
// no "..", not hidden, only letters, digits, '-', '_' and '.').
int PackFileNameOk(const std::string& name);
