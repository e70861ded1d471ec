/*
 * Builds polylines point by point and derives new ones from existing curves: parts, ramps,
 * simplified outlines, filtered rings. Points end up in AddPointEx, which rounds them to single
 * precision, drops repeats and merges straight runs when FMergeCollinear is set. FCurve is the
 * curve under construction; Finish detaches it and hands it to the caller, while curves still held
 * or stacked are freed by the destructor. The operations that start with NewCurve use the same
 * FCurve, so unfinished work has to be put aside with PushCurve first.
 */
#include "geometry/curves/icurve_former.h"

#include <cmath>
#include <stdexcept>
#include <typeinfo>

#include "geometry/curves/icrv_evaluator.h"
#include "geometry/curves/icurve_intersector.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/polyline_geometry.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

int32_t FormerTrunc(double t) { return static_cast<int32_t>(t); }

// Null fails the cast as well, so it throws like a curve of another class.
TKTIntCurve& AsPolyline(TKTCurve* curve) {
  auto* polyline = dynamic_cast<TKTIntCurve*>(curve);
  if (!polyline) throw std::runtime_error(polyline_text::kFormerExpectsPolyline);
  return *polyline;
}

bool SameStored(const TKTPointD3& a, const TKTPointD3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Scales with the largest coordinate, as the spacing of single-precision values does: a curve
// reaching to 1000 gets ten times the tolerance of one reaching to 100.
double FilterTolerance(TKTCurve& curve) { return KtEps6 * curve.BoundingBox().MaxAbsCoord(); }

}  // namespace

TKTICurveFormer::TKTICurveFormer() {
  TKTCommonDefs defs;
  GetCommonDefs(defs);
  FTolerance = defs.settings[1] != 0 ? 0.01 : 0.1;
}

TKTICurveFormer::~TKTICurveFormer() {
  if (FCurve) FreeMapper(FCurve);
  for (TKTIntCurve* c : FCurveStack)
    if (c) FreeMapper(c);
  if (FEvaluator) FreeMapper(FEvaluator);
}

const TKTCurveClass& TKTICurveFormer::CurveClass() { return CurveClassOf<TKTIntCurve>(); }
TKTCurve* TKTICurveFormer::Curve() { return FCurve; }

void TKTICurveFormer::SetCurve(TKTCurve* curve) {
  // The reference cast throws std::bad_cast for a curve that is not a polyline. The former owns
  // what it holds, so its destructor frees this curve too.
  FCurve = curve ? &dynamic_cast<TKTIntCurve&>(*curve) : nullptr;
}

TKTIntCurve& TKTICurveFormer::Building() {
  if (!FCurve) NewCurve();
  return *FCurve;
}

// Reads FCurve without a check, so a curve must be under construction.
void TKTICurveFormer::EndPoint(int32_t order, TKTPointD3& p) {
  if (order == 0)
    FCurve->PointAt(p, FCurve->SpanCount());
  else
    FCurve->DerivativeN(order, true, p, FCurve->SpanCount());
}

TKTCurveEvaluator* TKTICurveFormer::Evaluator() {
  // Made on first use and shared by later calls, so each user must set its curve and position
  // again.
  if (!FEvaluator) FEvaluator = new TKTICrvEvaluator();
  return FEvaluator;
}

TKTCurveIntersector* TKTICurveFormer::CreateIntersector() { return new TKTICurveIntersector(); }

void TKTICurveFormer::AssignSettings(TKTCurveFormer* other) {
  TKTCurveFormer::AssignSettings(other);
  if (auto* polyline = dynamic_cast<TKTICurveFormer*>(other)) {
    FReserve = polyline->FReserve;
    FOption2 = polyline->FOption2;
  }
}

void TKTICurveFormer::NewCurve() { FCurve = new TKTIntCurve(FDim); }

void TKTICurveFormer::PushCurve() {
  FCurveStack.push_back(FCurve);
  FCurve = nullptr;
}

