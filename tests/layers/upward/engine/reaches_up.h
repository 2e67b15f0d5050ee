// A lower layer reaching up, and past the platform: the layer check must
// name both lines.
#include "engine/display.h"
#include "shell/shell.h"
#include <unistd.h>
