#pragma once
// Where a closed 2-D contour of GPS element records (lines and arcs) passes from one side of a
// straight line A x + B y + C = 0 to the other: once at each such place, also where it
// touches the line at a vertex, runs along it or is tangent to it (those count only when the
// contour leaves on the other side). Distances within 1e-5 of the line count as on it.
#include <cstdint>
#include <vector>

namespace kv {

struct TKgmCrossing {
  double X, Y;
  int32_t Element;  // the element the crossing lies on
};

// The crossings in contour order, from element First on; Last is the record at the end point.
std::vector<TKgmCrossing> KgmContourLineCrossings(int32_t first, int32_t last, double a, double b, double c);

// Both coordinates within 1e-5.
bool KgmSamePoint(double x1, double y1, double x2, double y2);

// A contour of three elements or more with elements of no length (starting where the next
// one starts) is copied to the end of the element file without them; first and last then
// name the copy. Other contours stay as they are.
void KgmCleanContour(int32_t& first, int32_t& last);

// The point lies inside the closed contour: an odd number of crossings of y = Y left of it.
bool KgmPointInContour(int32_t first, int32_t last, double x, double y);

}  // namespace kv
