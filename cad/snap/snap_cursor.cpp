/*
 * Keeps the snapped point, its mode and two reference points, and turns them into a mark and a
 * text label on the view. Show stores the point and mode and draws at once, so the base point and
 * the centre must be set before it for the distance and angle labels to be right. Without a view
 * nothing is drawn and the label is empty.
 */
#include "cad/snap/snap_cursor.h"

#include "cad/base/geo2d_analytic.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/snap/snap_drawing.h"
#include "graphics/kgr_view.h"

namespace kv::cad {

namespace {

std::string Number(double v) { return KcadFloatToStr(v, KcadSetUp().ZNum); }

}  // namespace

void tSnapCursor::Show(uint8_t mode, double x, double y) {
  X = x, Y = y, Mode = mode;
  Draw();
}

std::string tSnapCursor::LabelText() const {
  if (!View) return {};
  switch (Mode) {
    case kCurTaken:
    case kCurAnchored:
      // Coordinates are rounded to half-pixel steps, so the digits shown follow the current zoom.
      return "x" + Number(SnapRoundToPixels(*View, 0.5, X)) + " y" + Number(SnapRoundToPixels(*View, 0.5, Y));
    case kCurLine:
    case kCurLinePoint:
      return "r" + Number(SnapRoundToPixels(*View, 1, Geo2dDistance(BaseX, BaseY, X, Y)));
    case kCurArc:
    case kCurCircle:
    case kCurArcPoint: {
      double a = 0, b = 0, c = 0;
      Geo2dLineByPoints(a, b, c, CentreX, CentreY, X, Y);
      // The angle is converted from radians to degrees; a point that gives no line with the centre
      // shows 0.
      const double angle = Geo2dError ? 0 : Geo2dLineAngle(a, b, c) * 57.29577951308232;
      return "a" + Number(SnapRoundToPixels(*View, 0.5, angle));
    }
    default:
      return {};
  }
}

void tSnapCursor::Draw() {
  if (!View) return;
  switch (Mode) {
    case kCurTaken:
      DrawLabel(LabelText());
      break;
    case kCurLine:
    case kCurLinePoint:
    case kCurAnchored:
      DrawMarker();
      DrawLabel(LabelText());
      break;
    case kCurArc:
    case kCurCircle:
    case kCurArcPoint:
      DrawMarker();
      // DrawMarker leaves line style 1 behind, so the tracking pen is set again before the centre
      // mark.
      SnapTrackingPen(*View, SnapCaughtColor());
      SnapDrawCatchMark(*View, CentreX, CentreY);
      DrawLabel(LabelText());
      break;
    default:
      break;
  }
}

void tSnapCursor::DrawMarker() {
  if (!View || Mode == kCurNone) return;
  View->SetCopyMode();
  View->SetPenColorRGB(SnapCaughtColor());
  View->SetLineStyle(1);
  View->DrawSquareMarker(X, Y);
}

void tSnapCursor::DrawLabel(const std::string& text) {
  if (!View) return;
  int32_t px = 0, py = 0;
  // With no mode there is no point to stand beside: -12 + 12 and -2 + 2 put the text at pixel (0,
  // 0).
  if (Mode != kCurNone) View->WorldToPixel(px, py, X, Y);
  else px = -12, py = -2;
  View->ViewFontTextOut(text, px + 12, py + 2, SnapCaughtColor());
}

// Taking changes the mode, so a second call for the same point returns 1.
uint8_t tSnapCursor::TakeResult() {
  if (Mode == kCurLine) {
    Mode = kCurTakenPoint;
    return 2;
  }
  if (Mode == kCurAnchored) {
    Mode = kCurTakenPoint;
    return 3;
  }
  return 1;
}

}  // namespace kv::cad
