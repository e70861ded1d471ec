// The layer and group statements, and area hiding.
#include <gtest/gtest.h>

#include <cmath>

#include "graphicsdb/blocks/dog_area_hide.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "runtime/vm/variables.h"

namespace kv::test {
namespace {

using namespace vez;

// Runs the layer statements, the group statements and area hiding on the root segment, and checks
// the header page, the base's layer table and the records that are left. The current layer and
// group are global state, so set-up and tear-down both put them back to layer 1 and group 0. Area
// hiding uses the outline of one group as its mask, which is why the rectangle is drawn inside a
// group and the lines outside it. The remaining lines are compared in stream order, so the
// expected lists also fix where the split pieces are stored.
class VezLayers : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    QelInitVariables();
    DogBase.CurrentLayer = 1;
    DogBase.CurrentBlock = 0;
  }
  void TearDown() override {
    DogBase.CurrentBlock = 0;
    DogBase.CurrentLayer = 1;
    QelFreeVariables();
    VezTest::TearDown();
  }
  // Dog.Page holds whichever page was read last, so page 0 is read first; the visible layers are a
  // set in its header, indexed by layer number.
  uint8_t Visible(int n) {
    DogReadPage(0);
    return DogSetHas(Dog.Page + offsetof(TDogSegmentHeader, Visible), n);
  }
  // Lines of the segment as "x1 y1 x2 y2 tN" in stream order.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& r : Records())
      if (r[0] == kDogCut) {
        // A record is a plain byte copy with no alignment, so each coordinate is loaded by its
        // offset and not through a TDogCut pointer.
        auto v = [&](size_t at) { return Fmt(Real48Decode(LoadUnaligned<Real48>(r.data() + at))); };
        out.push_back(v(offsetof(TDogCut, X1)) + " " + v(offsetof(TDogCut, Y1)) + " " + v(offsetof(TDogCut, X2)) + " " +
                      v(offsetof(TDogCut, Y2)) + " t" + std::to_string(r[offsetof(TDogCut, Head.LineType)]));
      }
    return out;
  }
  void Cut(double x1, double y1, double x2, double y2) {
    TVezStatement s(vez::kCut);
    s << Pt(x1, y1) << Pt(x2, y2);
    ASSERT_EQ(s.Run(), 0) << s.Text();
  }
  // The box from (10, 10) to (30, 20) is drawn while the group is current, then group 0 is
  // restored. Without that last step the lines drawn next would belong to the group too and count
  // as part of it.
  void Rectangle(uint16_t group) {
    TVezStatement d(kDefBlock);
    d << WordCell(kN, group);
    ASSERT_EQ(d.Run(), 0) << d.Text();
    TVezStatement b(vez::kBox);
    b << Pt(10, 10) << NumCell(20) << NumCell(10);
    ASSERT_EQ(b.Run(), 0) << b.Text();
    TVezStatement back(kDefBlock);
    back << WordCell(kN, 0);
    ASSERT_EQ(back.Run(), 0) << back.Text();
  }
};

TEST_F(VezLayers, LayerTakesTheAbsoluteNumberAndShowsIt) {
  TVezStatement s(kLayer);
  s << WordCell(kN, -7);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  EXPECT_EQ(DogBase.CurrentLayer, 7);
  EXPECT_TRUE(Visible(7));
  // This reads the page buffer directly and relies on the Visible call just before it having
  // loaded page 0.
  EXPECT_EQ(Dog.Page[offsetof(TDogSegmentHeader, CurrentLayer)], 7);
  EXPECT_TRUE(DogCurrentBase().Layers[7].InUse);
  // The recorded text carries the resolved number 7, not the -7 that was given.
  EXPECT_EQ(Recorded().back(), "layer n.7");
  // Layers run to 255, so 256 is out of range, while a string is no valid operand at all; the two
  // get different errors.
  for (auto [cell, error] : std::vector<std::pair<TOperandCell, int>>{{WordCell(kN, 256), 115}, {StrCell("x"), 113}}) {
    TVezStatement bad(kLayer);
    bad << cell;
    EXPECT_EQ(bad.Run(), error) << bad.Text();
  }
}

