// The high-score table: three scores with a three-glyph name each, kept in
// "HighScore.dat" (a maze pack's own table in "HighScore-NAME.dat") in the folder the game started in, best first.
//
// After every game a score that beats one of the three takes its place:
// the player picks the name on a grid of the 48 glyphs.  Then the table is
// shown for six seconds.
//
// The file is replaced as a whole (written beside it, then moved over it),
// so a crash never leaves half a table; when it is a symbolic link, the
// link's target is replaced.  A missing file is created empty.  The whole
// records a file holds are the table: a short file leaves the rest empty
// and bytes past the three records are ignored.  A file that exists but
// cannot be read is left exactly as it is: no name is asked for and the
// table shown is empty.  A record with a negative score can only come from
// damage: it is dropped when the file is read.
//
// Two games may end at once in one folder: the new entry is merged into
// the table as the file holds it at that moment, under a lock beside it.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/bindings.h"
#include "engine/bitmap.h"
#include "engine/bob.h"
#include "engine/bytes.h"
#include "engine/display.h"
#include "engine/filedialog.h"
#include "engine/input.h"
#include "engine/transitions.h"
#include "frontend/frontend.h"
#include "gameplay/levelsetup.h"
#include "levels/pack.h"
#include "platform/platform.h"
#include "state/globals.h"

HighScoreEntry gHighScores[HIGH_SCORE_COUNT];
int32_t gHighScoreRank = 0;
int32_t gNameCursor = 0;
int32_t gNameSlots[3] = {NAME_SLOT_EMPTY, NAME_SLOT_EMPTY, NAME_SLOT_EMPTY};
uint32_t gHighScoreLockWaitMs = 3000;
BitmapImage gHighScoreImage, gEnterImage, gLetterSelImage;

namespace {

constexpr int32_t kGridColumns = 12;
constexpr int32_t kGridPitch = 52;
constexpr int32_t kGridLeft = 18, kGridTop = 215;
constexpr int32_t kFrameLeft = 14, kFrameTop = 211;  // the letter frame, 4 pixels outside the glyph
constexpr int32_t kNameLeft = 220, kNameStep = 80, kNameTop = 120;
constexpr int32_t kTableScoreLeft = 370, kTableNameLeft = 60;
constexpr int32_t kTableTop = 195, kTableRowStep = 90, kGlyphStep = 32;

constexpr uint32_t kPassMs = 30;        // shortest pass of the name entry
constexpr uint32_t kNameDoneMs = 1000;  // the finished name stays this long
constexpr uint32_t kTableShownMs = 6000;
constexpr uint32_t kSleepSliceMs = 50;
constexpr int32_t kArrowRepeatPasses = 14;
constexpr int32_t kEnterRepeatPasses = 19;

// Sleeps ms in slices; ends early once the window is being closed.
void SleepUnlessQuit(uint32_t ms) {
    const uint32_t start = PlatTicks();
    for (;;) {
        if (PlatQuitRequested()) return;
        const uint32_t elapsed = PlatTicks() - start;
        if (elapsed >= ms) return;
        const uint32_t left = ms - elapsed;
        PlatSleep(left < kSleepSliceMs ? left : kSleepSliceMs);
    }
}

// The wipe, left out once the window is being closed.
void Wipe() {
    if (!PlatQuitRequested()) SquareWipe();
}

// Draws glyph g (0..47) at (x, y) of dest and puts the Bob back.
void DrawGlyph(int32_t g, Surface* dest, int32_t x, int32_t y, int32_t transparent) {
    if (g < 0 || g >= NAME_GLYPHS) return;  // a damaged table: nothing to draw
    Bob* bob = &gFontBobs[g];
    const int32_t oldX = bob->x, oldY = bob->y;
    SetBobPosition(bob, x, y);
    DrawBob(bob, dest, transparent);
    SetBobPosition(bob, oldX, oldY);
}

void DrawPictureToBack(BitmapImage* image, int32_t transparent) {
    if (!LockBackBuffer()) return;
    DrawBitmapImage(image, gBackBufferPixels, gBackBufferPitch, transparent);
    UnlockBackBuffer();
}

// The letter frame over glyph c.
void DrawLetterFrame(int32_t c) {
    gLetterSelImage.x = kGridPitch * (c % kGridColumns) + kFrameLeft;
    gLetterSelImage.y = kGridPitch * (c / kGridColumns) + kFrameTop;
    DrawPictureToBack(&gLetterSelImage, 1);
}

void StepDelay(int32_t* delay, int32_t limit) {
    if (*delay != 0) {
        ++*delay;
        if (*delay > limit) *delay = 0;
    }
}

void WaitPass(uint32_t start) {
    const uint32_t elapsed = PlatTicks() - start;
    if (elapsed < kPassMs) PlatSleep(kPassMs - elapsed);
}

}  // namespace

