#pragma once
// The picture of the statements: two plane systems with their symbols and a polyline with
// rounded corners built by CC through four points, drawn as a program draws them, in the
// parallel view or in a perspective from 40 units out along the viewing direction with a 60 degree angle.
#include "core/real48.h"
#include "core/view3d.h"
#include "geometry/gm3/gm3_matrices.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {

inline void DrawStatementScene(bool perspective) {
  using namespace gm3word;
  if (perspective) {
    double tx, ty, tz, ex, ey, ez;
    View3DGetAxes(tx, ty, tz, ex, ey, ez);
    PutPoint(9, 40 * (tx - ex), 40 * (ty - ey), 40 * (tz - ez));
    Gm3Place(Perspect, {MakeCell(P3D, 9), MakeCell(A, 60)});
    Gm3Dispatch();
  }
  Gm3Statement(PLS, 1, {W(XY)});
  Gm3Statement(PLS, 2, {Gm3Num(-9), Gm3Num(-4), Gm3Num(0), Gm3Num(-9), Gm3Num(4), Gm3Num(0), Gm3Num(-9), Gm3Num(-4), Gm3Num(6)});
  Gm3DrawPlaneSystem(1, Real48Encode(6));
  Gm3DrawPlaneSystem(2, Real48Encode(4));
  PutPoint(1, 2, -8, 0);
  PutPoint(2, 10, -8, 0);
  PutPoint(3, 10, 2, 4);
  PutPoint(4, 2, 8, 8);
  Gm3Statement(CC, 1, {W(P3D, 1), W(R, 3), W(P3D, 2), W(R, 2), W(P3D, 3), W(R, 0), W(P3D, 4), W(M, 0.01)});
}

}  // namespace kv::test
