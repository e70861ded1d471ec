#include "graphics/text_panel.h"

#include "graphics/box_glyphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

using platform::TColor;

constexpr TColor kBlue = 0x800000, kYellow = 0x00FFFF, kRed = 0x0000FF, kPanelWhite = 0xFFFFFF;

std::unique_ptr<TTextPanel> MakePanel(int w = 640, int h = 480) {
  auto p = std::make_unique<TTextPanel>();
  p->Font().name = "KTW_SYSTEM16";
  p->FontChanged();
  p->SetSize(w, h);
  p->Clear();
  return p;
}

std::string RowText(const TTextPanel& p, int row, int from = 1, int count = -1) {
  std::string s;
  const int last = count < 0 ? p.MaxX() : from + count - 1;
  for (int c = from; c <= last; ++c) s += static_cast<char>(p.CharAt(c, row));
  return s;
}

// Pixels of a cell that are not `back`.
int InkIn(const TTextPanel& p, int column, int row, TColor back) {
  int n = 0;
  for (int y = (row - 1) * p.SymPixH; y < row * p.SymPixH; ++y)
    for (int x = (column - 1) * p.SymPixW; x < column * p.SymPixW; ++x) n += p.Surface().Pixel(x, y) != back;
  return n;
}

TEST(TextPanel, NewPanelFitsItsSize) {
  TTextPanel p;
  p.SetSize(640, 480);
  EXPECT_EQ(p.MaxX(), 80);
  EXPECT_EQ(p.MaxY(), 30);
  EXPECT_EQ(p.CursorColumn(), 1);
  EXPECT_EQ(p.CursorRow(), 1);
  EXPECT_EQ(p.Color(), 0u);
  EXPECT_EQ(p.ColorChr, 0xFFFF00u);
}

TEST(TextPanel, GridIsCappedAndThePanelGrowsToHoldIt) {
  auto p = MakePanel(640, 480);
  p->SetMaxX(200);
  EXPECT_EQ(p->MaxX(), 180);
  EXPECT_EQ(p->Width(), 180 * 8);
  p->SetMaxY(70);
  EXPECT_EQ(p->MaxY(), 50);
  EXPECT_EQ(p->Height(), 50 * 16);
  // A smaller count leaves a wider panel as it is.
  p->SetMaxX(10);
  EXPECT_EQ(p->MaxX(), 10);
  EXPECT_EQ(p->Width(), 180 * 8);
}

TEST(TextPanel, GotoXYKeepsTheCursorOnTheGrid) {
  auto p = MakePanel();
  struct Case {
    int column, row, wantColumn, wantRow;
  } cases[] = {{0, 0, 1, 1}, {-5, 3, 1, 3}, {500, 500, 80, 30}, {7, 9, 7, 9}, {80, 30, 80, 30}};
  for (const Case& c : cases) {
    p->GotoXY(c.column, c.row);
    EXPECT_EQ(p->CursorColumn(), c.wantColumn) << c.column << "," << c.row;
    EXPECT_EQ(p->CursorRow(), c.wantRow) << c.column << "," << c.row;
  }
}

TEST(TextPanel, WriteIsCutAtTheLastColumnAndStopsTheCursorThere) {
  auto p = MakePanel();
  p->GotoXY(76, 2);
  p->Write("ABCDEFGH");
  EXPECT_EQ(RowText(*p, 2, 76, 5), "ABCDE");
  EXPECT_EQ(p->CursorColumn(), 80);
  EXPECT_EQ(p->CursorRow(), 2);
  // Nothing went past the grid's last column into the next row.
  EXPECT_EQ(RowText(*p, 3, 1, 3), "   ");
}

