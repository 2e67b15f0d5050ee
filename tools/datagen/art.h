// The game's pictures: world textures, sprites, the Grid32 atlas, the pages.
// Everything is painted by code from the readable sources in data/art.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bmpfile.h"
#include "paint.h"

// ---- readable sources: "[section]" headers and "key = value" lines ---------------
struct ArtSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> items;
    std::string Get(const std::string& key, const std::string& fallback = "") const;
    std::vector<std::string> All(const std::string& key) const;
    Col Colour(const std::string& key, Col fallback) const { return ParseCol(Get(key), fallback); }
};
struct ArtData {
    std::vector<ArtSection> sections;
    const ArtSection& Find(const std::string& name) const;  // an empty section when absent
};
// Reads every *.txt file of dataDir/art.  Returns 1, or 0 after printing why.
int LoadArtData(const std::string& dataDir, ArtData& out);
// Parses one file's text into sections (appended).
void ParseArtText(const std::string& text, ArtData& out);

// ---- worlds -------------------------------------------------------------------------
struct World {
    int number = 1;  // 1..10
    std::string name, wall, floor, ceiling;
    Col base, dark, light, mortar, accent, glow, floorA, floorB, ceilA, ceilB, metal, banner, emblem;
    uint32_t seed = 1;
};
World ReadWorld(const ArtData& data, int number);
// The world's plain wall texture (256 x 256), as the 3D view shows it.
Canvas WorldWallTexture(const World& world);

// ---- the pictures --------------------------------------------------------------------
enum PictureGroup { PG_WORLD, PG_TEXTURE, PG_SPRITE, PG_ATLAS, PG_PAGE, PG_SMALL };
struct Picture {
    std::string name;  // file name inside Bitmaps/
    RgbImage image;
    int group = PG_SMALL;
};
void AddPicture(std::vector<Picture>& out, const std::string& name, const Canvas& c, int group,
                int keyCutoff = -1);

void MakeWorldTextures(const World& world, std::vector<Picture>& out);
// The world's floor as a seamless 64x64 tile (half a cell of the 3D view).
Canvas WorldFloorTile(const World& world);
void MakeFixedTextures(const ArtData& data, std::vector<Picture>& out);
// The exit sign (0) or the tunnel sign (1) as it reads on screen; the
// stored pictures are its mirror image.
Canvas ReadableSign(int which);
void MakeSprites(const ArtData& data, std::vector<Picture>& out);
void MakeAtlas(const ArtData& data, const std::vector<World>& worlds, std::vector<Picture>& out);
void MakePages(const ArtData& data, std::vector<Picture>& out);
void MakeSmallPictures(const ArtData& data, std::vector<Picture>& out);

// ---- painters shared by sprites, atlas and pages --------------------------------------
enum BixDir { BIX_RIGHT, BIX_LEFT, BIX_UP, BIX_DOWN };
enum BixMode { BIX_WALK, BIX_BLAST, BIX_IDLE };
// The hero in a box of 32 units of `unit` pixels whose top-left is (x0, y0).
void DrawBix(Canvas& c, float x0, float y0, float unit, int dir, int mode, int phase);
// Enemy i (0..9) in a square box; eyesClosed for the sleeping pictures.
void DrawEnemy(Canvas& c, int index, float x0, float y0, float size, bool eyesClosed = false);
Col EnemyColour(int index);
// The pellet orb and the bonus canister, centred.
void DrawOrb(Canvas& c, float cx, float cy, float r);
void DrawCanister(Canvas& c, float cx, float cy, float height);
// A plate with a bevelled metal rim, used by signs, panels and pages.
void DrawPlate(Canvas& c, float x0, float y0, float x1, float y1, float radius, Col face, Col rim);
// A text style with a gradient fill, an outline and a soft drop shadow.
TextStyle TitleStyle(Col top, Col bottom, Col outline, float outlineWidth);
// Story or menu page backgrounds.
void PageBackground(Canvas& c, Col top, Col bottom, uint32_t seed, bool stars);
