// Crossing points of the elements near a pick, the crossing snap and the caught circles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/plane_geometry.h"
#include "graphics/current_view.h"
#include "graphicsdb/search/dog_crossing_snap.h"
#include "graphicsdb/search/dog_crossings.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/tests/search_fixture.h"
#include "platform/local_clock.h"

namespace kv::test {
namespace {

// Lets the search find elements of all codes and turns crossing lists into strings that can be
// compared.
class Crossings : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    DogFind.FindCodes = TDogCodeSet::All();
  }
  // The points of the elements' crossing lists, as "x,y" with three decimals.
  static std::vector<std::string> Points(const std::vector<TDogAddress>& adrs) {
    // CrossElements puts the lists of all elements into one vector, one after another in the order
    // of `adrs`.
    std::vector<TDogCrossPoint> pts;
    CrossElements(adrs, pts);
    std::vector<std::string> out;
    for (const TDogCrossPoint& p : pts) out.push_back(Fmt(Real48Decode(p.X)) + "," + Fmt(Real48Decode(p.Y)));
    return out;
  }
  static std::string Fmt(double v) {
    // Values that would round to zero are printed as plain 0.0, so a tiny negative does not become
    // "-0.000".
    char s[32];
    std::snprintf(s, sizeof s, "%.3f", std::fabs(v) < 5e-4 ? 0.0 : v);
    return s;
  }
};

using Strings = std::vector<std::string>;

// State 0 is a crossing, 99 two lines that coincide and 11 parallel ones: a gap of 0.00005 still
// counts as coinciding, 0.001 no longer does. When y4 is not 0 the first line is laid flat along y
// = 0.
TEST_F(Crossings, LineLineStates) {
  struct {
    double y3, y4;
    int state;
  } cases[] = {{10, 0, 0}, {0.00005, 0.00005, 99}, {0.001, 0.001, 11}};
  for (const auto& c : cases) {
    double x = -1, y = -1;
    CrossLineLine(x, y, Real48Encode(0), Real48Encode(0), Real48Encode(10), Real48Encode(c.y4 == 0 ? 10 : 0),
                  Real48Encode(0), Real48Encode(c.y3), Real48Encode(10), Real48Encode(c.y4));
    EXPECT_EQ(GeoState, c.state) << c.y3;
  }
  double x = 0, y = 0;
  CrossLineLine(x, y, Real48Encode(0), Real48Encode(0), Real48Encode(10), Real48Encode(10), Real48Encode(0),
                Real48Encode(10), Real48Encode(10), Real48Encode(0));
  EXPECT_NEAR(x, 5, 1e-9);
  EXPECT_NEAR(y, 5, 1e-9);
}

// Each line lists its start, its crossings and its end. In the collinear pair the second line's
// end, 10.0004, is only 0.0004 from the first one's end at 10, so the first list shows it once.
TEST_F(Crossings, ListsPerItemInTheirOrderAlongIt) {
  const TDogAddress a = Append(Line(0, 0, 10, 10)), b = Append(Line(0, 10, 10, 0));
  EXPECT_EQ(Points({a, b}), (Strings{"0.000,0.000", "5.000,5.000", "10.000,10.000", "0.000,10.000", "5.000,5.000",
                                     "10.000,0.000"}));
  // Collinear and overlapping: the other's ends on each, an end within 0.001 merged.
  const TDogAddress c = Append(Line(0, 20, 10, 20)), d = Append(Line(5, 20, 10.0004, 20));
  EXPECT_EQ(Points({c, d}), (Strings{"0.000,20.000", "5.000,20.000", "10.000,20.000", "5.000,20.000",
                                     "10.000,20.000"}));
  // Shorter than 0.001 both ways: nothing at all.
  const TDogAddress tiny = Append(Line(0, 0, 0.0005, 0.0005));
  EXPECT_TRUE(Points({tiny}).empty());
}

// The circle of radius 10 meets y = 5 at x = sqrt(100 - 25) = 8.660 on both sides. Its list starts
// and ends at the first crossing; uncrossed, it runs from (10, 0) back to (10, 0). The line is
// listed from its own start at x = 20.
TEST_F(Crossings, CircleCrossedByALineGoesRoundToItsFirstCrossing) {
  TDogCrk circle{};
  circle.Head.Code = kDogCrk;
  circle.Head.Layer = 1;
  circle.Radius = Real48Encode(10);
  const TDogAddress c = Append(circle);
  EXPECT_EQ(Points({c}), (Strings{"10.000,0.000", "10.000,0.000"})) << "nothing crosses it";
  const TDogAddress l = Append(Line(20, 5, -20, 5));
  EXPECT_EQ(Points({c, l}), (Strings{"8.660,5.000", "-8.660,5.000", "8.660,5.000", "20.000,5.000", "8.660,5.000",
                                     "-8.660,5.000", "-20.000,5.000"}));
}

// The pick lies about 0.54 from the crossing at (5, 5) and is moved onto it. From (50, 50) nothing
// is in reach, and x keeps its value.
TEST_F(Crossings, PointOfCrossingSnapsToTheNearestCrossingOnly) {
  Append(Line(0, 0, 10, 10));
  Append(Line(0, 10, 10, 0));
  double x = 5.5, y = 5.2;
  ASSERT_TRUE(DogPointOfCrossing(x, y));
  EXPECT_NEAR(x, 5, 1e-9);
  EXPECT_NEAR(y, 5, 1e-9);
  x = 50;
  y = 50;
  EXPECT_FALSE(DogPointOfCrossing(x, y));
  EXPECT_EQ(x, 50);
}

TEST_F(Crossings, TheSixthCaughtCircleReplacesTheOldestAndDimsIt) {
  AttachStub();
  // The slots are global, so what earlier tests caught is cleared first.
  std::memset(DogCaughtCircles, 0, sizeof DogCaughtCircles);
  double now = 46000;
  auto previous = platform::SetLocalClock([&] { return now; });
  for (int i = 0; i < 5; ++i) {
    // The clock moves on before each catch, so no two slots share a time and the oldest is
    // unambiguous.
    now += 0.001;
    DogCatchCircle(i, 0);
  }
  StubCall<void (*)()>("StubReset")();
  now += 0.001;
  DogCatchCircle(1, 0);  // again: the same slot, its time refreshed
  EXPECT_EQ(StubLog(), std::string("kcadShineCatchedCircle 2 1 0\n"));
  now += 0.001;
  // (0, 0) in slot 1 is now the oldest, as (1, 0) was refreshed. It is dimmed before (9, 9) lights
  // up in its slot; the log counts slots from 1, the array from 0.
  DogCatchCircle(9, 9);
  EXPECT_EQ(StubLog(), std::string("kcadShineCatchedCircle 2 1 0\nkcadDimDownCatchedCircle 1 0 0\n"
                                   "kcadShineCatchedCircle 1 9 9\n"));
  EXPECT_EQ(+DogCaughtCircles[0].X, 9);
  EXPECT_EQ(+DogCaughtCircles[0].Time, now);
  // The clock's lambda refers to the local `now`, so it must be taken out before the test returns.
  platform::SetLocalClock(previous);
}

}  // namespace
}  // namespace kv::test
