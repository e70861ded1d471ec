/*
 * Measures a surface by opening it in the access cache, summing cross-product lengths over a net
 * of samples, and closing it again, so a cache slot is taken only for the length of the call.
 */
#include "geometry/gm3/surfaces/gm3_surface_area.h"

#include <cmath>
#include <vector>

#include "geometry/gm3/surfaces/gm3_surface_cache.h"

namespace kv {
namespace {

struct TP {
  double x, y, z;
};

double TwiceTriangle(const TP& o, const TP& a, const TP& b) {
  const double ux = a.x - o.x, uy = a.y - o.y, uz = a.z - o.z;
  const double vx = b.x - o.x, vy = b.y - o.y, vz = b.z - o.z;
  return std::sqrt((uy * vz - uz * vy) * (uy * vz - uz * vy) + (uz * vx - ux * vz) * (uz * vx - ux * vz) +
                   (ux * vy - uy * vx) * (ux * vy - uy * vx));
}

}  // namespace

std::optional<double> Gm3SurfaceArea(int32_t n) {
  if (!Gm3SurfaceOpen(n)) return std::nullopt;
  int32_t nu = 0, nv = 0;
  Gm3SurfaceGridSize(n, nu, nv);
  // nu cells need nu + 1 samples, and two sample rows are enough to form the triangles of a strip.
  std::vector<TP> previous(nu + 1), row(nu + 1);
  double sum = 0;
  for (int32_t j = 0; j <= nv; ++j) {
    for (int32_t i = 0; i <= nu; ++i) {
      double p[4] = {0, 0, 0, 1};
      Gm3SurfacePointAt(n, p, static_cast<double>(i) / nu, static_cast<double>(j) / nv);
      row[i] = {p[0], p[1], p[2]};
    }
    if (j > 0)
      for (int32_t i = 0; i < nu; ++i)
        sum += TwiceTriangle(previous[i], previous[i + 1], row[i]) + TwiceTriangle(row[i + 1], previous[i + 1], row[i]);
    previous.swap(row);
  }
  Gm3SurfaceClose(n);
  // The cross product of two sides is twice the triangle's area, so the halving is done once for
  // the whole sum.
  return sum / 2;
}

}  // namespace kv
