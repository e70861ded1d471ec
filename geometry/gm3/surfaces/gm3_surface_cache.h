#pragma once
// The surface access cache: at most two point-grid surfaces open at once, each with the grid
// cell it last evaluated, answering grid sizes, points and samples (point and unit normal) at
// parameters (u, v) of the unit square. u runs along a row, v across the rows. Parameters
// are carried as 6-byte reals. A negative surface number opens the surface with its
// orientation reversed. Surfaces are closed in the reverse order of their opening.
#include <cstdint>
#include <vector>

#include "geometry/gm3/gm3_records.h"

namespace kv {

#pragma pack(push, 1)
// Point and unit normal at (u, v), laid out as the head of a GPS element record: the kind is
// the caller's code, negated when the normal points down (its z follows from the unit length).
struct TGm3SurfaceSample {
  int16_t Kind;
  int16_t Unused;
  double X, Y, Z;
  double NX, NY;
};
#pragma pack(pop)
static_assert(sizeof(TGm3SurfaceSample) == 44);

struct TGm3SurfaceSlot {
  int32_t Nu = 0, Nv = 0;          // points per row, rows
  int32_t CellI = 0, CellJ = 0;    // the cached cell
  int32_t CornerRecord = 0;        // record of the cell's corner (i, j)
  double Corner[4][3] = {};        // P(i, j), P(i, j+1), P(i+1, j), P(i+1, j+1)
  int32_t FirstRecord = 0;
  uint8_t GridKind = 0;
  uint8_t Reversed = 0;
  // The grid's points (x, y, z), column i of row j at 3 (j nu + i), read from the point
  // stream once at the opening: a cell's corners are then read without going to the stream's
  // pages, of which only a few are kept in memory.
  std::vector<double> Grid;
};

inline constexpr int kGm3SurfaceCount = 250;

enum class TGm3SurfaceStatus : uint8_t {
  Ok = 0,
  NotOpen = 54,   // the surface has no slot
  NoNormal = 55,  // no normal even after the nudges and the retry
};

// Slot (1 or 2) of each surface number, 0 when it is not open; entry 0 is unused.
extern uint8_t Gm3SurfaceMap[kGm3SurfaceCount + 1];
extern int32_t Gm3SurfaceOpenCount;
extern TGm3SurfaceSlot Gm3SurfaceSlots[2];
// The last chords along u and v and the last unit normal.
extern double Gm3TangentU[3], Gm3TangentV[3], Gm3CurrentNormal[3];

void Gm3SurfaceCacheReset();
// False when two surfaces are open already, or when the stored grid is no regular grid
// (fewer than two points a row or two rows, or a row that does not end where the first
// row's length puts its end); nothing changes then.
bool Gm3SurfaceOpen(int32_t number);
bool Gm3SurfaceClose(int32_t number);
// Points per row and rows of an open surface (false when it is not open).
bool Gm3SurfaceGridSize(int32_t number, int32_t& pointsPerRow, int32_t& rows);
// x, y, z, w = 1; an unopened surface leaves the point unwritten.
void Gm3SurfacePointAt(int32_t number, double point[4], double u, double v);
TGm3SurfaceStatus Gm3SurfaceDerivsAt(int32_t number, TGm3SurfaceSample& sample, int16_t code, double u, double v);

// Parts of the sample, for the statements that need them alone.
TGm3SurfaceStatus Gm3SurfaceLoadCell(int32_t columnStep, int32_t rowStep, int32_t number);
void Gm3SurfaceTangentU(int32_t number, double u, double v);
void Gm3SurfaceTangentV(int32_t number, double u, double v);
void Gm3SurfaceNormalAt(int32_t number, double u, double v, double du, double dv);

// The record of grid column i, row j (serpentine rows for grid kind 'p').
int32_t Gm3GridRecord(int32_t first, int32_t nu, uint8_t gridKind, int32_t i, int32_t j);

}  // namespace kv
