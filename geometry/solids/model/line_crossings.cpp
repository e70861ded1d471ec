/*
 * Casts a line through the triangles of a solid's shells and turns what it meets into crossing
 * points or an inside answer. Hits from a shell and its Inner subtree gather in one list, sorted
 * by falling Param, with coincident hits merged into one state. Cleaning has to wait until the
 * list is complete, because the next triangle may still change a state. Casts run along a
 * coordinate axis only, so for a slanted direction the solid is copied into the line's frame, cast
 * along Z there, and the store's counters are restored.
 */
#include "geometry/solids/model/line_crossings.h"

#include <algorithm>
#include <cmath>

#include "core/real48.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/model/solid_transform.h"

namespace kv {
namespace {

constexpr double kCastTol = 1e-7;

// Keeps one entry per position: the first value stays as Param and later hits within kCastTol
// change only State. Two faces sharing an edge with n of 0.6 and 0.8 store 2 and leave it at 2,
// one passage; with 0.6 and -0.8 the second hit turns it into 3, which cleaning drops and no later
// hit can change.
void AddCrossing(std::vector<TKgmLineCrossing>& list, double value, double n) {
  size_t i = 0;
  while (i < list.size() && list[i].Param - value > kCastTol) ++i;
  if (i < list.size() && std::fabs(list[i].Param - value) <= kCastTol) {
    int8_t& s = list[i].State;
    if (s == -2 || s == -1) {
      if (n > kCastTol) s = 3;
      else if (std::fabs(n) < kCastTol) s = -1;
    } else if (s == 0) {
      if (n > kCastTol) s = 1;
      else if (n < -kCastTol) s = -1;
    } else if (s == 1 || s == 2) {
      if (n < -kCastTol) s = 3;
      else if (std::fabs(n) < kCastTol) s = 1;
    }
    return;
  }
  const int8_t state = n < -kCastTol ? -2 : n > kCastTol ? 2 : 0;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), TKgmLineCrossing{value, state});
}

void CastTriangle(const TKgmShell& s, int32_t t, const TKgmCastLine& line, std::vector<TKgmLineCrossing>& list) {
  const TKgmTriangle tri = KgmTriangleAt(s.FirstTriangle + t);
  const TKgmPlane pl = KgmPlaneAt(s.FirstPlane + tri.Plane - 1);
  double q[3][3];
  for (int k = 0; k < 3; ++k) {
    const TKgmVertex v = KgmVertexAt(s.FirstVertex + (k == 0 ? tri.V1 : k == 1 ? tri.V2 : tri.V3) - 1);
    q[k][0] = v.X, q[k][1] = v.Y, q[k][2] = v.Z;
  }
  const double u = line.Origin[line.U], v = line.Origin[line.V];
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const auto& p : q) {
    lo[0] = std::min(lo[0], p[line.U]), hi[0] = std::max(hi[0], p[line.U]);
    lo[1] = std::min(lo[1], p[line.V]), hi[1] = std::max(hi[1], p[line.V]);
  }
  if (u < lo[0] - kCastTol || u > hi[0] + kCastTol || v < lo[1] - kCastTol || v > hi[1] + kCastTol) return;
  const double normal[3] = {pl.A, pl.B, pl.C};
  const double len = std::sqrt(pl.A * pl.A + pl.B * pl.B + pl.C * pl.C);
  if (len == 0) return;
  const double n = normal[line.W] / len;
  std::vector<double> values;
  if (std::fabs(n) > kCastTol) {
    // Inside all three edges of the projection, positions on an edge counting as inside.
    const double sense = n > 0 ? 1 : -1;
    for (int k = 0; k < 3; ++k) {
      const double* a = q[k];
      const double* b = q[(k + 1) % 3];
      const double eu = b[line.U] - a[line.U], ev = b[line.V] - a[line.V];
      // Dividing by el turns the cross product into a distance, so kCastTol is a length whatever
      // the edge's size. With sense 1 and the edge from (0, 0) to (0, 1), the point (0.2, 0.2)
      // gives 0.2 after the negation and passes; (-0.2, 0.2) gives -0.2 and ends the test.
      const double el = std::hypot(eu, ev);
      if (el == 0) continue;
      // The store winds clockwise seen from the normal's side.
      if (-sense * (eu * (v - a[line.V]) - ev * (u - a[line.U])) / el < -kCastTol) return;
    }
    // Solves the plane equation for W at (u, v). The normal is used undivided because pl.D belongs
    // to that scale.
    values.push_back(-(normal[line.U] * u + normal[line.V] * v + pl.D) / normal[line.W]);
  } else {
    // A face along the line: where the line meets its edges.
    for (int k = 0; k < 3; ++k) {
      const double* a = q[k];
      const double* b = q[(k + 1) % 3];
      const double eu = b[line.U] - a[line.U], ev = b[line.V] - a[line.V];
      const double el2 = eu * eu + ev * ev;
      // An edge parallel to the line projects to a point; its ends are found through the two edges
      // that meet it.
      if (el2 == 0) continue;
      const double along = ((u - a[line.U]) * eu + (v - a[line.V]) * ev) / el2;
      if (along < -kCastTol || along > 1 + kCastTol) continue;
      const double du = a[line.U] + along * eu - u, dv = a[line.V] + along * ev - v;
      if (std::hypot(du, dv) > kCastTol) continue;
      values.push_back(a[line.W] + std::clamp(along, 0.0, 1.0) * (b[line.W] - a[line.W]));
    }
  }
  std::sort(values.begin(), values.end(), [](double x, double y) { return x > y; });
  for (const double x : values) AddCrossing(list, x, n);
}

}  // namespace

