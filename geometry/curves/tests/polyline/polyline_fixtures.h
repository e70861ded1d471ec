#pragma once
// Polylines the tests of the polyline curves share.
#include <initializer_list>
#include <memory>
#include <vector>

#include "geometry/curves/int_curve.h"

namespace kv::test {

struct FreeMapperDeleter {
  void operator()(TObjMapper* object) const { FreeMapper(object); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeMapperDeleter>;

inline Owned<TKTIntCurve> Polyline(std::initializer_list<TKTPointD2> points, int32_t dim = 2) {
  Owned<TKTIntCurve> curve(new TKTIntCurve(dim));
  int32_t i = 0;
  for (const TKTPointD2& p : points) curve->SetVertex(i++, {p.x, p.y, 0});
  return curve;
}

// The counter-clockwise square of side `side` from the origin, closed.
inline Owned<TKTIntCurve> Square(double side = 1, double x = 0, double y = 0) {
  return Polyline({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
}

// The plan points of a curve's vertices 0 .. SpanCount.
inline std::vector<TKTPointD2> PlanVertices(TKTCurve& c) {
  std::vector<TKTPointD2> out;
  for (int32_t i = 0; i <= c.SpanCount(); ++i) {
    TKTPointD3 p;
    c.GetVertex(i, p);
    out.push_back({p.x, p.y});
  }
  return out;
}

}  // namespace kv::test
