// A higher layer using a lower one: allowed.
#include "engine/display.h"
