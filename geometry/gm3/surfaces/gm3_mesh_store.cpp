/*
 * Owns the single mesh store of the module and checks each access to its records before the bytes
 * are copied in or out. A failed check stores its error code and throws, and the code stays
 * readable until another fault or a new store replaces it. Creation frees any earlier store first,
 * so it can be repeated; access through Gm3Mesh needs it to have run.
 */
#include "geometry/gm3/surfaces/gm3_mesh_store.h"

#include <cstring>
#include <memory>
#include <string>

#include "geometry/gm3/gm3_scratch.h"
#include "geometry/gm3/surfaces/gm3_raster.h"
#include "runtime/sets/set_heap.h"

namespace kv {

namespace {

// SetHeap takes record numbers as 16 bits. Without this limit, appending to a kind that holds
// 65535 records would wrap 65536 to 0 instead of failing.
constexpr int32_t kMaxRecord = 65535;

std::unique_ptr<SetHeap> store;
// Refers to *store, so it is made after the store and released before it.
std::unique_ptr<TGm3MeshHeap> typed;
uint8_t lastError = 0;

}  // namespace

void Gm3MeshFail(uint8_t error) {
  lastError = error;
  throw TGm3MeshFault{error};
}

TSetDesc& TGm3MeshHeap::Desc(int32_t kind) {
  TSetDesc* d = heap_.FindSet(kind);
  if (!d) Gm3MeshFail(SetHeap::kErrNoSet);
  return *d;
}

int32_t TGm3MeshHeap::Count(int32_t kind) { return Desc(kind).Count; }

void TGm3MeshHeap::Read(int32_t kind, int32_t number, void* record, uint16_t size) {
  TSetDesc& d = Desc(kind);
  if (number < 1 || number > d.Count || d.ElemSize != size) Gm3MeshFail(SetHeap::kErrElement);
  const uint8_t* p = heap_.ReadPlace(d, static_cast<uint16_t>(number));
  if (!p) Gm3MeshFail(SetHeap::kErrElement);
  std::memcpy(record, p, size);
}

void TGm3MeshHeap::Write(int32_t kind, int32_t number, const void* record, uint16_t size) {
  TSetDesc& d = Desc(kind);
  // Unlike in Read, a number above the count is let through: Append relies on this to write record
  // Count + 1.
  if (number < 1 || number > kMaxRecord || d.ElemSize != size) Gm3MeshFail(SetHeap::kErrElement);
  uint8_t* p = heap_.WritePlace(d, static_cast<uint16_t>(number));
  if (!p) Gm3MeshFail(SetHeap::kErrElement);
  std::memcpy(p, record, size);
}

void TGm3MeshHeap::Truncate(int32_t kind, int32_t keep) {
  TSetDesc& d = Desc(kind);
  // SetHeap is given the first record to go: keeping 3 of 10 passes 4. A keep at or above the
  // count changes nothing.
  if (keep < d.Count) heap_.Truncate(kind, static_cast<uint16_t>(keep + 1));
}

void Gm3MeshCreate() {
  Gm3MeshFree();
  store = std::make_unique<SetHeap>(gm3mesh::kPageBytes, ShortString("GM3.PLG"), gm3mesh::kPagesInMemory);
  struct TKind {
    int32_t Kind;
    uint16_t Size;
  };
  constexpr TKind kinds[] = {
      {gm3mesh::Sample, sizeof(TGm3MeshSample)},     {gm3mesh::Line, sizeof(TGm3MeshLine)},
      {gm3mesh::Crossing, sizeof(TGm3MeshCrossing)}, {gm3mesh::SampleIndex, 4},
      {gm3mesh::WorkCrossing, sizeof(TGm3MeshCrossing)}, {gm3mesh::Node, sizeof(TGm3MeshNode)},
      {gm3mesh::Row, sizeof(TGm3MeshRow)},           {gm3mesh::Span, sizeof(TGm3MeshSpan)},
      {gm3mesh::Cell, sizeof(TGm3MeshCell)},
  };
  for (const TKind& k : kinds) store->NewSet(k.Kind, k.Size);
  // The swap file is there from the start, as the module's other files are.
  Gm3RewriteEmpty(store->FileName);
  typed = std::make_unique<TGm3MeshHeap>(*store);
  const TGm3MeshSample origin{0, 0};
  typed->Put(gm3mesh::Sample, 1, origin);
  lastError = 0;
}

void Gm3MeshFree() {
  // A raster a failed statement left open goes with the module.
  Gm3RasterDestroy();
  typed.reset();
  if (store) {
    // The name is copied because it belongs to the store, which has to be gone before its file is
    // erased.
    const std::string path = store->FileName;
    store.reset();
    Gm3EraseFile(path);
  }
}

bool Gm3MeshExists() { return store != nullptr; }

TGm3MeshHeap& Gm3Mesh() {
  if (!typed) Gm3MeshFail(SetHeap::kErrNoSet);
  return *typed;
}

// Neither throws nor touches the stored error, so it can be called without a guard.
int32_t Gm3MeshCount(int32_t kind) {
  if (!store) return 0;
  const TSetDesc* d = store->FindSet(kind);
  return d ? d->Count : 0;
}

uint8_t Gm3MeshError() { return lastError; }

void Gm3MeshNoteFault(const TGm3MeshFault& fault) { lastError = fault.Error; }

}  // namespace kv
