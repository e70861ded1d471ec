#pragma once
// TKTBezierCurve: one polynomial or rational span on the parameter range 0 .. 1, the form in
// which NURBS curves hand out their spans. Its shape tests, implicit form and point inversion
// are in bezier_shapes.cpp. Control points (x, y, z when 3-D, then the weight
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
#include "geometry/curves/kt_matrix.h"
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
  // Polar angle of v in [0, 2 pi).
  static double PolarAngle(const TKTPointD2& v);
  // The meeting point of the line through a1 and b1 with the line through a2 and b2; false
  // when they are parallel (determinant below 1e-12).
  static bool MeetLines(const TKTPointD2& a1, const TKTPointD2& b1, const TKTPointD2& a2, const TKTPointD2& b2,
                        TKTPointD2& p);

  // Shape tests. Each keeps its own answer until a control point or weight changes; the end
  // points handed out are control points 0 and n.
  // Distance of q from the line through a and b (3-D); from a itself when a and b coincide.
  static double LineDistance(const TKTPointD3& a, const TKTPointD3& b, const TKTPointD3& q);
  // Ends apart by tol or more in some coordinate and every control point within tol of the
  // line through them.
  bool IsLine(TKTPointD3& p0, TKTPointD3& pn, double tol);
  // The plane form: ends apart and every control point within tol of their line.
  bool IsStraight2D(TKTPointD3& p0, TKTPointD3& pn, double tol);
  // A quadratic (middle weight 1 when rational) whose middle point lies within tol of the
  // chord; mid the curve point at 0.5, or the ends' mean when they coincide.
  bool IsFlatQuadratic(TKTPointD3& p0, TKTPointD3& mid, TKTPointD3& p2, double tol);
  // A rational quadratic with end weights 1 whose legs and middle weight make a circular arc.
  bool IsRationalArc(TKTPointD3& p0, TKTPointD3& p2, TKTPointD3& centre, double tol);
  // A plane curve of degree 2 or more lying on a circle within 1e-6 of its size; radius
  // negative for a clockwise arc.
  bool IsCircularArc(TKTPointD3& p0, TKTPointD3& pn, TKTPointD3& centre, double& radius);
  // The N x N Bezout matrix of two polynomials of degree N (coefficient k of t^k).
  static TKTSquareMatrix* BezoutMatrix(const std::vector<double>& p, const std::vector<double>& q);
  // New copies of the Bezout matrices of (Y, W), (W, X) and (X, Y), whose pencil
  // x M1 + y M2 + M3 is singular exactly on the curve, and f's coefficients (f[i][j] of
  // x^i y^j, degrees 1 to 3; zero above) oriented so that f grows to the left of the start.
  void Implicitize(TKTMatrix*& m1, TKTMatrix*& m2, TKTMatrix*& m3, TKTMatrix*& f);
  // The parameter of a point on the plane curve, or -1.
  double ParamOfPoint(const TKTPointD2& p);
  // The parameter of the curve's point nearest to p in the plane; its distance in NearestDist.
  double NearestParamOf(const TKTPointD2& p);
  double NearestDist = 0;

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
  struct FreeMatrix {
    void operator()(TKTMatrix* m) const { FreeMapper(m); }
  };
  using MatrixPtr = std::unique_ptr<TKTMatrix, FreeMatrix>;
  // One cached answer of a shape test.
  struct CachedTest {
    bool valid = false;
    bool result = false;
  };

  std::unique_ptr<TDMA> FPoints;
  int32_t FDegree;
  int32_t FDim;
  TKTBox FBox;
  bool FRational;
  bool FPowerBasisValid = false;
  std::array<std::vector<double>, 4> FPowerBasis;
  bool FImplicitValid = false;
  std::array<MatrixPtr, 4> FImplicit;
  CachedTest FLine, FStraight, FRationalArc, FCircularArc;
  TKTPointD3 FArcCentre{0, 0, 0};
  double FArcRadius = 0;
};

}  // namespace kv
