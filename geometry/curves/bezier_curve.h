#pragma once
// TKTBezierCurve: one polynomial or rational span on the parameter range 0 .. 1, the form in
// which NURBS curves hand out their spans. Control points (x, y, z when 3-D, then the weight
// when rational) are singles; evaluation, subdivision and degree changes work in long double on
// the homogeneous rows (the weighted coordinates, then the weight).
//
// Stream body (ours, little-endian): int32 Degree, int32 Dimension, byte Rational, the rows
// (Degree + 1 of FloatsPerPoint singles), the box (core/kt_box.h). A body whose degree or
// dimension does not fit the stream is refused (StreamError).
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/dma.h"
#include "geometry/curves/curve.h"
#include "geometry/curves/nurbs_curve.h"

namespace kv {

class TKTBezierCurve : public TKTCurve {
 public:
  static constexpr std::string_view StaticClassName = "TKTBezierCurve";
  TKTBezierCurve(int32_t dim, int32_t degree, bool rational);
  explicit TKTBezierCurve(TStream& stream);
  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override;
  // A copy of a Bezier curve; any other curve throws "Кривая неизвестного типа".
  TKTCurve* CreateFrom(TKTCurve& curve) const override;

  static TKTBezierCurve* CreateLine(const TKTPointD2& p1, const TKTPointD2& p2);
  static TKTBezierCurve* CreateLine3D(const TKTPointD3& p1, const TKTPointD3& p2);
  // Null throws "Кривая неизвестного типа".
  static TKTBezierCurve* CreateCopy(const TKTBezierCurve* source);
  // The rational quadratic of the arc from start to end about centre, its middle point where
  // the tangents meet; a half circle or more (the tangents parallel) throws
  // "TKTBezierCurve. Дуга в 180 градусов и более не задается тремя точками".
  static TKTBezierCurve* CreateArc(const TKTPointD2& start, const TKTPointD2& end, const TKTPointD2& centre);

  int32_t Degree() const { return FDegree; }
  bool Rational() const { return FRational; }
  int32_t FloatsPerPoint() const { return FDim + (FRational ? 1 : 0); }
  // Index above the degree throws "TKTBezierCurve. Получение не заданной контрольной точки".
  void GetControlPoint(int32_t i, TKTPointD3& p);
  void GetRawControlPoint(int32_t i, TKTPointS3& p);
  void SetControlPoint(int32_t i, const TKTPointD3& p);
  void SetRawControlPoint(int32_t i, const TKTPointS3& p);
  long double GetWeight(int32_t i);
  void SetWeight(int32_t i, float w);
  void GetWeightedPoint(int32_t i, TKTPointD3& pw);
  void SetWeightedPoint(int32_t i, const TKTPointD3& pw);

  void KthDerivative(int32_t k, TKTPointD3& d, double t);
  // Both halves at t into two curves of this one's dimension, degree and rational flag.
  void Split(TKTBezierCurve* left, TKTBezierCurve* right, double t);
  // The part before t (takeLeft) or after it, new; t outside (0, 1) throws
  // "TKTBezierCurve. Не корректный параметр для делений кривой.".
  TKTBezierCurve* SplitPart(bool takeLeft, double t);
  // The part [t1, t2] as a new curve on 0 .. 1; null for a range reaching outside 0 .. 1.
  TKTBezierCurve* SubCurve(double t1, double t2);
  // A new curve of degree n + t; degree 0 throws "TKTBezierCurve. Кривая из одной точки".
  TKTBezierCurve* ElevateDegree(int32_t t);
  // One degree less: rows replaced by the reduced ones, the error of the step.
  static long double ReduceDegreeStep(TKTPointArray& rows, int32_t n);
  // The lowest degree whose accumulated error stays within tol (null when not one lower, or
  // for a line); the error accepted.
  double ReduceDegree(TKTBezierCurve*& reduced, double tol);
  // Power-basis coefficients (index k: of t^k) of the homogeneous X, Y, Z and W; a 2-D curve
  // gives W as its Z.
  void PowerBasis(std::vector<double>& x, std::vector<double>& y, std::vector<double>& z, std::vector<double>& w);
  TKTBezierCurve* TransformedCopy(const TMat4& m);
  // Some control point differs from the first.
  bool IsNonDegenerate();
  static long double ExtDistance(const long double* a, const long double* b, int32_t n);
  static long double Bernstein(int32_t i, int32_t n, long double t);

  const TKTBox& BoundingBox() override;
  int32_t Dimension() override { return FDim; }
  bool IsClosed() override;
  void GetVertex(int32_t i, TKTPointD3& p) override { GetControlPoint(i, p); }
  void GetVertexRaw(int32_t i, TKTPointS3& raw) override { GetRawControlPoint(i, raw); }
  int32_t SpanCount() override { return FDegree; }
  double ParamMax() override { return 1; }
  double ParamMin() override { return 0; }
  float* VertexPtr(int32_t i) override { return static_cast<float*>(FPoints->ItemPtr(i)); }
  void Reverse() override;
  // The control points replaced by their images in space (a 2-D curve becomes 3-D).
  void Transform(const TMat4& m) override;
  void Transform2D(const TMat3& m) override;
  // Control point 0 within 1e-12 of 0, point n within 1e-12 of 1.
  void PointAt(TKTPointD3& p, double t) override;
  // The side is not used: a Bezier curve is one span.
  void Derivative(bool, TKTPointD3& v, double t) override { KthDerivative(1, v, t); }
  void UnitTangent(bool right, TKTPointD3& v, double t) override;

 private:
  TKTPointArray HomogeneousRows();
  // A new curve of this one's dimension and rational flag from homogeneous rows.
  TKTBezierCurve* FromRows(const TKTPointArray& rows) const;
  void WriteRows(const TKTPointArray& rows);
  void Changed();

  std::unique_ptr<TDMA> FPoints;
  int32_t FDegree;
  int32_t FDim;
  TKTBox FBox;
  bool FRational;
  bool FPowerBasisValid = false;
  std::array<std::vector<double>, 4> FPowerBasis;
};

}  // namespace kv
