// The typed record views read and write the fields the packed structs place.
#include <gtest/gtest.h>

#include <cstring>

#include "graphicsdb/format/dog_record_views.h"

namespace kv::test {
namespace {

// The result points into the caller's record, no copy is made, so the record has to outlive the
// view built on it.
template <class T>
const uint8_t* Bytes(const T& r) {
  return reinterpret_cast<const uint8_t*>(&r);
}

TEST(RecordViews, ReadTheFieldsOfTheStructsAndTheirHeads) {
  TDogCut cut{};
  cut.Head.Code = kDogCut;
  cut.Head.Layer = 7;
  cut.Head.Color = 12;
  cut.Head.Number = -3;
  cut.Head.LineType = 4;
  cut.X1 = Real48Encode(1.5), cut.Y1 = Real48Encode(-2), cut.X2 = Real48Encode(10), cut.Y2 = Real48Encode(0.125);
  // An odd place: a view needs no alignment.
  uint8_t place[1 + sizeof cut];
  std::memcpy(place + 1, &cut, sizeof cut);
  const TDogCutView v(place + 1);
  EXPECT_EQ(v.Code(), kDogCut);
  EXPECT_EQ(v.Layer(), 7);
  EXPECT_EQ(v.Color(), 12);
  EXPECT_EQ(v.Number(), -3);
  EXPECT_EQ(v.LineType(), 4);
  EXPECT_EQ(v.X1(), 1.5);
  EXPECT_EQ(v.Y1(), -2);
  EXPECT_EQ(v.X2(), 10);
  EXPECT_EQ(v.Y2(), 0.125);

  TDogTrs trs{};
  trs.Head.FontSlot = 3;
  trs.Count = 2;
  trs.Letter = 'A';
  // The rest of the record is zero, so a view that took a neighbouring slot, or Y for X, would
  // read 0 instead of 19 or -1.
  trs.X[19] = Real48Encode(19);
  trs.Y[1] = Real48Encode(-1);
  const TDogTrsView t(Bytes(trs));
  EXPECT_EQ(t.FontSlot(), 3);
  EXPECT_EQ(t.Letter(), 'A');
  EXPECT_EQ(t.X(19), 19);
  EXPECT_EQ(t.Y(1), -1);

  TDogString s{};
  s.Text = "\xD2\xE5\xEA\xF1\xF2";
  EXPECT_EQ(TDogStringView(Bytes(s)).Text().View(), "\xD2\xE5\xEA\xF1\xF2");

  TDogKont3D k{};
  k.Matrix[2][3] = Real48Encode(0.25);
  EXPECT_EQ(TDogKont3DView(Bytes(k)).Matrix(2, 3), 0.25);
}

TEST(RecordViews, WriteOnlyTheirOwnBytes) {
  TDogCrk crk{};
  // Every byte starts as 0xA5 and expected is a copy changed in the same three fields by hand. A
  // setter that touched a neighbouring byte would then show in the memcmp over the whole record.
  std::memset(&crk, 0xA5, sizeof crk);
  TDogCrk expected = crk;
  expected.Radius = Real48Encode(5);
  expected.Head.Layer = 9;
  expected.Axis = 1;
  const TDogCrkEdit e(reinterpret_cast<uint8_t*>(&crk));
  e.SetRadius(5);
  e.SetLayer(9);
  e.SetAxis(1);
  EXPECT_EQ(std::memcmp(&crk, &expected, sizeof crk), 0);
  EXPECT_EQ(e.Radius(), 5);

  TDogTable table{};
  const TDogTableEdit te(reinterpret_cast<uint8_t*>(&table));
  // 300 needs more than one byte and -7 needs a sign, so the two values also test the width and
  // signedness of the slots. Slot 28 stays 0: the write at 29 does not spill downwards.
  te.SetWidth(29, 300);
  te.SetHeight(0, -7);
  EXPECT_EQ(table.Width[29], 300);
  EXPECT_EQ(table.Height[0], -7);
  EXPECT_EQ(table.Width[28], 0);
}

}  // namespace
}  // namespace kv::test
