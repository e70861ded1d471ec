// The machine's printers: installed by name, found by index, each job handed to its driver as
// recorded pages, which play back into one PDF file at the page's size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/file_dialog.h"
#include "platform/printers.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

// Walks the printer list through install, look-up, sending and removal. One vector collects what
// the drivers receive, so its size shows how many jobs were really handed over.
TEST(Printers, InstalledFoundAndGivenTheirJobs) {
  std::vector<TPrintJob> taken;
  const int a = InstallPrinter("Test A", [&](TPrintJob job) { taken.push_back(std::move(job)); });
  const int b = InstallPrinter("Test B", nullptr);
  EXPECT_EQ(PrinterIndex("test a"), a) << "letter case ignored";
  // A second install under the same name in other letters gives back the first index, so the list
  // doesn't grow by a duplicate.
  EXPECT_EQ(InstallPrinter("TEST A", [&](TPrintJob job) { taken.push_back(std::move(job)); }), a) << "one of a name";
  EXPECT_EQ(PrinterNames()[static_cast<size_t>(b)], "Test B");
  TPrintJob job;
  job.Title = "one";
  EXPECT_TRUE(SendToPrinter(a, job));
  // Three ways to be refused: a printer installed with a null handler, the index -1, and an index
  // past the list. None of them adds to `taken`, which the count of one below confirms.
  EXPECT_FALSE(SendToPrinter(b, job)) << "no driver";
  EXPECT_FALSE(SendToPrinter(-1, job));
  EXPECT_FALSE(SendToPrinter(1000, job));
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].Title, "one");
  // The list belongs to the process, so the test takes its printers out again.
  RemovePrinter("Test A");
  RemovePrinter("Test B");
  EXPECT_EQ(PrinterIndex("Test A"), -1);
}

TEST(Printers, RecordedPagesWrittenAsOnePdf) {
  test::TempDir dir;
  TPrinterPage page;
  // A low resolution keeps the numbers easy to check: 210 mm / 25.4 * 100 is 826.8, so the canvas
  // is 827 wide. The rectangle leaves a margin of 10 on a page of 827 by 1169.
  page.dpi = 100;
  TPrinterCanvas canvas;
  ASSERT_TRUE(canvas.BeginRecording(page));
  EXPECT_FALSE(canvas.BeginRecording(page)) << "one document at a time";
  EXPECT_EQ(canvas.Width(), 827);
  canvas.Rectangle(10, 10, 817, 1159);
  // Ends the first page and opens the second; EndRecording then closes the document, after which
  // the canvas no longer counts as printing.
  ASSERT_TRUE(canvas.NewPage());
  canvas.TextOut(50, 50, "second");
  const TRecordedPages pages = canvas.EndRecording();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_FALSE(canvas.Printing());
  const std::string file = (dir / "two.pdf").string();
  ASSERT_TRUE(WriteRecordedPages(file, page, pages));
  const std::string bytes = test::ReadFileBytes(file);
  // The character after "Page" must not be "s", or the PDF's page tree, "/Type /Pages", would be
  // counted along with the two pages.
  const std::regex pageObject("/Type /Page[^s]");
  EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), pageObject), std::sregex_iterator()), 2);
  std::string error;
  // The parent folders don't exist and aren't created for the caller: the write fails and says
  // why.
  EXPECT_FALSE(WriteRecordedPages((dir / "no" / "such" / "x.pdf").string(), page, pages, &error));
  EXPECT_FALSE(error.empty());
  // A recording dropped leaves nothing.
  ASSERT_TRUE(canvas.BeginRecording(page));
  canvas.Abort();
  EXPECT_TRUE(canvas.Aborted());
  EXPECT_TRUE(canvas.EndRecording().empty());
}

// The system's printers head the list (tests/print/system_printers_test.cpp); taken out, the
// list is the process's own.
void WithoutTheSystemsPrinters() {
  for (const std::string& name : PrinterNames()) RemovePrinter(name);
}

TEST(DefaultPrinter, ThePdfPrinterWithoutOthersThenTheFirstOrTheChosenOne) {
  // Asked before the list is emptied, as afterwards the answer would be the same on every machine.
  // It decides whether the page can be checked at the end.
  const bool systemHasNone = PrinterNames().empty();
  WithoutTheSystemsPrinters();
  ASSERT_TRUE(PrinterNames().empty());
  // The index -1 stands for the PDF printer, which has a name but no place in the list.
  EXPECT_EQ(DefaultPrinter(), -1);
  EXPECT_EQ(DefaultPrinterName(), "PDF");
  InstallPrinter("Test A", nullptr);
  const int b = InstallPrinter("Test B", nullptr);
  // Nothing has been chosen yet, so the first of the list is the default.
  EXPECT_EQ(DefaultPrinter(), 0);
  SetDefaultPrinter(b);
  EXPECT_EQ(DefaultPrinterName(), "Test B");
  RemovePrinter("Test A");  // the chosen one is kept by name
  // With "Test A" gone, "Test B" moves from index 1 to 0, and the number in `b` is stale by now.
  EXPECT_EQ(DefaultPrinterName(), "Test B");
  RemovePrinter("Test B");
  EXPECT_EQ(DefaultPrinter(), -1);
  SetDefaultPrinter(-1);
  if (!systemHasNone) return;  // the page is the system's default printer's
  const TPrinterPage page = DefaultPrinterPage();
  EXPECT_EQ(page.paperWidthMm, 210);
  EXPECT_EQ(page.paperHeightMm, 297);
  EXPECT_EQ(page.dpi, 600);
}

