/*
 * Pins down the numeric behaviour of plane geometry helpers working on 6-byte reals, doubles or
 * both: where a tolerance cuts off, which range an angle falls in, and what the outputs hold after
 * degenerate or overflowing input. Many cases therefore sit just beside a threshold. Some routines
 * report through the globals GeoState, ErrorByte and Solve2x2RParallel, so tests plant a stale
 * value first to see whether a call rewrites it. Outputs are prefilled for the same reason where
 * they must stay untouched.
 */
#include "core/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "core/float_error.h"

namespace kv {
namespace {


// Rounds to the 40-bit significand of the 6-byte form, so an input is often not quite the literal:
// 0.1 becomes about 0.10000000000002274. A value too large for the form throws EOverflow.
Real48 R(double v) { return Real48Encode(v); }
double D(Real48 r) { return Real48Decode(r); }

TEST(PlaneGeometry, Signs) {
  EXPECT_EQ(SignE5(2e-5), 1);
  EXPECT_EQ(SignE5(-2e-5), -1);
  // The band that counts as zero includes its edge, 1e-5. SignR48 uses a narrower one: -5e-7 is
  // zero, -2e-6 already negative.
  EXPECT_EQ(SignE5(-1e-5), 0);
  EXPECT_EQ(SignR48(R(-5e-7)), 0);
  EXPECT_EQ(SignR48(R(-2e-6)), -1);
  EXPECT_EQ(SignR48(R(3)), 1);
  EXPECT_EQ(SignR48(R(0)), 0);
}

TEST(PlaneGeometry, RealArcCos) {
  // An argument this close to 0 counts as 0, so the result is exactly the six bytes of pi/2 and
  // not pi/2 - 5e-6.
  EXPECT_EQ(RealArcCos(R(5e-6)), (Real48{{0x81, 0x21, 0xA2, 0xDA, 0x0F, 0x49}}));
  EXPECT_EQ(RealArcCos(R(1.5)), R(0));  // above 1 taken as 1
  EXPECT_EQ(RealArcCos(R(-1)), R(std::numbers::pi));
  EXPECT_EQ(RealArcCos(R(0.5)), R(std::numbers::pi / 3));
  EXPECT_NEAR(D(RealArcCos(R(-0.5))), 2 * std::numbers::pi / 3, 1e-11);
  // The two ends differ: above 1 the argument is clamped, below -1 it is an error. ArcCosE5 clamps
  // at neither end.
  EXPECT_THROW(RealArcCos(R(-1.0001)), EInvalidOp);
  EXPECT_EQ(ArcCosE5(-5e-6), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(ArcCosE5(-0.5), 2 * std::numbers::pi / 3);
  EXPECT_EQ(ArcCosE5(1), 0);
  EXPECT_THROW(ArcCosE5(1.0000001), EInvalidOp);
  EXPECT_THROW(ArcCosE5(-1.5), EInvalidOp);
}

struct PolarCase {
  double x2, y2;
  double len, angle;
};

TEST(PlaneGeometry, SegmentPolarRTable) {
  const PolarCase cases[] = {
      {1, 0, 1, 0},          {0, -1, 1, 3 * std::numbers::pi / 2}, {1, -1e-7, 1, 0},  // folded at 2*pi
      {1e-6, 0, 0, 0},       {-1, 0, 1, std::numbers::pi},         {0, 2, 2, std::numbers::pi / 2},
      {-1, -1, std::sqrt(2.0), 5 * std::numbers::pi / 4},          {3, 4, 5, std::atan2(4.0, 3.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2);
    // No case expects 99, so an output that is never written fails.
    Real48 len = R(99), angle = R(99);
    SegmentPolarR(R(0), R(0), R(c.x2), R(c.y2), len, angle);
    EXPECT_NEAR(D(len), c.len, 1e-11);
    // Looser than for the length: a 6-byte real between 4 and 8 moves in steps of 2^-37, about
    // 7.3e-12, and each stored intermediate adds its own rounding.
    EXPECT_NEAR(D(angle), c.angle, 1e-10);
    EXPECT_GE(D(angle), 0);
    EXPECT_LT(D(angle), 2 * std::numbers::pi);
  }
  // The results are 6-byte reals computed through stored intermediates: exactly the stored pi.
  Real48 len, angle;
  SegmentPolarR(R(2), R(3), R(-5), R(3), len, angle);
  EXPECT_EQ(angle, R(std::numbers::pi));
  EXPECT_EQ(len, R(7));
}

TEST(PlaneGeometry, SegmentPolarDTable) {
  const PolarCase cases[] = {
      {-1, 0, 1, std::numbers::pi},  {1, 0, 1, 0},  {0, -1, 1, 3 * std::numbers::pi / 2},
      {5e-7, 0, 0, 0},  {-1, -1, std::sqrt(2.0), 5 * std::numbers::pi / 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2);
    double len = 99, angle = 99;
    SegmentPolarD(R(0), R(0), R(c.x2), R(c.y2), len, angle);
    EXPECT_NEAR(len, c.len, 1e-11);
    EXPECT_NEAR(angle, c.angle, 1e-11);
    Real48 rl, ra;
    SegmentPolarR2(R(0), R(0), R(c.x2), R(c.y2), rl, ra);
    EXPECT_NEAR(D(rl), c.len, 1e-11);
    EXPECT_NEAR(D(ra), c.angle, 1e-10);
  }
  // No fold: a direction just below the x axis stays just below 2*pi.
  double len, angle;
  SegmentPolarD(R(0), R(0), R(1), R(-1e-7), len, angle);
  EXPECT_LT(angle, 2 * std::numbers::pi);
  EXPECT_NEAR(angle, 2 * std::numbers::pi - 1e-7, 1e-8);
  // The 6-byte length rounds to 1, so the stored angle is 2*pi itself.
  Real48 rl, ra;
  SegmentPolarR2(R(0), R(0), R(1), R(-1e-7), rl, ra);
  // The true length is about 1 + 5e-15, while 6-byte values just above 1 are 2^-39, about 1.8e-12,
  // apart.
  EXPECT_EQ(rl, R(1));
  EXPECT_EQ(ra, R(2 * std::numbers::pi));
}

TEST(PlaneGeometry, SegmentPolarFaults) {
  // Fits the 6-byte form, whose limit is about 1.7e38, but the distance between the two ends,
  // 3.2e38, does not.
  const Real48 big = R(1.6e38);
  // The double form has room; the 6-byte length does not, and the fault becomes (0, 0).
  double len, angle;
  SegmentPolarD(R(-1.6e38), R(0), big, R(0), len, angle);
  EXPECT_DOUBLE_EQ(len, 2 * D(big));
  Real48 rl = R(5), ra = R(5);
  EXPECT_NO_THROW(SegmentPolarR2(R(-1.6e38), R(0), big, R(0), rl, ra));
  EXPECT_EQ(rl, Real48{});
  EXPECT_EQ(ra, Real48{});
  // Same input as above, but this form lets the overflow out to the caller.
  EXPECT_THROW(SegmentPolarR(R(-1.6e38), R(0), big, R(0), rl, ra), EOverflow);
}

TEST(PlaneGeometry, PolarPointsAndDistance) {
  Real48 x, y;
  PolarPointR(R(1), R(2), R(2), R(std::numbers::pi / 2), x, y);
  // The stored pi/2 is rounded, so its cosine is not exactly 0 and x is only near 1.
  EXPECT_NEAR(D(x), 1, 1e-11);
  EXPECT_EQ(y, R(4));
  double dx, dy;
  PolarPointD(R(1), R(2), R(2), R(std::numbers::pi), dx, dy);
  EXPECT_NEAR(dx, -1, 1e-11);
  EXPECT_NEAR(dy, 2, 1e-11);
  EXPECT_EQ(DistanceR(R(1), R(1), R(4), R(5)), R(5));
  EXPECT_EQ(DistanceR(R(0), R(0), R(1), R(1)), R(std::sqrt(2.0)));
}

TEST(PlaneGeometry, LineThroughPoints) {
  double a = 7, b = 7, c = 7;
  GeoState = 0;
  // Ends 0.003 apart count as one point and leave a, b and c alone; at 0.004 the line is built. A
  // caller must look at GeoState before using the coefficients.
  LineThroughPoints(R(1), R(1), R(1.003), R(1), a, b, c);
  EXPECT_EQ(GeoState, kGeoPointsCoincide);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(c, 7);
  LineThroughPoints(R(1), R(1), R(1.004), R(1), a, b, c);
  EXPECT_EQ(GeoState, kGeoOk);
  EXPECT_NEAR(b, 1, 1e-15);
  EXPECT_NEAR(c, -1, 1e-11);
  // Unit normal to the left; direction (b, -a) runs from the first point to the second.
  LineThroughPoints(R(0), R(0), R(3), R(4), a, b, c);
  // The step (3, 4) has length 5, so a = -4/5 and b = 3/5.
  EXPECT_DOUBLE_EQ(a, -0.8);
  EXPECT_DOUBLE_EQ(b, 0.6);
  EXPECT_EQ(c, 0);
  LineThroughPoints(R(2), R(0), R(2), R(5), a, b, c);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 2);
}

TEST(PlaneGeometry, LineNormalFormAndDirection) {
  double a, b, c;
  LineNormalForm(1, 2, 0, std::numbers::pi / 2, a, b, c);
  EXPECT_EQ(a, -1);
  // Must be an exact 0, although the double cosine of pi/2 comes out near 6e-17.
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 1);
  // With angle 0 the normal is (0, 1). At the point (1, 2) the line must give 3, hence c = 3 - 2.
  LineNormalForm(1, 2, 3, 0, a, b, c);
  EXPECT_EQ(a, 0);
  EXPECT_TRUE(std::signbit(a));  // a negative zero
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);  // the point evaluates to the offset
  LineNormalForm(0, 0, 0, std::numbers::pi / 6, a, b, c);
  EXPECT_DOUBLE_EQ(a, -0.5);

