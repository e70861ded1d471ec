/*
 * Holds up to two point grids open, copied out of the point stream, and evaluates them as bilinear
 * patches over u and v from 0 to 1. Gm3SurfaceOpen must come first; Gm3SurfacePointAt then keeps
 * the corners of the current cell loaded, and the tangents, the normal and the full sample are all
 * built on its points. Tangents and normal are left in globals shared by both slots, so a caller
 * must take them before the next evaluation.
 */
#include "geometry/gm3/surfaces/gm3_surface_cache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/real48.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"

namespace kv {

// Maps a surface number to its slot, 1 or 2, with 0 for a surface that is not open.
uint8_t Gm3SurfaceMap[kGm3SurfaceCount + 1];
int32_t Gm3SurfaceOpenCount = 0;
TGm3SurfaceSlot Gm3SurfaceSlots[2];
double Gm3TangentU[3], Gm3TangentV[3], Gm3CurrentNormal[3];

namespace {

constexpr double kZero = 1e-8;

// The sign of a number only tells the orientation asked for at opening, so it is dropped when
// looking up the slot.
TGm3SurfaceSlot* SlotOf(int32_t number) {
  const int32_t n = std::abs(number);
  if (n < 1 || n > kGm3SurfaceCount) return nullptr;
  const uint8_t slot = Gm3SurfaceMap[n];
  return slot == 1 || slot == 2 ? &Gm3SurfaceSlots[slot - 1] : nullptr;
}

// Grid holds three doubles per point, row after row: with Nu = 5, point i = 2 of row j = 1 starts
// at 3 * (5 + 2) = 21.
void ReadCorner(const TGm3SurfaceSlot& s, int32_t i, int32_t j, double corner[3]) {
  const double* p = &s.Grid[3 * (static_cast<size_t>(j) * s.Nu + i)];
  corner[0] = p[0], corner[1] = p[1], corner[2] = p[2];
}

bool IsZero(const double t[3]) {
  return std::abs(t[0]) < kZero && std::abs(t[1]) < kZero && std::abs(t[2]) < kZero;
}

// Callers check the slot beforehand, because Gm3SurfacePointAt leaves the point unwritten for a
// surface that is not open.
void CachedPoint(int32_t number, double u, double v, double p[3]) {
  double q[4];
  Gm3SurfacePointAt(number, q, u, v);
  p[0] = q[0], p[1] = q[1], p[2] = q[2];
}

// The chord along one parameter at x (the other held), by the centre, start or end formula.
template <class At>
void Chord(double x, int32_t n, At at, double t[3]) {
  // h is half a cell, 0.05 for 11 points, so the centre formula spans one cell width. The result
  // is a plain difference of points, not divided by the step.
  const double h = Through48(0.5 / (n - 1));
  double a[3], b[3], c[3], d[3];
  if (x < h) {
    at(0.0, a), at(Through48(2 * h), b), at(h, c), at(Through48(3 * h), d);
    // The chords centred at h and 2h are extended linearly back to x: at x = 0 f is 1 and the
    // result is twice the first less the second, at x = h f is 0 and it meets the centre formula.
    // The end formula mirrors this.
    const double f = Through48(1 - x / h);
    for (int k = 0; k < 3; ++k) {
      const double d02 = b[k] - a[k], d13 = d[k] - c[k];
      t[k] = d02 - f * (d13 - d02);
    }
  } else if (x > 1 - h) {
    at(Through48(1 - 2 * h), a), at(1.0, b), at(Through48(1 - 3 * h), c), at(Through48(1 - h), d);
    const double f = Through48((x - 1 + h) / h);
    for (int k = 0; k < 3; ++k) {
      const double de = b[k] - a[k], di = d[k] - c[k];
      t[k] = de - f * (di - de);
    }
  } else {
    at(Through48(x - h), a), at(Through48(x + h), b);
    for (int k = 0; k < 3; ++k) t[k] = b[k] - a[k];
  }
}

// A vector shorter than kZero is set to zero and reported, which avoids dividing by a vanishing
// length.
bool Unit(double t[3]) {
  const double l = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  if (l < kZero) {
    t[0] = t[1] = t[2] = 0;
    return false;
  }
  for (int k = 0; k < 3; ++k) t[k] /= l;
  return true;
}

}  // namespace

// With first = 100 and nu = 5, point i = 1 of row j = 1 is record 108 in a 'p' grid, whose odd
// rows run backwards, and 106 in others.
int32_t Gm3GridRecord(int32_t first, int32_t nu, uint8_t gridKind, int32_t i, int32_t j) {
  if (gridKind == 'p' && (j & 1)) return first + j * nu + (nu - 1 - i);
  return first + j * nu + i;
}

void Gm3SurfaceCacheReset() {
  std::memset(Gm3SurfaceMap, 0, sizeof Gm3SurfaceMap);
  Gm3SurfaceOpenCount = 0;
}

// The whole grid is checked before a slot is taken, so a refused surface leaves the map and the
// count as they were.
bool Gm3SurfaceOpen(int32_t number) {
  const int32_t n = std::abs(number);
  if (Gm3SurfaceOpenCount >= 2 || n < 1 || n > kGm3SurfaceCount) return false;
  TGm3SurfaceHeader h{};
  Gm3GetSurface(static_cast<uint8_t>(n), h);
  // The first row's length, counted no further than the grid's last record.
  int32_t nu = 0;
  for (int32_t r = h.FirstRecord; r <= h.LastRecord; ++r) {
    TGm3StreamPoint p{};
    Gm3StreamRead(r, p);
    if (p.Flag & kGm3EndOfRun) {
      nu = r - h.FirstRecord + 1;
      break;
    }
  }
  // nu is still 0 if no row end was found. A cell needs two points each way, hence the same lower
  // limit for the rows.
  if (nu < 2) return false;
  const int32_t count = h.LastRecord - h.FirstRecord + 1;
  const int32_t nv = count / nu;
  if (nv < 2 || count % nu != 0) return false;
  // Every row must end where a regular grid puts its end: rows of other lengths are no grid.
  for (int32_t j = 1; j < nv; ++j) {
    TGm3StreamPoint p{};
    Gm3StreamRead(h.FirstRecord + j * nu + nu - 1, p);
    if (!(p.Flag & kGm3EndOfRun)) return false;
  }
  ++Gm3SurfaceOpenCount;
  Gm3SurfaceMap[n] = static_cast<uint8_t>(Gm3SurfaceOpenCount);
  TGm3SurfaceSlot& s = Gm3SurfaceSlots[Gm3SurfaceOpenCount - 1];
  s = TGm3SurfaceSlot{};
  s.Nu = nu, s.Nv = nv;
  s.FirstRecord = h.FirstRecord;
  s.CornerRecord = h.FirstRecord;
  s.GridKind = h.GridKind;
  // A negative number flips the stored orientation: a surface stored as reversed and opened by its
  // negative number is not reversed.
  s.Reversed = static_cast<uint8_t>((h.Reversed != 0) != (number < 0));
  s.Grid.resize(3 * static_cast<size_t>(nu) * nv);
  for (int32_t j = 0; j < nv; ++j)
    for (int32_t k = 0; k < nu; ++k) {
      TGm3StreamPoint p{};
      Gm3StreamRead(h.FirstRecord + j * nu + k, p);
      // Odd rows of a 'p' grid are turned while copying, so later reads of Grid need no regard for
      // the storage order; with nu = 5, the first record of such a row goes to i = 4.
      const int32_t i = h.GridKind == 'p' && (j & 1) ? nu - 1 - k : k;
      double* q = &s.Grid[3 * (static_cast<size_t>(j) * nu + i)];
      q[0] = p.X, q[1] = p.Y, q[2] = p.Z;
    }
  // Gm3SurfacePointAt reloads corners only when the cell changes, so those of the starting cell
  // have to be in place already.
  Gm3SurfaceLoadCell(0, 0, n);
  return true;
}

bool Gm3SurfaceClose(int32_t number) {
  if (Gm3SurfaceOpenCount <= 0) return false;
  --Gm3SurfaceOpenCount;
  const int32_t n = std::abs(number);
  if (n >= 1 && n <= kGm3SurfaceCount) {
    // Swapping with an empty vector gives the grid's memory back, which clear() would not promise.
    if (const uint8_t slot = Gm3SurfaceMap[n]; slot == 1 || slot == 2) std::vector<double>().swap(Gm3SurfaceSlots[slot - 1].Grid);
    Gm3SurfaceMap[n] = 0;
  }
  return true;
}

bool Gm3SurfaceGridSize(int32_t number, int32_t& pointsPerRow, int32_t& rows) {
  const TGm3SurfaceSlot* s = SlotOf(number);
  if (!s) return false;
  pointsPerRow = s->Nu, rows = s->Nv;
  return true;
}

// The steps count from CellI and CellJ, which stay unchanged here; the caller stores the new cell
// afterwards. It must also keep i + 1 and j + 1 inside the grid.
TGm3SurfaceStatus Gm3SurfaceLoadCell(int32_t columnStep, int32_t rowStep, int32_t number) {
  TGm3SurfaceSlot* s = SlotOf(number);
  if (!s) return TGm3SurfaceStatus::NotOpen;
  const int32_t i = s->CellI + columnStep, j = s->CellJ + rowStep;
  s->CornerRecord = Gm3GridRecord(s->FirstRecord, s->Nu, s->GridKind, i, j);
  ReadCorner(*s, i, j, s->Corner[0]);
  ReadCorner(*s, i, j + 1, s->Corner[1]);
  ReadCorner(*s, i + 1, j, s->Corner[2]);
  ReadCorner(*s, i + 1, j + 1, s->Corner[3]);
  return TGm3SurfaceStatus::Ok;
}

void Gm3SurfacePointAt(int32_t number, double point[4], double u, double v) {
  u = u < 0 ? 0 : u > 1 ? 1 : u;
  v = v < 0 ? 0 : v > 1 ? 1 : v;
  TGm3SurfaceSlot* s = SlotOf(number);
  if (!s) return;
  const double fu = Through48(u * (s->Nu - 1)), fv = Through48(v * (s->Nv - 1));
  int32_t i = static_cast<int32_t>(fu), j = static_cast<int32_t>(fv);
  // At u = 1 with Nu = 5, fu is 4 but the last cell is 3, so i is held at 3 and the fraction a
  // becomes 1, which lands exactly on the border.
  if (i >= s->Nu - 1) i = s->Nu - 2;
  if (j >= s->Nv - 1) j = s->Nv - 2;
  if (i != s->CellI || j != s->CellJ) {
    Gm3SurfaceLoadCell(i - s->CellI, j - s->CellJ, number);
    s->CellI = i, s->CellJ = j;
  }
  // a and b are the fractions within the cell along the row and across the rows; a = b = 1 leaves
  // just Corner[3].
  const double a = fu - i, b = fv - j, ab = a * b;
  const double(&c)[4][3] = s->Corner;  // A = P(i, j), C = P(i, j+1), B = P(i+1, j), D
  for (int k = 0; k < 3; ++k)
    point[k] = c[0][k] + a * (c[2][k] - c[0][k]) + b * (c[1][k] - c[0][k]) + ab * (c[3][k] - c[2][k] - c[1][k] + c[0][k]);
  point[3] = 1;
}

void Gm3SurfaceTangentU(int32_t number, double u, double v) {
  const TGm3SurfaceSlot* s = SlotOf(number);
  if (!s) return;
  Chord(u, s->Nu, [&](double x, double p[3]) { CachedPoint(number, x, v, p); }, Gm3TangentU);
}

void Gm3SurfaceTangentV(int32_t number, double u, double v) {
  const TGm3SurfaceSlot* s = SlotOf(number);
  if (!s) return;
  Chord(v, s->Nv, [&](double y, double p[3]) { CachedPoint(number, u, y, p); }, Gm3TangentV);
}

void Gm3SurfaceNormalAt(int32_t number, double u, double v, double du, double dv) {
  const TGm3SurfaceSlot* s = SlotOf(number);
  Gm3CurrentNormal[0] = Gm3CurrentNormal[1] = Gm3CurrentNormal[2] = 0;
  if (!s) return;
  // On a degenerate parameter line the chord is zero: step towards the middle, but no
  // further than the parameter square.
  Gm3SurfaceTangentV(number, u, v);
  // The V chord vanishes where a line of constant u shrinks to a point, so it is u that moves. du
  // must not be zero, or a zero chord would repeat without end.
  for (double u1 = u; IsZero(Gm3TangentV);) {
    u1 = Through48(u1 + du);
    if (u1 < 0 || u1 > 1) break;
    Gm3SurfaceTangentV(number, u1, v);
  }
  Gm3SurfaceTangentU(number, u, v);
  for (double v1 = v; IsZero(Gm3TangentU);) {
    v1 = Through48(v1 + dv);
    if (v1 < 0 || v1 > 1) break;
    Gm3SurfaceTangentU(number, u, v1);
  }
  // The chords are copied because Unit changes its argument, while the globals keep their lengths.
  double tu[3] = {Gm3TangentU[0], Gm3TangentU[1], Gm3TangentU[2]};
  double tv[3] = {Gm3TangentV[0], Gm3TangentV[1], Gm3TangentV[2]};
  if (!Unit(tu) || !Unit(tv)) return;
  // The normal is Tv x Tu: with Tu along x and Tv along y it points to -z, and swapping the
  // factors for a reversed surface turns it to +z.
  const double* a = s->Reversed ? tu : tv;
  const double* b = s->Reversed ? tv : tu;
  double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  // Parallel tangents give a vanishing product, and the normal then stays zero as set at the
  // start.
  if (Unit(n)) Gm3CurrentNormal[0] = n[0], Gm3CurrentNormal[1] = n[1], Gm3CurrentNormal[2] = n[2];
}

TGm3SurfaceStatus Gm3SurfaceDerivsAt(int32_t number, TGm3SurfaceSample& sample, int16_t code, double u, double v) {
  const TGm3SurfaceSlot* s = SlotOf(number);
  if (!s) return TGm3SurfaceStatus::NotOpen;
  const double hu = Through48(0.5 / (s->Nu - 1)), hv = Through48(0.5 / (s->Nv - 1));
  // The step is a 24th of a cell, negative in the upper half of the range so that the search heads
  // for the middle.
  double du = Through48(hu / 12), dv = Through48(hv / 12);
  if (u > 0.5) du = -du;
  if (v > 0.5) dv = -dv;
  TGm3SurfaceStatus status = TGm3SurfaceStatus::Ok;
  Gm3SurfaceNormalAt(number, u, v, du, dv);
  if (IsZero(Gm3CurrentNormal)) {
    // The second try starts a step away in both parameters; the sample's position is still taken
    // at the given u and v.
    Gm3SurfaceNormalAt(number, Through48(u + du), Through48(v + dv), du, dv);
    if (IsZero(Gm3CurrentNormal)) status = TGm3SurfaceStatus::NoNormal;
  }
  double p[4];
  Gm3SurfacePointAt(number, p, u, v);
  // Only two components of the unit normal are stored. The sign of Kind keeps that of the third,
  // whose size follows from the unit length.
  sample.Kind = Gm3CurrentNormal[2] < 0 ? static_cast<int16_t>(-code) : code;
  sample.X = p[0], sample.Y = p[1], sample.Z = p[2];
  sample.NX = Gm3CurrentNormal[0], sample.NY = Gm3CurrentNormal[1];
  return status;
}

}  // namespace kv
