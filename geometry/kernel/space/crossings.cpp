#include "geometry/kernel/space/crossings.h"

#include <cmath>

namespace kv::space {

std::optional<TLineParam> Crossing(const TLine& line, const TPlane& plane, const TTolerance& tol) {
  const double nd = Dot(plane.normal, line.direction);
  if (std::fabs(nd) <= tol.angle) return std::nullopt;
  const double t = -(Dot(plane.normal, AsVector(line.origin)) + plane.d) / nd;
  return TLineParam{line.origin + line.direction * t, t};
}

std::optional<TLine> Crossing(const TPlane& a, const TPlane& b, const TTolerance& tol) {
  const TVector d = Cross(a.normal, b.normal);
  const double dd = Dot(d, d);
  if (std::sqrt(dd) <= tol.angle) return std::nullopt;
  // The point on both planes nearest the origin: with n . p = h on each plane it is
  // (h1 (n2 x d) + h2 (d x n1)) / |d|^2, h = -d.
  const TVector p = (Cross(b.normal, d) * -a.d + Cross(d, a.normal) * -b.d) * (1 / dd);
  return TLine{AsPoint(p), Unit(d)};
}

std::optional<TPoint> Crossing(const TPlane& a, const TPlane& b, const TPlane& c, const TTolerance& tol) {
  const TVector bc = Cross(b.normal, c.normal), ca = Cross(c.normal, a.normal), ab = Cross(a.normal, b.normal);
  const double det = Dot(a.normal, bc);
  if (std::fabs(det) <= tol.angle) return std::nullopt;
  return AsPoint((bc * a.d + ca * b.d + ab * c.d) * (-1 / det));
}

std::optional<TNearestPair> Nearest(const TLine& a, const TLine& b, const TTolerance& tol) {
  const TVector w = a.origin - b.origin;
  const double k = Dot(a.direction, b.direction);
  const double denominator = 1 - k * k;  // |da x db|^2 for unit directions
  if (std::sqrt(std::fabs(denominator)) <= tol.angle) return std::nullopt;
  const double da = Dot(a.direction, w), db = Dot(b.direction, w);
  TNearestPair pair;
  pair.ta = (k * db - da) / denominator;
  pair.tb = (db - k * da) / denominator;
  pair.onA = a.origin + a.direction * pair.ta;
  pair.onB = b.origin + b.direction * pair.tb;
  return pair;
}

}  // namespace kv::space
