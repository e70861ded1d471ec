// The table of record kinds: each plane kind answers for its own code, and its answers are
// read from the record it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind.h"

namespace kv::test {
namespace {

class TAttributeText final : public TDogAttributes {
 public:
  std::string Text;
  void Int(const char* name, int value) override { Text += std::string(name) + "=" + std::to_string(value) + " "; }
  void Real(const char* name, double value) override { Text += std::string(name) + "=" + Num(value) + " "; }
  void Bool(const char* name, bool value) override { Text += std::string(name) + (value ? "=T " : "=F "); }

 private:
  static std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
};

TEST(Kinds, EachPlaneKindAnswersForItsCodeAndNoOtherCodeHasOne) {
  const struct {
    uint8_t Code;
    const char* Name;
  } kinds[] = {{kDogCut, "cut"}, {kDogCrk, "crk"}, {kDogArc, "arc"}, {kDogBox, "box"}};
  for (const auto& k : kinds) {
    const TDogKind* kind = DogKind(k.Code);
    ASSERT_NE(kind, nullptr) << int(k.Code);
    EXPECT_EQ(kind->Code, k.Code);
    EXPECT_STREQ(kind->Name, k.Name);
    EXPECT_TRUE(kind->Draw && kind->Points && kind->LockMarker && kind->Xml) << k.Name;
    EXPECT_EQ(kind->DrawWritten != nullptr, k.Code == kDogCrk) << k.Name;
  }
  for (int code : {0, 1, 13, 18, 20, 36, 99, 255}) EXPECT_EQ(DogKind(static_cast<uint8_t>(code)), nullptr) << code;
}

TEST(Kinds, CircleGivesItsCentreQuadrantsAndAttributesFromTheRecord) {
  uint8_t record[sizeof(TDogCrk)] = {kDogCrk};
  const TDogCrkEdit crk(record);
  crk.SetLineType(3), crk.SetAxis(1), crk.SetCX(10), crk.SetCY(20), crk.SetRadius(5);
  const TDogKind& kind = *DogKind(kDogCrk);
  TDogPoints p;
  kind.Points(record, p);
  EXPECT_EQ(p, (TDogPoints{{10, 20}, {5, 20}, {15, 20}, {10, 15}, {10, 25}}));
  TAttributeText a;
  kind.Xml(record, a);
  EXPECT_EQ(a.Text, "lineType=3 axis=T x1=10 y1=20 r=5 ");
}

TEST(Kinds, ClockwiseArcGripsItsMiddleOnTheDrawnSide) {
  // A quarter from 0 to pi/2; with a negative radius it runs clockwise the long way round.
  uint8_t record[sizeof(TDogArc)] = {kDogArc};
  const TDogArcEdit arc(record);
  arc.SetStartAngle(0), arc.SetEndAngle(std::numbers::pi / 2), arc.SetCX(0), arc.SetCY(0);
  for (const double radius : {1.0, -1.0}) {
    arc.SetRadius(radius);
    TDogPoints p;
    DogKind(kDogArc)->Points(record, p);
    ASSERT_EQ(p.size(), 4u);
    const double s = std::sqrt(0.5);
    EXPECT_NEAR(p[3].first, radius > 0 ? s : -s, 1e-9);
    EXPECT_NEAR(p[3].second, radius > 0 ? s : -s, 1e-9);
  }
}

TEST(Kinds, LinePadlocksLookOutOfTheLineAtEitherEnd) {
  uint8_t record[sizeof(TDogCut)] = {kDogCut};
  const TDogCutEdit cut(record);
  cut.SetX1(0), cut.SetY1(0), cut.SetX2(10), cut.SetY2(0);
  double x = 0, y = 0, angle = 0;
  ASSERT_TRUE(DogKind(kDogCut)->LockMarker(record, 1, x, y, angle));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_NEAR(angle, std::numbers::pi, 1e-12);
  ASSERT_TRUE(DogKind(kDogCut)->LockMarker(record, 2, x, y, angle));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 0);
  EXPECT_NEAR(angle, 0, 1e-12);
}

}  // namespace
}  // namespace kv::test
