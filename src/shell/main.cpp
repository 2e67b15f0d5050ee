// The entry point.  Where the game's data and the player's files are is
// chosen in BixMain (shell/launch.h); BIX_SHARE_DIR is the installed data
// folder, compiled in.
#include <string>
#include <vector>

#include "shell/launch.h"

#ifndef BIX_SHARE_DIR
#define BIX_SHARE_DIR "/usr/local/share/bixtalmor"
#endif
#ifndef BIX_VERSION
#define BIX_VERSION "1.0.0"
#endif
#ifndef BIX_COPYRIGHT
#define BIX_COPYRIGHT ""
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    return BixMain(args, BIX_SHARE_DIR, nullptr, BIX_VERSION, BIX_COPYRIGHT);
}
