/*
 * Integrates volume, area and moments of a solid by summing one term per surface triangle. Run
 * finds the root, WalkNode goes through the tree, WalkShell hands each shell's triangles to a term
 * that adds to the object's running sums, and Finish scales those sums once at the end. Until then
 * they are unscaled multiples of the result. Nothing subtracts by depth in the tree, so a cavity
 * takes volume away only through the opposite winding of its own triangles.
 */
#include "geometry/solids/model/mass_properties.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/gm3/gm3_vectors.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

using Ld = long double;

// The integrals of x and x^3 of one coordinate over the parameter triangle 0 <= v <= u <= 1
// of the point A + u (B - A) + v (C - B).
template <typename T>
T SquareIntegral(T a, T b, T c) {
  // Integrates the square of a + u b + v c, where b is B - A and c is C - B. With b = c = 0 it
  // gives a * a / 2, the square times the parameter triangle's area of 1/2.
  return c * c / 12 + b * (b + c) / 4 + a * (2 * b + c) / 3 + a * a / 2;
}
template <typename T>
T CubeIntegral(T a, T b, T c) {
  return (c * c * c + (4 * b + 5 * a) * c * c + (6 * c + 15 * a) * b * b + (10 * c + 20 * b) * a * a + 4 * b * b * b +
          15 * a * b * c + 10 * a * a * a) /
         20;
}

[[gnu::always_inline]] inline void MassNormal(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c, double n[3]) {
  const double u[3] = {b.X - a.X, b.Y - a.Y, b.Z - a.Z}, w[3] = {c.X - a.X, c.Y - a.Y, c.Z - a.Z};
  // Left unnormalized: its length is twice the triangle's area, the scale that turns the parameter
  // integrals into surface integrals.
  n[0] = u[1] * w[2] - u[2] * w[1];
  n[1] = u[2] * w[0] - u[0] * w[2];
  n[2] = u[0] * w[1] - u[1] * w[0];
}

// The per-triangle terms of the two number kinds, summed product by product in 6-byte reals.
[[gnu::always_inline]] inline double VolumeTerm(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) {
  double n[3];
  MassNormal(a, b, c, n);
  // Six times the signed volume of the tetrahedron from the origin to the triangle. For (1, 0, 0),
  // (0, 1, 0), (0, 0, 1) n is (1, 1, 1) and the term is 1, for a volume of 1/6.
  double s = Through48(c.X * n[0]);
  s = Through48(s + c.Y * n[1]);
  return Through48(s + c.Z * n[2]);
}
[[gnu::always_inline]] inline double AreaTerm(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) {
  double n[3];
  MassNormal(a, b, c, n);
  double q = Through48(n[0] * n[0]);
  q = Through48(q + n[1] * n[1]);
  q = Through48(q + n[2] * n[2]);
  return Through48(std::sqrt(q));
}

TKgmPoint3 VertexPoint(int32_t index) {
  const TKgmVertex v = KgmVertexAt(index);
  return {v.X, v.Y, v.Z};
}

}  // namespace

template <typename F>
void TKgmMassProperty::ForEachTriangle(uint16_t shellIndex, F&& term) {
  const TKgmShell s = KgmShellAt(shellIndex);
  if (s.TriangleCount == 0) {
    EmptyShell = true;
    return;
  }
  // The shell's runs read in place: the tables are grown to their ends first.
  (void)KgmVertexAt(s.FirstVertex + std::max<int32_t>(s.VertexCount, 1) - 1);
  (void)KgmTriangleAt(s.FirstTriangle + s.TriangleCount - 1);
  // Taken only after both tables have their full length, since growth may move them; a term must
  // not grow either one while the loop runs.
  const TKgmVertex* vertices = &KgmVertexAt(s.FirstVertex);
  const TKgmTriangle* triangles = &KgmTriangleAt(s.FirstTriangle);
  auto point = [&](uint16_t v) {
    if (v < 1 || v > s.VertexCount) return TKgmPoint3{0, 0, 0};
    const TKgmVertex& q = vertices[v - 1];
    return TKgmPoint3{q.X, q.Y, q.Z};
  };
  for (int32_t k = 0; k < s.TriangleCount; ++k) {
    TKgmTriangle t;
    std::memcpy(&t, triangles + k, sizeof t);
    // V1 and V2 trade places because stored triangles wind clockwise seen from the normal's side;
    // without the swap n would reverse and the volume change sign.
    term(point(t.V2), point(t.V1), point(t.V3));
  }
}

void TKgmMassProperty::WalkShell(uint16_t shellIndex) {
  ForEachTriangle(shellIndex, [this](const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) { Triangle(a, b, c); });
}

// The two number kinds that are asked most walk with their own term inlined.
void TKgmVolume::WalkShell(uint16_t shellIndex) {
  ForEachTriangle(shellIndex, [this](const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) {
    // Has to stay the same sum as in TKgmVolume::Triangle.
    Sum = Through48(Sum + VolumeTerm(a, b, c));
  });
}

void TKgmArea::WalkShell(uint16_t shellIndex) {
  ForEachTriangle(shellIndex, [this](const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) {
    Sum = Through48(Sum + AreaTerm(a, b, c));
  });
}