  // The coefficients are not scaled to unit length: the direction (2, 1) gives a = -1 and b = 2,
  // and c = -5 makes the point (3, 4) evaluate to 0.
  LineThroughPointDir(2, 1, 3, 4, a, b, c);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3 * 1 - 4 * 2);

  struct Case {
    double x2, y2, angle;
  } cases[] = {{-1, 0, std::numbers::pi}, {0, -1, -std::numbers::pi / 2}, {0, 1, std::numbers::pi / 2}, {1, 1, std::numbers::pi / 4},
               {-1, -1, -3 * std::numbers::pi / 4}, {-1, 1, 3 * std::numbers::pi / 4}, {1, 0, 0}};
  for (const auto& cs : cases) {
    SCOPED_TRACE(testing::Message() << cs.x2 << "," << cs.y2);
    LineThroughPoints(R(0), R(0), R(cs.x2), R(cs.y2), a, b, c);
    // Angles here run from above -pi up to pi, so straight down is -pi/2, unlike the polar
    // routines, which give 3*pi/2.
    EXPECT_NEAR(LineDirectionAngle(a, b, c), cs.angle, 1e-15);
  }
}

TEST(PlaneGeometry, Geo48DirectionAngleTable) {
  struct Case {
    double x, y, x0, y0, angle, angle2Pi;
  } const cases[] = {
      {-1, -1, 0, 0, 5 * std::numbers::pi / 4, 5 * std::numbers::pi / 4},  // beyond pi, not -3pi/4
      {-1, 0, 0, 0, std::numbers::pi, std::numbers::pi},
      {0, -1, 0, 0, -std::numbers::pi / 2, 3 * std::numbers::pi / 2},
      {4e-6, 4e-6, 0, 0, 0, 0},  // a null vector within the tolerance
      {1, -1, 0, 0, -std::numbers::pi / 4, 7 * std::numbers::pi / 4},
      {-3, 9e-6, 0, 0, std::numbers::pi, std::numbers::pi},   // dy below 1e-5: on the axis
      {1e-5, 2, 0, 0, std::numbers::pi / 2, std::numbers::pi / 2},  // dx at 1e-5 still counts as 0
      {5, 7, 2, 3, std::atan(4.0 / 3.0), std::atan(4.0 / 3.0)},
  };
  for (const Case& c : cases) {
    // The vector runs from (x0, y0) to (x, y). Directions in the left half lie between pi/2 and
    // 3*pi/2, those in the right half between -pi/2 and pi/2; the 2Pi form lifts the negative ones
    // by a full turn.
    EXPECT_DOUBLE_EQ(Geo48DirectionAngle(c.x, c.y, c.x0, c.y0), c.angle) << c.x << " " << c.y;
    EXPECT_DOUBLE_EQ(Geo48DirectionAngle2Pi(c.x, c.y, c.x0, c.y0), c.angle2Pi) << c.x << " " << c.y;
  }
}

