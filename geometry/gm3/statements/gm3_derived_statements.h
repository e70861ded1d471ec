#pragma once
// The statements of the CSS table and of the surfaces derived from stored ones: CSS, SS from a
// slot, SS and CSS IMPORT, EXPORT of surfaces and slots, REGULAR, the SS copies of a stored
// surface (transposed, section, tool offset) and the tool operands they share.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/surfaces/gm3_tool_offset.h"

namespace kv {

// CSS k = SS d, CSS k = IMPORT "name".
void Gm3CssStatement();
// SS n = IMPORT "name": a surface file.
void Gm3SsImport();
// SS n = CSS k, STEP s1, s2 [limits] [RGT] [TOOL ...].
void Gm3SsFromCoons();
// EXPORT CSS k, "name" / EXPORT SS d, "name" (patch files) / EXPORT SS d, "name", SHADE.
void Gm3ExportStatement();
// SS n = ADDUP, SS k ..., STEP s [, A a] [, TOOL = ...]: the upper envelope of the surfaces.
void Gm3SsAddup();
// SHOW CSS k: the slot's net through the 3-D view (13 above 10, 35 undefined).
void Gm3ShowCoonsSlot(int32_t slot);
// REGULAR SS n with n the surface cell's number truncated (the dispatcher's row).
void Gm3RegularOf(int32_t surface);

// The tool operands after the cell `cursor` (";", R, then A, r, C in any order, each once);
// the cursor is left on the last tool cell. 0 or error 73.
int Gm3ToolReadShape(TGm3ToolShape& shape, int& cursor, int count);

// SS n = SS m, then DC, CS/PS ... or TOOL ...: the cell at `at` is m's word's successor.
// False when the word at `at` is none of these forms (the caller goes on).
bool Gm3SsDerivedForm(uint8_t n, int at, const TGm3SurfaceHeader& m);

}  // namespace kv
