// Maze packs: pack.txt, and every level of the pack through the maze
// compiler with the rules of the official levels.
#include "maze/pack.h"

#include <cstdlib>
#include <sstream>

namespace {

// Always returns 0, so a caller can store the reason and leave in one statement: return
// Fail(error, ...). A null error drops the text but still reports the failure.
int Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return 0;
}

// Narrows the range [b, e) from both ends. A carriage return is cut only at the end, where getline
// leaves it in a file with CRLF line ends. A blank line comes out empty.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) b++;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) e--;
    return s.substr(b, e - b);
}

// "LABEL/pack.txt: line N: why"
std::string AtLine(const std::string& label, int line, const std::string& why) {
    return label + "/pack.txt: line " + std::to_string(line) + ": " + why;
}

// Splits on white space and wants exactly two words, so a file name with a space in it makes a
// third word and fails. The fields of level may already be written when the world turns out to be
// out of range.
int ParseLevel(const std::string& value, PackLevel* level) {
    std::istringstream in(value);
    std::string file, world, extra;
    if (!(in >> file >> world) || (in >> extra)) return 0;
    // Two digits at most keep atoi far from overflow. "07" passes as 7, "007" does not.
    if (world.empty() || world.size() > 2) return 0;
    for (char c : world)
        if (c < '0' || c > '9') return 0;
    level->file = file;
    level->world = std::atoi(world.c_str());
    // The digit test still lets 0 and 11 to 99 through; they are refused here.
    return level->world >= 1 && level->world <= PACK_WORLDS;
}

// The line of the file that holds row `row` of the block headed `header`,
// or 0 when the file has no such block.
int BlockRowLine(const std::string& text, const char* header, int row) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == header) return lineNo + 1 + row;
    }
    return 0;
}

}  // namespace

int PackFileNameOk(const std::string& name) {
    // The dot is refused only in first place, which rules out "." and ".." while "a..b" passes.
    if (name.empty() || name.size() > 64 || name[0] == '.') return 0;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.';
        if (!ok) return 0;
    }
    return 1;
}

int IsPlainText(const std::string& bytes, size_t* at) {
    for (size_t i = 0; i < bytes.size(); i++) {
        // Where plain char is signed, bytes from 128 up would be negative and count as control
        // characters. As unsigned values they pass, so UTF-8 text is accepted.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 127) {
            if (at) *at = i;
            return 0;
        }
    }
    return 1;
}

std::string MazeMessageWithLine(const std::string& text, const std::string& message) {
    // "cell N (row R, column C): why"
    if (message.compare(0, 5, "cell ") != 0) return message;
    const size_t rowAt = message.find("(row ");
    if (rowAt == std::string::npos) return message;
    // Skips the five characters of "(row "; atoi then stops at the comma, so "(row 6, column 7)"
    // gives 6.
    const int row = std::atoi(message.c_str() + rowAt + 5);
    // What the rule is about tells the block: the view codes' rules speak of
    // view codes, signs, pictures and lettering, the others of the cells.
    const size_t why = message.find("): ");
    const std::string rule = why == std::string::npos ? "" : message.substr(why);
    // The choice hangs on the wording of the compiler's messages: a rule about view codes that
    // uses none of these words would be looked up in the cells block and get the wrong line.
    const bool view = rule.find("view") != std::string::npos || rule.find("sign") != std::string::npos ||
                      rule.find("picture") != std::string::npos ||
                      rule.find("lettering") != std::string::npos;
    const int line = BlockRowLine(text, view ? "views" : "cells", row);
    if (line <= 0) return message;
    return "line " + std::to_string(line) + ": " + message;
}

