// The choice of levels on the way to a new game: the official game first,
// then every maze pack found.  A panel over the menu picture; Up and Down
// choose, Enter starts, Esc goes back to the menu.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/bindings.h"
#include "engine/display.h"
#include "engine/filedialog.h"
#include "engine/input.h"
#include "engine/text.h"
#include "frontend/frontend.h"
#include "levels/pack.h"
#include "platform/platform.h"

int32_t gPackChoiceOpen = 0;

namespace {

constexpr int32_t kLeft = 80, kTop = 90, kRight = 560, kBottom = 400;
constexpr int32_t kTextX = kLeft + 16, kTitleY = kTop + 12, kListY = kTop + 40, kRowHeight = 16;
constexpr int32_t kRows = 10;  // packs shown at once
constexpr int32_t kAboutY = kListY + kRows * kRowHeight + 12;
constexpr COLORREF kWhite = 0x00FFFFFF, kYellow = 0x0000FFFF, kGrey = 0x00B0B0B0;
constexpr uint32_t kPollMs = 10;

// The text cut with "..." to fit the panel.
std::string Fit(const std::string& text) {
    const int32_t width = kRight - kTextX - 16;
    if (ScreenTextWidth(text.c_str()) <= width) return text;
    std::string cut = text;
    while (!cut.empty() && ScreenTextWidth((cut + "...").c_str()) > width) cut.pop_back();
    return cut + "...";
}

void DrawChoice(Surface* frame, Surface* under, const std::vector<PackChoiceRow>& rows, int32_t selected,
                int32_t top) {
    Blt(frame, nullptr, under, nullptr);
    FillSurfaceRect(frame, kLeft + 4, kTop + 4, kRight + 4, kBottom + 4, MakeColour(1, 1, 2));
    FillSurfaceRect(frame, kLeft, kTop, kRight, kBottom, MakeColour(27, 21, 8));
    FillSurfaceRect(frame, kLeft + 2, kTop + 2, kRight - 2, kBottom - 2, MakeColour(2, 3, 9));
    DrawScreenText("New game: which mazes?", kTextX, kTitleY, kYellow, frame);
    for (int32_t row = 0; row < kRows; ++row) {
        const int32_t i = top + row;
        if (i >= static_cast<int32_t>(rows.size())) break;
        const int32_t y = kListY + row * kRowHeight;
        if (i == selected)
            FillSurfaceRect(frame, kTextX - 4, y - 2, kRight - 12, y + kRowHeight - 2, MakeColour(6, 10, 22));
        DrawScreenText(Fit(rows[i].title).c_str(), kTextX, y, i == selected ? kYellow : kWhite, frame);
    }
    const PackChoiceRow& chosen = rows[selected];
    DrawScreenText(Fit(chosen.about).c_str(), kTextX, kAboutY, kGrey, frame);
    DrawScreenText(Fit(chosen.description).c_str(), kTextX, kAboutY + kRowHeight, kGrey, frame);
    DrawScreenText("Enter: play   Esc: back   Up/Down: choose", kTextX, kBottom - 22, kGrey, frame);
}

}  // namespace

std::vector<PackChoiceRow> PackChoiceRows(const std::vector<PackEntry>& packs) {
    std::vector<PackChoiceRow> rows;
    rows.push_back({"The official game", "30 levels in 10 worlds", "The mazes of Bix Talmor."});
    for (const PackEntry& p : packs) {
        std::string about = std::to_string(p.levels) + (p.levels == 1 ? " level" : " levels");
        if (!p.author.empty()) about += ", by " + p.author;
        rows.push_back({p.title, about, p.description});
    }
    return rows;
}

int32_t ChoosePack(const std::vector<PackEntry>& packs, int32_t first) {
    const std::vector<PackChoiceRow> rows = PackChoiceRows(packs);
    const int32_t count = static_cast<int32_t>(rows.size());
    int32_t selected = std::clamp(first, 0, count - 1), top = 0;

    Surface* under = CopyOfScreen();
    Surface* frame = gPrimarySurface ? CreateScreenSurface() : nullptr;
    // The page reads the player's bindings, keyboard and controller alike;
    // Esc always leaves and the numeric pad's Enter also chooses.  What is
    // held as the page opens (the Enter of NEW GAME) acts only once let go.
    enum { kUp, kDown, kBack, kChoose, kEdges };
    const auto down = [](int32_t edge) -> int32_t {
        switch (edge) {
        case kUp:
            return ActionHeld(ACT_UP);
        case kDown:
            return ActionHeld(ACT_DOWN);
        case kBack:
            return ActionHeld(ACT_BACK) || gKeyState[DIK_ESCAPE];
        default:
            return ActionHeld(ACT_CONFIRM) || gKeyState[DIK_NUMPADENTER];
        }
    };
    ReadControls();
    int32_t held[kEdges];
    for (int32_t e = 0; e < kEdges; ++e) held[e] = down(e);
    auto pressed = [&](int32_t edge) {
        const int32_t now = down(edge);
        const int32_t fires = now && !held[edge];
        held[edge] = now;
        return fires;
    };
    int32_t result = -1, dirty = 1;
    gPackChoiceOpen = 1;
    for (;;) {
        ReadControls();
        if (PlatQuitRequested()) break;
        if (pressed(kUp) && selected > 0) --selected, dirty = 1;
        if (pressed(kDown) && selected < count - 1) ++selected, dirty = 1;
        if (pressed(kBack)) break;
        if (pressed(kChoose)) {
            result = selected;
            break;
        }
        if (selected < top) top = selected;
        if (selected >= top + kRows) top = selected - kRows + 1;
        if (frame && under && dirty) {
            DrawChoice(frame, under, rows, selected, top);
            Blt(gPrimarySurface, nullptr, frame, nullptr);
            dirty = 0;
        }
        PlatSleep(kPollMs);
    }
    gPackChoiceOpen = 0;
    if (under) Blt(gPrimarySurface, nullptr, under, nullptr);
    // The key that closed the page is let go before the game reads its keys.
    while (!PlatQuitRequested() && (down(kBack) || down(kChoose))) {
        PlatSleep(kPollMs);
        ReadControls();
    }
    if (frame) ReleaseSurface(frame);
    if (under) ReleaseSurface(under);
    return result;
}
