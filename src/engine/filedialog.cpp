// The game's own file picker: a box over the picture on the primary surface
// with the matching files of the current directory and a name line.
//
// The picker polls the keyboard and the typed text every 10 ms and sleeps in
// between.  A key that is already down when it opens (the Enter or F1 that
// brought it up) counts only after it was let go.
#include "engine/filedialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "engine/bindings.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/text.h"
#include "platform/platform.h"

namespace {

// The box and what is in it.
constexpr int32_t kBoxLeft = 100, kBoxTop = 66, kBoxRight = 540, kBoxBottom = 418;
constexpr int32_t kBorder = 2;
constexpr int32_t kTextLeft = kBoxLeft + 16;
constexpr int32_t kTitleY = kBoxTop + 12;
constexpr int32_t kFilterY = kBoxTop + 30;
constexpr int32_t kListY = kBoxTop + 52;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kNameY = kListY + FILE_DIALOG_ROWS * kRowHeight + 12;
constexpr int32_t kNoticeY = kNameY + 18;
constexpr int32_t kHintY = kNoticeY + 18;
constexpr int32_t kColumns = (kBoxRight - kBoxLeft - 32) / 8;  // characters in a row

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kYellow = 0x0000FFFF;
constexpr COLORREF kGrey = 0x00B0B0B0;
constexpr COLORREF kRed = 0x000000FF;

constexpr uint32_t kPollMs = 10;
constexpr uint32_t kRepeatFirstMs = 400;  // a held arrow or Backspace repeats after this
constexpr uint32_t kRepeatNextMs = 60;    // and then this often
constexpr uint32_t kRefreshMs = 250;      // the box is shown again this often anyway
constexpr size_t kLineLimit = 1023;       // bytes the name line takes in
constexpr size_t kMaxListed = FILE_DIALOG_LISTED;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int32_t MatchFrom(const char* name, const char* pattern) {
    // Backtracking on the last '*' only: linear enough for file names.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern && Lower(*pattern) == Lower(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return 0;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

int32_t ContainsNoCase(const char* text, const char* word) {
    if (!text || !word) return 0;
    const size_t n = std::strlen(word);
    for (const char* p = text; *p; ++p) {
        size_t i = 0;
        while (i < n && p[i] && Lower(p[i]) == Lower(word[i])) ++i;
        if (i == n) return 1;
    }
    return 0;
}

int32_t IsRegularFile(const std::string& name) { return PlatIsFile(name.c_str()); }

int32_t IsFolder(const std::string& name) { return PlatIsDirectory(name.c_str()); }

// The files a listing found: name and last write.
struct Listing {
    const char* pattern;
    std::vector<std::pair<std::string, int64_t>> found;
};

void TakeListedFile(const char* name, int64_t written, void* user) {
    Listing* listing = static_cast<Listing*>(user);
    if (CheckDialogFileName(name) != FILE_NAME_OK) return;
    if (listing->pattern && !MatchFilePattern(name, listing->pattern)) return;
    listing->found.emplace_back(name, written);
}

// The usable file names of the current directory that match, sorted, and
// in *newest the one written last (-1 when none; the first of equals).
// More than kMaxListed keep the newest of them; *all is how many matched.
std::vector<std::string> ListFiles(const char* pattern, int32_t* newest, size_t* all) {
    std::vector<std::string> names;
    Listing listing = {pattern, {}};
    PlatListFiles(".", TakeListedFile, &listing);
    auto& found = listing.found;
    *all = found.size();
    if (found.size() > kMaxListed) {
        // Newest first, names in order among equals, then the cut.
        auto newer = [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        };
        std::nth_element(found.begin(), found.begin() + kMaxListed, found.end(), newer);
        found.resize(kMaxListed);
    }
    std::sort(found.begin(), found.end());
    *newest = -1;
    for (size_t i = 0; i < found.size(); ++i) {
        if (*newest < 0 || found[i].second > found[static_cast<size_t>(*newest)].second)
            *newest = static_cast<int32_t>(i);
        names.push_back(found[i].first);
    }
    return names;
}

// A name as the screen font can show it: every character it has no glyph
// for, and every byte that is not UTF-8, becomes a '?'.
std::string Shown(const std::string& name) {
    std::string out;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(name.c_str());
    while (*c) {
        if (*c < 0x80) {
            out.push_back(static_cast<char>(*c++));
            continue;
        }
        // The length of a well-formed sequence (no overlong forms, no
        // surrogates, nothing past U+10FFFF), or 1 for a stray byte.
        int32_t length = 1;
        if (c[0] >= 0xC2 && c[0] <= 0xDF && (c[1] & 0xC0) == 0x80) {
            length = 2;
        } else if (c[0] >= 0xE0 && c[0] <= 0xEF && (c[1] & 0xC0) == 0x80 && (c[2] & 0xC0) == 0x80) {
            const bool overlong = c[0] == 0xE0 && c[1] < 0xA0;
            const bool surrogate = c[0] == 0xED && c[1] >= 0xA0;
            length = overlong || surrogate ? 1 : 3;
        } else if (c[0] >= 0xF0 && c[0] <= 0xF4 && (c[1] & 0xC0) == 0x80 && (c[2] & 0xC0) == 0x80 &&
                   (c[3] & 0xC0) == 0x80) {
            const bool overlong = c[0] == 0xF0 && c[1] < 0x90;
            const bool beyond = c[0] == 0xF4 && c[1] >= 0x90;
            length = overlong || beyond ? 1 : 4;
        }
        out.push_back('?');
        c += length;
    }
    return out;
}

// A text cut to the row's width in pixels (about 8 to a column).
std::string FitRow(const std::string& text, int32_t columns) {
    const int32_t width = columns * 8;
    if (ScreenTextWidth(text.c_str()) <= width) return text;
    std::string cut = text;
    while (!cut.empty() && ScreenTextWidth((cut + "...").c_str()) > width) cut.pop_back();
    return cut + "...";
}

// The end of the name line with the cursor, cut from the left to fit.
std::string FitLine(const std::string& line, int32_t columns) {
    const int32_t width = columns * 8;
    std::string shown = line + "_";
    if (ScreenTextWidth(shown.c_str()) <= width) return shown;
    while (shown.size() > 1 && ScreenTextWidth(("<" + shown).c_str()) > width) shown.erase(0, 1);
    return "<" + shown;
}

}  // namespace

void FillSurfaceRect(Surface* s, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t colour) {
    if (!s || !s->pixels) return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, s->width);
    bottom = std::min(bottom, s->height);
    for (int32_t y = top; y < bottom; ++y) {
        uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                                    static_cast<size_t>(y) * s->pitch);
        for (int32_t x = left; x < right; ++x) row[x] = colour;
    }
}

