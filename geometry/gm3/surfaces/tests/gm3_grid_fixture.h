#pragma once
// The GM3 module started with the surface access cache behind its hooks, and point-grid
// surfaces written into the point stream as a construction would.
#include <functional>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/tests/gm3_fixture.h"

namespace kv::test {

using TGridFunction = std::function<void(double u, double v, double p[3])>;

class Gm3SurfaceFixture : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallSurfaceCacheHooks();
    Gm3Fixture::SetUp();
  }
  // Surface s as nv rows of nu points of f, stored in the order of its grid kind.
  static void PutGrid(uint8_t s, int32_t nu, int32_t nv, const TGridFunction& f, char kind = 'w',
                      uint8_t reversed = 0) {
    TGm3SurfaceHeader h{};
    h.GridKind = static_cast<uint8_t>(kind);
    h.Reversed = reversed;
    h.FirstRecord = Gm3PointCount();
    for (int32_t j = 0; j < nv; ++j)
      for (int32_t k = 0; k < nu; ++k) {
        const int32_t i = kind == 'p' && (j & 1) ? nu - 1 - k : k;
        double p[3];
        f(static_cast<double>(i) / (nu - 1), static_cast<double>(j) / (nv - 1), p);
        Gm3EmitPoint({static_cast<uint8_t>(k + 1 == nu ? kGm3EndOfRun : 0), p[0], p[1], p[2]}, 1);
      }
    h.LastRecord = Gm3PointCount() - 1;
    Gm3PutSurface(s, h);
  }
  static void Plane(double u, double v, double p[3]) { p[0] = 10 * u, p[1] = 20 * v, p[2] = 0; }
};

}  // namespace kv::test
