/*
 * Keeps a curve and a list of properties attached to its parameter range consistent: reversing,
 * transforming and cutting are applied to the curve first and then to each non-null property.
 * Saving embeds the curve's body directly instead of writing a reference to it, and marks each
 * property with a kind byte that tells the reader which class to build. Properties of other
 * classes are separate records, so loading leaves their slots null until ResolveReferences fills
 * them. FindProp relies on the list being in ascending Id order.
 */
#include "geometry/curves/ref_tech_curve.h"

#include <stdexcept>
#include <typeinfo>

#include "core/stream.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/object_manager.h"
#include "geometry/curves/tech_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

enum : uint8_t { kNoCurve = 0, kNurbsCurve = 1, kPolyline = 2 };
enum : uint8_t { kNoProp = 0, kRangeProp = 1, kCoordProp = 2, kArcProp = 3, kOtherProp = 255 };

uint8_t PropKind(TKTAbsCrvProp* prop) {
  if (!prop) return kNoProp;
  // The exact type is compared because a dynamic_cast would also accept a derived class, whose
  // body would then be read back by the base class's constructor.
  const std::type_info& type = typeid(*prop);
  if (type == typeid(TKTDiapCrvProp)) return kRangeProp;
  if (type == typeid(TKTCoordCrvProp)) return kCoordProp;
  if (type == typeid(TCircleCrvProp)) return kArcProp;
  return kOtherProp;
}

}  // namespace

TKTRefTechCurve::TKTRefTechCurve(TKTCurve* curve) : TKTRefCurve(curve) {
  auto* source = dynamic_cast<TKTRefTechCurve*>(curve);
  if (!source) return;
  for (TKTAbsCrvProp* prop : source->Props) {
    TKTAbsCrvProp* copy = prop ? dynamic_cast<TKTAbsCrvProp*>(prop->Clone()) : nullptr;
    // The clone must point to this curve, not to the one it was cloned from. Null items are pushed
    // too, so positions match those in the source.
    if (copy) copy->Owner = this;
    Props.push_back(copy);
  }
}

TKTRefTechCurve::TKTRefTechCurve(TStream& stream) {
  const uint8_t kind = stream.ReadLE<uint8_t>();
  if (kind == kPolyline)
    SetReferenced(new TKTIntCurve(stream));
  else if (kind == kNurbsCurve)
    SetReferenced(new TKTNURBSCurve(stream));
  else if (kind != kNoCurve)
    throw StreamError("no such referenced curve");
  const int32_t high = stream.ReadLE<int32_t>();
  // A high index of -1 is an empty list. Each item takes at least its kind byte, so an index above
  // the number of bytes left cannot be real and is refused before the loop starts.
  if (high < -1 || high > stream.Remaining()) throw StreamError("bad property list");
  for (int32_t i = 0; i <= high; ++i) {
    TKTAbsCrvProp* prop = nullptr;
    switch (stream.ReadLE<uint8_t>()) {
      case kNoProp:
        break;
      case kRangeProp:
        prop = new TKTDiapCrvProp(stream);
        break;
      case kCoordProp:
        prop = new TKTCoordCrvProp(stream);
        break;
      case kArcProp:
        prop = new TCircleCrvProp(stream);
        break;
      case kOtherProp:
        // The list position and the record number are stored as a pair, and the slot itself is
        // pushed as null below, which keeps later positions right.
        pendingRecords_.push_back(i);
        pendingRecords_.push_back(ReadReference(stream));
        break;
      default:
        // A constructor that throws does not get its own destructor run, so the properties read so
        // far are released here.
        ReleaseProps();
        throw StreamError("bad property kind");
    }
    if (prop) prop->Owner = this;
    Props.push_back(prop);
  }
}

TKTRefTechCurve::~TKTRefTechCurve() { ReleaseProps(); }

void TKTRefTechCurve::ReleaseProps() {
  for (TKTAbsCrvProp*& prop : Props) {
    TObjMapper* object = prop;
    // The slot is cleared before the object goes, so the list does not hold a pointer to an object
    // being destroyed.
    prop = nullptr;
    ReleaseMapper(object);
  }
  Props.clear();
}

