#pragma once
// Where a record kind holds its geometry: its points, int16 points, angles, lengths and the
// rest that moves, turns, scales or mirrors with it. Each kind's file names its own; three
// transformations read them (a placed model through its matrices, a block insertion, a
// segment copy), each with formulas of its own given as a TDogFieldOps.
#include <cstddef>
#include <cstdint>

namespace kv {

// The place of field F in record struct S, for the lists below.
#define KV_DOG_PLACE(S, F) static_cast<uint16_t>(offsetof(S, F))

struct TDogXY {
  uint16_t X, Y;
};

struct TDogRecordFields {
  TDogXY Points[20] = {};  // 6-byte real pairs
  int PointCount = 0;
  TDogXY IntPoints[1] = {};  // int16 pairs (a dimension's text point)
  int IntPointCount = 0;
  uint16_t Angles[2] = {};
  int AngleCount = 0;
  bool SwapAnglesMirrored = false;  // arc and angular dimension: start and end change places
  uint16_t Lengths[2] = {};          // radii and box sides: scaled by every transformation
  int LengthCount = 0;
  uint16_t Sizes[2] = {};  // text heights and widths, a hatch step: scaled by a block insertion only
  int SizeCount = 0;
  uint16_t Shift = 0;           // int16 text shift of a dimension (9999: automatic), 0 none
  uint16_t NegateMirrored = 0;  // box height, contour arc radius: sign changes under a mirror
  bool HatchAngle = false;      // stroke and pattern hatching: the angle turns, never mirrors
  bool TableSizes = false;      // table: its 30 int16 column widths and 30 row heights
  bool ContourNormal = false;   // contour line element: the normal (A, B) and distance (C)
};

// A kind's fields written as a list of their places (KV_DOG_PLACE): P(x, y) a point, I(x, y) an int16 point,
// A an angle, L a length, S a size.
struct TDogFieldList {
  TDogRecordFields f;
  TDogFieldList& P(uint16_t x, uint16_t y) {
    f.Points[f.PointCount++] = {x, y};
    return *this;
  }
  TDogFieldList& I(uint16_t x, uint16_t y) {
    f.IntPoints[f.IntPointCount++] = {x, y};
    return *this;
  }
  TDogFieldList& A(uint16_t at) {
    f.Angles[f.AngleCount++] = at;
    return *this;
  }
  TDogFieldList& L(uint16_t at) {
    f.Lengths[f.LengthCount++] = at;
    return *this;
  }
  TDogFieldList& S(uint16_t at) {
    f.Sizes[f.SizeCount++] = at;
    return *this;
  }
  TDogFieldList& Shift(uint16_t at) {
    f.Shift = at;
    return *this;
  }
  TDogFieldList& SwapAnglesMirrored() {
    f.SwapAnglesMirrored = true;
    return *this;
  }
  TDogFieldList& NegateMirrored(uint16_t at) {
    f.NegateMirrored = at;
    return *this;
  }
  TDogFieldList& HatchAngle() {
    f.HatchAngle = true;
    return *this;
  }
  TDogFieldList& TableSizes() {
    f.TableSizes = true;
    return *this;
  }
  TDogFieldList& ContourNormal() {
    f.ContourNormal = true;
    return *this;
  }
  operator TDogRecordFields() const { return f; }
};

// The fields of the record as its kind names them (none for a code without a kind); a
// section line's point count outside 1..20 is set to 2 first.
TDogRecordFields DogRecordFields(uint8_t* record);

// The formulas of one transformation.
class TDogFieldOps {
 public:
  virtual ~TDogFieldOps() = default;
  virtual void Point(double& x, double& y) = 0;
  // An int16 pair; the ops round as their formulas say.
  virtual void IntPoint(double& x, double& y) = 0;
  virtual double Angle(double angle) = 0;
  virtual double Length(double length) = 0;
  virtual double Size(double size) { return size; }
  virtual double ShiftValue(double shift) { return Length(shift); }
  // The turn added to a hatching's angle.
  virtual double Rotation() = 0;
  virtual bool Mirrored() = 0;
  // A contour line's normal (nx, ny): turned only.
  virtual void Normal(double& nx, double& ny) = 0;
};

// The record's fields through the ops. Points that are not given (1e37) stay as they are.
void DogApplyFields(uint8_t* record, TDogFieldOps& ops);

}  // namespace kv
