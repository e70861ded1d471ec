#pragma once
// A small reader of point-grid surfaces for the tests of the curves on surfaces, standing in
// for the surface layer's access hooks: a surface is its header's run of point-stream records,
// rows ending at a point flagged 2, all rows of one length; the point at (u, v) is bilinear in
// its cell (u across the columns, v across the rows), its normal dP/du x dP/dv.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "runtime/io/gps_file.h"

namespace kv::test {

struct TGridSurface {
  uint8_t Number = 0;
  int32_t Rows = 0, Columns = 0;
  std::vector<TGm3StreamPoint> Points;
};

inline TGridSurface gridSlots[2];

inline TGridSurface* GridSlot(uint8_t s) {
  for (TGridSurface& g : gridSlots)
    if (g.Number == s) return &g;
  return nullptr;
}

inline bool GridOpen(uint8_t s) {
  if (GridSlot(s)) return true;
  TGridSurface* free = GridSlot(0);
  if (!free) return false;
  TGm3SurfaceHeader h{};
  Gm3GetSurface(s, h);
  TGridSurface g;
  int32_t run = 0;
  for (int32_t i = h.FirstRecord; i <= h.LastRecord; ++i) {
    TGm3StreamPoint p{};
    Gm3StreamRead(i, p);
    g.Points.push_back(p);
    ++run;
    if (p.Flag & kGm3EndOfRun) {
      if (g.Columns != 0 && run != g.Columns) return false;
      g.Columns = run, run = 0, ++g.Rows;
    }
  }
  if (run != 0 || g.Rows < 2 || g.Columns < 2) return false;
  g.Number = s;
  *free = g;
  return true;
}

inline void GridClose(uint8_t s) {
  if (TGridSurface* g = GridSlot(s)) *g = TGridSurface{};
}

inline bool GridSize(uint8_t s, int32_t& rows, int32_t& columns) {
  const TGridSurface* g = GridSlot(s);
  if (!g) return false;
  rows = g->Rows, columns = g->Columns;
  return true;
}

inline void GridDerivsAt(uint8_t s, TGpsElement& e, int16_t kind, double u, double v) {
  const TGridSurface& g = *GridSlot(s);
  auto cell = [](double t, int32_t n, int32_t& i, double& f) {
    const double c = t * (n - 1);
    i = std::min(static_cast<int32_t>(std::floor(c)), n - 2);
    f = c - i;
  };
  int32_t i, j;
  double fu, fv;
  cell(u, g.Columns, i, fu);
  cell(v, g.Rows, j, fv);
  auto at = [&](int32_t r, int32_t c) { return g.Points[static_cast<size_t>(r * g.Columns + c)]; };
  const TGm3StreamPoint a = at(j, i), b = at(j, i + 1), c = at(j + 1, i), d = at(j + 1, i + 1);
  double p[3], du[3], dv[3];
  const double A[3] = {a.X, a.Y, a.Z}, B[3] = {b.X, b.Y, b.Z}, C[3] = {c.X, c.Y, c.Z}, D[3] = {d.X, d.Y, d.Z};
  for (int k = 0; k < 3; ++k) {
    p[k] = A[k] * (1 - fu) * (1 - fv) + B[k] * fu * (1 - fv) + C[k] * (1 - fu) * fv + D[k] * fu * fv;
    du[k] = (B[k] - A[k]) * (1 - fv) + (D[k] - C[k]) * fv;
    dv[k] = (C[k] - A[k]) * (1 - fu) + (D[k] - B[k]) * fu;
  }
  double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& x : n) x /= l;
  e.Kind = n[2] < 0 ? static_cast<int16_t>(-kind) : kind;
  e.X = p[0], e.Y = p[1], e.P1 = p[2], e.P2 = n[0], e.P3 = n[1];
}

// The hooks set to the reader for the life of the object.
struct TGridReader {
  TGridReader() {
    for (TGridSurface& g : gridSlots) g = TGridSurface{};
    Gm3SurfaceHooks.Open = GridOpen;
    Gm3SurfaceHooks.Close = GridClose;
    Gm3SurfaceHooks.GridSize = GridSize;
    Gm3SurfaceHooks.DerivsAt = GridDerivsAt;
  }
  ~TGridReader() {
    Gm3SurfaceHooks.Open = nullptr;
    Gm3SurfaceHooks.Close = nullptr;
    Gm3SurfaceHooks.GridSize = nullptr;
    Gm3SurfaceHooks.DerivsAt = nullptr;
  }
};

// Surface s as rows x columns points of f(u, v), written through the point stream.
template <class F>
void PutGridSurface(uint8_t s, int32_t rows, int32_t columns, F f, char style = 'w') {
  TGm3SurfaceHeader h{};
  h.GridKind = static_cast<uint8_t>(style);
  h.FirstRecord = Gm3PointCount();
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < columns; ++i) {
      double x, y, z;
      f(static_cast<double>(i) / (columns - 1), static_cast<double>(j) / (rows - 1), x, y, z);
      Gm3EmitPoint({static_cast<uint8_t>(i + 1 == columns ? kGm3EndOfRun : 0), x, y, z}, 1);
    }
  h.LastRecord = Gm3PointCount() - 1;
  Gm3PutSurface(s, h);
}

}  // namespace kv::test
