// The segment browsers LOOKSEGM, LOOKBASE and SELSEGM driven by a scripted keyboard and mouse.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "graphics/arc_geometry.h"
#include "graphics/kgr_console.h"
#include "graphicsdb/statements/vez_browsers.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/interpreter_state.h"

namespace kv::test {
namespace {

using namespace vez;

// Keys (kind, code) and clicks in order; once used up every poll reads Esc. Each poll may
// first look at the screen.
class TBrowserConsole final : public TKgrConsole {
 public:
  // One queue holds keys and clicks together, so a script keeps their order. `click` tells which
  // fields count: kind and code for a key, button, x and y for a click.
  struct TEvent {
    bool click = false;
    uint8_t kind = 0, code = 0, button = 1;
    uint16_t x = 0, y = 0;
  };
  void Key(uint8_t kind, uint8_t code) { events.push_back({false, kind, code, 1, 0, 0}); }
  void Esc() { Key(1, 27); }
  void Enter() { Key(2, 13); }
  void Down() { Key(3, 80); }
  void Click(uint16_t x, uint16_t y, uint8_t button = 1) { events.push_back({true, 0, 0, button, x, y}); }

  // 400 by 200 pixels with 50 columns and 12 rows must stay in step with the view size set in
  // SetUp and with the BrowserLayoutFor calls in the tests, or clicks and pixel samples land
  // elsewhere.
  uint16_t PixelWidth() override { return 400; }
  uint16_t PixelHeight() override { return 200; }
  uint16_t Columns() override { return 50; }
  uint8_t Rows() override { return 12; }
  void SetScreenMode(uint8_t mode) override { modes.push_back(mode); }
  void ShowTextScreen() override {}
  void WaitAnyInput() override {}
  // The hook runs before the answer is given, so it sees the screen as the previous event left it.
  // An exhausted script answers true, which sends the browser's loop to ReadKey and its Esc; only
  // a click in front answers false.
  bool KeyPressed() override {
    ++polls;
    if (OnPoll) OnPoll();
    return events.empty() || !events.front().click;
  }
  // Esc is preset, so an empty queue yields it and a browser cannot hang on a short script.
  // Otherwise the front event is taken whatever its type, so call this only after KeyPressed said
  // true: a click would be lost as key 0, 0.
  void ReadKey(uint8_t& kind, uint8_t& code) override {
    kind = 1;
    code = 27;
    if (events.empty()) return;
    kind = events.front().kind;
    code = events.front().code;
    events.pop_front();
  }
  bool ShiftHeld() override { return false; }
  // Copies the click's position for MouseX and MouseY but leaves the event queued; WaitMouseClick
  // is what removes it.
  bool MouseClicked() override {
    if (events.empty() || !events.front().click) return false;
    x_ = events.front().x;
    y_ = events.front().y;
    return true;
  }
  bool MouseDown() override { return false; }
  // Needs an event in the queue, as front() of an empty deque is undefined. MouseClicked must come
  // first, or the position of this click is not taken over.
  uint8_t WaitMouseClick() override {
    const uint8_t b = events.front().button;
    events.pop_front();
    return b;
  }
  void SetMousePos(int32_t x, int32_t y) override {
    x_ = static_cast<uint16_t>(x);
    y_ = static_cast<uint16_t>(y);
  }
  uint16_t MouseX() override { return x_; }
  uint16_t MouseY() override { return y_; }
  bool MouseEnabled() override { return true; }
  void HidePointer() override {}
  void ShowPointer() override {}
  int32_t DisplayClientWidth() override { return 400; }
  int32_t DisplayClientHeight() override { return 200; }
  intptr_t SaveScreenRect(int32_t, int32_t, int32_t, int32_t) override { return 0; }
  void RestoreScreenRect(intptr_t& saved, bool) override { saved = 0; }
  // Each write is kept as "row:column:attribute:text", so text in row 1, column 1 with attribute
  // 30 starts with "1:1:30:".
  void WriteAt(std::string_view text, int32_t column, int32_t row, uint8_t attribute) override {
    writes.push_back(std::to_string(row) + ":" + std::to_string(column) + ":" + std::to_string(attribute) + ":" +
                     std::string(text));
  }
  uint8_t CharColour() override { return 7; }
  uint8_t BackColour() override { return 0; }

  std::deque<TEvent> events;
  std::vector<uint8_t> modes;
  std::vector<std::string> writes;
  std::function<void()> OnPoll;
  int polls = 0;

