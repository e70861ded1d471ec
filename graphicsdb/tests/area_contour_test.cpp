// The closed outline of area hiding and its inside test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphicsdb/blocks/dog_area_contour.h"

namespace kv {
namespace {

// Kind 2 holds the two ends of a straight piece in the A and B pairs.
TDogContourPiece Straight(double x1, double y1, double x2, double y2) {
  TDogContourPiece p{};
  p.Kind = 2;
  p.A1 = Real48Encode(x1);
  p.A2 = Real48Encode(y1);
  p.B1 = Real48Encode(x2);
  p.B2 = Real48Encode(y2);
  return p;
}

// Kind 3 holds the centre in A, the start in B and the end in C. The arc runs anticlockwise from
// start to end, as the half disc below shows: from (10, 0) to (-10, 0) it passes over y 10.
TDogContourPiece Arc(double cx, double cy, double xs, double ys, double xe, double ye, double r) {
  TDogContourPiece p{};
  p.Kind = 3;
  p.A1 = Real48Encode(cx);
  p.A2 = Real48Encode(cy);
  p.B1 = Real48Encode(xs);
  p.B2 = Real48Encode(ys);
  p.C1 = Real48Encode(xe);
  p.C2 = Real48Encode(ye);
  p.R = Real48Encode(r);
  return p;
}

TDogAreaContour Build(const std::vector<TDogContourPiece>& pieces) {
  TDogAreaContour c;
  DogContourBuild(c, pieces.data(), static_cast<int>(pieces.size()));
  return c;
}

TEST(AreaContour, TriangleInAnyOrderIsClosedAndAStrayLineOpensIt) {
  // The fourth order uses the first side with its ends exchanged, so pieces must be joined by
  // whichever end fits.
  const TDogContourPiece a = Straight(0, 0, 10, 0), b = Straight(10, 0, 5, 8), c = Straight(5, 8, 0, 0);
  for (const auto& order : {std::vector{a, b, c}, std::vector{c, a, b}, std::vector{b, c, a},
                            std::vector{Straight(10, 0, 0, 0), b, c}}) {
    const TDogAreaContour t = Build(order);
    EXPECT_EQ(t.Closed, 1);
    EXPECT_TRUE(DogContourContains(t, 5, 3));
    // (9, 7) lies within the triangle's bounding box, but at y 7 the right side is already at x =
    // 10 - 5 * 7/8 = 5.625. A test of the box alone would accept it.
    EXPECT_FALSE(DogContourContains(t, 9, 7));
  }
  EXPECT_EQ(Build({a, b, c, Straight(20, 20, 30, 30)}).Closed, 0);
  EXPECT_FALSE(DogContourContains(Build({a, b, Straight(5, 8, 1, 1)}), 5, 3)) << "an open outline holds nothing";
}

TEST(AreaContour, PointOnTheBoxEdgeIsOutside) {
  const TDogAreaContour square = Build({Straight(0, 0, 10, 0), Straight(10, 0, 10, 10), Straight(10, 10, 0, 10),
                                        Straight(0, 10, 0, 0)});
  EXPECT_TRUE(DogContourContains(square, 5, 5));
  // The point is 0.0005 inside the left side and still counts as on the edge, so the comparison
  // has a tolerance.
  EXPECT_FALSE(DogContourContains(square, 0.0005, 5));
  EXPECT_FALSE(DogContourContains(square, 5, 10));
}

TEST(AreaContour, OneWholeArcIsACircle) {
  // Start and end coincide, which means the full turn and not an arc of no length.
  const TDogAreaContour circle = Build({Arc(0, 0, 10, 0, 10, 0, 10)});
  EXPECT_EQ(circle.Closed, 1);
  EXPECT_TRUE(DogContourContains(circle, 0, 0));
  // Within the box of -10 to 10, but 12.7 from the centre.
  EXPECT_FALSE(DogContourContains(circle, 9, 9));
  EXPECT_DOUBLE_EQ(circle.YMax, 10);
}

TEST(AreaContour, LineThroughVerticesCountsEachVertexOnce) {
  // A square turned by 45 degrees: the horizontal through the centre passes two vertices.
  const TDogAreaContour diamond = Build({Straight(0, 10, 10, 0), Straight(10, 0, 0, -10), Straight(0, -10, -10, 0),
                                         Straight(-10, 0, 0, 10)});
  // Both vertices on this horizontal belong to two sides. Counted once per side, (10, 0) would
  // give two crossings and the centre would seem to be outside.
  EXPECT_TRUE(DogContourContains(diamond, 0, 0));
  EXPECT_TRUE(DogContourContains(diamond, -5, 0));
  // Edges at 45 and 135 degrees are crossed like any other.
  const TDogAreaContour roof = Build({Straight(0, 0, 10, 10), Straight(10, 10, 20, 0), Straight(20, 0, 0, 0)});
  // At y 5 the roof is crossed at x 5 and x 15, with the point between them.
  EXPECT_TRUE(DogContourContains(roof, 10, 5));
  // A vertex that only touches the horizontal.
  EXPECT_FALSE(DogContourContains(roof, 25, 10));
}

TEST(AreaContour, HalfDiscOfALineAndAnArc) {
  const TDogAreaContour half = Build({Straight(-10, 0, 10, 0), Arc(0, 0, 10, 0, -10, 0, 10)});
  EXPECT_EQ(half.Closed, 1);
  EXPECT_DOUBLE_EQ(half.YMax, 10);
  // The box takes in only the half of the circle that the arc covers, so the lower limit is the
  // line's 0 and not -10.
  EXPECT_DOUBLE_EQ(half.YMin, 0);
  EXPECT_TRUE(DogContourContains(half, 0, 9.9));
  // At y 1 the arc reaches x 9.95, beyond 9.5. At y 5 it reaches 8.66, so the next point is
  // outside although it lies in the box.
  EXPECT_TRUE(DogContourContains(half, 9.5, 1));
  EXPECT_FALSE(DogContourContains(half, 9.5, 5));
}

}  // namespace
}  // namespace kv
