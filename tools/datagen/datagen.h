// The data generator: every picture, sound and maze of the game, made from
// the readable sources under data/.
#pragma once

#include <string>
#include <vector>

#include "maze/maze.h"

// Each writes its folder (Bitmaps, Sounds, Levels) under outDir from the
// sources under dataDir.  Returns 1, or 0 after printing why to stderr.
int GenerateBitmaps(const std::string& dataDir, const std::string& outDir);
int GenerateSounds(const std::string& dataDir, const std::string& outDir);
int GenerateLevels(const std::string& dataDir, const std::string& outDir);
// The desktop icons: icons/hicolor/NxN/apps/bixtalmor.png under outDir for
// each size of kIconSizes.
enum { kIconSizeCount = 5 };
extern const int kIconSizes[kIconSizeCount];
int GenerateIcons(const std::string& outDir);

// Contact sheets for review by eye, written into sheetDir.
int WriteBitmapSheets(const std::string& dataDir, const std::string& sheetDir);
int WriteLevelSheets(const std::string& dataDir, const std::string& sheetDir);
// The maps of the mazes, six to a row with their numbers, as a bitmap file
// at path (the level sheet, and a maze pack's).  Returns 1, or 0 after
// printing why.
int WriteMazeSheet(const std::vector<Maze>& mazes, const std::string& path);

// The screen font as a C++ source file (the table kGeneratedScreenFont of
// engine/font.h).  Returns 1, or 0 after printing why.
int WriteScreenFont(const std::string& path);

// A screen captured by the headless runner (a 24-bit bitmap file) written as
// an RGB PNG, for the store's screenshots.  Returns 1, or 0 after printing
// why.
int BmpToPng(const std::string& bmpPath, const std::string& pngPath);
