// CONNEC: the surface that joins the points of consecutive bases by straight legs, the corners
// at inner bases rounded by arcs whose radii the laws give. The profile addresses it: x across
// the bases (x = i + f on the leg from base i + 1 to base i + 2), y along them by sections.
#include <cmath>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc_members.h"
#include "geometry/gm3/gm3_cc_walker.h"
#include "geometry/gm3/gm3_curve_walk.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"

namespace kv {

namespace {

// Run walks the profile and hands its x, y positions to Point. Point puts every base at the same
// section and the same fraction of it, and keeps the points and tangents in at_; Corner, Segment
// and LegNormal read at_, so it must be filled before they run. Depending on x, the output point
// lies on a straight leg (Segment) or on the arc that Corner works out at an inner base. Both
// paths write through Gm3CcWritePoint with count_ as the running record number, and an error ends
// the walk.
constexpr int kConnectProfileOutside = err::gm3::KindUndeclared;  // 51

struct TBasePoint {
  TGm3Vec3 P, T;
};

// The rounding of the corner at an inner base.
struct TCorner {
  bool Filleted = false;
  TGm3Vec3 C{}, T1{}, T2{};
  double R = 0, Theta = 0;
  double DIn = 0, DOut = 0;  // the fractions of the incoming and outgoing legs it takes
};

class TConnect {
 public:
  TConnect(TGm3CcMemberCall& call) : call_(call) {}
  void Run();

 private:
  bool Point(double x, double y, bool last);
  // The corner at base k (0-based, inner); false on error 61.
  bool Corner(int k, double y, TCorner& c);
  double LawPosition(int k, double y) const;
  TGm3Vec3 LegNormal(int from, bool atEnd) const;
  void Segment(int from, double f, bool last);

