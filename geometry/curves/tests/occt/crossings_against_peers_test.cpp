// The polyline intersector's crossing points against OCCT's curve-curve intersection of the
// same vertices as degree-1 B-splines, and against GEOS (through Debian's python3-shapely).
#include <gtest/gtest.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "geometry/curves/icurve_intersector.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/tests/occt/occt_polyline.h"

namespace kv {
namespace {

using Points = std::vector<TKTPointD2>;

std::unique_ptr<TKTIntCurve> Curve(const Points& points) {
  auto c = std::make_unique<TKTIntCurve>(2);
  for (size_t i = 0; i < points.size(); ++i) c->SetVertex(static_cast<int32_t>(i), {points[i].x, points[i].y, 0});
  return c;
}

Points Ours(const Points& a, const Points& b) {
  auto ca = Curve(a), cb = Curve(b);
  TKTICurveIntersector x;
  x.IntersectCurves(ca.get(), cb.get());
  Points out;
  for (int32_t i = 1; i <= x.Count(); ++i) out.push_back({x.Item(i)->x, x.Item(i)->y});
  return out;
}

Points Occt(const Points& a, const Points& b) {
  auto ca = Curve(a), cb = Curve(b);
  Geom2dAPI_InterCurveCurve x(test::OcctPolyline(*ca), test::OcctPolyline(*cb), 1e-9);
  Points out;
  for (int i = 1; i <= x.NbPoints(); ++i) out.push_back({x.Point(i).X(), x.Point(i).Y()});
  return out;
}

// The vertices go as singles, as the curves store them.
Points Geos(const Points& a, const Points& b) {
  // The process id keeps test processes running at the same time off each other's file; calls
  // within one process reuse the name one after another.
  const std::string input = "/tmp/kv-polyline-geos-" + std::to_string(getpid()) + ".txt";
  {
    // The inner block closes the stream, so the text is flushed to disk before Python opens the
    // file.
    std::ofstream file(input);
    file.precision(17);
    for (const Points* line : {&a, &b}) {
      // Near 100 neighbouring singles lie about 7.6e-6 apart, so unrounded doubles could differ
      // from the stored vertices by more than the 1e-6 the comparison allows. With 17 digits the
      // value then reads back exactly.
      for (const TKTPointD2& p : *line) file << static_cast<double>(static_cast<float>(p.x)) << ' ' << static_cast<double>(static_cast<float>(p.y)) << ' ';
      file << '\n';
    }
  }
  // Each input line holds one polyline as alternating x and y. A lone result has no geoms and is
  // wrapped in a list; a part that is not a point, such as a shared stretch, has no x and ends the
  // script with an error. The script keeps to single quotes because the shell command wraps it in
  // double ones.
  const std::string script =
      "import sys\n"
      "from shapely.geometry import LineString\n"
      "rows = [list(map(float, l.split())) for l in open(sys.argv[1])]\n"
      "a, b = [LineString(list(zip(r[0::2], r[1::2]))) for r in rows]\n"
      "x = a.intersection(b)\n"
      "for p in getattr(x, 'geoms', [x]):\n"
      "    if not p.is_empty: print(repr(p.x), repr(p.y))\n";
  const std::string command = "/usr/bin/python3 -c \"" + script + "\" " + input;
  Points out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    TKTPointD2 p;
    if (in >> p.x >> p.y) out.push_back(p);
  }
  // A script that fails, for example on a missing module, shows up here instead of passing for a
  // pair without crossings.
  EXPECT_EQ(pclose(pipe), 0);
  std::remove(input.c_str());
  return out;
}

// Every point of one list has one of the other within tol, and the counts agree.
void ExpectSamePoints(const Points& ours, const Points& theirs, const char* peer) {
  // The assertion leaves only this helper; the calling test goes on to its next peer.
  ASSERT_EQ(ours.size(), theirs.size()) << peer;
  for (const TKTPointD2& p : ours) {
    const bool matched = std::any_of(theirs.begin(), theirs.end(), [&](const TKTPointD2& q) {
      return std::fabs(p.x - q.x) <= 1e-6 && std::fabs(p.y - q.y) <= 1e-6;
    });
    EXPECT_TRUE(matched) << peer << ": " << p.x << " " << p.y;
  }
}

Points Zigzag(int n, double shift, bool flip) {
  Points out;
  for (int i = 1; i <= n; ++i) out.push_back({i + shift, (i % 2 ? 1.0 : -1.0) * (flip ? -1 : 1)});
  return out;
}

// Braced initialisers are evaluated left to right, so x is drawn before y.
Points Random(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> coord(0, 100);
  Points out;
  for (int i = 0; i < n; ++i) out.push_back({coord(rng), coord(rng)});
  return out;
}

TEST(PolylineCrossingsAgainstPeers, Zigzags) {
  const Points a = Zigzag(300, 0, false), b = Zigzag(300, 0.5, true);
  const Points ours = Ours(a, b);
  // One crossing for each span of a: the first spans, 3 - 2x and 2x - 4, meet at (1.75, -0.5), the
  // next at (2.75, 0.5), and so on to x = 299.75.
  EXPECT_EQ(ours.size(), 299u);
  ExpectSamePoints(ours, Occt(a, b), "OCCT");
  ExpectSamePoints(ours, Geos(a, b), "GEOS");
}

TEST(PolylineCrossingsAgainstPeers, RandomPolylines) {
  std::mt19937 rng(96);
  for (int round = 0; round < 5; ++round) {
    const Points a = Random(rng, 60), b = Random(rng, 60);
    const Points ours = Ours(a, b);
    // This keeps the comparisons from succeeding on empty lists.
    EXPECT_GT(ours.size(), 10u);
    ExpectSamePoints(ours, Occt(a, b), "OCCT");
    ExpectSamePoints(ours, Geos(a, b), "GEOS");
  }
}

}  // namespace
}  // namespace kv
