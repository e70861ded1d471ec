/*
 * Clips a surface's grid rows by a closed plan contour of straight lines and arcs and emits the
 * resulting points. The contour is loaded once; the surface records are then gathered into rows,
 * and each row is walked segment by segment. Every crossing found flips an inside flag, which
 * decides whether points are on the kept side. Points on the other side are dropped when the first
 * limit is an absolute height, or emitted shifted by it when it is relative. Since the flag
 * carries on along the row, one missed or doubled crossing would invert the rest of that row.
 */
#include "geometry/gm3/surfaces/gm3_plan_trim.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/surfaces/gm3_plane_section.h"
#include "runtime/io/gps_file.h"

namespace kv {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kNear = 5e-6;
constexpr size_t kMostCrossings = 15;

// One contour piece from S to E. For an arc, Start lies in 0 to 2 pi and Sweep is a positive angle
// measured in Direction.
struct TPlanPiece {
  bool Arc = false;
  double Sx = 0, Sy = 0, Ex = 0, Ey = 0;
  double Cx = 0, Cy = 0, R = 0, Start = 0, Sweep = 0;
  int Direction = 1;
};

double Angle(double x, double y) {
  const double a = std::atan2(y, x);
  return a < 0 ? a + kTwoPi : a;
}

// The contour's pieces and their plan box, widened by 1e-4 of its extent.
class TGm3PlanContour {
 public:
  bool Load(int32_t first, int32_t last) {
    if (first < 1 || last <= first) return false;
    std::vector<TGpsElement> r(static_cast<size_t>(last - first + 1));
    GpsReadElements(r.data(), first, last - first + 1);
    if (std::abs(r.front().X - r.back().X) + std::abs(r.front().Y - r.back().Y) >= kNear) return false;
    MinX = MinY = 1e300, MaxX = MaxY = -1e300;
    // Each record describes the piece from its own point to the next one, so the last record adds
    // only its position: five records give four pieces.
    for (size_t i = 0; i + 1 < r.size(); ++i) {
      TPlanPiece p;
      p.Sx = r[i].X, p.Sy = r[i].Y, p.Ex = r[i + 1].X, p.Ey = r[i + 1].Y;
      Widen(p.Sx, p.Sy);
      Widen(p.Ex, p.Ey);
      if (std::abs(r[i].Kind) == 3 && std::abs(r[i].P3) > 0) {
        p.Arc = true;
        p.Cx = r[i].P1, p.Cy = r[i].P2, p.R = std::abs(r[i].P3);
        p.Direction = r[i].Kind > 0 ? 1 : -1;  // positive: counter-clockwise
        p.Start = Angle(p.Sx - p.Cx, p.Sy - p.Cy);
        const double end = Angle(p.Ex - p.Cx, p.Ey - p.Cy);
        // Counter-clockwise from 3/2 pi to 0 gives -3/2 pi, and adding a full turn makes it pi /
        // 2. Equal ends would give a sweep of about zero, so they are taken as a full circle
        // below.
        double sweep = p.Direction > 0 ? end - p.Start : p.Start - end;
        if (sweep < 0) sweep += kTwoPi;
        if (std::abs(p.Ex - p.Sx) + std::abs(p.Ey - p.Sy) < 1e-9) sweep = kTwoPi;
        p.Sweep = sweep;
        // The box takes in the whole circle even for a short arc. It only serves for quick
        // rejection, where too large a box does no harm.
        Widen(p.Cx - p.R, p.Cy - p.R);
        Widen(p.Cx + p.R, p.Cy + p.R);
      }
      pieces_.push_back(p);
    }
    const double wx = 1e-4 * (MaxX - MinX), wy = 1e-4 * (MaxY - MinY);
    MinX -= wx, MaxX += wx, MinY -= wy, MaxY += wy;
    return true;
  }