TEST(PlaneGeometry, Solve2x2) {
  double x = 5, y = 6;
  ErrorByte = 9;
  // The third number of each equation is the constant on the left side, so x + y = 3 is passed as
  // 1, 1, -3.
  Solve2x2D(1, 1, -3, 1, -1, -1, x, y);  // x + y = 3, x - y = 1
  EXPECT_EQ(ErrorByte, 0);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  x = 5, y = 6;
  // The second row's factors are twice the first's, so the determinant is 0: the error is set and
  // x and y keep their values.
  Solve2x2D(1, 1, -3, 2, 2, 0, x, y);
  EXPECT_EQ(ErrorByte, 1);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);

  ErrorByte = 0;
  Solve2x2R(1, 1, -3, 2, 2.00005, 0, x, y);  // det 5e-5: parallel
  EXPECT_EQ(Solve2x2RParallel, 1);
  EXPECT_EQ(ErrorByte, 0);  // the rounded solver has its own flag
  EXPECT_EQ(x, 5);
  // A solvable system also clears the parallel flag left by the call before.
  Solve2x2R(1, 1, -3, 1, -1, -1, x, y);
  EXPECT_EQ(Solve2x2RParallel, 0);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
}

TEST(PlaneGeometry, Solve2x2RWithinTakesTheCallersTolerance) {
  double x = 7, y = 7;
  // det 5e-5: solvable at 1e-5, parallel at 1e-4 (outputs kept).
  EXPECT_FALSE(Solve2x2RWithin(1, 1, -3, 2, 2.00005, 0, 1e-4, x, y));
  EXPECT_EQ(x, 7);
  EXPECT_TRUE(Solve2x2RWithin(1, 1, -3, 2, 2.00005, 0, 1e-5, x, y));
  // The solution is about (120003, -120000), because the tiny determinant magnifies everything.
  // Putting it back into the first equation is the steadier check.
  EXPECT_NEAR(x + y, 3, 1e-6);
}

