// Arc "arc" (16): centre, start and end angles; a negative radius runs clockwise.
#include <cmath>
#include <string>
#include <utility>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_drawing.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/output/dog_output.h"

namespace kv {

void DogDrawArc(const uint8_t* record, uint8_t mode, int32_t colour) {
  const TDogArcView r(record);
  DogHandToXml(record);
  DogDrawMode(mode, colour);
  DogLineStyleIfChanged(r.LineType());
  DogOutArc(r.Layer(), r.CX(), r.CY(), r.StartAngle(), r.EndAngle(), r.Radius());
}

namespace {

// The centre, the ends and the middle of the arc as it is drawn.
void ArcPoints(const uint8_t* record, TDogPoints& p) {
  const TDogArcView r(record);
  const double cx = r.CX(), cy = r.CY(), radius = r.Radius(), a1 = r.StartAngle(), a2 = r.EndAngle();
  p.emplace_back(cx, cy);
  DogPolarPoint(p, cx, cy, std::fabs(radius), a1);
  DogPolarPoint(p, cx, cy, std::fabs(radius), a2);
  const double mid = radius < 0 ? a1 - DogFoldAngle(a1 - a2) / 2 : a1 + DogFoldAngle(a2 - a1) / 2;
  DogPolarPoint(p, cx, cy, std::fabs(radius), mid);
}

// At the centre, looking away from the middle of the arc.
bool ArcLockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogArcView r(record);
  const double a1 = DogFoldAngle(r.StartAngle()), a2 = DogFoldAngle(r.EndAngle());
  double d = a2 - a1;
  if (d < 0) d += 2 * kDogPi;
  x = r.CX(), y = r.CY(), angle = a1 + d / 2 + kDogPi;
  return true;
}

void ArcXml(const uint8_t* record, TDogAttributes& f) {
  const TDogArcView r(record);
  f.Int("lineType", r.LineType()), f.Real("a1", r.StartAngle()), f.Real("a2", r.EndAngle());
  f.Real("x1", r.CX()), f.Real("y1", r.CY()), f.Real("r", r.Radius());
}

// The ends at the radius's length, whatever its sign.
struct TArcEnds {
  double Sx, Sy, Ex, Ey;
  explicit TArcEnds(const TDogArcView& r) {
    const double ar = std::fabs(r.Radius());
    Sx = r.CX() + ar * std::cos(r.StartAngle()), Sy = r.CY() + ar * std::sin(r.StartAngle());
    Ex = r.CX() + ar * std::cos(r.EndAngle()), Ey = r.CY() + ar * std::sin(r.EndAngle());
  }
};

bool ArcRecordInBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogArcView r(record);
  const TArcEnds e(r);
  return probe.ArcInBox(r.CX(), r.CY(), e.Sx, e.Sy, e.Ex, e.Ey, r.Radius()) || probe.PointInBox(r.CX(), r.CY());
}

void ArcNearest(const uint8_t* record, TDogFindProbe& probe) {
  const TDogArcView r(record);
  const TArcEnds e(r);
  probe.TryArc(r.CX(), r.CY(), e.Sx, e.Sy, e.Ex, e.Ey, r.Radius());
}

// The centre, the ends and the quadrant points the arc passes (the rightmost when it runs
// across angle 0). The snap asks only of an arc that touches the box.
void ArcCharPoints(const uint8_t* record, TDogFindProbe& probe, TDogCharSearch search) {
  if (search == TDogCharSearch::kSnap && !ArcRecordInBox(record, probe)) return;
  const TDogArcView r(record);
  const TArcEnds e(r);
  const double xc = r.CX(), yc = r.CY(), ar = std::fabs(r.Radius());
  probe.TryPoint(xc, yc);
  probe.TryPoint(e.Sx, e.Sy);
  probe.TryPoint(e.Ex, e.Ey);
  double a1 = r.StartAngle(), a2 = r.EndAngle();
  const double two = 2 * kDogPi;
  while (a1 >= two) a1 -= two;
  while (a1 < 0) a1 += two;
  while (a2 >= two) a2 -= two;
  while (a2 < 0) a2 += two;
  auto inside = [&](double q) { return (a1 < q && q < a2) || (a1 > a2 && q < a2) || (a1 > a2 && q > a1); };
  if (inside(3 * kDogPi / 2)) probe.TryPoint(xc, yc - ar);
  if (inside(kDogPi)) probe.TryPoint(xc - ar, yc);
  if (inside(kDogPi / 2)) probe.TryPoint(xc, yc + ar);
  if (a1 > a2) probe.TryPoint(xc + ar, yc);
}

