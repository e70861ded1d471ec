#pragma once
// The faces of AS and SOLID bodies: the face record every body statement reads and writes,
// the bounded plane of a plane face, and a body's chain of faces read or stored whole.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/gm3/gm3_records.h"

namespace kv {

#pragma pack(push, 1)
// Face record (object kind 17, 75 bytes); the bytes after Next are copied unchanged.
struct TGm3Face {
  uint8_t Type;    // surface type code (gm3surface)
  int16_t Number;  // the geometry record in the kind the type selects
  uint8_t Whole;   // 0: trimmed by Cells
  int32_t Cells;   // first cell of the trimming region in the mesh store
  double StepU, StepV;
  uint8_t Reversed;
  int16_t Next;  // 0 or less ends the chain
  uint8_t Rest[48];
};
static_assert(sizeof(TGm3Face) == sizeof(TGm3SolidRecord) && offsetof(TGm3Face, Next) == 25 &&
              offsetof(TGm3Face, Reversed) == 24 && offsetof(TGm3Face, Cells) == 4);

// Bounded plane (kind 19, 233 bytes): a plane system's layout, then the region's box in the
// plane's own coordinates.
struct TGm3BoundedPlane {
  TGm3PlaneSystem System;
  double XMin, YMin, XMax, YMax;
};
static_assert(sizeof(TGm3BoundedPlane) == 233);
#pragma pack(pop)

// The highest face slot: Next is an int16.
inline constexpr int32_t kGm3LastFaceSlot = 32767;
// The highest record number a body statement gives a copied primitive.
inline constexpr int32_t kGm3LastCopyNumber = 32767;

// The chain of AS (as) or SOLID object n, in order; false when there is no such object.
bool Gm3ReadFaceChain(bool as, int32_t n, std::vector<TGm3Face>& faces);
// Stores the faces as a new chain of object n in new slots, the index entry pointing to the
// first. False (error 87, nothing stored) when the slots would run past the last one.
bool Gm3StoreFaceChain(bool as, int32_t n, std::vector<TGm3Face> faces);
// Rewrites the faces of an existing chain in their own slots (links kept).
void Gm3RewriteFaceChain(bool as, int32_t n, const std::vector<TGm3Face>& faces);

}  // namespace kv
