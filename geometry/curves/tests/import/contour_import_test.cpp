// A CAM program's contour import with the run-time started on a program, as a host starts it:
// the polyline's lines and arcs land in the element file and the contour variable covers
// them, its listeners told.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/curve_library.h"
#include "geometry/curves/element_bridges.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"
#include "geometry/gps/gps_curve_link.h"
#include "runtime/io/gps_file.h"
#include "runtime/tests/api_fixture.h"
#include "runtime/vm/variables.h"

extern "C" void ImportKontFromKavroCAM(kv::TKTCurve* curve, double tol, double p1, double p2, int32_t n);

namespace kv::test {
namespace {

// One call of the listener: the variable's kind and number, and the first two of the values passed
// with them.
struct Heard {
  int32_t kind, number;
  double first, last;
};
std::vector<Heard> gHeard;
// Being a plain function it has no state of its own, so what it hears goes to the global gHeard.
// It reads values[0] and values[1] unchecked, so a caller must pass at least two values.
void Listen(int32_t kind, int32_t number, const double* values, const char*, int32_t) {
  gHeard.push_back({kind, number, values[0], values[1]});
}

// EXPECT_EQ takes its operands by reference. Passing a field by value first gives it a temporary
// instead of a reference into the record, which matters where a record's layout leaves a double
// unaligned.
template <class T>
T Copy(T v) {
  return v;
}

class ContourImport : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    CurveLibraryInitialize();
    // What the run-time library binds when it loads.
    GpsCurveLink = {&GpsToCurveToGps, &PointsToGps, [](TKTCurve* c, double t, double p1, double p2) {
                      return PolylineToElements(c, t, p1, p2) ? 1 : 0;
                    }};
    // A failed assertion here leaves SetUp at once; gtest then skips the test body but still runs
    // TearDown, which therefore has to cope with a listener that was never installed.
    ASSERT_TRUE(StartProgramWith(dir.path(), "SUB", Printing("sub")));
    EditorDebugOn = 1;
    DataDefProc = &Listen;
    // The list is global and outlives each fixture, so calls heard by an earlier test have to go.
    gHeard.clear();
  }
  void TearDown() override {
    // The listener and the link are unhooked before the store closes and the library is finalized,
    // so neither can be called while those are going down. The base fixture goes last, the reverse
    // of SetUp.
    DataDefProc = nullptr;
    GpsCurveLink = {};
    GpsCloseStore();
    CurveLibraryFinalize();
    ApiTest::TearDown();
  }
  // Contour variable n: (first, last), or nothing when it is not defined.
  static bool Contour(int32_t n, double& first, double& last) {
    double third = 0;
    // Kind 12 is the one the listener is told of. The third value shows whether the variable is
    // defined; first and last mean something when it is.
    QelElementVarAccess(false, 12, n, first, last, third);
    return third != UndefinedValue;
  }
  static std::vector<TGpsElement> Records(double first, double last) {
    std::vector<TGpsElement> out;
    // Both ends are included, so an empty range, where last is first - 1, gives no records.
    for (auto i = static_cast<int32_t>(first); i <= static_cast<int32_t>(last); ++i) {
      TGpsElement e{};
      GpsReadElement(e, i);
      out.push_back(e);
    }
    return out;
  }
  // A polyline of n chords and n + 1 vertices on the circle of radius 6 about the origin, starting
  // at (6, 0). A positive sweep, in radians, runs anticlockwise and a negative one clockwise.
  static Owned<TKTIntCurve> Chords(double sweep, int n) {
    Owned<TKTIntCurve> c(new TKTIntCurve(2));
    for (int i = 0; i <= n; ++i) c->SetVertex(i, {6 * std::cos(sweep * i / n), 6 * std::sin(sweep * i / n), 0});
    return c;
  }
};

