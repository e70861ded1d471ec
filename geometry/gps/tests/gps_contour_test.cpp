// The contour statement K: the records each form writes, checked as text (kind, start point,
// then A, B, C of a line or the centre and signed radius of an arc), and the contour queries.
#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/gps/tests/gps_fixture.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

// Q the rectangle (0,0), (6,0), (6,4), (0,4) counter-clockwise; S the polyline (0,0), (6,0),
// (6,4); T the polyline (6,4), (6,7), (2,7).
const std::vector<std::string> kShapes = {
    "SYSTEM GPS",
    "K1 = P[0, 0], P[6, 0], P[6, 4], P[0, 4], P[0, 0]",
    "K2 = P[0, 0], P[6, 0], P[6, 4]",
    "K3 = P[6, 4], P[6, 7], P[2, 7]",
};

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Describe(const TGpsElement& e) {
  std::string s = std::to_string(e.Kind) + " (" + Num(e.X) + "," + Num(e.Y) + ")";
  const int kind = std::abs(e.Kind);
  if (kind == 2) s += " " + Num(e.P1) + "," + Num(e.P2) + "," + Num(e.P3);
  if (kind == 3) s += " (" + Num(e.P1) + "," + Num(e.P2) + ") " + Num(e.P3);
  return s;
}

class GpsContour : public GpsProgram {
 protected:
  void TearDown() override {
    GpsProgram::TearDown();
    GpsCloseStore();
  }
  // The records of contour variable n.
  std::vector<std::string> Records(int n) {
    const auto k = Element(12, n);
    std::vector<std::string> r;
    for (int i = static_cast<int>(k[0]); i <= static_cast<int>(k[1]); ++i) {
      TGpsElement e{};
      GetKontEL(&e, i);
      r.push_back(Describe(e));
    }
    return r;
  }
  // Runs the shapes and the lines; the records of K9.
  std::vector<std::string> Make(std::vector<std::string> lines) {
    Restart();
    std::vector<std::string> text = kShapes;
    text.insert(text.end(), lines.begin(), lines.end());
    EXPECT_TRUE(Run(text));
    EXPECT_TRUE(reports.empty()) << reports.front();
    return Records(9);
  }
  double Number(const std::string& query) {
    Restart();
    std::vector<std::string> text = kShapes;
    text.push_back("QQ = " + query);
    EXPECT_TRUE(Run(text));
    EXPECT_TRUE(reports.empty()) << query << ": " << reports.front();
    return QelGetNumber(1601);
  }
};

using Lines = std::vector<std::string>;

