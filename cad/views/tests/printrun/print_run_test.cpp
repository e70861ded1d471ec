// The print job over the real run-time in this process, as the editor runs it: a drawing's
// program run into its print base, then the base replayed onto a PDF page that poppler reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/views/kcad_print_job.h"
#include "cad/views/kcad_print_load.h"
#include "cad/views/tests/runtime_host.h"
#include "cad/views/tfprint_form.h"
#include "cad/views/tprint_progress_form.h"
#include "cad/editor/tests/recording_view.h"
#include "graphics/current_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include <cstring>
#include "graphicsdb/draw/dog_segment_output.h"
#include <cstring>
#include "platform/bitmap.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::cad::test {
namespace {

class PrintRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::test::UseAsUserHome(tmp_.path());
    d = StartRunTimeAsEditorHost(std::string(KV_BUILD_DIR) + "/lib/QEL.ERR", tmp_ / "page.dog", KV_DRAWLIB);
    ASSERT_NE(d, nullptr) << "the run-time's KCADCallSub is not in the process";
    KcadRuntime().DogStart();  // as the editor starts the graphics base
  }
  void TearDown() override {
    RemovePrintBases(list);
    StopRunTimeAsEditorHost();
  }
  kv::test::TempDir tmp_;
  TFKigiDeb* d = nullptr;
  TPrintList list;
};

// A rectangle 100 x 50 from the origin, drawn by its program.
const std::vector<std::string> kRectangle = {"p11=x(0),y(0)",  "p12=x(100),y(0)", "p13=x(100),y(50)",
                                             "p14=x(0),y(50)", "cut p11,p12",     "cut p12,p13",
                                             "cut p13,p14",    "cut p14,p11"};

TEST_F(PrintRun, ADrawingsProgramRunsIntoItsPrintBase) {
  TPrintSegmentLoader loader = RunTimeSegmentLoader();
  // The run-time measures what it draws on its current view, the print dialog's preview.
  TRecordingView preview{400, 300};
  preview.SetWindow(0, 0, 400, 300);
  TKGRView* was = SetGR(&preview);
  TPrintExtents e;
  ASSERT_TRUE(LoadSegmentToBase(kRectangle, "prn3", loader, &e));
  SetGR(was);
  // Only the object of the temporary program is written, beside the print base.
  EXPECT_EQ(Dog.Base[1].FileName, PrintBaseFile("prn3").string());
  EXPECT_TRUE(std::filesystem::exists(PrintBaseFile("prn3")));
  EXPECT_TRUE(std::filesystem::exists(KcadPrintFolder() / "KCAD$$$.OBJ3"));
  EXPECT_FALSE(std::filesystem::exists(KcadPrintFolder() / "KCAD$$$.s"));
  EXPECT_DOUBLE_EQ(e.xMin, 0);
  EXPECT_DOUBLE_EQ(e.yMin, 0);
  EXPECT_DOUBLE_EQ(e.xMax, 100);
  EXPECT_DOUBLE_EQ(e.yMax, 50);
  // The four segments are the print base's drawing, its shell the extents.
  TPrintBaseReplay replay = RunTimePrintReplay();
  ASSERT_TRUE(replay.Open && replay.Count && replay.Rewind && replay.Draw && replay.SetGRtoPrinter);
  ASSERT_TRUE(replay.Open(BrowseBaseFile()));  // closes the print base
  ASSERT_TRUE(replay.Open(PrintBaseFile("prn3")));
  replay.Rewind();
  EXPECT_EQ(replay.Count(), 4);
  TDogSegmentHeader header{};
  KcadRuntime().GetSegmHeader(0, &header);
  EXPECT_DOUBLE_EQ(Real48Decode(header.ShellXMax), 100);
  EXPECT_DOUBLE_EQ(Real48Decode(header.ShellYMax), 50);

  // Printed from the base opened again, as the job opens each drawing's base.
  tPrintItem item = MakePrintItem(3, e.xMin, e.yMin, e.xMax, e.yMax);
  item.scale = 0.5, item.xOffset = 5, item.yOffset = 5;
  list.Add(item, "rect");
  ASSERT_TRUE(replay.Open(BrowseBaseFile()));
  TPrintJobInput job;
  job.List = &list;
  job.Page = {80, 60, 0, 150, false};
  job.Metrics = ReadPrinterMetrics(platform::PrinterCapsOf(job.Page));
  job.PdfFile = (tmp_ / "rect.pdf").string();
  ComputeWidthPixels(job.Setup, job.Page.dpi);
  platform::TPrinterCanvas printer;
  TPrintProgress window;
  PrintProgressWindow() = &window;
  EXPECT_TRUE(PrintList(printer, job, replay));
  PrintProgressWindow() = nullptr;
  EXPECT_EQ(PrintCounters().PrintElemTotal, 4);
  EXPECT_EQ(window.Hint(), "4/4");
  int code = -1;
  const std::string info = kv::test::CommandOutput(std::string(PDFINFO) + " '" + job.PdfFile + "'", code);
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  kv::test::CommandOutput(std::string(PDFTOPPM) + " -r 150 -png -singlefile '" + job.PdfFile + "' '" +
                              (tmp_ / "rect").string() + "'",
                          code);
  platform::TBitmap page;
  ASSERT_TRUE(page.LoadFromFile((tmp_ / "rect.png").string()));
  // The rectangle from (5, 5) to (55, 30) mm: its corners and edges inked, its middle blank.
  const auto dark = [&](double xmm, double ymm) {
    const double px = 150 / 25.4;
    const int x0 = static_cast<int>(xmm * px), y0 = static_cast<int>((60 - ymm) * px);
    for (int y = y0 - 2; y <= y0 + 2; ++y)
      for (int x = x0 - 2; x <= x0 + 2; ++x)
        if (x >= 0 && y >= 0 && x < page.Width() && y < page.Height() && (page.Pixel(x, y) & 0xFF) < 128) return true;
    return false;
  };
  EXPECT_TRUE(dark(5, 5));
  EXPECT_TRUE(dark(55, 30));
  EXPECT_TRUE(dark(30, 5));
  EXPECT_FALSE(dark(30, 17));
  EXPECT_FALSE(dark(70, 45));

  RemovePrintBases(list, &replay);
  EXPECT_FALSE(std::filesystem::exists(PrintBaseFile("prn3")));
  EXPECT_EQ(Dog.Base[1].FileName, BrowseBaseFile().string());
}

