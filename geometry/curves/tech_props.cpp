/*
 * Keeps properties of a curve as arrays of fixed-size records, each a parameter followed by its
 * value. Lookup is a binary search, so records must be appended in ascending order of parameter. A
 * range record holds until the next one starts; the arc property's ranges name records in a second
 * table, with -1 for no arc. Appending a part takes the value in force at its start and then the
 * later entries, their parameters passed through the caller's map. Reversal mirrors parameters
 * about the owner's end, so the owner must be set and still have its range. The stream
 * constructors read in the order in which the save methods write.
 */
#include "geometry/curves/tech_props.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

#include "core/stream.h"
#include "geometry/curves/curve.h"
#include "geometry/curves/tech_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

constexpr uint16_t kEntryPageBytes = 1024;
constexpr uint16_t kPropsArcPageBytes = 2048;

std::unique_ptr<TDiMA> LoadPaged(TStream& stream, uint16_t itemSize) {
  auto array = std::make_unique<TDiMA>(itemSize, static_cast<uint16_t>(100 * itemSize), false);
  // The stored record size must match the expected one, because entries are later read at fixed
  // byte offsets.
  if (!array->LoadFromStream(stream) || array->ItemSize != itemSize) throw StreamError("bad property");
  return array;
}

}  // namespace

TPropIdManager* PropIdManager = nullptr;
int32_t ArcPropId = -1;

int32_t TPropIdManager::NewId() {
  ++High;
  // Grows with room to spare: the first id to outrun the table, say 30, resizes it to 60.
  if (High >= static_cast<int32_t>(Flags.size())) Flags.resize(High + 30);
  Flags[High] = 0;
  return High;
}

int32_t NewPropId() { return PropIdManager->NewId(); }

// Measures the first row alone, so it stands for the whole matrix only when the scale is uniform.
double MatScaleFactor(const TMat4& m) { return VecLength(TKTPointD3{m[0][0], m[0][1], m[0][2]}); }

TKTAbsCrvProp::TKTAbsCrvProp(TStream& stream) : TKTEntity(stream), Id(stream.ReadLE<int32_t>()) {}

void TKTAbsCrvProp::SaveToStream(TStream& stream) {
  TKTEntity::SaveToStream(stream);
  stream.WriteLE<int32_t>(Id);
}

void TKTAbsCrvProp::Append(TKTAbsCrvProp*, double, double, const TMapParam&) {}
void TKTAbsCrvProp::Transform(const TMat4&) {}

TKTCrvProp::TKTCrvProp(int32_t id, TKTCurve* owner, int32_t valueSize)
    : TKTAbsCrvProp(id, owner),
      ItemSize(8 + valueSize),
      Entries(std::make_unique<TDiMA>(static_cast<uint16_t>(8 + valueSize), kEntryPageBytes, false)) {}

TKTCrvProp::TKTCrvProp(TStream& stream) : TKTAbsCrvProp(stream) {
  ItemSize = stream.ReadLE<int32_t>();
  // The parameter alone takes 8 bytes, so a smaller record could not hold it.
  if (ItemSize < 8 || ItemSize > 1024) throw StreamError("bad property");
  Entries = LoadPaged(stream, static_cast<uint16_t>(ItemSize));
}

void TKTCrvProp::SaveToStream(TStream& stream) {
  TKTAbsCrvProp::SaveToStream(stream);
  stream.WriteLE<int32_t>(ItemSize);
  // A missing array is written as an empty one, so that the reader still finds an array in its
  // place.
  TDiMA empty(static_cast<uint16_t>(ItemSize), kEntryPageBytes, false);
  if (!(Entries ? *Entries : empty).SaveToStream(stream)) throw StreamError("property not written");
}

double TKTCrvProp::Param(int32_t i) const {
  double t;
  std::memcpy(&t, Entry(i), 8);
  return t;
}

void TKTCrvProp::SetParam(int32_t i, double t) { std::memcpy(Entry(i), &t, 8); }

void TKTCrvProp::AppendEntry(double param, const void* value) {
  const int32_t i = Count();
  uint8_t* e = Entry(i);
  std::memcpy(e, &param, 8);
  if (ItemSize > 8) std::memcpy(e + 8, value, ItemSize - 8);
}

double TKTCrvProp::OwnerMax() const { return Owner ? Owner->ParamMax() : 0; }
double TKTCrvProp::OwnerMin() const { return Owner ? Owner->ParamMin() : 0; }

