/*
 * Exercises a bounding box that grows by points and other boxes, answers overlap questions and has
 * a binary stored form. The box carries an Empty flag and a cached diagonal guarded by
 * DiagonalValid: adding a point clears both flags, and Diagonal fills the cache again. Code that
 * writes Min or Max directly must invalidate the cache itself. MakeBox builds the inputs, while
 * Saved and Loaded pass boxes through memory streams so that tests can compare or damage the
 * stored bytes.
 */
#include "core/kt_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/stream.h"

namespace kv {
namespace {

// The points carry a z of 0, so the helper also has a third coordinate to offer when dim is 3.
TKTBox MakeBox(double x0, double y0, double x1, double y1, int32_t dim = 2) {
  TKTBox b(dim);
  const double p[3] = {x0, y0, 0}, q[3] = {x1, y1, 0};
  b.AddPoint(p);
  b.AddPoint(q);
  return b;
}

std::vector<uint8_t> Saved(const TKTBox& b) {
  TMemoryStream ms;
  b.SaveToStream(ms);
  return ms.Bytes();
}

// Accepts arbitrary bytes, so tests can also feed truncated or odd streams.
TKTBox Loaded(const std::vector<uint8_t>& bytes) {
  TMemoryStream ms(std::string(bytes.begin(), bytes.end()));
  return TKTBox::CreateFromStream(ms);
}

TEST(KtBox, NewBoxAndFirstPoint) {
  TKTBox b(2);
  EXPECT_TRUE(b.Empty);
  EXPECT_EQ(b.Diagonal(), 0);
  const double p[2] = {1, 2};
  b.AddPoint(p);
  EXPECT_FALSE(b.Empty);
  // A box of one point has a diagonal of 0 just as the empty box had, so only this flag shows that
  // the cached value was dropped.
  EXPECT_FALSE(b.DiagonalValid);
  EXPECT_EQ(b.Diagonal(), 0);
  for (const double* corner : {b.Min, b.Max}) {
    EXPECT_EQ(corner[0], 1);
    EXPECT_EQ(corner[1], 2);
    EXPECT_EQ(corner[2], 0);
  }
}

TEST(KtBox, TwoDimensionalFirstPointCarriesStaleZ) {
  TKTBox b(2);
  b.Min[2] = 5;  // stale from earlier use
  b.Max[2] = -1;
  const double p[2] = {1, 2};
  b.AddPoint(p);
  // The point has no z to read, so Max[2] takes over Min[2], here 5, instead of keeping its own
  // -1. Both corners then agree in z.
  EXPECT_EQ(b.Max[2], 5);
}

TEST(KtBox, GrowsAndCachesDiagonal) {
  TKTBox b(3);
  const double pts[][3] = {{0, 0, 0}, {3, -1, 2}, {-1, 3, 2}};
  for (const auto& p : pts) b.AddPoint(p);
  EXPECT_EQ(b.Min[0], -1);
  EXPECT_EQ(b.Min[1], -1);
  EXPECT_EQ(b.Max[0], 3);
  EXPECT_EQ(b.Max[2], 2);
  EXPECT_EQ(b.Diagonal(), 6);  // sqrt(16 + 16 + 4)
  EXPECT_TRUE(b.DiagonalValid);
  b.Max[0] = 100;  // direct change: the cached value stays until invalidated
  EXPECT_EQ(b.Diagonal(), 6);
  // Setting the dimension drops the cached diagonal even when the dimension stays the same.
  b.SetDim(3);
  EXPECT_NE(b.Diagonal(), 6);
  // 200.5 is exactly representable as a float, which allows the exact comparison after widening.
  const float s[3] = {200.5f, 0, 0};
  b.AddPointS(s);
  EXPECT_EQ(b.Max[0], 200.5);
}

TEST(KtBox, InvertedAxisHasZeroDiagonal) {
  TKTBox b = MakeBox(0, 0, 3, 4);
  EXPECT_EQ(b.Diagonal(), 5);
  b.Max[0] = -1;
  // The 5 cached above must not survive this call: with Empty set back to false by hand, the old
  // value would otherwise come out again.
  b.Clear();
  b.Empty = false;
  EXPECT_EQ(b.Diagonal(), 0);
}

TEST(KtBox, AddBox) {
  TKTBox b = MakeBox(0, 0, 1, 1);
  // Fills the cache first, so that the check after adding the empty box can tell whether it was
  // touched.
  b.Diagonal();
  TKTBox empty(2);
  // A corner left in an empty box must not leak into the union, or b.Min[0] would become -50.
  empty.Min[0] = -50;
  b.AddBox(empty);
  EXPECT_TRUE(b.DiagonalValid);  // nothing changed, not even the cache flag
  EXPECT_EQ(b.Min[0], 0);
  b.AddBox(MakeBox(-2, 0.5, 0.5, 3));
  EXPECT_EQ(b.Min[0], -2);
  EXPECT_EQ(b.Max[1], 3);
  EXPECT_EQ(b.Max[0], 1);
  b.AddBox(b);  // adding itself is harmless
  EXPECT_EQ(b.Min[0], -2);
}

TEST(KtBox, OverlapsTable) {
  const TKTBox a = MakeBox(0, 0, 2, 2);
  struct Case {
    double x0, y0, x1, y1;
    bool expected;
  } cases[] = {
      {1, 1, 3, 3, true},   {2, 0, 4, 2, true},  // touching at an edge
      {0.5, 0.5, 1, 1, true},                    // inside
      {-1, -1, 3, 3, true},                      // around
      {2.01, 0, 4, 2, false}, {0, -3, 2, -0.1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
    const TKTBox b = MakeBox(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(TKTBox::Overlaps(a, b), c.expected);
    // The relation is symmetric, so each case is checked in both orders.
    EXPECT_EQ(TKTBox::Overlaps(b, a), c.expected);
  }
  TKTBox high(3), low(3);
  // In x and y the second box lies within the first, but their z ranges, 10 to 11 and -5, are far
  // apart.
  const double h0[3] = {0, 0, 10}, h1[3] = {1, 1, 11}, l0[3] = {0.5, 0.5, -5};
  high.AddPoint(h0);
  high.AddPoint(h1);
  low.AddPoint(l0);
  EXPECT_TRUE(TKTBox::Overlaps(high, low));  // z is not looked at
  // A new box has zero corners, which would touch a at the origin if Empty were ignored.
  EXPECT_FALSE(TKTBox::Overlaps(a, TKTBox(2)));
}

TEST(KtBox, SegmentAndPointTests) {
  const TKTBox a = MakeBox(0, 0, 2, 2);
  // This segment runs from right to left, so the ends may come in either order. The next one only
  // touches the corner (2, 2).
  EXPECT_TRUE(a.SegmentOverlaps({3, 1}, {-1, 1}));
  EXPECT_TRUE(a.SegmentOverlaps({2, 2}, {5, 5}));
  EXPECT_FALSE(a.SegmentOverlaps({3, -1}, {5, 5}));
  EXPECT_FALSE(TKTBox(2).SegmentOverlaps({0, 0}, {1, 1}));
  // The tolerance widens the box on each side: 2.05 and -0.05 are inside the range -0.1 to 2.1,
  // while 2.2 is not.
  EXPECT_TRUE(a.ContainsPoint2D({2.05, -0.05}, 0.1));
  EXPECT_FALSE(a.ContainsPoint2D({2.2, 1}, 0.1));
  EXPECT_EQ(a.MaxAbsCoord(), 2);
}

TEST(KtBox, BoxRelationTable) {
  const TKTBox a = MakeBox(0, 0, 10, 10);
  // The expected value is 1 when the second box lies within the first, borders included, -1 when
  // they are apart and 0 when they overlap partly.
  struct Case {
    double x0, y0, x1, y1;
    int32_t expected;
  } cases[] = {
      {1, 1, 9, 9, 1}, {0, 0, 10, 10, 1},  // closed
      {11, 0, 12, 1, -1}, {0, -5, 5, -1, -1}, {5, 5, 15, 15, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
    EXPECT_EQ(BoxRelation(a, MakeBox(c.x0, c.y0, c.x1, c.y1)), c.expected);
  }
}

TEST(KtBox, LineCrossesBoxTable) {
  const TKTBox a = MakeBox(0, 0, 1, 1);
  // A, B and C describe the line A*x + B*y + C = 0. It misses the box when all four corners give
  // the same sign: for x = 2 they give -2 or -1. A zero at a corner counts as crossing.
  struct Case {
    double A, B, C;
    bool expected;
  } cases[] = {
      {1, 1, -2, true},     // through the corner (1, 1) only
      {1, 0, -0.5, true},   // x = 0.5
      {1, 0, -2, false},    // x = 2
      {0, 1, 0.5, false},   // y = -0.5
      {1, -1, 0, true},     // diagonal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.A << " " << c.B << " " << c.C);
    EXPECT_EQ(LineCrossesBox(a, c.A, c.B, c.C), c.expected);
  }
}

TEST(KtBox, StoredFormBothSizes) {
  TKTBox empty(3);
  const std::vector<uint8_t> emptyBytes = Saved(empty);
  // An empty box is stored as the four-byte dimension, lowest byte first, and the empty flag,
  // without corners.
  EXPECT_EQ(emptyBytes, (std::vector<uint8_t>{3, 0, 0, 0, 1}));

  TKTBox b(2);
  b.Min[2] = -7.25;  // a 2-D box still stores z
  const double p[2] = {1.5, -2}, q[2] = {4, 8};
  b.AddPoint(p);
  b.AddPoint(q);
  const std::vector<uint8_t> bytes = Saved(b);
  // 4 bytes of dimension, 1 flag byte and 6 doubles of 8 bytes. Min starts at offset 5 and Max at
  // 29, so Min[2] is at 21 and Max[1] at 37.
  ASSERT_EQ(bytes.size(), 53u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[4], 0);
  double v;
  std::memcpy(&v, bytes.data() + 5, 8);
  EXPECT_EQ(v, 1.5);
  std::memcpy(&v, bytes.data() + 21, 8);
  EXPECT_EQ(v, -7.25);
  std::memcpy(&v, bytes.data() + 29 + 8, 8);
  EXPECT_EQ(v, 8);

  for (const auto& stored : {emptyBytes, bytes}) {
    const TKTBox back = Loaded(stored);
    EXPECT_EQ(Saved(back), stored);
    // The cache is not part of the stored form, so a loaded box has to compute its diagonal anew.
    EXPECT_FALSE(back.DiagonalValid);
  }
  const TKTBox back = Loaded(bytes);
  EXPECT_EQ(back.Min[2], -7.25);
  // Max[2] was never set directly: the first 2-D point copied it from Min[2] before saving.
  EXPECT_EQ(back.Max[2], -7.25);
}

TEST(KtBox, ReadingToleratesOddInput) {
  // Any non-zero empty byte is empty; the corners are then not read.
  const TKTBox e = Loaded({2, 0, 0, 0, 7, 1, 2, 3});
  EXPECT_TRUE(e.Empty);
  EXPECT_EQ(e.Min[0], 0);

  // A truncated stream keeps the zero corners of a new box.
  TKTBox b = MakeBox(1, 2, 3, 4);
  std::vector<uint8_t> bytes = Saved(b);
  // Keeps the header, the whole of Min[0] and three bytes of Min[1].
  bytes.resize(5 + 8 + 3);
  const TKTBox t = Loaded(bytes);
  EXPECT_FALSE(t.Empty);
  EXPECT_EQ(t.Min[0], 1);
  EXPECT_EQ(t.Min[1], 0);
  EXPECT_EQ(t.Max[0], 0);

  const TKTBox nothing = Loaded({});
  EXPECT_TRUE(nothing.Empty);

  // A stored dimension outside 0..3 is kept but never reaches past the three axes.
  TKTBox wide = Loaded({0xFF, 0xFF, 0xFF, 0x7F, 1});
  EXPECT_EQ(wide.Dim, 0x7FFFFFFF);
  const double p[3] = {1, 2, 3};
  // A loop running up to the stored Dim would leave the arrays here, so the axis count must be
  // limited on use. Both points are equal, hence the zero diagonal below.
  wide.AddPoint(p);
  wide.AddPoint(p);
  EXPECT_EQ(wide.Diagonal(), 0);
  EXPECT_EQ(Saved(wide)[0], 0xFF);
}

}  // namespace
}  // namespace kv