  // Fractions of a -> b in (0, 1] where the segment crosses the contour, sorted, at most 15;
  // near ones merged, touching ones dropped.
  void Crossings(double ax, double ay, double bx, double by, std::vector<double>& out) const {
    out.clear();
    if (std::max(ax, bx) < MinX || std::min(ax, bx) > MaxX || std::max(ay, by) < MinY || std::min(ay, by) > MaxY) return;
    const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    if (len <= kNear) return;
    struct THit {
      double T;
      size_t Piece;
      bool Touch;
    };
    std::vector<THit> hits;
    for (size_t k = 0; k < pieces_.size(); ++k) {
      const TPlanPiece& p = pieces_[k];
      if (!p.Arc) {
        const double ex = p.Ex - p.Sx, ey = p.Ey - p.Sy, den = dx * ey - dy * ex;
        if (std::abs(den) < 1e-12) continue;  // parallel: its ends are met on the neighbours
        // For a segment from (0, 0) to (10, 0) and a piece from (4, -1) to (4, 3), den is 40, t =
        // 16 / 40 = 0.4 and s = 10 / 40 = 0.25. The bounds on s are checked as lengths, so the
        // tolerance does not depend on the size of the piece.
        const double t = ((p.Sx - ax) * ey - (p.Sy - ay) * ex) / den;
        const double s = ((p.Sx - ax) * dy - (p.Sy - ay) * dx) / den;
        const double el = std::hypot(ex, ey);
        if (s * el >= -kNear && (s - 1) * el <= kNear) hits.push_back({t, k, false});
      } else {
        // The foot of the centre on the segment's line and the half chord there.
        const double f = ((p.Cx - ax) * dx + (p.Cy - ay) * dy) / (len * len);
        const double fx = ax + f * dx - p.Cx, fy = ay + f * dy - p.Cy, dist = std::hypot(fx, fy);
        if (dist > 1.0001 * p.R) continue;
        // With R = 5, a distance of 3 and a segment 10 long, the half chord is 4, or 0.4 as a
        // fraction. A line just outside the circle counts as touching it at the foot.
        const double half = dist >= p.R ? 0 : std::sqrt(p.R * p.R - dist * dist) / len;
        for (const double t : {f - half, f + half}) {
          const double a = Angle(ax + t * dx - p.Cx, ay + t * dy - p.Cy);
          double from = p.Direction > 0 ? a - p.Start : p.Start - a;
          if (from < 0) from += kTwoPi;
          // The second test catches a point slightly before the arc's start, whose angle has
          // wrapped round to nearly a full turn.
          if (from * p.R <= p.Sweep * p.R + kNear || (kTwoPi - from) * p.R <= kNear)
            hits.push_back({t, k, half == 0});
          if (half == 0) break;
        }
      }
    }
    // Hits beyond the segment's ends are still in the list, so both pieces of a vertex near an end
    // are grouped before the range is tested.
    std::sort(hits.begin(), hits.end(), [](const THit& a, const THit& b) { return a.T < b.T; });
    // Near crossings are one: two pieces meeting at a vertex on the segment cross there when
    // their far ends lie on either side of it, and only touch it otherwise.
    for (size_t i = 0; i < hits.size();) {
      size_t j = i + 1;
      while (j < hits.size() && (hits[j].T - hits[i].T) * len < kNear) ++j;
      bool cross = true;
      if (j - i == 1) {
        cross = !hits[i].Touch;
      } else {
        // For two pieces the sign of the product decides: sides 2 and -3 give -6, a crossing; 2
        // and 3 give 6, a touch. A far end on the segment's line makes it 0, which is no crossing
        // either.
        double sides = 1;
        for (size_t k = i; k < j; ++k) {
          const TPlanPiece& p = pieces_[hits[k].Piece];
          // The end of the piece away from the segment.
          const double nearS = std::abs((p.Sx - ax) * dy - (p.Sy - ay) * dx), nearE = std::abs((p.Ex - ax) * dy - (p.Ey - ay) * dx);
          const double qx = nearS < nearE ? p.Ex : p.Sx, qy = nearS < nearE ? p.Ey : p.Sy;
          const double side = (qx - ax) * dy - (qy - ay) * dx;
          sides *= std::abs(side) < 1e-8 ? 0 : side;
        }
        cross = (j - i) % 2 == 0 ? sides < 0 : true;
      }
      // The first hit stands for its group. One slightly past the end is pulled back to 1, so a
      // crossing at a point shared by two segments is counted once, on the earlier segment.
      const double t = hits[i].T;
      // Crossings at the segment's start belong to the segment before.
      if (cross && t * len > kNear && (t - 1) * len <= kNear && out.size() < kMostCrossings) out.push_back(std::min(t, 1.0));
      i = j;
    }
  }

  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;

 private:
  void Widen(double x, double y) {
    MinX = std::min(MinX, x), MaxX = std::max(MaxX, x), MinY = std::min(MinY, y), MaxY = std::max(MaxY, y);
  }
  std::vector<TPlanPiece> pieces_;
};

}  // namespace