TEST(TextPanel, WriteAtStoresColoursAndDrawsAtOnce) {
  auto p = MakePanel();
  p->WriteAt("HI", 3, 4, kYellow, kBlue);
  EXPECT_EQ(p->CharAt(3, 4), 'H');
  EXPECT_EQ(p->CharAt(4, 4), 'I');
  EXPECT_EQ(p->CellAt(3, 4).Back, kBlue);
  EXPECT_EQ(p->CellAt(3, 4).Fore, kYellow);
  // The cell is painted in its background with ink in its character colour.
  const platform::TBitmap& s = p->Surface();
  int back = 0, ink = 0;
  for (int y = 3 * 16; y < 4 * 16; ++y)
    for (int x = 2 * 8; x < 3 * 8; ++x) {
      back += s.Pixel(x, y) == kBlue;
      ink += s.Pixel(x, y) == kYellow;
    }
  EXPECT_GT(back, 0);
  EXPECT_GT(ink, 0);
  // Writes below the last row or with no text change nothing.
  p->WriteAt("X", 1, 31, kRed, kRed);
  p->WriteAt("", 1, 1, kRed, kRed);
  EXPECT_EQ(p->CellAt(1, 1).Back, 0u);
}

TEST(TextPanel, WriteLnOnTheLastRowScrollsEveryRowUp) {
  auto p = MakePanel();
  for (int r = 1; r <= 30; ++r) {
    p->GotoXY(1, r);
    p->Write("row" + std::to_string(r));
  }
  p->WriteAt("C", 10, 2, kRed, kBlue);
  p->GotoXY(1, 30);
  p->WriteLn("last");
  EXPECT_EQ(RowText(*p, 1, 1, 4), "row2");
  EXPECT_EQ(RowText(*p, 28, 1, 5), "row29");
  EXPECT_EQ(RowText(*p, 29, 1, 4), "last");
  EXPECT_EQ(RowText(*p, 30), std::string(80, ' '));
  // Colour pairs moved with the characters.
  EXPECT_EQ(p->CellAt(10, 1).Back, kBlue);
  EXPECT_EQ(p->CellAt(10, 1).Fore, kRed);
  EXPECT_EQ(p->CellAt(1, 30).Back, p->Color());
  EXPECT_EQ(p->CellAt(1, 30).Fore, p->ColorChr);
  EXPECT_EQ(p->CursorColumn(), 1);
  EXPECT_EQ(p->CursorRow(), 30);
  // The screen shows it once repainted: the last row is blank, the first carries the moved
  // colours.
  EXPECT_TRUE(p->PaintPending());
  p->Update();
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(InkIn(*p, c, 30, 0), 0) << c;
  EXPECT_GT(InkIn(*p, 10, 1, 0), 0);
}

TEST(TextPanel, WriteLnAdvancesTheRowBeforeTheLast) {
  auto p = MakePanel();
  p->GotoXY(5, 7);
  p->WriteLn("ab");
  EXPECT_EQ(p->CursorColumn(), 1);
  EXPECT_EQ(p->CursorRow(), 8);
  p->WriteLn("");
  EXPECT_EQ(p->CursorRow(), 9);
}