  TGm3CcMemberCall& call_;
  std::vector<TGm3CurveWalker> bases_;
  std::vector<TBasePoint> at_;
  TGm3CurveWalker profile_;
  int spans_ = 0;
  int32_t count_ = 0;
};

TGm3Vec3 TConnect::LegNormal(int from, bool atEnd) const {
  const TBasePoint& a = at_[static_cast<size_t>(from)];
  const TBasePoint& b = at_[static_cast<size_t>(from + 1)];
  return space::Unit(space::Cross(atEnd ? b.T : a.T, b.P - a.P));
}

// Turns the section position y into a fraction of base k's whole length, which is where the law is
// read. With SectionStart(1) = 30, SectionLength(1) = 70 and a length of 100, y = 1.5 gives (30 +
// 0.5 * 70) / 100 = 0.65. A base without length gives 0.
double TConnect::LawPosition(int k, double y) const {
  const TGm3CurveWalker& b = bases_[static_cast<size_t>(k)];
  if (y >= spans_ + 1) return 1;
  const double total = b.Header().Length;
  if (!(total > 0)) return 0;
  const int a = static_cast<int>(std::trunc(y));
  return (b.SectionStart(a) + (y - a) * b.SectionLength(a)) / total;
}

bool TConnect::Corner(int k, double y, TCorner& c) {
  const TGm3Vec3 v = at_[static_cast<size_t>(k)].P;
  const TGm3Vec3 u1 = at_[static_cast<size_t>(k - 1)].P - v, u2 = at_[static_cast<size_t>(k + 1)].P - v;
  const double l1 = space::Length(u1), l2 = space::Length(u2);
  if (l1 < 1e-9 || l2 < 1e-9) {
    ErrorByte = err::gm3::CornerNotRounded;
    return false;
  }
  double r = 0;
  uint8_t constant = 1;
  // Law k serves the base with 0-based index k, so law 1 rounds the corner at the second base.
  Gm3LawValueAt(static_cast<uint16_t>(k), r, constant, LawPosition(k, y));
  c = TCorner{};
  if (r < 1e-9) return true;
  const TGm3Vec3 e1 = u1 * (1 / l1), e2 = u2 * (1 / l2);
  const double cs = space::Dot(e1, e2);
  double alpha;
  // An angle of 0 leaves the corner sharp. This takes legs that are nearly in line or folded back:
  // with M 0.1 and r 10 the limit is a cosine of 0.99, about 8 degrees. A radius below M makes the
  // limit negative, so such a corner is not rounded at all.
  if (std::fabs(cs) > 1 - profile_.Header().M / r) alpha = 0;
  else if (std::fabs(cs) < 1e-9) alpha = std::numbers::pi / 2;
  else {
    alpha = std::atan(std::sqrt((1 - cs * cs) / (cs * cs)));
    if (cs < -1e-9) alpha = std::numbers::pi - alpha;
  }
  const double phi = alpha / 2;
  if (!(phi > 0)) return true;
  // The tangent length along each leg. For a right angle and r = 5, phi is 45 degrees, so tl = 5,
  // the centre lies 7.07 from the corner on the bisector, Theta is 90 degrees, and a leg of length
  // 20 gives up a fraction of 0.25.
  const double tl = r * std::cos(phi) / std::sin(phi);
  const TGm3Vec3 bis = e1 + e2;
  c.Filleted = true;
  c.R = r;
  c.C = v + bis * (r / (std::sin(phi) * space::Length(bis)));
  c.T1 = v + e1 * tl;
  c.T2 = v + e2 * tl;
  c.Theta = std::numbers::pi - 2 * phi;
  c.DIn = tl / l1;
  c.DOut = tl / l2;
  return true;
}

void TConnect::Segment(int from, double f, bool last) {
  const TGm3Vec3 a = at_[static_cast<size_t>(from)].P, b = at_[static_cast<size_t>(from + 1)].P;
  const TGm3Vec3 leg = b - a;
  TGm3Vec3 dir;
  if (call_.Shade) {
    dir = leg;
  } else {
    // The leg's normal turned from its value at A to its value at B.
    const TGm3Vec3 na = LegNormal(from, false), nb = LegNormal(from, true);
    // na, c and the leg are mutually perpendicular, so ca and cb are the cosine and sine of the
    // turn about the leg. With psi 40 degrees, f = 0.25 turns the normal by 10.
    const TGm3Vec3 c = space::Unit(space::Cross(na, leg));
    double ca = space::Dot(nb, na), cb = space::Dot(nb, c);
    const double l = std::hypot(ca, cb);
    if (l > 0) ca /= l, cb /= l;
    const double psi = Gm3PolarAngle(ca, cb);
    dir = na * std::cos(f * psi) + c * std::sin(f * psi);
  }
  Gm3CcWritePoint(a + leg * f, dir, last, count_);
}

bool TConnect::Point(double x, double y, bool last) {
  const int n = static_cast<int>(bases_.size());
  if (x < -1e-5 || x > n - 1 + 1e-5 || y < -1e-5 || y > spans_ + 1 + 1e-5) {
    ErrorByte = kConnectProfileOutside;
    return false;
  }
  int i = static_cast<int>(std::trunc(x));
  double f = x - i;
  // The far end of the range belongs to the last leg, just short of its end; otherwise i + 1 would
  // index past the last base.
  if (i >= n - 1) i = n - 2, f = 0.99999;
  if (f < 0) f = 0;
  int m = static_cast<int>(std::trunc(y)) + 1;
  double g;
  if (m > spans_ + 1) m = spans_ + 1, g = 0.99999;
  else g = y - (m - 1);
  if (g < 1e-5) g = 0;
  if (g > 0.99999) g = 0.99999;
  const bool joint = y > spans_ + 1 - 1e-5;
  for (int k = 0; k < n; ++k) {
    TGm3CurveWalker& b = bases_[static_cast<size_t>(k)];
    b.MoveInSection(m - 1, g * b.SectionLength(m - 1));
    at_[static_cast<size_t>(k)] = {b.Point(), b.Tangent(joint)};
  }
  if (n == 2) {
    Segment(0, f, last);
    return true;
  }
  // The leg from base i + 1 to base i + 2 meets the corners at its ends.
  TCorner start, end;
  if (i >= 1 && !Corner(i, y, start)) return false;
  if (i + 1 <= n - 2 && !Corner(i + 1, y, end)) return false;
  const TCorner* on = nullptr;
  double t = 0;
  int vertex = 0;
  // t runs over the whole arc from 0 at T1 to 2 at T2, and the middle, 1, is where x passes the
  // base. With DIn = 0.25, f = 0.9 gives t = -0.1 / 0.25 + 1 = 0.6; the next leg continues from 1
  // to 2.
  if (start.Filleted && f <= start.DOut) on = &start, t = f / start.DOut + 1, vertex = i;
  else if (end.Filleted && 1 - f < end.DIn) on = &end, t = (f - 1) / end.DIn + 1, vertex = i + 1;
  if (!on) {
    Segment(i, f, last);
    return true;
  }
  const TCorner& c = *on;
  const double th = c.Theta;
  // The fraction of the chord T1-T2 whose ray from the centre has turned by th * t / 2, so equal
  // steps of t are equal angles. It gives 0, 0.5 and 1 for t = 0, 1 and 2.
  const double s = std::sin(th * t / 2) / (2 * std::sin(th / 2) * std::cos(th / 2 - th * t / 2));
  const TGm3Vec3 w = (c.T1 - c.C) + (c.T2 - c.T1) * s;
  const TGm3Vec3 p = c.C + w * (c.R / space::Length(w));
  TGm3Vec3 dir;
  if (call_.Shade) {
    const TGm3Vec3 chord = c.T2 - c.T1, wu = space::Unit(w);
    // Removing the radial part of the chord leaves the tangent of the arc.
    dir = chord - wu * space::Dot(chord, wu);
  } else {
    // The normals of both legs at the corner, taken where the rounding meets them.
    const TGm3Vec3 inV = LegNormal(vertex - 1, true), inA = LegNormal(vertex - 1, false);
    const TGm3Vec3 outV = LegNormal(vertex, false), outB = LegNormal(vertex, true);
    const TGm3Vec3 n1 = space::Unit(inV + (inA - inV) * c.DIn), n2 = space::Unit(outV + (outB - outV) * c.DOut);
    dir = n1 + (n2 - n1) * (t / 2);
  }
  Gm3CcWritePoint(p, dir, last, count_);
  return true;
}

void TConnect::Run() {
  call_.First = call_.Last = count_ = GpsWritePos;
  Gm3.WalkDirection = 1;
  Gm3.WalkReversed = 0;
  const TGm3CcState& cc = Gm3.Cc;
  const int n = cc.BaseCount;
  bases_.resize(static_cast<size_t>(n));
  at_.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    if (!bases_[static_cast<size_t>(k)].Open(cc.CurveList[k])) return;
  if (!profile_.Open(cc.CurveList[n + cc.DriveCount])) return;
  spans_ = bases_.back().Header().SpanCount;
  const int nodes = profile_.Sections();
  for (int j = 0; j < nodes; ++j) {
    const double len = profile_.SectionLength(j);
    int points = Gm3CcSectionPoints(len, call_.Step);
    const double step = len / points;
    const bool lastNode = j + 1 == nodes;
    // The end of an inner section is the start of the next one and is written there; the last
    // section has no successor and takes one extra point. Two sections of 4 steps give 4 + 5 = 9
    // points.
    if (lastNode) ++points;
    for (int k = 0; k < points; ++k) {
      const bool last = k + 1 == points;
      if (!Point(profile_.X(), profile_.Y(), last)) return;
      if (!(lastNode && last)) profile_.MoveInSection(j + (last ? 1 : 0), last ? 0 : (k + 1) * step);
    }
  }
  call_.Last = count_ - 1;
}

}  // namespace

void Gm3CcConnect205(TGm3CcMemberCall& call) { TConnect(call).Run(); }

}  // namespace kv
