#pragma once
// A rational B-spline as the DXF import reads it (control points, weights, knots, flags) and
// its piecewise power-basis form: one set of polynomials per non-empty knot span, evaluated
// by Horner's rule with the values cached per parameter.
#include <array>
#include <cstdint>
#include <vector>

#include "cad/exchange/kt_curve.h"

namespace kv::cad {

constexpr int32_t kPoly15MaxDegree = 15;

struct Poly15 {
  int32_t d = 0;
  std::array<double, 16> c{};
};

double PolyValue(const Poly15& p, double u);
double PolyDerivative(const Poly15& p, double u);
// The k-th derivative; 0 above the polynomial's degree.
double PolyDerivativeN(const Poly15& p, double u, int32_t k);

// Knots addressed from -p to n + 1.
class TBSpline {
 public:
  void Set(int32_t degree, int32_t count);
  double Knot(int32_t i) const { return knots_[static_cast<size_t>(i + p)]; }
  void SetKnot(int32_t i, double v) { knots_[static_cast<size_t>(i + p)] = v; }
  int32_t p = 0, n = 0;

 private:
  std::vector<double> knots_;
};

struct TCurve126 {
  int32_t n = 0, p = 0;
  std::vector<TKTPoint3> Points;
  std::vector<double> Weights;
  TBSpline Knots;
  bool Closed = false, Periodic = false, Polynomial = true, Planar = false;
};

class TMyCurve126;

// One stored polynomial of a span.
struct TNPoly {
  const Poly15* Poly = nullptr;
};

class TNCurveEl {
 public:
  explicit TNCurveEl(const TMyCurve126& curve) : curve_(curve) {}
  void Set(int32_t span, double t);
  int32_t Span() const { return span_; }
  double Coordinate(int j);
  double Derivative1(int j);
  double Derivative2(int j);
  // Order k of a polynomial curve.
  double DerivativeK(int j, int32_t k);

 private:
  double U() const;
  double Numerator(int j);
  double NumeratorD1(int j);
  double Denominator();

  const TMyCurve126& curve_;
  double t_ = 0;
  int32_t span_ = -1;
  std::array<TNPoly, 4> polys_{};
  std::array<double, 3> num_{}, numD1_{}, coord_{};
  std::array<bool, 3> numValid_{}, numD1Valid_{}, coordValid_{};
  double den_ = 0, denD1_ = 0, den2_ = 0;
  bool denValid_ = false;
};

class TMyCurve126 : public TKT_ACurve {
 public:
  // Raises eEntity when the curve's degree cannot be held.
  static TMyCurve126 CreateFrom(const TCurve126& curve, int32_t dimension);

  double ParamMin() const override { return breaks_.front(); }
  double ParamMax() const override { return breaks_.back(); }
  bool Is2D() const override { return dimension_ == 2; }
  int32_t Degree() const override { return p_; }

  double CoordinateAt(int i) override;
  void SetContinuityDegree(int32_t k) override;
  void SetRange(int32_t r) override;
  void SetLocalParam(double t) override;
  double BreakValue(int32_t i) const override;

  int32_t SpanCount() const { return spans_; }
  double Break(int32_t s) const { return breaks_[static_cast<size_t>(s)]; }
  // The continuity value of interior break i (1 .. S - 1).
  int32_t BreakContinuity(int32_t i) const { return continuity_values_[static_cast<size_t>(i - 1)]; }
  bool IsPolynomial() const { return polynomial_; }
  int32_t Dimension() const { return dimension_; }
  // Polynomial k of span s (1-based): coordinates 0 .. dimension - 1, then the denominator.
  const Poly15& Poly(int32_t s, int k) const { return polys_[static_cast<size_t>((s - 1) * perSpan_ + k)]; }

  TMyCurve126(TMyCurve126&&) noexcept;

 protected:
  TKTPoint3 ComputePoint() override;
  TKTPoint3 ComputeDerivative() override;

 private:
  TMyCurve126() : evaluator_(*this) {}
  void CreateSized(int32_t spans, int32_t degree, int32_t dimension, bool polynomial);
  void SpanPolynomials(const TCurve126& curve, int32_t a, int32_t s);

  int32_t spans_ = 0, p_ = 0, dimension_ = 3, perSpan_ = 3;
  bool polynomial_ = true;
  std::vector<double> breaks_;
  std::vector<Poly15> polys_;
  std::vector<uint8_t> continuity_values_;
  std::vector<int32_t> ranges_;
  TNCurveEl evaluator_;
};

}  // namespace kv::cad