void EncodeHighScores(const HighScoreEntry table[HIGH_SCORE_COUNT], uint8_t out[HIGH_SCORE_FILE_BYTES]) {
    for (int32_t i = 0; i < HIGH_SCORE_COUNT; ++i) {
        uint8_t* r = out + HIGH_SCORE_RECORD_BYTES * i;
        r[0] = table[i].name[0];
        r[1] = table[i].name[1];
        r[2] = table[i].name[2];
        r[3] = table[i].unused;
        PutLE32(r + 4, static_cast<uint32_t>(table[i].score));
    }
}

void DecodeHighScores(const uint8_t in[HIGH_SCORE_FILE_BYTES], HighScoreEntry table[HIGH_SCORE_COUNT]) {
    for (int32_t i = 0; i < HIGH_SCORE_COUNT; ++i) {
        const uint8_t* r = in + HIGH_SCORE_RECORD_BYTES * i;
        table[i].name[0] = r[0];
        table[i].name[1] = r[1];
        table[i].name[2] = r[2];
        table[i].unused = r[3];
        table[i].score = static_cast<int32_t>(GetLE32(r + 4));
    }
}

int32_t HighScoreRankOf(const HighScoreEntry table[HIGH_SCORE_COUNT], int32_t score) {
    // An equal score ranks below the stored one; 0 never enters.
    for (int32_t r = 0; r < HIGH_SCORE_COUNT; ++r)
        if (table[r].score < score) return r;
    return -1;
}

void InsertHighScore(HighScoreEntry table[HIGH_SCORE_COUNT], int32_t rank, const uint8_t name[3],
                     int32_t score) {
    if (rank < 0 || rank >= HIGH_SCORE_COUNT) return;
    for (int32_t i = HIGH_SCORE_COUNT - 1; i > rank; --i) table[i] = table[i - 1];
    // The unused byte of the line taken over stays as it was.
    table[rank].name[0] = name[0];
    table[rank].name[1] = name[1];
    table[rank].name[2] = name[2];
    table[rank].score = score;
}

