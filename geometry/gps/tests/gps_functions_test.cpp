// The element functions P, L, C and O run from program text: one table of definitions per
// function, each with the element it must define or the error it must report.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/gps/tests/gps_fixture.h"

namespace kv::test {
namespace {

// Elements the cases build on, defined by their values.
const std::vector<std::string> kFunctionsSetUp = {
    "P2 = 1, 5",   "P3 = 0, 0",  "P4 = 3, 4",   "P5 = 10, 0",  "P6 = 0, 3",
    "L1 = 0, 1, 0",                // y = 0 towards +x
    "L2 = 0, 1, -2",               // y = 2 towards +x
    "L3 = -1, 0, 3",               // x = 3 upwards
    "C2 = 0, 0, 5",  "C3 = 8, 0, 5",
    "O1 = P5, A 90",               // origin (10, 0), x axis along +y
    "O2 = P3, A 0",
};

struct Case {
  const char* definition;
  int kind, number;
  double a, b, c;
  int error = 0;
};

class GpsFunctions : public GpsProgram {
 protected:
  void Check(const std::vector<Case>& cases) {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.definition);
      std::vector<std::string> text = kFunctionsSetUp;
      text.emplace_back(k.definition);
      Restart();
      ASSERT_TRUE(Run(text));
      if (k.error != 0) {
        EXPECT_EQ(LastError(), k.error);
        EXPECT_EQ(Element(k.kind, k.number)[2], UndefinedValue) << "defined after an error";
        continue;
      }
      EXPECT_TRUE(reports.empty()) << reports.front();
      const auto v = Element(k.kind, k.number);
      EXPECT_NEAR(v[0], k.a, 1e-9);
      EXPECT_NEAR(v[1], k.b, 1e-9);
      EXPECT_NEAR(v[2], k.c, 1e-9);
    }
  }
};

TEST_F(GpsFunctions, PointVariants) {
  Check({
      {"P1 = 3, 4", 1, 1, 3, 4, 0},
      {"P1 = L2, L3", 1, 1, 3, 2, 0},
      {"P1 = L2, X 5", 1, 1, 5, 2, 0},
      {"P1 = L3, Y 7", 1, 1, 3, 7, 0},
      {"P1 = L2, Y 7", 1, 1, 0, 0, 0, 11},
      {"P1 = C3", 1, 1, 8, 0, 0},
      {"P1 = -P2", 1, 1, 1, 5, 0},         // a point has no direction
      {"P1 = L2, P2", 1, 1, 1, -1, 0},     // mirrored in y = 2
      {"P1 = P2, P4", 1, 1, 4, 9, 0},      // vector sum
      {"P1 = P2, P3, A 90", 1, 1, -5, 1, 0},
      {"P1 = O1, P2", 1, 1, 5, 1, 0},      // P2 given in O1's coordinates
      {"P1 = P2, O1", 1, 1, 5, 1, 0},
      {"P1 = X 3, P2, Y 4, A 30", 1, 1, 0, 0, 0, 10},
      {"P1 = O1, P2, O2", 1, 1, 5, 1, 0},
      {"P1 = O1, P2, O1", 1, 1, 1, 5, 0},
      {"P1 = L1, P4, M 5", 1, 1, 6, 0, 0}, // on the line, 5 from the point: second crossing
      {"P1 = L1, P4, M 2", 1, 1, 0, 0, 0, 12},
      {"P1 = L1, P5, M 0", 1, 1, 10, 0, 0},
      {"P1 = L1, P5, M 3", 1, 1, 13, 0, 0},
      {"P1 = P5, P3, M 0.5", 1, 1, 5, 0, 0},
      {"P1 = P5, P3, M 0", 1, 1, 0, 0, 0},
      {"P1 = M 5, A 90", 1, 1, 0, 5, 0},
      {"P1 = P2, M 2, A 180", 1, 1, -1, 5, 0},
      {"P1 = O1, M 2, A 0", 1, 1, 10, 2, 0},  // the system's own angle comes first
      {"P1 = L1, C3", 1, 1, 3, 0, 0},
      {"P1 = P6, C2", 1, 1, 0, 5, 0},         // on the vertical through the centre
      {"P1 = C2, P4", 1, 1, 3, 4, 0},
      {"P1 = C2, A 90", 1, 1, 0, 5, 0},
      {"P1 = C2, C3", 1, 1, 4, 3, 0},
      {"P1 = P2, P3, P4, P5", 1, 1, 0, 0, 0, 13},  // four points: variant 0
      {"P1 = 3, L1", 1, 1, 0, 0, 0, 2},
      {"P1 = P9", 1, 1, 0, 0, 0, 1},
      {"P1 = L1", 1, 1, 0, 0, 0, 13},
  });
}