// A clockwise arc runs counter-clockwise from its end to its start.
void ArcPieces(const uint8_t* record, TDogFindProbe&, TDogPieceSink& out) {
  const TDogArcView r(record);
  double a1 = r.StartAngle(), a2 = r.EndAngle();
  const double xc = r.CX(), yc = r.CY(), rad = r.Radius(), ar = std::fabs(rad);
  if (rad < 0) std::swap(a1, a2);
  out.Arc(xc + ar * std::cos(a1), yc + ar * std::sin(a1), xc + ar * std::cos(a2), yc + ar * std::sin(a2), xc, yc, ar);
}

void ArcOutline(const uint8_t* record, TDogOutlineSink& out) {
  const TDogArcView r(record);
  const TArcEnds e(r);
  out.Arc(r.CX(), r.CY(), e.Sx, e.Sy, e.Ex, e.Ey, r.Radius());
}

// The middle of the sweep as it is drawn.
void ArcMiddle(const uint8_t* record, double& x, double& y) {
  const TDogArcView r(record);
  double a1 = r.StartAngle(), a2 = r.EndAngle();
  const double rad = std::fabs(r.Radius());
  if (r.Radius() < 0) std::swap(a1, a2);
  while (a2 < a1) a2 += 2 * kDogPi;
  x = r.CX() + rad * std::cos((a1 + a2) / 2);
  y = r.CY() + rad * std::sin((a1 + a2) / 2);
}

// The whole circle: the search of a circle asks for the arc's radius wherever the probe is.
void ArcCircles(const uint8_t* record, double x, double y, TDogCircleSink& out) {
  const TDogArcView r(record);
  out.Circle(r.CX(), r.CY(), r.Radius(), DogCircleGap(r.CX(), r.CY(), r.Radius(), x, y));
}

void ArcCentre(const uint8_t* record, double& x, double& y) {
  const TDogArcView r(record);
  x = r.CX(), y = r.CY();
}

std::string ArcDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogArcView r(record);
  const double a1 = r.StartAngle(), a2 = r.EndAngle(), cx = r.CX(), cy = r.CY();
  const double radius = std::fabs(r.Radius());
  std::string s = "\xC4\xF3\xE3\xE0";  // "Дуга"
  s += kDogCrLf;
  s += "\xD6\xE5\xED\xF2\xF0: " + info.Point(cx, cy);  // "Центр: "
  s += kDogCrLf;
  s += "\xD0\xE0\xE4\xE8\xF3\xF1: " + info.Number(r.Radius());  // "Радиус: "
  s += kDogCrLf;
  s += "\xCF\xE5\xF0\xE2\xE0\xFF \xF2\xEE\xF7\xEA\xE0: " +  // "Первая точка: "
       info.Point(cx + radius * std::cos(a1), cy + radius * std::sin(a1));
  s += kDogCrLf;
  s += "\xD3\xE3\xEE\xEB: " + DogInfoAngle(a1);  // "Угол: "
  s += kDogCrLf;
  s += "\xC2\xF2\xEE\xF0\xE0\xFF \xF2\xEE\xF7\xEA\xE0: " +  // "Вторая точка: "
       info.Point(cx + radius * std::cos(a2), cy + radius * std::sin(a2));
  s += kDogCrLf;
  s += "\xD3\xE3\xEE\xEB: " + DogInfoAngle(a2);  // "Угол: "
  return s;
}

// What the transformations move: the centre, the two angles (which change places under a mirror)
// and the radius.
TDogRecordFields ArcFields(uint8_t*) {
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogArc, CX), KV_DOG_PLACE(TDogArc, CY))
      .A(KV_DOG_PLACE(TDogArc, StartAngle))
      .A(KV_DOG_PLACE(TDogArc, EndAngle))
      .L(KV_DOG_PLACE(TDogArc, Radius))
      .SwapAnglesMirrored();
}

}  // namespace

const TDogKind kDogArcKind = {.Code = kDogArc,
                              .Name = "arc",
                              .Draw = DogDrawArc,
                              .Points = ArcPoints,
                              .LockMarker = ArcLockMarker,
                              .Xml = ArcXml,
                              .InBox = ArcRecordInBox,
                              .Nearest = ArcNearest,
                              .CharPoints = ArcCharPoints,
                              .Pieces = ArcPieces,
                              .Outline = ArcOutline,
                              .Circles = ArcCircles,
                              .Middle = ArcMiddle,
                              .Centre = ArcCentre,
                              .Describe = ArcDescribe,
                              .ExportFlag = 13,
                              .BlockExtent = true,
                              .Settings = kDogSetsLayer | kDogSetsColour,
                              .Fields = ArcFields};

}  // namespace kv