 private:
  uint16_t x_ = 0, y_ = 0;
};

// Swaps the scripted console in for the length of a test and adds helpers that build segments and
// read back the result of SELSEGM.
class Browsers : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    DogXml.Base.reset();
    DogSetRecording(false);
    previousConsole_ = SetKgrConsole(&console);
    view->SetSize(400, 200);
  }
  // The console is a member of the fixture, so the global pointer has to leave it before the
  // fixture is destroyed.
  void TearDown() override {
    SetKgrConsole(previousConsole_);
    VezTest::TearDown();
  }
  // A segment below the working one with a line in it, then the root working again.
  void SegmentWithLine(const std::string& path, double x1, double y1, double x2, double y2) {
    // The root has to be working on entry, since the third statement names the new segment by a
    // path from the root. A failed ASSERT here leaves only this helper, and the calling test goes
    // on.
    TVezStatement mk(kMkSegm);
    mk << StrCell(path);
    ASSERT_EQ(mk.Run(), 0) << mk.Text();
    TVezStatement cut(vez::kCut);
    cut << Pt(x1, y1) << Pt(x2, y2);
    ASSERT_EQ(cut.Run(), 0) << cut.Text();
    TVezStatement shell(vez::kShelSegm);
    shell << StrCell("\\" + path) << Pt(0, 0) << Pt(0, 0);
    ASSERT_EQ(shell.Run(), 0) << shell.Text();
    TVezStatement root(vez::kCgSegm);  // CGSEGM
    root << StrCell("\\");
    ASSERT_EQ(root.Run(), 0) << root.Text();
  }
  // SELSEGM into a string variable: the text the variable gets.
  std::string Select(TVezStatement s) {
    // After the run the variable is expected in cell 1 with an open argument list right behind it,
    // also when a title was passed as second operand. The text is copied out before the cell is
    // freed.
    EXPECT_EQ(s.Run(), 0) << s.Text();
    const TOperandCell& result = OperandBus.Cells[1];
    EXPECT_EQ(result.Tag, tag::GlobalStringFirst);
    EXPECT_EQ(OperandBus.Cells[2].Tag, tag::OpenArgList);
    std::string text = HeapStrToStr(result.HeapStr());
    BusFreeCells(1, 1);
    return text;
  }
  // The variable starts as "old", so an empty result after Esc proves that the statement wrote to
  // it.
  static TOperandCell StringVariable() {
    TOperandCell c = MakeCell(tag::GlobalStringFirst, 0);
    c.SetHeapStr(HeapStrNew("old"));
    return c;
  }
  platform::TColor PixelNow(int x, int y) { return view->BackBuffer().Bitmap().Pixel(x, y); }

  TBrowserConsole console;
  TKgrConsole* previousConsole_ = nullptr;
};

// An attribute is background * 16 + text colour. For backgrounds 0 to 7 the light edge is
// background + 8 and the dark one 0: 1 * 16 + 14 gives 9 and 0. From 8 up the light edge is 15 and
// the dark one background - 8: 9 * 16 + 1 gives 15 and 1. The cases 112 and 127 differ only in
// text colour and give the same edges.
TEST(BrowserColours, EdgesFollowTheListAttribute) {
  struct {
    uint8_t attribute, light, dark;
  } cases[] = {{7 * 16 + 0, 15, 0}, {1 * 16 + 14, 9, 0}, {111, 14, 0}, {7 * 16 + 15, 15, 0}, {9 * 16 + 1, 15, 1},
               {15 * 16, 15, 7}};
  for (const auto& c : cases) {
    uint8_t light = 0, dark = 0;
    BrowserEdgeColours(c.attribute, light, dark);
    EXPECT_EQ(light, c.light) << int(c.attribute);
    EXPECT_EQ(dark, c.dark) << int(c.attribute);
  }
}

