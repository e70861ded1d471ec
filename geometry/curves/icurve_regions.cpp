// The point, distance and region questions of TKTICurveIntersector on closed polylines.
#include <cmath>
#include <stdexcept>

#include "core/kt_box.h"
#include "geometry/curves/icurve_intersector.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/polyline_geometry.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/root_finding.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

int RegionSign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// The stored single-precision coordinates widen to double exactly, so equal vertices stay equal.
TKTPointD2 RegionPlan(TKTIntCurve& curve, int32_t i) {
  const TKTPointS2 v = curve.PlanVertex(i);
  return {v.x, v.y};
}

// Restores the record count of an intersector however the block ends.
class TCountGuard {
 public:
  explicit TCountGuard(TKTBaseCurveIntersector& owner) : owner_(owner), saved_(owner.Count()) {}
  // Setting the count back drops the scratch records a query appended. It also runs when an
  // exception leaves the block, so the records of earlier runs stay numbered 1 to saved_.
  ~TCountGuard() { owner_.SetCount(saved_); }
  int32_t Saved() const { return saved_; }

 private:
  TKTBaseCurveIntersector& owner_;
  int32_t saved_;
};

}  // namespace

// Follows the direction from the point to vertex after vertex and sums its turning: 1 for a point
// the curve goes round once, -1 for one outside, 0 for one exactly on the curve. No tolerance is
// applied. A null, foreign or empty curve gives -1, the same as an outside point.
int32_t TKTICurveIntersector::PointInCurve(TKTCurve* curve, double x, double y) {
  auto* pc = dynamic_cast<TKTIntCurve*>(curve);
  if (!pc || pc->SpanCount() < 1) return -1;
  const TKTBox& box = pc->BoundingBox();
  if (x < box.Min[0] || x > box.Max[0] || y < box.Min[1] || y > box.Max[1]) return -1;
  const int32_t n = pc->SpanCount();
  const TKTPointD2 p{x, y};
  auto direction = [&](int32_t i, TKTPointD2& u) {
    const TKTPointD2 d = VecSub(RegionPlan(*pc, i), p);
    const double len = std::hypot(d.x, d.y);
    if (len == 0) return false;
    u = {d.x / len, d.y / len};
    return true;
  };
  TKTPointD2 u;
  // Vertex n of a closed curve repeats vertex 0, so starting here makes the step to vertex 1 the
  // first span. Starting at vertex 1 would leave that span's turn out of the sum.
  if (!direction(n, u)) return 0;
  int32_t k = 1;
  double c = 1, s = 0;
  for (int32_t i = 1; i <= n; ++i) {
    TKTPointD2 w;
    if (!direction(i, w)) return 0;
    // Opposite directions to the two ends put the point on the span between them. For p (1, 0) and
    // a span from (0, 0) to (3, 0) they are (-1, 0) and (1, 0): cross 0, dot -1. Equal directions
    // mean p is on the span's extension and pass as a zero turn.
    if (Cross(u, w) == 0 && Dot(u, w) <= 0) return 0;
    TurningStep(u, w, k, c, s);
    u = w;
  }
  if (s >= 0) --k;
  return std::abs(k / 2) == 1 ? 1 : -1;
}

