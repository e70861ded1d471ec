// Pieces of technology curves appended by the technology former with their rows and exact
// arcs: the arc records mapped into the own table, arc runs split where they pass the far side
// of their circle, and the parameter where a run meets its circle.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "geometry/curves/tech_curve_former.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

int32_t PieceTrunc(double x) { return static_cast<int32_t>(x); }

// Coordinate rows keep a float's bits in the integer value of an entry; copying the bytes reads it
// back without a numeric conversion.
double PieceFromBits(int32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The axis of an arc when one of its components is 1 within 1e-10: 0, 1 or 2; -1 otherwise.
int32_t UnitAxisOf(const TTechArc& arc) {
  // Only a component of +1 counts, so an axis pointing the negative way gives -1 just as a tilted
  // one does.
  const float axis[3] = {arc.AxisX, arc.AxisY, arc.AxisZ};
  for (int32_t k = 0; k < 3; ++k)
    if (std::fabs(axis[k] - 1.0) <= 1e-10) return k;
  return -1;
}

// The coordinates of p turned so that the axis comes last.
TKTPointD3 AxisLast(const TKTPointD3& p, int32_t axis) {
  // The coordinates are turned cyclically and not swapped, which keeps the sense of rotation seen
  // along the axis.
  if (axis == 0) return {p.y, p.z, p.x};
  if (axis == 1) return {p.z, p.x, p.y};
  return p;
}

TKTPointD3 CentreOf(const TTechArc& arc) { return {arc.CenterX, arc.CenterY, arc.CenterZ}; }

bool SameArc(const TTechArc& a, const TTechArc& b) {
  return a.CenterX == b.CenterX && a.CenterY == b.CenterY && a.CenterZ == b.CenterZ && a.AxisX == b.AxisX &&
         a.AxisY == b.AxisY && a.AxisZ == b.AxisZ && a.Radius == b.Radius;
}

TKTPointD3 PointOf(TKTCurve& curve, double t) {
  TKTPointD3 p;
  curve.PointAt(p, t);
  return p;
}

}  // namespace

void TKTTechCurveFormer::AddCurvePart(TKTCurve* curve, double t1, double t2) {
  if (dynamic_cast<TKTTechCurve*>(curve))
    AppendPiece(curve, t1, t2, nullptr);
  else
    TKTICurveFormer::AddCurvePart(curve, t1, t2);
}

// Cuts the part with a temporary former that has the same settings and dimension. The result is a
// new curve that the caller has to free, as AppendPiece does with FreeMapper.
TKTTechCurve* TKTTechCurveFormer::SubCurveOf(TKTCurve* curve, double from, double to) {
  TKTTechCurveFormer part;
  part.AssignSettings(this);
  part.SetDimension(curve->Dimension());
  part.NewCurve();
  part.AppendPiece(curve, from, to, nullptr);
  return part.FinishCurve(false);
}

TKTTechCurve* TKTTechCurveFormer::SubCurve(double from, double to) {
  return FCurve ? SubCurveOf(FCurve, from, to) : nullptr;
}

