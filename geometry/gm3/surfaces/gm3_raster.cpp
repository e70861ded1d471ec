/*
 * Cuts mesh nodes into polygons no wider than one u column and hands them to Gm3PolygonProc.
 * Gm3RasterCreate opens the column store, Gm3RasterFillCell cuts one node per call, and
 * Gm3RasterEmit hands over what is still kept and closes the store. A node inside one column is
 * traced and handed over directly; a wider one is cut into strips, traced along its boundary when
 * low and clipped when tall. Strip rectangles as wide as their column pass through PutPiece into
 * that column's interval list, where touching ones grow together until taller than t. The store is
 * shared by all the functions here, and faults travel up to the Gm3MeshGuard of the public entry.
 */
#include "geometry/gm3/surfaces/gm3_raster.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_mesh_shape.h"
#include "runtime/sets/set_heap.h"

namespace kv {

// While this is null, Hand drops the pieces, so a face can be cut without output.
TGm3PolygonProcedure Gm3PolygonProc = nullptr;
bool Gm3RasterTenPoints = false;

namespace {

using gm3mesh::kEqual;
using Point = TGm3RasterPoint;

constexpr int32_t kHeads = 1, kIntervals = 2;

// Typed is built on *Heap, so it is declared after it and is destroyed before it.
struct TRaster {
  std::unique_ptr<SetHeap> Heap;
  std::unique_ptr<TGm3MeshHeap> Typed;
  int32_t Columns = 0;
  double Width = 0;
};
// One store for the whole program: only one face can be in work, and opening the next one discards
// the intervals still kept.
TRaster raster;

TGm3MeshHeap& Store() {
  if (!raster.Typed) Gm3MeshFail(SetHeap::kErrNoSet);
  return *raster.Typed;
}

// The record after the last column head (columns + 1) starts the chain of freed interval records.
int32_t FreeHead() { return raster.Columns + 2; }

int32_t Head(int32_t column) { return Store().Get<int32_t>(kHeads, column); }
void SetHead(int32_t column, int32_t record) { Store().Put(kHeads, column, record); }

// Takes a freed record before growing the set. Its Next must be read before the new interval
// overwrites it, or the rest of the free chain is lost.
int32_t NewInterval(const TGm3RasterInterval& r) {
  TGm3MeshHeap& s = Store();
  const int32_t free = Head(FreeHead());
  if (free > 0) {
    SetHead(FreeHead(), s.Get<TGm3RasterInterval>(kIntervals, free).Next);
    s.Put(kIntervals, free, r);
    return free;
  }
  return s.Add(kIntervals, r);
}

// Pushes the record on the front of the free chain, reusing Next as the link. It must already be
// out of its column, since the column would otherwise run on into the free chain.
void FreeInterval(int32_t record) {
  TGm3MeshHeap& s = Store();
  TGm3RasterInterval r = s.Get<TGm3RasterInterval>(kIntervals, record);
  r.Next = Head(FreeHead());
  s.Put(kIntervals, record, r);
  SetHead(FreeHead(), record);
}

// Column columns + 2 has to be refused here: it is the free chain's head, and an interval linked
// there would be given out again as a free record.
void CheckColumn(int32_t column) {
  if (column < 1 || column > raster.Columns + 1) Gm3MeshFail(SetHeap::kErrElement);
}

// Takes `record` (whose predecessor in the column is `before`, 0 for the head) out of the
// column and frees it.
void Unlink(int32_t column, int32_t before, int32_t record) {
  // Read before FreeInterval, which replaces the record's Next with the free chain.
  const int32_t next = Store().Get<TGm3RasterInterval>(kIntervals, record).Next;
  if (before == 0) {
    SetHead(column, next);
  } else {
    TGm3RasterInterval b = Store().Get<TGm3RasterInterval>(kIntervals, before);
    b.Next = next;
    Store().Put(kIntervals, before, b);
  }
  FreeInterval(record);
}

void Hand(int32_t count, const Point* corners) {
  if (Gm3PolygonProc && count >= 3) Gm3PolygonProc(count, corners);
}

void HandCell(double u0, double u1, double low, double high) {
  const Point cell[4] = {{u0, high}, {u0, low}, {u1, low}, {u1, high}};
  Hand(4, cell);
}

// Every list walk visits each record at most once: more steps than records is a loop.
struct TWalk {
  int32_t Left;
  // Counts the records of all the columns together, so one walk object may also serve several
  // lists in a row, as in Gm3RasterEmit.
  TWalk() : Left(Store().Count(kIntervals) + 1) {}
  void Step() {
    if (--Left < 0) Gm3MeshFail(SetHeap::kErrElement);
  }
};

// Cuts the polygon at the line U = bound or V = bound and keeps one side, the line itself counting
// as inside. A corner exactly on the line can come out twice; HandPolygon drops exact repeats.
std::vector<Point> Clip(const std::vector<Point>& in, bool alongU, double bound, bool keepAbove) {
  std::vector<Point> out;
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const Point &a = in[i], &b = in[(i + 1) % n];
    const double ca = alongU ? a.U : a.V, cb = alongU ? b.U : b.V;
    const bool ia = keepAbove ? ca >= bound : ca <= bound, ib = keepAbove ? cb >= bound : cb <= bound;
    if (ia) out.push_back(a);
    if (ia != ib) {
      // The ends lie on different sides, so cb - ca is not zero. From 0 to 2 with the bound 0.5, f
      // is 0.25. The cut coordinate is then set to the bound itself, so that neighbouring pieces
      // meet without rounding gaps.
      const double f = (bound - ca) / (cb - ca);
      Point p{a.U + f * (b.U - a.U), a.V + f * (b.V - a.V)};
      (alongU ? p.U : p.V) = bound;
      out.push_back(p);
    }
  }
  return out;
}

// Signed: positive for counterclockwise corners in (u, v), which is why the callers take the
// absolute value.
double Area(const std::vector<Point>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].U * p[(i + 1) % p.size()].V - p[(i + 1) % p.size()].U * p[i].V;
  return a / 2;
}

