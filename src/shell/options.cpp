// The command line and the choice of the game's folders: pure functions.
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/launch.h"
#include "state/options.h"

namespace {

// Turns command-line words into a LaunchOptions and picks the game's folders from facts the caller
// has already gathered, so nothing here reads the disk or the environment. ParseOptions walks the
// words once and hands numeric values to ReadStartLevel and ReadFrameRate, which both rest on
// ReadNumber. The readers return 1 or 0, and only ParseOptions and ReadStartLevel also fill in an
// error text. ChooseFolders shares no state with the parsing: the caller passes any folder option
// to it in the facts.
enum : int32_t { kLastLevel = 30 };

// The ways --renderer names (README, the man page and --help list the same).
const char* const kRenderers[] = {"auto", "surface", "software", "accelerated", "opengl", "opengles2"};

// A folder given relative to the start is made absolute, as the game
// changes its current directory later.
std::string Absolute(const std::string& dir, const std::string& base) {
    // "data" with base "/opt/game" becomes "/opt/game/data". An empty folder stays empty rather
    // than turning into the base, and without a base a relative one is returned as it is.
    if (dir.empty() || dir[0] == '/' || base.empty()) return dir;
    return base + "/" + dir;
}

}  // namespace

// Accepts digits only, so signs and spaces are refused. *out is written only on success, which
// leaves a caller's default in place after a failure.
int32_t ReadNumber(const std::string& text, int32_t lo, int32_t hi, int32_t* out) {
    // Four digits keep n at 9999 or less, so the sum below cannot overflow. Leading zeros count
    // towards the length: "0030" reads as 30, "00030" is refused.
    if (text.empty() || text.size() > 4) return 0;
    int32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    if (n < lo || n > hi) return 0;
    *out = n;
    return 1;
}

// The level range, the renderer names and the frame rates are plain text here, so a change to
// kLastLevel, kRenderers or the limits in ReadFrameRate has to be repeated by hand.
std::string UsageText() {
    return "Usage: bixtalmor [options]\n"
           "  --window            start in a window\n"
           "  --fullscreen        start full screen\n"
           "  --data DIR          read the game's data (Bitmaps, Sounds, Levels) from DIR\n"
           "  --pixel-format F    draw in the 16-bit pixel format F: 565 or 555\n"
           "  --renderer NAME     how the picture reaches the screen: auto (the default),\n"
           "                      surface, software, accelerated, or the GPU driver opengl\n"
           "                      or opengles2\n"
           "  --level N           start a new game at level N (1 to 30), for maze authors\n"
           "                      and testers\n"
           "  --pack DIR          offer the maze pack in DIR first on the new-game page\n"
           "                      (with --level, start it at once)\n"
           "  --frame-rate R      pictures a second while playing: display (the default),\n"
           "                      classic (one a tick, 25) or a number from 2 to 1000\n"
           "  --version           print the version and stop\n"
           "  --help              print this help and the folders the game uses, and stop\n"
           "Environment: BIX_DATA_DIR (as --data), BIX_WINDOWED=1 (as --window),\n"
           "BIX_PIXEL_FORMAT=565|555, BIX_RENDERER (as --renderer), BIX_TIMING=1 (the\n"
           "moments of start-up on stderr), XDG_DATA_HOME, XDG_CONFIG_HOME, HOME.\n"
           "Settings: $XDG_CONFIG_HOME/bixtalmor/bixtalmor.cfg, \"key = value\" lines;\n"
           "lines starting with # or ; are comments.\n";
}

int32_t ReadStartLevel(const std::string& text, int32_t* level, std::string* error) {
    if (ReadNumber(text, 1, kLastLevel, level)) return 1;
    *error = "--level is a number from 1 to 30, not '" + text + "'";
    return 0;
}