// Hands the current curve to the caller, who then owns it, and goes on with the last one pushed.
// With an empty stack no curve is left under construction.
TKTCurve* TKTICurveFormer::PopCurve() {
  TKTIntCurve* left = FCurve;
  FCurve = nullptr;
  if (!FCurveStack.empty()) {
    FCurve = FCurveStack.back();
    FCurveStack.pop_back();
  }
  return left;
}

void TKTICurveFormer::UseCurve(TKTCurve* curve) {
  if (!curve) {
    NewCurve();
    return;
  }
  // The given curve itself is continued, not a copy: later points are added to it.
  FCurve = &AsPolyline(curve);
}

bool TKTICurveFormer::StraightRun(const TKTPointD3& m, const TKTPointD3& l, const TKTPointD3& p) {
  // The cross product is compared with exactly zero, so a run that bends ever so slightly is not
  // straight.
  if ((l.x - m.x) * (p.y - l.y) - (l.y - m.y) * (p.x - l.x) != 0) return false;
  if (FCurve->Dimension() >= 3 &&
      ((l.x - m.x) * (p.z - l.z) - (l.z - m.z) * (p.x - l.x) != 0 ||
       (l.y - m.y) * (p.z - l.z) - (l.z - m.z) * (p.y - l.y) != 0))
    return false;
  // Unless FOption2 is set, the run must also go on forwards. From (0, 0) over (2, 0) to (5, 0)
  // the dot product is 6 and it is straight; to (1, 0) it is -2 and it is not.
  if (!FOption2) {
    double dot = (p.x - l.x) * (l.x - m.x) + (p.y - l.y) * (l.y - m.y);
    if (FCurve->Dimension() >= 3) dot += (p.z - l.z) * (l.z - m.z);
    if (!(dot > 0)) return false;
  }
  return true;
}

void TKTICurveFormer::AddPointEx(const TKTPointD3& point, bool force) {
  TKTIntCurve& curve = Building();
  TKTPointD3 p;
  // Rounded before any comparison, because the vertices read back below were rounded the same way;
  // otherwise a repeated point could look new.
  PointD3ToSinglePrecision(point, p);
  if (curve.Dimension() < 3) p.z = 0;
  const int32_t n = curve.SpanCount();
  if (n < 0) {
    curve.SetVertex(0, p);
    return;
  }
  TKTPointD3 l, m;
  curve.GetVertex(n, l);
  if (SameStored(p, l)) return;
  if (n == 0) {
    curve.SetVertex(1, p);
    return;
  }
  curve.GetVertex(n - 1, m);
  // force treats the new point as a straight continuation whatever its direction, so with merging
  // on it replaces the last vertex.
  if (!force && !StraightRun(m, l, p)) {
    curve.SetVertex(n + 1, p);
  } else if (SameStored(p, m)) {
    Event2();
    curve.SetSpanCount(n - 1);
  } else if (FMergeCollinear) {
    // Called while the old end vertex is still in place. With (0, 0) and (2, 0) stored, adding (5,
    // 0) moves the end to (5, 0) instead of adding a vertex.
    Event1(p);
    curve.SetVertex(n, p);
  } else {
    curve.SetVertex(n + 1, p);
  }
}

void TKTICurveFormer::AddCurvePart(TKTCurve* source, double t1, double t2) {
  if (!source || t1 == t2) return;
  TKTIntCurve& curve = AsPolyline(source);
  t1 = std::max(t1, curve.ParamMin());
  t2 = std::min(t2, curve.ParamMax());
  if (t1 < t2) {
    TKTPointD3 p;
    // The start of the part is added only to an empty curve. Otherwise the part continues from the
    // present end, which should already lie at t1.
    if (!FCurve || FCurve->SpanCount() < 0) {
      curve.PointAt(p, t1);
      AddPoint(p);
    }
    // Takes the whole vertices after t1 up to t2. From 1.5 to 3.25 the points are those at 1.5, 2,
    // 3 and, through the step below, 3.25.
    for (int32_t i = FormerTrunc(t1) + 1; i <= FormerTrunc(t2); ++i) {
      curve.GetVertex(i, p);
      AddPoint(p);
    }
    if (t2 != std::floor(t2)) {
      curve.PointAt(p, t2);
      AddPoint(p);
    }
    return;
  }
  // Walked backwards: the part from t2 to t1, reversed.
  TKTICurveFormer copier;
  // A separate former collects the part, so the curve under construction here is not disturbed.
  copier.SetDimension(curve.Dimension());
  copier.NewCurve();
  copier.AddCurvePart(&curve, t2, t1);
  TKTCurve* part = copier.Finish(false);
  // Nothing was left of the range within the curve, so there is nothing to add.
  if (!part) return;
  part->Reverse();
  AddCurvePart(part, part->ParamMin(), part->ParamMax());
  FreeMapper(part);
}

