#include "view3d/view3d.h"
#include "view3d/view_internal.h"

BitmapImage gWallTex, gNorthTex, gSouthTex, gEastTex, gWestTex, gCornerTex, gFloorTex, gCeilingTex,
    gLockedTex, gPortalTex[4], gPortalSignTex, gExitSignTex, gPictureTex[7], gEnemyTex[10], gPelletTex,
    gBonusTex;