// Signed distance to a closed curve, positive on its left, with t set to the parameter of the
// place found. Candidates are the foot of the perpendicular on a span and the vertices whose two
// spans both miss the foot.
double TKTICurveIntersector::DistToCrvPoint(TKTCurve* curve, double& t, float x, float y) {
  if (FReversalSide == 0) return DistToCrvPointNearest(curve, t, x, y);
  auto* pc = dynamic_cast<TKTIntCurve*>(curve);
  if (!pc || !pc->IsClosed() || pc->SpanCount() < 1) throw std::runtime_error(polyline_text::kDistClosedOnly);
  FDistEval->SetCurve(pc);
  std::vector<TSpan> spans;
  CollectSpans(*pc, spans);
  if (spans.empty()) throw std::runtime_error(polyline_text::kDegeneratesToPoint);
  const TKTPointD2 p{x, y};
  double best = KtBig;
  t = 0;
  const TSpan& lastSpan = spans.back();
  // Seeded from the last span, so that the first span's start is judged as the corner between the
  // last span and the first.
  double prevM = Dot(VecSub(p, lastSpan.end), VecSub(lastSpan.end, lastSpan.start));
  const TKTLineRecord* prevLine = &lastSpan.line;
  for (const TSpan& span : spans) {
    const TKTPointD2 d = VecSub(span.end, span.start);
    const double o = Dot(VecSub(p, span.start), d);
    const double m = Dot(VecSub(p, span.end), d);
    bool found = false;
    double dist = 0, param = 0;
    if (o >= 0 && m <= 0) {
      dist = static_cast<double>(RecordValue(span.line, p)) / std::hypot(d.x, d.y);
      // o - m is the squared span length. For a span from (0, 0) to (4, 0) and p (1, 2), o is 4
      // and m is -12, so the fraction is 4 / 16 = 0.25. The span's own index is used because spans
      // without plan length are not in the list.
      param = (span.index - 1) + o / (o - m);
      found = true;
    } else if (prevM > 0 && o < 0) {
      // The point is past the end of the span before and short of the start of this one, so the
      // shared vertex is nearest. Neither span line alone settles the side there; the corner does.
      dist = PointDist(p, span.start) * SideAtCorner(*prevLine, span.line, p);
      param = span.index - 1;
      found = true;
    }
    if (found) {
      const double a = std::fabs(dist), b = std::fabs(best);
      // At equal magnitude the sign that agrees with FReversalSide wins: with best 2, dist -2 and
      // FReversalSide -1 the result becomes -2. An equal distance of the same sign also replaces,
      // so t is that of the later place.
      if (a < b || (a == b && (dist == best || RegionSign(dist) == RegionSign(FReversalSide)))) {
        best = dist;
        t = param;
      }
      if (dist == 0) break;
    }
    prevM = m;
    prevLine = &span.line;
  }
  return best;
}

double TKTICurveIntersector::DistToCrvPointNearest(TKTCurve* curve, double& t, float x, float y) {
  auto* pc = dynamic_cast<TKTIntCurve*>(curve);
  if (!pc || !pc->IsClosed() || pc->SpanCount() < 1) throw std::runtime_error(polyline_text::kDistClosedOnlyNearest);
  const TKTPointD2 p{x, y};
  const int32_t n = pc->SpanCount();
  t = pc->NearestParam(p, pc->ParamMin(), pc->ParamMax());
  const auto i = static_cast<int32_t>(t);
  if (t != i) {
    TKTLineRecord line;
    const TKTPointD2 a = RegionPlan(*pc, i), b = RegionPlan(*pc, i + 1);
    MakeLineRecord(a, b, line);
    return static_cast<double>(RecordValue(line, p)) / PointDist(a, b);
  }
  // The closing vertex is treated as vertex 0, so that a span follows it; the span before vertex 0
  // is then the last one, from n - 1.
  const int32_t v = i >= n ? 0 : i;
  const TKTPointD2 at = RegionPlan(*pc, v);
  const double dist = PointDist(p, at);
  TKTLineRecord in, out;
  MakeLineRecord(RegionPlan(*pc, v == 0 ? n - 1 : v - 1), at, in);
  MakeLineRecord(at, RegionPlan(*pc, v + 1), out);
  return SideAtCorner(in, out, p) < 0 ? -dist : dist;
}

// Takes the vertices of each curve against the other, because the shortest distance between
// polylines that do not cross is reached at a vertex of one of them. Both curves must be closed,
// or DistToCrvPoint throws.
double TKTICurveIntersector::CurvesDistance(TKTCurve* a, TKTCurve* b) {
  auto minimum = [&](TKTCurve* of, TKTCurve* against, double& result) {
    double best = KtBig, t;
    int first = 0;
    for (int32_t i = 0; i < of->SpanCount(); ++i) {
      TKTPointS3 v;
      of->GetVertexRaw(i, v);
      const double d = DistToCrvPoint(against, t, v.x, v.y);
      if (i == 0) first = RegionSign(d);
      // Vertices on different sides, or one on the curve among others off it, end the search, and
      // the result is 0.
      if (RegionSign(d) != first) return false;
      if (std::fabs(d) < std::fabs(best)) best = d;
    }
    result = best;
    return true;
  };
  double ofB, ofA;
  if (!minimum(b, a, ofB) || !minimum(a, b, ofA)) return 0;
  const double magnitude = std::min(std::fabs(ofB), std::fabs(ofA));
  // The sign is that of b's vertices against a, the size the smaller of the two: -3 and 2 give -2.
  return ofB < 0 ? -magnitude : magnitude;
}

