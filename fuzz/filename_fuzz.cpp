// The file picker's name rules: which typed names are plain file names of
// the current folder, the default extension, and the '*'/'?' patterns,
// each against a rule written out here independently.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/filedialog.h"
#include "fuzz_common.h"

namespace {

int32_t ExpectedCheck(const std::string& name) {
    if (name.empty()) return FILE_NAME_EMPTY;
    if (name.size() > FILE_NAME_MAX_BYTES) return FILE_NAME_TOO_LONG;
    if (name[0] == '.') return FILE_NAME_NOT_PLAIN;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return FILE_NAME_NOT_PLAIN;
    return FILE_NAME_OK;
}

// Whether name[i..] matches pattern[j..], by the table of every pair.
bool ExpectedMatch(const std::string& name, const std::string& pattern) {
    const size_t n = name.size(), m = pattern.size();
    std::vector<std::vector<char>> ok(n + 1, std::vector<char>(m + 1, 0));
    ok[n][m] = 1;
    for (size_t j = m; j-- > 0;) ok[n][j] = pattern[j] == '*' && ok[n][j + 1];
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;) {
            const char p = pattern[j];
            if (p == '*')
                ok[i][j] = ok[i][j + 1] || ok[i + 1][j];
            else
                ok[i][j] = (p == '?' || std::tolower(static_cast<unsigned char>(p)) ==
                                            std::tolower(static_cast<unsigned char>(name[i]))) &&
                           ok[i + 1][j + 1];
        }
    return ok[0][0];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* s : {"game.bix\n*.bix", "Shot.BMP\n*.bmp", ".hidden\n*", "a/b\n?/?", "save\n*.*",
                          "x\n**?*", "long name with spaces.bix\n*s*.b?x"})
        seeds.emplace_back(s, s + std::strlen(s));
    fuzz::WriteSeeds(seeds, ".txt");
    return 0;
}

// The input: a name, then after the first newline a pattern.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\n');
    std::string name = all.substr(0, cut);
    std::string pattern = cut == std::string::npos ? std::string("*") : all.substr(cut + 1);
    name = name.substr(0, name.find('\0'));
    pattern = pattern.substr(0, pattern.find('\0'));
    if (name.size() > 600 || pattern.size() > 64) return 0;  // the table's size

    const int32_t check = CheckDialogFileName(name.c_str());
    FUZZ_CHECK(check == ExpectedCheck(name));

    char out[FILE_NAME_MAX_BYTES + 2];
    std::memset(out, 0x7E, sizeof out);
    const int32_t added = AddDefaultExtension(name.c_str(), "bix", out, static_cast<int32_t>(sizeof out));
    const std::string full = name.find('.') == std::string::npos ? name + ".bix" : name;
    FUZZ_CHECK(added == (full.size() < sizeof out ? 1 : 0));
    if (added) FUZZ_CHECK(full == out);
    // A name that fits nowhere leaves the buffer alone.
    if (!added)
        for (char c : out) FUZZ_CHECK(c == 0x7E);

    FUZZ_CHECK(MatchFilePattern(name.c_str(), pattern.c_str()) == (ExpectedMatch(name, pattern) ? 1 : 0));
    FUZZ_CHECK(MatchFilePattern(name.c_str(), "*") == 1);
    return 0;
}
