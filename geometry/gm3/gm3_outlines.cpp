/*
 * Projects circles, lines and solids of revolution with the view matrix and draws what their
 * outline looks like on the screen. Circles go out as ellipses through EllipseToSegments, straight
 * generators through LineOutputProc, and arcs, full circles and unbounded lines through the
 * current view, if there is one. The silhouettes are built on two screen axes taken from the
 * projected z axis. These do not exist when the view looks along z, so that case has to be left
 * before they are asked for.
 */
#include "geometry/gm3/gm3_outlines.h"

#include <cmath>

#include "core/view3d.h"
#include "core/view3d_curves.h"
#include "core/view3d_services.h"
#include "geometry/gm3/gm3_vectors.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {

namespace {

const TMat4& M() { return View3DMatrix; }

// Points are row vectors, with the translation in row 3 of the matrix; the depth column is not
// needed for drawing.
void Project(double x, double y, double z, double& px, double& py) {
  const TMat4& m = M();
  px = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
  py = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
}

bool LooksAlongZ(double eps) { return 1 - std::fabs(M()[2][2]) <= eps; }

void Ellipse(double x, double y, double z, double r) {
  double angle;
  Gm3ProjectedEllipseAtZ(x, y, z, angle);
  // x and y now hold the projected centre, so the call above must come first. With r = 10 and m22
  // = 0.5 the semi-axes are 10 and 5.
  EllipseToSegments(x, y, r, r * std::fabs(M()[2][2]), angle);
}

void Segment(double x1, double y1, double x2, double y2) {
  if (LineOutputProc) LineOutputProc(x1, y1, x2, y2);
}

// Unit vectors on the screen: u along the ellipses' long axis, w along the projected z axis.
void ScreenAxes(double& ux, double& uy, double& wx, double& wy) {
  const TMat4& m = M();
  // Zero when the view looks along z, and the divisions below would fail; callers return before
  // that.
  const double n = std::hypot(m[2][0], m[2][1]);
  wx = m[2][0] / n, wy = m[2][1] / n;
  ux = -wy, uy = wx;
}

// The tangency point of the ellipse (semi-axes a along u, b along w) seen from the apex at
// the signed distance d along w from its centre, on the side `side` of u.
void Tangency(double cx, double cy, double a, double b, double d, int side, double& px, double& py) {
  double ux, uy, wx, wy;
  ScreenAxes(ux, uy, wx, wy);
  double s, t;
  // An apex on the short-axis end is its own tangency point, and one inside the ellipse has no
  // tangent, so the long-axis end stands in. Outside, the usual tangent formula holds: a = 10, b =
  // 5, d = 10 gives s = 8.66 and t = 2.5.
  if (std::fabs(std::fabs(d) - b) <= 1e-7) s = 0, t = d;
  else if (std::fabs(d) < b) s = a, t = 0;
  else s = a * std::sqrt(1 - (b / d) * (b / d)), t = b * b / d;
  s *= side;
  px = cx + s * ux + t * wx;
  py = cy + s * uy + t * wy;
}

}  // namespace

void Gm3ProjectedEllipse(double& x, double& y, double& angle) { Gm3ProjectedEllipseAtZ(x, y, 0, angle); }

void Gm3ProjectedEllipseAtZ(double& x, double& y, double z, double& angle) {
  double px, py;
  Project(x, y, z, px, py);
  x = px;
  y = py;
  // The long axis lies square to the projected z axis (m20, m21), hence the swapped components
  // with one sign changed.
  angle = Gm3PolarAngle(-M()[2][1], M()[2][0]);
}

void Gm3DrawCircleAtZ(double x, double y, double z, double r) {
  if (std::fabs(r) < 1e-7) return;
  Ellipse(x, y, z, std::fabs(r));
}