TKgmCastLine KgmAxisLine(int axis, const double p[3]) {
  TKgmCastLine line;
  line.W = axis;
  // The cyclic order keeps U, V, W right-handed for each axis (X gives Y, Z), which the winding
  // test in CastTriangle depends on.
  line.U = (axis + 1) % 3;
  line.V = (axis + 2) % 3;
  for (int k = 0; k < 3; ++k) line.Origin[k] = p[k];
  line.Origin[axis] = 0;
  return line;
}

bool KgmCastShell(const TKgmShell& s, const TKgmCastLine& line, std::vector<TKgmLineCrossing>& list) {
  const double u = line.Origin[line.U], v = line.Origin[line.V];
  if (u < s.BoxMin[line.U] - kCastTol || u > s.BoxMax[line.U] + kCastTol || v < s.BoxMin[line.V] - kCastTol ||
      v > s.BoxMax[line.V] + kCastTol)
    return false;
  for (int32_t t = 0; t < s.TriangleCount; ++t) CastTriangle(s, t, line, list);
  return true;
}

void KgmCastTree(int32_t node, const TKgmCastLine& line, std::vector<TKgmLineCrossing>& list) {
  // The guard ends the walk if the Next chain loops back on itself, after KgmNodeCount + 1 steps
  // at most.
  for (int32_t guard = KgmNodeCount; node > 0 && guard-- >= 0; node = KgmNodeAt(node).Next) {
    const TKgmNode n = KgmNodeAt(node);
    const bool met = n.Shell != 0 && KgmCastShell(KgmShellAt(n.Shell), line, list);
    // Skipping Inner on a miss relies on the inner shells lying within this shell's box.
    if (met) KgmCastTree(n.Inner, line, list);
  }
}

void KgmCleanCrossings(std::vector<TKgmLineCrossing>& list, bool forPoints) {
  // Has to come first, so that equal states parted only by a touch become neighbours for the loop
  // below.
  std::erase_if(list, [](const TKgmLineCrossing& c) { return c.State == 0 || c.State == 3; });
  for (size_t i = 0; i + 1 < list.size();) {
    const int8_t a = list[i].State, b = list[i + 1].State;
    if (a == b && (a == 1 || a == -1)) {
      // Points keep the first of a run of -1 and the last of a run of 1; the inside test the
      // other way round.
      const bool keepFirst = (a == -1) == forPoints;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(keepFirst ? i + 1 : i));
      // No step forward after an erase: the survivor still has to be compared with its new
      // neighbour.
      continue;
    }
    ++i;
  }
  // A line lying in a side face of a box gets 1 at the top edge and -1 at the bottom edge but no 2
  // or -2, so it yields no crossing points.
  if (std::none_of(list.begin(), list.end(), [](const TKgmLineCrossing& c) { return c.State == 2 || c.State == -2; })) {
    list.clear();
    return;
  }
  // Param falls along the list, so a span of solid runs from 2 or 1 down to -2 or -1. The inside
  // test drops a -1, 1 pair, which joins the spans around it: 2 at 10, -1 at 6, 1 at 4, -2 at 0
  // leaves 10 and 0, and a point at 5 is inside. Points drop 1, -1 instead.
  const int8_t first = forPoints ? 1 : -1, second = -first;
  for (size_t i = 0; i + 1 < list.size();) {
    if (list[i].State == first && list[i + 1].State == second) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i), list.begin() + static_cast<std::ptrdiff_t>(i + 2));
      continue;
    }
    ++i;
  }
}