TEST_F(PrintRun, ThePreviewDrawsThePrintBaseThroughTheRunTimesDrawList) {
  TPrintSegmentLoader loader = RunTimeSegmentLoader();
  TPrintExtents e;
  ASSERT_TRUE(LoadSegmentToBase(kRectangle, "prn4", loader, &e));
  TPrintBaseReplay replay = RunTimePrintReplay();
  TPrintPreviewRuntime p = RunTimePrintPreview();
  ASSERT_TRUE(p.GetPrintGr && p.GetPrintTr && p.InitPrint && p.InitKcad && p.SetDrawList && p.DrawList &&
              p.SetColorMode);
  TKGRView* view = p.GetPrintGr();
  p.GetPrintTr();
  ASSERT_NE(view, nullptr);
  p.InitPrint();
  view->SetSize(200, 100);
  view->ResetViewport();
  view->SetBackColorRGB(platform::RGB(255, 255, 255));
  view->LockScreen();
  view->ClearView();
  // A sheet of 200 x 100 mm, one pixel a millimetre; the rectangle at half scale from (20, 10).
  tPrintItem item = MakePrintItem(4, e.xMin, e.yMin, e.xMax, e.yMax);
  item.scale = 0.5, item.xOffset = 20, item.yOffset = 10;
  p.SetDrawList(&item, 0, 0, 0, 199, 99);
  ASSERT_TRUE(replay.Open(PrintBaseFile("prn4")));
  p.SetColorMode(0);
  p.DrawList(item);
  p.SetColorMode(1);
  view->UnlockScreen();
  const platform::TBitmap& b = view->BackBuffer().Bitmap();
  const auto dark = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((b.Pixel(x + dx, y + dy) & 0xFF) < 128) return true;
    return false;
  };
  // Corners (20, 10) and (70, 35) mm; pixel y grows downwards.
  EXPECT_TRUE(dark(20, 99 - 10));
  EXPECT_TRUE(dark(70, 99 - 35));
  EXPECT_TRUE(dark(45, 99 - 10));
  EXPECT_FALSE(dark(45, 99 - 22));
  EXPECT_FALSE(dark(120, 99 - 35));  // at scale 1 the right edge would be here
  p.InitKcad();
  list.Add(item, "rect");
  RemovePrintBases(list, &replay);
}

TEST(PrintFonts, TheFontTableTakesTheProjectsFontsInItsFirstSlots) {
  const TDogFontTable t = PrintFontTable({{"GOST_A.FNT", 0}, {"ALONGFONTNAME.FNT", 70000}});
  EXPECT_EQ(t.Code, kDogFontTable);
  EXPECT_EQ(t.Length, 163);
  EXPECT_EQ(t.Name[0].Str(), "GOST_A.FNT");
  EXPECT_EQ(t.Name[1].Str(), "ALONGFONTNAM");  // 12 characters
  EXPECT_EQ(static_cast<std::uint16_t>(t.Slant[1]), 70000 & 0xFFFF);
  for (int i = 2; i < 10; ++i) EXPECT_EQ(t.Name[i].Str(), "") << i;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(t.IsFnt[i], 0);
}

TEST_F(PrintRun, AProgramThatDoesNotTranslateMakesNoPrintBase) {
  TPrintSegmentLoader loader = RunTimeSegmentLoader();
  std::vector<std::string> errors;
  EXPECT_TRUE(TranslatePrintProgram(PrintProgramText({"cut p11,"}), &errors).empty());
  EXPECT_FALSE(errors.empty());
  EXPECT_FALSE(LoadSegmentToBase({"cut p11,"}, "prn5", loader));
}

}  // namespace
}  // namespace kv::cad::test
