// The print dialog: adding drawings and the full list, fitting and the scale text, dragging
// with border snapping, overlapping drawings, printing the sheet and its picture.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_undo.h"
#include "cad/views/kcad_print_exports.h"
#include "platform/printers.h"
#include "cad/views/tests/print/print_dialog_scene.h"
#include "platform/file_dialog.h"
#include "platform/library.h"
#include "platform/modal_form.h"
#include "tests/support/command_output.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

using test::NextDrawing;

class PrintDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    EditorLibrary = platform::ExecutableModule();
    ApIInsideCad = 1;
    KcadToolsBind("");
    KcadReplaceEntry(TKcadFn::incElemNum, reinterpret_cast<void*>(&incElemNum));
    test::BindToThisProcess(dialog);
    dialog.SetSegments(test::SceneSegments(22));
  }
  void TearDown() override {
    dialog.FormClose();
    if (Dog.Base[1].Open) DogCloseBase(1);
    ApIInsideCad = 0;
    EditorLibrary = nullptr;
    KcadToolsRelease();
    PrintCounters() = {};
  }
  void Add(int node, double w, double h) {
    dialog.BaseTree.SetItemIndex(node);
    NextDrawing() = {w, h};
    dialog.Key_AddDrawClick();
  }
  kv::test::TempDir dir;
  tKcadIni ini{dir / "kcad33.ini"};
  TPrintSetUp setup{ini};
  TFPrint dialog{setup};
};

TEST_F(PrintDialog, TheTwentySecondDrawingIsRefused) {
  for (int i = 0; i < 21; ++i) Add(i, 10, 10);
  ASSERT_EQ(dialog.List.Count(), 21);
  EXPECT_EQ(dialog.ListBox_ToPrinter.Count(), 21);
  EXPECT_TRUE(std::filesystem::exists(PrintBaseFile("prn21")));
  testing::internal::CaptureStderr();
  Add(21, 10, 10);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Список вывода переполнен"), std::string::npos) << said;
  EXPECT_EQ(dialog.List.Count(), 21);
  EXPECT_FALSE(std::filesystem::exists(PrintBaseFile("prn22")));
  // Closing deletes every print base of the list.
  dialog.FormClose();
  EXPECT_EQ(dialog.List.Count(), 0);
  EXPECT_FALSE(std::filesystem::exists(PrintBaseFile("prn1")));
  EXPECT_FALSE(std::filesystem::exists(PrintBaseFile("prn21")));
}

TEST_F(PrintDialog, MakingAPrintBaseKeepsNoUndo) {
  KcadCreateUndo(dir.path().string() + "/");
  // The run-time asks for an undo step before each record a program adds.
  dialog.Loader.CallSub = [](const std::string&) {
    KcadCallMakeUndo();
    return 0;
  };
  Add(0, 10, 10);
  ASSERT_EQ(dialog.List.Count(), 1);
  EXPECT_TRUE(KcadUndo()->UndoFile().IsEmpty());
  KcadCallMakeUndo();  // an edit of the drawing keeps its step
  EXPECT_FALSE(KcadUndo()->UndoFile().IsEmpty());
  KcadFreeUndo();
}

TEST_F(PrintDialog, NoSegmentChosenIsSaid) {
  dialog.BaseTree.SetItemIndex(-1);
  testing::internal::CaptureStderr();
  dialog.Key_AddDrawClick();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Не выбран сегмент для вывода!"), std::string::npos);
  EXPECT_EQ(dialog.List.Count(), 0);
}

TEST_F(PrintDialog, AnAddedDrawingIsFittedAndTakesTheScaleText) {
  Add(0, 100, 50);  // A4 at 5 mm margins: 200 x 287 printable
  ASSERT_EQ(dialog.List.Count(), 1);
  EXPECT_EQ(dialog.List[0].caption, platform::FromUtf8("Проект\\Лист 1"));
  EXPECT_EQ(dialog.Edit_Scale.Text(), "2.000");
  EXPECT_NEAR(dialog.List[0].item.yOffset, (287 - 100) / 2.0, 0.01);
  EXPECT_DOUBLE_EQ(KCADGetPrintScale(), 2.0);
  dialog.Edit_Scale.SetText("0");  // ignored
  EXPECT_DOUBLE_EQ(dialog.List[0].item.scale, 2.0);
  const double x = dialog.List[0].item.xOffset;
  dialog.Edit_Scale.SetText("3");
  EXPECT_DOUBLE_EQ(dialog.List[0].item.scale, 3.0);
  EXPECT_DOUBLE_EQ(dialog.List[0].item.xOffset, x);  // about the extents' lower left corner
  dialog.Edit_Scale.SetText("abc");
  EXPECT_DOUBLE_EQ(KCADGetPrintScale(), 1.0);
  dialog.Key_RotateClick();
  EXPECT_EQ(dialog.List[0].item.rotated, 1);
  EXPECT_EQ(dialog.Edit_Scale.Text(), "2.870");  // min(200 / 50, 287 / 100)
}

TEST_F(PrintDialog, ADrawingDraggedNearTheCornerSnapsIntoIt) {
  setup.Rec.fullWin = false;
  Add(0, 40, 30);
  tPrintItem& item = dialog.List[0].item;
  item.xOffset = 50, item.yOffset = 50;
  dialog.Snapping = true;
  // Grab it in its middle and drag it to 1 mm off the sheet's lower left corner.
  int px, py, tx, ty;
  dialog.Panel3.SheetToPixel(70, 65, px, py);
  dialog.Panel3.SheetToPixel(21, 16, tx, ty);
  dialog.Panel3.DispatchMouseDown(platform::mbLeft, 0, px, py);
  EXPECT_EQ(dialog.DragState, 3);
  dialog.PreviewMove(tx, ty);
  EXPECT_NEAR(item.xOffset, 1, 0.6);
  dialog.PreviewUp();
  EXPECT_EQ(dialog.DragState, 0);
  EXPECT_DOUBLE_EQ(item.xOffset, 0);
  EXPECT_DOUBLE_EQ(item.yOffset, 0);
}

