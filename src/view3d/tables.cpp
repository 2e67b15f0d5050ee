// Projection tables and the per-world textures.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/bitmap.h"
#include "view3d/view3d.h"
#include "view3d/wall_rows.h"

// Prepares the trigonometry and scaling that the 3D view looks up per angle, screen column and
// size, and loads the eight textures that change with the world. BuildProjectionTables carves the
// pointer tables out of two heap blocks and fills them; the global pointers own nothing, and
// FreeProjectionTables releases both blocks at once. The sprite passes draw nothing while the
// table pointer they test is null. Texture loading does not depend on the tables and passes each
// file through the shared gBitmapFile.
float* gCosTable = nullptr;
float* gSinTable = nullptr;
float* gTanTable = nullptr;
float* gCotTable = nullptr;
float* gCrossYStep = nullptr;
float* gCrossXStep = nullptr;
float* gSecTable = nullptr;
float* gCscTable = nullptr;
float* gColumnScale = nullptr;
int32_t gColumnToTexel[640];
int32_t gRowDistance[240];
int32_t* gWallRows[481];
int32_t* gTallWallRows[880];
int32_t* gSpriteTexels[481];
int32_t* gSpriteRows[481];

namespace {

// Both ends are included: the enemy pass reads index ANGLES_PER_TURN - angle, which is 3840 at
// angle 0, and the column scale covers offsets -320 to 320.
enum : int32_t { ANGLE_ENTRIES = ANGLES_PER_TURN + 1, COLUMN_SCALE_ENTRIES = 641 };

// One block holds every float table, another every per-size table.
float* sFloatBlock = nullptr;
int32_t* sSizeBlock = nullptr;

// An angle in radians: computed in double, kept in single precision.  The
// small offset keeps every tangent and its inverse finite, also on the axes.
float AngleRadians(int32_t a) {
    // An angle unit is about 0.001636 radians, so the offset is a fifth of a unit; at a quarter
    // turn the tangent's size stays near 3056.
    return static_cast<float>(2.0 * a * 3.141592654 / ANGLE_FULL_TURN + 0.0003272);
}

}  // namespace

void BuildProjectionTables() {
    // Rebuilding must not leak the earlier blocks; on the first call both are null, which delete[]
    // accepts.
    FreeProjectionTables();

    // The eight angle tables and the column scale.
    sFloatBlock = new float[8 * ANGLE_ENTRIES + COLUMN_SCALE_ENTRIES];
    float* next = sFloatBlock;
    float** angleTables[8] = {&gCosTable,   &gSinTable,   &gTanTable, &gCotTable,
                              &gCrossYStep, &gCrossXStep, &gSecTable, &gCscTable};
    for (float** table : angleTables) {
        *table = next;
        next += ANGLE_ENTRIES;
    }
    // An entry divided by a straight-line distance gives a size in pixels: at the centre, 39250 /
    // 392.5 = 100. The 1 / cos factor makes that size depend on forward depth alone.
    gColumnScale = next;

    // The per-size tables.
    int64_t words = 0;
    // This total must match the carving below: 346320 words for three tables per size, plus 192000
    // for 400 tall heights, 538320 in all.
    for (int32_t h = 1; h <= 480; ++h) words += 3 * h;
    words += 400 * 480;
    sSizeBlock = new int32_t[words];
    int32_t* cursor = sSizeBlock;
    for (int32_t h = 0; h <= 480; ++h) {
        gWallRows[h] = gSpriteTexels[h] = gSpriteRows[h] = nullptr;
        if (h == 0) continue;
        gWallRows[h] = cursor;
        cursor += h;
        gSpriteTexels[h] = cursor;
        cursor += h;
        gSpriteRows[h] = cursor;
        cursor += h;
    }
    for (int32_t k = 0; k < 880; ++k) {
        gTallWallRows[k] = nullptr;
        // Heights index this array directly, so the first 480 slots stay null.
        if (k < 480) continue;
        gTallWallRows[k] = cursor;
        cursor += 480;
    }

    // Screen column to texture column: 640 columns over 256.
    for (int32_t c = 0; c < 640; ++c) gColumnToTexel[c] = static_cast<int32_t>(c * 0.4);

    // The angle tables.
    for (int32_t a = 0; a < ANGLE_ENTRIES; ++a) {
        const double r = AngleRadians(a);
        gCosTable[a] = static_cast<float>(std::cos(r));
        gSinTable[a] = static_cast<float>(std::sin(r));
        gTanTable[a] = static_cast<float>(std::tan(r));
        gCotTable[a] = 1.0f / gTanTable[a];
        float ystep = 64.0f * std::fabs(gTanTable[a]);
        // The tangent's sign does not tell which way a ray runs, so the sign comes from the half
        // turn: Y grows before ANGLE_LEFT and shrinks from there on.
        gCrossYStep[a] = a < ANGLE_LEFT ? ystep : -ystep;
        float xstep = 64.0f * std::fabs(gCotTable[a]);
        gCrossXStep[a] = (a >= ANGLE_DOWN && a < ANGLE_UP) ? -xstep : xstep;
        gSecTable[a] = static_cast<float>(1.0 / std::cos(r));
        gCscTable[a] = static_cast<float>(1.0 / std::sin(r));
    }

    // Projection constant and fish-eye correction per screen column.
    for (int32_t o = -320; o <= 320; ++o)
        gColumnScale[o + 320] = static_cast<float>(39250.0 / std::cos(static_cast<double>(AngleRadians(o))));

    // Per-size tables, stepped in single precision.
    for (int32_t h = 1; h <= 480; ++h) {
        const float wallStep = 256.0f / static_cast<float>(h);
        // Starting one step in makes entry i serve row i + 1; the sprite passes use 0 for row 0
        // and entry r - 1 for row r.
        float acc = wallStep;
        for (int32_t i = 0; i < h; ++i) {
            int32_t row = static_cast<int32_t>(acc + 0.5f);
            // The last sum reaches about 256, one past the final row.
            if (row > 255) row = 255;
            gWallRows[h][i] = row * 128;
            acc += wallStep;
        }
        const float spriteStep = 512.0f / static_cast<float>(h);
        acc = spriteStep;
        for (int32_t i = 0; i < h; ++i) {
            int32_t texel = static_cast<int32_t>(acc + 0.5f);
            if (texel > 511) texel = 511;
            // Texels never decrease and stay within 0..511, as BuildColumnIndex demands. Size 64
            // steps by 8: 8, 16, ... 504, then 512 held to 511.
            gSpriteTexels[h][i] = texel;
            gSpriteRows[h][i] = texel * 512;
            acc += spriteStep;
        }
    }
    for (int32_t k = 480; k < 880; ++k) {
        const float step = 256.0f / static_cast<float>(k);
        // Skips the rows cut off above the screen, keeping the slice centred. Height 800 skips 160
        // rows at 0.32 each, so it shows texture rows 51 to 204.
        float acc = static_cast<float>((k - 480) >> 1) * step;
        for (int32_t i = 0; i < 480; ++i) {
            int32_t row = static_cast<int32_t>(acc + 0.5f);
            if (row > 255) row = 255;  // never reached; keeps every read inside a texture
            gTallWallRows[k][i] = row * 128;
            acc += step;
        }
    }

    // Distance of each floor row below the horizon, 20.12 fixed point.
    float divisor = 1.0f;
    for (int32_t k = 0; k < 240; ++k) {
        // Entry k lies k + 1 rows down. The largest value, 86400 * 4096 = 353894400, still fits 32
        // bits.
        gRowDistance[k] = static_cast<int32_t>(86400.0f / divisor * 4096.0f);
        divisor += 1.0f;
    }
    BuildWallRowTables();
}