TEST(DefaultPrinter, TheSetUpDialogIsAnsweredByAResponderOrAScript) {
  // The page is shared by the whole process; it is kept here and put back at the end.
  const TPrinterPage was = DefaultPrinterPage();
  InstallPrinter("Test A", nullptr);
  // The responder plays the person: it edits the set-up it is given, and returning true means OK.
  auto old = SetPrinterSetupResponder([](TPrinterSetup& s) {
    s.Page.landscape = true;
    s.Printer = -1;
    return true;
  });
  EXPECT_TRUE(RunPrinterSetupDialog());
  EXPECT_TRUE(DefaultPrinterPage().landscape);
  EXPECT_EQ(DefaultPrinter(), -1);
  // The comma changes the page first and then returns false, so an edit has been made by the time
  // the dialog is cancelled. It must not reach the default page.
  SetPrinterSetupResponder([](TPrinterSetup& s) { return s.Page.landscape = false, false; });
  EXPECT_FALSE(RunPrinterSetupDialog());
  EXPECT_TRUE(DefaultPrinterPage().landscape) << "a cancelled dialog changes nothing";
  SetPrinterSetupResponder(nullptr);
  // Commas part the answers and semicolons the choices within one. The three runs below take
  // "portrait;test a", then "landscape;No Such", then the empty text after the last comma.
  setenv("KV_ANSWERS", "portrait;test a,landscape;No Such,", 1);
  EXPECT_TRUE(RunPrinterSetupDialog());
  EXPECT_FALSE(DefaultPrinterPage().landscape);
  EXPECT_EQ(DefaultPrinterName(), "Test A");
  EXPECT_FALSE(RunPrinterSetupDialog()) << "no printer of that name";
  // The refused answer also said landscape; an unknown printer voids the whole answer, not just
  // its own part.
  EXPECT_FALSE(DefaultPrinterPage().landscape);
  EXPECT_FALSE(RunPrinterSetupDialog()) << "an empty answer cancels";
  unsetenv("KV_ANSWERS");
  SetPrinterSetupResponder(old);
  RemovePrinter("Test A");
  SetDefaultPrinter(-1);
  SetDefaultPrinterPage(was);
}

TEST(DefaultPrinter, ADocumentGoesToTheInstalledPrinterOrToTheFileThePdfPrinterAsksFor) {
  WithoutTheSystemsPrinters();
  test::TempDir dir;
  std::vector<TPrintJob> taken;
  SetDefaultPrinter(InstallPrinter("Test A", [&](TPrintJob job) { taken.push_back(std::move(job)); }));
  TPrinterCanvas canvas;
  ASSERT_TRUE(BeginDefaultPrinterDoc(canvas, "sheet"));
  // The canvas takes its size from the default page, not from the driver.
  EXPECT_EQ(canvas.Width(), PrinterCapsOf(DefaultPrinterPage()).horzRes);
  canvas.MoveTo(0, 0);
  canvas.LineTo(100, 100);
  // Ending the document is what sends the job. NewPage wasn't called, so the job holds one page.
  EXPECT_TRUE(EndDefaultPrinterDoc(canvas));
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].Title, "sheet");
  EXPECT_EQ(taken[0].Pages.size(), 1u);
  EXPECT_FALSE(EndDefaultPrinterDoc(canvas)) << "nothing begun";
  RemovePrinter("Test A");
  // The second half needs the PDF printer as the default, which it is once the list is empty.
  ASSERT_EQ(DefaultPrinter(), -1);

  // The PDF printer: its file is asked for; a cancelled question begins nothing and is no error.
  const std::string pdf = (dir / "sheet.pdf").string();
  std::vector<TFileDialogRequest> asked;
  // The request is stored before it is counted, so the first question sees a size of 1 and is
  // cancelled; later ones get the path.
  auto old = SetFileDialogResponder([&](const TFileDialogRequest& r) {
    asked.push_back(r);
    return asked.size() == 1 ? std::optional<std::string>() : std::optional<std::string>(pdf);
  });
  // Starts as "x" so that an empty text afterwards proves the call cleared it, and didn't just
  // leave it alone.
  std::string error = "x";
  EXPECT_FALSE(BeginDefaultPrinterDoc(canvas, "sheet", &error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(canvas.Printing());
  ASSERT_TRUE(BeginDefaultPrinterDoc(canvas, "sheet", &error)) << error;
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[1].Save);
  EXPECT_EQ(asked[1].DefaultExt, "pdf");
  canvas.MoveTo(0, 0);
  canvas.LineTo(100, 100);
  EXPECT_TRUE(EndDefaultPrinterDoc(canvas));
  EXPECT_TRUE(std::filesystem::exists(pdf));
  // Dropped: no file is left.
  std::filesystem::remove(pdf);
  // The file of the document before is removed first, so the check below speaks of this one alone.
  ASSERT_TRUE(BeginDefaultPrinterDoc(canvas, "sheet", &error));
  AbortDefaultPrinterDoc(canvas);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_FALSE(EndDefaultPrinterDoc(canvas));
  SetFileDialogResponder(old);
}

}  // namespace
}  // namespace kv::platform
