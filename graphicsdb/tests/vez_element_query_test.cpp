// GETCODE: the code and model of an element by address, by number, by pick, as a table cell
// and in the list of a hatching.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/unaligned.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "runtime/vm/variables.h"

namespace kv::test {
namespace {

using namespace vez;

// Checks what GETCODE leaves in the program's variables and which error it returns when an element
// is asked for by address, by number, by pick or through a hatching's list. The tests append
// records, run the statement with variable cells as operands and read the results back from the
// variable store. Lookups by number remember where the last one ended, and the hatching form
// starts from the last found address, so earlier calls affect later ones.
class VezElementQuery : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    QelInitVariables();
  }
  void TearDown() override {
    QelFreeVariables();
    VezTest::TearDown();
  }
  // A numeric variable's cell as the interpreter puts it on the bus, holding its value.
  static TOperandCell Var(int n, double value = 0) {
    return MakeCell(static_cast<int16_t>(tag::GlobalNumberFirst + n), value);
  }
  static double Get(int n) { return QelGetNumber(static_cast<int16_t>(tag::GlobalNumberFirst + n)); }
  static void Put(int n, double v) { QelSetNumber(static_cast<int16_t>(tag::GlobalNumberFirst + n), v); }

  // GETCODE DOGFIND of (page, offset) into variables 0..count-1.
  int ByAddress(int32_t page, int32_t offset, int count) {
    // Variables 0 and 1 carry the address in; 2 receives the code and 3, if asked for, the model's
    // number. A count of 3 therefore asks for the code alone.
    TVezStatement s(kGetCode);
    s << WordCell(kDogFind) << Var(0, page) << Var(1, offset);
    for (int n = 2; n < count; ++n) s << Var(n);
    return s.Run();
  }
  int ByNumber(int n) {
    // A number past the last element is no error: the variable simply receives 0.
    TVezStatement s(kGetCode);
    s << WordCell(kN, n) << Var(0);
    EXPECT_EQ(s.Run(), 0) << s.Text();
    return static_cast<int>(Get(0));
  }
};

TEST_F(VezElementQuery, DogfindOfAnAddressGivesItsCodeAndItsModel) {
  const TDogAddress free = Append(Line(0, 0, 1, 1));
  Append(ModelHeader(77, "Val"));
  TDogCut inModel = Line(0, 5, 1, 5);
  // The flag marks the line as part of a model, and its number 77 comes from the header before it.
  // The free line has no flag and gives 0.
  inModel.Head.Flags = 1;
  const TDogAddress lined = Append(inModel);
  TDogModelEnd end{};
  end.Code = kDogModelEnd;
  Append(end);

  ASSERT_EQ(ByAddress(lined.Page, lined.Offset, 4), 0);
  EXPECT_EQ(Get(2), kDogCut);
  EXPECT_EQ(Get(3), 77);
  ASSERT_EQ(ByAddress(free.Page, free.Offset, 4), 0);
  EXPECT_EQ(Get(2), kDogCut);
  EXPECT_EQ(Get(3), 0);

  for (const auto& [page, offset] : std::vector<std::pair<int32_t, int32_t>>{{0, 4096}, {0, -1}, {999, 0}, {-1, 0}}) {
    // Filled with 5 first, so the 0 read afterwards shows that the failing statement itself
    // cleared the variable.
    Put(2, 5);
    EXPECT_EQ(ByAddress(page, offset, 3), 119) << page << " " << offset;
    EXPECT_EQ(Get(2), 0);
  }
}

TEST_F(VezElementQuery, NumberedLookupsGoOnFromTheLastOneOrStartAgain) {
  const TDogAddress first = Append(Line(0, 0, 1, 1));
  TDogCrk c{};
  c.Head.Code = kDogCrk;
  c.Head.Layer = 1;
  c.Radius = Real48Encode(1);
  Append(c);
  TDogArc a{};
  a.Head.Code = kDogArc;
  a.Head.Layer = 1;
  a.Radius = Real48Encode(1);
  Append(a);
  Append(Line(5, 5, 6, 6));

  EXPECT_EQ(ByNumber(1), kDogCut);
  // Element 1 goes: asking for 2 goes on behind it and finds the circle all the same.
  DogDeleteRecordAt(false, first.Page, first.Offset);
  EXPECT_EQ(ByNumber(2), kDogCrk);
  EXPECT_EQ(ByNumber(3), kDogArc);
  EXPECT_EQ(ByNumber(1), kDogCrk) << "from the start, without the deleted line";
  // The circle, the arc and the second line are left, so the third is a line again.
  EXPECT_EQ(ByNumber(3), kDogCut) << "3 after 1 counts from the start";
  EXPECT_EQ(ByNumber(9), 0);
}

