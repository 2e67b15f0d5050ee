// The card round: the deal, the prizes, the end of a round, the selection
// frame under scripted keys, and the pictures it leaves on the screen, in
// both pixel formats.  The card pictures are made here, one flat colour each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/temp_dir.h"
#include "common/wav_file.h"
#include "engine/bitmap.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/text.h"
#include "gameplay/cards.h"
#include "levels/pack.h"
#include "platform/headless/headless.h"
#include "state/globals.h"

namespace {

uint16_t PixelAt(Surface* s, int32_t x, int32_t y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

class CardTest : public ::testing::TestWithParam<PlatPixelFormat> {
protected:
    std::filesystem::path dir_;
    uint16_t back_ = 0, frame_ = 0, faces_[CARD_VALUES] = {};

    void SetUp() override {
        HeadlessReset();
        HeadlessSetPixelFormat(GetParam());
        ASSERT_EQ(OpenDisplay(640, 480, 16), 1);
        ASSERT_EQ(InitSound(), 1);
        InitInput();
        InitKeyboard();
        gSoundOn = 1;
        gScore = 0;
        gLives = 3;
        gUpKeyDelay = gDownKeyDelay = gLeftKeyDelay = gRightKeyDelay = 0;

        back_ = MakeColour(0, 0, 20);
        frame_ = MakeColour(31, 31, 0);
        for (int32_t v = 0; v < CARD_VALUES; ++v) faces_[v] = MakeColour(4 + 4 * v, 10, 31 - 4 * v);
        MakeFlatImage(&gCardBackImage, CARD_WIDTH, CARD_HEIGHT, back_);
        for (int32_t v = 0; v < CARD_VALUES; ++v)
            MakeFlatImage(&gCardImages[v], CARD_WIDTH, CARD_HEIGHT, faces_[v]);
        MakeFrameImage();

        dir_ = testutil::MakeTempDir("bix_cards_");
        ASSERT_FALSE(dir_.empty());
        const std::string music = (dir_ / "card.wav").string();
        const std::string fx = (dir_ / "cardfx.wav").string();
        ASSERT_EQ(testutil::WriteTestWav(music, 1103, 11025), 1);
        ASSERT_EQ(testutil::WriteTestWav(fx, 1103, 11025), 1);
        gSndCard = LoadWav(music.c_str(), 0);
        gSndCardFX = LoadWav(fx.c_str(), 0);
        ASSERT_GE(gSndCard, 0);
        ASSERT_GE(gSndCardFX, 0);
    }

    void TearDown() override {
        DestroyBitmapImage(&gCardBackImage);
        for (BitmapImage& im : gCardImages) DestroyBitmapImage(&im);
        DestroyBitmapImage(&gCardSelImage);
        ShutdownSound();
        gSndCard = gSndCardFX = -1;
        CloseDisplay();
        HeadlessReset();
        testutil::RemoveTempDir(dir_);
    }

    static void MakeFlatImage(BitmapImage* im, int32_t w, int32_t h, uint16_t colour) {
        ASSERT_EQ(CreateBitmapImage(im, 0, 0, w, h, 1), 1);
        for (int32_t i = 0; i < w * h; ++i) im->pixels[i] = colour;
        im->attr |= IMAGE_LOADED;
    }

    // A 112x142 ring 4 pixels wide, black (see-through) inside.
    void MakeFrameImage() {
        ASSERT_EQ(CreateBitmapImage(&gCardSelImage, 0, 0, 112, 142, 1), 1);
        for (int32_t y = 0; y < 142; ++y)
            for (int32_t x = 0; x < 112; ++x)
                if (x < 4 || x >= 108 || y < 4 || y >= 138) gCardSelImage.pixels[y * 112 + x] = frame_;
        gCardSelImage.attr |= IMAGE_LOADED;
    }

    // Places 2i and 2i + 1 hold value i: neighbours in a row are pairs.
    static void LayPairsSideBySide() {
        for (int32_t i = 0; i < CARD_PLACES; ++i) gCardValue[i] = i / 2;
    }

    static uint16_t CardCentre(Surface* s, int32_t place) {
        return PixelAt(s, CardLeft(place) + CARD_WIDTH / 2, CardTop(place) + CARD_HEIGHT / 2);
    }

    // Key script built forward from now (+ delay): each key is held 40 ms,
    // and the next one comes `gap` ms after it.
    struct Script {
        uint32_t t;
        explicit Script(uint32_t delay = 20) : t(HeadlessNow() + delay) {}
        Script& Key(int32_t dik, uint32_t gap) {
            HeadlessScriptTap(t, dik, 40);
            t += gap;
            return *this;
        }
    };
    static constexpr uint32_t kMove = 300;   // after an arrow
    static constexpr uint32_t kTurn = 3500;  // after a first pick or a found pair
    static constexpr uint32_t kMiss = 7500;  // after a mismatched second pick
};

// --- the deal ------------------------------------------------------------------

TEST_P(CardTest, DealFromProgramStartFollowsTheFixedSequence) {
    gRandomState = 1;
    DealCards();
    const int32_t first[CARD_PLACES] = {5, 3, 4, 3, 1, 0, 2, 4, 2, 5, 1, 0};
    for (int32_t i = 0; i < CARD_PLACES; ++i) EXPECT_EQ(gCardValue[i], first[i]) << "place " << i;
    EXPECT_EQ(gRandomState, 10044473u);  // 24 draws
    // The next round goes on from there.
    DealCards();
    const int32_t second[CARD_PLACES] = {5, 5, 2, 4, 0, 4, 3, 3, 1, 1, 0, 2};
    for (int32_t i = 0; i < CARD_PLACES; ++i) EXPECT_EQ(gCardValue[i], second[i]) << "place " << i;
}

TEST_P(CardTest, EveryDealHoldsTwoOfEachValueAndStartsClean) {
    gRandomState = 987654321u;
    for (int32_t round = 0; round < 20; ++round) {
        // Left-overs of an earlier round.
        gCardCursor = 7;
        gCardPairs = 4;
        gCardMisses = 2;
        gCardDone = 1;
        gCardPicks = 1;
        for (int32_t& f : gCardFaceUp) f = 1;
        DealCards();
        int32_t count[8] = {};
        for (int32_t i = 0; i < CARD_PLACES; ++i) {
            ASSERT_GE(gCardValue[i], 0);
            ASSERT_LT(gCardValue[i], CARD_VALUES);
            ++count[gCardValue[i]];
            EXPECT_EQ(gCardFaceUp[i], 0);
        }
        for (int32_t v = 0; v < CARD_VALUES; ++v) EXPECT_EQ(count[v], 2) << "value " << v;
        EXPECT_EQ(gCardCursor, 0);
        EXPECT_EQ(gCardPairs, 0);
        EXPECT_EQ(gCardMisses, 0);
        EXPECT_EQ(gCardDone, 0);
        EXPECT_EQ(gCardPicks, 0);
    }
}

TEST_P(CardTest, DealDrawsTheFaceDownTableIntoTheBackBuffer) {
    BltColorFill(gBackSurface, MakeColour(9, 9, 9));
    DealCards();
    EXPECT_EQ(gCardSelImage.x, 34);
    EXPECT_EQ(gCardSelImage.y, 19);
    for (int32_t i = 0; i < CARD_PLACES; ++i) {
        EXPECT_EQ(PixelAt(gBackSurface, CardLeft(i), CardTop(i)), back_);
        EXPECT_EQ(PixelAt(gBackSurface, CardLeft(i) + 99, CardTop(i) + 129), back_);
    }
    EXPECT_EQ(PixelAt(gBackSurface, 160, 100), 0);  // between places 0 and 1
    EXPECT_EQ(PixelAt(gBackSurface, 639, 479), 0);
    EXPECT_EQ(PixelAt(gBackSurface, 34, 19), frame_);
    EXPECT_EQ(PixelAt(gBackSurface, 34 + 111, 19 + 141), frame_);
    EXPECT_EQ(gBackBufferPixels, nullptr);  // unlocked again
}

// --- prizes and the end of a round ----------------------------------------------

struct PrizeCase {
    int32_t value;
    int32_t livesBefore;
    int32_t points;
    int32_t livesAfter;
    const char* shown;  // the side panel's prize
};

TEST_P(CardTest, EachPairPaysItsPrize) {
    const PrizeCase cases[] = {
        {0, 3, 5, 3, "+5"},   {1, 3, 10, 3, "+10"},   {2, 3, 0, 4, "1UP"},  {2, 5, 0, 6, "1UP"},
        {2, 6, 0, 6, "FULL"}, {3, 3, 100, 3, "+100"}, {4, 3, 50, 3, "+50"}, {5, 3, 25, 3, "+25"},
    };
    for (const PrizeCase& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value) + ", lives " + std::to_string(c.livesBefore));
        DealCards();
        // The pair lies on places 2 and 9, the rest holds other values.
        for (int32_t i = 0; i < CARD_PLACES; ++i) gCardValue[i] = (c.value + 1 + i % 5) % CARD_VALUES;
        gCardValue[2] = gCardValue[9] = c.value;
        gScore = 1000;
        gLives = c.livesBefore;
        EXPECT_EQ(TurnCard(2), 0);
        EXPECT_EQ(gCardPicks, 1);
        EXPECT_EQ(gScore, 1000);  // nothing before the second pick
        EXPECT_STREQ(CardPrizeText(), "");
        EXPECT_EQ(TurnCard(9), 0);
        EXPECT_STREQ(CardPrizeText(), c.shown);
        EXPECT_LE(ScreenTextWidth(CardPrizeText()), CARD_PANEL_PRIZE_WIDTH) << "wider than its box";
        EXPECT_EQ(gCardPointsWon, c.points);
        EXPECT_EQ(gCardLivesWon, c.livesAfter - c.livesBefore);
        EXPECT_EQ(gScore, 1000 + c.points);
        EXPECT_EQ(gLives, c.livesAfter);
        EXPECT_EQ(gCardPairs, 1);
        EXPECT_EQ(gCardMisses, 0);
        EXPECT_EQ(gCardPicks, 0);
        EXPECT_EQ(gCardFaceUp[2], 1);
        EXPECT_EQ(gCardFaceUp[9], 1);
    }
}

