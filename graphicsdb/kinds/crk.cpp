// Circle "crk" (15): centre and radius, with centre lines when Axis is set.
#include <cmath>
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_drawing.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/output/dog_output.h"

namespace kv {

namespace {

// The circle in its line type and, when its axis flag is set, the centre lines in dash-dot,
// 2 past the circle on either side. A redraw puts the centre lines out first, the statement
// that writes the circle puts the circle first; the circle's line type is the one left.
void CircleAndCentreLines(const TDogCrkView& r, int32_t colour, bool centreLinesFirst) {
  const double cx = r.CX(), cy = r.CY(), rad = r.Radius();
  const auto centreLines = [&] {
    if (!r.Axis()) return;
    DogSetLineStyle(4);
    DogOutLine(r.Layer(), cx - rad - 2, cy, cx + rad + 2, cy);
    DogOutLine(r.Layer(), cx, cy - rad - 2, cx, cy + rad + 2);
  };
  if (centreLinesFirst) centreLines();
  DogSetLineStyle(r.LineType());
  DogOutCircle(r.Layer(), colour, cx, cy, rad);
  if (!centreLinesFirst) {
    centreLines();
    if (r.Axis()) DogSetLineStyle(r.LineType());
  }
}

void DrawWritten(const uint8_t* record, int32_t colour) {
  DogHandToXml(record);
  DogDrawMode(0, colour);
  CircleAndCentreLines(TDogCrkView(record), colour, false);
}

// The centre and the four quadrant points.
void CrkPoints(const uint8_t* record, TDogPoints& p) {
  const TDogCrkView r(record);
  const double x = r.CX(), y = r.CY(), radius = r.Radius();
  p = {{x, y}, {x - radius, y}, {x + radius, y}, {x, y - radius}, {x, y + radius}};
}

bool CrkLockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogCrkView r(record);
  x = r.CX(), y = r.CY(), angle = 0;
  return true;
}

void CrkXml(const uint8_t* record, TDogAttributes& f) {
  const TDogCrkView r(record);
  f.Int("lineType", r.LineType()), f.Bool("axis", r.Axis() != 0);
  f.Real("x1", r.CX()), f.Real("y1", r.CY()), f.Real("r", r.Radius());
}

// The circle as a full arc from its rightmost point.
bool CrkInBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogCrkView r(record);
  const double xc = r.CX(), yc = r.CY(), rad = r.Radius();
  return probe.ArcInBox(xc, yc, xc + rad, yc, xc + rad, yc, rad) || probe.PointInBox(xc, yc);
}

void CrkNearest(const uint8_t* record, TDogFindProbe& probe) {
  const TDogCrkView r(record);
  const double xc = r.CX(), yc = r.CY(), rad = r.Radius();
  probe.TryArc(xc, yc, xc + rad, yc, xc + rad, yc, rad);
}

// The nearest characteristic point of a circle is its centre, taken only when strictly nearer
// than the best so far; the snap takes the first of the centre and the four quadrant points
// that lies in the pick box.
void CrkCharPoints(const uint8_t* record, TDogFindProbe& probe, TDogCharSearch search) {
  const TDogCrkView r(record);
  const double xc = r.CX(), yc = r.CY();
  if (search == TDogCharSearch::kNearest) {
    if (probe.Distance(xc, yc) < probe.Best()) probe.TryPoint(xc, yc);
    return;
  }
  const double rad = std::fabs(r.Radius());
  const double pts[5][2] = {{xc, yc}, {xc - rad, yc}, {xc + rad, yc}, {xc, yc - rad}, {xc, yc + rad}};
  for (const auto& p : pts)
    if (probe.PointInBox(p[0], p[1])) {
      probe.TryPoint(p[0], p[1]);
      break;
    }
}

void CrkPieces(const uint8_t* record, TDogFindProbe&, TDogPieceSink& out) {
  const TDogCrkView r(record);
  const double xc = r.CX(), yc = r.CY(), rad = std::fabs(r.Radius());
  out.Arc(xc + rad, yc, xc + rad, yc, xc, yc, rad);
}

// The circle and its centre lines, 2 past it on either side.
void CrkOutline(const uint8_t* record, TDogOutlineSink& out) {
  const TDogCrkView r(record);
  const double cx = r.CX(), cy = r.CY(), rad = std::fabs(r.Radius());
  out.Circle(cx, cy, r.Radius());
  if (!r.Axis()) return;
  out.CentreLine(cx - (rad + 2), cy, cx + (rad + 2), cy);
  out.CentreLine(cx, cy + (rad + 2), cx, cy - (rad + 2));
}

void CrkCircles(const uint8_t* record, double x, double y, TDogCircleSink& out) {
  const TDogCrkView r(record);
  out.Circle(r.CX(), r.CY(), r.Radius(), DogCircleGap(r.CX(), r.CY(), r.Radius(), x, y));
}

void CrkCentre(const uint8_t* record, double& x, double& y) {
  const TDogCrkView r(record);
  x = r.CX(), y = r.CY();
}

std::string CrkDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogCrkView r(record);
  std::string s = "\xCE\xEA\xF0\xF3\xE6\xED\xEE\xF1\xF2\xFC";  // "Окружность"
  s += kDogCrLf;
  s += "\xD6\xE5\xED\xF2\xF0: " + info.Point(r.CX(), r.CY());  // "Центр: "
  s += kDogCrLf;
  s += "\xD0\xE0\xE4\xE8\xF3\xF1: " + info.Number(r.Radius());  // "Радиус: "
  return s;
}

// What the transformations move: the centre and the radius.
TDogRecordFields CrkFields(uint8_t*) {
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogCrk, CX), KV_DOG_PLACE(TDogCrk, CY))
      .L(KV_DOG_PLACE(TDogCrk, Radius));
}

}  // namespace

void DogDrawCircle(const uint8_t* record, uint8_t mode, int32_t colour) {
  DogHandToXml(record);
  DogDrawMode(mode, colour);
  CircleAndCentreLines(TDogCrkView(record), colour, true);
}

const TDogKind kDogCrkKind = {.Code = kDogCrk,
                              .Name = "crk",
                              .Draw = DogDrawCircle,
                              .DrawWritten = DrawWritten,
                              .Points = CrkPoints,
                              .LockMarker = CrkLockMarker,
                              .Xml = CrkXml,
                              .InBox = CrkInBox,
                              .Nearest = CrkNearest,
                              .CharPoints = CrkCharPoints,
                              .Pieces = CrkPieces,
                              .Outline = CrkOutline,
                              .Circles = CrkCircles,
                              .Centre = CrkCentre,
                              .Describe = CrkDescribe,
                              .ExportFlag = 12,
                              .BlockExtent = true,
                              .Settings = kDogSetsLayer | kDogSetsColour,
                              .Fields = CrkFields};

}  // namespace kv
