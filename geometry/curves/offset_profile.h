#pragma once
// The profile a curve is offset by: a convex tool outline as a closed chain of records, each a
// corner point or a circular arc, that serves a range of outward normal directions. The offset
// of a curve by it is the path the outline's reference point traces with the outline touching
// the curve (TKTCurveFormer::OffsetByProfile).
#include <cstdint>
#include <vector>

#include "core/kt_defs.h"

namespace kv {

struct TKTProfileRecord {
  int32_t kind = 1;  // 1 a corner point, 2 a circular arc
  TKTPointD2 a{0, 0};  // the corner point, as the walk reaches it (a) and leaves it (b)
  TKTPointD2 b{0, 0};
  TKTPointD2 centre{0, 0};  // of the arc
  double radius = 0;
  // The outward normals served, as angles (radians): from normalFrom turning counter-clockwise
  // by normalSweep (0 .. 2 pi).
  double normalFrom = 0;
  double normalSweep = 0;
};

struct TKTOffsetProfile {
  std::vector<TKTProfileRecord> records;  // counter-clockwise, their normal ranges in a row
  // The lookup's state: the record found last, the normal it was found for, the position
  // (angle past normalFrom) within that record's range.
  int32_t lastRecord = -1;
  TKTPointD2 lastNormal{0, 0};
  double position = 0;
  TKTPointD2 centroid{0, 0};  // of the outline's area
  bool centroidValid = false;
  bool useB = false;  // a corner record answers its point b, not a

  // A convex polygon, its vertices counter-clockwise about the reference point (0, 0), its
  // corners rounded with radius r (0: sharp). An empty profile for fewer than three vertices, a
  // clockwise or not convex polygon.
  static TKTOffsetProfile Polygon(const std::vector<TKTPointD2>& vertices, double r = 0);
  // A circle of radius r round the reference point: the offset at distance r.
  static TKTOffsetProfile Circle(double r);

  bool Empty() const { return records.empty(); }
  // The index of the record serving the unit normal n (angle within its range); -1 when empty.
  // Sets the state.
  int32_t RecordFor(const TKTPointD2& n);
  // The outline's point touching a line whose outward normal is n.
  TKTPointD2 SupportPoint(const TKTPointD2& n);
};

// The angle of a vector in [0, 2 pi).
double ProfileAngle(const TKTPointD2& v);

}  // namespace kv