// A prize near the top of the score's range stops there instead of wrapping.
TEST_P(CardTest, PrizesStopAtTheHighestScore) {
    const int32_t kPoints[][2] = {{0, 5}, {1, 10}, {3, 100}, {4, 50}, {5, 25}};
    for (const auto& prize : kPoints) {
        for (int32_t start : {INT32_MAX - 100, INT32_MAX - 7, INT32_MAX}) {
            SCOPED_TRACE("value " + std::to_string(prize[0]) + ", score " + std::to_string(start));
            gScore = start;
            PayCardPrize(prize[0]);
            EXPECT_EQ(int64_t{gScore}, std::min<int64_t>(INT32_MAX, int64_t{start} + prize[1]));
        }
    }
}

TEST_P(CardTest, SixPairsEndTheRoundWith190PointsAndOneLife) {
    DealCards();
    LayPairsSideBySide();
    gLives = 3;
    for (int32_t pair = 0; pair < CARD_VALUES; ++pair) {
        EXPECT_EQ(TurnCard(2 * pair), 0);
        EXPECT_EQ(TurnCard(2 * pair + 1), pair == CARD_VALUES - 1 ? 1 : 0) << "pair " << pair;
    }
    EXPECT_EQ(gCardDone, 1);
    EXPECT_EQ(gCardPairs, 6);
    EXPECT_EQ(gScore, 190);
    EXPECT_EQ(gLives, 4);
}

