#pragma once
// Tolerant tests of the Boolean engine on single triangles: signs, planes, the segment where a
// triangle meets a plane or another triangle, and the overlap of two coplanar triangles.
//
// Position codes of a point on a triangle P1 P2 P3: 0 inside, 1..3 on edge P1P2, P2P3, P3P1,
// 10, 20, 30 at P1, P2, P3. Every zero test uses KgmZero.
#include <cstdint>

#include "geometry/solids/model/solid_records.h"

namespace kv {

inline constexpr long double KgmZero = 1e-7L;

#pragma pack(push, 1)
struct TKgmSegmentEnd {
  double Point[3];
  uint8_t CodeA;  // position code on the first triangle, 0 when not on its boundary
  uint8_t CodeB;
};
#pragma pack(pop)
static_assert(sizeof(TKgmSegmentEnd) == 26);

using TKgmTrianglePoints = TKgmVertex[3];

int KgmSign(long double x);
// Opposite orientations of one plane coincide too.
bool KgmPlanesCoincide(const TKgmPlane& p, const TKgmPlane& q);
// 1, 2 or 3; ties go to the lower axis.
int KgmDominantAxis(const double v[3]);
// The vertex opposite edge 1, 2, 3.
inline constexpr uint8_t KgmOppositeVertex[4] = {0, 3, 1, 2};

// The segment where the triangle meets the plane; false when all three vertices lie on one side
// or all on the plane. Degenerate: the triangle only touches the plane (at a vertex or along an
// edge).
bool KgmTrianglePlaneSegment(const TKgmTrianglePoints& points, const TKgmPlane& plane, double s1[3], double s2[3],
                             bool& degenerate, uint8_t& code1, uint8_t& code2);
// The edge named by two position codes (an edge code wins; two vertex codes give the edge
// joining them).
uint8_t KgmEdgeOfCodes(uint8_t c1, uint8_t c2);
// The common part of two segments on one line, oriented along `direction`.
bool KgmClipSegments(const double a1[3], const double a2[3], const double b1[3], const double b2[3],
                     const double direction[3], uint8_t codeA1, uint8_t codeA2, uint8_t codeB1, uint8_t codeB2,
                     TKgmSegmentEnd& start, TKgmSegmentEnd& end);
// The segment two triangles share, along normal A × normal B; coplanar triangles give none.
bool KgmTriangleTriangleSegment(const TKgmTrianglePoints& a, const TKgmTrianglePoints& b, const TKgmPlane& planeA,
                                const TKgmPlane& planeB, bool& degenerateA, bool& degenerateB,
                                TKgmSegmentEnd& start, TKgmSegmentEnd& end);
// A shell's triangle against a cutting plane: the section oriented along triangle normal ×
// plane normal, codes on the triangle in CodeA.
bool KgmTrianglePlaneSection(const TKgmTrianglePoints& points, const TKgmPlane& trianglePlane,
                             const TKgmPlane& cuttingPlane, bool& degenerate, uint8_t& code1, uint8_t& code2,
                             TKgmSegmentEnd& start, TKgmSegmentEnd& end);
// A vertex's distance to a plane as it reads back from a 6-byte real.
double KgmPlaneDistance48(const TKgmPlane& plane, const TKgmVertex& v);
bool KgmBoxesOverlap(const double minA[3], const double maxA[3], const double minB[3], const double maxB[3]);

// Whether two triangles of one plane overlap in more than a touch; u, v: the kept coordinates
// (0..2), orientation: the first triangle runs counter-clockwise in (u, v).
bool KgmCoplanarTrianglesOverlap(const TKgmTrianglePoints& a, const TKgmTrianglePoints& b, int u, int v,
                                 bool orientation);
// The kept axes and orientation flag of a plane's coplanar test.
void KgmCoplanarAxes(const TKgmPlane& plane, int& u, int& v, bool& orientation);
// 0: the polygon lies right of the directed edge; 1: left of it or across its line but apart
// from it; 2: the edge and the polygon overlap.
int KgmEdgeVsPolygon2d(double us, double vs, double ue, double ve, const double (*polygon)[2], int count);
bool KgmIntervalsOverlap(double s1, double e1, double s2, double e2);

}  // namespace kv