// Record numbers start at 1 and Count_ is included. Callers pass the first number after their
// saved count, so earlier records are not moved.
void TKTICurveIntersector::SortNewRecords(int32_t from, bool byX) {
  if (byX)
    QuickSort(
        from, Count_, [](void* self, int32_t i, int32_t j) { static_cast<TKTICurveIntersector*>(self)->Swap(i, j); },
        this,
        [](void* self, int32_t i, int32_t j) {
          auto* me = static_cast<TKTICurveIntersector*>(self);
          return me->Item(i)->x < me->Item(j)->x;
        },
        this);
  else
    QuickSort(
        from, Count_, [](void* self, int32_t i, int32_t j) { static_cast<TKTICurveIntersector*>(self)->Swap(i, j); },
        this,
        [](void* self, int32_t i, int32_t j) {
          auto* me = static_cast<TKTICurveIntersector*>(self);
          return me->Item(i)->y < me->Item(j)->y;
        },
        this);
}

// Cuts the curve through the middle of its box, across the shorter extent, and places p between
// the first two crossings in ascending order. The crossings are scratch records that the guard
// removes.
void TKTICurveIntersector::InteriorPointNear(TKTCurve* curve, TKTPointD2& p, double margin) {
  const TKTBox& box = curve->BoundingBox();
  const TCountGuard guard(*this);
  const bool horizontal = box.Max[1] - box.Min[1] >= box.Max[0] - box.Min[0];
  if (horizontal) {
    p.y = (box.Min[1] + box.Max[1]) / 2;
    IntersectLine(curve, 0, 1, -p.y);
  } else {
    p.x = (box.Min[0] + box.Max[0]) / 2;
    IntersectLine(curve, 1, 0, -p.x);
  }
  if (Count_ - guard.Saved() < 2) throw std::runtime_error(polyline_text::kTooFewCrossings);
  SortNewRecords(guard.Saved() + 1, horizontal);
  const TKTIntersection& first = *Item(guard.Saved() + 1);
  const TKTIntersection& second = *Item(guard.Saved() + 2);
  const double h = horizontal ? first.x : first.y;
  const double l = horizontal ? second.x : second.y;
  // After sorting h is not above l, so p ends up margin short of the second crossing. Crossings at
  // 2 and 10 with margin 1 give 9; with margin 5 the gap is too narrow and the middle, 6, is
  // taken.
  const double other = 2 * margin >= std::fabs(h - l) ? (h + l) / 2 : (h > l ? h - margin : l - margin);
  (horizontal ? p.x : p.y) = other;
}

void TKTICurveIntersector::InteriorPoint(TKTCurve* curve, TKTPointD2& p) {
  if (!curve || !curve->IsClosed()) throw std::runtime_error(polyline_text::kUncorrectCurve);
  const TKTBox& box = curve->BoundingBox();
  const TCountGuard guard(*this);
  p.y = (box.Min[1] + box.Max[1]) / 2;
  IntersectLine(curve, 0, 1, -p.y);
  const int32_t found = Count_ - guard.Saved();
  // A line enters and leaves a closed curve in turn, so only an even count makes the stretch
  // between the first two crossings an inner one.
  if (found == 0 || found % 2 != 0) throw std::runtime_error(polyline_text::kStrangeCurve);
  SortNewRecords(guard.Saved() + 1, true);
  p.x = (Item(guard.Saved() + 1)->x + Item(guard.Saved() + 2)->x) / 2;
}

