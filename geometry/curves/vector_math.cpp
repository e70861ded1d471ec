/*
 * Provides the plane and space arithmetic of the curve library: vectors, tolerant comparisons,
 * matrices and bounding boxes. Points are row vectors multiplied from the left, so a translation
 * sits in the last row of a matrix and the builders, the transforms and the lifting of plane
 * matrices must all keep to that layout. Single-precision input is mostly widened to double for
 * products and transforms and narrowed at the end. Normalising a vector that is too short and
 * inverting a singular matrix throw instead of returning infinities.
 */
#include "geometry/curves/vector_math.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/float_error.h"
#include "core/kt_box.h"
#include "geometry/kernel/space/space_types.h"

namespace kv {

namespace {

// Shared by all the normalising functions; the tests compare the text word for word.
const char kNullVector[] = "Cannot norm the null-length vector.";

// m times the root of the summed squares of x / m, m the largest |x|.
template <size_t N>
double ScaledLength(const double (&x)[N]) {
  double m = 0;
  for (double v : x) m = std::max(m, std::fabs(v));
  // Needed before the division below, which would make 0 / 0 of a null vector.
  if (m == 0) return 0;
  // Every ratio is at most 1 in size, so the squares cannot overflow: for (1e300, 1e300) the sum
  // is 2 and the result 1e300 times its root.
  double sum = 0;
  for (double v : x) sum += (v / m) * (v / m);
  return m * std::sqrt(sum);
}

// The bounds of an empty box are not read; the first point sets them all. The cache goes back to 0
// on every added point, even one that leaves the bounds as they were.
template <class Box, class Point>
void WidenBox2(Box& box, const Point& p) {
  if (box.empty) {
    box.minX = box.maxX = p.x;
    box.minY = box.maxY = p.y;
    box.empty = false;
  } else {
    box.minX = std::min(box.minX, p.x);
    box.maxX = std::max(box.maxX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxY = std::max(box.maxY, p.y);
  }
  box.cache = 0;
}

// The curve library's points are core's; their 3-D arithmetic is the space kernel's.
space::TVector Space(const TKTPointD3& p) { return {p.x, p.y, p.z}; }
TKTPointD3 FromSpace(const space::TVector& v) { return {v.x, v.y, v.z}; }

}  // namespace

void PointD2ToS3(const TKTPointD2& src, TKTPointS3& dst) {
  dst = {static_cast<float>(src.x), static_cast<float>(src.y), 0.0f};
}

TKTPointD2 PerpLeft(const TKTPointD2& v) { return {-v.y, v.x}; }
TKTPointD2 PerpRight(const TKTPointD2& v) { return {v.y, -v.x}; }
TKTPointD2 Perp(const TKTPointD2& v, bool left) { return left ? PerpLeft(v) : PerpRight(v); }

double Cross(const TKTPointD2& a, const TKTPointD2& b) { return a.x * b.y - a.y * b.x; }
// Widening before multiplying keeps each product of two floats exact, so only the subtraction can
// round.
double Cross(const TKTPointS2& a, const TKTPointS2& b) { return double{a.x} * b.y - double{a.y} * b.x; }
TKTPointD3 Cross(const TKTPointD3& a, const TKTPointD3& b) { return FromSpace(space::Cross(Space(a), Space(b))); }

double Dot(const TKTPointD2& a, const TKTPointD2& b) { return a.x * b.x + a.y * b.y; }
double Dot(const TKTPointS2& a, const TKTPointS2& b) { return double{a.x} * b.x + double{a.y} * b.y; }
double Dot(const TKTPointD3& a, const TKTPointD3& b) { return space::Dot(Space(a), Space(b)); }

double VecLength(const TKTPointD2& v) { return ScaledLength({v.x, v.y}); }
double VecLength(const TKTPointS2& v) { return ScaledLength({double{v.x}, double{v.y}}); }
double VecLength(const TKTPointD3& v) { return ScaledLength({v.x, v.y, v.z}); }

double PointDist(const TKTPointD2& a, const TKTPointD2& b) { return std::sqrt(PointDistSq(a, b)); }
double PointDist(const TKTPointS2& a, const TKTPointS2& b) {
  const double dx = double{a.x} - b.x, dy = double{a.y} - b.y;
  return std::sqrt(dx * dx + dy * dy);
}
double PointDist(const TKTPointD3& a, const TKTPointD3& b) { return space::Length(Space(a) - Space(b)); }
double PointDistSq(const TKTPointD2& a, const TKTPointD2& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The limit applies to the length, not its square, and is tested before dividing.
// VecNormalizeScaled is the form for shorter vectors.
TKTPointD2 VecNormalize(const TKTPointD2& v) {
  const double l = std::sqrt(Dot(v, v));
  if (l < KtEps12) throw TMathLibError(kNullVector);
  return {v.x / l, v.y / l};
}
TKTPointS2 VecNormalize(const TKTPointS2& v) {
  const double l = std::sqrt(Dot(v, v));
  if (l < KtEps12) throw TMathLibError(kNullVector);
  return {static_cast<float>(v.x / l), static_cast<float>(v.y / l)};
}
TKTPointD3 VecNormalize(const TKTPointD3& v) {
  const double l = std::sqrt(Dot(v, v));
  if (l < KtEps12) throw TMathLibError(kNullVector);
  return {v.x / l, v.y / l, v.z / l};
}
// Takes the length from ScaledLength, so a vector such as (1e-200, 0), whose square would
// underflow to 0, still gives (1, 0). Only an exact null vector is refused.
TKTPointD2 VecNormalizeScaled(const TKTPointD2& v) {
  const double l = VecLength(v);
  if (l == 0) throw TMathLibError(kNullVector);
  return {v.x / l, v.y / l};
}
TKTPointD3 VecNormalizeScaled(const TKTPointD3& v) {
  const double l = VecLength(v);
  if (l == 0) throw TMathLibError(kNullVector);
  return {v.x / l, v.y / l, v.z / l};
}

TKTPointD2 VecAdd(const TKTPointD2& a, const TKTPointD2& b) { return {a.x + b.x, a.y + b.y}; }
TKTPointS2 VecAdd(const TKTPointS2& a, const TKTPointS2& b) { return {a.x + b.x, a.y + b.y}; }
TKTPointD3 VecAdd(const TKTPointD3& a, const TKTPointD3& b) { return FromSpace(Space(a) + Space(b)); }
TKTPointD2 VecSub(const TKTPointD2& a, const TKTPointD2& b) { return {a.x - b.x, a.y - b.y}; }
TKTPointS2 VecSub(const TKTPointS2& a, const TKTPointS2& b) { return {a.x - b.x, a.y - b.y}; }
TKTPointD3 VecSub(const TKTPointD3& a, const TKTPointD3& b) { return FromSpace(Space(a) - Space(b)); }
TKTPointD2 VecScale(const TKTPointD2& v, double k) { return {v.x * k, v.y * k}; }
TKTPointS2 VecScale(const TKTPointS2& v, float k) { return {v.x * k, v.y * k}; }
TKTPointD3 VecScale(const TKTPointD3& v, double k) { return FromSpace(Space(v) * k); }
TKTPointD2 VecNegate(const TKTPointD2& v) { return {-v.x, -v.y}; }

// Exact comparison without tolerance: 0 equals -0, and a NaN coordinate makes points unequal. Use
// PointsCoincide2D or PointsCoincide3D for computed points.
bool PointsEqual(const TKTPointD2& a, const TKTPointD2& b) { return a.x == b.x && a.y == b.y; }
bool PointsEqual(const TKTPointS2& a, const TKTPointS2& b) { return a.x == b.x && a.y == b.y; }
bool PointsEqual(const TKTPointD3& a, const TKTPointD3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool PointsEqual(const TKTPointS3& a, const TKTPointS3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The coordinate tests turn away distant points before the root is taken, but do not suffice
// alone: they describe a cube, the distance a ball. A tolerance of 0 selects KtEps12, and with a
// negative one nothing coincides.
bool PointsCoincide3D(const TKTPointD3& p, const TKTPointD3& q, double tol) {
  if (tol == 0) tol = KtEps12;
  return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol && std::fabs(p.z - q.z) <= tol &&
         PointDist(p, q) <= tol;
}

bool PointsCoincide2D(const TKTPointD2& p, const TKTPointD2& q, double tol) {
  if (tol == 0) tol = KtEps12;
  // Compares squares to spare the root, so the tolerance is squared as well.
  return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol && PointDistSq(p, q) <= tol * tol;
}

// The angle runs counter-clockwise from a to b, sides excluded. Up to half a turn p must be left
// of a and have b on its left; beyond that either is enough. From north (0, 1) to east (1, 0) the
// product is -1, so the second rule applies, and (-1, -1) is inside because Cross(a, p) is 1.
bool IsInsideAngle(const TKTPointD2& a, const TKTPointD2& b, const TKTPointD2& p) {
  if (Cross(a, b) >= 0) return Cross(a, p) > 0 && Cross(p, b) > 0;
  return Cross(a, p) > 0 || Cross(p, b) > 0;  // a reflex angle
}

void MatIdentity(TMat4& m) { Mat4Identity(m); }

void MatTranslation(TMat4& m, double tx, double ty, double tz) {
  Mat4Identity(m);
  m[3][0] = tx;
  m[3][1] = ty;
  m[3][2] = tz;
}

void MatRotation(TMat4& m, int axis, double angle) {
  Mat4Identity(m);
  const double c = std::cos(angle), s = std::sin(angle);
  int i, j;  // the plane of the turn: row/column i turns towards j
  // The axes 1, 2, 3 are x, y, z. Axis 2 turns z towards x, not x towards z, which keeps all three
  // turns right-handed.
  switch (axis) {
    case 1: i = 1, j = 2; break;
    case 2: i = 2, j = 0; break;
    case 3: i = 0, j = 1; break;
    // Any other axis leaves the identity set above.
    default: return;
  }
  m[i][i] = c;
  m[i][j] = s;
  m[j][i] = -s;
  m[j][j] = c;
}

double MatDeterminant3(const TMat3& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Expands along the first row, with signs + - + -.
double MatDeterminant4(const TMat4& m) {
  double det = 0;
  for (int c = 0; c < 4; ++c) {
    // Rows 1 to 3 without column c; mc advances only when a column is copied, so the gap closes
    // up.
    TMat3 minor;
    for (int r = 1; r < 4; ++r)
      for (int k = 0, mc = 0; k < 4; ++k)
        if (k != c) minor[r - 1][mc++] = m[r][k];
    const double term = m[0][c] * MatDeterminant3(minor);
    det += (c % 2 == 0) ? term : -term;
  }
  return det;
}

// Gauss-Jordan elimination: the copy a is reduced to the identity while m, starting as the
// identity, undergoes the same row operations and ends as the inverse. If it throws, m holds a
// half-finished result and no longer the input.
void MatInvert(TMat4& m) {
  TMat4 a = m;
  Mat4Identity(m);
  for (int col = 0; col < 4; ++col) {
    // Choosing the largest entry in the column limits rounding errors and lets a matrix with a 0
    // on its diagonal be inverted.
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (pivot != col) {
      // Both matrices must swap the same rows, or m would no longer match the steps made on a.
      std::swap(a.m[pivot], a.m[col]);
      std::swap(m.m[pivot], m.m[col]);
    }
    // Copied because the loop below overwrites a[col][col] with 1 and the later entries still need
    // the old value. The factor f is copied for the same reason.
    const double p = a[col][col];
    if (p == 0) throw EZeroDivide();  // IEEE division would go on with infinities
    for (int k = 0; k < 4; ++k) {
      a[col][k] /= p;
      m[col][k] /= p;
    }
    for (int r = col + 1; r < 4; ++r) {
      const double f = a[r][col];
      for (int k = 0; k < 4; ++k) {
        a[r][k] -= f * a[col][k];
        m[r][k] -= f * m[col][k];
      }
    }
  }
  // The first pass left ones on the diagonal and zeros below it. Going from the last column back
  // clears what remains above without filling cleared columns again.
  for (int col = 3; col > 0; --col)
    for (int r = col - 1; r >= 0; --r) {
      const double f = a[r][col];
      for (int k = 0; k < 4; ++k) {
        a[r][k] -= f * a[col][k];
        m[r][k] -= f * m[col][k];
      }
    }
}

// The third column is not read, so the matrix is taken as affine and there is no division by a
// weight.
TKTPointD2 TransformPoint(const TKTPointD2& p, const TMat3& m) {
  return {p.x * m[0][0] + p.y * m[1][0] + m[2][0], p.x * m[0][1] + p.y * m[1][1] + m[2][1]};
}

TKTPointS2 TransformPoint(const TKTPointS2& p, const TMat3& m) {
  const TKTPointD2 r = TransformPoint(TKTPointD2{p.x, p.y}, m);
  return {static_cast<float>(r.x), static_cast<float>(r.y)};
}

TKTPointD3 TransformPoint(const TKTPointD3& p, const TMat4& m) {
  return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
          p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
          p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

TKTPointS3 TransformPoint(const TKTPointS3& p, const TMat4& m) {
  const TKTPointD3 r = TransformPoint(TKTPointD3{p.x, p.y, p.z}, m);
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)};
}

// Leaves out row 3, so a translation has no effect; this suits directions, where TransformPoint
// suits positions.
TKTPointS3 RotatePoint(const TKTPointS3& p, const TMat4& m) {
  const double x = p.x, y = p.y, z = p.z;
  return {static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0]),
          static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1]),
          static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2])};
}