// Each row is a statement with its expected error code. The closing checks cover all rows at once:
// no screen mode was set and the keyboard was not polled, so every refusal came before the window.
TEST_F(Browsers, OperandErrorsComeBeforeAnythingIsShown) {
  struct {
    int code;
    std::vector<TOperandCell> operands;
    int error;
  } cases[] = {
      {kLookBase, {WordCell(kShift, 1), NumCell(2), NumCell(3)}, 114},
      {kLookBase, {WordCell(kShift, 1), NumCell(2), NumCell(3), NumCell(16), NumCell(0)}, 115},
      {kLookBase, {WordCell(kShift, 1), NumCell(2), StrCell("x"), NumCell(4), NumCell(0)}, 113},
      {kLookBase, {StrCell("a"), StrCell("b"), StrCell("c")}, 112},
      {kLookBase, {WordCell(vez::kN, 1)}, 113},
      {kSelSegm, {StrCell("title")}, 114},
      {kSelSegm, {StringVariable(), WordCell(kNoText)}, 113},
      {kLookSegm, {StrCell("\\"), StrCell("\\")}, 91},
      {kLookSegm, {StrCell("\\NOPE")}, 90},
  };
  for (auto& c : cases) {
    TVezStatement s(c.code);
    s << c.operands;
    EXPECT_EQ(s.Run(), c.error) << c.code << " " << s.Text();
    // Operands of a refused statement are freed here and the error is cleared, so that each case
    // starts afresh.
    BusFreeCells(1, static_cast<int>(s.Cells().size()));
    ErrorByte = 0;
  }
  EXPECT_TRUE(console.modes.empty());
  EXPECT_EQ(console.polls, 0);
}

// The rows are the root, A and B in that order: Enter at once gives the root, two Downs and Enter
// give B. Each of the three calls switches the mode to 1 and back to 0, hence six entries.
TEST_F(Browsers, SelsegmGivesThePathOfThePickedRowOrNothingForEsc) {
  SegmentWithLine("A", 0, 0, 10, 10);
  SegmentWithLine("B", 0, 0, 5, 5);
  const uint8_t mode = ScreenMode;
  ScreenMode = 0;  // the text screen
  console.Esc();
  EXPECT_EQ(Select(TVezStatement(kSelSegm) << StringVariable()), "");
  console.Enter();
  EXPECT_EQ(Select(TVezStatement(kSelSegm) << StringVariable()), "\\") << "the root is current";
  console.Down();
  console.Down();
  console.Enter();
  EXPECT_EQ(Select(TVezStatement(kSelSegm) << StringVariable() << StrCell("pick one")), "\\B");
  EXPECT_EQ(console.modes, (std::vector<uint8_t>{1, 0, 1, 0, 1, 0})) << "graphics for the window, then back";
  ScreenMode = mode;
  EXPECT_EQ(DogSegments.Working, 0) << "the working segment stays";
}

// Row 0 is the root, so the first click selects A in row 1. The second, inside the preview, ends
// the browser with that row, with no Enter in the script.
TEST_F(Browsers, ClicksSelectRowsAndPickInThePreview) {
  SegmentWithLine("A", 0, 0, 10, 10);
  const TBrowserLayout l = BrowserLayoutFor(400, 200, 50, 12, 2);
  console.Click(static_cast<uint16_t>(l.List.Left + 20), static_cast<uint16_t>(l.RowTop(1) + 4));
  console.Click(static_cast<uint16_t>(l.Preview.Left + 30), static_cast<uint16_t>(l.Preview.Top + 20));
  EXPECT_EQ(Select(TVezStatement(kSelSegm) << StringVariable()), "\\A");
}

// The list attribute is 1 * 16 + 14 = 30, which gives a blue face and, by the edge rule, 1 + 8 = 9
// for the light edge. The selected row has ground 4 and the preview ground 0.
TEST_F(Browsers, LookbaseShowsTheColoursOfItsShift) {
  SegmentWithLine("A", -50, -20, 50, 20);
  const TBrowserLayout l = BrowserLayoutFor(400, 200, 50, 12, 2);
  platform::TBitmap seen;
  console.OnPoll = [&] {
    // Only the first poll is kept: at that moment Down has not been read, so the root row is still
    // the selected one.
    if (seen.Empty()) seen = view->BackBuffer().Bitmap();
  };
  console.Down();  // A selected, previewed
  console.Key(0, 'x');
  console.Esc();
  TVezStatement s(kLookBase);
  s << StrCell("TITLE") << StrCell("END") << WordCell(kShift, 1) << NumCell(14) << NumCell(4) << NumCell(15)
    << NumCell(0);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  ASSERT_FALSE(seen.Empty());
  EXPECT_EQ(seen.Pixel(l.Window.Left, l.Window.Top), KgrPaletteColor(9)) << "light edge of blue";
  EXPECT_EQ(seen.Pixel(l.Window.Right, l.Window.Bottom), KgrPaletteColor(0));
  EXPECT_EQ(seen.Pixel(l.Window.Left + 2, l.Window.Top + 2), KgrPaletteColor(1));
  EXPECT_EQ(seen.Pixel(l.List.Right - 6, l.RowTop(0) + 1), KgrPaletteColor(4)) << "the root row selected";
  EXPECT_EQ(seen.Pixel(l.Preview.Left + 6, l.Preview.Bottom - 6), KgrPaletteColor(0)) << "black preview";
  // The title fills the whole 50 columns: 45 are left beside its five letters, 22 before and 23
  // behind.
  const std::string title = std::string(22, ' ') + "TITLE" + std::string(23, ' ');
  EXPECT_EQ(console.writes.at(0), "1:1:30:" + title) << "yellow on blue, centred";
  EXPECT_EQ(console.writes.at(1).substr(0, 7), "12:1:30");
}