void TKTRefTechCurve::SaveToStream(TStream& stream) {
  TKTCurve::SaveToStream(stream);
  TKTCurve* curve = Referenced();
  auto* polyline = dynamic_cast<TKTIntCurve*>(curve);
  auto* nurbs = dynamic_cast<TKTNURBSCurve*>(curve);
  if (curve && !polyline && !nurbs) throw std::runtime_error(tech_text::kUnknownCurveKind);
  stream.WriteLE<uint8_t>(polyline ? kPolyline : (nurbs ? kNurbsCurve : kNoCurve));
  // The qualified call bypasses virtual dispatch: a derived polyline writes just the TKTIntCurve
  // body, which is what the reader's TKTIntCurve constructor expects.
  if (polyline) polyline->TKTIntCurve::SaveToStream(stream);
  if (nurbs) nurbs->TKTNURBSCurve::SaveToStream(stream);
  stream.WriteLE<int32_t>(PropHigh());
  for (TKTAbsCrvProp* prop : Props) {
    const uint8_t kind = PropKind(prop);
    stream.WriteLE<uint8_t>(kind);
    if (kind == kOtherProp)
      WriteReference(stream, prop, false);
    else if (prop)
      prop->SaveToStream(stream);
  }
}

void TKTRefTechCurve::ResolveReferences() {
  // The TKTRefCurve step is skipped because the curve was embedded in the body and no record
  // number for it is waiting.
  TKTCurve::ResolveReferences();
  for (size_t k = 0; k + 1 < pendingRecords_.size(); k += 2) {
    auto* prop = dynamic_cast<TKTAbsCrvProp*>(ObjectManager->GetObject(pendingRecords_[k + 1]));
    if (!prop) continue;
    prop->Owner = this;
    Props[pendingRecords_[k]] = prop;
  }
  pendingRecords_.clear();
}

TKTAbsCrvProp* TKTRefTechCurve::PropByIndex(int32_t i) const {
  return i >= 0 && i <= PropHigh() ? Props[i] : nullptr;
}

TKTAbsCrvProp* TKTRefTechCurve::FindProp(int32_t id) const {
  // A null item counts as the smallest Id, so nulls fit the ascending order at the front of the
  // list.
  auto idOf = [&](int32_t i) { return Props[i] ? Props[i]->Id : INT32_MIN; };
  const int32_t n = static_cast<int32_t>(Props.size());
  if (n == 1) return idOf(0) == id ? Props[0] : nullptr;
  int32_t low = 0, high = n - 1;
  while (low <= high) {
    const int32_t mid = (low + high) / 2;
    const int32_t key = idOf(mid);
    if (key == id) return Props[mid];
    if (key > id)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return nullptr;
}

bool TKTRefTechCurve::HasExactArcs() const {
  auto* arcs = dynamic_cast<TCircleCrvProp*>(FindProp(ArcPropId));
  return arcs && arcs->Count() > 0 && arcs->ArcCount() > 0;
}

TKTCurve* TKTRefTechCurve::CreateFrom(TKTCurve& curve) const { return new TKTRefTechCurve(&curve); }

void TKTRefTechCurve::Reverse() {
  TKTRefCurve::Reverse();
  for (TKTAbsCrvProp* prop : Props)
    if (prop) prop->Reverse();
}

void TKTRefTechCurve::Transform(const TMat4& m) {
  TKTRefCurve::Transform(m);
  for (TKTAbsCrvProp* prop : Props)
    if (prop) prop->Transform(m);
}

void TKTRefTechCurve::Transform2D(const TMat3& m) {
  TKTRefCurve::Transform2D(m);
  if (Props.empty()) return;
  TKTPlaneMatrixW plane;
  // Properties take a 4x4 matrix, so the plane matrix is widened once and shared by all of them.
  for (int r = 0; r < 3; ++r) plane.rows[r] = {m[r][0], m[r][1], m[r][2]};
  TMat4 wide;
  PlaneMatrixTo3D(plane, wide);
  for (TKTAbsCrvProp* prop : Props)
    if (prop) prop->Transform(wide);
}

void TKTRefTechCurve::CutAt(double t) {
  TKTCurve* curve = Referenced();
  if (!curve || curve->SpanCount() < 1 || t >= curve->ParamMax()) return;
  // A cut at or before the start leaves no range for a property to apply to, so curve and
  // properties go together; a cut at or past the end has already returned unchanged.
  if (t <= curve->ParamMin()) {
    SetReferenced(nullptr);
    ReleaseProps();
    return;
  }
  TKTRefCurve::CutAt(t);
  for (TKTAbsCrvProp* prop : Props)
    if (prop) prop->TruncateAt(t);
}

}  // namespace kv
