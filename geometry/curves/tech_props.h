#pragma once
// Technology properties: values attached to ranges of a curve's parameter, as entities of their
// own that the object stream carries. A property is a parameter-ordered list of entries, each
// a Param (double) and a value of the class's size; an entry's value holds from its Param up to
// the next entry's (the last one up to the curve's end). The kinds: bare parameters
// (TKTCrvProp), int32 ranges (TKTDiapCrvProp), two 8-byte coordinates (TKTCoordCrvProp) and
// exact arcs (TCircleCrvProp: each value an index into its own arc table, -1 for a straight
// run). Properties are ordered by Id; the ids come from the process-wide TPropIdManager, the
// first of them (0) being ArcPropId, that of the exact arcs.
//
// Stream bodies: int32 Id; then int32 ItemSize and the entries as a paged array (core/dima.h);
// TCircleCrvProp then its arcs as a paged array of 28-byte TTechArc records.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/dima.h"
#include "core/homo_matrix.h"
#include "core/obj_mapper.h"
#include "geometry/curves/entity.h"

namespace kv {

class TKTCurve;

// The error of property operations ("св-во не определено", "не могу добавить свойство",
// "свойство не определено").
class ETechPropError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Hands out property ids strictly in order: 0, 1, 2, ...
class TPropIdManager : public TObjMapper {
 public:
  int32_t NewId();
  int32_t High = -1;
  std::vector<uint8_t> Flags;  // one per id handed out, cleared when handed out
};

// The process-wide manager (made and freed with the curve library) and the exact arcs' id.
extern TPropIdManager* PropIdManager;
extern int32_t ArcPropId;
int32_t NewPropId();

// An exact arc: centre, axis (the normal of its plane) and the signed radius, positive running
// counter-clockwise about the axis. Its stream form is these seven singles.
struct TTechArc {
  float CenterX = 0, CenterY = 0, CenterZ = 0;
  float AxisX = 0, AxisY = 0, AxisZ = 1;
  float Radius = 0;
};
static_assert(sizeof(TTechArc) == 28);

// The scale factor of a space matrix: the length to which it takes the unit x axis (that of
// every axis for a similarity, and for a plane matrix widened to space).
double MatScaleFactor(const TMat4& m);

class TKTAbsCrvProp : public TKTEntity {
 public:
  // The caller's mapping from the source curve's parameter to the own curve's.
  using TMapParam = std::function<double(double)>;

  TKTAbsCrvProp() = default;
  TKTAbsCrvProp(int32_t id, TKTCurve* owner) : Id(id), Owner(owner) {}
  explicit TKTAbsCrvProp(TStream& stream);
  void SaveToStream(TStream& stream) override;

  // The values `source` has on [from, to] appended, their Params mapped; nothing here.
  virtual void Append(TKTAbsCrvProp* source, double from, double to, const TMapParam& map);
  // In step with the owner's reversal, cut at t (the part up to t kept) and transformation.
  virtual void Reverse() = 0;
  virtual void TruncateAt(double t) = 0;
  virtual void Transform(const TMat4& m);

  int32_t Id = 0;
  TKTCurve* Owner = nullptr;  // not owned, not streamed
};

class TKTCrvProp : public TKTAbsCrvProp {
 public:
  static constexpr std::string_view StaticClassName = "TKTCrvProp";
  // No entry store: only Create(id, owner) and loading make one.
  TKTCrvProp() = default;
  TKTCrvProp(int32_t id, TKTCurve* owner) : TKTCrvProp(id, owner, 0) {}
  explicit TKTCrvProp(TStream& stream);
  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override;

  int32_t Count() const { return Entries ? Entries->Count() : 0; }
  double Param(int32_t i) const;
  void SetParam(int32_t i, double t);
  // 0 when empty or below the first Param, Count above the last; otherwise the last entry
  // whose Param is not above t.
  int32_t IndexAt(double t) const;
  // The entries in the opposite order, each Param taken from the owner's end.
  void Reverse() override;
  // Entries 0 .. IndexAt(t) kept.
  void TruncateAt(double t) override;
  // Every entry of `source` copied byte for byte behind the own ones.
  virtual void AppendEntries(TKTCrvProp* source);
  virtual void Clear();

