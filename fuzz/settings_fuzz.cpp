// The settings file: a file that is refused gives no line; one that is read
// writes back as a fixed point (reading what was written gives the same
// text), its kept lines are named by numbers inside the file, and the
// window it asks for, fitted to a display, is never smaller than the game's
// picture nor larger than the display, and never off it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "platform/platform.h"
#include "shell/launch.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WriteSeeds({Bytes("# mine\nfullscreen = 0\nwindow_x = 100\nwindow_y = 120\n"),
                      Bytes("\xEF\xBB\xBFwindow_width = 20000\nwindow_height = 999999\n"),
                      Bytes("window_x = -99999\nwindow_y = 5000\nnot a line\r\n; c\n"),
                      Bytes("fullscreen = 1\nfullscreen = 0\n= 1\nfull screen = 1\n")},
                     ".cfg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings s;
    std::string error;
    if (!ParseSettings(text, &s, &error)) {
        FUZZ_CHECK(s.lines.empty() && !error.empty());
        return 0;
    }
    FUZZ_CHECK(error.empty());
    const int32_t lines = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const SettingsProblem& p : s.problems) FUZZ_CHECK(p.line >= 1 && p.line <= lines);

    const std::string written = FormatSettings(s);
    Settings again;
    FUZZ_CHECK(ParseSettings(written, &again, &error) == 1);
    FUZZ_CHECK(FormatSettings(again) == written);

    PlatWindowPlacement p = {1, 0, 0, 0, 0, 0};
    PlacementFromSettings(s, &p);
    FUZZ_CHECK(p.width == 0 || (p.width >= PLAT_MIN_WINDOW_WIDTH && p.height >= PLAT_MIN_WINDOW_HEIGHT));
    const PlatRect display = {0, 0, 1920, 1080};
    PlatFitWindow(&p, &display, 1);
    FUZZ_CHECK(p.width == 0 || (p.width >= PLAT_MIN_WINDOW_WIDTH && p.width <= display.w));
    FUZZ_CHECK(p.height == 0 || (p.height >= PLAT_MIN_WINDOW_HEIGHT && p.height <= display.h));
    if (p.hasPlace) FUZZ_CHECK(p.x > -1920 && p.x < 1920 && p.y > -32 && p.y < 1080);
    PlacementToSettings(p, &s);
    FUZZ_CHECK(ParseSettings(FormatSettings(s), &again, &error) == 1);
    return 0;
}