// Stops at the first bad word and returns 0 with *error set; *out then still holds the options
// read before it, so heed the result first. A repeated option takes its last value, and --help
// does not end the walk, so a bad word after it still fails.
int32_t ParseOptions(const std::vector<std::string>& args, LaunchOptions* out, std::string* error) {
    *out = LaunchOptions{};
    error->clear();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        int32_t hasValue = 0;
        const size_t eq = name.find('=');
        // Splits at the first '=' only, so "--data=/a=b" gives the value "/a=b". A word without
        // the two dashes stays whole, and "-h=1" ends as an unknown option.
        if (name.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasValue = 1;
        }
        // An option with a value must be named here as well as in the chain below, or its value is
        // refused before the chain is reached.
        const int32_t takesValue = name == "--data" || name == "--pixel-format" || name == "--level" ||
                                   name == "--renderer" || name == "--pack" || name == "--frame-rate";
        if (takesValue && !hasValue) {
            if (i + 1 >= args.size()) {
                *error = name + " needs a value";
                return 0;
            }
            // The next word is taken whatever it looks like: "--data --window" names a folder
            // called "--window". Moving i on keeps the loop from reading that word again as an
            // option.
            value = args[++i];
            hasValue = 1;
        }
        // hasValue, not the text, decides here, so "--window=" is refused too although its value
        // is empty.
        if (!takesValue && hasValue) {
            *error = name + " takes no value";
            return 0;
        }

        if (name == "--help" || name == "-h") {
            out->help = 1;
        } else if (name == "--version") {
            out->version = 1;
        } else if (name == "--window") {
            out->fullscreen = 0;
        } else if (name == "--fullscreen") {
            out->fullscreen = 1;
        } else if (name == "--data") {
            if (value.empty()) {
                *error = "--data needs a folder";
                return 0;
            }
            out->dataDir = value;
        } else if (name == "--pixel-format") {
            if (value != "565" && value != "555") {
                *error = "--pixel-format is 565 or 555, not '" + value + "'";
                return 0;
            }
            out->pixelFormat = value == "565" ? 565 : 555;
        } else if (name == "--level") {
            if (!ReadStartLevel(value, &out->level, error)) return 0;
        } else if (name == "--pack") {
            if (value.empty()) {
                *error = "--pack needs a folder";
                return 0;
            }
            out->packDir = value;
        } else if (name == "--frame-rate") {
            if (!ReadFrameRate(value, &out->frameRate)) {
                *error = "--frame-rate is display, classic or a number from 2 to 1000, not '" + value + "'";
                return 0;
            }
        } else if (name == "--renderer") {
            if (value.empty()) {
                *error = "--renderer needs a name";
                return 0;
            }
            int32_t known = 0;
            // Compares the text exactly, so "OpenGL" is not accepted for "opengl".
            for (const char* way : kRenderers) known = known || value == way;
            if (!known) {
                *error = "--renderer is auto, surface, software, accelerated, opengl or opengles2, not '" +
                         value + "'";
                return 0;
            }
            out->renderer = value;
        } else {
            *error = "unknown option '" + args[i] + "'";
            return 0;
        }
    }
    return 1;
}

// The two words are tried before the number. 0 and 1 are refused as numbers, and *rate keeps its
// value on failure.
int32_t ReadFrameRate(const std::string& text, int32_t* rate) {
    if (text == "classic") {
        *rate = FRAME_RATE_CLASSIC;
        return 1;
    }
    if (text == "display") {
        *rate = FRAME_RATE_DISPLAY;
        return 1;
    }
    return ReadNumber(text, 2, 1000, rate);
}

void ChooseFolders(const FolderFacts& facts, GameFolders* out) {
    *out = GameFolders{};
    // The option wins over the environment variable. A folder given either way is final: when it
    // holds no data, found is 0 and the other places are not tried.
    const std::string given = !facts.dataOption.empty() ? facts.dataOption : facts.dataEnv;
    if (!given.empty()) {
        out->dataDir = Absolute(given, facts.currentDir);
        out->installed = 1;
        out->found = facts.givenHasData;
    } else if (facts.currentHasData) {
        out->dataDir = facts.currentDir;
        out->found = 1;
    } else if (facts.exeHasData) {
        out->dataDir = facts.exeDir;
        out->found = 1;
    } else if (facts.shareHasData) {
        out->dataDir = facts.shareDir;
        // installed moves the player's files out of the data folder further down. It is set for a
        // given folder and for the shared one, but not for data beside the program or in the
        // current folder.
        out->installed = 1;
        out->found = 1;
    } else {
        // Nowhere: the game starts where it is and reports what it misses.
        out->dataDir = facts.currentDir;
    }

    // The XDG folders count only when absolute; else under the home folder.
    const int32_t hasHome = !facts.home.empty() && facts.home[0] == '/';
    // "/" or "/home/ann/" as home: no doubled slash in the folders under it.
    std::string home = facts.home;
    while (!home.empty() && home.back() == '/') home.pop_back();
    std::string dataHome = facts.xdgDataHome;
    // Home "/home/ann/" gives "/home/ann/.local/share". Home "/" is trimmed to nothing, but
    // hasHome was worked out before the trimming, so the result is still "/.local/share".
    if (dataHome.empty() || dataHome[0] != '/') dataHome = hasHome ? home + "/.local/share" : std::string();
    std::string configHome = facts.xdgConfigHome;
    if (configHome.empty() || configHome[0] != '/') configHome = hasHome ? home + "/.config" : std::string();

    out->playerDir = out->dataDir;
    // With neither an XDG folder nor a home to use, the player's files of an installed game go to
    // the current folder.
    if (out->installed) out->playerDir = dataHome.empty() ? facts.currentDir : dataHome + "/bixtalmor";
    if (!configHome.empty()) out->settingsFile = configHome + "/bixtalmor/bixtalmor.cfg";
    // The player's own packs are listed before those in the data folder; keep this order if the
    // first match is to be the player's.
    if (!dataHome.empty()) out->packDirs.push_back(dataHome + "/bixtalmor/packs");
    out->packDirs.push_back(out->dataDir + "/packs");
}
