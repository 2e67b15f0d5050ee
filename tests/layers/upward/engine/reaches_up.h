// A lower layer reaching up: the layer check must name this line.
#include "engine/display.h"
#include "shell/shell.h"
