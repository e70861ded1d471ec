// Rectangle "box" (17): a corner, the turn about it, the sides (a negative one runs the other
// way) and the centre lines across either side.
#include <cmath>
#include <string>

#include "core/real48.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_drawing.h"
#include "graphicsdb/kinds/dog_kind_info.h"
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
void BoxPoints(const uint8_t* record, TDogPoints& p) {
  const TDogBoxView r(record);
  const double x = r.X(), y = r.Y(), a = r.Angle(), w = r.Width(), h = r.Height();
  const double c = std::cos(a), s = std::sin(a);
  for (double fy : {0.0, 0.5, 1.0})
    for (double fx : {0.0, 0.5, 1.0}) p.emplace_back(x + c * fx * w - s * fy * h, y + s * fx * w + c * fy * h);
}

// At the first corner, looking out of the box.
bool BoxLockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogBoxView r(record);
  x = r.X(), y = r.Y(), angle = r.Angle() + 5 * kDogPi / 4;
  return true;
}

void BoxXml(const uint8_t* record, TDogAttributes& f) {
  const TDogBoxView r(record);
  f.Int("lineType", r.LineType()), f.Real("x1", r.X()), f.Real("y1", r.Y()), f.Real("a1", r.Angle());
  f.Bool("lx", r.AxisX() != 0), f.Bool("ly", r.AxisY() != 0), f.Real("l1", r.Width()), f.Real("l2", r.Height());
}

// The four corners as the searches see them: turned in long arithmetic and stored as 6-byte
// reals, from the first corner round.
struct TCorners {
  double X[4], Y[4];
  explicit TCorners(const uint8_t* record) {
    const TDogBoxView r(record);
    const double x0 = r.X(), y0 = r.Y(), w = r.Width(), h = r.Height();
    const double lx[4] = {0, w, w, 0}, ly[4] = {0, 0, h, h};
    const long double c = std::cos(static_cast<long double>(r.Angle())),
                      s = std::sin(static_cast<long double>(r.Angle()));
    for (int i = 0; i < 4; ++i) {
      X[i] = Real48Decode(Real48EncodeExt(x0 + lx[i] * c - ly[i] * s));
      Y[i] = Real48Decode(Real48EncodeExt(y0 + lx[i] * s + ly[i] * c));
    }
  }
};

bool BoxInBox(const uint8_t* record, TDogFindProbe& probe) {
  const TCorners k(record);
  for (int i = 0; i < 4; ++i)
    if (probe.SegmentInBox(k.X[i], k.Y[i], k.X[(i + 1) % 4], k.Y[(i + 1) % 4])) return true;
  return false;
}

void BoxNearest(const uint8_t* record, TDogFindProbe& probe) {
  const TCorners k(record);
  for (int i = 0; i < 4; ++i) probe.TrySegment(k.X[i], k.Y[i], k.X[(i + 1) % 4], k.Y[(i + 1) % 4]);
}

// The corners.
void BoxCharPoints(const uint8_t* record, TDogFindProbe& probe, TDogCharSearch) {
  const TCorners k(record);
  for (int i = 0; i < 4; ++i) probe.TryPoint(k.X[i], k.Y[i]);
}

// The four sides, turned in the record's own arithmetic.
void BoxPieces(const uint8_t* record, TDogFindProbe&, TDogPieceSink& out) {
  const TDogBoxView r(record);
  const double ox = r.X(), oy = r.Y(), a = r.Angle(), w = r.Width(), h = r.Height();
  const double c = std::cos(a), s = std::sin(a), cp = std::cos(a + kDogPi / 2), sp = std::sin(a + kDogPi / 2);
  const double p1x = ox + w * c, p1y = oy + w * s, p2x = p1x + h * cp, p2y = p1y + h * sp;
  const double p3x = p2x - w * c, p3y = p2y - w * s;
  out.Line(ox, oy, p1x, p1y);
  out.Line(p1x, p1y, p2x, p2y);
  out.Line(p2x, p2y, p3x, p3y);
  out.Line(p3x, p3y, ox, oy);
}

std::string BoxDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogBoxView r(record);
  const double x = r.X(), y = r.Y(), a = r.Angle(), w = r.Width(), h = r.Height();
  std::string s = "\xCF\xF0\xFF\xEC\xEE\xF3\xE3\xEE\xEB\xFC\xED\xE8\xEA";  // "Прямоугольник"
  s += kDogCrLf;
  s += "\xCF\xE5\xF0\xE2\xE0\xFF \xF2\xEE\xF7\xEA\xE0: " + info.Point(x, y);  // "Первая точка: "
  s += kDogCrLf;
  s += "\xC2\xF2\xEE\xF0\xE0\xFF \xF2\xEE\xF7\xEA\xE0: " +  // "Вторая точка: "
       info.Point(x + w * std::cos(a) - h * std::sin(a), y + w * std::sin(a) + h * std::cos(a));
  s += kDogCrLf;
  s += "\xD0\xE0\xE7\xEC\xE5\xF0\xFB: " + info.Number(w) + "x" + info.Number(h);  // "Размеры: "
  return s;
}

// The four sides and the centre lines, 2 past the sides.
void BoxOutline(const uint8_t* record, TDogOutlineSink& out) {
  const TDogBoxView r(record);
  const double w = r.Width(), h = r.Height(), x0 = r.X(), y0 = r.Y(), t = r.Angle();
  const double c = std::cos(t), s = std::sin(t);
  const auto x = [&](double u, double v) { return x0 + u * c - v * s; };
  const auto y = [&](double u, double v) { return y0 + u * s + v * c; };
  const double u[5] = {0, w, w, 0, 0}, v[5] = {0, 0, h, h, 0};
  for (int i = 0; i < 4; ++i) out.Line(x(u[i], v[i]), y(u[i], v[i]), x(u[i + 1], v[i + 1]), y(u[i + 1], v[i + 1]));
  const double ox = w < 0 ? -2 : 2, oy = h < 0 ? -2 : 2;
  if (r.AxisX()) out.CentreLine(x(-ox, h / 2), y(-ox, h / 2), x(w + ox, h / 2), y(w + ox, h / 2));
  if (r.AxisY()) out.CentreLine(x(w / 2, h + oy), y(w / 2, h + oy), x(w / 2, -oy), y(w / 2, -oy));
}

// What the transformations move: the corner, the angle and the sides; the height changes sign under
// a mirror.
TDogRecordFields BoxFields(uint8_t*) {
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogBox, X), KV_DOG_PLACE(TDogBox, Y))
      .A(KV_DOG_PLACE(TDogBox, Angle))
      .L(KV_DOG_PLACE(TDogBox, Width))
      .L(KV_DOG_PLACE(TDogBox, Height))
      .NegateMirrored(KV_DOG_PLACE(TDogBox, Height));
}

}  // namespace

const TDogKind kDogBoxKind = {.Code = kDogBox,
                              .Name = "box",
                              .Draw = DogDrawBox,
                              .Points = BoxPoints,
                              .LockMarker = BoxLockMarker,
                              .Xml = BoxXml,
                              .InBox = BoxInBox,
                              .Nearest = BoxNearest,
                              .CharPoints = BoxCharPoints,
                              .Pieces = BoxPieces,
                              .Outline = BoxOutline,
                              .Describe = BoxDescribe,
                              .ExportFlag = 14,
                              .BlockExtent = true,
                              .Settings = kDogSetsLayer | kDogSetsColour,
                              .Fields = BoxFields};

}  // namespace kv