TEST_F(VezLayers, TheEditorHearsOfNewLayersAndReloadsItsList) {
  AttachStub();
  // Only a layer not yet in use is announced to the editor, so the test means something only if 9
  // is unused at the start.
  ASSERT_FALSE(DogCurrentBase().Layers[9].InUse);
  TVezStatement nine(kLayer);
  nine << WordCell(kN, 9);
  ASSERT_EQ(nine.Run(), 0) << nine.Text();
  TVezStatement one(kLayer);
  one << WordCell(kN, 1);
  ASSERT_EQ(one.Run(), 0) << one.Text();
  TVezStatement freeze(kFrize);
  freeze << WordCell(kN, 9);
  ASSERT_EQ(freeze.Run(), 0) << freeze.Text();
  const std::string log = StubLog();
  const std::string nineName = DogCurrentBase().Layers[9].Name.Str();
  EXPECT_NE(log.find("addLayerToKcad 9 " + nineName + "\nkcadRefreshLayers\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("addLayerToKcad 1"), std::string::npos) << "layer 1 was in use already";
  size_t refreshes = 0;
  for (size_t at = log.find("kcadRefreshLayers"); at != std::string::npos; at = log.find("kcadRefreshLayers", at + 1))
    ++refreshes;
  // LAYER 9, LAYER 1 and FRIZE 9 each reload the list once, although only the first of them adds a
  // layer.
  EXPECT_EQ(refreshes, 3u);
}

TEST_F(VezLayers, FrizeAloneLeavesTheCurrentLayerAndUnfrizeShowsAll) {
  // Without a number FRIZE spares only the current layer: of 255 layers, 254 are frozen and layer
  // 1 alone stays visible.
  ASSERT_EQ(TVezStatement(kFrize).Run(), 0);
  int shown = 0, frozen = 0;
  for (int n = 1; n <= 255; ++n) {
    shown += Visible(n);
    frozen += DogCurrentBase().Layers[n].Frozen;
  }
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Visible(1));
  EXPECT_EQ(frozen, 254);
  ASSERT_EQ(TVezStatement(kUnfrize).Run(), 0);
  shown = frozen = 0;
  for (int n = 1; n <= 255; ++n) {
    shown += Visible(n);
    frozen += DogCurrentBase().Layers[n].Frozen;
  }
  EXPECT_EQ(shown, 255);
  EXPECT_EQ(frozen, 0);
  TVezStatement own(kFrize);
  // The current layer cannot be frozen by number, so this reports 116 and not success.
  own << WordCell(kN, 1);
  EXPECT_EQ(own.Run(), 116) << own.Text();
  TVezStatement one(kFrize);
  one << WordCell(kN, 4);
  ASSERT_EQ(one.Run(), 0) << one.Text();
  EXPECT_FALSE(Visible(4));
  // Freezing has to reach the XML segment as well as the header page, or the two would disagree
  // about layer 4.
  EXPECT_TRUE(segment->FindLayer(4)->Frozen);
}

TEST_F(VezLayers, GroupsAreSixteenBitsWideAndCountedAndCleared) {
  TVezStatement d(kDefBlock);
  // 40000 does not fit a signed 16-bit number and would come back as -25536, so this catches a
  // group read with the wrong sign.
  d << WordCell(kN, 40000);
  ASSERT_EQ(d.Run(), 0) << d.Text();
  Cut(0, 0, 1, 1);
  TVezStatement m(kMaxBlock);
  m << MakeCell(tag::GlobalNumberFirst, 0);
  ASSERT_EQ(m.Run(), 0) << m.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 40000);
  ASSERT_EQ(TVezStatement(kClrBlock).Run(), 0);
  TVezStatement again(kMaxBlock);
  again << MakeCell(tag::GlobalNumberFirst, 0);
  ASSERT_EQ(again.Run(), 0) << again.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 0);
  TVezStatement bad(kDefBlock);
  // 65536 is the first number that no longer fits 16 bits; cut down, it would silently become
  // group 0.
  bad << WordCell(kN, 65536);
  EXPECT_EQ(bad.Run(), 115) << bad.Text();
}

