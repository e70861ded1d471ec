#include "runtime/sets/struct_heap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "platform/codepage.h"
#include "runtime/tests/struct_field.h"

namespace kv {
namespace {

using test::StructField;

// The element head of graphics-database layouts followed by the CUT fields.
std::vector<TStructField> CutLayout() {
  return {StructField("HANDLE", kFieldInteger, 2), StructField("CODE", kFieldInteger), StructField("SIZE", kFieldReal),
          StructField("KDBLABEL", kFieldReal),     StructField("LAYER", kFieldInteger), StructField("COLOR", kFieldInteger),
          StructField("BLOCK", kFieldInteger),     StructField("NAME", kFieldReal),     StructField("LTYP", kFieldInteger),
          StructField("X1", kFieldReal),           StructField("X2", kFieldReal),       StructField("Y1", kFieldReal),
          StructField("Y2", kFieldReal)};
}

TEST(StructLayoutTest, SizesAndOffsetsFollowTheFieldTypes) {
  struct Case {
    uint8_t type;
    uint16_t count, length;
    uint32_t itemSize;
  };
  const Case cases[] = {
      {kFieldCell, 1, 0, 10},  {kFieldReal, 1, 0, 8},   {kFieldInteger, 1, 0, 4}, {kFieldString, 1, 12, 13},
      {kFieldPoint, 1, 0, 16}, {kFieldLine, 1, 0, 24},  {kFieldCircle, 1, 0, 24}, {kFieldRange, 1, 0, 8},
      {kFieldSetRef, 1, 0, 2}, {kFieldString, 3, 0, 1}, {99, 1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StructItemSize(StructField("F", c.type, c.count, c.length)), c.itemSize) << +c.type;

  std::vector<TStructField> cut = CutLayout();
  EXPECT_EQ(StructRecordSize(static_cast<uint8_t>(cut.size()), cut.data()), 84);
  StructFieldOffsets(cut.data(), static_cast<uint8_t>(cut.size()));
  const uint16_t offsets[] = {0, 8, 12, 20, 28, 32, 36, 40, 48, 52, 60, 68, 76};
  for (size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(cut[i].Offset, offsets[i]) << cut[i].Name.Str();

  // 65535 bytes or more is no valid record.
  const TStructField big[] = {StructField("A", kFieldString, 256, 255)};
  EXPECT_EQ(StructRecordSize(1, big), 0);
  const TStructField edge[] = {StructField("A", kFieldString, 255, 255), StructField("B", kFieldString, 1, 254)};
  EXPECT_EQ(StructRecordSize(2, edge), 0);  // exactly 65535
  const TStructField under[] = {StructField("A", kFieldString, 255, 255), StructField("B", kFieldString, 1, 253)};
  EXPECT_EQ(StructRecordSize(2, under), 65534);
}

TEST(StructLayoutTest, FieldsAreFoundByUpperCaseNameOrByType) {
  const std::string cyr = platform::FromUtf8("ДЛИНА");
  const std::vector<TStructField> f = {StructField("X", kFieldReal), StructField("LONGFIELDNAM", kFieldInteger),
                                       StructField(cyr.c_str(), kFieldString, 1, 8), StructField("Y", kFieldReal)};
  struct Case {
    uint8_t type;
    std::string name;
    int index;
  };
  const Case cases[] = {
      {kFieldCell, "x", 1},
      {kFieldCell, "y", 4},
      {kFieldCell, "longfieldname_extra", 2},  // cut to 12 before comparing
      {kFieldCell, platform::FromUtf8("длина"), 3},
      {kFieldCell, "z", 0},
      {kFieldReal, "", 1},  // first field of the type
      {kFieldString, "", 3},
      {kFieldPoint, "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StructFindField(f.data(), static_cast<uint8_t>(f.size()), c.type, c.name), c.index) << c.name;
}

TEST(RoundToInt32Test, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double x;
    int32_t value;
  };
  const Case cases[] = {{2.5, 2},   {3.5, 4},         {-2.5, -2},         {-3.5, -4},
                        {2.4999, 2}, {2.5001, 3},     {0.5, 0},           {-0.5, 0},
                        {1e9, 1000000000}, {2147483647.4, 2147483647}, {-2147483648.0, INT32_MIN}};
  for (const Case& c : cases) {
    int32_t v = 99;
    EXPECT_TRUE(RoundToInt32(c.x, v)) << c.x;
    EXPECT_EQ(v, c.value) << c.x;
  }
  for (double x : {2147483647.5, -2147483649.0, 1e300, std::nan("")}) {
    int32_t v = 99;
    EXPECT_FALSE(RoundToInt32(x, v)) << x;
    EXPECT_EQ(v, 99);
  }
}

class StructHeapTest : public ::testing::Test {
 protected:
  void SetUp() override { ErrorByte = 0; }
  StructHeap heap_{30720, ShortString("STRUCT.XXX")};
};

TEST_F(StructHeapTest, RecordsRoundTripOverManyPages) {
  std::vector<TStructField> cut = CutLayout();
  heap_.NewStruct(3, static_cast<uint8_t>(cut.size()), cut);
  TStructDesc* d = heap_.FindStruct(3);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->RecSize, 84);
  EXPECT_EQ(d->PerPage, 365);
  EXPECT_EQ(d->Fields[9].Offset, 52);  // offsets are computed by the store
  std::vector<uint8_t> rec(84);
  for (int i = 1; i <= 4000; ++i) {  // 11 pages, beyond nothing in memory limits but several slots
    std::memset(rec.data(), i & 0xFF, rec.size());
    std::memcpy(rec.data(), &i, 4);
    heap_.PutElement(3, i, rec.data());
  }
  EXPECT_EQ(d->Count, 4000);
  EXPECT_EQ(d->SlotCount, 11);
  for (int i = 1; i <= 4000; ++i) {
    heap_.GetElement(3, i, rec.data());
    int32_t v;
    std::memcpy(&v, rec.data(), 4);
    ASSERT_EQ(v, i);
    ASSERT_EQ(rec[83], i & 0xFF);
  }
  EXPECT_EQ(ErrorByte, 0);
}

TEST_F(StructHeapTest, ErrorsAreReported) {
  const std::vector<TStructField> f = {StructField("A", kFieldInteger)};
  heap_.NewStruct(1, 1, f);
  struct Case {
    const char* what;
    void (*call)(StructHeap&);
    uint8_t error;
  };
  const Case cases[] = {
      {"existing id", [](StructHeap& h) { h.NewStruct(1, 1, {StructField("B", kFieldReal)}); }, 60},
      {"put into none", [](StructHeap& h) { int32_t x = 0; h.PutElement(2, 1, &x); }, 61},
      {"get from none", [](StructHeap& h) { int32_t x; h.GetElement(2, 1, &x); }, 61},
      {"address in none", [](StructHeap& h) { h.ElementAddress(2, 1, nullptr); }, 61},
      {"beyond Count", [](StructHeap& h) { int32_t x; h.GetElement(1, 1, &x); }, 52},
      {"record 0", [](StructHeap& h) { int32_t x = 0; h.PutElement(1, 0, &x); }, 52},
      {"record past the slots", [](StructHeap& h) { h.ElementAddress(1, 0x7FFFFFFF, nullptr); }, 52},
      {"record larger than a page", [](StructHeap& h) { h.NewStruct(4, 1, {StructField("S", kFieldString, 200, 255)}); },
       52},
      {"empty field list", [](StructHeap& h) { h.NewStruct(5, 0, {}); }, 52},
  };
  for (const Case& c : cases) {
    ErrorByte = 0;
    c.call(heap_);
    EXPECT_EQ(ErrorByte, c.error) << c.what;
  }
  EXPECT_EQ(heap_.FindStruct(4), nullptr);
  EXPECT_EQ(heap_.FindStruct(1)->Fields[0].Name.Str(), "A");
}

TEST_F(StructHeapTest, ElementAddressCreatesZeroRecordsAndRaisesCount) {
  heap_.NewStruct(1, 2, {StructField("A", kFieldInteger), StructField("B", kFieldReal)});
  int32_t one[3] = {1, 2, 3};
  heap_.PutElement(1, 1, one);
  TVMAPageEntry* e = nullptr;
  uint8_t* p = heap_.ElementAddress(1, 10, &e);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(heap_.FindStruct(1)->Count, 10);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p[i], 0);
  p[0] = 7;
  e->State = TVMA::kPageModified;
  uint8_t rec[12];
  heap_.GetElement(1, 10, rec);
  EXPECT_EQ(rec[0], 7);
  heap_.GetElement(1, 5, rec);  // between: zeros
  EXPECT_EQ(rec[0], 0);
  EXPECT_EQ(ErrorByte, 0);
}

TEST_F(StructHeapTest, DeleteFreesPagesAndForgetsTheStructure) {
  heap_.NewStruct(1, 1, {StructField("A", kFieldString, 1, 255)});
  heap_.NewStruct(2, 1, {StructField("A", kFieldInteger)});
  std::vector<uint8_t> rec(256, 1);
  for (int i = 1; i <= 300; ++i) heap_.PutElement(1, i, rec.data());  // 120 per page: 3 pages
  heap_.FindStruct(2);
  heap_.FindStruct(1);
  EXPECT_EQ(heap_.Cache[0].Id, 1);
  EXPECT_EQ(heap_.Cache[1].Id, 2);
  const std::vector<uint16_t> pages(heap_.FindStruct(1)->Slots.begin(), heap_.FindStruct(1)->Slots.begin() + 3);
  heap_.DeleteStruct(1);
  heap_.DeleteStruct(77);  // absent: ignored
  EXPECT_EQ(heap_.FindStruct(1), nullptr);
  EXPECT_EQ(heap_.Cache[0].Desc, heap_.FindStruct(2));
  for (uint16_t p : pages) EXPECT_EQ(heap_.PageTable[p].State, TVMA::kPageEmpty);
  EXPECT_EQ(heap_.FreeId(), 1);
  heap_.NewStruct(1, 1, {StructField("B", kFieldReal)});
  EXPECT_EQ(ErrorByte, 0);
  EXPECT_EQ(heap_.FreeId(), 3);
}

}  // namespace
}  // namespace kv
