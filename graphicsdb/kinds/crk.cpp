// Circle "crk" (15): centre and radius, with centre lines when Axis is set.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_drawing.h"
#include "graphicsdb/kinds/dog_kind_list.h"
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
void Points(const uint8_t* record, TDogPoints& p) {
  const TDogCrkView r(record);
  const double x = r.CX(), y = r.CY(), radius = r.Radius();
  p = {{x, y}, {x - radius, y}, {x + radius, y}, {x, y - radius}, {x, y + radius}};
}

bool LockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogCrkView r(record);
  x = r.CX(), y = r.CY(), angle = 0;
  return true;
}

void Xml(const uint8_t* record, TDogAttributes& f) {
  const TDogCrkView r(record);
  f.Int("lineType", r.LineType()), f.Bool("axis", r.Axis() != 0);
  f.Real("x1", r.CX()), f.Real("y1", r.CY()), f.Real("r", r.Radius());
}

}  // namespace

void DogDrawCircle(const uint8_t* record, uint8_t mode, int32_t colour) {
  DogHandToXml(record);
  DogDrawMode(mode, colour);
  CircleAndCentreLines(TDogCrkView(record), colour, true);
}

const TDogKind kDogCrkKind = {kDogCrk, "crk", DogDrawCircle, DrawWritten, Points, LockMarker, Xml};

}  // namespace kv
