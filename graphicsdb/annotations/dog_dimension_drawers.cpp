// Linear (4), radial (5) and angular (6) dimensions, drawn from their layouts.
#include <cmath>

#include "graphicsdb/annotations/annotation_record.h"
#include "graphicsdb/annotations/dog_annotation_drawers.h"
#include "graphicsdb/annotations/dog_dimension_layout.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/output/dog_output.h"

namespace kv {
namespace {

using namespace annotation;

// The drawers call this after storing their computed angle, shelf, leader or radius, so an XML
// export receives the record with those values in it.
void Begin(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  TextFrames(mode);
  Mode(mode, colour);
  DogSetLineStyle(mode == 1 ? 1 : 2);
}

void Line(uint8_t layer, TDogPoint2 a, TDogPoint2 b) { DogOutLine(layer, a.X, a.Y, b.X, b.Y); }

void Tolerances(const uint8_t* r, const TDogDimensionTexts& t, double ht, double angle, TDogPoint2 upper,
                TDogPoint2 lower, int32_t colour) {
  if (!t.Tolerances) return;
  OutText(r, t.Lower, ht, angle, lower.X, lower.Y, colour);
  OutText(r, t.Upper, ht, angle, upper.X, upper.Y, colour);
}

// The angle is in radians: distance 2 at pi/2 gives (X, Y + 2).
TDogPoint2 DrawerPolar(TDogPoint2 p, double d, double angle) { return {p.X + d * std::cos(angle), p.Y + d * std::sin(angle)}; }

}  // namespace

void DogDrawSizeL(const uint8_t* r, uint8_t mode, int32_t colour) {
  DogDraw.RecalcDimension = 0;
  const TDogSizeLLayout l = DogLayoutSizeL(r, DogDraw.Notch != 0, DogDraw.ProportionalArrows != 0);
  // The layout is complete before the first write, and the strokes and texts below are placed from
  // it. Clamping or rounding in the stored fields therefore does not shift the drawing.
  TDogSizeLEdit(Writable(r)).SetAngle(Storable(l.Angle));
  if (l.StoreValue) TDogSizeLEdit(Writable(r)).SetValue(Storable(l.Value));
  TDogSizeLEdit(Writable(r)).SetTextX(TextPosition(l.T.X));
  TDogSizeLEdit(Writable(r)).SetTextY(TextPosition(l.T.Y));
  Begin(r, mode, colour);
  const uint8_t layer = Layer(r);
  const TDogPoint2* P = l.P;
  Line(layer, P[1], P[2]);
  Line(layer, P[7], P[6]);
  Line(layer, P[11], P[16]);
  if (!l.Notch) {
    // Each arrowhead is a closed triangle of three consecutive points: 3-4-5 and 8-9-10.
    for (int k : {3, 8}) {
      Line(layer, P[k], P[k + 1]);
      Line(layer, P[k + 1], P[k + 2]);
      Line(layer, P[k + 2], P[k]);
    }
  } else {
    const double deg = M_PI / 180;
    // The two directions are opposite, so each notch is one stroke of length 2L with P[k] in its
    // middle. With Angle 0 and L = 2 it runs from (-1.41, 1.41) to (1.41, -1.41) about that point.
    for (int k : {3, 8}) Line(layer, DrawerPolar(P[k], l.L, l.Angle + 135 * deg), DrawerPolar(P[k], l.L, l.Angle - 45 * deg));
  }
  OutText(r, l.Text.Main, l.Height, l.Phi, P[12].X, P[12].Y, colour);
  // The upper tolerance stands at P[14] and the lower at P[13]; the radial drawer has them in
  // rising order, P[10] and P[11].
  Tolerances(r, l.Text, l.TolHeight, l.Phi, P[14], P[13], colour);
  OutText(r, l.Text.Suffix, l.Height, l.Phi, P[15].X, P[15].Y, colour);
}

void DogDrawSizeR(const uint8_t* r, uint8_t mode, int32_t colour) {
  const TDogSizeRLayout l = DogLayoutSizeR(r, DogDraw.ProportionalArrows != 0);
  if (l.StoreShelf) TDogSizeREdit(Writable(r)).SetShelf(l.Shelf);
  TDogSizeREdit(Writable(r)).SetTextX(TextPosition(l.P[9].X));
  TDogSizeREdit(Writable(r)).SetTextY(TextPosition(l.P[9].Y));
  Begin(r, mode, colour);
  const uint8_t layer = Layer(r);
  const TDogPoint2* P = l.P;
  // Each pair holds the indices in P of a stroke's two ends. The run 2-3, 3-4, 4-2 closes an
  // arrowhead at P[2], and 5-6, 6-7, 7-5 closes the second one of a diameter.
  static const int kRadius[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 2}, {2, 15}};
  static const int kDiameter[][2] = {{14, 5}, {5, 6}, {6, 7}, {7, 5}, {5, 2}, {2, 3}, {3, 4}, {4, 2}, {2, 15}};
  static const int kOutside[][2] = {{8, 2}, {2, 3}, {3, 4}, {4, 2}};
  switch (l.Kind) {
    case 1:
      for (const auto& p : kRadius) Line(layer, P[p[0]], P[p[1]]);
      break;
    case 2:
      for (const auto& p : kDiameter) Line(layer, P[p[0]], P[p[1]]);
      break;
    case 3:
      for (const auto& p : kOutside) Line(layer, P[p[0]], P[p[1]]);
      break;
    default:
      Line(layer, P[3], P[4]);
      break;
  }
  // With ArrowsIn at -1 the line goes on from P[8] to P[13]. Kinds 1 and 2 end their path at
  // P[15], so they first need the stroke that joins it to P[8].
  if (l.ArrowsIn == -1) {
    if (l.Kind == 1 || l.Kind == 2) Line(layer, P[15], P[8]);
    Line(layer, P[8], P[13]);
  }
  OutText(r, l.Text.Main, l.Height, l.Phi, P[9].X, P[9].Y, colour);
  Tolerances(r, l.Text, l.TolHeight, l.Phi, P[10], P[11], colour);
  OutText(r, l.Text.Suffix, l.Height, l.Phi, P[12].X, P[12].Y, colour);
}

