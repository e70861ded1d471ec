#pragma once
// Stacks of fixed-size records in blocks of a block heap, so that a large scene's triangles
// can be swapped out with the rest of the data: pushed and popped, walked from the top down
// with deletion during the walk, and sorted in place by an order a descendant gives.
// Only the front block and a walk's block stay locked.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/block_heap.h"

namespace kv {

class TKgmStack {
 public:
  TKgmStack(BlockHeap& heap, int blockBytes, int itemSize);
  virtual ~TKgmStack();
  TKgmStack(const TKgmStack&) = delete;
  TKgmStack& operator=(const TKgmStack&) = delete;

  // Sorts so that Less(lower item, item above it) is false for every pair of neighbours.
  void Sort();
  virtual bool Less(const void* a, const void* b) const;
  // The new top item, filled by the caller in place.
  void* Push();
  // The removed item (valid until the next push), null when empty.
  void* Pop();
  void* PushCopy(const void* item);
  void* Top();
  // The walk from the top down: null at the bottom or when empty.
  void* First();
  void* Next();
  // The next item of the walk: the top item is put in place of the current one.
  void* DeleteCurrent();

  bool Empty = true;
  std::uint16_t ItemSize;
  std::int32_t ItemCount = 0;
  std::int16_t BlockCount = 0;
  std::int32_t BlockBytes;
  std::int16_t PerBlock;
  std::int32_t FrontBlock = 0;
  std::int16_t TopIndex;

 protected:
  BlockHeap& heap;

 private:
  void AddBlock();
  void DropBlock();
  void* NextBlock();
  std::uint8_t* FrontAddr = nullptr;
  std::vector<std::uint8_t> Scratch;
  std::int16_t CursorIndex = 0;
  std::int32_t CursorBlock = 0;
  std::uint8_t* CursorAddr = nullptr;
};

#pragma pack(push, 1)
struct TKgmPixelVertex {
  std::int16_t X, Y, Depth;
};
struct TKgmPolygonItem {
  std::int32_t Number;
  TKgmPixelVertex V[3];
};
struct TKgmPlaneVertex {
  std::int16_t X, Y;
};
struct TKgmPlaneItem {
  std::int32_t Number;
  TKgmPlaneVertex V[3];
  double Plane[4];
};
#pragma pack(pop)
static_assert(sizeof(TKgmPolygonItem) == 22 && sizeof(TKgmPlaneItem) == 48);

// The triangles of a hidden-line picture, ordered by their top rows; each face's triangles
// share one id base so that the pass outlines faces, not triangles.
class TKgmPolygonStack : public TKgmStack {
 public:
  explicit TKgmPolygonStack(BlockHeap& heap) : TKgmStack(heap, 4090, sizeof(TKgmPolygonItem)) {}
  bool Less(const void* a, const void* b) const override;
  void NewId();
  // After the caller filled the pushed item: collinear triangles are dropped again.
  void PushTriangle();

  std::int16_t FaceCount = 0;
  std::int32_t IdBase = 0;
};

class TKgmPlaneStack : public TKgmStack {
 public:
  TKgmPlaneStack(BlockHeap& heap, double nearStep) : TKgmStack(heap, 4090, sizeof(TKgmPlaneItem)), nearStep(nearStep) {}
  bool Less(const void* a, const void* b) const override;
  void NewId();
  // Also drops a face whose plane passes through the eye.
  void PushTriangle();

  std::int16_t FaceCount = 0;
  std::int32_t IdBase = 0;

 private:
  double nearStep;
};

// A singly linked list of pointers: new cells in front, a cursor that can delete.
class TKgmPtrList {
 public:
  TKgmPtrList() = default;
  ~TKgmPtrList();
  TKgmPtrList(const TKgmPtrList&) = delete;
  TKgmPtrList& operator=(const TKgmPtrList&) = delete;
  void Add(void* value);
  void* First();
  void* Next();
  void* DeleteCurrent();

 private:
  struct Cell {
    Cell* next;
    void* value;
  };
  Cell* head = nullptr;
  Cell* cursor = nullptr;
  Cell* before = nullptr;  // the cell before the cursor, null at the head
};

}  // namespace kv
