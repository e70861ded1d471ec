#pragma once
// The crossings of a plane contour (element records first .. last: lines and arcs) with the
// plan view of straight 3-D edges, kept in contour order: by element, then by the position
// along it (the distance from a line's start, the angle swept on an arc). A crossing takes its
// z along the edge; the contour's two end points take theirs from a triangle that holds them.
// A crossing within 1e-9 of one already kept on the same element is not kept again.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "geometry/kernel/space/space_types.h"

namespace kv {

using TGm3Xyz = space::TPoint;

class TGm3ContourHits {
 public:
  // Reads the contour; false when it holds no element.
  bool Load(int32_t first, int32_t last);
  bool Closed() const { return closed_; }
  // Every crossing of the contour with the edge A-B (nothing for a plan length up to 1e-7).
  void IntersectEdge(const TGm3Xyz& a, const TGm3Xyz& b);
  // The contour's end points that lie in the plan of triangle (a, b, c), on its plane.
  void TestEnds(const TGm3Xyz& a, const TGm3Xyz& b, const TGm3Xyz& c);
  // The points kept, in contour order.
  std::vector<TGm3Xyz> Points() const;
  bool Empty() const { return hits_.empty(); }

 private:
  struct TElement {
    int Kind = 0;  // 2 line, 3 arc, 0 nothing
    double Sx = 0, Sy = 0, Ex = 0, Ey = 0;
    double Nx = 0, Ny = 0, C = 0;          // line: unit normal and offset
    double Cx = 0, Cy = 0, R = 0;          // arc: centre, signed radius
    int Direction = 1;                     // arc: +1 counter-clockwise
    double Sweep = 0;                      // arc: angle from start to end
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  };
  using TKey = std::pair<int32_t, double>;

  double ArcAngle(const TElement& e, double px, double py) const;
  void LineHit(int32_t number, const TElement& e, const TGm3Xyz& a, const TGm3Xyz& b, double nx, double ny,
               double c, double length);
  void ArcHits(int32_t number, const TElement& e, const TGm3Xyz& a, const TGm3Xyz& b, double nx, double ny,
               double c, double length);
  void Insert(int32_t element, double position, const TGm3Xyz& p);
  void BuildIndex();
  // The cell of a place, held to the grid.
  int Column(double x) const;
  int Row(double y) const;
  void Candidates(double xMin, double yMin, double xMax, double yMax);

  std::vector<TElement> elements_;
  TGm3Xyz start_, end_;
  bool closed_ = false;
  std::map<TKey, TGm3Xyz> hits_;
  // A uniform grid of cells over the elements' boxes, each cell listing the elements whose
  // box meets it; an edge is tested only against the elements of the cells its box meets.
  double x0_ = 0, y0_ = 0, cellW_ = 1, cellH_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<std::vector<int32_t>> cells_;
  std::vector<uint32_t> stamp_;
  uint32_t pass_ = 0;
  std::vector<int32_t> candidates_;
};

}  // namespace kv
