// The print job: the progress texts, the window's repaints, and print bases replayed by the
// graphics base onto one PDF page, read back by poppler.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/views/kcad_print_exports.h"
#include "cad/views/kcad_print_job.h"
#include "cad/views/tests/print/print_progress_scene.h"
#include "cad/views/tprint_progress_form.h"
#include "core/real48.h"
#include "graphics/current_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_bases.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/modal_form.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "tests/support/command_output.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

using platform::FromUtf8;

TEST(PrintJob, PercentTexts) {
  // Large totals get one decimal and small ones none: 1 of 1500 is 0.067 percent, shown as 0.1.
  // Exact halves go to the even digit: 12.5 gives 12, 37.5 gives 38 and 62.5 gives 62.
  struct Case {
    int count, total;
    const char* text;
  } cases[] = {{1, 1500, "0.1"}, {1500, 1500, "100.0"}, {750, 1500, "50.0"}, {1, 10, "10"}, {10, 10, "100"},
               {1, 8, "12"},     {3, 8, "38"},         {5, 8, "62"}};
  for (const Case& c : cases)
    EXPECT_EQ(PrintPercentText(c.count, c.total, 100.0 / c.total), c.text) << c.count << "/" << c.total;
}

TEST(PrintJob, TheProgressWindowChangesOnlyWhatChanged) {
  TPrintProgress window;
  PrintProgressWindow() = &window;
  // The third value is what one element is worth in percent, 100 / total. It must match
  // PrintElemTotal, or the caption and the hint would disagree: 7 elements at 10 percent each give
  // 70%.
  PrintCounters() = {0, 0, 100.0 / 10};
  PrintCounters().PrintElemTotal = 10;
  for (int i = 0; i < 7; ++i) incElemNum();
  EXPECT_EQ(window.Hint(), "7/10");
  EXPECT_EQ(window.Form.Caption(), FromUtf8("Идет отправка на печать... 70%"));
  EXPECT_EQ(window.ProgressBar.Position(), 7);
  // 10^5 elements: a caption for each tenth of a percent, a bar change for each column.
  PrintCounters() = {100000, 0, 100.0 / 100000};
  const int captions = window.CaptionChanges(), bars = window.BarChanges();
  for (int i = 0; i < 100000; ++i) incElemNum();
  EXPECT_EQ(window.Form.Caption(), FromUtf8("Идет отправка на печать... 100.0%"));
  EXPECT_EQ(window.Hint(), "100000/100000");
  EXPECT_EQ(window.ProgressBar.Position(), 100000);
  // From 0.0 to 100.0 there are 1001 different texts, so 100000 elements may change the caption no
  // more often than that. The bar likewise has Width + 1 possible lengths, counting the empty one.
  EXPECT_LE(window.CaptionChanges() - captions, 1001);
  EXPECT_LE(window.BarChanges() - bars, window.ProgressBar.Width() + 1);
  // The window is a local of this test, so the global pointer has to be cleared before it goes;
  // incElemNum reaches the window through that pointer.
  PrintProgressWindow() = nullptr;
  PrintCounters() = {};
}

TEST(PrintJob, TheWindowRunsTheJobAtOnceAndClosesAfterIt) {
  TPrintProgress window;
  int runs = 0;
  // The job runs inside Run, between registering the window and taking it back, so the checks in
  // here see a state that is gone once Run returns.
  window.Job = [&] {
    ++runs;
    // The elements drawn reach this window while the job runs.
    EXPECT_EQ(PrintProgressWindow(), &window);
    EXPECT_TRUE(window.Running());
  };
  window.Run();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(window.Running());
  EXPECT_EQ(PrintProgressWindow(), nullptr);
  EXPECT_FALSE(window.Form.Visible());
}

