// Rectangle "box" (17): a corner, the turn about it, the sides (a negative one runs the other
// way) and the centre lines across either side.
#include <cmath>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_drawing.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/output/dog_output.h"

namespace kv {

void DogDrawBox(const uint8_t* record, uint8_t mode, int32_t colour) {
  const TDogBoxView r(record);
  DogHandToXml(record);
  DogDrawMode(mode, colour);
  const double w = r.Width(), h = r.Height(), t = r.Angle(), x0 = r.X(), y0 = r.Y();
  // The four corners and back, then the ends of the two centre lines, 2 past the sides.
  const double a = w > 0 ? -2 : 2, b = h > 0 ? 2 : -2;
  const double u[9] = {0, w, w, 0, 0, a, w - a, w / 2, w / 2};
  const double v[9] = {0, 0, h, h, 0, h / 2, h / 2, h + b, -b};
  double X[9], Y[9];
  const double c = std::cos(t), s = std::sin(t);
  for (int k = 0; k < 9; ++k) {
    X[k] = x0 + u[k] * c - v[k] * s;
    Y[k] = y0 + u[k] * s + v[k] * c;
  }
  const uint8_t layer = r.Layer();
  DogSetLineStyle(r.LineType());
  for (int k = 0; k < 4; ++k) DogOutLine(layer, X[k], Y[k], X[k + 1], Y[k + 1]);
  const bool lx = r.AxisX() != 0, ly = r.AxisY() != 0;
  if (lx || ly) {
    DogSetLineStyle(4);
    if (lx) DogOutLine(layer, X[5], Y[5], X[6], Y[6]);
    if (ly) DogOutLine(layer, X[7], Y[7], X[8], Y[8]);
  }
}

namespace {

// The corners, the middles of the sides and the centre, row by row from the first corner.
void Points(const uint8_t* record, TDogPoints& p) {
  const TDogBoxView r(record);
  const double x = r.X(), y = r.Y(), a = r.Angle(), w = r.Width(), h = r.Height();
  const double c = std::cos(a), s = std::sin(a);
  for (double fy : {0.0, 0.5, 1.0})
    for (double fx : {0.0, 0.5, 1.0}) p.emplace_back(x + c * fx * w - s * fy * h, y + s * fx * w + c * fy * h);
}

// At the first corner, looking out of the box.
bool LockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogBoxView r(record);
  x = r.X(), y = r.Y(), angle = r.Angle() + 5 * kDogPi / 4;
  return true;
}

void Xml(const uint8_t* record, TDogAttributes& f) {
  const TDogBoxView r(record);
  f.Int("lineType", r.LineType()), f.Real("x1", r.X()), f.Real("y1", r.Y()), f.Real("a1", r.Angle());
  f.Bool("lx", r.AxisX() != 0), f.Bool("ly", r.AxisY() != 0), f.Real("l1", r.Width()), f.Real("l2", r.Height());
}

}  // namespace

const TDogKind kDogBoxKind = {kDogBox, "box", DogDrawBox, nullptr, Points, LockMarker, Xml};

}  // namespace kv