TEST_F(GpsContour, RecordsOfEachForm) {
  struct Case {
    const char* statement;
    Lines records;
  } const cases[] = {
      {"K9 = K1", {"2 (0,0) 0,1,0", "2 (6,0) -1,0,6", "2 (6,4) 0,-1,4", "2 (0,4) 1,0,0", "1 (0,0)"}},
      {"K9 = -K1", {"-2 (0,0) -1,0,0", "-2 (0,4) 0,1,-4", "-2 (6,4) 1,0,-6", "-2 (6,0) 0,-1,0", "1 (0,0)"}},
      {"K9 = P[0, 0], L[0, 1, 0], R 1, L[-1, 0, 8], P[8, 5]",
       {"2 (0,0) 0,1,0", "3 (7,0) (7,1) 1", "2 (8,1) -1,0,8", "1 (8,5)"}},
      {"K9 = K1, N 2, R 1",
       {"2 (0,0) 0,1,0", "3 (5,0) (5,1) 1", "2 (6,1) -1,0,6", "2 (6,4) 0,-1,4", "2 (0,4) 1,0,0", "1 (0,0)"}},
      {"K9 = K2, N 2", {"2 (0,0) 0,1,0", "2 (6,0) -1,0,6", "2 (6,4) 0,1,-4", "2 (12,4) -1,0,12", "1 (12,8)"}},
      {"K9 = K2, N 0", {}},
      {"K9 = K1, N 2, N 4", {"2 (6,0) -1,0,6", "2 (6,4) 0,-1,4", "2 (0,4) 1,0,0", "1 (0,0)"}},
      {"K9 = K2, L[-1, 0, 3]", {"2 (0,4) 1,0,0", "2 (0,0) 0,1,0", "1 (6,0)"}},
      {"K9 = K2, K3", {"2 (0,0) 0,1,0", "2 (6,0) -1,0,6", "2 (6,7) 0,-1,7", "1 (2,7)"}},
      {"K9 = L[0, 1, 0], P[0, 0], P[10, 10]", {"3 (0,0) (0,10) 10", "1 (10,10)"}},
      {"K9 = M 0.01, L[0, 1, 0], P[0, 0], P[10, 0], L[0, 1, 0]", {"2 (0,0) 0,1,0", "1 (10,0)"}},
      {"K9 = K2, P[1, 2]", {"2 (1,2) 0,1,-2", "2 (7,2) -1,0,7", "1 (7,6)"}},
      {"K9 = K2, P[0, 0], A 90", {"2 (0,0) -1,0,0", "2 (0,6) 0,-1,6", "1 (-4,6)"}},
      {"K9 = K2, P[0, 0], P[1, 1], A 90", {"2 (1,1) -1,0,1", "2 (1,7) 0,-1,7", "1 (-3,7)"}},
      {"K9 = K2, M 2, P[0, 0]", {"2 (0,0) 0,1,0", "2 (12,0) -1,0,12", "1 (12,8)"}},
      {"K9 = K2, A 90, M 3", {"2 (0,3) 0,1,-3", "2 (6,3) -1,0,6", "1 (6,7)"}},
      {"K9 = P[0, 0], P[3, 0], P[6, 0], P[6, 4]", {"2 (0,0) 0,1,0", "2 (6,0) -1,0,6", "1 (6,4)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(Make({c.statement}), c.records);
  }
}

TEST_F(GpsContour, ChainsCornersAndJoints) {
  struct Case {
    std::vector<std::string> statements;
    Lines records;
  } const cases[] = {
      {{"K9 = P[0, 0], L[0, 1, 0], C[10, 5, 5], L[-1, 0, 15], P[15, 10]"},
       {"2 (0,0) 0,1,0", "3 (10,0) (10,5) 5", "2 (15,5) -1,0,15", "1 (15,10)"}},
      // N takes the second crossing for the next element only.
      {{"K9 = P[0, 0], L[0, 1, 0], C[10, 0, 5], P[10, 5]"}, {"2 (0,0) 0,1,0", "3 (5,0) (10,0) 5", "1 (10,5)"}},
      {{"K9 = P[0, 0], L[0, 1, 0], N 1, C[10, 0, 5], P[10, 5]"}, {"2 (0,0) 0,1,0", "3 (15,0) (10,0) 5", "1 (10,5)"}},
      // Joined with a fillet: a left turn, and a right turn found with the other sign.
      {{"K4 = P[6, 4], P[2, 4]", "K9 = K2, R 1, K4"},
       {"2 (0,0) 0,1,0", "2 (6,0) -1,0,6", "3 (6,3) (5,3) 1", "2 (5,4) 0,-1,4", "1 (2,4)"}},
      {{"K4 = P[6, 4], P[10, 4]", "K9 = K2, R 1, K4"},
       {"2 (0,0) 0,1,0", "2 (6,0) -1,0,6", "-3 (6,3) (7,3) -1", "2 (7,4) 0,1,-4", "1 (10,4)"}},
      // Two arcs meet at the crossing of their circles that comes first along the first one.
      {{"K4 = L[-1, 0, 5], P[5, 0], P[0, 5]", "K5 = L[0, 1, -3], P[0, 3], P[5, 8]", "K9 = K4, K5"},
       {"3 (5,0) (0,0) 5", "3 (3,4) (0,8) 5", "1 (5,8)"}},
      // R 0: an arc of radius 2e-5 that starts and ends at the corner.
      {{"K9 = K1, N 2, R 0"},
       {"2 (0,0) 0,1,0", "3 (6,0) (6,0) 0", "2 (6,0) -1,0,6", "2 (6,4) 0,-1,4", "2 (0,4) 1,0,0", "1 (0,0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements.back());
    EXPECT_EQ(Make(c.statements), c.records);
  }
}

TEST_F(GpsContour, CopyOfAContourIsItsOwnRangeAndEmptyPatternsAreEmpty) {
  Make({"K9 = K1", "K8 = K2, N 0"});
  EXPECT_EQ(Element(12, 9)[0], Element(12, 1)[0]);
  EXPECT_EQ(Element(12, 9)[1], Element(12, 1)[1]);
  const auto empty = Element(12, 8);
  EXPECT_EQ(empty[1], empty[0] - 1);
}

TEST_F(GpsContour, ReversingTwiceGivesTheSameRecordsAndAMirroredArcKeepsItsDirection) {
  Make({"K4 = L[0, 1, 0], P[0, 0], P[10, 10], P[20, 0]", "K5 = -K4", "K9 = -K5"});
  EXPECT_EQ(Records(9), Records(4));
  Make({"K4 = L[0, 1, 0], P[0, 0], P[10, 10]", "K9 = K4, L[-1, 0, 0]"});
  EXPECT_EQ(Records(9), (Lines{"3 (-10,10) (0,10) 10", "1 (0,0)"}));
}

TEST_F(GpsContour, CircularPatternClosesExactlyOnItsStart) {
  Make({"K4 = L[0, 1, 0], P[0, 0], P[10, 10]", "K9 = K4, N 4, P[0, 10]", "QQ = M[K9]"});
  const auto k = Element(12, 9);
  TGpsElement first{}, last{};
  GetKontEL(&first, static_cast<int>(k[0]));
  GetKontEL(&last, static_cast<int>(k[1]));
  EXPECT_EQ(std::bit_cast<uint64_t>(double{last.X}), std::bit_cast<uint64_t>(double{first.X}));
  EXPECT_EQ(std::bit_cast<uint64_t>(double{last.Y}), std::bit_cast<uint64_t>(double{first.Y}));
  // The four quarters of one circle merge into one arc: a whole turn.
  EXPECT_EQ(Records(9), (Lines{"3 (0,0) (0,10) 10", "1 (0,0)"}));
  EXPECT_NEAR(QelGetNumber(1601), 20 * std::numbers::pi, 1e-6);
}

TEST_F(GpsContour, ChainsOfSegmentVariables) {
  const TTwoPointElement a{{0, 0, 5, 0}, 0}, b{{5, 0, 5, 5}, 0}, c{{0, 0, 0, 5}, 0};
  struct Case {
    const char* statement;
    Lines records;
  } const cases[] = {
      {"K9 = GCUT 1, GCUT 2", {"2 (0,0) 0,1,0", "2 (5,0) -1,0,5", "1 (5,5)"}},
      // The first segment is turned round to meet the second.
      {"K9 = GCUT 1, GCUT 3", {"2 (5,0) 0,-1,0", "2 (0,0) -1,0,0", "1 (0,5)"}},
      {"K9 = P[0, 0], L[0, 1, 0], GCUT 2", {"2 (0,0) 0,1,0", "2 (5,0) -1,0,5", "1 (5,5)"}},
      // Met at its point 2, the segment is travelled from there.
      {"K9 = P[0, 5], L[0, 1, -5], GCUT 2", {"2 (0,5) 0,1,-5", "-2 (5,5) 1,0,-5", "1 (5,0)"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.statement);
    Restart();
    QelPutTwoPointElement(1, a);
    QelPutTwoPointElement(2, b);
    QelPutTwoPointElement(3, c);
    std::vector<std::string> text = kShapes;
    text.push_back(k.statement);
    ASSERT_TRUE(Run(text));
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_EQ(Records(9), k.records);
  }
}

TEST_F(GpsContour, Errors) {
  struct Case {
    const char* statement;
    int error;
  } const cases[] = {
      {"P9 = N 0, K1", 29},
      {"P9 = N 6, K1", 29},
      {"L9 = N 5, K1", 29},
      {"C9 = N 1, K1", 27},
      {"K9 = X 5", 13},
      {"K9 = K1, N 1, R 1", 24},
      {"K9 = P[0, 0], P[1, 0], P[1, 0], P[2, 2]", 23},
      {"K9 = P[0, 0], R 1, L[0, 1, 0], P[3, 0]", 15},
      {"K9 = P[0, 0], L[0, 1, 0], GARC 1", 17},
      {"K9 = GCUT 7, L[0, 1, 0]", 1},
      // A tolerance that no step count meets: refused before anything is written.
      {"K9 = M 0, P[0, 0], P[5, 0], P[5, 0]", 13},
      {"K9 = M 0.000000000001, P[0, 0], P[5, 0], P[100, 0]", 13},  // samples beyond the bus
      {"K9 = M 0, L[0, 1, 0], P[0, 0], P[10, 0], L[0, 1, 0]", 13},
      {"K9 = M 0.000000000001, L[0, 1, 0], P[0, 0], P[10, 10], L[-1, 0, 10]", 13},
      {"K9 = K1, M 2, A 30, ANG 20", 13},
  };
  for (const Case& k : cases) {
    Restart();
    std::vector<std::string> text = kShapes;
    text.push_back(k.statement);
    ASSERT_TRUE(Run(text)) << k.statement;
    EXPECT_EQ(FirstError(), k.error) << k.statement;
    if (k.error == 13) {
      EXPECT_EQ(GetGpsPosition(), 11) << k.statement;  // only the shapes' records
    }
  }
  // A polyline stops at a repeated point: the line before it stays written.
  Restart();
  std::vector<std::string> text = kShapes;
  text.push_back("K9 = P[0, 0], P[1, 0], P[1, 0], P[2, 2]");
  ASSERT_TRUE(Run(text));
  TGpsElement e{};
  GetKontEL(&e, GpsHighWater - 1);
  EXPECT_EQ(Describe(e), "2 (0,0) 0,1,0");
}

TEST_F(GpsContour, QueriesOfContours) {
  EXPECT_EQ(Number("N[K1]"), 4);
  EXPECT_EQ(Number("N[K1, N 2]"), 2);
  EXPECT_EQ(Number("M[K1]"), 20);
  EXPECT_EQ(Number("X[P[N 3, K1]]"), 6);
  EXPECT_EQ(Number("Y[P[N 5, K1]]"), 0);  // one past the elements: the end point
  EXPECT_EQ(Number("A[L[N 2, K1]]"), 90);
  EXPECT_NEAR(Number("M[K[K1, N 2, R 1]]"), 18 + std::numbers::pi / 2, 1e-6);
  EXPECT_NEAR(Number("R[C[N 2, K[K1, N 2, R 1]]]"), 1, 1e-12);
}

TEST_F(GpsContour, SpiralsTurnByTheSignOfMAndFinerToleranceTakesMoreSamples) {
  // The turn of a contour's arcs; an arc that ends where it starts is a whole turn.
  auto sweep = [&](const std::string& statement, int& records) {
    Make({statement});
    const auto k = Element(12, 9);
    records = static_cast<int>(k[1] - k[0]);
    double total = 0;
    for (int i = static_cast<int>(k[0]); i < static_cast<int>(k[1]); ++i) {
      TGpsElement e{}, f{};
      GetKontEL(&e, i);
      GetKontEL(&f, i + 1);
      if (std::abs(e.Kind) != 3) continue;
      double a = std::atan2(f.Y - e.P2, f.X - e.P1) - std::atan2(e.Y - e.P2, e.X - e.P1);
      if (e.Kind > 0 && a <= 1e-9) a += 2 * std::numbers::pi;
      if (e.Kind < 0 && a >= -1e-9) a -= 2 * std::numbers::pi;
      total += a;
    }
    return total;
  };
  int fine = 0, coarse = 0, n = 0;
  EXPECT_NEAR(sweep("K9 = M 0.1, P[0, 0], P[5, 0], P[5, 0]", n), 2 * std::numbers::pi, 1e-3);
  EXPECT_NEAR(sweep("K9 = M -0.1, P[0, 0], P[5, 0], P[5, 0]", n), -2 * std::numbers::pi, 1e-3);
  // Growing from 5 to 10 the tangent turns a little more than the radius does.
  EXPECT_GT(sweep("K9 = M 0.001, P[0, 0], P[5, 0], P[10, 0]", fine), 2 * std::numbers::pi);
  EXPECT_GT(sweep("K9 = M 0.1, P[0, 0], P[5, 0], P[10, 0]", coarse), 2 * std::numbers::pi);
  EXPECT_GT(fine, coarse);
  // A growing spiral ends at its end point.
  Make({"K9 = M 0.01, P[0, 0], P[5, 0], P[0, 10]"});
  const auto k = Element(12, 9);
  TGpsElement end{};
  GetKontEL(&end, static_cast<int>(k[1]));
  EXPECT_NEAR(end.X, 0, 1e-9);
  EXPECT_NEAR(end.Y, 10, 1e-9);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(GpsContour, ACircularPatternOfOneChordMakesEveryCopy) {
  // Near the axes neighbouring chords are made axis parallel and lie within the tolerance of
  // each other: still one element a copy, and the inward offset a regular polygon again (the
  // offset moves by M less its 0.00012).
  constexpr double r = 100, d = 5;
  for (const int n : {1000, 20000, 100000}) {
    SCOPED_TRACE(n);
    const double a = 2 * std::numbers::pi / n;
    char chord[96];
    std::snprintf(chord, sizeof chord, "K4 = P[%g, 0], P[%.17g, %.17g]", r, r * std::cos(a), r * std::sin(a));
    Make({chord, "K9 = K4, N " + std::to_string(n) + ", P[0, 0]", "K8 = K9, M " + std::to_string(d),
          "QQ = M[K8]"});
    const auto k = Element(12, 9), offset = Element(12, 8);
    EXPECT_EQ(static_cast<int>(k[1] - k[0]), n) << "one record a copy and the end record";
    EXPECT_EQ(static_cast<int>(offset[1] - offset[0]), n);
    const double apothem = r * std::cos(std::numbers::pi / n) - (d - 0.00012);
    EXPECT_NEAR(QelGetNumber(1601), 2 * n * apothem * std::tan(std::numbers::pi / n), 1e-6);
  }
}

}  // namespace
}  // namespace kv::test
