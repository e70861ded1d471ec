// SS n = CSS k: a 20 x 20-node Hermite net sampled into a grid of about 500 x 500 points,
// emitted to the point stream, beside OCCT evaluating the same patches as bicubic Bezier
// surfaces (the Hermite data turned into poles) at the same patch parameters (D0).
#include <benchmark/benchmark.h>

#include <Geom_BezierSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/surfaces/gm3_coons_net.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

constexpr int kNodes = 20;
constexpr int kSamples = 500;

struct TNetFixture {
  TGm3CoonsSlot Slot{};
  TGm3SurfaceHeader Header{};
  std::vector<TGm3CoonsNode> Nodes;
  TNetFixture() {
    GpsCreateStore();
    Gm3ModuleStart();
    Gm3SurfaceCacheReset();
    TGm3SurfaceHeader h{};
    h.GridKind = 'w';
    h.FirstRecord = Gm3PointCount();
    for (int j = 0; j < kNodes; ++j)
      for (int i = 0; i < kNodes; ++i)
        Gm3EmitPoint({static_cast<uint8_t>(i + 1 == kNodes ? kGm3EndOfRun : 0), 5.0 * i, 4.0 * j,
                      10 * std::sin(i / 3.0) * std::cos(j / 4.0)},
                     1);
    h.LastRecord = Gm3PointCount() - 1;
    Gm3PutSurface(1, h);
    Gm3CoonsFromSurface(1, Slot);
    Gm3CoonsLoadNodes(Slot, Nodes);
    Header.GridKind = 'p';
    Header.Step1 = Slot.LengthU / (kSamples - 1);
    Header.Step2 = Slot.LengthV / (kSamples - 1);
  }
  ~TNetFixture() {
    Gm3ModuleEnd();
    GpsCloseStore();
  }
};

// Hermite coefficients (p0, p1, d0, d1) as Bezier poles.
constexpr double kToBezier[4][4] = {{1, 0, 0, 0}, {1, 0, 1.0 / 3, 0}, {0, 1, 0, -1.0 / 3}, {0, 1, 0, 0}};

Handle(Geom_BezierSurface) Bezier(const TGm3CoonsPatch& p) {
  TColgp_Array2OfPnt poles(1, 4, 1, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double c[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 4; ++a)
          for (int b = 0; b < 4; ++b) c[k] += kToBezier[i][a] * p.G[k][a][b] * kToBezier[j][b];
      poles(i + 1, j + 1) = gp_Pnt(c[0], c[1], c[2]);
    }
  return new Geom_BezierSurface(poles);
}

void BM_Gm3SsFromCoonsSlot(benchmark::State& state) {
  TNetFixture net;
  int64_t points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Gm3CreatePointStream();  // a fresh stream each round: the file does not grow without end
    state.ResumeTiming();
    Gm3CoonsToGrid(net.Header, net.Slot, nullptr);
    points = Gm3PointCount();
  }
  state.counters["points"] = static_cast<double>(points);
  state.SetItemsProcessed(state.iterations() * points);
}

void BM_OcctBezierPatchesD0(benchmark::State& state) {
  TNetFixture net;
  const int cu = net.Slot.CountU, cv = net.Slot.CountV;
  const auto at = [&](int a, int b) -> const TGm3CoonsNode& { return net.Nodes[static_cast<size_t>(cv) * (b - 1) + (a - 1)]; };
  // The extents and the samples of the net's grid, as the grid takes them.
  std::vector<double> hu(static_cast<size_t>(cu - 1), 0), hv(static_cast<size_t>(cv - 1), 0);
  for (int a = 1; a < cv; ++a)
    for (int b = 1; b <= cu; ++b) hv[a - 1] = std::max(hv[a - 1], double{at(a, b).C[1].Scale});
  for (int b = 1; b < cu; ++b)
    for (int a = 1; a < cv; ++a) hu[b - 1] = std::max(hu[b - 1], double{at(a, b).C[0].Scale});
  const double du = net.Slot.LengthU / (std::nearbyint(net.Slot.LengthU / net.Header.Step1) + 1);
  const double dv = net.Slot.LengthV / (std::nearbyint(net.Slot.LengthV / net.Header.Step2) + 1);
  const std::vector<TGm3CoonsSample> rows = Gm3CoonsSpacing(du, hu), columns = Gm3CoonsSpacing(dv, hv);
  std::vector<Handle(Geom_BezierSurface)> patches;
  for (int b = 1; b < cu; ++b)
    for (int a = 1; a < cv; ++a) {
      TGm3CoonsPatch p{};
      Gm3CoonsPatchFromNodes(a, b, cv, net.Nodes, p);
      patches.push_back(Bezier(p));
    }
  for (auto _ : state) {
    double sum = 0;
    gp_Pnt q;
    for (const TGm3CoonsSample& r : rows)
      for (const TGm3CoonsSample& c : columns) {
        patches[static_cast<size_t>(r.Extent) * (cv - 1) + c.Extent]->D0(r.T, c.T, q);
        sum += q.Z();
      }
    benchmark::DoNotOptimize(sum);
  }
  const auto points = static_cast<int64_t>(rows.size() * columns.size());
  state.counters["points"] = static_cast<double>(points);
  state.SetItemsProcessed(state.iterations() * points);
}

BENCHMARK(BM_Gm3SsFromCoonsSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctBezierPatchesD0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