// Print bases drawn by the graphics base of this process, as the run-time replays them.
class PrintBases : public ::testing::Test {
 protected:
  void SetUp() override {
    EditorLibrary = platform::ExecutableModule();
    ApIInsideCad = 1;
    KcadToolsBind("");
    // The graphics base reports each element drawn through this table entry. Without it the
    // counters would stay at 0 and the progress window would not move.
    KcadReplaceEntry(TKcadFn::incElemNum, reinterpret_cast<void*>(&incElemNum));
    // Base 1 is the one slot used here, so a base still open in it is closed first. Page 0 is read
    // again after the layers are loaded, the same step as Rewind, so that counting or drawing
    // starts from the beginning.
    replay.Open = [](const std::filesystem::path& file) {
      if (Dog.Base[1].Open) DogCloseBase(1);
      if (!DogOpenOldBase(file.string(), false)) return false;
      DogReadPage(0);
      Dog.Segment = 0;
      DogLoadVisibleLayers();
      DogReadPage(0);
      return true;
    };
    replay.Count = [] {
      DogLoadVisibleLayers();
      return DogCalcBaseOut();
    };
    replay.Rewind = [] { DogReadPage(0); };
    replay.Draw = [] { DogBaseOut(); };
    // SetGR hands back the view it replaces. That view is kept in the fixture and put back by
    // RestoreGR, which ignores its own argument.
    replay.SetGRtoPrinter = [this](TKGRView* v) { old = SetGR(v); };
    replay.RestoreGR = [this](TKGRView*) { SetGR(old); };
    replay.ImagesBelow = false;
  }
  void TearDown() override {
    // The base is closed before its file is removed, and the tools are released after the last
    // call into the graphics base.
    if (Dog.Base[1].Open) DogCloseBase(1);
    RemovePrintBases(list);
    ApIInsideCad = 0;
    EditorLibrary = nullptr;
    KcadToolsRelease();
    PrintCounters() = {};
  }
  // A drawing of `frames` squares of side 10 side by side, 4 lines each.
  void MakeBase(std::uint16_t segment, int frames) {
    DogCreateNewBase(1, PrintBaseFile(PrintBaseName(segment)).string());
    DogReadPage(0);
    Dog.Segment = 0;
    DogSegmEnd();
    // Squares stand 12 apart and are 10 wide, leaving a gap of 2. The first corner is repeated as
    // the fifth point, so the four lines close the square.
    for (int f = 0; f < frames; ++f) {
      const double x = f * 12;
      const double p[5][2] = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}, {x, 0}};
      for (int k = 0; k < 4; ++k) {
        TDogCut c{};
        c.Head = {kDogCut, 0, 0, 1, 7, 0, 0, 1};
        c.X1 = Real48Encode(p[k][0]), c.Y1 = Real48Encode(p[k][1]);
        c.X2 = Real48Encode(p[k + 1][0]), c.Y2 = Real48Encode(p[k + 1][1]);
        TDogAddress at;
        DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
      }
    }
    // Appended bytes sit in the current page until it is flushed, so this comes before the close.
    DogFlushPage();
    DogCloseBase(1);
    // The extents leave out the gap after the last square: 3 squares give 3 * 12 - 2 = 34. The
    // print finds the file again by the segment number, which is also what names it.
    list.Add(MakePrintItem(segment, 0, 0, frames * 12 - 2, 10), "drawing " + std::to_string(segment));
  }
  TPrintJobInput Job(const std::filesystem::path& pdf) {
    TPrintJobInput job;
    // The job points at the fixture's list and does not own it, so drawings may still be changed
    // after this call and before PrintList.
    job.List = &list;
    // A page of 60 x 40 mm without margins at 150 dpi. Render and Ink repeat the 150 and the 40,
    // so these have to change together.
    job.Page = {60, 40, 0, 150, false};
    job.Metrics = ReadPrinterMetrics(platform::PrinterCapsOf(job.Page));
    job.PdfFile = pdf.string();
    ComputeWidthPixels(job.Setup, job.Page.dpi);
    return job;
  }
  // The page as poppler renders it at the printer's resolution.
  platform::TBitmap Render(const std::filesystem::path& pdf) {
    int code = -1;
    const std::string info = kv::test::CommandOutput(std::string(PDFINFO) + " '" + pdf.string() + "'", code);
    EXPECT_EQ(code, 0) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    const auto prefix = pdf.parent_path() / "page";
    // With -singlefile the picture is named after the prefix without a page number, which is the
    // name loaded below.
    kv::test::CommandOutput(std::string(PDFTOPPM) + " -r 150 -png -singlefile '" + pdf.string() + "' '" + prefix.string() + "'",
                    code);
    platform::TBitmap b;
    EXPECT_TRUE(b.LoadFromFile(prefix.string() + ".png"));
    return b;
  }
  // Dark pixels in the page's mm rectangle (from the lower left corner).
  static int Ink(const platform::TBitmap& b, double x1, double y1, double x2, double y2) {
    // About 5.9 pixels a millimetre. Bitmap rows run downwards while the page is measured from
    // below, so y is taken from the height of 40: a strip from 6 to 14 mm covers the rows from 26
    // to 34 mm below the top.
    const double px = 150 / 25.4;
    int n = 0;
    for (int y = static_cast<int>((40 - y2) * px); y < static_cast<int>((40 - y1) * px); ++y)
      for (int x = static_cast<int>(x1 * px); x < static_cast<int>(x2 * px); ++x)
        if (x >= 0 && y >= 0 && x < b.Width() && y < b.Height() && (b.Pixel(x, y) & 0xFF) < 128) ++n;
    return n;
  }

  TPrintList list;
  TPrintBaseReplay replay;
  TKGRView* old = nullptr;
};

