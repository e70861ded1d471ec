/*
 * Keeps the module's records in one SetHeap and hands them out by kind and number. Curves have an
 * index entry and a header under the same number, while surfaces and solid bodies go through an
 * index entry that holds the slot of the real record. Those slots come from Gm3Counters or from
 * the count of the kind, so the counters must start again whenever the store does.
 * Gm3CreateObjectStore has to run first: without a store, reads give byte 0 = 0, writes do nothing
 * and counts are 0.
 */
#include "geometry/gm3/gm3_object_store.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_scratch.h"
#include "runtime/sets/set_heap.h"

namespace kv {

TGm3StoreCounters Gm3Counters;

namespace {

// Sole owner of the heap; null before Gm3CreateObjectStore and again after Gm3DestroyObjectStore,
// which is why the accessors test it.
std::unique_ptr<SetHeap> store;

struct TKindSize {
  int32_t Kind;
  uint16_t Size;
};
// Declared in this order; 6 and 27 are not declared.
constexpr TKindSize kKinds[] = {
    {21, 5},   {22, 5},   {20, 5},   {23, 5},   {1, 201},  {2, 155},  {3, 128},  {4, 32},
    {5, 201},  {7, 36},   {8, 10},   {9, 4},    {10, 93},  {11, 24},  {12, 145}, {13, 177},
    {14, 137}, {18, 137}, {15, 145}, {16, 56},  {24, 4},   {25, 4},   {17, 75},  {19, 233},
    {26, 193}, {28, 4},
};

}  // namespace

void Gm3CreateObjectStore() {
  // The old heap must go before the new one is built: a plain assignment would construct the
  // second heap on the same file name while the first still lived.
  store.reset();
  store = std::make_unique<SetHeap>(kGm3StoreBlockBytes, ShortString("GM3.Prm"));
  for (const TKindSize& k : kKinds) store->NewSet(k.Kind, k.Size);
  // The swap file is there from the start, as the module's other files are.
  Gm3RewriteEmpty(store->FileName);
  Gm3Counters = {};
  Gm3CreatePointStream();
}

void Gm3DestroyObjectStore() {
  if (store) {
    // The name is copied because it belongs to the heap, which is gone by the time the file is
    // erased.
    const std::string path = store->FileName;
    store.reset();
    Gm3EraseFile(path);
  }
  Gm3DestroyPointStream();
}

SetHeap* Gm3Store() { return store.get(); }

void Gm3GetObject(int32_t kind, uint16_t number, void* buffer) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (!store) {
    bytes[0] = 0;
    return;
  }
  // The byte is cleared so that a 52 seen afterwards surely comes from this read. An error pending
  // from before is put back after a good or a missing read; another error of this read replaces
  // it.
  const uint8_t before = ErrorByte;
  ErrorByte = 0;
  store->GetElement(kind, number, buffer);
  if (ErrorByte == SetHeap::kErrElement) {
    bytes[0] = 0;
    ErrorByte = before;  // only the 52 of this read is taken back
  } else if (ErrorByte == 0) {
    ErrorByte = before;
  }
}

bool Gm3GetObjectDefined(int32_t kind, uint16_t number, void* buffer) {
  Gm3GetObject(kind, number, buffer);
  auto* bytes = static_cast<uint8_t*>(buffer);
  int32_t n;
  // The number sits at the odd offset 1, so it is copied out rather than read through an int32
  // pointer. The buffer needs at least 5 bytes.
  std::memcpy(&n, bytes + 1, 4);
  if (bytes[0] != 0 && n != 0) return true;
  bytes[0] = 0;
  return false;
}

void Gm3PutObject(int32_t kind, uint16_t number, const void* buffer) {
  if (store) store->PutElement(kind, number, buffer);
}

int32_t Gm3ObjectCount(int32_t kind) {
  if (!store) return 0;
  const TSetDesc* d = store->FindSet(kind);
  return d ? d->Count : 0;
}

void Gm3NewCurveHeader(uint16_t, TGm3CurveHeader& header) {
  std::memset(&header, 0, sizeof header);
  header.M = 0.1;
}

void Gm3GetCurve(uint16_t number, TGm3CurveHeader& header) {
  TGm3IndexEntry e{};
  Gm3GetObject(gm3kind::CurveIndex, number, &e);
  // With no index entry the header is left exactly as the caller passed it.
  if (e.State > 0) Gm3GetObject(gm3kind::CurveHeader, number, &header);
}