TEST(PlaneGeometry, GpsPolarAngleTable) {
  const struct {
    double dx, dy, angle;
  } cases[] = {
      {1, 0, 0},           {-1, 0, std::numbers::pi},          {0, 2, std::numbers::pi / 2},  {0, -2, 3 * std::numbers::pi / 2},
      {3, 5e-6, 0},        {-3, -5e-6, std::numbers::pi},      {5e-6, 1, std::numbers::pi / 2},
      {1, 1, std::numbers::pi / 4},     {-1, 1, 3 * std::numbers::pi / 4},  {-1, -1, 5 * std::numbers::pi / 4},
      {1, -1, 7 * std::numbers::pi / 4}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    // Takes dy before dx, as atan2 does. A component of 5e-6 counts as 0, which puts the direction
    // on the axis, and a null vector gives 0.
    const double a = GpsPolarAngle(R(c.dy), R(c.dx));
    EXPECT_NEAR(a, c.angle, 1e-12);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 2 * std::numbers::pi);
  }
}

TEST(PlaneGeometry, GpsBetweenE5AndDistance2D) {
  // The ends may come in either order, and a value up to about 1e-5 outside them still counts as
  // between.
  EXPECT_TRUE(GpsBetweenE5(1, 2, 1 - 0.9e-5));
  EXPECT_TRUE(GpsBetweenE5(2, 1, 2 + 0.9e-5));
  EXPECT_FALSE(GpsBetweenE5(1, 2, 2 + 2e-5));
  EXPECT_FALSE(GpsBetweenE5(2, 1, 1 - 2e-5));
  EXPECT_FALSE(GpsBetweenE5(1, 1, 1));  // no span at all
  EXPECT_DOUBLE_EQ(Distance2D(1, 1, 4, 5), 5);
}

