// DRAW and DRAW3D over element items, TEXT, and the contour drawer.
#include <cmath>

#include "core/plane_geometry.h"
#include "core/real48.h"
#include "core/string_helpers.h"
#include "core/view3d.h"
#include "core/view3d_curves.h"
#include "errors/kgr.h"
#include "graphics/current_view.h"
#include "graphics/kgr_statements.h"
#include "graphics/kgr_view.h"
#include "graphics/view3d_adapters.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/variables.h"

namespace kv {

// An element's kind describes the piece from it to the next one, so elements 5 to 7 give two
// pieces, the kind of element 7 is not used, and a range of one element just moves the pen. An
// unreadable element ends the drawing, and pieces already drawn stay.
void KgrDrawContour(int32_t first, int32_t last) {
  TKGRView* v = GR();
  if (!v) return;
  TGpsElement p{};
  if (!GpsReadElement(p, first)) return;
  v->MoveTo(p.X, p.Y);
  // The 64-bit counter lets the loop end when last is the largest int32, a value RoundInt can
  // deliver; a 32-bit one would overflow.
  for (int64_t i = int64_t{first} + 1; i <= last; ++i) {
    TGpsElement n{};
    if (!GpsReadElement(n, static_cast<int32_t>(i))) return;
    const int kind = std::abs(p.Kind);
    if (kind == 2) {
      v->LineTo(n.X, n.Y);
    } else if (kind == 3) {
      v->DrawArc(p.P1, p.P2, p.X, p.Y, n.X, n.Y, p.P3);
      // Sets the pen at the arc's end, so a following line starts there whatever DrawArc does with
      // the pen.
      v->MoveTo(n.X, n.Y);
    }
    p = n;
  }
}

namespace kgr {

namespace {

TKgrStatement& DrawingStatement() { return KgrStatement; }

// Rounds first, then accepts 1 to MaxElementNumber - 1: 0.4 becomes 0 and is refused, 1.6 becomes
// 2.
bool ElementNumber(double v, int& n) {
  n = RoundInt(v);
  return n > 0 && n < MaxElementNumber;
}

// GR's pen colour and line style, put back after a statement that changes them per item.
struct TPenKeeper {
  TKGRView& v;
  uint8_t color;
  int32_t line;
  explicit TPenKeeper(TKGRView& view) : v(view), color(view.penColorIndex), line(view.lineType) {}
  // There is no destructor to do this, so the code between construction and this call must not
  // return early. Copy mode is set without a test because the drawing mode is not saved and a
  // SetXor item may have changed it.
  void Restore() {
    if (v.penColorIndex != color) v.SetPenColorIndex(color);
    if (v.lineType != line) v.SetLineStyle(line);
    v.SetCopyMode();
  }
};

}  // namespace

// Replaces the top matrix instead of adding one, so the stack keeps its depth and the single pop
// at the end of KgrDrawItems still matches. The caller must have pushed a matrix before.
void KgrPlaneView(uint8_t kind, double depth) {
  View3DPopMatrix();
  TMat4 m;
  Mat4StandardView(m, kind, Through48(depth));
  View3DPushMatrix(m);
}

// Walks the operands item by item: the tag gives the item's width in cells, the width is checked
// against the range, the item is drawn, and the index jumps past it. Pen, line, XOR and thickness
// items act on the items after them, until the end of the statement.
void KgrDrawItems(bool threeD, int32_t first, int32_t last) {
  TKGRView& v = *GR();
  TPenKeeper pen(v);
  bool axes = false;
  if (threeD) {
    View3DPushMatrix(KgrViewMatrix);
    View3DThickness = 0;
  }
  for (int i = first; i <= last;) {
    const int16_t t = DrawingStatement().Cell(i).Tag;
    int cells = 1;
    switch (t) {
      case word::P: case word::L: case word::C: case word::O: case word::A: case word::K: case word::X:
        cells = 4;
        break;
      case word::M: cells = 7; break;
      default: break;
    }
    // Corrects the widths above where they differ: O has four values after its tag, A has five. X
    // is a five-cell segment in DRAW, but in DRAW3D a single cell that carries the plane's depth
    // itself.
    if (t == word::O || (t == word::X && !threeD)) cells = 5;
    else if (t == word::A) cells = 6;
    else if (t == word::X) cells = 1;
    // A P item at cell 10 needs cells 10 to 13, so a last cell of 12 is refused. The exit is a
    // break, not a return, so that the matrix pop and the pen restore still run.
    if (i + cells - 1 > last || StringAmong(i + 1, i + cells - 1)) {  // cut short or damaged
      DrawingStatement().Error = err::kgr::BadOperand;
      break;
    }
    // Offsets count from the item's tag cell, and 0 is the tag cell's own number. The cell is read
    // at each call, so the A item below sees the radians it has just written.
    auto val = [i](int k) { return DrawingStatement().NumberAt(i + k); };
    // For these four tags the third value doubles as the mark of an undefined element.
    if ((t == word::P || t == word::L || t == word::C || t == word::K) && val(3) == UndefinedValue) {
      DrawingStatement().Error = err::kgr::ElementUndefined;
      break;
    }
    switch (t) {
      case word::P:
        if (threeD) View3DPointXY(val(1), val(2));
        else v.DrawCrossMarker(val(1), val(2));
        break;
      case word::L:
        if (threeD) View3DLineByEquation(val(1), val(2), val(3));
        else v.DrawLineEquation(val(1), val(2), val(3));
        break;
      case word::C:
        if (threeD) View3DCircle(val(1), val(2), val(3));
        else v.DrawCircle(val(1), val(2), val(3));
        break;
      case word::O:
        if (threeD) View3DLineXY(val(1), val(2), val(3), val(4));
        else v.DrawSegment(val(1), val(2), val(3), val(4));
        break;
      case word::X:
        if (threeD) KgrPlaneView(4, val(0));
        else v.DrawSegment(val(1), val(2), val(3), val(4));
        break;
      case word::Y: case word::Z:
        if (threeD) KgrPlaneView(t == word::Y ? 2 : 0, val(0));
        else DrawingStatement().Error = err::kgr::BadOperand;
        break;
      case word::A: {
        constexpr double kRad = 3.14159265358979323846 / 180;
        // The degrees are overwritten by radians in the operand cells, so an item may be drawn
        // just once; a second pass would convert again. The end points use the absolute radius
        // while the arc gets the signed one: centre (0, 0), angles 0 and 90 and radius -5 give (5,
        // 0), (0, 5) and -5.
        DrawingStatement().Cell(i + 3).SetNumber(val(3) * kRad);
        DrawingStatement().Cell(i + 4).SetNumber(val(4) * kRad);
        const double cx = val(1), cy = val(2), a1 = val(3), a2 = val(4), r = val(5), R = std::fabs(r);
        const double sx = cx + R * std::cos(a1), sy = cy + R * std::sin(a1);
        const double ex = cx + R * std::cos(a2), ey = cy + R * std::sin(a2);
        if (threeD) View3DArc(cx, cy, sx, sy, ex, ey, r);
        else v.DrawArc(cx, cy, sx, sy, ex, ey, r);
        break;
      }
      case word::M:
        // Goes through the 3-D view in plain DRAW too, with no matrix pushed by this statement.
        View3DLine(val(1), val(2), val(3), val(4), val(5), val(6));
        break;
      case word::K:
        if (threeD) View3DContour(RoundInt(val(1)), RoundInt(val(2)));
        else KgrDrawContour(RoundInt(val(1)), RoundInt(val(2)));
        break;
      case word::Curve3D: {
        // Plain DRAW passes over a curve without an error, unlike the Y, Z, Vector and H items.
        if (!threeD) break;
        const int32_t n = RoundInt(val(0));
        TGm3Curve curve;
        if (n > 0 && Gm3CurveExists(n) && Gm3GetCurve(n, curve)) {
          if (curve.Spatial) {
            TGpsElement e{};
            // This i is an element number and hides the item index. P1 serves as the third
            // coordinate.
            for (int32_t i = curve.First; i <= curve.Last && GpsReadElement(e, i); ++i) {
              if (i == curve.First) View3DMoveTo(e.X, e.Y, e.P1);
              else View3DLineTo(e.X, e.Y, e.P1);
            }
          } else {
            View3DPopMatrix();
            View3DPushMatrix(curve.Matrix);
            View3DContour(curve.First, curve.Last);
            View3DPopMatrix();
          }
        } else {
          DrawingStatement().Error = err::kgr::BadOperand;
        }
        break;
      }
      case word::TwoPoint: {
        int n;
        // Zeroed at the start, so a number out of range leaves Defined false and ends in the same
        // error as an undefined element.
        TTwoPointElement e{};
        if (ElementNumber(val(0), n)) QelGetTwoPointElement(n, e);
        if (!e.Defined) DrawingStatement().Error = err::kgr::ElementUndefined;
        else if (threeD) View3DLineXY(e.V[0], e.V[1], e.V[2], e.V[3]);
        else v.DrawSegment(e.V[0], e.V[1], e.V[2], e.V[3]);
        break;
      }
      case word::FiveValue: {
        int n;
        TFiveValueElement e{};
        if (ElementNumber(val(0), n)) QelGetFiveValueElement(n, e);
        if (!e.Defined) {
          DrawingStatement().Error = err::kgr::ElementUndefined;
          break;
        }
        const double cx = e.V[0], cy = e.V[1], sx = e.V[2], sy = e.V[3];
        // V[4] is an angle in radians added to the start's direction. The end point keeps the
        // start's distance from the centre: centre (1, 1) and start (4, 5) give R = 5.
        const double end = Geo48DirectionAngle(sx, sy, cx, cy) + e.V[4];
        const double R = std::hypot(sx - cx, sy - cy);
        const double ex = cx + R * std::cos(end), ey = cy + R * std::sin(end);
        if (threeD) View3DArc(cx, cy, sx, sy, ex, ey, R);
        else v.DrawArc(cx, cy, sx, sy, ex, ey, R);
        break;
      }
      case word::Grcol: v.SetPenColorIndex(RoundInt(val(0))); break;
      case word::Setline: v.SetLineStyle(RoundInt(val(0))); break;
      case word::Vector:
        // Just noted here; the axes are drawn once, after the statement's matrix is off the stack.
        if (threeD) axes = true;
        else DrawingStatement().Error = err::kgr::BadOperand;
        break;
      case word::SetXor: v.SetXorMode(); break;
      case word::H:
        if (threeD) View3DThickness = val(0);
        else DrawingStatement().Error = err::kgr::BadOperand;
        break;
      default: DrawingStatement().Error = err::kgr::BadOperand; break;
    }
    // Errors set inside the switch do not stop the walk: later items are still drawn, and a later
    // error replaces an earlier one.
    i += cells;
  }
  if (threeD) {
    View3DPopMatrix();
    // Keeps an H item's thickness from reaching later 3-D drawing.
    View3DThickness = 0;
    if (axes) View3DRedrawAxes();
  }
  pen.Restore();
}

// Carries out settings and strings in operand order, so a setting affects the strings after it. An
// error does not end the loop, and later strings are still written.
void KgrText() {
  TKGRView& v = *GR();
  TPenKeeper pen(v);
  for (int i = DrawingStatement().Pos; i <= DrawingStatement().Count; ++i) {
    const int16_t t = DrawingStatement().Cell(i).Tag;
    const double value = DrawingStatement().NumberAt(i);
    if (BusCellIsString(i)) {
      v.VectorTextOut(StrToOem(TakeStringAt(i)));
    } else if (t == word::P) {
      // A point cut short by the end of the operands gets the same error as an undefined one, and
      // the text position stays as it was.
      if (i + 3 <= DrawingStatement().Count && DrawingStatement().NumberAt(i + 3) != UndefinedValue)
        v.SetTextPos(DrawingStatement().NumberAt(i + 1), DrawingStatement().NumberAt(i + 2));
      else DrawingStatement().Error = err::kgr::TextPositionUndefined;
      // The point's value cells are its own, defined or not.
      i += 3;
    } else if (t == word::A) {
      v.SetTextDirection(value);
    } else if (t == word::Italic) {
      if (value >= 60) DrawingStatement().Error = err::kgr::SlantTooLarge;
      else v.SetTextSlant(value);
    } else if (t == word::Grcol) {
      v.SetPenColorIndex(RoundInt(value));
    } else if (t == word::Setline) {
      v.SetLineStyle(RoundInt(value));
    } else if (t == word::H) {
      v.SetTextHeight(value);
    } else {
      DrawingStatement().Error = err::kgr::BadOperand;
    }
  }
  // Pen colour and line style go back, but position, direction, slant and height are not restored
  // here.
  pen.Restore();
}

}  // namespace kgr
}  // namespace kv