void KgmLineCrossPoints(int32_t root, const double p[3], const double d[3], std::vector<TKgmVertex>& points) {
  points.clear();
  const double len = std::hypot(d[0], d[1], d[2]);
  if (!(len > 0)) return;
  int axis = -1;
  for (int k = 0; k < 3; ++k)
    if (std::fabs(1 - std::fabs(d[k] / len)) < kCastTol) axis = k;
  std::vector<TKgmLineCrossing> list;
  if (axis >= 0) {
    const TKgmCastLine line = KgmAxisLine(axis, p);
    KgmCastTree(root, line, list);
    KgmCleanCrossings(list, true);
    for (const TKgmLineCrossing& c : list) {
      double q[3] = {line.Origin[0], line.Origin[1], line.Origin[2]};
      q[axis] = c.Param;
      points.push_back({q[0], q[1], q[2]});
    }
    return;
  }
  // The line's frame: origin p, Z along d; the solid is copied into it and dropped after.
  TMat4 frame{}, inverse{};
  Gm3FrameFromAxis(TGm3Vec3{p[0], p[1], p[2]}, TGm3Vec3{p[0] + d[0] / len, p[1] + d[1] / len, p[2] + d[2] / len}, frame);
  Mat4InvertRigid(frame, inverse);
  // Taken before the copy is made and put back once the cast is done; after that the copy's
  // records count as free space, so nothing may read them.
  const int32_t shell = KgmNextShell, vertex = KgmNextVertex, edge = KgmNextEdge, triangle = KgmNextTriangle,
                plane = KgmNextPlane;
  const int32_t copy = KgmCopyNodeTreeTransformed(root, inverse);
  if (copy != 0) {
    const double origin[3] = {0, 0, 0};
    KgmCastTree(copy, KgmAxisLine(2, origin), list);
    KgmCleanCrossings(list, true);
  }
  KgmNextShell = shell, KgmNextVertex = vertex, KgmNextEdge = edge, KgmNextTriangle = triangle, KgmNextPlane = plane;
  for (const TKgmLineCrossing& c : list) {
    const double z = c.Param;
    // The cast ran through local x = y = 0, so only the Z row scaled by z and the origin row
    // contribute.
    points.push_back({z * frame[2][0] + frame[3][0], z * frame[2][1] + frame[3][1], z * frame[2][2] + frame[3][2]});
  }
}

bool KgmPointInSolid(int32_t root, const double p[3]) {
  const TKgmCastLine line = KgmAxisLine(2, p);
  std::vector<TKgmLineCrossing> list;
  for (int32_t guard = KgmNodeCount, node = root; node > 0 && guard-- >= 0; node = KgmNodeAt(node).Next) {
    const TKgmNode n = KgmNodeAt(node);
    if (n.Shell == 0) continue;
    const TKgmShell s = KgmShellAt(n.Shell);
    bool inBox = true;
    for (int k = 0; k < 3; ++k) inBox = inBox && p[k] >= s.BoxMin[k] - kCastTol && p[k] <= s.BoxMax[k] + kCastTol;
    if (!inBox) continue;
    if (KgmCastShell(s, line, list)) KgmCastTree(n.Inner, line, list);
  }
  KgmCleanCrossings(list, false);
  // Neighbours pair up as top and bottom of a span. With 10, 7, 3, 0 and p[2] = 5 both pairs miss,
  // so p lies in the gap; with p[2] = 8 the first pair holds it.
  for (size_t i = 0; i + 1 < list.size(); i += 2)
    if (list[i].Param - p[2] > -kCastTol && p[2] - list[i + 1].Param > -kCastTol) return true;
  return false;
}