TEST(PlaneGeometry, PointLineDistance) {
  EXPECT_NEAR(PointLineDistance(0, 1, -1, 5, 4), 3, 1e-12);  // y = 1
  // The normal has length 1, so the distance is simply 0.6 * 3 + 0.8 * 4.
  EXPECT_NEAR(PointLineDistance(0.6, -0.8, 0, 3, -4), 5, 1e-12);
  EXPECT_NEAR(PointLineDistance(1, 0, -2, 2, 9), 0, 1e-12);
  // Normals too short for the solver still measure, never read an unset foot.
  EXPECT_NEAR(PointLineDistance(0.001, 0, -0.002, 5, 0), 3, 1e-12);
  // Without a normal there is no line; the answer is 0, not a division by zero.
  EXPECT_EQ(PointLineDistance(0, 0, 1, 5, 0), 0);
}

TEST(PlaneGeometry, PerpendicularFoot) {
  double x = 9, y = 9;
  ErrorByte = 4;
  PerpendicularFoot(R(0), R(0), R(4), R(0), R(1), R(3), x, y);
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  EXPECT_EQ(ErrorByte, 0);  // the solver ran
  PerpendicularFoot(R(0), R(0), R(2), R(2), R(2), R(0), x, y);
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
  // Coincident ends: the first point, GeoState 0 even when the line could not be built.
  GeoState = 55;
  PerpendicularFoot(R(1), R(2), R(1.000001), R(2), R(7), R(7), x, y);
  EXPECT_EQ(GeoState, 0);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  GeoState = 55;
  // At 0.002 the ends are close enough for LineThroughPoints to refuse them, yet the caller still
  // gets the first point.
  PerpendicularFoot(R(1), R(2), R(1.002), R(2), R(7), R(7), x, y);
  EXPECT_EQ(GeoState, 0);
  EXPECT_EQ(x, 1);
}

