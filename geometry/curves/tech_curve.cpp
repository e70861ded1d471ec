/*
 * Attaches rows of parameter and value entries to a polyline and keeps them in step as it is
 * edited, copied and streamed. Row 0 holds indexes into the Arcs table, with a negative value
 * where there is no arc, and the Ex methods use it to work on the true circle instead of the
 * chord. PropTypes decides how a row is read: ptDiap values hold until the next entry, ptCoord
 * values are interpolated, and ptLabel values belong to their parameter. Locate is the common
 * search, so entries must stay in ascending parameter order. The evaluator caches one position per
 * row and drops them all whenever its parameter moves.
 */
#include "geometry/curves/tech_curve.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/stream.h"
#include "geometry/curves/entity.h"
#include "geometry/curves/tech_curve_former.h"
#include "geometry/curves/tech_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

constexpr uint16_t kRowPageBytes = 512;
constexpr uint16_t kTechArcPageBytes = 4096;
// The first stream version that carries the arc table.
constexpr int32_t kArcsVersion = 229;

std::unique_ptr<TDiMA> NewArcTable() { return std::make_unique<TDiMA>(sizeof(TTechArc), kTechArcPageBytes, true); }

// Stores a real number in the integer Value field as its float bit pattern, so 1.0 becomes
// 0x3F800000 and digits beyond float precision are lost. The memcpy avoids reading one type
// through a pointer to another.
int32_t SingleBits(double v) {
  const float f = static_cast<float>(v);
  int32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

double TechFromBits(int32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

bool AboutZ(const TTechArc& a) { return std::fabs(a.AxisX) < 1e-6 && std::fabs(a.AxisY) < 1e-6; }

}  // namespace

TPropsRow::TPropsRow() : entries_(std::make_unique<TDiMA>(sizeof(TPropEntry), kRowPageBytes, false)) {}

TPropsRow::TPropsRow(const TPropsRow& source) : High(source.High), entries_(std::make_unique<TDiMA>(*source.entries_)) {}

TPropEntry& TPropsRow::EntryPtr(int32_t i) {
  // Reaching past the end makes the entry part of the row, which is how rows grow; At leaves High
  // alone.
  if (i > High) High = i;
  return At(i);
}

void TPropsRow::InsertEntry(int32_t i, const TPropEntry& e) {
  // Entries move from the top down, so each is copied before its place is overwritten. With i
  // equal to High + 1 nothing moves and the entry is appended.
  for (int32_t k = High; k >= i; --k) EntryPtr(k + 1) = At(k);
  EntryPtr(i) = e;
  if (i > High) High = i;
}

void TPropsRow::DeleteEntry(int32_t i) {
  if (i < 0 || i > High) return;
  for (int32_t k = i; k < High; ++k) At(k) = At(k + 1);
  --High;
}

TKTTechCurve::TKTTechCurve(int32_t dim, int32_t propHigh) : TKTIntCurve(dim), Arcs(NewArcTable()) {
  SetPropHigh(propHigh);
  // Row 0 starts with a single -1, which HasExactArcs reads as no arcs at all.
  if (propHigh >= 0) SetValue(0, 0, -1);
}

TKTTechCurve::TKTTechCurve(TKTCurve* curve) : TKTIntCurve(curve) {
  auto* source = dynamic_cast<TKTTechCurve*>(curve);
  if (!source) {
    Arcs = NewArcTable();
    return;
  }
  Arcs = std::make_unique<TDiMA>(*source->Arcs);
  PropTypes = source->PropTypes;
  // Rows and arc table are copied in depth, so editing the copy leaves the source as it was. Rows
  // that are null stay null.
  for (const auto& row : source->Props) Props.push_back(row ? std::make_unique<TPropsRow>(*row) : nullptr);
}

TKTTechCurve::TKTTechCurve(TStream& stream) : TKTIntCurve(stream) {
  const int32_t rows = stream.ReadLE<int32_t>();
  if (rows < 0 || rows > stream.Remaining() / 4) throw StreamError("bad technology curve");
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t count = stream.ReadLE<int32_t>();
    // An entry takes 16 bytes in the stream. The product is formed in 64 bits because a large
    // count would overflow 32 bits and could slip past the check.
    if (count < 0 || static_cast<int64_t>(count) * 16 > stream.Remaining()) throw StreamError("bad technology curve");
    if (count == 0) {
      Props.push_back(nullptr);
      continue;
    }
    auto row = std::make_unique<TPropsRow>();
    for (int32_t k = 0; k < count; ++k) stream.ReadBuffer(&row->EntryPtr(k), sizeof(TPropEntry));
    Props.push_back(std::move(row));
  }
  const int32_t types = stream.ReadLE<int32_t>();
  if (types < 0 || types > stream.Remaining()) throw StreamError("bad technology curve");
  PropTypes.resize(types);
  for (int32_t i = 0; i < types; ++i) PropTypes[i] = static_cast<TTechPropType>(stream.ReadLE<uint8_t>());
  // Padding or trimming gives every row a type, since later code indexes both lists with the same
  // number.
  PropTypes.resize(Props.size(), ptDiap);
  Arcs = NewArcTable();
  if (StreamVersion() >= kArcsVersion) {
    if (!Arcs->LoadFromStream(stream) || Arcs->ItemSize != sizeof(TTechArc)) throw StreamError("bad arc table");
  } else if (!Props.empty() && Props[0]) {
    // Without its arc table the arc row would point at records that are not there.
    Props[0]->High = -1;
    // EntryPtr raises High from -1 to 0, which leaves exactly one entry saying no arc.
    Props[0]->EntryPtr(0) = TPropEntry{0, -1, 0};
  }
}

