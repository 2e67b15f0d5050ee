// The card memory round: the deal, the input loop, turning cards and the
// prizes.
//
// Every wait of the round sleeps until its deadline on the platform clock,
// and every loop looks at the window's close button: once the player closes
// the window the round skips its animations and pauses and ends at its next
// pass.
#include "gameplay/cards.h"

#include <cstdio>

#include "engine/bindings.h"
#include "engine/display.h"
#include "engine/filedialog.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/text.h"
#include "engine/transitions.h"
#include "engine/waits.h"
#include "levels/pack.h"
#include "platform/platform.h"
#include "state/globals.h"

int32_t gCardValue[CARD_PLACES];
int32_t gCardFaceUp[CARD_PLACES];
int32_t gCardCursor = 0;
int32_t gCardPairs = 0;
int32_t gCardMisses = 0;
int32_t gCardDone = 0;
int32_t gCardPointsWon = 0;
int32_t gCardLivesWon = 0;
int32_t gCardLastPrize = CARD_NO_PRIZE;
int32_t gCardLastPrizePaid = 0;
int32_t gCardShowResult = 0;
BitmapImage gCardTableImage = {};
int32_t gCardPicks = 0;
int32_t gCardFirstValue = 0, gCardFirstPlace = 0;
int32_t gCardSecondValue = 0, gCardSecondPlace = 0;

BitmapImage gCardBackImage, gCardImages[CARD_VALUES], gCardSelImage;
int32_t gSndCard = -1, gSndCardFX = -1;

namespace {

constexpr int32_t kPairsInRound = 6;
constexpr int32_t kMissesInRound = 3;
constexpr uint32_t kPassMs = 30;       // shortest pass of the input loop
constexpr uint32_t kFlipFrameMs = 18;  // shortest frame of the turning card
constexpr uint32_t kShowCardMs = 500;  // a turned card stays this long
constexpr uint32_t kAfterFlipMs = 200;
constexpr int32_t kVerticalFrames = 65;    // unfolding from a band across the middle rows
constexpr int32_t kHorizontalFrames = 50;  // unfolding from a band down the middle columns
constexpr int32_t kKeyRepeatPasses = 14;

constexpr COLORREF kFigureColour = 0xFFFFFF;
constexpr COLORREF kPrizeColour = 0x40D0FF;  // gold

int32_t QuitAsked() { return PlatQuitRequested(); }

// A figure of the side panel, centred under its label.
void DrawPanelText(const char* text, int32_t top, COLORREF colour) {
    DrawScreenText(text, CARD_PANEL_CENTRE - ScreenTextWidth(text) / 2, top, colour, gBackSurface);
}

// The result over the rule's line: a dark strip and the line in gold.
void DrawResult() {
    Surface* s = gBackSurface;
    if (!s || !s->pixels) return;
    FillSurfaceRect(s, CARD_RESULT_LEFT, CARD_RESULT_TOP, CARD_RESULT_RIGHT, s->height, MakeColour(1, 1, 2));
    char line[96];
    CardResultText(line, sizeof line);
    const int32_t centre = (CARD_RESULT_LEFT + CARD_RESULT_RIGHT) / 2;
    DrawScreenText(line, centre - ScreenTextWidth(line) / 2, CARD_RESULT_TOP + 3, kPrizeColour, s);
}

// The side panel's figures (and the result at the end) over the table.
void DrawCardPanel() {
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(kMissesInRound - gCardMisses));
    DrawPanelText(text, CARD_PANEL_MISSES_Y, kFigureColour);
    std::snprintf(text, sizeof text, "%d / %d", static_cast<int>(gCardPairs),
                  static_cast<int>(kPairsInRound));
    DrawPanelText(text, CARD_PANEL_PAIRS_Y, kFigureColour);
    DrawPanelText(CardPrizeText(), CARD_PANEL_PRIZE_Y, kPrizeColour);
    std::snprintf(text, sizeof text, gCardPointsWon ? "+%d" : "%d", static_cast<int>(gCardPointsWon));
    DrawPanelText(text, CARD_PANEL_POINTS_Y, kFigureColour);
    std::snprintf(text, sizeof text, gCardLivesWon ? "+%d" : "%d", static_cast<int>(gCardLivesWon));
    DrawPanelText(text, CARD_PANEL_LIVES_Y, kFigureColour);
    if (gCardShowResult) DrawResult();
}

