// Spatial curve records: the attached vector, writing a point, and the point helpers the
// derived forms share.
#include <algorithm>
#include <cmath>

#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"
#include "geometry/gps/gps_contour.h"

namespace kv {

namespace {

// Packs a point and its attached vector into one contour record and unpacks the vector again: P2
// and P3 hold its x and y, the sign of Kind holds the sign of z. Points are built and drawn in the
// shared Gm3.ElementBuffer, then written singly or gathered by TGm3PointBatch. The other functions
// do the vector geometry between points.
bool IsZero(const TGm3Vec3& v) { return std::fabs(v.x) < 1e-7 && std::fabs(v.y) < 1e-7 && std::fabs(v.z) < 1e-7; }

}  // namespace

TGm3Vec3 Gm3CcRecordVector(const TGpsElement& e) {
  double x = e.P2, y = e.P3;
  if (x >= 12) x = y = 0;  // no vector
  const double rest = 1 - x * x - y * y;
  // The root is taken only well inside 0..1, so a rest made slightly negative by rounding never
  // reaches sqrt. P2 0.6, P3 0 and Kind -4 give rest 0.64 and z -0.8.
  double z = rest > 1e-7 && rest < 0.9999999 ? std::sqrt(rest) : rest;
  if (e.Kind < 0) z = -z;
  return {x, y, z};
}

int Gm3CcSign(double x) { return x < -1e-7 ? -1 : (x > 1e-7 ? 1 : 0); }

// Unit vector square to d with z not below 0: (3, 0, 4) gives (-12, 0, 9) / 15 = (-0.8, 0, 0.6). A
// vertical or zero d falls back to the x axis.
TGm3Vec3 Gm3CcUpwardNormal(const TGm3Vec3& d) {
  const double h = std::fabs(d.x) + std::fabs(d.y);
  if (!(h > 1e-7 * std::fabs(d.z))) return {1, 0, 0};
  const double len = space::Length(d), s = std::sqrt(d.x * d.x + d.y * d.y);
  return TGm3Vec3{-d.x * d.z, -d.y * d.z, d.x * d.x + d.y * d.y} * (1 / (s * len));
}

namespace {

// Gm3.ElementBuffer as the point's record, drawn.
const TGpsElement& DrawnPointRecord(const TGm3Vec3& p, const TGm3Vec3& vector, bool last) {
  GpsEnsureStore();
  // The next point overwrites this buffer, so callers must write or copy the returned record at
  // once.
  TGpsElement& e = Gm3.ElementBuffer;
  const int16_t kind = last ? 5 : 4;
  e.Kind = vector.z < 0 ? static_cast<int16_t>(-kind) : kind;
  e.Word2 = 0;
  e.X = p.x, e.Y = p.y, e.P1 = p.z;
  e.P2 = vector.x, e.P3 = vector.y;
  Gm3DrawCurrentPoint();
  return e;
}

}  // namespace

void Gm3CcEmitPoint(const TGm3Vec3& p, const TGm3Vec3& vector, bool last) {
  GpsWriteElement(DrawnPointRecord(p, vector, last), GpsWritePos);
}

void TGm3PointBatch::Emit(const TGm3Vec3& p, const TGm3Vec3& vector, bool last) {
  records_.push_back(DrawnPointRecord(p, vector, last));
  if (records_.size() >= kRecords) Flush();
}

void TGm3PointBatch::Flush() {
  if (records_.empty()) return;
  GpsWriteElements(records_.data(), GpsWritePos, static_cast<int32_t>(records_.size()));
  records_.clear();
}

bool Gm3CollinearParam(const TGm3Vec3& a, const TGm3Vec3& b, const TGm3Vec3& c, double& t) {
  const TGm3Vec3 d1 = b - a, d2 = c - a;
  if (IsZero(d2)) {
    t = 0;
    return true;
  }
  if (IsZero(d1) || !IsZero(space::Cross(d1, d2))) return false;
  const double c1[3] = {d1.x, d1.y, d1.z}, c2[3] = {d2.x, d2.y, d2.z};
  // The largest component of b - a is the divisor, which keeps t accurate. With a = (0, 0, 0), b =
  // (4, 2, 0), c = (2, 1, 0), t = 0.5.
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(c1[i]) > std::fabs(c1[k])) k = i;
  if (std::fabs(c1[k]) < std::fabs(c2[k])) return false;
  t = c2[k] / c1[k];
  return t > 0;
}

double Gm3MaxCoordDistance(const TGm3Vec3& p, const TGm3Vec3& q) {
  return std::max({std::fabs(p.x - q.x), std::fabs(p.y - q.y), std::fabs(p.z - q.z)});
}

void Gm3CcBlendVector(const TGpsElement& a, const TGpsElement& b, TGm3Vec3& v, double t) {
  const TGm3Vec3 va = Gm3CcRecordVector(a), vb = Gm3CcRecordVector(b);
  v = va + (vb - va) * t;
  const double len = space::Length(v);
  if (len > 1e-7) v.x /= len, v.y /= len;
}

}  // namespace kv
