#pragma once
// The editor's element tables and its element store.
//
// Five tables indexed by element number (entries 1 to 10 reserved, user numbers from 11),
// every entry beginning with the same head:
//
//   offset size
//     0     2   State     int16   -1 defined, 0 free
//     2     2   OwnerKey  int16   editor model that defined it
//     4     2   Layer     int16   drawing layer when it was stored
//     6     2   Line      uint16  program line that defines it
//     8         data: point x, y | line A, B, C | circle x, y, signed r | system x, y, angle |
//               contour number, first record, last record (int32 each)
//
// The element store "KCAD.GPS" holds 48-byte records; a contour of n elements is n + 1
// consecutive records, each element starting at the point it stores, the last record a node
// holding the end point:
//
//   offset size
//     0     2   Kind   int16   1 node, +-2 line, 3 arc counter-clockwise, -3 clockwise,
//                              0 an element dropped during an offset
//     2     6   reserved
//     8     8   X      start point (the node's point)
//    16     8   Y
//    24     8   A      line A, or arc centre x
//    32     8   B      line B, or arc centre y
//    40     8   C      line C (unit normal, along the travel), or signed arc radius
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/dma.h"
#include "core/vma.h"

namespace kv::cad {

struct TGeo2dTableHead {
  int16_t State;
  int16_t OwnerKey;
  int16_t Layer;
  uint16_t Line;
};
static_assert(sizeof(TGeo2dTableHead) == 8);

struct TGeo2dPointEntry {
  TGeo2dTableHead Head;
  double X, Y;
};
static_assert(sizeof(TGeo2dPointEntry) == 24);

// Lines, circles and coordinate systems.
struct TGeo2dElementEntry {
  TGeo2dTableHead Head;
  double V[3];
};
static_assert(sizeof(TGeo2dElementEntry) == 32);

struct TGeo2dContourHead {
  TGeo2dTableHead Head;
  int32_t Number;
  int32_t First;
  int32_t Last;
};
static_assert(sizeof(TGeo2dContourHead) == 20 && offsetof(TGeo2dContourHead, First) == 12);

enum : int16_t { kGeo2dNode = 1, kGeo2dLineElem = 2, kGeo2dArcElem = 3, kGeo2dDropped = 0 };

struct TGeo2dContourElem {
  int16_t Kind;
  uint8_t Reserved[6];
  double X, Y;
  double A, B, C;
};
static_assert(sizeof(TGeo2dContourElem) == 48 && offsetof(TGeo2dContourElem, X) == 8 &&
              offsetof(TGeo2dContourElem, A) == 24 && offsetof(TGeo2dContourElem, C) == 40);

enum : int16_t { kGeo2dEntryFree = 0, kGeo2dEntryDefined = -1 };
constexpr int32_t kGeo2dFirstUserNumber = 11;

extern std::unique_ptr<TDMA> KigiPointTable;
extern std::unique_ptr<TDMA> KigiLineTable;
extern std::unique_ptr<TDMA> KigiCircleTable;
extern std::unique_ptr<TDMA> KigiCoordTable;
extern std::unique_ptr<TDMA> KigiKontElemTable;
extern std::unique_ptr<TVMA> KigiKontList;
// References of the records of the contour being drawn (int32 each): slot 0 the contour's own,
// slot k its record First + k - 1.
extern std::unique_ptr<TDMA> KigiKontRefTable;

// The editor's current model key and drawing layer, copied into what it stores.
extern int16_t Geo2dCurrentOwnerKey;
extern int16_t Geo2dCurrentLayer;

// Empties the operand stack and makes the store "KCAD.GPS" in `workFolder` (the scratch
// folder when empty), the five tables with entries 0 to 10, all free, and the reference table.
// Tables made earlier are freed first.
void CreateGeometryTables(const std::filesystem::path& workFolder = {});
void FreeGeometryTables();

// The table of a class (1 point, 2 line, 3 circle, 4 coordinate system, 12 contour), or
// nullptr.
TDMA* Geo2dTableOf(int cls);
// Entry `number` of a table, created with every entry between the highest index and it
// marked free. nullptr for a number below 1.
void* Geo2dTableEntry(TDMA& table, int32_t number);
// Entry `number` when it exists and is defined, else nullptr.
const void* Geo2dDefinedEntry(const TDMA& table, int32_t number);

// Records of the store by index; the caller keeps the index within 0 .. Last.
inline TGeo2dContourElem Geo2dGetRecord(int32_t index) {
  TGeo2dContourElem r;
  std::memcpy(&r, KigiKontList->ItemPtr(index), sizeof r);
  return r;
}
void Geo2dPutRecord(int32_t index, const TGeo2dContourElem& record);
// Calls visit(index, record) for the records first .. last in order, a page at a time; the
// visitor must not use the store itself.
template <typename Visit>
void Geo2dForRecords(int32_t first, int32_t last, Visit visit) {
  const int32_t mask = static_cast<int32_t>(KigiKontList->RecsPerPage) - 1;
  for (int32_t i = first; i <= last;) {
    const auto* p = static_cast<const TGeo2dContourElem*>(KigiKontList->ItemPtr(i));
    const int32_t end = std::min(last, i | mask);
    for (; i <= end; ++i, ++p) visit(i, *p);
  }
}
// Appends at the store's cursor.
void Geo2dAppendRecord(const TGeo2dContourElem& record);
// True when first .. last is a record range of the store.
bool Geo2dValidRange(int32_t first, int32_t last);

}  // namespace kv::cad