// An axis-aligned rectangle as (u0, high), (u0, low), (u1, low), (u1, high).
bool AsRectangle(const std::vector<Point>& p, Point out[4]) {
  if (p.size() != 4) return false;
  double u0 = p[0].U, u1 = p[0].U, v0 = p[0].V, v1 = p[0].V;
  for (const Point& q : p) u0 = std::min(u0, q.U), u1 = std::max(u1, q.U), v0 = std::min(v0, q.V), v1 = std::max(v1, q.V);
  for (const Point& q : p)
    if ((std::fabs(q.U - u0) > kEqual && std::fabs(q.U - u1) > kEqual) || (std::fabs(q.V - v0) > kEqual && std::fabs(q.V - v1) > kEqual))
      return false;
  // Four corners of the box may still repeat one or cross over. On a 2 by 1 box a repeated corner
  // leaves the area 1 and a crossed outline 0, both below 1.998.
  if (std::fabs(Area(p)) < 0.999 * (u1 - u0) * (v1 - v0)) return false;
  out[0] = {u0, v1}, out[1] = {u0, v0}, out[2] = {u1, v0}, out[3] = {u1, v1};
  return true;
}

// Fans from the first corner: each piece but the last shares its cut edge with the next.
void HandInPieces(const Point* p, int n) {
  const int limit = Gm3RasterTenPoints ? 10 : 5;
  while (n > limit) {
    Point piece[10];
    piece[0] = p[0];
    // The first corner and the last limit - 1 corners. With 8 corners and the limit 5, the first
    // piece is 0, 4, 5, 6, 7; then n becomes 5 and the rest is 0 to 4, sharing the edge 0-4.
    for (int k = 1; k < limit; ++k) piece[k] = p[n - limit + k];
    Hand(limit, piece);
    n = n - limit + 2;
  }
  Hand(n, p);
}

