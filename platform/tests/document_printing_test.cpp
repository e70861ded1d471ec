// Documents the platform prints itself: a picture fitted to one page with its ink where the
// picture is, a text file 50 lines to a page, the XML form page for page, each one job titled
// with the file's name on the printer chosen.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/bitmap.h"
#include "platform/document_printing.h"
#include "platform/printer_canvas.h"
#include "platform/printers.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

namespace printing = document_printing;

TEST(DocumentPrinting, PicturesTextsAndTheXmlFormEachAJobOfTheirPages) {
  test::TempDir dir;
  std::vector<TPrintJob> taken;
  const int printer = InstallPrinter("Test documents", [&](TPrintJob job) { taken.push_back(std::move(job)); });
  TBitmap picture(40, 20);
  picture.Canvas().Brush() = {RGB(0, 0, 0), TBrushStyle::bsSolid};
  picture.Canvas().FillRect({0, 0, 40, 20});
  ASSERT_TRUE(picture.SaveToFile((dir / "sketch.png").string()));
  {
    std::ofstream text(dir / "notes.txt", std::ios::binary);
    for (int i = 1; i <= 120; ++i) text << "line " << i << "\r\n";
  }
  std::ofstream(dir / "card.jex") << "<Document><Pages><Page>A</Page><Page>B</Page></Pages></Document>";

  printing::PrintChangePrinter(printer);
  for (const char* name : {"sketch.png", "notes.txt", "card.jex"}) {
    printing::LoadDoc((dir / name).c_str());
    printing::PrintDocument(0, -1, printing::PrintKindDialog());
  }
  RemovePrinter("Test documents");
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].Title, "sketch.png");
  EXPECT_EQ(taken[0].Pages.size(), 1u);
  EXPECT_EQ(taken[1].Pages.size(), 3u) << "120 lines, 50 a page";
  EXPECT_EQ(taken[2].Pages.size(), 2u);

  // The picture's page: black across the frame's width, paper below the picture's height.
  ASSERT_TRUE(WriteRecordedPages((dir / "sketch.pdf").string(), taken[0].Page, taken[0].Pages));
  int code = 0;
  test::CommandOutput("pdftoppm -r 20 -png -singlefile '" + (dir / "sketch.pdf").string() + "' '" +
                          (dir / "page").string() + "'",
                      code);
  ASSERT_EQ(code, 0);
  TBitmap page;
  ASSERT_TRUE(page.LoadFromFile((dir / "page.png").string()));
  const int w = page.Width();
  EXPECT_EQ(page.Canvas().GetPixel(w / 2, 20) & 0xFFFFFF, 0u) << "ink inside the picture";
  EXPECT_EQ(page.Canvas().GetPixel(w / 2, page.Height() - 20) & 0xFFFFFF, 0xFFFFFFu) << "paper below it";
}

}  // namespace
}  // namespace kv::platform
