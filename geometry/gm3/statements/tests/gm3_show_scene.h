#pragma once
// SHOW of stored objects on the module's bus: a grid of rows each drawn afresh, a serpentine
// grid as one polyline beside its net of 3 x 2 cells, a cylinder, a sphere's circle, a plane
// system and a point marker, in the view of the outline pictures. The module must be started,
// the surface hooks and the statements installed and the outline view prepared.
#include <vector>

#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/statements/gm3_show_operands.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {

// Surface s: `rows` rows of `columns` points over 8 x 6 from (x, y), z = 3 u v.
inline void PutShowGrid(uint8_t s, int32_t rows, int32_t columns, char kind, double x, double y) {
  TGm3SurfaceHeader h{};
  h.GridKind = static_cast<uint8_t>(kind);
  h.FirstRecord = Gm3PointCount();
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t k = 0; k < columns; ++k) {
      const int32_t i = kind == 'p' && j % 2 == 1 ? columns - 1 - k : k;
      const double u = static_cast<double>(i) / (columns - 1), v = static_cast<double>(j) / (rows - 1);
      Gm3EmitPoint({static_cast<uint8_t>(k + 1 == columns ? kGm3EndOfRun : 0), x + 8 * u, y + 6 * v, 3 * u * v},
                   kind == 'w' ? 1 : 0);
    }
  h.LastRecord = Gm3PointCount() - 1;
  Gm3PutSurface(s, h);
}

// The errors of the objects' statements, then of SHOW (all 0 when they drew).
inline std::vector<int> DrawShowScene() {
  using namespace gm3word;
  PutShowGrid(1, 4, 6, 'w', -14, 2);
  PutShowGrid(2, 3, 5, 'p', 4, 2);
  PutPoint(1, -8, -6, -2);
  PutPoint(2, -8, -6, 3);
  PutPoint(3, 6, -7, 0);
  PutPoint(4, 0, 0, 0);
  std::vector<int> errors{Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(2)}),
                          Gm3Statement(Sphere, 1, {W(P3D, 3), Gm3Num(3)}), Gm3Statement(PLS, 1, {W(XY)})};
  errors.push_back(Gm3Words(Show, {W(SS, 1), W(SS, 2), W(NetSs, 2), Gm3Num(2), Gm3Num(3), W(Cyl, 1),
                                   W(Sphere, 1), W(PLS, 1), Gm3Num(3), W(P3D, 4)}));
  return errors;
}

}  // namespace kv::test
