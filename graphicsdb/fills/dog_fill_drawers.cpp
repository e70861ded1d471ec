/*
 * Paints solid fills and stroke hatchings inside the boundary given by the reference list behind
 * the record. Both drawers build an edge list, walk its rows within the visible part of the view
 * and ask for the spans of each row. The fill works in pixel rows and paints straight into the
 * view, while the stroke works in a rotated grid and sends its lines through the output layer.
 * Both need the store to stand on the record being drawn. Installing puts them into the dispatch
 * tables, together with the pattern hatching and the bitmap drawer.
 */
#include "graphicsdb/fills/dog_fill_drawers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_drawers.h"
#include "graphicsdb/fills/dog_edge_list.h"
#include "graphicsdb/fills/dog_pattern.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

bool ShellOnly() { return DogOut.ShellFlag == 1 && DogOut.ShellOnly; }

// The drawers walk the base from the record they draw: only the store's current record.
bool IsCurrentRecord(const uint8_t* r) { return Dog.CurrentPage >= 0 && r == DogRecordPtr(); }

// Sets how the view combines pixels, if there is a view, and then the pen colour.
void Mode(uint8_t mode, int32_t colour) {
  if (TKGRView* v = GR()) {
    if (mode != 0) v->SetXorMode();
    else v->SetCopyMode();
  }
  DogSetColor(colour);
}

}  // namespace

void DogDrawFill(const uint8_t* r, uint8_t mode, int32_t colour) {
  TKGRView* v = GR();
  if (!IsCurrentRecord(r) || ShellOnly() || !DogDrawingOn() || !v) return;
  // The rows are converted between world and pixels in both directions, which a scale near zero
  // does not allow.
  if (std::fabs(v->scaleX) < 1e-6 || std::fabs(v->scaleY) < 1e-6) return;
  const uint8_t layer = TDogElementHeadView(r).Layer();
  const TDogEdgeList list = DogBuildEdgeList([](double x, double y, double& gx, double& gy) {
    gx = x * kDogGridUnits;
    gy = y * kDogGridUnits;
  });
  if (!list.Valid) return;
  int32_t left, top, right, bottom;
  v->GetViewportRect(left, top, right, bottom);
  int32_t rowA = v->WorldToPixelY(static_cast<double>(list.YMin) / kDogGridUnits);
  int32_t rowB = v->WorldToPixelY(static_cast<double>(list.YMax) / kDogGridUnits);
  // The lower world edge may be the larger pixel row, depending on the direction of the view's
  // vertical axis.
  if (rowA > rowB) std::swap(rowA, rowB);
  rowA = std::max(rowA, std::min(top, bottom));
  rowB = std::min(rowB, std::max(top, bottom));
  Mode(mode, colour);
  DogSetLineStyle(1);
  for (int32_t row = rowA; row <= rowB; ++row) {
    double wx, wy;
    v->PixelToWorld(left, row, wx, wy);
    const double gy = std::nearbyint(wy * kDogGridUnits);
    // Keeps NaN and values beyond 64 bits from the cast in the next line.
    if (!(std::fabs(gy) < 9e18)) continue;
    for (const TDogSpan& s : DogScanLine(list, static_cast<int64_t>(gy))) {
      int32_t x1, y1, x2, y2;
      // Both ends use the row's own world height, so the line stays on the pixel row it was
      // computed for.
      v->WorldToPixel(x1, y1, static_cast<double>(s.X1) / kDogGridUnits, wy);
      v->WorldToPixel(x2, y2, static_cast<double>(s.X2) / kDogGridUnits, wy);
      v->PixelLine(x1, y1, x2, y2);
    }
  }
  // The boundary is redrawn from grid values, hence rounded to 1/500 of a drawing unit. The arc
  // gets the signed radius because its sign carries the direction.
  for (const TDogEdge& e : list.Edges) {
    DogSetColor(e.Colour);
    DogSetLineStyle(e.LineType);
    const double g = kDogGridUnits;
    if (e.Kind == 1) DogOutLine(layer, e.X1 / g, e.Y1 / g, e.X2 / g, e.Y2 / g);
    else DogOutArcShell(e.CX / g, e.CY / g, e.X1 / g, e.Y1 / g, e.X2 / g, e.Y2 / g, e.SignedRadius);
  }
}