void TKTTechCurve::SaveToStream(TStream& stream) {
  TKTIntCurve::SaveToStream(stream);
  stream.WriteLE<int32_t>(static_cast<int32_t>(Props.size()));
  for (const auto& row : Props) {
    const int32_t count = row ? row->Count() : 0;
    stream.WriteLE<int32_t>(count);
    for (int32_t k = 0; k < count; ++k) stream.WriteBuffer(&row->At(k), sizeof(TPropEntry));
  }
  stream.WriteLE<int32_t>(static_cast<int32_t>(PropTypes.size()));
  for (TTechPropType t : PropTypes) stream.WriteLE<uint8_t>(t);
  if (!Arcs->SaveToStream(stream)) throw StreamError("technology curve not written");
}

TKTCurveEvaluator* TKTTechCurve::CreateEvaluator() { return new TKTTechCurveEvaluator(); }

void TKTTechCurve::RemoveCoincidentPoints() {
  if (!HasCoincidentPoints()) return;
  TKTTechCurveFormer former;
  // The former needs the dimension, row count and row types before NewCurve, so that the curve it
  // builds has the same layout as this one.
  former.SetDimension(FDim);
  former.SetPropHigh(PropHigh());
  former.PropTypes = PropTypes;
  former.NewCurve();
  // Each point is appended as it stands unless it repeats the last one.
  TKTTechCurve* building = former.Building();
  former.AppendPiece(this, ParamMin(), ParamMax(), [building](const TKTPointD3& p) {
    TKTPointD3 last;
    const int32_t n = building->SpanCount();
    if (n >= 0) building->GetVertex(n, last);
    if (n < 0 || !PointsEqual(last, p)) building->SetVertex(n + 1, p);
  });
  TKTTechCurve* clean = former.FinishCurve(IsClosed());
  if (!clean) {  // nothing but one point: the polyline's answer, an empty curve
    TKTIntCurve::RemoveCoincidentPoints();
    return;
  }
  TakeVerticesOf(*clean);
  Props.clear();
  // Rows and arcs are copied out of the rebuilt curve, so it has to stay alive until the
  // FreeMapper call below.
  for (const auto& row : clean->Props) Props.push_back(row ? std::make_unique<TPropsRow>(*row) : nullptr);
  PropTypes = clean->PropTypes;
  Arcs = std::make_unique<TDiMA>(*clean->Arcs);
  FreeMapper(clean);
}

TKTCurveFormerClass TKTTechCurve::FormerClass() const {
  return {"TKTTechCurveFormer", []() -> TKTCurveFormer* { return new TKTTechCurveFormer(); }};
}