TEST_F(GpsFunctions, LineVariants) {
  const double s2 = std::sqrt(0.5);
  Check({
      {"L4 = 3, 4, 10", 2, 4, 0.6, 0.8, 2},
      {"L4 = 0, 0, 5", 2, 4, 0, 0, 0, 32},
      {"L4 = -L2", 2, 4, 0, 1, -2},          // canonical orientation again
      {"L4 = 0, -1, 2", 2, 4, 0, 1, -2},
      {"L4 = L2, P2", 2, 4, 0, 1, -7},       // moved by (1, 5)
      {"L4 = P3, P4", 2, 4, -0.8, 0.6, 0},
      {"L4 = P4, P3", 2, 4, -0.8, 0.6, 0},   // turned to run towards +x
      {"L4 = P4, P4", 2, 4, 0, 0, 0, 23},
      {"L4 = P3, A 45", 2, 4, -s2, s2, 0},
      {"L4 = L1, P5, A 90", 2, 4, -1, 0, 10}, // horizontal turned about a point of it
      {"L4 = P2, A 0, O1", 2, 4, -1, 0, 5},   // through (5, 1) along O1's x axis
      {"L4 = O1, P2, A 0", 2, 4, 0, 0, 0, 10},
      {"L4 = L2, M 3", 2, 4, 0, 1, -5},
      {"L4 = L2, P2, M 0", 2, 4, 0, 1, -5},
      {"L4 = L2, P2, M 1", 2, 4, 0, 1, -2},
      {"L4 = C2, A 0", 2, 4, 0, 1, 5},       // tangent below the centre
      {"L4 = C2, C3", 2, 4, 0, 1, 5},
      {"L4 = -C2, -C3", 2, 4, 0, 1, -5},
  });
}

TEST_F(GpsFunctions, LineTangentFromAPointTouchesTheCircle) {
  for (const char* definition : {"L4 = P5, C2", "L4 = C2, P5"}) {
    ASSERT_TRUE(Run({"P5 = 10, 0", "C2 = 0, 0, 5", definition}));
    EXPECT_TRUE(reports.empty()) << definition;
    const auto l = Element(2, 4);
    EXPECT_NEAR(l[0] * 10 + l[1] * 0 + l[2], 0, 1e-9) << definition;
    EXPECT_NEAR(std::fabs(l[2]), 5, 1e-9) << definition;
  }
  ASSERT_TRUE(Run({"P5 = 10, 0", "L4 = P5, X 1, Y 2, R 3"}));  // order 119
  EXPECT_EQ(LastError(), 10);
}

TEST_F(GpsFunctions, PositivOffKeepsTheGivenOrientation) {
  ASSERT_TRUE(Run({"SYSTEM GPS", "L2 = 0, 1, -2", "POSITIV OFF", "L4 = -L2", "L5 = P[4, 0], P[0, 0]", "POSITIV", "L6 = -L2"}));
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(GpsPositiv, 1);
  EXPECT_EQ(Element(2, 4)[1], -1);
  EXPECT_EQ(Element(2, 4)[2], 2);
  EXPECT_EQ(Element(2, 5)[1], -1);
  EXPECT_EQ(Element(2, 6)[1], 1);
  ASSERT_TRUE(Run({"SYSTEM GPS", "POSITIV OFF", "POSITIV 5"}));  // any other operand: on
  EXPECT_EQ(GpsPositiv, 1);
}