void DogDrawStroke(const uint8_t* r, uint8_t mode, int32_t colour, bool markers) {
  TKGRView* v = GR();
  if (!IsCurrentRecord(r) || ShellOnly() || !v) return;
  const double spacing = TDogStrokeView(r).Step();
  // Also rejects NaN. A spacing of 0.001 passes here but becomes 0.5 grid units and rounds to 0,
  // which the step test further down stops.
  if (!(spacing >= 0.001)) return;
  // Sent before the boundary is read, so the record is reported ahead of its lines, and also when
  // the boundary proves invalid.
  if (DogOut.ExportMode == 2 && DogExport.XmlRecord) DogExport.XmlRecord(r);
  const double a = TDogStrokeView(r).Angle();
  const double c = std::cos(a), s = std::sin(a);
  const uint8_t layer = TDogShortHeadView(r).Layer();
  // Turns the drawing back by the hatch angle, so that hatch lines become rows of constant gy. At
  // 90 degrees the point (2,0) goes to (0,-1000), and the vertical line x = 2 is row -1000.
  auto rotate = [c, s](double x, double y, double& gx, double& gy) {
    gx = (x * c + y * s) * kDogGridUnits;
    gy = (y * c - x * s) * kDogGridUnits;
  };
  // The boundary walk ends on the list: back on the record, so that the lines are the
  // stroke's pieces to the export (which sends by the current record's kind).
  const TDogSavedPosition record = DogSavePositionState();
  const TDogEdgeList list = DogBuildEdgeList(rotate);
  DogRestorePositionState(record);
  if (!list.Valid) return;
  // The window in the rotated grid; a window beyond the 32-bit grid draws nothing.
  double xMin, xMax, yMin, yMax;
  v->GetWorldWindow(xMin, xMax, yMin, yMax);
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest(), cornerY = 0;
  for (auto [x, y] : {std::pair{xMin, yMin}, {xMax, yMin}, {xMin, yMax}, {xMax, yMax}}) {
    double gx, gy;
    rotate(x, y, gx, gy);
    if (!(std::fabs(gx) < 2147483647.0 && std::fabs(gy) < 2147483647.0)) return;
    lo = std::min(lo, gy);
    hi = std::max(hi, gy);
    // The window's upper right corner is the origin from which the rows are counted.
    if (x == xMax && y == yMax) cornerY = std::nearbyint(gy);
  }
  const int64_t top = std::min<int64_t>(list.YMax, static_cast<int64_t>(std::floor(hi)));
  const int64_t bottom = std::max<int64_t>(list.YMin, static_cast<int64_t>(std::ceil(lo)));
  if (top < bottom) return;
  // In 32 bits: a spacing past the 16-bit grid step never wraps, and 0 is never a step.
  const int64_t step = static_cast<int64_t>(std::nearbyint(spacing * kDogGridUnits));
  if (step <= 0) return;
  Mode(mode, colour);
  DogSetLineStyle(2);
  auto active = KcadFunction<TKcadInt32Fn>(TKcadFn::KCADGetActiveCol);
  const platform::TColor markerColour = static_cast<platform::TColor>(active ? active() : 2);
  auto marker = [&](double x, double y) {
    v->SetPenColorRGB(markerColour);
    DogSetLineStyle(1);
    v->DrawSquareMarker(x, y);
  };
  const int64_t y0 = static_cast<int64_t>(cornerY);
  // Goes whole steps from the corner row to the first row not above top. With corner 1000, top 730
  // and step 100 the division gives 2, so y is 800, and the correction below makes it 700. A
  // corner below top works as well: 300 gives 700 directly.
  int64_t y = y0 - ((y0 - top) / step) * step;
  if (y > top) y -= step;
  for (; y >= bottom; y -= step) {
    for (const TDogSpan& span : DogScanLine(list, y)) {
      const double g = kDogGridUnits, yy = static_cast<double>(y);
      const double x1 = static_cast<double>(span.X1), x2 = static_cast<double>(span.X2);
      // The inverse of rotate: at 90 degrees grid point (0,-1000) comes back as (2,0).
      const double ax = (x1 * c - yy * s) / g, ay = (yy * c + x1 * s) / g;
      const double bx = (x2 * c - yy * s) / g, by = (yy * c + x2 * s) / g;
      DogOutLine(layer, ax, ay, bx, by);
      if (markers) {
        marker(ax, ay);
        marker(bx, by);
        // The markers changed pen colour and line style; without this the next hatch line would be
        // drawn with theirs.
        DogSetColor(colour);
        DogSetLineStyle(2);
      }
    }
  }
}

void InstallFillDrawers() {
  // Wrapped because a function pointer does not carry the default for markers; drawn through the
  // dispatch, a stroke has none.
  DogRecordDrawers[kDogStroke] = [](const uint8_t* r, uint8_t mode, int32_t colour) { DogDrawStroke(r, mode, colour); };
  DogRecordDrawers[kDogFill] = DogDrawFill;
  DogRecordDrawers[kDogStrokeU] = DogDrawStrokeU;
  DogDrawBitmapRecord = DogDrawBitmapRecordImpl;
}

}  // namespace kv
