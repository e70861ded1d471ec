// The distance of a point from a contour of the element file, with the side it lies on.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_state.h"

namespace kv {

namespace {

bool DistanceIsLine(const TGpsElement& e) { return std::abs(e.Kind) == 2; }
bool DistanceIsArc(const TGpsElement& e) { return std::abs(e.Kind) == 3; }

// The side a smooth corner between prev and e leaves: the arc's turn decides.
int SmoothCornerSide(const TGpsElement& prev, const TGpsElement& e) {
  if (DistanceIsLine(prev)) return TpsSign(e.P3);
  if (DistanceIsLine(e)) return TpsSign(prev.P3);
  return std::abs(prev.P3) < std::abs(e.P3) ? TpsSign(prev.P3) : TpsSign(e.P3);
}

struct TNearest {
  double Foot = 1e37;  // D, squared
  int FootSide = 1;
  double Vertex = 1e37;  // best, squared
  int VertexSide = 1;
};

void OfferFoot(TNearest& n, double qx, double qy, int side) {
  const TTpsRegisters& g = Tps().Reg;
  const double d = TpsDistanceSquared(g.K[2].X, g.K[2].Y, qx, qy);
  if (n.Foot - kTpsEpsilon > d) {
    n.Foot = d;
    n.FootSide = side;
  }
}

// The side of Q from an arc whose foot P2 was found.
int ArcSide(const TGpsElement& e, const TGpsElement& next, double qx, double qy) {
  const int s = TpsSign(e.P3);
  if (Distance2D(e.P1, e.P2, qx, qy) - std::abs(e.P3) <= 0) return s;
  TpsSetLineThroughPoints(e.X, e.Y, next.X, next.Y);
  const TTpsRegisters& g = Tps().Reg;
  return s * (g.L[1].A * g.K[2].X + g.L[1].B * g.K[2].Y + g.L[1].C) > kTpsEpsilon ? s : -s;
}

void OfferCorner(TNearest& n, const TGpsElement& prev, const TGpsElement& e, const TGpsElement& next,
                 double qx, double qy) {
  const double d = TpsDistanceSquared(e.X, e.Y, qx, qy);
  if (!(n.Vertex - kTpsEpsilon > d)) return;
  n.Vertex = d;
  double t1x = 0, t1y = 0, t2x = 0, t2y = 0;
  TpsTangentAtPoint(prev, t1x, t1y, e.X, e.Y);
  TpsTangentAtStart(e, t2x, t2y, next.X, next.Y);
  const int k = TpsSign(t1x * t2y - t1y * t2x);
  n.VertexSide = k != 0 ? -k : SmoothCornerSide(prev, e);
}

// The elements in order, read from the element file a block at a time.
class TElementReader {
 public:
  TElementReader(int32_t first, int32_t last) : next_(first), last_(last) {
    block_.resize(std::min<int64_t>(int64_t{last} - first + 1, kBlock));
  }
  void Next(TGpsElement& e) {
    if (at_ == count_) {
      count_ = static_cast<int32_t>(std::min<int64_t>(int64_t{last_} - next_ + 1, kBlock));
      GpsReadElements(block_.data(), next_, count_);
      next_ += count_;
      at_ = 0;
    }
    e = block_[at_++];
  }

 private:
  static constexpr int32_t kBlock = 4096;
  std::vector<TGpsElement> block_;
  int32_t next_, last_, at_ = 0, count_ = 0;
};

// True when line e up to r's start can offer nothing: its segment lies no nearer to Q than the
// nearest foot found (with room for the tolerance of the foot test and the rounding of the
// registers), and its start is no nearer than the nearest vertex.
bool CannotBeNearer(const TNearest& n, const TGpsElement& e, const TGpsElement& r, double qx, double qy) {
  if (!(n.Foot < 1e36) || n.Vertex - kTpsEpsilon > TpsDistanceSquared(e.X, e.Y, qx, qy)) return false;
  const double dx = r.X - e.X, dy = r.Y - e.Y, wx = qx - e.X, wy = qy - e.Y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? (wx * dx + wy * dy) / length2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const double fx = wx - t * dx, fy = wy - t * dy;
  return (fx * fx + fy * fy) * (1 - 1e-3) - 1e-5 >= n.Foot;
}

// True when Q's foot on line e falls well before e's start or beyond r's start, so that the
// foot test of the registers cannot find it on the segment.
bool FootClearlyOff(const TGpsElement& e, const TGpsElement& r, double qx, double qy) {
  constexpr double kMargin = 1e-3;
  const double dx = r.X - e.X, dy = r.Y - e.Y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > kMargin)) return false;
  const double along = ((qx - e.X) * dx + (qy - e.Y) * dy) / length;
  return along < -kMargin || along > length + kMargin;
}

}  // namespace

