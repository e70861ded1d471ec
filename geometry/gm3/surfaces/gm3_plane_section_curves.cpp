// Plane section of a point-grid surface: coarse signs, refined crossings, and the trace of
// the positive region's boundary on the fine grid.
#include "geometry/gm3/surfaces/gm3_plane_section_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/kernel/plane/lines.h"

namespace kv {

namespace {

// Values up to this bound count as not positive, so a node lying on the plane belongs to the
// negative class and no third class is needed.
constexpr double kSectionZero = 1e-7;
constexpr double kSectionNoDirection = 10;  // A = B = 10: a line element with no direction yet
constexpr plane::TNumberPolicy kSectionHeld{1e-5, true, false};

bool SectionPositive(double f) { return f > kSectionZero; }

// A sign change on the grid edge from End - 1 to End, with Fixed as the index that stays constant.
// The indexes are coarse when found and fine once Refine has run.
struct TSectionCrossing {
  int32_t Fixed, End;
  uint8_t AlongU;    // 1: the edge runs along u
  uint8_t LowerPos;  // 1: the end with the smaller index is positive
};

// The eight neighbours in counter-clockwise order (u to the right, v up). Consecutive entries
// differ by one step along one axis, which the trace relies on when it carries its back node over
// to the next node.
constexpr int kSectionRing[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

int SectionRingIndex(int di, int dj) {
  for (int k = 0; k < 8; ++k)
    if (kSectionRing[k][0] == di && kSectionRing[k][1] == dj) return k;
  return 0;
}

// Holds one section run. The crossings are a work list: found on the coarse grid, moved to the
// fine grid, then used up by the traces, while curve points and list entries are written as they
// arise.
class TSection {
 public:
  TSection(int32_t surface, const TGm3SectionCut& cut, int exponent, TGm3SectionMode mode, int32_t entry, bool normals)
      : surface_(surface), cut_(cut.Record), plane_(cut.Record.Plane), mode_(mode), entry_(entry), normals_(normals) {
    // With exponent 4 there are 4 coarse and 16 fine cells a side, h_ = 0.25 and e_ = 0.0625. The
    // shift needs an exponent of at least 2, which Gm3PlaneSection checks before building the
    // object.
    coarse_ = 1 << (exponent - 2);
    fine_ = 4 * coarse_;
    h_ = 1.0 / coarse_;
    e_ = h_ / 4;
    // NaN marks a node that has not been evaluated yet; NodeValue fills it on first use.
    values_.assign(static_cast<size_t>(fine_ + 1) * (fine_ + 1), std::numeric_limits<double>::quiet_NaN());
    TGm3SurfaceHeader header{};
    Gm3GetSurface(static_cast<uint8_t>(std::abs(surface)), header);
    reversed_ = header.Reversed != 0;
  }

  // Without a coarse sign change nothing is written, not even the first list entry. The crossings
  // must all be refined before the first trace, because Trace and RemoveCrossings compare fine
  // indexes. Each trace removes at least its own starting crossing, so the loop ends.
  int Run() {
    FindCoarseCrossings();
    if (crossings_.empty()) return 0;
    GpsEnsureStore();
    PutEntry(GpsWritePos);
    for (TSectionCrossing& c : crossings_) Refine(c);
    while (!crossings_.empty()) Trace();
    return curves_;
  }

 private:
  // --- values -------------------------------------------------------------------------
  double Value(double u, double v) { return Gm3PlaneValue(surface_, plane_, u, v); }
  double NodeValue(int i, int j) {
    double& f = values_[static_cast<size_t>(j) * (fine_ + 1) + i];
    if (std::isnan(f)) f = Value(i * e_, j * e_);
    return f;
  }
  bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i <= fine_ && j <= fine_; }

  // --- coarse crossings ---------------------------------------------------------------
  void FindCoarseCrossings() {
    // Holds the signs of the row below while the sweep goes up in v, so each coarse edge is
    // compared once and only one row of signs is stored.
    std::vector<uint8_t> row(coarse_ + 1);
    for (int i = 0; i <= coarse_; ++i) {
      row[i] = SectionPositive(NodeValue(4 * i, 0));
      if (i > 0 && row[i] != row[i - 1]) crossings_.push_back({0, i, 1, row[i - 1]});
    }
    for (int j = 1; j <= coarse_; ++j) {
      uint8_t left = SectionPositive(NodeValue(0, 4 * j));
      // row[0] still has the sign from the row below here; it may be overwritten only after this
      // test.
      if (left != row[0]) crossings_.push_back({0, j, 0, row[0]});
      row[0] = left;
      for (int i = 1; i <= coarse_; ++i) {
        const uint8_t s = SectionPositive(NodeValue(4 * i, 4 * j));
        if (s != left) crossings_.push_back({j, i, 1, left});
        // row[i] is the node below and left is the neighbour at i - 1. Both are replaced only
        // after both edges have been tested.
        if (s != row[i]) crossings_.push_back({i, j, 0, row[i]});
        row[i] = s;
        left = s;
      }
    }
  }

  // Narrows a coarse edge to the fine edge that holds the sign change. Coarse Fixed 2, End 3 and
  // quarter 1 become Fixed 8, End 10, that is, fine nodes 9 and 10. LowerPos stays valid because
  // the halving keeps the lower end in its sign class.
  void Refine(TSectionCrossing& c) {
    double a[2], b[2];
    if (c.AlongU) {
      a[0] = (c.End - 1) * h_, a[1] = c.Fixed * h_, b[0] = c.End * h_, b[1] = c.Fixed * h_;
    } else {
      a[0] = c.Fixed * h_, a[1] = (c.End - 1) * h_, b[0] = c.Fixed * h_, b[1] = c.End * h_;
    }
    const int quarter = Gm3EdgeQuarter(surface_, a, b, 2, plane_);
    c = {4 * c.Fixed, 4 * (c.End - 1) + quarter + 1, c.AlongU, c.LowerPos};
  }

  // The fine nodes of a crossing's edge: the positive end first.
  void Ends(const TSectionCrossing& c, int pos[2], int other[2]) const {
    int lo[2], hi[2];
    if (c.AlongU) lo[0] = c.End - 1, lo[1] = c.Fixed, hi[0] = c.End, hi[1] = c.Fixed;
    else lo[0] = c.Fixed, lo[1] = c.End - 1, hi[0] = c.Fixed, hi[1] = c.End;
    const int* p = c.LowerPos ? lo : hi;
    const int* o = c.LowerPos ? hi : lo;
    pos[0] = p[0], pos[1] = p[1], other[0] = o[0], other[1] = o[1];
  }

  // Fills the gap with the last crossing, so the order of the list changes and index k then holds
  // a crossing not yet looked at.
  void RemoveAt(size_t k) {
    crossings_[k] = crossings_.back();
    crossings_.pop_back();
  }
  // Drops the crossings whose positive end is the node just reached, so that they do not start the
  // same boundary again. The index stays put after a removal because another crossing has moved
  // into that place.
  void RemoveCrossings(int i, int j) {
    for (size_t k = 0; k < crossings_.size();) {
      int pos[2], other[2];
      Ends(crossings_[k], pos, other);
      if (pos[0] == i && pos[1] == j) RemoveAt(k);
      else ++k;
    }
  }

  void Root(int ai, int aj, double fa, int bi, int bj, double fb, double out[2]) {
    const double p1[2] = {ai * e_, aj * e_}, p2[2] = {bi * e_, bj * e_};
    Gm3SectionRoot(surface_, p1, p2, fa, fb, plane_, out);
  }

  // --- the trace ----------------------------------------------------------------------
  void Trace() {
    // Crossings on the border of the square go first, so an open curve is begun at the border and
    // not somewhere along its length. If there is none, the first crossing in the list will do.
    size_t startAt = 0;
    for (size_t k = 0; k < crossings_.size(); ++k)
      if (crossings_[k].Fixed == 0 || crossings_[k].Fixed == fine_) {
        startAt = k;
        break;
      }
    int c[2], back[2];
    Ends(crossings_[startAt], c, back);
    RemoveAt(startAt);
    // (bi, bj) is the offset from the current node to its back node, the last neighbour found not
    // to belong to the region. The current node c itself is positive throughout the trace.
    int bi = back[0] - c[0], bj = back[1] - c[1];
    double fc = NodeValue(c[0], c[1]), fback = NodeValue(back[0], back[1]);
    Root(c[0], c[1], fc, back[0], back[1], fback, q0_);
    borderTrace_ = StartsOnBorder(c, back);
    // On a border edge it is not yet known whether the trace turns into the square or runs along
    // its side, so the curve's start is left to Emit.
    if (!borderTrace_) StartCurve(q0_);
    int start[2] = {c[0], c[1]};
    emittedSinceEnd_ = false;
    bool firstStep = true, firstStepEmitted = false;
    // Every node is met from at most eight sides; a trace longer than that is no boundary.
    for (int64_t steps = 0, most = 8 * static_cast<int64_t>(fine_ + 1) * (fine_ + 1); steps < most; ++steps) {
      inFirstStep_ = firstStep;
      bool emittedNow = false, taken = false;
      int d[2] = {0, 0};
      double fn = 0;
      const int from = SectionRingIndex(bi, bj);
      // Turns counter-clockwise from the back node. Each negative neighbour on the way gives a
      // curve point, and the first positive one becomes the next node.
      for (int t = 1; t <= 8; ++t) {
        const int* dir = kSectionRing[(from + t) % 8];
        const int ni = c[0] + dir[0], nj = c[1] + dir[1];
        if (!Inside(ni, nj)) {
          // A neighbour outside the square gives no point. Storing the positive fc as its value
          // marks the back node as outside, which the test after the step relies on.
          bi = dir[0], bj = dir[1], fback = fc;
          continue;
        }
        fn = NodeValue(ni, nj);
        if (SectionPositive(fn)) {
          d[0] = dir[0], d[1] = dir[1];
          taken = true;
          break;
        }
        double q[2];
        Root(c[0], c[1], fc, ni, nj, fn, q);
        Emit(q);
        emittedNow = true;
        bi = dir[0], bj = dir[1], fback = fn;
      }
      // No positive neighbour at all: the region is this single node, and the turn has already
      // given its points.
      if (!taken) break;
      const int oi = c[0], oj = c[1];
      c[0] += d[0], c[1] += d[1];
      fc = fn;
      // The back node is also a neighbour of the new node, so the segment between them crosses the
      // plane and gives a point. If it lies outside the square, the curve has reached the border
      // and ends with its last point.
      if (!SectionPositive(fback)) {
        double q[2];
        Root(c[0], c[1], fc, oi + bi, oj + bj, fback, q);
        Emit(q);
      } else if (emittedSinceEnd_ && inProgress_) {
        EndCurve(false, nullptr);
      }
      RemoveCrossings(c[0], c[1]);
      // Makes the offset relative to the new node. Back (1, 0) and step (1, 1) give (0, -1), which
      // is again an entry of the ring.
      bi -= d[0], bj -= d[1];
      if (firstStep) {
        firstStepEmitted = emittedNow;
        // A border start whose turn meets only the outside before its next node has no curve yet.
        // The start moves to this node, so the test below ends the trace with nothing written.
        if (!emittedNow && !inProgress_) start[0] = c[0], start[1] = c[1];
        firstStep = false;
      }
      if (c[0] == start[0] && c[1] == start[1]) break;
    }
    inFirstStep_ = false;
    // A curve still open here ends at q0_, the root the trace began with; a border trace whose
    // first step gave points ends at its last root instead.
    if (inProgress_) {
      if (borderTrace_ && firstStepEmitted) EndCurve(true, last_);
      else EndCurve(true, q0_);
    }
  }

  // True if the edge lies along a side of the square. Nodes (0, 3) and (0, 4) do, whereas (0, 3)
  // and (1, 3) only touch the side.
  bool StartsOnBorder(const int a[2], const int b[2]) const {
    const auto onSide = [&](int k) { return (a[k] == 0 && b[k] == 0) || (a[k] == fine_ && b[k] == fine_); };
    return onSide(0) || onSide(1);
  }

  void Emit(const double q[2]) {
    emittedSinceEnd_ = true;
    last_[0] = q[0], last_[1] = q[1];
    if (!inProgress_) {
      // A border trace starts its curve at the first root; an inner trace cut by the border
      // starts a new curve where it leaves the border.
      if (borderTrace_ && inFirstStep_) {
        StartCurve(q0_);
        Point(q);
      } else {
        StartCurve(q);
      }
      return;
    }
    Point(q);
  }

  // --- writing --------------------------------------------------------------------------
  void SurfacePoint(double u, double v, double p[3]) {
    double w[4] = {0, 0, 0, 1};
    Gm3SurfacePointAt(surface_, w, u, v);
    p[0] = w[0], p[1] = w[1], p[2] = w[2];
  }

  // Gm3.ElementBuffer at S(u, v), drawn.
  void DrawPoint(const double q[2]) {
    double p[3];
    SurfacePoint(q[0], q[1], p);
    TGpsElement& e = Gm3CurrentElement();
    e.X = p[0], e.Y = p[1], e.P1 = p[2];
    Gm3DrawCurrentPoint();
  }

  // Reads the point that DrawPoint has just left in the element buffer, so DrawPoint has to run
  // first. The origin is taken off, the optional rows are applied, and the frame then gives the
  // 2-D coordinates.
  void MapToSystem(double& x, double& y) const {
    const TGpsElement& e = Gm3.ElementBuffer;
    double d[3] = {e.X - cut_.Frame.Origin[0], e.Y - cut_.Frame.Origin[1], e.P1 - cut_.Frame.Origin[2]};
    if (cut_.RowsSet) {
      // The rows need the unrotated vector for all three components, and d is overwritten while
      // they are computed.
      const double r[3] = {d[0], d[1], d[2]};
      for (int k = 0; k < 3; ++k) d[k] = cut_.Rows[3 * k] * r[0] + cut_.Rows[3 * k + 1] * r[1] + cut_.Rows[3 * k + 2] * r[2];
    }
    TGm3Vec3 out;
    Gm3PointToFrame({d[0], d[1], d[2]}, out, cut_.Frame);
    x = out.x, y = out.y;
  }

  void Append(const TGpsElement& e) { GpsWriteElement(e, GpsWritePos); }

  // Notes the write position so that EndCurve can take back a curve that is too short. In Plane
  // mode the first point is written at once; in the system's plane a line needs its second point,
  // so only the open element is prepared.
  void StartCurve(const double q[2]) {
    Gm3BeginDraw();
    curveFirst_ = GpsWritePos;
    points_ = 1;
    inProgress_ = true;
    emittedSinceEnd_ = true;
    DrawPoint(q);
    TGpsElement& e = Gm3CurrentElement();
    e.Word2 = 0;
    if (mode_ == TGm3SectionMode::Plane) {
      if (normals_) {
        Gm3SectionNormal(surface_, e, q[0], q[1], e_, reversed_);
      } else {
        // X, Y and P1 hold the position, which leaves room for two normal components; the sign of
        // C goes into the sign of Kind. Point sets none of these again without normals, so later
        // points go out with the values left here.
        e.P2 = plane_.A, e.P3 = plane_.B;
        e.Kind = plane_.C < 0 ? -4 : 4;
      }
      Append(e);
      return;
    }
    open_ = {};
    open_.Kind = 2;
    MapToSystem(open_.X, open_.Y);
    open_.P1 = open_.P2 = kSectionNoDirection;
    lineWritten_ = false;
    freshStart_ = true;
  }

  void Point(const double q[2]) {
    DrawPoint(q);
    if (mode_ == TGm3SectionMode::Plane) {
      TGpsElement& e = Gm3CurrentElement();
      if (normals_) Gm3SectionNormal(surface_, e, q[0], q[1], e_, reversed_);
      Append(e);
      ++points_;
      return;
    }
    double x, y;
    MapToSystem(x, y);
    // A point that coincides with the open start adds no line and is not counted.
    if (SystemPoint(x, y)) ++points_;
  }

  // The open line element towards (x, y): written when it turns, else its start slides along
  // the last written line. False when the point coincides with the start.
  bool SystemPoint(double x, double y) {
    plane::TLine<double> l;
    if (!plane::LineThroughPoints<double>({open_.X, open_.Y}, {x, y}, kSectionHeld, l)) return false;
    // lastA_ and lastB_ may still come from an earlier curve, so a fresh start writes its first
    // line without regard to them.
    const bool turns = freshStart_ || std::fabs(l.a - lastA_) > 1e-5 || std::fabs(l.b - lastB_) > 1e-5 ||
                       l.a * lastA_ + l.b * lastB_ < 0.9999999;
    if (turns) {
      open_.Kind = 2, open_.P1 = l.a, open_.P2 = l.b, open_.P3 = l.c;
      // The line is written with its old start; only then may the start move to the new point.
      Append(open_);
      open_.X = x, open_.Y = y;
      lastA_ = l.a, lastB_ = l.b;
      freshStart_ = false;
      lineWritten_ = true;
    } else {
      const double s = (x - open_.X) * lastA_ + (y - open_.Y) * lastB_;
      open_.X = x - s * lastA_, open_.Y = y - s * lastB_;
      lineWritten_ = false;
    }
    return true;
  }

  void EndCurve(bool withFinal, const double q[2]) {
    if (mode_ == TGm3SectionMode::Plane) {
      TGpsElement& e = Gm3CurrentElement();
      if (withFinal) {
        DrawPoint(q);
        if (normals_) Gm3SectionNormal(surface_, e, q[0], q[1], e_, reversed_);
      } else {
        // Steps back onto the curve's last point, which is still in the current element, and
        // writes it again with the end kind.
        GpsWritePos -= 1;
      }
      e.Kind = e.Kind < 0 ? -5 : 5;
      Append(e);
    } else {
      // The last stretch to the final point is a line of its own, so that every written line
      // ends where the next record starts; the closing element follows the last line.
      if (withFinal) {
        DrawPoint(q);
        double x, y;
        MapToSystem(x, y);
        SystemPoint(x, y);
      }
      TGpsElement close{};
      close.Kind = 1;
      close.X = open_.X, close.Y = open_.Y;
      close.P1 = close.P2 = kSectionNoDirection;
      Append(close);
    }
    Gm3EndDraw();
    // The start is counted but the final point added above is not, so a kept curve has at least
    // two points between them. A shorter one is taken back by resetting the write position, and
    // its list entry is not written.
    if (points_ > 2) {
      PutEntry(GpsWritePos);
      ++curves_;
    } else {
      GpsWritePos = curveFirst_;
    }
    inProgress_ = false;
    emittedSinceEnd_ = false;
  }

  // The end of one curve is the start of the next, so n kept curves fill n + 1 entries, the first
  // written by Run.
  void PutEntry(int32_t position) {
    Gm3PutObject(gm3kind::ListEntry, static_cast<uint16_t>(entry_), &position);
    ++entry_;
  }

  int32_t surface_;
  TGm3PlaneSystem cut_;
  TGm3Plane plane_;
  TGm3SectionMode mode_;
  int32_t entry_;
  bool normals_;
  bool reversed_ = false;
  int coarse_ = 0, fine_ = 0;
  double h_ = 0, e_ = 0;
  std::vector<double> values_;
  std::vector<TSectionCrossing> crossings_;
  int curves_ = 0;

  // The first root of the trace and the last one emitted, as (u, v); Trace chooses between them
  // for the final point.
  double q0_[2] = {0, 0}, last_[2] = {0, 0};
  bool borderTrace_ = false, inFirstStep_ = false, inProgress_ = false, emittedSinceEnd_ = false;
  int points_ = 0;
  int32_t curveFirst_ = 0;
  TGpsElement open_{};
  double lastA_ = kSectionNoDirection, lastB_ = kSectionNoDirection;
  bool lineWritten_ = false, freshStart_ = true;
};

}  // namespace

double Gm3PlaneValue(int32_t surface, const TGm3Plane& plane, double u, double v) {
  double p[4] = {0, 0, 0, 1};
  Gm3SurfacePointAt(surface, p, u, v);
  return plane.A * p[0] + plane.B * p[1] + plane.C * p[2] + plane.D;
}

int Gm3EdgeQuarter(int32_t surface, double a[2], double b[2], int levels, const TGm3Plane& plane) {
  const bool startPositive = SectionPositive(Gm3PlaneValue(surface, plane, a[0], a[1]));
  int quarter = 0;
  for (int level = 0; level < levels; ++level) {
    const double m[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
    if (SectionPositive(Gm3PlaneValue(surface, plane, m[0], m[1])) != startPositive) {
      b[0] = m[0], b[1] = m[1];
    } else {
      a[0] = m[0], a[1] = m[1];
      quarter += 1 << (levels - 1 - level);
    }
  }
  return quarter;
}

void Gm3SectionRoot(int32_t surface, const double p1[2], const double p2[2], double f1, double f2,
                    const TGm3Plane& plane, double out[2]) {
  double a[2] = {p1[0], p1[1]}, b[2] = {p2[0], p2[1]};
  double span = std::max(std::fabs(b[0] - a[0]), std::fabs(b[1] - a[1]));
  // An end that lies on the plane within the zero bound is the crossing itself, so the loop starts
  // with two values of clear sign.
  if (std::fabs(f1) < kSectionZero) {
    out[0] = a[0], out[1] = a[1];
    return;
  }
  if (std::fabs(f2) < kSectionZero) {
    out[0] = b[0], out[1] = b[1];
    return;
  }
  for (;;) {
    const double s = std::fabs(f1) + std::fabs(f2);
    double t = 0.5;
    // Interpolates while the fraction is between 0.1 and 0.9 and halves otherwise, so one end
    // cannot creep towards the root. Values 1 and -3 give t = 0.25, and span shrinks to 0.75 of
    // its length. Each pass takes at least a tenth off span, which bounds the loop.
    if (s > kSectionZero && std::fabs(f1) / s > 0.1 && std::fabs(f1) / s < 0.9) {
      t = std::fabs(f1) / s;
      span *= std::max(t, 1 - t);
    } else {
      span /= 2;
    }
    const double q[2] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
    const double fq = Gm3PlaneValue(surface, plane, q[0], q[1]);
    if ((fq < 0) == (f1 < 0)) a[0] = q[0], a[1] = q[1], f1 = fq;
    else b[0] = q[0], b[1] = q[1], f2 = fq;
    if (std::fabs(fq) <= kSectionZero || span <= 1e-5) break;
  }
  // Takes the end with the smaller value, because the loop may have stopped on span and not on the
  // value.
  const double* r = std::fabs(f1) < std::fabs(f2) ? a : b;
  out[0] = r[0], out[1] = r[1];
}

// The element must already hold the surface point at (u, v), since both chords start from its X, Y
// and P1. P1 stays the z coordinate; of the normal's z only the sign is kept, in Kind.
void Gm3SectionNormal(int32_t surface, TGpsElement& element, double u, double v, double step, bool reversed) {
  // Near the far sides the chord is taken backwards so that it stays in the unit square: u = 1
  // with step 0.0625 uses 0.9375.
  const bool backU = u + step > 1, backV = v + step > 1;
  const double u2 = backU ? u - step : u + step, v2 = backV ? v - step : v + step;
  double su[4] = {0, 0, 0, 1}, sv[4] = {0, 0, 0, 1};
  Gm3SurfacePointAt(surface, su, u2, v);
  Gm3SurfacePointAt(surface, sv, u, v2);
  const TGm3Vec3 p{element.X, element.Y, element.P1};
  const TGm3Vec3 pu{su[0] - p.x, su[1] - p.y, su[2] - p.z}, pv{sv[0] - p.x, sv[1] - p.y, sv[2] - p.z};
  // One backward chord reverses the cross product, so the factors are swapped; two backward chords
  // cancel out.
  TGm3Vec3 n = backU != backV ? space::Cross(pu, pv) : space::Cross(pv, pu);
  const double len = space::Length(n);
  if (len > 0) n = {n.x / len, n.y / len, n.z / len};
  if (reversed) n = {-n.x, -n.y, -n.z};
  element.P2 = n.x, element.P3 = n.y;
  const int16_t kind = static_cast<int16_t>(std::abs(element.Kind) == 5 ? 5 : 4);
  element.Kind = n.z < 0 ? static_cast<int16_t>(-kind) : kind;
}

int Gm3PlaneSection(int32_t surface, const TGm3SectionCut& cut, int exponent, TGm3SectionMode mode,
                    int32_t firstEntry, bool normals) {
  // Outside 2 .. 9 nothing is written. At 9 the value table has 513 x 513 nodes.
  if (exponent < kGm3SectionMinExponent || exponent > kGm3SectionMaxExponent) return 0;
  TSection section(surface, cut, exponent, mode, firstEntry, normals);
  return section.Run();
}

}  // namespace kv
