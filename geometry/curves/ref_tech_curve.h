#pragma once
// TKTRefTechCurve: a referenced curve (ref_curve.h) that also carries technology properties
// (tech_props.h), owned and ordered by Id, which it keeps in step when the curve is reversed,
// transformed or cut.
//
// Stream body: uint8 curve kind (0 none, 1 a NURBS curve, 2 a polyline) and the referenced
// curve's own body; int32 PropHigh; per property a uint8 kind by its exact class (0 none,
// 1 TKTDiapCrvProp, 2 TKTCoordCrvProp, 3 TCircleCrvProp, each followed by its body; 255 any
// other class, followed by a reference: the property is a record of its own).
#include <vector>

#include "geometry/curves/ref_curve.h"
#include "geometry/curves/tech_props.h"

namespace kv {

class TKTRefTechCurve : public TKTRefCurve {
 public:
  static constexpr std::string_view StaticClassName = "TKTRefTechCurve";
  TKTRefTechCurve() = default;
  // CreateFrom: the referenced copy, and a clone of each property of a TKTRefTechCurve.
  explicit TKTRefTechCurve(TKTCurve* curve);
  // Throws StreamError for an unknown kind.
  explicit TKTRefTechCurve(TStream& stream);
  ~TKTRefTechCurve() override;
  std::string_view ClassName() const override { return StaticClassName; }
  // Throws "Неизвестный тип кривой" when the referenced curve is neither a polyline nor a NURBS
  // curve; a polyline of a derived class is written as a plain polyline, as it is read back.
  void SaveToStream(TStream& stream) override;
  void ResolveReferences() override;

  int32_t PropHigh() const { return static_cast<int32_t>(Props.size()) - 1; }
  TKTAbsCrvProp* PropByIndex(int32_t i) const;
  // Binary search by Id.
  TKTAbsCrvProp* FindProp(int32_t id) const;
  // The exact-arc property has an entry and an arc record.
  bool HasExactArcs() const;

  TKTCurve* CreateFrom(TKTCurve& curve) const override;
  void Reverse() override;
  void Transform(const TMat4& m) override;
  void Transform2D(const TMat3& m) override;
  // The part up to t kept; at or before the start nothing is left, curve nor properties.
  void CutAt(double t) override;

  std::vector<TKTAbsCrvProp*> Props;  // owned; null items stay null

 private:
  void ReleaseProps();
  std::vector<int32_t> pendingRecords_;  // position, record of kind-255 items while read
};

}  // namespace kv
