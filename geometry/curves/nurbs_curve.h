#pragma once
// TKTBSpline and TKTNURBSCurve: the library's NURBS curve. Control points (x, y, z when 3-D,
// then the weight when rational) and knots are stored as singles in paged arrays, so large
// curves stay small; points and the spline's basis are evaluated in long double, derivatives
// (DerivativeN) in doubles, which hold the singles and their products exactly. The B-spline
// library (geometry/kernel/bspline) does the arithmetic. Parameters are rounded to
// single wherever they meet knots. Knot insertion, degree elevation and pieces work on the
// homogeneous rows (the weighted coordinates, then the weight) and write singles back
// (nurbs_editing.cpp).
//
// Terms: n = SpanCount, the highest control-point index (-1 for none); m = HighKnot; p the
// degree; the domain is [U[p], U[m - p]] and m = n + p + 1 on a valid curve.
//
// Stream bodies (little-endian). TKTBSpline: int32 Degree, the knots as a paged array
// (core/dima.h, item 4). TKTNURBSCurve: int32 Degree, int32 Dimension, bytes Rational,
// DirectionKnown, DirectionPositive, AreaKnown, double Area, the TKTBSpline body, the rows as a
// paged array (item 4 x FloatsPerPoint), the box (core/kt_box.h). A body whose counts, degree,
// dimension or item sizes disagree with each other or with the stream is refused (StreamError).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/dima.h"
#include "geometry/curves/curve.h"
#include "geometry/curves/nurbs_messages.h"

namespace kv {

class TKTBezierCurve;

// Item i of a paged array where it is stored (0 <= i <= Last), read in place; null otherwise.
inline const uint8_t* StoredItem(const TDiMA& a, int32_t i) {
  if (i < 0 || i > a.Last) return nullptr;
  return a.Pages[i >> a.Shift] + static_cast<size_t>(i & (a.ItemsPerPage - 1)) * a.ItemSize;
}

using TKTExtArray = std::vector<long double>;
using TKTPointArray = std::vector<TKTExtArray>;

class TKTBSpline : public TKTEntity {
 public:
  static constexpr std::string_view StaticClassName = "TKTBSpline";
  explicit TKTBSpline(int32_t degree = 1);
  explicit TKTBSpline(TStream& stream);
  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override;

  // Read in place; an index past the last knot grows the array (TDiMA::ItemPtr) as before.
  long double GetKnot(int32_t i) const {
    if (const uint8_t* item = StoredItem(*Knots, i)) return *reinterpret_cast<const float*>(item);
    return *static_cast<const float*>(Knots->ItemPtr(i));
  }
  void SetKnot(int32_t i, float value) { *static_cast<float*>(Knots->ItemPtr(i)) = value; }
  void ClearKnots();
  // The degree, and the knots cut to or grown to highKnot.
  void Resize(int32_t degree, int32_t highKnot);
  // Null is ignored.
  void Assign(const TKTBSpline* source);
  int32_t HighKnot() const { return Knots->Last; }
  // The span [U[span], U[span + 1]) of t: below the domain the first non-empty span, at or
  // beyond its end the last one.
  int32_t FindSpan(double t) const;
  // The span of t rounded to single and the multiplicity of t among the knots (p at the ends).
  void FindSpanMult(double t, int32_t& span, int32_t& mult) const;
  // N[0 .. p] on the span.
  void BasisFuns(int32_t span, long double t, TKTExtArray& n) const;
  // Ders[k][j], k = 0 .. order, j = 0 .. p.
  void DersBasisFuns(int32_t span, int32_t order, long double t, TKTPointArray& ders) const;
  // The same into flat arrays: n[0 .. p]; ders[k * (p + 1) + j].
  void BasisInto(int32_t span, long double t, long double* n) const;
  void DersInto(int32_t span, int32_t order, long double t, long double* ders) const;

  int32_t Degree;
  std::unique_ptr<TDiMA> Knots;
};

class TKTNURBSCurve : public TKTCurve {
 public:
  static constexpr std::string_view StaticClassName = "TKTNURBSCurve";
  // Two dimensions, degree 1, polynomial, no points.
  TKTNURBSCurve();
  // CreateFrom: a polyline (repeated vertices skipped, integer parameters) or a NURBS curve;
  // anything else throws "Кривая неизвестного типа".
  explicit TKTNURBSCurve(TKTCurve* curve);
  explicit TKTNURBSCurve(TStream& stream);
  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override;
  TKTCurve* CreateFrom(TKTCurve& curve) const override { return new TKTNURBSCurve(&curve); }

