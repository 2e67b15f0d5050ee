// Whole-game runs through bixtalmor-headless: each run gets its own folder
// (the player's files go there), an optional damaged copy of the game data,
// and gives back what the runner printed and left behind.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace game_test {

namespace fs = std::filesystem;

inline std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary);
    f << bytes;
}

// Four little-endian int32s, as a saved game holds them.
inline std::string SavedGameBytes(int32_t score, int32_t lives, int32_t level, int32_t base) {
    std::string s;
    for (int32_t v : {score, lives, level, base})
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

// A floor file of open floor inside a closed border: no pellet, so the
// exit opens at once.
inline std::string EmptyFloorFile() {
    std::string s;
    for (int32_t i = 0; i < 300; ++i) {
        const int32_t row = i / 20, col = i % 20;
        const int32_t type = (row == 0 || row == 14 || col == 0 || col == 19) ? 2 : 0;
        for (int32_t v : {col * 32, row * 32, type})
            for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
    }
    return s;
}

// --- script pieces (times in virtual ms) --------------------------------------
// Space held through the logos skips the intro at its first page; the menu
// takes keys from about 17.2 s.
inline const char* kToMenu = "0 down SPACE\n16500 up SPACE\n";
// A new game from the menu: level 1 is playing from about 26.3 s.
inline std::string NewGame() { return std::string(kToMenu) + "18000 tap RETURN\n"; }

// The hidden chord at t, then Y at its prompt: the enemies do no harm.
inline std::string Immunity(uint32_t t) {
    const std::string a = std::to_string(t), b = std::to_string(t + 200);
    return a + " down LCONTROL\n" + a + " down LSHIFT\n" + a + " down K\n" + b + " up K\n" + b +
           " up LSHIFT\n" + b + " up LCONTROL\n" + std::to_string(t + 600) + " tap Y\n";
}

// The hidden end chord at t: straight to the ending.
inline std::string EndChord(uint32_t t) {
    const std::string a = std::to_string(t), b = std::to_string(t + 200);
    return a + " down LCONTROL\n" + a + " down LSHIFT\n" + a + " down J\n" + b + " up J\n" + b +
           " up LSHIFT\n" + b + " up LCONTROL\n";
}

// From the start cell of an open level: ten steps left, three up onto the
// exit's approach, then down through the exit.  A step takes four frames
// (about 172 ms); each key comes up inside the last step it should make.
inline std::string LeaveEmptyLevel(uint32_t t) {
    auto at = [t](uint32_t d) { return std::to_string(t + d); };
    return at(0) + " down LEFT\n" + at(1650) + " up LEFT\n" + at(1800) + " down UP\n" + at(2220) +
           " up UP\n" + at(2500) + " tap DOWN\n";
}

// The scenarios' pieces.
inline const std::string kEatSix = "26400 down LEFT\n27400 up LEFT\n";  // six pellets of level 1

// Down to Quit and Enter, from a menu that came up before t.
inline std::string QuitFromMenu(uint32_t t) {
    auto at = [t](uint32_t d) { return std::to_string(t + d); };
    return at(0) + " tap DOWN\n" + at(300) + " tap DOWN\n" + at(600) + " tap DOWN\n" + at(1000) +
           " tap RETURN\n";
}

// LOAD GAME from a menu that came up before t, the file named in the picker
// (Backspace held first clears the newest game's name it starts on).
inline std::string LoadFromMenu(uint32_t t, const char* file) {
    auto at = [t](uint32_t d) { return std::to_string(t + d); };
    return at(0) + " tap DOWN\n" + at(300) + " tap DOWN\n" + at(700) + " tap RETURN\n" + at(1700) +
           " down BACK\n" + at(2800) + " up BACK\n" + at(2900) + " type " + file + "\n" + at(3400) +
           " tap RETURN\n";
}

// A game of six points left with Esc, Quit, and the name entry given three
// times the first glyph.
inline const std::string kSixPointsToNameEntry =
    NewGame() + kEatSix + "28000 tap ESCAPE\n" + QuitFromMenu(30000);
inline const std::string kThreeGlyphs = "36000 tap RETURN\n36800 tap RETURN\n37600 tap RETURN\n";

// Three catches on an open level 1 with the enemies left on.
inline const std::string kLoseEveryLife = NewGame() +
                                          "26400 down LEFT\n28050 up LEFT\n"
                                          "41000 down LEFT\n43000 up LEFT\n"
                                          "61600 down LEFT\n64000 up LEFT\n";

// Six points, F1, the name g1 in the picker, three more points.
inline const std::string kSaveAtSix = NewGame() + kEatSix +
                                      "28000 tap F1\n29000 type g1\n29500 tap RETURN\n"
                                      "31000 down LEFT\n31500 up LEFT\n";

// --- pictures --------------------------------------------------------------------
// The pixels of an uncompressed 24-bit bottom-up BMP, or empty.
inline std::vector<uint8_t> BmpPixels(const fs::path& p, int32_t* width, int32_t* height) {
    const std::string b = Slurp(p);
    auto le32 = [&b](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
    const uint32_t offset = le32(10), w = le32(18), h = le32(22);
    const uint32_t bits = static_cast<uint8_t>(b[28]) | static_cast<uint8_t>(b[29]) << 8;
    if (bits != 24 || le32(30) != 0) return {};
    const size_t row = (w * 3 + 3) & ~3u;
    if (b.size() < offset + row * h) return {};
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y)
        out.insert(out.end(), b.begin() + offset + y * row, b.begin() + offset + y * row + w * 3);
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return out;
}

// The share of pixels of shot that show picture, each colour within the
// loss of a 16-bit screen.
inline double PictureMatch(const fs::path& shot, const fs::path& picture) {
    int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<uint8_t> a = BmpPixels(shot, &w1, &h1);
    const std::vector<uint8_t> b = BmpPixels(picture, &w2, &h2);
    if (a.empty() || w1 != w2 || h1 != h2) return 0.0;
    size_t same = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        int ok = 1;
        for (int c = 0; c < 3; ++c) ok &= std::abs(a[i + c] - b[i + c]) <= 10;
        same += static_cast<size_t>(ok);
    }
    return static_cast<double>(same) / static_cast<double>(a.size() / 3);
}