// Both parameters are first clamped to the source's range; from > to afterwards asks for the part
// run backwards. Curves without technology rows go to the base former.
void TKTTechCurveFormer::AppendPiece(TKTCurve* source, double from, double to, const TPointSink& sink) {
  if (!source) return;
  auto* piece = dynamic_cast<TKTTechCurve*>(source);
  from = std::max(from, source->ParamMin());
  to = std::min(to, source->ParamMax());
  if (from > to) {
    if (!piece) {
      TKTICurveFormer::AddCurvePart(source, from, to);
      return;
    }
    // The swapped arguments make SubCurveOf cut forwards, so the nested call does not come back to
    // this branch; the part is then reversed, appended and freed.
    TKTTechCurve* part = (from == source->ParamMax() && to == source->ParamMin()) ? new TKTTechCurve(source)
                                                                                 : SubCurveOf(source, to, from);
    if (!part) return;
    part->Reverse();
    AddCurvePart(part, part->ParamMin(), part->ParamMax());
    FreeMapper(part);
    return;
  }
  if (!piece) {
    TKTICurveFormer::AddCurvePart(source, from, to);
    return;
  }
  if (!FCurve) NewCurve();
  TKTTechCurve& own = *Building();
  if (own.SpanCount() < 0) AddPoint(PointOf(*piece, from));
  const int32_t rows = std::min({own.PropHigh(), piece->PropHigh(), PropHigh});
  const TPropsRow* ownArcs = own.Row(0);
  // The last arc entry present before the append. The new piece may lengthen its run, so splitting
  // starts again from it and not from the entry after.
  const int32_t r0 = ownArcs ? std::max(ownArcs->High, 0) : 0;
  // cursor[i]: the last entry of the piece's row i carried over so far.
  std::vector<int32_t> cursor(static_cast<size_t>(std::max(rows + 1, 0)), -1);
  // Carries over what is in force at from: coordinate rows take the value read there, range rows
  // the entry that covers it, and other rows only an entry lying exactly on it.
  for (int32_t i = 0; i <= rows; ++i) {
    const TPropsRow* row = piece->Row(i);
    if (!row || row->High < 0) continue;
    int32_t index;
    bool exact;
    TKTTechCurve::Locate(row, from, index, exact);
    cursor[i] = index;
    const TTechPropType type = own.PropType(i);
    if (type == ptCoord) {
      own.SetCoordValue(i, own.ParamMax(), piece->GetCoordValue(i, false, from));
    } else if (index >= 0 && (type == ptDiap || exact)) {
      const int32_t v = row->At(index).Value;
      SetCurrentValue(i, i == 0 ? MapArc(*piece, index) : v);
    }
  }
  // Each step ends at a source vertex or at to: from 1.3 to 3.5 visits 2, 3 and 3.5. The first and
  // the cut step go through AddPointEx, while the whole ones copy the stored vertex.
  for (int32_t k = PieceTrunc(from) + 1; from < to; ++k) {
    const double t = std::min(static_cast<double>(k), to);
    const bool first = k == PieceTrunc(from) + 1, cutShort = t < k;
    const int32_t spansBefore = own.SpanCount();
    TKTPointD3 p;
    if (cutShort)
      piece->PointAt(p, t);
    else
      piece->GetVertex(k, p);
    if (sink) {
      sink(p);
    } else if (first || cutShort) {
      AddPointEx(p, false);
    } else {
      TKTPointS3 raw;
      piece->GetVertexRaw(k, raw);
      own.SetVertexRaw(own.SpanCount() + 1, raw);
    }
    const bool grown = own.SpanCount() > spansBefore;
    // Turns a source parameter into one of the own curve. A whole span keeps its fraction: 2.25 on
    // the step to vertex 3, with start 7, becomes 7.25. A partial span has another length, so the
    // source point is projected on the new span and clamped to it; a span without length gives its
    // end.
    auto mapped = [&](double param) {
      if (!grown) return own.ParamMax();  // the step added no vertex: its entries sit at the end
      const double start = own.SpanCount() - 1;
      if (!(first || cutShort)) return start + (param - (t - 1));
      TKTPointD3 a, b;
      own.GetVertex(own.SpanCount() - 1, a);
      own.GetVertex(own.SpanCount(), b);
      const TKTPointD3 d = VecSub(b, a), q = VecSub(PointOf(*piece, param), a);
      const double dd = Dot(d, d);
      return start + (dd > 0 ? std::clamp(Dot(q, d) / dd, 0.0, 1.0) : 1.0);
    };
    for (int32_t i = 0; i <= rows; ++i) {
      const TPropsRow* row = piece->Row(i);
      if (!row) continue;
      // The cursors only move forward, so an entry on a vertex is carried by the step that ends
      // there and not again by the next.
      while (cursor[i] < row->High && row->At(cursor[i] + 1).Param <= t) {
        const int32_t e = ++cursor[i];
        const TPropEntry& entry = row->At(e);
        if (own.PropType(i) == ptCoord)
          own.SetCoordValue(i, mapped(entry.Param), PieceFromBits(entry.Value));
        else
          own.SetValue(i, mapped(entry.Param), i == 0 ? MapArc(*piece, e) : entry.Value);
      }
    }
    if (t >= to) break;
  }
  // Closes the rows at the new end. Coordinate rows get a final value read at to; range entries
  // that start exactly at the end cover nothing and are dropped, though the first entry is kept.
  for (int32_t i = 0; i <= rows; ++i) {
    TPropsRow* row = own.Row(i);
    if (!row || row->High < 0) continue;
    if (own.PropType(i) == ptCoord && piece->Row(i) && piece->Row(i)->High >= 0) {
      own.SetCoordValue(i, own.ParamMax(), piece->GetCoordValue(i, true, to));
    } else if (own.PropType(i) == ptDiap) {
      while (row->High >= 1 && row->At(row->High).Param == own.ParamMax()) row->DeleteEntry(row->High);
    }
  }
  SplitArcRuns(r0);
}

