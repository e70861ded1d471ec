#pragma once
// The GM3 object store: every named object of the module (curves, surfaces, planes, plane
// systems, matrices, points, lines, primitives, conics, solids, laws) as fixed-size records of
// one SetHeap, one set a kind (gm3_records.h gives the kinds and layouts), swap file
// "GM3.Prm" in the scratch folder, 5025-byte blocks. Records count from 1; a number is a
// 16-bit value and 0 is taken as 1; the count of a kind is the highest number written.
//
// Read rule: a record never written in a block that exists reads as zeros; one beyond the
// count or in a block never made is missing (SetHeap's error 52). Gm3GetObject turns its
// own 52 into byte 0 = 0 of the buffer and leaves the error byte as it was before the read;
// 51 (a kind not declared: 6, 27, above 28) stays set.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

class SetHeap;
struct TGpsElement;

inline constexpr uint16_t kGm3StoreBlockBytes = 5025;

// Makes the store anew (an old swap file of the name is erased) with the kinds in their
// fixed order, resets the counters kept beside it and makes the point stream.
void Gm3CreateObjectStore();
// Frees the store (its swap file goes) and the point stream.
void Gm3DestroyObjectStore();
SetHeap* Gm3Store();

void Gm3GetObject(int32_t kind, uint16_t number, void* buffer);
// As Gm3GetObject; true only when byte 0 and the int32 at byte 1 are not 0 (else byte 0 := 0).
bool Gm3GetObjectDefined(int32_t kind, uint16_t number, void* buffer);
void Gm3PutObject(int32_t kind, uint16_t number, const void* buffer);
int32_t Gm3ObjectCount(int32_t kind);

// Curves: the index entry (kind 21) names the curve kind; the header (kind 1) is stored under
// the curve number itself.
void Gm3NewCurveHeader(uint16_t number, TGm3CurveHeader& header);
void Gm3GetCurve(uint16_t number, TGm3CurveHeader& header);
// Writes the index entry {kind, number}, completes the header and stores it (also after the
// completion's error 54 or 62, which stays set).
void Gm3PutCurve(uint16_t number, TGm3CurveHeader& header, uint8_t kind);
void Gm3CompleteCurveHeader(TGm3CurveHeader& header, uint8_t kind);
bool Gm3CurveIsClosed(const TGm3CurveHeader& header);
// Length along the arc element from its start to the point P on its circle.
double Gm3ArcLengthToPoint(const TGpsElement& arc, double px, double py);

// Surfaces: a surface number keeps the header slot it got first for the life of the store.
void Gm3GetSurface(uint8_t number, TGm3SurfaceHeader& header);
void Gm3PutSurface(uint8_t number, const TGm3SurfaceHeader& header);

uint16_t Gm3NextSolidSlot();
uint16_t Gm3NextKind26Number();
int32_t Gm3NextKind19Number();
// A new solid slot named by index entry `number` of kind 24 (AS) or 25 (SOLID).
void Gm3PutAsSolid(uint16_t number, const TGm3SolidRecord& record);
void Gm3PutSolidByNumber(uint16_t number, const TGm3SolidRecord& record);
inline void Gm3PutAsByNumber(uint16_t number, const TGm3SolidRecord& record) { Gm3PutAsSolid(number, record); }
// False when an error is pending after reading the index (it stays) or the slot is not above 0.
bool Gm3GetAsSolid(uint16_t number, TGm3SolidRecord& record);
bool Gm3GetSolid(uint16_t number, TGm3SolidRecord& record);
// Copies the body's chain of solid records into new slots, links rewritten.
void Gm3CopySolidChain(int32_t first, int32_t& newFirst);
inline void Gm3CopyFaceChain(int32_t first, int32_t& newFirst) { Gm3CopySolidChain(first, newFirst); }

// Counters kept beside the store (reset by Gm3CreateObjectStore).
struct TGm3StoreCounters {
  int32_t FreeFirst = 0, FreeLast = 0;  // free chain of conic segment records
  uint16_t SolidSlots = 0;
  uint16_t Kind26 = 0;
};
extern TGm3StoreCounters Gm3Counters;

}  // namespace kv
