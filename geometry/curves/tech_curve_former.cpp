/*
 * Keeps the property rows and arc table of a technology curve in step while the polyline former
 * builds it. Events append to the rows at the curve's current end, or refit the rows when the last
 * span changes. Event7 and Event8 bracket an arc drawn by chords: the first points row 0 at an arc
 * record, the second may merge it with the record before and returns the row to -1. The state
 * shared between calls is the building curve, ArcDepth, the row bindings and the source ids.
 */
#include "geometry/curves/tech_curve_former.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/curves/curve_evaluator.h"
#include "geometry/curves/tech_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

const TKTCurveClass& TKTTechCurveFormer::CurveClass() { return CurveClassOf<TKTTechCurve>(); }

// Touches the former's settings only; a curve already being built keeps its own row count, which
// is why SetCurrentValue checks against the curve.
void TKTTechCurveFormer::SetPropHigh(int32_t n) {
  PropTypes.resize(n + 1, ptDiap);
  PropHigh = n;
}

namespace {

// A negative index only unbinds, so AssignSettings can pass on a -1 unchanged. A row bound earlier
// keeps its type when the binding moves elsewhere.
void BindRow(TKTTechCurveFormer& f, int32_t i, int32_t& binding, TTechPropType type) {
  if (i > f.PropHigh) f.SetPropHigh(i);
  binding = i;
  if (i >= 0) f.PropTypes[i] = type;
}

}  // namespace

void TKTTechCurveFormer::SetCoordRow(int32_t i) { BindRow(*this, i, CoordRow, ptCoord); }
void TKTTechCurveFormer::SetLabelRow(int32_t i) { BindRow(*this, i, LabelRow, ptLabel); }
void TKTTechCurveFormer::SetRangeRow(int32_t i) { BindRow(*this, i, RangeRow, ptDiap); }

void TKTTechCurveFormer::AssignSettings(TKTCurveFormer* other) {
  TKTICurveFormer::AssignSettings(other);
  auto* tech = dynamic_cast<TKTTechCurveFormer*>(other);
  if (!tech) return;
  SetPropHigh(tech->PropHigh);
  PropTypes = tech->PropTypes;
  SetCoordRow(tech->CoordRow);
  SetLabelRow(tech->LabelRow);
  SetRangeRow(tech->RangeRow);
  ArcsEnabled = tech->ArcsEnabled;
}

void TKTTechCurveFormer::SetTolerance(double tol) {
  if (tol != Tolerance()) TKTICurveFormer::SetTolerance(tol);
}

void TKTTechCurveFormer::NewCurve() {
  auto* curve = new TKTTechCurve(FDim, PropHigh);
  for (int32_t i = 0; i <= PropHigh; ++i) curve->SetPropType(i, PropTypes[i]);
  FCurve = curve;
}

void TKTTechCurveFormer::UseCurve(TKTCurve* curve) {
  if (!curve) {
    NewCurve();
    return;
  }
  auto* tech = dynamic_cast<TKTTechCurve*>(curve);
  if (!tech) throw std::runtime_error(tech_text::kNotTechCurve);
  FCurve = tech;
  SetPropHigh(tech->PropHigh());
  PropTypes = tech->PropTypes;
}

// Event8 leaves a -1 entry at the end parameter; when no span follows, it governs nothing and is
// removed here.
TKTTechCurve* TKTTechCurveFormer::FinishCurve(bool closed) {
  auto* curve = static_cast<TKTTechCurve*>(Finish(closed));
  if (!curve || curve->PropHigh() < 0 || curve->PropType(0) != ptDiap) return curve;
  TPropsRow* row = curve->Row(0);
  while (row && row->High >= 2 && row->At(row->High).Param == curve->ParamMax()) row->DeleteEntry(row->High);
  return curve;
}

int32_t TKTTechCurveFormer::CurrentValue(int32_t i) const {
  const TPropsRow* row = FCurve ? Building()->Row(i) : nullptr;
  return row && row->High >= 0 ? row->At(row->High).Value : -1;
}

void TKTTechCurveFormer::SetCurrentValue(int32_t i, int32_t v) {
  TKTTechCurve* c = Building();
  if (!c || i > c->PropHigh()) return;
  const int32_t current = CurrentValue(i);
  // Only ranges may skip an equal value; a repeated label has to stay as a setting of its own.
  if (v == current && c->PropType(i) == ptDiap) return;
  if (current < 0 && c->ParamMax() > c->ParamMin()) c->SetValueAtEnd(i, 0);
  c->SetValueAtEnd(i, v);
}

int32_t TKTTechCurveFormer::SourceId(TKTCurve* source) {
  const auto found = sourceIds_.find(source);
  if (found != sourceIds_.end()) return found->second;
  // Ids start at 1, as GetValue returns 0 where a row has no value.
  const int32_t id = static_cast<int32_t>(sourceIds_.size()) + 1;
  sourceIds_[source] = id;
  return id;
}

