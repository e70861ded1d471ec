#pragma once
// Records of the mesh store "GM3.PLG": plane regions of a surface's (u, v) square as cells of
// convex nodes. The layouts are those of the store's pages, byte for byte.
#include <cstddef>
#include <cstdint>

namespace kv {

namespace gm3mesh {
// Record kinds of the mesh store, declared in this order.
enum : int32_t {
  Sample = 2,
  Line = 3,
  Crossing = 4,  // all scan lines
  SampleIndex = 5,
  WorkCrossing = 7,  // the current scan line
  Node = 8,
  Cell = 9,
  Span = 10,
  Row = 11,
};
inline constexpr uint16_t kPageBytes = 1400;
// Pages of the mesh and scratch stores held in memory (about 2.8 MB each): a region of some
// thousand nodes is worked on without going to the swap file.
inline constexpr int32_t kPagesInMemory = 2048;
// Equal points, parallel directions, sign tests; points on a border, levels that meet.
inline constexpr double kEqual = 1e-7;
inline constexpr double kBorder = 1e-8;
// A crossing a node has used.
inline constexpr int8_t kUsed = 100;
}  // namespace gm3mesh

#pragma pack(push, 1)
struct TGm3MeshSample {
  double U;
  double V;
};
struct TGm3MeshLine {
  double V;
  int32_t FirstCrossing;
};
struct TGm3MeshCrossing {
  int8_t Code;
  double U;
  int16_t Edge;  // 0-based number of the outline vertex where the crossed edge starts
};
struct TGm3MeshSpan {
  double UFrom;
  double UTo;
  int16_t Link;  // the node on the other side, 0 for none
};
struct TGm3MeshRow {
  double V;
  double ULeft;
  double URight;
};
struct TGm3MeshNode {
  double VLow;
  double VHigh;
  int32_t BottomFirst;
  int32_t TopFirst;
  int32_t BottomLast;
  int32_t TopLast;
  int32_t RowFirst;
  int32_t RowLast;  // RowFirst - 1 when there is no row
  double ULow;
  double UHigh;
};
struct TGm3MeshCell {
  int32_t FirstNode;
  int32_t LastNode;  // FirstNode - 1 for an empty cell
  double VMin;
  double VMax;
  double UMin;
  double UMax;
};
#pragma pack(pop)

static_assert(sizeof(TGm3MeshSample) == 16);
static_assert(sizeof(TGm3MeshLine) == 12);
static_assert(sizeof(TGm3MeshCrossing) == 11);
static_assert(sizeof(TGm3MeshSpan) == 18);
static_assert(sizeof(TGm3MeshRow) == 24);
static_assert(sizeof(TGm3MeshNode) == 56);
static_assert(sizeof(TGm3MeshCell) == 40);
static_assert(offsetof(TGm3MeshCrossing, Edge) == 9);
static_assert(offsetof(TGm3MeshNode, RowFirst) == 32 && offsetof(TGm3MeshNode, ULow) == 40);
static_assert(offsetof(TGm3MeshCell, UMax) == 32);

// The caller's outline: samples 1..Count of kind 2, and what the scan builds of them.
struct TGm3MeshOutline {
  int32_t Count = 0;
  int16_t Lines = 0;
  int32_t Crossings = 0;
};

}  // namespace kv