void TpsContourDistance(int32_t first, int32_t last, double px, double py) {
  TTpsRegisters& g = Tps().Reg;
  TNearest n;
  TGpsElement firstElement{}, second{}, prev{}, e{}, r{};
  TElementReader reader(first, last < first ? first : last);
  reader.Next(firstElement);
  e = firstElement;
  for (int32_t j = first + 1; j <= last; ++j) {
    reader.Next(r);
    if (j == first + 1) second = r;
    if (DistanceIsLine(e) && CannotBeNearer(n, e, r, px, py)) {
      ErrorByte = 0;  // neither its foot nor its start is nearer than what was found
    } else if (DistanceIsLine(e) && FootClearlyOff(e, r, px, py)) {
      if (j > first + 1) OfferCorner(n, prev, e, r, px, py);
      ErrorByte = 0;
    } else if (DistanceIsLine(e)) {
      const double a = e.P1, b = e.P2, c = e.P3;
      TpsSetLine(2, a, b, c);
      TpsSetLine(1, -b, a, b * px - a * py);
      TpsIntersectLines();
      if (ErrorByte == 0 && TpsPointOnLine(e, r.X, r.Y)) OfferFoot(n, px, py, TpsSign(a * px + b * py + c));
      else if (j > first + 1) OfferCorner(n, prev, e, r, px, py);
      ErrorByte = 0;
    } else if (DistanceIsArc(e)) {
      for (int root : {1, -1}) {
        TpsSetLineThroughPoints(e.P1, e.P2, px, py);
        TpsSetCircle(1, e.P1, e.P2, std::abs(e.P3));
        g.Root = root;
        TpsIntersectLineCircle();
        if (ErrorByte == 0 && TpsPointOnArc(e, r.X, r.Y)) OfferFoot(n, px, py, ArcSide(e, r, px, py));
        else if (j > first + 1) OfferCorner(n, prev, e, r, px, py);
        ErrorByte = 0;
      }
    }
    prev = e;
    e = r;
  }
  // The end vertex: the last record's start, reached along the element before it.
  if (last > first) {
    const TGpsElement& end = e;
    const TGpsElement& before = prev;
    const double d = TpsDistanceSquared(end.X, end.Y, px, py);
    if (n.Vertex - kTpsEpsilon > d) {
      n.Vertex = d;
      double tx = 0, ty = 0;
      TpsTangentAtEnd(before, end, tx, ty);
      const double dx = px - end.X, dy = py - end.Y;
      n.VertexSide = DistanceIsArc(before) ? TpsSign(before.P3) : -TpsSign(dx * ty - dy * tx);
    }
    const double ds = TpsDistanceSquared(firstElement.X, firstElement.Y, px, py);
    if (n.Vertex - kTpsEpsilon > ds) {
      n.Vertex = ds;
      double tx = 0, ty = 0;
      TpsTangentAtStart(firstElement, tx, ty, second.X, second.Y);
      const double dx = px - firstElement.X, dy = py - firstElement.Y;
      n.VertexSide = DistanceIsArc(firstElement) ? TpsSign(firstElement.P3) : -TpsSign(dx * ty - dy * tx);
    }
  }
  if (n.Vertex + kTpsEpsilon < n.Foot) {
    n.Foot = n.Vertex;
    n.FootSide = n.VertexSide;
  }
  g.Distance = std::sqrt(n.Foot);
  g.Side = n.FootSide;
}

}  // namespace kv
