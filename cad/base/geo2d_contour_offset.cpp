// The contour at distance M beside K1 (left of the travel for M > 0).
//
// Every element is offset on its own; the junctions between neighbours are repaired where they
// stand (cut at the crossing where the offsets overlap, joined by an arc around the source
// vertex where they part, extended where they part only a little); where a cut finds no
// crossing, or an arc vanished because the distance exceeds its radius, a marker stays, and the
// loop removal later cuts the nearest pair of elements around it that cross. Open contours get
// a virtual half-circle cap at each end so that their first and last elements are repaired like
// the inner ones; the caps never remain in the result.
#include "cad/base/geo2d_contour_offset.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_contour.h"
#include "cad/base/geo2d_primitives.h"
#include "core/plane_geometry.h"
#include "geometry/kernel/plane/offsets.h"

namespace kv::cad {
namespace {

constexpr double kOffsetTol = 1e-5;
constexpr double kShrink = 0.00012;
constexpr double kStraight = 0.96;
// Radii keep their signs down to 0.
constexpr plane::TNumberPolicy kExact{0, false, false};

bool IsOffsetLine(const TGeo2dContourElem& e) { return std::abs(e.Kind) == kGeo2dLineElem; }
bool IsOffsetArc(const TGeo2dContourElem& e) { return std::abs(e.Kind) == kGeo2dArcElem; }

bool NearOffset(double x1, double y1, double x2, double y2, double tol = kOffsetTol) {
  return std::fabs(x1 - x2) <= tol && std::fabs(y1 - y2) <= tol;
}

// An element of the work list with its end; kind 0 is a marker (a junction left open).
struct Piece {
  TGeo2dContourElem e{};
  double ex = 0, ey = 0;
  bool cap = false;
  bool Marker() const { return e.Kind == kGeo2dDropped; }
  TGeo2dContourElem EndRecord() const { return Geo2dNodeRecord(ex, ey); }
};

// A source element with its end and its index.
struct Source {
  TGeo2dContourElem e;
  double ex, ey;
};

// Unit direction of travel at a point of the element.
void DirectionAt(const TGeo2dContourElem& e, double x, double y, double& dx, double& dy) {
  Geo2dElementDirection(e, x, y, dx, dy);
  const double len = std::hypot(dx, dy);
  if (len > 0) {
    dx /= len;
    dy /= len;
  }
}

// Unit left normal at a point of the element.
void NormalAt(const TGeo2dContourElem& e, double x, double y, double& nx, double& ny) {
  double dx, dy;
  DirectionAt(e, x, y, dx, dy);
  nx = -dy;
  ny = dx;
}

// The source element moved sideways by m.
Piece Shifted(const Source& s, double m, plane::TArcOffset& fate) {
  Piece p;
  p.e = s.e;
  fate = plane::TArcOffset::Kept;
  if (IsOffsetLine(s.e)) {
    const plane::TLine<double> line{s.e.A, s.e.B, s.e.C};
    const plane::TPoint<double> start = plane::ShiftedBeside(line, {s.e.X, s.e.Y}, m);
    const plane::TPoint<double> end = plane::ShiftedBeside(line, {s.ex, s.ey}, m);
    p.e.C = plane::OffsetLine(line, m).c;
    p.e.X = start.x;
    p.e.Y = start.y;
    p.ex = end.x;
    p.ey = end.y;
    return p;
  }
  plane::TArc<double> arc;
  fate = plane::OffsetArc<double>({{s.e.A, s.e.B}, {s.e.X, s.e.Y}, {s.ex, s.ey}, s.e.C}, m,
                                  kExact, arc);
  p.e.C = arc.r;
  p.e.X = arc.start.x;
  p.e.Y = arc.start.y;
  p.ex = arc.end.x;
  p.ey = arc.end.y;
  return p;
}

// An arc turned inside out drops to a marker at its start; one that shrinks to its centre
// keeps a tiny radius.
Piece OffsetElement(const Source& s, double m) {
  plane::TArcOffset fate;
  Piece p = Shifted(s, m, fate);
  if (fate == plane::TArcOffset::Vanished) {
    const double r = kShrink * (s.e.Kind > 0 ? 1 : -1);
    p = Shifted(s, s.e.C - r, fate);
    p.e.C = r;
  } else if (fate == plane::TArcOffset::Reversed) {
    p.e = s.e;
    p.e.Kind = kGeo2dDropped;
    p.e.X = p.ex = s.e.X;
    p.e.Y = p.ey = s.e.Y;
  }
  return p;
}

Piece Marker(double x, double y) {
  Piece p;
  p.e.Kind = kGeo2dDropped;
  p.e.X = p.ex = x;
  p.e.Y = p.ey = y;
  return p;
}

Piece ArcOffsetPiece(double x, double y, double cx, double cy, double r, double ex, double ey, bool cap) {
  Piece p;
  p.e = Geo2dArcRecord(x, y, cx, cy, r);
  p.ex = ex;
  p.ey = ey;
  p.cap = cap;
  return p;
}

// A crossing of two pieces that lies on both.
bool Cross(const Piece& a, const Piece& b, double& x, double& y) {
  if (a.Marker() || b.Marker()) return false;
  return Geo2dElementsCross(a.e, a.EndRecord(), b.e, b.EndRecord(), x, y);
}

// The crossing of a line and a circle nearest to (px, py).
bool CrossNearest(const Piece& a, const Piece& b, double px, double py, double& x, double& y) {
  const Piece& line = IsOffsetLine(a.e) ? a : b;
  const Piece& arc = IsOffsetLine(a.e) ? b : a;
  const double l[3] = {line.e.A, line.e.B, line.e.C};
  bool found = false;
  double best = 0;
  for (int side : {1, -1}) {
    double cx, cy;
    if (Geo2dCrossLineCircleAt(l, arc.e.A, arc.e.B, arc.e.C, side, cx, cy) != 0) continue;
    const double d = std::hypot(cx - px, cy - py);
    if (!found || d < best) {
      best = d;
      x = cx;
      y = cy;
      found = true;
    }
  }
  return found;
}

class OffsetBuilder {
 public:
  explicit OffsetBuilder(double m) : m_(m) { pieces_.reserve(372); }