void DrawGamePanel(Surface* frame, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   int32_t bandBottom) {
    // A bevelled bronze frame, a gold line inside it, a deep blue face and a
    // title band.
    FillSurfaceRect(frame, left + 4, top + 4, right + 4, bottom + 4, MakeColour(1, 1, 2));  // shadow
    FillSurfaceRect(frame, left, top, right, bottom, MakeColour(12, 8, 4));
    FillSurfaceRect(frame, left, top, right - kBorder, top + kBorder, MakeColour(26, 20, 10));
    FillSurfaceRect(frame, left, top, left + kBorder, bottom - kBorder, MakeColour(26, 20, 10));
    FillSurfaceRect(frame, left + 4, top + 4, right - 4, bottom - 4, MakeColour(27, 21, 8));
    FillSurfaceRect(frame, left + 5, top + 5, right - 5, bottom - 5, MakeColour(2, 3, 9));
    FillSurfaceRect(frame, left + 5, top + 5, right - 5, bandBottom, MakeColour(4, 6, 16));
}

namespace {

// The controller's letter grid for a save picker's name.
constexpr char kGridLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789-_.";
constexpr int32_t kGridCount = sizeof kGridLetters - 1;
constexpr int32_t kGridColumns = 13;
constexpr int32_t kGridCellW = 30, kGridCellH = 24;
constexpr int32_t kGridLeft = kTextLeft + 8, kGridTop = kListY + 40;

struct Picker {
    int32_t save;
    int32_t grid;  // the letter under the grid's cursor, -1 while the grid is not shown
    int32_t pad;   // 1: a controller was plugged in when the picker opened
    const char* title;
    const char* description;
    std::vector<std::string> files;
    int32_t selected;  // -1 while none is chosen
    int32_t top;       // first file shown
    std::string line;
    // 1 while the name line holds a name taken from the list, shown
    // selected: the first character typed replaces it, Backspace or an
    // arrow beside it keeps it to edit.
    int32_t lineSelected;
    std::string notice;  // empty when none
    size_t all;          // files that matched; more than are listed when the list was cut
};

void DrawPicker(Surface* frame, Surface* saved, const Picker& p) {
    Blt(frame, nullptr, saved, nullptr);
    DrawGamePanel(frame, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, kFilterY - 4);
    DrawScreenText(p.title, kTextLeft, kTitleY, kYellow, frame);
    if (p.description || p.all > p.files.size()) {
        // A list that was cut says so: it holds the newest files only.
        std::string filter = p.description ? p.description : "";
        if (p.all > p.files.size())
            filter =
                "The newest " + std::to_string(p.files.size()) + " of " + std::to_string(p.all) + " files";
        DrawScreenText(FitRow(filter, kColumns).c_str(), kTextLeft, kFilterY, kGrey, frame);
    }

    if (p.files.empty()) DrawScreenText("(no files)", kTextLeft, kListY, kGrey, frame);
    for (int32_t row = 0; row < FILE_DIALOG_ROWS; ++row) {
        const int32_t i = p.top + row;
        if (i >= static_cast<int32_t>(p.files.size())) break;
        const int32_t y = kListY + row * kRowHeight;
        if (i == p.selected)
            FillSurfaceRect(frame, kTextLeft - 4, y - 2, kBoxRight - 12, y + kRowHeight - 2,
                            MakeColour(6, 10, 22));
        DrawScreenText(FitRow(Shown(p.files[static_cast<size_t>(i)]), kColumns).c_str(), kTextLeft, y,
                       i == p.selected ? kYellow : kWhite, frame);
    }
    if (p.grid >= 0) {
        // The letter grid over the list.
        FillSurfaceRect(frame, kTextLeft - 6, kListY - 4, kBoxRight - 10, kNameY - 8, MakeColour(2, 3, 9));
        DrawScreenText("A: type the letter   B: delete   START: OK   X: the list", kTextLeft, kListY, kGrey,
                       frame);
        for (int32_t i = 0; i < kGridCount; ++i) {
            const int32_t x = kGridLeft + (i % kGridColumns) * kGridCellW;
            const int32_t y = kGridTop + (i / kGridColumns) * kGridCellH;
            const int32_t here = i == p.grid;
            FillSurfaceRect(frame, x, y, x + kGridCellW - 4, y + kGridCellH - 4,
                            here ? MakeColour(14, 10, 3) : MakeColour(5, 7, 18));
            const char letter[2] = {kGridLetters[i], 0};
            DrawScreenText(letter, x + (kGridCellW - 4 - ScreenTextWidth(letter)) / 2, y + 3,
                           here ? kYellow : kWhite, frame);
        }
    }
    if (p.top > 0 && p.grid < 0) DrawScreenText("^", kBoxRight - 24, kListY, kGrey, frame);
    if (p.top + FILE_DIALOG_ROWS < static_cast<int32_t>(p.files.size()) && p.grid < 0)
        DrawScreenText("v", kBoxRight - 24, kListY + (FILE_DIALOG_ROWS - 1) * kRowHeight, kGrey, frame);

    DrawScreenText("Name:", kTextLeft, kNameY, kGrey, frame);
    const std::string shown = FitLine(Shown(p.line), kColumns - 6);
    const int32_t nameX = kTextLeft + ScreenTextWidth("Name: ");
    if (p.lineSelected && !p.line.empty()) {
        // Selected text: the name without its cursor on the list's highlight.
        const int32_t width = ScreenTextWidth(shown.substr(0, shown.size() - 1).c_str());
        FillSurfaceRect(frame, nameX - 2, kNameY - 2, nameX + width + 2, kNameY + kRowHeight - 2,
                        MakeColour(6, 10, 22));
    }
    DrawScreenText(shown.c_str(), nameX, kNameY, p.lineSelected ? kYellow : kWhite, frame);
    if (!p.notice.empty())
        DrawScreenText(FitRow(p.notice, kColumns).c_str(), kTextLeft, kNoticeY, kRed, frame);
    if (p.grid >= 0)  // A types and X leaves the grid: its own line above says so
        DrawScreenText("BACK: cancel   the cross: choose a letter", kTextLeft, kHintY, kGrey, frame);
    else if (p.pad && p.save)
        DrawScreenText("A: OK   BACK: cancel   X: edit the name on a grid", kTextLeft, kHintY, kGrey, frame);
    else if (p.pad)
        DrawScreenText("A: OK   BACK: cancel   Up/Down: choose", kTextLeft, kHintY, kGrey, frame);
    else
        DrawScreenText("Enter: OK   Esc: Cancel   Up/Down: choose", kTextLeft, kHintY, kGrey, frame);
}

// A key, or a controller action (dik 0), that acts when pressed and, held,
// repeats.
struct KeyWatch {
    int32_t dik;
    int32_t repeats;
    int32_t held;
    uint32_t nextAt;
    int32_t action;  // when dik is 0: the ACT_ action read on the controller, or
                     // PadButton(b) for a button of its own
};

// A KeyWatch's action that is a controller button itself, whatever it is bound to.
constexpr int32_t PadButton(int32_t button) { return -1 - button; }

int32_t WatchDown(const KeyWatch* k, const uint8_t keys[256]) {
    if (k->dik) return (keys[k->dik] & 0x80) != 0;
    if (k->action >= 0) return ActionPadHeld(k->action);
    const int32_t button = -1 - k->action;
    return gJoystickAcquired && button < PAD_BUTTONS && gJoyState.rgbButtons[button] != 0;
}

int32_t KeyFires(KeyWatch* k, const uint8_t keys[256], uint32_t now) {
    if (!WatchDown(k, keys)) {
        k->held = 0;
        return 0;
    }
    if (!k->held) {
        k->held = 1;
        k->nextAt = now + kRepeatFirstMs;
        return 1;
    }
    if (k->repeats && static_cast<int32_t>(now - k->nextAt) >= 0) {
        k->nextAt = now + kRepeatNextMs;
        return 1;
    }
    return 0;
}

// The controller, when one is plugged in, into gJoyState.
void ReadPad() {
    if (PollController()) ReadJoystick();
}

void DropLastCharacter(std::string* line) {
    // A UTF-8 character goes as a whole: its continuation bytes first.
    while (!line->empty() && (static_cast<unsigned char>(line->back()) & 0xC0) == 0x80) line->pop_back();
    if (!line->empty()) line->pop_back();
}

// Typed characters go onto the end of the line; the first one replaces a
// selected name.
void TakeTypedText(std::string* line, int32_t* selected) {
    char typed[256];
    while (PlatReadText(typed, sizeof typed) > 0) {
        for (const char* c = typed; *c; ++c) {
            const unsigned char b = static_cast<unsigned char>(*c);
            if (b < 0x20 || b == 0x7F) continue;
            if (*selected) line->clear();
            *selected = 0;
            if (line->size() < kLineLimit) line->push_back(*c);
        }
    }
}

void ShowSelected(Picker* p) {
    if (p->selected < 0) return;
    if (p->selected < p->top) p->top = p->selected;
    if (p->selected >= p->top + FILE_DIALOG_ROWS) p->top = p->selected - FILE_DIALOG_ROWS + 1;
    p->line = p->files[static_cast<size_t>(p->selected)];
    p->lineSelected = 1;
}

// The chosen name into out, or a notice saying why not.
const char* ConfirmName(const Picker& p, const char* defaultExt, char* out, int32_t size) {
    switch (CheckDialogFileName(p.line.c_str())) {
    case FILE_NAME_EMPTY:
        return "Type a file name.";
    case FILE_NAME_NOT_PLAIN:
        return "A plain file name only, please.";
    case FILE_NAME_TOO_LONG:
        return "That name is too long.";
    default:
        break;
    }
    std::vector<char> full(FILE_NAME_MAX_BYTES + 2, 0);
    const int32_t fullSize = static_cast<int32_t>(full.size());
    if (p.save) {
        if (!AddDefaultExtension(p.line.c_str(), defaultExt, full.data(), fullSize) ||
            std::strlen(full.data()) > FILE_NAME_MAX_BYTES)
            return "That name is too long.";
        if (IsFolder(full.data())) return "That name is a folder.";
        // A FIFO, a device or a link to one is never written over.
        if (PlatFileExists(full.data()) && !IsRegularFile(full.data())) return "That is not a plain file.";
    } else {
        // An existing file as typed; otherwise the name with the default
        // extension, when it was typed without one.
        // The name's length was checked above; full holds one more byte.
        std::strcpy(full.data(), p.line.c_str());  // NOLINT(clang-analyzer-security.insecureAPI.strcpy)
        if (!IsRegularFile(full.data())) {
            if (!AddDefaultExtension(p.line.c_str(), defaultExt, full.data(), fullSize) ||
                std::strlen(full.data()) > FILE_NAME_MAX_BYTES || !IsRegularFile(full.data()))
                return "No such file.";
        }
    }
    if (const char* refused = RefusePickedName(full.data(), defaultExt)) return refused;
    if (static_cast<int32_t>(std::strlen(full.data())) >= size) return "That name is too long.";
    std::strcpy(out, full.data());  // NOLINT(clang-analyzer-security.insecureAPI.strcpy): fits, checked above
    return nullptr;
}

int32_t EqualNoCase(const char* a, const char* b) {
    while (*a && *b && Lower(*a) == Lower(*b)) ++a, ++b;
    return *a == *b;
}

// Shows the picker as it stands now.
void ShowPicker(Surface* frame, Surface* saved, const Picker& p) {
    if (!frame || !saved) return;
    DrawPicker(frame, saved, p);
    Blt(gPrimarySurface, nullptr, frame, nullptr);
}

}  // namespace

