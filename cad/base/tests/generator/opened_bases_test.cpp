// The editor's opened bases and models by page.
#include <gtest/gtest.h>

#include "cad/base/xb_opened_bases.h"
#include "platform/ansi_text.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

class OpenedBases : public ::testing::Test {
 protected:
  std::string NewFile(const char* name) {
    const std::string file = (dir_.path() / name).string();
    // The base object lives only for this statement; what remains is a saved file that OpenFile
    // can read.
    tXMLBase(file, nullptr, nullptr, {}).SaveToFile();
    return file;
  }
  std::vector<int32_t> Pages(const tOpenedBase& b) {
    std::vector<int32_t> pages;
    tLoadedSegment s;
    // LoadedSegmentHigh is the last index, not a count, so the loop includes it.
    for (int32_t i = 0; i <= b.LoadedSegmentHigh(); ++i) b.GetLoadedSegment(i, s), pages.push_back(s.Page);
    return pages;
  }
  TempDir dir_;
  int changes_ = 0;
  // Declared behind changes_, which its callback writes to, so the counter exists for as long as
  // the callback can run.
  tOpenedBases bases_{[this] { ++changes_; }};
};

TEST_F(OpenedBases, TheRootPathIsStoredAsTheBaseName) {
  const int32_t i = bases_.OpenFile(NewFile("plan.sgb"), "\\", nullptr, 4);
  ASSERT_EQ(i, 0);
  tLoadedSegment s;
  bases_.GetItem(0)->GetLoadedSegment(0, s);
  EXPECT_EQ(s.Path, "plan");
  EXPECT_EQ(s.Page, 4);
  // An index past the end does not fail; it gives page -1.
  bases_.GetItem(0)->GetLoadedSegment(1, s);
  EXPECT_EQ(s.Page, -1);
  EXPECT_EQ(bases_.OpenFile(NewFile("b.sgb"), "\\plan\\X", nullptr, 5), 1);
  bases_.GetItem(1)->GetLoadedSegment(0, s);
  EXPECT_EQ(s.Path, "\\plan\\X");
  // The exception comes before anything is added, so High stays at 1 for the two bases opened
  // above.
  EXPECT_THROW(bases_.OpenFile((dir_.path() / "none.sgb").string(), "\\", nullptr, 6), eXMLBaseException);
  EXPECT_EQ(bases_.High(), 1) << "nothing added";
}

TEST_F(OpenedBases, ClosingPagesRenumbersAndFreesTheLastOne) {
  const std::string file = NewFile("plan.sgb");
  bases_.OpenFile(file, "\\", nullptr, 2);
  bases_.AddNew((dir_.path() / "other.sgb").string(), 3, nullptr, {});
  bases_.GetItem(0)->AddLoadedSegment({"\\plan\\A", 5});
  bases_.SetCurrent(bases_.GetItem(0));
  // The first base is on pages 2 and 5, the other on 3. Closing 2 removes that segment and moves
  // the later pages down: 5 becomes 4 and 3 becomes 2.
  bases_.ClosePage(2);
  ASSERT_EQ(bases_.High(), 1);
  EXPECT_EQ(Pages(*bases_.GetItem(0)), (std::vector<int32_t>{4}));
  EXPECT_EQ(Pages(*bases_.GetItem(1)), (std::vector<int32_t>{2}));
  // The last page of the first base: the base itself is removed, and since it was the current one,
  // the current base becomes null. The other base moves up to index 0 and keeps page 2, which lies
  // before the closed one.
  bases_.ClosePage(4);
  ASSERT_EQ(bases_.High(), 0);
  EXPECT_EQ(bases_.GetCurrent(), nullptr);
  EXPECT_EQ(bases_.GetItem(0)->Base().BaseName(), "other");
  // No base is on page 9 or behind it, so nothing changes.
  bases_.ClosePage(9);
  EXPECT_EQ(bases_.High(), 0);
}

