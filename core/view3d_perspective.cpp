#include <cmath>
#include <numbers>

#include "core/homo_matrix.h"
#include "core/view3d.h"
#include "core/view3d_services.h"

namespace kv {

void (*View3DPerspectiveSetter)(Real48 x, Real48 y, Real48 z, Real48 a) = View3DSetPerspective;

void View3DSetPerspective(Real48 x, Real48 y, Real48 z, Real48 a) {
  double x0 = -1, x1 = 1, y0 = -1, y1 = 1;
  if (View3DGR) View3DGR->GetWorldWindow(x0, x1, y0, y1);
  const double half = Real48Decode(a) * std::numbers::pi / 360;
  const double d = MaxAbs2(x1 - x0, y1 - y0) / 2 * std::cos(half) / std::sin(half);
  double tx, ty, tz, ex, ey, ez;
  View3DGetAxes(tx, ty, tz, ex, ey, ez);
  const double w[3] = {(tx - ex) / d, (ty - ey) / d, (tz - ez) / d};
  const double eye[3] = {Real48Decode(x), Real48Decode(y), Real48Decode(z)};
  // The eye moves to the origin; w makes a point's homogeneous coordinate its depth before the
  // eye over d, by which the projection divides.
  TMat4& m = View3DMatrix;
  for (int i = 0; i < 3; ++i) {
    m[3][i] = -(eye[0] * m[0][i] + eye[1] * m[1][i] + eye[2] * m[2][i]);
    m[i][3] = -w[i];
  }
  m[3][3] = eye[0] * w[0] + eye[1] * w[1] + eye[2] * w[2];
  View3DPerspParam = d;
  View3DPerspCentreX = (x0 + x1) / 2;
  View3DPerspCentreY = (y0 + y1) / 2;
  View3DPerspective = true;
}

}  // namespace kv
