#pragma once
// The picture of the constructions: a drive turned about the z axis with a base circle
// (RADIAL), a diagonal between two rails with a section curve (PARALL), an ellipse from its
// two projections (PROJEC) and a path across three bases with a rounded corner (CONNEC), each
// drawn point by point as the members write them.
#include <vector>

#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {

inline void DrawConstructionScene() {
  using namespace gm3word;
  auto plane = [](int n, const std::vector<TGpsElement>& elements, std::vector<TCell> axes) {
    const int32_t first = GpsWritePos;
    int32_t at = first;
    for (const TGpsElement& e : elements) GpsWriteElement(e, at++);
    axes.insert(axes.end(), {W(K, 1), V(first), V(at - 1), V(0)});
    Gm3Statement(CC, n, axes);
  };
  auto run = [](int n, std::vector<TCell> cells) { Gm3Statement(CC, n, cells); };
  plane(1, {{3, 0, 6, 0, 0, 0, 6}, {2, 0, 6, 0, 0, 0, 0}}, {});  // circle of radius 6
  plane(2, {{2, 0, 2, 0, 0, 0, 0}, {2, 0, 2, 4, 0, 0, 0}}, {});  // drive: 2 out, 4 up
  plane(3, {{2, 0, 0, 0.2, 0, 0, 0}, {2, 0, 1, 0.8, 0, 0, 0}}, {});  // profile: round and up
  run(10, {W(Radial), W(Bases), V(), W(CC, 1), W(Drives), V(), W(CC, 2), W(Profile), V(), W(CC, 3),
           W(Step, 0.02)});
  plane(4, {{2, 0, -14, -10, 0, 0, 0}, {2, 0, -2, -10, 0, 0, 0}}, {});
  plane(5, {{2, 0, -14, -4, 0, 0, 0}, {2, 0, -2, -4, 0, 0, 0}}, {});
  plane(6, {{-3, 0, 0, 0, 3, 0, 3}, {2, 0, 6, 0, 0, 0, 0}}, {W(Y), W(Z)});  // half circle up
  plane(7, {{2, 0, 0, 0, 0, 0, 0}, {2, 0, 1, 1, 0, 0, 0}}, {});
  run(11, {W(Parall), W(Bases), V(), W(CC, 4), W(CC, 5), W(Drives), V(), W(CC, 6), W(Profile), V(), W(CC, 7),
           W(Step, 0.05)});
  plane(8, {{3, 0, 4, 9, 0, 9, 4}, {2, 0, 4, 9, 0, 0, 0}}, {});
  plane(9, {{2, 0, -8, -4, 0, 0, 0}, {2, 0, 8, 4, 0, 0, 0}}, {W(X), W(Z)});
  run(12, {W(Projec), W(Bases), V(), W(CC, 8), W(CC, 9), W(Step, 0.3)});
  plane(13, {{2, 0, 6, -10, 0, 0, 0}, {2, 0, 14, -10, 0, 0, 0}}, {});
  plane(14, {{2, 0, 6, -4, 0, 0, 0}, {2, 0, 14, -4, 0, 0, 0}}, {});
  plane(15, {{2, 0, 6, 4, 0, 0, 0}, {2, 0, 14, 4, 0, 0, 0}}, {W(X), W(Z)});  // 4 up at y = 0
  plane(16, {{2, 0, 0, 0.5, 0, 0, 0}, {2, 0, 2, 0.5, 0, 0, 0}}, {});
  run(13, {W(Connec), W(Bases), V(), W(CC, 13), W(CC, 14), W(CC, 15), W(Profile), V(), W(CC, 16), W(Step, 0.05),
           W(Rounding), V(), W(R, 2)});
}

}  // namespace kv::test
