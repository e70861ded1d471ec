// The machine's printers: installed by name, found by index, each job handed to its driver as
// recorded pages, which play back into one PDF file at the page's size.
#include <gtest/gtest.h>

#include <regex>

#include "platform/printers.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

TEST(Printers, InstalledFoundAndGivenTheirJobs) {
  std::vector<TPrintJob> taken;
  const int a = InstallPrinter("Test A", [&](TPrintJob job) { taken.push_back(std::move(job)); });
  const int b = InstallPrinter("Test B", nullptr);
  EXPECT_EQ(PrinterIndex("test a"), a) << "letter case ignored";
  EXPECT_EQ(InstallPrinter("TEST A", [&](TPrintJob job) { taken.push_back(std::move(job)); }), a) << "one of a name";
  EXPECT_EQ(PrinterNames()[static_cast<size_t>(b)], "Test B");
  TPrintJob job;
  job.Title = "one";
  EXPECT_TRUE(SendToPrinter(a, job));
  EXPECT_FALSE(SendToPrinter(b, job)) << "no driver";
  EXPECT_FALSE(SendToPrinter(-1, job));
  EXPECT_FALSE(SendToPrinter(1000, job));
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].Title, "one");
  RemovePrinter("Test A");
  RemovePrinter("Test B");
  EXPECT_EQ(PrinterIndex("Test A"), -1);
}

TEST(Printers, RecordedPagesWrittenAsOnePdf) {
  test::TempDir dir;
  TPrinterPage page;
  page.dpi = 100;
  TPrinterCanvas canvas;
  ASSERT_TRUE(canvas.BeginRecording(page));
  EXPECT_FALSE(canvas.BeginRecording(page)) << "one document at a time";
  EXPECT_EQ(canvas.Width(), 827);
  canvas.Rectangle(10, 10, 817, 1159);
  ASSERT_TRUE(canvas.NewPage());
  canvas.TextOut(50, 50, "second");
  const TRecordedPages pages = canvas.EndRecording();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_FALSE(canvas.Printing());
  const std::string file = (dir / "two.pdf").string();
  ASSERT_TRUE(WriteRecordedPages(file, page, pages));
  const std::string bytes = test::ReadFileBytes(file);
  const std::regex pageObject("/Type /Page[^s]");
  EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), pageObject), std::sregex_iterator()), 2);
  std::string error;
  EXPECT_FALSE(WriteRecordedPages((dir / "no" / "such" / "x.pdf").string(), page, pages, &error));
  EXPECT_FALSE(error.empty());
  // A recording dropped leaves nothing.
  ASSERT_TRUE(canvas.BeginRecording(page));
  canvas.Abort();
  EXPECT_TRUE(canvas.Aborted());
  EXPECT_TRUE(canvas.EndRecording().empty());
}

}  // namespace
}  // namespace kv::platform