void Gm3DrawUnboundedLine(double x, double y, double z, double dx, double dy, double dz) {
  if (GraphOutputMode == 0 || ScreenMode == 0) return;
  TKGRView* view = GR();
  if (!view) return;
  const TMat4& m = M();
  double px, py;
  Project(x, y, z, px, py);
  const double qx = dx * m[0][0] + dy * m[1][0] + dz * m[2][0], qy = dx * m[0][1] + dy * m[1][1] + dz * m[2][1];
  const double l = std::hypot(qx, qy);
  // The line is seen end-on and has no direction on the screen, so a cross marks its point.
  if (l <= 1e-4) {
    view->DrawCrossMarker(px, py);
    return;
  }
  // Unit normal of the projected line, turned so that b is not negative, and a is negative when b
  // is 0. A vertical line through px = 3 becomes a = -1, b = 0, c = 3 whichever way it runs.
  double a = -qy / l, b = qx / l;
  if (b < 0 || (b == 0 && a > 0)) a = -a, b = -b;
  view->DrawLineEquation(a, b, -(a * px + b * py));
}

void Gm3DrawHemisphereOutline(double r, double x, double y) {
  if (std::fabs(r) < 1e-7) return;
  Ellipse(x, y, 0, std::fabs(r));
  // Seen along z the base ellipse is already the whole outline, and ScreenAxes could not be used.
  if (LooksAlongZ(1e-7)) return;
  TKGRView* view = GR();
  if (!view) return;
  double cx, cy;
  Project(x, y, 0, cx, cy);
  // The half of the silhouette on the dome's side, between the base ellipse's long-axis ends.
  double ux, uy, wx, wy;
  ScreenAxes(ux, uy, wx, wy);
  const double R = std::fabs(r);
  view->DrawArc(cx, cy, cx + R * ux, cy + R * uy, cx - R * ux, cy - R * uy, -R);
}

void Gm3DrawSphereOutline(double r, double x, double y, double z) {
  if (std::fabs(r) < 1e-7) return;
  Ellipse(x, y, z, std::fabs(r));
  if (LooksAlongZ(1e-7)) return;
  TKGRView* view = GR();
  if (!view) return;
  double cx, cy;
  Project(x, y, z, cx, cy);
  view->DrawCircle(cx, cy, std::fabs(r));
}

void Gm3DrawConeOutline(double h, double r1, double r2, double x, double y) {
  const TMat4& m = M();
  // Equal radii have no apex, and r1 - r2 below would divide by nearly zero. Two zero radii leave
  // just the axis; otherwise it is a cylinder.
  if (std::fabs(std::fabs(r1) - std::fabs(r2)) < 1e-7) {
    if (std::fabs(r1) < 1e-7) {
      double bx, by;
      Project(x, y, 0, bx, by);
      Segment(bx, by, bx + h * m[2][0], by + h * m[2][1]);
      return;
    }
    const double kept = View3DThickness;
    // The height travels to View3DCircle through this global, so the caller's value is put back
    // afterwards.
    View3DThickness = h;
    View3DCircle(x, y, std::fabs(r1));
    View3DThickness = kept;
    return;
  }
  r1 = std::fabs(r1);
  r2 = std::fabs(r2);
  if (r1 >= 1e-7) Ellipse(x, y, 0, r1);
  if (r2 >= 1e-7) Ellipse(x, y, h, r2);
  if (1 - std::fabs(m[2][2]) < 1e-7) return;
  double bx, by, tx, ty;
  Project(x, y, 0, bx, by);
  Project(x, y, h, tx, ty);
  const double L = h * std::sqrt(1 - m[2][2] * m[2][2]);
  const double k = std::fabs(m[2][2]);
  // Signed distances from the bottom and the top centre to the apex, along the projected axis.
  double dBottom, dTop;
  // By similar triangles: with L = 10, r1 = 4 and r2 = 2 the apex is 20 from the bottom centre and
  // 10 from the top one. With the radii swapped, both distances are negative, -10 and -20, as the
  // apex lies below.
  if (r1 > r2) dBottom = L * r1 / (r1 - r2), dTop = dBottom - L;
  else dTop = -L * r2 / (r2 - r1), dBottom = dTop + L;
  for (const int side : {1, -1}) {
    double x1, y1, x2, y2;
    // A zero radius is the cone's tip itself, and both generators meet there.
    if (r1 < 1e-7) x1 = bx, y1 = by;
    else Tangency(bx, by, r1, r1 * k, dBottom, side, x1, y1);
    if (r2 < 1e-7) x2 = tx, y2 = ty;
    else Tangency(tx, ty, r2, r2 * k, dTop, side, x2, y2);
    Segment(x1, y1, x2, y2);
  }
}

}  // namespace kv
