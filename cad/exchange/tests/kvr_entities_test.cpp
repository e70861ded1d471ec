// The generator's geometric entities: polylines with and without bulges, arcs, solids,
// polyface meshes, splines (against ezdxf's own evaluation), records and the checks of counts
// and indices read from the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "cad/exchange/kvr_file.h"
#include "cad/exchange/tests/dxf_fixtures.h"
#include "cad/exchange/tests/kvr_test_support.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"

namespace kv::cad {
namespace {

using test::DxfText;
using test::Body;
using test::RunGenerator;
using Lines = std::vector<std::string>;


// Each vertex is {x, y, bulge}. A count of -1 writes the true number of vertices; another value
// lets a test declare a number that the vertices do not match.
Lines Lw(const std::vector<std::array<double, 3>>& v, int flags, int count = -1) {
  Lines e = {"0", "LWPOLYLINE", "90", std::to_string(count < 0 ? static_cast<int>(v.size()) : count), "70",
             std::to_string(flags)};
  for (const auto& p : v) {
    e.insert(e.end(), {"10", KvrFormatReal(p[0]), "20", KvrFormatReal(p[1])});
    // A straight segment has bulge 0 and writes no pair 42, so the generator must not carry a
    // bulge over from the vertex before.
    if (p[2] != 0) e.insert(e.end(), {"42", KvrFormatReal(p[2])});
  }
  return e;
}

// Concatenates the entities in the order given. The numbers of points and contours in the expected
// text depend on that order.
Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(KvrEntities, ProgramTextOfTheEntities) {


  struct Case {
    // Some rows fix the numbering and the closing of contours. A single vertex gives no contour
    // but uses up a number, so the next one is K2. A closed polyline names P1 again at its end,
    // unless its last vertex already repeats the first; then P5 closes it.
    const char* name;
    // The extruded arc has its normal along -Z, which mirrors x: the centre 5 becomes -5 and the
    // angles 0 to 90 become 90 to 180, written one full turn higher as A450 and A540. A solid
    // gives its third and fourth corners crosswise, so they are exchanged to keep the outline from
    // crossing itself.
    Lines entities;
    // The radius of a bulge b over a chord c is c(1 + b²) / (4|b|). For c = 10, b = 1 gives 5, b =
    // 0.5 gives 6.25 and b = -3 gives 8.333333. A negative bulge runs clockwise and puts a minus
    // before the circle in the contour.
    Lines body;
  } cases[] = {
      {"closed square", Lw({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1),
       {"P1=X(0),Y(0)", "P2=X(10),Y(0)", "P3=X(10),Y(10)", "P4=X(0),Y(10)", "K1=P1,P2,P3,P4,P1", "OutKont K1"}},
      {"closed square with the first vertex again", Lw({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, 1),
       {"P1=X(0),Y(0)", "P2=X(10),Y(0)", "P3=X(10),Y(10)", "P4=X(0),Y(10)", "P5=X(0),Y(0)", "K1=P1,P2,P3,P4,P5",
        "OutKont K1"}},
      {"one vertex, then a line contour", Join({Lw({{1, 1, 0}}, 0), Lw({{0, 0, 0}, {1, 0, 0}}, 0)}),
       {"P1=X(1),Y(1)", "P2=X(0),Y(0)", "P3=X(1),Y(0)", "K2=P2,P3", "OutKont K2"}},
      {"fewer vertices than the count", Lw({{0, 0, 0}, {5, 0, 0}}, 0, 7),
       {"P1=X(0),Y(0)", "P2=X(5),Y(0)", "K1=P1,P2", "OutKont K1"}},
      {"bulge 1", Lw({{0, 0, 1}, {10, 0, 0}}, 0),
       {"P1=X(0),Y(0)", "P2=X(10),Y(0)", "C1=P1,P2,R(5)", "K1=P1,C1,P2", "OutKont K1"}},
      {"bulge -1", Lw({{0, 0, -1}, {10, 0, 0}}, 0),
       {"P1=X(0),Y(0)", "P2=X(10),Y(0)", "C1=P1,P2,R(5)", "K1=P1,-C1,P2", "OutKont K1"}},
      {"bulge 0.5 then a line", Lw({{0, 0, 0.5}, {10, 0, 0}, {10, 5, 0}}, 0),
       {"P1=X(0),Y(0)", "P2=X(10),Y(0)", "C1=P1,P2,R(6.25)", "P3=X(10),Y(5)", "L1=P2,P3", "K1=P1,C1,P2,L1,P3",
        "OutKont K1"}},
      {"bulge -3: the points swap", Lw({{0, 0, -3}, {10, 0, 0}}, 0),
       {"P1=X(0),Y(0)", "P2=X(10),Y(0)", "C1=P1,P2,R(8.333333)", "K1=P1,-C1,P2", "OutKont K1"}},
      {"extruded arc", {"0", "ARC", "10", "5", "20", "0", "40", "2", "50", "0", "51", "90", "230", "-1"},
       {"P1=X(-5),Y(0)", "Arc P1,2,A450,A540"}},
      {"circle", {"0", "CIRCLE", "10", "5", "20", "6", "40", "2"}, {"P1=X(5),Y(6)", "Crk P1,2"}},
      {"solid of three corners",
       {"0", "SOLID", "10", "0", "20", "0", "11", "4", "21", "0", "12", "0", "22", "3", "13", "0", "23", "3"},
       {"P1=X(0),Y(0)", "P2=X(4),Y(0)", "P3=X(0),Y(3)", "K1=P1,P2,P3,P1", "OutKont K1"}},
      {"solid of four corners",
       {"0", "SOLID", "10", "0", "20", "0", "11", "4", "21", "0", "12", "0", "22", "3", "13", "4", "23", "3"},
       {"P1=X(0),Y(0)", "P2=X(4),Y(0)", "P3=X(4),Y(3)", "P4=X(0),Y(3)", "K1=P1,P2,P3,P4,P1", "OutKont K1"}},
      {"xline", {"0", "XLINE", "10", "1", "20", "2", "11", "0", "21", "1"}, {"P1=X(1),Y(2)", "L1=P1,A90"}},
      {"point", {"0", "POINT", "10", "3", "20", "4", "30", "0"}, {"P1=X(3),Y(4)"}},
      {"polyline with coinciding vertices",
       {"0", "POLYLINE", "70", "0", "0", "VERTEX", "10", "1", "20", "1", "0", "VERTEX", "10", "1", "20", "1", "0",
        "SEQEND", "0", "LINE", "10", "0", "20", "0", "11", "1", "21", "1"},
       {"P1=X(1),Y(1)", "P2=X(0),Y(0)", "P3=X(1),Y(1)", "Cut P2,P3"}},
      {"closed polyline with a bulge",
       {"0", "POLYLINE", "70", "1", "0", "VERTEX", "10", "0", "20", "0", "42", "1", "0", "VERTEX", "10", "10", "20", "0",
        "0", "SEQEND"},
       {"P1=X(0),Y(0)", "P2=X(10),Y(0)", "C1=P1,P2,R(5)", "P3=X(0),Y(0)", "L1=P2,P3", "K1=P1,C1,P2,L1,P3",
        "OutKont K1"}},
      {"hatch", {"0", "HATCH", "10", "0", "20", "0"}, {}},
  };
  for (const Case& c : cases) {
    auto run = RunGenerator(DxfText(c.entities));
    EXPECT_EQ(Body(run.lines), c.body) << c.name;
    // An entity that gives nothing, such as the hatch, or one with fewer vertices than declared is
    // still no failure.
    EXPECT_TRUE(run.reports.empty()) << c.name;
  }
}

TEST(KvrEntities, ContoursOnlyWritesDefinitions) {
  test::TGeneratorSetup setup;
  setup.contoursOnly = true;
  auto run = RunGenerator(DxfText({"0", "LINE", "10", "1", "20", "2", "11", "3", "21", "4",  //
                                   "0", "CIRCLE", "10", "5", "20", "6", "40", "2",           //
                                   "0", "ARC", "10", "0", "20", "0", "40", "2", "50", "0", "51", "90"}),
                          setup);
  // The line becomes a contour of two points, and the circle a definition without Crk. The arc
  // needs its circle and both end points, computed from radius 2 and the angles 0 and 90: (2,0)
  // and (0,2). No Cut, Arc or OutKont may appear.
  EXPECT_EQ(run.lines, (Lines{"P1=X(1),Y(2)", "P2=X(3),Y(4)", "K1=P1,P2", "C1=X(5),Y(6),R(2)", "C2=X(0),Y(0),R(2)",
                              "P3=X(2),Y(0)", "P4=X(0),Y(2)", "K2=P3, C2, P4"}));
}

TEST(KvrEntities, APolyfaceMeshIsItsOutlineWithItsComment) {
  // Two triangles of a unit square: positions 1..4, faces (1,2,3) and (1,3,4), and a face that
  // names a position the file does not hold.
  Lines e = {"0", "POLYLINE", "70", "64"};
  // The flags 192 are 128 + 64 and mark a vertex that holds a position; the faces below carry 128
  // alone.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}})
    e.insert(e.end(), {"0", "VERTEX", "10", std::to_string(x), "20", std::to_string(y), "70", "192"});
  // Groups 71 to 74 number the positions from 1. The fourth repeats the first, which makes the
  // face a triangle.
  e.insert(e.end(), {"0", "VERTEX", "10", "0", "20", "0", "70", "128", "71", "1", "72", "2", "73", "3", "74", "1"});
  e.insert(e.end(), {"0", "VERTEX", "10", "0", "20", "0", "70", "128", "71", "1", "72", "3", "73", "4", "74", "1"});
  // Only four positions exist, so 99 must be caught before it is used as an index. The face is
  // dropped without a report, and the other two still give the outline.
  e.insert(e.end(), {"0", "VERTEX", "10", "0", "20", "0", "70", "128", "71", "1", "72", "99", "73", "4", "74", "1"});
  e.insert(e.end(), {"0", "SEQEND"});
  auto run = RunGenerator(DxfText(e));
  const Lines body = Body(run.lines);
  // Needed before the lines are taken from the end: with fewer than three, size() - 3 would wrap
  // round.
  ASSERT_GE(body.size(), 3u);
  EXPECT_EQ(body[body.size() - 3], "!The polyline is a polyface mesh");
  // Only the start is compared, so the test leaves open at which corner the outline begins and
  // which way it runs.
  EXPECT_EQ(body[body.size() - 2].substr(0, 3), "K1=");
  EXPECT_EQ(body.back(), "OutKont K1");
  EXPECT_TRUE(run.reports.empty());
}

TEST(KvrEntities, SplinesWithCountsThatDoNotAgreeFailWithTheReport) {
  // The declared counts (knots, count) and the numbers of values written (knotValues, points) are
  // separate, so each row can make just one of them disagree.
  auto spline = [](int degree, int knots, int count, int knotValues, int points) {
    Lines e = {"0", "SPLINE", "70", "8", "71", std::to_string(degree), "72", std::to_string(knots), "73",
               std::to_string(count)};
    // Four zeros and then ones: with degree 3 and four points this is a knot vector clamped at
    // both ends.
    for (int i = 0; i < knotValues; ++i) e.insert(e.end(), {"40", std::to_string(i < 4 ? 0 : 1)});
    for (int i = 0; i < points; ++i) e.insert(e.end(), {"10", std::to_string(i), "20", "0", "30", "0"});
    return e;
  };
  struct Case {
    const char* name;
    Lines e;
    // A spline must have count + degree + 1 knots: 4 + 3 + 1 = 8 in the good row. The rows with
    // degree 0 (5 knots) and degree 16 (21 knots) satisfy this, so they fail by their degree
    // alone.
    size_t reports;
  } cases[] = {
      {"good", spline(3, 8, 4, 8, 4), 0},       {"degree 0", spline(0, 5, 4, 5, 4), 1},
      {"degree 16", spline(16, 21, 4, 21, 4), 1}, {"knot count", spline(3, 9, 4, 9, 4), 1},
      {"short of knots", spline(3, 8, 4, 6, 4), 1}, {"short of points", spline(3, 8, 4, 8, 3), 1},
      {"no degree", {"0", "SPLINE", "72", "8", "73", "4"}, 1},
  };
  for (const Case& c : cases) {
    // The line after the spline shows that a failed entity does not stop the import or upset the
    // reading of the next one.
    auto run = RunGenerator(DxfText(Join({c.e, {"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "1"}})));
    EXPECT_EQ(run.reports.size(), c.reports) << c.name;
    EXPECT_EQ(run.lines.back().substr(0, 4), "Cut ") << c.name << ": the next entity imports";
  }
}

TEST(KvrEntities, AShortSplineEmitsItsBreakPointsOnly) {
  // Degree 1 makes the curve the polygon of its control points, and the distinct knots 0, 1 and 2
  // fall on the three of them. Halving could add nothing but points on straight chords.
  Lines e = {"0", "SPLINE", "70", "0", "71", "1", "72", "5", "73", "3"};
  for (const char* k : {"0", "0", "1", "2", "2"}) e.insert(e.end(), {"40", k});
  for (const char* x : {"0", "0.01", "0.02"}) e.insert(e.end(), {"10", x, "20", "0", "30", "0"});
  auto run = RunGenerator(DxfText(e));
  EXPECT_EQ(Body(run.lines), (Lines{"P1=X(0),Y(0)", "P2=X(0.01),Y(0)", "P3=X(0.02),Y(0)", "K1=P1,P2,P3", "OutKont K1"}));
}

TEST(KvrEntities, ASplineFarLargerThanTheToleranceStopsBeingHalved) {
  // One quadratic span with control points up to 1e12 away. At that size the chords stay far
  // outside the tolerance however often they are halved, so a limit has to end the work.
  Lines e = {"0", "SPLINE", "70", "0", "71", "2", "72", "6", "73", "3"};
  for (const char* k : {"0", "0", "0", "1", "1", "1"}) e.insert(e.end(), {"40", k});
  e.insert(e.end(), {"10", "0", "20", "0", "30", "0", "10", "1e12", "20", "0", "30", "0", "10", "1e12", "20", "1e12", "30", "0"});
  auto run = RunGenerator(DxfText(e));
  EXPECT_TRUE(run.reports.empty());
  const auto points = std::count_if(run.lines.begin(), run.lines.end(), [](const std::string& l) { return l[0] == 'P'; });
  EXPECT_GT(points, 1000);
  // Sixteen halvings of a single span give 65536 pieces and so at most 65537 points. The lower
  // bound above shows that the curve was divided at all.
  EXPECT_LE(points, (1 << 16) + 1);
}

// The records: kind, length, attributes and 6-byte reals at their places.
TEST(KvrEntities, RecordsModeWritesLinesCirclesAndArcsByteExact) {
  test::TGeneratorSetup setup;
  setup.programText = false;
  auto run = RunGenerator(
      DxfText({"0", "LINE", "8", "0", "62", "1", "6", "DASHED", "10", "1", "20", "2", "11", "3", "21", "4",  //
               "0", "CIRCLE", "62", "3", "10", "5", "20", "6", "40", "2",                                  //
               "0", "ARC", "10", "0", "20", "0", "40", "2", "50", "0", "51", "90"}),
      setup);
  EXPECT_TRUE(run.lines.empty());
  ASSERT_EQ(run.records.size(), 3u);
  auto real = [](const std::vector<uint8_t>& r, size_t at) {
    Real48 v;
    std::memcpy(&v, r.data() + at, 6);
    return Real48Decode(v);
  };
  const auto& line = run.records[0];
  // Eleven bytes of head and four reals of six bytes: 11 + 24 = 35. The circle has 12 + 18 = 30
  // and the arc 11 + 30 = 41.
  ASSERT_EQ(line.size(), 35u);
  EXPECT_EQ(line[0], 14);
  EXPECT_EQ(line[1] | line[2] << 8, 35);
  EXPECT_EQ(line[5], 1);
  // The colour is translated: 1 in the drawing becomes 12 here, and the circle's 3 becomes 10.
  EXPECT_EQ(line[6], 12);
  EXPECT_EQ(line[10], 3);
  // Both x come before both y: the line from (1,2) to (3,4) is stored as 1, 3, 2, 4.
  EXPECT_EQ((std::vector<double>{real(line, 11), real(line, 17), real(line, 23), real(line, 29)}),
            (std::vector<double>{1, 3, 2, 4}));
  const auto& circle = run.records[1];
  ASSERT_EQ(circle.size(), 30u);
  EXPECT_EQ(circle[0], 15);
  EXPECT_EQ(circle[6], 10);
  EXPECT_EQ(circle[11], 0);
  EXPECT_EQ((std::vector<double>{real(circle, 12), real(circle, 18), real(circle, 24)}), (std::vector<double>{5, 6, 2}));
  const auto& arc = run.records[2];
  ASSERT_EQ(arc.size(), 41u);
  EXPECT_EQ(arc[0], 16);
  // The arc stores its start and end angles first, in radians, then the centre at 23 and 29 and
  // the radius at 35.
  EXPECT_NEAR(real(arc, 11), 0, 1e-12);
  EXPECT_NEAR(real(arc, 17), M_PI / 2, 1e-11);
  EXPECT_DOUBLE_EQ(real(arc, 35), 2);
  EXPECT_EQ(run.recAddr, 7);
  EXPECT_EQ(run.recAddr2, 3) << "the address of the last record goes back to the caller";
}

TEST(KvrEntities, DirectPolylinesBecomeArcAndLineRecords) {
  test::TGeneratorSetup setup;
  setup.programText = false;
  // The polyline is then written as single elements, one record for each segment, and not as a
  // contour.
  setup.directPolylines = true;
  auto run = RunGenerator(DxfText(Lw({{0, 0, 1}, {10, 0, 0}, {10, 5, 0}}, 0)), setup);
  EXPECT_TRUE(run.lines.empty());
  ASSERT_EQ(run.records.size(), 2u);
  // Here the arc is also the first segment, so the order of the segments would give the same
  // result.
  EXPECT_EQ(run.records[0][0], 16) << "arcs first";
  EXPECT_EQ(run.records[1][0], 14);
  Real48 v;
  std::memcpy(&v, run.records[0].data() + 23, 6);
  // Bulge 1 over the chord from (0,0) to (10,0) is a half circle, so its centre is the middle of
  // the chord, (5, 0).
  EXPECT_NEAR(Real48Decode(v), 5, 1e-9) << "the centre of the half circle";
  std::memcpy(&v, run.records[0].data() + 29, 6);
  EXPECT_NEAR(Real48Decode(v), 0, 1e-9);
}

// Distance of (x, y) from the segment a-b.
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  // Position of the foot of the perpendicular, 0 at a and 1 at b. When the ends coincide the
  // division is avoided and t = 0 measures the distance to that point.
  double t = l2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / l2 : 0;
  // Beyond an end the nearest point is the end itself. For (5,4) and the segment from (0,0) to
  // (2,0), t = 2.5 becomes 1 and the distance is hypot(3,4) = 5.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

TEST(KvrEntities, SplinesOfEzdxfFlattenOntoItsCurveWithinTheTolerance) {
  const std::string file = test::EzdxfDrawing("R2000", "splines");
  ASSERT_FALSE(file.empty());
  // ezdxf's points of each spline, densely.
  std::vector<std::vector<std::pair<double, double>>> reference;
  std::istringstream in(test::EzdxfScript("spline " + file + " 4000"));
  for (std::string line; std::getline(in, line);) {
    // Each line "SPLINE" opens a new list, and the x y pairs after it belong to that one. It has
    // to come before the first pair, since back() needs a list.
    if (line == "SPLINE") {
      reference.emplace_back();
      continue;
    }
    double x = 0, y = 0;
    std::istringstream(line) >> x >> y;
    reference.back().emplace_back(x, y);
  }
  ASSERT_EQ(reference.size(), 3u);
  std::ifstream f(file, std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration. The file is opened
  // as binary, so its bytes reach the generator unchanged.
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  for (double tol : {0.05, 0.5}) {
    test::TGeneratorSetup setup;
    setup.approxTol = tol;
    auto run = RunGenerator(bytes, setup);
    EXPECT_TRUE(run.reports.empty());
    // The points of each contour, by their definitions.
    std::map<int, std::pair<double, double>> points;
    std::vector<std::vector<std::pair<double, double>>> contours;
    for (const auto& l : run.lines) {
      int n = 0;
      double x = 0, y = 0;
      // Only a complete point definition yields three values; contour lines and the rest leave the
      // map alone.
      if (std::sscanf(l.c_str(), "P%d=X(%lf),Y(%lf)", &n, &x, &y) == 3) points[n] = {x, y};
      if (l[0] == 'K') {
        contours.emplace_back();
        std::istringstream items(l.substr(l.find('=') + 1));
        // Drops the letter and looks the point up by its number. at() throws for an undefined
        // number, so a point has to be defined before the contour that names it.
        for (std::string item; std::getline(items, item, ',');) contours.back().push_back(points.at(std::stoi(item.substr(1))));
      }
    }
    ASSERT_EQ(contours.size(), 3u);
    // Contours and reference splines are paired by position, which relies on both following the
    // order of the splines in the drawing.
    for (size_t s = 0; s < 3; ++s) {
      SCOPED_TRACE(s);
      const auto& ref = reference[s];
      const auto& pts = contours[s];
      ASSERT_GE(pts.size(), 3u);
      // Every emitted point lies on the curve.
      for (const auto& [x, y] : pts) {
        double best = 1e9;
        for (size_t i = 0; i + 1 < ref.size(); ++i)
          best = std::min(best, SegmentDistance(x, y, ref[i].first, ref[i].second, ref[i + 1].first, ref[i + 1].second));
        // Wider than zero because the coordinates are read back from decimal text and the
        // reference is itself a chain of short chords.
        EXPECT_LT(best, 1e-5);
      }
      // Every point of the curve lies within the tolerance of the chords.
      double worst = 0;
      // The opposite direction is needed as well: a few points exactly on the curve would pass the
      // check above and still cut off its bends. The largest of the smallest distances is the real
      // error of the flattening.
      for (const auto& [x, y] : ref) {
        double best = 1e9;
        for (size_t i = 0; i + 1 < pts.size(); ++i)
          best = std::min(best, SegmentDistance(x, y, pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second));
        worst = std::max(worst, best);
      }
      // The small allowance covers the rounding of the written coordinates; the rest must stay
      // within the tolerance set for this run, 0.05 or 0.5.
      EXPECT_LE(worst, tol + 1e-6);
      EXPECT_NEAR(pts.front().first, ref.front().first, 1e-6);
      EXPECT_NEAR(pts.back().first, ref.back().first, 1e-6);
    }
  }
}

}  // namespace
}  // namespace kv::cad
