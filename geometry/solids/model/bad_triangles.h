#pragma once
// The queue of triangles too small or too thin to give a reliable plane, filled while a
// shell is built and emptied by the repair once the shell is complete; and the plane test
// that every changed triangle goes through.
#include <cstdint>
#include <memory>

#include "core/dma.h"
#include "core/real48.h"
#include "geometry/solids/model/solid_records.h"

namespace kv {

#pragma pack(push, 1)
struct TKgmBadEntry {
  uint16_t Key;  // triangle number within the shell
  Real48 Value;  // its longest side as measured by whoever queued it
  uint8_t Flag;  // 1: urgent
};
#pragma pack(pop)
static_assert(sizeof(TKgmBadEntry) == 9);

// Entries 1 .. Count.
class BadEdges_Obj : public TDMA {
 public:
  BadEdges_Obj();
  virtual void Add(uint16_t key, uint8_t flag, Real48 value);
  uint16_t IndexOf(uint16_t key);  // the highest entry with the key, 0: none
  void Remove(uint16_t key);
  // Queued urgent unless the key is already there (its entry then stays as it is).
  void AddFlagged(uint16_t key, Real48 value);
  void Rekey(uint16_t oldKey, uint16_t newKey);
  // The urgent entries first, searching down from ScanPos, then by decreasing value. Never
  // called on an empty queue.
  uint16_t PopNext();
  TKgmBadEntry Entry(uint16_t i);

  uint16_t Count = 0;
  uint16_t ScanPos = 0;
  bool HasFlagged = false;

 private:
  void TakeLastInto(uint16_t i);
};

extern std::unique_ptr<BadEdges_Obj> KgmBadTriangles;

// Recomputes the plane of triangle `t` (record `r`, its Plane local to `firstPlane`). A
// triangle whose normal has squared length below 1e-7 is queued urgent with its longest side
// and answers true (degenerate), its record unchanged. Otherwise a plane that differs from
// the stored one by 1e-12 or more is appended and r.Plane names it; the caller writes r back.
bool KgmTrianglePlane(uint16_t t, TKgmTriangle& r, int32_t firstVertex, int32_t firstPlane);

}  // namespace kv