// The plane's third row becomes row 3 and its third column becomes column 3, which makes room for
// z. The z factor is the determinant of the 2 x 2 part: 1 for a turn, 4 when x and y are doubled,
// -1 for a mirror image.
void PlaneMatrixTo3D(const TKTPlaneMatrixW& plane, TMat4& m) {
  const TKTPointD3& r0 = plane.rows[0];
  const TKTPointD3& r1 = plane.rows[1];
  const TKTPointD3& r2 = plane.rows[2];
  m = TMat4{{{r0.x, r0.y, 0, r0.z},
             {r1.x, r1.y, 0, r1.z},
             {0, 0, Cross(TKTPointD2{r0.x, r0.y}, TKTPointD2{r1.x, r1.y}), 0},
             {r2.x, r2.y, 0, r2.z}}};
}

void BoxAddPoint(TKTBoxS2& box, const TKTPointS2& p) { WidenBox2(box, p); }

void BoxAddPoint(TKTBoxS3& box, const TKTPointS3& p) {
  // Must be read before WidenBox2, which clears the flag; otherwise the first point would be
  // compared with z bounds that were never set.
  const bool first = box.empty;
  WidenBox2(box, p);
  box.minZ = first ? p.z : std::min(box.minZ, p.z);
  box.maxZ = first ? p.z : std::max(box.maxZ, p.z);
}