TEST(TextPanel, GetBlockThenPutBlockRestoresTheArea) {
  auto p = MakePanel();
  p->WriteAt("Hello", 3, 2, kYellow, kBlue);
  p->WriteAt("World", 4, 3, kPanelWhite, kRed);
  const platform::TBitmap before = p->Surface();
  std::vector<std::uint8_t> block(6 * 3 * 9);
  p->GetBlock(block.data(), 2, 6, 3, 2);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 6), " Hello");
  // Colour pairs follow the characters: back then fore, little-endian.
  EXPECT_EQ(block[18 + 8 * 1 + 0], 0x00);
  EXPECT_EQ(block[18 + 8 * 1 + 2], 0x80);
  EXPECT_EQ(block[18 + 8 * 1 + 4], 0xFF);
  EXPECT_EQ(block[18 + 8 * 1 + 5], 0xFF);
  p->WriteAt("xxxxxxxx", 1, 2, kRed, kPanelWhite);
  p->WriteAt("xxxxxxxx", 1, 3, kRed, kPanelWhite);
  p->PutBlock(block.data(), 2, 6, 3, 2);
  EXPECT_EQ(RowText(*p, 2, 2, 6), " Hello");
  EXPECT_EQ(RowText(*p, 3, 2, 6), "  Worl");
  EXPECT_EQ(p->CellAt(4, 3).Back, kRed);
  int differing = 0;
  for (int y = 16; y < 4 * 16; ++y)
    for (int x = 8; x < 7 * 8; ++x) differing += p->Surface().Pixel(x, y) != before.Pixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST(TextPanel, BoxCharactersAreDrawnAsLinesAndSurviveASavedBlock) {
  auto p = MakePanel();
  // Code page 866: 0xDA top-left corner, 0xC4 horizontal, 0xBA double vertical.
  p->WriteAt("\xDA\xC4", 2, 2, kYellow, kBlue, true);
  p->WriteAt("\xBA", 2, 3, kYellow, kBlue, true);
  p->WriteAt("\xDA", 5, 2, kYellow, kBlue);  // the letter of Windows-1251
  EXPECT_TRUE(p->CellAt(2, 2).Box);
  EXPECT_FALSE(p->CellAt(5, 2).Box);
  const platform::TBitmap& s = p->Surface();
  const int cx = 8 + 4, cy = 16 + 8;  // the middle of cell (2, 2)
  // The corner: right and down from the middle, nothing up or left.
  EXPECT_EQ(s.Pixel(cx + 3, cy), kYellow);
  EXPECT_EQ(s.Pixel(cx, cy + 7), kYellow);
  EXPECT_EQ(s.Pixel(cx, cy - 7), kBlue);
  EXPECT_EQ(s.Pixel(cx - 3, cy), kBlue);
  // The horizontal reaches both edges of its cell, on the middle row only.
  EXPECT_EQ(s.Pixel(16, cy), kYellow);
  EXPECT_EQ(s.Pixel(23, cy), kYellow);
  EXPECT_EQ(s.Pixel(20, cy - 3), kBlue);
  // The double vertical: two lines, the middle between them empty.
  EXPECT_EQ(s.Pixel(cx - 1, 32 + 2), kYellow);
  EXPECT_EQ(s.Pixel(cx + 1, 32 + 2), kYellow);
  EXPECT_EQ(s.Pixel(cx, 32 + 2), kBlue);
  // A saved block keeps which cells are box characters; their colours come back plain.
  std::vector<std::uint8_t> block(2 * 1 * 9);
  p->GetBlock(block.data(), 2, 2, 1, 2);
  p->WriteAt("ab", 2, 2, kRed, kPanelWhite);
  EXPECT_FALSE(p->CellAt(2, 2).Box);
  p->PutBlock(block.data(), 2, 2, 1, 2);
  EXPECT_TRUE(p->CellAt(3, 2).Box);
  EXPECT_EQ(p->CellAt(3, 2).Fore, kYellow);
  EXPECT_EQ(s.Pixel(16, cy), kYellow);
  // Bytes that are no box character draw nothing.
  TBoxArms arms;
  EXPECT_FALSE(BoxGlyphArms('A', arms));
  EXPECT_TRUE(BoxGlyphArms(0xCE, arms));
  EXPECT_EQ(arms.Up + arms.Down + arms.Left + arms.Right, 8);
  // The menu window's frame pieces: its corners close a double frame.
  const struct {
    std::uint8_t byte;
    TBoxArms arms;
  } frame[] = {{0x9C, {0, 2, 0, 2}}, {0x8D, {0, 2, 2, 0}}, {0x9B, {2, 0, 0, 2}},
               {0x8E, {2, 0, 2, 0}}, {0x8C, {2, 2, 0, 0}}, {0xA0, {0, 0, 2, 2}}};
  for (const auto& f : frame) {
    ASSERT_TRUE(BoxGlyphArms(f.byte, arms)) << int(f.byte);
    EXPECT_EQ(arms.Up * 1000 + arms.Down * 100 + arms.Left * 10 + arms.Right,
              f.arms.Up * 1000 + f.arms.Down * 100 + f.arms.Left * 10 + f.arms.Right)
        << int(f.byte);
  }
  EXPECT_FALSE(BoxGlyphArms(0x9D, arms));
}

