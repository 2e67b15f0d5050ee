// The translucent blend of the pellets and the tunnel shimmer: a pixel
// becomes shade 16 of what is under it plus shade 15 of the sprite's pixel.
// A shade scales each colour channel on its own (trunc(channel * factor)),
// so 8 or 16 pixels at a time can be shaded with one multiplication per
// channel instead of a look-up in a 128 KB table.
#pragma once

#include <cstdint>

// One shade level of the display's format as a per-channel scale:
// trunc(x * factor) == (x * mul) >> 16 for every value x of the channel.
struct ChannelShade {
    const uint16_t* table;  // the full table of the level, for single pixels
    int32_t exact;          // 1 when the three multipliers give the table for every colour
    uint16_t redMul, greenMul, blueMul;
    int32_t redShift, greenShift;
    uint16_t greenMask, blueMask;
};

// The scale of gShadeTable[level], worked out from the table itself.
// exact is 0 when no 16-bit multiplier reproduces some channel; the caller
// then uses the table.
ChannelShade MakeChannelShade(int32_t level);

// The ways the runs below, the floor pass and the wall pass can be worked
// out, each giving the same pixels: the plain way, one pixel (or pair) at a
// time; the SSE2 way, built for SSE2 alone; the AVX2 way, whose code is
// built for AVX2 (wider vectors where they pay, the VEX forms of the narrower
// instructions elsewhere) and runs only on a machine that has it.  The widest
// the machine runs is chosen at the first use.
enum DrawWay : int32_t { WAY_PLAIN = 0, WAY_SSE2 = 1, WAY_AVX2 = 2 };
// The widest way this machine and this build can take.
DrawWay BestDrawWay();
// The way taken now.
DrawWay CurrentDrawWay();
// Forces a way (for tests and benchmarks); one wider than BestDrawWay()
// is lowered to it.  Returns the way now taken.
DrawWay SetDrawWay(DrawWay path);

// The blend of one pixel through the tables.
inline uint16_t BlendPixel(const ChannelShade& view, const ChannelShade& tex, uint16_t under, uint16_t p,
                           uint16_t flash) {
    return static_cast<uint16_t>(static_cast<uint16_t>(view.table[under] + tex.table[p]) | flash);
}

// The same blend in two steps, for a sprite row drawn over many screen rows:
// ShadeRun shades a run of pixels once (dst[i] = shade of src[i]), and
// AddShadedRun blends such a shaded run over the view (no pixel left out).
void ShadeRun(uint16_t* dst, const uint16_t* src, int32_t count, const ChannelShade& shade);
void AddShadedRun(uint16_t* dst, const uint16_t* shaded, int32_t count, const ChannelShade& view,
                  uint16_t flash);

// The view's shade in the form the add works out fastest, made once for
// many runs.  At the view's level most channels are halved exactly
// (trunc(x * f) == x >> 1 for every value): when all but at most one are,
// the shade is one shift and mask for those and one multiplication for the
// other, instead of a multiplication per channel.
struct AddShade {
    ChannelShade shade;
    int32_t halved;     // 1 when the form below gives the shade's table
    uint16_t halfMask;  // the bits of p >> 1 kept: the halved channels
    uint16_t mulField;  // the channel multiplied (in place, as in ChannelShade)
    uint16_t mul;
};
AddShade MakeAddShade(const ChannelShade& view);
void AddShadedRun(uint16_t* dst, const uint16_t* shaded, int32_t count, const AddShade& view, uint16_t flash);
// The same over rows rows, pitch bytes apart from dst, that share one shaded run.
void AddShadedRows(uint16_t* dst, int32_t pitch, int32_t rows, const uint16_t* shaded, int32_t count,
                   const AddShade& view, uint16_t flash);

// The sprite's shade in the form the pellets' blend works out fastest, made
// once a frame.  At the sprite's level most channels shade to (x - 1) >> 1
// (0 staying 0): two such channels that each lie alone in a byte of the
// pixel are shaded together by one byte-wise subtraction that stops at 0,
// one shift and one mask, and the third by a multiplication, instead of a
// multiplication per channel.
struct SpriteShade {
    ChannelShade shade;
    int32_t lessHalved;  // 1 when the form below gives the shade's table
    uint16_t fields;     // the two channels shaded by the subtraction
    uint16_t ones;       // 1 in each of them
    uint16_t halfMask;   // the bits of (p - ones) >> 1 kept
    uint16_t mulField;   // the channel multiplied (in place, as in ChannelShade)
    uint16_t mul;
};
SpriteShade MakeSpriteShade(const ChannelShade& tex);