TEST_F(ContourImport, AStraightPolylineIsOneLineAndTheEndRecord) {
  Owned<TKTIntCurve> line = Polyline({{1, 1}, {5, 4}});
  ImportKontFromKavroCAM(line.get(), 0.01, 1000, 0.01, 3);
  double first = 0, last = 0;
  ASSERT_TRUE(Contour(3, first, last));
  // Two records for one segment: the first holds the start (1, 1), the closing one of kind 1 holds
  // the end (5, 4).
  EXPECT_EQ(last - first, 1);
  const std::vector<TGpsElement> r = Records(first, last);
  EXPECT_EQ(r[0].Kind, 2);
  EXPECT_EQ(Copy(r[0].X), 1);
  EXPECT_EQ(r[1].Kind, 1);
  EXPECT_EQ(Copy(r[1].X), 5);
  EXPECT_EQ(Copy(r[1].Y), 4);
  ASSERT_EQ(gHeard.size(), 1u) << "the listener hears the contour variable";
  EXPECT_EQ(gHeard[0].kind, 12);
  EXPECT_EQ(gHeard[0].number, 3);
  EXPECT_EQ(gHeard[0].first, first);
  EXPECT_EQ(gHeard[0].last, last);
  // A second import starts after the first one's records.
  ImportKontFromKavroCAM(line.get(), 0.01, 1000, 0.01, 4);
  double first4 = 0, last4 = 0;
  ASSERT_TRUE(Contour(4, first4, last4));
  // The ranges follow each other with neither a gap nor an overlap.
  EXPECT_EQ(first4, last + 1);
}

TEST_F(ContourImport, AHalfCircleIsOneArcAndAFullCircleTwo) {
  // Each chord spans 3 degrees and strays from the circle by 6 * (1 - cos 1.5°), about 0.002, well
  // inside the tolerance of 0.01, so all 60 can merge into one arc.
  Owned<TKTIntCurve> half = Chords(KtPi, 60);
  ImportKontFromKavroCAM(half.get(), 0.01, 1000, 0.01, 1);
  double first = 0, last = 0;
  ASSERT_TRUE(Contour(1, first, last));
  std::vector<TGpsElement> r = Records(first, last);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Kind, 3);
  EXPECT_NEAR(Copy(r[0].P3), 6, 0.01);
  Owned<TKTIntCurve> full = Chords(-2 * KtPi, 120);
  ImportKontFromKavroCAM(full.get(), 0.01, 1000, 0.01, 2);
  ASSERT_TRUE(Contour(2, first, last));
  r = Records(first, last);
  ASSERT_EQ(r.size(), 3u);
  // Clockwise arcs carry the direction in the sign of both the kind and P3, the radius: -3 and -6
  // here, against 3 and 6 for the anticlockwise half.
  EXPECT_EQ(r[0].Kind, -3);
  EXPECT_EQ(r[1].Kind, -3);
  EXPECT_NEAR(Copy(r[1].P3), -6, 0.01);
  EXPECT_EQ(r[2].Kind, 1);
}

TEST_F(ContourImport, NilNoVariableAndCurvesThatAreNoPolylines) {
  // Without a curve the variable is still defined, but as an empty range.
  ImportKontFromKavroCAM(nullptr, 0.01, 1000, 0.01, 5);
  double first = 0, last = 0;
  ASSERT_TRUE(Contour(5, first, last));
  EXPECT_EQ(last, first - 1) << "an empty range";
  // Taken after the nil import, so the comparison below covers the NURBS import alone.
  const int32_t high = GpsHighWater;
  // Geometrically a straight segment from (0, 0) to (4, 0). It still yields no elements, because
  // the kind of curve decides and not its shape.
  Owned<TKTNURBSCurve> nurbs = Nurbs(1, {{0, 0}, {4, 0}}, {0, 0, 1, 1});
  ImportKontFromKavroCAM(nurbs.get(), 0.01, 1000, 0.01, 6);
  ASSERT_TRUE(Contour(6, first, last));
  EXPECT_EQ(last, first - 1);
  EXPECT_EQ(GpsHighWater, high) << "nothing written";
  // Drops what the two imports above reported, so the list speaks for the import into number 0
  // alone.
  gHeard.clear();
  Owned<TKTIntCurve> line = Polyline({{0, 0}, {2, 0}});
  ImportKontFromKavroCAM(line.get(), 0.01, 1000, 0.01, 0);
  EXPECT_FALSE(Contour(0, first, last));
  EXPECT_TRUE(gHeard.empty()) << "N <= 0 stores nothing";
  EXPECT_GT(GpsHighWater, high) << "the records stay";
}

}  // namespace
}  // namespace kv::test
