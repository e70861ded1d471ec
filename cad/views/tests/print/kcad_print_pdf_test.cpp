// The printer surface on PDF pages: the file is read back by poppler's own tools.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/views/kcad_print_view.h"
#include "platform/bitmap.h"
#include "platform/printer_canvas.h"
#include "tests/support/command_output.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

// Prints to PDF and checks the result from outside: pdfinfo reports page count and size, and
// pdftoppm turns a page back into pixels. DrawScene is the shared drawing, sent once to the
// printer canvas and once to a bitmap canvas, and Covered then compares the two images. A document
// runs from BeginDoc to EndDoc or Abort, after which the same canvas can begin another. The page
// is 60 x 40 mm without margins at 150 dpi, which gives 354 x 236 pixels.
const platform::TPrinterPage kSmallPage{60, 40, 0, 150, false};

// A drawing in paper millimetres: frame, dashed and dash-dotted lines, circles and arcs.
void DrawScene(TKGRViewPr& view) {
  view.ReinitBuffers();
  view.SetLineWidths(3, 1, 2, 2);
  view.SetViewport(0, 0, 1, 1);
  // The window has the page's own 60 x 40 size, so one unit is one millimetre, about 5.9 pixels on
  // either canvas.
  view.SetWindow(0, 0, 60, 40);
  view.SetPenColorIndex(15);
  view.SetLineStyle(1);
  view.DrawSegment(2, 2, 58, 2);
  view.DrawSegment(58, 2, 58, 38);
  view.DrawSegment(58, 38, 2, 38);
  view.DrawSegment(2, 38, 2, 2);
  view.SetLineStyle(3);
  view.DrawSegment(5, 30, 55, 30);
  view.DrawCircle(20, 16, 9);
  view.SetLineStyle(4);
  view.DrawSegment(5, 25, 55, 25);
  view.SetLineStyle(2);
  view.DrawCircle(42, 14, 7);
  view.DrawArc(42, 14, 52, 14, 42, 24, 10);
  // These corners are pixels, which the window does not scale, so they have to lie inside 354 x
  // 236.
  view.PixelFillRectIndex(310, 190, 330, 205, 4);  // palette fills keep their colour
}

std::string Shell(const std::string& command, int& code) { return kv::test::CommandOutput(command, code); }

platform::TBitmap RenderPdf(const std::filesystem::path& pdf, const std::filesystem::path& stem) {
  int code = -1;
  // 150 dpi is kSmallPage's resolution, so a printer pixel comes back as one image pixel.
  // Anti-aliasing is off to keep thin lines fully dark, and -singlefile leaves the page number out
  // of the name loaded below.
  const std::string out = Shell(std::string(PDFTOPPM) + " -r 150 -aa no -aaVector no -png -singlefile '" +
                                  pdf.string() + "' '" + stem.string() + "'",
                              code);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
  EXPECT_EQ(code, 0) << out;
  platform::TBitmap picture;
  EXPECT_TRUE(picture.LoadFromFile(stem.string() + ".png"));
  return picture;
}

// 384 is 3 x 128: pure red (255) counts as dark, white (765) does not.
bool Dark(platform::TColor c) { return platform::GetRValue(c) + platform::GetGValue(c) + platform::GetBValue(c) < 384; }

// Share of the dark pixels of `a` that have a dark pixel of `b` within one pixel.
double Covered(const platform::TBitmap& a, const platform::TBitmap& b) {
  int dark = 0, near = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      if (!Dark(a.Pixel(x, y))) continue;
      ++dark;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) found = Dark(b.Pixel(x + dx, y + dy));
      near += found;
    }
  // An image with no dark pixels scores 0, so a blank page fails the comparison instead of
  // dividing by zero.
  return dark == 0 ? 0 : static_cast<double>(near) / dark;
}