TEST_F(PrintBases, TwoDrawingsPrintOnOnePageEachAtItsPlaceAndScale) {
  MakeBase(1, 1);
  MakeBase(2, 1);
  list[0].item.scale = 1, list[0].item.xOffset = 5, list[0].item.yOffset = 5;
  list[1].item.scale = 2, list[1].item.xOffset = 30, list[1].item.yOffset = 5;
  kv::test::TempDir dir;
  platform::TPrinterCanvas printer;
  TPrintProgress window;
  PrintProgressWindow() = &window;
  ASSERT_TRUE(PrintList(printer, Job(dir / "two.pdf"), replay));
  PrintProgressWindow() = nullptr;
  // Two drawings of one square each, 4 lines a square. The total comes from the counting pass and
  // the count from the drawing pass, so equal numbers show that both walked the same elements.
  EXPECT_EQ(PrintCounters().PrintElemTotal, 8);
  EXPECT_EQ(PrintCounters().PrintElemCount, 8);
  EXPECT_EQ(window.Hint(), "8/8");
  const platform::TBitmap page = Render(dir / "two.pdf");
  // The first square from (5, 5) to (15, 15): its left edge inked, its inside blank.
  EXPECT_GT(Ink(page, 4.5, 6, 5.5, 14), 0);
  // The checked area keeps 1 mm away from the edges, so the width of the lines cannot spill into
  // it.
  EXPECT_EQ(Ink(page, 6, 6, 14, 14), 0);
  // The second, twice as large, from (30, 5) to (50, 25).
  EXPECT_GT(Ink(page, 49.5, 6, 50.5, 24), 0);
  EXPECT_GT(Ink(page, 31, 24.5, 49, 25.5), 0);
  EXPECT_EQ(Ink(page, 31, 6, 49, 24), 0);
  EXPECT_EQ(Ink(page, 16, 16, 29, 39), 0);
}

TEST_F(PrintBases, EachBaseIsOpenedOnceAndTheOneOpenAlreadyNotAgain) {
  MakeBase(1, 1);
  MakeBase(2, 2);
  std::vector<std::string> opened;
  // The original is copied out first; the wrapper below would otherwise call itself.
  const auto open = replay.Open;
  replay.Open = [&](const std::filesystem::path& f) {
    opened.push_back(f.filename().string());
    return open(f);
  };
  kv::test::TempDir dir;
  platform::TPrinterCanvas printer;
  ASSERT_TRUE(PrintList(printer, Job(dir / "a.pdf"), replay));
  // Counted from the last, drawn from the first, which stays open between.
  EXPECT_EQ(opened, (std::vector<std::string>{"prn2.dog", "prn1.dog", "prn2.dog"}));
  EXPECT_EQ(PrintCounters().PrintElemCount, 12);
  // The caller says which base is open: it is read again, not opened.
  opened.clear();
  TPrintJobInput job = Job(dir / "b.pdf");
  // Counting starts with prn2, the last, so naming it as open saves its first opening. It is
  // opened again for drawing because prn1 has taken its place in between.
  job.OpenBase = PrintBaseFile("prn2");
  platform::TPrinterCanvas again;
  ASSERT_TRUE(PrintList(again, job, replay));
  EXPECT_EQ(opened, (std::vector<std::string>{"prn1.dog", "prn2.dog"}));
  // 3 squares of 4 lines again, not 24: the counters start afresh with each job.
  EXPECT_EQ(PrintCounters().PrintElemCount, 12);
}

TEST_F(PrintBases, CalibrationStretchesAlongItsAxis) {
  MakeBase(1, 1);
  // At scale 4 the square of 10 is 40 mm, the full height of the page, so a stretch of one
  // hundredth moves the right edge by 0.4 mm, enough to tell apart at 150 dpi.
  list[0].item.scale = 4, list[0].item.xOffset = 0, list[0].item.yOffset = 0;
  kv::test::TempDir dir;
  platform::TPrinterCanvas printer;
  TPrintJobInput job = Job(dir / "wide.pdf");
  job.Setup.printScaleX = 1.01;
  ASSERT_TRUE(PrintList(printer, job, replay));
  const platform::TBitmap page = Render(dir / "wide.pdf");
  // 40 mm wide at 1:1 comes out 40.4 mm wide; its height stays 40 mm.
  EXPECT_GT(Ink(page, 40.1, 1, 40.7, 39), 0);
  // This strip lies just left of where an unstretched edge would be drawn, and only the edge moved
  // to 40.4 may have ink.
  EXPECT_EQ(Ink(page, 39.2, 1, 39.8, 39), 0);
}

