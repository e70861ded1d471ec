#pragma once
// TKTNCurveEvaluator: the cursor of a NURBS curve (TKTNURBSCurve). It walks the curve span by
// span and answers points, derivatives up to the degree, unit tangents and plan normals at its
// parameter, and hands out the current span (and the one before it) as a Bezier curve.
//
// Terms: p the degree, m the highest knot index, n = m - p - 1 the highest control point;
// "span s" is the knot span [U(s), U(s + 1)] and only spans of non-zero length are visited, so
// the spans of the domain are p .. n. SpanIndex is the knot span index; SpanNo numbers the
// distinct spans from 1. Param is a double; knots are singles and a parameter is rounded to
// single where a span is looked for (TKTBSpline::FindSpan), never where the curve is evaluated.
//
// Points and derivatives come from the span's power form: when a span is first evaluated its
// Bezier rows are found from the window in long double (below) and turned into the
// coefficients of the homogeneous polynomial in the span's own parameter x = (u - U(s)) /
// (U(s + 1) - U(s)), kept as doubles in a small table of recent spans (at most 256, by span
// index), so that walking along a curve or going back to a span costs one Horner sweep per
// parameter. Derivatives are produced up to the second (or the one asked) at once and cached
// with the point until the parameter changes: Work holds the homogeneous derivatives, Cache
// the Cartesian ones (the quotient rule for rational curves). The span's knots and homogeneous
// control points are read into a window when a Bezier form needs them; moving to the next
// span shifts the window and reads only the new rows. The knots are read once, by SetCurve,
// and the power forms are kept until then: a curve changed afterwards is bound again.

// The Bezier form of a span is found by inserting its start knot and its end knot up to
// multiplicity p on the window (de Boor's steps, one knot insertion a level), then reduced
// in degree (TKTBezierCurve::ReduceDegree): the current span within 1e-6 of its box's
// diagonal, the span before it within Tolerance.
//
// The walk never loops and never reads past the control points: IsFirstSpan and IsLastSpan
// also hold with no current span (index -1) and on the first and the last span of non-zero
// length (spans of no length may lie between them and the ends of the domain); Prior steps
// back over spans of zero length and from the first span leaves no current span and throws;
// Next with no current span throws; NextSpan stops at the last span of the domain (n).
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/curves/curve_evaluator.h"

namespace kv {

class TKTBezierCurve;
class TKTNURBSCurve;

class TKTNCurveEvaluator : public TKTCurveEvaluator {
 public:
  TKTNCurveEvaluator();
  ~TKTNCurveEvaluator() override;

  // Span bookkeeping.
  // From i downwards the first span of non-zero length (stopping at 1), p when below p, -1
  // when that is p and span p has no length; i itself when detached or i = -1.
  int32_t PrevSpan(int32_t i);
  // From max(i, p) upwards to n the first span of non-zero length; -1 when there is none.
  int32_t NextSpan(int32_t i);
  // The number of distinct spans (1 for a single Bezier), counted once per curve.
  int32_t DistinctCount();
  // The current span's number from 1; 0 with no current span.
  int32_t SpanNo();
  void GoToSpanNo(int32_t n);
  void SetTolerance(double x) { FTolerance = x; }
  double Tolerance() const { return FTolerance; }
  TKTNURBSCurve* NurbsCurve() const { return FCurve; }
  // The knot vector has exactly 2p + 2 knots.
  bool IsSingleBezier() const { return FSingleBezier; }
  // The evaluator's own query after the base's: True.
  virtual bool IsNurbsEvaluator() { return true; }

  TKTCurve* Curve() override;
  bool IsLastSpan() override;
  bool IsFirstSpan() override;
  double SpanEndParam() override;
  double SpanStartParam() override;
  int32_t SpanIndex() override { return FSpan; }
  double Param() override { return FParam; }
  // A NURBS curve (std::bad_cast for any other); null is ignored. Positioned at the start of
  // the first span; a curve without a span of length leaves the evaluator detached.
  void SetCurve(TKTCurve* curve) override;
  void SetParam(double t) override;
  void SetSpan(int32_t i) override;
  // Only inside the current span (1e-12 either side).
  void SetSpanParam(double t) override;
  const TKTCurveClass& CurveClass() override;
  void MoveToNearest(const TKTPointD3& p) override;
  void First() override;
  void Last() override;
  // ENurbsException "Evaluator. Span out of bounds" (see above).
  void Next() override;
  void Prior() override;
  void GetPoint(TKTPointD3& p) override;
  // The zero vector above the degree; order 0 is the point.
  void GetDerivative(int32_t order, TKTPointD3& v) override;
  // The first derivative that is not zero, made unit; where all vanish, the curve's unit
  // tangent at the next whole parameter where they do not (v untouched when there is none).
  void GetTangent(TKTPointD3& v) override;
  // At the start of a span: the end of the span before it (on a closed curve the end of the
  // last span before the first); then the left-side flag.
  void UseLeftSide() override;
  // SetParam(t); the span number and the place on the span, 0 .. 1.
  double LocalParam(int32_t& spanNo, double t) override;
  // On span number n at the local parameter u.
  void PointAtLocal(int32_t spanNo, TKTPointD3& p, double u) override;
  void TangentAtLocal(int32_t spanNo, TKTPointD3& v, double u) override;
  void PlanPointAtLocal(int32_t spanNo, TKTPointD2& p, double u) override;
  void PlanNormalAtLocal(int32_t spanNo, TKTPointD2& n, double u) override;

