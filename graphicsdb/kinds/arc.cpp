// Arc "arc" (16): centre, start and end angles; a negative radius runs clockwise.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_drawing.h"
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
void Points(const uint8_t* record, TDogPoints& p) {
  const TDogArcView r(record);
  const double cx = r.CX(), cy = r.CY(), radius = r.Radius(), a1 = r.StartAngle(), a2 = r.EndAngle();
  p.emplace_back(cx, cy);
  DogPolarPoint(p, cx, cy, std::fabs(radius), a1);
  DogPolarPoint(p, cx, cy, std::fabs(radius), a2);
  const double mid = radius < 0 ? a1 - DogFoldAngle(a1 - a2) / 2 : a1 + DogFoldAngle(a2 - a1) / 2;
  DogPolarPoint(p, cx, cy, std::fabs(radius), mid);
}

// At the centre, looking away from the middle of the arc.
bool LockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogArcView r(record);
  const double a1 = DogFoldAngle(r.StartAngle()), a2 = DogFoldAngle(r.EndAngle());
  double d = a2 - a1;
  if (d < 0) d += 2 * kDogPi;
  x = r.CX(), y = r.CY(), angle = a1 + d / 2 + kDogPi;
  return true;
}

void Xml(const uint8_t* record, TDogAttributes& f) {
  const TDogArcView r(record);
  f.Int("lineType", r.LineType()), f.Real("a1", r.StartAngle()), f.Real("a2", r.EndAngle());
  f.Real("x1", r.CX()), f.Real("y1", r.CY()), f.Real("r", r.Radius());
}

}  // namespace

const TDogKind kDogArcKind = {kDogArc, "arc", DogDrawArc, nullptr, Points, LockMarker, Xml};

}  // namespace kv
