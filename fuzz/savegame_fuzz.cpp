// Saved games: an accepted file starts exactly its level, lives and score
// (the level's own cell base, three blasts, the map view); a refused one
// leaves the game as it was.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_common.h"
#include "levels/levels.h"
#include "levels/pack.h"
#include "levels/savegame.h"
#include "platform/headless/headless.h"
#include "state/globals.h"

namespace {

// Eight int32 fields leave no padding, which lets two snapshots be compared with memcmp.
struct Game {
    int32_t score, lives, level, levelBase, blasts, mapView, eaten, total;
};

Game Now() { return {gScore, gLives, gLevel, gLevelBase, gBlasts, gMapView, gPelletsEaten, gPelletsTotal}; }

// Four little-endian int32 values, 16 bytes, in the order the checks below read them back: score,
// lives and level at offsets 0, 4 and 8, then the cell base.
std::vector<uint8_t> Record(int32_t score, int32_t lives, int32_t level, int32_t base) {
    std::vector<uint8_t> v;
    for (int32_t x : {score, lives, level, base}) fuzz::Put32(v, static_cast<uint32_t>(x));
    return v;
}

// A game of a maze pack: the record and the pack's name after it.
std::vector<uint8_t> PackRecord() {
    std::vector<uint8_t> v = Record(120, 3, 2, 300);
    for (char c : std::string("BXPK\x06sample")) v.push_back(static_cast<uint8_t>(c));
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    HeadlessEchoMessages(0);
    fuzz::WriteSeeds({Record(0, 3, 1, 0), Record(98765, 4, 30, 8700), Record(2147483647, 6, 17, 4800),
                      Record(-1, 3, 4, 900), Record(5, 7, 2, 300), PackRecord()},
                     ".bix");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char kName[] = "fuzz.bix";
    fuzz::FeedAs(kName, data, size);
    // A game part-way through a level.
    gScore = 77;
    gLives = 2;
    gLevel = 9;
    gLevelBase = LevelBaseOf(9);
    gBlasts = 1;
    gMapView = 0;
    gPelletsEaten = 5;
    gPelletsTotal = 40;
    const Game before = Now();

    HeadlessClearMessages();
    const int32_t loaded = LoadGame(kName);
    // A game saved in a maze pack asks for that pack, and no pack is
    // installed here: it is refused with a message (or quietly, when the
    // pack's name is damaged).  Every other file loads or not in silence.
    const bool packGame =
        size >= SAVED_GAME_BYTES + 4 && std::memcmp(data + SAVED_GAME_BYTES, "BXPK", 4) == 0;
    if (packGame) FUZZ_CHECK(!loaded);
    if (!packGame) FUZZ_CHECK(HeadlessMessages().empty());
    FUZZ_CHECK(!gPackActive);
    if (!loaded) {
        const Game after = Now();
        FUZZ_CHECK(std::memcmp(&before, &after, sizeof before) == 0);
        return 0;
    }
    FUZZ_CHECK(size >= SAVED_GAME_BYTES);
    const int32_t score = static_cast<int32_t>(fuzz::Get32(data));
    const int32_t lives = static_cast<int32_t>(fuzz::Get32(data + 4));
    const int32_t level = static_cast<int32_t>(fuzz::Get32(data + 8));
    FUZZ_CHECK(level >= 1 && level <= LEVEL_COUNT);
    FUZZ_CHECK(lives >= 1 && lives <= MAX_LIVES);
    FUZZ_CHECK(score >= 0);
    FUZZ_CHECK(gScore == score && gLives == lives && gLevel == level);
    FUZZ_CHECK(gLevelBase == LevelBaseOf(level));
    FUZZ_CHECK(gBlasts == 3 && gMapView == 1 && gPelletsEaten == 0 && gPelletsTotal == 0);
    return 0;
}
