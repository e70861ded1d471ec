#pragma once
// Operand reading that SHOW, TOBASE3D and the screen distance share: surface and curve
// numbers with their errors, the counts after NETSS, AS and SOLID, and the modeller's solids.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

namespace gm3word {
inline constexpr int16_t NetSs = 143, ModellerSolid = 201;
}  // namespace gm3word

// A surface operand's value: 0 < value <= 250 and a defined surface (index entry 2 or more),
// its number and header; false with error 35.
bool Gm3ShowSurfaceOperand(double value, uint8_t& number, TGm3SurfaceHeader& header);
// A curve operand's value: the curve's kind (1 planar, 2 or more spatial), 0 with error 24.
uint8_t Gm3ShowCurveOperand(double value, int32_t& number);
// A count after an object word: the next cell when it is a number above 0, consumed (`i`
// moves on to it) and truncated, never below 1.
bool Gm3TakeCount(int32_t& i, int32_t& count);
// The operands of an AS or SOLID tag at `i`: the body's number, then its counts (one count
// serves both ways); its faces go to the line procedure. A number not above 0 is error 35.
void Gm3BodyOperandToLines(bool as, int32_t& i, double factor);

// Opens "GM3.SHD" for the grid's projection: over its old records, or at the file's end when
// it has none or their count is not the grid's (they would run into another surface's).
void Gm3ShdOpenForGrid(const TGm3SurfaceHeader& header);

// A solid of the solid modeller drawn by its node tree: 0 or the modeller's error. Bound by
// the modeller; without it every solid is undefined (error 3).
extern int (*Gm3DrawModellerSolid)(int32_t solid);

}  // namespace kv
