/*
 * Carries shells through a 4 x 4 matrix, either where they stand or as a deep copy of a node tree.
 * Both routes end in CarryShell, which works on a shell record held by value while writing
 * vertices and planes straight into the store's tables; the caller then stores the record back.
 * The copy route first checks that enough shell numbers remain, then duplicates nodes and shells
 * recursively.
 */
#include "geometry/solids/model/solid_transform.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

// The inverse transpose of m's 3 x 3 part: a normal n goes to n * it (row vector).
void NormalMatrix(const TMat4& m, double it[3][3]) {
  const double det = Mat3Det(m);
  // Cofactors of m divided by det: the inverse transposed.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Cyclic indices give each cofactor its sign, so no alternating factor is needed. The
      // determinant must not be zero; KgmTransformInvertible is the test for that.
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      it[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
    }
}

void CarryShell(TKgmShell& s, const TMat4& m) {
  for (int k = 0; k < 3; ++k) s.BoxMax[k] = -1e37, s.BoxMin[k] = 1e37;
  for (int32_t v = 0; v < s.VertexCount; ++v) {
    TKgmVertex& p = KgmVertexAt(s.FirstVertex + v);
    const double x = p.X, y = p.Y, z = p.Z;
    const double q[3] = {x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0], x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1],
                         x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]};
    p = {q[0], q[1], q[2]};
    for (int k = 0; k < 3; ++k) s.BoxMax[k] = std::fmax(s.BoxMax[k], q[k]), s.BoxMin[k] = std::fmin(s.BoxMin[k], q[k]);
  }
  double it[3][3];
  NormalMatrix(m, it);
  for (int32_t k = 0; k < s.PlaneCount; ++k) {
    TKgmPlane& pl = KgmPlaneAt(s.FirstPlane + k);
    const double a = pl.A, b = pl.B, c = pl.C, d = pl.D;
    const double len0 = a * a + b * b + c * c;
    // A plane without a normal has no direction to carry and stays as it is.
    if (len0 == 0) continue;
    // A point of the plane, carried.
    const double f[3] = {-d * a / len0, -d * b / len0, -d * c / len0};
    const double q[3] = {f[0] * m[0][0] + f[1] * m[1][0] + f[2] * m[2][0] + m[3][0],
                         f[0] * m[0][1] + f[1] * m[1][1] + f[2] * m[2][1] + m[3][1],
                         f[0] * m[0][2] + f[1] * m[1][2] + f[2] * m[2][2] + m[3][2]};
    double n[3];
    for (int j = 0; j < 3; ++j) n[j] = a * it[0][j] + b * it[1][j] + c * it[2][j];
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len == 0) continue;
    // Example: z = 2 is (0, 0, 1, -2). Scaling z by 3 carries its point to z = 6 and its normal to
    // 1/3; scale 3 restores length 1, giving (0, 0, 1, -6).
    const double scale = std::sqrt(len0) / len;  // keeps the plane's own normal length
    for (double& x : n) x *= scale;
    pl = {n[0], n[1], n[2], -(n[0] * q[0] + n[1] * q[1] + n[2] * q[2])};
  }
  // View points projected from the old vertices must not pass as current.
  std::memset(s.ViewState, 0, sizeof s.ViewState);
  // Reversal gives the edges a new run, so the record must be written back afterwards.
  if (Mat3Det(m) < 0) KgmReverseShellInPlace(s);
}

// Counts nodes, including those without a shell, so the result is an upper bound on the shells a
// copy needs.
int32_t CountTree(int32_t node, int32_t guard) {
  int32_t n = 0;
  for (; node > 0 && guard-- > 0; node = KgmNodeAt(node).Next) {
    ++n;
    n += CountTree(KgmNodeAt(node).Inner, guard);
  }
  return n;
}

int32_t CopyTree(int32_t node, const TMat4& m) {
  if (node <= 0) return 0;
  // Taken by value, since KgmNewNode may grow the table and invalidate a reference.
  const TKgmNode src = KgmNodeAt(node);
  const int32_t copy = KgmNewNode();
  uint16_t shell = 0;
  if (src.Shell != 0) {
    shell = KgmAllocShell();
    TKgmShell s{};
    KgmCopyShell(KgmShellAt(src.Shell), s);
    CarryShell(s, m);
    KgmShellAt(shell) = s;
  }
  const int32_t inner = CopyTree(src.Inner, m);
  const int32_t next = CopyTree(src.Next, m);
  KgmNodeAt(copy) = {shell, inner, next};
  return copy;
}

}  // namespace

void KgmScaleAbout(const double c[3], const double f[3], TMat4& m) {
  m = {};
  for (int k = 0; k < 3; ++k) {
    m[k][k] = f[k];
    // Keeps c fixed: with f = 2 and c = 10 the shift is -10, so 10 stays 10 and 12 becomes 14.
    m[3][k] = (1 - f[k]) * c[k];
  }
  m[3][3] = 1;
}

bool KgmTransformInvertible(const TMat4& m) { return std::fabs(Mat3Det(m)) >= 1e-7; }

void KgmTransformShell(uint16_t index, const TMat4& m) {
  TKgmShell s = KgmShellAt(index);
  CarryShell(s, m);
  KgmShellAt(index) = s;
}

// A shell must hang from one node only, or it would be carried twice.
void KgmTransformNodeTree(int32_t node, const TMat4& m) {
  for (int32_t guard = KgmNodeCount; node > 0 && guard-- >= 0; node = KgmNodeAt(node).Next) {
    const TKgmNode n = KgmNodeAt(node);
    if (n.Shell != 0) KgmTransformShell(n.Shell, m);
    KgmTransformNodeTree(n.Inner, m);
  }
}

// An empty tree also answers 0.
int32_t KgmCopyNodeTreeTransformed(int32_t node, const TMat4& m) {
  if (node <= 0) return 0;
  const int32_t shells = CountTree(node, KgmNodeCount + 1);
  if (KgmCheckShellSpace(shells, 0, 0, 0, 0) != TKgmStoreStatus::Ok) return 0;
  return CopyTree(node, m);
}

}  // namespace kv