// A convex piece without its corners on straight runs along u or v.
void HandPolygon(const std::vector<Point>& p) {
  if (p.size() < 3 || std::fabs(Area(p)) <= 1e-18) return;
  std::vector<Point> q;
  for (const Point& x : p) {
    if (q.size() >= 2) {
      // The third corner in a row on one u or v line moves the middle one on instead of being
      // added: (0,0), (0,1), (0,2) becomes (0,0), (0,2).
      Point& last = q.back();
      const Point& before = q[q.size() - 2];
      if (std::fabs(last.U - x.U) <= kEqual && std::fabs(before.U - x.U) <= kEqual) {
        last.V = x.V;
        continue;
      }
      if (std::fabs(last.V - x.V) <= kEqual && std::fabs(before.V - x.V) <= kEqual) {
        last.U = x.U;
        continue;
      }
    }
    if (q.empty() || std::fabs(q.back().U - x.U) > 1e-15 || std::fabs(q.back().V - x.V) > 1e-15) q.push_back(x);
  }
  // The outline closes by itself, so a last corner repeating the first is removed.
  if (q.size() >= 2 && std::fabs(q.front().U - q.back().U) <= 1e-15 && std::fabs(q.front().V - q.back().V) <= 1e-15) q.pop_back();
  if (q.size() < 3) return;
  HandInPieces(q.data(), static_cast<int>(q.size()));
}

// Only the column's last interval is tried for a join, so callers must bring a column's pieces
// from the bottom up. An interval that starts a list is kept even if it is taller than t; the
// height is tested only after a join.
TGm3RasterMerge InsertInterval(int32_t column, TGm3RasterInterval& interval, double t) {
  CheckColumn(column);
  TGm3MeshHeap& s = Store();
  interval.Next = 0;
  int32_t last = Head(column), before = 0;
  if (last == 0) {
    SetHead(column, NewInterval(interval));
    return TGm3RasterMerge::None;
  }
  TWalk walk;
  for (;;) {
    walk.Step();
    const int32_t next = s.Get<TGm3RasterInterval>(kIntervals, last).Next;
    if (next == 0) break;
    before = last;
    last = next;
  }
  TGm3RasterInterval l = s.Get<TGm3RasterInterval>(kIntervals, last);
  if (std::fabs(interval.Low - l.High) <= kEqual) {
    l.High = interval.High;
    if (l.High - l.Low > t) {
      // The caller gets the joined interval back through its own argument, because the record is
      // freed next.
      interval = l;
      Unlink(column, before, last);
      return TGm3RasterMerge::Full;
    }
    s.Put(kIntervals, last, l);
    return TGm3RasterMerge::Extended;
  }
  // The new record is written with Next 0 first and only then linked behind the old tail.
  l.Next = NewInterval(interval);
  s.Put(kIntervals, last, l);
  return TGm3RasterMerge::None;
}

// Unlike InsertInterval this searches the whole column and stores nothing when no top matches: on
// None the caller still has the piece to hand over.
TGm3RasterMerge MergeInterval(int32_t column, TGm3RasterInterval& interval, double t) {
  CheckColumn(column);
  TGm3MeshHeap& s = Store();
  TWalk walk;
  for (int32_t at = Head(column), before = 0; at != 0;) {
    walk.Step();
    TGm3RasterInterval r = s.Get<TGm3RasterInterval>(kIntervals, at);
    if (std::fabs(r.High - interval.Low) <= kEqual) {
      r.High = interval.High;
      if (r.High - r.Low > t) {
        interval = r;
        Unlink(column, before, at);
        return TGm3RasterMerge::Full;
      }
      s.Put(kIntervals, at, r);
      return TGm3RasterMerge::Extended;
    }
    before = at;
    at = r.Next;
  }
  return TGm3RasterMerge::None;
}

void PutPiece(int32_t count, int mode, const TGm3RasterPoint* corners, double t) {
  const double w = raster.Width;
  // Rounding can put u0 just below its column line. With w = 0.5 and a left edge a hair under 1.0,
  // floor gives column 2, but the right edge 1.5 lies past 1.0, so column 3 (1.0 to 1.5) is taken.
  int32_t column = static_cast<int32_t>(std::floor(corners[0].U / w)) + 1;
  if (corners[2].U > column * w + kEqual) ++column;
  // A piece outside the columns is handed over as it is.
  if (mode == 2 || !raster.Typed || column < 1 || column > raster.Columns + 1) {
    Hand(count, corners);
    return;
  }
  // Only the v range is stored; on the way out the u range is rebuilt from the column number, so a
  // kept piece has to fill its column.
  TGm3RasterInterval interval{corners[1].V, corners[0].V, 0};
  const double u0 = (column - 1) * w, u1 = u0 + w;
  const TGm3RasterMerge r =
      mode == 0 ? InsertInterval(column, interval, t) : MergeInterval(column, interval, t);
  if (r == TGm3RasterMerge::Full)
    HandCell(u0, u1, interval.Low, interval.High);
  else if (r == TGm3RasterMerge::None && mode == 1)
    Hand(count, corners);
}

