// The point under the cursor that a mouse move highlights and smart snapping takes: the
// run-time's snap search over the shown graphics, or the nearest geometric element of the
// panel's tables while only the geometry is shown and dynamic snapping is on.
#include <cmath>

#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_snap_set.h"
#include "cad/editor/kigi_element_search.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "graphics/kgr_view.h"

namespace kv::cad {

namespace {

// Finds the one point that a cursor position catches and keeps its mark on the view up to date.
// With graphics shown the run-time's search alone decides; otherwise the geometry tables are
// searched, if snapping is on. HighlightPointUnderCursor compares the result with CatchX and
// CatchY, restores the saved picture when the point changed and draws the new mark. Points stay in
// world coordinates until MarkCatchPoint turns them into pixels.
constexpr int32_t kSnapKindGeometric = 100;
constexpr int32_t kGeomPoint = 101, kGeomLine = 102, kGeomCircle = 103, kGeomKont = 120;

// The point of the nearest geometric element that the cursor at (x, y) catches.
bool NearestGeometryPoint(double x, double y, TSnapCaught& caught) {
  TKigiNearest n;
  if (!KigiFindNearestGeometry(n, false, x, y)) return false;
  // The cursor's own position is only a start value that the cases replace. A later false leaves
  // the record partly filled, so callers must go by the return value.
  caught = {true, kSnapKindGeometric, 0, n.Number, -1, x, y};
  switch (n.Kind) {
    case kKigiPickPoint:
      caught.Code = kGeomPoint;
      caught.X = KigiPointX(n.Number);
      caught.Y = KigiPointY(n.Number);
      return true;
    case kKigiPickLine: {
      const auto& l = *static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*KigiLineTable, n.Number));
      const double nn = l.V[0] * l.V[0] + l.V[1] * l.V[1];
      if (nn == 0) return false;
      // Foot of the perpendicular on ax + by + c = 0, with coefficients of any length. For 0, 2,
      // -6 and the cursor at (4, 5), nn is 4 and v is 1, which gives (4, 3).
      const double v = (l.V[0] * x + l.V[1] * y + l.V[2]) / nn;
      caught.Code = kGeomLine;
      caught.X = x - v * l.V[0];
      caught.Y = y - v * l.V[1];
      return true;
    }
    case kKigiPickCircle: {
      const auto& c = *static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*KigiCircleTable, n.Number));
      // The radius may be negative, hence fabs. The cursor is moved along its ray from the centre:
      // radius 5 around (0, 0) and cursor (6, 8) give d = 10 and the point (3, 4).
      const double r = std::fabs(c.V[2]), d = std::hypot(x - c.V[0], y - c.V[1]);
      caught.Code = kGeomCircle;
      // The centre itself has every point of the circle at one distance: take the one to the right.
      caught.X = d > 0 ? c.V[0] + (x - c.V[0]) * r / d : c.V[0] + r;
      caught.Y = d > 0 ? c.V[1] + (y - c.V[1]) * r / d : c.V[1];
      return true;
    }
    case kKigiPickContour: {
      caught.Code = kGeomKont;
      int32_t index = 0;
      double vx = 0, vy = 0, dist = 1.7e308;
      Geo2dContourNearestNodeOf(n.Number, index, vx, x, y, vy, dist);
      // A node within the tolerance wins over a nearer point on a segment, so corners are easy to
      // catch.
      if (dist <= KigiCatchTolerance()) {
        caught.X = vx, caught.Y = vy;
        return true;
      }
      int32_t contour = -1, record = -1, kind = 0;
      double line[3] = {}, arc[3] = {};
      Geo2dContourFindNearest(Geo2dCurrentOwnerKey, contour, record, x, y, kind, line, arc, dist, Geo2dVisibleLayers);
      if (contour < 0) return false;
      if (kind == kGeo2dLineElem) {
        const double nn = line[0] * line[0] + line[1] * line[1];
        // A line without direction gives v = 0 and so the cursor's own position, where the plain
        // line case returns false.
        const double v = nn > 0 ? (line[0] * x + line[1] * y + line[2]) / nn : 0;
        caught.X = x - v * line[0];
        caught.Y = y - v * line[1];
      } else {
        const double d = std::hypot(x - arc[0], y - arc[1]);
        caught.X = d > 0 ? arc[0] + (x - arc[0]) * arc[2] / d : arc[0] + arc[2];
        caught.Y = d > 0 ? arc[1] + (y - arc[1]) * arc[2] / d : arc[1];
      }
      return true;
    }
    default:
      return false;
  }
}

