// The runner's script reader.
#include "shell/script.h"

#include <cctype>
#include <cstdlib>

#include "platform/platform.h"

namespace {

// Turns script text into a list of timed ScriptEvents. ParseScript cuts the text into lines, and
// ParseScriptLine drops the comment, reads the time and fills in one event by its verb, passing
// "pad" lines on to ReadPadEvent. A failure at any depth puts its reason in why and returns 0, and
// ParseScript adds the line number and stops there. Events keep the order of their lines; their
// times are neither sorted nor compared.
constexpr int32_t kJoyAxisLimit = 256;

// The carriage return counts as a space so that lines ending in CR LF leave nothing behind on
// their last word.
int32_t IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' ? 1 : 0; }

// The words of a line, split at spaces and tabs.
std::vector<std::string> SplitWords(const std::string& s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !IsSpace(s[i])) ++i;
        // Spaces at the end of the line leave start equal to i, and without this test they would
        // add an empty word.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// A whole unsigned decimal number that fits 32 bits.
int32_t ReadTime(const std::string& word, uint32_t* out) {
    // The largest 32-bit value, 4294967295, has ten digits. Ten digits fit easily in the 64-bit v,
    // so one check after the loop is enough: 4294967296 is refused there.
    if (word.empty() || word.size() > 10) return 0;
    uint64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > UINT32_MAX) return 0;
    *out = static_cast<uint32_t>(v);
    return 1;
}

// A whole decimal number, with an optional minus sign, inside lo..hi.
int32_t ReadInt(const std::string& word, int32_t lo, int32_t hi, int32_t* out) {
    // A leading plus is skipped as well. A lone "-" is not taken as a sign and fails the digit
    // test below.
    size_t i = word.size() > 1 && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    // Refuses the empty word before word[0] is read further down. The limit of eight characters
    // includes the sign.
    if (i == word.size() || word.size() > 8) return 0;
    int64_t v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return 0;
        v = v * 10 + (word[i] - '0');
    }
    if (word[0] == '-') v = -v;
    if (v < lo || v > hi) return 0;
    *out = static_cast<int32_t>(v);
    return 1;
}

int32_t EndsWithBmp(const std::string& name) {
    // Asks for at least one character before the extension, so ".bmp" alone is not a name.
    if (name.size() < 5) return 0;
    std::string ext = name.substr(name.size() - 4);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bmp" ? 1 : 0;
}

// Returns 0 so that a caller can set the reason and leave in one statement; why may be null.
int32_t Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return 0;
}

// "pad down A", "pad axis X -256", "pad plug"... after the time.
int32_t ReadPadEvent(const std::vector<std::string>& words, ScriptEvent* e, std::string* why) {
    // words still begins with the time and "pad", so the kind of event is words[2] and its
    // arguments start at words[3]. This test must come before the unsigned subtraction below,
    // which would wrap round on a shorter line.
    if (words.size() < 3) return Fail(why, "\"pad\" needs down, up, tap, axis, plug or unplug");
    const std::string& what = words[2];
    const size_t args = words.size() - 3;
    if (what == "plug" || what == "unplug") {
        if (args != 0) return Fail(why, "\"pad " + what + "\" takes nothing after it");
        e->kind = what == "plug" ? SCRIPT_PAD_PLUG : SCRIPT_PAD_UNPLUG;
        return 1;
    }
    if (what == "down" || what == "up" || what == "tap") {
        if (args != 1) return Fail(why, "\"pad " + what + "\" takes one button name");
        e->kind = what == "down" ? SCRIPT_PAD_DOWN : what == "up" ? SCRIPT_PAD_UP : SCRIPT_PAD_TAP;
        e->button = PlatPadButtonByName(words[3].c_str());
        // An unknown button is negative, as 0 counts as a valid one; for keys, 0 is the unknown
        // value.
        if (e->button < 0) return Fail(why, "unknown controller button \"" + words[3] + "\"");
        return 1;
    }
    if (what == "axis") {
        if (args != 2) return Fail(why, "\"pad axis\" takes X or Y and a value");
        const std::string& axis = words[3];
        if (axis != "X" && axis != "x" && axis != "Y" && axis != "y")
            return Fail(why, "the controller's axis must be X or Y");
        e->kind = SCRIPT_PAD_AXIS;
        e->axis = axis == "X" || axis == "x" ? 0 : 1;
        if (!ReadInt(words[4], -kJoyAxisLimit, kJoyAxisLimit, &e->value))
            return Fail(why, "the controller's axis value must be a whole number from -256 to 256");
        return 1;
    }
    return Fail(why, "unknown controller event \"" + what + "\"");
}

}  // namespace