std::string FreeFileName(const char* defaultExt) {
    const std::string ext = defaultExt && *defaultExt ? defaultExt : "bix";
    const std::string stem = ContainsNoCase(ext.c_str(), "bmp") ? "shot" : "save";
    for (int32_t n = 1;; ++n) {
        std::string name = stem + std::to_string(n) + "." + ext;
        if (!PlatFileExists(name.c_str()) || n >= 99999) return name;
    }
}

const char* RefusePickedName(const char* name, const char* ownExt) {
    if (!name) return "Type a file name.";
    static const char* const kOwnFiles[] = {"HighScore.dat", "HighScore.dat.lock", "bixtalmor.cfg"};
    for (const char* own : kOwnFiles)
        if (EqualNoCase(name, own)) return "That is one of the game's own files.";
    static const char* const kGameKinds[] = {"bix", "bmp", "wav", "flr", "3dd", "dat", "cfg", "lock"};
    const char* dot = std::strrchr(name, '.');
    if (!dot) return nullptr;
    for (const char* kind : kGameKinds)
        if (EqualNoCase(dot + 1, kind) && !(ownExt && EqualNoCase(dot + 1, ownExt)))
            return "That name is for another kind of file.";
    return nullptr;
}

int32_t WaitForYesNo() {
    uint8_t keys[256];
    PlatReadKeyboard(keys);
    ReadPad();
    // The keys, and the controller's yes, no and back buttons.
    KeyWatch yes = {DIK_Y, 0, 0, 0, 0}, no = {DIK_N, 0, 0, 0, 0}, escape = {DIK_ESCAPE, 0, 0, 0, 0};
    KeyWatch padYes = {0, 0, 0, 0, ACT_YES}, padNo = {0, 0, 0, 0, ACT_NO}, padBack = {0, 0, 0, 0, ACT_BACK};
    KeyWatch* watches[] = {&yes, &no, &escape, &padYes, &padNo, &padBack};
    for (KeyWatch* k : watches) k->held = WatchDown(k, keys);
    int32_t answer = 0;
    for (;;) {
        PlatReadKeyboard(keys);
        ReadPad();
        if (PlatQuitRequested()) break;
        const uint32_t now = PlatTicks();
        if (KeyFires(&yes, keys, now) | KeyFires(&padYes, keys, now)) {
            answer = 1;
            break;
        }
        if (KeyFires(&no, keys, now) | KeyFires(&escape, keys, now) | KeyFires(&padNo, keys, now) |
            KeyFires(&padBack, keys, now))
            break;
        PlatSleep(kPollMs);
    }
    char typed[256];
    while (PlatReadText(typed, sizeof typed) > 0) {}
    return answer;
}