  int32_t ItemSize = 8;
  std::unique_ptr<TDiMA> Entries;

 protected:
  TKTCrvProp(int32_t id, TKTCurve* owner, int32_t valueSize);
  uint8_t* Entry(int32_t i) const { return static_cast<uint8_t*>(Entries->ItemPtr(i)); }
  uint8_t* Value(int32_t i) const { return Entry(i) + 8; }
  void AppendEntry(double param, const void* value);
  void DeleteEntry(int32_t i) { Entries->DeleteItem(i); }
  double OwnerMax() const;
  double OwnerMin() const;

 private:
  std::vector<uint8_t> scratch_;
};

class TKTDiapCrvProp : public TKTCrvProp {
 public:
  static constexpr std::string_view StaticClassName = "TKTDiapCrvProp";
  TKTDiapCrvProp() = default;
  TKTDiapCrvProp(int32_t id, TKTCurve* owner) : TKTCrvProp(id, owner, 4) {}
  explicit TKTDiapCrvProp(TStream& stream) : TKTCrvProp(stream) {}
  std::string_view ClassName() const override { return StaticClassName; }

  int32_t RangeValue(int32_t i) const;
  void SetRangeValue(int32_t i, int32_t v);
  void AppendRange(double param, int32_t v) { AppendEntry(param, &v); }
  // The range form: an entry in force on [t(k), t(k+1)) of a curve ending at T holds on
  // [T - t(k+1), T - t(k)) afterwards; an entry at the very end is dropped first.
  void Reverse() override;
  // Throws std::bad_cast for a source that is no range property and ETechPropError
  // "св-во не определено" for one without entries.
  void Append(TKTAbsCrvProp* source, double from, double to, const TMapParam& map) override;
  void AppendEntries(TKTCrvProp*) override {}

 protected:
  // (c, v) appended when the last Param is not c and the last value not v; the last value
  // replaced when the last Param is c.
  void AppendOrReplace(double c, int32_t v);
};

class TKTCoordCrvProp : public TKTCrvProp {
 public:
  static constexpr std::string_view StaticClassName = "TKTCoordCrvProp";
  TKTCoordCrvProp() = default;
  TKTCoordCrvProp(int32_t id, TKTCurve* owner) : TKTCrvProp(id, owner, 16) {}
  explicit TKTCoordCrvProp(TStream& stream) : TKTCrvProp(stream) {}
  std::string_view ClassName() const override { return StaticClassName; }

  void Values(int32_t i, double& first, double& second) const;
  void AppendCoord(double param, double first, double second);
  // Reversed entries with their two values exchanged.
  void Reverse() override;
  // Keeps every entry.
  void TruncateAt(double) override {}
  void AppendEntries(TKTCrvProp*) override {}
};

class TCircleCrvProp : public TKTDiapCrvProp {
 public:
  static constexpr std::string_view StaticClassName = "TCircleCrvProp";
  TCircleCrvProp() = default;
  TCircleCrvProp(int32_t id, TKTCurve* owner);
  explicit TCircleCrvProp(TStream& stream);
  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override;

  int32_t ArcCount() const { return Arcs ? Arcs->Count() : 0; }
  TTechArc& Arc(int32_t i) const { return *static_cast<TTechArc*>(Arcs->ItemPtr(i)); }
  // The range reversal with every radius negated.
  void Reverse() override;
  // With a source of the same Id and class its arc runs on [from, to) appended (the arcs
  // copied), else ETechPropError "не могу добавить свойство"; "свойство не определено" for a
  // source without entries. Without a source the current arc run is closed at from.
  void Append(TKTAbsCrvProp* source, double from, double to, const TMapParam& map) override;
  // Centres as points, axes as directions, radii by the scale factor.
  void Transform(const TMat4& m) override;

  std::unique_ptr<TDiMA> Arcs;

 private:
  int32_t CopyArc(const TCircleCrvProp& source, int32_t index);
};

// An arc record moved by a space matrix whose scale factor is s.
void TransformArc(TTechArc& arc, const TMat4& m, double s);

}  // namespace kv
