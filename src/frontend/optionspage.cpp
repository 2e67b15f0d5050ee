// The options page: a panel over the screen with the player's options, his
// keys and his controller's buttons.  Up and Down choose a line, Left and
// Right change a value or choose a column, Confirm switches an option or
// takes a new key or button, Back leaves.  Every change counts at once and
// is kept through gOptionsChanged.
#include <string>

#include "engine/bindings.h"
#include "engine/display.h"
#include "engine/filedialog.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/text.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "state/options.h"

namespace {

// Down to the foot of the screen, over the menu's line of hints.
constexpr int32_t kLeft = 50, kTop = 6, kRight = 592, kBottom = 474;
constexpr int32_t kTextLeft = kLeft + 18;
constexpr int32_t kTitleY = kTop + 11;
constexpr int32_t kListY = kTop + 40;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kValueX = 290;
constexpr int32_t kColumnX[3] = {226, 326, 432};  // first key, second key, button
constexpr int32_t kNoticeY = kBottom - 44;
constexpr int32_t kHintY = kBottom - 24;

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kYellow = 0x0000FFFF;
constexpr COLORREF kGrey = 0x00B0B0B0;
constexpr COLORREF kGreen = 0x0080FF80;

constexpr uint32_t kPollMs = 10;
constexpr uint32_t kRepeatFirstMs = 400;
constexpr uint32_t kRepeatNextMs = 80;
constexpr uint32_t kRefreshMs = 250;
constexpr int32_t kVolumeStep = 10;

// The lines of the page.
enum : int32_t {
    ROW_SCREEN = 0,
    ROW_RATE = 1,
    ROW_MUSIC = 2,
    ROW_EFFECTS = 3,
    ROW_FLASHING = 4,
    ROW_STATUS = 5,
    ROW_FIRST_ACTION = 6,
    ROW_DEFAULTS = ROW_FIRST_ACTION + ACT_COUNT,
    ROW_COUNT = ROW_DEFAULTS + 1,
};

// An action that fires when pressed and, for the arrows, again while held.
struct Press {
    int32_t action;
    int32_t repeats;
    int32_t held;
    uint32_t nextAt;
};

// An action held; -1 stands for the Esc key itself.
int32_t Held(int32_t action) { return action < 0 ? gKeyState[DIK_ESCAPE] != 0 : ActionHeld(action); }

int32_t Fires(Press* p, uint32_t now) {
    if (!Held(p->action)) {
        p->held = 0;
        return 0;
    }
    if (!p->held) {
        p->held = 1;
        p->nextAt = now + kRepeatFirstMs;
        return 1;
    }
    if (p->repeats && static_cast<int32_t>(now - p->nextAt) >= 0) {
        p->nextAt = now + kRepeatNextMs;
        return 1;
    }
    return 0;
}

struct Page {
    int32_t row;
    int32_t column;      // on an action's line: 0 and 1 its keys, 2 its button
    int32_t capturing;   // 1 while the next key or button is taken for the cell
    std::string notice;  // what the last change did
};

std::string OnOff(int32_t on) { return on ? "On" : "Off"; }

int32_t Fullscreen() {
    PlatWindowPlacement p;
    return PlatGetWindowPlacement(&p) && p.fullscreen;
}

std::string KeyName(int32_t key) {
    const char* name = key ? PlatKeyName(key) : nullptr;
    return name ? name : "-";
}

std::string ButtonName(int32_t button) {
    const char* name = PlatPadButtonName(button);
    return name ? name : "-";
}

void DrawRow(Surface* frame, const Page& page, int32_t row) {
    const int32_t y = kListY + row * kRowHeight;
    const int32_t selected = row == page.row;
    if (selected)
        FillSurfaceRect(frame, kTextLeft - 6, y - 2, kRight - 14, y + kRowHeight - 2, MakeColour(6, 10, 22));
    const COLORREF ink = selected ? kYellow : kWhite;
    if (row >= ROW_FIRST_ACTION && row < ROW_DEFAULTS) {
        const int32_t action = row - ROW_FIRST_ACTION;
        const ActionBinding& b = gBindings[action];
        DrawScreenText(ActionLabel(action), kTextLeft, y, ink, frame);
        const std::string cells[3] = {KeyName(b.keys[0]), KeyName(b.keys[1]), ButtonName(b.button)};
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t here = selected && c == page.column;
            std::string text = here && page.capturing ? "?" : cells[c];
            DrawScreenText(text.c_str(), kColumnX[c], y, here ? kYellow : selected ? kWhite : kGrey, frame);
        }
        return;
    }
    std::string label, value;
    switch (row) {
    case ROW_SCREEN:
        label = "Screen";
        value = Fullscreen() ? "Full screen" : "Window";
        break;
    case ROW_RATE:
        label = "Picture rate";
        value = ChosenFrameRate() == FRAME_RATE_DISPLAY   ? std::string("Display")
                : ChosenFrameRate() == FRAME_RATE_CLASSIC ? std::string("Classic")
                                                          : std::to_string(ChosenFrameRate()) + " a second";
        break;
    case ROW_MUSIC:
        label = "Music volume";
        value = std::to_string(gOptions.musicVolume) + " %";
        break;
    case ROW_EFFECTS:
        label = "Effects volume";
        value = std::to_string(gOptions.effectsVolume) + " %";
        break;
    case ROW_FLASHING:
        label = "Reduced flashing";
        value = OnOff(gOptions.reducedFlashing);
        break;
    case ROW_STATUS:
        label = "Score and lives in play";
        value = OnOff(gOptions.showStatus);
        break;
    default:
        label = "Back to the defaults";
        break;
    }
    DrawScreenText(label.c_str(), kTextLeft, y, ink, frame);
    if (!value.empty()) DrawScreenText(value.c_str(), kValueX, y, ink, frame);
}

