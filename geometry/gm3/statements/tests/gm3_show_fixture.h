#pragma once
// SHOW, TOBASE3D and the screen distance over the module's bus: the 3-D view of the outline
// pictures with every segment of the line procedure taken down, the mesh store and the
// surface access cache bound as a program has them, grid surfaces of a few rows, faces of
// bodies written through the object store, and the 3-D segments of the surface lines taken
// down in place of the drawing base.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/vma.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/statements/gm3_show_operands.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_mesh_store.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "geometry/gm3/tests/gm3_surface_grid.h"

namespace kv::test {

using TStroke = std::array<double, 4>;
using TStroke3 = std::array<double, 6>;

inline std::vector<TStroke> gm3Strokes;
inline std::vector<TStroke3> gm3Segments3;

inline void RecordStroke(double x1, double y1, double x2, double y2) { gm3Strokes.push_back({x1, y1, x2, y2}); }
inline void RecordSegment3(double x1, double y1, double z1, double x2, double y2, double z2) {
  gm3Segments3.push_back({x1, y1, z1, x2, y2, z2});
}

class Gm3ShowTest : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallSurfaceCacheHooks();
    Gm3SurfaceHooks.MeshStoreCreate = Gm3MeshCreate;
    Gm3SurfaceHooks.MeshStoreFree = Gm3MeshFree;
    Gm3InstallStatements();
    PrepareOutlineView(view, RecordStroke);
    Gm3Fixture::SetUp();
    savedServices = Gm3NcServices;
    Gm3NcServices.BaseSegment3D = RecordSegment3;
    Gm3LinesToBase = false;
    gm3Strokes.clear();
    gm3Segments3.clear();
  }
  void TearDown() override {
    Gm3NcServices = savedServices;
    Gm3LinesToBase = false;
    Gm3Fixture::TearDown();
    ForgetOutlineView();
    SetGR(nullptr);
    LineOutputProc = nullptr;
    View3DReset();
    GraphOutputMode = 2;
    ScreenMode = 2;
  }
  // Surface s: `rows` rows of `columns` points over the plane 12 x 8 at z = 2 u v, grid kind
  // `kind` ('p' rows run back and forth).
  static void Grid(uint8_t s, int32_t rows, int32_t columns, char kind) {
    TGm3SurfaceHeader h{};
    h.GridKind = static_cast<uint8_t>(kind);
    h.FirstRecord = Gm3PointCount();
    for (int32_t j = 0; j < rows; ++j)
      for (int32_t k = 0; k < columns; ++k) {
        const int32_t i = kind == 'p' && j % 2 == 1 ? columns - 1 - k : k;
        const double u = static_cast<double>(i) / (columns - 1), v = static_cast<double>(j) / (rows - 1);
        Gm3EmitPoint({static_cast<uint8_t>(k + 1 == columns ? kGm3EndOfRun : 0), -6 + 12 * u, -4 + 8 * v, 2 * u * v},
                     kind == 'w' ? 1 : 0);
      }
    h.LastRecord = Gm3PointCount() - 1;
    Gm3PutSurface(s, h);
  }
  static TGm3SurfaceHeader Header(uint8_t s) {
    TGm3SurfaceHeader h{};
    Gm3GetSurface(s, h);
    return h;
  }
  // Overwrites the grid's points in the point stream with the origin: a drawing that still
  // shows the grid did not read them.
  static void ClearStream(const TGm3SurfaceHeader& h) {
    for (int32_t i = h.FirstRecord; i <= h.LastRecord; ++i) {
      TVMAPageEntry* page = nullptr;
      auto* p = static_cast<TGm3StreamPoint*>(Gm3PointStream()->ItemPtr(i, &page));
      const uint8_t flag = p->Flag;
      *p = TGm3StreamPoint{flag, 0, 0, 0};
      if (page) page->State = TVMA::kPageModified;
    }
  }
  // A face record of a body: the whole grid surface s, or its part in mesh cell `cell`.
  static TGm3SolidRecord Face(int16_t surface, double stepU, double stepV, int16_t next, int32_t cell = 0) {
    TGm3SolidRecord r{};
    auto* b = reinterpret_cast<uint8_t*>(&r);
    b[0] = gm3surface::Grid;
    std::memcpy(b + 1, &surface, 2);
    b[3] = cell == 0 ? 1 : 0;
    std::memcpy(b + 4, &cell, 4);
    std::memcpy(b + 8, &stepU, 8);
    std::memcpy(b + 16, &stepV, 8);
    std::memcpy(b + 25, &next, 2);
    return r;
  }
  // Body n of two faces on surface s with the steps given, as AS (or SOLID).
  static void Body(bool as, uint16_t n, uint8_t s, double stepU, double stepV) {
    const int16_t second = static_cast<int16_t>(Gm3Counters.SolidSlots + 2);
    if (as) Gm3PutAsSolid(n, Face(s, stepU, stepV, second));
    else Gm3PutSolidByNumber(n, Face(s, stepU, stepV, second));
    const TGm3SolidRecord last = Face(s, stepU, stepV, 0);
    Gm3PutObject(gm3kind::Solid, Gm3NextSolidSlot(), &last);
  }
  // The segments of an iso net of u x v cells.
  static size_t NetSegments(int32_t u, int32_t v) { return static_cast<size_t>(u * (v + 1) + (u + 1) * v); }
  static int Show(const std::vector<TCell>& cells) {
    gm3Strokes.clear();
    return Gm3Words(gm3word::Show, cells);
  }
  TKGRView view;
  TGm3NcServices savedServices;
};

}  // namespace kv::test