void TKTICurveFormer::CloseCurve(bool force) {
  if (!FCurve) return;
  TKTIntCurve& curve = *FCurve;
  const int32_t n = curve.SpanCount();
  if (n < 1) return;
  if (n == 1) {
    // One span cannot enclose anything, so only its first vertex stays.
    curve.SetSpanCount(0);
    return;
  }
  TKTPointD3 v0, v1, vn1;
  curve.GetVertex(0, v0);
  // Makes the ends exactly equal by moving the last vertex onto the first, whatever gap was there.
  curve.SetVertex(n, v0);
  curve.GetVertex(1, v1);
  curve.GetVertex(n - 1, vn1);
  const bool redundant = FMergeCollinear && (force || StraightRun(vn1, v0, v1));
  // When both neighbours of the seam are the same point, removing the seam vertex would leave no
  // proper ring.
  if (!redundant || SameStored(v1, vn1)) return;
  // A false answer from this hook keeps the seam vertex.
  if (!Event3()) return;
  // The seam vertex goes from both ends and the ring then starts at its former neighbour. The ring
  // (1, 0), (2, 0), (2, 2), (0, 2), (0, 0), (1, 0) becomes (0, 0), (2, 0), (2, 2), (0, 2), (0, 0).
  curve.SetSpanCount(n - 1);
  curve.SetVertex(0, vn1);
}

TKTCurve* TKTICurveFormer::Finish(bool closed) {
  TKTIntCurve* curve = FCurve;
  FCurve = nullptr;
  if (!curve) return nullptr;
  // A curve without a span is freed and null returned, so callers must expect null even after
  // adding points.
  if (curve->SpanCount() < 1) {
    FreeMapper(curve);
    return nullptr;
  }
  // A curve whose ends already meet passes unchanged, its seam not looked at; callers that want it
  // tidied call CloseCurve themselves first.
  if (closed && !curve->IsClosed()) {
    // Put back for a moment because AddPointEx and CloseCurve work on FCurve.
    FCurve = curve;
    TKTPointD3 v0;
    curve->GetVertex(0, v0);
    AddPointEx(v0, false);
    Event4();
    CloseCurve(false);
    FCurve = nullptr;
  }
  return curve;
}

void TKTICurveFormer::MoveTo(const TKTPointD3& p) { AddPoint({p.x, p.y, 0}); }

void TKTICurveFormer::LineTo(const TKTPointD3& p) {
  TKTIntCurve& curve = Building();
  TKTPointD3 q{static_cast<float>(p.x), static_cast<float>(p.y), 0};
  if (curve.Dimension() >= 3 && curve.SpanCount() >= 0) {
    TKTPointD3 last;
    curve.GetVertex(curve.SpanCount(), last);
    // The z of p is not used: in three dimensions the line stays at the height of the last vertex.
    q.z = last.z;
  }
  AddPoint(q);
}

void TKTICurveFormer::AddPlanPoint(const TKTPointD3& p) {
  if (Building().Dimension() < 3)
    AddPoint({p.x, p.y, 0});
  else
    AddPoint(p);
}

