#include "geometry/kernel/plane/offsets.h"

#include <gtest/gtest.h>

#include "core/real48.h"

namespace kv::plane {
namespace {

constexpr TNumberPolicy kExact{0, false, false};
constexpr TNumberPolicy kHeld{1e-5, true, false};

TEST(PlaneOffsets, LinesMoveToTheLeftOfTheirTravel) {
  // y = 1 travelled towards +x: its normal (0, 1) is its left.
  const TLine<double> along{0, 1, -1};
  const TLine<double> moved = OffsetLine(along, 2.0);
  EXPECT_EQ(moved.a, 0);
  EXPECT_EQ(moved.b, 1);
  EXPECT_EQ(moved.c, -3);
  const TPoint<double> p = ShiftedBeside(along, {5, 1}, 2.0);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 3);
  EXPECT_EQ(SignedDistance(moved, p), 0);
  // A negative distance moves it to the right.
  EXPECT_EQ(ShiftedBeside(along, {5, 1}, -0.5).y, 0.5);
}

TEST(PlaneOffsets, ArcsKeepVanishOrTurnInsideOut) {
  // Quarter arcs about (1, 1) from angle 0 to 90 degrees.
  struct Case {
    const char* what;
    double r, m;
    TNumberPolicy policy;
    TArcOffset fate;
    double radius;  // of the offset; its ends lie at |radius| from the centre
  } const cases[] = {
      {"counter-clockwise shrinks to the left", 2, 0.5, kExact, TArcOffset::Kept, 1.5},
      {"clockwise grows to the left", -2, 0.5, kExact, TArcOffset::Kept, -2.5},
      {"counter-clockwise grows to the right", 2, -1, kExact, TArcOffset::Kept, 3},
      {"distance of the radius: the centre", 2, 2, kExact, TArcOffset::Vanished, 0},
      {"past the centre turns inside out", 2, 3, kExact, TArcOffset::Reversed, -1},
      {"clockwise, past the centre to the right", -2, -2.5, kExact, TArcOffset::Reversed, 0.5},
      // The processor that stores 6-byte reals takes a radius within 1e-5 of 0 as none, so
      // that a shrink to 5e-6 already turns the arc inside out; exactly the radius still
      // leaves its centre.
      {"held: nearly the radius", 2, 2 - 5e-6, kHeld, TArcOffset::Reversed, 5e-6},
      {"held: the radius", 2, 2, kHeld, TArcOffset::Vanished, 0},
      {"exact: nearly the radius is kept", 2, 2 - 5e-6, kExact, TArcOffset::Kept, 5e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double a = std::fabs(c.r);
    const TArc<double> arc{{1, 1}, {1 + a, 1}, {1, 1 + a}, c.r};
    TArc<double> out;
    ASSERT_EQ(OffsetArc(arc, c.m, c.policy, out), c.fate);
    EXPECT_NEAR(out.r, c.radius, 1e-12);
    EXPECT_EQ(out.centre.x, 1);
    EXPECT_EQ(out.centre.y, 1);
    // The ends moved along their radii, on the side the sign of the new radius says.
    EXPECT_NEAR(out.start.x, 1 + c.radius * a / c.r, 1e-12);
    EXPECT_NEAR(out.start.y, 1, 1e-12);
    EXPECT_NEAR(out.end.x, 1, 1e-12);
    EXPECT_NEAR(out.end.y, 1 + c.radius * a / c.r, 1e-12);
  }
}

TEST(PlaneOffsets, HeldRadiusIsTheSixByteRealOne) {
  const TArc<double> arc{{0, 0}, {1, 0}, {0, 1}, 1};
  TArc<double> held, exact;
  OffsetArc(arc, 1.0 / 3, kHeld, held);
  OffsetArc(arc, 1.0 / 3, kExact, exact);
  EXPECT_EQ(held.r, Through48(1 - 1.0 / 3));
  EXPECT_NE(held.r, exact.r);
  // The ends are not held: the caller stores them.
  EXPECT_EQ(held.start.x, exact.start.x);
}

}  // namespace
}  // namespace kv::plane