TGm3TrimStatus Gm3SurfaceClipByContour(const TGm3TrimForm& f, const TGm3SurfaceHeader& m, const TGm3SurfaceHeader* second) {
  TGm3PlanContour contour;
  if (!contour.Load(f.First, f.Last)) return TGm3TrimStatus::NotClosed;
  const TGm3LimitPair& lim = f.Limits;
  const uint8_t pen = m.GridKind == 'w' ? 1 : 0;
  // A relative second level of 0 would only repeat the surface point, so it counts as none, while
  // an absolute 0 is a real height.
  const bool secondLevel = !(lim.SecondIsAbs == 0 && lim.Second == 0);
  const auto emit = [&](uint8_t flag, double x, double y, double z) { Gm3EmitPoint({flag, x, y, z}, pen); };
  const auto low = [&](double z) { return lim.SecondIsAbs ? lim.Second : z + lim.Second; };
  std::vector<double> hits;
  std::vector<TGm3StreamPoint> row, test;
  const auto walkRow = [&] {
    bool inside = false;  // every row starts outside
    bool hasExit = false;
    TGm3StreamPoint exit{};
    const auto kept = [&] { return inside == f.Inside; };
    const size_t n = row.size();
    for (size_t i = 0; i < n; ++i) {
      const TGm3StreamPoint& p = row[i];
      if (i > 0) {
        const TGm3StreamPoint &a = row[i - 1], &ta = test[i - 1], &tb = test[i];
        // Crossings are sought on the test points, but the fraction t is applied to the surface's
        // own segment, so the emitted point lies on this surface even when the two differ in plan.
        contour.Crossings(ta.X, ta.Y, tb.X, tb.Y, hits);
        for (const double t : hits) {
          const TGm3StreamPoint c{0, a.X + t * (p.X - a.X), a.Y + t * (p.Y - a.Y), a.Z + t * (p.Z - a.Z)};
          const bool wasKept = kept();
          inside = !inside;
          if (wasKept) {  // leaving the kept part
            if (lim.FirstIsAbs) {
              exit = c, hasExit = true;
            } else {
              // The step is vertical: with First = -2 and c.Z = 10 the height goes from 10 to 8 at
              // one plan position, and the points beyond continue with -2 added.
              emit(4, c.X, c.Y, c.Z);
              emit(0, c.X, c.Y, c.Z + lim.First);
            }
          } else if (!lim.FirstIsAbs) {  // entering it
            emit(4, c.X, c.Y, c.Z + lim.First);
            if (secondLevel) emit(0, c.X, c.Y, low(c.Z));
            emit(0, c.X, c.Y, c.Z);
          } else {
            // The gap is bridged only on re-entry, when both of its ends are known: down to First
            // at the exit, across, then up at c. Ends that coincide in plan need no bridge.
            if (hasExit && !(std::abs(exit.X - c.X) < kNear && std::abs(exit.Y - c.Y) < kNear)) {
              emit(4, exit.X, exit.Y, exit.Z);
              emit(0, exit.X, exit.Y, lim.First);
              emit(0, c.X, c.Y, lim.First);
              if (secondLevel) emit(0, c.X, c.Y, low(c.Z));
            }
            emit(0, c.X, c.Y, c.Z);
          }
        }
      }
      const bool last = i + 1 == n;
      const uint8_t flag = last ? static_cast<uint8_t>(p.Flag | kGm3EndOfRun) : static_cast<uint8_t>(p.Flag & ~kGm3EndOfRun);
      if (kept()) emit(flag, p.X, p.Y, p.Z);
      else if (!lim.FirstIsAbs) emit(flag, p.X, p.Y, p.Z + lim.First);
      else if (last && hasExit) Gm3MarkLastPointRowEnd();  // the exit point ends the row
    }
  };
  for (int32_t r = m.FirstRecord; r <= m.LastRecord; ++r) {
    TGm3StreamPoint p{}, q{};
    Gm3StreamRead(r, p);
    q = p;
    // Records of the two surfaces are paired by their offset from the first record, so the second
    // must have the same layout of rows and points.
    if (second) Gm3StreamRead(second->FirstRecord + (r - m.FirstRecord), q);
    row.push_back(p);
    test.push_back(q);
    // The last record closes its row even without the end flag, so the final row is still walked.
    if ((p.Flag & kGm3EndOfRun) || r == m.LastRecord) {
      walkRow();
      row.clear();
      test.clear();
    }
  }
  return TGm3TrimStatus::Ok;
}

}  // namespace kv