void TKgmMassProperty::WalkNode(int32_t node) {
  // Each level of the tree walked as a chain, its Inner subtrees recursively.
  for (int32_t guard = KgmNodeCount; node > 0 && guard >= 0; --guard) {
    const TKgmNode n = KgmNodeAt(node);
    if (n.Shell != 0) WalkShell(n.Shell);
    else EmptyShell = true;
    if (n.Inner > 0) WalkNode(n.Inner);
    node = n.Next;
  }
}

TKgmMassStatus TKgmMassProperty::Run(int32_t solid) {
  const int32_t root = KgmSolidRoot(solid);
  if (root <= 0 || root > KgmNodeCount || KgmNodeAt(root).Shell == 0) return TKgmMassStatus::SolidMissing;
  EmptyShell = false;
  WalkNode(root);
  Finish();
  // One shell flagged by ForEachTriangle changes the status, yet the other shells are still summed
  // and scaled.
  return EmptyShell ? TKgmMassStatus::ShellWithoutTriangles : TKgmMassStatus::Ok;
}

void TKgmMassNumber::Finish() { Sum = Through48(Sum * Real48Decode(Factor)); }

void TKgmMassPoint::Finish() {
  const Ld f = Real48Decode(Factor);
  for (int i = 0; i < 3; ++i) Result[i] = static_cast<double>(f * Sums[i]);
}

void TKgmVolume::Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) {
  Sum = Through48(Sum + VolumeTerm(a, b, c));
}

void TKgmArea::Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) {
  Sum = Through48(Sum + AreaTerm(a, b, c));
}

void TKgmCentre::Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) {
  double n[3];
  MassNormal(a, b, c, n);
  const Ld A[3] = {a.X, a.Y, a.Z}, B[3] = {b.X, b.Y, b.Z}, C[3] = {c.X, c.Y, c.Z};
  // By the divergence theorem the squared coordinate times n[i] over a closed surface gives twice
  // the volume integral of that coordinate. The terms are subtracted, so Sums holds it negated
  // when Finish reads it.
  for (int i = 0; i < 3; ++i) Sums[i] -= SquareIntegral(A[i], B[i] - A[i], C[i] - B[i]) * n[i];
}

void TKgmInertia::Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) {
  double n[3];
  MassNormal(a, b, c, n);
  const Ld A[3] = {a.X, a.Y, a.Z}, B[3] = {b.X, b.Y, b.Z}, C[3] = {c.X, c.Y, c.Z};
  Ld r[3];
  for (int i = 0; i < 3; ++i) r[i] = CubeIntegral(A[i], B[i] - A[i], C[i] - B[i]) * n[i];
  // Each r is three times the volume integral of one squared coordinate, and the moment about X
  // needs Y and Z, hence r[1] + r[2].
  Sums[0] += r[1] + r[2];
  Sums[1] += r[2] + r[0];
  Sums[2] += r[0] + r[1];
}

bool KgmUnitDirection(const TKgmPoint3& d) {
  return std::isfinite(d.X + d.Y + d.Z) && std::fabs(std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z) - 1) <= 1e-7;
}

TKgmAxisInertia::TKgmAxisInertia(const TKgmPoint3& point, const TKgmPoint3& direction)
    : TKgmMassNumber(1.0 / 3), Point(point) {
  TMat4 m{};
  Gm3MatrixFromDirection(TGm3Vec3{direction.X, direction.Y, direction.Z}, m);
  Mat4Identity(Frame);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) Frame[r][c] = m[c][r];
}

void TKgmAxisInertia::WalkShell(uint16_t shellIndex) {
  const TKgmShell s = KgmShellAt(shellIndex);
  if (s.TriangleCount == 0) return;
  // Slot 0 stays at the origin, so the 1-based vertex numbers index directly. Each vertex is
  // turned once, however many triangles share it.
  std::vector<TKgmPoint3> local(static_cast<size_t>(s.VertexCount) + 1, TKgmPoint3{0, 0, 0});
  for (int32_t k = 1; k <= s.VertexCount; ++k) {
    const TKgmPoint3 p = VertexPoint(s.FirstVertex + k - 1);
    const double d[3] = {p.X - Point.X, p.Y - Point.Y, p.Z - Point.Z};
    double q[3];
    for (int c = 0; c < 3; ++c) q[c] = d[0] * Frame[0][c] + d[1] * Frame[1][c] + d[2] * Frame[2][c];
    local[static_cast<size_t>(k)] = {q[0], q[1], q[2]};
  }
  auto at = [&](uint16_t v) { return v <= s.VertexCount ? local[v] : TKgmPoint3{0, 0, 0}; };
  for (int32_t k = 0; k < s.TriangleCount; ++k) {
    const TKgmTriangle t = KgmTriangleAt(s.FirstTriangle + k);
    Triangle(at(t.V2), at(t.V1), at(t.V3));
  }
}

void TKgmAxisInertia::Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) {
  double n[3];
  MassNormal(a, b, c, n);
  // Local Z runs along the axis, so only X and Y add to the squared distance from it.
  const double rx = CubeIntegral(a.X, b.X - a.X, c.X - b.X), ry = CubeIntegral(a.Y, b.Y - a.Y, c.Y - b.Y);
  Sum = Through48(Sum + Through48(rx * n[0] + ry * n[1]));
}

}  // namespace kv