// The table under the cards: its picture, or black without one.
void DrawTableBackground(uint16_t* pixels) {
    if (gCardTableImage.pixels && gCardTableImage.width == kScreenWidth &&
        gCardTableImage.height == kScreenHeight) {
        gCardTableImage.x = 0;
        gCardTableImage.y = 0;
        DrawBitmapImage(&gCardTableImage, pixels, gBackBufferPitch, 0);
    }
}

// A whole 640x480 picture copied 1:1 (no colour key).
void CopyScreen(Surface* dst, Surface* src) {
    if (dst && src) BltFast(dst, 0, 0, src, nullptr, 0);
}

// Sleeps until ms have passed since start.
void WaitSince(uint32_t start, uint32_t ms) {
    const uint32_t elapsed = PlatTicks() - start;
    if (elapsed < ms) PlatSleep(ms - elapsed);
}

// A pause of the round; none once the window is being closed.
void CardPause(uint32_t ms) {
    if (!QuitAsked()) PlatSleep(ms);
}

int32_t ValidValue(int32_t value) { return value >= 0 && value < CARD_VALUES; }

// Draws image at the place's card position, black skipped.
void DrawCardImage(BitmapImage* image, int32_t place, uint16_t* dest, int32_t pitch) {
    image->x = CardLeft(place);
    image->y = CardTop(place);
    DrawBitmapImage(image, dest, pitch, 1);
}

// The picture the place shows: its face while face up, else the back.
BitmapImage* CardPicture(int32_t place) {
    const int32_t value = gCardValue[place];
    if (gCardFaceUp[place] && ValidValue(value)) return &gCardImages[value];
    return &gCardBackImage;
}

void TurnBack(int32_t place) {
    const int32_t left = CardLeft(place), top = CardTop(place);
    FlipCard(left, top, left + CARD_WIDTH, top + CARD_HEIGHT, &gCardBackImage);
}

// A held arrow moves the frame once, then again every 14th pass.
void StepKeyDelay(int32_t* delay) {
    if (*delay == 0) return;
    if (++*delay > kKeyRepeatPasses) *delay = 0;
}

// The frame moves with the cursor, by whole places.
void MoveCursor(int32_t placeStep, int32_t dx, int32_t dy) {
    gCardCursor += placeStep;
    gCardSelImage.x += dx;
    gCardSelImage.y += dy;
}

// The arrows: the first held one whose delay is 0 decides the pass.  One
// pressed against the edge of the table does nothing and the arrows after it
// are not looked at.
void HandleArrows() {
    if (ActionHeld(ACT_UP) && gUpKeyDelay == 0) {
        if (gCardCursor >= CARD_COLUMNS) {
            MoveCursor(-CARD_COLUMNS, 0, -CARD_STEP_Y);
            gUpKeyDelay = 1;
        }
    } else if (ActionHeld(ACT_DOWN) && gDownKeyDelay == 0) {
        if (gCardCursor < CARD_PLACES - CARD_COLUMNS) {
            MoveCursor(CARD_COLUMNS, 0, CARD_STEP_Y);
            gDownKeyDelay = 1;
        }
    } else if (ActionHeld(ACT_LEFT) && gLeftKeyDelay == 0) {
        if (gCardCursor % CARD_COLUMNS != 0) {
            MoveCursor(-1, -CARD_STEP_X, 0);
            gLeftKeyDelay = 1;
        }
    } else if (ActionHeld(ACT_RIGHT) && gRightKeyDelay == 0 &&
               gCardCursor % CARD_COLUMNS != CARD_COLUMNS - 1) {
        MoveCursor(1, CARD_STEP_X, 0);
        gRightKeyDelay = 1;
    }
}

}  // namespace

int32_t CardLeft(int32_t place) { return (place % CARD_COLUMNS) * CARD_STEP_X + CARD_LEFT; }

int32_t CardTop(int32_t place) { return (place / CARD_COLUMNS) * CARD_STEP_Y + CARD_TOP; }

int32_t CardBonusRound() {
    // The picture on screen comes back when the round is over.
    Surface* kept = CreateOffscreenSurface(kScreenWidth, kScreenHeight, SURF_SYSTEM_MEMORY);
    CopyScreen(kept, gPrimarySurface);

    // The table of the world just played (levels 3, 6, ... end worlds 1, 2, ...;
    // a maze pack's level names its world).
    LoadCardTable(LevelWorld(gLevel) + 1);
    DealCards();
    if (!QuitAsked()) SquareWipe();
    const int32_t result = PlayCardRound();
    if (result) {
        // What the round won, for a moment over the last picture.
        gCardShowResult = 1;
        DrawCardTable();
        CardPause(CARD_RESULT_MS);
        gCardShowResult = 0;
    }
    ReleaseCardTable();

    CopyScreen(gBackSurface, kept);
    StopAllSounds();
    if (!QuitAsked()) SquareWipe();
    if (kept) ReleaseSurface(kept);
    return result;
}