// Whether b lies inside a: 1 or -1. The vertices of b are tried first, and the first one off a
// decides, which presumes curves that do not cross. When all lie on a, the contact sides decide,
// and after them a point taken inside b.
int32_t TKTICurveIntersector::CurveInside(TKTCurve* a, TKTCurve* b) {
  if (BoxRelation(a->BoundingBox(), b->BoundingBox()) == -1) return -1;
  const TCountGuard guard(*this);
  auto inside = [&]() {
    if (std::fabs(a->SignedArea()) < std::fabs(b->SignedArea()))
      throw std::runtime_error(polyline_text::kSmallerContainsLarger);
    return 1;
  };
  if (FReversalSide != 0) {
    int32_t code = 0;
    const bool quick = FQuick;
    // Quick mode ends the run at its first finding. An exception counts as no finding and leaves
    // the question to the vertex test below; the caller's FQuick is put back in both cases.
    FQuick = true;
    try {
      code = IntersectCurves(a, b);
    } catch (const std::exception&) {
      code = 0;
    }
    FQuick = quick;
    if (code != 0) {
      int32_t result;
      if (code == 1) {
        result = 1;
      } else if (code == 2 || code == 4) {
        result = -1;
      } else {
        if (a->Direction() == b->Direction()) throw std::runtime_error(polyline_text::kCoincidentCurvesInRegion);
        result = a->Direction() ? 1 : -1;
      }
      // The codes speak of the sides of a, and its direction tells which side is the interior. For
      // coinciding curves the two choices cancel: a true direction gives 1, a false one -(-1) = 1.
      return a->Direction() ? result : -result;
    }
  }
  for (int32_t i = 0; i <= b->SpanCount(); ++i) {
    TKTPointD3 v;
    b->GetVertex(i, v);
    const int32_t r = PointInCurve(a, v.x, v.y);
    if (r < 0) return r;
    if (r > 0) return inside();
  }
  const int32_t code = IntersectCurves(a, b);
  SetCount(guard.Saved());
  if (code == 1) return a->Direction() ? inside() : -1;
  if (code == 2 || code == 4) return a->Direction() ? -1 : inside();
  TKTPointD2 p;
  // The margin grows with the coordinates, so that the step off the boundary is not lost in
  // rounding.
  InteriorPointNear(b, p, KtEps6 * b->BoundingBox().MaxAbsCoord());
  const int32_t r = PointInCurve(a, p.x, p.y);
  if (r == 0) return -1;
  return r > 0 ? inside() : r;
}

// Reports the vertices where the curve turns back across dir, found by a sign change of the cross
// product of dir with successive spans. With dir (1, 0) that is the sign of dy, so spans (1, 1)
// and (1, -1) meet in a top.
void TKTICurveIntersector::FindExtrem(TKTCurve* curve, const TKTPointD2& dir, double t1, double t2) {
  if (!curve || curve->SpanCount() < 1 || (dir.x == 0 && dir.y == 0) || t1 > t2) return;
  auto* pc = dynamic_cast<TKTIntCurve*>(curve);
  if (!pc) throw std::runtime_error(polyline_text::kExtremNotIntCurve);
  const int32_t n = pc->SpanCount();
  auto sideOf = [&](const TKTPointD3& v) { return RegionSign(Cross(dir, TKTPointD2{v.x, v.y})); };
  const bool whole = pc->IsClosed() && t1 <= pc->ParamMin() && t2 >= pc->ParamMax();
  int remembered = 0;
  TKTPointD3 d;
  if (whole) {
    // Walks back to the last span not parallel to dir, so that an extreme at the closing vertex or
    // on a flat stretch there has a side to compare with.
    for (int32_t k = n; k >= 1 && remembered == 0; --k) {
      pc->Derivative(true, d, k - 1);
      remembered = sideOf(d);
    }
  }
  const int32_t first = static_cast<int32_t>(t1) + 1;
  const int32_t last = std::min(n, static_cast<int32_t>(std::ceil(t2)));
  int32_t added = 0;
  auto record = [&](int32_t vertex) {
    TKTIntersection r;
    TKTPointD3 p;
    pc->GetVertex(vertex, p);
    r.x = p.x;
    r.y = p.y;
    r.source = reinterpret_cast<intptr_t>(curve);
    r.param1 = vertex;
    r.kind = remembered >= 0 ? 1 : 2;
    if (Handler.Proc)
      Handler.Proc(Handler.Data, r);
    else
      Add(r);
    ++added;
  };
  for (int32_t i = std::max(first, 1); i <= last; ++i) {
    pc->Derivative(true, d, i - 1);
    const int r = sideOf(d);
    pc->Derivative(true, d, i);
    const int s = sideOf(d);
    if (r * s < 0)
      record(i);
    else if (r == 0 && s != 0 && s == -remembered)
      record(i - 1);
    if (s != 0)
      remembered = s;
    else if (r != 0)
      remembered = r;
  }
  // Round a closed curve the side must return to where it began, so the changes come in pairs.
  if (whole && added % 2 != 0) throw std::runtime_error(polyline_text::kOddExtrems);
}