TEST_F(PrintDialog, APressOnOverlappingDrawingsTakesTheEarlierOneToTheTop) {
  setup.Rec.fullWin = false;
  Add(0, 40, 40);
  Add(1, 40, 40);
  Add(2, 40, 40);
  dialog.List[1].item.xOffset = 10;
  dialog.List[2].item.xOffset = 20;
  int px, py;
  dialog.Panel3.SheetToPixel(30, 20, px, py);  // inside all three
  dialog.PreviewDown(px, py);
  EXPECT_EQ(dialog.CurrentIndex, 0);
  EXPECT_EQ(dialog.List[0].item.segment, 1);
  dialog.PreviewUp();
  dialog.Panel3.SheetToPixel(45, 20, px, py);  // inside the second and the third only
  dialog.PreviewDown(px, py);
  EXPECT_EQ(dialog.List[0].item.segment, 2);
  EXPECT_EQ(dialog.ListBox_ToPrinter.Items()[0], dialog.List[0].caption);
}

TEST_F(PrintDialog, OutputPrintsTheSheetOnOnePage) {
  Add(0, 100, 50);
  const auto pdf = dir / "sheet.pdf";
  // The default printer is the PDF printer: it asks for its file when the document begins.
  ASSERT_EQ(platform::DefaultPrinter(), -1);
  int asked = 0;
  auto was = platform::SetFileDialogResponder([&](const platform::TFileDialogRequest& r) {
    ++asked;
    EXPECT_TRUE(r.Save);
    // Asked from the dialog's click, before the job and its window.
    EXPECT_EQ(PrintProgressWindow(), nullptr);
    return std::optional<std::string>(pdf.string());
  });
  // While the job draws, nothing in the dialog can change the list under it.
  int draws = 0;
  const auto draw = dialog.Replay.Draw;
  dialog.Replay.Draw = [&] {
    ++draws;
    EXPECT_FALSE(dialog.Key_DelDraw.Enabled());
    EXPECT_FALSE(dialog.Key_AddDraw.Enabled());
    EXPECT_FALSE(dialog.BaseTree.Enabled());
    draw();
  };
  EXPECT_TRUE(dialog.Key_OutToPrinterClick());
  platform::SetFileDialogResponder(was);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(draws, 1);
  EXPECT_TRUE(dialog.Key_DelDraw.Enabled()) << "the dialog's buttons come back after the job";
  EXPECT_TRUE(dialog.BaseTree.Enabled());
  int code = -1;
  const std::string info = kv::test::CommandOutput(std::string(PDFINFO) + " '" + pdf.string() + "'", code);
  EXPECT_EQ(code, 0) << info;
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_EQ(PrintCounters().PrintElemCount, 5);
}

TEST_F(PrintDialog, ATreeNodeIsBrowsedAloneFromTheBrowseBase) {
  dialog.BaseTree.SetItemIndex(2);
  NextDrawing() = {200, 100};
  dialog.BaseTreeChange();
  EXPECT_FALSE(dialog.SheetMode);
  EXPECT_TRUE(dialog.Browsing);
  EXPECT_TRUE(std::filesystem::exists(BrowseBaseFile()));
  EXPECT_EQ(dialog.List.Count(), 0);  // browsing adds nothing
  EXPECT_EQ(dialog.BrowseArea, (TSheetRect{-10, -5, 210, 105}));
  // The preview shows the segment's diagonal across its middle.
  dialog.Form.Show();
  dialog.Panel3.Repaint();
  const platform::TBitmap shown = dialog.Form.Picture();
  const int mid = dialog.Panel3.Top() + dialog.Panel3.Height() / 2;
  int dark = 0;
  for (int y = mid - 3; y <= mid + 3; ++y)
    for (int x = dialog.Panel3.Left(); x < dialog.Panel3.Left() + dialog.Panel3.Width(); ++x)
      dark += (shown.Pixel(x, y) & 0xFF) < 128;
  EXPECT_GT(dark, 0);
}

TEST(PrintDialogPicture, TwoDrawingsOnTheSheet) {
  EditorLibrary = nullptr;
  kv::test::TempDir dir;
  tKcadIni ini(dir / "kcad33.ini");
  TPrintSetUp setup(ini);
  TFPrint dialog(setup);
  test::ShowPrintDialogScene(dialog);
  EXPECT_EQ(dialog.List.Count(), 2);
  EXPECT_TRUE(kv::test::MatchesGolden(dialog.Form.Picture(), "kcad_print_dialog.png"));
  // The drawings came through the run-time's draw list: the list's own entries, byte for byte,
  // and the sheet's window with its margin.
  ASSERT_EQ(DogDrawList.LastIndex, 1);
  EXPECT_EQ(std::memcmp(&DogDrawList.Entries[1], &dialog.List[1].item, sizeof(tPrintItem)), 0);
  EXPECT_DOUBLE_EQ(DogDrawList.X1, -SheetMargin(dialog.Metrics));
  EXPECT_DOUBLE_EQ(DogDrawList.X2, dialog.Metrics.printableWidth + SheetMargin(dialog.Metrics));
  dialog.FormClose();
  if (Dog.Base[1].Open) DogCloseBase(1);
}

}  // namespace
}  // namespace kv::cad