TEST_F(PrintBases, ATurnedDrawingPrintsTurnedAboutItsCentre) {
  MakeBase(1, 3);  // 34 x 10: three squares side by side
  tPrintItem& item = list[0].item;
  item.rotated = 1;
  kv::test::TempDir dir;
  platform::TPrinterCanvas printer;
  TPrintJobInput job = Job(dir / "turned.pdf");
  // The fit depends on the turn, so rotated has to be set before it: the turned drawing counts as
  // 10 wide and 34 high.
  const auto fit = FitToSheet(item, job.Metrics.printableWidth, job.Metrics.printableHeight);
  ASSERT_TRUE(fit);
  ApplyFit(item, *fit);  // min(60 / 10, 40 / 34) = 1.176
  ASSERT_TRUE(PrintList(printer, job, replay));
  const platform::TBitmap page = Render(dir / "turned.pdf");
  // Upright now: 11.8 mm wide and 40 mm high about the page's centre (30, 20).
  EXPECT_GT(Ink(page, 24, 1, 25, 39), 0);   // its left edge
  EXPECT_GT(Ink(page, 35, 1, 36, 39), 0);   // its right edge
  EXPECT_EQ(Ink(page, 0, 0, 23, 40), 0);    // nothing left of it
  EXPECT_EQ(Ink(page, 37, 0, 60, 40), 0);   // nothing right of it
}

TEST_F(PrintBases, CancelInTheThirdDrawingDropsThePage) {
  MakeBase(1, 2);
  MakeBase(2, 2);
  MakeBase(3, 3);
  kv::test::TempDir dir;
  platform::TPrinterCanvas printer;
  TPrintProgress window;
  PrintProgressWindow() = &window;
  // "Отменить" pressed as the third drawing's second element is drawn.
  KcadReplaceEntry(TKcadFn::incElemNum, reinterpret_cast<void*>(+[] {
                     // The table holds a plain function pointer, so this lambda can capture
                     // nothing and reaches the window through PrintProgressWindow. The first two
                     // drawings have 8 elements each, which makes 18 the second of the third.
                     incElemNum();
                     if (PrintCounters().PrintElemCount == 18) PrintProgressWindow()->cancelBtn.DispatchClick();
                   }));
  EXPECT_FALSE(PrintList(printer, Job(dir / "cancelled.pdf"), replay));
  PrintProgressWindow() = nullptr;
  // Counting is finished before drawing starts, so the total is complete in spite of the cancel:
  // (2 + 2 + 3) * 4 = 28.
  EXPECT_EQ(PrintCounters().PrintElemTotal, 28);
  EXPECT_EQ(PrintCounters().PrintElemCount, 18);  // nothing more was drawn
  EXPECT_FALSE(std::filesystem::exists(dir / "cancelled.pdf"));
  EXPECT_EQ(PrintView(), nullptr);
}

TEST_F(PrintBases, ThePrintBasesLiveInTheScratchFolderUntilTheListCloses) {
  MakeBase(4, 1);
  MakeBase(9, 1);
  const auto folder = KcadPrintFolder();
  EXPECT_EQ(PrintBaseFile("prn4").parent_path(), folder);
  EXPECT_EQ(BrowseBaseFile().filename(), "noname.dog");
  EXPECT_TRUE(std::filesystem::exists(folder / "prn4.dog"));
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::others_all,
            std::filesystem::perms::none);
  // This removes the files and empties the list as well, so the same call in TearDown finds
  // nothing left to do.
  RemovePrintBases(list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "prn4.dog"));
  EXPECT_FALSE(std::filesystem::exists(folder / "prn9.dog"));
}

TEST_F(PrintBases, APrinterThatCannotStartPrintsNothing) {
  MakeBase(1, 1);
  platform::TPrinterCanvas printer;
  std::string shown;
  // With no responder set, the error text goes to stderr, where the capture below picks it up. The
  // previous responder is put back at the end for the tests that follow.
  const auto old = platform::SetModalFormResponder(nullptr);
  TPrintJobInput job = Job("/nonexistent-folder/x.pdf");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PrintList(printer, job, replay));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Ошибка открытия устройства вывода!"), std::string::npos) << err;
  // The job gives up before drawing, so no element is counted.
  EXPECT_EQ(PrintCounters().PrintElemCount, 0);
  platform::SetModalFormResponder(old);
}

}  // namespace
}  // namespace kv::cad

namespace kv::cad {
namespace {

TEST(PrintProgressWindow, ItsPicture) {
  TPrintProgress window;
  test::ShowPrintProgressScene(window);
  // The caption is checked before the picture, so a wrong scene state shows as a readable text
  // difference as well as a mismatch of pixels.
  EXPECT_EQ(window.Form.Caption(), platform::FromUtf8("Идет отправка на печать... 70%"));
  EXPECT_TRUE(kv::test::MatchesGolden(window.Form.Picture(), "kcad_print_progress.png"));
}

}  // namespace
}  // namespace kv::cad
