// The settings file: "key = value" lines, comments kept, unknown keys kept.
#include <string>

#include "shell/launch.h"

namespace {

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

int32_t ParseSettings(const std::string& text, Settings* out, std::string* error) {
    out->lines.clear();
    error->clear();
    if (text.size() > kMaxSettingsBytes) {
        *error = "the file is too long";
        return 0;
    }
    Settings read;
    size_t start = 0;
    int32_t lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (raw.find('\0') != std::string::npos) {
            *error = "line " + std::to_string(lineNumber) + " is not text";
            return 0;
        }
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
            *error = "line " + std::to_string(lineNumber) + " is not \"key = value\"";
            return 0;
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
    std::string text;
    for (const SettingsLine& line : settings.lines)
        text +=
            line.key.empty() || !line.text.empty() ? line.text + "\n" : line.key + " = " + line.value + "\n";
    // A file that ended without a line break ends so again while nothing
    // was added after its last line.
    if (settings.missingFinalNewline && settings.lines.size() == settings.readLines && !text.empty())
        text.pop_back();
    return text;
}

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
    // A size counts only as a pair of positive numbers.
    int32_t w = 0, h = 0;
    const std::string* vw = FindSetting(settings, "window_width");
    const std::string* vh = FindSetting(settings, "window_height");
    if (vw && vh && ReadInt(*vw, &w) && ReadInt(*vh, &h) && w > 0 && h > 0) {
        placement->width = w;
        placement->height = h;
        any = 1;
    }
    return any;
}

void PlacementToSettings(const PlatWindowPlacement& placement, Settings* settings) {
    SetSetting(settings, "fullscreen", placement.fullscreen ? "1" : "0");
    if (placement.hasPlace) {
        SetSetting(settings, "window_x", std::to_string(placement.x));
        SetSetting(settings, "window_y", std::to_string(placement.y));
    }
    if (placement.width > 0 && placement.height > 0) {
        SetSetting(settings, "window_width", std::to_string(placement.width));
        SetSetting(settings, "window_height", std::to_string(placement.height));
    }
}
