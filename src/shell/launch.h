// The program's start as a Linux game: the command line, the folders it
// uses (its data and the player's own), and the settings file that
// remembers the window between runs.  The parsers and the choice of folders
// are pure functions; BixMain puts them to work around RunGame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "state/options.h"

// --- the command line ------------------------------------------------------------
struct LaunchOptions {
    int32_t help = 0;                      // --help
    int32_t version = 0;                   // --version
    int32_t fullscreen = -1;               // --fullscreen 1, --window 0, -1 not given (the last one counts)
    std::string dataDir;                   // --data DIR; empty when not given
    int32_t pixelFormat = 0;               // --pixel-format: 565 or 555, 0 when not given
    int32_t level = 0;                     // --level N: 1..30, 0 when not given
    std::string renderer;                  // --renderer NAME; empty when not given
    std::string packDir;                   // --pack DIR; empty when not given
    int32_t frameRate = FRAME_RATE_UNSET;  // --frame-rate: a rate as ReadFrameRate reads it
};

// A picture rate as the command line and the settings file write it:
// "classic" (FRAME_RATE_CLASSIC), "display" (FRAME_RATE_DISPLAY) or a number
// of pictures a second from 2 to 1000.  Returns 1, or 0 for anything else.
int32_t ReadFrameRate(const std::string& text, int32_t* rate);

// Reads the arguments after the program's name; "--name value" and
// "--name=value" both work.  Returns 1, or 0 with *error saying what was wrong.
int32_t ParseOptions(const std::vector<std::string>& args, LaunchOptions* out, std::string* error);

// The usage text, for --help and after a wrong option.
std::string UsageText();

// 1 with *out set when text is a whole decimal number (at most four
// digits) from lo to hi; 0 and *out untouched otherwise.
int32_t ReadNumber(const std::string& text, int32_t lo, int32_t hi, int32_t* out);
// The value of --level, as both programs read it: 1 with *level set to a
// whole number from 1 to 30, else 0 with *error saying what was wrong.
int32_t ReadStartLevel(const std::string& text, int32_t* level, std::string* error);

// --- the folders -----------------------------------------------------------------
// What the platform reports about the machine, as the choice needs it.
struct FolderFacts {
    std::string dataOption;      // --data
    std::string dataEnv;         // BIX_DATA_DIR
    std::string currentDir;      // the current directory at start
    std::string exeDir;          // the binary's folder
    std::string shareDir;        // the compiled-in share folder
    int32_t currentHasData = 0;  // 1 when the folder holds the data
    int32_t exeHasData = 0;
    int32_t shareHasData = 0;
    int32_t givenHasData = 0;                      // the folder of --data (or else BIX_DATA_DIR)
    std::string xdgDataHome, xdgConfigHome, home;  // the environment's values
};

// Where the game reads its data and writes the player's files.
struct GameFolders {
    std::string dataDir;  // where Bitmaps, Sounds and Levels are read
    // Where maze packs are looked for, one folder per pack in each: the
    // player's ($XDG_DATA_HOME/bixtalmor/packs), then the one beside the data.
    std::vector<std::string> packDirs;
    std::string playerDir;     // where saved games, screenshots and HighScore.dat go
    std::string settingsFile;  // the settings file; empty when there is no home
    int32_t installed = 0;     // 1: the data lives apart from the player's files
    int32_t found = 0;         // 1 when dataDir is known to hold the data
};

// Data: --data, else BIX_DATA_DIR, else the first of the current directory,
// the binary's folder and the share folder that holds it.  Given or found
// in the share folder, the game is installed and the player's folder is
// $XDG_DATA_HOME/bixtalmor (~/.local/share/bixtalmor); found in the other
// two, the player's files stay beside the data.
void ChooseFolders(const FolderFacts& facts, GameFolders* out);

