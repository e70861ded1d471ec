#pragma once
// TKTCurve: the abstract curve. Every concrete curve derives from it and every consumer
// (builders, evaluators, intersectors, the rasteriser, the contour import) works through its
// virtual operations alone.
//
// Conventions:
// - A curve is a chain of vertices 0 .. SpanCount; span i (from 1) runs from vertex i - 1 to
//   vertex i. The parameter runs from ParamMin to ParamMax; vertex i lies at VertexParam(i)
//   (for the polyline family ParamMin is 0 and vertex i lies at i).
// - Points and vectors are three doubles; a 2-D curve (Dimension 2) gives z = 0. Plan
//   operations use x and y only.
// - At a parameter on a vertex, the right side is the span after it, the left side the span
//   before it.
// - Direction true means counter-clockwise (a positive signed area).
//
// The operations are declared in their fixed order. Those without "= 0" have the behaviour
// given here, which concrete curves may override; "none" means the base does nothing or
// answers a zero value.
#include <cstdint>
#include <memory>
#include <string>

#include "core/homo_matrix.h"
#include "core/kt_box.h"
#include "core/kt_defs.h"
#include "geometry/curves/entity.h"

namespace kv {

class TKTCurveEvaluator;
class TKTCurveFormer;
class TKTCurveIntersector;

// A former class as a value: its name and how to make a former of it (none for the abstract
// base, TKTCurveFormer).
struct TKTCurveFormerClass {
  const char* Name;
  TKTCurveFormer* (*Create)();
};

class TKTCurve : public TKTEntity {
 public:
  TKTCurve() = default;
  explicit TKTCurve(TStream& stream) : TKTEntity(stream) {}

