#include "datagen.h"
int GenerateBitmaps(const std::string&, const std::string&) { return 1; }
int WriteBitmapSheets(const std::string&, const std::string&) { return 1; }
