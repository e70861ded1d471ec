/*
 * Pins down the small numeric helpers: tolerant floor, rounding and comparison, guarded arc
 * cosine, flushing of tiny floats, point conversions and the byte forms of points and common
 * definitions. Many cases sit right on a limit, because callers depend on which side the limit
 * itself falls. Results that don't fit the integer range must raise an exception instead of
 * wrapping.
 */
#include "core/kt_defs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/float_error.h"
#include "core/stream.h"

namespace kv {
namespace {

TEST(KtDefs, FloorTolTable) {
  // The results match cutting x - tol toward zero and taking one more off when it is negative. So
  // 3.0 with tol 0.001 gives 2.999 and then 2, while -3.0 with tol 0 gives -3 and then -4.
  struct Case {
    double x, tol;
    int32_t expected;
  } cases[] = {
      {-3.0, 0, -4},  // negative integers step one further down
      {3.0, 0, 3},
      {-2.5, 0, -3},
      {2.5, 0, 2},
      {0.0, 0, 0},
      {3.0, 0.001, 2},
      {3.0000001, 0.001, 2},
      {2.9999999, 0.001, 2},
      {3.5, 0.001, 3},
      {-2.9999999, 0.001, -4},  // within tol of -3, so one below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " tol " << c.tol);
    EXPECT_EQ(FloorTol(c.x, c.tol), c.expected);
  }
}

TEST(KtDefs, FloorTolBeyondIntegerRangeIsAnError) {
  EXPECT_THROW(FloorTol(3e9, 0), EInvalidOp);
  EXPECT_THROW(FloorTol(-3e9, 0), EInvalidOp);
  EXPECT_THROW(FloorTol(std::nan(""), 0), EInvalidOp);
  EXPECT_EQ(FloorTol(2147483647.5, 0), 2147483647);
  // Cut to -2147483647 and stepped down once, this just reaches the lowest int32. Starting from
  // -2147483648 the same step would leave the range, so the next line expects an error.
  EXPECT_EQ(FloorTol(-2147483647.5, 0), INT32_MIN);
  EXPECT_THROW(FloorTol(-2147483648.0, 0), EInvalidOp);       // floor is below the range
  EXPECT_THROW(FloorTol(-2147483647.0, 1.5), EInvalidOp);     // the tolerance step leaves it
  EXPECT_EQ(FloorTol(-2147483647.0, 0), INT32_MIN);
}

TEST(KtDefs, RoundToStepTable) {
  // With a positive step the quotient is rounded with ties to even: 12.5 / 5 = 2.5 gives 2, so 10.
  // A negative step selects rounding down by its absolute value: 7 with -5 gives 5, and -10 is a
  // negative integer multiple, so it moves on to -15.
  struct Case {
    double x, step, expected;
  } cases[] = {
      {7, 5, 5},   {7.5, 5, 10},   {12.5, 5, 10},  // 2.5 rounds to even
      {-7.5, 5, -10}, {-12.5, 5, -10}, {0.3, 0.25, 0.25},
      {-7, -5, -10},  {7, -5, 5},     {10, -5, 10}, {-10, -5, -15},  // negative integers step down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " step " << c.step);
    EXPECT_EQ(RoundToStep(c.x, c.step), c.expected);
  }
  EXPECT_THROW(RoundToStep(1, 0), EZeroDivide);
  // The quotient would be 1e600, beyond what a double can hold.
  EXPECT_THROW(RoundToStep(1e300, 1e-300), EInvalidOp);
}

TEST(KtDefs, TolerantComparisons) {
  EXPECT_EQ(SignTol(1e-7, 1e-6, 0), 0);
  EXPECT_EQ(SignTol(-2e-6, 1e-6, 0), -1);
  // The third argument is what comes back when the value is within the tolerance of zero.
  EXPECT_EQ(SignTol(0, 1e-6, 5), 5);
  EXPECT_EQ(SignEps(2e-12), 1);
  EXPECT_EQ(SignEps(-1e-12), 0);
  // The comparison is strict, so with a tolerance of 0 even equal values don't match. IsZeroTol
  // below does include its limit.
  EXPECT_FALSE(SameValueTol(1, 1, 0));
  EXPECT_TRUE(SameValueTol(1, 1.0005, 0.001));
  EXPECT_TRUE(IsZeroTol(-0.001, 0.001));
  EXPECT_TRUE(InRangeD(1, 1, 1));
  EXPECT_FALSE(InRangeD(1, 2, 0));
}

TEST(KtDefs, CrossesLevelTol) {
  struct Case {
    double a, b;
    bool expected;
  } cases[] = {
      {0, 5, true},        // a on the level
      {5, 0, true},        // b on the level
      {-1, 1, true},       // opposite sides
      {1, 2, false},       // same side
      {-1, -2, false},
      {1e-7, 3, true},     // a within tolerance of the level
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    // The level is 0. An end within 1e-6 of it counts as lying on it, and one such end is enough.
    EXPECT_EQ(CrossesLevelTol(0, c.a, c.b, 1e-6), c.expected);
  }
}

TEST(KtDefs, SafeArcCosAndHypot) {
  EXPECT_EQ(SafeArcCos(-1.5), KtPi);
  // The true arc cosine is about 3e-5 below pi here, so exact equality shows that inputs this
  // close to -1 snap.
  EXPECT_EQ(SafeArcCos(-0.9999999995), KtPi);
  EXPECT_EQ(SafeArcCos(1.2), 0);
  EXPECT_DOUBLE_EQ(SafeArcCos(0.5), KtPi / 3);
  EXPECT_EQ(SafeHypot(1e-10, -3), 3);
  EXPECT_EQ(SafeHypot(-4, 1e-10), 4);
  EXPECT_EQ(SafeHypot(3, 4), 5);
}

TEST(KtDefs, SingleFlushTiny) {
  EXPECT_EQ(SingleFlushTiny(1e-10f), 0.0f);
  // 2^-32 is the smallest of these magnitudes to survive; half of it becomes zero, whatever its
  // sign.
  EXPECT_EQ(SingleFlushTiny(0x1p-32f), 0x1p-32f);
  EXPECT_EQ(SingleFlushTiny(-0x1p-33f), 0.0f);
  EXPECT_EQ(SingleFlushTiny(-2.5f), -2.5f);
  TKTPointD3 d;
  // Each coordinate passes through float and back: 0.1 turns into the nearest float widened to
  // double, and 1e-12 is flushed.
  PointD3ToSinglePrecision(TKTPointD3{0.1, 1e-12, -3}, d);
  EXPECT_EQ(d.x, static_cast<double>(0.1f));
  EXPECT_EQ(d.y, 0.0);
  EXPECT_EQ(d.z, -3.0);
  TKTPointS3 s{1e-20f, 1.0f, -1e-15f};
  PointS3FlushTiny(s);
  EXPECT_EQ(s.x, 0.0f);
  EXPECT_EQ(s.y, 1.0f);
  EXPECT_EQ(s.z, 0.0f);
}

TEST(KtDefs, PointConversionsAndMaxAbs) {
  // The nines show that the conversion really writes z as 0 and does not leave the old value.
  TKTPointS3 s3{9, 9, 9};
  PointS2ToS3(TKTPointS2{1.5f, -2}, s3);
  EXPECT_EQ(s3.z, 0.0f);
  EXPECT_EQ(s3.x, 1.5f);
  TKTPointD3 d3{9, 9, 9};
  PointD2ToD3(TKTPointD2{1, 2}, d3);
  EXPECT_EQ(d3.z, 0.0);
  TKTPointS2 s2;
  PointD2ToS2(TKTPointD2{0.1, 2}, s2);
  EXPECT_EQ(s2.x, 0.1f);
  EXPECT_EQ(PointD3MaxAbs(TKTPointD3{1, -7, 3}), 7);
  EXPECT_EQ(PointS2MaxAbs(TKTPointS2{-4, 3}), 4);
}

TEST(KtDefs, Point3StreamForm) {
  TMemoryStream ms;
  StreamWritePoint3(ms, TKTPointD3{1, -2, 0.5});
  ASSERT_EQ(ms.Bytes().size(), 24u);
  double z;
  std::memcpy(&z, ms.Bytes().data() + 16, 8);
  EXPECT_EQ(z, 0.5);
  // A truncated stream fills what it can and leaves the rest.
  TMemoryStream shortStream(std::string(reinterpret_cast<const char*>(ms.Bytes().data()), 12));
  TKTPointD3 p{7, 8, 9};
  StreamReadPoint3(shortStream, p);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 8);
  EXPECT_EQ(p.z, 9);
}

TEST(KtDefs, CommonDefsBytes) {
  TKTCommonDefs d;
  // The filler makes sure that the checked values come from GetCommonDefs and not from memory that
  // happened to be zero.
  std::memset(&d, 0xCC, sizeof d);
  GetCommonDefs(d);
  unsigned char bytes[24];
  std::memcpy(bytes, &d, 24);
  const unsigned char head[8] = {0, 0, 0, 1, 7, 1, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, head, 8), 0);
  EXPECT_EQ(d.one, 1.0);
  EXPECT_EQ(d.zero, 0.0);
  EXPECT_FALSE(ProcessStopRequested);
}

}  // namespace
}  // namespace kv
