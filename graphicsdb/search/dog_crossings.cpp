/*
 * Turns the records named by a list of addresses into segment and arc items, crosses each item
 * with the others and emits, item by item, the end points and crossings in order along it.
 * CrossItems gathers the items through a piece sink, CrossPair collects the crossings on both
 * items, and the two sorters order them and drop near duplicates. Coordinates are stored as Real48
 * and decoded for arithmetic. CrossLineLine reports through the shared GeoState, which has to be
 * read before another geometry call changes it.
 */
#include "graphicsdb/search/dog_crossings.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/plane_geometry.h"
#include "core/unaligned.h"
#include "geometry/kernel/plane/intersections.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/search/dog_find_probe.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_hit_tests.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

constexpr int16_t kParallelApart = 11, kOneLine = 99;
constexpr double kTwoPi = 2 * M_PI;

using TPoint = std::pair<double, double>;

double CrossingReal(const Real48& r) { return Real48Decode(r); }
Real48 CrossingStored(double v) { return Real48Encode(v); }

bool Near(const TPoint& a, const TPoint& b) {
  return std::fabs(a.first - b.first) < 0.001 && std::fabs(a.second - b.second) < 0.001;
}

void AddItem(std::vector<TCrossItem>& items, uint8_t kind, const TDogAddress& at, double x1, double y1, double x2,
             double y2, double xc = 0, double yc = 0, double r = 0) {
  // Segments whose ends agree within 0.001 on both axes, and arcs of radius below 0.001, are
  // dropped. The radius is stored with its sign, which SortAlongArc later needs for the direction.
  if (kind == 2 && std::fabs(x1 - x2) < 0.001 && std::fabs(y1 - y2) < 0.001) return;
  if (kind == 3 && std::fabs(r) < 0.001) return;
  items.push_back({at.Page, at.Offset, kind, CrossingStored(x1), CrossingStored(y1), CrossingStored(x2), CrossingStored(y2), CrossingStored(xc), CrossingStored(yc), CrossingStored(r)});
}

// The pieces of one record, each as an item at the record's address.
class TPieces final : public TDogPieceSink {
 public:
  TPieces(std::vector<TCrossItem>& items, const TDogAddress& at) : items_(items), at_(at) {}
  void Line(double x1, double y1, double x2, double y2) override { AddItem(items_, 2, at_, x1, y1, x2, y2); }
  void Arc(double x1, double y1, double x2, double y2, double xc, double yc, double r) override {
    AddItem(items_, 3, at_, x1, y1, x2, y2, xc, yc, r);
  }

 private:
  // Both references must outlive the sink; CrossItems makes a new sink for each record and drops
  // it in the same pass of its loop.
  std::vector<TCrossItem>& items_;
  const TDogAddress& at_;
};

bool Closed(const TCrossItem& a) {
  return a.Kind == 3 && std::fabs(CrossingReal(a.X1) - CrossingReal(a.X2)) < 0.001 && std::fabs(CrossingReal(a.Y1) - CrossingReal(a.Y2)) < 0.001;
}

// Passes of neighbour swaps until the keys ascend (or descend); equal keys keep their order.
void Passes(std::vector<TPoint>& p, std::vector<double>& keys, bool descending) {
  // Points and keys are swapped in step so that they stay matched. The comparison is strict, so
  // equal keys never swap, which also lets the passes come to an end.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t k = 1; k < p.size(); ++k) {
      const bool out = descending ? keys[k] > keys[k - 1] : keys[k] < keys[k - 1];
      if (out) {
        std::swap(p[k], p[k - 1]);
        std::swap(keys[k], keys[k - 1]);
        swapped = true;
      }
    }
  }
}

