// SHOW: the stored objects of the statement drawn in order through the 3-D view; the first
// error ends it. With the graphic output or the graphic mode off it does nothing at all.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/error_byte.h"
#include "core/view3d.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_matrices.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_outlines.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/statements/gm3_show_operands.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {

void (*Gm3ShowPatchSlot)(int32_t slot) = nullptr;
int (*Gm3DrawModellerSolid)(int32_t solid) = nullptr;

namespace {

namespace e = err::gm3;
constexpr uint8_t kNoSuchSolid = 3;  // the solid modeller's own number for a solid it does not hold
const TStatementArgs& A() { return Gm3.Args; }

// Without a view all four limits are 0, so lengths derived from the window become 0 as well.
void WorldWindow(double& xMin, double& xMax, double& yMin, double& yMax) {
  xMin = xMax = yMin = yMax = 0;
  if (TKGRView* view = GR()) view->GetWorldWindow(xMin, xMax, yMin, yMax);
}

// SHOW Z3D n, colour: the normal at u = v = 0 of surface n, 5 % of the window's smaller side.
void ShowNormal(int32_t cursor) {
  uint8_t n = 0;
  TGm3SurfaceHeader h{};
  if (!Gm3ShowSurfaceOperand(A().NumberAt(cursor + 2), n, h)) return;
  double x0, x1, y0, y1;
  WorldWindow(x0, x1, y0, y1);
  // A window of 200 x 100 gives a normal 5 units long.
  const double size = 0.05 * std::min(std::fabs(x1 - x0), std::fabs(y1 - y0));
  TGm3SurfaceSample sample{};
  // Starting from NotOpen makes a surface that fails to open report that status below, since no
  // evaluation replaces it.
  TGm3SurfaceStatus status = TGm3SurfaceStatus::NotOpen;
  if (Gm3SurfaceOpen(n)) {
    status = Gm3SurfaceDerivsAt(n, sample, 0, 0, 0);
    Gm3SurfaceClose(n);
  }
  // An error already set during the evaluation is kept, and the status only fills an empty
  // ErrorByte.
  if (status != TGm3SurfaceStatus::Ok && ErrorByte == 0) ErrorByte = static_cast<uint8_t>(status);
  if (ErrorByte != 0) return;
  TKGRView* view = GR();
  if (!view) return;
  TVec4 p{{sample.X, sample.Y, sample.Z, 1}};
  double x = 0, y = 0, dx = 0, dy = 0;
  View3DProject(p, x, y);
  // With w = 0 this is a direction, not a point, so a shift in the view does not enter it. The
  // projected result is an offset that is added to the foot point.
  TVec4 d{{size * Gm3CurrentNormal[0], size * Gm3CurrentNormal[1], size * Gm3CurrentNormal[2], 0}};
  View3DProject(d, dx, dy);
  // The view's pen colour outlives this statement, so it is saved here and put back after the
  // line.
  const uint8_t pen = view->penColorIndex;
  view->SetPenColorIndex(Gm3RoundedAt(cursor + 3));
  view->MoveTo(x, y);
  view->LineTo(x + dx, y + dy);
  view->SetPenColorIndex(pen);
}

// The point, line, sphere, primitive or plane-system operand at `i`, in a drawing batch of its
// own; `i` moves past a consumed size.
void ShowSmallObject(int16_t tag, int32_t& i) {
  if (A().NumberAt(i) <= 0) {
    ErrorByte = e::NumberNotPositive;
    return;
  }
  const int32_t n = Gm3RoundedAt(i);
  // The batch opens only after the number check, so that early return has nothing to close. From
  // here on, TEnd's destructor ends the batch on every return path, the error returns included.
  Gm3BeginDraw();
  struct TEnd {
    ~TEnd() { Gm3EndDraw(); }
  } end;
  switch (tag) {
    case gm3word::P3D: {
      TGm3Vec3 p{};
      if (!Gm3ReadPoint(n, p)) {
        ErrorByte = e::PointOrLineUndefined;
        return;
      }
      View3DPoint(p.x, p.y, p.z);
      return;
    }
    case gm3word::L3D: {
      TGm3Line l{};
      if (!Gm3ReadLine(n, l)) {
        ErrorByte = e::PointOrLineUndefined;
        return;
      }
      const double p[4] = {l.P[0], l.P[1], l.P[2], 1}, d[4] = {l.D[0], l.D[1], l.D[2], 0};
      Gm3DrawLine3D(p, d);
      return;
    }
    case gm3word::Sphere: {
      uint8_t r[137] = {};
      if (!Gm3ObjectExists(gm3kind::Sphere, n)) {
        ErrorByte = e::PointOrLineUndefined;
        return;
      }
      Gm3GetObject(gm3kind::Sphere, static_cast<uint16_t>(n), r);
      double radius, c[3];
      // The record is held as raw bytes, so the values are copied out: the radius from offset 0,
      // the centre's three coordinates from offset 104.
      std::memcpy(&radius, r, sizeof radius);
      std::memcpy(c, r + 104, sizeof c);
      Gm3DrawCircleAtZ(c[0], c[1], c[2], radius);
      return;
    }
    case gm3word::Cyl: Gm3DrawCylinder(static_cast<uint16_t>(n)); return;
    case gm3word::Cn: Gm3DrawCone(static_cast<uint16_t>(n)); return;
    case gm3word::Hsp: Gm3DrawHemisphere(static_cast<uint16_t>(n)); return;
    case gm3word::Tor: Gm3DrawTorus(static_cast<uint16_t>(n)); return;
    default: {  // PLS
      double x0, x1, y0, y1;
      WorldWindow(x0, x1, y0, y1);
      // The default is a fifth of the window's larger side, 40 for 200 x 100. A number in the next
      // cell replaces it and is consumed, which keeps the statement loop from reading it as an
      // operand.
      double size = std::max(x1 - x0, y1 - y0) / 5;
      if (A().IsNumberAt(i + 1)) size = A().NumberAt(++i);
      Real48 size48{};
      // A size that cannot be encoded in 6 bytes is passed on as 0.
      if (!Real48TryEncode(size, size48)) size48 = Real48Encode(0);
      Gm3DrawPlaneSystem(n, size48);
      return;
    }
  }
}

void ShowSurface(int32_t i) {
  uint8_t n = 0;
  TGm3SurfaceHeader h{};
  if (!Gm3ShowSurfaceOperand(A().NumberAt(i), n, h)) return;
  // Equal first and last records mean at most a single point, which gives no line to draw.
  if (h.FirstRecord == h.LastRecord) {
    ErrorByte = e::SurfaceGridEmpty;
    return;
  }
  // Replaying spares the projection. Otherwise the grid is projected again and its header stored
  // with the new view, so the next SHOW in that view can replay it.
  if (Gm3ViewUnchanged(h)) Gm3ReplaySurfaceGrid(h);
  else Gm3ShowSurfaceGrid(n, h);
}

void ShowCurve(int32_t i) {
  int32_t n = 0;
  const uint8_t kind = Gm3ShowCurveOperand(A().NumberAt(i), n);
  if (kind == 0) return;
  if (kind == 1) Gm3ShowPlanarCurve(n);
  else Gm3ShowSpaceCurve(n);
}

void ShowNet(int32_t& i) {
  uint8_t n = 0;
  TGm3SurfaceHeader h{};
  if (!Gm3ShowSurfaceOperand(A().NumberAt(i), n, h)) return;
  int32_t a = 5, b = 5;
  bool explicitCounts = false;
  // One count alone is taken and has no effect; of two the second goes along u.
  if (Gm3TakeCount(i, a)) explicitCounts = Gm3TakeCount(i, b);
  // Cells of 4 and 7 arrive as a = 4 and b = 7, giving 7 cells along u and 4 along v. If either
  // count is missing, explicitCounts is false and the grid's own lines set the net.
  Gm3DrawSurfaceNet(n, b, a, explicitCounts);
}

void ShowConic(int32_t i) {
  const double v = A().NumberAt(i);
  const int32_t n = Gm3RoundedAt(i);
  TGm3IndexEntry entry{};
  // The negated range test also refuses a NaN, and n < 1 catches small values such as 0.4 that
  // pass v > 0.
  if (!(v > 0 && v <= 250) || n < 1 || !Gm3GetObjectDefined(gm3kind::ConicIndex, static_cast<uint16_t>(n), &entry)) {
    ErrorByte = e::PointOrLineUndefined;
    return;
  }
  Gm3DrawConic(static_cast<uint16_t>(n));
}

void ShowModellerSolid(int32_t i) {
  if (A().NumberAt(i) <= 0 || !Gm3DrawModellerSolid) {
    ErrorByte = kNoSuchSolid;
    return;
  }
  // The modeller's result is copied only when drawing has not already set ErrorByte, so the
  // earlier error is the one reported.
  if (const int error = Gm3DrawModellerSolid(Gm3RoundedAt(i)); error != 0 && ErrorByte == 0)
    ErrorByte = static_cast<uint8_t>(error);
}

}  // namespace

