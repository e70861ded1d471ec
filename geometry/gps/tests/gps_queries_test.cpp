// The queries X, Y, A, M, R, D and N in number expressions, and as operands of the element
// functions, where they count as the kind of value they name.
#include <cmath>
#include <string>
#include <vector>

#include "geometry/gps/tests/gps_fixture.h"

namespace kv::test {
namespace {

const std::vector<std::string> kQueriesSetUp = {
    "P1 = 3, 4",     "P2 = 6, 8",       "P3 = -1, -1",  "L1 = 0, 1, 0",  "L2 = -1, 0, 1",
    "L3 = 1, 0, -1",  // x = 1, turned upwards: the same line as L2
    "C1 = 0, 0, 5",  "C2 = 8, 0, 5",    "C3 = 1, 0, 1", "O1 = P1, A 30",
};

class GpsQueries : public GpsProgram {
 protected:
  // Runs "QQ = <query>" after the set-up; the value, or nan after a run-time error.
  double Query(const std::string& query, int* error = nullptr) {
    Restart();
    std::vector<std::string> text = kQueriesSetUp;
    text.push_back("QQ = " + query);
    text.emplace_back("PP = 1");
    EXPECT_TRUE(Run(text)) << query;
    if (error) *error = FirstError();
    if (!reports.empty()) return std::nan("");
    return QelGetNumber(1601);
  }
};

TEST_F(GpsQueries, ValuesInNumberExpressions) {
  struct Case {
    const char* query;
    double value;
  } const cases[] = {
      {"X[P1]", 3},
      {"Y[P1]", 4},
      {"X[C2]", 8},
      {"Y[O1]", 4},
      {"X[P1, P2]", 3},
      {"Y[P2, P1]", -4},
      {"X[P1, C2]", 5},
      {"X[C1, C2]", 8},
      {"A[L1]", 0},
      {"A[L2]", 90},        // x = 1 upwards
      {"A[-L2]", 270},      // and downwards
      {"A[L1, L2]", 90},
      {"A[L2, L1]", -90},
      {"A[L2, -L2]", 180},  // parallel, opposite orientation
      {"A[P3]", 225},       // beyond 180, not -135
      {"A[P1, P2]", 53.13010235415598},
      {"A[P1, P1]", 0},
      {"A[O1]", 30},
      {"M[P1, P2]", 5},
      {"M[L1, P1]", 4},
      {"M[L2, -L3]", 0},
      {"M[L1, L[0, 1, -7]]", 7},
      {"M[C1, L[0, 1, -7]]", 2},
      {"M[C1, L1]", -5},    // the line cuts the circle
      {"M[C1, P2]", 5},
      {"M[C1, C2]", 0},     // crossing
      {"M[C1, C[20, 0, 5]]", 10},
      {"M[C1, C3]", 3},     // one inside the other
      {"M[C1, C[0, 0, 2]]", 1e37},
      {"R[C2]", 5},
      {"D[C2]", 10},
      {"N[L1, C1]", 2},
      {"N[L[0, 1, -5], C1]", 1},
      {"N[L[0, 1, -6], C1]", 0},
      {"N[C1, C2]", 2},
      {"N[C1, C[10, 0, 5]]", 1},
      {"N[C1, C[20, 0, 5]]", 0},
      {"2 * X[P2] + 1", 13},
  };
  for (const Case& k : cases) {
    int error = 0;
    const double v = Query(k.query, &error);
    EXPECT_NEAR(v, k.value, 1e-9) << k.query << " error " << error;
  }
}

TEST_F(GpsQueries, QueriesThatAreNotAccepted) {
  struct Case {
    const char* query;
    int error;
  } const cases[] = {
      {"X[L1]", 13},
      {"M[L1, L2]", 14},  // not parallel
      {"A[P9]", 1},
      {"N[P1, P2]", 13},
  };
  for (const Case& k : cases) {
    int error = 0;
    Query(k.query, &error);
    EXPECT_EQ(error, k.error) << k.query;
  }
}

TEST_F(GpsQueries, InsideAnElementFunctionAResultCountsAsItsKind) {
  // X of one point and Y of another make a point; R of a circle beside a point makes a
  // circle about that point; assigned to variables the same queries are plain numbers.
  ASSERT_TRUE(Run({"P1 = 3, 4", "P2 = 6, 8", "C1 = 0, 0, 5", "P3 = X[P1], Y[P2]", "C2 = P2, R[C1]",
                   "XX = X[P1]", "YY = Y[P2]", "P4 = XX, YY", "C3 = P1, D[C[0, 0, 2]]"}));
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(Element(1, 3)[0], 3);
  EXPECT_EQ(Element(1, 3)[1], 8);
  EXPECT_EQ(Element(3, 2), (std::array<double, 3>{6, 8, 5}));
  EXPECT_EQ(Element(1, 4)[0], 3);
  EXPECT_EQ(Element(1, 4)[1], 8);
  EXPECT_EQ(Element(3, 3)[2], 2);  // D gives the diameter, read back as a diameter
  EXPECT_EQ(GpsVariantCode, 759);
}

TEST_F(GpsQueries, PrintedQueries) {
  ASSERT_TRUE(Run({"P1 = 3, 4", "P2 = 6, 8", "PRINT X[P1], \" \", M[P1, P2]"}));
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(HeadlessConsole().Output, "3 5\n");
}

}  // namespace
}  // namespace kv::test
