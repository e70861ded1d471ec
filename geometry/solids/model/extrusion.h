#pragma once
// Extruded solids: the contours of a planar region (nesting tree built, contours oriented by
// level) lie in the plane through A perpendicular to A -> B and are swept to the parallel
// plane through B. Every outer contour with its holes becomes one shell with through-holes,
// every island a shell of its own; the shells are chained through Next, the islands' first.
//
// A ring of n points takes 2n vertices (level 1 at B, level 2 at A), 4n edges (kind 1 the
// ring at B, 2 the ring at A, 3 the side edges, 4 the side diagonals) and 2n side triangles,
// with one plane per side quad; each end face one plane and the triangles of its cut.
#include <cstdint>
#include <vector>

#include "core/homo_matrix.h"
#include "geometry/solids/model/face_frame.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/solid_records.h"

namespace kv {

enum class TKgmExtrudeStatus { Ok, Full, FaceFailed };

// The start point of every element of first .. last, each arc followed by its inner points
// (KgmArcPoints); the last record's own point is left out.
void KgmContourPoints(int32_t first, int32_t last, std::vector<TKgmPoint2>& points);
// The start point and the inner points of one arc of signed radius r (positive
// counter-clockwise) from S to E about C under the division settings; S == E is a full circle.
void KgmArcPoints(double r, const TKgmPoint2& e, const TKgmPoint2& s, const TKgmPoint2& c,
                  std::vector<TKgmPoint2>& points);

struct TKgmExtrusion;

struct TKgmProfileRing {
  bool Closed = false;
  std::vector<TKgmPoint2> Points;
  int32_t PointCount = 0;
  double Box[4]{};  // x min, y min, x max, y max
  int32_t FirstRecord = 0, LastRecord = 0;
  TKgmExtrusion* Owner = nullptr;
  uint16_t VertexOffset = 0, EdgeOffset = 0, TriangleOffset = 0;

  void Init(int32_t first, int32_t last, bool outer, TKgmExtrusion& owner);
  uint16_t VertexIndex(int32_t i, int level) const;
  uint16_t EdgeIndex(int32_t i, int kind) const;
  uint16_t TriangleIndex(int32_t i, int k) const;
  void PutVertex(int32_t i, int level);
  void PutEdge(int32_t i, int kind);
  void PutTriangle(int32_t i, int k);
  void BuildSides();
};

struct TKgmExtrusion {
  std::vector<TKgmProfileRing> Rings;  // the outer ring first, then the holes
  double Length = 0;
  TMat4 Frame{};
  TKgmShell Shell{};
  int32_t VertexBase = 0, EdgeBase = 0, TriangleBase = 0, PlaneBase = 0;
  uint16_t ShellIndex = 0;

  // Rings from the region's contours `entries` (the outer contour first).
  void Init(uint16_t shellIndex, double length, const TMat4& frame, const TKgmRegion& region,
            const std::vector<uint8_t>& entries);
  TKgmExtrudeStatus Build();
  TKgmExtrudeStatus BuildEnds();
};

// Solid of the region between A and B; its root node into `root`. Full: the build would not
// fit the store's 16-bit numbers (checked before anything is written). FaceFailed: an end
// face could not be cut into triangles, or a shell did not come out closed (a contour that
// crosses itself); what was built stays in the tables.
TKgmExtrudeStatus KgmExtrudeRegion(const TKgmRegion& region, const double a[3], const double b[3], int32_t& root);

}  // namespace kv
