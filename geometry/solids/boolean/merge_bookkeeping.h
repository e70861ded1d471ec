#pragma once
// Bookkeeping of the shell merge: the map from source numbers (vertices, planes) to numbers in
// the new shell, the chains of cut entries per crossed triangle sorted by (edge, parameter),
// and the deque of new edges numbered from one of their triangles only.
#include <cstdint>
#include <map>
#include <memory>

#include "core/dma.h"
#include "core/real48.h"

namespace kv {

class TKgmNumberMap {
 public:
  void Init() { Clear(); }
  void Clear() {
    map_.clear();
    Max = 0;
    Min = 65535;
  }
  // true with value := the stored one when the key is held; else the pair is stored, false.
  bool FindOrAdd(uint16_t key, uint16_t& value);
  uint16_t Max = 0, Min = 65535;

 private:
  std::map<uint16_t, uint16_t> map_;
};

#pragma pack(push, 1)
struct TKgmCutEntry {
  uint16_t Key;    // the source edge
  uint16_t Value;  // the new edge
  uint8_t Group;
  Real48 Param1, Param2;  // fractional parts; Param2 in (0, 1]
  uint16_t Next;          // next entry of the chain, 0 at the end
};
struct TKgmDequeEntry {
  uint16_t SourceEdge;  // 0: removed
  uint16_t NewEdge;
  uint8_t Group;
};
#pragma pack(pop)
static_assert(sizeof(TKgmCutEntry) == 19 && sizeof(TKgmDequeEntry) == 5);

class TKgmCutEntryList {
 public:
  void Init();
  void Done();
  // A new entry in the chain at head, by (Key, Param2); equal ones after those already there.
  void Insert(uint16_t& head, uint16_t key, uint8_t group, double param2, double param1, uint16_t value);
  TKgmCutEntry& At(int32_t index);
  TKgmNumberMap Vertices;
  int32_t Count = 0;

 private:
  std::unique_ptr<TDMA> entries_;
};

class TKgmEdgeDeque {
 public:
  static constexpr int32_t kStart = 65500;
  void InitWithTriangle(uint16_t e1, uint16_t e2, uint16_t e3);
  void Init();
  bool Pop(TKgmDequeEntry& entry);
  bool Empty() const { return Bottom >= Top; }
  void PushBottom(const TKgmDequeEntry& entry);
  void PushTop(const TKgmDequeEntry& entry);
  // The new edge of a live entry for the source edge, removed from the deque; 0 when none.
  uint16_t Take(uint16_t sourceEdge, uint8_t& group);
  void Done();
  int32_t Bottom = kStart, Top = kStart;

 private:
  TKgmDequeEntry& At(int32_t index);
  std::unique_ptr<TDMA> entries_;
};

}  // namespace kv
