// The undo files over a record store of the test's own: their byte layout, the
// steps, undo and redo, truncation, fix and restore, the checks of every transfer, and the
// exports that do nothing on a page of kind 4 or without a store.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "cad/editor/kcad_exports.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_undo.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

// Records by address; the current one is what the cursor points at.
struct TMemoryBase {
  std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> Records;
  std::pair<int32_t, int32_t> Current{-1, -1};
  int32_t ReportedSize = -1;  // -1: the record's own size
  TUndoRecordStore Store() {
    TUndoRecordStore s;
    s.GetCurrent = [this](uint8_t* b) {
      const auto& r = Records[Current];
      std::memcpy(b, r.data(), std::min<size_t>(r.size(), kUndoBufferSize));
    };
    s.CurrentAddress = [this](int32_t& page, int32_t& offset) { page = Current.first, offset = Current.second; };
    s.CurrentSize = [this] { return ReportedSize >= 0 ? ReportedSize : static_cast<int32_t>(Records[Current].size()); };
    s.SelectAt = [this](uint8_t* b, int32_t page, int32_t offset) {
      Current = {page, offset};
      const auto& r = Records[Current];
      std::memcpy(b, r.data(), std::min<size_t>(r.size(), kUndoBufferSize));
    };
    s.PutBack = [this](const uint8_t* b, int32_t offset) {
      auto& r = Records[{Current.first, offset}];
      std::memcpy(r.data(), b, r.size());
    };
    return s;
  }
  void Set(int32_t page, int32_t offset, std::vector<uint8_t> bytes) { Records[{page, offset}] = std::move(bytes); }
  void Select(int32_t page, int32_t offset) { Current = {page, offset}; }
};

std::vector<uint8_t> FileBytes(const std::filesystem::path& p, int32_t end) {
  std::ifstream f(p, std::ios::binary);
  std::vector<uint8_t> all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (end >= 0 && static_cast<size_t>(end) < all.size()) all.resize(static_cast<size_t>(end));
  return all;
}

TUndoEntry EntryAt(const std::vector<uint8_t>& bytes, size_t at) {
  TUndoEntry e;
  std::memcpy(&e, bytes.data() + at, sizeof e);
  return e;
}

struct UndoFiles : ::testing::Test {
  kv::test::TempDir tmp;
  TMemoryBase base;
  std::unique_ptr<ObUndo> undo;
  int redraws = 0;
  void SetUp() override {
    undo = std::make_unique<ObUndo>(tmp.path().string() + "/", base.Store());
    undo->Redraw = [this] { ++redraws; };
    base.Set(1, 10, {1, 2, 3});
    base.Set(1, 20, {4, 5, 6, 7});
    base.Set(2, 30, {8, 9});
  }
  void Step(std::initializer_list<std::pair<int32_t, int32_t>> records) {
    undo->NewStep();
    for (const auto& r : records) {
      base.Select(r.first, r.second);
      undo->PutCurrent();
    }
  }
  std::vector<uint8_t> Rec(int32_t page, int32_t offset) { return base.Records[{page, offset}]; }
  std::filesystem::path UndoPath() const { return tmp / "KCAD.~u1"; }
  std::filesystem::path RedoPath() const { return tmp / "KCAD.~u2"; }
};

TEST_F(UndoFiles, TwoMarksInARowAreOneAndTheFirstMarkPointsNowhere) {
  ObUndo_& f = undo->UndoFile();
  EXPECT_TRUE(f.IsEmpty());
  EXPECT_TRUE(f.WriteStepMark());
  EXPECT_TRUE(f.WriteStepMark());
  EXPECT_EQ(f.End(), 16);
  EXPECT_EQ(f.LastMark(), 0);
  const auto bytes = FileBytes(UndoPath(), f.End());
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[0], kUndoStepMark);
  EXPECT_EQ(EntryAt(bytes, 0).Page, -1);
  EXPECT_TRUE(f.DropLastStep());
  EXPECT_TRUE(f.IsEmpty());
  EXPECT_EQ(f.End(), 0);
}

