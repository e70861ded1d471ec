// Completing a curve header from its element records: the nodes (defining points of a plane
// curve, the ends of the runs of a spatial one) with their positions along the curve, and the
// curve's length.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_object_store.h"
#include "runtime/io/gps_file.h"
#include "runtime/sets/set_heap.h"

namespace kv {

namespace {

constexpr double kHeaderTwoPi = 2 * std::numbers::pi;

// Node numbers are handled as 32-bit values here but cut to 16 bits for the store, so they have to
// stay below 65536. Numbering starts at 1, since the next free number is the object count plus
// one.
TGm3CurveNode ReadNode(int32_t n) {
  TGm3CurveNode node{};
  Gm3GetObject(gm3kind::CurveNode, static_cast<uint16_t>(n), &node);
  return node;
}
void WriteNode(int32_t n, const TGm3CurveNode& node) { Gm3PutObject(gm3kind::CurveNode, static_cast<uint16_t>(n), &node); }

void Gm3TruncateNodes(int32_t keepBelow) {
  if (SetHeap* s = Gm3Store()) s->Truncate(gm3kind::CurveNode, static_cast<uint16_t>(keepBelow < 1 ? 1 : keepBelow));
}

// The records of a run read in ascending order, a block of them at a time from the element
// file; records past the file's end read as empty, as GpsReadElement gives them.
class TRunReader {
 public:
  explicit TRunReader(int32_t last) : last_(last) {}
  const TGpsElement& operator()(int32_t i) {
    // A request outside the held block, forwards or backwards, loads a new one starting at that
    // record. The returned reference points into the block and dies with the next load, which is
    // why callers copy a record before asking for its successor.
    if (records_.empty() || i < first_ || i >= first_ + static_cast<int32_t>(records_.size())) {
      first_ = i;
      // The block stops at the run's last record but holds at least one. With last = 10000, a load
      // at 1 takes 4096 records and a load at 8193 takes the remaining 1808.
      records_.resize(static_cast<size_t>(std::clamp<int64_t>(int64_t{last_} - i + 1, 1, kRecords)));
      GpsReadElements(records_.data(), i, static_cast<int32_t>(records_.size()));
    }
    return records_[static_cast<size_t>(i - first_)];
  }