TEST_F(VezLayers, DelblockAndClrlayerLeaveFillers) {
  Rectangle(3);
  Cut(0, 0, 5, 5);
  TVezStatement del(kDelBlock);
  del << WordCell(kN, 3);
  ASSERT_EQ(del.Run(), 0) << del.Text();
  // Only the box was drawn in group 3, so the line outside the group is what remains until its
  // layer is cleared.
  EXPECT_EQ(Records().size(), 1u);
  TVezStatement clr(kClrLayer);
  clr << WordCell(kN, 1);
  ASSERT_EQ(clr.Run(), 0) << clr.Text();
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(TVezStatement(kDelBlock).Run(), 114);
}

TEST_F(VezLayers, EdblockGivesTheElementAtThePointItsGroup) {
  Cut(0, 0, 10, 0);
  Cut(0, 20, 10, 20);
  TVezStatement ed(kEdBlock);
  // The pick is 0.2 off the second line and far from the first, so only the second record may
  // change its group.
  ed << Pt(5, 20.2) << WordCell(kN, 50000) << MakeCell(tag::GlobalNumberFirst, 0);
  ASSERT_EQ(ed.Run(), 0) << ed.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 1);
  // The group is a 16-bit value at byte 3 of the record, read unsigned because 50000 is above the
  // signed range.
  EXPECT_EQ(LoadUnaligned<uint16_t>(Records()[1].data() + 3), 50000);
  EXPECT_EQ(LoadUnaligned<uint16_t>(Records()[0].data() + 3), 0);
  TVezStatement get(kGetBlock);
  get << Pt(5, 20) << MakeCell(tag::GlobalNumberFirst, 0) << MakeCell(tag::GlobalNumberFirst + 1, 0);
  ASSERT_EQ(get.Run(), 0) << get.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 50000);
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst + 1), 1);
  TVezStatement none(kGetBlock);
  // A miss still returns 0. Only the second variable, which is 1 after a hit and 0 here, tells
  // whether the group can be used.
  none << Pt(90, 40) << MakeCell(tag::GlobalNumberFirst, 0) << MakeCell(tag::GlobalNumberFirst + 1, 0);
  ASSERT_EQ(none.Run(), 0) << none.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst + 1), 0);
}

TEST_F(VezLayers, GroupEditsNeedTheirOperands) {
  TVezStatement ed(kEdBlock);
  // All the operands are present, but group 0 does not count as one, so EDBLOCK answers as if it
  // were missing.
  ed << Pt(0, 0) << WordCell(kN, 0) << MakeCell(tag::GlobalNumberFirst, 0);
  EXPECT_EQ(ed.Run(), 114) << ed.Text();
  TVezStatement get(kGetBlock);
  get << Pt(0, 0) << MakeCell(tag::GlobalNumberFirst, 0);
  EXPECT_EQ(get.Run(), 114) << get.Text();
  TVezStatement undefined(kGetBlock);
  undefined << NoPoint();
  EXPECT_EQ(undefined.Run(), 111) << undefined.Text();
}

TEST_F(VezLayers, ConnectAndDoginfoOfTheRoot) {
  TVezStatement c(kConnect);
  c << StrCell("link") << StrCell("name");
  ASSERT_EQ(c.Run(), 0) << c.Text();
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(0, h));
  EXPECT_EQ(h.Connection.Str(), "link");
  EXPECT_EQ(h.ConnectionName.Str(), "name");
  // DOGINFO has to answer from the open base alone, so the XML base is dropped first.
  DogXml.Base.reset();
  TVezStatement info(kDogInfo);
  info << MakeCell(tag::GlobalStringFirst, 0) << MakeCell(tag::GlobalStringFirst + 1, 0);
  ASSERT_EQ(info.Run(), 0) << info.Text();
  // The two results stay on the bus as arguments, and BusWriteBack carries them into the string
  // variables. Reading the variables before that call would miss them.
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase() + 2);
  BusWriteBack();
  EXPECT_EQ(HeapStrToStr(QelGetString(tag::GlobalStringFirst + 1)), "\\");
  EXPECT_EQ(HeapStrToStr(QelGetString(tag::GlobalStringFirst)), Dog.Base[1].FileName);
}