  // Appends `next`, the offset of `cur`, after the last piece, repairing the junction at the
  // source vertex where `prev` ends.
  void Join(const Source& prev, const Source& cur, Piece next) {
    Piece between;
    const bool insert = Repair(prev, cur, pieces_.back(), next, between);
    if (pieces_.back().Marker() && next.Marker()) return;
    if (insert) pieces_.push_back(between);
    pieces_.push_back(next);
  }

  // The junction from the last piece round to the first of a closed contour.
  void Close(const Source& prev, const Source& cur) {
    Piece between;
    if (Repair(prev, cur, pieces_.back(), pieces_.front(), between)) pieces_.push_back(between);
  }

  // Makes `last` and `next` meet: in place, or true with the piece to put between them (a
  // connecting arc, or a marker where the junction stays open).
  bool Repair(const Source& prev, const Source& cur, Piece& last, Piece& next, Piece& between) {
    // A marker already stands for the open junction.
    if (last.Marker() || next.Marker()) return false;
    if (NearOffset(last.ex, last.ey, next.e.X, next.e.Y)) return false;
    const double vx = cur.e.X, vy = cur.e.Y;
    double dx, dy;
    DirectionAt(prev.e, vx, vy, dx, dy);
    // The current element's end against the previous element's tangent at the vertex.
    const double s = -dy * (cur.ex - vx) + dx * (cur.ey - vy);
    const bool concave = (s <= -kOffsetTol) != (m_ > 0);
    double x, y;
    if (concave) {
      if (Cross(last, next, x, y)) {
        Meet(last, next, x, y);
        return false;
      }
      between = Marker(last.ex, last.ey);
      return true;
    }
    double n1x, n1y, n2x, n2y;
    NormalAt(prev.e, vx, vy, n1x, n1y);
    NormalAt(cur.e, vx, vy, n2x, n2y);
    const bool almostStraight = n1x * n2x + n1y * n2y > kStraight;
    if (almostStraight && IsOffsetLine(last.e) && IsOffsetLine(next.e)) {
      const double l1[3] = {last.e.A, last.e.B, last.e.C}, l2[3] = {next.e.A, next.e.B, next.e.C};
      if (Geo2dCrossLinesAt(l1, l2, x, y) == 0) {
        Meet(last, next, x, y);
        return false;
      }
    } else if (almostStraight && IsOffsetLine(last.e) != IsOffsetLine(next.e)) {
      if (CrossNearest(last, next, (last.ex + next.e.X) / 2, (last.ey + next.e.Y) / 2, x, y)) {
        Meet(last, next, x, y);
        return false;
      }
    }
    between = ArcOffsetPiece(last.ex, last.ey, vx, vy, -m_, next.e.X, next.e.Y, false);
    return true;
  }

  // The pieces a and b meet at (x, y).
  static void Meet(Piece& a, Piece& b, double x, double y) {
    a.ex = x;
    a.ey = y;
    b.e.X = x;
    b.e.Y = y;
  }

  // Cuts the nearest crossing pair around every marker; false when a marker stays.
  bool RemoveLoops(bool closed) {
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t m = 0; m < pieces_.size();) {
        if (pieces_[m].Marker() && Resolve(m, closed)) {
          m = 0;  // indices moved
          continue;
        }
        ++m;
      }
    }
    for (const Piece& p : pieces_)
      if (p.Marker()) return false;
    return true;
  }

  std::vector<Piece> pieces_;

 private:
  // Index `i` steps away from `m`, wrapping on a closed contour; -1 outside an open one.
  int64_t Step(size_t m, int64_t i, bool closed) const {
    const int64_t n = static_cast<int64_t>(pieces_.size());
    int64_t k = static_cast<int64_t>(m) + i;
    if (closed) return ((k % n) + n) % n;
    return k < 0 || k >= n ? -1 : k;
  }