namespace {

// The table as the file holds it into table; 0 when the file is there but
// cannot be read (it is then left as it is), after making a missing one.
int32_t ReadHighScoreFile(HighScoreEntry table[HIGH_SCORE_COUNT]) {
    std::memset(table, 0, sizeof(HighScoreEntry) * HIGH_SCORE_COUNT);
    FILE* file = PlatOpenFile(HighScoreFileName().c_str(), "rb");
    if (!file) {
        // A file that is there but cannot be read (or a FIFO, a device, a
        // link to one) is not replaced: it may hold scores the player can get
        // back.  The player is told why there is no table.
        if (PlatFileExists(HighScoreFileName().c_str())) {
            const std::string text =
                "Unable to read " + HighScoreFileName() + ": " + PlatLastFileError() + ".";
            PlatMessageBox(text.c_str());
            return 0;
        }
        // A first game: the file is made, empty.
        if (!PlatWriteFileAtomic(HighScoreFileName().c_str(), nullptr, 0)) return 0;
        file = PlatOpenFile(HighScoreFileName().c_str(), "rb");
        if (!file) return 0;
    }
    uint8_t bytes[HIGH_SCORE_FILE_BYTES + 1];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // The whole records the file holds are the table; a short file leaves
    // the rest empty, and bytes past the table are ignored, so a damaged file
    // never costs the scores it still holds.
    const size_t tableBytes = HIGH_SCORE_FILE_BYTES;
    const size_t whole = (got < tableBytes ? got : tableBytes) / 8;
    if (whole > 0) {
        uint8_t raw[HIGH_SCORE_FILE_BYTES] = {};
        std::memcpy(raw, bytes, whole * 8);
        HighScoreEntry read[3];
        DecodeHighScores(raw, read);
        size_t kept = 0;
        for (size_t i = 0; i < whole; ++i)
            if (read[i].score >= 0) table[kept++] = read[i];
    }
    return 1;
}

}  // namespace

int32_t LoadHighScores() {
    if (gStartDir[0]) PlatSetCurrentDir(gStartDir);
    if (!ReadHighScoreFile(gHighScores)) return 0;
    const int32_t rank = HighScoreRankOf(gHighScores, gScore);
    if (rank < 0) return 0;
    gHighScoreRank = rank;
    return 1;
}

int32_t SaveHighScores() {
    uint8_t bytes[HIGH_SCORE_FILE_BYTES];
    EncodeHighScores(gHighScores, bytes);
    if (PlatWriteFileAtomic(HighScoreFileName().c_str(), bytes, sizeof bytes)) return 1;
    ReportFailedWrite(HighScoreFileName().c_str(), PlatLastFileError());
    return 0;
}

int32_t RecordHighScore(const uint8_t name[3], int32_t score) {
    const int32_t lock = PlatLockBeside(HighScoreFileName().c_str(), gHighScoreLockWaitMs);
    if (lock < 0) {
        ReportFailedWrite(HighScoreFileName().c_str(), PlatLastFileError());
        return 0;
    }
    HighScoreEntry table[HIGH_SCORE_COUNT];
    int32_t written = 0;
    if (ReadHighScoreFile(table)) {
        // What another game wrote since this one read the table stays; the
        // unused byte of the line taken over is the one the file has now.
        std::memcpy(gHighScores, table, sizeof table);
        const int32_t rank = HighScoreRankOf(gHighScores, score);
        if (rank >= 0) {
            InsertHighScore(gHighScores, rank, name, score);
            gHighScoreRank = rank;
        }
        written = SaveHighScores();
    }
    PlatUnlock(lock);
    return written;
}

