/*
 * Keeps the shells of all solids in shared growing tables and hands out their parts. A solid's
 * number leads to a root node, a node to a shell, and a shell to its runs of edges, vertices,
 * triangles and planes. New runs start at the KgmNext counters, and whoever fills a run must move
 * the counter past it before the next shell is set up. The copy and reverse functions work on
 * whole runs, relying on record numbers being relative to their shell. A list of pairs and a bit
 * set for numbered items complete the set.
 */
#include "geometry/solids/model/solid_store.h"

#include <cstddef>
#include <cstring>

#include "platform/scratch_folder.h"

namespace kv {

std::unique_ptr<TKgmTables> KgmTables;
std::unique_ptr<TDMA> KgmCutPointTable;
bool KgmStoreCreated = false;
// These hold the next free number, whereas KgmNodeCount holds the last one used, so an empty store
// has 1 here and 0 there.
int32_t KgmNextVertex = 1, KgmNextEdge = 1, KgmNextTriangle = 1, KgmNextPlane = 1, KgmNextCutPoint = 1;
int32_t KgmNextShell = 1;
int32_t KgmNodeCount = 0;
bool KgmAbsoluteTolerance = false;
double KgmChordTolerance = 2.5;
int32_t KgmCircleSegments = 20;
std::unique_ptr<VMObjects> KgmObjectHeap;

namespace {

// The cast is unchecked: T must be the record type the table was made for.
template <class T>
T& At(TDMA& table, int32_t index) {
  return *static_cast<T*>(table.ItemPtr(index));
}

TKgmTables& Tables() {
  // A table reached before the module started is made on first use, as an empty store.
  if (!KgmTables) KgmCreateStore();
  return *KgmTables;
}

}  // namespace

// Repeats the initial values of the three variables above; a change to a default belongs in both
// places.
void KgmResetTolerances() {
  KgmAbsoluteTolerance = false;
  KgmChordTolerance = 2.5;
  KgmCircleSegments = 20;
}

void KgmCreateStore() {
  KgmTables = std::make_unique<TKgmTables>();
  KgmCutPointTable = std::make_unique<TDMA>(sizeof(TKgmCutPoint), 8192 / sizeof(TKgmCutPoint), 1024, true);
  KgmStoreCreated = true;
  // The counters number items in the tables just replaced, so they start over together with them.
  KgmNextVertex = KgmNextEdge = KgmNextTriangle = KgmNextPlane = KgmNextCutPoint = 1;
  KgmNextShell = 1;
  KgmNodeCount = 0;
}

void KgmFreeStore() {
  if (KgmStoreCreated) {
    KgmTables.reset();
    KgmStoreCreated = false;
  }
  // Outside the test because KgmCutPointAt can make this table without the rest of the store.
  KgmCutPointTable.reset();
}

TKgmNode& KgmNodeAt(int32_t index) { return At<TKgmNode>(Tables().Node, index); }
TKgmShell& KgmShellAt(int32_t index) { return At<TKgmShell>(Tables().Shell, index); }
TKgmVertex& KgmVertexAt(int32_t index) { return At<TKgmVertex>(Tables().Vertex, index); }
TKgmViewPoint& KgmViewPointAt(int32_t index) { return At<TKgmViewPoint>(Tables().ViewPoint, index); }
TKgmEdge& KgmEdgeAt(int32_t index) { return At<TKgmEdge>(Tables().Edge, index); }
TKgmTriangle& KgmTriangleAt(int32_t index) { return At<TKgmTriangle>(Tables().Triangle, index); }
TKgmPlane& KgmPlaneAt(int32_t index) { return At<TKgmPlane>(Tables().Plane, index); }
TKgmCutPoint& KgmCutPointAt(int32_t index) {
  // Uses the same sizes as KgmCreateStore; the two must stay alike.
  if (!KgmCutPointTable) KgmCutPointTable = std::make_unique<TDMA>(sizeof(TKgmCutPoint), 8192 / sizeof(TKgmCutPoint), 1024, true);
  return At<TKgmCutPoint>(*KgmCutPointTable, index);
}

int32_t KgmSolidRoot(int32_t solid) {
  // Unlike the accessors above, a lookup does not create the store. No tables or a number outside
  // 1 to Last gives 0, meaning no solid.
  if (!KgmTables || solid < 1 || solid > KgmTables->Solid.Last) return 0;
  int32_t root = 0;
  std::memcpy(&root, KgmTables->Solid.Data + static_cast<int64_t>(solid) * 4, 4);
  return root;
}

TKgmStoreStatus KgmSetSolidRoot(int32_t solid, int32_t node) {
  if (solid < 1 || solid > KgmSolidNumberLimit) return TKgmStoreStatus::NumberOutOfRange;
  At<int32_t>(Tables().Solid, solid) = node;
  return TKgmStoreStatus::Ok;
}

// The first node gets number 1, which leaves 0 free to mean no node in Inner and Next.
int32_t KgmNewNode() { return ++KgmNodeCount; }

uint16_t KgmAllocShell() {
  // The result 0 means the shell numbers have run out; no number is used up then.
  if (KgmNextShell > KgmShellLimit) return 0;
  return static_cast<uint16_t>(KgmNextShell++);
}

TKgmStoreStatus KgmCheckShellSpace(int32_t shells, int64_t vertices, int64_t edges, int64_t triangles,
                                   int64_t planes) {
  // Compares the last number that would be handed out: with 10 next and 3 shells that is 12. The
  // sum is taken in 64 bits so it cannot overflow.
  if (shells < 0 || static_cast<int64_t>(KgmNextShell) + shells - 1 > KgmShellLimit) return TKgmStoreStatus::Full;
  // Each count is held against the limit for one shell, so a caller with several shells passes the
  // largest of each kind.
  for (const int64_t n : {vertices, edges, triangles, planes})
    if (n < 0 || n > KgmShellItemLimit) return TKgmStoreStatus::Full;
  return TKgmStoreStatus::Ok;
}

void KgmInitShell(TKgmShell& shell) {
  // Only notes where the runs would begin. The counters do not move, so a second shell set up
  // before they do would share the same runs.
  shell.EdgeCount = shell.VertexCount = shell.TriangleCount = shell.PlaneCount = 0;
  shell.FirstEdge = KgmNextEdge;
  shell.FirstVertex = KgmNextVertex;
  shell.FirstTriangle = KgmNextTriangle;
  shell.FirstPlane = KgmNextPlane;
  for (int k = 0; k < 3; ++k) {
    // An inside-out box: any ordinary coordinate compared with it replaces both ends.
    shell.BoxMax[k] = -1e37;
    shell.BoxMin[k] = 1e37;
  }
  std::memset(shell.ViewState, 0, sizeof shell.ViewState);
}

namespace {

// The view's fields in the shell's 48 bytes, the padding zero, so that equal views compare equal.
void ViewBytes(const View3DState& view, uint8_t (&bytes)[48]) {
  // Copying the structure whole would bring along padding bytes of unknown content, and memcmp
  // would then tell equal views apart.
  std::memset(bytes, 0, sizeof bytes);
  std::memcpy(bytes + offsetof(View3DState, Elevation), &view.Elevation, sizeof view.Elevation);
  std::memcpy(bytes + offsetof(View3DState, Azimuth), &view.Azimuth, sizeof view.Azimuth);
  std::memcpy(bytes + offsetof(View3DState, EyeX), &view.EyeX, sizeof view.EyeX);
  std::memcpy(bytes + offsetof(View3DState, EyeY), &view.EyeY, sizeof view.EyeY);
  std::memcpy(bytes + offsetof(View3DState, EyeZ), &view.EyeZ, sizeof view.EyeZ);
  std::memcpy(bytes + offsetof(View3DState, AxisMode), &view.AxisMode, sizeof view.AxisMode);
}

}  // namespace

bool KgmProjectionCurrent(const TKgmShell& shell, const View3DState& view) {
  uint8_t bytes[48];
  ViewBytes(view, bytes);
  static constexpr uint8_t kNever[48] = {};
  // A zeroed state means never projected, whatever the view.
  return std::memcmp(shell.ViewState, kNever, 48) != 0 && std::memcmp(shell.ViewState, bytes, 48) == 0;
}

void KgmKeepProjection(TKgmShell& shell, const View3DState& view) {
  uint8_t bytes[48];
  ViewBytes(view, bytes);
  std::memcpy(shell.ViewState, bytes, 48);
}

void KgmShellBox(TKgmShell& shell) {
  // An empty shell keeps the box it has, since there is no first vertex to start from.
  if (shell.VertexCount == 0) return;
  const TKgmVertex first = KgmVertexAt(shell.FirstVertex);
  double hi[3] = {first.X, first.Y, first.Z}, lo[3] = {first.X, first.Y, first.Z};
  for (int32_t i = 1; i < shell.VertexCount; ++i) {
    const TKgmVertex v = KgmVertexAt(shell.FirstVertex + i);
    const double c[3] = {v.X, v.Y, v.Z};
    for (int k = 0; k < 3; ++k) {
      if (c[k] > hi[k]) hi[k] = c[k];
      if (!(c[k] >= lo[k])) lo[k] = c[k];
    }
  }
  for (int k = 0; k < 3; ++k) {
    shell.BoxMax[k] = hi[k];
    shell.BoxMin[k] = lo[k];
  }
}

// Only the counter goes back; the table keeps its memory, and new points overwrite the old ones.
void KgmResetCutPoints() { KgmNextCutPoint = 1; }

// Moves both numbers past the run: src 5 with count 3 ends at 8. Callers that still need the
// starts pass copies.
void KgmCopyItems(int32_t& src, int32_t& dst, TDMA& table, int32_t count) {
  if (count <= 0) return;
  // Both runs made to exist first; then one move within the block, which also takes runs
  // that overlap.
  table.ItemPtr(src + count - 1);
  table.ItemPtr(dst + count - 1);
  std::memmove(table.ItemPtr(dst), table.ItemPtr(src), static_cast<size_t>(count) * table.ItemSize);
  src += count;
  dst += count;
}

namespace {

// New runs at the counters for a shell of src's counts.
void TakeRuns(const TKgmShell& src, TKgmShell& dst) {
  dst.FirstEdge = KgmNextEdge;
  dst.FirstVertex = KgmNextVertex;
  dst.FirstTriangle = KgmNextTriangle;
  dst.FirstPlane = KgmNextPlane;
  // Taking the space at once means the next shell cannot be given the same runs, even before this
  // one is filled.
  KgmNextEdge += src.EdgeCount;
  KgmNextVertex += src.VertexCount;
  KgmNextTriangle += src.TriangleCount;
  KgmNextPlane += src.PlaneCount;
}

void CopyVertices(const TKgmShell& src, const TKgmShell& dst) {
  TKgmTables& t = Tables();
  int32_t from = src.FirstVertex, to = dst.FirstVertex;
  KgmCopyItems(from, to, t.Vertex, src.VertexCount);
}

}  // namespace

void KgmCopyShell(const TKgmShell& source, TKgmShell& dst) {
  const TKgmShell src = source;  // dst may be src
  // Counts and box carry over unchanged; TakeRuns then replaces the four run starts.
  dst = src;
  std::memset(dst.ViewState, 0, sizeof dst.ViewState);
  TakeRuns(src, dst);
  TKgmTables& t = Tables();
  int32_t from = src.FirstEdge, to = dst.FirstEdge;
  KgmCopyItems(from, to, t.Edge, src.EdgeCount);
  CopyVertices(src, dst);
  from = src.FirstTriangle, to = dst.FirstTriangle;
  KgmCopyItems(from, to, t.Triangle, src.TriangleCount);
  from = src.FirstPlane, to = dst.FirstPlane;
  KgmCopyItems(from, to, t.Plane, src.PlaneCount);
}

void KgmCopyShellReversed(const TKgmShell& source, TKgmShell& dst) {
  const TKgmShell src = source;
  dst = src;
  // Edges are not block-copied here: KgmReverseTriangles writes the new edge records as it visits
  // the triangles. Vertices stay as they are, because turning a shell inside out moves no point.
  TakeRuns(src, dst);
  CopyVertices(src, dst);
  KgmNegatePlanes(src, dst);
  int32_t from = src.FirstTriangle, to = dst.FirstTriangle;
  KgmReverseTriangles(from, to, src.FirstEdge, src.TriangleCount, dst.FirstEdge, src.EdgeCount);
}

// Turns each triangle over by swapping V1 and V2, so (1, 2, 3) becomes (2, 1, 3), and makes its
// edge links run the other way. The two edge runs must be separate, since links are read from the
// source while the target is written. The triangle runs may be the same one. Both triangle numbers
// end past their runs.
void KgmReverseTriangles(int32_t& srcTriangle, int32_t& dstTriangle, int32_t srcFirstEdge, int32_t count,
                         int32_t dstFirstEdge, int32_t edgeCount) {
  if (count <= 0) return;
  // Both runs of each table made to exist first: the loop then works on plain pointers.
  TKgmTables& tables = Tables();
  if (edgeCount > 0) {
    tables.Edge.ItemPtr(srcFirstEdge + edgeCount - 1);
    tables.Edge.ItemPtr(dstFirstEdge + edgeCount - 1);
  }
  tables.Triangle.ItemPtr(srcTriangle + count - 1);
  tables.Triangle.ItemPtr(dstTriangle + count - 1);
  // Stepping back by one lets the 1-based edge numbers index the run directly.
  const auto* srcEdges = static_cast<TKgmEdge*>(tables.Edge.ItemPtr(srcFirstEdge)) - 1;
  auto* dstEdges = static_cast<TKgmEdge*>(tables.Edge.ItemPtr(dstFirstEdge)) - 1;
  const auto* srcTris = static_cast<TKgmTriangle*>(tables.Triangle.ItemPtr(srcTriangle));
  auto* dstTris = static_cast<TKgmTriangle*>(tables.Triangle.ItemPtr(dstTriangle));
  const auto valid = [edgeCount](uint16_t e) { return e >= 1 && e <= edgeCount; };
  for (int32_t k = 0; k < count; ++k) {
    const auto t = static_cast<uint16_t>(k + 1);
    // A copy, so that writing dstTris[k] is harmless when both runs are the same.
    TKgmTriangle tri = srcTris[k];
    // The cycle e1 -> e2 -> e3 of t, and the side of each edge t is on. A cycle that leaves the
    // shell's edges is left where it stops.
    uint16_t e[3];
    bool onFirst[3];
    e[0] = tri.FirstEdge;
    bool whole = true;
    for (int i = 0; i < 3 && whole; ++i) {
      if (!valid(e[i])) {
        whole = false;
        break;
      }
      const TKgmEdge& edge = srcEdges[e[i]];
      onFirst[i] = edge.T1 == t;
      if (i < 2) e[i + 1] = onFirst[i] ? edge.Next1 : edge.Next2;
    }
    if (whole) {
      for (int i = 0; i < 3; ++i) {
        const TKgmEdge& from = srcEdges[e[i]];
        TKgmEdge& to = dstEdges[e[i]];
        to.Flags = from.Flags;
        to.V1 = from.V1;
        to.V2 = from.V2;
        // With the edges 4, 7, 9 the links become 4 to 9, 9 to 7 and 7 to 4.
        const uint16_t before = e[(i + 2) % 3];  // the new cycle runs e1 -> e3 -> e2
        // The triangle changes sides on its edge: what was T1 is written as T2 and the other way
        // round. Each of the edge's two triangles fills only its own half, so the record is
        // complete after both have been visited.
        if (onFirst[i]) {
          to.T2 = t;
          to.Next2 = before;
        } else {
          to.T1 = t;
          to.Next1 = before;
        }
      }
    }
    const uint16_t v1 = tri.V1;  // packed fields: no references to them
    // FirstEdge needs no change: it joins the same two vertices, now in the opposite order.
    tri.V1 = tri.V2;
    tri.V2 = v1;
    dstTris[k] = tri;
  }
  srcTriangle += count;
  dstTriangle += count;
}

void KgmNegatePlanes(const TKgmShell& src, const TKgmShell& dst) {
  for (int32_t i = 0; i < src.PlaneCount; ++i) {
    TKgmPlane p = KgmPlaneAt(src.FirstPlane + i);
    // All four change sign, which keeps the plane where it is and turns its normal: (0, 0, 1, -5)
    // and (0, 0, -1, 5) are both z = 5.
    p.A = -p.A, p.B = -p.B, p.C = -p.C, p.D = -p.D;
    KgmPlaneAt(dst.FirstPlane + i) = p;
  }
}

// Triangles are rewritten where they are, but the edges go to a new run, because reversing reads
// the old links while it writes. Planes are not touched; KgmNegatePlanes is the step that turns
// them.
void KgmReverseShellInPlace(TKgmShell& shell) {
  const int32_t oldEdges = shell.FirstEdge;
  shell.FirstEdge = KgmNextEdge;
  KgmNextEdge += shell.EdgeCount;
  int32_t from = shell.FirstTriangle, to = shell.FirstTriangle;
  KgmReverseTriangles(from, to, oldEdges, shell.TriangleCount, shell.FirstEdge, shell.EdgeCount);
}

// b must already have its runs, with room for a's edges and triangles; neither the shell records
// nor the counters change.
void KgmReverseShellInto(const TKgmShell& a, const TKgmShell& b) {
  int32_t from = a.FirstTriangle, to = b.FirstTriangle;
  KgmReverseTriangles(from, to, a.FirstEdge, a.TriangleCount, b.FirstEdge, a.EdgeCount);
}

VMObjects::VMObjects() : BlockHeap(65530, platform::ScratchPath("objs.tmp").string()) {}

void TKgmPairList::Add(int32_t a, int32_t b) {
  // Added at the head, so a walk from there meets the newest pair first.
  head_ = new TNode{a, b, head_};
  ++count_;
}

bool TKgmPairList::Next(int32_t& a, int32_t& b) {
  // At the end a and b keep their last values; only the result tells that the walk is over.
  if (!cursor_) return false;
  a = cursor_->A;
  b = cursor_->B;
  cursor_ = cursor_->Next;
  return true;
}

void TKgmPairList::Clear() {
  while (head_) {
    TNode* next = head_->Next;
    delete head_;
    head_ = next;
  }
  // Must not keep pointing at a deleted node.
  cursor_ = nullptr;
  count_ = 0;
}

void TKgmBitSet::Init(uint16_t bitCount) {
  // Rounded up to whole bytes: 10 bits take 2.
  bytes_ = static_cast<uint16_t>(bitCount / 8 + (bitCount % 8 > 0 ? 1 : 0));
  // make_unique clears the bytes, so no number is in the set at first.
  data_ = std::make_unique<uint8_t[]>(bytes_ ? bytes_ : 1);
  cursor_ = 1;
}

void TKgmBitSet::Done() {
  data_.reset();
  bytes_ = 0;
  cursor_ = 1;
}

void TKgmBitSet::Include(uint16_t n) {
  // Numbers are 1-based, and those past the last byte are ignored. With 10 bits the numbers 11 to
  // 16 still fit and are kept.
  if (n < 1 || (n - 1) / 8 >= bytes_) return;
  data_[(n - 1) / 8] |= static_cast<uint8_t>(1u << ((n - 1) % 8));
}

bool TKgmBitSet::Contains(uint16_t n) const {
  if (n < 1 || (n - 1) / 8 >= bytes_) return false;
  return (data_[(n - 1) / 8] >> ((n - 1) % 8)) & 1u;
}

// Finds the lowest number not in the set, adds it and returns it, or 0 when every byte is full.
// The cursor never needs to go back, because bits are only ever set. With the first byte full and
// bits 0 and 2 set in the second, the result is 8 + 1 + 1 = 10. Spare bits of the last byte count
// as free, so a caller must compare the result with its own count.
uint16_t TKgmBitSet::TakeFree() {
  while (cursor_ <= bytes_ && data_[cursor_ - 1] == 255) ++cursor_;
  if (cursor_ > bytes_) return 0;
  uint8_t& byte = data_[cursor_ - 1];
  int bit = 0;
  while ((byte >> bit) & 1u) ++bit;
  byte = static_cast<uint8_t>(byte | (1u << bit));
  return static_cast<uint16_t>((cursor_ - 1) * 8 + bit + 1);
}

}  // namespace kv