void TKTICurveFormer::RemoveTurns(bool left, double t1, double t2) {
  if (!FCurve || std::fabs(t2 - t1) < 2) return;
  const double lo = std::min(t1, t2), hi = std::max(t1, t2);
  // The untouched tail is counted from the curve's end, because deletions shift the indices but
  // not that distance.
  const int32_t k = static_cast<int32_t>(FCurve->ParamMax() - hi);
  // Deleting a vertex changes the turns at its neighbours, so passes repeat until one deletes
  // nothing.
  for (bool deleted = true; deleted;) {
    deleted = false;
    for (int32_t f = static_cast<int32_t>(std::lround(lo)); f + 1 < FCurve->SpanCount() - k - 1; ++f) {
      const TKTPointS2 a = FCurve->PlanVertex(f), b = FCurve->PlanVertex(f + 1), c = FCurve->PlanVertex(f + 2);
      const double cross = (static_cast<double>(a.x) - b.x) * (static_cast<double>(b.y) - c.y) -
                           (static_cast<double>(a.y) - b.y) * (static_cast<double>(b.x) - c.x);
      // A positive cross product is a left turn at b; `left` chooses which kind is removed.
      if ((cross < 0 && !left) || (cross > 0 && left)) {
        FCurve->DeleteVertex(f + 1);
        deleted = true;
      }
    }
  }
}

void TKTICurveFormer::AddRamp(TKTCurve* curve, double t1, double t2, double slope) {
  if (!curve || t1 >= t2) return;
  TKTPointD3 prev{0, 0, 0};
  // The ramp starts at the height of the present end, and the first step is measured from there.
  if (FCurve && FCurve->SpanCount() >= 0) EndPoint(0, prev);
  for (int32_t i = FormerTrunc(t1) + 1; i <= FormerTrunc(t2) + 1; ++i) {
    TKTPointD3 p;
    // The last round adds the point at t2. If t2 is whole, that vertex has just been added, and
    // the repeat is dropped as a duplicate.
    if (i > t2)
      curve->PointAt(p, t2);
    else
      curve->GetVertex(i, p);
    // The height grows with the plan length: a step of (3, 4) is 5 long and with a slope of 0.5
    // rises 2.5.
    p.z = prev.z + std::hypot(p.x - prev.x, p.y - prev.y) * slope;
    AddPoint(p);
    prev = p;
  }
}

// Lays the profile along the path: its x steps are lengths on the path and its y steps are height
// changes, so only differences count and not the profile's own position. Returns the path
// parameter where it stopped.
double TKTICurveFormer::AddProfile(TKTCurve* path, TKTCurve* profile, double t) {
  if (!path || !profile) return 0;
  TKTCurveEvaluator* ev = Evaluator();
  ev->SetCurve(path);
  ev->SetParam(t);
  for (int32_t i = 1; i <= profile->SpanCount(); ++i) {
    TKTPointS3 a, b;
    profile->GetVertexRaw(i - 1, a);
    profile->GetVertexRaw(i, b);
    double dx = std::fabs(static_cast<double>(b.x) - a.x);
    const double dy = static_cast<double>(b.y) - a.y;
    if (dx == 0) {
      TKTPointD3 last;
      EndPoint(0, last);
      last.z += dy;
      // A vertical step has no length on the path and changes only the height. Forced, it raises
      // the last vertex in place when merging is on.
      AddPointEx(last, true);
      continue;
    }
    const double slope = dy / dx;
    while (dx > 0) {
      const double t0 = ev->Param();
      const double rest = ev->MoveForward(dx);
      const double t1 = ev->Param();
      AddRamp(path, t0, t1, slope);
      if (t1 < t0) ev->SetParam(t0);
      // A step that covers nothing (a path without length) ends the profile here.
      if (!(rest < dx)) return ev->Param();
      dx = rest;
      // The path ended before the step did, so the remainder goes on from the path's start. With 4
      // left on the path and a step of 7, the other 3 are laid from the beginning.
      if (dx > 0) ev->SetParam(path->ParamMin());
    }
  }
  return ev->Param();
}

TKTCurve* TKTICurveFormer::RebuildTransformed(TKTCurve* curve, const TMat3& m) {
  if (!curve) return nullptr;
  curve->Transform2D(m);
  const bool closed = curve->IsClosed();
  NewCurve();
  AddCurvePart(curve, curve->ParamMin(), curve->ParamMax());
  // The copied ring already ends where it starts, so Finish would leave the seam alone; this call
  // merges it.
  if (closed) CloseCurve(false);
  TKTCurve* result = Finish(closed);
  // The source is used up even when the result is null.
  FreeMapper(curve);
  return result;
}

