// Circles through or touching three objects (points, lines, circles), taken in operand order.
// Each object is one equation in the centre (x, y) and the radius r:
//   line:            A x + B y + C = r
//   point or circle: (x - xi)^2 + (y - yi)^2 = (r - ri)^2   (ri = 0 for a point; a circle
//                    given negated, ri < 0, is touched from outside with distance r + |ri|)
// The first point or circle is the pivot; its equation taken from the other quadratic ones
// leaves two linear equations u x + v y + w = k r, which give x and y as linear functions of
// r; put into the pivot's equation they leave a quadratic in r. Of its two solutions the one
// whose touching points run counter-clockwise in operand order is taken.
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_handlers.h"
#include "geometry/kernel/plane/tangent_circles.h"

namespace kv {

namespace {

struct TObject {
  int Kind;  // 1 point, 2 line, 3 circle
  double X, Y, R;
  TGpsLine Line;
};

struct TCandidate {
  double X, Y, R;
};

// The processor's numbers, held as 6-byte reals, tiny magnitudes taken as 0.
constexpr plane::TTangentNumbers kTangentHeld{{1e-5, true, false}, 1e-7};
double V(double v) { return kTangentHeld(v); }

// The objects in operand order; false when the order code does not name three of them.
bool Objects(TObject (&o)[3]) {
  int digits[3], count = 0;
  for (int32_t code = GpsOrderCode; code > 0; code /= 10) {
    if (count == 3) return false;
    digits[count++] = code % 10;
  }
  if (count != 3) return false;
  int xy = 0, r = 0, line = 0;
  for (int k = 0; k < 3; ++k) {
    const int kind = digits[2 - k];
    TObject& ob = o[k];
    ob = TObject{kind, 0, 0, 0, {}};
    if (kind == 2) {
      if (line == kGpsSlots) return false;
      ob.Line = GpsLine[++line];
    } else if (kind == 1 || kind == 3) {
      if (xy == kGpsSlots || (kind == 3 && r == kGpsSlots)) return false;
      ++xy;
      ob.X = GpsX[xy];
      ob.Y = GpsY[xy];
      if (kind == 3) ob.R = GpsR[++r];
    } else {
      return false;
    }
  }
  return true;
}

// Where the candidate touches the object, and the direction of that point from its centre.
bool Touch(const TCandidate& c, const TObject& ob, double& px, double& py, double& angle) {
  GpsX[1] = c.X;
  GpsY[1] = c.Y;
  GpsR[1] = c.R;
  if (ob.Kind == 2) {
    GpsLine[1] = ob.Line;
    Geo48CrossLineCircle();
  } else {
    GpsX[2] = ob.X;
    GpsY[2] = ob.Y;
    GpsR[2] = ob.R;
    Geo48CrossCircles();
  }
  if (ErrorByte != 0) return false;
  px = GpsRes[1];
  py = GpsRes[2];
  angle = Geo48DirectionAngle(px, py, c.X, c.Y);
  return true;
}

enum class TVerdict { Accept, Reject, Fail };

TVerdict Judge(const TCandidate& c, const TObject (&o)[3]) {
  double px[3], py[3], a[3];
  for (int k = 0; k < 3; ++k) {
    if (!Touch(c, o[k], px[k], py[k], a[k])) {
      ErrorByte = err::gps::NoCircleTouchesAll;
      return TVerdict::Fail;
    }
  }
  auto dist = [&](int i, int j) { return std::hypot(px[i] - px[j], py[i] - py[j]); };
  const double d01 = dist(0, 1), d12 = dist(1, 2), d20 = dist(2, 0);
  if (d01 < 0.1 && d12 < 0.1 && d20 < 0.1) {
    ErrorByte = err::gps::NoTangentCircle;
    return TVerdict::Fail;
  }
  const bool counterClockwise =
      (a[0] < a[1] && a[1] < a[2]) || (a[1] < a[2] && a[2] < a[0]) || (a[2] < a[0] && a[0] < a[1]);
  // Two touching points in one place with the third as far from both.
  const bool pair = (d01 < 0.1 && std::fabs(d12 - d20) < 0.1) || (d12 < 0.1 && std::fabs(d20 - d01) < 0.1) ||
                    (d20 < 0.1 && std::fabs(d01 - d12) < 0.1);
  return counterClockwise || pair ? TVerdict::Accept : TVerdict::Reject;
}

plane::TTangentObject KernelObject(const TObject& ob) {
  return {ob.Kind == 2, {ob.Line.A, ob.Line.B, ob.Line.C}, {{ob.X, ob.Y}, ob.R}};
}

bool Residuals(const TCandidate& c, const TObject (&o)[3]) {
  plane::TTangentObject objects[3];
  for (int k = 0; k < 3; ++k) objects[k] = KernelObject(o[k]);
  return plane::TouchesAll({{c.X, c.Y}, c.R}, objects, 0.01);
}

void Solve() {
  TObject o[3];
  if (!Objects(o)) {
    ErrorByte = err::gps::BadOperandOrder;
    return;
  }
  int pivot = -1;
  for (int k = 0; k < 3 && pivot < 0; ++k)
    if (o[k].Kind != 2) pivot = k;
  if (pivot < 0) {
    ErrorByte = err::gps::NoTangentCircle;
    return;
  }
  const TObject& p = o[pivot];
  const plane::TCircle<double> pc{{p.X, p.Y}, p.R};
  plane::TTangentEquation eq[2];
  int n = 0;
  for (int k = 0; k < 3; ++k)
    if (k != pivot) eq[n++] = plane::TangentEquation(KernelObject(o[k]), pc, kTangentHeld);
  const plane::TCentreOfRadius centre = plane::CentreOfRadius(eq[0], eq[1], kTangentHeld);
  const double d = centre.d;
  const plane::TRadiusQuadratic q = plane::PivotQuadratic(centre, pc, kTangentHeld);
  double t[2];
  const int roots = plane::TangentRadiusRoots(q.h, q.g, q.f, kTangentHeld.policy, t);
  if (roots == 0) {
    ErrorByte = err::gps::NoTangentCircle;
    return;
  }
  const double r1 = V(t[0]), r2 = roots == 2 ? V(t[1]) : r1;
  if (r1 <= 0) {
    ErrorByte = err::gps::NoTangentCircle;
    return;
  }
  TCandidate cand[2];
  bool single = false;
  if (d != 0) {
    const plane::TPoint<double> at1 = centre.At(r1), at2 = centre.At(r2);
    cand[0] = {at1.x, at1.y, r1};
    if (r2 <= 0) single = true;
    else cand[1] = {at2.x, at2.y, r2};
  } else {
    // The two linear equations are one line of centres; the circles about the pivot meet it.
    const plane::TTangentEquation* line = nullptr;
    double g = 0;
    for (const plane::TTangentEquation& e : eq) {
      g = std::hypot(e.u, e.v);
      if (g >= 1e-10) {
        line = &e;
        break;
      }
    }
    if (!line) {
      ErrorByte = err::gps::NoTangentCircle;
      return;
    }
    const double nx = line->u / g, ny = line->v / g, pp = (line->w - line->k * r1) / g;
    const double dist = nx * p.X + ny * p.Y + pp;
    const double h = std::fabs(r1 - p.R) - std::fabs(dist);
    if (h < -1e-6) {
      ErrorByte = err::gps::NoCircleTouchesAll;
      return;
    }
    const double t = h < 0.01 ? 0 : std::sqrt((r1 - p.R) * (r1 - p.R) - dist * dist);
    const double fx = p.X - dist * nx, fy = p.Y - dist * ny;
    cand[0] = {fx - t * ny, fy + t * nx, r1};
    cand[1] = {fx + t * ny, fy - t * nx, r2};
  }
  int chosen = 0;
  if (!single && !(std::fabs(cand[0].R - cand[1].R) < 0.01 && std::fabs(cand[0].X - cand[1].X) < 0.01 &&
                   std::fabs(cand[0].Y - cand[1].Y) < 0.01)) {
    chosen = GpsVariantCode == 8838 ? 1 : 0;
    for (;;) {
      const TVerdict v = Judge(cand[chosen], o);
      if (v == TVerdict::Fail) return;
      if (v == TVerdict::Accept) break;
      if (chosen == 1) {
        ErrorByte = err::gps::NoCircleTouchesAll;
        return;
      }
      chosen = 1;
    }
  }
  const TCandidate& win = cand[chosen];
  if (!Residuals(win, o)) {
    ErrorByte = err::gps::NoCircleTouchesAll;
    return;
  }
  GpsRes[1] = win.X;
  GpsRes[2] = win.Y;
  GpsRes[3] = win.R;
}

}  // namespace

void GpsTangentCircles() { Solve(); }

}  // namespace kv
