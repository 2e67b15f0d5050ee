// The how-to page's key caps as the keys are bound now: a cap whose keys
// were bound anew is painted again with them.
#include <string>

#include "engine/bindings.h"
#include "engine/display.h"
#include "engine/filedialog.h"
#include "engine/text.h"
#include "frontend/frontend.h"
#include "platform/platform.h"

namespace {

// The page's caps, top to bottom: the baseline of the cap's word and the
// actions it stands for.
struct Cap {
    int32_t baseline;
    int32_t actions[4];
    int32_t count;
    const char* joiner;
};

constexpr Cap kCaps[] = {
    {118, {ACT_LEFT, ACT_RIGHT, ACT_UP, ACT_DOWN}, 4, " "},
    {143, {ACT_UP, ACT_DOWN}, 2, " / "},
    {184, {ACT_LEFT, ACT_RIGHT}, 2, " / "},
    {209, {ACT_VIEW}, 1, ""},
    {250, {ACT_BLAST}, 1, ""},
    {275, {ACT_PAUSE}, 1, ""},
    {300, {ACT_SOUND}, 1, ""},
    {325, {ACT_MINIMAP}, 1, ""},
    {350, {ACT_SAVE}, 1, ""},
    {375, {ACT_SCREENSHOT}, 1, ""},
    {400, {ACT_BACK}, 1, ""},
};
constexpr int32_t kCapLeft = 24, kCapRight = 116;

// The shortest name of the action's first key ("ESC" for ESCAPE).
std::string KeyWord(int32_t action) {
    const ActionBinding& b = gBindings[action];
    const int32_t key = b.keys[0] ? b.keys[0] : b.keys[1];
    const char* name = key ? PlatKeyName(key) : nullptr;
    if (!name) return "-";
    std::string word = name;
    if (word == "ESCAPE") return "ESC";
    if (word == "RETURN") return "ENTER";
    return word;
}

// A shorter form for a cap that names several keys.
std::string ShortWord(int32_t action) {
    const std::string word = KeyWord(action);
    if (word == "LEFT") return "LT";
    if (word == "RIGHT") return "RT";
    if (word == "DOWN") return "DN";
    return word.substr(0, 3);
}

int32_t CapChanged(const Cap& cap) {
    for (int32_t i = 0; i < cap.count; ++i) {
        const ActionBinding now = gBindings[cap.actions[i]], was = DefaultBinding(cap.actions[i]);
        if (now.keys[0] != was.keys[0] || now.keys[1] != was.keys[1]) return 1;
    }
    return 0;
}

}  // namespace

void DrawBoundKeys(Surface* page) {
    if (!page) return;
    const uint16_t face = MakeColour(27, 27, 29), edge = MakeColour(17, 18, 20);
    for (const Cap& cap : kCaps) {
        if (!CapChanged(cap)) continue;  // the picture's own word stays
        std::string text;
        for (int32_t i = 0; i < cap.count; ++i) {
            if (i) text += cap.joiner;
            text += KeyWord(cap.actions[i]);
        }
        // Too long for the cap: the first letters of each.
        if (ScreenTextWidth(text.c_str()) > kCapRight - kCapLeft - 6) {
            text.clear();
            for (int32_t i = 0; i < cap.count; ++i) {
                if (i) text += ' ';
                text += ShortWord(cap.actions[i]);
            }
        }
        FillSurfaceRect(page, kCapLeft + 1, cap.baseline - 14, kCapRight - 1, cap.baseline + 2, face);
        FillSurfaceRect(page, kCapLeft + 1, cap.baseline + 2, kCapRight - 1, cap.baseline + 5, edge);
        const int32_t x = (kCapLeft + kCapRight - ScreenTextWidth(text.c_str())) / 2;
        DrawScreenText(text.c_str(), x, cap.baseline - 12, 0x00302010, page);
    }
}