namespace {

// Grid lines across one side of a box: q steps, the far side left out when it falls on a step.
int64_t GridLines(double lo, double hi, double step) {
  if (!(step > 0)) return 0;
  const double q = Through48((hi - lo) / step);
  if (!(q < 1e9)) return 0;
  const double r = std::round(q);
  // A side of 10 with step 2.5 gives q = 4, a whole number, so 3 lines at 2.5, 5 and 7.5; step 3
  // gives 3.33 and lines at 3, 6 and 9. A side of no length gives -1, which the loops treat as no
  // lines.
  return std::fabs(q - r) < kCastTol ? static_cast<int64_t>(r) - 1 : static_cast<int64_t>(std::trunc(q));
}

// Blocks of at most 100 lines: one block across U when fewer than 10, else blocks of 10.
int64_t GridBlock(int64_t lines, int64_t width) { return lines < width ? std::max<int64_t>(lines, 1) : width; }

void GridShellTree(int32_t node, int axis, double stepU, double stepV, const TMat4* back, std::vector<TKgmVertex>& points) {
  const TKgmNode n = KgmNodeAt(node);
  if (n.Shell == 0) return;
  const TKgmShell s = KgmShellAt(n.Shell);
  TKgmCastLine line = KgmAxisLine(axis, s.BoxMin);
  const int64_t nu = GridLines(s.BoxMin[line.U], s.BoxMax[line.U], stepU);
  const int64_t nv = GridLines(s.BoxMin[line.V], s.BoxMax[line.V], stepV);
  // GridBlock returns at least 1, so the division is defined and the loops advance. With nv = 60,
  // nu = 4 gives blocks of 4 by 25 and nu = 50 blocks of 10 by 10.
  const int64_t bu = GridBlock(nu, 10), bv = GridBlock(nv, 100 / bu);
  std::vector<std::vector<TKgmLineCrossing>> lists;
  for (int64_t u0 = 1; u0 <= nu; u0 += bu)
    for (int64_t v0 = 1; v0 <= nv; v0 += bv) {
      const int64_t u1 = std::min(nu, u0 + bu - 1), v1 = std::min(nv, v0 + bv - 1);
      for (int64_t i = u0; i <= u1; ++i)
        for (int64_t j = v0; j <= v1; ++j) {
          line.Origin[line.U] = s.BoxMin[line.U] + static_cast<double>(i) * stepU;
          line.Origin[line.V] = s.BoxMin[line.V] + static_cast<double>(j) * stepV;
          std::vector<TKgmLineCrossing> list;
          if (KgmCastShell(s, line, list)) KgmCastTree(n.Inner, line, list);
          KgmCleanCrossings(list, true);
          for (const TKgmLineCrossing& c : list) {
            double q[3] = {line.Origin[0], line.Origin[1], line.Origin[2]};
            q[axis] = c.Param;
            if (back) {
              const TMat4& f = *back;
              const double x = q[0], y = q[1], z = q[2];
              for (int k = 0; k < 3; ++k) q[k] = x * f[0][k] + y * f[1][k] + z * f[2][k] + f[3][k];
            }
            points.push_back({q[0], q[1], q[2]});
          }
        }
    }
}

}  // namespace

void KgmGridCrossPoints(int32_t root, const TMat4& frame, double stepU, double stepV, std::vector<TKgmVertex>& points) {
  points.clear();
  int axis = -1;
  const double len = std::hypot(frame[2][0], frame[2][1], frame[2][2]);
  for (int k = 0; k < 3 && len > 0; ++k)
    if (std::fabs(1 - std::fabs(frame[2][k] / len)) < kCastTol) axis = k;
  if (axis >= 0) {
    // Here stepU goes with the coordinate after the axis and stepV with the next: for a normal
    // along X they run along Y and Z, and the frame's X and Y rows are not read.
    for (int32_t guard = KgmNodeCount, node = root; node > 0 && guard-- >= 0; node = KgmNodeAt(node).Next)
      GridShellTree(node, axis, stepU, stepV, nullptr, points);
    return;
  }
  TMat4 inverse{};
  Mat4InvertRigid(frame, inverse);
  const int32_t shell = KgmNextShell, vertex = KgmNextVertex, edge = KgmNextEdge, triangle = KgmNextTriangle,
                plane = KgmNextPlane;
  const int32_t copy = KgmCopyNodeTreeTransformed(root, inverse);
  for (int32_t guard = KgmNodeCount, node = copy; node > 0 && guard-- >= 0; node = KgmNodeAt(node).Next)
    GridShellTree(node, 2, stepU, stepV, &frame, points);
  KgmNextShell = shell, KgmNextVertex = vertex, KgmNextEdge = edge, KgmNextTriangle = triangle, KgmNextPlane = plane;
}

}  // namespace kv
