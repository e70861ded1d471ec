#pragma once
// The crossing lists of the contour operations: points in the order found, each with the
// record of the element of the first contour it lies on.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

struct TGpsCrossing {
  double X, Y;
  int32_t Record;
};

// Appends the point unless it repeats the last one kept (within 1e-5 in x and in y) or the
// list holds `limit` points already; true when it was kept.
bool GpsKeepCrossing(std::vector<TGpsCrossing>& points, size_t limit, double x, double y, int32_t record);
// Sorts the points from `from` on by x (by y) ascending, or descending: a quicksort with the
// middle entry as pivot, so equal keys may change places.
void GpsSortCrossings(std::vector<TGpsCrossing>& points, size_t from, bool byY, bool descending);

}  // namespace kv
