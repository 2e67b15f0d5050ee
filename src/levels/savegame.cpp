#include "levels/savegame.h"

SavedGame gSaveRecord = {0, 0, 0, 0};

// The save dialog and the file come with the saved-games work; until then
// the save key leaves the game as it is.
void SaveGame() {}
