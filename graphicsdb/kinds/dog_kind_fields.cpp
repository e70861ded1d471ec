/*
 * Rewrites a record's geometry in place under one transformation. DogRecordFields finds the
 * offsets the record's kind lists, and DogApplyFields decodes the values there, passes them
 * through the ops and stores them back. The order of the steps matters, since some later ones read
 * what earlier ones have stored.
 */
#include "graphicsdb/kinds/dog_kind_fields.h"

#include <cmath>
#include <cstddef>

#include "core/real48.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {
namespace {

double Get(const uint8_t* r, size_t at) { return Real48Decode(LoadUnaligned<Real48>(r + at)); }
void Put(uint8_t* r, size_t at, double v) {
  Real48 out;
  // A value that is not finite or does not fit the 6-byte format leaves the old bytes in place.
  if (std::isfinite(v) && Real48TryEncode(v, out)) StoreUnaligned(r + at, out);
}
// Rounds, then clamps before the cast, which would be undefined out of range: 40000 becomes 32767.
int16_t Int16(double v) { return static_cast<int16_t>(std::fmax(-32768, std::fmin(32767, std::nearbyint(v)))); }
// Half the marker as the limit leaves room for rounding in the stored real.
bool Given(double v) { return std::fabs(v) < kDogUndefined / 2; }

}  // namespace

TDogRecordFields DogRecordFields(uint8_t* r) {
  if (r[0] >= kDogContourLast && r[0] <= kDogContourArc) return DogContourElementFields(r[0]);
  const TDogKind* kind = DogKind(r[0]);
  return kind && kind->Fields ? kind->Fields(r) : TDogRecordFields{};
}

void DogApplyFields(uint8_t* r, TDogFieldOps& ops) {
  const TDogRecordFields f = DogRecordFields(r);
  for (int k = 0; k < f.PointCount; ++k) {
    double x = Get(r, f.Points[k].X), y = Get(r, f.Points[k].Y);
    if (!Given(x) || !Given(y)) continue;
    ops.Point(x, y);
    Put(r, f.Points[k].X, x);
    Put(r, f.Points[k].Y, y);
  }
  for (int k = 0; k < f.IntPointCount; ++k) {
    double x = LoadUnaligned<int16_t>(r + f.IntPoints[k].X), y = LoadUnaligned<int16_t>(r + f.IntPoints[k].Y);
    ops.IntPoint(x, y);
    StoreUnaligned(r + f.IntPoints[k].X, Int16(x));
    StoreUnaligned(r + f.IntPoints[k].Y, Int16(y));
  }
  for (int k = 0; k < f.AngleCount; ++k) Put(r, f.Angles[k], ops.Angle(Get(r, f.Angles[k])));
  const bool mirrored = ops.Mirrored();
  // A mirror reverses the sweep, so the already mapped start and end change places; the raw bytes
  // move without another rounding.
  if (f.SwapAnglesMirrored && mirrored && f.AngleCount == 2) {
    const Real48 a = LoadUnaligned<Real48>(r + f.Angles[0]);
    StoreUnaligned(r + f.Angles[0], LoadUnaligned<Real48>(r + f.Angles[1]));
    StoreUnaligned(r + f.Angles[1], a);
  }
  for (int k = 0; k < f.LengthCount; ++k) Put(r, f.Lengths[k], ops.Length(Get(r, f.Lengths[k])));
  for (int k = 0; k < f.SizeCount; ++k) Put(r, f.Sizes[k], ops.Size(Get(r, f.Sizes[k])));
  // Offset 0 holds the record's code, so it can stand for no field here and in Shift.
  if (f.NegateMirrored && mirrored) Put(r, f.NegateMirrored, -Get(r, f.NegateMirrored));
  if (f.Shift) {
    const int16_t v = LoadUnaligned<int16_t>(r + f.Shift);
    if (v != 9999) StoreUnaligned(r + f.Shift, Int16(ops.ShiftValue(v)));
  }
  if (f.HatchAngle) {
    static_assert(offsetof(TDogStroke, Angle) == offsetof(TDogStrokeU, Angle));
    constexpr size_t at = offsetof(TDogStroke, Angle);
    Put(r, at, Get(r, at) + ops.Rotation());
  }
  if (f.TableSizes) {
    static_assert(offsetof(TDogTable, Height) == offsetof(TDogTable, Width) + sizeof(TDogTable::Width));
    for (size_t k = 0; k < std::size(TDogTable{}.Width) + std::size(TDogTable{}.Height); ++k) {
      const size_t at = offsetof(TDogTable, Width) + sizeof(int16_t) * k;
      StoreUnaligned(r + at, Int16(ops.Size(LoadUnaligned<int16_t>(r + at))));
    }
  }
  if (f.ContourNormal) {
    constexpr size_t a = offsetof(TDogContourElement, A), b = offsetof(TDogContourElement, B);
    constexpr size_t c = offsetof(TDogContourElement, C);
    double nx = Get(r, a), ny = Get(r, b);
    ops.Normal(nx, ny);
    Put(r, a, nx);
    Put(r, b, ny);
    // C is worked out anew from A x + B y + C = 0 with the point as it is now stored, so the
    // points must be moved before this step: point (3, 4) and normal (0, 1) give -4.
    Put(r, c, -(Get(r, offsetof(TDogContourElement, X)) * nx + Get(r, offsetof(TDogContourElement, Y)) * ny));
  }
}

}  // namespace kv