TEST_F(OpenedBases, MovedPagesAreRenumberedInBasesAndModels) {
  // Pages 0 1 2 3 become 1 2 0 (3 gone); a page beyond the table keeps its number.
  const std::vector<int32_t> to = {1, 2, 0, -1};
  bases_.OpenFile(NewFile("plan.sgb"), "\\", nullptr, 0);
  bases_.GetItem(0)->AddLoadedSegment({"\\plan\\A", 2});
  bases_.AddNew((dir_.path() / "other.sgb").string(), 7, nullptr, {});
  bases_.RenumberPages(to);
  // Each page is looked up once in the table: 0 becomes 1 and 2 becomes 0. The new 1 is not mapped
  // again to 2.
  EXPECT_EQ(Pages(*bases_.GetItem(0)), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(Pages(*bases_.GetItem(1)), (std::vector<int32_t>{7}));
  tOpenedModels models(nullptr);
  for (int32_t page : {1, 3, 9}) models.Add("m" + std::to_string(page) + ".s", page, nullptr, nullptr);
  models.RenumberPages(to);
  EXPECT_EQ(models.GetItem(0)->Page, 2);
  // A model whose page is gone stays in the list with page -1; RenumberPages does not remove it.
  EXPECT_EQ(models.GetItem(1)->Page, -1);
  EXPECT_EQ(models.GetItem(2)->Page, 9);
}

TEST_F(OpenedBases, ClosingAModelsPageFreesItAndMovesTheLaterOnesDown) {
  tOpenedModels models(nullptr);
  for (int32_t page : {1, 2, 4}) models.Add("m" + std::to_string(page) + ".s", page, nullptr, nullptr);
  models.SetCurrent(models.GetItem(1));
  // Model m2 is removed and was current, so the current model becomes null. Page 4 becomes 3, and
  // m1 before the gap keeps its page.
  models.ClosePage(2);
  ASSERT_EQ(models.High(), 1);
  EXPECT_EQ(models.GetCurrent(), nullptr);
  EXPECT_EQ(models.GetItem(0)->FileName, "m1.s");
  EXPECT_EQ(models.GetItem(0)->Page, 1);
  EXPECT_EQ(models.GetItem(1)->FileName, "m4.s");
  EXPECT_EQ(models.GetItem(1)->Page, 3);
  EXPECT_EQ(models.FindPage(3), 1);
  // A page without a model only moves the later ones.
  models.ClosePage(0);
  EXPECT_EQ(models.High(), 1);
  EXPECT_EQ(models.GetItem(0)->Page, 0);
  EXPECT_EQ(models.GetItem(1)->Page, 2);
}

TEST_F(OpenedBases, FindingAPageDropsItsLaterDuplicates) {
  bases_.AddNew((dir_.path() / "a.sgb").string(), 1, nullptr, {});
  bases_.AddNew((dir_.path() / "b.sgb").string(), 2, nullptr, {});
  tOpenedBase& b = *bases_.GetItem(1);
  b.AddLoadedSegment({"\\b\\X", 3});
  // The root of this base is already on page 2, so this entry is the later duplicate that FindPage
  // removes. The search returns the base's index and sets segment to the first match.
  b.AddLoadedSegment({"\\b\\Y", 2});
  int32_t segment = -1;
  EXPECT_EQ(bases_.FindPage(2, segment), 1);
  EXPECT_EQ(segment, 0);
  EXPECT_EQ(Pages(b), (std::vector<int32_t>{2, 3}));
  // Base 1 is left out of this search and no other base has page 2. A miss also resets segment to
  // -1.
  EXPECT_EQ(bases_.FindOtherPage(2, segment, 1), -1);
  EXPECT_EQ(segment, -1);
  // Segment paths are compared without regard to case, and so are the file names below.
  EXPECT_EQ(b.FindLoadedSegment("\\B\\x"), 1);
  // Gives the entry on page 3 a new path in place, so its index stays 1.
  b.SetPageSegment(3, "\\b\\Z");
  EXPECT_EQ(b.FindLoadedSegment("\\b\\z"), 1);
  EXPECT_EQ(bases_.FindByFileName(platform::AnsiUpperCase((dir_.path() / "b.sgb").string())), 1);
  EXPECT_EQ(bases_.FindByFileName("c.sgb"), -1);
}

TEST_F(OpenedBases, CurrentSegmentAndUndoListsOfTheActivePage) {
  // The functions tested read these two globals. They are saved because they are about to point at
  // objects that end with this test.
  tOpenedBases* savedBases = XbOpenedBases;
  tOpenedModels* savedModels = XbOpenedModels;
  int modelChanges = 0;
  tOpenedModels models([] {});
  XbOpenedBases = &bases_;
  XbOpenedModels = &models;
  EXPECT_EQ(XbCurrentSegment(), nullptr);
  EXPECT_EQ(XbCurrentUndoRedo(kPageBase), nullptr);
  EXPECT_EQ(XbCurrentUndoRedo(kPageModel), nullptr) << "a model page without a current model";
  bases_.AddNew((dir_.path() / "a.sgb").string(), 1, nullptr, {});
  tOpenedBase* b = bases_.GetItem(0);
  bases_.SetCurrent(b);
  // A new base already has segment 1. Both the current base and its current segment must be set
  // before XbCurrentSegment returns anything.
  b->Base().SetCurrentSegment(b->Base().FindSegment(1));
  EXPECT_EQ(XbCurrentSegment(), b->Base().FindSegment(1));
  EXPECT_EQ(XbCurrentUndoRedo(kPageBase), &b->Base().FindSegment(1)->Undo());
  const int32_t m = models.Add("m.kmd", 7, [&] { ++modelChanges; }, nullptr);
  EXPECT_EQ(models.FindPage(7), m);
  EXPECT_EQ(models.FindPage(8), -1);
  models.SetCurrent(models.GetItem(m));
  EXPECT_EQ(XbCurrentUndoRedo(kPageModel), &models.GetItem(m)->Undo);
  // Only base and model pages have an undo list; other kinds of page give null even while a base
  // and a model are current.
  for (int32_t kind : {0, 1, 4}) EXPECT_EQ(XbCurrentUndoRedo(kind), nullptr) << kind;
  // Only setting the modified flag to true calls the model's callback; clearing it or marking the
  // text as changed does not.
  models.GetItem(m)->SetModified(false);
  models.GetItem(m)->SetTextChanged(true);
  EXPECT_EQ(modelChanges, 0);
  models.GetItem(m)->SetModified(true);
  EXPECT_EQ(modelChanges, 1);
  // The checks above are all EXPECT, which does not leave the function, so a failed one still
  // reaches this restore.
  XbOpenedBases = savedBases;
  XbOpenedModels = savedModels;
}

}  // namespace
}  // namespace kv::test