void TKTTechCurve::SetPropHigh(int32_t n) {
  // Lowering n discards the rows above it, raising it adds null rows, and -1 removes them all.
  Props.resize(n + 1);
  PropTypes.resize(n + 1, ptDiap);
}

void TKTTechCurve::SetArcHigh(int32_t n) {
  if (n < ArcHigh())
    Arcs->SetCount(n + 1);
  else if (n >= 0)
    ArcPtr(n);
}

// Gives the last entry whose parameter is not above x, or -1 for an empty row or an x before its
// first entry. For parameters 0, 2, 2, 5 and x = 2 the loop ends with low 2 and high 3 and gives
// index 2, the later of the two equal entries. ptCoord rows depend on this, because a repeated
// parameter there marks a jump.
void TKTTechCurve::Locate(const TPropsRow* row, double x, int32_t& index, bool& exact) {
  index = -1;
  exact = false;
  if (!row || row->High < 0 || x < row->At(0).Param) return;
  int32_t low = 0, high = row->High;
  while (high - low > 1) {
    const int32_t mid = (low + high) / 2;
    if (x < row->At(mid).Param)
      high = mid;
    else
      low = mid;
  }
  index = x < row->At(high).Param ? low : high;
  exact = row->At(index).Param == x;
}

int32_t TKTTechCurve::GetValue(int32_t i, double x) const {
  int32_t index;
  bool exact;
  const TPropsRow* row = Row(i);
  Locate(row, x, index, exact);
  // A row without an entry at or before x reads as 0, which is also a valid arc index;
  // HasExactArcs lets ArcAt rule out empty rows first.
  return index < 0 ? 0 : row->At(index).Value;
}

void TKTTechCurve::SetValue(int32_t i, double x, int32_t v) {
  if (i < 0 || i > PropHigh()) return;
  const TPropEntry e{x, v, 0};
  if (!Props[i] || Props[i]->High < 0) {
    if (!Props[i]) Props[i] = std::make_unique<TPropsRow>();
    Props[i]->EntryPtr(0) = e;
    return;
  }
  TPropsRow& row = *Props[i];
  int32_t index;
  bool exact;
  Locate(&row, x, index, exact);
  switch (PropTypes[i]) {
    case ptDiap:
      // The range around x already has this value, so a new entry would split it for nothing.
      if (index >= 0 && row.At(index).Value == v) return;
      if (exact) {
        // Writing the previous range's value merges the two: with values 1, 2, 3 starting at 0, 3,
        // 6, setting 1 at 3 removes that entry and 1 then holds up to 6.
        if (index > 0 && row.At(index - 1).Value == v)
          RemoveValueAt(i, x);
        else
          row.At(index) = e;
      } else {
        row.InsertEntry(index + 1, e);
      }
      break;
    case ptLabel:
      if (exact)
        row.At(index) = e;
      else
        row.InsertEntry(index + 1, e);
      break;
    case ptCoord:
      if (index < 0) {
        row.InsertEntry(0, e);
      } else if (exact && x == 0) {
        while (row.High > 0 && row.At(1).Param <= 0) row.DeleteEntry(0);
        // At parameter 0 the entries before the last one there are dropped and that one is
        // overwritten, so the start keeps a single value instead of gaining a jump.
        row.At(0) = e;
      } else if (exact) {
        // A second, different value at the same parameter is added after the first: the earlier
        // entry is the value from the left, the later one from the right.
        if (row.At(index).Value != v) row.InsertEntry(index + 1, e);
      } else if (row.At(index).Value == v && index > 0 && row.At(index - 1).Value == v) {
        // A flat stretch is lengthened instead of getting a third point: 5 at 0 and 2, then 5 at
        // 4, leaves entries at 0 and 4.
        row.At(index).Param = x;
      } else {
        row.InsertEntry(index + 1, e);
      }
      break;
  }
}

void TKTTechCurve::RemoveValueAt(int32_t i, double x) {
  TPropsRow* row = Row(i);
  if (!row) return;
  int32_t k = 0;
  while (k <= row->High && row->At(k).Param != x) ++k;
  if (k > row->High) return;
  row->DeleteEntry(k);
  // Removing a range can leave equal neighbours, which the loop below joins. The first entry has
  // nothing before it to join with, and the other row types keep repeated values.
  if (PropTypes[i] != ptDiap || k == 0) return;
  const int32_t before = row->At(k - 1).Value;
  while (k <= row->High && row->At(k).Value == before) row->DeleteEntry(k);
}

