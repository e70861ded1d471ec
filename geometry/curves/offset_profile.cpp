/*
 * Turns a convex outline into a ring of angular ranges and finds which part of it touches a line
 * with a given outward normal. Polygon and Circle fill the records, RecordFor searches them by
 * angle, and SupportPoint goes through RecordFor, so it changes the stored lookup state too. Input
 * that is turned down leaves the records empty, and the lookups then answer -1 and (0, 0).
 */
#include "geometry/curves/offset_profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

constexpr double kProfileTurn = 2 * std::numbers::pi;
constexpr double kProfileAngleTolerance = 1e-12;

double ProfileCross(const TKTPointD2& a, const TKTPointD2& b) { return a.x * b.y - a.y * b.x; }
// The outward normal of a counter-clockwise polygon's side from p to q.
TKTPointD2 ProfileSideNormal(const TKTPointD2& p, const TKTPointD2& q) {
  const double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
  return {dy / len, -dx / len};
}
double ProfileSweep(double from, double to) {
  // fmod keeps the sign of its first argument, so a negative difference needs a turn added: from 3
  // pi / 2 to 0 gives pi / 2.
  double s = std::fmod(to - from, kProfileTurn);
  if (s < 0) s += kProfileTurn;
  return s;
}

}  // namespace

double ProfileAngle(const TKTPointD2& v) {
  double a = std::atan2(v.y, v.x);
  if (a < 0) a += kProfileTurn;
  // Adding a turn to a tiny negative angle can round to the full turn itself, which lies outside
  // the half-open range.
  return a >= kProfileTurn ? 0 : a;
}

TKTOffsetProfile TKTOffsetProfile::Polygon(const std::vector<TKTPointD2>& v, double r) {
  TKTOffsetProfile p;
  const size_t n = v.size();
  if (n < 3 || r < 0) return p;
  double area2 = 0, cx = 0, cy = 0;
  for (size_t i = 0; i < n; ++i) {
    const TKTPointD2& a = v[i];
    const TKTPointD2& b = v[(i + 1) % n];
    const TKTPointD2& c = v[(i + 2) % n];
    // Every corner turns left: counter-clockwise and convex.
    if (ProfileCross({b.x - a.x, b.y - a.y}, {c.x - b.x, c.y - b.y}) <= 0) return p;
    const double w = ProfileCross(a, b);
    area2 += w;
    cx += (a.x + b.x) * w;
    cy += (a.y + b.y) * w;
  }
  for (size_t i = 0; i < n; ++i) {
    const TKTPointD2& prev = v[(i + n - 1) % n];
    const TKTPointD2& at = v[i];
    const TKTPointD2& next = v[(i + 1) % n];
    TKTProfileRecord rec;
    // The range runs from the normal of the side before the corner to that of the side after it,
    // so neighbouring ranges share a bound. The strict left-turn test has already turned down
    // repeated vertices, whose side length would be 0.
    rec.normalFrom = ProfileAngle(ProfileSideNormal(prev, at));
    rec.normalSweep = ProfileSweep(rec.normalFrom, ProfileAngle(ProfileSideNormal(at, next)));
    if (r > 0) {
      rec.kind = 2;
      rec.centre = at;
      rec.radius = r;
    }
    rec.a = rec.b = at;
    p.records.push_back(rec);
  }
  // area2 is twice the area, hence the factor 3 and not 6.
  p.centroid = {cx / (3 * area2), cy / (3 * area2)};
  p.centroidValid = true;
  return p;
}

TKTOffsetProfile TKTOffsetProfile::Circle(double r) {
  TKTOffsetProfile p;
  if (!(r > 0)) return p;
  TKTProfileRecord rec;
  rec.kind = 2;
  rec.radius = r;
  rec.normalFrom = 0;
  rec.normalSweep = kProfileTurn;
  p.records.push_back(rec);
  p.centroidValid = true;
  return p;
}

int32_t TKTOffsetProfile::RecordFor(const TKTPointD2& n) {
  if (records.empty()) return -1;
  const double angle = ProfileAngle(n);
  // A normal at the boundary of two ranges goes to the record it ends: the one a walk turning
  // counter-clockwise has reached there.
  int32_t found = -1;
  double foundPast = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const TKTProfileRecord& rec = records[i];
    double past = ProfileSweep(rec.normalFrom, angle);
    if (rec.normalSweep >= kProfileTurn - kProfileAngleTolerance) {
      found = static_cast<int32_t>(i), foundPast = past;
      break;
    }
    // A normal just short of the range's start, by rounding, counts as lying on it.
    if (past > kProfileTurn - kProfileAngleTolerance) past = 0;
    if (past > rec.normalSweep + kProfileAngleTolerance) continue;
    // A match at a range's start is provisional: the search goes on for the record that ends
    // there. For a square starting at (-1, -1), the normal (-1, 0) first finds record 0, then
    // settles on record 3.
    if (found < 0 || past > kProfileAngleTolerance) found = static_cast<int32_t>(i), foundPast = std::min(past, rec.normalSweep);
    if (past > kProfileAngleTolerance) break;
  }
  if (found < 0) found = 0;
  lastRecord = found;
  lastNormal = n;
  position = foundPast;
  return found;
}

TKTPointD2 TKTOffsetProfile::SupportPoint(const TKTPointD2& n) {
  const int32_t i = RecordFor(n);
  if (i < 0) return {0, 0};
  const TKTProfileRecord& rec = records[static_cast<size_t>(i)];
  if (rec.kind == 2) {
    const double len = std::hypot(n.x, n.y);
    // Dividing by the length lets n be of any length but 0.
    return {rec.centre.x + rec.radius * n.x / len, rec.centre.y + rec.radius * n.y / len};
  }
  return useB ? rec.b : rec.a;
}

}  // namespace kv
