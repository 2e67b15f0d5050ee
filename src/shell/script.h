// The scripts of the headless runner: one timed event a line.
//
//     MS down KEY        the key goes down
//     MS up KEY          the key comes up
//     MS tap KEY         down, then up 100 ms later
//     MS type TEXT       text typed (for the file picker); the rest of the line
//     MS close           the window's close button
//     MS shot NAME.bmp   the frame on screen at that time, as a 24-bit BMP
//     MS joy X Y B       the controller: axes -256..256, first button 0 or 1
//
// MS counts virtual milliseconds from the start of the program; KEY is a
// key name without its DIK_ prefix (platform.h).  `#` starts a comment;
// blank lines are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum ScriptEventKind : int32_t {
    SCRIPT_DOWN = 0,
    SCRIPT_UP = 1,
    SCRIPT_TAP = 2,
    SCRIPT_TYPE = 3,
    SCRIPT_CLOSE = 4,
    SCRIPT_SHOT = 5,
    SCRIPT_JOY = 6,
};

enum : uint32_t { SCRIPT_TAP_HOLD_MS = 100 };

struct ScriptEvent {
    uint32_t atMs = 0;
    int32_t kind = SCRIPT_DOWN;
    int32_t key = 0;                   // down, up, tap: the DIK code
    int32_t x = 0, y = 0, button = 0;  // joy
    std::string text;                  // type: the text; shot: the file name
};

// Reads a time as scripts write it: a whole number of milliseconds that fits
// 32 bits.  1, or 0 when text is not one.
int32_t ParseScriptTime(const std::string& text, uint32_t* ms);

// Reads one line (without its line break).  1 when it was read: *isEvent is
// then 1 and *event filled for an event, 0 for a blank or comment line.
// 0 when it cannot be read, with why in *why.
int32_t ParseScriptLine(const std::string& line, ScriptEvent* event, int32_t* isEvent, std::string* why);

// Reads a whole script.  1 with every event in *events in the order of the
// lines; 0 at the first line that cannot be read, with its number (from 1)
// in *errorLine and why in *why.
int32_t ParseScript(const std::string& text, std::vector<ScriptEvent>* events, int32_t* errorLine,
                    std::string* why);