int32_t ShownFileName(const char* name, char* out, int32_t size) {
    if (!name || !out || size <= 0) return 0;
    const std::string shown = Shown(name);
    if (shown.size() >= static_cast<size_t>(size)) return 0;
    std::memcpy(out, shown.c_str(), shown.size() + 1);
    return 1;
}

void ReportFailedWrite(const char* file, const char* reason) {
    std::string text = std::string("Unable to write ") + (file ? file : "the file");
    if (reason && *reason) text += std::string(": ") + reason;
    PlatMessageBox((text + ".").c_str());
}

const char* FileDialogTitle(int32_t save, const char* description, const char* defaultExt) {
    if (!save) return "Load Game";
    if (ContainsNoCase(description, "bitmap") || (defaultExt && ContainsNoCase(defaultExt, "bmp")))
        return "Save Screenshot";
    return "Save Game";
}

int32_t MatchFilePattern(const char* name, const char* pattern) {
    if (!name || !pattern) return 0;
    return MatchFrom(name, pattern);
}

int32_t CheckDialogFileName(const char* name) {
    if (!name || !*name) return FILE_NAME_EMPTY;
    if (std::strlen(name) > FILE_NAME_MAX_BYTES) return FILE_NAME_TOO_LONG;
    if (name[0] == '.') return FILE_NAME_NOT_PLAIN;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c)
        if (*c == '/' || *c == '\\' || *c < 0x20 || *c == 0x7F) return FILE_NAME_NOT_PLAIN;
    return FILE_NAME_OK;
}