void TKTTechCurve::SetValueAtEnd(int32_t i, int32_t v) {
  if (i < 0 || i > PropHigh()) return;
  const double end = ParamMax();
  TPropsRow* row = Row(i);
  if (!row || row->High < 0) {
    SetValue(i, end, v);
    return;
  }
  TPropEntry& last = row->At(row->High);
  // An entry already at the end is replaced, so a ptCoord row gets no jump there, unlike with
  // SetValue. A ptDiap entry that would repeat its predecessor is removed instead.
  if (last.Param == end) {
    if (PropTypes[i] == ptDiap && row->High >= 1 && row->At(row->High - 1).Value == v)
      row->DeleteEntry(row->High);
    else
      last.Value = v;
    return;
  }
  if (PropTypes[i] == ptDiap && last.Value == v) return;
  row->EntryPtr(row->High + 1) = TPropEntry{end, v, 0};
}

double TKTTechCurve::GetCoordValue(int32_t i, bool left, double x) {
  const TPropsRow* row = Row(i);
  if (!row || row->High < 0) return 0;
  auto firstAt = [&](double t) {
    for (int32_t k = 0; k <= row->High; ++k)
      if (row->At(k).Param == t) return k;
    return -1;
  };
  auto lastAt = [&](double t) {
    for (int32_t k = row->High; k >= 0; --k)
      if (row->At(k).Param == t) return k;
    return -1;
  };
  // On a closed curve the two ends are one point, so the left value at the start is read from the
  // end, and the right value at the end from the start.
  if (IsClosed()) {
    if (left && x == ParamMin()) {
      const int32_t k = firstAt(ParamMax());
      if (k >= 0) return TechFromBits(row->At(k).Value);
    }
    if (!left && x == ParamMax()) {
      const int32_t k = lastAt(ParamMin());
      if (k >= 0) return TechFromBits(row->At(k).Value);
    }
  }
  int32_t index;
  bool exact;
  Locate(row, x, index, exact);
  if (index < 0) return TechFromBits(row->At(0).Value);
  // Locate found the last entry at x, which is the right-hand value; the left-hand one is the
  // first entry with that parameter.
  if (exact) return TechFromBits(row->At(left ? firstAt(x) : index).Value);
  if (index == row->High) return TechFromBits(row->At(index).Value);
  const TPropEntry& a = row->At(index);
  const TPropEntry& b = row->At(index + 1);
  // Here a.Param < x < b.Param, so the divisor is positive. With 10 at 0 and 20 at 4, x = 1 gives
  // (3 * 10 + 1 * 20) / 4 = 12.5.
  return ((b.Param - x) * TechFromBits(a.Value) + (x - a.Param) * TechFromBits(b.Value)) / (b.Param - a.Param);
}

void TKTTechCurve::SetCoordValue(int32_t i, double x, double v) { SetValue(i, x, SingleBits(v)); }

bool TKTTechCurve::HasExactArcs() const {
  const TPropsRow* row = Row(0);
  return row && row->High >= 0 && !(row->High == 0 && row->At(0).Value < 0);
}

void TKTTechCurve::Reverse() {
  TKTIntCurve::Reverse();
  const double end = ParamMax();
  for (size_t i = 0; i < Props.size(); ++i) {
    TPropsRow* row = Props[i].get();
    if (!row || row->High < 0) continue;
    for (int32_t a = 0, b = row->High; a < b; ++a, --b) std::swap(row->At(a), row->At(b));
    if (PropTypes[i] == ptDiap) {
      // A ptDiap entry marks where a range starts, so after reversal the start comes from the old
      // end, which is the next range's start. Over length 10, A from 0 and B from 4 become B from
      // 0 and A from 6. Going downwards reads each neighbour before it is changed.
      for (int32_t k = row->High; k >= 1; --k) row->At(k).Param = end - row->At(k - 1).Param;
      row->At(0).Param = 0;
    } else {
      for (int32_t k = 0; k <= row->High; ++k) row->At(k).Param = end - row->At(k).Param;
    }
  }
  // The radius sign carries the direction of turn, which DerivativeEx reads, so reversing the
  // curve flips it.
  for (int32_t a = 0; a <= ArcHigh(); ++a) ArcPtr(a).Radius = -ArcPtr(a).Radius;
}

