/*
 * Collects the records of curve crossings and extrema in one list, numbered from 1, and sorts,
 * marks and deletes them by position. The general intersector answers with false, zero or null,
 * while the base version adds the shared list and the searches built on it. These searches append
 * records behind those already present, remember the count from before, and then treat just the
 * new tail. The wedge search uses that tail as scratch space: it gathers crossings and curve ends,
 * sorts them by curve parameter, reads neighbours as entry and exit, and cuts the list back to its
 * former length.
 */
#include "geometry/curves/curve_intersector.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "geometry/curves/curve.h"
#include "geometry/curves/root_finding.h"
#include "geometry/curves/vector_math.h"

namespace kv {

bool TKTCurveIntersector::NearestInWedge(const TKTPointD2&, const TKTPointD2&, TKTWedgePoint&, TKTCurve*, double,
                                         const TKTPointD2&) {
  return false;
}
TKTCurveFormer* TKTCurveIntersector::CreateFormer() { return nullptr; }
int32_t TKTCurveIntersector::IntersectLinePts(TKTCurve*, const TKTPointS2&, const TKTPointS2&) { return 0; }
int32_t TKTCurveIntersector::SegmentRelation(TKTCurve*, const TKTPointS2&, const TKTPointS2&) { return 0; }
int32_t TKTCurveIntersector::ArcRelation(TKTCurve*, const TKTPointS2&, double, const TKTPointS2&, const TKTPointS2&) {
  return 0;
}
void TKTCurveIntersector::Bridge(bool, bool) {}
void TKTCurveIntersector::FindExtrem(TKTCurve*, const TKTPointD2&, double, double) {}
void TKTCurveIntersector::FindExtremPair(TKTCurve*, const TKTPointD2&, double, double, double) {}
int32_t TKTCurveIntersector::IntersectorQuery() { return 0; }

TKTBaseCurveIntersector::TKTBaseCurveIntersector() = default;

void TKTBaseCurveIntersector::SetCount(int32_t n) {
  Count_ = n < 0 ? 0 : n;
  Records.SetCount(Count_);
}

// Positions run from 1 to Count_, while the storage behind them counts from 0.
TKTIntersection* TKTBaseCurveIntersector::Item(int32_t i) {
  return static_cast<TKTIntersection*>(Records.ItemPtr(i - 1));
}

void TKTBaseCurveIntersector::Swap(int32_t i, int32_t j) { std::swap(*Item(i), *Item(j)); }
bool TKTBaseCurveIntersector::LessByParam2(int32_t i, int32_t j) { return Item(i)->param2 < Item(j)->param2; }
bool TKTBaseCurveIntersector::LessByParam1(int32_t i, int32_t j) { return Item(i)->param1 < Item(j)->param1; }

// The position is checked before anything changes, so a bad one throws and leaves list and count
// as they were.
void TKTBaseCurveIntersector::Delete(int32_t i) {
  if (i > Count_ || i < 1) throw std::runtime_error("Index out of bound");
  Records.DeleteItem(i - 1);
  --Count_;
}

// True on the first call for a record, false on repeats until its mark is reset, so a caller can
// handle each record once.
bool TKTBaseCurveIntersector::Mark(int32_t i) {
  TKTIntersection* r = Item(i);
  const bool was = r->mark != 0;
  r->mark = 1;
  return !was;
}

// With all set, the marked records from i on lose their mark and have the sign of kind flipped,
// and unmarked ones stay untouched. Otherwise the marks from i on are cleared and record i alone
// has its kind flipped, marked or not.
void TKTBaseCurveIntersector::ResetMarks(int32_t i, bool all) {
  if (i < 1) i = 1;
  if (all) {
    for (int32_t k = i; k <= Count_; ++k) {
      TKTIntersection* r = Item(k);
      if (r->mark == 0) continue;
      r->mark = 0;
      r->kind = -r->kind;
    }
    return;
  }
  for (int32_t k = i; k <= Count_; ++k) Item(k)->mark = 0;
  if (i <= Count_) Item(i)->kind = -Item(i)->kind;
}

// A to of -10 stands for the last record. The comparison receives positions, not records, and so
// reads whatever the swaps have put there.
void TKTBaseCurveIntersector::SortRange(int32_t from, int32_t to, bool (*less)(void*, int32_t, int32_t)) {
  if (to == -10) to = Count_;
  QuickSort(
      from, to, [](void* self, int32_t i, int32_t j) { static_cast<TKTBaseCurveIntersector*>(self)->Swap(i, j); }, this,
      less, this);
}

void TKTBaseCurveIntersector::SortByParam1(int32_t from, int32_t to) {
  SortRange(from, to,
            [](void* self, int32_t i, int32_t j) { return static_cast<TKTBaseCurveIntersector*>(self)->LessByParam1(i, j); });
}

void TKTBaseCurveIntersector::SortByParam2(int32_t from, int32_t to) {
  SortRange(from, to,
            [](void* self, int32_t i, int32_t j) { return static_cast<TKTBaseCurveIntersector*>(self)->LessByParam2(i, j); });
}

void TKTBaseCurveIntersector::SortByAxis(int32_t axis) {
  if (axis == 1)
    SortRange(1, Count_, [](void* self, int32_t i, int32_t j) {
      auto* me = static_cast<TKTBaseCurveIntersector*>(self);
      return me->Item(i)->x < me->Item(j)->x;
    });
  else
    SortRange(1, Count_, [](void* self, int32_t i, int32_t j) {
      auto* me = static_cast<TKTBaseCurveIntersector*>(self);
      return me->Item(i)->y < me->Item(j)->y;
    });
}

void TKTBaseCurveIntersector::Add(const TKTIntersection& record) {
  ++Count_;
  *Item(Count_) = record;
}

// Searches along dir tilted by w to its right, then to its left, and tells the results apart by
// mark: 0 for right, 1 for left. The normal has unit length but dir keeps its own, so the tilt
// depends on the length of dir. With dir (1, 0) and w 0.1 the directions are (1, -0.1) and (1,
// 0.1).
void TKTBaseCurveIntersector::FindExtremPair(TKTCurve* curve, const TKTPointD2& dir, double w, double t1, double t2) {
  const TKTPointD2 n = VecNormalize(TKTPointD2{dir.y, -dir.x});
  const int32_t before = Count_;
  FindExtrem(curve, VecAdd(dir, VecScale(n, w)), t1, t2);
  for (int32_t k = before + 1; k <= Count_; ++k) Item(k)->mark = 0;
  const int32_t middle = Count_;
  FindExtrem(curve, VecSub(dir, VecScale(n, w)), t1, t2);
  for (int32_t k = middle + 1; k <= Count_; ++k) Item(k)->mark = 1;
}

namespace {

// The line through the apex along dir (its left side positive), as IntersectLine takes it,
// and the apex's position along it moved by d.
struct TWedgeLine {
  double a, b, c, start;
};

// For apex (2, 3), dir (0, 5) and d 1 the unit direction is (0, 1), giving a = -1, b = 0, c = 2
// and start = 3 + 1 = 4.
TWedgeLine WedgeLine(const TKTPointD2& apex, const TKTPointD2& dir, double d) {
  const TKTPointD2 u = VecNormalize(dir);
  const double a = -u.y;
  const double b = u.x;
  return {a, b, -(a * apex.x + b * apex.y), b * apex.x - a * apex.y + d};
}

// Points on either bounding ray, and the apex itself, count as inside. The two tests describe the
// wedge only while dir2 lies at most a half turn counter-clockwise from dir1.
bool InsideWedge(const TKTPointD2& apex, const TKTPointD2& dir1, const TKTPointD2& dir2, const TKTPointD3& p) {
  const TKTPointD2 q{p.x - apex.x, p.y - apex.y};
  return Cross(dir1, q) >= 0 && Cross(q, dir2) >= 0;
}

}  // namespace

// Finds the stretches of the curve inside the wedge and takes the nearest point to the apex that
// is farther away than d. The result is written only when such a point exists.
bool TKTBaseCurveIntersector::NearestInWedge(const TKTPointD2& apex, const TKTPointD2& dir1, TKTWedgePoint& result,
                                             TKTCurve* curve, double d, const TKTPointD2& dir2) {
  const int32_t saved = Count_;
  bool found = false;
  try {
    // The second line is laid against dir2, so that the wedge lies on the left of both and a
    // crossing into it has kind 2 on either.
    const TWedgeLine line1 = WedgeLine(apex, dir1, d);
    const TWedgeLine line2 = WedgeLine(apex, VecNegate(dir2), -d);
    const TWedgeLine lines[2] = {line1, line2};
    for (int32_t k = 0; k < 2; ++k) {
      const int32_t before = Count_;
      try {
        IntersectLine(curve, lines[k].a, lines[k].b, lines[k].c);
      } catch (const std::exception&) {
        // This line's crossings end here; the other line and the ends still count.
      }
      // Runs after a caught failure too, so crossings appended before it still get their line
      // number, which the pairing below relies on.
      for (int32_t r = before + 1; r <= Count_; ++r) Item(r)->origin = k + 1;
    }
    TKTPointD3 p;
    TKTIntersection end;
    end.source = reinterpret_cast<intptr_t>(curve);
    curve->PointAt(p, curve->ParamMin());
    if (InsideWedge(apex, dir1, dir2, p)) {
      end.x = p.x;
      end.y = p.y;
      end.kind = 2;
      end.param1 = curve->ParamMin();
      Add(end);
      // A closed curve that starts inside is also inside at its last parameter. The stretch across
      // the seam is thus split in two, one part opening at ParamMin and the other closing at
      // ParamMax.
      if (curve->IsClosed()) {
        end.kind = 1;
        end.param1 = curve->ParamMax();
        Add(end);
      }
    }
    if (!curve->IsClosed()) {
      curve->PointAt(p, curve->ParamMax());
      if (InsideWedge(apex, dir1, dir2, p)) {
        end.x = p.x;
        end.y = p.y;
        end.kind = 1;
        end.param1 = curve->ParamMax();
        Add(end);
      }
    }
    // Only the new tail is sorted, so the caller's records keep their order.
    if (Count_ > saved + 1) SortByParam1(saved + 1, Count_);
    // A record on a bounding line counts only beyond the apex's moved position.
    auto onCountedPart = [&](const TKTIntersection& r) {
      if (r.origin == 1) return r.param2 > line1.start;
      // The second line runs towards the apex, so the comparison is reversed. With the apex at the
      // origin, dir2 (0, 1) and d 2, start is -2: a crossing at height 5 has position -5 and
      // counts, one at height 1 has -1 and does not.
      if (r.origin == 2) return r.param2 < line2.start;
      return true;
    };
    double best = KtBig;
    for (int32_t k = saved + 1; k < Count_; ++k) {
      const TKTIntersection first = *Item(k);
      const TKTIntersection second = *Item(k + 1);
      // An entry must be followed directly by an exit at a larger parameter; a touch with equal
      // parameters encloses no stretch.
      if (first.kind != 2 || second.kind != 1 || !(second.param1 > first.param1)) continue;
      if (!onCountedPart(first) || !onCountedPart(second)) continue;
      bool pairs = false;
      if (first.origin == 0)
        pairs = true;
      else if (second.origin == first.origin)
        pairs = first.param2 <= second.param2;
      else if (first.origin == 1)
        pairs = true;  // a second of origin 0 or 2
      else
        pairs = second.origin == 0;
      if (!pairs) continue;
      const double t = curve->NearestParam(apex, first.param1, second.param1);
      curve->PointAt(p, t);
      const double r = std::hypot(p.x - apex.x, p.y - apex.y);
      if (r > d && r < best) {
        best = r;
        found = true;
        // Places the answer midway between distance d and the curve. With d 2 and r 6, f is 2/3
        // and the point lies 4 from the apex. The zero check matters for a negative d, which lets
        // r be 0.
        const double f = r > 0 ? (d / r + 1) / 2 : 0.5;
        result.p = {apex.x + (p.x - apex.x) * f, apex.y + (p.y - apex.y) * f};
        result.curve = curve;
        result.t = t;
      }
    }
  } catch (...) {
    // The scratch records are dropped before the exception goes on, so the caller finds its own
    // list again.
    SetCount(saved);
    throw;
  }
  SetCount(saved);
  return found;
}

}  // namespace kv
