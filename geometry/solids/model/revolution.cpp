/*
 * Builds solids of revolution as faceted shells from planar regions or single profiles. A region
 * is first checked against the axis and measured for its largest radius; each outer contour then
 * becomes a profile that is cleaned, cut into pieces where it meets the axis, meshed and written
 * as shells. Holes go through the same path with their faces reversed and are hung inside the
 * shells that contain them, and islands in the holes start the path again. The region's boxes and
 * nesting tree must be ready beforehand.
 */
#include "geometry/solids/model/revolution.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/real48.h"
#include "geometry/solids/model/builder_helpers.h"
#include "geometry/solids/model/contour_walkers.h"
#include "geometry/solids/model/extrusion.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

constexpr double kRevolveTwoPi = 2 * std::numbers::pi;
// Points this close to the axis count as lying on it; the same value is the least height of a
// piece.
constexpr double kRevolveOnAxis = 1e-7;

// The point is a row vector: rows 0 to 2 are the axes and row 3 the origin. The profile's Y runs
// along row 2, the axis of revolution.
TKgmVertex RevolveThroughFrame(const TMat4& f, double x, double y, double z) {
  return {x * f[0][0] + y * f[1][0] + z * f[2][0] + f[3][0], x * f[0][1] + y * f[1][1] + z * f[2][1] + f[3][1],
          x * f[0][2] + y * f[1][2] + z * f[2][2] + f[3][2]};
}

// The sum over the sides, with the last point joined to the first, is positive for a
// counter-clockwise polygon.
double RevolveSignedArea(const std::vector<TKgmPoint2>& p) {
  long double s = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const TKgmPoint2& a = p[i];
    const TKgmPoint2& b = p[(i + 1) % n];
    s += static_cast<long double>(a.X) * b.Y - static_cast<long double>(b.X) * a.Y;
  }
  return static_cast<double>(s / 2);
}

// Twice the signed area of the triangle a, b, c: positive when the path turns left at b, zero when
// the points are in line.
double RevolveCross(const TKgmPoint2& a, const TKgmPoint2& b, const TKgmPoint2& c) {
  return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

}  // namespace

int32_t KgmTurnSteps(double maxRadius) {
  double step;
  if (KgmAbsoluteTolerance) {
    const double h = KgmChordTolerance;
    // The step is then shortened so that a whole number fills the turn. Radius 10 with tolerance
    // 0.1 gives acos(9.9 / 10.1) = 0.1993, which fits 31.5 times, so the turn gets 32 steps.
    step = maxRadius <= h + 0.01 ? kRevolveTwoPi / 5 : KgmArcCos((maxRadius - h) / (maxRadius + h));
    const double k = std::trunc(kRevolveTwoPi / step);
    step = kRevolveTwoPi / (k + 1);
  } else {
    step = kRevolveTwoPi / std::max(KgmCircleSegments, 1);
  }
  step = Through48(step);
  // Wide: a fine chord on a large radius gives thousands of steps.
  const double n = std::round(kRevolveTwoPi / step);
  // The limits are applied before the cast, as a larger value would not fit the integer. Very
  // small radii end at 6 steps.
  return n < 6 ? 6 : n > 1e7 ? 10000000 : static_cast<int32_t>(n);
}

// Distances are taken from X = 0, so the axis must already have been subtracted; an empty profile
// gives 0.
double KgmProfileRadius(const std::vector<TKgmPoint2>& profile) {
  double r = 0;
  for (const TKgmPoint2& p : profile) r = std::max(r, std::fabs(p.X));
  return r;
}