void TKTTechCurve::Transform(const TMat4& m) {
  TKTIntCurve::Transform(m);
  if (ArcHigh() < 0) return;
  const double s = MatScaleFactor(m);
  for (int32_t i = 0; i <= ArcHigh(); ++i) TransformArc(ArcPtr(i), m, s);
}

void TKTTechCurve::Transform2D(const TMat3& m) {
  TKTIntCurve::Transform2D(m);
  if (ArcHigh() < 0) return;
  const double lx = std::hypot(m[0][0], m[1][0]), ly = std::hypot(m[0][1], m[1][1]);
  // Unequal column lengths would turn circles into ellipses, which an arc record cannot hold. The
  // arc row is reset to -1 and the transformed polyline alone describes the shape.
  if (std::fabs(lx - ly) >= 1e-6) {
    if (Row(0)) {
      Props[0]->High = -1;
      Props[0]->EntryPtr(0) = TPropEntry{0, -1, 0};
    }
    SetArcHigh(0);
    return;
  }
  const double d = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  // A negative determinant means a mirror, which reverses the turn. Scaling by -2 and 2 gives d =
  // -4 and k = -2, so radius 5 becomes -10.
  const double k = (d < 0 ? -1 : 1) * std::sqrt(std::fabs(d));
  for (int32_t i = 0; i <= ArcHigh(); ++i) {
    TTechArc& a = ArcPtr(i);
    const TKTPointD2 c = TransformPoint(TKTPointD2{a.CenterX, a.CenterY}, m);
    a.CenterX = static_cast<float>(c.x);
    a.CenterY = static_cast<float>(c.y);
    a.Radius = static_cast<float>(a.Radius * k);
  }
}

void TKTTechCurve::MakePlanar() {
  TKTIntCurve::MakePlanar();
  for (int32_t i = 0; i <= ArcHigh(); ++i) {
    TTechArc& a = ArcPtr(i);
    if (AboutZ(a)) {
      a.CenterZ = 0;
      continue;
    }
    TPropsRow* row = Row(0);
    for (int32_t k = 0; row && k <= row->High; ++k)
      if (row->At(k).Value == i) {
        // Seen from above, a circle about a tilted axis is no longer a circle, so the first entry
        // naming it is set to -1. The record itself stays, because removing it would shift the
        // indexes other entries use.
        row->At(k).Value = -1;
        break;
      }
  }
}

void TKTTechCurve::CutAt(double x) {
  // The negated comparison also turns away a NaN parameter.
  if (SpanCount() < 1 || !(x < SpanCount())) return;
  for (size_t i = 0; i < Props.size(); ++i) {
    TPropsRow* row = Props[i].get();
    if (!row || row->High < 0) continue;
    int32_t index;
    bool exact;
    Locate(row, x, index, exact);
    int32_t keep = index;
    if (PropTypes[i] == ptCoord && index >= 0) {
      if (row->At(index).Param < x && index < row->High) {
        // The value at the cut is interpolated before the next entry is overwritten with it, so
        // the row ends exactly at x: 10 at 0 and 20 at 4, cut at 1, become 10 at 0 and 12.5 at 1.
        const double left = GetCoordValue(static_cast<int32_t>(i), true, x);
        row->At(index + 1) = TPropEntry{x, SingleBits(left), 0};
        keep = index + 1;
      } else if (exact && index > 0 && row->At(index - 1).Param == x) {
        // For a jump exactly at the cut just the left-hand value belongs to the part that remains.
        keep = index - 1;
      }
    }
    row->SetHighBelow(keep + 1);
  }
  // The polyline is cut last because GetCoordValue above still needs the full curve's end and
  // closed state.
  TKTIntCurve::CutAt(x);
}

