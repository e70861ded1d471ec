#pragma once
// The five primitives made by their statements on the module's bus, drawn as they are stored:
// a cylinder, a truncated cone, a hemisphere, a sphere's outline and a torus with its
// meridians. The module must be started and the outline view prepared.
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {

// The errors of the five statements, in order (all 0 when they drew).
inline std::vector<int> DrawPrimitiveScene() {
  using namespace gm3word;
  Gm3InstallStatements();
  PutPoint(1, -11, 5, -3);
  PutPoint(2, -11, 5, 3);
  PutPoint(3, -1, 5, -3);
  PutPoint(4, -1, 5, 2);
  PutPoint(5, 9, 5, -2);
  PutPoint(6, 9, 5, 3);
  PutPoint(7, -6, -6, 0);
  PutPoint(8, 6, -6, 0);
  PutPoint(9, 6, -6, 5);
  return {Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(2.5)}),
          Gm3Statement(Cn, 1, {W(P3D, 3), Gm3Num(3), W(P3D, 4), Gm3Num(1)}),
          Gm3Statement(Hsp, 1, {W(P3D, 5), W(P3D, 6), Gm3Num(3)}),
          Gm3Statement(Sphere, 1, {W(P3D, 7), Gm3Num(3)}),
          Gm3Statement(Tor, 1, {W(P3D, 8), W(P3D, 9), Gm3Num(3.5), Gm3Num(1)})};
}

}  // namespace kv::test