int32_t ParseScriptTime(const std::string& text, uint32_t* ms) { return ReadTime(text, ms); }

// A result of 1 does not mean there is an event: a blank or comment line also returns 1, with
// *isEvent at 0. The event is built in a local, so *event is untouched on failure.
int32_t ParseScriptLine(const std::string& line, ScriptEvent* event, int32_t* isEvent, std::string* why) {
    *isEvent = 0;
    // Without a '#', find returns npos and substr keeps the whole line. The cut comes before the
    // verb is known, so "5 type a#b" types only "a".
    const std::string body = line.substr(0, line.find('#'));
    const std::vector<std::string> words = SplitWords(body);
    if (words.empty()) return 1;

    ScriptEvent e;
    if (!ReadTime(words[0], &e.atMs))
        return Fail(why, "the time \"" + words[0] + "\" is not a number of milliseconds");
    if (words.size() < 2) return Fail(why, "an event is missing after the time");
    const std::string& verb = words[1];
    const size_t args = words.size() - 2;

    if (verb == "down" || verb == "up" || verb == "tap") {
        if (args != 1) return Fail(why, "\"" + verb + "\" takes one key name");
        e.kind = verb == "down" ? SCRIPT_DOWN : verb == "up" ? SCRIPT_UP : SCRIPT_TAP;
        e.key = PlatKeyByName(words[2].c_str());
        if (e.key == 0) return Fail(why, "unknown key \"" + words[2] + "\"");
    } else if (verb == "type") {
        // The text is the rest of the line, inner spaces kept.
        const size_t at = body.find("type") + 4;
        // The first "type" in the line is the verb itself, since only digits and spaces can
        // precede it. "500 type  Hi  Bob " gives "Hi  Bob": the ends are trimmed, the inner spaces
        // stay.
        size_t start = at, end = body.size();
        while (start < end && IsSpace(body[start])) ++start;
        while (end > start && IsSpace(body[end - 1])) --end;
        if (start == end) return Fail(why, "\"type\" needs the text to type");
        e.kind = SCRIPT_TYPE;
        e.text = body.substr(start, end - start);
    } else if (verb == "close") {
        if (args != 0) return Fail(why, "\"close\" takes nothing after it");
        e.kind = SCRIPT_CLOSE;
    } else if (verb == "shot") {
        if (args != 1) return Fail(why, "\"shot\" takes one file name");
        if (!EndsWithBmp(words[2])) return Fail(why, "the picture's name must end in .bmp");
        e.kind = SCRIPT_SHOT;
        e.text = words[2];
    } else if (verb == "joy") {
        if (args != 3) return Fail(why, "\"joy\" takes X, Y and the button");
        e.kind = SCRIPT_JOY;
        if (!ReadInt(words[2], -kJoyAxisLimit, kJoyAxisLimit, &e.x) ||
            !ReadInt(words[3], -kJoyAxisLimit, kJoyAxisLimit, &e.y))
            return Fail(why, "the joystick's axes must be whole numbers from -256 to 256");
        // Here button is a state, 0 or 1, while the pad events keep the number of the named button
        // in the same field.
        if (!ReadInt(words[4], 0, 1, &e.button)) return Fail(why, "the joystick's button must be 0 or 1");
    } else if (verb == "pad") {
        if (!ReadPadEvent(words, &e, why)) return 0;
    } else {
        return Fail(why, "unknown event \"" + verb + "\"");
    }
    *event = e;
    *isEvent = 1;
    return 1;
}

// On failure *events still holds the events of the lines before the bad one. *errorLine is written
// only then, counts from 1 and includes blank and comment lines.
int32_t ParseScript(const std::string& text, std::vector<ScriptEvent>* events, int32_t* errorLine,
                    std::string* why) {
    events->clear();
    size_t start = 0;
    int32_t number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line needs no newline at its end. When it has one, start reaches the text's
        // size and no extra empty line is read.
        if (end == std::string::npos) end = text.size();
        ++number;
        ScriptEvent e;
        int32_t isEvent = 0;
        if (!ParseScriptLine(text.substr(start, end - start), &e, &isEvent, why)) {
            *errorLine = number;
            return 0;
        }
        if (isEvent) events->push_back(e);
        start = end + 1;
    }
    return 1;
}