// Gives the index in the own table for a source entry, or -1 for no arc or, in a 2D former, a
// tilted one. The last own record is reused when it is the same circle and the run is flat, so
// joined pieces of one arc share it; a change of height along the axis brings a new record.
int32_t TKTTechCurveFormer::MapArc(TKTTechCurve& piece, int32_t entry) {
  const TPropsRow* row = piece.Row(0);
  const int32_t v = row->At(entry).Value;
  if (v < 0 || v > piece.ArcHigh()) return -1;
  const TTechArc arc = piece.ArcPtr(v);
  if (FDim == 2 && (std::fabs(arc.AxisX) >= 1e-8 || std::fabs(arc.AxisY) >= 1e-8)) return -1;
  TKTTechCurve& own = *Building();
  const int32_t axis = UnitAxisOf(arc);
  if (own.ArcHigh() >= 0 && axis >= 0 && own.SpanCount() >= 1 && SameArc(own.ArcPtr(own.ArcHigh()), arc)) {
    TKTPointD3 lastButOne;
    own.GetVertex(own.SpanCount() - 1, lastButOne);
    const double runEnd = entry < row->High ? row->At(entry + 1).Param : piece.ParamMax();
    const TKTPointD3 end = PointOf(piece, runEnd), centre = CentreOf(arc);
    const auto height = [&](const TKTPointD3& p) { return static_cast<float>(AxisLast(p, axis).z); };
    if (height(lastButOne) == height(end) && height(end) == height(centre)) return own.ArcHigh();
  }
  const int32_t index = own.ArcHigh() + 1;
  own.ArcPtr(index) = arc;
  return index;
}

void TKTTechCurveFormer::SplitArcRuns(int32_t from) {
  TKTTechCurve& own = *Building();
  TPropsRow* row = own.Row(0);
  if (!row) return;
  for (int32_t k = std::max(from, 0); k <= row->High; ++k) {
    const int32_t a = row->At(k).Value;
    if (a < 0 || a > own.ArcHigh()) continue;
    const TTechArc arc = own.ArcPtr(a);
    const int32_t axis = UnitAxisOf(arc);
    const double t0 = row->At(k).Param;
    const double t1 = k < row->High ? row->At(k + 1).Param : own.ParamMax();
    const TKTPointD3 p0 = PointOf(own, t0), p1 = PointOf(own, t1);
    if (axis < 0 || arc.Radius == 0 || PointsCoincide3D(p0, p1, 0)) continue;
    const TKTPointD3 q0 = AxisLast(p0, axis), q1 = AxisLast(p1, axis), c = AxisLast(CentreOf(arc), axis);
    if (q0.z != q1.z) continue;
    // Needs a vertex strictly inside the run: from 2 to 7 it takes 5, while from 2 to 3 it rounds
    // to 3 and the run is left whole.
    const int32_t m = static_cast<int32_t>(std::lround((t0 + t1) / 2));
    if (!(m > t0 && m < t1)) continue;
    const TKTPointD3 qm = AxisLast(PointOf(own, m), axis);
    const TKTPointD2 d0{q0.x - c.x, q0.y - c.y}, d1{q1.x - c.x, q1.y - c.y}, dm{qm.x - c.x, qm.y - c.y};
    // A negative radius runs clockwise, so the ends change places to measure the angle in the same
    // sense.
    const bool inside = arc.Radius > 0 ? IsInsideAngle(d0, d1, dm) : IsInsideAngle(d1, d0, dm);
    if (inside) continue;
    // The run passes the far side of its circle: a second record of the same circle from the
    // vertex nearest the middle of the run on.
    for (int32_t i = own.ArcHigh(); i > a; --i) own.ArcPtr(i + 1) = own.ArcPtr(i);
    // The records above a have just moved up by one, so the later entries below must be raised to
    // match. An entry that shared a then names the equal second record.
    own.ArcPtr(a + 1) = arc;
    double split = m;
    if (!FindCircleMeet(own, split, arc, t0, t1, 0.001 * std::fabs(arc.Radius)) || !(split > t0 && split < t1))
      split = m;
    for (int32_t e = k + 1; e <= row->High; ++e)
      if (row->At(e).Value >= 0) ++row->At(e).Value;
    // The split lies strictly between t0 and t1, which keeps the row ascending. The loop visits
    // the new entry next, so the second half is tested as well.
    row->InsertEntry(k + 1, TPropEntry{split, a + 1, 0});
  }
}