  // The closed rectangle of degree 1 from p1 through (p2.x, p1.y), p2 and (p1.x, p2.y); throws
  // "TKTNNURBSCurve. Не могу создать Rectangle (p1=p2)." when the corners share an x or a y.
  static TKTNURBSCurve* CreateRectangle(const TKTPointD2& p1, const TKTPointD2& p2);
  // The Bezier curve as one span on 0 .. 1 (bezier_curve.cpp); null throws
  // "Кривая неизвестного типа".
  static TKTNURBSCurve* CreateFromBezier(const TKTBezierCurve* bezier);
  // A copy; null throws "Кривая неизвестного типа".
  void Assign(const TKTNURBSCurve* source);

  bool Rational() const { return FRational; }
  void SetRational(bool value);
  int32_t Degree() const { return FDegree; }
  void SetDegree(int32_t degree);
  int32_t FloatsPerPoint() const { return FDim + (FRational ? 1 : 0); }
  void ResetControlPoints();
  TKTBSpline& Spline() { return *FSpline; }
  void SetKnot(int32_t i, double value) { FSpline->SetKnot(i, static_cast<float>(value)); }
  long double Knot(int32_t i) const { return FSpline->GetKnot(i); }

  // Index above n throws "TKTNURBSCurve. Получение не заданной контрольной точки".
  void GetControlPoint(int32_t i, TKTPointD3& p);
  void GetRawControlPoint(int32_t i, TKTPointS3& p);
  // Grows the rows to i; coordinates below 2^-32 are stored as 0.
  void SetControlPoint(int32_t i, const TKTPointD3& p);
  void SetRawControlPoint(int32_t i, const TKTPointS3& p);
  long double GetWeight(int32_t i);
  // Only for rational curves.
  void SetWeight(int32_t i, float w);
  void GetWeightedPoint(int32_t i, TKTPointD3& pw);
  void SetWeightedPoint(int32_t i, const TKTPointD3& pw);
  // The weighted coordinates, then the weight when rational.
  void GetWeightedRow(int32_t i, std::vector<double>& row);
  // The span before a span, skipping empty ones (wrapping round a closed curve).
  int32_t PrevSpan(int32_t span);
  // Every right-hand derivative of order 1 .. p is zero at t.
  bool IsStationaryAt(double t);

  // Knot insertion, degree elevation, pieces and trimming (nurbs_editing.cpp).
  // t inserted count times (0: up to multiplicity p); span the index of its last copy. A new
  // knot whose span before it, or whose span after it, would shrink to one point is taken out
  // again.
  void InsertKnot(int32_t count, int32_t& span, double t);
  // The degree raised by t; a curve with fewer than two knots stays as it is.
  void ElevateDegree(int32_t t);
  // A new curve of the part [t1, t2], parametrised 0 .. t2 - t1.
  TKTNURBSCurve* CreatePiece(double t1, double t2);
  void TrimTo(double t1, double t2);
  static double Binomial(int32_t n, int32_t k);

  const TKTBox& BoundingBox() override;
  int32_t Dimension() override { return FDim; }
  // Throws "Не могу определить направление" when the control polygon has no area and no
  // direction was set.
  bool Direction() override;
  bool IsClosed() override;
  double VertexParam(int32_t i) override { return static_cast<double>(Knot(i)); }
  void GetVertex(int32_t i, TKTPointD3& p) override { GetControlPoint(i, p); }
  void GetVertexRaw(int32_t i, TKTPointS3& raw) override { GetRawControlPoint(i, raw); }
  int32_t SpanCount() override { return FPoints->Last; }
  double ParamMax() override;
  double ParamMin() override;
  // Of the control polygon P[n], P[1], ..., P[n]; 0 when below 1e-14 of its largest term.
  double SignedArea() override;
  // 2 or 3, else "TKTNURBSCurve. Размерность кривой не допустима!".
  void SetDimension(int32_t d) override;
  // Only without area: "Нельзя устанавливать направление кривой с ненулевой площадью".
  void SetDirection(bool counterClockwise) override;
  void SetVertex(int32_t i, const TKTPointD3& p) override;
  void SetVertexRaw(int32_t i, const TKTPointS3& raw) override;
  void SetSpanCount(int32_t n) override;
  float* VertexPtr(int32_t i) override { return static_cast<float*>(FPoints->ItemPtr(i)); }
  // The points end for end, the knots renumbered 0, 1, ... by distinct values and mirrored.
  void Reverse() override;
  void Transform(const TMat4& m) override;
  void Transform2D(const TMat3& m) override;
  void MakePlanar() override { SetDimension(2); }
  // Transformed first, then made planar.
  void TransformToPlane(const TMat4& m) override;
  // Throws the control-point text beyond ParamMax; below ParamMin the first span goes on.
  void PointAt(TKTPointD3& p, double t) override;
  void Derivative(bool right, TKTPointD3& v, double t) override { DerivativeN(1, right, v, t); }
  void DerivativeN(int32_t order, bool right, TKTPointD3& v, double t) override;
  // The first derivative of order 1 .. p that is not zero, made unit; zero when all are.
  void UnitTangent(bool right, TKTPointD3& v, double t) override;
  // The curve's own box (nurbs_queries.cpp): the span ends, then for each coordinate where a
  // span's control points reach outside the box so far, the extreme points inside the span
  // (the roots of the derivative's numerator of its power form). Degree 1, and a curve whose
  // end knots repeat beyond p + 1 or whose search fails, get the control points' box.
  void RecalcBox() override;
  // Keeps the part before t.
  void CutAt(double t) override;
  // p coincident neighbours met along the rows (not necessarily in one run).
  bool HasCoincidentPoints() override;
  void RemoveCoincidentPoints() override { HasCoincidentPoints(); }
  TKTCurveFormerClass FormerClass() const override;  // TKTNCurveFormer