void TKTTechCurveFormer::Event7(uint8_t kind, double cx, double cy, double r) {
  // The depth is counted before the curve is checked, so that Event8 still finds its matching
  // begin when nothing was recorded.
  if (!ArcsEnabled || ++ArcDepth != 1 || !FCurve || PropHigh < 0) return;
  TKTTechCurve* c = Building();
  TKTPointD3 end{0, 0, 0};
  if (c->SpanCount() >= 0) c->GetVertex(c->SpanCount(), end);
  // Narrowed to float first, so the comparison with the stored record below is between equally
  // rounded numbers.
  const TTechArc arc{static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(end.z), 0, 0, 1,
                     static_cast<float>(r)};
  const int32_t last = c->ArcHigh();
  if (kind && last >= 0) {
    const TTechArc& l = c->ArcPtr(last);
    if (l.CenterX == arc.CenterX && l.CenterY == arc.CenterY && l.CenterZ == arc.CenterZ && l.AxisX == 0 &&
        l.AxisY == 0 && l.AxisZ == 1 && l.Radius == arc.Radius) {
      SetCurrentValue(0, last);
      return;
    }
  }
  c->ArcPtr(last + 1) = arc;
  SetCurrentValue(0, last + 1);
}

void TKTTechCurveFormer::Event8() {
  if (!ArcsEnabled) return;
  // An end without a begin would make the depth negative; it is reset to 0 below.
  if (--ArcDepth > 0) return;
  ArcDepth = 0;
  if (!FCurve || PropHigh < 0) return;
  try {
    // Must run before the -1 is set, because the merge looks for the two arcs in the row's last
    // two entries. If it throws, the run is still closed.
    MergeLastArcs();
  } catch (...) {
  }
  SetCurrentValue(0, -1);
}

void TKTTechCurveFormer::MergeLastArcs() {
  TKTTechCurve* c = Building();
  TPropsRow* row = c->Row(0);
  const int32_t last = c->ArcHigh();
  if (!row || row->High < 1 || last < 1) return;
  const TPropEntry ea = row->At(row->High - 1), eb = row->At(row->High);
  if (ea.Value != last - 1 || eb.Value != last) return;
  const TTechArc a = c->ArcPtr(last - 1), b = c->ArcPtr(last);
  if (a.CenterX != b.CenterX || a.CenterY != b.CenterY || a.Radius != b.Radius) return;
  TKTPointD3 p1, p2, p3;
  c->PointAt(p1, ea.Param);
  c->PointAt(p2, eb.Param);
  c->PointAt(p3, c->ParamMax());
  if (p1.z != p2.z || p2.z != p3.z) return;
  const TKTPointD2 centre{a.CenterX, a.CenterY};
  // Angle travelled in the arc's direction, above 0 up to a full turn; a negative radius runs
  // clockwise. From (1,0) to (0,1) about the origin it is 90 degrees for radius 1 and 270 for
  // radius -1. Coinciding points count as a whole turn, which prevents the merge.
  auto sweep = [&](const TKTPointD3& from, const TKTPointD3& to) {
    const TKTPointD2 u = VecSub(TKTPointD2{from.x, from.y}, centre), w = VecSub(TKTPointD2{to.x, to.y}, centre);
    double angle = std::atan2(Cross(u, w), Dot(u, w));
    if (a.Radius < 0) angle = -angle;
    if (angle <= 0) angle += KtTwoPi;
    return angle;
  };
  if (sweep(p1, p2) + sweep(p2, p3) < 0.95 * KtTwoPi) {
    // The row entry goes before its record, so the row never names a missing arc; the earlier
    // entry then governs both pieces.
    row->DeleteEntry(row->High);
    c->SetArcHigh(last - 1);
  }
}

void TKTTechCurveFormer::AdjustRowsAtEnd(double from, double keepTo, double r, double newEnd, double coordAt) {
  TKTTechCurve* c = Building();
  for (int32_t i = 0; i <= c->PropHigh(); ++i) {
    TPropsRow* row = c->Row(i);
    if (!row || row->High < 0) continue;
    const int32_t lastValue = row->At(row->High).Value;
    // Read before the loop, since deleting and rescaling entries changes the interpolation.
    const double coordValue = c->PropType(i) == ptCoord ? c->GetCoordValue(i, true, coordAt) : 0;
    bool dropped = false;
    for (int32_t k = row->High; k >= 0 && row->At(k).Param > from; --k) {
      if (row->At(k).Param > keepTo) {
        row->DeleteEntry(k);
        dropped = true;
      } else {
        row->At(k).Param = from + (row->At(k).Param - from) * r;
      }
    }
    if (!dropped) continue;
    // A coordinate gets its interpolated value back, a label its last value, and a range only when
    // the remaining last entry differs, as equal neighbours merge.
    if (c->PropType(i) == ptCoord) {
      c->SetCoordValue(i, newEnd, coordValue);
    } else if (!(c->PropType(i) == ptDiap && row->High >= 0 && row->At(row->High).Value == lastValue)) {
      row->EntryPtr(row->High + 1) = TPropEntry{newEnd, lastValue, 0};
    }
  }
}