void DealCards() {
    FillSurface(gBackSurface, 0, 0, 0);
    for (int32_t i = 0; i < CARD_PLACES; ++i) {
        gCardValue[i] = CARD_EMPTY;
        gCardFaceUp[i] = 0;
    }
    gCardDone = 0;
    gCardPairs = 0;
    gCardMisses = 0;
    gCardCursor = 0;
    gCardPointsWon = gCardLivesWon = 0;
    gCardLastPrize = CARD_NO_PRIZE;
    gCardLastPrizePaid = 0;
    gCardShowResult = 0;
    gCardPicks = 0;
    gCardFirstValue = gCardFirstPlace = 0;
    gCardSecondValue = gCardSecondPlace = 0;

    // Each value in turn goes twice onto a random empty place.
    for (int32_t value = 0; value < CARD_VALUES; ++value) {
        for (int32_t copy = 0; copy < 2; ++copy) {
            int32_t place;
            do {
                place = Random() % CARD_PLACES;
            } while (gCardValue[place] != CARD_EMPTY);
            gCardValue[place] = value;
        }
    }

    gCardSelImage.x = CARD_FRAME_LEFT;
    gCardSelImage.y = CARD_FRAME_TOP;
    uint16_t* pixels = LockBackBuffer();
    if (pixels) {
        DrawTableBackground(pixels);
        for (int32_t i = 0; i < CARD_PLACES; ++i) DrawCardImage(&gCardBackImage, i, pixels, gBackBufferPitch);
        DrawBitmapImage(&gCardSelImage, pixels, gBackBufferPitch, 1);
    }
    UnlockBackBuffer();
    DrawCardPanel();
}

int32_t PlayCardRound() {
    for (;;) {
        if (QuitAsked()) return 0;
        const uint32_t start = PlatTicks();
        const int32_t music = GetSoundStatus(gSndCard);
        if (!(music & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING))) PlaySoundId(gSndCard, DSBPLAY_LOOPING);

        ReadControls();
        if (ActionHeld(ACT_BACK)) return 0;
        if (ActionHeld(ACT_CONFIRM)) {
            if (gCardFaceUp[gCardCursor]) {
                // Nothing to turn: no drawing and no counting this pass.  It
                // still lasts a pass, so a held Enter does not spin.
                WaitSince(start, kPassMs);
                continue;
            }
            if (TurnCard(gCardCursor)) return 1;
        } else {
            HandleArrows();
        }

        StepKeyDelay(&gUpKeyDelay);
        StepKeyDelay(&gDownKeyDelay);
        StepKeyDelay(&gLeftKeyDelay);
        StepKeyDelay(&gRightKeyDelay);
        DrawCardTable();
        WaitSince(start, kPassMs);
    }
}

int32_t TurnCard(int32_t place) {
    if (place < 0 || place >= CARD_PLACES || gCardFaceUp[place]) return 0;
    const int32_t value = gCardValue[place];
    if (!ValidValue(value)) return 0;

    ++gCardPicks;
    const int32_t left = CardLeft(place), top = CardTop(place);
    FlipCard(left, top, left + CARD_WIDTH, top + CARD_HEIGHT, &gCardImages[value]);
    gCardFaceUp[place] = 1;
    CardPause(kShowCardMs);

    if (gCardPicks == 1) {
        gCardFirstValue = value;
        gCardFirstPlace = place;
        return gCardDone;
    }
    gCardSecondValue = value;
    gCardSecondPlace = place;

    if (gCardFirstValue == gCardSecondValue) {
        if (++gCardPairs >= kPairsInRound) gCardDone = 1;
        PayCardPrize(value);
    } else {
        if (++gCardMisses >= kMissesInRound) gCardDone = 1;
        CardPause(kShowCardMs);
        TurnBack(gCardSecondPlace);
        TurnBack(gCardFirstPlace);
        gCardFaceUp[gCardSecondPlace] = 0;
        gCardFaceUp[gCardFirstPlace] = 0;
    }
    gCardPicks = 0;
    return gCardDone;
}

