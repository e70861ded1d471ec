// A .dog base taken into an XML base: the segment tree, names, fonts and damaged slots.
#include <gtest/gtest.h>

#include "cad/base/tests/generator/dog_source.h"
#include "cad/base/xb_opened_bases.h"
#include "graphicsdb/format/dog_exports.h"

namespace kv::test {
namespace {

class DogImport : public DogSourceTest {
 protected:
  std::unique_ptr<tXMLBase> Convert() {
    // The conversion is given the file's name, so the page still held by the store is written out
    // first.
    DogFlushPage();
    return tXBDogConverter::CreateFromDog(file_, nullptr, {}, nullptr);
  }
  int32_t MakeSegment(const char* name) {
    int32_t page = -1;
    // Zero means success; the new segment's page comes back through the second argument.
    EXPECT_EQ(DogMakeSegm(0, page, name), 0);
    return page;
  }
  void SetSlots(int32_t page, std::initializer_list<std::pair<int, int32_t>> slots) {
    TDogSegmentHeader h{};
    ASSERT_TRUE(DogGetSegmHeader(page, h));
    // Clearing all slots first removes links made earlier, so the segment has exactly the children
    // listed. A slot of 0 is empty.
    for (int16_t& s : h.Sub) s = 0;
    for (const auto& [slot, sub] : slots) h.Sub[slot] = static_cast<int16_t>(sub);
    ASSERT_TRUE(DogPutSegmHeader(page, h));
  }
};

TEST_F(DogImport, ARootAloneIsSegmentOneNamedAfterTheFile) {
  Add(Cut(0, 0, 1, 1));
  auto base = Convert();
  EXPECT_EQ(base->FileName(), (dir_.path() / "source.sgb").string());
  EXPECT_FALSE(base->IsNew());
  // Not new, since it comes from a file, but modified, since the .sgb has not been saved yet.
  EXPECT_TRUE(base->Modified());
  ASSERT_EQ(base->SegmentCount(), 1);
  EXPECT_EQ(base->SegmentAt(0)->Id(), 1);
  EXPECT_EQ(base->SegmentAt(0)->Name(), "source");
  EXPECT_EQ(base->RootItem()->Text, "source");
  EXPECT_EQ(base->SegmentAt(0)->ProgramLines().back(), "cut p[x(0), y(0)], p[x(1), y(1)]");
}

TEST_F(DogImport, SubSegmentsInSlotOrderDepthFirstWithNameAndComment) {
  const int32_t a = MakeSegment("A"), b = MakeSegment("B"), c = MakeSegment("C");
  // Ids follow the walk, not the order of creation: the root is 1, B in slot 1 is 2, C below it is
  // 3, and A in slot 3 comes last as 4.
  SetSlots(0, {{3, a}, {1, b}});
  SetSlots(b, {{0, c}});
  TDogSegmentHeader h{};
  ASSERT_TRUE(DogGetSegmHeader(b, h));
  h.Name = "\x8F\xE0";  // OEM "Пр"
  // The comment is appended to the name with nothing between, which gives the -1 at the end of the
  // converted name.
  h.Comment = "-1";
  ASSERT_TRUE(DogPutSegmHeader(b, h));
  auto base = Convert();
  ASSERT_EQ(base->SegmentCount(), 4);
  EXPECT_EQ(base->FindSegment(2)->Name(), "\xCF\xF0-1") << "slot 1 first, its name and comment in 1251";
  EXPECT_EQ(base->FindSegment(3)->Name(), "C") << "below it, before slot 3";
  EXPECT_EQ(base->FindSegment(4)->Name(), "A");
  EXPECT_EQ(base->GetSegmentPath(3), "\\source\\\xCF\xF0-1\\C");
  EXPECT_EQ(base->HighestId(), 4);
}

TEST_F(DogImport, SlotsFormingACycleAreFollowedOnce) {
  const int32_t a = MakeSegment("A");
  // An empty slot, a link to the segment itself and a page without a segment: none adds to the
  // count. The two segments are the root and A, which DogMakeSegm had already placed under the
  // root.
  SetSlots(a, {{0, 0}, {1, a}, {2, 999}});
  auto base = Convert();
  EXPECT_EQ(base->SegmentCount(), 2);
}

TEST_F(DogImport, FontsFromTheRootsFontTable) {
  TDogFontTable fonts = DogCurrentBase().Fonts;
  fonts.Name[0] = "KAVRO.FNT";
  fonts.Slant[0] = 0;
  fonts.Name[3] = "GOST.FNT";
  fonts.Slant[3] = 15;
  for (int i : {1, 2, 4, 5, 6, 7, 8, 9}) fonts.Name[i] = "";
  DogSetFontTable(fonts);
  auto base = Convert();
  ASSERT_EQ(base->FontCount(), 10);
  tXBKavroFont f;
  base->GetFont(3, f);
  // Numbers are the slot plus one, so slot 3 is font 4. A slot with an empty name keeps its place
  // in the list but gets number 0.
  EXPECT_EQ(f.Number, 4);
  EXPECT_EQ(f.Name, "GOST.FNT");
  EXPECT_EQ(f.Angle, 15);
  base->GetFont(1, f);
  EXPECT_EQ(f.Number, 0);
  EXPECT_EQ(f.Name, "");
}

TEST_F(DogImport, AnOpenedBaseFromDogShowsItsRootOnThePage) {
  Add(Cut(0, 0, 1, 1));
  DogFlushPage();
  int changes = 0;
  tOpenedBases bases([&] { ++changes; });
  // The result is the index of the added base, here the first; 3 is the editor page its root is
  // shown on.
  ASSERT_EQ(bases.AddFromDog(file_, 3, nullptr, {}), 0);
  tLoadedSegment s;
  bases.GetItem(0)->GetLoadedSegment(0, s);
  EXPECT_EQ(s.Path, "source");
  EXPECT_EQ(s.Page, 3);
  EXPECT_EQ(changes, 0) << "the conversion itself tells the editor nothing";
  tXMLBase& base = bases.GetItem(0)->Base();
  // Segment 1 is the root. This is the first change after loading, so the callback runs once.
  base.RenameSegment(1, "plan");
  EXPECT_EQ(changes, 1);
  base.SaveToFile();
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "source.sgb")) << "beside the .dog file";
}

TEST_F(DogImport, WithoutAFontTableTenEmptyEntries) {
  ASSERT_TRUE(DogReadPage(0));
  // Walks the root's records from the first one to the end mark and removes the font table, so
  // that the conversion finds none.
  for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
    if (c == kDogFontTable) DogDeleteRecordAt(false, Dog.CurrentPage, Dog.Offset);
  auto base = Convert();
  // The list has ten entries even without a table, so an index from 0 to 9 can be read in either
  // case.
  ASSERT_EQ(base->FontCount(), 10);
  for (int i = 0; i < 10; ++i) {
    tXBKavroFont f;
    base->GetFont(i, f);
    EXPECT_EQ(f.Number, 0);
    EXPECT_EQ(f.Name, "");
  }
}

}  // namespace
}  // namespace kv::test