// Takes over the source: it is returned itself when no vertex falls out, and otherwise freed. The
// curve is read as a ring, its last vertex taken as a repeat of vertex 0 and not looked at.
TKTCurve* TKTICurveFormer::FilterVertices(TKTCurve* source, TVertexFilter keep, void* data) {
  if (!source) return nullptr;
  TKTIntCurve& curve = AsPolyline(source);
  const int32_t m = curve.SpanCount();  // ring of vertices 0 .. m - 1
  if (m < 1) return source;
  auto at = [&](int32_t i) {
    // Wraps indices at both sides, negative ones included: with m = 4, -1 gives vertex 3 and 5
    // gives vertex 1.
    const TKTPointS2 v = curve.PlanVertex(((i % m) + m) % m);
    return TKTPointD2{v.x, v.y};
  };
  auto kept = [&](int32_t before, int32_t b, int32_t after) {
    return keep(data, VecSub(at(b), at(before)), VecSub(at(after), at(b)));
  };
  // Kept vertices in order; a vertex is tested again whenever its successor changes.
  std::vector<int32_t> stack{0};
  for (int32_t c = 1; c < m; ++c) {
    while (stack.size() >= 2 && !kept(stack[stack.size() - 2], stack.back(), c)) stack.pop_back();
    stack.push_back(c);
  }
  // Round the seam: the last kept vertex before vertex 0 again, and the first kept one.
  for (bool changed = true; changed && stack.size() >= 2;) {
    changed = false;
    const size_t k = stack.size();
    if (!kept(stack[k - 2], stack[k - 1], stack[0] + m)) {
      stack.pop_back();
      changed = true;
    } else if (!kept(stack[k - 1] - m, stack[0], stack[1])) {
      stack.erase(stack.begin());
      changed = true;
    }
  }
  // Fewer than two kept vertices form no ring.
  if (stack.size() < 2) {
    FreeMapper(source);
    return nullptr;
  }
  if (static_cast<int32_t>(stack.size()) == m) return source;
  NewCurve();
  TKTPointD3 p;
  for (int32_t i : stack) {
    curve.GetVertex(i, p);
    AddPoint(p);
  }
  // The stack holds each ring vertex once, so closing adds the repeated first one.
  TKTCurve* result = Finish(true);
  FreeMapper(source);
  return result;
}

TKTCurve* TKTICurveFormer::KeepLeftTurns(TKTCurve* curve) {
  if (!curve) return nullptr;
  // Passed through the object because the filter is a plain function pointer and its lambda can
  // capture nothing.
  FLeftTol = FilterTolerance(*curve);
  return FilterVertices(
      curve,
      [](void* self, const TKTPointD2& in, const TKTPointD2& out) {
        const double tol = static_cast<TKTICurveFormer*>(self)->FLeftTol;
        const bool long_ = std::fabs(in.x) >= tol || std::fabs(in.y) >= tol || std::fabs(out.x) >= tol ||
                           std::fabs(out.y) >= tol;
        // Straight vertices and right turns fall out, and so do corners whose two sides are both
        // shorter than the tolerance in x and y.
        return long_ && Cross(in, out) > 0;
      },
      this);
}

bool TKTICurveFormer::EntersCircle(TKTCurve* source, const TKTPointD2& c, double r) {
  TKTIntCurve& curve = AsPolyline(source);
  const double tol = FilterTolerance(curve);
  const int32_t n = curve.SpanCount();
  for (int32_t i = 0; i <= n; ++i) {
    const TKTPointS2 v = curve.PlanVertex(i);
    // Only a point deeper inside than the tolerance counts, so a curve that just touches the
    // circle does not enter it.
    if (r - PointDist(c, TKTPointD2{v.x, v.y}) > tol) return true;
    if (i == 0) continue;
    const TKTPointS2 u = curve.PlanVertex(i - 1);
    const TKTPointD2 a{u.x, u.y}, b{v.x, v.y};
    const TKTPointD2 d = VecSub(b, a);
    const double len2 = Dot(d, d);
    if (len2 == 0) continue;
    const double f = Dot(VecSub(c, a), d) / len2;
    // The nearest point within the span; its ends are covered by the vertex test. For a span from
    // (0, 0) to (10, 0), centre (4, 3) and radius 5, f is 0.4 and the distance 3, so the span
    // enters although neither end does.
    if (f > 0 && f < 1 && r - PointDist(c, VecAdd(a, VecScale(d, f))) > tol) return true;
  }
  return false;
}