void FlushPolygon(TGm3RasterPolygon& polygon, bool closing, double t) {
  Point* p = polygon.Points;
  int n = polygon.Count;
  polygon.Count = 0;
  if (closing && n == 4) {
    std::vector<Point> four(p, p + 4);
    Point r[4];
    if (AsRectangle(four, r)) {
      // With t = 0.1, a rectangle 0.3 tall joins an interval it sits on or is handed over, while
      // one 0.05 tall is kept to wait for a neighbour above.
      PutPiece(4, r[0].V - r[1].V >= t ? 1 : 0, r, t);
      return;
    }
  }
  if (n >= 3) HandInPieces(p, n);
}

}  // namespace

// The store stays owned here: the pointer ends with Gm3RasterDestroy, Gm3RasterEmit or the next
// Gm3RasterCreate.
SetHeap* Gm3Raster() { return raster.Heap.get(); }

void Gm3RasterDestroy() {
  raster.Typed.reset();
  raster.Heap.reset();
  raster.Columns = 0;
}

bool Gm3RasterCreate(int32_t columns, double width) {
  Gm3RasterDestroy();
  return Gm3MeshGuard(false, [&] {
    if (columns < 1 || columns > 65000 || !(width > 0)) Gm3MeshFail(SetHeap::kErrElement);
    raster.Heap = std::make_unique<SetHeap>(400, ShortString("GM3.Shw"));
    raster.Heap->NewSet(kHeads, 4);
    raster.Heap->NewSet(kIntervals, sizeof(TGm3RasterInterval));
    raster.Typed = std::make_unique<TGm3MeshHeap>(*raster.Heap);
    raster.Columns = columns;
    raster.Width = width;
    // Writes the columns + 1 column heads and the free chain's head, so that no list is read
    // before it has been set to empty.
    for (int32_t i = 1; i <= columns + 2; ++i) SetHead(i, 0);
    return true;
  });
}

// False does not mean the corner was lost: the 15th is stored and still returns false, to say that
// the polygon is full. Only a 16th that extends no edge is refused.
bool Gm3RasterAddVertex(TGm3RasterPolygon& polygon, TGm3RasterPoint point) {
  const int n = polygon.Count;
  if (n >= 2) {
    Point& last = polygon.Points[n - 1];
    const Point& before = polygon.Points[n - 2];
    if (std::fabs(last.U - point.U) <= kEqual && std::fabs(before.U - point.U) <= kEqual) {
      last.V = point.V;
      return true;
    }
    if (std::fabs(last.V - point.V) <= kEqual && std::fabs(before.V - point.V) <= kEqual) {
      last.U = point.U;
      return true;
    }
  }
  if (n >= 15) return false;
  polygon.Points[polygon.Count++] = point;
  return polygon.Count < 15;
}

TGm3RasterMerge Gm3RasterInsertInterval(int32_t column, TGm3RasterInterval& interval, double t) {
  return Gm3MeshGuard(TGm3RasterMerge::Fault, [&] { return InsertInterval(column, interval, t); });
}

TGm3RasterMerge Gm3RasterMergeInterval(int32_t column, TGm3RasterInterval& interval, double t) {
  return Gm3MeshGuard(TGm3RasterMerge::Fault, [&] { return MergeInterval(column, interval, t); });
}

bool Gm3RasterPutPiece(int32_t count, int mode, const TGm3RasterPoint* corners, double t) {
  return Gm3MeshGuard(false, [&] {
    PutPiece(count, mode, corners, t);
    return true;
  });
}

bool Gm3RasterFlushPolygon(TGm3RasterPolygon& polygon, bool closing, double t) {
  return Gm3MeshGuard(false, [&] {
    FlushPolygon(polygon, closing, t);
    return true;
  });
}