// Cuts off one corner at a time until a triangle is left, so n points give n - 2 triangles with
// 0-based numbers. When no corner can be cut the result is false, and the triangles found so far
// stay in the list.
bool KgmCutPolygon(const std::vector<TKgmPoint2>& polygon, std::vector<std::array<uint32_t, 3>>& triangles) {
  std::vector<uint32_t> left(polygon.size());
  for (uint32_t i = 0; i < left.size(); ++i) left[i] = i;
  // With this factor a convex corner has a positive turn whichever way the polygon runs.
  const double sense = RevolveSignedArea(polygon) < 0 ? -1 : 1;
  while (left.size() > 3) {
    const size_t n = left.size();
    size_t best = n;
    for (int pass = 0; pass < 2 && best == n; ++pass)
      for (size_t k = 0; k < n && best == n; ++k) {
        const TKgmPoint2& a = polygon[left[(k + n - 1) % n]];
        const TKgmPoint2& b = polygon[left[k]];
        const TKgmPoint2& c = polygon[left[(k + 1) % n]];
        const double turn = sense * RevolveCross(a, b, c);
        // The second pass takes a flat corner when no proper ear is left.
        if (pass == 0 ? !(turn > 1e-14) : turn < 0) continue;
        bool empty = true;
        for (size_t m = 0; m < n && empty; ++m) {
          if (m == k || m == (k + n - 1) % n || m == (k + 1) % n) continue;
          const TKgmPoint2& q = polygon[left[m]];
          // A point on a side blocks the corner as well, so the cut can't run through another
          // remaining corner.
          empty = !(sense * RevolveCross(a, b, q) >= 0 && sense * RevolveCross(b, c, q) >= 0 && sense * RevolveCross(c, a, q) >= 0);
        }
        if (empty) best = k;
      }
    if (best == n) return false;
    // Previous, corner, next: the triangle keeps the polygon's own direction, which the end faces
    // rely on.
    triangles.push_back({left[(best + n - 1) % n], left[best], left[(best + 1) % n]});
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
  }
  if (left.size() == 3) triangles.push_back({left[0], left[1], left[2]});
  return true;
}

TKgmRevolveStatus KgmRevolvePieceMesh(const std::vector<TKgmPoint2>& piece, bool ring, const TMat4& frame, double angle,
                                      int32_t steps, TKgmMesh& mesh) {
  mesh = {};
  const auto m = static_cast<int64_t>(piece.size());
  if (m < 3) return TKgmRevolveStatus::Degenerate;
  const bool full = std::fabs(angle) >= kRevolveTwoPi - 1e-9;
  // A partial turn takes its share of the steps, rounded up: 32 steps over a quarter turn give 8.
  // The small subtraction keeps a rounding error from making it 9.
  const int64_t turns = full ? steps : std::max<int64_t>(1, static_cast<int64_t>(std::ceil(steps * std::fabs(angle) / kRevolveTwoPi - 1e-9)));
  const double step = full ? kRevolveTwoPi / static_cast<double>(steps) : angle / static_cast<double>(turns);
  // Radii are enlarged so that the middle of each facet, not its corners, lies on the true circle.
  // With 6 steps the factor is 1 / cos(30 degrees) = 1.1547, and a facet's middle comes back to
  // radius 1. At least 6 steps per turn keep the cosine well above zero.
  const double f = 1 / std::cos(step / 2);
  // A full turn reuses ring 0 as its end, while a partial one needs a ring of its own there.
  const int64_t rings = full ? turns : turns + 1;
  // A piece that starts and ends on the axis has two poles, stored once as vertices 1 and 2; only
  // the points between them are repeated on each ring.
  const int64_t poles = ring ? 0 : 2, inner = m - poles;
  const int64_t firstInner = ring ? 0 : 1;
  // The second sum bounds the triangles, end faces included: 6 points off the axis and 32 steps
  // give 192 vertices and at most 396 triangles. The 64-bit counts hold the products even for
  // millions of steps.
  if (poles + inner * rings > KgmShellItemLimit || 2 * inner * turns + 2 * m > KgmShellItemLimit)
    return TKgmRevolveStatus::Full;
  if (!ring) {
    mesh.Vertices.push_back(RevolveThroughFrame(frame, 0, 0, piece.front().Y));
    mesh.Vertices.push_back(RevolveThroughFrame(frame, 0, 0, piece.back().Y));
  }
  for (int64_t j = 0; j < rings; ++j) {
    const double theta = static_cast<double>(j) * step, c = std::cos(theta), s = std::sin(theta);
    for (int64_t i = 0; i < inner; ++i) {
      const TKgmPoint2& p = piece[static_cast<size_t>(firstInner + i)];
      mesh.Vertices.push_back(RevolveThroughFrame(frame, f * p.X * c, f * p.X * s, p.Y));
    }
  }
  // The 1-based number of point i on ring j, after the poles; the remainder closes a full turn
  // onto ring 0. With two poles and 3 inner points, at(1, 0) is 6.
  auto at = [&](int64_t j, int64_t i) { return static_cast<uint32_t>(poles + (j % rings) * inner + i + 1); };
  for (int64_t j = 0; j < turns; ++j) {
    const int64_t k = j + 1;
    // A closed profile also joins its last point to the first; a piece with poles leaves those
    // ends to the fans below.
    for (int64_t i = 0; i + 1 < inner || (ring && i < inner); ++i) {
      const int64_t n = (i + 1) % inner;
      // Both triangles share the diagonal from at(j, i) to at(k, n) and run it in opposite
      // directions, as a closed shell requires.
      mesh.Triangles.push_back({at(j, i), at(j, n), at(k, n)});
      mesh.Triangles.push_back({at(j, i), at(k, n), at(k, i)});
    }
    if (!ring) {
      mesh.Triangles.push_back({1, at(j, 0), at(k, 0)});
      mesh.Triangles.push_back({at(j, inner - 1), 2, at(k, inner - 1)});
    }
  }
  if (!full) {
    std::vector<std::array<uint32_t, 3>> cut;
    if (!KgmCutPolygon(piece, cut)) return TKgmRevolveStatus::Degenerate;
    // Profile point q as a vertex of ring j.
    auto vertex = [&](uint32_t q, int64_t j) {
      if (!ring && q == 0) return 1u;
      if (!ring && q == static_cast<uint32_t>(m - 1)) return 2u;
      return at(j, static_cast<int64_t>(q) - firstInner);
    };
    // The end rings run their profile edges the other way round from the side faces.
    for (const auto& t : cut) {
      mesh.Triangles.push_back({vertex(t[0], turns), vertex(t[1], turns), vertex(t[2], turns)});
      // The start face looks the opposite way to the end face, so its corners are reversed.
      mesh.Triangles.push_back({vertex(t[0], 0), vertex(t[2], 0), vertex(t[1], 0)});
    }
  }
  // A negative angle or a mirroring frame turns the faces inwards; the sign of the volume shows
  // this, and one reversal corrects the whole mesh.
  if (KgmMeshVolume(mesh) < 0) KgmReverseMesh(mesh);
  return TKgmRevolveStatus::Ok;
}