TEST_F(VezElementQuery, PickGivesTheElementUnderThePoint) {
  Append(Line(0, 0, 10, 0));
  Append(Line(0, 20, 10, 20));
  TVezStatement s(kGetCode);
  // The point is 0.1 away from the second line and 20.1 from the first.
  s << Pt(5, 20.1) << Var(0);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  EXPECT_EQ(Get(0), kDogCut);
  TVezStatement none(kGetCode);
  none << Pt(50, 50) << Var(0);
  ASSERT_EQ(none.Run(), 0) << none.Text();
  EXPECT_EQ(Get(0), 0);
}

TEST_F(VezElementQuery, OperandErrors) {
  TVezStatement noVariable(kGetCode);
  noVariable << Pt(0, 0);
  EXPECT_EQ(noVariable.Run(), 114) << noVariable.Text();
  TVezStatement undefined(kGetCode);
  undefined << NoPoint() << Var(0);
  EXPECT_EQ(undefined.Run(), 111) << undefined.Text();
  TVezStatement cells(kGetCode);
  // The table cell form needs more variables than the two given here.
  cells << Pt(0, 0) << WordCell(kGTablOut) << Var(0) << Var(1);
  EXPECT_EQ(cells.Run(), 114) << cells.Text();
  TVezStatement nine(kGetCode);
  nine << WordCell(kDogFind);
  for (int n = 0; n < 9; ++n) nine << Var(n);
  EXPECT_EQ(nine.Run(), 113) << nine.Text();
  TVezStatement other(kGetCode);
  // A plain number is neither a word nor a point, so no form of the statement begins with it.
  other << NumCell(3);
  EXPECT_EQ(other.Run(), 113) << other.Text();
}

TEST_F(VezElementQuery, TheNthElementOfAHatchingsList) {
  const TDogAddress line = Append(Line(0, 0, 1, 1));
  TDogModelEnd notAnElement{};
  notAnElement.Code = kDogModelEnd;
  const TDogAddress end = Append(notAnElement);
  TDogStroke stroke{};
  stroke.Head.Code = kDogStroke;
  stroke.Head.Layer = 1;
  const TDogAddress at = Append(stroke);
  // A head of 10 bytes and two entries of 7 make 24; the length and Count both have to agree with
  // that.
  std::vector<uint8_t> list(10 + 7 * 2, 0);
  list[0] = kDogRefList;
  StoreUnaligned<uint16_t>(list.data() + 1, static_cast<uint16_t>(list.size()));
  StoreUnaligned<int16_t>(list.data() + offsetof(TDogRefListHead, Count), 2);
  // The second entry claims to be a line but points to a model end. Asking for it fails with 121,
  // so the record at the address decides and not the entry's code.
  const TDogRefEntry entries[2] = {{kDogCut, 0, static_cast<int16_t>(line.Page), static_cast<int16_t>(line.Offset)},
                                   {kDogCut, 0, static_cast<int16_t>(end.Page), static_cast<int16_t>(end.Offset)}};
  std::memcpy(list.data() + 10, entries, sizeof entries);
  TDogAddress listAt;
  // The list goes directly behind the stroke it belongs to.
  ASSERT_TRUE(DogAppendBytes(list.data(), static_cast<int>(list.size()), listAt));

  auto element = [&](int n) {
    TVezStatement s(kGetCode);
    s << WordCell(kStroke) << WordCell(kN, n) << Var(0, 5);
    return s.Run();
  };
  // The statement names no hatching; it takes the last found address, set by hand here in place of
  // a search.
  DogFind.FindedAdr = at;
  ASSERT_EQ(element(1), 0);
  EXPECT_EQ(Get(0), kDogCut);
  EXPECT_EQ(element(2), 121) << "a model end is no element";
  EXPECT_EQ(Get(0), 0);
  // The list has two entries, so 3 is past its end: 120, as opposed to 121 for an entry that leads
  // to no element.
  EXPECT_EQ(element(3), 120);
  DogFind.FindedAdr = line;
  EXPECT_EQ(element(1), 119) << "the record found is no stroke";
}

}  // namespace
}  // namespace kv::test
