#pragma once
// TKTRefCurve: a curve that owns a private copy of a concrete curve and answers most
// questions by asking it. Without one (none was given, or its stream lost it) it answers as an
// empty curve: no vertices, an empty box, dimension 2.
//
// Stream body: the referenced curve as a reference (int32 record number, -1 for none); the
// curve itself follows as its own record and comes back in ResolveReferences.
#include "geometry/curves/curve.h"

namespace kv {

class TKTRefCurve : public TKTCurve {
 public:
  static constexpr std::string_view StaticClassName = "TKTRefCurve";

  TKTRefCurve() = default;
  // CreateFrom: a copy of `curve`, or of the curve it references when it is a TKTRefCurve
  // itself, so that the referenced curve is always concrete.
  explicit TKTRefCurve(TKTCurve* curve);
  explicit TKTRefCurve(TStream& stream);
  ~TKTRefCurve() override;

  TKTCurve* Referenced() const { return referenced_; }

  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override;
  void ResolveReferences() override;

  // Forwarded to the referenced curve.
  const TKTBox& BoundingBox() override;
  int32_t Dimension() override;
  bool Direction() override;
  bool IsClosed() override;
  double VertexParam(int32_t i) override;
  void GetVertex(int32_t i, TKTPointD3& p) override;
  void GetVertexRaw(int32_t i, TKTPointS3& raw) override;
  int32_t SpanCount() override;
  double ParamMax() override;
  double ParamMin() override;
  double SignedArea() override;
  void SetDimension(int32_t d) override;
  void SetDirection(bool counterClockwise) override;
  void SetVertex(int32_t i, const TKTPointD3& p) override;
  void SetVertexRaw(int32_t i, const TKTPointS3& raw) override;
  void SetSpanCount(int32_t n) override;
  float* VertexPtr(int32_t i) override;
  TKTCurve* CreateFrom(TKTCurve& curve) const override;
  bool TurnsOnce() override;
  bool IsConvex() override;
  void Reverse() override;
  void Transform(const TMat4& m) override;
  void Transform2D(const TMat3& m) override;
  void MakePlanar() override;
  void PointAt(TKTPointD3& p, double t) override;
  double LengthBetween(double t1, double t2) override;
  double ParamValue(double t) override;
  double NearestParam(const TKTPointD2& p, double t1, double t2) override;
  void CutAt(double t) override;
  void MakeConvex() override;
  bool HasCoincidentPoints() override;
  void RemoveCoincidentPoints() override;
  bool HasFolds() override;
  void GetDescription(std::string& text) override;

 protected:
  // Takes `curve` (owned from now on) in place of the referenced curve, which is freed.
  void SetReferenced(TKTCurve* curve);

 private:
  TKTCurve* referenced_ = nullptr;  // owned
  int32_t referencedRecord_ = -1;   // while a stream is read
  TKTBox emptyBox_{2};
};

}  // namespace kv
