/*
 * Chains heap blocks from the front one down: each block's first four bytes hold the id of the
 * block below, and 0 ends the chain. Pushes and pops work at TopIndex in the front block; all
 * blocks under it are full, which the walk and the sort rely on. For polygon and plane records the
 * caller calls Push, fills the record in place, then calls PushTriangle, which keeps or drops it.
 * The pointer list at the end is independent of the stacks.
 */
#include "geometry/solids/render/record_stack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kv {
namespace {

constexpr int kLinkBytes = 4;

std::int32_t LinkOf(const void* block) {
  std::int32_t link;
  std::memcpy(&link, block, sizeof link);
  return link;
}

}  // namespace

// Blocks hold whole records: 4090 bytes of 22-byte records give PerBlock 185 and, with the link,
// BlockBytes 4074.
TKgmStack::TKgmStack(BlockHeap& h, int blockBytes, int itemSize)
    : ItemSize(static_cast<std::uint16_t>(itemSize)),
      PerBlock(static_cast<std::int16_t>(std::max(1, blockBytes / itemSize))),
      heap(h) {
  BlockBytes = ItemSize * PerBlock + kLinkBytes;
  // Looks like a full block, so the first push goes through AddBlock.
  TopIndex = static_cast<std::int16_t>(PerBlock - 1);
  Scratch.resize(ItemSize);
}

TKgmStack::~TKgmStack() {
  // On the front block a walk shares the stack's lock; only on another block does it hold its own.
  if (CursorAddr != nullptr && CursorBlock != FrontBlock) heap.Unlock(CursorBlock);
  while (!Empty) DropBlock();
}

bool TKgmStack::Less(const void*, const void*) const { return false; }

void TKgmStack::AddBlock() {
  ++BlockCount;
  Empty = false;
  const std::int32_t below = FrontBlock;
  // If the walk stands in the old front block, the lock stays and is the walk's from now on.
  if (below != 0 && !(CursorAddr != nullptr && CursorBlock == below)) heap.Unlock(below);
  FrontBlock = heap.NewBlock(static_cast<std::uint16_t>(BlockBytes));
  heap.Lock(FrontBlock);
  FrontAddr = static_cast<std::uint8_t*>(heap.GetPtrW(FrontBlock));
  std::memcpy(FrontAddr, &below, sizeof below);
  TopIndex = 0;
}

void TKgmStack::DropBlock() {
  TopIndex = static_cast<std::int16_t>(PerBlock - 1);
  // The link lies inside the block, so it is read before the block is freed.
  const std::int32_t below = LinkOf(FrontAddr);
  heap.FreeBlock(FrontBlock);
  --BlockCount;
  FrontBlock = below;
  if (below != 0) {
    heap.Lock(below);
    FrontAddr = static_cast<std::uint8_t*>(heap.GetPtrW(below));
  } else {
    FrontAddr = nullptr;
    Empty = true;
  }
}

void* TKgmStack::Push() {
  ++ItemCount;
  ++TopIndex;
  if (TopIndex >= PerBlock) AddBlock();
  return Top();
}

void* TKgmStack::PushCopy(const void* item) {
  void* p = Push();
  std::memcpy(p, item, ItemSize);
  return p;
}

void* TKgmStack::Top() { return FrontAddr == nullptr ? nullptr : FrontAddr + kLinkBytes + ItemSize * TopIndex; }

void* TKgmStack::Pop() {
  if (Empty) return nullptr;
  --ItemCount;
  // The last record of a block moves to Scratch because its block is freed here; otherwise the
  // pointer leads into a slot that the next push reuses.
  if (TopIndex == 0) {
    std::memcpy(Scratch.data(), Top(), ItemSize);
    // A walk inside the dropped block ends.
    if (CursorAddr != nullptr && CursorBlock == FrontBlock) CursorAddr = nullptr;
    DropBlock();
    return Scratch.data();
  }
  void* item = Top();
  --TopIndex;
  return item;
}

void* TKgmStack::First() {
  if (CursorAddr != nullptr && CursorBlock != FrontBlock) heap.Unlock(CursorBlock);
  CursorAddr = nullptr;
  if (Empty) return nullptr;
  CursorBlock = FrontBlock;
  CursorAddr = FrontAddr;
  CursorIndex = TopIndex;
  return CursorAddr + kLinkBytes + ItemSize * CursorIndex;
}

