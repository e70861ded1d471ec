#include "graphicsdb/format/dog_record_fields.h"

#include <cmath>

#include "core/real48.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"

namespace kv {
namespace {

struct TBuilder {
  TDogRecordFields f;
  TDogRecordRole role;
  bool sectionPoints = false;  // a section line's points, by its count
  TBuilder& P(uint16_t x, uint16_t y) {
    f.Points[f.PointCount++] = {x, y};
    return *this;
  }
  TBuilder& I(uint16_t x, uint16_t y) {
    f.IntPoints[f.IntPointCount++] = {x, y};
    return *this;
  }
  TBuilder& A(uint16_t a) {
    f.Angles[f.AngleCount++] = a;
    return *this;
  }
  TBuilder& L(uint16_t l) {
    f.Lengths[f.LengthCount++] = l;
    return *this;
  }
  TBuilder& S(uint16_t s) {
    f.Sizes[f.SizeCount++] = s;
    return *this;
  }
  TBuilder& Shift(uint16_t s) {
    f.Shift = s;
    return *this;
  }
  TBuilder& Copied() {
    role.Copied = true;
    return *this;
  }
  TBuilder& Numbered(int n) {
    role.Numbered = n;
    return *this;
  }
};

struct TRecordTable {
  TBuilder Of[256];
  TRecordTable();
};

// One line a record code: its fields, then whether a copy takes it and its number ring.
TRecordTable::TRecordTable() {
  Of[kDogContourLast].P(7, 13);
  Of[kDogContourLine].P(7, 13).f.ContourNormal = true;
  Of[kDogContourArc].P(7, 13).P(19, 25).L(31).f.NegateMirrored = 31;
  Of[kDogSizeL].P(40, 52).P(46, 58).I(64, 66).A(16).S(152).S(158).Shift(68).Copied();
  Of[kDogSizeR].P(11, 17).I(135, 137).A(29).L(23).S(143).S(149).Shift(141).Copied();
  Of[kDogSizeA].P(9, 21).P(15, 27).I(65, 67).A(33).A(39).S(153).S(159).Shift(151).Copied().f.SwapAnglesMirrored = true;
  Of[kDogFormat].P(11, 17).Copied();
  Of[kDogTable].P(12, 18).Copied().f.TableSizes = true;
  Of[kDogPoz].P(10, 22).P(16, 28).S(65).Copied();
  Of[kDogTrs].S(252).Copied().sectionPoints = true;
  Of[kDogSher].P(10, 16).A(43).S(49).Copied();
  Of[kDogCut].P(11, 23).P(17, 29).Copied().Numbered(0);
  Of[kDogCrk].P(12, 18).L(24).Copied().Numbered(1);
  Of[kDogArc].P(23, 29).A(11).A(17).L(35).Copied().Numbered(2).f.SwapAnglesMirrored = true;
  Of[kDogBox].P(11, 17).A(23).L(31).L(37).Copied().Numbered(3).f.NegateMirrored = 37;
  Of[kDogKont].Copied().Numbered(4);
  Of[kDogStroke].f.HatchAngle = true;
  Of[kDogStrokeU].f.HatchAngle = true;
  Of[kDogString].P(9, 15).A(21).S(27).Copied();
  Of[kDogHatch].P(10, 16).A(22).S(28);
  Of[kDogHatchLine].P(17, 23).P(29, 35);
  Of[kDogBitmap].P(8, 14);
}

const TRecordTable& Table() {
  static const TRecordTable table;
  return table;
}

double Get(const uint8_t* r, size_t at) { return Real48Decode(LoadUnaligned<Real48>(r + at)); }
void Put(uint8_t* r, size_t at, double v) {
  Real48 out;
  if (std::isfinite(v) && Real48TryEncode(v, out)) StoreUnaligned(r + at, out);
}
int16_t Int16(double v) { return static_cast<int16_t>(std::fmax(-32768, std::fmin(32767, std::nearbyint(v)))); }
bool Given(double v) { return std::fabs(v) < kDogUndefined / 2; }

}  // namespace

TDogRecordFields DogRecordFields(uint8_t* r) {
  const TBuilder& entry = Table().Of[r[0]];
  if (!entry.sectionPoints) return entry.f;
  TBuilder b;
  b.f = entry.f;
  const TDogTrsEdit trs(r);
  if (trs.Count() == 0 || trs.Count() > 20) trs.SetCount(2);
  const uint8_t n = trs.Count();
  for (uint16_t i = 1; i <= n; ++i) b.P(static_cast<uint16_t>(6 + 6 * i), static_cast<uint16_t>(126 + 6 * i));
  return b.f;
}

TDogRecordRole DogRecordRole(uint8_t code) { return Table().Of[code].role; }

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
  if (f.SwapAnglesMirrored && mirrored && f.AngleCount == 2) {
    const Real48 a = LoadUnaligned<Real48>(r + f.Angles[0]);
    StoreUnaligned(r + f.Angles[0], LoadUnaligned<Real48>(r + f.Angles[1]));
    StoreUnaligned(r + f.Angles[1], a);
  }
  for (int k = 0; k < f.LengthCount; ++k) Put(r, f.Lengths[k], ops.Length(Get(r, f.Lengths[k])));
  for (int k = 0; k < f.SizeCount; ++k) Put(r, f.Sizes[k], ops.Size(Get(r, f.Sizes[k])));
  if (f.NegateMirrored && mirrored) Put(r, f.NegateMirrored, -Get(r, f.NegateMirrored));
  if (f.Shift) {
    const int16_t v = LoadUnaligned<int16_t>(r + f.Shift);
    if (v != 9999) StoreUnaligned(r + f.Shift, Int16(ops.ShiftValue(v)));
  }
  if (f.HatchAngle) Put(r, 8, Get(r, 8) + ops.Rotation());
  if (f.TableSizes) {
    for (size_t k = 0; k < 60; ++k) {
      const size_t at = offsetof(TDogTable, Width) + 2 * k;
      StoreUnaligned(r + at, Int16(ops.Size(LoadUnaligned<int16_t>(r + at))));
    }
  }
  if (f.ContourNormal) {
    double nx = Get(r, 19), ny = Get(r, 25);
    ops.Normal(nx, ny);
    Put(r, 19, nx);
    Put(r, 25, ny);
    Put(r, 31, -(Get(r, 7) * nx + Get(r, 13) * ny));
  }
}

}  // namespace kv