void Gm3Show(int32_t cursor, int32_t count) {
  if (GraphOutputMode == 0 || ScreenMode == 0) return;
  const TStatementArgs& a = A();
  // The normal is drawn only if Z3D is the first operand and exactly two non-negative numbers make
  // up the rest of the statement. Any other Z3D reaches the loop below and redraws the axes.
  if (a.TagAt(cursor + 1) == gm3word::Z3D && count == cursor + 3 && a.IsNumberAt(cursor + 2) &&
      a.NumberAt(cursor + 2) >= 0 && a.IsNumberAt(cursor + 3) && a.NumberAt(cursor + 3) >= 0)
    return ShowNormal(cursor);
  double factor = 1.0;
  // Handlers that take extra cells get i by reference and leave it on the last cell they used, so
  // ++i lands on the next operand. An ErrorByte already set on entry means the loop draws nothing.
  for (int32_t i = cursor + 1; i <= count && ErrorByte == 0; ++i) {
    const int16_t tag = a.TagAt(i);
    switch (tag) {
      // The factor holds for the AS and SOLID operands that follow it, until another M. Bodies
      // with explicit counts ignore it, and the sign is dropped: -2 acts as 2.
      case gm3word::M: factor = std::fabs(a.NumberAt(i)); break;
      case gm3word::SS: ShowSurface(i); break;
      case gm3word::CC: ShowCurve(i); break;
      case gm3word::Z3D: View3DRedrawAxes(); break;
      case gm3word::CSS:
        if (Gm3ShowPatchSlot) Gm3ShowPatchSlot(Gm3RoundedAt(i));
        break;
      case gm3word::NetSs: ShowNet(i); break;
      case gm3word::As: case gm3word::Solid: Gm3LinesToBase = false; Gm3BodyOperandToLines(tag == gm3word::As, i, factor); break;
      case gm3word::ModellerSolid: ShowModellerSolid(i); break;
      case gm3word::Conic: ShowConic(i); break;
      case gm3word::PLS: case gm3word::P3D: case gm3word::Cyl: case gm3word::Cn: case gm3word::Hsp:
      case gm3word::Tor: case gm3word::L3D: case gm3word::Sphere:
        ShowSmallObject(tag, i);
        break;
      default: break;
    }
  }
}

}  // namespace kv
