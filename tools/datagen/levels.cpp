#include "datagen.h"
int GenerateLevels(const std::string&, const std::string&) { return 1; }
int WriteLevelSheets(const std::string&, const std::string&) { return 1; }