void TKTTechCurveFormer::Event1(const TKTPointD3& q) {
  TKTTechCurve* c = Building();
  const int32_t n = c ? c->SpanCount() : 0;
  if (n < 1) return;
  const double b = n - 1;
  TKTPointD3 a3, e3;
  c->GetVertex(n - 1, a3);
  c->GetVertex(n, e3);
  const TKTPointD2 a{a3.x, a3.y}, e{e3.x, e3.y}, p{q.x, q.y};
  const TKTPointD2 d = VecSub(e, a);
  const double sA = Dot(d, VecSub(a, p)), sE = Dot(d, VecSub(e, p));
  // The new end projects onto or behind the span's start, so nothing within the span survives. A
  // zero-length span also lands here, which keeps sA nonzero for the division.
  if (sA >= 0) {
    AdjustRowsAtEnd(b, b, 1, b, b);
    return;
  }
  // Old span length over the new one, measured along the old span. From (0,0)-(10,0), moving the
  // end to (5,0) gives r = 2: entries past b + 0.5 drop and b + 0.25 becomes b + 0.5. Moving it to
  // (20,0) gives r = 0.5 and drops none.
  const double r = (sA - sE) / sA;
  if (sE <= 0)
    AdjustRowsAtEnd(b, std::numeric_limits<double>::infinity(), r, b + 1, b + 1);
  else
    AdjustRowsAtEnd(b, b + 1 / r, r, b + 1, b + 1 / r);
}

void TKTTechCurveFormer::Event2() {
  TKTTechCurve* c = Building();
  const int32_t n = c ? c->SpanCount() : 0;
  if (n < 1) return;
  AdjustRowsAtEnd(n - 1, n - 1, 1, n - 1, n - 1);
}

void TKTTechCurveFormer::Event4() {
  TKTICurveFormer::Event4();
  TKTTechCurve* c = Building();
  for (int32_t i = 0; c && i <= c->PropHigh(); ++i)
    if (c->PropType(i) == ptCoord && c->Row(i) && c->Row(i)->High >= 0)
      c->SetCoordValue(i, c->ParamMax(), c->GetCoordValue(i, true, c->ParamMin()));
}

void TKTTechCurveFormer::Event5(double t) {
  // Row 0 is excluded because it belongs to the arcs; Event6 and Event9 do the same.
  if (CoordRow > 0 && FCurve) Building()->SetCoordValue(CoordRow, Building()->ParamMax(), t);
}

void TKTTechCurveFormer::Event6(TKTCurve* curve) {
  if (RangeRow > 0 && FCurve) Building()->SetValue(RangeRow, Building()->ParamMax(), SourceId(curve));
}

void TKTTechCurveFormer::Event9(int32_t kind, double d, double dot) {
  if (LabelRow <= 0 || !(dot < 0.999) || !FCurve) return;
  // Cosine of half the turn. For dot = 0 it is 0.707, so with tolerance 0.01 a label is set once d
  // exceeds about 0.024. The 0.999 limit keeps 1 - c away from zero.
  const double c = std::sqrt((1 + dot) / 2);
  if (Tolerance() * c / (1 - c) < d) Building()->SetValue(LabelRow, Building()->ParamMax(), kind);
}

void TKTTechCurveFormer::AddPlanPoint2(const TKTPointD3& p) {
  // Before the point is added, so the span it creates starts out as straight.
  if (PropHigh >= 0 && FCurve) SetCurrentValue(0, -1);
  TKTICurveFormer::AddPlanPoint2(p);
}

void TKTTechCurveFormer::OffsetPoint(TKTPointD3& q, double d) {
  TKTCurveEvaluator* ev = Evaluator();
  auto* source = dynamic_cast<TKTTechCurve*>(ev->Curve());
  const int32_t c = source && source->HasExactArcs() ? source->GetValue(0, ev->Param()) : -1;
  if (c < 0 || c > source->ArcHigh()) {
    TKTICurveFormer::OffsetPoint(q, d);
    return;
  }
  const TTechArc& arc = source->ArcPtr(c);
  TKTPointD3 p;
  ev->GetPoint(p);
  q = p;
  const double s = arc.Radius >= 0 ? 1 : -1;
  const TKTPointD2 radial{p.x - arc.CenterX, p.y - arc.CenterY};
  if (arc.Radius + d == 0 || (radial.x == 0 && radial.y == 0)) return;
  // Direction of travel on the circle; the offset goes to its right. At (5,0) about the origin
  // with d = 2, radius 5 gives (7,0) and radius -5 gives (3,0), matching Radius + d in both cases.
  const TKTPointD2 t = VecNormalize(TKTPointD2{-s * radial.y, s * radial.x});
  q = {p.x + d * t.y, p.y - d * t.x, p.z};
}

}  // namespace kv