const TTechArc* TKTTechCurve::ArcAt(double x) const {
  if (!HasExactArcs()) return nullptr;
  const int32_t c = GetValue(0, x);
  // A negative index marks a stretch without an arc, and one past the table is treated the same
  // way, so callers fall back to the chord.
  if (c < 0 || c > ArcHigh()) return nullptr;
  return static_cast<const TTechArc*>(Arcs->ItemPtr(c));
}

void TKTTechCurve::PointAtEx(TKTPointD3& p, double x) {
  PointAt(p, x);
  const TTechArc* arc = ArcAt(x);
  if (!arc) return;
  const double axis[3] = {arc->AxisX, arc->AxisY, arc->AxisZ};
  int32_t k = -1, along = 0;
  for (int32_t j = 0; j < 3; ++j)
    if (std::fabs(axis[j]) > 1e-10) {
      k = j;
      ++along;
    }
  // The projection handles circles whose axis runs along one coordinate axis, and for a curve of
  // fewer than three dimensions that must be z. In other cases the chord point is kept.
  if (along != 1 || (Dimension() < 3 && k != 2)) return;
  const double centre[3] = {arc->CenterX, arc->CenterY, arc->CenterZ};
  double q[3] = {p.x, p.y, p.z};
  double d[3] = {q[0] - centre[0], q[1] - centre[1], q[2] - centre[2]};
  d[k] = 0;
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (len == 0) return;
  // The chord point is pushed out from the centre to the radius, and the coordinate along the axis
  // is left alone. On a circle of radius 5 about the origin, the chord point (3, 0) moves to (5,
  // 0).
  for (int32_t j = 0; j < 3; ++j)
    if (j != k) q[j] = centre[j] + std::fabs(arc->Radius) * d[j] / len;
  p = {q[0], q[1], q[2]};
}

double TKTTechCurve::WrappedParam(bool forward, double x) {
  if (IsClosed()) {
    // At the seam of a closed curve the span ahead of the end is the first one, and the span
    // behind the start is the last.
    if (x == ParamMax() && forward) return ParamMin();
    if (x == ParamMin() && !forward) return ParamMax();
  }
  return x;
}

void TKTTechCurve::DerivativeEx(bool forward, TKTPointD3& v, double x) {
  try {
    const double t = WrappedParam(forward, x);
    const TTechArc* arc = ArcAt(t);
    if (!arc) {
      Derivative(forward, v, x);
      return;
    }
    const double s = arc->Radius >= 0 ? 1 : -1;
    TKTPointD3 p;
    PointAtEx(p, t);
    // The tangent is the radius vector turned by a quarter, counterclockwise for a positive
    // radius: at (5, 0) about the origin it is (0, 1). It has unit length and no z part.
    const TKTPointD2 u = VecNormalize(TKTPointD2{-(p.y - arc->CenterY) * s, (p.x - arc->CenterX) * s});
    v = {u.x, u.y, 0};
  } catch (...) {
    Derivative(forward, v, x);
  }
}

bool TKTTechCurve::IsDefinedAt(bool forward, double x) {
  try {
    if (SpanCount() < 1) return false;
    if (!HasExactArcs()) return true;
    // A curve with arcs answers true just where the row holds a negative value, that is, off the
    // arcs. The parameter is wrapped so that the seam is judged by the span on the requested side.
    return GetValue(0, WrappedParam(forward, x)) < 0;
  } catch (...) {
    return false;
  }
}

double TKTTechCurve::NearestParamEx(const TKTPointD2& p, double from, double to) {
  if (!HasExactArcs()) return NearestParam(p, from, to);
  try {
    const double t = NearestParam(p, from, to);
    const TTechArc* arc = ArcAt(t);
    // Whole parameters are vertices, which lie on chord and arc alike, so there is nothing to
    // refine.
    if (t == std::floor(t) || !arc) return t;
    const TKTPointD2 c{arc->CenterX, arc->CenterY};
    const TKTPointD2 e = VecAdd(c, VecScale(VecNormalize(VecSub(p, c)), std::fabs(arc->Radius)));
    TKTPointD3 on;
    PointAtEx(on, t);
    if (e.x == on.x && e.y == on.y) return t;
    const int32_t k = static_cast<int32_t>(t);
    TKTPointD3 a3, b3;
    GetVertex(k, a3);
    GetVertex(k + 1, b3);
    auto angle = [&](const TKTPointD2& from2, const TKTPointD2& to2) {
      const TKTPointD2 u = VecNormalize(VecSub(from2, c)), w = VecNormalize(VecSub(to2, c));
      return std::fabs(std::atan2(Cross(u, w), Dot(u, w)));
    };
    const TKTPointD2 a{a3.x, a3.y}, b{b3.x, b3.y};
    const double whole = angle(a, b);
    if (whole == 0) return t;
    // The fraction within the span is the share of the arc's angle: in span 2, 30 degrees out of
    // 90 gives 2.333. The cap keeps the result from running into the next span.
    return k + std::min(1.0, angle(a, e) / whole);
  } catch (...) {
    return NearestParam(p, from, to);
  }
}

