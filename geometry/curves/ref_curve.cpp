/*
 * Passes curve calls on to a concrete curve held in referenced_ and covers the case where that
 * pointer is null: some queries then give a fixed empty answer, others use the TKTCurve version,
 * and modifying calls do nothing. The held curve arrives by copy in the constructor, through
 * SetReferenced, or from a stream in two stages, where the constructor reads a record number and
 * ResolveReferences later turns it into a pointer. Edits made through this object change the curve
 * it owns, not the one that was copied.
 */
#include "geometry/curves/ref_curve.h"

#include "core/stream.h"
#include "geometry/curves/object_manager.h"

namespace kv {

TKTRefCurve::TKTRefCurve(TKTCurve* curve) {
  // One reference layer is peeled off before copying, which is enough because the curve inside is
  // itself concrete. Copying the source as it stands would put a reference inside a reference.
  auto* ref = dynamic_cast<TKTRefCurve*>(curve);
  referenced_ = CopyCurve(ref ? ref->referenced_ : curve);
}

TKTRefCurve::TKTRefCurve(TStream& stream) : TKTCurve(stream), referencedRecord_(ReadReference(stream)) {}

TKTRefCurve::~TKTRefCurve() { FreeMapper(referenced_); }

void TKTRefCurve::SetReferenced(TKTCurve* curve) {
  // Without this test, passing in the curve already held would free it and then store the dangling
  // pointer.
  if (curve == referenced_) return;
  FreeMapper(referenced_);
  referenced_ = curve;
}

void TKTRefCurve::SaveToStream(TStream& stream) {
  TKTCurve::SaveToStream(stream);
  // The reference follows the base part because the stream constructor reads them in that order.
  WriteReference(stream, referenced_, false);
}

void TKTRefCurve::ResolveReferences() {
  TKTCurve::ResolveReferences();
  // Only a concrete curve is taken: a reference layer would own itself round a cycle.
  auto* curve = dynamic_cast<TKTCurve*>(ObjectManager->GetObject(referencedRecord_));
  // A curve already held stays, so a repeated call cannot overwrite the owned pointer.
  if (curve && !dynamic_cast<TKTRefCurve*>(curve) && !referenced_) referenced_ = curve;
  // The record number has a meaning during loading alone; -1 marks it as used up.
  referencedRecord_ = -1;
}

TKTCurve* TKTRefCurve::CreateFrom(TKTCurve& curve) const { return new TKTRefCurve(&curve); }

// The fallback box is a member because a reference is returned; a local box would be gone before
// the caller read it.
const TKTBox& TKTRefCurve::BoundingBox() { return referenced_ ? referenced_->BoundingBox() : emptyBox_; }
int32_t TKTRefCurve::Dimension() { return referenced_ ? referenced_->Dimension() : 2; }
bool TKTRefCurve::Direction() { return referenced_ ? referenced_->Direction() : TKTCurve::Direction(); }
bool TKTRefCurve::IsClosed() { return referenced_ && referenced_->IsClosed(); }
double TKTRefCurve::VertexParam(int32_t i) { return referenced_ ? referenced_->VertexParam(i) : TKTCurve::VertexParam(i); }

void TKTRefCurve::GetVertex(int32_t i, TKTPointD3& p) {
  // The point is written on both paths, so a caller that reuses one variable does not go on with
  // the previous vertex.
  if (referenced_)
    referenced_->GetVertex(i, p);
  else
    p = {0, 0, 0};
}

void TKTRefCurve::GetVertexRaw(int32_t i, TKTPointS3& raw) {
  if (referenced_)
    referenced_->GetVertexRaw(i, raw);
  else
    raw = {0, 0, 0};
}

// The span count is also the index of the last vertex, so -1 says there are no vertices, while 0
// would promise a vertex 0.
int32_t TKTRefCurve::SpanCount() { return referenced_ ? referenced_->SpanCount() : -1; }
double TKTRefCurve::ParamMax() { return referenced_ ? referenced_->ParamMax() : 0; }
double TKTRefCurve::ParamMin() { return referenced_ ? referenced_->ParamMin() : 0; }
double TKTRefCurve::SignedArea() { return referenced_ ? referenced_->SignedArea() : TKTCurve::SignedArea(); }

void TKTRefCurve::SetDimension(int32_t d) {
  // Without a curve the setting is dropped, not remembered for a curve that is set later.
  if (referenced_) referenced_->SetDimension(d);
}

void TKTRefCurve::SetDirection(bool counterClockwise) {
  if (referenced_) referenced_->SetDirection(counterClockwise);
}

void TKTRefCurve::SetVertex(int32_t i, const TKTPointD3& p) {
  if (referenced_) referenced_->SetVertex(i, p);
}

void TKTRefCurve::SetVertexRaw(int32_t i, const TKTPointS3& raw) {
  if (referenced_) referenced_->SetVertexRaw(i, raw);
}

void TKTRefCurve::SetSpanCount(int32_t n) {
  if (referenced_) referenced_->SetSpanCount(n);
}

// The result is null when no curve is held, so it has to be tested before coordinates are read
// through it.
float* TKTRefCurve::VertexPtr(int32_t i) { return referenced_ ? referenced_->VertexPtr(i) : nullptr; }
bool TKTRefCurve::TurnsOnce() { return referenced_ ? referenced_->TurnsOnce() : TKTCurve::TurnsOnce(); }
bool TKTRefCurve::IsConvex() { return referenced_ ? referenced_->IsConvex() : TKTCurve::IsConvex(); }

void TKTRefCurve::Reverse() {
  if (referenced_) referenced_->Reverse();
}

void TKTRefCurve::Transform(const TMat4& m) {
  if (referenced_) referenced_->Transform(m);
}

void TKTRefCurve::Transform2D(const TMat3& m) {
  if (referenced_) referenced_->Transform2D(m);
}

void TKTRefCurve::MakePlanar() {
  if (referenced_) referenced_->MakePlanar();
}

void TKTRefCurve::PointAt(TKTPointD3& p, double t) {
  if (referenced_)
    referenced_->PointAt(p, t);
  else
    p = {0, 0, 0};
}

double TKTRefCurve::LengthBetween(double t1, double t2) {
  return referenced_ ? referenced_->LengthBetween(t1, t2) : TKTCurve::LengthBetween(t1, t2);
}

double TKTRefCurve::ParamValue(double t) { return referenced_ ? referenced_->ParamValue(t) : TKTCurve::ParamValue(t); }

double TKTRefCurve::NearestParam(const TKTPointD2& p, double t1, double t2) {
  return referenced_ ? referenced_->NearestParam(p, t1, t2) : TKTCurve::NearestParam(p, t1, t2);
}

void TKTRefCurve::CutAt(double t) {
  if (referenced_) referenced_->CutAt(t);
}

void TKTRefCurve::MakeConvex() {
  if (referenced_) referenced_->MakeConvex();
}

bool TKTRefCurve::HasCoincidentPoints() {
  return referenced_ ? referenced_->HasCoincidentPoints() : TKTCurve::HasCoincidentPoints();
}

void TKTRefCurve::RemoveCoincidentPoints() {
  if (referenced_) referenced_->RemoveCoincidentPoints();
}

bool TKTRefCurve::HasFolds() { return referenced_ ? referenced_->HasFolds() : TKTCurve::HasFolds(); }

void TKTRefCurve::GetDescription(std::string& text) {
  if (referenced_)
    referenced_->GetDescription(text);
  else
    TKTCurve::GetDescription(text);
}

}  // namespace kv