TEST(PrintPdf, PagePrintsTheDrawingAsTheScreenCanvasDrawsIt) {
  kv::test::TempDir dir;
  const auto pdf = dir / "page.pdf";
  platform::TPrinterCanvas printer;
  std::string error;
  ASSERT_TRUE(printer.BeginDoc(pdf.string(), kSmallPage, &error)) << error;
  EXPECT_TRUE(printer.Printing());
  EXPECT_EQ(printer.Width(), 354);
  EXPECT_EQ(printer.Height(), 236);
  {
    TKGRViewPr view(printer);
    DrawScene(view);
  }
  ASSERT_TRUE(printer.EndDoc());
  EXPECT_FALSE(printer.Printing());

  int code = -1;
  const std::string info = Shell(std::string(PDFINFO) + " '" + pdf.string() + "'", code);
  ASSERT_EQ(code, 0) << info;
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  // 60 mm is 170.08 points, stored as 170; at 150 dpi that makes 170 * 150 / 72 = 354.2 pixels.
  EXPECT_NE(info.find("Page size:       170 x 113 pts"), std::string::npos) << info;  // 60 x 40 mm, in whole points

  const platform::TBitmap printed = RenderPdf(pdf, dir / "page");
  // Poppler rounds the page's 354.2 x 235.4 pixels up.
  ASSERT_EQ(printed.Width(), 355);
  ASSERT_EQ(printed.Height(), 236);
  EXPECT_TRUE(kv::test::MatchesGolden(printed, "kcad_print_surface_page.png"));

  // The same drawing on a pixel image: the page shows the same marks, give or take a pixel.
  platform::TBitmap screen(354, 236);
  // White paper first, so that pixels the scene leaves alone do not count as dark.
  screen.Canvas().Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
  screen.Canvas().FillRect({0, 0, 354, 236});
  {
    TKGRViewPr view(screen.Canvas());
    DrawScene(view);
  }
  // Both directions are needed: this one finds marks missing from the page, the next finds marks
  // the page has in excess.
  EXPECT_GT(Covered(screen, printed), 0.97);
  EXPECT_GT(Covered(printed, screen), 0.97);
}

TEST(PrintPdf, PagesAbortAndUnwritableFiles) {
  kv::test::TempDir dir;
  platform::TPrinterCanvas printer;
  const auto two = dir / "two.pdf";
  ASSERT_TRUE(printer.BeginDoc(two.string(), kSmallPage));
  // The refused call must not disturb the open document, which goes on to get its two pages.
  EXPECT_FALSE(printer.BeginDoc(two.string(), kSmallPage));  // one document at a time
  printer.MoveTo(10, 10);
  printer.LineTo(100, 100);
  ASSERT_TRUE(printer.NewPage());
  printer.LineTo(10, 100);
  ASSERT_TRUE(printer.EndDoc());
  int code = -1;
  const std::string info = Shell(std::string(PDFINFO) + " '" + two.string() + "'", code);
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;

  const auto dropped = dir / "dropped.pdf";
  ASSERT_TRUE(printer.BeginDoc(dropped.string(), kSmallPage));
  printer.LineTo(50, 50);
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(printer.Printing());
  // Abort has already ended the document, so EndDoc has nothing to finish and reports false.
  EXPECT_FALSE(printer.EndDoc());
  EXPECT_FALSE(std::filesystem::exists(dropped));

  std::string error;
  EXPECT_FALSE(printer.BeginDoc((dir / "no such folder" / "x.pdf").string(), kSmallPage, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(printer.Printing());
}

TEST(PrintPdf, CapabilitiesOfAnA4PageWithMargins) {
  const platform::TPrinterCaps c = platform::PrinterCapsOf({210, 297, 5, 600, false});
  EXPECT_EQ(c.logPixelsX, 600);
  EXPECT_EQ(c.physicalWidth, 4961);   // 210 mm at 600 dpi
  EXPECT_EQ(c.physicalHeight, 7016);  // 297 mm
  EXPECT_EQ(c.physicalOffsetX, 118);  // 5 mm
  // The margin comes off both sides: 2 x 118 = 236 pixels here, and 297 - 2 x 5 = 287 mm below.
  EXPECT_EQ(c.horzRes, 4961 - 236);
  EXPECT_EQ(c.vertSize, 287);
  // The last field turns the page, so width and height change places.
  const platform::TPrinterCaps l = platform::PrinterCapsOf({210, 297, 0, 300, true});
  EXPECT_EQ(l.horzSize, 297);
  EXPECT_EQ(l.vertSize, 210);
}

}  // namespace
}  // namespace kv::cad