TEST_F(Browsers, LookbasePreviewFollowsTheSelection) {
  SegmentWithLine("A", -50, -20, 50, 20);
  const TBrowserLayout l = BrowserLayoutFor(400, 200, 50, 12, 2);
  std::vector<int> lit;
  console.OnPoll = [&] {
    int n = 0;
    const platform::TBitmap& b = view->BackBuffer().Bitmap();
    // Counts the pixels that differ from the preview's ground, colour 1 when no operands are
    // given. The margin of 5 keeps the frame out of the count.
    for (int y = l.Preview.Top + 5; y <= l.Preview.Bottom - 5; ++y)
      for (int x = l.Preview.Left + 5; x <= l.Preview.Right - 5; ++x) n += b.Pixel(x, y) != KgrPaletteColor(1);
    lit.push_back(n);
  };
  console.Down();
  console.Esc();
  ASSERT_EQ(TVezStatement(kLookBase).Run(), 0);
  // There is one count per poll: the first is taken before Down is read, the second after A was
  // selected and drawn.
  ASSERT_GE(lit.size(), 2u);
  EXPECT_EQ(lit[0], 0) << "the empty root";
  EXPECT_GT(lit[1], 50) << "segment A's line";
}

// While the browser is open NOTEXT raises the text threshold to 9999. Afterwards the threshold,
// the world window and the position in the base must be as expected, although the browser walked
// another segment.
TEST_F(Browsers, LooksegmHidesTextsWithNotextAndSetsEverythingBack) {
  SegmentWithLine("A", -50, -20, 50, 20);
  double xMin0, xMax0, yMin0, yMax0;
  view->GetWorldWindow(xMin0, xMax0, yMin0, yMax0);
  const TDogSavedPosition before = DogSavePositionState();
  std::vector<double> thresholds, widths;
  console.OnPoll = [&] {
    thresholds.push_back(DogOut.MinTextPixels);
    double a, b, c, d;
    view->GetWorldWindow(a, b, c, d);
    widths.push_back(b - a);
  };
  console.Click(100, 50);  // a zoom rectangle from here ...
  console.Click(200, 100);  // ... to here
  console.Key(0, '0');      // the whole segment again
  console.Esc();
  TVezStatement s(kLookSegm);
  s << StrCell("\\A") << WordCell(kNoText);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  ASSERT_GE(widths.size(), 3u);
  EXPECT_EQ(thresholds[0], 9999);
  // The third poll comes after both clicks. Their rectangle is 100 of 400 pixels wide and 50 of
  // 200 high, so about a quarter of the first width should remain, below the tested third.
  EXPECT_LT(widths[2], widths[0] / 3) << "zoomed into the rectangle";
  EXPECT_NEAR(widths.back(), widths[0], 1e-9) << "\"0\" fits the whole segment";
  EXPECT_EQ(DogOut.MinTextPixels, kBrowserTextThreshold);
  double xMin, xMax, yMin, yMax;
  view->GetWorldWindow(xMin, xMax, yMin, yMax);
  // Compared exactly, without a tolerance: the old window has to come back as it was, not
  // recomputed.
  EXPECT_EQ(xMin, xMin0);
  EXPECT_EQ(yMax, yMax0);
  const TDogSavedPosition after = DogSavePositionState();
  EXPECT_EQ(after.Page, before.Page);
  EXPECT_EQ(after.Offset, before.Offset);
  EXPECT_EQ(after.Segment, before.Segment);
}

}  // namespace
}  // namespace kv::test