 private:
  static constexpr int64_t kRecords = 4096;
  int32_t last_, first_ = 0;
  std::vector<TGpsElement> records_;
};

// Appends new nodes to the store, one for each kind 5 record after the first record. A node's
// position is the chord length since the previous node, not since the curve's start, and its
// element is the record where the arriving span begins. SpanCount ends up one less than the node
// count, the same relation CompletePlane leaves.
void CompleteSpatial(TGm3CurveHeader& h) {
  const int32_t firstNode = Gm3ObjectCount(gm3kind::CurveNode) + 1;
  h.FirstNode = firstNode;
  int32_t nodes = 0;
  double run = 0;
  TRunReader record(h.Last);
  TGpsElement prev = record(h.First), cur{};
  for (int32_t i = h.First; i < h.Last; ++i) {
    cur = record(i + 1);
    const int k = std::abs(cur.Kind);
    if (k != 4 && k != 5) {
      ErrorByte = err::gm3::CurveSpanMismatch;
      return;
    }
    // On spatial records P1 carries the z coordinate.
    run += std::sqrt((cur.X - prev.X) * (cur.X - prev.X) + (cur.Y - prev.Y) * (cur.Y - prev.Y) +
                     (cur.P1 - prev.P1) * (cur.P1 - prev.P1));
    if (k == 5) {
      WriteNode(firstNode + nodes, {cur.X, cur.Y, cur.P1, run, i});
      ++nodes;
      h.Length += run;
      run = 0;
    }
    prev = cur;
  }
  h.SpanCount = static_cast<int16_t>(nodes > 0 ? nodes - 1 : 0);
}

double Dist2D(double ax, double ay, double bx, double by) { return std::hypot(bx - ax, by - ay); }

// Expects SpanCount points already stored as nodes from FirstNode on, in whatever order. Each is
// located on the span that carries it, then the nodes are sorted, the curve's end is added as one
// more node, and distances from the start become distances between neighbours.
void CompletePlane(TGm3CurveHeader& h) {
  const bool closed = Gm3CurveIsClosed(h);
  const int32_t points = h.SpanCount;
  int32_t found = 0;
  double length = 0;
  TRunReader record(h.Last);
  TGpsElement prev = record(h.First), cur{};
  for (int32_t i = h.First; i < h.Last; ++i) {
    cur = record(i + 1);
    const int kind = std::abs(prev.Kind);
    if (kind == 2 || kind == 3) {
      // The chord's line A x + B y + C = 0. For an arc its sign tells on which side of the chord a
      // point lies.
      const double A = prev.Y - cur.Y, B = cur.X - prev.X, C = -(A * prev.X + B * prev.Y);
      const bool lastOfOpen = !closed && i + 1 == h.Last;
      for (int32_t j = 0; j < points; ++j) {
        TGm3CurveNode node = ReadNode(h.FirstNode + j);
        // A point at a joint is left to the next span, which finds it at its own start, so it is
        // counted once. On a closed curve the final joint belongs to the first span; the last span
        // of an open curve has no successor and keeps its end.
        if (!lastOfOpen && std::fabs(node.X - cur.X) <= 1e-5 && std::fabs(node.Y - cur.Y) <= 1e-5) continue;
        bool on;
        double at;
        if (kind == 2) {
          // The records are packed: their values are copied before std::min takes references.
          const double px = prev.X, py = prev.Y, cx = cur.X, cy = cur.Y;
          on = std::fabs(A * node.X + B * node.Y + C) <= 1e-5 && node.X >= std::min(px, cx) - 1e-5 &&
               node.X <= std::max(px, cx) + 1e-5 && node.Y >= std::min(py, cy) - 1e-5 &&
               node.Y <= std::max(py, cy) + 1e-5;
          at = Dist2D(prev.X, prev.Y, node.X, node.Y);
        } else {
          const double dx = node.X - prev.P1, dy = node.Y - prev.P2;
          // On the circle and on the arc's side of the chord. For a counter-clockwise quarter from
          // (1,0) to (0,1) about the origin, (0.71,0.71) gives about -0.41 * -3 > 0 and is on,
          // while (-1,0) gives 2 * -3 and is off. A full circle has a chord of no length, so the
          // side test passes all round.
          on = std::fabs(dx * dx + dy * dy - prev.P3 * prev.P3) <= 1e-6 &&
               (A * node.X + B * node.Y + C) * -prev.Kind >= -1e-6;
          at = on ? Gm3ArcLengthToPoint(prev, node.X, node.Y) : 0;
        }
        if (!on) continue;
        ++found;
        node.Position = length + at;
        node.Element = i;
        WriteNode(h.FirstNode + j, node);
      }
      // A full circle needs its own branch: its end is its start, for which Gm3ArcLengthToPoint
      // returns 0.
      if (kind == 2) length += Dist2D(prev.X, prev.Y, cur.X, cur.Y);
      else if (std::fabs(prev.X - cur.X) + std::fabs(prev.Y - cur.Y) < 1e-9) length += kHeaderTwoPi * std::fabs(prev.P3);
      else length += Gm3ArcLengthToPoint(prev, cur.X, cur.Y);
    }
    prev = cur;
  }
  if (found != points) {
    // Too few matches mean a point lies on no span, too many that one was matched by several, as
    // where the curve crosses itself.
    ErrorByte = found < points ? err::gm3::PointOffCurve : err::gm3::CurveSpanMismatch;
    Gm3TruncateNodes(h.FirstNode);
    return;
  }
  // Sorted by position: every later node with a smaller position is exchanged with this one.
  for (int32_t j = 0; j < points; ++j)
    for (int32_t k = j + 1; k < points; ++k) {
      TGm3CurveNode a = ReadNode(h.FirstNode + j), b = ReadNode(h.FirstNode + k);
      if (b.Position < a.Position) {
        WriteNode(h.FirstNode + j, b);
        WriteNode(h.FirstNode + k, a);
      }
    }
  if (points == 0) h.FirstNode = Gm3ObjectCount(gm3kind::CurveNode) + 1;
  TGpsElement end{};
  GpsReadElement(end, h.Last);
  WriteNode(h.FirstNode + points, {end.X, end.Y, 0, length, h.Last - 1});
  h.Length = length;
  // Needs the sorted order. Points at 3 and 7 on a curve of length 10 become 3, 4 and 3.
  double before = 0;
  for (int32_t j = 0; j <= points; ++j) {
    TGm3CurveNode node = ReadNode(h.FirstNode + j);
    const double at = node.Position;
    node.Position = at - before;
    before = at;
    WriteNode(h.FirstNode + j, node);
  }
}

}  // namespace

// Needs at least two spans, so a lone full circle counts as open although its ends meet.
bool Gm3CurveIsClosed(const TGm3CurveHeader& h) {
  if (h.Last < h.First + 2) return false;
  TGpsElement a{}, b{};
  GpsReadElement(a, h.First);
  GpsReadElement(b, h.Last);
  return std::fabs(a.X - b.X) <= 1e-9 && std::fabs(a.Y - b.Y) <= 1e-9;
}

// Half the chord gives half the angle. With r = 1 and a chord of 1.414, h is 0.707, the arctangent
// is pi/4 and the angle pi/2. When the chord is a diameter the root would be zero or negative, so
// pi is taken directly.
double Gm3ArcLengthToPoint(const TGpsElement& arc, double px, double py) {
  const double r = std::fabs(arc.P3);
  const double h = Dist2D(arc.X, arc.Y, px, py) / 2;
  double angle = r - h < 1e-9 ? std::numbers::pi : 2 * std::atan(h / std::sqrt(r * r - h * h));
  if (angle <= 1e-6) return 0;
  // The centre seen from the chord S->P: on its left the counter-clockwise arc (positive kind)
  // to P is the short one.
  const double mx = (arc.X + px) / 2, my = (arc.Y + py) / 2;
  const double cross = (px - arc.X) * (arc.P2 - my) - (py - arc.Y) * (arc.P1 - mx);
  // From (1,0) to (0,-1) about the origin, counter-clockwise, cross is -1, so the quarter turn
  // becomes three quarters.
  if (cross * arc.Kind < 0) angle = kHeaderTwoPi - angle;
  return angle * r;
}

void Gm3CompleteCurveHeader(TGm3CurveHeader& h, uint8_t kind) {
  h.Length = 0;
  if (kind == 2) CompleteSpatial(h);
  else CompletePlane(h);
}

}  // namespace kv
