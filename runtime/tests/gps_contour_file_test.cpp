#include "runtime/io/gps_contour_file.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/tests/gps_store_fixture.h"

namespace kv {
namespace {
using plane::TContourForm;

class GpsContourFile : public test::GpsStoreTest {
 protected:
  static void Put(const std::vector<TGpsElement>& records, int32_t from) {
    for (size_t i = 0; i < records.size(); ++i)
      ASSERT_TRUE(GpsWriteElement(records[i], from + static_cast<int32_t>(i)));
  }
  static bool SameBytes(const TGpsElement& a, const TGpsElement& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(GpsContourFile, EachRecordOfARangeIsReadAsItsElementAndTheLastGivesTheEnd) {
  GpsCreateStore();
  Put({{2, 5, 0, 0, 0, 1, -0.5},        // a line along x, its equation as stored
       {-3, 0, 4, 0.5, 4, 2.5, -2},     // a clockwise arc about (4, 2.5)
       {1, 0, 4, 4.5, 9, 9, 9},         // a point standing in the run
       {7, 0, 1, 1, 0, 0, 0},           // no kind of a contour
       {1, 0, -1, -2, 0, 0, 0}},
      3);
  plane::TContour k;
  ASSERT_TRUE(GpsReadContour(3, 7, k));
  ASSERT_EQ(k.elements.size(), 4u);
  const plane::TContourElement& line = k.elements[0];
  EXPECT_EQ(line.form, TContourForm::Line);
  EXPECT_FALSE(line.reversed);
  EXPECT_EQ(line.start.x, 0);
  EXPECT_EQ(line.line.b, 1);
  EXPECT_EQ(line.line.c, -0.5);
  const plane::TContourElement& arc = k.elements[1];
  EXPECT_EQ(arc.form, TContourForm::Arc);
  EXPECT_TRUE(arc.reversed);
  EXPECT_EQ(arc.circle.centre.x, 4);
  EXPECT_EQ(arc.circle.centre.y, 2.5);
  EXPECT_EQ(arc.circle.r, -2);
  EXPECT_EQ(k.elements[2].form, TContourForm::Point);
  EXPECT_EQ(k.elements[3].form, TContourForm::Other);
  EXPECT_EQ(k.EndOf(0).y, 0.5);
  EXPECT_EQ(k.EndOf(3).x, -1);
  EXPECT_EQ(k.end.y, -2);
  EXPECT_EQ(GpsReadPos, 8);
}

TEST_F(GpsContourFile, AWrittenContourReadsBackAsItWasAndEndsWithAPointRecord) {
  GpsCreateStore();
  plane::TContour k;
  plane::TContourElement line;
  line.start = {0, 0};
  line.line = {0, 1, 0};
  plane::TContourElement arc;
  arc.form = TContourForm::Arc;
  arc.reversed = true;
  arc.start = {10, 0};
  arc.circle = {{10, 5}, -5};
  k.elements = {line, arc};
  k.end = {10, 10};
  GpsWritePos = 4;
  ASSERT_TRUE(GpsWriteContour(k));
  EXPECT_EQ(GpsWritePos, 7);
  const TGpsElement expected[] = {{2, 0, 0, 0, 0, 1, 0}, {-3, 0, 10, 0, 10, 5, -5}, {1, 0, 10, 10, 0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    TGpsElement r{};
    ASSERT_TRUE(GpsReadElement(r, 4 + i));
    EXPECT_TRUE(SameBytes(r, expected[i])) << i;
  }
  plane::TContour back;
  ASSERT_TRUE(GpsReadContour(4, 6, back));
  ASSERT_EQ(back.elements.size(), 2u);
  EXPECT_EQ(back.elements[1].circle.r, -5);
  EXPECT_TRUE(back.elements[1].reversed);
  EXPECT_EQ(back.end.y, 10);
}

TEST_F(GpsContourFile, ARangeBeyondTheRecordsInUseOrWithoutAStoreFails) {
  plane::TContour k;
  EXPECT_FALSE(GpsReadContour(1, 2, k));
  EXPECT_FALSE(GpsWriteContour(k));
  GpsCreateStore();
  Put({{2, 0, 0, 0, 0, 1, 0}, {1, 0, 5, 0, 0, 0, 0}}, 1);
  // Record 3 is not in use: it reads as no element, and the end as the origin.
  EXPECT_FALSE(GpsReadContour(1, 3, k));
  ASSERT_EQ(k.elements.size(), 2u);
  EXPECT_EQ(k.elements[1].form, TContourForm::Point);
  EXPECT_EQ(k.end.x, 0);
  // A range of one record is its end point alone.
  ASSERT_TRUE(GpsReadContour(2, 2, k));
  EXPECT_TRUE(k.Empty());
  EXPECT_EQ(k.end.x, 5);
}

}  // namespace
}  // namespace kv
