#pragma once
// The parameter raster: the nodes of a face's cell cut into pieces along columns of equal
// width in u (and along v lines half a v step apart), each piece handed as a polygon of (u, v)
// corners to Gm3PolygonProc, which paints or exports it. Every part of a node's region is
// handed over exactly once, every piece lies within one column strip and has at most 5
// corners (10 with Gm3RasterTenPoints). Full rectangles of a column are first kept in the
// raster store "GM3.Shw" (a SetHeap of 400-byte pages) and merged with the one touching them
// from below, so that the inside of a region comes as a few taller cells.
//
// Set 1 of the store: int32 heads, record i (1..columns + 1) of column i's interval list,
// record columns + 2 of the free records. Set 2: TGm3RasterInterval.
#include <cstddef>
#include <cstdint>

namespace kv {

class SetHeap;
struct TGm3MeshNode;

struct TGm3RasterPoint {
  double U, V;
};

#pragma pack(push, 1)
struct TGm3RasterInterval {
  double Low, High;
  int32_t Next;  // 0 ends the list
};
#pragma pack(pop)
static_assert(sizeof(TGm3RasterInterval) == 20);

// A polygon being collected: up to 15 corners.
struct TGm3RasterPolygon {
  uint8_t Count = 0;
  TGm3RasterPoint Points[15];
};

using TGm3PolygonProcedure = void (*)(int32_t count, const TGm3RasterPoint* corners);
// Set by the painter or exporter before a face is rastered.
extern TGm3PolygonProcedure Gm3PolygonProc;
// Pieces of up to 10 corners in place of 5 (HIDE and SHADE clear it).
extern bool Gm3RasterTenPoints;

// The raster store while a face is cut; nullptr when none.
SetHeap* Gm3Raster();
// Opens the store for one face: columns + 1 empty column heads and an empty free list.
bool Gm3RasterCreate(int32_t columns, double width);
// Cuts one mesh node's region into pieces.
bool Gm3RasterFillCell(int32_t node, double vStep, double width);
// Hands over every interval still kept, column by column, then destroys the store.
bool Gm3RasterEmit(int32_t columns, double width);
// Destroys the store (and its swap file) without handing anything over.
void Gm3RasterDestroy();

// The steps the cutting is made of; each ends with false (Fault) and the store's error where
// the store fails.
// Fault: the store refused a read or write, or a list runs in a loop (the store's error).
enum class TGm3RasterMerge { None, Extended, Full, Fault };
// Appends [low, high] to the column, merging it into the column's last interval when it sits on
// it; Full (with the merged interval in `interval`, removed from the column) once that is
// taller than t.
TGm3RasterMerge Gm3RasterInsertInterval(int32_t column, TGm3RasterInterval& interval, double t);
// Merges [low, high] into the column's interval whose top it sits on; None when there is none.
TGm3RasterMerge Gm3RasterMergeInterval(int32_t column, TGm3RasterInterval& interval, double t);
// A rectangle (u0, high), (u0, low), (u1, low), (u1, high): mode 0 kept, mode 1 merged or
// handed over, mode 2 handed over.
bool Gm3RasterPutPiece(int32_t count, int mode, const TGm3RasterPoint* corners, double t);
// Adds a corner, extending the last edge where it goes on along u or v; false when the
// polygon holds 15 corners.
bool Gm3RasterAddVertex(TGm3RasterPolygon& polygon, TGm3RasterPoint point);
// Hands the polygon over in pieces of at most the piece limit sharing their cut edges; a
// closing rectangle goes to the column store. The polygon is empty afterwards.
bool Gm3RasterFlushPolygon(TGm3RasterPolygon& polygon, bool closing, double t);
// Flushes the polygon and starts it again with its old first and last corner, so that the next
// piece shares the cut edge.
bool Gm3RasterFlushKeep(TGm3RasterPolygon& polygon);

// The point lies on the segment a -> b: within its box and on its line, both within 1e-7.
bool Gm3RasterOnSegment(TGm3RasterPoint point, TGm3RasterPoint a, TGm3RasterPoint b);
// Adds the corners of the node's boundary from `start` to `end`, walking it counterclockwise
// (bottom spans, right side through the rows, top spans, left side) through the node's span and
// row records of the mesh store. `overflow` says the polygon is too full to go on: the caller
// flushes it (Gm3RasterFlushKeep) and traces again from its last corner. False on a fault: a
// record the node names is missing, or start or end is not on the node's boundary.
bool Gm3RasterTraceBoundary(TGm3RasterPolygon& polygon, const TGm3MeshNode& node, TGm3RasterPoint start,
                            TGm3RasterPoint end, bool& overflow);

}  // namespace kv