void Gm3PutCurve(uint16_t number, TGm3CurveHeader& header, uint8_t kind) {
  // The store takes number 0 as record 1, so the entry names 1 as well.
  const TGm3IndexEntry e{kind, number == 0 ? 1 : number};
  Gm3PutObject(gm3kind::CurveIndex, number, &e);
  Gm3CompleteCurveHeader(header, kind);
  Gm3PutObject(gm3kind::CurveHeader, number, &header);
}

void Gm3GetSurface(uint8_t number, TGm3SurfaceHeader& header) {
  TGm3IndexEntry e{};
  if (Gm3GetObjectDefined(gm3kind::SurfaceIndex, number, &e))
    Gm3GetObject(gm3kind::SurfaceHeader, static_cast<uint16_t>(e.Number), &header);
}

void Gm3PutSurface(uint8_t number, const TGm3SurfaceHeader& header) {
  TGm3IndexEntry e{};
  int32_t slot;
  // A known surface is overwritten in its slot, a new one goes behind the last header: with 3
  // headers stored it gets slot 4 and the entry {2, 4}, and later puts of that number find 4
  // again.
  if (Gm3GetObjectDefined(gm3kind::SurfaceIndex, number, &e)) slot = e.Number;
  else slot = Gm3ObjectCount(gm3kind::SurfaceHeader) + 1;
  e = {2, slot};
  Gm3PutObject(gm3kind::SurfaceIndex, number, &e);
  Gm3PutObject(gm3kind::SurfaceHeader, static_cast<uint16_t>(slot), &header);
}

uint16_t Gm3NextSolidSlot() { return ++Gm3Counters.SolidSlots; }
uint16_t Gm3NextKind26Number() { return ++Gm3Counters.Kind26; }
// Unlike the two counters above, this reserves nothing: until a record of the kind is written, a
// second call gives the same number.
int32_t Gm3NextKind19Number() { return Gm3ObjectCount(gm3kind::BoundedPlane) + 1; }

namespace {

void PutBody(int32_t indexKind, uint16_t number, const TGm3SolidRecord& record) {
  // Each put takes a fresh slot, also for a number already in use, so the index entry is repointed
  // and the earlier record is not overwritten.
  const int32_t slot = Gm3NextSolidSlot();
  Gm3PutObject(indexKind, number, &slot);
  Gm3PutObject(gm3kind::Solid, static_cast<uint16_t>(slot), &record);
}

bool GetBody(int32_t indexKind, uint16_t number, TGm3SolidRecord& record) {
  if (!store) return false;
  int32_t slot = 0;
  // Read straight from the heap, so the error of a missing entry stays set, which Gm3GetObject
  // would take back.
  store->GetElement(indexKind, number, &slot);
  if (ErrorByte != 0 || slot <= 0) return false;
  store->GetElement(gm3kind::Solid, static_cast<uint16_t>(slot), &record);
  return true;
}

}  // namespace

void Gm3PutAsSolid(uint16_t number, const TGm3SolidRecord& record) { PutBody(gm3kind::AsIndex, number, record); }
void Gm3PutSolidByNumber(uint16_t number, const TGm3SolidRecord& record) {
  PutBody(gm3kind::SolidIndex, number, record);
}
bool Gm3GetAsSolid(uint16_t number, TGm3SolidRecord& record) { return GetBody(gm3kind::AsIndex, number, record); }
bool Gm3GetSolid(uint16_t number, TGm3SolidRecord& record) { return GetBody(gm3kind::SolidIndex, number, record); }

void Gm3CopySolidChain(int32_t first, int32_t& newFirst) {
  TGm3SolidRecord r{};
  Gm3GetObject(gm3kind::Solid, static_cast<uint16_t>(first), &r);
  int32_t at = Gm3NextSolidSlot();
  newFirst = at;
  // A damaged chain that loops would copy for ever: a body has at most as many records as
  // the kind holds.
  int32_t left = Gm3ObjectCount(gm3kind::Solid);
  // Each record is written only once the slot of its successor is known. Chain 5, 9 with 12 slots
  // used: the copy of 5 goes to slot 13 with Next 14, then 9 is read and the loop ends on its Next
  // of 0.
  while (r.Next > 0 && left-- > 0) {
    const int16_t old = r.Next;
    const int32_t next = Gm3NextSolidSlot();
    r.Next = static_cast<int16_t>(next);
    Gm3PutObject(gm3kind::Solid, static_cast<uint16_t>(at), &r);
    Gm3GetObject(gm3kind::Solid, static_cast<uint16_t>(old), &r);
    at = next;
  }
  // The last record read has no successor to link, so it is written here; a chain of one record is
  // copied by this line alone.
  Gm3PutObject(gm3kind::Solid, static_cast<uint16_t>(at), &r);
}

}  // namespace kv