  // UnitTangent on the right of t = i - 1.
  virtual void StartTangent(int32_t i, TKTPointD3& v);
  // UnitTangent on the left of t = i - 1.
  virtual void EndTangent(int32_t i, TKTPointD3& v);
  // Up to date; it belongs to the curve.
  virtual const TKTBox& BoundingBox() = 0;
  virtual int32_t Dimension() = 0;  // 2 or 3
  virtual bool Direction();         // true
  virtual bool IsClosed() = 0;
  virtual double VertexParam(int32_t i);  // 0
  virtual void GetVertex(int32_t i, TKTPointD3& p) = 0;
  // The coordinates as stored, missing ones 0.
  virtual void GetVertexRaw(int32_t i, TKTPointS3& raw) = 0;
  virtual int32_t SpanCount() = 0;
  virtual double ParamMax() = 0;
  virtual double ParamMin() = 0;
  virtual double Length();      // LengthBetween(ParamMin, ParamMax)
  virtual double SignedArea();  // 0
  virtual void SetDimension(int32_t d);
  virtual void SetDirection(bool counterClockwise);
  virtual void SetVertex(int32_t i, const TKTPointD3& p);
  virtual void SetVertexRaw(int32_t i, const TKTPointS3& raw);
  virtual void SetSpanCount(int32_t n);
  // The stored vertex.
  virtual float* VertexPtr(int32_t i) = 0;
  // The class of the curve's builder: TKTCurveFormer, the abstract base.
  virtual TKTCurveFormerClass FormerClass() const;
  // The virtual constructor: a new curve of this class equal to `curve`. Each concrete class
  // has it as its constructor from a curve pointer (a reference would lose to the deleted copy
  // constructor).
  virtual TKTCurve* CreateFrom(TKTCurve& curve) const = 0;
  virtual double ParamAtLength(double s);  // 0
  // The tangent turns through exactly one revolution; true.
  virtual bool TurnsOnce();
  virtual bool IsConvex();  // false
  virtual bool HasArea();   // SpanCount > 2
  virtual void Reverse() = 0;
  virtual void Transform(const TMat4& m) = 0;
  virtual void Transform2D(const TMat3& m);
  virtual void MakePlanar();
  virtual void TransformToPlane(const TMat4& m);
  virtual void PointAt(TKTPointD3& p, double t) = 0;
  virtual void PointAtLength(TKTPointD3& p, double s);  // the zero point
  virtual void PointAtEx(TKTPointD3& p, double t);      // PointAt
  virtual void Derivative(bool right, TKTPointD3& v, double t);
  virtual void DerivativeEx(bool right, TKTPointD3& v, double t);  // Derivative
  virtual bool IsDefinedAt(bool right, double t);                  // false
  virtual void DerivativeN(int32_t order, bool right, TKTPointD3& v, double t);
  virtual void UnitTangent(bool right, TKTPointD3& v, double t);
  virtual void RecalcBox();
  virtual double LengthBetween(double t1, double t2);          // 0
  virtual bool IsShorter(double t1, double t2, double limit);  // LengthBetween < limit
  // The largest distance of the curve between t1 and t2 from the chord of those points; 0.
  virtual double ChordDeviation(double t1, double t2);
  // No point between t1 and t2 farther than tol from that chord; true.
  virtual bool FitsChord(double t1, double t2, double tol);
  virtual double ParamValue(double t);  // 0
  // The parameter in [t1, t2] nearest to p in the plan; 0.
  virtual double NearestParam(const TKTPointD2& p, double t1, double t2);
  virtual double NearestParam3D(const TKTPointD3& p, double t1, double t2);  // 0
  virtual double NearestParamEx(const TKTPointD2& p, double t1, double t2);  // NearestParam
  // A closed curve's -1, 0 (on it) or +1 for the point; 0.
  virtual int32_t ClassifyPoint(const TKTPointS2& p);
  // Keeps the part up to t.
  virtual void CutAt(double t);
  virtual void MakeConvex();
  virtual bool HasCoincidentPoints();  // false
  virtual void RemoveCoincidentPoints();
  // Two adjacent spans point in opposite directions or one has no length; true.
  virtual bool HasFolds();
  // A new box the caller owns; null.
  virtual std::unique_ptr<TKTBox> BoxBetween(double t1, double t2);
  virtual bool HasExactArcs();                   // false
  virtual bool HasNoRedundantVertex(double tol);  // true
  // A new evaluator or intersector of the curve's own kind, freed with FreeMapper; null.
  virtual TKTCurveEvaluator* CreateEvaluator();
  virtual TKTCurveIntersector* CreateIntersector();
  // For curves whose x grows along the parameter: the parameter in about [t1, t2] where the
  // curve reaches x.
  virtual bool ParamAtX(double& t, double x, double t1, double t2);
  // The local parameter of x on span i.
  virtual bool SpanParamAtX(int32_t i, double& u, double x);
  virtual int32_t ExtraInfo();  // 0
  // The class name, CR LF, " Closed: ", "-1" or "0", CR LF.
  virtual void GetDescription(std::string& text);
};

// Whether the plan polygon of vertices a .. b turns only left or runs straight. Throws for a
// 3-D curve ("IsConvex. Кривая 3D, нужна плоская") and for a or b outside the curve
// ("IsConvex. Параметры не корректны").
bool IsConvexBetween(TKTCurve& curve, int32_t a, int32_t b);
// A new curve of the same class made by its CreateFrom; null for null.
TKTCurve* CopyCurve(TKTCurve* curve);

// A curve class as a value: whether a curve is of it (or derives from it), and its CreateFrom.
struct TKTCurveClass {
  bool (*IsInstance)(const TKTCurve& curve);
  TKTCurve* (*CreateFrom)(TKTCurve& curve);
};

template <class T>
const TKTCurveClass& CurveClassOf() {
  static const TKTCurveClass entry{
      [](const TKTCurve& curve) { return dynamic_cast<const T*>(&curve) != nullptr; },
      [](TKTCurve& curve) -> TKTCurve* { return new T(&curve); }};
  return entry;
}

}  // namespace kv
