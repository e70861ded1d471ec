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

bool IsZero(const TGm3Vec3& v) { return std::fabs(v.X) < 1e-7 && std::fabs(v.Y) < 1e-7 && std::fabs(v.Z) < 1e-7; }

}  // namespace

TGm3Vec3 Gm3CcRecordVector(const TGpsElement& e) {
  double x = e.P2, y = e.P3;
  if (x >= 12) x = y = 0;  // no vector
  const double rest = 1 - x * x - y * y;
  double z = rest > 1e-7 && rest < 0.9999999 ? std::sqrt(rest) : rest;
  if (e.Kind < 0) z = -z;
  return {x, y, z};
}

int Gm3CcSign(double x) { return x < -1e-7 ? -1 : (x > 1e-7 ? 1 : 0); }

TGm3Vec3 Gm3CcUpwardNormal(const TGm3Vec3& d) {
  const double h = std::fabs(d.X) + std::fabs(d.Y);
  if (!(h > 1e-7 * std::fabs(d.Z))) return {1, 0, 0};
  const double len = Gm3Length(d), s = std::sqrt(d.X * d.X + d.Y * d.Y);
  return TGm3Vec3{-d.X * d.Z, -d.Y * d.Z, d.X * d.X + d.Y * d.Y} * (1 / (s * len));
}

namespace {

// Gm3.ElementBuffer as the point's record, drawn.
const TGpsElement& DrawnPointRecord(const TGm3Vec3& p, const TGm3Vec3& vector, bool last) {
  GpsEnsureStore();
  TGpsElement& e = Gm3.ElementBuffer;
  const int16_t kind = last ? 5 : 4;
  e.Kind = vector.Z < 0 ? static_cast<int16_t>(-kind) : kind;
  e.Word2 = 0;
  e.X = p.X, e.Y = p.Y, e.P1 = p.Z;
  e.P2 = vector.X, e.P3 = vector.Y;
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
  if (IsZero(d1) || !IsZero(Gm3Cross(d1, d2))) return false;
  const double c1[3] = {d1.X, d1.Y, d1.Z}, c2[3] = {d2.X, d2.Y, d2.Z};
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(c1[i]) > std::fabs(c1[k])) k = i;
  if (std::fabs(c1[k]) < std::fabs(c2[k])) return false;
  t = c2[k] / c1[k];
  return t > 0;
}

double Gm3MaxCoordDistance(const TGm3Vec3& p, const TGm3Vec3& q) {
  return std::max({std::fabs(p.X - q.X), std::fabs(p.Y - q.Y), std::fabs(p.Z - q.Z)});
}

void Gm3CcBlendVector(const TGpsElement& a, const TGpsElement& b, TGm3Vec3& v, double t) {
  const TGm3Vec3 va = Gm3CcRecordVector(a), vb = Gm3CcRecordVector(b);
  v = va + (vb - va) * t;
  const double len = Gm3Length(v);
  if (len > 1e-7) v.X /= len, v.Y /= len;
}

}  // namespace kv