bool TKTTechCurve::HasNoRedundantVertex(double tol) {
  const int32_t n = SpanCount();
  if (n < 2) return true;
  for (int32_t k = 2; k <= n; ++k) {
    TKTPointD3 p, a, b;
    GetVertex(k - 2, p);
    GetVertex(k - 1, a);
    GetVertex(k, b);
    if (Dimension() < 3) p.z = a.z = b.z = 0;
    // Two neighbouring vertices within tol of each other give no reliable direction, so they are
    // not judged here.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) continue;
    const TKTPointD3 u = VecSub(a, p), w = VecSub(b, a);
    const TKTPointD3 cross = Cross(u, w);
    // The middle vertex is redundant when both steps point the same way. (0, 0), (1, 0), (3, 0)
    // has cross product 0 and dot product 2 and fails, while doubling back to (1, 0) from (3, 0)
    // gives a negative dot product and passes.
    if (cross.x == 0 && cross.y == 0 && cross.z == 0 && Dot(u, w) > 0) return false;
  }
  return true;
}

void TKTTechCurveEvaluator::SetCurve(TKTCurve* curve) {
  tech_ = dynamic_cast<TKTTechCurve*>(curve);
  // One cursor per row, where -1 means not looked up yet.
  cursor_.assign(tech_ ? tech_->PropHigh() + 1 : 0, -1);
  if (tech_)
    TKTICrvEvaluator::SetCurve(curve);
  else
    TKTICrvEvaluator::SetCurve(nullptr);
}

const TKTCurveClass& TKTTechCurveEvaluator::CurveClass() { return CurveClassOf<TKTTechCurve>(); }

void TKTTechCurveEvaluator::SetParam(double t) {
  TKTICrvEvaluator::SetParam(t);
  // A cached position belongs to the old parameter, so each call that moves it clears the cursors
  // after the base class has done its part.
  cursor_.assign(cursor_.size(), -1);
}

void TKTTechCurveEvaluator::SetSpanParam(double t) {
  TKTICrvEvaluator::SetSpanParam(t);
  cursor_.assign(cursor_.size(), -1);
}

void TKTTechCurveEvaluator::Next() {
  TKTICrvEvaluator::Next();
  cursor_.assign(cursor_.size(), -1);
}

int32_t TKTTechCurveEvaluator::CursorOf(int32_t i) {
  if (!tech_ || i < 0 || i >= static_cast<int32_t>(cursor_.size())) return -1;
  // The search runs on first use and is reused until the parameter moves. A parameter before the
  // row's first entry stays at -1 and is searched again each time.
  if (cursor_[i] < 0) {
    bool exact;
    TKTTechCurve::Locate(tech_->Row(i), Param(), cursor_[i], exact);
  }
  return cursor_[i];
}

int32_t TKTTechCurveEvaluator::ValueOf(int32_t i) {
  const int32_t c = CursorOf(i);
  return c < 0 ? -1 : tech_->Row(i)->At(c).Value;
}

bool TKTTechCurveEvaluator::IsSpanStraight() {
  // The last row holds the span kind, 1 for straight and 2 for not straight; without a curve, an
  // entry or a known kind the call throws.
  const int32_t v = tech_ ? ValueOf(tech_->PropHigh()) : -1;
  if (v == 1) return true;
  if (v == 2) return false;
  throw std::runtime_error(tech_text::kSpanKindUndefined);
}

}  // namespace kv
