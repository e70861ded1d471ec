/*
 * Keeps a curve's current range and parameter and computes its point and derivative on first
 * request. The continuity degree must be set first, then a range, then a parameter; a step taken
 * too early throws eEntity. SetGlobalParam does the last two together, and changing either drops
 * the cached values.
 */
#include "cad/exchange/kt_curve.h"

namespace kv::cad {

double TKT_GeometryEntity::Coordinate(int i) {
  if (i < 1 || i > 3) throw eEntity("Coordinate index out of bounds");
  return CachedPoint()[i - 1];
}

double TKT_GeometryEntity::CoordinateAt(int i) {
  if (i < 1 || i > 3) throw eEntity("Coordinate index out of bounds");
  return Point()[i - 1];
}

TKTPoint3 TKT_GeometryEntity::CachedPoint() {
  if (!cacheValid_) {
    cache_ = Point();
    cacheValid_ = true;
  }
  return cache_;
}

void TKT_ACurve::RequireContinuity() const {
  if (!continuitySet_) throw eEntity("RangeContinutyDegree is not defined");
}

void TKT_ACurve::ClearCaches() {
  pointValid_ = derivativeValid_ = false;
  ClearPointCache();
}

TKTPoint3 TKT_ACurve::Point() {
  if (!paramSet_) throw eEntity("Curve. Parameter is not set");
  if (!pointValid_) {
    point_ = ComputePoint();
    pointValid_ = true;
  }
  return point_;
}

TKTPoint3 TKT_ACurve::Derivative() {
  if (!paramSet_) throw eEntity("Curve. Parameter is not set");
  if (!derivativeValid_) {
    derivative_ = ComputeDerivative();
    derivativeValid_ = true;
  }
  return derivative_;
}

void TKT_ACurve::SetGlobalParam(double t) {
  // Skips the search, and keeps the caches, when the parameter has not changed.
  if (rangeSet_ && paramSet_ && t == param_) return;
  RequireContinuity();
  int32_t lo = 0, hi = RangeCount();
  // Halves the interval until hi is the range whose end break is the first not below t. With
  // breaks 0, 1, 2, 3, t = 1 gives range 1 and t = 2.5 gives range 3.
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (t <= BreakValue(mid))
      hi = mid;
    else
      lo = mid;
  }
  // hi equals lo when there are no ranges; range 1 is then asked for and SetRange throws. The
  // range must come first, because SetRange discards the parameter.
  SetRange(hi == lo ? hi + 1 : hi);
  SetLocalParam(t);
}

double TKT_ACurve::GlobalParam() const { return LocalParam(); }

// Maps 0..1 onto the parameter range: from 2 to 6, 0.25 gives 3.
void TKT_ACurve::SetNormParam(double s) { SetGlobalParam(s * (ParamMax() - ParamMin()) + ParamMin()); }

double TKT_ACurve::NormParam() const { return (GlobalParam() - ParamMin()) / (ParamMax() - ParamMin()); }

int32_t TKT_ACurve::ContinuityDegree() const {
  RequireContinuity();
  return continuity_;
}

void TKT_ACurve::SetContinuityDegree(int32_t k) {
  continuity_ = k;
  continuitySet_ = true;
}

int32_t TKT_ACurve::RangeCount() const {
  RequireContinuity();
  return rangeCount_;
}

int32_t TKT_ACurve::Range() const {
  if (!rangeSet_) throw eEntity("Curve. Range is not set");
  return range_;
}

void TKT_ACurve::SetRange(int32_t r) {
  RequireContinuity();
  // Cleared before the bounds check, so a refused range leaves the old range without a parameter.
  paramSet_ = false;
  ClearCaches();
  if (r < 1 || r > RangeCount()) throw eEntity("Curve. Range out of bounds");
  range_ = r;
  rangeSet_ = true;
}

double TKT_ACurve::LocalParam() const {
  if (!paramSet_) throw eEntity("Parameter is not set");
  return param_;
}

void TKT_ACurve::SetLocalParam(double t) {
  if (paramSet_ && t == param_) return;
  RequireContinuity();
  if (!rangeSet_) throw eEntity("Range is not set");
  param_ = t;
  paramSet_ = true;
  ClearCaches();
}

double TKT_ACurve::BreakValue(int32_t i) const {
  if (i < 0 || i > RangeCount()) throw eEntity("Break knot out of bound");
  return 0;
}

}  // namespace kv::cad