TEST(PlaneGeometry, PointOnSegmentTable) {
  struct Case {
    double x1, y1, x2, y2, x, y;
    bool expected;
  } cases[] = {
      {0, 0, 4, 0, 2, 0, true},       {4, 0, 0, 0, 2, 99, true},  // only the extent counts
      {0, 0, 4, 0, 4.000005, 0, true}, {0, 0, 4, 0, -0.0001, 0, false},
      {0, 0, 4, 0, 5, 0, false},
      {3, 0, 3, 4, 100, 2, true},     // vertical: only y is tested
      {3, 0, 3, 4, 3, 4.1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // Tests only whether the point lies within the segment's extent along one axis, so the caller
    // must already know that it is on the line. The ends carry a small tolerance: 4.000005 passes,
    // -0.0001 does not.
    EXPECT_EQ(PointOnSegmentR(R(c.x1), R(c.y1), R(c.x2), R(c.y2), R(c.x), R(c.y)), c.expected);
  }
}

TEST(PlaneGeometry, CollinearSegmentsSpan) {
  Real48 x1, y1, x2, y2;
  // The four x values come first, then the four y values, so A is (1, 10) and B is (3, 30). The
  // end with the larger x is returned first, here B, then the one with the smallest, C.
  CollinearSegmentsSpan(R(1), R(3), R(0), R(2), R(10), R(30), R(0), R(20), x1, y1, x2, y2);
  EXPECT_EQ(x1, R(3));
  EXPECT_EQ(y1, R(30));
  EXPECT_EQ(x2, R(0));
  EXPECT_EQ(y2, R(0));
  // A and B on a vertical line: ordered by y; ties go to the later point.
  CollinearSegmentsSpan(R(5), R(5.005), R(5.001), R(4.999), R(2), R(-1), R(7), R(7), x1, y1,
                        x2, y2);
  EXPECT_EQ(y1, R(7));
  EXPECT_EQ(x1, R(4.999));  // D wins the tie with C
  EXPECT_EQ(y2, R(-1));
  CollinearSegmentsSpan(R(1), R(2), R(2), R(0), R(0), R(0), R(1), R(0), x1, y1, x2, y2);
  EXPECT_EQ(y1, R(1));  // C (later) beats B at x = 2
}

TEST(PlaneGeometry, DegToDMSTable) {
  struct Case {
    double deg;
    int16_t d, m, s;
  } cases[] = {
      {12.9999999, 13, 0, 0},  // carries through seconds and minutes
      {30.5, 30, 30, 0},        {-10.5, -10, -30, 0},  {10.25, 10, 15, 0},
      {45.5125, 45, 30, 45},    {0.9999999, 1, 0, 0},  {-0.9999999, 0, -59, -60},
      {0.025, 0, 1, 30},
      {0.00625, 0, 0, 22},      // 22.5 seconds: halves to even
      {0.125 / 60, 0, 0, 8},    // 7.5 seconds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deg);
    int16_t d = 99, m = 99, s = 99;
    // 45.5125 degrees leaves 0.5125 * 60 = 30.75 minutes, and 0.75 * 60 = 45 seconds. In -10.5 the
    // minutes carry the sign too.
    DegToDMS(R(c.deg), d, m, s);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(s, c.s);
  }
  int16_t d, m, s;
  // Fits a 6-byte real, but its degrees are far beyond 16 bits.
  EXPECT_THROW(DegToDMS(R(1e30), d, m, s), EInvalidOp);
}

TEST(PlaneGeometry, RealToTrimmedStrTable) {
  struct Case {
    int32_t digits;
    double x;
    const char* text;
  } cases[] = {
      {3, 2.5, "2.5"},     {2, 100, "100"},     {0, 100, "100"},       {2, -0.25, "-0.25"},
      {0, 2.5, "3"},       {2, 0.125, "0.13"},  {1, 9.96, "10"},       {3, 1.0 / 3, "0.333"},
      {4, 0.1, "0.1"},     {0, -2.5, "-3"},     {2, -0.001, "0"},      {6, 1234567.5, "1234567.5"},
      {1, 0, "0"},         {-5, 7.7, "8"},      {20, 0.1, "0.10000000000002273737"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.digits << " " << c.x);
    // Old text in the output, to show that it is replaced and not added to.
    ShortString s = ToShortString("stale");
    // The digits are an upper limit: trailing zeros are trimmed and a negative count acts as 0.
    // Halves go away from zero, so 2.5 gives 3, and a value rounded to nothing loses its minus
    // sign. Twenty digits show the stored 0.1, not the literal.
    RealToTrimmedStr(c.digits, R(c.x), s);
    EXPECT_EQ(s.Str(), c.text);
  }
  ShortString s;
  RealToTrimmedStr(2, R(1.7e38), s);
  // Large values are written out in full, never with an exponent: 1.7e38 has 39 digits, and the
  // minus sign below makes 40.
  EXPECT_EQ(s.Size(), 39u);
  RealToTrimmedStr(500, R(-1.7e38), s);  // the widest text still fits
  EXPECT_EQ(s.Size(), 40u);
  RealToTrimmedStr(500, R(-0x1p-128), s);
  EXPECT_EQ(s.Size(), 131u);  // "-0." and the 128 decimals of 2^-128, trailing zeros trimmed
}

}  // namespace
}  // namespace kv