TEST_F(VezLayers, AreaHideCutsALineAcrossTheGroupsOutline) {
  Rectangle(5);
  Cut(0, 15, 40, 15);
  Cut(15, 12, 18, 12);  // wholly inside
  Cut(50, 50, 60, 60);  // far away
  TVezStatement s(kAreaHide);
  s << WordCell(kN, 5);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  // The line from x 0 to 40 loses its part between 10 and 30, and the one inside disappears. The
  // untouched line comes first because the two pieces are stored behind it.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"50 50 60 60 t1", "0 15 10 15 t1", "30 15 40 15 t1"}));
  EXPECT_EQ(Records()[0][0], kDogBox) << "the outline stays";
}

TEST_F(VezLayers, AreaHideWithALineTypeKeepsTheHiddenPart) {
  Rectangle(5);
  Cut(0, 15, 40, 15);
  TVezStatement s(kAreaHide);
  s << WordCell(kN, 5) << WordCell(kTypl, 2);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  // With a line type the part from 10 to 30 is kept and only restyled, so the pieces follow one
  // another along the line.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0 15 10 15 t1", "10 15 30 15 t2", "30 15 40 15 t1"}));
  for (auto [cells, error] : std::vector<std::pair<std::vector<TOperandCell>, int>>{
           {{WordCell(kN, 0)}, 100}, {{WordCell(kTypl, 2)}, 113}, {{WordCell(kN, 5), WordCell(kTypl, 5)}, 78}}) {
    TVezStatement bad(kAreaHide);
    bad << cells;
    EXPECT_EQ(bad.Run(), error) << bad.Text();
  }
}

TEST_F(VezLayers, AreaHideTurnsACrossedHatchIntoPlainLines) {
  Rectangle(5);
  TDogHatch h{};
  h.Head.Code = kDogHatch;
  h.Head.Length = sizeof h;
  h.Head.Layer = 1;
  h.Head.Color = 3;
  // The hatch lines refer back to their header by page and offset, so the header goes in first and
  // its address is kept.
  const TDogAddress at = Append(h);
  // The line at y 5 passes below the rectangle and the one at 15 crosses it, so both an untouched
  // and a split hatch line are covered.
  for (double y : {5.0, 15.0}) {
    TDogHatchLine l{};
    l.Code = kDogHatchLine;
    l.Length = sizeof l;
    l.Layer = 1;
    l.Color = 3;
    l.One = 1;
    l.OwnerPage = at.Page;
    l.OwnerOffset = at.Offset;
    l.X1 = Real48Encode(0);
    l.Y1 = Real48Encode(y);
    l.X2 = Real48Encode(40);
    l.Y2 = Real48Encode(y);
    Append(l);
  }
  DogAreaHide(5, 0);
  std::vector<int> codes;
  for (const auto& r : Records()) codes.push_back(r[0]);
  // One crossed line dissolves the whole hatch: the line at y 5 becomes one plain line, the line
  // at 15 becomes two, and the header goes.
  EXPECT_EQ(codes, (std::vector<int>{kDogBox, kDogCut, kDogCut, kDogCut})) << "no hatch is left";
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0 5 40 5 t2", "0 15 10 15 t2", "30 15 40 15 t2"}));
}

TEST_F(VezLayers, AreaHideSplitsACircleAtItsCrossings) {
  Rectangle(5);
  TVezStatement c(vez::kCrk);
  // The centre lies on the rectangle's left edge x = 10, so a radius of 3 crosses it at (10, 12)
  // and (10, 18), and the right half is inside.
  c << Pt(10, 15) << NumCell(3);
  ASSERT_EQ(c.Run(), 0) << c.Text();
  DogAreaHide(5, 0);
  const auto all = Records();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1][0], kDogArc) << "the half outside the rectangle";
  const double a1 = Real48Decode(LoadUnaligned<Real48>(all[1].data() + offsetof(TDogArc, StartAngle)));
  const double a2 = Real48Decode(LoadUnaligned<Real48>(all[1].data() + offsetof(TDogArc, EndAngle)));
  // The absolute values only place the ends at the two crossings; the sign of the start angle then
  // tells which end comes first.
  EXPECT_NEAR(std::fabs(a1), M_PI / 2, 1e-6);
  EXPECT_NEAR(std::fabs(a2), M_PI / 2, 1e-6);
  EXPECT_GT(a1, 0) << "from the top round the left to the bottom";
}

}  // namespace
}  // namespace kv::test