  // The current span as a Bezier curve on 0 .. 1, reduced in degree; the evaluator owns it
  // and keeps it until the span changes. Null with no current span.
  TKTBezierCurve* CurrentSpanBezier();
  // The current span's Bezier curve as extracted, not reduced (the evaluator owns it until the
  // next extraction); null with no current span.
  TKTBezierCurve* CurrentRawBezier();
  // The span before the current one (on a closed curve the last span before the first), reduced
  // within Tolerance; null on the first span of an open curve. The position is left as it was.
  TKTBezierCurve* PreviousSpanBezier();
  // The unreduced Bezier curve of the span last extracted (null before the first).
  TKTBezierCurve* RawSpanBezier() { return FRawBezier.get(); }
  // Whether the piece [a, b] of the current span stays within tol of the segment p0 p1 (in
  // the plan when asked): its Bezier control points lie within tol of it (the curve lies in
  // their hull), looked at again on halves of the piece where they do not, four times at
  // most; True without a span or with weights that are not positive (no hull to go by).
  bool PieceNearChord(double a, double b, const TKTPointD3& p0, const TKTPointD3& p1, double tol, bool plan);

 private:
  struct FreeMapper_ {
    void operator()(TObjMapper* m) const;
  };
  using BezierPtr = std::unique_ptr<TKTBezierCurve, FreeMapper_>;

  bool Attached() const { return FCurve != nullptr; }
  long double Knot(int32_t i) const;
  bool ZeroSpan(int32_t i) const { return Knot(i + 1) == Knot(i); }
  int32_t Multiplicity(int32_t i) const;
  // The previous span of non-zero length below `from`, or -1.
  int32_t PrevNonZero(int32_t from);
  // Reads span s's knots and homogeneous rows into the window (shifting it when s follows
  // the span it holds) and the reciprocal knot differences into Ndu.
  void LoadWindow(int32_t s);
  // The window on the current span.
  void EnsureWindow();
  void FillWindow(int32_t s, std::vector<long double>& knots, std::vector<long double>& rows);
  // The current span's power-form coefficients, (p + 1) x H, coefficient k of x^k first.
  const double* PowerForm();
  // Point and derivatives up to `order` at the current parameter into Work and Cache.
  void Evaluate(int32_t order);
  void Extract(const std::vector<long double>& knots, const std::vector<long double>& rows, int32_t s,
               bool direct);
  void Invalidate() { FDerivOrder = -1; }
  // The knot span of t (TKTBSpline::FindSpan's answer).
  int32_t FindSpan(double t) const;
  // StartInsertions and EndInsertions of the current span, counted when first needed.
  void CountInsertions();
  // The homogeneous Bezier rows of the piece [a, b] of a span from its window.
  void Blossom(const std::vector<long double>& knots, const std::vector<long double>& rows, long double a,
               long double b, std::vector<long double>& bezier) const;
  bool HullNearChord(const std::vector<long double>& rows, const long double* p0, const long double* p1, int32_t axes,
                     double tol, int32_t depth) const;
  void Out(const double* row, TKTPointD3& p) const;

  TKTNURBSCurve* FCurve = nullptr;
  int32_t FDistinct = -1;
  int32_t FDegree = 0;
  int32_t FHigh = -1;  // m
  int32_t FDim = 2;
  int32_t FH = 2;  // homogeneous row width
  bool FRational = false;
  int32_t FDerivOrder = -1;
  std::vector<double> FWork;   // (p + 1) x H
  std::vector<double> FCache;  // (p + 1) x H
  std::vector<double> FBinomial;  // (p + 1) x (p + 1)
  // The power forms of recent spans: slot s mod FPowerSlots holds span FPowerSpan[slot].
  static constexpr int32_t kPowerSlots = 256;
  int32_t FPowerSlots = 1;
  std::vector<double> FPower;
  std::vector<int32_t> FPowerSpan;
  const double* FCoef = nullptr;  // the current span's, once found
  double FInverseLength = 1;
  std::vector<int32_t> FSpanNoOfKnot;
  std::vector<int32_t> FKnotOfSpanNo;
  BezierPtr FRawBezier, FCurrentBezier, FPreviousBezier;
  int32_t FSpan = -1;
  bool FSingleBezier = false;
  int32_t FStartInsertions = 0, FEndInsertions = 0;
  bool FInsertionsKnown = false;
  std::vector<long double> FKnots;  // the curve's knots, read once
  double FParam = 0;
  double FTolerance = 1e-6;
  bool FCurrentValid = false, FPreviousValid = false;
  // The window: the knots U(s - p + 1) .. U(s + p) and the homogeneous rows s - p .. s of the
  // span it holds.
  std::vector<long double> FWindowKnots;
  std::vector<long double> FWindow;
  int32_t FWindowSpan = -1;
  long double FSpanStart = 0, FSpanEnd = 0;
};

}  // namespace kv
