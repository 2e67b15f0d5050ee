// datagen --data DIR --out DIR [--sheet DIR]
// datagen --font FILE.cpp
// datagen --png IN.bmp OUT.png
//
// Writes Bitmaps/, Sounds/, Levels/ and the desktop icons (icons/) under the out folder (beside the game
// binary) from the sources in the data folder; with --sheet, contact sheets
// of every picture and maze for review by eye instead; with --png, a screen
// the headless runner captured as a PNG (make screenshots).
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "datagen.h"

int main(int argc, char** argv) {
    std::string dataDir = "data", outDir = ".", sheetDir, fontFile;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--data") && i + 1 < argc)
            dataDir = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            outDir = argv[++i];
        else if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc)
            sheetDir = argv[++i];
        else if (!std::strcmp(argv[i], "--font") && i + 1 < argc)
            fontFile = argv[++i];
        else if (!std::strcmp(argv[i], "--png") && i + 2 < argc) {
            const std::string bmp = argv[i + 1], png = argv[i + 2];
            return BmpToPng(bmp, png) ? 0 : 1;
        } else {
            std::fprintf(stderr,
                         "usage: datagen --data DIR --out DIR [--sheet DIR] | --font FILE.cpp | --png IN.bmp "
                         "OUT.png\n");
            return 2;
        }
    }
    if (!fontFile.empty()) return WriteScreenFont(fontFile) ? 0 : 1;
    if (!sheetDir.empty()) {
        int ok = WriteBitmapSheets(dataDir, sheetDir) & WriteLevelSheets(dataDir, sheetDir);
        return ok ? 0 : 1;
    }
    // Pictures on one core, sounds and mazes on the other.
    int bitmapsOk = 0;
    std::thread pictures([&] { bitmapsOk = GenerateBitmaps(dataDir, outDir); });
    int rest = GenerateSounds(dataDir, outDir) & GenerateLevels(dataDir, outDir) & GenerateIcons(outDir);
    pictures.join();
    return (bitmapsOk && rest) ? 0 : 1;
}