void DropDefaultExtension(std::string* line, const char* ext) {
    if (!ext || !*ext) return;
    const std::string tail = std::string(".") + ext;
    if (line->size() > tail.size() && line->compare(line->size() - tail.size(), tail.size(), tail) == 0 &&
        line->find('.') == line->size() - tail.size())
        line->resize(line->size() - tail.size());
}

int32_t AddDefaultExtension(const char* name, const char* ext, char* out, int32_t size) {
    if (!name || !out || size <= 0) return 0;
    std::string full(name);
    if (ext && *ext && !std::strchr(name, '.')) full += std::string(".") + ext;
    if (full.size() >= static_cast<size_t>(size)) return 0;
    std::memcpy(out, full.c_str(), full.size() + 1);
    return 1;
}

void DrawFileDialogPreview(Surface* frame, int32_t save, const char* description, const char* const* files,
                           int32_t count, int32_t selected, const char* line, const char* notice) {
    if (!frame) return;
    Picker p;
    p.grid = -1;
    p.pad = 0;
    p.save = save;
    p.title = FileDialogTitle(save, description, save ? "bix" : nullptr);
    p.description = description;
    for (int32_t i = 0; i < count; ++i) p.files.push_back(files[i]);
    p.all = p.files.size();
    p.selected = selected;
    p.top = 0;
    p.line = line ? line : "";
    p.lineSelected = 0;
    p.notice = notice ? notice : "";
    ShowSelected(&p);
    if (line) p.line = line, p.lineSelected = 0;
    Surface* under = CreateOffscreenSurface(frame->width, frame->height, SURF_SYSTEM_MEMORY);
    if (!under) return;
    Blt(under, nullptr, frame, nullptr);
    DrawPicker(frame, under, p);
    ReleaseSurface(under);
}