// Level lines may repeat and their order is the level order; the other keys may come once each,
// anywhere in the file. On failure *out keeps what was read before the faulty line.
int ParsePackFile(const std::string& text, const std::string& label, PackInfo* out, std::string* error) {
    *out = PackInfo{};
    size_t bad = 0;
    if (!IsPlainText(text, &bad))
        return Fail(error, label + "/pack.txt: not a text file (byte " + std::to_string(bad) + ")");
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool seen[3] = {false, false, false};
    while (std::getline(in, raw)) {
        lineNo++;
        const std::string line = Trim(raw);
        // A '#' starts a comment only at the front of a line; further on it belongs to the value.
        if (line.empty() || line[0] == '#') continue;
        // Only the first '=' separates, so "name = A=B" gives the value "A=B".
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return Fail(error, AtLine(label, lineNo, "not a \"key = value\" line"));
        const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "level") {
            PackLevel level;
            if (!ParseLevel(value, &level))
                return Fail(error, AtLine(label, lineNo,
                                          "a level is a maze file and a world 1 to 10 (level = FILE WORLD)"));
            if (!PackFileNameOk(level.file))
                return Fail(error,
                            AtLine(label, lineNo, "'" + level.file + "' is not a file of the pack's folder"));
            // Tested before the push, so the 30th level is taken and the 31st refused.
            if (out->levels.size() >= static_cast<size_t>(PACK_MAX_LEVELS))
                return Fail(error, AtLine(label, lineNo, "more than 30 levels"));
            for (size_t k = 0; k < out->levels.size(); k++)
                if (out->levels[k].file == level.file)
                    return Fail(error, AtLine(label, lineNo,
                                              level.file + " is already level " + std::to_string(k + 1)));
            level.line = lineNo;
            out->levels.push_back(level);
            continue;
        }
        static const char* const kKeys[3] = {"name", "author", "description"};
        // Must stay in the order of kKeys: k indexes the key names, these fields and seen alike.
        std::string* fields[3] = {&out->name, &out->author, &out->description};
        int k = 0;
        while (k < 3 && key != kKeys[k]) k++;
        if (k == 3)
            return Fail(
                error, AtLine(label, lineNo, "unknown key '" + key + "' (name, author, description, level)"));
        if (seen[k]) return Fail(error, AtLine(label, lineNo, "a second " + key));
        if (value.empty()) return Fail(error, AtLine(label, lineNo, "the " + key + " is empty"));
        if (value.size() > static_cast<size_t>(PACK_MAX_TEXT))
            return Fail(error, AtLine(label, lineNo, "the " + key + " is longer than 240 characters"));
        seen[k] = true;
        *fields[k] = value;
    }
    // Only the name and one level are required; author and description may be left out.
    if (out->name.empty()) return Fail(error, label + "/pack.txt: no name (name = ...)");
    if (out->levels.empty()) return Fail(error, label + "/pack.txt: no levels (level = FILE WORLD)");
    return 1;
}

namespace {

// Level n of the pack through the compiler: 1, or 0 with the message.
int CompileLevel(const std::string& label, const PackReader& read, CompiledPack* out, size_t n,
                 std::string* error) {
    const std::string& file = out->info.levels[n].file;
    const std::string shown = label + "/" + file;
    std::string maze, why;
    if (!read(file, &maze)) return Fail(error, shown + ": cannot be read");
    if (maze.size() > static_cast<size_t>(PACK_MAX_FILE_BYTES))
        return Fail(error, shown + ": larger than 65536 bytes");
    size_t bad = 0;
    if (!IsPlainText(maze, &bad))
        return Fail(error, shown + ": not a text file (byte " + std::to_string(bad) + ")");
    // Needs out->mazes to have slot n already, with the earlier slots filled, since the new maze
    // is compared with them.
    if (!CompileMaze(maze, &out->mazes, static_cast<int>(n), &why))
        return Fail(error, shown + ": " + MazeMessageWithLine(maze, why));
    return 1;
}

}  // namespace

int CompilePack(const std::string& label, const PackReader& read, CompiledPack* out, std::string* error) {
    std::vector<std::string> faults;
    if (CheckPack(label, read, out, &faults, 1)) return 1;
    return Fail(error, faults.empty() ? label + ": broken" : faults[0]);
}

// The result is read from *faults at the end, so the caller must pass it in empty: an old entry
// would make a good pack return 0.
int CheckPack(const std::string& label, const PackReader& read, CompiledPack* out,
              std::vector<std::string>* faults, int firstOnly) {
    *out = CompiledPack{};
    std::string text, error;
    if (!read("pack.txt", &text))
        error = label + "/pack.txt: missing (every maze pack needs one)";
    else if (text.size() > static_cast<size_t>(PACK_MAX_FILE_BYTES))
        error = label + "/pack.txt: larger than 65536 bytes";
    else
        ParsePackFile(text, label, &out->info, &error);
    // ParsePackFile's return value is not needed, because each of its failures leaves a non-empty
    // message in error.
    if (!error.empty()) {
        faults->push_back(error);
        return 0;
    }
    out->mazes.assign(out->info.levels.size(), Maze{});
    for (size_t n = 0; n < out->info.levels.size(); n++) {
        if (CompileLevel(label, read, out, n, &error)) continue;
        faults->push_back(error);
        if (firstOnly) return 0;
        // A broken level takes no part in the comparison with the others.
        out->mazes[n] = Maze{};
        // Cell types run from 0 to 17, so -1 keeps this slot from equalling any compiled maze, and
        // a later level is not reported as its twin.
        out->mazes[n].type[0] = -1;
    }
    return faults->empty() ? 1 : 0;
}