TEST(CardResult, SaysWhatTheRoundWon) {
    const struct {
        int32_t pairs, points, lives;
        const char* text;
    } kCases[] = {
        {0, 0, 0, "Round over: 0 pairs, 0 points and 0 lives won."},
        {1, 5, 0, "Round over: 1 pair, 5 points and 0 lives won."},
        {1, 0, 1, "Round over: 1 pair, 0 points and 1 life won."},
        {6, 190, 1, "Round over: 6 pairs, 190 points and 1 life won."},
    };
    for (const auto& c : kCases) {
        gCardPairs = c.pairs;
        gCardPointsWon = c.points;
        gCardLivesWon = c.lives;
        char text[96];
        CardResultText(text, sizeof text);
        EXPECT_STREQ(text, c.text);
        EXPECT_LE(ScreenTextWidth(text), CARD_RESULT_RIGHT - CARD_RESULT_LEFT - 8);
    }
    gCardPairs = gCardPointsWon = gCardLivesWon = 0;
}

TEST_P(CardTest, AMismatchTurnsBothCardsBack) {
    DealCards();
    LayPairsSideBySide();
    DrawCardTable();
    EXPECT_EQ(TurnCard(1), 0);
    EXPECT_EQ(CardCentre(gPrimarySurface, 1), faces_[0]);
    EXPECT_EQ(TurnCard(2), 0);
    EXPECT_EQ(gCardMisses, 1);
    EXPECT_EQ(gCardPairs, 0);
    EXPECT_EQ(gCardFaceUp[1], 0);
    EXPECT_EQ(gCardFaceUp[2], 0);
    EXPECT_EQ(gCardPicks, 0);
    EXPECT_EQ(gScore, 0);
    // Both backs are on the screen again.
    EXPECT_EQ(CardCentre(gPrimarySurface, 1), back_);
    EXPECT_EQ(CardCentre(gPrimarySurface, 2), back_);
}

