// The editor function table, the store's calls of the editor, record copies and the record
// readers, with and without the stand-in editor library.
#include <gtest/gtest.h>

#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/tests/dog_fixture.h"
#include "runtime/vm/variables.h"

namespace kv::test {
namespace {

using EditorLink = DogTest;

TEST_F(EditorLink, NothingIsCalledWithoutTheFlagTheLibraryOrTheEntry) {
  EXPECT_EQ(KcadEntry(TKcadFn::CallMakeUndo), nullptr);
  AttachStub();
  EXPECT_NE(KcadEntry(TKcadFn::CallMakeUndo), nullptr);
  EXPECT_EQ(KcadEntry(TKcadFn::kcadGetGG), nullptr) << "the stand-in lacks it";
  ApIInsideCad = 0;
  EXPECT_EQ(KcadEntry(TKcadFn::CallMakeUndo), nullptr);
  Append(Line(0, 0, 1, 1));
  EXPECT_EQ(StubLog(), "");
}

TEST_F(EditorLink, OpenQelsHandleIsNeverLoadedAgainNorFreed) {
  AttachStub();
  EXPECT_EQ(KcadLibrary(), stub_);
  EXPECT_FALSE(KcadLoadedHere());
  KcadToolsRelease();
  EXPECT_EQ(KcadLibrary(), stub_) << "the editor's own handle stays";
  EXPECT_NE(KcadEntry(TKcadFn::EnvInfo), nullptr);
  EditorLibrary = nullptr;  // the editor let the run-time go
  EXPECT_EQ(KcadLibrary(), nullptr);
  EXPECT_EQ(KcadEntry(TKcadFn::EnvInfo), nullptr);
}

TEST_F(EditorLink, OwnLoadedLibraryIsFreedAtModuleEndAndTheTableEmptied) {
  for (int start = 0; start < 2; ++start) {
    KcadToolsBind(KV_KCAD_STUB);
    ASSERT_NE(KcadLibrary(), nullptr);
    EXPECT_TRUE(KcadLoadedHere());
    ApIInsideCad = 1;
    EXPECT_NE(KcadEntry(TKcadFn::kcadIs33), nullptr);
    KcadToolsRelease();
    EXPECT_EQ(KcadLibrary(), nullptr);
    EXPECT_EQ(KcadEntry(TKcadFn::kcadIs33), nullptr);
    EXPECT_EQ(platform::GetModuleHandle(KV_KCAD_STUB), nullptr) << "loaded and freed once per start";
  }
  KcadToolsBind(dir_.path().string() + "/kcad.dll");
  EXPECT_EQ(KcadLibrary(), nullptr) << "a missing library binds nothing";
}

TEST_F(EditorLink, TableNamesAreTheEditorsExports) {
  EXPECT_STREQ(KcadFunctionName(TKcadFn::kcadIs33), "kcadIs33");
  EXPECT_STREQ(KcadFunctionName(TKcadFn::KCADGetActiveCol), "KCADGetActiveCol");
  EXPECT_STREQ(KcadFunctionName(TKcadFn::kcadSetTrsPoints), "kcadSetTrsPoints");
}

TEST_F(EditorLink, AppendAsksForUndoAndReportsToTheLineMapOfTheDrawingsProgram) {
  AttachStub();
  TNextSub unit;
  unit.Name = "KCAD$$$1";
  unit.Kind = 3;
  TNextSub* previous = Variables.Current;
  Variables.Current = &unit;
  Dog.AutoUndo = 1;
  Append(Line(0, 0, 1, 1));
  Dog.AutoUndo = 0;
  const TDogAddress b = Append(Line(0, 0, 1, 1));
  Variables.Current = previous;
  const std::string log = StubLog();
  EXPECT_NE(log.find("CallMakeUndo\n"), std::string::npos) << log;
  EXPECT_NE(log.find("CallUndoPut\n"), std::string::npos) << log;
  EXPECT_NE(log.find("DogDataDef " + std::to_string(b.Page) + " " + std::to_string(b.Offset) + " 14 "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" 3\n"), std::string::npos) << "the head unit's first byte: " << log;
}

TEST_F(EditorLink, DeleteTellsTheEditorWhichRecordWent) {
  AttachStub();
  const TDogAddress a = Append(Line(0, 0, 1, 1));
  StubCall<void (*)()>("StubReset")();
  deleteRecordFromAddr(1, a.Page, a.Offset);
  const std::string log = StubLog();
  EXPECT_NE(log.find("DogDataErase " + std::to_string(a.Page) + " " + std::to_string(a.Offset)), std::string::npos)
      << log;
  ASSERT_TRUE(DogSetPointer(a.Page, a.Offset));
  EXPECT_EQ(DogCode(), kDogFiller);
}

TEST_F(EditorLink, Generation33GoesOnAtTheNextPageOnlyWhenNoSegmentHoldsIt) {
  // The root's stream ends on page 6; page 7 holds another segment.
  DogCloseBase(1);
  std::string page7(kDogPageSize, '\0');
  TDogSegmentHeader other{};
  other.Code = kDogSegment;
  other.Name = "B";
  std::memcpy(page7.data(), &other, sizeof other);
  page7[sizeof other] = kDogEnd;
  WriteFileBytes(file_, FileBytes() + page7);
  Reopen();
  AttachStub();
  DogSegmEnd();
  ASSERT_EQ(Dog.CurrentPage, 6);
  while (Dog.CurrentPage == 6) Append(Line(0, 0, 1, 1));
  EXPECT_EQ(Dog.CurrentPage, 8) << "page 7 belongs to the other segment";
  EXPECT_NE(StubLog().find("kcadIs33"), std::string::npos);
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(7, h));
  EXPECT_EQ(h.Name.Str(), "B");
  EXPECT_EQ(Dog.Page[sizeof h], kDogEnd);
}

TEST_F(EditorLink, CopiedLineMovesByTenAloneAndByTwiceTheGridStepInTheEditor) {
  const TDogAddress a = Append(Line(1, 2, 3, 4));
  int32_t done = 0, code = 0, page = -1, offset = -1;
  DogSetPointer(a.Page, a.Offset);
  const TDogSavedPosition here = DogSavePositionState();
  copyRecordFromAddr(1, a.Page, a.Offset, 1, &done, &code, &page, &offset);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(code, kDogCut);
  EXPECT_EQ(Dog.CurrentPage, here.Page) << "the position is restored";
  EXPECT_EQ(Dog.Offset, here.Offset);
  TDogCut copy{};
  getCut(&copy, page, offset);
  EXPECT_EQ(R(copy.X1), 11);
  EXPECT_EQ(R(copy.X2), 13);
  EXPECT_EQ(R(copy.Y1), -8);
  EXPECT_EQ(R(copy.Y2), -6);

  AttachStub();
  StubCall<void (*)(double)>("StubSetGrid")(2.5);
  TNextSub unit;
  unit.Name = "KCAD$$$";
  TNextSub* previous = Variables.Current;
  Variables.Current = &unit;
  copyRecordFromAddr(1, a.Page, a.Offset, 1, &done, &code, &page, &offset);
  Variables.Current = previous;
  getCut(&copy, page, offset);
  EXPECT_EQ(R(copy.X1), 6);
  EXPECT_EQ(R(copy.Y1), -3);
  const std::string log = StubLog();
  EXPECT_NE(log.find("EnvInfo"), std::string::npos) << log;
  EXPECT_NE(log.find("CallUndoPut"), std::string::npos) << log;
  EXPECT_NE(log.find("DogDataDef"), std::string::npos) << log;
}

TEST_F(EditorLink, CopiedTableTakesItsCellsAndContourItsElements) {
  TDogTable t{};
  t.Head.Code = kDogTable;
  t.X = Real48Encode(100);
  t.Y = Real48Encode(100);
  const TDogAddress ta = Append(t);
  TDogTableCell cell{};
  cell.Head.Code = kDogTableCell;
  cell.OwnerPage = static_cast<int16_t>(ta.Page);
  cell.OwnerOffset = static_cast<int16_t>(ta.Offset);
  cell.Text = "x";
  Append(cell);
  Append(cell);
  TDogKont k{};
  k.Head.Code = kDogKont;
  k.Count = 2;
  const TDogAddress ka = Append(k);
  TDogContourElement e{};
  e.Code = kDogContourArc;
  e.Kind = -3;
  e.X = Real48Encode(1);
  e.Y = Real48Encode(1);
  e.A = Real48Encode(5);
  e.B = Real48Encode(5);
  Append(e);
  e.Code = kDogContourLast;
  e.Kind = 1;
  Append(e);

  int32_t done = 0, code = 0, page = -1, offset = -1;
  copyRecordFromAddr(0, ta.Page, ta.Offset, 1, &done, &code, &page, &offset);
  ASSERT_TRUE(DogSetPointer(page, offset));
  TDogTable copy;
  std::memcpy(&copy, DogRecordPtr(), sizeof copy);
  EXPECT_EQ(R(copy.X), 110);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(DogStep(), kDogTableCell);
    TDogTableCell c;
    std::memcpy(&c, DogRecordPtr(), sizeof c);
    EXPECT_EQ(+c.OwnerPage, page);
    EXPECT_EQ(+c.OwnerOffset, offset);
  }
  EXPECT_EQ(DogStep(), kDogEnd);