TKgmRevolveStatus KgmRevolveProfile(std::vector<TKgmPoint2> profile, const TMat4& frame, double angle, double maxRadius,
                                    bool cavity, int32_t& first) {
  first = 0;
  // A closing point repeated at the end, and repeated points, add nothing.
  std::vector<TKgmPoint2> points;
  for (const TKgmPoint2& p : profile)
    if (points.empty() || std::fabs(p.X - points.back().X) > 1e-9 || std::fabs(p.Y - points.back().Y) > 1e-9)
      points.push_back(p);
  while (points.size() > 1 && std::fabs(points.front().X - points.back().X) <= 1e-9 &&
         std::fabs(points.front().Y - points.back().Y) <= 1e-9)
    points.pop_back();
  if (points.size() < 3) return TKgmRevolveStatus::Degenerate;
  double minX = 1e300, maxX = -1e300;
  for (const TKgmPoint2& p : points) minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
  if (maxX > kRevolveOnAxis && minX < -kRevolveOnAxis) return TKgmRevolveStatus::CrossesAxis;
  if (minX < -kRevolveOnAxis) KgmMirrorProfile(points);
  // The points are set to exactly 0 because the search for pieces compares X with 0 without a
  // tolerance.
  for (TKgmPoint2& p : points)
    if (std::fabs(p.X) <= kRevolveOnAxis) p.X = 0;
  // A clockwise profile would run down between its axis points and be refused as a bad piece.
  if (RevolveSignedArea(points) < 0) KgmReverseProfile(points);
  // The radius comes from the caller, not from this profile, so that outer contours, holes and
  // islands of one region get the same steps.
  const int32_t steps = KgmTurnSteps(maxRadius);

  // Counter-clockwise, the off-axis runs climb from one axis point to the next.
  std::vector<std::vector<TKgmPoint2>> pieces;
  const size_t n = points.size();
  size_t start = n;
  for (size_t i = 0; i < n && start == n; ++i)
    if (points[i].X == 0) start = i;
  const bool ring = start == n;
  if (ring) {
    pieces.push_back(points);
  } else {
    // A piece begins at an axis point whose successor is off the axis. For (0,0), (2,0), (2,3),
    // (0,3) the walk from the first point collects all four, and the side back along the axis is
    // skipped.
    for (size_t k = 0; k < n; ++k) {
      const size_t a = (start + k) % n;
      if (points[a].X != 0 || points[(a + 1) % n].X == 0) continue;
      std::vector<TKgmPoint2> piece{points[a]};
      size_t b = (a + 1) % n;
      // This ends because at least one point, the one at start, is on the axis.
      for (; points[b].X != 0; b = (b + 1) % n) piece.push_back(points[b]);
      piece.push_back(points[b]);
      if (!(piece.back().Y > piece.front().Y + kRevolveOnAxis)) return TKgmRevolveStatus::BadPiece;
      pieces.push_back(std::move(piece));
      if (pieces.size() > static_cast<size_t>(KgmRevolvePieceLimit)) return TKgmRevolveStatus::BadPiece;
    }
    if (pieces.empty()) return TKgmRevolveStatus::Degenerate;
  }
  // All meshes are made before the store is touched, so a profile that can't be meshed writes
  // nothing.
  std::vector<TKgmMesh> meshes(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    const TKgmRevolveStatus s = KgmRevolvePieceMesh(pieces[k], ring, frame, angle, steps, meshes[k]);
    if (s != TKgmRevolveStatus::Ok) return s;
    // The mesher leaves faces looking outwards; reversed, a cavity has negative volume and is
    // subtracted from the solid around it.
    if (cavity) KgmReverseMesh(meshes[k]);
  }
  // Only the shell numbers are tested here; the room for vertices, edges and triangles is tested
  // as each mesh is written.
  if (KgmCheckShellSpace(static_cast<int32_t>(meshes.size()), 0, 0, 0, 0) != TKgmStoreStatus::Ok)
    return TKgmRevolveStatus::Full;
  int32_t last = 0;
  for (const TKgmMesh& mesh : meshes) {
    const uint16_t shell = KgmAllocShell();
    if (shell == 0) return TKgmRevolveStatus::Full;
    const TKgmMeshStatus s = KgmWriteMeshShell(mesh, shell);
    if (s == TKgmMeshStatus::Full) return TKgmRevolveStatus::Full;
    if (s == TKgmMeshStatus::Open) return TKgmRevolveStatus::Degenerate;
    const int32_t node = KgmNewNode();
    KgmNodeAt(node) = {shell, 0, 0};
    if (last == 0) first = node;
    else KgmNodeAt(last).Next = node;
    last = node;
  }
  return TKgmRevolveStatus::Ok;
}

