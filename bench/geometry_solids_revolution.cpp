// A 200-point profile turned about an axis at chord tolerance 0.01 by the solid modeller,
// beside OCCT's revolved face meshed by BRepMesh at the same deflection. The radius is chosen
// so that the polygonal shell still fits one shell's 16-bit edge numbers (about 100 steps).
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <gp_Ax1.hxx>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/gm3/gm3_vectors.h"
#include "geometry/solids/model/revolution.h"
#include "geometry/solids/model/solid_store.h"

namespace {

// A wavy ring between radii 8 and 11.5, 200 points.
std::vector<kv::TKgmPoint2> Profile() {
  std::vector<kv::TKgmPoint2> p;
  for (int i = 0; i < 100; ++i) p.push_back({8 + 3.5 * i / 99, 0.5 * std::sin(i * 0.3)});
  for (int i = 0; i < 100; ++i) p.push_back({11.5 - 3.5 * i / 99, 10 + 0.5 * std::cos(i * 0.2)});
  return p;
}

void BM_KgmRevolveProfile(benchmark::State& state) {
  const std::vector<kv::TKgmPoint2> profile = Profile();
  kv::TMat4 frame{};
  kv::Gm3FrameFromAxis(kv::TGm3Vec3{0, 0, 0}, kv::TGm3Vec3{0, 0, 1}, frame);
  int64_t triangles = 0;
  for (auto _ : state) {
    kv::KgmCreateStore();
    kv::KgmResetTolerances();
    kv::KgmAbsoluteTolerance = true;
    kv::KgmChordTolerance = 0.01;
    int32_t root = 0;
    if (kv::KgmRevolveProfile(profile, frame, 2 * std::numbers::pi, kv::KgmProfileRadius(profile), false, root) !=
        kv::TKgmRevolveStatus::Ok) {
      state.SkipWithError("the profile did not turn");
      break;
    }
    triangles = kv::KgmShellAt(kv::KgmNodeAt(root).Shell).TriangleCount;
    kv::KgmFreeStore();
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_KgmRevolveProfile)->Unit(benchmark::kMillisecond);

void BM_OcctRevolveAndMesh(benchmark::State& state) {
  const std::vector<kv::TKgmPoint2> profile = Profile();
  for (auto _ : state) {
    BRepBuilderAPI_MakePolygon poly;
    for (const kv::TKgmPoint2& p : profile) poly.Add(gp_Pnt(p.X, 0, p.Y));
    poly.Close();
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
    BRepPrimAPI_MakeRevol revol(face, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2 * std::numbers::pi);
    BRepMesh_IncrementalMesh mesh(revol.Shape(), 0.01);
    benchmark::DoNotOptimize(mesh.IsDone());
  }
}
BENCHMARK(BM_OcctRevolveAndMesh)->Unit(benchmark::kMillisecond);

}  // namespace
