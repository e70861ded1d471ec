// The system's printers as the platform lists them, beside what Qt's print support says, and
// a job's recorded pages played back on a printer (its PDF output, read back by poppler).
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <string>

#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/print_support.h"
#include "platform/printers.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

std::string Shell(const std::string& command) {
  int code = 0;
  std::string out = test::CommandOutput(command, code);
  EXPECT_EQ(code, 0) << command << "\n" << out;
  return out;
}

// Whatever printers the machine has: the platform's list begins with them, in Qt's order and
// with the system's default as the default, whose page gives the device capabilities; the
// process's own printers come after them.
TEST(SystemPrinters, ListedAsTheSystemHasThemWithItsDefault) {
  EnsureApplication();
  const QStringList system = QPrinterInfo::availablePrinterNames();
  const std::vector<std::string> names = PrinterNames();
  ASSERT_EQ(names.size(), static_cast<size_t>(system.size()));
  for (qsizetype i = 0; i < system.size(); ++i) EXPECT_EQ(names[static_cast<size_t>(i)], FromUtf8(system[i].toStdString()));
  const QPrinterInfo def = QPrinterInfo::defaultPrinter();
  if (def.isNull()) {
    EXPECT_EQ(DefaultPrinter(), -1);
    EXPECT_EQ(DefaultPrinterName(), "PDF");
    const TPrinterCaps caps = PrinterCapsOf(DefaultPrinterPage());
    EXPECT_EQ(caps.logPixelsX, 600);
    EXPECT_EQ(caps.physicalWidth, 4961);  // A4 at 600 dpi
    EXPECT_EQ(caps.horzSize, 200);
  } else {
    EXPECT_EQ(DefaultPrinterName(), FromUtf8(def.printerName().toStdString()));
    QPrinter printer(def, QPrinter::HighResolution);
    const TPrinterCaps caps = PrinterCapsOf(DefaultPrinterPage());
    const QRect full = printer.pageLayout().fullRectPixels(printer.resolution());
    EXPECT_EQ(caps.logPixelsX, printer.resolution());
    EXPECT_NEAR(caps.physicalWidth, full.width(), 1);
    EXPECT_NEAR(caps.physicalHeight, full.height(), 1);
    EXPECT_LE(caps.horzRes, printer.pageLayout().paintRectPixels(printer.resolution()).width());
  }
  const int own = InstallPrinter("Test Own", nullptr);
  EXPECT_EQ(own, system.size());
  EXPECT_EQ(PrinterNames().back(), "Test Own");
  RemovePrinter("Test Own");
  EXPECT_EQ(PrinterNames().size(), names.size());
}

// The printer set-up offers every installed printer, then "PDF" when it is the default or
// there is no other: with none on the machine, "PDF" alone.
TEST(SystemPrinters, TheSetUpOffersTheInstalledPrintersAndPdfWhenItIsTheDefault) {
  using TNames = std::vector<std::string>;
  const struct {
    TNames printers;
    bool pdfDefault;
    TNames offered;
  } cases[] = {
      {{}, false, {"PDF"}},
      {{}, true, {"PDF"}},
      {{"Laser", "\xd0\x9b\xd0\xb8\xd1\x81\xd1\x82"}, false, {"Laser", "\xd0\x9b\xd0\xb8\xd1\x81\xd1\x82"}},
      {{"Laser"}, true, {"Laser", "PDF"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintSupportModule().PrinterChoices(c.printers, c.pdfDefault), c.offered) << c.printers.size();

  EnsureApplication();
  TNames expected;
  for (const std::string& name : PrinterNames()) expected.push_back(ToUtf8(name));
  if (DefaultPrinter() < 0) expected.push_back("PDF");
  EXPECT_EQ(PrinterSetupChoices(), expected);
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    EXPECT_EQ(PrinterSetupChoices(), TNames{"PDF"});
  }

  // One of the process's own, named in its code page, is offered in UTF-8; "PDF" stays while
  // it is the default.
  InstallPrinter("\xCB\xE8\xF1\xF2", nullptr);  // "Лист"
  const int before = DefaultPrinter();
  SetDefaultPrinter(-1);
  TNames own = PrinterSetupChoices();
  ASSERT_GE(own.size(), 2u);
  EXPECT_EQ(own[own.size() - 2], "\xd0\x9b\xd0\xb8\xd1\x81\xd1\x82");
  EXPECT_EQ(own.back(), "PDF");
  SetDefaultPrinter(PrinterIndex("\xCB\xE8\xF1\xF2"));
  own = PrinterSetupChoices();
  EXPECT_EQ(own.back(), "\xd0\x9b\xd0\xb8\xd1\x81\xd1\x82") << "PDF is neither the default nor the only one";
  RemovePrinter("\xCB\xE8\xF1\xF2");
  SetDefaultPrinter(before);
}

// Three pages of A5 landscape at 300 dpi, the printable area framed on the first: the printer
// prints three pages of that paper, the frame inside the 5 mm border.
TEST(SystemPrinters, TheJobsPagesPlayBackOnThePrinterAtTheJobsPage) {
  test::TempDir dir;
  const TPrinterPage page{148, 210, 5, 300, true};
  TPrinterCanvas canvas;
  ASSERT_TRUE(canvas.BeginRecording(page));
  const int w = canvas.Width(), h = canvas.Height();
  EXPECT_EQ(w, PrinterCapsOf(page).horzRes);
  canvas.Brush().color = 0;
  canvas.FillRect({0, 0, w, 20});
  canvas.FillRect({0, 0, 20, h});
  ASSERT_TRUE(canvas.NewPage());
  canvas.TextOut(100, 100, "\xEB\xE8\xF1\xF2");  // "лист"
  ASSERT_TRUE(canvas.NewPage());
  TPrintJob job{"\xCB\xE8\xF1\xF2", page, canvas.EndRecording()};  // "Лист"
  job.Title = ToUtf8(job.Title);
  ASSERT_EQ(job.Pages.size(), 3u);
  const std::string pdf = (dir / "job.pdf").string();
  std::string error;
  ASSERT_TRUE(PrintSupportModule().Print(PrintSupportHost(), "", job, pdf, &error)) << error;
  const std::string info = Shell("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595 x 420 pts (A5)"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Лист"), std::string::npos) << info;
  // 1 px a mm: the frame's corner at the 5 mm border, white paper outside and inside it.
  Shell("pdftoppm -r 25.4 -f 1 -l 1 -png '" + pdf + "' '" + (dir / "p").string() + "'");
  TBitmap shown;
  ASSERT_TRUE(shown.LoadFromFile((dir / "p-1.png").string()));
  EXPECT_NEAR(shown.Width(), 210, 1);
  EXPECT_NEAR(shown.Height(), 148, 1);
  EXPECT_EQ(shown.Pixel(6, 6) & 0xFFFFFF, 0u);
  EXPECT_EQ(shown.Pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shown.Pixel(100, 70) & 0xFFFFFF, 0xFFFFFFu);

  EXPECT_FALSE(PrintSupportModule().Print(PrintSupportHost(), "No Such Printer 93", job, {}, &error));
  EXPECT_NE(error.find("No Such Printer 93"), std::string::npos);
}

}  // namespace
}  // namespace kv::platform
