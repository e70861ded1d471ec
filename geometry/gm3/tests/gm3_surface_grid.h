#pragma once
// Point-grid surfaces for tests: a surface header over a run of point-stream records, rows
// ending at a point flagged 2. The surfaces layer's access cache reads them back.
#include <cstdint>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "runtime/io/gps_file.h"

namespace kv::test {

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
