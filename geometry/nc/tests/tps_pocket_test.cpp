// POCK: the strokes of a rectangle and their links, an island's two strokes per line, the
// start off the boundary, the plunges, lines that only touch a contour, and the errors, after
// which nothing is written and the pocketing flag is down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_pocket.h"
#include "geometry/nc/tps_state.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

using test::Num;
using test::PolylineRecords;
using test::PutContour;
using test::TpsRun;
using test::Word;
using TCells = std::vector<TOperandCell>;
using TPt = test::TPlanePoint;


using test::operator+;

class TpsPocket : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    Tps().ToolRadius.Set(5);
  }
  void TearDown() override { GpsCloseStore(); }
  // FROM (x, y, 10), then POCK; the error. The points it stored go to Points().
  int Pock(const TCells& operands, double x = 0, double y = 0) {
    run_.Statement(tps::kCodeFrom, {Num(x), Num(y), Num(10)});
    from_ = Tps().Store->Count();
    const int error = run_.StatementCells(tps::kCodePock, operands);
    EXPECT_EQ(Tps().Pocketing, 0) << "the flag is down after the statement";
    return error;
  }
  // The points of the moves POCK wrote (x, y, z), read back from the CL store.
  std::vector<std::vector<double>> Points() const {
    std::vector<std::vector<double>> out;
    for (int32_t i = from_ + 1; i <= Tps().Store->Count(); ++i) {
      uint8_t* r = nullptr;
      const int32_t type = Tps().Store->GetRecord(i, &r);
      // A point: its x, y, z after the type; a circle: its end after centre and radius.
      const int at = type == 5005 ? 4 : type == 15000 ? 36 : -1;
      if (at < 0) continue;
      double xyz[3];
      std::memcpy(xyz, r + at, sizeof xyz);
      out.push_back({xyz[0], xyz[1], xyz[2]});
    }
    return out;
  }
  static TCells Rect(double x0, double y0, double x1, double y1, bool clockwise = false) {
    std::vector<TPt> p{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    if (clockwise) p = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    return PutContour(PolylineRecords(p));
  }
  TpsRun run_;
  int32_t from_ = 0;
};

void ExpectPath(const std::vector<std::vector<double>>& got, const std::vector<TPt>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i][0], want[i].X, 1e-6) << what << " point " << i;
    EXPECT_NEAR(got[i][1], want[i].Y, 1e-6) << what << " point " << i;
  }
}

TEST_F(TpsPocket, ARectangleIsSweptTenApartAndLinkedAlongItsShortSides) {
  // The lines along the path's long sides only touch it; the last stroke made comes first.
  ASSERT_EQ(Pock(Rect(0, 0, 100, 50)), 0);
  ExpectPath(Points(), {{5, 35}, {95, 35}, {95, 25}, {5, 25}, {5, 15}, {95, 15}}, "rectangle");
  // Clockwise, RGT puts the path inside again.
  ASSERT_EQ(Pock(Rect(0, 0, 100, 50, true) + TCells{Word(tps::kWordRgt)}), 0);
  ExpectPath(Points(), {{5, 35}, {95, 35}, {95, 25}, {5, 25}, {5, 15}, {95, 15}}, "clockwise, RGT");
  // The tool path stays in the element file.
  EXPECT_GT(GpsHighWater, 12);
}

TEST_F(TpsPocket, AnIslandGivesTwoStrokesPerLineThroughIt) {
  const TCells boundary = Rect(0, 0, 100, 50);
  // Clockwise, so that its path lies outside it.
  const TCells island = Rect(40, 18, 60, 32, true);
  ASSERT_EQ(Pock(boundary + island), 0);
  const std::vector<std::vector<double>> p = Points();
  // Every line y = 15, 25, 35 is cut on both sides of the island's path (x 35 .. 65 with its
  // rounded corners), never across it.
  int across = 0, strokes = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const double y = p[i][1];
    const bool onLine = std::abs(y - 15) < 1e-9 || std::abs(y - 25) < 1e-9 || std::abs(y - 35) < 1e-9;
    if (!onLine || std::abs(y - p[i + 1][1]) > 1e-9 || std::abs(p[i][0] - p[i + 1][0]) < 1e-9) continue;
    const double lo = std::min(p[i][0], p[i + 1][0]), hi = std::max(p[i][0], p[i + 1][0]);
    ++strokes;
    if (lo < 50 && hi > 50) ++across;
  }
  EXPECT_EQ(strokes, 6);
  EXPECT_EQ(across, 0);
}