  copyRecordFromAddr(0, ka.Page, ka.Offset, 1, &done, &code, &page, &offset);
  kontElems elements = nullptr;
  getKont(&elements, page, offset);
  ASSERT_EQ(DynArrayLength(elements), 2);
  const auto* got = static_cast<const TDogContourElement*>(elements);
  EXPECT_EQ(R(got[0].X), 11);
  EXPECT_EQ(R(got[0].Y), -9);
  EXPECT_EQ(R(got[0].A), 15) << "an arc's centre moves with it";
  EXPECT_EQ(R(got[0].B), -5);
  EXPECT_EQ(+got[1].Code, kDogContourLast);
  DynArrayFree(elements);
}

TEST_F(EditorLink, CopiedModelGetsANewIdAndAMatrixOfTheMove) {
  TDogModel m{};
  m.Code = kDogModel;
  m.Length = sizeof m;
  m.Id = 4;
  m.Name = "{lib}\\part";
  const TDogAddress ma = Append(m);
  Append(Line(0, 0, 1, 1));
  TDogModelEnd end{kDogModelEnd, {0, 0}, 4};
  Append(end);
  Dog.LastModelId = 4;
  int32_t done = 0, code = 0, page = -1, offset = -1;
  copyRecordFromAddr(0, ma.Page, ma.Offset, 1, &done, &code, &page, &offset);
  ASSERT_TRUE(DogSetPointer(page, offset));
  EXPECT_EQ(LoadUnaligned<uint32_t>(DogRecordPtr() + offsetof(TDogModel, Id)), 5u);
  ASSERT_EQ(DogStep(), kDogModelMatrix);
  TDogModelMatrix matrix;
  std::memcpy(&matrix, DogRecordPtr(), sizeof matrix);
  EXPECT_EQ(R(matrix.DX), 10);
  EXPECT_EQ(R(matrix.DY), -10);
  EXPECT_EQ(R(matrix.Scale), 1);
  ASSERT_EQ(DogStep(), kDogCut);
  EXPECT_EQ(R(LoadUnaligned<Real48>(DogRecordPtr() + offsetof(TDogCut, X1))), 10);
  ASSERT_EQ(DogStep(), kDogModelEnd);
  EXPECT_EQ(LoadUnaligned<int32_t>(DogRecordPtr() + 3), 5);
  EXPECT_EQ(DogStep(), kDogEnd);
}