// Takes t as the place to search from and returns the meeting parameter in it. After a failed
// search t holds its clamped value, so the caller has to put its own fallback back.
bool TKTTechCurveFormer::FindCircleMeet(TKTCurve& curve, double& t, const TTechArc& arc, double from, double to,
                                        double tol) {
  const int32_t axis = UnitAxisOf(arc);
  if (from > to || axis < 0) return false;
  t = std::clamp(t, from, to);
  const TKTPointD3 c = AxisLast(CentreOf(arc), axis);
  const double radius = std::fabs(arc.Radius);
  auto plan = [&](double param) {
    const TKTPointD3 q = AxisLast(PointOf(curve, param), axis);
    return TKTPointD2{q.x - c.x, q.y - c.y};
  };
  auto onCircle = [&](const TKTPointD2& v) { return std::fabs(std::hypot(v.x, v.y) - radius) <= tol; };
  if (onCircle(plan(t))) return true;
  // The foot of the perpendicular from the centre on the span [j, j + 1], as a parameter
  // between lo and hi, when the span's line passes within tol of the circle there.
  auto footOn = [&](int32_t j, double lo, double hi, double& found) {
    const TKTPointD2 a = plan(j), b = plan(j + 1), d = VecSub(b, a);
    const double dd = Dot(d, d);
    if (dd == 0) return false;
    // Points are relative to the centre: from (-1, 5) to (3, 5), f is 4 / 16 = 0.25 and the foot
    // is (0, 5), which lies on a circle of radius 5.
    const double f = -Dot(a, d) / dd;
    const double param = j + f;
    if (!(f > 0 && f < 1) || param < lo || param > hi) return false;
    if (!onCircle({a.x + f * d.x, a.y + f * d.y})) return false;
    found = param;
    return true;
  };
  double back = 0, ahead = 0;
  bool foundBack = false, foundAhead = false;
  // From a whole t the search starts with the span before it, 4 giving span 3, and from 4.3 with
  // span 4 itself. The first hit ends the loop, so it is the nearest on this side.
  for (int32_t j = t == std::floor(t) ? PieceTrunc(t) - 1 : PieceTrunc(t); j >= PieceTrunc(from) && !foundBack; --j) {
    if (footOn(j, from, t, back))
      foundBack = true;
    else if (j >= from && onCircle(plan(j)))
      back = j, foundBack = true;
  }
  for (int32_t j = PieceTrunc(t); j < to && !foundAhead; ++j) {
    if (footOn(j, t, to, ahead))
      foundAhead = true;
    else if (j + 1 <= to && onCircle(plan(j + 1)))
      ahead = j + 1, foundAhead = true;
  }
  if (!foundBack && !foundAhead) return false;
  // With a meeting on both sides, the one closer along the curve wins, and a tie goes to the
  // earlier one.
  if (foundBack && foundAhead)
    t = curve.LengthBetween(back, t) <= curve.LengthBetween(t, ahead) ? back : ahead;
  else
    t = foundBack ? back : ahead;
  return true;
}

}  // namespace kv
