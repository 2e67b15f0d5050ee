// The high-score table: reading it never changes the file (nor writes any
// other), gives its whole records of scores not below 0 and nothing else,
// and saving the table then reading it back gives the same table.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "fuzz_common.h"
#include "platform/headless/headless.h"
#include "state/globals.h"

namespace {

const char kName[] = "HighScore.dat";

// The files of the working folder, which must stay empty.
int EntriesHere() {
    DIR* d = opendir(".");
    if (!d) return -1;
    int n = 0;
    while (const dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++n;
    closedir(d);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    HeadlessEchoMessages(0);
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<uint8_t> table;
    for (int32_t i = 0; i < HIGH_SCORE_COUNT; ++i) {
        table.insert(table.end(), {static_cast<uint8_t>(i), 20, 47, 0});
        fuzz::Put32(table, static_cast<uint32_t>(3000 - 1000 * i));
    }
    seeds.push_back(table);
    seeds.push_back(std::vector<uint8_t>(table.begin(), table.begin() + 13));
    seeds.push_back({});
    fuzz::WriteSeeds(seeds, ".dat");
    // An empty folder of its own: the table is read from memory and nothing
    // may appear on the disk.
    char pattern[] = "/tmp/bix_fuzz_scores_XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
    gStartDir[0] = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> copy(data, data + size);
    fuzz::FeedAs(kName, data, size);
    gScore = size >= 4 ? static_cast<int32_t>(fuzz::Get32(data + size - 4)) : static_cast<int32_t>(size);
    std::memset(gHighScores, 0xA5, sizeof gHighScores);

    const int32_t enters = LoadHighScores();
    FUZZ_CHECK(size == 0 || std::memcmp(copy.data(), data, size) == 0);
    FUZZ_CHECK(EntriesHere() == 0);
    FUZZ_CHECK(HeadlessMessages().empty());
    // The whole records, in order, without those of a negative score
    // (damage), the rest empty.
    const size_t whole =
        (size < HIGH_SCORE_FILE_BYTES ? size : HIGH_SCORE_FILE_BYTES) / HIGH_SCORE_RECORD_BYTES;
    size_t kept = 0;
    for (size_t i = 0; i < whole; ++i) {
        const uint8_t* r = data + HIGH_SCORE_RECORD_BYTES * i;
        const int32_t score = static_cast<int32_t>(fuzz::Get32(r + 4));
        if (score < 0) continue;
        const HighScoreEntry& e = gHighScores[kept++];
        FUZZ_CHECK(e.name[0] == r[0] && e.name[1] == r[1] && e.name[2] == r[2] && e.unused == r[3]);
        FUZZ_CHECK(e.score == score);
    }
    for (size_t i = kept; i < HIGH_SCORE_COUNT; ++i) {
        const HighScoreEntry& e = gHighScores[i];
        FUZZ_CHECK(e.name[0] == 0 && e.name[1] == 0 && e.name[2] == 0 && e.unused == 0 && e.score == 0);
    }
    const int32_t rank = HighScoreRankOf(gHighScores, gScore);
    FUZZ_CHECK(enters == (rank >= 0 ? 1 : 0));
    if (enters) FUZZ_CHECK(gHighScoreRank == rank);

    // Save, then read back what was saved.
    HighScoreEntry first[HIGH_SCORE_COUNT];
    std::memcpy(first, gHighScores, sizeof first);
    if (enters) {
        const uint8_t name[3] = {size ? data[0] : uint8_t{0}, static_cast<uint8_t>(size), 9};
        InsertHighScore(gHighScores, rank, name, gScore);
        std::memcpy(first, gHighScores, sizeof first);
    }
    uint8_t saved[HIGH_SCORE_FILE_BYTES];
    EncodeHighScores(gHighScores, saved);
    fuzz::FeedAs(kName, saved, sizeof saved);
    LoadHighScores();
    FUZZ_CHECK(std::memcmp(first, gHighScores, sizeof first) == 0);
    fuzz::FeedAs(nullptr, nullptr, 0);
    return 0;
}