// p[0] must be an end of the segment, since distance from it gives the order only when the other
// points lie to one side. Points at 0, 10, 4 and 4.0005 become 0, 4, 4.0005, 10, and merging
// leaves 0, 4, 10.
void SortAlongLine(std::vector<TPoint>& p) {
  if (p.empty()) return;
  std::vector<double> d(p.size());
  for (size_t k = 0; k < p.size(); ++k) d[k] = std::hypot(p[k].first - p[0].first, p[k].second - p[0].second);
  d[0] = 0;
  Passes(p, d, false);
  for (size_t k = 0; k + 1 < p.size();) {
    if (Near(p[k + 1], p[k])) p.erase(p.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    else ++k;
  }
}

void SortAlongArc(const TCrossItem& item, std::vector<TPoint>& p, bool closed) {
  if (p.empty()) return;
  const double xc = CrossingReal(item.Xc), yc = CrossingReal(item.Yc), r = CrossingReal(item.R);
  std::vector<double> a(p.size());
  for (size_t k = 0; k < p.size(); ++k) a[k] = Geo48DirectionAngle2Pi(p[k].first, p[k].second, xc, yc);
  // The angles are turned so that the first point stands at 0. With R > 0, angles 1.0, 0.5 and 2.0
  // get the keys 0, about 5.78 and 1.0, so the points come out as 1.0, 2.0, 0.5.
  if (std::fabs(a[0]) > 1e-5) {
    const double shift = kTwoPi - a[0];
    for (double& v : a) {
      v += shift;
      while (v >= kTwoPi) v -= kTwoPi;
    }
  }
  for (double& v : a)
    if (std::fabs(v - a[0]) < 0.001 || std::fabs(v - kTwoPi) < 0.001) v = 0;
  // For R <= 0 the start gets the key of a full turn instead of 0, because the sort then descends
  // and the start must still come first.
  for (double& v : a)
    if (v < 0.001) v = r > 0 ? 0 : kTwoPi;
  Passes(p, a, r <= 0);
  // The first point is repeated at the end so that the list runs right round the circle. The merge
  // compares neighbours only, so the repeat survives when another angle lies between.
  if (closed) {
    p.push_back(p.front());
    a.push_back(a.front());
  }
  for (size_t k = 0; k + 1 < p.size();) {
    if (std::fabs(a[k + 1] - a[k]) < 0.001) {
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(k) + 1);
      a.erase(a.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    } else {
      ++k;
    }
  }
}

// The crossings of item i with item j added to i's list.
void CrossPair(const TCrossItem& i, const TCrossItem& j, std::vector<TPoint>& list) {
  if (i.Kind == 2 && j.Kind == 2) {
    double x = 0, y = 0;
    CrossLineLine(x, y, i.X1, i.Y1, i.X2, i.Y2, j.X1, j.Y1, j.X2, j.Y2);
    if (GeoState == 0) {
      const Real48 qx = CrossingStored(x), qy = CrossingStored(y);
      if (PointOnSegmentR(i.X1, i.Y1, i.X2, i.Y2, qx, qy) && PointOnSegmentR(j.X1, j.Y1, j.X2, j.Y2, qx, qy))
        list.emplace_back(x, y);
    } else if (GeoState == kOneLine) {
      // Segments on one line have no single crossing, so the ends of j that lie on i are taken.
      // With i from 0 to 10 and j from 4 to 15, i gains 4; j gains 10 when the pair is taken the
      // other way round.
      if (PointOnSegmentR(i.X1, i.Y1, i.X2, i.Y2, j.X1, j.Y1)) list.emplace_back(CrossingReal(j.X1), CrossingReal(j.Y1));
      if (PointOnSegmentR(i.X1, i.Y1, i.X2, i.Y2, j.X2, j.Y2)) list.emplace_back(CrossingReal(j.X2), CrossingReal(j.Y2));
    }
    return;
  }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool ok1 = false, ok2 = false;
  if (i.Kind == 3 && j.Kind == 3) {
    ArcArcIntersect(i.Xc, i.Yc, i.X1, i.Y1, i.X2, i.Y2, i.R, j.Xc, j.Yc, j.X1, j.Y1, j.X2, j.Y2, j.R, x1, y1, x2, y2,
                    ok1, ok2);
  } else {
    const TCrossItem& s = i.Kind == 2 ? i : j;
    const TCrossItem& a = i.Kind == 2 ? j : i;
    SegmentArcCrossing(s.X1, s.Y1, s.X2, s.Y2, a.Xc, a.Yc, a.X1, a.Y1, a.X2, a.Y2, a.R, x1, y1, x2, y2, ok1, ok2);
  }
  if (ok1) list.emplace_back(x1, y1);
  if (ok2) list.emplace_back(x2, y2);
}

}  // namespace

void CrossSortAlongLine(std::vector<std::pair<double, double>>& points) { SortAlongLine(points); }

