/*
 * Reads, stores and rewrites the faces of a body as a linked chain of records in the solid store.
 * The body's index entry holds the first slot, each record's Next holds the following one, and a
 * value of 0 or less ends the chain. Reading and rewriting both find their slots through
 * ChainSlots, so they visit the faces in the same order.
 */
#include "geometry/gm3/statements/gm3_solid_faces.h"

#include <cstring>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_object_store.h"

namespace kv {

namespace {

int32_t IndexKind(bool as) { return as ? gm3kind::AsIndex : gm3kind::SolidIndex; }

// The two packed types have equal size, so a byte copy carries the whole record, including the
// bytes that have no named field here.
TGm3Face FaceOf(const TGm3SolidRecord& r) {
  TGm3Face f;
  std::memcpy(&f, &r, sizeof f);
  return f;
}

TGm3SolidRecord RecordOf(const TGm3Face& f) {
  TGm3SolidRecord r;
  std::memcpy(&r, &f, sizeof r);
  return r;
}

// The slots of the chain, the first from the index entry; empty when there is none.
std::vector<int32_t> ChainSlots(bool as, int32_t n) {
  std::vector<int32_t> slots;
  if (n < 1 || n > 65535 || !Gm3Store() || n > Gm3ObjectCount(IndexKind(as))) return slots;
  int32_t slot = 0;
  Gm3GetObject(IndexKind(as), static_cast<uint16_t>(n), &slot);
  // A damaged chain that loops would never end: a body has at most as many faces as the kind.
  const int32_t limit = Gm3ObjectCount(gm3kind::Solid);
  while (slot > 0 && slot <= limit && static_cast<int32_t>(slots.size()) < limit) {
    slots.push_back(slot);
    TGm3SolidRecord r{};
    Gm3GetObject(gm3kind::Solid, static_cast<uint16_t>(slot), &r);
    slot = r.Next;
  }
  return slots;
}

}  // namespace

bool Gm3ReadFaceChain(bool as, int32_t n, std::vector<TGm3Face>& faces) {
  faces.clear();
  for (const int32_t slot : ChainSlots(as, n)) {
    TGm3SolidRecord r{};
    Gm3GetObject(gm3kind::Solid, static_cast<uint16_t>(slot), &r);
    faces.push_back(FaceOf(r));
  }
  return !faces.empty();
}

bool Gm3StoreFaceChain(bool as, int32_t n, std::vector<TGm3Face> faces) {
  // An empty list counts as success and touches nothing, so an existing chain of object n stays in
  // place.
  if (faces.empty()) return true;
  const int32_t first = Gm3Counters.SolidSlots + 1;
  if (first + static_cast<int32_t>(faces.size()) - 1 > kGm3LastFaceSlot) {
    ErrorByte = err::gm3::PointOrLineUndefined;
    return false;
  }
  // The links are worked out before any slot is taken: with 10 slots used, three faces get Next
  // 12, 13 and 0. This relies on the first face landing in slot 11 and the others following
  // without a gap.
  for (size_t i = 0; i < faces.size(); ++i)
    faces[i].Next = i + 1 < faces.size() ? static_cast<int16_t>(first + i + 1) : int16_t{0};
  if (as) Gm3PutAsByNumber(static_cast<uint16_t>(n), RecordOf(faces[0]));
  else Gm3PutSolidByNumber(static_cast<uint16_t>(n), RecordOf(faces[0]));
  for (size_t i = 1; i < faces.size(); ++i) {
    const uint16_t slot = Gm3NextSolidSlot();
    const TGm3SolidRecord r = RecordOf(faces[i]);
    Gm3PutObject(gm3kind::Solid, slot, &r);
  }
  return true;
}

void Gm3RewriteFaceChain(bool as, int32_t n, const std::vector<TGm3Face>& faces) {
  const std::vector<int32_t> slots = ChainSlots(as, n);
  for (size_t i = 0; i < slots.size() && i < faces.size(); ++i) {
    TGm3Face f = faces[i];
    TGm3SolidRecord old{};
    Gm3GetObject(gm3kind::Solid, static_cast<uint16_t>(slots[i]), &old);
    // The caller's Next may come from another chain or from none, so the stored link wins and the
    // chain keeps its shape.
    f.Next = old.Next;
    const TGm3SolidRecord r = RecordOf(f);
    Gm3PutObject(gm3kind::Solid, static_cast<uint16_t>(slots[i]), &r);
  }
}

}  // namespace kv