TEST_F(UndoFiles, ARecordOfSizeZeroIsStoredWithLengthOne) {
  base.ReportedSize = 0;
  Step({{1, 10}});
  const auto bytes = FileBytes(UndoPath(), undo->UndoFile().End());
  ASSERT_EQ(bytes.size(), 16u + 16u + 1u);
  const TUndoEntry copy = EntryAt(bytes, 16);
  EXPECT_EQ(copy.Kind, kUndoRecordCopy);
  EXPECT_EQ(copy.Page, 1);
  EXPECT_EQ(copy.Offset, 10);
  EXPECT_EQ(copy.Length, 1);
  EXPECT_EQ(bytes[32], 1);
  // A length above the buffer is refused: nothing is written.
  base.ReportedSize = 5000;
  const int32_t end = undo->UndoFile().End();
  EXPECT_FALSE(undo->PutCurrent());
  EXPECT_EQ(undo->UndoFile().End(), end);
}

TEST_F(UndoFiles, UndoAndRedoOfAStepOfThreeCopies) {
  Step({{1, 10}, {1, 20}, {2, 30}});
  // The program changes the three records.
  base.Set(1, 10, {11, 12, 13});
  base.Set(1, 20, {14, 15, 16, 17});
  base.Set(2, 30, {18, 19});
  ASSERT_TRUE(undo->Undo(1));
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(Rec(1, 10), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Rec(1, 20), (std::vector<uint8_t>{4, 5, 6, 7}));
  EXPECT_EQ(Rec(2, 30), (std::vector<uint8_t>{8, 9}));
  EXPECT_TRUE(undo->UndoFile().IsEmpty());
  // The redo file: a mark and the three present states.
  const auto redo = FileBytes(RedoPath(), undo->RedoFile().End());
  ASSERT_EQ(redo.size(), 16u + (16 + 3) + (16 + 4) + (16 + 2));
  EXPECT_EQ(redo[0], kUndoStepMark);
  EXPECT_EQ(redo[16 + 16], 11);
  ASSERT_TRUE(undo->Undo(2));  // mode 2 is redo
  EXPECT_EQ(Rec(1, 10), (std::vector<uint8_t>{11, 12, 13}));
  EXPECT_EQ(Rec(1, 20), (std::vector<uint8_t>{14, 15, 16, 17}));
  EXPECT_EQ(Rec(2, 30), (std::vector<uint8_t>{18, 19}));
  EXPECT_TRUE(undo->RedoFile().IsEmpty());
  EXPECT_FALSE(undo->UndoFile().IsEmpty());
  // An undo and a new step: the redo file is empty again.
  ASSERT_TRUE(undo->Undo(1));
  EXPECT_FALSE(undo->RedoFile().IsEmpty());
  Step({{1, 10}});
  EXPECT_TRUE(undo->RedoFile().IsEmpty());
  EXPECT_EQ(undo->RedoFile().End(), 0);
  // Nothing to redo, nothing done.
  EXPECT_FALSE(undo->Redo());
}

TEST_F(UndoFiles, TruncateCutsAtTheFirstCopyOfTheAddress) {
  Step({{1, 10}});
  Step({{1, 20}});
  const int32_t thirdMark = undo->UndoFile().End();
  Step({{2, 30}, {1, 10}});
  const int32_t end = undo->UndoFile().End();
  undo->Truncate(9, 9);  // no copy names it
  EXPECT_EQ(undo->UndoFile().End(), end);
  EXPECT_EQ(undo->UndoFile().LastMark(), thirdMark);
  undo->Truncate(2, 30);
  EXPECT_EQ(undo->UndoFile().End(), thirdMark + 16);
  EXPECT_EQ(undo->UndoFile().LastMark(), thirdMark);
  EXPECT_EQ(std::filesystem::file_size(UndoPath()), static_cast<uintmax_t>(thirdMark + 16));
}

