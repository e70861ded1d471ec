/*
 * Holds three small stores: a number map with its key range, chains of cut entries linked by
 * index, and a deque of edges. The chains share one block of entries and the caller keeps each
 * head, with index 0 as the end, so entries count from 1. The deque grows both ways from kStart
 * and marks removed entries with a zero SourceEdge instead of closing the gap.
 */
#include "geometry/solids/boolean/merge_bookkeeping.h"

#include <cmath>

namespace kv {

bool TKgmNumberMap::FindOrAdd(uint16_t key, uint16_t& value) {
  // The first key must set both bounds: 7 would pass the test against Min 65535 and leave Max at
  // 0.
  if (map_.empty()) {
    Min = Max = key;
  } else if (key < Min) {
    Min = key;
  } else if (key > Max) {
    Max = key;
  }
  const auto [it, added] = map_.try_emplace(key, value);
  if (!added) value = it->second;
  return !added;
}

void TKgmCutEntryList::Init() {
  entries_ = std::make_unique<TDMA>(sizeof(TKgmCutEntry), 53, 4, true);
  Vertices.Init();
  Count = 0;
}

void TKgmCutEntryList::Done() {
  entries_.reset();
  Vertices.Clear();
  Count = 0;
}

TKgmCutEntry& TKgmCutEntryList::At(int32_t index) {
  if (!entries_) entries_ = std::make_unique<TDMA>(sizeof(TKgmCutEntry), 53, 4, true);
  return *static_cast<TKgmCutEntry*>(entries_->ItemPtr(index));
}

void TKgmCutEntryList::Insert(uint16_t& head, uint16_t key, uint8_t group, double param2, double param1,
                              uint16_t value) {
  param1 -= std::trunc(param1);
  param2 -= std::trunc(param2);
  // Whole numbers lose everything in the truncation, so 3.0 becomes 0 and then 1.0, sorting after
  // 3.25, which becomes 0.25.
  if (param2 < 1e-9) param2 = 1.0;  // an integral parameter is the end of the edge
  ++Count;
  const Real48 p2 = Real48Encode(param2);
  At(Count) = {key, value, group, Real48Encode(param1), p2, 0};
  // The new parameter is compared as it reads back from Real48; with the unrounded double, equal
  // stored values could sort as different.
  const double stored2 = Real48Decode(p2);
  const auto index = static_cast<uint16_t>(Count);
  if (head == 0) {
    head = index;
    return;
  }
  uint16_t previous = 0;
  for (uint16_t e = head; e != 0; previous = e, e = At(e).Next) {
    const TKgmCutEntry entry = At(e);
    if (key < entry.Key || (key == entry.Key && stored2 < Real48Decode(entry.Param2))) {
      At(index).Next = e;
      if (previous == 0)
        head = index;
      else
        At(previous).Next = index;
      return;
    }
  }
  At(previous).Next = index;
}

TKgmDequeEntry& TKgmEdgeDeque::At(int32_t index) {
  if (!entries_) entries_ = std::make_unique<TDMA>(sizeof(TKgmDequeEntry), 204, 4, true);
  return *static_cast<TKgmDequeEntry*>(entries_->ItemPtr(index));
}

void TKgmEdgeDeque::Init() {
  entries_ = std::make_unique<TDMA>(sizeof(TKgmDequeEntry), 204, 4, true);
  Bottom = Top = kStart;
}

void TKgmEdgeDeque::InitWithTriangle(uint16_t e1, uint16_t e2, uint16_t e3) {
  Init();
  PushTop({e1, 1, 1});
  PushTop({e2, 2, 1});
  PushTop({e3, 3, 1});
}

void TKgmEdgeDeque::PushTop(const TKgmDequeEntry& entry) { At(Top++) = entry; }

void TKgmEdgeDeque::PushBottom(const TKgmDequeEntry& entry) { At(--Bottom) = entry; }

// Removed entries are skipped, so this can return false although Empty() was false. `entry` is
// meaningful only when the result is true.
bool TKgmEdgeDeque::Pop(TKgmDequeEntry& entry) {
  while (Top > Bottom) {
    --Top;
    entry = At(Top);
    if (entry.SourceEdge > 0) return true;
  }
  return false;
}

uint16_t TKgmEdgeDeque::Take(uint16_t sourceEdge, uint8_t& group) {
  while (Top > Bottom && At(Top - 1).SourceEdge == 0) --Top;
  for (int32_t i = Top - 1; i >= Bottom; --i) {
    TKgmDequeEntry& entry = At(i);
    if (entry.SourceEdge != sourceEdge || sourceEdge == 0) continue;
    group = entry.Group;
    // Marking keeps the other indices in place. After InitWithTriangle(11, 12, 13), Take(12)
    // returns 2, and Pop then yields 13 and 11.
    entry.SourceEdge = 0;
    return entry.NewEdge;
  }
  return 0;
}

void TKgmEdgeDeque::Done() {
  entries_.reset();
  Bottom = Top = kStart;
}

}  // namespace kv