void DrawPage(Surface* frame, Surface* under, const Page& page) {
    Blt(frame, nullptr, under, nullptr);
    DrawGamePanel(frame, kLeft, kTop, kRight, kBottom, kListY - 8);
    DrawScreenText("Options", kTextLeft, kTitleY, kYellow, frame);
    DrawScreenText("Key", kColumnX[0], kTitleY, kGrey, frame);
    DrawScreenText("Key", kColumnX[1], kTitleY, kGrey, frame);
    DrawScreenText("Button", kColumnX[2], kTitleY, kGrey, frame);
    for (int32_t row = 0; row < ROW_COUNT; ++row) DrawRow(frame, page, row);
    if (!page.notice.empty()) DrawScreenText(page.notice.c_str(), kTextLeft, kNoticeY, kGreen, frame);
    const char* hint = page.capturing
                           ? (page.column == 2 ? "Press a button   Esc: cancel   Delete: none"
                                               : "Press a key   Delete: none   Back button: cancel")
                           : "Up/Down: choose   Left/Right: change   Confirm: set   Back: leave";
    DrawScreenText(hint, kTextLeft, kHintY, kGrey, frame);
}

void Changed() {
    SetPlayerVolumes(gOptions.musicVolume, gOptions.effectsVolume);
    if (gOptionsChanged) gOptionsChanged();
}

// Left (-1) or Right (+1) on a line.
void Change(Page* page, int32_t step) {
    page->notice.clear();
    switch (page->row) {
    case ROW_SCREEN:
        PlatToggleFullscreen();
        break;
    case ROW_RATE:
        // The page names the rate in use, the game's own default included.
        gOptions.frameRate =
            ChosenFrameRate() == FRAME_RATE_CLASSIC ? FRAME_RATE_DISPLAY : FRAME_RATE_CLASSIC;
        break;
    case ROW_MUSIC:
    case ROW_EFFECTS: {
        int32_t& v = page->row == ROW_MUSIC ? gOptions.musicVolume : gOptions.effectsVolume;
        v = v + step * kVolumeStep < 0 ? 0 : v + step * kVolumeStep > 100 ? 100 : v + step * kVolumeStep;
        break;
    }
    case ROW_FLASHING:
        gOptions.reducedFlashing = !gOptions.reducedFlashing;
        break;
    case ROW_STATUS:
        gOptions.showStatus = !gOptions.showStatus;
        break;
    default:
        if (page->row >= ROW_FIRST_ACTION && page->row < ROW_DEFAULTS)
            page->column = (page->column + 3 + step) % 3;
        return;  // choosing a column changes nothing
    }
    Changed();
}

// Confirm on a line.
void Confirm(Page* page) {
    if (page->row >= ROW_FIRST_ACTION && page->row < ROW_DEFAULTS) {
        page->capturing = 1;
        page->notice.clear();
        return;
    }
    if (page->row == ROW_DEFAULTS) {
        ResetBindings();
        const int32_t rate = gOptions.frameRate;
        ResetOptions();
        // A rate the file names is set back to the game's own default there.
        gOptions.frameRate = rate == FRAME_RATE_UNSET ? FRAME_RATE_UNSET : gFrameRateDefault;
        page->notice = "Every key, button and option is back to its default.";
        Changed();
        return;
    }
    Change(page, 1);
}

