// DogStart and DogStop, and the small services of the base start.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_helpers.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/tests/dog_fixture.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"
#include "runtime/vm/module_table.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

fs::path DataFolder() { return fs::path(platform::NativePath(GetLocalAppDataFolder(true))); }

// Starts each test with base 1 closed, so that DogStart has to open a base by itself.
class BaseStart : public DogTest {
 protected:
  void SetUp() override {
    DogTest::SetUp();
    DogCloseBase(1);
  }
  void TearDown() override {
    DogStop();
    // One test marks the module as running. Left set, the mark would make the next DogStart do
    // nothing.
    ModuleTable[6].Running = 0;
    DogTest::TearDown();
  }
};

TEST_F(BaseStart, AloneTheBaseIsANewScratchFileAndTheBlockBaseLivesInTheDataFolder) {
  const fs::path scratch = platform::ScratchPath("NONAME.VEZ");
  // An existing file with other contents stands at the scratch path, so the size check below shows
  // that it was replaced and not opened.
  WriteFileBytes(scratch, "an old base");
  DogStart();
  ASSERT_EQ(ErrorByte, 0);
  ASSERT_TRUE(Dog.Base[1].Open);
  EXPECT_EQ(platform::NativePath(Dog.Base[1].FileName), scratch.string());
  EXPECT_EQ(fs::file_size(scratch), 7u * kDogPageSize) << "written anew";
  EXPECT_EQ(Dog.Segment, 0);
  EXPECT_EQ(Dog.CurrentPage, 0);
  EXPECT_TRUE(DogBaseIsEmpty());
  const fs::path block = DataFolder() / "kavro3" / "dogBlock$.dog";
  ASSERT_TRUE(fs::exists(block));
  // The block base starts with one page, against the seven of the drawing base.
  EXPECT_EQ(fs::file_size(block), static_cast<uintmax_t>(kDogPageSize)) << "an empty base without layers";
  EXPECT_EQ(DogBase.BlockBaseOpen, 1);
  DogStop();
  EXPECT_TRUE(fs::exists(block)) << "the block base stays";
  EXPECT_FALSE(Dog.Base[1].Open);
  EXPECT_EQ(DogBase.BlockBaseOpen, 0);
}

TEST_F(BaseStart, StartWhileTheModuleRunsChangesNothing) {
  DogStart();
  Append(Line(0, 0, 1, 1));
  const TDogSavedPosition before = DogSavePositionState();
  // With the running mark set, a second start must neither create the base again nor move the
  // pointer. The line appended before it is still there at the end.
  ModuleTable[6].Running = 1;
  DogStart();
  EXPECT_EQ(Dog.CurrentPage, before.Page);
  EXPECT_EQ(Dog.Offset, before.Offset);
  EXPECT_FALSE(DogBaseIsEmpty());
}

TEST_F(BaseStart, InsideTheEditorTheBaseAndBlockBaseAreInItsConfigurationFolder) {
  AttachStub();
  // The closing slash belongs to the name, because the file names are joined straight onto the
  // folder.
  const std::string conf = (dir_ / "conf").string() + "/";
  fs::create_directories(conf);
  StubCall<void (*)(const char*)>("StubSetConfPath")(conf.c_str());
  DogStart();
  EXPECT_EQ(Dog.Base[1].FileName, conf + "noname.dog");
  EXPECT_TRUE(fs::exists(conf + "noname.dog"));
  EXPECT_TRUE(fs::exists(conf + "dogBlock$.dog"));
}

TEST_F(BaseStart, FontSizesAreTheTableEntries) {
  // Entry 3 is the height 3, and the derived heights are set with it: twice that is 6 and seven
  // tenths is 2.1.
  DogSetFontSize(3);
  EXPECT_EQ(R(DogBase.TextHeight), 3.0);
  EXPECT_EQ(R(DogBase.DoubleHeight), 6.0);
  EXPECT_NEAR(R(DogBase.Height07), 2.1, 1e-9);
  DogSetFontSize(0);
  DogSetFontSize(8);
  EXPECT_EQ(R(DogBase.TextHeight), 3.0) << "sizes outside 1..7 change nothing";
}

