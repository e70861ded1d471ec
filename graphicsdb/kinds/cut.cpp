// Line "cut" (14): two end points.
#include <cmath>
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_drawing.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/output/dog_output.h"

namespace kv {

void DogDrawCut(const uint8_t* record, uint8_t mode, int32_t colour) {
  const TDogCutView r(record);
  DogHandToXml(record);
  // Mode, colour and line style are state that the line put out below is drawn with, so they are
  // set before it.
  DogDrawMode(mode, colour);
  DogSetLineStyle(r.LineType());
  DogOutLine(r.Layer(), r.X1(), r.Y1(), r.X2(), r.Y2());
}

namespace {

// The ends and the middle.
void CutPoints(const uint8_t* record, TDogPoints& p) {
  const TDogCutView r(record);
  const double x1 = r.X1(), y1 = r.Y1(), x2 = r.X2(), y2 = r.Y2();
  // The assignment replaces whatever the list held. The order numbers the grips: 1 and 2 are the
  // ends, 3 is the middle.
  p = {{x1, y1}, {x2, y2}, {(x1 + x2) / 2, (y1 + y2) / 2}};
}

// At an end, looking out of the line.
bool CutLockMarker(const uint8_t* record, int32_t i, double& x, double& y, double& angle) {
  const TDogCutView r(record);
  const double x1 = r.X1(), y1 = r.Y1(), x2 = r.X2(), y2 = r.Y2();
  // An index other than 1 takes the second end, the middle grip's 3 included. For a line from (0,
  // 0) to (10, 0) grip 1 gets the angle pi and the others 0.
  if (i == 1) x = x1, y = y1, angle = DogDirection(x2, y2, x1, y1);
  else x = x2, y = y2, angle = DogDirection(x1, y1, x2, y2);
  return true;
}

void CutXml(const uint8_t* record, TDogAttributes& f) {
  const TDogCutView r(record);
  f.Int("lineType", r.LineType());
  f.Real("x1", r.X1()), f.Real("y1", r.Y1()), f.Real("x2", r.X2()), f.Real("y2", r.Y2());
}

bool CutInBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogCutView r(record);
  return probe.SegmentInBox(r.X1(), r.Y1(), r.X2(), r.Y2());
}

void CutNearest(const uint8_t* record, TDogFindProbe& probe) {
  const TDogCutView r(record);
  probe.TrySegment(r.X1(), r.Y1(), r.X2(), r.Y2());
}

// The ends.
void CutCharPoints(const uint8_t* record, TDogFindProbe& probe, TDogCharSearch) {
  const TDogCutView r(record);
  probe.TryPoint(r.X1(), r.Y1());
  probe.TryPoint(r.X2(), r.Y2());
}

void CutPieces(const uint8_t* record, TDogFindProbe&, TDogPieceSink& out) {
  const TDogCutView r(record);
  out.Line(r.X1(), r.Y1(), r.X2(), r.Y2());
}

void CutOutline(const uint8_t* record, TDogOutlineSink& out) {
  const TDogCutView r(record);
  out.Line(r.X1(), r.Y1(), r.X2(), r.Y2());
}

void CutMiddle(const uint8_t* record, double& x, double& y) {
  const TDogCutView r(record);
  // The same midpoint as the third grip in CutPoints, so the two must change together.
  x = (r.X1() + r.X2()) / 2;
  y = (r.Y1() + r.Y2()) / 2;
}

std::string CutDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogCutView r(record);
  const double x1 = r.X1(), x2 = r.X2(), y1 = r.Y1(), y2 = r.Y2();
  double length = std::hypot(x2 - x1, y2 - y1), angle = 0;
  // Ends closer than 1e-6 count as one point: the length becomes exactly 0 and the angle keeps its
  // initial 0, as so small a difference gives no meaningful direction.
  if (length < 1e-6)
    length = 0;
  else
    angle = std::atan2(y2 - y1, x2 - x1);
  // atan2 gives -pi to pi, while the text shows a full turn from 0. From (0, 0) to (3, -4) the
  // length is 5 and the angle -0.927 becomes 5.356, about 306.87 degrees.
  if (angle < 0) angle += 2 * kDogPi;
  std::string s = "\xCE\xF2\xF0\xE5\xE7\xEE\xEA";  // "Отрезок"
  s += kDogCrLf;
  // Point subtracts the segment's base point, so the ends are relative to it; length and angle do
  // not depend on the base.
  s += "\xD2\xEE\xF7\xEA\xE8 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(x1, y1) + " / " + info.Point(x2, y2);
  s += kDogCrLf;
  s += "\xC4\xEB\xE8\xED\xE0: " + DogInfoNumber(length, info.Thousands);  // "Длина: "
  s += kDogCrLf;
  s += "\xD3\xE3\xEE\xEB: " + DogInfoAngle(angle);  // "Угол: "
  return s;
}

// What the transformations move: the two ends.
TDogRecordFields CutFields(uint8_t*) {
  // Length and direction are not listed since they follow from the ends.
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogCut, X1), KV_DOG_PLACE(TDogCut, Y1))
      .P(KV_DOG_PLACE(TDogCut, X2), KV_DOG_PLACE(TDogCut, Y2));
}

}  // namespace

// The extern declaration in dog_kind_list.h gives this const object the external linkage that
// other files need to name it. The initialisers must keep the member order of TDogKind; operations
// left out, such as Picked and Circles, stay null.
const TDogKind kDogCutKind = {.Code = kDogCut,
                              .Name = "cut",
                              .Draw = DogDrawCut,
                              .Points = CutPoints,
                              .LockMarker = CutLockMarker,
                              .Xml = CutXml,
                              .InBox = CutInBox,
                              .Nearest = CutNearest,
                              .CharPoints = CutCharPoints,
                              .Pieces = CutPieces,
                              .Outline = CutOutline,
                              .Middle = CutMiddle,
                              .Describe = CutDescribe,
                              .ExportFlag = 11,
                              .BlockExtent = true,
                              .Settings = kDogSetsLayer | kDogSetsColour,
                              .Fields = CutFields};

}  // namespace kv