  bool Resolve(size_t m, bool closed) {
    const int64_t n = static_cast<int64_t>(pieces_.size());
    for (int64_t w = 1; w < n; ++w) {
      for (int64_t d = 1; d <= w; ++d) {
        // The pairs the window gains: (m - w, m + d) and (m - d, m + w).
        for (int side = 0; side < 2; ++side) {
          const int64_t left = side == 0 ? -w : -d, right = side == 0 ? d : w;
          if (side == 1 && d == w) continue;
          if (closed && right - left >= n) continue;
          const int64_t i = Step(m, left, closed), j = Step(m, right, closed);
          if (i < 0 || j < 0 || i == j) continue;
          double x, y;
          if (!Cross(pieces_[i], pieces_[j], x, y)) continue;
          Cut(static_cast<size_t>(i), static_cast<size_t>(j), left, right, m, closed, x, y);
          return true;
        }
      }
    }
    return false;
  }

  // Ends piece i and starts piece j at (x, y) and drops the pieces between them.
  void Cut(size_t i, size_t j, int64_t left, int64_t right, size_t m, bool closed, double x,
           double y) {
    Piece& a = pieces_[i];
    Piece& b = pieces_[j];
    if (!NearOffset(a.ex, a.ey, x, y, 1e-6)) {
      a.ex = x;
      a.ey = y;
    }
    if (!NearOffset(b.e.X, b.e.Y, x, y, 1e-6)) {
      b.e.X = x;
      b.e.Y = y;
    }
    std::vector<bool> drop(pieces_.size(), false);
    for (int64_t k = left + 1; k < right; ++k) drop[Step(m, k, closed)] = true;
    std::vector<Piece> kept;
    kept.reserve(pieces_.size());
    for (size_t k = 0; k < pieces_.size(); ++k)
      if (!drop[k]) kept.push_back(pieces_[k]);
    pieces_.swap(kept);
  }

  double m_;
};

}  // namespace

void Geo2dOffsetContour() {
  auto& blk = Geo2dCoreBlock;
  if (blk.Error) return;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  const double m = blk.M - SignE5(blk.M) * kShrink;

  std::vector<Source> src;
  src.reserve(c.Elements());
  TGeo2dContourElem e = c.StartRecord();
  for (int32_t r = c.First; r < c.Last; ++r) {
    const TGeo2dContourElem next = Geo2dGetRecord(r + 1);
    if (IsOffsetLine(e) || IsOffsetArc(e)) src.push_back({e, next.X, next.Y});
    e = next;
  }
  if (src.empty()) {
    blk.Error = kGeo2dStartOrOffset;
    return;
  }
  const Source& first = src.front();
  const Source& last = src.back();
  const bool closed = NearOffset(first.e.X, first.e.Y, last.ex, last.ey);

  OffsetBuilder b(m);
  double nx, ny;
  if (!closed) {
    // Start cap: around the start from the far side to where the first offset begins.
    NormalAt(first.e, first.e.X, first.e.Y, nx, ny);
    b.pieces_.push_back(ArcOffsetPiece(first.e.X - m * nx, first.e.Y - m * ny, first.e.X, first.e.Y, -m,
                            first.e.X + m * nx, first.e.Y + m * ny, true));
    b.Join(first, first, OffsetElement(first, m));
  } else {
    b.pieces_.push_back(OffsetElement(first, m));
  }
  for (size_t i = 1; i < src.size(); ++i) b.Join(src[i - 1], src[i], OffsetElement(src[i], m));
  if (!closed) {
    NormalAt(last.e, last.ex, last.ey, nx, ny);
    const Piece& tail = b.pieces_.back();
    const double sx = tail.Marker() ? last.ex + m * nx : tail.ex;
    const double sy = tail.Marker() ? last.ey + m * ny : tail.ey;
    b.pieces_.push_back(ArcOffsetPiece(sx, sy, last.ex, last.ey, -m, last.ex - m * nx, last.ey - m * ny, true));
  } else if (b.pieces_.size() > 1 || !b.pieces_.front().Marker()) {
    b.Close(last, first);
  }
  if (!b.RemoveLoops(closed)) {
    blk.Error = kGeo2dStartOrOffset;
    return;
  }
  std::vector<Piece>& ps = b.pieces_;
  if (!closed) {
    if (!ps.empty() && ps.front().cap) ps.erase(ps.begin());
    if (!ps.empty() && ps.back().cap) ps.pop_back();
  }
  if (ps.empty()) {
    blk.Error = kGeo2dStartOrOffset;
    return;
  }
  Geo2dWorkList w;
  w.Start(ps.front().e.X, ps.front().e.Y);
  for (const Piece& p : ps) {
    TGeo2dContourElem rec = p.e;
    rec.X = w.EndX;
    rec.Y = w.EndY;
    w.Add(rec, p.ex, p.ey);
  }
  if (closed) {
    w.EndX = ps.front().e.X;
    w.EndY = ps.front().e.Y;
  }
  w.Write();
}

}  // namespace kv::cad