void BoxAddPoint(TKTBoxD2& box, const TKTPointD2& p) { WidenBox2(box, p); }

void BoxClear(TKTBoxD2& box) { box = TKTBoxD2(); }

// Bounds of an empty box mean nothing, so the flags come first. Only the first two axes of b
// count, and boxes that share just an edge or corner overlap.
bool BoxOverlapsKTBox(const TKTBoxS2& a, const TKTBox& b) {
  if (a.empty || b.Empty) return false;
  return a.minX <= b.Max[0] && b.Min[0] <= a.maxX && a.minY <= b.Max[1] && b.Min[1] <= a.maxY;
}

// Expects both points on the circle of radius r round c, with the arc running counter-clockwise
// from p1 to p2 over at most half a turn. An arc that crosses the centre's x or y passes an
// extreme of the circle, and the direction of crossing tells which. From (0.6, -0.8) to (0.6, 0.8)
// on the unit circle y rises through 0, so (1, 0) is added and maxX is 1, not 0.6.
void ArcBox2D(const TKTPointD2& p1, const TKTPointD2& p2, const TKTPointD2& c, TKTBoxD2& box, double r) {
  BoxClear(box);
  BoxAddPoint(box, p1);
  BoxAddPoint(box, p2);
  if (p1.x < c.x && c.x < p2.x) BoxAddPoint(box, TKTPointD2{c.x, c.y - r});
  if (p1.x > c.x && c.x > p2.x) BoxAddPoint(box, TKTPointD2{c.x, c.y + r});
  if (p1.y > c.y && c.y > p2.y) BoxAddPoint(box, TKTPointD2{c.x - r, c.y});
  if (p1.y < c.y && c.y < p2.y) BoxAddPoint(box, TKTPointD2{c.x + r, c.y});
}

TKTPointD3 MakePoint3(double x, double y, double z) { return {x, y, z}; }

void WithZ(const TKTPointD2& p, TKTPointD3& out, double z) { out = {p.x, p.y, z}; }

TKTPointD2 MakeVector2(double x, double y) { return {x, y}; }

}  // namespace kv