int32_t RunFileDialog(int32_t save, const char* description, const char* pattern, const char* defaultExt,
                      char* fileName, int32_t size) {
    if (!fileName || size <= 0) return 0;

    Picker p;
    p.save = save;
    p.grid = -1;
    p.pad = PollController();
    p.title = FileDialogTitle(save, description, defaultExt);
    p.description = description;
    int32_t newest = -1;
    p.files = ListFiles(pattern, &newest, &p.all);
    p.selected = -1;
    p.top = 0;
    p.line = std::string(fileName, strnlen(fileName, static_cast<size_t>(size)));
    if (p.line.size() > kLineLimit) p.line.resize(kLineLimit);
    p.lineSelected = 0;
    // With a controller plugged in, a save starts on a free name, so that
    // the confirm button alone saves; a key typed replaces it.
    if (save && p.line.empty() && p.pad) {
        p.line = FreeFileName(defaultExt);
        p.lineSelected = 1;
    }
    // Loading starts on the newest game, so that Enter loads it.
    if (!save && newest >= 0) {
        p.selected = newest;
        ShowSelected(&p);
    }
    p.notice.clear();

    // The picture under the box, to draw over and to put back.
    Surface* saved = CopyOfScreen();
    Surface* frame = gPrimarySurface ? CreateScreenSurface() : nullptr;

    uint8_t keys[256];
    PlatReadKeyboard(keys);
    ReadPad();
    KeyWatch enter = {DIK_RETURN, 0, 0, 0, 0}, padEnter = {DIK_NUMPADENTER, 0, 0, 0, 0};
    KeyWatch escape = {DIK_ESCAPE, 0, 0, 0, 0}, up = {DIK_UP, 1, 0, 0, 0}, down = {DIK_DOWN, 1, 0, 0, 0};
    KeyWatch back = {DIK_BACK, 1, 0, 0, 0}, left = {DIK_LEFT, 0, 0, 0, 0}, right = {DIK_RIGHT, 0, 0, 0, 0};
    // The controller: its confirm and back buttons, and the cross or the
    // stick to choose.
    KeyWatch padOk = {0, 0, 0, 0, ACT_CONFIRM}, padCancel = {0, 0, 0, 0, ACT_BACK};
    KeyWatch padUp = {0, 1, 0, 0, ACT_UP}, padDown = {0, 1, 0, 0, ACT_DOWN};
    // The letter grid: left and right, X to show or leave it, B to delete,
    // START to confirm while A types.
    KeyWatch padLeft = {0, 1, 0, 0, ACT_LEFT}, padRight = {0, 1, 0, 0, ACT_RIGHT};
    KeyWatch padGrid = {0, 0, 0, 0, PadButton(PAD_X)}, padDelete = {0, 1, 0, 0, PadButton(PAD_B)};
    KeyWatch padStart = {0, 0, 0, 0, PadButton(PAD_START)};
    KeyWatch* watches[] = {&enter,   &padEnter, &escape,  &up,        &down,    &back,
                           &left,    &right,    &padOk,   &padCancel, &padUp,   &padDown,
                           &padLeft, &padRight, &padGrid, &padDelete, &padStart};
    // Keys down now were pressed before the picker opened.
    for (KeyWatch* k : watches) k->held = WatchDown(k, keys);
    PlatTextInput(1);
    {
        // Text typed before the picker opened is not part of the name.
        char stale[256];
        while (PlatReadText(stale, sizeof stale) > 0) {}
    }

    int32_t result = 0;
    int32_t dirty = 1;
    uint32_t shownAt = PlatTicks();
    for (;;) {
        PlatReadKeyboard(keys);
        ReadPad();
        if (PlatQuitRequested()) break;
        const uint32_t now = PlatTicks();

        const std::string before = p.line;
        TakeTypedText(&p.line, &p.lineSelected);
        if (p.line != before) {
            p.notice.clear();
            dirty = 1;
        }
        if (KeyFires(&back, keys, now)) {
            p.lineSelected = 0;
            DropLastCharacter(&p.line);
            p.notice.clear();
            dirty = 1;
        }
        // Left or Right leaves the selected name in the line to edit.
        if ((KeyFires(&left, keys, now) | KeyFires(&right, keys, now)) && p.lineSelected) {
            p.lineSelected = 0;
            dirty = 1;
        }
        if (save && KeyFires(&padGrid, keys, now)) {
            // The grid edits the name in the line, as Left and Right do;
            // opened on a name with the picker's own extension, it edits
            // the name before it (the extension comes back when the name is
            // taken), so letters never land after ".bix".
            if (p.grid < 0) DropDefaultExtension(&p.line, defaultExt);
            p.grid = p.grid >= 0 ? -1 : 0;
            p.lineSelected = 0;
            dirty = 1;
        }
        int32_t gridConfirm = 0;
        if (p.grid >= 0) {
            // The grid takes the controller's cross, A and B.
            const int32_t g = p.grid;
            const std::string typed = p.line;
            if (KeyFires(&padUp, keys, now) && g >= kGridColumns) p.grid -= kGridColumns;
            if (KeyFires(&padDown, keys, now) && g + kGridColumns < kGridCount) p.grid += kGridColumns;
            if (KeyFires(&padLeft, keys, now) && g % kGridColumns != 0) p.grid -= 1;
            if (KeyFires(&padRight, keys, now) && g % kGridColumns != kGridColumns - 1 && g + 1 < kGridCount)
                p.grid += 1;
            if (KeyFires(&padOk, keys, now) && p.line.size() < kLineLimit)
                p.line.push_back(kGridLetters[p.grid]);
            if (KeyFires(&padDelete, keys, now)) DropLastCharacter(&p.line);
            gridConfirm = KeyFires(&padStart, keys, now);
            if (p.grid != g || p.line != typed) {
                p.notice.clear();
                dirty = 1;
            }
        }
        const int32_t count = static_cast<int32_t>(p.files.size());
        if ((KeyFires(&up, keys, now) | (p.grid < 0 && KeyFires(&padUp, keys, now))) && count > 0) {
            p.selected = p.selected <= 0 ? 0 : p.selected - 1;
            ShowSelected(&p);
            p.notice.clear();
            dirty = 1;
        }
        if ((KeyFires(&down, keys, now) | (p.grid < 0 && KeyFires(&padDown, keys, now))) && count > 0) {
            p.selected = p.selected < 0 ? 0 : std::min(p.selected + 1, count - 1);
            ShowSelected(&p);
            p.notice.clear();
            dirty = 1;
        }
        if (KeyFires(&escape, keys, now) | KeyFires(&padCancel, keys, now)) break;
        const int32_t confirm = KeyFires(&enter, keys, now) | KeyFires(&padEnter, keys, now) |
                                (p.grid < 0 && KeyFires(&padOk, keys, now)) | gridConfirm;
        if (confirm) {
            // The name goes out only when confirmed; a No leaves fileName as it was.
            std::vector<char> chosen(static_cast<size_t>(size), 0);
            const char* refused = ConfirmName(p, defaultExt, chosen.data(), size);
            p.notice = refused ? refused : "";
            int32_t take = refused == nullptr;
            if (take && save && IsRegularFile(chosen.data())) {
                // An existing file is replaced only when the player says so.
                p.notice = std::string("Replace ") + chosen.data() + "? (Y/N)";
                ShowPicker(frame, saved, p);
                take = WaitForYesNo();
                p.notice.clear();
                PlatReadKeyboard(keys);
                ReadPad();
                for (KeyWatch* k : watches) k->held = WatchDown(k, keys);
                if (PlatQuitRequested()) break;
            }
            if (take) {
                std::memcpy(fileName, chosen.data(), static_cast<size_t>(size));
                result = 1;
                break;
            }
            dirty = 1;
        }

        if (frame && saved && (dirty || PlatTicks() - shownAt >= kRefreshMs)) {
            if (dirty) DrawPicker(frame, saved, p);
            Blt(gPrimarySurface, nullptr, frame, nullptr);
            shownAt = PlatTicks();
            dirty = 0;
        }
        PlatSleep(kPollMs);
    }

    PlatTextInput(0);
    if (saved) Blt(gPrimarySurface, nullptr, saved, nullptr);
    // The Enter or Esc that closed the picker is let go before the game
    // reads its keys again, so that it does not act a second time there.
    while (!PlatQuitRequested() &&
           (((keys[DIK_RETURN] | keys[DIK_NUMPADENTER] | keys[DIK_ESCAPE]) & 0x80) ||
            ActionPadHeld(ACT_CONFIRM) || ActionPadHeld(ACT_BACK) || WatchDown(&padStart, keys))) {
        PlatSleep(kPollMs);
        PlatReadKeyboard(keys);
        ReadPad();
    }

    if (frame) ReleaseSurface(frame);
    if (saved) ReleaseSurface(saved);
    return result;
}
