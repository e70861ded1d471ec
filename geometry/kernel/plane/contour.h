#pragma once
// A contour in memory, as the geometric processor, the curve library and NC hand it to each
// other: elements end to end, each from its start to the next one's start, the last to `end`.
// The element file is read into one and written from one where a statement reads or stores a
// contour (runtime/io/gps_contour_file.h); the algorithms between take and give this.
#include <cstddef>
#include <vector>

#include "geometry/kernel/plane/plane_types.h"

namespace kv::plane {

enum class TContourForm {
  Line,
  Arc,
  // A point standing in the run (a contour's own start or end record met inside a range).
  Point,
  // Anything else a damaged or foreign record holds: a reader decides what it makes of it.
  Other,
};

struct TContourElement {
  TContourForm form = TContourForm::Line;
  // Run the other way: a clockwise arc, a line against its equation's direction.
  bool reversed = false;
  TPoint<double> start;
  // A line's equation, as its producer gave it.
  TLine<double> line;
  // An arc's centre and radius, the radius signed as its producer gave it.
  TCircle<double> circle;
};

struct TContour {
  std::vector<TContourElement> elements;
  TPoint<double> end;

  bool Empty() const { return elements.empty(); }
  // Where element i ends.
  TPoint<double> EndOf(std::size_t i) const { return i + 1 < elements.size() ? elements[i + 1].start : end; }
};

}  // namespace kv::plane
