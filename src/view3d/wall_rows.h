// Per-size tables of the wall pass, made once at start-up beside the
// projection tables.
#pragma once

#include <cstdint>

#include "view3d/view3d.h"

// gWallRowOffsets[h]: the row offsets of gWallRows[h] (h = 1..480) or
// gTallWallRows[h] (h = 481..879) in 16 bits: the wall pass streams through
// one such table per column, and half the bytes are half the cache lines.
// Null where the source table is.
extern const uint16_t* gWallRowOffsets[880];

// Fills gWallRowOffsets from gWallRows and gTallWallRows.
void BuildWallRowTables();

// The wall pass's drawing: the chosen ones of the 320 columns (chosen[p] for
// columns[p], columns[p].pair == p) with the rows drawn in each pair noted in
// spans, flashPixel ORed into every pixel and nothing drawn of the hidden
// corner.  Neighbouring columns showing the same pixels are drawn as one
// strip, and on the vector ways four one-pair strips share their stores.
void DrawChosenColumns(const WallColumn* columns, const bool* chosen, WallSpans* spans, uint32_t flashPixel,
                       HiddenCorner corner);

// The wall pass's casting: the two searches of each of the 320 rays, the
// nearer hit's slice in columns[p] (chosen[p] when it is drawn) and its
// distance in gWallDepth, through the scene's grid.  Needs the projection tables.
void CastRays(const Scene& scene, WallColumn* columns, bool* chosen);
