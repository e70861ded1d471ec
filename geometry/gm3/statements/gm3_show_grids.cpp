// SHOW's surface grids (projected and recorded, or replayed from "GM3.SHD"), the iso net of a
// grid surface and the stored curves. Every segment goes through the run-time's line
// procedure, so that TOBASE's capture takes it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "core/view3d.h"
#include "core/view3d_curves.h"
#include "core/view3d_services.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/statements/gm3_show_operands.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "runtime/io/gps_file.h"

namespace kv {

namespace {

double penX = 0, penY = 0;

// The batch's pen through the line procedure: a point with the pen up only moves it.
void PenTo(double x, double y) {
  if (!Gm3.PenUp && Gm3.DrawingOn && LineOutputProc) LineOutputProc(penX, penY, x, y);
  penX = x, penY = y;
  Gm3.PenUp = false;
}

bool LiftsAfter(uint8_t flag, uint8_t gridKind) { return (flag & kGm3EndOfRun) != 0 && gridKind == 'w'; }

void Project(double x, double y, double z, double w, double& px, double& py) {
  TVec4 p{{x, y, z, w}};
  View3DProject(p, px, py);
}

}  // namespace

void Gm3ShowSurfaceGrid(uint8_t surface, TGm3SurfaceHeader& header) {
  Gm3BeginDraw();
  Gm3ShdOpenForGrid(header);
  const uint8_t kind = header.GridKind;
  for (int32_t i = header.FirstRecord; i <= header.LastRecord; ++i) {
    TGm3StreamPoint p{};
    Gm3StreamRead(i, p);
    double x = 0, y = 0;  // the record is packed: no references into it
    Project(p.X, p.Y, p.Z, 1, x, y);
    const TGm3ShdRecord r{p.Flag, x, y};
    PenTo(x, y);
    if (LiftsAfter(p.Flag, kind)) Gm3.PenUp = true;
    Gm3ShdAppend(r);
  }
  int32_t first = 0, next = 0;  // the header is packed: no references into it
  Gm3ShdCloseWrite(first, next);
  header.ShdFirst = first, header.ShdNext = next;
  Gm3EndDraw();
  Gm3SaveView(header);
  Gm3PutSurface(surface, header);
}

void Gm3ReplaySurfaceGrid(const TGm3SurfaceHeader& header) {
  Gm3BeginDraw();
  Gm3ShdStartRead = true;
  const int32_t first = header.ShdFirst, end = header.ShdNext;
  const uint8_t kind = header.GridKind;
  for (bool last = first >= end; !last;) {
    TGm3ShdRecord r{0, std::numeric_limits<double>::quiet_NaN(), 0};
    last = Gm3ShdReadRecord(r, first, end);
    if (std::isnan(r.X)) break;  // a run the file does not hold delivers nothing
    PenTo(r.X, r.Y);
    Gm3.PenUp = LiftsAfter(r.Flag, kind);
  }
  Gm3EndDraw();
  Gm3ShdCloseRead();
}

void Gm3DrawSurfaceNet(uint8_t surface, int32_t p, int32_t q, bool explicitCounts) {
  if (!Gm3SurfaceOpen(surface)) return;
  if (!explicitCounts) {
    int32_t perRow = 0, rows = 0;
    Gm3SurfaceGridSize(surface, perRow, rows);
    p = perRow - 1, q = rows - 1;
  }
  p = std::max(p, 1), q = std::max(q, 1);
  // The buffer runs across the shorter direction; `across` says whether that is u.
  const bool acrossU = p <= q;
  const int32_t shortCells = std::min(p, q), longCells = std::max(p, q);
  const double dShort = 1.0 / shortCells, dLong = 1.0 / longCells;
  std::vector<std::pair<double, double>> line(static_cast<size_t>(shortCells) + 1);
  Gm3BeginDraw();
  auto segment = [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
    if (Gm3.DrawingOn && LineOutputProc) LineOutputProc(a.first, a.second, b.first, b.second);
  };
  double t = 0;
  for (int32_t i = 0; i <= longCells; ++i) {
    double s = 0;
    std::pair<double, double> before{};
    for (int32_t j = 0; j <= shortCells; ++j) {
      double point[4] = {0, 0, 0, 1};
      if (acrossU) Gm3SurfacePointAt(surface, point, s, t);
      else Gm3SurfacePointAt(surface, point, t, s);
      std::pair<double, double> here;
      Project(point[0], point[1], point[2], 1, here.first, here.second);
      if (j > 0) segment(before, here);
      if (i > 0) segment(line[static_cast<size_t>(j)], here);
      line[static_cast<size_t>(j)] = here;
      before = here;
      s += dShort;
    }
    t += dLong;
  }
  Gm3EndDraw();
  Gm3SurfaceClose(surface);
}

void Gm3ShowPlanarCurve(int32_t curve) {
  Gm3BeginDraw();
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(curve), h);
  TMat4 m;
  std::memcpy(&m, reinterpret_cast<const uint8_t*>(&h) + offsetof(TGm3CurveHeader, Matrix), sizeof m);
  View3DPushMatrix(m);
  View3DThickness = 0;
  View3DContour(h.First, h.Last);
  View3DPopMatrix();
  Gm3EndDraw();
}

void Gm3ShowSpaceCurve(int32_t curve) {
  Gm3BeginDraw();
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(curve), h);
  const int32_t first = h.First, last = h.Last;
  TGpsElement e{};
  if (GpsReadElement(e, first)) View3DMoveTo(e.X, e.Y, e.P1);
  for (int32_t i = first + 1; i <= last; ++i)
    if (GpsReadElement(e, i)) View3DLineTo(e.X, e.Y, e.P1);
  Gm3EndDraw();
}

}  // namespace kv