TEST(TextPanel, PaintDrawsEveryRunInItsColours) {
  auto p = MakePanel(160, 32);
  p->WriteAt("ab", 1, 1, kYellow, kBlue);
  p->WriteAt("cd", 3, 1, kPanelWhite, kRed);
  p->Canvas().Brush() = {0x00FF00, platform::TBrushStyle::bsSolid};
  p->Canvas().FillRect({0, 0, 160, 32});
  p->Repaint();
  EXPECT_EQ(p->Surface().Pixel(0, 0), kBlue);
  EXPECT_EQ(p->Surface().Pixel(2 * 8, 0), kRed);
  // Cells never written are painted blank in the panel's colours.
  EXPECT_EQ(p->Surface().Pixel(10 * 8, 20), 0u);
}

TEST(TextPanel, FocusShowsTheCaretAtTheCursor) {
  auto p = MakePanel();
  p->GotoXY(3, 2);
  EXPECT_FALSE(p->CaretShown());
  p->DispatchMouseDown(platform::mbLeft, platform::ssLeft, 1, 1);
  p->DispatchMouseUp(platform::mbLeft, 0, 1, 1);
  EXPECT_TRUE(p->Focused());
  EXPECT_TRUE(p->CaretShown());
  EXPECT_EQ(p->CaretPos(), (platform::TPoint{16, 16}));
  p->GotoXY(5, 5);
  EXPECT_EQ(p->CaretPos(), (platform::TPoint{32, 64}));
  p->DoExit();
  EXPECT_FALSE(p->CaretShown());
}

TEST(TextPanel, TakesTheCellsOfAPlainGridAndDrawsThem) {
  // A console without a surface yet writes to a plain grid of the same cells.
  TTextGrid grid;
  grid.SetColumnCount(80);
  grid.SetRowCount(30);
  grid.SetBackColor(kBlue);
  grid.ColorChr = kYellow;
  grid.Clear();
  EXPECT_FALSE(grid.Written());
  grid.GotoXY(1, 30);
  grid.WriteLn("up");  // the plain grid scrolls too
  grid.WriteAt("\xC9\xCD", 4, 2, kPanelWhite, kRed, true);
  grid.GotoXY(70, 12);
  EXPECT_TRUE(grid.Written());
  EXPECT_EQ(grid.CharAt(1, 29), 'u');
  EXPECT_EQ(grid.CursorColumn(), 70);

  auto p = MakePanel(320, 160);  // 40 x 10 cells
  p->TakeContents(grid);
  EXPECT_TRUE(p->Written());
  EXPECT_EQ(p->CharAt(1, 29), 'u');
  EXPECT_TRUE(p->CellAt(4, 2).Box);
  EXPECT_EQ(p->CellAt(4, 2).Fore, kPanelWhite);
  EXPECT_EQ(p->CellAt(1, 29).Back, kBlue);
  EXPECT_EQ(p->ColorChr, kYellow);
  EXPECT_EQ(p->GetBackColor(), 0u);  // the panel's own
  // The cursor stays on the panel's cells.
  EXPECT_EQ(p->CursorColumn(), 40);
  EXPECT_EQ(p->CursorRow(), 10);
  p->Repaint();
  int frame = 0, back = 0;
  for (int y = 16; y < 32; ++y)
    for (int x = 3 * 8; x < 5 * 8; ++x) {
      frame += p->Surface().Pixel(x, y) == kPanelWhite;
      back += p->Surface().Pixel(x, y) == kRed;
    }
  EXPECT_GT(frame, 0);
  EXPECT_GT(back, 0);
}

}  // namespace
}  // namespace kv
