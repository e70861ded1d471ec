/*
 * Turns lines, arcs, circles and rectangles into export calls, shell growth and drawing in the
 * view, steered by the flags in DogOut. Line and arc exports read their colour from the view's
 * pen, so DogSetColor has to come before them. Shell growth ends in DogPointShell, which the arc
 * and rectangle variants call with chosen points. The shell is only widened here, so whoever
 * switches gathering on must have set its starting bounds.
 */
#include "graphicsdb/output/dog_output.h"

#include <cmath>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/vm/console.h"

namespace kv {

TDogOutputState DogOut;
TDogExportHooks DogExport;

namespace {

double ShellAt(int k) { return Real48Decode(Dog.Shell[k]); }

// When the value cannot be encoded the old bound stays.
void SetShellAt(int k, double v) {
  Real48 r;
  if (Real48TryEncode(v, r)) Dog.Shell[k] = r;
}

bool Exporting() { return DogOut.ExportMode >= 1; }

int32_t PenIndex() {
  TKGRView* v = GR();
  return v ? v->penColorIndex : 0;
}

// Step 2; true when the operation goes on to the view.
bool ShellStep() {
  // ShellOnly has no effect on its own; it stops the output only while ShellFlag is 1.
  return !(DogOut.ShellFlag == 1 && DogOut.ShellOnly);
}

bool Gathering() { return DogOut.ShellFlag == 1; }

}  // namespace

// True also means that there is a view: the drawers use GR() without a further check after it.
bool DogDrawingOn() {
  return GR() && ApIDisplayState != 1 && ApIDisplayState != 3 && DogBase.GraphicsOutput != 0;
}

void DogSetColor(int32_t colour) {
  TKGRView* v = GR();
  if (!v) return;
  if (colour < 255) v->SetPenColorIndex(colour);
  else if (colour == 255) v->SetPenColorRGB(v->backColor);
  else v->SetPenColorRGB(static_cast<platform::TColor>(colour));
}

void DogSetLineStyle(uint8_t style) {
  if (TKGRView* v = GR()) v->SetLineStyle(style);
}

// The four tests are independent, not else branches, so the first point can set both the minimum
// and the maximum of a shell that starts inverted.
void DogPointShell(double x, double y) {
  if (x > ShellAt(2)) SetShellAt(2, x);
  if (x < ShellAt(0)) SetShellAt(0, x);
  if (y > ShellAt(3)) SetShellAt(3, y);
  if (y < ShellAt(1)) SetShellAt(1, y);
}

void DogArcShell(double cx, double cy, double xs, double ys, double xe, double ye, double radius) {
  const double r = std::fabs(radius);
  // When the whole circle already fits into the shell, no part of the arc can widen it.
  if (cy + r <= ShellAt(3) && cy - r >= ShellAt(1) && cx + r <= ShellAt(2) && cx - r >= ShellAt(0)) return;
  const double d = radius > 0 ? -1 : 1;
  DogPointShell(xs, ys);
  DogPointShell(xe, ye);
  const double extreme[4][2] = {{cx - r, cy}, {cx, cy + r}, {cx + r, cy}, {cx, cy - r}};
  // An extreme point of the circle counts when it lies on the arc's side of the chord. With centre
  // (0, 0), radius 1, start (1, 0) and end (0, 1), the point (-1, 0) gives 2 * -1 = -2 and is left
  // out, as a positive radius runs counterclockwise; radius -1 takes it in. Equal end points make
  // every product 0, so all four points count as for a full circle.
  for (const auto& p : extreme)
    if (((xe - xs) * (p[1] - ys) - (ye - ys) * (p[0] - xs)) * d >= 0) DogPointShell(p[0], p[1]);
}

void DogArcShellAngles(double cx, double cy, double startAngle, double endAngle, double radius) {
  const double r = std::fabs(radius);
  DogArcShell(cx, cy, cx + r * std::cos(startAngle), cy + r * std::sin(startAngle), cx + r * std::cos(endAngle),
              cy + r * std::sin(endAngle), radius);
}

void DogRectShell(double degrees, double width, double height, double x, double y) {
  const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  const double corners[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
  // Turned 90 degrees about (0, 0), a 10 x 5 rectangle covers x from -5 to 0 and y from 0 to 10.
  for (const auto& p : corners) DogPointShell(x + p[0] * c - p[1] * s, y + p[0] * s + p[1] * c);
}

void DogOutLine(int32_t layer, double x1, double y1, double x2, double y2) {
  // The export comes before the shell-only return below, so a shell-only pass still feeds a
  // running export.
  if (Exporting() && DogExport.Line) DogExport.Line(x1, y1, x2, y2, layer, PenIndex());
  if (Gathering()) {
    DogPointShell(x1, y1);
    DogPointShell(x2, y2);
  }
  if (!ShellStep() || !DogDrawingOn()) return;
  GR()->DrawSegment(x1, y1, x2, y2);
}

void DogOutArc(int32_t layer, double cx, double cy, double startAngle, double endAngle, double radius) {
  if (Exporting() && DogExport.Arc) DogExport.Arc(cx, cy, startAngle, endAngle, radius, layer, PenIndex());
  if (Gathering()) DogArcShellAngles(cx, cy, startAngle, endAngle, radius);
  if (!ShellStep() || !DogDrawingOn()) return;
  const double r = std::fabs(radius);
  GR()->DrawArc(cx, cy, cx + r * std::cos(startAngle), cy + r * std::sin(startAngle), cx + r * std::cos(endAngle),
                cy + r * std::sin(endAngle), radius);
}

void DogOutArcShell(double cx, double cy, double xs, double ys, double xe, double ye, double radius) {
  if (Gathering()) DogArcShell(cx, cy, xs, ys, xe, ye, radius);
  if (!ShellStep() || !DogDrawingOn()) return;
  if (std::fabs(xs - xe) < 1e-4 && std::fabs(ys - ye) < 1e-4) GR()->DrawCircle(cx, cy, std::fabs(radius));
  else GR()->DrawArc(cx, cy, xs, ys, xe, ye, radius);
}

void DogOutCircle(int32_t layer, int32_t colour, double cx, double cy, double radius) {
  if (Exporting() && DogExport.Circle) DogExport.Circle(cx, cy, radius, layer, colour);
  const double r = std::fabs(radius);
  if (Gathering()) {
    DogPointShell(cx, cy + r);
    DogPointShell(cx + r, cy);
    DogPointShell(cx, cy - r);
    DogPointShell(cx - r, cy);
  }
  if (!ShellStep() || !DogDrawingOn()) return;
  GR()->DrawCircle(cx, cy, radius > 0 ? radius : 0.001);
}

void DogOutRect(int32_t layer, double x, double y, double width, double height) {
  if (Exporting()) {
    if (DogExport.Line) {
      const int32_t pen = PenIndex();
      DogExport.Line(x, y, x + width, y, layer, pen);
      DogExport.Line(x + width, y, x + width, y + height, layer, pen);
      DogExport.Line(x + width, y + height, x, y + height, layer, pen);
      DogExport.Line(x, y + height, x, y, layer, pen);
    }
    // An export gets the rectangle as four lines and the call ends here, so nothing is drawn in
    // the view meanwhile.
    return;
  }
  if (!DogDrawingOn()) return;
  TKGRView& v = *GR();
  int32_t x1, y1, x2, y2;
  // Both corners are turned into pixels once, so the four sides share their end points exactly.
  v.WorldToPixel(x1, y1, x, y);
  v.WorldToPixel(x2, y2, x + width, y + height);
  v.PixelLine(x1, y1, x2, y1);
  v.PixelLine(x2, y1, x2, y2);
  v.PixelLine(x2, y2, x1, y2);
  v.PixelLine(x1, y2, x1, y1);
}

}  // namespace kv