// Tries each span against all the others and returns the curve index of the first that makes no
// contact. Without spans the answer is -1, with a single one 0.
int32_t TKTICurveIntersector::FindCleanStart(TKTCurve* curve) {
  auto* pc = dynamic_cast<TKTIntCurve*>(curve);
  if (!pc) return 0;
  if (pc->SpanCount() < 2) return pc->SpanCount() - 1;
  std::vector<TSpan> spans;
  CollectSpans(*pc, spans);
  const int32_t count = static_cast<int32_t>(spans.size());
  for (int32_t s = 0; s < count; ++s) {
    ResetCounters();
    const int32_t saved = Count_;
    const int32_t reported = reported_;
    for (int32_t k = 1; k < count; ++k) {
      CheckProgress();
      ClassifyPair(spans, s, spans, (s + k) % count, pc, pc);
    }
    // reported_ is compared as well as the counters, because a record handed to the handler does
    // not show in Count_.
    if (FLeftContacts + FRightContacts + FCrossings + FCoincident == 0 && reported_ == reported) return spans[static_cast<size_t>(s)].index;
    SetCount(saved);
    ResetCounters();
    if (s == count - 1) throw std::runtime_error(polyline_text::kCaseNotHandled);
  }
  return 0;
}

}  // namespace kv

namespace kv {

int32_t TKTICurveIntersector::SegmentRelation(TKTCurve* curve, const TKTPointS2& p1, const TKTPointS2& p2) {
  auto* pc = dynamic_cast<TKTIntCurve*>(curve);
  if (!pc || pc->SpanCount() < 1 || (p1.x == p2.x && p1.y == p2.y)) return 0;
  TKTBox segmentBox(2);
  segmentBox.AddPointS(&p1.x);
  segmentBox.AddPointS(&p2.x);
  if (!TKTBox::Overlaps(segmentBox, pc->BoundingBox())) return 0;
  ResetCounters();
  const int32_t r0 = reported_;
  std::vector<TSpan> spans;
  CollectSpans(*pc, spans);
  const TKTPointD2 a{p1.x, p1.y}, b{p2.x, p2.y};
  TKTLineRecord segment;
  MakeLineRecordS(p1, p2, segment);
  const bool closed = pc->IsClosed();
  auto beyond = [&](const TSpan& s) {
    return (s.start.x > segmentBox.Max[0] && s.end.x > segmentBox.Max[0]) ||
           (s.start.x < segmentBox.Min[0] && s.end.x < segmentBox.Min[0]) ||
           (s.start.y > segmentBox.Max[1] && s.end.y > segmentBox.Max[1]) ||
           (s.start.y < segmentBox.Min[1] && s.end.y < segmentBox.Min[1]);
  };
  for (size_t k = 0; k < spans.size(); ++k) {
    const TSpan& span = spans[k];
    CheckProgress();
    if (beyond(span)) continue;
    const long double e1 = RecordValue(segment, span.start), e2 = RecordValue(segment, span.end);
    const long double s1 = RecordValue(span.line, a), s2 = RecordValue(span.line, b);
    if ((e1 > 0 && e2 < 0) || (e1 < 0 && e2 > 0)) {
      // The span crosses the segment's line; inside the segment unless both ends of the
      // segment lie on one side of the span.
      if ((s1 > 0 && s2 > 0) || (s1 < 0 && s2 < 0)) continue;
      if (s1 >= 0 && s2 >= 0) {
        ++FLeftContacts;
        continue;
      }
      if (s1 != 0 && s2 != 0)
        ++FCrossings;
      else
        ++FRightContacts;
      // The line values at the span's ends are proportional to their distances from the segment's
      // line: 3 and -1 give 3 / 4 = 0.75, which on the span with index 2 is parameter 1.75.
      const double f = static_cast<double>(e1 / (e1 - e2));
      TKTIntersection r;
      r.x = span.start.x + f * (span.end.x - span.start.x);
      r.y = span.start.y + f * (span.end.y - span.start.y);
      r.source = reinterpret_cast<intptr_t>(curve);
      r.param1 = (span.index - 1) + f;
      r.kind = s1 > 0 ? 2 : 1;
      Report(r);
      continue;
    }
    // The span's end on the segment: the corner there decides.
    if (e2 != 0 || (!closed && k + 1 == spans.size())) continue;
    const TKTPointD2 v = span.end;
    if (Dot(VecSub(v, a), VecSub(v, b)) > 0) continue;  // on the line, not on the segment
    const TSpan& next = spans[(k + 1) % spans.size()];
    // A segment end lying on the vertex itself has no side and counts as on the curve.
    const int32_t f1 = PointsEqual(v, a) ? 0 : SideAtCorner(span.line, next.line, a);
    const int32_t f2 = PointsEqual(v, b) ? 0 : SideAtCorner(span.line, next.line, b);
    CountContact(f1, f2);
  }
  return RelationCode(r0);
}

}  // namespace kv
