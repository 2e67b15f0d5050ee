// The 3D view and the overhead map: tables, textures and the frame.
#pragma once

#include <cstdint>

#include "engine/bitmap.h"

extern int32_t gViewAngle;   // 0..3839, 3840 to a full turn; 0 faces +x
extern uint16_t gPulseColour;  // colour of the rings around the enemies on the maps

// Textures.
extern BitmapImage gWallTex, gNorthTex, gSouthTex, gEastTex, gWestTex, gCornerTex, gFloorTex,
    gCeilingTex, gLockedTex, gPortalTex[4], gPortalSignTex, gExitSignTex, gPictureTex[7],
    gEnemyTex[10], gPelletTex, gBonusTex;

void BuildProjectionTables();
void FreeProjectionTables();
int32_t LoadWorldTextures(int32_t world);
int32_t RenderFrame();
