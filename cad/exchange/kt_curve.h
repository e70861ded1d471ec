#pragma once
// The parameter, range and caching protocol of the DXF import's own curves: a curve's
// parameter range is cut at its breaks into ranges of a chosen continuity; a global parameter
// selects the range that holds it, and points and derivatives are cached per parameter.
#include <array>
#include <cstdint>
#include <stdexcept>

namespace kv::cad {

class eEntity : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TKTPoint3 = std::array<double, 3>;

class TKT_GeometryEntity {
 public:
  virtual ~TKT_GeometryEntity() = default;
  // Coordinate i (1 = x) of the cached point.
  virtual double Coordinate(int i);
  // Coordinate i of the point, computed now.
  virtual double CoordinateAt(int i);
  virtual TKTPoint3 Point() = 0;
  virtual TKTPoint3 CachedPoint();

 protected:
  void ClearPointCache() { cacheValid_ = false; }

 private:
  TKTPoint3 cache_{};
  bool cacheValid_ = false;
};

class TKT_ACurve : public TKT_GeometryEntity {
 public:
  TKTPoint3 Point() override;
  TKTPoint3 Derivative();

  virtual void SetGlobalParam(double t);
  virtual double GlobalParam() const;
  void SetNormParam(double s);
  double NormParam() const;
  double LocalNormParam() const { return NormParam(); }
  void SetLocalNormParam(double s) { SetNormParam(s); }

  virtual double ParamMin() const = 0;
  virtual double ParamMax() const = 0;
  virtual bool Is2D() const = 0;
  virtual int32_t Degree() const = 0;

  virtual int32_t ContinuityDegree() const;
  virtual void SetContinuityDegree(int32_t k);
  virtual int32_t RangeCount() const;
  virtual int32_t Range() const;
  virtual void SetRange(int32_t r);
  virtual double LocalParam() const;
  virtual void SetLocalParam(double t);
  // The break that ends range i (the start of the curve for 0).
  virtual double BreakValue(int32_t i) const;

  bool ParamSet() const { return paramSet_; }

 protected:
  virtual TKTPoint3 ComputePoint() = 0;
  virtual TKTPoint3 ComputeDerivative() = 0;
  void RequireContinuity() const;
  void ClearCaches();

  double param_ = 0;
  int32_t range_ = 0;
  int32_t continuity_ = 0;
  int32_t rangeCount_ = 0;
  bool paramSet_ = false, rangeSet_ = false, continuitySet_ = false;

 private:
  TKTPoint3 point_{}, derivative_{};
  bool pointValid_ = false, derivativeValid_ = false;
};

}  // namespace kv::cad