  // Queries that walk the spans (nurbs_queries.cpp).
  // The arc length between the parameters (Gauss-Legendre on each span, within 1e-13 of it).
  double LengthBetween(double t1, double t2) override;
  // The length of the rasteriser's polyline of flatness tol from t1 to t2.
  double LengthBetweenTol(double t1, double t2, double tol);
  // The largest distance of the curve between t1 and t2 from the line through its points
  // there: the control polygon first, on a plane curve the points whose tangent runs parallel
  // to the chord where the polygon reaches farther.
  double ChordDeviation(double t1, double t2) override;
  // Every span within tol of that line by the same tests (the flatness test).
  bool FitsChord(double t1, double t2, double tol) override;
  // NearestParamIn over the whole curve; t1 and t2 are not used.
  double NearestParam(const TKTPointD2& p, double t1, double t2) override;
  // The parameter in [low, high] nearest to p in the plan: each span sampled (max(d^2, 4 d + 2)
  // steps for a span of degree d), every step between samples over which the distance turns from falling
  // to rising refined by safeguarded Newton's steps; spans whose control points lie no nearer
  // than the best point so far are passed over. -1 for an empty range.
  double NearestParamIn(const TKTPointD3& p, double low, double high);
  // Some span is the one before it run backwards (their power forms agree exactly).
  bool HasReversal();
  // An open curve of more than two control points loses the loops and spikes where its sampled
  // polyline turns by 90 degrees or more (the cusps and swallowtails of offsets; a smooth
  // loop sampled finely turns less at every sample and stays). Each is bridged by a straight
  // segment touching the curve on both sides of it (at the curve's ends, or where no such
  // tangent lies near the loop, from the end or the sample there), the pieces between kept.
  void RemoveSelfLoops();
  bool HasFolds() override { return HasReversal(); }
  // A new TKTNCurveEvaluator, not yet on a curve (nurbs_evaluator.h).
  TKTCurveEvaluator* CreateEvaluator() override;
  TKTCurveIntersector* CreateIntersector() override;  // TKTNCurveIntersector

 private:
  long double* Row(int32_t i, long double* out);
  void ClearCaches() { FDirectionKnown = FAreaKnown = 0; }
  void ReplacePoints(int32_t floatsPerPoint, bool rational, int32_t dim);
  // The homogeneous rows 0 .. n and their write-back.
  TKTPointArray HomogeneousRows();
  void WriteHomogeneous(const TKTPointArray& rows);
  bool SpanIsPoint(int32_t span);
  void ControlPointBox();
  // Throws the end-knot texts for end knots repeated beyond p + 1.
  void ExactBox();

  std::unique_ptr<TKTBSpline> FSpline;
  int32_t FDim = 2;
  bool FRational = false;
  int32_t FDegree = 1;
  std::unique_ptr<TDiMA> FPoints;
  TKTBox FBox{2};
  uint8_t FDirectionKnown = 0;
  uint8_t FDirectionPositive = 0;
  uint8_t FAreaKnown = 0;
  double FArea = 0;
};

}  // namespace kv
