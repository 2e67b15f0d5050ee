/*
 * Holds the single definition of the textures, map surfaces and Bobs that the view's header only
 * declares extern.
 */
#include "view3d/view3d.h"
#include "view3d/view_internal.h"

BitmapImage gWallTex, gNorthTex, gSouthTex, gEastTex, gWestTex, gCornerTex, gFloorTex, gCeilingTex,
    gLockedTex, gPortalTex[4], gPortalSignTex, gExitSignTex, gPictureTex[7], gEnemyTex[10], gPelletTex,
    gBonusTex;

// Pointers only: each starts null and refers to no surface until one is assigned.
Surface* gMapCellSurface = nullptr;
Surface* gMiniCellSurface = nullptr;
Surface* gMapFloorSurface = nullptr;
Surface* gMiniFloorSurface = nullptr;

BitmapImage gBlastPanel, gMiniMapFrame;
Bob gMiniPlayerBob;
Bob gMiniEnemyBobs[10];
Bob gBlastIconBob;
