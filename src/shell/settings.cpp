// The settings file: "key = value" lines, comments kept, unknown keys kept.
#include <algorithm>
#include <string>

#include "shell/launch.h"

namespace {

// Turns the settings text into a list of lines and back, and carries the window's keys between
// that list and a PlatWindowPlacement. An empty key marks a line that is only text, which is how
// FormatSettings can put comments back in their places. FindSetting and SetSetting both work on
// the last line with a given key, so a value that was set is the one found again. Lines are
// trimmed when read and written with one fixed spacing, so a rewritten file may differ in its
// blanks.
enum : size_t { kMaxSettingsBytes = 65536 };

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

int32_t IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// A whole, possibly negative, decimal number of at most six digits.
int32_t ReadInt(const std::string& text, int32_t* out) {
    // A lone "-" leaves no digits and is refused. Six digits keep n at 999999 or below, far from
    // overflow, and the sign is applied at the end.
    size_t i = 0;
    const int32_t negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (i >= text.size() || text.size() - i > 6) return 0;
    int32_t n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        n = n * 10 + (text[i] - '0');
    }
    *out = negative ? -n : n;
    return 1;
}

}  // namespace

int32_t ParseSettings(const std::string& whole, Settings* out, std::string* error) {
    out->lines.clear();
    out->bom = 0;
    out->problems.clear();
    error->clear();
    if (whole.size() > kMaxSettingsBytes) {
        *error = "the file is too long";
        return 0;
    }
    // Anything with a NUL byte in it is no text file of settings.
    const size_t nul = whole.find('\0');
    if (nul != std::string::npos) {
        const int32_t line = 1 + static_cast<int32_t>(std::count(whole.begin(), whole.begin() + nul, '\n'));
        *error = "line " + std::to_string(line) + " is not text";
        return 0;
    }
    Settings read;
    // A byte-order mark some editors put first is kept for the rewrite.
    static const char kBom[] = "\xEF\xBB\xBF";
    const int32_t bom = whole.compare(0, 3, kBom) == 0;
    const std::string text = bom ? whole.substr(3) : whole;
    read.bom = bom;
    size_t start = 0;
    int32_t lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            read.lines.push_back(SettingsLine{"", "", raw});
            continue;
        }
        const size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? std::string() : Trim(line.substr(0, eq));
        int32_t keyOk = !key.empty();
        for (char c : key) keyOk = keyOk && IsKeyChar(c);
        if (!keyOk) {
            // Kept exactly as written; the lines around it still count.
            read.problems.push_back(SettingsProblem{lineNumber, "not \"key = value\""});
            read.lines.push_back(SettingsLine{"", "", raw});
            continue;
        }
        // The line as written is kept, so that an untouched file is written
        // back byte for byte.
        read.lines.push_back(SettingsLine{key, Trim(line.substr(eq + 1)), raw});
    }
    read.missingFinalNewline = !text.empty() && text.back() != '\n';
    read.readLines = read.lines.size();
    *out = read;
    return 1;
}

std::string FormatSettings(const Settings& settings) {
    std::string text = settings.bom ? "\xEF\xBB\xBF" : "";
    for (const SettingsLine& line : settings.lines)
        text +=
            line.key.empty() || !line.text.empty() ? line.text + "\n" : line.key + " = " + line.value + "\n";
    // A file that ended without a line break ends so again while nothing
    // was added after its last line.
    if (settings.missingFinalNewline && settings.lines.size() == settings.readLines && !text.empty())
        text.pop_back();
    return text;
}

// The pointer leads into the settings themselves, so it holds only while they exist and their
// lines are not changed; adding a key may move them.
const std::string* FindSetting(const Settings& settings, const std::string& key) {
    // The last of several lines with one key counts.
    const std::string* found = nullptr;
    for (const SettingsLine& line : settings.lines)
        if (line.key == key) found = &line.value;
    return found;
}

void SetSetting(Settings* settings, const std::string& key, const std::string& value) {
    SettingsLine* last = nullptr;
    for (SettingsLine& line : settings->lines)
        if (line.key == key) last = &line;
    if (last) {
        if (last->value != value) last->text.clear();  // written anew
        last->value = value;
    } else
        settings->lines.push_back(SettingsLine{key, value, ""});
}

void RemoveSetting(Settings* settings, const std::string& key) {
    auto& lines = settings->lines;
    lines.erase(
        std::remove_if(lines.begin(), lines.end(), [&](const SettingsLine& l) { return l.key == key; }),
        lines.end());
}

int32_t PlacementFromSettings(const Settings& settings, PlatWindowPlacement* placement) {
    int32_t any = 0;
    const std::string* v = FindSetting(settings, "fullscreen");
    if (v && (*v == "0" || *v == "1")) {
        placement->fullscreen = *v == "1";
        any = 1;
    }
    int32_t x = 0, y = 0;
    const std::string* vx = FindSetting(settings, "window_x");
    const std::string* vy = FindSetting(settings, "window_y");
    if (vx && vy && ReadInt(*vx, &x) && ReadInt(*vy, &y)) {
        placement->x = x;
        placement->y = y;
        placement->hasPlace = 1;
        any = 1;
    }
    // A size counts only as a pair of positive numbers, and is never less
    // than the game's picture (the platform keeps it inside the display).
    int32_t w = 0, h = 0;
    const std::string* vw = FindSetting(settings, "window_width");
    const std::string* vh = FindSetting(settings, "window_height");
    if (vw && vh && ReadInt(*vw, &w) && ReadInt(*vh, &h) && w > 0 && h > 0) {
        placement->width = std::max<int32_t>(w, PLAT_MIN_WINDOW_WIDTH);
        placement->height = std::max<int32_t>(h, PLAT_MIN_WINDOW_HEIGHT);
        any = 1;
    }
    return any;
}

void PlacementToSettings(const PlatWindowPlacement& placement, Settings* settings) {
    SetSetting(settings, "fullscreen", placement.fullscreen ? "1" : "0");
    if (placement.hasPlace) {
        SetSetting(settings, "window_x", std::to_string(placement.x));
        SetSetting(settings, "window_y", std::to_string(placement.y));
    } else {
        // A place that was dropped (off every display) is not kept.
        RemoveSetting(settings, "window_x");
        RemoveSetting(settings, "window_y");
    }
    if (placement.width > 0 && placement.height > 0) {
        SetSetting(settings, "window_width", std::to_string(placement.width));
        SetSetting(settings, "window_height", std::to_string(placement.height));
    }
}