TEST_P(CardTest, ThirdMismatchEndsTheRoundWithPairsStillHidden) {
    DealCards();
    LayPairsSideBySide();
    gScore = 40;
    const int32_t picks[3][2] = {{1, 2}, {3, 4}, {0, 11}};
    for (int32_t m = 0; m < 3; ++m) {
        EXPECT_EQ(TurnCard(picks[m][0]), 0);
        EXPECT_EQ(TurnCard(picks[m][1]), m == 2 ? 1 : 0) << "miss " << m + 1;
    }
    EXPECT_EQ(gCardDone, 1);
    EXPECT_EQ(gCardMisses, 3);
    EXPECT_EQ(gCardPairs, 0);
    EXPECT_EQ(gScore, 40);
    // The third pair was turned back before the end.
    EXPECT_EQ(gCardFaceUp[0], 0);
    EXPECT_EQ(gCardFaceUp[11], 0);
    EXPECT_EQ(CardCentre(gPrimarySurface, 0), back_);
    EXPECT_EQ(CardCentre(gPrimarySurface, 11), back_);
}

TEST_P(CardTest, AFaceUpCardCannotBePickedAgain) {
    DealCards();
    LayPairsSideBySide();
    EXPECT_EQ(TurnCard(0), 0);
    EXPECT_EQ(TurnCard(0), 0);
    EXPECT_EQ(gCardPicks, 1);
    EXPECT_EQ(gCardPairs, 0);
    EXPECT_EQ(gCardMisses, 0);
    EXPECT_EQ(TurnCard(-1), 0);
    EXPECT_EQ(TurnCard(12), 0);
    EXPECT_EQ(gCardPicks, 1);
}

// --- the input loop under scripted keys ------------------------------------------

TEST_P(CardTest, ArrowsMoveTheFrameAndStopAtTheEdges) {
    struct Leg {
        int32_t key;
        int32_t presses;
        int32_t cursor;  // after the presses
    };
    // The last press of each leg is against the edge.
    const Leg legs[] = {
        {DIK_RIGHT, 4, 3},
        {DIK_DOWN, 3, 11},
        {DIK_LEFT, 4, 8},
        {DIK_UP, 3, 0},
    };
    DealCards();
    for (const Leg& leg : legs) {
        Script s;
        for (int32_t p = 0; p < leg.presses; ++p) s.Key(leg.key, 600);
        s.Key(DIK_ESCAPE, 0);
        EXPECT_EQ(PlayCardRound(), 0);
        HeadlessAdvance(100);  // Esc is let go
        EXPECT_EQ(gCardCursor, leg.cursor);
        EXPECT_EQ(gCardSelImage.x, CardLeft(leg.cursor) - 6);
        EXPECT_EQ(gCardSelImage.y, CardTop(leg.cursor) - 6);
        // The table on screen has the frame there.
        EXPECT_EQ(PixelAt(gPrimarySurface, gCardSelImage.x, gCardSelImage.y), frame_);
    }
}

TEST_P(CardTest, AnArrowAgainstTheEdgeHidesTheArrowsAfterIt) {
    struct Case {
        int32_t cursor;
        int32_t edgeKey;   // pressed against the edge, and tested first
        int32_t otherKey;  // would move the frame if it were looked at
    };
    const Case cases[] = {
        {0, DIK_UP, DIK_RIGHT},
        {3, DIK_UP, DIK_LEFT},
        {8, DIK_DOWN, DIK_RIGHT},
        {4, DIK_LEFT, DIK_RIGHT},
    };
    DealCards();
    for (const Case& c : cases) {
        SCOPED_TRACE("cursor " + std::to_string(c.cursor));
        gCardCursor = c.cursor;
        gCardSelImage.x = CardLeft(c.cursor) - 6;
        gCardSelImage.y = CardTop(c.cursor) - 6;
        const uint32_t t = HeadlessNow() + 10;
        HeadlessScriptKey(t, c.edgeKey, 1);
        HeadlessScriptKey(t, c.otherKey, 1);
        HeadlessScriptTap(t + 500, DIK_ESCAPE, 40);
        EXPECT_EQ(PlayCardRound(), 0);
        EXPECT_EQ(gCardCursor, c.cursor);
        EXPECT_EQ(gCardSelImage.x, CardLeft(c.cursor) - 6);
        HeadlessClearKeys();
        HeadlessAdvance(100);
    }
}