namespace {

// Region and frame are held by reference and must outlive the run. Every contour shares the one
// angle and largest radius.
struct TRevolveRegionRun {
  const TKgmRegion& Region;
  const TMat4& Frame;
  double Angle, MaxRadius;
  TKgmPoint2 Axis;

  std::vector<TKgmPoint2> Profile(int e) const {
    std::vector<TKgmPoint2> points;
    KgmContourPoints(Region[e].First, Region[e].Last, points);
    for (TKgmPoint2& p : points) p.X -= Axis.X, p.Y -= Axis.Y;
    return points;
  }

  // The boxes are compared in place of the surfaces, with a slack of 1e-7 for walls that touch.
  static bool BoxInside(const TKgmShell& inner, const TKgmShell& outer) {
    for (int k = 0; k < 3; ++k)
      if (inner.BoxMin[k] < outer.BoxMin[k] - 1e-7 || inner.BoxMax[k] > outer.BoxMax[k] + 1e-7) return false;
    return true;
  }

  // The chain is joined whole at the end, so a node that should go in alone must have its Next
  // cleared first.
  static void AppendInner(int32_t node, int32_t chain) {
    int32_t at = KgmNodeAt(node).Inner;
    if (at == 0) {
      KgmNodeAt(node).Inner = chain;
      return;
    }
    while (KgmNodeAt(at).Next != 0) at = KgmNodeAt(at).Next;
    KgmNodeAt(at).Next = chain;
  }