void PayCardPrize(int32_t value) {
    const int32_t score = gScore, lives = gLives;
    switch (value) {
    case 0:
        AddScore(5);
        break;
    case 1:
        AddScore(10);
        break;
    case 2:
        if (gLives < MAX_LIVES) ++gLives;
        break;
    case 3:
        AddScore(100);
        break;
    case 4:
        AddScore(50);
        break;
    case 5:
        AddScore(25);
        break;
    default:
        break;
    }
    gCardPointsWon += gScore - score;
    gCardLivesWon += gLives - lives;
    gCardLastPrize = value;
    gCardLastPrizePaid = gScore != score || gLives != lives;
}

const char* CardPrizeText() {
    static const char* const kPrizes[CARD_VALUES] = {"+5", "+10", "1UP", "+100", "+50", "+25"};
    if (!ValidValue(gCardLastPrize)) return "";
    if (gCardLastPrize == 2 && !gCardLastPrizePaid) return "FULL";
    return kPrizes[gCardLastPrize];
}

void CardResultText(char* out, int32_t size) {
    if (!out || size <= 0) return;
    const int pairs = gCardPairs, points = gCardPointsWon, lives = gCardLivesWon;
    std::snprintf(out, static_cast<size_t>(size), "Round over: %d pair%s, %d point%s and %d li%s won.", pairs,
                  pairs == 1 ? "" : "s", points, points == 1 ? "" : "s", lives, lives == 1 ? "fe" : "ves");
}

int32_t LoadCardTable(int32_t world) {
    ReleaseCardTable();
    char name[48];
    std::snprintf(name, sizeof name, "Bitmaps\\CardTable%d.bmp", static_cast<int>(world));
    return LoadPicture(&gCardTableImage, name, 0, 0, kScreenWidth, kScreenHeight);
}

void ReleaseCardTable() {
    if (gCardTableImage.pixels) DestroyBitmapImage(&gCardTableImage);
    gCardTableImage = BitmapImage{};
}

void FlipCard(int32_t left, int32_t top, int32_t right, int32_t bottom, BitmapImage* image) {
    // The card's picture, unfolded frame by frame from a band across its middle.
    Surface* card = CreateOffscreenSurface(CARD_WIDTH, CARD_HEIGHT, SURF_SYSTEM_MEMORY);
    int32_t pitch = 0;
    uint16_t* pixels = LockSurface(card, &pitch);
    image->x = 0;
    image->y = 0;
    // Images are drawn unclipped: one larger than a card stays out.
    if (pixels && image->width <= CARD_WIDTH && image->height <= CARD_HEIGHT)
        DrawBitmapImage(image, pixels, pitch, 0);
    UnlockSurface(card);

    CopyScreen(gBackSurface, gPrimarySurface);
    PlaySoundId(gSndCardFX, 0);

    const int32_t vertical = Random() % 2 == 1;
    const int32_t frames = vertical ? kVerticalFrames : kHorizontalFrames;
    const int32_t quarterH = (bottom - top) / 4, quarterW = (right - left) / 4;
    for (int32_t k = 0; k < frames; ++k) {
        const uint32_t start = PlatTicks();
        // Closing the window skips straight to the whole card.
        if (QuitAsked()) k = frames - 1;
        const int32_t s = (2 * k + 2) / 4;
        Rect src, dst;
        if (vertical) {
            src = {0, 64 - k, CARD_WIDTH, 66 + k};
            dst = {left, top + quarterH - s, right, bottom - quarterH + s};
        } else {
            src = {49 - k, 0, 51 + k, CARD_HEIGHT};
            dst = {left + quarterW - s, top, right - quarterW + s, bottom};
        }
        CopyScreen(gBackSurface, gPrimarySurface);
        if (card) Blt(gBackSurface, &dst, card, &src);
        FlipDisplay();
        WaitSince(start, kFlipFrameMs);
    }
    CardPause(kAfterFlipMs);
    if (card) ReleaseSurface(card);
}

void DrawCardTable() {
    FillSurface(gBackSurface, 0, 0, 0);
    uint16_t* pixels = LockBackBuffer();
    if (pixels) {
        DrawTableBackground(pixels);
        for (int32_t i = 0; i < CARD_PLACES; ++i) DrawCardImage(CardPicture(i), i, pixels, gBackBufferPitch);
        DrawBitmapImage(&gCardSelImage, pixels, gBackBufferPitch, 1);
    }
    UnlockBackBuffer();
    DrawCardPanel();
    FlipDisplay();
}
