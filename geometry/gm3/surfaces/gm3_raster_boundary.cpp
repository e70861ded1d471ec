// The walk along a node's boundary through its span and row records, collecting the corners of
// a raster piece.
#include <algorithm>
#include <cmath>

#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_raster.h"
#include "runtime/sets/set_heap.h"

namespace kv {

namespace {

using gm3mesh::kEqual;
using Point = TGm3RasterPoint;

bool Same(Point a, Point b) { return std::fabs(a.U - b.U) <= kEqual && std::fabs(a.V - b.V) <= kEqual; }

// The node's boundary counterclockwise, one segment at a time: the bottom spans left to right,
// the right side up through the rows, the top spans right to left, the left side down.
class TBoundaryCursor {
 public:
  explicit TBoundaryCursor(const TGm3MeshNode& node) : node_(node), mesh_(Gm3Mesh()) {
    const int32_t spans = mesh_.Count(gm3mesh::Span), rows = mesh_.Count(gm3mesh::Row);
    const bool noRows = node.RowLast == node.RowFirst - 1;
    if (node.BottomFirst < 1 || node.BottomLast < node.BottomFirst || node.BottomLast > spans || node.TopFirst < 1 ||
        node.TopLast < node.TopFirst || node.TopLast > spans ||
        (!noRows && (node.RowFirst < 1 || node.RowLast < node.RowFirst || node.RowLast > rows)))
      Gm3MeshFail(SetHeap::kErrElement);
    rows_ = noRows ? 0 : node.RowLast - node.RowFirst + 1;
    bottoms_ = node.BottomLast - node.BottomFirst + 1;
    tops_ = node.TopLast - node.TopFirst + 1;
  }
  int32_t Segments() const { return bottoms_ + tops_ + 2 * (rows_ + 1); }
  // Segment k (taken modulo the number of segments) from a to b.
  void Segment(int32_t k, Point& a, Point& b) {
    k %= Segments();
    if (k < bottoms_) {
      const TGm3MeshSpan s = Span(node_.BottomFirst + k);
      a = {s.UFrom, node_.VLow}, b = {s.UTo, node_.VLow};
      return;
    }
    k -= bottoms_;
    if (k <= rows_) {
      a = k == 0 ? Point{Span(node_.BottomLast).UTo, node_.VLow} : Right(k - 1);
      b = k == rows_ ? Point{Span(node_.TopLast).UTo, node_.VHigh} : Right(k);
      return;
    }
    k -= rows_ + 1;
    if (k < tops_) {
      const TGm3MeshSpan s = Span(node_.TopLast - k);
      a = {s.UTo, node_.VHigh}, b = {s.UFrom, node_.VHigh};
      return;
    }
    k -= tops_;
    // Down the left side: k = 0 leaves the top edge.
    const int32_t upper = rows_ + 1 - k;  // the level index from the bottom, 0 the bottom edge
    a = LeftAt(upper);
    b = LeftAt(upper - 1);
  }

 private:
  TGm3MeshSpan Span(int32_t n) { return mesh_.Get<TGm3MeshSpan>(gm3mesh::Span, n); }
  TGm3MeshRow Row(int32_t i) { return mesh_.Get<TGm3MeshRow>(gm3mesh::Row, node_.RowFirst + i); }
  Point Right(int32_t i) {
    const TGm3MeshRow r = Row(i);
    return {r.URight, r.V};
  }
  // The left end of level i: 0 the bottom edge, 1..rows the rows, rows + 1 the top edge.
  Point LeftAt(int32_t i) {
    if (i == 0) return {Span(node_.BottomFirst).UFrom, node_.VLow};
    if (i == rows_ + 1) return {Span(node_.TopFirst).UFrom, node_.VHigh};
    const TGm3MeshRow r = Row(i - 1);
    return {r.ULeft, r.V};
  }

  const TGm3MeshNode& node_;
  TGm3MeshHeap& mesh_;
  int32_t rows_ = 0, bottoms_ = 0, tops_ = 0;
};

// Where along a -> b the point lies (0 at a, 1 at b).
double Along(Point p, Point a, Point b) {
  const double du = b.U - a.U, dv = b.V - a.V, length2 = du * du + dv * dv;
  return length2 > 0 ? ((p.U - a.U) * du + (p.V - a.V) * dv) / length2 : 0;
}

// Adds a corner unless it repeats the last one.
bool Add(TGm3RasterPolygon& polygon, Point p) {
  if (polygon.Count > 0 && Same(polygon.Points[polygon.Count - 1], p)) return true;
  Gm3RasterAddVertex(polygon, p);
  return polygon.Count <= 14;
}

}  // namespace

bool Gm3RasterOnSegment(TGm3RasterPoint p, TGm3RasterPoint a, TGm3RasterPoint b) {
  if (p.U < std::min(a.U, b.U) - kEqual || p.U > std::max(a.U, b.U) + kEqual || p.V < std::min(a.V, b.V) - kEqual ||
      p.V > std::max(a.V, b.V) + kEqual)
    return false;
  const double du = b.U - a.U, dv = b.V - a.V, length = std::hypot(du, dv);
  if (length <= kEqual) return true;
  return std::fabs((p.U - a.U) * dv - (p.V - a.V) * du) / length <= kEqual;
}

bool Gm3RasterTraceBoundary(TGm3RasterPolygon& polygon, const TGm3MeshNode& node, TGm3RasterPoint start,
                            TGm3RasterPoint end, bool& overflow) {
  overflow = false;
  return Gm3MeshGuard(false, [&] {
    if (polygon.Count > 12) {
      overflow = true;
      return true;
    }
    Add(polygon, start);
    if (Same(start, end)) return true;
    TBoundaryCursor cursor(node);
    const int32_t segments = cursor.Segments();
    Point a, b;
    int32_t k = 0;
    for (;; ++k) {
      if (k >= segments) Gm3MeshFail(SetHeap::kErrElement);  // the start is off the boundary
      cursor.Segment(k, a, b);
      if (Gm3RasterOnSegment(start, a, b)) break;
    }
    const double from = Along(start, a, b);
    // Once round the boundary at most: the end is met on the way, else it is off the boundary.
    for (int32_t steps = 0; steps <= segments; ++steps, cursor.Segment(++k, a, b)) {
      if (Gm3RasterOnSegment(end, a, b) && (steps > 0 || Along(end, a, b) >= from - kEqual)) {
        Add(polygon, end);
        return true;
      }
      if (!Add(polygon, b)) {
        overflow = true;
        return true;
      }
    }
    Gm3MeshFail(SetHeap::kErrElement);
  });
}

}  // namespace kv
