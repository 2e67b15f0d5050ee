#include <cstdio>

#include "platform/platform.h"

int main() {
    std::fprintf(stderr, "Bix Talmor: the game shell is not built yet.\n");
    return 0;
}