TEST_F(UndoFiles, RestoreFixPosRemovesWhatCameAfterFixPosInBothFiles) {
  Step({{1, 10}});
  Step({{1, 20}});
  ASSERT_TRUE(undo->Undo(1));  // something in the redo file too
  const int32_t undoEnd = undo->UndoFile().End(), undoMark = undo->UndoFile().LastMark();
  const int32_t redoEnd = undo->RedoFile().End();
  undo->FixPos();
  undo->RedoFile().WriteStepMark();
  base.Select(2, 30);
  undo->RedoFile().WriteCurrentRecord();
  undo->UndoFile().WriteStepMark();
  undo->PutCurrent();
  undo->UndoFile().WriteStepMark();
  undo->PutCurrent();
  undo->RestoreFixPos();
  EXPECT_EQ(undo->UndoFile().End(), undoEnd);
  EXPECT_EQ(undo->UndoFile().LastMark(), undoMark);
  EXPECT_EQ(undo->RedoFile().End(), redoEnd);
  EXPECT_EQ(std::filesystem::file_size(UndoPath()), static_cast<uintmax_t>(undoEnd));
}

TEST_F(UndoFiles, ADamagedStepWritesNothingBack) {
  Step({{1, 10}, {1, 20}});
  base.Set(1, 10, {11, 12, 13});
  base.Set(1, 20, {14, 15, 16, 17});
  // The second copy's stored length says 65535.
  {
    std::fstream f(UndoPath(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(16 + 16 + 3 + 12);
    const int32_t huge = 65535;
    f.write(reinterpret_cast<const char*>(&huge), 4);
  }
  EXPECT_FALSE(undo->Undo(1));
  EXPECT_EQ(Rec(1, 10), (std::vector<uint8_t>{11, 12, 13}));
  EXPECT_EQ(Rec(1, 20), (std::vector<uint8_t>{14, 15, 16, 17}));
  EXPECT_EQ(undo->RedoFile().End(), 0);
  EXPECT_EQ(redraws, 0);
  // A file cut short behind the editor's back: the read fails, nothing written back.
  undo->Reset();
  Step({{2, 30}});
  base.Set(2, 30, {28, 29});
  std::filesystem::resize_file(UndoPath(), 16 + 16 + 1);
  EXPECT_FALSE(undo->Undo(1));
  EXPECT_EQ(Rec(2, 30), (std::vector<uint8_t>{28, 29}));
}

// The exports over the editor's store: nothing on a page of kind 4, nothing without a store.
struct UndoExports : UndoFiles {
  void SetUp() override {
    UndoFiles::SetUp();
    std::filesystem::create_directories(tmp / "ex");
    KcadCreateUndo(tmp.path().string() + "/ex/");
    KcadTabs() = {tTabArray{}};
    KcadCurrentPage() = 0;
  }
  void TearDown() override {
    KcadFreeUndo();
    KcadTabs().clear();
    KcadCurrentPage() = -1;
  }
};

TEST_F(UndoExports, APageOfKindFourKeepsNoUndoAndNoStoreDoesNothing) {
  ASSERT_TRUE(KcadUndo());
  KcadTabs()[0].Kind = 4;
  CallUndoInit();
  CallMakeUndo();
  CallUndoPut();
  CallUndoFixPos();
  CallUndoRestoreFixPos();
  CallUndoTrunc(1, 1);
  EXPECT_EQ(KcadUndo()->UndoFile().End(), 0);
  EXPECT_EQ(KcadUndo()->RedoFile().End(), 0);
  KcadTabs()[0].Kind = 3;
  CallUndoInit();
  EXPECT_EQ(KcadUndo()->UndoFile().End(), 16);
  KcadFreeUndo();
  CallUndoInit();
  CallMakeUndo();
  CallUndoTrunc(1, 1);  // no store: nothing, and nothing breaks
  EXPECT_EQ(KcadUndo(), nullptr);
}

}  // namespace
}  // namespace kv::cad