void CrossItemPair(const TCrossItem& a, const TCrossItem& b, std::vector<std::pair<double, double>>& out) {
  CrossPair(a, b, out);
}

void CrossLineLine(double& x, double& y, Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48 x3, Real48 y3,
                   Real48 x4, Real48 y4) {
  x = y = 0;
  double a1, b1, c1, a2, b2, c2;
  LineThroughPoints(x1, y1, x2, y2, a1, b1, c1);
  if (GeoState == 7) return;
  LineThroughPoints(x3, y3, x4, y4, a2, b2, c2);
  if (GeoState == 7) return;
  GeoState = 0;
  // Solves a*x + b*y + c = 0 for both lines. For x = 2 as (1, 0, -2) and y = 3 as (0, 1, -3), det
  // is 1 and the formulas give 2 and 3.
  const long double det = static_cast<long double>(a1) * b2 - static_cast<long double>(a2) * b1;
  if (std::fabs(det) > 0.0001L) {
    x = static_cast<double>((static_cast<long double>(b1) * c2 - static_cast<long double>(b2) * c1) / det);
    y = static_cast<double>((static_cast<long double>(a2) * c1 - static_cast<long double>(a1) * c2) / det);
    return;
  }
  // Parallel: the feet of both lines on the perpendicular through the origin.
  const long double fx1 = -static_cast<long double>(a1) * c1, fy1 = -static_cast<long double>(b1) * c1;
  const long double fx2 = -static_cast<long double>(a2) * c2, fy2 = -static_cast<long double>(b2) * c2;
  // The feet do not depend on the direction of a line: (0, 1, -1) and (0, -1, 1) both give (0, 1).
  // The formula holds only for coefficients with a*a + b*b = 1.
  GeoState = std::hypot(fx1 - fx2, fy1 - fy2) > 0.0001L ? kParallelApart : kOneLine;
}

std::vector<TCrossItem> CrossItems(const std::vector<TDogAddress>& adrs, bool& interrupted) {
  std::vector<TCrossItem> items;
  int32_t polls = 0;
  interrupted = false;
  for (const TDogAddress& at : adrs) {
    if (FindPollBreak(polls)) {
      interrupted = true;
      return items;
    }
    // An address that cannot be reached, or a kind without Pieces, adds no item and does not end
    // the loop.
    if (!DogSetPointer(at.Page, at.Offset)) continue;
    const TDogKind* kind = DogKind(DogCode());
    if (!kind || !kind->Pieces) continue;
    TPieces pieces(items, at);
    kind->Pieces(DogRecordPtr(), DogFindProbe(), pieces);
  }
  return items;
}

void CrossElements(const std::vector<TDogAddress>& adrs, std::vector<TDogCrossPoint>& pts) {
  pts.clear();
  bool interrupted = false;
  const std::vector<TCrossItem> items = CrossItems(adrs, interrupted);
  if (interrupted) return;
  int32_t polls = 0;
  std::vector<TPoint> list;
  for (size_t i = 0; i < items.size(); ++i) {
    if (FindPollBreak(polls)) return;
    const TCrossItem& a = items[i];
    const bool closed = Closed(a);
    list.clear();
    // An open item's ends go in first, so the sorters find its start at list[0]. A closed circle
    // has no real end, so its order starts at a crossing.
    if (!closed) {
      list.emplace_back(CrossingReal(a.X1), CrossingReal(a.Y1));
      list.emplace_back(CrossingReal(a.X2), CrossingReal(a.Y2));
    }
    for (size_t j = 0; j < items.size(); ++j) {
      if (j == i) continue;
      if (FindPollBreak(polls)) return;
      CrossPair(a, items[j], list);
    }
    if (a.Kind == 2) {
      if (list.size() > 2) SortAlongLine(list);
    } else if (closed && list.size() < 2) {
      // Fewer than two crossings do not divide a circle, so its coinciding start and end are
      // listed instead.
      list.assign({{CrossingReal(a.X1), CrossingReal(a.Y1)}, {CrossingReal(a.X2), CrossingReal(a.Y2)}});
    } else {
      SortAlongArc(a, list, closed);
    }
    for (const TPoint& p : list) {
      TDogCrossPoint c{};
      c.X = CrossingStored(p.first);
      c.Y = CrossingStored(p.second);
      pts.push_back(c);
    }
  }
}

}  // namespace kv