void* TKgmStack::NextBlock() {
  const std::int32_t below = LinkOf(CursorAddr);
  if (CursorBlock != FrontBlock) heap.Unlock(CursorBlock);
  CursorAddr = nullptr;
  if (below == 0) return nullptr;
  CursorBlock = below;
  if (below != FrontBlock) heap.Lock(below);
  CursorAddr = static_cast<std::uint8_t*>(heap.GetPtrW(below));
  CursorIndex = static_cast<std::int16_t>(PerBlock - 1);
  return CursorAddr + kLinkBytes + ItemSize * CursorIndex;
}

void* TKgmStack::Next() {
  if (Empty || CursorAddr == nullptr) return nullptr;
  if (CursorIndex == 0) return NextBlock();
  --CursorIndex;
  return CursorAddr + kLinkBytes + ItemSize * CursorIndex;
}

// Records above the current one were already visited, unless pushed during the walk, so the popped
// top can fill the gap. The result is the next record; calling Next as well would skip it.
void* TKgmStack::DeleteCurrent() {
  if (CursorAddr == nullptr) return nullptr;
  const bool onTop = CursorBlock == FrontBlock && CursorIndex == TopIndex;
  if (onTop) {
    Pop();
    CursorAddr = nullptr;
    return First();
  }
  void* current = CursorAddr + kLinkBytes + ItemSize * CursorIndex;
  const void* top = Pop();
  std::memcpy(current, top, ItemSize);
  return Next();
}

// Quicksort over positions, larger records moving towards the bottom so that popping yields the
// smallest first. The part above each split waits in a stack of ranges while the loop continues
// with the part below.
void TKgmStack::Sort() {
  if (ItemCount < 2) return;
  // Blocks from the bottom (number 0) to the front.
  std::vector<std::int32_t> blocks;
  for (std::int32_t id = FrontBlock; id != 0;) {
    blocks.push_back(id);
    id = LinkOf(heap.GetPtrR(id));
  }
  std::reverse(blocks.begin(), blocks.end());
  using Pos = std::int64_t;  // block number in the high half, index in the low half
  auto item = [&](Pos p) {
    return static_cast<std::uint8_t*>(heap.GetPtrW(blocks[static_cast<std::size_t>(p >> 16)])) + kLinkBytes +
           ItemSize * (p & 0xFFFF);
  };
  // With PerBlock 185, position 184 is followed by 65536, index 0 of block 1; down leads back to
  // 184.
  auto up = [&](Pos p) { return (p & 0xFFFF) + 1 >= PerBlock ? ((p >> 16) + 1) << 16 : p + 1; };
  auto down = [&](Pos p) { return (p & 0xFFFF) == 0 ? (((p >> 16) - 1) << 16) | (PerBlock - 1) : p - 1; };
  std::vector<std::uint8_t> pivot(ItemSize), a(ItemSize), b(ItemSize);
  auto read = [&](Pos p, std::vector<std::uint8_t>& out) { std::memcpy(out.data(), item(p), ItemSize); };
  // Each pointer is used before the next block heap call, so no block needs a lock here.
  auto less = [&](const std::vector<std::uint8_t>& x, Pos p) {
    read(p, a);
    return Less(x.data(), a.data());
  };
  auto lessThanPivot = [&](Pos p) {
    read(p, a);
    return Less(a.data(), pivot.data());
  };
  struct Range {
    std::int32_t lo, hi;
  };
  TKgmStack ranges(heap, 160, sizeof(Range));
  const Range all{0, static_cast<std::int32_t>((static_cast<Pos>(blocks.size()) - 1) << 16 | TopIndex)};
  ranges.PushCopy(&all);
  while (const void* top = ranges.Pop()) {
    Range r;
    std::memcpy(&r, top, sizeof r);
    Pos lo = r.lo, hi = r.hi;
    while (lo < hi) {
      // The scans stop at records equal to the pivot, so Less must be strict: if Less(x, x) were
      // true, they could run past the range.
      read(lo, pivot);
      Pos i = lo, j = hi;
      do {
        while (less(pivot, i)) i = up(i);
        while (lessThanPivot(j)) j = down(j);
        if (i <= j) {
          read(i, a);
          read(j, b);
          std::memcpy(item(i), b.data(), ItemSize);
          std::memcpy(item(j), a.data(), ItemSize);
          i = up(i);
          j = down(j);
        }
      } while (i <= j);
      if (i < hi) {
        const Range next{static_cast<std::int32_t>(i), static_cast<std::int32_t>(hi)};
        ranges.PushCopy(&next);
      }
      hi = j;
    }
  }
  FrontAddr = static_cast<std::uint8_t*>(heap.GetPtrW(FrontBlock));
  if (CursorAddr != nullptr) CursorAddr = static_cast<std::uint8_t*>(heap.GetPtrW(CursorBlock));
}

