#pragma once
// Closed polygons written as contours of line records (with their equations) at the end of
// the GPS element file, for the tests of regions and builders.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/gps/geo48.h"
#include "runtime/io/gps_file.h"

namespace kv::test {

using TPoly = std::vector<std::array<double, 2>>;

inline TPoly Square(double x0, double y0, double side, bool ccw = true) {
  TPoly p{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
  if (!ccw) p = {p[0], p[3], p[2], p[1]};
  return p;
}

// A regular n-gon about (cx, cy), counter-clockwise.
inline TPoly RegularPolygon(double cx, double cy, double r, int n) {
  TPoly p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::acos(-1.0) * i / n;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

// {first, last}; `closed` false leaves out the closing side.
inline std::array<int32_t, 2> WriteContour(const TPoly& p, bool closed = true) {
  GpsWritePos = GpsHighWater;
  const int32_t first = GpsWritePos;
  const size_t n = closed ? p.size() : p.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    TGpsElement e{2, 0, p[i][0], p[i][1], 0, 0, 0};
    const auto& q = p[(i + 1) % p.size()];
    Geo48MakeLineElement(e, q[0], q[1]);
    GpsWriteElement(e, GpsWritePos);
  }
  const auto& end = closed ? p[0] : p.back();
  GpsWriteElement(TGpsElement{1, 0, end[0], end[1], 0, 0, 0}, GpsWritePos);
  return {first, GpsWritePos - 1};
}

}  // namespace kv::test