  // Contour e's shells, its holes placed inside them; the first node of its chain.
  TKgmRevolveStatus Solid(uint8_t e, int32_t& first) {
    TKgmRevolveStatus s = KgmRevolveProfile(Profile(e), Frame, Angle, MaxRadius, false, first);
    if (s != TKgmRevolveStatus::Ok) return s;
    for (uint8_t h = Region[e].Inner; h != 0; h = Region[h].Next) {
      int32_t cavity = 0;
      s = KgmRevolveProfile(Profile(h), Frame, Angle, MaxRadius, true, cavity);
      if (s != TKgmRevolveStatus::Ok) return s;
      // A hole that meets the axis can give several shells, and each may belong to a different
      // outer one. The following node is saved before the link is cut.
      for (int32_t c = cavity; c != 0;) {
        const int32_t next = KgmNodeAt(c).Next;
        KgmNodeAt(c).Next = 0;
        // The first shell takes the cavity when no box encloses it.
        int32_t holder = first;
        for (int32_t n = first; n != 0; n = KgmNodeAt(n).Next)
          if (BoxInside(KgmShellAt(KgmNodeAt(c).Shell), KgmShellAt(KgmNodeAt(n).Shell))) {
            holder = n;
            break;
          }
        AppendInner(holder, c);
        c = next;
      }
      // An island is a solid again, so each recursive call covers two levels of the region's tree.
      for (uint8_t i = Region[h].Inner; i != 0 && cavity != 0; i = Region[i].Next) {
        int32_t island = 0;
        s = Solid(i, island);
        if (s != TKgmRevolveStatus::Ok) return s;
        AppendInner(cavity, island);
      }
    }
    return TKgmRevolveStatus::Ok;
  }
};

}  // namespace

TKgmRevolveStatus KgmRevolveRegion(const TKgmRegion& region, const TMat4& frame, double angle, const TKgmPoint2& axis,
                                   int32_t& root) {
  root = 0;
  if (region.Count == 0) return TKgmRevolveStatus::Degenerate;
  double maxRadius = 0.01;
  int side = 0;
  // Outer contours alone are tested, since their boxes enclose those of the holes. With the axis
  // at X = 5, a box from 7 to 9 gives the distances 2 and 4 and raises the radius to 4.
  for (uint8_t e = 1; e != 0; e = region[e].Next) {
    const double lo = region[e].XMin - axis.X, hi = region[e].XMax - axis.X;
    if (hi > kRevolveOnAxis && lo < -kRevolveOnAxis) return TKgmRevolveStatus::CrossesAxis;
    // A contour that touches the axis without passing it counts as lying on the positive side,
    // unless it extends to the negative one.
    const int s = lo < -kRevolveOnAxis ? -1 : 1;
    if (side != 0 && s != side) return TKgmRevolveStatus::SidesDiffer;
    side = s;
    maxRadius = std::max({maxRadius, std::fabs(lo), std::fabs(hi)});
  }
  TRevolveRegionRun run{region, frame, angle, maxRadius, axis};
  int32_t last = 0;
  for (uint8_t e = 1; e != 0; e = region[e].Next) {
    int32_t first = 0;
    const TKgmRevolveStatus s = run.Solid(e, first);
    if (s != TKgmRevolveStatus::Ok) return s;
    if (last == 0) root = first;
    else KgmNodeAt(last).Next = first;
    // One contour may have added several nodes, so the next is linked behind the last of them.
    for (last = first; KgmNodeAt(last).Next != 0;) last = KgmNodeAt(last).Next;
  }
  return TKgmRevolveStatus::Ok;
}

}  // namespace kv