// 1 while any key or controller button is held.
int32_t AnythingHeld() {
    for (uint8_t k : gKeyState)
        if (k) return 1;
    if (gJoystickAcquired)
        for (uint8_t b : gJoyState.rgbButtons)
            if (b) return 1;
    return 0;
}

// Takes the next key (or button) for the chosen cell: 1 once done or given up.
int32_t Capture(Page* page) {
    const int32_t action = page->row - ROW_FIRST_ACTION;
    if (gKeyState[DIK_DELETE]) {
        if (page->column == 2)
            UnbindButton(action);
        else
            UnbindKey(action, page->column);
        page->notice =
            std::string(ActionLabel(action)) + (page->column == 2 ? ": no button" : ": one key less");
        Changed();
        return 1;
    }
    if (page->column == 2) {
        if (gKeyState[DIK_ESCAPE]) return 1;
        if (!gJoystickAcquired) return 0;
        for (int32_t b = 0; b < PAD_BUTTONS; ++b) {
            if (!gJoyState.rgbButtons[b]) continue;
            int32_t moved = -1;
            BindButton(action, b, &moved);
            page->notice = MovedText(ButtonName(b).c_str(), action, moved);
            Changed();
            return 1;
        }
        return 0;
    }
    if (gJoystickAcquired && gJoyState.rgbButtons[PAD_BACK]) return 1;
    for (int32_t k = 1; k < 256; ++k) {
        if (!gKeyState[k] || !PlatKeyName(k)) continue;
        int32_t moved = -1;
        BindKey(action, page->column, k, &moved);
        page->notice = MovedText(KeyName(k).c_str(), action, moved);
        Changed();
        return 1;
    }
    return 0;
}

}  // namespace

int32_t RunOptionsPage() {
    Surface* under = CopyOfScreen();
    Surface* frame = CreateScreenSurface();
    if (!under || !frame) {
        if (under) ReleaseSurface(under);
        if (frame) ReleaseSurface(frame);
        return 0;
    }

    Page page = {0, 0, 0, {}};
    Press up = {ACT_UP, 1, 0, 0}, down = {ACT_DOWN, 1, 0, 0}, left = {ACT_LEFT, 1, 0, 0};
    Press right = {ACT_RIGHT, 1, 0, 0}, confirm = {ACT_CONFIRM, 0, 0, 0}, back = {ACT_BACK, 0, 0, 0};
    Press escape = {-1, 0, 0, 0};
    Press* presses[] = {&up, &down, &left, &right, &confirm, &back, &escape};
    // What brought the page up is let go first.
    ReadControls();
    for (Press* p : presses) p->held = Held(p->action);

    int32_t dirty = 1, waitRelease = 0;
    uint32_t shownAt = PlatTicks();
    while (!PlatQuitRequested()) {
        ReadControls();
        const uint32_t now = PlatTicks();
        if (page.capturing) {
            // The confirm that asked for a key is let go before one is taken.
            if (waitRelease) {
                waitRelease = AnythingHeld();
            } else if (Capture(&page)) {
                page.capturing = 0;
                dirty = 1;
                ReadControls();
                for (Press* p : presses) p->held = Held(p->action);
            }
        } else {
            // Esc always leaves, whatever Back is bound to.
            if (Fires(&back, now) | Fires(&escape, now)) break;
            if (Fires(&up, now)) page.row = page.row > 0 ? page.row - 1 : 0, dirty = 1;
            if (Fires(&down, now))
                page.row = page.row < ROW_COUNT - 1 ? page.row + 1 : ROW_COUNT - 1, dirty = 1;
            if (Fires(&left, now)) Change(&page, -1), dirty = 1;
            if (Fires(&right, now)) Change(&page, 1), dirty = 1;
            if (Fires(&confirm, now)) {
                Confirm(&page);
                waitRelease = page.capturing;
                dirty = 1;
            }
        }
        if (dirty || now - shownAt >= kRefreshMs) {
            DrawPage(frame, under, page);
            Blt(gPrimarySurface, nullptr, frame, nullptr);
            shownAt = PlatTicks();
            dirty = 0;
        }
        PlatSleep(kPollMs);
    }
    Blt(gPrimarySurface, nullptr, under, nullptr);
    // The Back that closed the page is let go before the game reads it.
    while (!PlatQuitRequested() && (ActionHeld(ACT_BACK) || gKeyState[DIK_ESCAPE])) {
        PlatSleep(kPollMs);
        ReadControls();
    }
    ReleaseSurface(frame);
    ReleaseSurface(under);
    return 1;
}