void DogDrawSizeA(const uint8_t* r, uint8_t mode, int32_t colour) {
  const TDogSizeALayout l = DogLayoutSizeA(r, DogDraw.ProportionalArrows != 0);
  if (l.StoreLeader) {
    TDogSizeAEdit(Writable(r)).SetLX(Storable(l.Leader.X));
    TDogSizeAEdit(Writable(r)).SetLY(Storable(l.Leader.Y));
  }
  if (l.StoreRadius) TDogSizeAEdit(Writable(r)).SetRadius(Storable(l.Radius));
  Begin(r, mode, colour);
  const uint8_t layer = Layer(r);
  const TDogPoint2 C{TDogSizeAView(r).CX(), TDogSizeAView(r).CY()};
  const double R = l.Radius, start = TDogSizeAView(r).ExtRadius();
  const double a1 = TDogSizeAView(r).StartAngle(), a2 = TDogSizeAView(r).EndAngle();
  for (int side : {1, -1}) {
    const double at = side == 1 ? a1 : a2;
    // Dividing by R turns the arrow length into an angle, so R must not be zero. The side flips
    // the sign to make the two arrows mirror each other: with L = 3, R = 30 and ArrowsIn = 1, psi
    // is 0.1 at the start angle and -0.1 at the end angle, both pointing into the arc's span.
    // ArrowsIn = -1 puts them outside it.
    const double psi = (l.L / R) * l.ArrowsIn * side;
    // p1 to p2 is the extension line, reaching W past the arc. p3 is the arrow's tip on the arc,
    // and p4 and p5 are its back corners, G inside and outside the radius.
    const TDogPoint2 p1 = DrawerPolar(C, start, at), p2 = DrawerPolar(C, R + l.W, at), p3 = DrawerPolar(C, R, at);
    const TDogPoint2 p4 = DrawerPolar(C, R - l.G, at + psi), p5 = DrawerPolar(C, R + l.G, at + psi);
    Line(layer, p1, p2);
    Line(layer, p3, p4);
    Line(layer, p4, p5);
    Line(layer, p5, p3);
  }
  if (l.OnLeader) {
    Line(layer, l.Middle, l.Leader);
    // The shelf keeps the leader's Y, so it is horizontal whatever the leader's slope.
    Line(layer, l.Leader, {l.ShelfEnd, l.Leader.Y});
  }
  OutText(r, l.Text, l.Height, l.Phi, l.TextStart.X, l.TextStart.Y, colour);
  TDogSizeAEdit(Writable(r)).SetTextX(TextPosition(l.TextStart.X));
  TDogSizeAEdit(Writable(r)).SetTextY(TextPosition(l.TextStart.Y));
  const double q = l.L / R;
  if (l.ArrowsIn == 1) {
    // The arc stops at the backs of the arrows: with q = 0.1 and angles 0 to 1 it runs from 0.1 to
    // 0.9.
    DogOutArc(layer, C.X, C.Y, a1 + q, a2 - q, R);
  } else {
    // With the arrows outside, the full arc is drawn between the tips, and a tail of half an arrow
    // length follows each arrow's back. For the same numbers the tails run from -0.15 to -0.1 and
    // from 1.1 to 1.15.
    DogOutArc(layer, C.X, C.Y, a1 - 1.5 * q, a1 - q, R);
    DogOutArc(layer, C.X, C.Y, a1, a2, R);
    DogOutArc(layer, C.X, C.Y, a2 + q, a2 + 1.5 * q, R);
  }
}

}  // namespace kv