TEST_F(BaseStart, RestoredPositionKeepsTheDisplayModeAndOutputFlag) {
  DogStart();
  std::vector<TDogAddress> at;
  for (int i = 0; i < 3; ++i) at.push_back(Append(Line(i, 0, i, 1)));
  DogSetPointer(at[1].Page, at[1].Offset);
  Dog.Shell[0] = Real48Encode(5);
  // Page, offset, segment and shell are taken here, with the pointer on the second of three lines.
  // The steps that follow change each of them, so the restoring has something to undo.
  DogSavePosition();
  DogReadPage(0);
  Dog.Segment = 3;
  Dog.Shell[0] = Real48Encode(9);
  // The output flag is changed after the saving and is still 0 after the restoring, so it is not
  // part of what is put back.
  DogBase.GraphicsOutput = 0;
  DogRestorePosition();
  EXPECT_EQ(Dog.CurrentPage, at[1].Page);
  EXPECT_EQ(Dog.Offset, at[1].Offset);
  EXPECT_EQ(Dog.Segment, 0);
  EXPECT_EQ(R(Dog.Shell[0]), 5);
  EXPECT_EQ(DogBase.GraphicsOutput, 0);
}

TEST_F(BaseStart, SegmentShellGoesIntoTheHeaderAndThePositionStays) {
  DogStart();
  const TDogAddress a = Append(Line(0, 0, 1, 1));
  DogSetPointer(a.Page, a.Offset);
  // The order is lower x, lower y, upper x, upper y: index 0 comes back as ShellXMin and index 2
  // as ShellXMax.
  const double shell[4] = {-5, -6, 123, 97};
  for (int k = 0; k < 4; ++k) Dog.Shell[k] = Real48Encode(shell[k]);
  DogPutSegmentShell();
  // Writing the header means going to the segment's first page, so the pointer has to be put back
  // on the line afterwards.
  EXPECT_EQ(Dog.Offset, a.Offset);
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(0, h));
  EXPECT_EQ(R(h.ShellXMin), -5);
  EXPECT_EQ(R(h.ShellXMax), 123);
  // A shell never grown reads back as the sheet's.
  DogResetShell();
  DogPutSegmentShell();
  ASSERT_TRUE(DogGetSegmHeader(0, h));
  EXPECT_EQ(R(h.ShellXMax), 420);
}

TEST_F(BaseStart, ZoomToBoxWidensToTheAspectAndRefusesTinyBoxes) {
  auto view = std::make_unique<TKGRView>();
  view->SetSize(200, 200);
  view->Loaded();
  // The view belongs to this test. The former one is put back at the end so that no pointer to a
  // destroyed view remains.
  TKGRView* previous = SetGR(view.get());
  view->SetWindow(0, 0, 1, 1);
  Dog.Base[1].Aspect = 1;
  // A box of 0.1 by 0.1 is refused before the window is touched, which is why x2 is still 1.
  EXPECT_FALSE(DogZoomToBox(Real48Encode(0), Real48Encode(0), Real48Encode(0.1), Real48Encode(0.1)));
  double x1, x2, y1, y2;
  view->GetWorldWindow(x1, x2, y1, y2);
  EXPECT_EQ(x2, 1) << "unchanged";
  // The x corners are given from right to left, so they must be put in order first. The box is 100
  // by 50; with aspect 1 the height grows to match the width, evenly about the middle at y 25.
  EXPECT_TRUE(DogZoomToBox(Real48Encode(100), Real48Encode(0), Real48Encode(0), Real48Encode(50)));
  view->GetWorldWindow(x1, x2, y1, y2);
  EXPECT_NEAR(y2 - y1, x2 - x1, 1e-9) << "the height widened to the width";
  EXPECT_NEAR((y1 + y2) / 2, 25, 1e-9);
  EXPECT_GT(x2, 100);
  SetGR(previous);
}

TEST_F(BaseStart, VersionCheckRefusesNewerBasesAndUpgradesTheOldOne) {
  DogStart();
  DogReadPage(0);
  // The version text lies in the record on page 0. Seven bytes are copied over it without a
  // closing zero.
  std::memcpy(DogRecordPtr() + kDogVersionOffset, "2.0w   ", 7);
  ErrorByte = 0;
  DogCheckBaseVersion();
  EXPECT_EQ(ErrorByte, 106);
  std::memcpy(DogRecordPtr() + kDogVersionOffset, "1.9wxyz", 7);
  ErrorByte = 0;
  DogCheckBaseVersion();
  EXPECT_EQ(ErrorByte, 0) << "only the first four characters count";
  DogReadPage(0);
  Dog.Offset = 314;
  DogCheckBaseVersion();
  EXPECT_EQ(ErrorByte, 107);
  // ErrorByte is shared by the whole program, so the expected error is cleared before the fixture
  // closes the base.
  ErrorByte = 0;
}

}  // namespace
}  // namespace kv::test
