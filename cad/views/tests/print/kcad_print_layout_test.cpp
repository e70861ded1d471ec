// The print dialog's sheet layout: entries, metrics, captions, fitting, hits and snapping.
#include <gtest/gtest.h>

#include <cstring>

#include "cad/views/kcad_print_layout.h"

namespace kv::cad {
namespace {

TEST(PrintLayout, EntryBytesAreTheDrawListLayout) {
  tPrintItem item = MakePrintItem(0x1234, -10, -20, 90, 30);
  item.rotated = 1;
  item.scale = 2.5;
  item.xOffset = 7;
  item.yOffset = 8;
  unsigned char bytes[56];
  std::memcpy(bytes, &item, 56);
  EXPECT_EQ(bytes[0], 0x34);
  EXPECT_EQ(bytes[1], 0x12);
  EXPECT_EQ(bytes[2], 1);
  Real48 xMax;
  std::memcpy(&xMax, bytes + 15, 6);
  EXPECT_EQ(Real48Decode(xMax), 90);
  double v;
  std::memcpy(&v, bytes + 32, 8);
  EXPECT_EQ(v, 2.5);
  std::memcpy(&v, bytes + 48, 8);
  EXPECT_EQ(v, 8);
}

TEST(PrintLayout, TheListHoldsTwentyOneDrawings) {
  TPrintList list;
  for (int i = 0; i < kPrintListSize; ++i) ASSERT_TRUE(list.Add(MakePrintItem(i, 0, 0, 10, 10), "d"));
  EXPECT_FALSE(list.Add(MakePrintItem(99, 0, 0, 10, 10), "22nd"));
  EXPECT_EQ(list.Count(), 21);
  EXPECT_EQ(list[20].item.segment, 20);
  const std::vector<tPrintItem> block = list.DrawListBlock();
  ASSERT_EQ(block.size(), 21u);
  EXPECT_EQ(block[7].segment, 7);
  list.Remove(0);
  EXPECT_EQ(list.Count(), 20);
  EXPECT_EQ(list.DrawListBlock()[20].segment, 0);  // unused entries are zero
  EXPECT_EQ(list.DrawListBlock()[20].scale, 1);
  EXPECT_EQ(kPrintListFull, "Список вывода переполнен");
}

TEST(PrintLayout, CaptionsAreShortened) {
  const std::string part16(16, 'p');
  struct Case {
    std::string in, out;
  } cases[] = {
      {"ab\\cdef\\" + part16, "..." + part16},             // 24 characters: the last part is left
      {std::string(25, 'x'), std::string(20, 'x')},         // no backslash: cut to 20
      {std::string(19, 'y'), std::string(19, 'y')},         // shorter than 20: whole
      {"ab\\" + std::string(27, 'z'), "..." + std::string(27, 'z')},  // one backslash: stops there
      {"a\\\\b\\\\" + part16, "..." + part16},             // doubled backslashes count once
  };
  for (const Case& c : cases) EXPECT_EQ(PrintItemCaption(c.in), c.out) << c.in;
}

TEST(PrintLayout, FittingCentresTheDrawingAndRoundsTheScaleText) {
  tPrintItem item = MakePrintItem(1, 0, 0, 100, 50);
  auto fit = FitToSheet(item, 190, 277);
  ASSERT_TRUE(fit);
  EXPECT_EQ(fit->text, "1.900");
  EXPECT_DOUBLE_EQ(fit->xOffset, 0);
  EXPECT_DOUBLE_EQ(fit->yOffset, 91);
  ApplyFit(item, *fit);
  EXPECT_DOUBLE_EQ(item.scale, 1.9);
  EXPECT_DOUBLE_EQ(item.yOffset, 91);

  item.rotated = 1;
  fit = FitToSheet(item, 190, 277);
  ASSERT_TRUE(fit);
  EXPECT_EQ(fit->text, "2.770");
  ApplyFit(item, *fit);
  // The turned rectangle sits centred on the sheet.
  const TSheetRect r = ItemSheetRect(item);
  EXPECT_NEAR((r.x1 + r.x2) / 2, 95, 1e-9);
  EXPECT_NEAR((r.y1 + r.y2) / 2, 138.5, 1e-9);
  EXPECT_NEAR(r.x2 - r.x1, 50 * 2.77, 1e-9);

  // A drawing without extent cannot be fitted.
  EXPECT_FALSE(FitToSheet(MakePrintItem(2, 5, 5, 5, 5), 190, 277));
}

TEST(PrintLayout, ScaleTexts) {
  struct Case {
    const char* text;
    std::optional<double> scale;
    double exported;
  } cases[] = {{"2", 2.0, 2.0},  {"0", std::nullopt, 1.0},      {"0.0001", std::nullopt, 1.0},
               {"0.5", 0.5, 0.5}, {"abc", std::nullopt, 1.0},   {"", std::nullopt, 1.0},
               {"-3", std::nullopt, 1.0}, {"1.5x", std::nullopt, 1.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseScaleText(c.text), c.scale) << c.text;
    EXPECT_EQ(PrintScaleOfText(c.text), c.exported) << c.text;
  }
  // Typing 2 over 1 doubles the drawing about the lower left corner of its extents.
  tPrintItem item = MakePrintItem(1, 10, 10, 60, 40);
  item.xOffset = 5, item.yOffset = 6;
  item.scale = *ParseScaleText("2");
  EXPECT_EQ(ItemSheetRect(item), (TSheetRect{5, 6, 105, 66}));
}

TEST(PrintLayout, BrowseAreaOfAnEmptyShell) {
  const TSheetRect w = BrowseWindow(1, 1, 0, 0);
  EXPECT_DOUBLE_EQ(w.x1, -21);
  EXPECT_DOUBLE_EQ(w.y1, -14.85);
  EXPECT_DOUBLE_EQ(w.x2, 441);
  EXPECT_DOUBLE_EQ(w.y2, 311.85);
  EXPECT_EQ(BrowseWindow(0, 0, 100, 20), (TSheetRect{-5, -1, 105, 21}));
}

TEST(PrintLayout, MetricsOfTheDefaultPrinter) {
  const TPrinterMetrics m = ReadPrinterMetrics(platform::PrinterCapsOf({210, 297, 4.2, 600, false}));
  EXPECT_EQ(m.dpiX, 600);
  EXPECT_NEAR(m.paperWidth, 210, 0.05);
  EXPECT_NEAR(m.paperHeight, 297, 0.05);
  EXPECT_EQ(m.offsetX, 4);
  EXPECT_NEAR(m.printableWidth, 201.6, 0.05);
  EXPECT_EQ(m.printablePixelsX, 4772);  // HORZSIZE 202 mm at 600 dpi
  EXPECT_DOUBLE_EQ(SheetMargin(m), 4.4);
  EXPECT_EQ(ReadPrinterMetrics({}).paperWidth, 0);  // no printer, no division
}

TEST(PrintLayout, PressOnOverlappingDrawingsPicksTheEarlierAndBringsItToTheTop) {
  TPrintList list;
  auto at = [](std::uint16_t seg, double x, double y) {
    tPrintItem i = MakePrintItem(seg, 0, 0, 50, 50);
    i.xOffset = x, i.yOffset = y;
    return i;
  };
  list.Add(at(1, 0, 0), "one");
  list.Add(at(2, 100, 100), "two");
  list.Add(at(3, 120, 120), "three");
  EXPECT_EQ(list.ItemAt(10, 10, false), 0);
  EXPECT_EQ(list.ItemAt(130, 130, false), 1);  // two and three both hold it
  EXPECT_EQ(list.ItemAt(130, 130, true), 0);
  EXPECT_EQ(list[0].item.segment, 2);
  EXPECT_EQ(list[0].caption, "two");
  EXPECT_EQ(list[1].item.segment, 1);
  EXPECT_EQ(list.ItemAt(100, 130, false), -1);  // on the edge: not strictly inside
  EXPECT_EQ(list.ItemAt(300, 300, true), -1);

  // A rotated drawing is hit where its turned box lies.
  TPrintList turned;
  tPrintItem r = MakePrintItem(4, 0, 0, 100, 20);
  r.rotated = 1;
  turned.Add(r, "r");
  EXPECT_EQ(turned.ItemAt(50, 45, false), 0);   // centre 50,10; turned box 40..60 x -40..60
  EXPECT_EQ(turned.ItemAt(90, 10, false), -1);  // in the unturned box only
}

TEST(PrintLayout, SnappingTakesTheNearestCornerThenEdges) {
  TPrintList list;
  tPrintItem a = MakePrintItem(1, 0, 0, 50, 30);
  a.xOffset = 1.5, a.yOffset = -1;  // near the sheet's left bottom corner
  list.Add(a, "a");
  ASSERT_TRUE(list.SnapBorders(0, 190, 277, 4));
  EXPECT_EQ(ItemSheetRect(list[0].item), (TSheetRect{0, 0, 50, 30}));

  // Against another drawing's corner: b's left bottom goes onto a's right top.
  tPrintItem b = MakePrintItem(2, 0, 0, 20, 20);
  b.xOffset = 52, b.yOffset = 31;
  list.Add(b, "b");
  ASSERT_TRUE(list.SnapBorders(1, 190, 277, 4));
  EXPECT_EQ(ItemSheetRect(list[1].item), (TSheetRect{50, 30, 70, 50}));

  // No corner near: the nearest edge, the other coordinate kept.
  list[1].item.xOffset = 52, list[1].item.yOffset = 100;
  ASSERT_TRUE(list.SnapBorders(1, 190, 277, 4));
  EXPECT_EQ(ItemSheetRect(list[1].item), (TSheetRect{50, 100, 70, 120}));

  // Nothing within the tolerance: unchanged.
  list[1].item.xOffset = 80;
  EXPECT_FALSE(list.SnapBorders(1, 190, 277, 4));
  EXPECT_EQ(list[1].item.xOffset, 80);

  // A rotated drawing snaps by its turned rectangle.
  TPrintList turned;
  tPrintItem r = MakePrintItem(3, 0, 0, 100, 20);
  r.rotated = 1;
  r.xOffset = -38, r.yOffset = 41;  // turned rectangle 2..22 x 1..101
  turned.Add(r, "r");
  ASSERT_TRUE(turned.SnapBorders(0, 190, 277, 4));
  EXPECT_EQ(ItemSheetRect(turned[0].item), (TSheetRect{0, 0, 20, 100}));
}

}  // namespace
}  // namespace kv::cad