// --- runs ------------------------------------------------------------------------

struct RunResult {
    std::string out, err;
    int32_t code = -1;
    fs::path dir;  // where the run ran
};

class GameRun : public ::testing::Test {
protected:
    void TearDown() override {
        for (const fs::path& d : temps_) testutil::RemoveTempDir(d);
    }

    fs::path TempDir(const char* what) {
        const fs::path dir = testutil::MakeTempDir(std::string("bix_") + what + "_");
        if (dir.empty()) {
            ADD_FAILURE() << "no temporary folder";
            return {};
        }
        temps_.push_back(dir);
        return dir;
    }

    // A copy of the game data made of links, without the files named in
    // missing ("Sounds/garage.wav"), with the first emptyLevels floor files
    // replaced by open levels without pellets.
    fs::path DataCopy(const std::vector<std::string>& missing, int32_t emptyLevels) {
        const fs::path dir = TempDir("data");
        const std::set<std::string> gone(missing.begin(), missing.end());
        for (const char* folder : {"Bitmaps", "Sounds", "Levels"}) {
            fs::create_directory(dir / folder);
            for (const auto& entry : fs::directory_iterator(fs::path(BIX_DATA_DIR) / folder)) {
                const std::string rel = std::string(folder) + "/" + entry.path().filename().string();
                if (gone.count(rel)) continue;
                fs::create_symlink(entry.path(), dir / folder / entry.path().filename());
            }
        }
        for (int32_t n = 1; n <= emptyLevels; ++n) {
            const fs::path p = dir / "Levels" / ("Lvl" + std::to_string(n) + ".flr");
            fs::remove(p);
            Put(p, EmptyFloorFile());
        }
        return dir;
    }

    // Runs the runner in a new folder holding the files given and the script
    // (as script.txt, when there is one).
    RunResult Run(const std::string& script, const std::vector<std::string>& args,
                  const fs::path& data = BIX_DATA_DIR, const std::map<std::string, std::string>& files = {}) {
        RunResult r;
        r.dir = TempDir("run");
        for (const auto& [name, bytes] : files) Put(r.dir / name, bytes);
        std::string cmd = "cd '" + r.dir.string() + "' && '" BIX_RUNNER "' --data '" + data.string() + "'";
        if (!script.empty()) {
            Put(r.dir / "script.txt", script);
            cmd += " --script script.txt";
        }
        for (const std::string& a : args) cmd += " '" + a + "'";
        cmd += " > '" + (r.dir / ".out").string() + "' 2> '" + (r.dir / ".err").string() + "'";
        const int status = std::system(cmd.c_str());
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Slurp(r.dir / ".out");
        r.err = Slurp(r.dir / ".err");
        fs::remove(r.dir / ".out");
        fs::remove(r.dir / ".err");
        return r;
    }

    // The files a run left in its folder, by name, without the script.
    static std::map<std::string, std::string> FilesLeft(const RunResult& r) {
        std::map<std::string, std::string> left;
        for (const auto& entry : fs::directory_iterator(r.dir)) {
            const std::string name = entry.path().filename().string();
            if (name == "script.txt") continue;
            left[name] = entry.is_regular_file() ? Slurp(entry.path()) : std::string("<folder>");
        }
        return left;
    }

    std::vector<fs::path> temps_;
};

}  // namespace game_test
