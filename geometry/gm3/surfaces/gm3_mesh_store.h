#pragma once
// The mesh store "GM3.PLG" (a SetHeap of 1400-byte pages in the scratch folder), made at GM3
// module start and freed at its end, and the typed access every mesh routine goes through.
//
// A read of a record that is not there (a number outside 1..count, or beyond the store's
// 65535 records of a kind) and a write the store refuses end the operation: the access throws
// TGm3MeshFault, which each public routine catches; the routine then returns its empty result,
// the store's error (51 no such kind, 52 no such record) stays readable through
// Gm3MeshError(). No fault escapes a public routine.
#include <cstdint>
#include <vector>

#include "geometry/gm3/surfaces/gm3_mesh_records.h"

namespace kv {

class SetHeap;
struct TSetDesc;

struct TGm3MeshFault {
  uint8_t Error;
};

// The kinds of one store that hold nodes, rows, spans and cells (the mesh store's, or the
// difference's scratch store's).
struct TGm3MeshKinds {
  int32_t Node, Row, Span, Cell;
};
inline constexpr TGm3MeshKinds kGm3MeshKinds{gm3mesh::Node, gm3mesh::Row, gm3mesh::Span, gm3mesh::Cell};

// Typed records of one SetHeap.
class TGm3MeshHeap {
 public:
  explicit TGm3MeshHeap(SetHeap& heap) : heap_(heap) {}
  int32_t Count(int32_t kind);
  void Read(int32_t kind, int32_t number, void* record, uint16_t size);
  void Write(int32_t kind, int32_t number, const void* record, uint16_t size);
  int32_t Append(int32_t kind, const void* record, uint16_t size) {
    const int32_t n = Count(kind) + 1;
    Write(kind, n, record, size);
    return n;
  }
  void Truncate(int32_t kind, int32_t keep);  // keeps records 1..keep
  template <class T> T Get(int32_t kind, int32_t number) {
    T r;
    Read(kind, number, &r, sizeof r);
    return r;
  }
  template <class T> void Put(int32_t kind, int32_t number, const T& r) { Write(kind, number, &r, sizeof r); }
  template <class T> int32_t Add(int32_t kind, const T& r) { return Append(kind, &r, sizeof r); }
  SetHeap& Heap() { return heap_; }

 private:
  TSetDesc& Desc(int32_t kind);
  SetHeap& heap_;
};

[[noreturn]] void Gm3MeshFail(uint8_t error);

// Module start and end (through Gm3SurfaceHooks).
void Gm3MeshCreate();
void Gm3MeshFree();
bool Gm3MeshExists();
// The mesh store; throws TGm3MeshFault{51} when there is none.
TGm3MeshHeap& Gm3Mesh();
// The number of records of a kind (0 without the store or the kind).
int32_t Gm3MeshCount(int32_t kind);
// The error that ended the last failed mesh routine, 0 when none failed since the store was made.
uint8_t Gm3MeshError();
void Gm3MeshNoteFault(const TGm3MeshFault& fault);

// Runs `body` as a public routine: a fault is noted and gives `failed`.
template <class R, class F> R Gm3MeshGuard(R failed, F&& body) {
  try {
    return body();
  } catch (const TGm3MeshFault& fault) {
    Gm3MeshNoteFault(fault);
    return failed;
  }
}

}  // namespace kv