// Finds the last entry at or before t. With parameters 0, 2 and 5, t = 3 gives 1, 5 gives 2 and -1
// gives 0, but 6 gives 3, one past the end; callers that read the entry must clamp it.
int32_t TKTCrvProp::IndexAt(double t) const {
  const int32_t n = Count();
  if (n == 0) return 0;
  if (t > Param(n - 1)) return n;
  if (t < Param(0)) return 0;
  int32_t low = 0, high = n - 1;
  while (high - low > 1) {
    const int32_t mid = (low + high) / 2;
    if (t < Param(mid))
      high = mid;
    else
      low = mid;
  }
  return t < Param(high) ? low : high;
}

void TKTCrvProp::Reverse() {
  const int32_t n = Count();
  if (n == 0) return;
  scratch_.resize(ItemSize);
  for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
    std::memcpy(scratch_.data(), Entry(i), ItemSize);
    std::memcpy(Entry(i), Entry(j), ItemSize);
    std::memcpy(Entry(j), scratch_.data(), ItemSize);
  }
  if (!Owner) return;
  const double end = Owner->ParamMax();
  // Swapping the records leaves the parameters descending, and mirroring restores the order: 5, 2,
  // 0 on a curve ending at 5 become 0, 3, 5. Without an owner only the swap is done.
  for (int32_t i = 0; i < n; ++i) SetParam(i, end - Param(i));
}

void TKTCrvProp::TruncateAt(double t) {
  const int32_t keep = IndexAt(t);
  if (keep < Count()) Entries->SetCount(keep + 1);
}

void TKTCrvProp::AppendEntries(TKTCrvProp* source) {
  if (!source || source->ItemSize != ItemSize || !Entries) return;
  for (int32_t i = 0; i < source->Count(); ++i) Entries->PutItem(Count(), source->Entry(i));
}

void TKTCrvProp::Clear() {
  if (Entries) Entries->SetCount(0);
}

int32_t TKTDiapCrvProp::RangeValue(int32_t i) const {
  int32_t v;
  std::memcpy(&v, Value(i), 4);
  return v;
}

void TKTDiapCrvProp::SetRangeValue(int32_t i, int32_t v) { std::memcpy(Value(i), &v, 4); }

// An entry at the curve's end covers nothing and is dropped first. After the base reversal each
// parameter marks where its run ends, so it moves to the next entry: 0:A, 4:B on a curve from 0 to
// 10 becomes 6:B, 10:A and then 0:B, 6:A.
void TKTDiapCrvProp::Reverse() {
  if (Count() > 0 && Param(Count() - 1) == OwnerMax()) DeleteEntry(Count() - 1);
  TKTCrvProp::Reverse();
  const int32_t n = Count();
  if (n == 0) return;
  // Runs downwards so that each neighbour is read before it is overwritten.
  for (int32_t k = n - 1; k >= 1; --k) SetParam(k, Param(k - 1));
  SetParam(0, OwnerMin());
}

// An empty source throws, and one of another kind fails the reference cast with std::bad_cast.
void TKTDiapCrvProp::Append(TKTAbsCrvProp* source, double from, double to, const TMapParam& map) {
  if (!source) return;
  auto& src = dynamic_cast<TKTDiapCrvProp&>(*source);
  if (src.Count() == 0) throw ETechPropError(tech_text::kRangePropUndefined);
  const int32_t i = std::min(src.IndexAt(from), src.Count() - 1);
  const int32_t v = src.RangeValue(i);
  AppendOrReplace(map(from), v);
  for (int32_t j = i + 1; j < src.Count() && src.Param(j) <= to; ++j) AppendRange(map(src.Param(j)), src.RangeValue(j));
}

void TKTCoordCrvProp::Values(int32_t i, double& first, double& second) const {
  std::memcpy(&first, Value(i), 8);
  std::memcpy(&second, Value(i) + 8, 8);
}

void TKTCoordCrvProp::AppendCoord(double param, double first, double second) {
  uint8_t value[16];
  std::memcpy(value, &first, 8);
  std::memcpy(value + 8, &second, 8);
  AppendEntry(param, value);
}