TEST_F(GpsFunctions, CircleVariants) {
  Check({
      {"C1 = L1, P4", 3, 1, 3, 4, 4},
      {"C1 = L1, L3, R 1", 3, 1, 2, 1, 1},
      {"C1 = P4, R -2", 3, 1, 3, 4, 2},
      {"C1 = 5, 5, 2", 3, 1, 5, 5, 2},
      {"C1 = C2, L2", 3, 1, 0, 4, 5},          // mirrored in y = 2
      {"C1 = L1, P6, R 2", 3, 1, std::sqrt(3.0), 2, 2},
      {"C1 = P6, L1, R 2", 3, 1, -std::sqrt(3.0), 2, 2},
      {"C1 = L2, C2", 3, 1, 0, 0, 0, 10},
      {"C1 = P5, C2", 3, 1, 10, 0, 15},
      {"C1 = C2, P5", 3, 1, 10, 0, 15},
      {"C1 = -C2, P5", 3, 1, 10, 0, 5},
      {"C1 = P3, P5, R 13", 3, 1, 5, 12, 13},
      {"C1 = R 13, P3, P5", 3, 1, 0, 0, 0, 10},
      {"C1 = C3, P3, A 90", 3, 1, 0, 8, 5},
      {"C1 = P3, C3, A 90", 3, 1, 0, 8, 5},
      {"C1 = C2, M 3", 3, 1, 0, 0, 8},
      {"C1 = C3, P3, M 0.5", 3, 1, 4, 0, 2.5},
      {"C1 = C2, M 2, A 90", 3, 1, 0, 2, 5},
      {"C1 = L1, C2, R 1", 3, 1, std::sqrt(15.0), 1, 1},  // inside C2, on the line
      {"C1 = P3, C3, R 2", 3, 1, 0, 0, 0, 7},   // inside C3 it cannot pass through P3
      {"C1 = P3, -C3, R 2", 3, 1, 19.0 / 16, std::sqrt(4 - 361.0 / 256), 2},
      {"C1 = -C2, -C3, R 2", 3, 1, 4, std::sqrt(33.0), 2},
      {"C1 = C2, C3, R 2", 3, 1, 0, 0, 0, 7},
      {"C1 = L1, M 2", 3, 1, 0, 0, 0, 13},
      {"C1 = P2", 3, 1, 0, 0, 0, 13},
  });
}

TEST_F(GpsFunctions, CircleTouchingThreeLines) {
  // The triangle (0, 0), (4, 0), (0, 3) counter-clockwise: its incircle; one line reversed
  // moves the centre to the excircle beyond it.
  const std::vector<std::string> lines = {"SYSTEM GPS", "POSITIV OFF", "L1 = P[0, 0], P[4, 0]", "L2 = P[4, 0], P[0, 3]",
                                          "L3 = P[0, 3], P[0, 0]"};
  std::vector<std::string> text = lines;
  text.emplace_back("C1 = L1, L2, L3");
  text.emplace_back("C2 = -L1, L2, L3");
  text.emplace_back("C3 = L1, L[P[0, 5], P[4, 5]], L3");
  ASSERT_TRUE(Run(text));
  const auto in = Element(3, 1);
  EXPECT_NEAR(in[0], 1, 1e-9);
  EXPECT_NEAR(in[1], 1, 1e-9);
  EXPECT_NEAR(in[2], 1, 1e-9);
  const auto ex = Element(3, 2);
  EXPECT_NEAR(ex[0], 3, 1e-9);  // below the side on y = 0
  EXPECT_NEAR(ex[1], -3, 1e-9);
  EXPECT_NEAR(ex[2], 3, 1e-9);
  EXPECT_EQ(LastError(), 10);  // two parallel lines of one orientation
  EXPECT_EQ(Element(3, 3)[2], UndefinedValue);
}

