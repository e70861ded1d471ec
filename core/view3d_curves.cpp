/*
 * Turns circles, arcs, stored contours and unbounded lines of the base plane into 2-D segments. In
 * a parallel view the centre and ends are projected first and the curve is then stepped as an
 * ellipse on the screen; with perspective an arc is walked in space through the pen. Ellipse
 * outlines leave through LineOutputProc, while unbounded lines and the upright edges of a parallel
 * arc go to View3DGR. View3DMatrix, View3DThickness and View3DPerspective are read afresh on each
 * call, so the view has to be set before drawing.
 */
#include "core/view3d_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/view3d.h"
#include "core/view3d_services.h"

namespace kv {

namespace {

constexpr double kThin = 0.0001;

void CurveOutputSegment(double x1, double y1, double x2, double y2) {
  if (LineOutputProc) LineOutputProc(x1, y1, x2, y2);
}

void GrSegment(double x1, double y1, double x2, double y2) {
  if (View3DGR) View3DGR->DrawSegment(x1, y1, x2, y2);
}

// Pascal's Round: halves to even.
int32_t RoundSteps(double x) {
  // The negated test also catches a NaN, which would otherwise reach the cast to int32_t.
  if (!(x > 0)) return 0;
  if (x > 1e6) return 1000000;  // never reached with the clamped steps; keeps a bad caller finite
  return static_cast<int32_t>(std::nearbyint(x));
}

double WindowHeight() {
  if (!View3DGR) return 0;
  double x0, x1, y0, y1;
  View3DGR->GetWorldWindow(x0, x1, y0, y1);
  return y1 - y0;
}

double WindowExtent() {
  if (!View3DGR) return 0;
  double x0, x1, y0, y1;
  View3DGR->GetWorldWindow(x0, x1, y0, y1);
  return std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
}

void ProjectXY(double& x, double& y) {
  TVec4 p{{x, y, 0, 1}};
  View3DProject(p, x, y);
}

// The parameter t of a screen point on the ellipse.
double EllipseAngleOfPoint(double x, double y, double xc, double yc, double r1, double r2,
                           double theta) {
  // Turning by -theta and dividing by the semi-axes maps the ellipse onto the unit circle, where
  // the direction equals t. With r1 = 2, r2 = 1, theta = 0 and the centre at the origin, (1.414,
  // 0.707) becomes (0.707, 0.707): t is 45 degrees, though the point is seen at about 27.
  const double c = std::cos(theta), s = std::sin(theta);
  double u = (x - xc) * c + (y - yc) * s;
  double v = -(x - xc) * s + (y - yc) * c;
  // A zero semi-axis leaves its coordinate as it is (it is 0 on such an ellipse).
  if (r1 != 0) u /= std::fabs(r1);
  if (r2 != 0) v /= std::fabs(r2);
  double t;
  VectorAngle(t, u, v, 0, 0);
  return t;
}

}  // namespace

double ArcStepAngle(double r) {
  constexpr double kMax = 0.7853981633974483, kMin = 0.017453292519943295;
  double step = kMax;
  if (View3DGR) {
    double x0, x1, y0, y1, left, right, bottom, top;
    View3DGR->GetWorldWindow(x0, x1, y0, y1);
    View3DGR->GetViewportFractions(left, right, bottom, top);
    // A window 100 high filling the whole viewport height gives 200 / 2500 = 0.08 for r = 10,
    // hence about 79 segments for a full turn.
    step = 2 * (y1 - y0) / (250 * std::fabs(r) * (top - bottom));
  }
  if (!(step <= kMax)) return kMax;  // also a zero radius or viewport: no number
  return step < kMin ? kMin : step;
}

// Advances by the angle-addition formulas, so cos and sin are computed for the step once and not
// per point. It stops one step short of the end; the caller adds the last segment to its own exact
// end point, which absorbs the rounding in n and in the recurrence.
void EllipseArcSegments(double& x, double& y, int32_t n, double xc, double yc, double r1,
                        double r2, double step, double t0, double theta) {
  const double ax = std::fabs(r1) * std::cos(theta), ay = std::fabs(r1) * std::sin(theta);
  const double bx = -std::fabs(r2) * std::sin(theta), by = std::fabs(r2) * std::cos(theta);
  const double cs = std::cos(step), ss = std::sin(step);
  double c = std::cos(t0), s = std::sin(t0);
  for (int32_t k = 1; k < n; ++k) {
    // The new cosine waits in cn because the sine update below still needs the old one.
    const double cn = c * cs - s * ss;
    s = s * cs + c * ss;
    c = cn;
    const double nx = xc + ax * c + bx * s, ny = yc + ay * c + by * s;
    CurveOutputSegment(x, y, nx, ny);
    x = nx;
    y = ny;
  }
}

void EllipseToSegments(double xc, double yc, double r1, double r2, double theta) {
  const double ux = r1 * std::cos(theta), uy = r1 * std::sin(theta);
  if (std::fabs(r2) < kThin) {
    CurveOutputSegment(xc + ux, yc + uy, xc - ux, yc - uy);
    return;
  }
  const double step = ArcStepAngle(r2);
  const int32_t n = RoundSteps(2 * std::numbers::pi / step);
  const double sx = xc + std::fabs(r1) * std::cos(theta), sy = yc + std::fabs(r1) * std::sin(theta);
  double x = sx, y = sy;
  EllipseArcSegments(x, y, n, xc, yc, r1, r2, step, 0, theta);
  CurveOutputSegment(x, y, sx, sy);
}

void EllipseArcToSegments(double xc, double yc, double xs, double ys, double xe, double ye,
                          double r1, double r2, double theta) {
  if (std::fabs(r2) < kThin) {
    CurveOutputSegment(xs, ys, xe, ye);
    return;
  }
  const double t1 = EllipseAngleOfPoint(xs, ys, xc, yc, r1, r2, theta);
  const double t2 = EllipseAngleOfPoint(xe, ye, xc, yc, r1, r2, theta);
  double step = ArcStepAngle(r2);
  double d;
  if (r1 > 0) {
    d = t2 - t1;
  } else {
    d = t1 - t2;
    step = -step;
  }
  // Both angles lie within one full turn, so a single addition is enough: from 260 to 10 degrees
  // gives -250 + 360 = 110.
  if (d < kThin) d += 2 * std::numbers::pi;  // equal ends: the whole ellipse
  const int32_t n = RoundSteps(d / std::fabs(step));
  double x = xs, y = ys;
  EllipseArcSegments(x, y, n, xc, yc, r1, r2, step, t1, theta);
  CurveOutputSegment(x, y, xe, ye);
}

void VectorAngle(double& a, double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2, dy = y1 - y2;
  if (std::sqrt(dx * dx + dy * dy) <= kThin) {
    a = 0;
  } else if (dx == 0) {
    a = dy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  } else {
    a = std::atan(dy / dx);
    if (dx < 0) a += std::numbers::pi;
  }
}

void View3DCircleParams(double& xc, double& yc, double& k, double& theta) {
  const TMat4& m = View3DMatrix;
  k = 1 - m[2][2] * m[2][2];
  // The long axis is perpendicular to the projected z axis (m[2][0], m[2][1]), hence the swapped
  // components with one sign changed.
  theta = Atan2Full(-m[2][1], m[2][0]);
  ProjectXY(xc, yc);
}

void View3DEllipseAxes(double k, double r, double& ax, double& ay, double& tx, double& ty) {
  const TMat4& m = View3DMatrix;
  // For a rotation matrix sqrt(k) is the length of (m[2][0], m[2][1]), so dividing by q stretches
  // that vector to length r: length 0.6 and r = 5 give q = 0.12 and 0.6 / 0.12 = 5. The clamp
  // keeps a k that rounding pushed below zero from giving a NaN.
  const double q = std::sqrt(std::max(k, 0.0)) / r;
  ax = -m[2][1];
  ay = m[2][0];
  if (std::fabs(q) > kThin) {
    ax /= q;
    ay /= q;
  }
  tx = m[2][0] * View3DThickness;
  ty = m[2][1] * View3DThickness;
}

void View3DArcSteps(double xc, double yc, double xs, double ys, double xe, double ye, double z,
                    double r) {
  double a1, a2;
  VectorAngle(a1, xs, ys, xc, yc);
  VectorAngle(a2, xe, ye, xc, yc);
  double step = 0.17453292519943295;
  double d;
  if (r > 0) {
    d = a2 - a1;
  } else {
    d = a1 - a2;
    step = -step;
  }
  if (d < 0) d += 2 * std::numbers::pi;
  View3DMoveTo(xs, ys, z);
  const int32_t n = RoundSteps(d / std::fabs(step));
  const double radius = std::fabs(r);
  for (int32_t k = 1; k < n; ++k)
    View3DLineTo(xc + radius * std::cos(a1 + k * step), yc + radius * std::sin(a1 + k * step), z);
  View3DLineTo(xe, ye, z);
}

void View3DArc(double xc, double yc, double xs, double ys, double xe, double ye, double r) {
  const double h = View3DThickness;
  const bool thick = std::fabs(h) > kThin;
  if (View3DPerspective) {
    View3DArcSteps(xc, yc, xs, ys, xe, ye, 0, r);
    if (thick) {
      View3DArcSteps(xc, yc, xs, ys, xe, ye, h, r);
      // The start gets no edge here; View3DContour draws the one at its first point itself.
      View3DLine(xe, ye, 0, xe, ye, h);
    }
    return;
  }
  const TMat4& m = View3DMatrix;
  if (m[0][0] * m[1][1] - m[0][1] * m[1][0] < 0) r = -r;  // the view mirrors the base plane
  const double r2 = std::fabs(m[2][2]) * r;
  double k, theta;
  View3DCircleParams(xc, yc, k, theta);
  ProjectXY(xs, ys);
  ProjectXY(xe, ye);
  EllipseArcToSegments(xc, yc, xs, ys, xe, ye, r, r2, theta);
  if (!thick) return;
  double ax, ay, tx, ty;
  View3DEllipseAxes(k, r, ax, ay, tx, ty);
  for (const double sign : {1.0, -1.0}) {
    const double qx = xc + sign * ax, qy = yc + sign * ay;
    // Only a long-axis end that the arc passes gets its silhouette edge.
    const double s = (qy - ys) * (xe - xs) - (qx - xs) * (ye - ys);
    // s tells on which side of the chord the axis end lies; a counter-clockwise arc bulges to the
    // right, where s is negative. For the half circle from (1, 0) to (-1, 0) with r = 1, the end
    // (0, 1) gives -2 and is drawn, (0, -1) gives 2 and is not. Equal arc ends give s = 0, so both
    // edges appear.
    if (s * r <= 0) GrSegment(qx, qy, qx + tx, qy + ty);
  }
  GrSegment(xs, ys, xs + tx, ys + ty);
  GrSegment(xe, ye, xe + tx, ye + ty);
  EllipseArcToSegments(xc + tx, yc + ty, xs + tx, ys + ty, xe + tx, ye + ty, r, r2, theta);
}

void View3DCircle(double xc, double yc, double r) {
  r = std::fabs(r);
  const double r2 = std::fabs(View3DMatrix[2][2]) * r;
  double k, theta;
  View3DCircleParams(xc, yc, k, theta);
  EllipseToSegments(xc, yc, r, r2, theta);
  if (std::fabs(View3DThickness) <= kThin) return;
  double ax, ay, tx, ty;
  View3DEllipseAxes(k, r, ax, ay, tx, ty);
  // An extrusion seen nearly end-on would only thicken the outline.
  if (std::fabs(tx) + std::fabs(ty) <= std::fabs(WindowHeight()) / 100) return;
  CurveOutputSegment(xc + ax, yc + ay, xc + ax + tx, yc + ay + ty);
  CurveOutputSegment(xc - ax, yc - ay, xc - ax + tx, yc - ay + ty);
  EllipseToSegments(xc + tx, yc + ty, r, r2, theta);
}

void View3DContour(int32_t first, int32_t last) {
  if (!View3DContours) return;
  const double h = View3DThickness;
  const bool thick = std::fabs(h) > kThin;
  TView3DContourElement p, n;
  if (!View3DContours->ReadElement(first, p)) return;
  if (thick) View3DLine(p.X, p.Y, h, p.X, p.Y, 0);
  // The counter is 64-bit so that a last of INT32_MAX can be passed without overflow.
  for (int64_t i = int64_t{first} + 1; i <= last; ++i) {
    if (!View3DContours->ReadElement(static_cast<int32_t>(i), n)) return;
    // The kind of p decides and n only supplies the end point. Start marks draw nothing, which
    // leaves a gap to the next element.
    switch (p.Kind) {
      case 2:
      case -2:
        View3DLine(p.X, p.Y, 0, n.X, n.Y, 0);
        if (thick) {
          View3DLine(p.X, p.Y, h, n.X, n.Y, h);
          View3DLine(n.X, n.Y, h, n.X, n.Y, 0);
        }
        break;
      case 3:
      case -3:
        // No upper copy here, since View3DArc applies the thickness itself.
        View3DArc(p.CX, p.CY, p.X, p.Y, n.X, n.Y, p.R);
        break;
      default:
        break;
    }
    p = n;
  }
}

void View3DLineByEquation(double a, double b, double c) {
  if (!View3DGR) return;
  TView3DSurface& gr = *View3DGR;
  // With (a, b) of length 1 this is the point of the line nearest the origin, and p1 lies one unit
  // further along: a = 0, b = 1, c = -5 give (0, 5) and (1, 5).
  TVec4 p0{{-c * a, -c * b, 0, 1}};
  TVec4 p1{{p0[0] + b, p0[1] - a, 0, 1}};
  VecMulMat4(p0, View3DMatrix, 4);
  VecMulMat4(p1, View3DMatrix, 4);
  double nx = p1[1] - p0[1], ny = p0[0] - p1[0];
  const double l = std::sqrt(nx * nx + ny * ny);
  // One orientation of the normal for every line, so equal lines give equal equations.
  auto orient = [&] {
    if (ny < -kThin || (std::fabs(ny) <= kThin && nx > 0)) {
      nx = -nx;
      ny = -ny;
    }
  };
  if (!View3DPerspective) {
    if (l > kThin) {
      orient();
      nx /= l;
      ny /= l;
      gr.DrawLineEquation(nx, ny, -(nx * p0[0] + ny * p0[1]));
    } else {
      gr.DrawCrossMarker(p0[0], p0[1]);  // seen end-on
    }
    return;
  }
  // The unit step kept its full length, so the line runs parallel to the screen and has no
  // vanishing point. Dividing by p0[3] brings P0 into projected coordinates.
  if (l > 1 - kThin) {
    if (p0[2] <= 0 || p0[3] == 0) return;
    orient();
    gr.DrawLineEquation(nx, ny, -(nx * p0[0] + ny * p0[1]) / p0[3]);
    return;
  }
  // Move P0 along the line to where it meets the eye plane, then far out from there.
  const double z0 = std::fabs(p0[2]), z1 = std::fabs(p1[2]);
  if ((p0[2] < 0) != (p1[2] < 0)) {
    const double t = z0 / (z0 + z1);
    p0[0] += (p1[0] - p0[0]) * t;
    p0[1] += (p1[1] - p0[1]) * t;
  } else {
    // At one depth the line never meets the eye plane: nothing to run out to.
    if (z0 == z1) return;
    const double t = z0 / z1;  // z1 == 0 gives an infinite t: P0 moves onto P1
    // Here p1 is the nearer one: depths 4 and 2 give f = 0.5, so P0 moves two whole steps to depth
    // 0. The other branch extrapolates the same way from p1.
    if (t > 1) {
      const double f = 1 - 1 / t;
      p0[0] += (p1[0] - p0[0]) / f;
      p0[1] += (p1[1] - p0[1]) / f;
    } else {
      const double f = 1 - t;
      p0[0] = p1[0] + (p0[0] - p1[0]) / f;
      p0[1] = p1[1] + (p0[1] - p1[1]) / f;
    }
  }
  const double m = std::max(std::fabs(p0[0]), std::fabs(p0[1]));
  if (m > 0) {  // at the screen origin it stays there
    // Scaling keeps the direction and puts the larger coordinate ten window extents out: extent
    // 100 turns (2, -5) into (400, -1000).
    const double f = 10 * WindowExtent() / m;
    p0[0] *= f;
    p0[1] *= f;
  }
  // A fourth component of 0 makes this a direction, untouched by the translation row; its
  // projection is the point where the line vanishes.
  TVec4 dir{{b, -a, 0, 0}};
  VecMulMat4(dir, View3DMatrix, 4);
  if (dir[3] == 0) return;  // no vanishing point
  gr.DrawSegment(p0[0], p0[1], dir[0] / dir[3], dir[1] / dir[3]);
}

}  // namespace kv
