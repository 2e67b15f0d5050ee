// The card memory round after every third level.
#pragma once

#include <cstdint>

// Plays the round to its end; pays points and lives.
int32_t CardBonusRound();