bool Gm3RasterFlushKeep(TGm3RasterPolygon& polygon) {
  return Gm3MeshGuard(false, [&] {
    const uint8_t n = polygon.Count;
    // Copied before the polygon is emptied. After corners 0 to 12 it restarts as 0, 12, so the
    // next piece begins on the cut edge 12-0. With no corners it stays empty, with one it keeps
    // that one.
    const Point first = polygon.Points[0], last = polygon.Points[n > 0 ? n - 1 : 0];
    std::vector<Point> held(polygon.Points, polygon.Points + n);
    polygon.Count = 0;
    HandPolygon(held);
    if (n > 0) polygon.Points[polygon.Count++] = first;
    if (n > 1) polygon.Points[polygon.Count++] = last;
    return true;
  });
}

namespace {

// Traces the node's boundary from `from` to `to` into the polygon, flushing it whenever it
// fills; false on a fault.
bool Trace(TGm3RasterPolygon& polygon, const TGm3MeshNode& node, Point from, Point to) {
  // Each retrace adds at least one corner of the boundary, so the walk ends.
  for (int32_t rounds = 0; rounds <= 4 * (node.RowLast - node.RowFirst + 1) + 4 * (node.TopLast - node.TopFirst + 1) +
                                           4 * (node.BottomLast - node.BottomFirst + 1) + 16;
       ++rounds) {
    bool overflow = false;
    if (!Gm3RasterTraceBoundary(polygon, node, from, to, overflow)) return false;
    if (!overflow) return true;
    if (!Gm3RasterFlushKeep(polygon)) return false;
    // Goes on from the last boundary corner reached. Gm3RasterTraceBoundary does not add a start
    // that repeats the polygon's last corner, so the restart leaves no duplicate.
    from = polygon.Points[polygon.Count - 1];
  }
  Gm3MeshFail(SetHeap::kErrElement);
}

// The piece of the node between the column lines u0 and u1: its lower boundary traced from u0
// to u1, its upper boundary back.
void TraceStrip(TGm3RasterPolygon& polygon, const TGm3MeshNode& node, double u0, double u1) {
  // The sides on u0 and u1 are not traced: the right one is the step from the end of the lower
  // trace to the start of the upper one, the left one closes the polygon.
  double low0, high0, low1, high1;
  if (!Gm3MeshNodeSpanV(node, low0, high0, u0) || !Gm3MeshNodeSpanV(node, low1, high1, u1))
    throw TGm3MeshFault{Gm3MeshError()};
  if (low0 > high0 || low1 > high1) return;  // the line misses the node (it only touches a corner)
  if (!Trace(polygon, node, {u0, low0}, {u1, low1}) || !Trace(polygon, node, {u1, high1}, {u0, high0}))
    throw TGm3MeshFault{Gm3MeshError()};
}

// Hands the collected piece over: a rectangle filling its strip goes to the column store.
void FlushPiece(TGm3RasterPolygon& polygon, double u0, double u1, double t) {
  std::vector<Point> piece(polygon.Points, polygon.Points + polygon.Count);
  polygon.Count = 0;
  Point r[4];
  // u0 and u1 are the full column lines, not the strip's clamped ends. A rectangle that stops
  // short at the node's edge is therefore handed over as it is, since the store would widen it to
  // the whole column.
  if (AsRectangle(piece, r) && std::fabs(r[0].U - u0) <= kEqual && std::fabs(r[2].U - u1) <= kEqual)
    PutPiece(4, 0, r, t);
  else
    HandPolygon(piece);
}

}  // namespace