// Without a button callback both display buttons count as down and any other as up.
bool ShownButton(const std::function<bool(std::string_view)>& down, std::string_view name) {
  return down ? down(name) : (name == "SBShowGraph" || name == "SBShowGeom");
}

}  // namespace

bool TDogPanel::FindHighlightPoint(double x, double y, TSnapCaught& caught) {
  caught = {};
  if (ShownButton(ButtonDown, "SBShowGraph")) {
    const TKcadRuntime& rt = KcadRuntime();
    if (!rt.callFindInBase) return false;
    double fx = x, fy = y;
    // A miss ends the search here: the geometry tables are not tried as a fallback while graphics
    // are shown.
    if (!rt.callFindInBase(Catches.data(), x, y, &fx, &fy, 0, LockContext.first, LockContext.second)) return false;
    int32_t kind = 0, code = 0, page = -1, offset = -1;
    if (rt.getCathedElem) rt.getCathedElem(&kind, &code, &page, &offset);
    if (kind == 3) {
      // The run-time caught the editor's own geometry: only one of its points counts.
      TKigiNearest n;
      if (!KigiFindNearestGeometry(n, false, x, y) || n.Kind != kKigiPickPoint) return false;
      caught = {true, kSnapKindGeometric, kGeomPoint, n.Number, -1, KigiPointX(n.Number), KigiPointY(n.Number)};
      return true;
    }
    // The leading false tells a graphics catch from a geometric one. Without getCathedElem the
    // kind stays 0 and the address -1, but the point is still valid.
    caught = {false, kind, code, page, offset, fx, fy};
    return true;
  }
  if (ShownButton(ButtonDown, "SBShowGeom") && SmartSnapOn()) return NearestGeometryPoint(x, y, caught);
  return false;
}

void TDogPanel::HighlightPointUnderCursor(unsigned shift, bool caught, const TSnapCaught& found) {
  if (CatchHLMode != 2 && CatchHLMode != 3) {
    PointCaught = caught;
    if (caught) CatchX = found.X, CatchY = found.Y;
    return;
  }
  const double fx = caught ? found.X : 1e308, fy = caught ? found.Y : 1e308;
  // With 1e308 for none, gaining or losing a point counts as a move, while none to none does not.
  // A shift from 10 to 10.000001 is below the limit and redraws nothing.
  const bool moved = std::fabs(fx - CatchX) > 1e-5 || std::fabs(fy - CatchY) > 1e-5;
  // While the left button is held nothing is restored, so what a drag has drawn stays, and so does
  // the old mark.
  if (moved && !(shift & platform::ssLeft)) RestoreScreenBitmap();
  PointCaught = caught;
  if (!caught) {
    CatchX = CatchY = 1e308;
    return;
  }
  // CatchX and CatchY keep the marked position when the move is too small, so slow drift adds up
  // until it passes the limit.
  if (!moved || !View) return;
  CatchX = fx, CatchY = fy;
  MarkCatchPoint();
  View->Invalidate();
}

void TDogPanel::MarkCatchPoint() {
  // Leaves before the conversion, as 1e308 has no meaningful pixel position.
  if (!View || CatchX >= 1e300) return;
  int32_t px = 0, py = 0;
  View->WorldToPixel(px, py, CatchX, CatchY);
  View->SetCopyMode();
  View->SetLineStyle(1);
  View->SetPenColorRGB(static_cast<platform::TColor>(KcadSetUp().CatchCol));
  // A square of 8 by 8 pixels around the point, the same at every zoom. It is not part of the
  // saved picture, so a restore erases it.
  View->PixelLine(px - 4, py - 4, px + 4, py - 4);
  View->PixelLine(px + 4, py - 4, px + 4, py + 4);
  View->PixelLine(px + 4, py + 4, px - 4, py + 4);
  View->PixelLine(px - 4, py + 4, px - 4, py - 4);
}

}  // namespace kv::cad