// --- the settings file -----------------------------------------------------------
// One line of the file: a setting (key not empty) or a comment or blank
// line kept as it was written.
struct SettingsLine {
    std::string key;
    std::string value;
    std::string text;  // the line as it was read (a comment, a blank line, or a setting
                       // while its value is unchanged); empty for a setting written anew
};

// A line of the settings file that is kept as written but not used.
struct SettingsProblem {
    int32_t line;        // from 1
    std::string reason;  // what is wrong with it
};

// The settings file, line by line in its own order.
struct Settings {
    std::vector<SettingsLine> lines;
    int32_t bom = 0;                        // 1: the file began with a UTF-8 byte-order mark
    std::vector<SettingsProblem> problems;  // in the order of the file
    int32_t missingFinalNewline = 0;        // 1 when the file's last line had no line break
    size_t readLines = 0;                   // lines the file had when it was read
};

// Reads "key = value" lines; '#' or ';' starts a comment line.  A line that
// is neither is kept exactly as written (and named in out->problems); the
// others count.  A leading byte-order mark is accepted.  Returns 1, or 0
// with *error for a file that is no settings file at all (too long, or not
// text): out is then empty and the file must be left as it is.
int32_t ParseSettings(const std::string& text, Settings* out, std::string* error);
// The file's text again: every line as it was read, a setting changed or
// added as "key = value".
std::string FormatSettings(const Settings& settings);
// The value of key, or null.
const std::string* FindSetting(const Settings& settings, const std::string& key);
// Replaces key's value, or adds the key at the end.
void SetSetting(Settings* settings, const std::string& key, const std::string& value);
// Removes every line of key.
void RemoveSetting(Settings* settings, const std::string& key);

// Applies the window keys that are present and valid to *placement; 1 when
// any was.
int32_t PlacementFromSettings(const Settings& settings, PlatWindowPlacement* placement);
// Writes the placement's keys (the place only when known, else its lines
// go; the size only when set), keeping every other line.
void PlacementToSettings(const PlatWindowPlacement& placement, Settings* settings);

// --- the bindings in the settings file ------------------------------------------
// Sets gBindings from the defaults and the file's "key_ACTION" and
// "button_ACTION" lines.  A line that cannot be read leaves that part of
// the action at its default and adds a line to *problems (may be null).
// Returns 1 when every binding line was read.
int32_t BindingsFromSettings(const Settings& settings, std::vector<std::string>* problems);
// Writes the bindings back: the lines the file has, and a line for every
// action that is no longer at its defaults.
void BindingsToSettings(Settings* settings);

// Sets gOptions from the defaults and the file's frame_rate, music_volume,
// effects_volume, reduced_flashing and show_status lines; one that cannot be
// read keeps its default and adds a line to *problems.  1 when all were read.
int32_t OptionsFromSettings(const Settings& settings, std::vector<std::string>* problems);
// Writes the options back: a line the file has while it still says the
// same is left as written; an option away from its default is written.
void OptionsToSettings(Settings* settings);

// --- the whole start -------------------------------------------------------------
// The program: options, folders, settings, RunGame, the settings written
// back.  shareDir is the compiled-in share folder; exeDir the binary's
// folder, or null to ask the platform (a test passes where an installed
// binary would be); version and copyright are what --version prints (the
// copyright line left out when empty).  Returns the exit status: 0 after a
// normal run (also --help and --version), 1 after a failure, 2 after a
// wrong option.
int32_t BixMain(const std::vector<std::string>& args, const char* shareDir, const char* exeDir,
                const char* version, const char* copyright);

// The data folder of the headless programs (the script runner, the robot):
// the folder given, else the current directory when it holds the data, else
// the program's own folder, where the build puts it.  Their own files stay in
// the current directory.  0 when a folder was given that does not exist.
int32_t UseHeadlessDataDir(const std::string& given);
// The maze pack given on the command line (--pack DIR), made absolute from
// the current directory; "" for none.  0 when DIR is not a folder.
int32_t UseGivenPack(const std::string& dir);
