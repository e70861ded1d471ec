#pragma once
// The solid store: nine record tables (1-based; item 0 unused) that hold every solid of a run
// as a tree of closed triangulated shells, the counters that hand out their space, the
// module's tolerance settings and its object heap for planar regions.
//
// A solid number maps to the root node of its shell tree (0: no such solid). Shells take
// their runs of vertices, edges, triangles and planes at the counters; space of shells that are
// no longer reached is not reclaimed. Numbers inside a shell are 16-bit: a build that would
// need shell 65536 or more than 65535 items of a kind in one shell is refused before anything
// is written (TKgmStoreStatus::Full).
//
// Reading a solid number beyond the table answers 0 and never grows it; a number above
// KgmSolidNumberLimit cannot be set.
#include <cstdint>
#include <memory>

#include "core/block_heap.h"
#include "core/dma.h"
#include "geometry/solids/model/solid_records.h"

namespace kv {

enum class TKgmStoreStatus { Ok, Full, NumberOutOfRange };

inline constexpr int32_t KgmSolidNumberLimit = 1000000;
inline constexpr int32_t KgmShellItemLimit = 65535;  // items of a kind in one shell
inline constexpr int32_t KgmShellLimit = 65535;      // shell records of a run

struct TKgmTables {
  // Capacities: 2048 bytes of items for the first two tables, 8192 for the others.
  TDMA Solid{4, 2048 / 4, 16, true};
  TDMA Node{sizeof(TKgmNode), 2048 / sizeof(TKgmNode), 16, true};
  TDMA Shell{sizeof(TKgmShell), 8192 / sizeof(TKgmShell), 1024, true};
  TDMA Vertex{sizeof(TKgmVertex), 8192 / sizeof(TKgmVertex), 4096, true};
  TDMA ViewPoint{sizeof(TKgmViewPoint), 8192 / sizeof(TKgmViewPoint), 4096, true};
  TDMA Edge{sizeof(TKgmEdge), 8192 / sizeof(TKgmEdge), 4096, true};
  TDMA Triangle{sizeof(TKgmTriangle), 8192 / sizeof(TKgmTriangle), 4096, true};
  TDMA Plane{sizeof(TKgmPlane), 8192 / sizeof(TKgmPlane), 4096, true};
};
// The eight tables while the store exists (KgmStoreCreated), and the cut points of the
// Boolean engine, freed apart.
extern std::unique_ptr<TKgmTables> KgmTables;
extern std::unique_ptr<TDMA> KgmCutPointTable;
extern bool KgmStoreCreated;

// Next free index of each table (the view points share the vertices' index).
extern int32_t KgmNextVertex, KgmNextEdge, KgmNextTriangle, KgmNextPlane, KgmNextCutPoint;
extern int32_t KgmNextShell;  // the next shell record never used
extern int32_t KgmNodeCount;  // the last node handed out

// Tolerances of the builders: absolute divides arcs by the chord deviation, relative a full
// circle into KgmCircleSegments steps.
extern bool KgmAbsoluteTolerance;
extern double KgmChordTolerance;
extern int32_t KgmCircleSegments;
void KgmResetTolerances();

void KgmCreateStore();
void KgmFreeStore();

// Items by table index; the table grows to hold it. References are valid until the table
// grows again.
TKgmNode& KgmNodeAt(int32_t index);
TKgmShell& KgmShellAt(int32_t index);
TKgmVertex& KgmVertexAt(int32_t index);
TKgmViewPoint& KgmViewPointAt(int32_t index);
TKgmEdge& KgmEdgeAt(int32_t index);
TKgmTriangle& KgmTriangleAt(int32_t index);
TKgmPlane& KgmPlaneAt(int32_t index);
TKgmCutPoint& KgmCutPointAt(int32_t index);

// The root node of a solid; 0 for a number never set, also beyond the table (which does not
// grow).
int32_t KgmSolidRoot(int32_t solid);
TKgmStoreStatus KgmSetSolidRoot(int32_t solid, int32_t node);

int32_t KgmNewNode();
// The next shell record; 0 when every 16-bit shell number is taken (never wraps).
uint16_t KgmAllocShell();
// Whether `shells` more shell records and a shell of these item counts can be made.
TKgmStoreStatus KgmCheckShellSpace(int32_t shells, int64_t vertices, int64_t edges, int64_t triangles,
                                   int64_t planes);

// The projection cache: whether the shell's view points were projected for `view`, and the
// shell marked as projected for it (its view points are then the caller's to write).
bool KgmProjectionCurrent(const TKgmShell& shell, const View3DState& view);
void KgmKeepProjection(TKgmShell& shell, const View3DState& view);

// Counts 0, runs at the counters, an empty box, never projected.
void KgmInitShell(TKgmShell& shell);
void KgmShellBox(TKgmShell& shell);
void KgmResetCutPoints();

// Copies `count` items of `table` from index src to dst (the runs may overlap), advancing both.
void KgmCopyItems(int32_t& src, int32_t& dst, TDMA& table, int32_t count);
// dst := src on new runs at the counters (which advance), ViewState zeroed.
void KgmCopyShell(const TKgmShell& src, TKgmShell& dst);
// As KgmCopyShell with the orientation reversed: planes negated, each triangle's V1 and V2
// swapped with its edge cycle turned. ViewState is copied.
void KgmCopyShellReversed(const TKgmShell& src, TKgmShell& dst);
// `count` triangles from srcTriangle with their edges (the shell's run of `edgeCount` edges at
// srcFirstEdge) written reversed at dstTriangle and the edge run at dstFirstEdge; both
// indices advance. A triangle whose cycle leaves the edge run keeps its edges as they are.
void KgmReverseTriangles(int32_t& srcTriangle, int32_t& dstTriangle, int32_t srcFirstEdge, int32_t count,
                         int32_t dstFirstEdge, int32_t edgeCount);
void KgmNegatePlanes(const TKgmShell& src, const TKgmShell& dst);
// Reverses the triangles where they are; the edges go to a new run at KgmNextEdge. Planes stay.
void KgmReverseShellInPlace(TKgmShell& shell);
// a's triangles and edges reversed into b's triangle and edge runs.
void KgmReverseShellInto(const TKgmShell& a, const TKgmShell& b);

// The object heap of planar regions: a block heap of 65530 bytes in memory whose swap file
// "objs.tmp" lives in the process's scratch folder.
class VMObjects : public BlockHeap {
 public:
  VMObjects();
};
extern std::unique_ptr<VMObjects> KgmObjectHeap;

// A list of integer pairs (ranges of cut points), newest first.
class TKgmPairList {
 public:
  TKgmPairList() = default;
  ~TKgmPairList() { Clear(); }
  TKgmPairList(const TKgmPairList&) = delete;
  TKgmPairList& operator=(const TKgmPairList&) = delete;
  void Init() { Clear(); }
  void Add(int32_t a, int32_t b);
  void Rewind() { cursor_ = head_; }
  bool Next(int32_t& a, int32_t& b);
  void Clear();
  int Count() const { return count_; }

 private:
  struct TNode {
    int32_t A, B;
    TNode* Next;
  };
  uint8_t count_ = 0;
  TNode* head_ = nullptr;
  TNode* cursor_ = nullptr;
};

// Bits 1..8 * Bytes; TakeFree works on whole bytes and hands out every bit of them.
class TKgmBitSet {
 public:
  void Init(uint16_t bitCount);
  void Done();
  void Include(uint16_t n);
  bool Contains(uint16_t n) const;
  // The lowest clear bit from the cursor's byte on, set; 0 when none is left.
  uint16_t TakeFree();
  uint16_t Bytes() const { return bytes_; }

 private:
  std::unique_ptr<uint8_t[]> data_;
  uint16_t cursor_ = 1;
  uint16_t bytes_ = 0;
};

}  // namespace kv