TEST_F(EditorLink, UncopyableRecordIsReportedDoneAndNotCopied) {
  TDogFill f{};
  f.Head.Code = kDogFill;
  const TDogAddress fa = Append(f);
  int32_t done = 0, code = -7, page = -7, offset = -7;
  copyRecordFromAddr(0, fa.Page, fa.Offset, 1, &done, &code, &page, &offset);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(page, -7);
  EXPECT_EQ(ElementCodes(), (std::vector<int>{kDogFill, kDogEnd}));
}

TEST_F(EditorLink, ContourIsReadWithItsElementRecords) {
  TDogKont k{};
  k.Head.Code = kDogKont;
  k.Count = 3;
  const TDogAddress ka = Append(k);
  const uint8_t codes[3] = {kDogContourLine, kDogContourArc, kDogContourLast};
  for (int i = 0; i < 3; ++i) {
    TDogContourElement e{};
    e.Code = codes[i];
    e.X = Real48Encode(i);
    Append(e);
  }
  kontElems elements = nullptr;
  getKont(&elements, ka.Page, ka.Offset);
  ASSERT_EQ(DynArrayLength(elements), 3);
  for (int i = 0; i < 3; ++i) {
    const auto& e = static_cast<const TDogContourElement*>(elements)[i];
    EXPECT_EQ(+e.Code, codes[i]);
    EXPECT_EQ(R(e.X), i);
  }
  k.Count = 0;
  const TDogAddress empty = Append(k);
  getKont(&elements, empty.Page, empty.Offset);
  EXPECT_EQ(elements, nullptr);
}

TEST_F(EditorLink, NotchIsTheEditorsAnswerAndOnWithoutIt) {
  EXPECT_TRUE(KcadGetNotch());
  AttachStub();
  StubCall<void (*)(bool)>("StubSetNotch")(false);
  EXPECT_FALSE(KcadGetNotch());
}

TEST_F(EditorLink, ReadersCopyOnlyTheirCodeAndLeaveThePositionAlone) {
  TDogArc arc{};
  arc.Head.Code = kDogArc;
  const TDogAddress aa = Append(arc);
  const TDogAddress la = Append(Line(1, 2, 3, 4));
  ASSERT_TRUE(DogSetPointer(aa.Page, aa.Offset));
  TDogCut buffer;
  std::memset(&buffer, 0x5A, sizeof buffer);
  getCut(&buffer, aa.Page, aa.Offset);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&buffer);
  EXPECT_EQ(bytes[0], kDogFiller);
  for (size_t k = 1; k < sizeof buffer; ++k) EXPECT_EQ(bytes[k], 0x5A) << k;
  EXPECT_EQ(getElemCode(la.Page, la.Offset), kDogCut);
  EXPECT_EQ(Dog.Offset, aa.Offset);
  EXPECT_EQ(SetNextRecord(), kDogCut) << "the walk goes on where it was";

  kontElems none = nullptr;
  DynArraySetLength(none, 3, sizeof(TDogContourElement));
  getKont(&none, la.Page, la.Offset);
  EXPECT_EQ(none, nullptr) << "not a contour: the array is emptied";
}

}  // namespace
}  // namespace kv::test