// The two values of an entry change places as well, since the direction of travel decides which
// comes first.
void TKTCoordCrvProp::Reverse() {
  TKTCrvProp::Reverse();
  for (int32_t i = 0; i < Count(); ++i) {
    uint8_t swap[8];
    std::memcpy(swap, Value(i), 8);
    std::memcpy(Value(i), Value(i) + 8, 8);
    std::memcpy(Value(i) + 8, swap, 8);
  }
}

TCircleCrvProp::TCircleCrvProp(int32_t id, TKTCurve* owner)
    : TKTDiapCrvProp(id, owner), Arcs(std::make_unique<TDiMA>(sizeof(TTechArc), kPropsArcPageBytes, false)) {}

TCircleCrvProp::TCircleCrvProp(TStream& stream) : TKTDiapCrvProp(stream), Arcs(LoadPaged(stream, sizeof(TTechArc))) {}

void TCircleCrvProp::SaveToStream(TStream& stream) {
  TKTDiapCrvProp::SaveToStream(stream);
  TDiMA empty(sizeof(TTechArc), kPropsArcPageBytes, false);
  if (!(Arcs ? *Arcs : empty).SaveToStream(stream)) throw StreamError("property not written");
}

void TCircleCrvProp::Reverse() {
  TKTDiapCrvProp::Reverse();
  // The sign of the radius carries the turning sense, which flips with the direction.
  for (int32_t i = 0; i < ArcCount(); ++i) Arc(i).Radius = -Arc(i).Radius;
}

int32_t TCircleCrvProp::CopyArc(const TCircleCrvProp& source, int32_t index) {
  if (index < 0) return -1;
  if (index >= source.ArcCount()) return -1;
  const int32_t own = ArcCount();
  Arcs->PutItem(own, &source.Arc(index));
  return own;
}

// Opens a run at c: an equal value just continues the last run, and an entry already at c is
// overwritten, so no two entries share the parameter.
void TKTDiapCrvProp::AppendOrReplace(double c, int32_t v) {
  if (Count() == 0)
    AppendRange(c, v);
  else if (Param(Count() - 1) != c) {
    if (RangeValue(Count() - 1) != v) AppendRange(c, v);
  } else {
    SetRangeValue(Count() - 1, v);
  }
}

void TCircleCrvProp::Append(TKTAbsCrvProp* source, double from, double to, const TMapParam& map) {
  // Without a source the part has no arcs: a run of -1 is opened, unless the last run is already
  // one.
  if (!source) {
    if (Count() == 0) {
      AppendRange(OwnerMin(), -1);
    } else if (RangeValue(Count() - 1) >= 0) {
      const double c = map(from);
      if (Param(Count() - 1) != c)
        AppendRange(c, -1);
      else
        SetRangeValue(Count() - 1, -1);
    }
    return;
  }
  // The exact type match is what makes the static cast below valid.
  if (source->Id != Id || typeid(*source) != typeid(*this)) throw ETechPropError(tech_text::kCannotAppendProp);
  auto& src = static_cast<TCircleCrvProp&>(*source);
  if (src.Count() == 0) throw ETechPropError(tech_text::kArcPropUndefined);
  const int32_t i = std::min(src.IndexAt(from), src.Count() - 1);
  AppendOrReplace(map(from), CopyArc(src, src.RangeValue(i)));
  // An entry exactly at to is left out, unlike in the plain range property, as it would start a
  // run outside the part.
  for (int32_t j = i + 1; j < src.Count() && src.Param(j) < to; ++j)
    AppendRange(map(src.Param(j)), CopyArc(src, src.RangeValue(j)));
}

void TransformArc(TTechArc& a, const TMat4& m, double s) {
  const TKTPointS3 c = TransformPoint(TKTPointS3{a.CenterX, a.CenterY, a.CenterZ}, m);
  // The axis is a direction, so it is rotated and not moved, and the scale goes into the radius
  // alone.
  const TKTPointS3 axis = RotatePoint(TKTPointS3{a.AxisX, a.AxisY, a.AxisZ}, m);
  a = TTechArc{c.x, c.y, c.z, axis.x, axis.y, axis.z, static_cast<float>(a.Radius * s)};
}

void TCircleCrvProp::Transform(const TMat4& m) {
  if (ArcCount() == 0) return;
  const double s = MatScaleFactor(m);
  for (int32_t i = 0; i < ArcCount(); ++i) TransformArc(Arc(i), m, s);
}

}  // namespace kv