TEST_F(TpsPocket, AStartOffTheBoundaryLeadsToItsNearestPoint) {
  ASSERT_EQ(Pock(Rect(0, 0, 100, 50) + TCells{Word(tps::kPoint), Num(-20), Num(25), Num(0), Word(tps::kA, 90),
                                              Word(tps::kStep, 30)}),
            0);
  // Over to P, onto the boundary path at (5, 25), down its left side to the stroke at x = 35,
  // up it, over to x = 65 and down.
  ExpectPath(Points(), {{-20, 25}, {5, 25}, {5, 5}, {35, 5}, {35, 45}, {65, 45}, {65, 5}}, "from outside");
}

TEST_F(TpsPocket, TwoDepthsAndTwoFeeds) {
  ASSERT_EQ(Pock(Rect(0, 0, 100, 50) + TCells{Word(tps::kZ, 4), Word(tps::kZ, -2), Word(tps::kWordFr, 300), Word(tps::kWordFr, 80)}), 0);
  const std::vector<std::vector<double>> p = Points();
  ASSERT_GE(p.size(), 4u);
  EXPECT_EQ(p[0], (std::vector<double>{5, 35, 10})) << "over at the height";
  EXPECT_EQ(p[1], (std::vector<double>{5, 35, 6})) << "first plunge";
  EXPECT_EQ(p[2], (std::vector<double>{5, 35, 4})) << "second plunge";
  EXPECT_EQ(p[3][2], 4) << "cut at the depth";
  EXPECT_DOUBLE_EQ(Tps().Feed.Get(), 80) << "the second feed cuts";
}

TEST_F(TpsPocket, LinesThroughAVertexThatOnlyTouchesAreNotUsed) {
  // A diamond: its path's bottom and top vertices lie on lines of the sweep.
  const TCells diamond = PutContour(PolylineRecords({{50, 0}, {100, 50}, {50, 100}, {0, 50}, {50, 0}}));
  ASSERT_EQ(Pock(diamond + TCells{Word(tps::kPoint), Num(50), Num(50), Num(0), Word(tps::kStep, 20)}), 0);
  const std::vector<std::vector<double>> p = Points();
  ASSERT_FALSE(p.empty());
  for (const std::vector<double>& q : p) {
    EXPECT_GT(q[1], 50 - 50 + 5 * std::sqrt(2.0) - 1e-6);
    EXPECT_LT(q[1], 100 - 5 * std::sqrt(2.0) + 1e-6);
  }
}

TEST_F(TpsPocket, ErrorsWriteNothing) {
  const TCells r = Rect(0, 0, 100, 50);
  TCells many;
  for (int i = 0; i < 65; ++i) many = many + r;
  // Two squares joined by a channel narrower than the tool: the path comes apart.
  const TCells dumbbell = PutContour(PolylineRecords(
      {{0, 0}, {30, 0}, {30, 13}, {60, 13}, {60, 0}, {90, 0}, {90, 30}, {60, 30}, {60, 17}, {30, 17}, {30, 30}, {0, 30}, {0, 0}}));
  struct Case {
    const char* what;
    TCells operands;
    int error;
  } cases[] = {
      {"no contour", {Word(tps::kZ, 5)}, err::tps::NoContour},
      {"step 0", r + TCells{Word(tps::kStep, 0)}, err::tps::StepNotPositive},
      {"OVT the tool radius", r + TCells{Word(tps::kWordOvt, 5)}, err::tps::StepNotPositive},
      {"an island across the boundary", r + Rect(90, 20, 120, 30, true), err::tps::ContoursIntersect},
      {"an open contour", PutContour(PolylineRecords({{0, 0}, {10, 0}, {10, 10}})), err::tps::ContourNotClosed},
      {"a third Z", r + TCells{Word(tps::kZ, 1), Word(tps::kZ, 2), Word(tps::kZ, 3)}, err::tps::ThirdZ},
      {"a third FR", r + TCells{Word(tps::kWordFr, 1), Word(tps::kWordFr, 2), Word(tps::kWordFr, 3)}, err::tps::ThirdFeed},
      {"a word POCK does not take", r + TCells{Word(tps::kStep + 1, 1)}, err::tps::BadOperand},
      {"65 contours", many, err::tps::TooManyContours},
      {"the path comes apart", dumbbell, err::tps::OffsetApart},
      {"a step of 2000 strokes", r + TCells{Word(tps::kStep, 0.02)}, err::tps::TooManyPoints},
      {"an island outside", r + Rect(200, 20, 220, 30, true), err::tps::StrokeOffContour},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pock(c.operands), c.error) << c.what;
    EXPECT_TRUE(Points().empty()) << c.what;
  }
}

}  // namespace
}  // namespace kv