TEST_P(CardTest, AHeldArrowRepeatsEveryFourteenPasses) {
    DealCards();
    // 700 ms of Right is about 23 passes of 30 ms: moves at the first and the
    // fifteenth, not yet at the twenty-ninth.
    const uint32_t t = HeadlessNow() + 10;
    HeadlessScriptKey(t, DIK_RIGHT, 1);
    HeadlessScriptKey(t + 700, DIK_RIGHT, 0);
    HeadlessScriptTap(t + 800, DIK_ESCAPE, 40);
    EXPECT_EQ(PlayCardRound(), 0);
    EXPECT_EQ(gCardCursor, 2);
}

TEST_P(CardTest, EnterTurnsTheCardUnderTheFrameOnlyOnce) {
    DealCards();
    LayPairsSideBySide();
    Script s;
    s.Key(DIK_RIGHT, kMove).Key(DIK_RETURN, kTurn).Key(DIK_RETURN, kTurn).Key(DIK_ESCAPE, 0);
    EXPECT_EQ(PlayCardRound(), 0);
    EXPECT_EQ(gCardFaceUp[1], 1);
    EXPECT_EQ(gCardPicks, 1);
    EXPECT_EQ(gCardMisses, 0);
    EXPECT_EQ(gCardPairs, 0);
    EXPECT_EQ(CardCentre(gPrimarySurface, 1), faces_[0]);
    EXPECT_EQ(CardCentre(gPrimarySurface, 0), back_);
    // The round's music loops while it is played.
    EXPECT_EQ(GetSoundStatus(gSndCard), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_P(CardTest, FindingEveryPairByKeysEndsTheRound) {
    DealCards();
    LayPairsSideBySide();
    gLives = 5;
    Script s;
    // Along the top row, back along the middle row, along the bottom row.
    const int32_t rowKeys[3] = {DIK_RIGHT, DIK_LEFT, DIK_RIGHT};
    for (int32_t row = 0; row < 3; ++row) {
        if (row > 0) s.Key(DIK_DOWN, kMove);
        for (int32_t col = 0; col < 4; ++col) {
            if (col > 0) s.Key(rowKeys[row], kMove);
            s.Key(DIK_RETURN, kTurn);
        }
    }
    s.Key(DIK_ESCAPE, 0);  // never reached
    EXPECT_EQ(PlayCardRound(), 1);
    EXPECT_EQ(gCardPairs, 6);
    EXPECT_EQ(gCardDone, 1);
    EXPECT_EQ(gScore, 190);
    EXPECT_EQ(gLives, 6);
    EXPECT_EQ(gCardCursor, 11);
}

TEST_P(CardTest, ThreeMissesByKeysEndTheRound) {
    DealCards();
    LayPairsSideBySide();
    Script s;
    // Places 1 and 2 hold different values; pick them three times.
    s.Key(DIK_RIGHT, kMove).Key(DIK_RETURN, kTurn).Key(DIK_RIGHT, kMove).Key(DIK_RETURN, kMiss);
    s.Key(DIK_RETURN, kTurn).Key(DIK_LEFT, kMove).Key(DIK_RETURN, kMiss);
    s.Key(DIK_RETURN, kTurn).Key(DIK_RIGHT, kMove).Key(DIK_RETURN, kMiss);
    s.Key(DIK_ESCAPE, 0);  // never reached
    EXPECT_EQ(PlayCardRound(), 1);
    EXPECT_EQ(gCardMisses, 3);
    EXPECT_EQ(gCardPairs, 0);
    EXPECT_EQ(gScore, 0);
}

// --- the whole round ----------------------------------------------------------------

TEST_P(CardTest, EscRightAfterTheDealChangesNothingAndRestoresTheScreen) {
    const uint16_t game = MakeColour(3, 17, 5);
    BltColorFill(gPrimarySurface, game);
    gScore = 77;
    gLives = 2;
    HeadlessScriptKey(HeadlessNow(), DIK_ESCAPE, 1);
    HeadlessScriptKey(HeadlessNow() + 3000, DIK_ESCAPE, 0);
    EXPECT_EQ(CardBonusRound(), 0);
    EXPECT_EQ(gScore, 77);
    EXPECT_EQ(gLives, 2);
    for (Surface* s : {gPrimarySurface, gBackSurface}) {
        EXPECT_EQ(PixelAt(s, 0, 0), game);
        EXPECT_EQ(CardCentre(s, 5), game);
        EXPECT_EQ(PixelAt(s, 639, 479), game);
    }
    EXPECT_EQ(GetSoundStatus(gSndCard), 0);  // stopped at the end
}

TEST_P(CardTest, ClosingTheWindowEndsTheRoundWithinASecond) {
    // Dealt from the program's start: places 0 and 4 hold 5 and 1.  The
    // window is closed while the second of them is turning; the keys begin
    // after the opening wipe.
    gRandomState = 1;
    Script s(1000);
    s.Key(DIK_RETURN, kTurn).Key(DIK_DOWN, kMove).Key(DIK_RETURN, 0);
    const uint32_t closeAt = s.t + 100;
    HeadlessScriptMessage(closeAt, PLAT_MSG_QUIT, 0);
    EXPECT_EQ(CardBonusRound(), 0);
    EXPECT_GE(HeadlessNow(), closeAt);
    EXPECT_LT(HeadlessNow() - closeAt, 1000u);
    EXPECT_EQ(gCardMisses, 1);
}

// The round's result stays on the screen for two seconds once the round is
// over, before the picture of the game comes back.
TEST_P(CardTest, TheResultStaysTwoSecondsAfterTheThirdMiss) {
    struct Seen {
        uint32_t shownAt = 0, goneAt = 0;
        int32_t frames = 0;
    } seen;
    HeadlessSetPresentHook(
        [](void* user) {
            Seen* w = static_cast<Seen*>(user);
            const std::vector<uint16_t>& f = HeadlessLastFrame();
            const uint16_t dark = MakeColour(1, 1, 2);
            int32_t strip = 0, ink = 0;
            for (int32_t y = CARD_RESULT_TOP; y < 480; ++y)
                for (int32_t x = CARD_RESULT_LEFT; x < CARD_RESULT_RIGHT; ++x) {
                    const uint16_t p = f[static_cast<size_t>(y) * 640 + x];
                    strip += p == dark;
                    ink += p != dark && p != 0;
                }
            // The first frame after the result's is the closing wipe's.
            if (w->shownAt && !w->goneAt) w->goneAt = HeadlessNow();
            const bool result = strip > 5000 && ink > 50;
            if (result && !w->shownAt) w->shownAt = HeadlessNow();
            w->frames += result && w->goneAt == 0;
        },
        &seen);
    // Dealt from the program's start: places 0 and 4 hold 5 and 1.
    gRandomState = 1;
    Script s(1000);
    for (int32_t miss = 0; miss < 3; ++miss) {
        if (miss > 0) s.Key(DIK_UP, kMove);
        s.Key(DIK_RETURN, kTurn).Key(DIK_DOWN, kMove).Key(DIK_RETURN, kMiss);
    }
    s.Key(DIK_ESCAPE, 0);  // never reached
    EXPECT_EQ(CardBonusRound(), 1);
    HeadlessSetPresentHook(nullptr, nullptr);
    EXPECT_EQ(gCardMisses, 3);
    ASSERT_NE(seen.shownAt, 0u) << "no result shown";
    EXPECT_EQ(seen.frames, 1);
    ASSERT_NE(seen.goneAt, 0u);
    EXPECT_GE(seen.goneAt - seen.shownAt, static_cast<uint32_t>(CARD_RESULT_MS));
    EXPECT_LT(seen.goneAt - seen.shownAt, static_cast<uint32_t>(CARD_RESULT_MS) + 200u);
}

// A maze pack's level names its world: the round after it is played on
// that world's table.
TEST_P(CardTest, APackLevelsRoundIsPlayedOnItsWorldsTable) {
    testutil::ScopedTempDir temp("bix_card_pack_");
    ASSERT_FALSE(temp.path.empty());
    std::filesystem::current_path(temp.path);
    std::filesystem::create_directory("Bitmaps");
    std::filesystem::copy_file(temp.previous / "Bitmaps/CardTable5.bmp", "Bitmaps/CardTable5.bmp");
    gPackActive = 1;
    gPack.count = 3;
    gPack.world[2] = 5;
    gLevel = 3;
    HeadlessClearMessages();
    HeadlessScriptKey(HeadlessNow(), DIK_ESCAPE, 1);
    HeadlessScriptKey(HeadlessNow() + 3000, DIK_ESCAPE, 0);
    EXPECT_EQ(CardBonusRound(), 0);
    UseOfficialLevels();
    EXPECT_TRUE(HeadlessMessages().empty())
        << HeadlessMessages().front();  // no other world's table asked for
}

// The table picture of the world lies under the cards; a missing one is
// reported and the round is played on black.
TEST_P(CardTest, TheWorldsTablePictureLiesUnderTheCards) {
    testutil::ScopedTempDir temp("bix_card_table_");
    ASSERT_FALSE(temp.path.empty());
    std::filesystem::current_path(temp.path);
    std::filesystem::create_directory("Bitmaps");
    {
        // 640 x 480, 24 bits, one colour: (8, 200, 40).
        std::ofstream f("Bitmaps/CardTable2.bmp", std::ios::binary);
        auto put32 = [&f](uint32_t v) {
            for (int32_t k = 0; k < 4; ++k) f.put(static_cast<char>(v >> (8 * k)));
        };
        const uint32_t size = 640 * 480 * 3;
        f.put('B'), f.put('M'), put32(54 + size), put32(0), put32(54), put32(40), put32(640), put32(480);
        f.put(1), f.put(0), f.put(24), f.put(0);
        put32(0), put32(size), put32(2835), put32(2835), put32(0), put32(0);
        for (uint32_t i = 0; i < 640 * 480; ++i) f.put(40), f.put(static_cast<char>(200)), f.put(8);
    }
    HeadlessClearMessages();
    EXPECT_EQ(LoadCardTable(2), 1);
    DealCards();
    DrawCardTable();
    const uint16_t table = PixelAt(gPrimarySurface, 160, 100);  // between places 0 and 1
    EXPECT_NE(table, 0);
    EXPECT_EQ(PixelAt(gPrimarySurface, 10, 470), table);
    EXPECT_EQ(CardCentre(gPrimarySurface, 0), back_);
    ReleaseCardTable();
    EXPECT_EQ(gCardTableImage.pixels, nullptr);

    EXPECT_EQ(LoadCardTable(3), 0);
    EXPECT_EQ(HeadlessMessages().size(), 1u);
    DrawCardTable();
    EXPECT_EQ(PixelAt(gPrimarySurface, 160, 100), 0);
}

// --- the turning animation -------------------------------------------------------

TEST_P(CardTest, FlipCardLeavesTheWholeFaceOverTheTable) {
    DealCards();
    DrawCardTable();
    const int32_t place = 6;
    const int32_t l = CardLeft(place), t = CardTop(place);
    const int32_t framesBefore = HeadlessFrameCount();
    for (int32_t turn = 0; turn < 2; ++turn) {  // one draw of each direction
        gRandomState = static_cast<uint32_t>(turn);
        FlipCard(l, t, l + CARD_WIDTH, t + CARD_HEIGHT, &gCardImages[4]);
        for (int32_t y : {t, t + 64, t + 129})
            for (int32_t x : {l, l + 50, l + 99})
                EXPECT_EQ(PixelAt(gPrimarySurface, x, y), faces_[4]) << x << "," << y;
        EXPECT_EQ(PixelAt(gPrimarySurface, l - 1, t + 64), 0);
        EXPECT_EQ(CardCentre(gPrimarySurface, place + 1), back_);
        EXPECT_EQ(gCardImages[4].x, 0);
        EXPECT_EQ(gCardImages[4].y, 0);
    }
    // 50 frames one way and 65 the other, each one shown.
    EXPECT_EQ(HeadlessFrameCount() - framesBefore, 115);
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, CardTest, ::testing::Values(PLAT_FORMAT_565, PLAT_FORMAT_555),
                         [](const ::testing::TestParamInfo<PlatPixelFormat>& info) {
                             return info.param == PLAT_FORMAT_555 ? std::string("Format555")
                                                                  : std::string("Format565");
                         });

}  // namespace
