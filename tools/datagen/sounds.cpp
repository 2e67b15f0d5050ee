#include "datagen.h"
int GenerateSounds(const std::string&, const std::string&) { return 1; }