namespace {

// Compares the two products of the doubled area: (0,0), (2,2), (5,5) gives 10 == 10. Coinciding
// vertices count as collinear too.
template <class Item>
bool Collinear(const Item& t) {
  return (t.V[1].X - t.V[0].X) * (t.V[2].Y - t.V[0].Y) == (t.V[1].Y - t.V[0].Y) * (t.V[2].X - t.V[0].X);
}

// Brings only the smallest Y to V[0], where Less reads it; the other two stay unsorted.
template <class Item>
void TopVertexFirst(Item& t) {
  if (t.V[1].Y < t.V[0].Y) std::swap(t.V[0], t.V[1]);
  if (t.V[2].Y < t.V[0].Y) std::swap(t.V[0], t.V[2]);
}

}  // namespace

bool TKgmPolygonStack::Less(const void* a, const void* b) const {
  return static_cast<const TKgmPolygonItem*>(a)->V[0].Y < static_cast<const TKgmPolygonItem*>(b)->V[0].Y;
}

// Needed before a face's first triangle: Number 3 of the second face becomes 2 * 1048576 + 3 =
// 2097155.
void TKgmPolygonStack::NewId() {
  ++FaceCount;
  IdBase = static_cast<std::int32_t>(FaceCount) << 20;
}

void TKgmPolygonStack::PushTriangle() {
  auto* t = static_cast<TKgmPolygonItem*>(Top());
  if (Collinear(*t)) {
    Pop();
    return;
  }
  t->Number += IdBase;
  TopVertexFirst(*t);
}

bool TKgmPlaneStack::Less(const void* a, const void* b) const {
  return static_cast<const TKgmPlaneItem*>(a)->V[0].Y < static_cast<const TKgmPlaneItem*>(b)->V[0].Y;
}

void TKgmPlaneStack::NewId() {
  ++FaceCount;
  IdBase = static_cast<std::int32_t>(FaceCount) << 20;
}

void TKgmPlaneStack::PushTriangle() {
  auto* t = static_cast<TKgmPlaneItem*>(Top());
  // With a unit normal, |Plane[3]| is the distance from the eye, the origin of view space, to the
  // plane.
  if (std::fabs(t->Plane[3]) < nearStep || Collinear(*t)) {
    Pop();
    return;
  }
  t->Number += IdBase;
  TopVertexFirst(*t);
}

// Frees the cells only, not what the values point to.
TKgmPtrList::~TKgmPtrList() {
  while (head != nullptr) {
    Cell* next = head->next;
    delete head;
    head = next;
  }
}

void TKgmPtrList::Add(void* value) { head = new Cell{head, value}; }

void* TKgmPtrList::First() {
  cursor = head;
  before = nullptr;
  return cursor == nullptr ? nullptr : cursor->value;
}

void* TKgmPtrList::Next() {
  if (cursor == nullptr) return nullptr;
  before = cursor;
  cursor = cursor->next;
  return cursor == nullptr ? nullptr : cursor->value;
}

// The cell before the cursor stays the same, as it now precedes the returned one; calling Next as
// well would skip that one.
void* TKgmPtrList::DeleteCurrent() {
  if (cursor == nullptr) return nullptr;
  Cell* next = cursor->next;
  (before == nullptr ? head : before->next) = next;
  delete cursor;
  cursor = next;
  return cursor == nullptr ? nullptr : cursor->value;
}

}  // namespace kv
