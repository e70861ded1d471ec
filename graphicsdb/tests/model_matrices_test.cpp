// Model matrices: points through the kept matrices and back, angles under a mirror, and the
// erasing of a model.
#include <gtest/gtest.h>

#include <cmath>

#include "graphicsdb/editorlink/dog_model_matrices.h"
#include "core/unaligned.h"
#include "graphicsdb/tests/dog_fixture.h"
#include "platform/export.h"

// These exported functions are declared by hand, outside the namespace. LoadModelMatrix fills the
// kept list from the records behind a model header, and the other two change the coordinates in
// place through that list, so a load has to come before them.
KV_EXPORT kv::TDogBool LoadModelMatrix(int32_t page, int32_t offset);
KV_EXPORT void TransformPoint(kv::Real48* x, kv::Real48* y);
KV_EXPORT void TransformPointBack(kv::Real48* x, kv::Real48* y);

namespace kv::test {
namespace {

using ModelMatrices = DogTest;

// The angle is in radians. The shift is applied first; the turn and the scale then work about (cx,
// cy).
TDogModelMatrix Matrix(double dx, double dy, double angle, double scale, double cx = 0, double cy = 0) {
  TDogModelMatrix m{};
  m.Code = kDogModelMatrix;
  m.Length = sizeof m;
  m.DX = Real48Encode(dx);
  m.DY = Real48Encode(dy);
  m.Angle = Real48Encode(angle);
  m.Scale = Real48Encode(scale);
  m.CX = Real48Encode(cx);
  m.CY = Real48Encode(cy);
  return m;
}

// The mirror line is a * x + b * y + c = 0, so (0, 1, -1) is y = 1. NoTransform turns off rotation
// and scale, which leaves the reflection alone.
TDogModelMatrix Mirror(double a, double b, double c) {
  TDogModelMatrix m = Matrix(0, 0, 0, 1);
  m.NoTransform = 1;
  m.Mirror = 1;
  m.MirrorA = Real48Encode(a);
  m.MirrorB = Real48Encode(b);
  m.MirrorC = Real48Encode(c);
  return m;
}

TEST_F(ModelMatrices, TwoMatricesForwardInOrderAndBackToTheStart) {
  DogSegmEnd();
  // Loading collects the matrix records that follow the header; the line behind them is an element
  // and is not counted, hence two matrices.
  const TDogAddress header = Append(ModelHeader(3));
  Append(Matrix(10, 0, M_PI / 2, 2));  // shift, then a quarter turn doubled about (0, 0)
  Append(Mirror(0, 1, -1));             // across y = 1
  Append(Line(0, 0, 1, 1));
  ASSERT_TRUE(LoadModelMatrix(header.Page, header.Offset));
  ASSERT_EQ(DogKeptMatrices.size(), 2u);
  Real48 x = Real48Encode(1), y = Real48Encode(0);
  TransformPoint(&x, &y);
  // (1, 0) + (10, 0) = (11, 0), turned and doubled: (0, 22), mirrored across y = 1: (0, -20).
  EXPECT_NEAR(Real48Decode(x), 0, 1e-9);
  EXPECT_NEAR(Real48Decode(y), -20, 1e-9);
  // Going back undoes the last matrix first: (0, -20) is mirrored to (0, 22), halved and turned
  // back to (11, 0), and shifted to (1, 0).
  TransformPointBack(&x, &y);
  EXPECT_NEAR(Real48Decode(x), 1, 1e-9);
  EXPECT_NEAR(Real48Decode(y), 0, 1e-9);
  // A failed load also empties the list, so the matrices of an earlier model cannot be applied by
  // mistake.
  EXPECT_FALSE(LoadModelMatrix(header.Page, header.Offset + 1)) << "no header there";
  EXPECT_TRUE(DogKeptMatrices.empty());
}

TEST_F(ModelMatrices, NoRotationShiftsOnlyAndMirroredAnglesReflect) {
  TDogModelMatrix shift = Matrix(2, 3, 1.0, 5);
  // The angle of 1 and the scale of 5 have to be ignored now: (1, 1) + (2, 3) = (3, 4), exact
  // enough to compare without a tolerance.
  shift.NoTransform = 1;
  double x = 1, y = 1;
  DogMatrixPoint(shift, x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  const double deg = M_PI / 180;
  struct {
    TDogModelMatrix m;
    double in, out;
  } cases[] = {
      {Mirror(0, 1, 0), 30, -30},    // across the x axis
      {Mirror(1, 0, 0), 30, 150},    // across the y axis
      {Matrix(0, 0, 10 * deg, 1), 30, 40},
  };
  for (const auto& c : cases) {
    const double a = DogMatrixAngle(c.m, c.in * deg) / deg;
    // Angles are compared modulo a full turn, since 330 and -30 degrees are the same direction.
    EXPECT_NEAR(std::remainder(a - c.out, 360), 0, 1e-9) << c.in << " -> " << a;
  }
}

// The model is a header, a line, an arc, a dimension and an end of the same id; a second line
// behind the end shows where the transformation stops.
TEST_F(ModelMatrices, TransformingAModelMovesEachKindByItsFields) {
  DogSegmEnd();
  const TDogAddress header = Append(ModelHeader(4));
  const TDogAddress line = Append(Line(1, 0, 2, 0));
  TDogArc arc{};
  arc.Head.Code = kDogArc;
  arc.Head.Layer = 1;
  arc.StartAngle = Real48Encode(0);
  arc.EndAngle = Real48Encode(M_PI / 2);
  arc.Radius = Real48Encode(1);
  const TDogAddress arcAt = Append(arc);
  TDogSizeL size{};
  size.Head.Code = kDogSizeL;
  size.Head.Layer = 1;
  size.Shift = 9999;
  const TDogAddress sizeAt = Append(size);
  TDogModelEnd end{kDogModelEnd, {0, 0}, 4};
  Append(end);
  const TDogAddress after = Append(Line(1, 0, 2, 0));
  // The list is filled directly here, without matrix records in the base.
  DogKeptMatrices = {Matrix(0, 0, M_PI / 2, 2), Mirror(1, 0, 0)};  // doubled a quarter turn, then across x = 0
  DogTransformModel(header.Page, header.Offset);
  // The pointer is set anew for each read, because the transformation and the reads before it
  // leave it elsewhere.
  auto real = [](TDogAddress a, size_t o) {
    DogSetPointer(a.Page, a.Offset);
    return Real48Decode(LoadUnaligned<Real48>(DogRecordPtr() + o));
  };
  // The start (1, 0) is doubled and turned to (0, 2), the end (2, 0) to (0, 4); both lie on the
  // mirror line x = 0 and stay there.
  EXPECT_NEAR(real(line, offsetof(TDogCut, X1)), 0, 1e-9);
  EXPECT_NEAR(real(line, offsetof(TDogCut, Y1)), 2, 1e-9);
  EXPECT_NEAR(real(line, offsetof(TDogCut, Y2)), 4, 1e-9);
  EXPECT_NEAR(real(arcAt, offsetof(TDogArc, Radius)), 2, 1e-9);
  // 0..90 degrees turned to 90..180, reflected to 90..0 and swapped to run counter-clockwise.
  EXPECT_NEAR(std::remainder(real(arcAt, offsetof(TDogArc, StartAngle)), 2 * M_PI), 0, 1e-9);
  EXPECT_NEAR(std::remainder(real(arcAt, offsetof(TDogArc, EndAngle)) - M_PI / 2, 2 * M_PI), 0, 1e-9);
  DogSetPointer(sizeAt.Page, sizeAt.Offset);
  EXPECT_EQ(LoadUnaligned<int16_t>(DogRecordPtr() + 68), 9999) << "a length of 9999 is left unscaled";
  EXPECT_EQ(real(after, offsetof(TDogCut, X1)), 1) << "behind the model's end nothing moves";
  // The kept list is global and would otherwise reach the next test.
  DogKeptMatrices.clear();
}

// Both rounds use one base. The first drops the model's header and end but keeps its line; the
// second removes a new model of the same id together with its line, and the line freed before must
// survive.
TEST_F(ModelMatrices, ErasingAModelKeepsOrDropsItsElements) {
  DogSegmEnd();
  for (bool erase : {false, true}) {
    Append(ModelHeader(7));
    TDogCut inner = Line(0, 0, 1, 1);
    // This bit marks the line as part of a model; freeing it has to clear the bit, which the loop
    // at the end checks.
    inner.Head.Flags = 1;
    Append(inner);
    TDogModelEnd end{kDogModelEnd, {0, 0}, 7};
    Append(end);
    DogEraseModel(7, erase);
    const std::vector<int> codes = ElementCodes();
    if (!erase) {
      ASSERT_EQ(codes, (std::vector<int>{kDogCut, kDogEnd}));
      // ElementCodes has walked the records, so the position goes back to the segment's end before
      // the next model is appended.
      DogReadPage(0);
      DogSegmEnd();
    } else {
      EXPECT_EQ(codes, (std::vector<int>{kDogCut, kDogEnd})) << "only the earlier, freed line stays";
    }
  }
  DogReadPage(0);
  for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
    if (c == kDogCut) {
      EXPECT_EQ(DogRecordPtr()[offsetof(TDogElementHeader, Flags)] & 1, 0) << "a plain element now";
    }
}

}  // namespace
}  // namespace kv::test
