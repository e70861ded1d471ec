/*
 * Decides whether a point is in a shell by looking straight up from it: of the faces the vertical
 * line meets at or above the point, the lowest one counts, and the sign of its normal's Z gives
 * the answer. KgmPointInShell gathers those faces through the projection and height helpers and
 * keeps the ones that tie. KgmShellContainment turns the question about two shells into one about
 * a single vertex, chosen by KgmTopVertexInBox. Shell numbers are 1-based, hence the "- 1" when a
 * store index is formed.
 */
#include "geometry/solids/model/shell_containment.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

constexpr double kContainTol = 1e-7;

struct TContainFace {
  TKgmVertex P[3];
  TKgmPlane Plane;
};

TContainFace ContainFaceOf(const TKgmShell& s, int32_t t) {
  const TKgmTriangle tri = KgmTriangleAt(s.FirstTriangle + t);
  return {{KgmVertexAt(s.FirstVertex + tri.V1 - 1), KgmVertexAt(s.FirstVertex + tri.V2 - 1),
           KgmVertexAt(s.FirstVertex + tri.V3 - 1)},
          KgmPlaneAt(s.FirstPlane + tri.Plane - 1)};
}

// X, Y within the face's projection; `slack` widens it (negative narrows).
bool ContainInProjection(const TContainFace& f, double x, double y, double slack) {
  // Counts the sides the point lies clearly left and clearly right of. Either winding is accepted:
  // the point is outside only when both counts are above zero.
  int positive = 0, negative = 0;
  for (int k = 0; k < 3; ++k) {
    const TKgmVertex& a = f.P[k];
    const TKgmVertex& b = f.P[(k + 1) % 3];
    const double len = std::hypot(b.X - a.X, b.Y - a.Y);
    // A side that is vertical in space has no length in the projection, and dividing by it would
    // spoil d.
    if (len == 0) continue;
    const double d = ((b.X - a.X) * (y - a.Y) - (b.Y - a.Y) * (x - a.X)) / len;
    if (d > slack) ++positive;
    else if (d < -slack) ++negative;
  }
  return positive == 0 || negative == 0;
}

double ContainHeightAt(const TContainFace& f, double x, double y) {
  const TKgmPlane& q = f.Plane;
  // The plane equation solved for z, so C must not be zero. The plane (0, 0, 1, -5) gives 5
  // everywhere.
  return -(q.A / q.C * x + q.B / q.C * y + q.D / q.C);
}

}  // namespace

bool KgmPointInShell(const TKgmShell& s, bool up, const TKgmVertex& p) {
  std::vector<TContainFace> tied;
  double best = 1e37;
  for (int32_t t = 0; t < s.TriangleCount; ++t) {
    const TContainFace f = ContainFaceOf(s, t);
    // A vertical face has no single height over a point, and ContainHeightAt divides by C.
    if (std::fabs(f.Plane.C) <= 1e-10) continue;
    const double zMax = std::max({f.P[0].Z, f.P[1].Z, f.P[2].Z}), zMin = std::min({f.P[0].Z, f.P[1].Z, f.P[2].Z});
    // Skips faces wholly below the point and faces wholly above the lowest hit so far.
    if (p.Z - zMax >= kContainTol || zMin - best >= kContainTol) continue;
    const double xMin = std::min({f.P[0].X, f.P[1].X, f.P[2].X}), xMax = std::max({f.P[0].X, f.P[1].X, f.P[2].X});
    const double yMin = std::min({f.P[0].Y, f.P[1].Y, f.P[2].Y}), yMax = std::max({f.P[0].Y, f.P[1].Y, f.P[2].Y});
    if (p.X < xMin - kContainTol || p.X > xMax + kContainTol || p.Y < yMin - kContainTol || p.Y > yMax + kContainTol) continue;
    if (!ContainInProjection(f, p.X, p.Y, kContainTol)) continue;
    const double h = ContainHeightAt(f, p.X, p.Y);
    if (h < p.Z - kContainTol) continue;
    // A point on the surface counts as inside, whatever `up` says.
    if (std::fabs(h - p.Z) < kContainTol) return true;
    // A clearly lower face drops the earlier ties; one at the same height joins them.
    if (h < best - kContainTol) {
      best = h;
      tied.assign(1, f);
    } else if (h < best + kContainTol) {
      tied.push_back(f);
      best = std::min(best, h);
    }
  }
  if (tied.empty()) return false;
  const TContainFace* chosen = &tied.front();
  if (tied.size() > 1) {
    // The line shifted off the edge or vertex passes through one of the faces that meet there;
    // at a corner of the outline some shifts leave them all, so several directions are tried.
    const double span = std::max({1.0, s.BoxMax[0] - s.BoxMin[0], s.BoxMax[1] - s.BoxMin[1]});
    // The shift grows with the shell's extent in X and Y, from 1e-6 upwards; a span of 1000 gives
    // 1e-3.
    const double r = 1e-6 * span;
    chosen = nullptr;
    for (int k = 0; k < 8 && chosen == nullptr; ++k) {
      const double phi = 0.9079 + k * 0.7853981633974483;
      const double x = p.X + r * std::cos(phi), y = p.Y + r * std::sin(phi);
      double low = 1e37;
      for (const TContainFace& f : tied)
        if (ContainInProjection(f, x, y, 0) && ContainHeightAt(f, x, y) < low) low = ContainHeightAt(f, x, y), chosen = &f;
    }
    // Every shift leaves the faces: the line only touches the shell there.
    if (chosen == nullptr) return false;
  }
  // Under a cube's top face C is above 0, so with `up` a point within the cube is inside; from
  // below the cube the bottom face is met first, with C below 0, and the point is outside.
  return up ? chosen->Plane.C > 0 : chosen->Plane.C < 0;
}

bool KgmTopVertexInBox(const TKgmShell& s, const double min[3], const double max[3], TKgmVertex& highest,
                       TKgmVertex& lowest) {
  for (int k = 0; k < 3; ++k)
    if (s.BoxMin[k] < min[k] || s.BoxMin[k] > max[k] || s.BoxMax[k] < min[k] || s.BoxMax[k] > max[k]) return false;
  if (s.VertexCount == 0) return false;
  highest = lowest = KgmVertexAt(s.FirstVertex);
  for (int32_t v = 1; v < s.VertexCount; ++v) {
    const TKgmVertex q = KgmVertexAt(s.FirstVertex + v);
    if (q.Z > highest.Z) highest = q;
    if (q.Z < lowest.Z) lowest = q;
  }
  return true;
}

uint8_t KgmShellContainment(const TKgmShell& a, const TKgmShell& b, bool upA, bool upB) {
  TKgmVertex high{}, low{};
  // The highest vertex of the enclosed-box shell stands for the whole shell, which holds only
  // while the two do not cross.
  if (KgmTopVertexInBox(a, b.BoxMin, b.BoxMax, high, low)) return KgmPointInShell(b, upB, high) ? 4 : 2;
  if (KgmTopVertexInBox(b, a.BoxMin, a.BoxMax, high, low)) return KgmPointInShell(a, upA, high) ? 3 : 2;
  return 2;
}

}  // namespace kv
