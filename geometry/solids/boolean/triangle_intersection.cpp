/*
 * Cuts triangles by planes and by each other under one tolerance, KgmZero. Vertex distances are
 * reduced to signs, the signs decide which vertices or edges the plane meets, and position codes
 * carry that choice onward. For two triangles, each is cut by the other's plane, which puts both
 * segments on one line, where they are clipped as intervals on the dominant axis. Coplanar pairs
 * are refused there and have their own test in two coordinates, with axes and orientation from
 * KgmCoplanarAxes. Segment outputs have meaning only after a true return.
 */
#include "geometry/solids/boolean/triangle_intersection.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/real48.h"

#include "geometry/gm3/surfaces/gm3_surface_types.h"

namespace kv {

namespace {

void CopyPoint(const TKgmVertex& v, double p[3]) {
  p[0] = v.X;
  p[1] = v.Y;
  p[2] = v.Z;
}

// Evaluates the plane equation at v. The value is a length only when (A, B, C) is a unit vector,
// so the normal's scale also affects what KgmZero means to the callers.
long double PlaneDistance(const TKgmPlane& plane, const TKgmVertex& v) {
  return static_cast<long double>(plane.A) * v.X + static_cast<long double>(plane.B) * v.Y +
         static_cast<long double>(plane.C) * v.Z + plane.D;
}

// The crossing of the plane on the edge between vertices i and j (0-based), interpolated from
// the end nearer to the plane so that a vertex close to the plane keeps its coordinates.
void EdgeCrossPoint(const TKgmTrianglePoints& p, const long double d[3], int i, int j, double out[3], uint8_t& code) {
  // Callers pass ends with opposite nonzero signs, so the divisor can't vanish and t stays within
  // 0 to 0.5. With distances 1 and -3 the end at 1 becomes the base and t is 0.25.
  int base = j, other = i;
  if (std::fabs(d[i]) < std::fabs(d[j])) std::swap(base, other);
  const double t = static_cast<double>(std::fabs(d[base]) / (std::fabs(d[base]) + std::fabs(d[other])));
  double a[3], b[3];
  CopyPoint(p[base], a);
  CopyPoint(p[other], b);
  for (int k = 0; k < 3; ++k) out[k] = a[k] + t * (b[k] - a[k]);
  const int lo = std::min(i, j), hi = std::max(i, j);
  code = lo == 0 && hi == 1 ? 1 : lo == 1 && hi == 2 ? 2 : 3;
}

struct TEnd {
  double P[3];
  uint8_t Own;  // code on its own triangle
};

void SetEnd(TKgmSegmentEnd& e, const double p[3], uint8_t a, uint8_t b) {
  std::copy(p, p + 3, e.Point);
  e.CodeA = a;
  e.CodeB = b;
}

void Cross(const double a[3], const double b[3], double c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// A degenerate crossing names only its own vertices: an end that carries no code of that
// triangle takes the edge the crossing lies on.
void CompleteCodes(TKgmSegmentEnd& start, TKgmSegmentEnd& end, bool onA, uint8_t c1, uint8_t c2) {
  // For a contact along P1P2 the codes 10 and 20 name edge 1, so an end clipped between those
  // vertices gets 1 instead of 0.
  const uint8_t edge = KgmEdgeOfCodes(c1, c2);
  for (TKgmSegmentEnd* e : {&start, &end}) {
    uint8_t& code = onA ? e->CodeA : e->CodeB;
    if (code == 0) code = edge;
  }
}

// Orients start -> end along `direction` on its dominant axis.
void OrientAlong(TKgmSegmentEnd& start, TKgmSegmentEnd& end, const double direction[3]) {
  const int b = KgmDominantAxis(direction) - 1;
  if ((end.Point[b] - start.Point[b] > 0) != (direction[b] > 0)) std::swap(start, end);
}

}  // namespace

int KgmSign(long double x) {
  if (std::fabs(x) < KgmZero) return 0;
  return x >= 0 ? 1 : -1;
}

// Coefficients are compared without rescaling, so both normals must have the same length. (0, 0,
// 1, -5) and (0, 0, -1, 5) coincide because every sum is 0.
bool KgmPlanesCoincide(const TKgmPlane& p, const TKgmPlane& q) {
  const long double dA = static_cast<long double>(p.A) - q.A, dB = static_cast<long double>(p.B) - q.B,
                    dC = static_cast<long double>(p.C) - q.C, dD = static_cast<long double>(p.D) - q.D;
  if (std::max({std::fabs(dA), std::fabs(dB), std::fabs(dC)}) < KgmZero) return std::fabs(dD) < KgmZero;
  const long double sA = static_cast<long double>(p.A) + q.A, sB = static_cast<long double>(p.B) + q.B,
                    sC = static_cast<long double>(p.C) + q.C, sD = static_cast<long double>(p.D) + q.D;
  return std::max({std::fabs(sA), std::fabs(sB), std::fabs(sC)}) < KgmZero && std::fabs(sD) < KgmZero;
}

int KgmDominantAxis(const double v[3]) {
  int axis = 1;
  if (std::fabs(v[1]) > std::fabs(v[0])) axis = 2;
  if (std::fabs(v[2]) > std::max(std::fabs(v[0]), std::fabs(v[1]))) axis = 3;
  return axis;
}

bool KgmTrianglePlaneSegment(const TKgmTrianglePoints& points, const TKgmPlane& plane, double s1[3], double s2[3],
                             bool& degenerate, uint8_t& code1, uint8_t& code2) {
  long double d[3];
  int s[3];
  for (int k = 0; k < 3; ++k) {
    d[k] = PlaneDistance(plane, points[k]);
    s[k] = KgmSign(d[k]);
  }
  // Three equal signs include three zeros, so a coplanar triangle leaves here too, with none of
  // the outputs written.
  if (s[0] == s[1] && s[1] == s[2]) return false;
  degenerate = false;
  int zeros = 0;
  for (int k = 0; k < 3; ++k) zeros += s[k] == 0;
  // An edge lies in the plane and is itself the segment; with vertices 1 and 3 at zero the codes
  // are 10 and 30.
  if (zeros == 2) {
    degenerate = true;
    int first = -1, second = -1;
    for (int k = 0; k < 3; ++k)
      if (s[k] == 0) (first < 0 ? first : second) = k;
    CopyPoint(points[first], s1);
    CopyPoint(points[second], s2);
    code1 = static_cast<uint8_t>(10 * (first + 1));
    code2 = static_cast<uint8_t>(10 * (second + 1));
    return true;
  }
  if (zeros == 1) {
    // The plane passes through vertex k and also cuts the opposite edge if the other two vertices
    // lie on different sides: signs 0, 1, -1 give codes 10 and 2. Otherwise the contact is a
    // single point.
    const int k = s[0] == 0 ? 0 : s[1] == 0 ? 1 : 2;
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    CopyPoint(points[k], s1);
    code1 = static_cast<uint8_t>(10 * (k + 1));
    if (s[i] != s[j]) {
      EdgeCrossPoint(points, d, std::min(i, j), std::max(i, j), s2, code2);
    } else {
      degenerate = true;
      CopyPoint(points[k], s2);
      code2 = code1;
    }
    return true;
  }
  // With no zero and mixed signs, exactly two edges change sign. Signs 1, -1, -1 select P1P2 and
  // then P3P1, so the codes are 1 and 3; the table's order fixes which point becomes s1.
  static constexpr int kEdges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  int found = 0;
  for (const auto& e : kEdges) {
    if (s[e[0]] == s[e[1]]) continue;
    if (found == 0)
      EdgeCrossPoint(points, d, e[0], e[1], s1, code1);
    else
      EdgeCrossPoint(points, d, e[0], e[1], s2, code2);
    ++found;
  }
  return true;
}

// A c1 below 10 is returned unchanged, 0 included, so the result can be 0. Two vertex codes may
// come in either order: 30 and 10 give edge 3.
uint8_t KgmEdgeOfCodes(uint8_t c1, uint8_t c2) {
  if (c1 < 10) return c1;
  if (c2 < 10) return c2;
  const int a = std::min(c1, c2) / 10, b = std::max(c1, c2) / 10;
  if (a == 1 && b == 2) return 1;
  if (a == 2 && b == 3) return 2;
  return 3;
}

// Compares positions on one coordinate, which is enough because both segments lie on the line
// along `direction`. With direction (1, 0, 0), A from x = 0 to 4 and B from 1 to 6, the start is
// B's at 1 with CodeA 0, and the end is A's at 4 with CodeB 0.
bool KgmClipSegments(const double a1[3], const double a2[3], const double b1[3], const double b2[3],
                     const double direction[3], uint8_t codeA1, uint8_t codeA2, uint8_t codeB1, uint8_t codeB2,
                     TKgmSegmentEnd& start, TKgmSegmentEnd& end) {
  const int b = KgmDominantAxis(direction) - 1;
  TEnd A[2] = {{{a1[0], a1[1], a1[2]}, codeA1}, {{a2[0], a2[1], a2[2]}, codeA2}};
  TEnd B[2] = {{{b1[0], b1[1], b1[2]}, codeB1}, {{b2[0], b2[1], b2[2]}, codeB2}};
  if (A[1].P[b] < A[0].P[b]) std::swap(A[0], A[1]);
  if (B[1].P[b] < B[0].P[b]) std::swap(B[0], B[1]);
  // The later-starting segment gives the start; on a tie segment B.
  const bool laterIsA = A[0].P[b] > B[0].P[b];
  const TEnd* later = laterIsA ? A : B;
  const TEnd* earlier = laterIsA ? B : A;
  // Starts closer than KgmZero are one point on both boundaries, so it carries both codes;
  // otherwise the earlier segment's code is 0, since its own end lies elsewhere.
  const bool startsTogether = std::fabs(static_cast<long double>(A[0].P[b]) - B[0].P[b]) < KgmZero;
  const uint8_t otherStart = startsTogether ? earlier[0].Own : 0;
  if (laterIsA)
    SetEnd(start, later[0].P, later[0].Own, otherStart);
  else
    SetEnd(start, later[0].P, otherStart, later[0].Own);
  // The comparison is exact and strict, so segments that meet in just one point still give a
  // result.
  if (earlier[1].P[b] < later[0].P[b]) return false;
  const bool endsTogether = std::fabs(static_cast<long double>(A[1].P[b]) - B[1].P[b]) < KgmZero;
  if (endsTogether) {
    if (laterIsA)
      SetEnd(end, later[1].P, later[1].Own, earlier[1].Own);
    else
      SetEnd(end, later[1].P, earlier[1].Own, later[1].Own);
  } else if (earlier[1].P[b] < later[1].P[b]) {
    if (laterIsA)
      SetEnd(end, earlier[1].P, 0, earlier[1].Own);
    else
      SetEnd(end, earlier[1].P, earlier[1].Own, 0);
  } else {
    if (laterIsA)
      SetEnd(end, later[1].P, later[1].Own, 0);
    else
      SetEnd(end, later[1].P, 0, later[1].Own);
  }
  if ((end.Point[b] - start.Point[b] > 0) != (direction[b] > 0)) std::swap(start, end);
  return true;
}

bool KgmTriangleTriangleSegment(const TKgmTrianglePoints& a, const TKgmTrianglePoints& b, const TKgmPlane& planeA,
                                const TKgmPlane& planeB, bool& degenerateA, bool& degenerateB,
                                TKgmSegmentEnd& start, TKgmSegmentEnd& end) {
  // Coinciding planes share no single line, and the cross product of their normals would give no
  // usable direction.
  if (KgmPlanesCoincide(planeA, planeB)) return false;
  double a1[3], a2[3], b1[3], b2[3];
  uint8_t ca1 = 0, ca2 = 0, cb1 = 0, cb2 = 0;
  if (!KgmTrianglePlaneSegment(a, planeB, a1, a2, degenerateA, ca1, ca2)) return false;
  if (!KgmTrianglePlaneSegment(b, planeA, b1, b2, degenerateB, cb1, cb2)) return false;
  const double na[3] = {planeA.A, planeA.B, planeA.C}, nb[3] = {planeB.A, planeB.B, planeB.C};
  double direction[3];
  Cross(na, nb, direction);
  const bool overlap = KgmClipSegments(a1, a2, b1, b2, direction, ca1, ca2, cb1, cb2, start, end);
  if (degenerateA) CompleteCodes(start, end, true, ca1, ca2);
  if (degenerateB) CompleteCodes(start, end, false, cb1, cb2);
  return overlap;
}

bool KgmTrianglePlaneSection(const TKgmTrianglePoints& points, const TKgmPlane& trianglePlane,
                             const TKgmPlane& cuttingPlane, bool& degenerate, uint8_t& code1, uint8_t& code2,
                             TKgmSegmentEnd& start, TKgmSegmentEnd& end) {
  if (KgmPlanesCoincide(trianglePlane, cuttingPlane)) return false;
  double s1[3], s2[3];
  if (!KgmTrianglePlaneSegment(points, cuttingPlane, s1, s2, degenerate, code1, code2)) return false;
  SetEnd(start, s1, code1, 1);
  SetEnd(end, s2, code2, 1);
  const double nt[3] = {trianglePlane.A, trianglePlane.B, trianglePlane.C},
               nc[3] = {cuttingPlane.A, cuttingPlane.B, cuttingPlane.C};
  double direction[3];
  Cross(nt, nc, direction);
  // Only the ends may swap here: code1 and code2 keep the order of the cut, so after a swap code1
  // belongs to `end`.
  OrientAlong(start, end, direction);
  if (degenerate) CompleteCodes(start, end, true, code1, code2);
  return true;
}

double KgmPlaneDistance48(const TKgmPlane& plane, const TKgmVertex& v) {
  return Through48(static_cast<double>(PlaneDistance(plane, v)));
}

// One separated axis is enough to refuse. Gaps below KgmZero still count as overlap: a maximum of
// 1 against a minimum of 1.00000005 passes.
bool KgmBoxesOverlap(const double minA[3], const double maxA[3], const double minB[3], const double maxB[3]) {
  for (int k = 0; k < 3; ++k) {
    if (static_cast<long double>(maxA[k]) - minB[k] <= -KgmZero) return false;
    if (static_cast<long double>(maxB[k]) - minA[k] <= -KgmZero) return false;
  }
  return true;
}

void KgmCoplanarAxes(const TKgmPlane& plane, int& u, int& v, bool& orientation) {
  const double n[3] = {plane.A, plane.B, plane.C};
  switch (KgmDominantAxis(n)) {
    case 1:
      u = 1, v = 2, orientation = plane.A > 0;
      break;
    case 2:
      // In (x, z) the sense is reversed, because x cross z points along -y; a normal of (0, -1, 0)
      // therefore gives true.
      u = 0, v = 2, orientation = plane.B < 0;
      break;
    default:
      u = 0, v = 1, orientation = plane.C > 0;
      break;
  }
}

// Ends may come in either order. (3, 1) and (2, 5) share 2 to 3 and overlap; (0, 1) and (1, 2)
// share only a point and don't.
bool KgmIntervalsOverlap(double s1, double e1, double s2, double e2) {
  if (e1 < s1) std::swap(s1, e1);
  if (e2 < s2) std::swap(s2, e2);
  double start = 0, end = 0;
  bool overlap = false;
  Gm3IntervalIntersection(start, end, overlap, s1, e1, s2, e2);
  return overlap && static_cast<long double>(end) - start > KgmZero;
}

int KgmEdgeVsPolygon2d(double us, double vs, double ue, double ve, const double (*polygon)[2], int count) {
  // One slot per polygon vertex, so count must not exceed 3.
  int signs[3] = {0, 0, 0};
  bool positive = false, negative = false;
  for (int k = 0; k < count; ++k) {
    const long double cross = (static_cast<long double>(polygon[k][1]) - vs) * (ue - us) -
                              (static_cast<long double>(polygon[k][0]) - us) * (ve - vs);
    signs[k] = KgmSign(cross);
    positive |= signs[k] > 0;
    negative |= signs[k] < 0;
  }
  if (!positive) return 0;
  if (!negative) return 1;
  // The chord the edge's line cuts from the polygon, on the edge's longer coordinate.
  const int c = std::fabs(ue - us) > std::fabs(ve - vs) ? 0 : 1;
  double chord[2];
  int found = 0;
  for (int k = 0; k < count && found < 2; ++k) {
    if (signs[k] == 0) chord[found++] = polygon[k][c];
  }
  for (int k = 0; k < count && found < 2; ++k) {
    const int n = (k + 1) % count;
    // A zero sign makes the product 0, so a vertex already taken as a chord end isn't counted
    // again through its edges.
    if (signs[k] * signs[n] >= 0) continue;
    const auto side = [&](int p) {
      return (static_cast<long double>(polygon[p][1]) - vs) * (ue - us) -
             (static_cast<long double>(polygon[p][0]) - us) * (ve - vs);
    };
    const long double d1 = side(k), d2 = side(n);
    const double t = static_cast<double>(d1 / (d1 - d2));
    chord[found++] = polygon[k][c] + t * (polygon[n][c] - polygon[k][c]);
  }
  if (found < 2) return 1;
  const double edgeStart = c == 0 ? us : vs, edgeEnd = c == 0 ? ue : ve;
  return KgmIntervalsOverlap(chord[0], chord[1], edgeStart, edgeEnd) ? 2 : 1;
}

bool KgmCoplanarTrianglesOverlap(const TKgmTrianglePoints& a, const TKgmTrianglePoints& b, int u, int v,
                                 bool orientation) {
  const auto coord = [](const TKgmVertex& p, int axis) { return axis == 0 ? p.X : axis == 1 ? p.Y : p.Z; };
  double polygon[3][2];
  for (int k = 0; k < 3; ++k) polygon[k][0] = coord(b[k], u), polygon[k][1] = coord(b[k], v);
  int result = 0;
  for (int k = 0; k < 3; ++k) {
    int i = k, j = (k + 1) % 3;
    // Reversing each edge of a clockwise triangle keeps its interior on the left, which gives the
    // answer 0 below its meaning.
    if (!orientation) std::swap(i, j);
    result = KgmEdgeVsPolygon2d(coord(a[i], u), coord(a[i], v), coord(a[j], u), coord(a[j], v), polygon, 3);
    // If all of b lies right of one edge, that edge separates the triangles; an edge running
    // through b proves overlap. Either settles the question without the remaining edges.
    if (result == 0) return false;
    if (result == 2) return true;
  }
  return result != 0;
}

}  // namespace kv