// The width must be the one given to Gm3RasterCreate, because PutPiece finds the column with the
// store's own width.
bool Gm3RasterFillCell(int32_t number, double vStep, double width) {
  return Gm3MeshGuard(false, [&] {
    if (!(width > 0) || !(vStep > 0)) Gm3MeshFail(SetHeap::kErrElement);
    TGm3MeshHeap& m = Gm3Mesh();
    const TGm3MeshNode node = m.Get<TGm3MeshNode>(gm3mesh::Node, number);
    const TGm3MeshShape shape = Gm3MeshReadShape(m, kGm3MeshKinds, node);
    // With vStep = 2, h is 1 and t is 0.5: the band 0 to 1 is kept, and 1 to 2 joins it to a cell
    // 2 tall, which exceeds t and is handed over.
    const double h = vStep / 2, t = vStep / 4;
    // A node ending on a column line gets one column too many: with width 0.5 and u from 0.1 to
    // 0.5, first is 0 and last is 1. The second test below still treats it as lying in one column.
    const double first = std::floor(node.ULow / width), last = std::floor(node.UHigh / width);
    TGm3RasterPolygon polygon;
    // Within one column: the whole boundary from the bottom left corner to the top right one
    // and back.
    if (last - first < 1 || std::fabs(node.UHigh - (first + 1) * width) <= kEqual) {
      Point bottomLeft, topRight;
      if (!Gm3MeshNodePoint(number, bottomLeft.U, bottomLeft.V, 0, 0, false) ||
          !Gm3MeshNodePoint(number, topRight.U, topRight.V, 1, 1, false) ||
          !Trace(polygon, node, bottomLeft, topRight) || !Trace(polygon, node, topRight, bottomLeft))
        throw TGm3MeshFault{Gm3MeshError()};
      HandPolygon(std::vector<Point>(polygon.Points, polygon.Points + polygon.Count));
      return true;
    }
    if (last - first > 1e6) Gm3MeshFail(SetHeap::kErrElement);
    // The v lines strictly inside the node. With h = 0.5 and v from 0.25 to 1.75 they are numbers
    // 1 to 3, at 0.5, 1.0 and 1.5. Fewer than two lines are not worth bands.
    const double lineLow = std::floor(node.VLow / h) + 1, lineHigh = std::ceil(node.VHigh / h) - 1;
    const bool bands = lineHigh - lineLow >= 1 && lineHigh - lineLow < 1e6;
    // Low: cut at the column lines only, each strip traced along the node's boundary.
    if (!bands) {
      for (double k = first; k <= last; ++k) {
        const double u0 = std::max(k * width, node.ULow), u1 = std::min((k + 1) * width, node.UHigh);
        if (u1 - u0 <= kEqual) continue;
        TraceStrip(polygon, node, u0, u1);
        FlushPiece(polygon, k * width, (k + 1) * width, t);
      }
      return true;
    }
    // Tall: the strips are cut again at the v lines half a v step apart.
    std::vector<Point> outline;
    // The right ends of the levels in order, then the left ends in reverse, make one closed ring.
    for (const TGm3MeshLevel& l : shape.Levels) outline.push_back({l.Right, l.V});
    for (auto it = shape.Levels.rbegin(); it != shape.Levels.rend(); ++it) outline.push_back({it->Left, it->V});
    for (double k = first; k <= last; ++k) {
      const double u0 = k * width, u1 = u0 + width;
      std::vector<Point> strip = Clip(Clip(outline, true, u0, true), true, u1, false);
      if (strip.size() < 3) continue;
      std::vector<double> cuts{node.VLow};
      for (double j = lineLow; j <= lineHigh; ++j) cuts.push_back(j * h);
      cuts.push_back(node.VHigh);
      // Neighbouring bands share the same cut value, so they meet exactly. They run upwards
      // because InsertInterval joins only onto the column's last interval.
      for (size_t b = 0; b + 1 < cuts.size(); ++b) {
        const std::vector<Point> piece = Clip(Clip(strip, false, cuts[b], true), false, cuts[b + 1], false);
        Point r[4];
        if (AsRectangle(piece, r) && std::fabs(r[0].U - u0) <= kEqual && std::fabs(r[2].U - u1) <= kEqual)
          PutPiece(4, 0, r, t);
        else
          HandPolygon(piece);
      }
    }
    return true;
  });
}

// Hands over the intervals that never grew taller than t after a join. The width again has to
// match the store's, as the cells' u range is computed from it.
bool Gm3RasterEmit(int32_t columns, double width) {
  const bool done = Gm3MeshGuard(false, [&] {
    TGm3MeshHeap& s = Store();
    const int32_t count = std::min(columns + 1, raster.Columns + 1);
    TWalk walk;
    for (int32_t i = 1; i <= count; ++i) {
      for (int32_t at = Head(i); at != 0;) {
        walk.Step();
        const TGm3RasterInterval r = s.Get<TGm3RasterInterval>(kIntervals, at);
        HandCell((i - 1) * width, i * width, r.Low, r.High);
        at = r.Next;
      }
    }
    return true;
  });
  // Outside the guard, so the store is closed after a fault too.
  Gm3RasterDestroy();
  return done;
}

}  // namespace kv