int32_t EnterHighScoreName() {
    DrawPictureToBack(&gEnterImage, 0);
    for (int32_t i = 0; i < NAME_GLYPHS; ++i)
        DrawGlyph(i, gBackSurface, kGridPitch * (i % kGridColumns) + kGridLeft,
                  kGridPitch * (i / kGridColumns) + kGridTop, 0);

    // The clean grid screen, drawn again under the frame every pass.
    Surface* grid = CreateOffscreenSurface(640, 480, SURF_SYSTEM_MEMORY);
    if (grid) Blt(grid, nullptr, gBackSurface, nullptr);

    int32_t& c = gNameCursor;
    c = 0;
    for (int32_t& slot : gNameSlots) slot = NAME_SLOT_EMPTY;
    DrawLetterFrame(c);
    Wipe();

    for (;;) {
        const uint32_t start = PlatTicks();
        ReadControls();
        if (PlatQuitRequested()) {
            // The game is being closed: the name is given up like Esc.
            if (grid) ReleaseSurface(grid);
            return 0;
        }
        if (ActionHeld(ACT_UP) && gUpKeyDelay == 0) {
            if (c > kGridColumns - 1) c -= kGridColumns;
            gUpKeyDelay = 1;
        } else if (ActionHeld(ACT_DOWN) && gDownKeyDelay == 0) {
            if (c < NAME_GLYPHS - kGridColumns) c += kGridColumns;
            gDownKeyDelay = 1;
        } else if (ActionHeld(ACT_LEFT) && gLeftKeyDelay == 0) {
            if (c % kGridColumns != 0) c -= 1;
            gLeftKeyDelay = 1;
        } else if (ActionHeld(ACT_RIGHT) && gRightKeyDelay == 0) {
            if (c % kGridColumns != kGridColumns - 1) c += 1;
            gRightKeyDelay = 1;
        } else if (ActionHeld(ACT_CONFIRM) && gEnterKeyDelay == 0) {
            for (int32_t& slot : gNameSlots) {
                if (slot == NAME_SLOT_EMPTY) {
                    slot = c;
                    break;
                }
            }
            gEnterKeyDelay = 1;
        } else if (ActionHeld(ACT_BACK)) {
            FillSurface(gBackSurface, 0, 0, 0);
            Wipe();
            if (grid) ReleaseSurface(grid);
            return 0;
        }

        StepDelay(&gUpKeyDelay, kArrowRepeatPasses);
        StepDelay(&gDownKeyDelay, kArrowRepeatPasses);
        StepDelay(&gLeftKeyDelay, kArrowRepeatPasses);
        StepDelay(&gRightKeyDelay, kArrowRepeatPasses);
        StepDelay(&gEnterKeyDelay, kEnterRepeatPasses);

        if (grid) Blt(gBackSurface, nullptr, grid, nullptr);
        DrawLetterFrame(c);
        for (int32_t k = 0; k < 3; ++k)
            if (gNameSlots[k] != NAME_SLOT_EMPTY)
                DrawGlyph(gNameSlots[k], gBackSurface, kNameLeft + kNameStep * k, kNameTop, 1);
        FlipDisplay();

        if (gNameSlots[2] != NAME_SLOT_EMPTY) {
            SleepUnlessQuit(kNameDoneMs);
            const uint8_t name[3] = {static_cast<uint8_t>(gNameSlots[0]), static_cast<uint8_t>(gNameSlots[1]),
                                     static_cast<uint8_t>(gNameSlots[2])};
            InsertHighScore(gHighScores, gHighScoreRank, name, gScore);
            FillSurface(gBackSurface, 0, 0, 0);
            Wipe();
            if (grid) ReleaseSurface(grid);
            return 1;
        }
        WaitPass(start);
    }
}

int32_t RunHighScoreEntry() {
    gHighScoreRank = 0;
    std::memset(gHighScores, 0, sizeof gHighScores);
    if (LoadHighScores() && EnterHighScoreName()) {
        const HighScoreEntry entered = gHighScores[gHighScoreRank];
        RecordHighScore(entered.name, entered.score);
        return 1;
    }
    return 0;
}

int32_t ShowHighScores() {
    DrawPictureToBack(&gHighScoreImage, 0);
    for (int32_t i = 0; i < HIGH_SCORE_COUNT; ++i) {
        if (gHighScores[i].score == 0) continue;
        const int32_t y = kTableTop + kTableRowStep * i;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", gHighScores[i].score);
        for (int32_t j = 0; digits[j] != '\0'; ++j)
            if (digits[j] >= '0' && digits[j] <= '9')
                DrawGlyph(digits[j] - '0', gBackSurface, kTableScoreLeft + kGlyphStep * j, y, 1);
        for (int32_t k = 0; k < 3; ++k)
            DrawGlyph(gHighScores[i].name[k], gBackSurface, kTableNameLeft + kGlyphStep * k, y, 1);
    }
    Wipe();
    SleepUnlessQuit(kTableShownMs);
    FillSurface(gBackSurface, 0, 0, 0);
    Wipe();
    return 1;
}