void FreeProjectionTables() {
    delete[] sFloatBlock;
    delete[] sSizeBlock;
    sFloatBlock = nullptr;
    sSizeBlock = nullptr;
    gCosTable = gSinTable = gTanTable = gCotTable = nullptr;
    gCrossYStep = gCrossXStep = gSecTable = gCscTable = nullptr;
    gColumnScale = nullptr;
    for (int32_t h = 0; h <= 480; ++h) gWallRows[h] = gSpriteTexels[h] = gSpriteRows[h] = nullptr;
    for (int32_t k = 0; k < 880; ++k) gTallWallRows[k] = nullptr;
}

namespace {

struct WorldTexture {
    BitmapImage* image;
    const char* format;
};
// The order here is both the loading order and the meaning of k in WorldTextureName.
const WorldTexture kWorldTextures[WORLD_TEXTURES] = {
    {&gWallTex, "Bitmaps\\Wall%d.bmp"},     {&gFloorTex, "Bitmaps\\Floor%d.bmp"},
    {&gCornerTex, "Bitmaps\\Corner%d.bmp"}, {&gCeilingTex, "Bitmaps\\Ceiling%d.bmp"},
    {&gNorthTex, "Bitmaps\\North%d.bmp"},   {&gSouthTex, "Bitmaps\\South%d.bmp"},
    {&gEastTex, "Bitmaps\\East%d.bmp"},     {&gWestTex, "Bitmaps\\West%d.bmp"},
};

}  // namespace

void WorldTextureName(int32_t world, int32_t k, char* out, size_t size) {
    if (k < 0 || k >= WORLD_TEXTURES) {
        // An unknown k yields an empty string, and a zero size leaves out untouched.
        if (size > 0) out[0] = 0;
        return;
    }
    std::snprintf(out, size, kWorldTextures[k].format, world);
}

int32_t LoadWorldTextures(int32_t world) {
    for (const WorldTexture& texture : kWorldTextures) {
        char name[64];
        std::snprintf(name, sizeof name, texture.format, world);
        if (!LoadBitmapFile(&gBitmapFile, name)) return 0;
        LoadBitmapImage(texture.image, &gBitmapFile, 0, 0, BITMAP_PIXELS);
        // Released before the next round reuses the same gBitmapFile.
        UnloadBitmapFile(&gBitmapFile);
    }
    return 1;
}