// Replaces runs of vertices by chords from a to the farthest e whose skipped vertices all stay
// within FTolerance in plan. With a tolerance of 0.1, (0, 0), (1, 0.05), (2, 0) loses its middle
// vertex. The source is kept and the result belongs to the caller.
TKTCurve* TKTICurveFormer::Simplify(TKTCurve* source) {
  TKTIntCurve& curve = AsPolyline(source);
  const int32_t n = curve.SpanCount();
  auto plan = [&](int32_t i) {
    const TKTPointS2 v = curve.PlanVertex(i);
    return TKTPointD2{v.x, v.y};
  };
  TKTPointD3 p;
  NewCurve();
  curve.GetVertex(0, p);
  AddPoint(p);
  int32_t a = 0, e = 1;
  while (e + 1 <= n) {
    TKTPlaneLine line;
    bool fits = true;
    if (LineThrough2D(plan(a), plan(e + 1), line)) {
      for (int32_t k = a + 1; k <= e && fits; ++k) fits = std::fabs(LineValue2D(plan(k), line)) <= FTolerance;
    } else {
      // The ends of a closed curve coincide and give no chord; refusing that one keeps the whole
      // ring from shrinking to a point.
      fits = !(a == 0 && e + 1 == n);
    }
    if (fits) {
      ++e;
    } else {
      curve.GetVertex(e, p);
      AddPoint(p);
      // The next chord starts at the vertex just kept, its first span accepted without a test.
      a = e;
      e = a + 1;
    }
  }
  curve.GetVertex(n, p);
  AddPoint(p);
  return Finish(curve.IsClosed());
}

TKTCurve* TKTICurveFormer::Orient(TKTCurve* curve) {
  if (curve && !curve->Direction()) {
    curve->Reverse();
    curve->Reverse();
  }
  return nullptr;
}

TKTCurve* TKTICurveFormer::BoundaryOf(TKTCurve* curve) {
  if (!curve || curve->SpanCount() < 1) return nullptr;
  // Simplify gives null when too little is left, and the bounding rectangle then stands in.
  if (TKTCurve* simple = Simplify(curve)) return simple;
  const TKTBox& box = curve->BoundingBox();
  TKTCurve* rect = Rectangle(box.Min[0], box.Min[1], box.Max[0], box.Max[1]);
  // The rectangle is built counter-clockwise, so it is turned round when the curve's direction is
  // false.
  if (rect && !curve->Direction()) rect->Reverse();
  return rect;
}

TKTCurve* TKTICurveFormer::Rectangle(double x1, double y1, double x2, double y2) {
  NewCurve();
  MoveTo({x1, y1, 0});
  LineTo({x2, y1, 0});
  LineTo({x2, y2, 0});
  LineTo({x1, y2, 0});
  return Finish(true);
}

TKTCurve* TKTICurveFormer::RestartAt(TKTCurve* curve, double t) {
  // At or beyond either end there is nothing to move, and the curve itself comes back; otherwise
  // it is freed and a new one returned.
  if (!curve || t <= 0 || t >= curve->SpanCount()) return curve;
  NewCurve();
  AddCurvePart(curve, t, curve->SpanCount());
  // The head follows the tail without its own start point, which on a closed curve is the tail's
  // end. With four spans and t = 1.5 the order is 1.5, 2, 3, 4, 1, 1.5.
  AddCurvePart(curve, curve->ParamMin(), t);
  CloseCurve(false);
  FreeMapper(curve);
  return Finish(true);
}

}  // namespace kv