TEST_F(GpsFunctions, CirclesThroughOrTouchingThreeObjects) {
  ASSERT_TRUE(Run({"SYSTEM GPS", "C1 = P[0, 0], P[4, 0], P[0, 3]",
                   // parallel lines facing each other and a point between them
                   "POSITIV OFF", "C2 = L[0, 1, 0], L[0, -1, 4], P[1, 2]", "POSITIV",
                   "C3 = P[0, 0], P[1, 1], P[2, 2]"}));
  const auto right = Element(3, 1);  // the hypotenuse is its diameter
  EXPECT_NEAR(right[0], 2, 1e-9);
  EXPECT_NEAR(right[1], 1.5, 1e-9);
  EXPECT_NEAR(right[2], 2.5, 1e-9);
  const auto between = Element(3, 2);
  EXPECT_NEAR(between[1], 2, 1e-9);
  EXPECT_NEAR(between[2], 2, 1e-9);
  EXPECT_NEAR(std::fabs(between[0] - 1), 2, 1e-9);
  const int collinear = LastError();
  EXPECT_TRUE(collinear == 21 || collinear == 22) << collinear;
  EXPECT_EQ(Element(3, 3)[2], UndefinedValue);
}

TEST_F(GpsFunctions, TangentCirclesTouchEveryObject) {
  // Each result touches its three objects; turning a line round picks another circle.
  struct Touching {
    const char* definition;
  } const cases[] = {
      {"C1 = L[0, 1, 0], P[2, 3], P[5, 1]"},
      {"C1 = -C[0, 0, 2], L[-1, 0, 6], L[0, 1, 0]"},
      {"C1 = C[0, 0, 2], P[5, 0], L[0, 1, 4]"},
      {"C1 = C[0, 0, 2], P[5, 0], P[0, 6]"},
      {"C1 = C[0, 0, 1], C[6, 0, 1], -L[0, 1, -3]"},
      {"C1 = C[0, 0, 1], C[6, 0, 1], P[3, 5]"},
      {"C1 = C[0, 0, 1], C[6, 0, 1], C[3, 6, 1]"},
  };
  for (const Touching& k : cases) {
    SCOPED_TRACE(k.definition);
    reports.clear();
    ASSERT_TRUE(Run({k.definition}));
    ASSERT_TRUE(reports.empty()) << reports.front();
    EXPECT_GT(Element(3, 1)[2], 0);
  }
  // The unit circle touched from outside, x = 5 from its left and y = 0 from either side.
  ASSERT_TRUE(Run({"SYSTEM GPS", "POSITIV OFF", "C1 = -C[0, 0, 1], L[0, 1, 0], L[-1, 0, 5]",
                   "C2 = -C[0, 0, 1], -L[0, 1, 0], L[-1, 0, 5]"}));
  ASSERT_TRUE(reports.empty()) << reports.front();
  const auto a = Element(3, 1), b = Element(3, 2);
  EXPECT_GT(a[1], 0);
  EXPECT_LT(b[1], 0);
  for (const auto& c : {a, b}) {
    EXPECT_NEAR(std::fabs(c[1]), c[2], 1e-6);
    EXPECT_NEAR(5 - c[0], c[2], 1e-6);
    EXPECT_NEAR(std::hypot(c[0], c[1]), c[2] + 1, 1e-6);
  }
}

TEST_F(GpsFunctions, AngWithAContourMAndAnAngleIsItsOwnVariant) {
  Define(12, 1, 1, 5, 0);
  ASSERT_TRUE(Run({"SYSTEM GPS", "P1 = K1, M 2, A 30", "P2 = K1, M 2, ANG 30"}));
  EXPECT_EQ(GpsVariantCode, 2512);
  EXPECT_EQ(FirstError(), 13);
  ASSERT_EQ(reports.size(), 2u);
}

TEST_F(GpsFunctions, FrameFromPointAndAngle) {
  ASSERT_TRUE(Run({"O1 = P[2, 3], A 30", "O2 = P[2, 3]"}));
  const auto o = Element(4, 1);
  EXPECT_EQ(o[0], 2);
  EXPECT_EQ(o[1], 3);
  EXPECT_NEAR(o[2], std::numbers::pi / 6, 1e-15);
  EXPECT_EQ(LastError(), 13);
}

}  // namespace
}  // namespace kv::test
