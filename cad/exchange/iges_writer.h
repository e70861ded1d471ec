#pragma once
// The IGES writer of the segment export: an ASCII file of 80-column records in the sections
// S, G, D, P and T with lines (110), circular arcs (100, mirrored by a 124 matrix when they run
// clockwise) and composite curves (102). One export at a time: IgesBegin, IgesWriteGlobal,
// the entities in any order, IgesEnd. The S and G, D and P lines gather in three working files
// of the process's own scratch folder until IgesEnd joins them into the target.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/kernel/space/space_types.h"

namespace kv::cad {

using TIgesPoint = space::TPoint;

// The IGES colour of each colour index 0..9 of the export settings.
inline constexpr std::array<int32_t, 10> IgesColourTable = {1, 2, 5, 3, 7, 4, 6, 8, 1, 1};

// The colour numbers the directory entries take; the caller sets them before the entities.
struct TIgesColours {
  int32_t Line = 0, Arc = 0, Composite = 0;
};
TIgesColours& IgesColours();

// 0 or the error number of the first working file that could not be made.
int IgesBegin(std::string_view fileName);
void IgesWriteGlobal();
// Each gives the entity's directory pointer (the number of its first D line).
int32_t IgesLine(const TIgesPoint& p1, const TIgesPoint& p2, std::string_view status);
// `direction` -1 writes a mirroring matrix first, so that the arc runs clockwise from start to end.
int32_t IgesArc(int direction, const TIgesPoint& centre, const TIgesPoint& start, std::string_view status,
                const TIgesPoint& end, double z);
int32_t IgesTransformMatrix(const std::array<std::array<double, 4>, 4>& m);
int32_t IgesCompositeCurve(const std::vector<int32_t>& pointers, std::string_view status);
// 0, or the error number when the target could not be written (the working files stay then).
int IgesEnd();

// Numbers as the parameters carry them: 1 as "1.", 12.5, -0.25, 0 as "0."; too large for 15
// decimals in the exponent form with "D".
std::string IgesReal(double v);
std::string IgesHollerith(std::string_view text);

}  // namespace kv::cad