// A row stretched through a column map (dst[i] = src[map[i]]), worked out
// once per map: each group of 8 outputs that reads 8 neighbouring sources
// is one byte shuffle, and two such groups that read the same 8 sources
// (a wide stretch) one shuffle of 16 outputs.
enum : int32_t { STRETCH_MAX = 640 };
struct StretchPlan {
    int32_t count;                   // outputs, 0..STRETCH_MAX
    int32_t srcCount;                // the source's length the plan was made for
    int32_t map[STRETCH_MAX];        // the map itself, for the groups done one by one
    int32_t base[STRETCH_MAX / 8];   // first source of each group of 8, -1: done one by one
    int32_t wide[STRETCH_MAX / 16];  // the base groups 2k and 2k + 1 share, -1: none
    // The shuffle of each group: 16 byte picks out of the 8 sources from its base.
    alignas(32) uint8_t shuffle[STRETCH_MAX * 2];
};
// The plan of map[0..count-1] over a source of srcCount pixels; 0 when some
// entry lies outside 0..srcCount-1 (the plan is then not to be used).
int32_t MakeStretchPlan(StretchPlan* plan, const int32_t* map, int32_t count, int32_t srcCount);
// 1 when the plan was made (successfully) for this very map and source
// length, so it can be used again without being made anew.
int32_t StretchPlanHolds(const StretchPlan& plan, const int32_t* map, int32_t count, int32_t srcCount);
// dst[i] = src[map[i]] for the plan's outputs; src is read up to srcCount.
void StretchRun(uint16_t* dst, const uint16_t* src, const StretchPlan& plan);

// The colour-keyed copy of an enemy sprite's row, a pixel pair at a time:
// pair k of dst (pixels 2k and 2k + 1) becomes pair pairs[k] of texRow ORed
// with flash (both halves), except where that pair is 0 (both black).
void CopyPickedPairs(uint16_t* dst, const uint16_t* texRow, const int32_t* pairs, int32_t count,
                     uint32_t flash);

// The picks of a sprite's columns, worked out once for all its rows: in the
// AVX2 way each lane of 16 bytes of output is a byte shuffle of a few
// 16-byte loads of the texture row (windows), so a row costs a few loads a
// block instead of one load per output.  The plan depends on the columns
// only, never on the texture's pixels.
enum : int32_t { PICK_MAX = 640, PICK_WINDOWS = 4 };
struct PickPlan {
    int32_t count;              // outputs, 0..PICK_MAX
    int32_t unit;               // bytes an output picks: 2 (a pixel) or 4 (a pixel pair)
    int32_t srcCount;           // units in a texture row
    int32_t columns[PICK_MAX];  // the picks, in units, for the ways that pick one by one
    int32_t lo, hi;             // the units the picks read: lo..hi - 1
    int32_t blocks;             // blocks of 32 output bytes; 0 when the picks are made one by one
    int32_t windows;            // loads per lane of every block, 1..PICK_WINDOWS
    // Block b starts at output b * (32 / unit), but the last one ends at
    // count and may reach back into the one before it (the outputs it
    // repeats are masked).
    // Per block and window: the byte offsets of the low and the high lane's
    // loads, 16 bits each, so that one 8-byte load reads those of two windows.
    uint16_t at[PICK_MAX / 8 * PICK_WINDOWS * 2];
    // Per block and window: the shuffle of both lanes (0x80: not from this load).
    alignas(32) uint8_t shuffle[PICK_MAX / 8 * PICK_WINDOWS * 32];
};
// The plan of columns[0..count-1] over a row of srcCount units of unit
// bytes.  Returns 1 when the blocks are planned, 0 when every pick is made
// one by one (columns outside the row, more than PICK_WINDOWS loads to a
// lane, fewer outputs than a block); 0 with count 0 when count is outside
// 0..PICK_MAX.
int32_t MakePickPlan(PickPlan* plan, const int32_t* columns, int32_t count, int32_t unit, int32_t srcCount);
// Whether the plan (made before, or zeroed) was made of exactly these picks;
// a sprite drawn at the same size as in the frame before keeps its plan.
bool PlanHolds(const PickPlan& plan, const int32_t* columns, int32_t count, int32_t unit, int32_t srcCount);
// BlendPickedRun and CopyPickedPairs through a plan of unit 2 and 4, for
// the plan's outputs from..to - 1 (dst is where output 0 goes).  The
// outputs outside them must pick black: the blocks they share with the
// range may be worked out whole.
// The view's and the sprite's shades are taken in their faster forms where
// they have them (AddShade, SpriteShade), made once a frame.
void BlendPlannedRun(uint16_t* dst, const uint16_t* texRow, const PickPlan& plan, int32_t from, int32_t to,
                     const AddShade& view, const SpriteShade& tex, uint16_t flash);
void CopyPlannedPairs(uint16_t* dst, const uint16_t* texRow, const PickPlan& plan, int32_t from, int32_t to,
                      uint32_t flash);
// BlendPlannedRun of all the plan's outputs over rows rows of the view,
// pitch bytes apart from dst, row r picking from the texture row
// tex + (r == 0 ? 0 : starts[r - 1]) (the layout of the sprite tables); the
// next row's texels are asked for ahead.  One call for a whole sprite
// leaves the per-row work out of the rows.
void BlendPlannedRows(uint16_t* dst, int32_t pitch, int32_t rows, const uint16_t* tex, const int32_t* starts,
                      const PickPlan& plan, const AddShade& view, const SpriteShade& texShade,
                      uint16_t flash);
// CopyPlannedPairs of all the plan's outputs over rows in the same way (the
// starts even: a row's pairs begin at an even pixel).
void CopyPlannedRows(uint16_t* dst, int32_t pitch, int32_t rows, const uint16_t* tex, const int32_t* starts,
                     const PickPlan& plan, uint32_t flash);
// Whether the runs above take the plan's blocks in the way taken now (the
// callers may then leave the black ends of a row to the run).
bool PlannedBlocks(const PickPlan& plan);
