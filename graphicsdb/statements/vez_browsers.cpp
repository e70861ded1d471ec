/*
 * Shows the segments of a graphics base on the full screen, either one segment in a zoomable
 * preview or a list window with a preview of the selected row. A statement's handler reads its
 * operands, then a TBrowserScope saves the store position, the segment numbers and the view, all
 * of which drawing a preview changes, and its destructor sets them back. Inside the scope Poll
 * turns keys and clicks into events for the loops. When a segment is picked for SELSEGM, its path
 * goes onto the operand bus after the scope has ended.
 */
#include "graphicsdb/statements/vez_browsers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "graphics/arc_geometry.h"
#include "graphics/current_view.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "runtime/image/operand_cell.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "errors/vez.h"

namespace kv {
namespace {

using namespace vez;

constexpr uint8_t kEsc = 27, kEnter = 13, kUp = 72, kDown = 80;

void BrowserFail(uint8_t error) { ErrorByte = error; }

// ------------------------------------------------------------------ input

struct TBrowserEvent {
  enum TKind { None, Key, Click } Kind = None;
  uint8_t Code = 0;    // Esc, Enter, '0', up or down scan code, another character
  uint8_t Button = 1;  // 1 left, 2 right
  int32_t X = 0, Y = 0;
};

// One poll of the keyboard and the mouse; the end of the work reads as Esc.
TBrowserEvent Poll() {
  TBrowserEvent e;
  TKgrConsole& c = KgrConsole();
  if (EndOfWork) {
    e.Kind = TBrowserEvent::Key;
    e.Code = kEsc;
    return e;
  }
  if (c.KeyPressed()) {
    uint8_t kind = 0, code = 0;
    c.ReadKey(kind, code);
    e.Kind = TBrowserEvent::Key;
    // Kinds 1 and 2 are mapped to the Esc and Enter codes. Kind 3 carries scan codes: all but up
    // and down become 0, so that none is mistaken for a character such as '0'. Code 0 is still a
    // key event, but it matches none of the tests below.
    e.Code = kind == 1 ? kEsc : kind == 2 ? kEnter : code;
    if (kind == 3 && code != kUp && code != kDown) e.Code = 0;
    if (kind == 4) e.Code = 0;
  } else if (c.MouseClicked()) {
    e.Kind = TBrowserEvent::Click;
    e.Button = c.WaitMouseClick();
    e.X = c.MouseX();
    e.Y = c.MouseY();
  }
  if (EndOfWork) {
    e.Kind = TBrowserEvent::Key;
    e.Code = kEsc;
  }
  return e;
}

bool IsEsc(const TBrowserEvent& e) { return e.Kind == TBrowserEvent::Key && e.Code == kEsc; }
bool IsEnter(const TBrowserEvent& e) { return e.Kind == TBrowserEvent::Key && e.Code == kEnter; }
// Any button other than 2 counts as left.
bool IsLeft(const TBrowserEvent& e) { return e.Kind == TBrowserEvent::Click && e.Button != 2; }
bool IsRight(const TBrowserEvent& e) { return e.Kind == TBrowserEvent::Click && e.Button == 2; }

// ------------------------------------------------------------------ drawing

void FillBrowserRect(const TBrowserRect& r, uint8_t colour) {
  if (TKGRView* v = GR()) v->PixelFillRectIndexRaw(r.Left, r.Top, r.Right, r.Bottom, colour);
}

// A line is a filled rectangle with equal top and bottom: rectangle bounds include their last
// pixel, which the sizes computed in BrowserLayoutFor also assume.
void HLine(int32_t x1, int32_t x2, int32_t y, uint8_t colour) { FillBrowserRect({x1, y, x2, y}, colour); }
void VLine(int32_t x, int32_t y1, int32_t y2, uint8_t colour) { FillBrowserRect({x, y1, x, y2}, colour); }

// Five lines: the outer one light top and left, three in the list background, the inner one
// dark top and left.
void Frame3D(const TBrowserRect& r, uint8_t light, uint8_t dark, uint8_t back) {
  HLine(r.Left, r.Right, r.Top, light);
  VLine(r.Left, r.Top, r.Bottom, light);
  HLine(r.Left, r.Right, r.Bottom, dark);
  VLine(r.Right, r.Top, r.Bottom, dark);
  for (int k = 1; k <= 3; ++k) {
    HLine(r.Left + k, r.Right - k, r.Top + k, back);
    HLine(r.Left + k, r.Right - k, r.Bottom - k, back);
    VLine(r.Left + k, r.Top + k, r.Bottom - k, back);
    VLine(r.Right - k, r.Top + k, r.Bottom - k, back);
  }
  // The inner edge lies 4 pixels in, so contents may start 5 pixels in. That is the 5 used for
  // rows and preview, and twice 5 is the 10 in BrowserLayoutFor.
  HLine(r.Left + 4, r.Right - 4, r.Top + 4, dark);
  VLine(r.Left + 4, r.Top + 4, r.Bottom - 4, dark);
  HLine(r.Left + 4, r.Right - 4, r.Bottom - 4, light);
  VLine(r.Right - 4, r.Top + 4, r.Bottom - 4, light);
}

void TextAt(std::string_view text, int32_t x, int32_t y, uint8_t back, uint8_t fore) {
  if (TKGRView* v = GR()) v->SystemTextOutAt(text, x, y, KgrPaletteColor(back), KgrPaletteColor(fore));
}

// A text cut to the width and centred in a line of blanks of that width.
std::string Centred(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  std::string line(width, ' ');
  // With width 10 and "abc", (10 - 3) / 2 = 3 blanks go before the text and 4 after it. The line
  // keeps its full width, so it covers what was written there before.
  line.replace((width - text.size()) / 2, text.size(), text);
  return line;
}

// ------------------------------------------------------------------ segment preview

// The area cleared in the colour, the view's viewport set to it and fitted to the segment's
// shell, and the segment drawn into it with its visible layers.
void DrawSegment(int32_t segment, uint8_t back, bool fit, const TBrowserRect& area) {
  TKGRView* view = GR();
  if (!view) return;
  FillBrowserRect(area, back);
  // The viewport stays on this area after the return; a caller that draws elsewhere next has to
  // set it back, as DrawPreview does.
  view->SetViewportRect(area.Left, area.Top, area.Right, area.Bottom);
  TDogSegmentHeader h;
  if (!DogGetSegmHeader(segment, h)) return;
  // A shell whose minimum exceeds its maximum gives no box to fit to, so the view keeps the window
  // it had.
  if (fit && Real48Decode(h.ShellXMin) <= Real48Decode(h.ShellXMax) &&
      Real48Decode(h.ShellYMin) <= Real48Decode(h.ShellYMax))
    DogZoomToBox(h.ShellXMin, h.ShellYMin, h.ShellXMax, h.ShellYMax);
  // Reading the page and setting Dog.Segment moves the store to this segment, and the visible
  // layers and the output that follow work from there. The earlier position is brought back by
  // TBrowserScope.
  if (!DogReadPage(segment)) return;
  Dog.Segment = segment;
  DogLoadVisibleLayers();
  const bool clipped = view->ClipToViewport();
  DogOut.ShellFlag = 0;
  DogBaseOut();
  // Undone just when ClipToViewport reported that it had set a clip.
  if (clipped) view->RestoreClip();
}

// The user drags a rectangle from the corner (XOR band, a click ends it, Esc gives it up) and
// the view zooms to it; false when given up or too small.
bool ZoomByBand(int32_t x, int32_t y) {
  TKGRView* view = GR();
  if (!view) return false;
  TKgrConsole& c = KgrConsole();
  int32_t bx = x, by = y;
  // In XOR mode drawing the same rectangle twice restores the picture. Each draw of the band
  // therefore needs exactly one matching draw with the same corners before the mode is changed.
  view->SetXorMode();
  view->SetPenColorIndex(15);
  DogDrawRectangle(x, y, bx, by);
  TBrowserEvent e;
  for (;;) {
    e = Poll();
    const int32_t mx = c.MouseX(), my = c.MouseY();
    // The band follows the mouse while no event is waiting: it is erased at the old corner and
    // drawn at the new one, and bx and by keep what is on the screen now.
    if (e.Kind == TBrowserEvent::None && (mx != bx || my != by)) {
      DogDrawRectangle(x, y, bx, by);
      bx = mx;
      by = my;
      DogDrawRectangle(x, y, bx, by);
    }
    // Esc, Enter and a click of either button end the loop; other keys are ignored.
    if (e.Kind != TBrowserEvent::None && (IsEsc(e) || e.Kind == TBrowserEvent::Click || IsEnter(e))) break;
  }
  DogDrawRectangle(x, y, bx, by);
  view->SetCopyMode();
  if (IsEsc(e)) return false;
  // A click brings its own position, which the mouse may have left since. Enter has none, so the
  // current mouse position is taken.
  const int32_t ex = e.Kind == TBrowserEvent::Click ? e.X : c.MouseX();
  const int32_t ey = e.Kind == TBrowserEvent::Click ? e.Y : c.MouseY();
  double wx1, wy1, wx2, wy2;
  view->PixelToWorld(x, y, wx1, wy1);
  view->PixelToWorld(ex, ey, wx2, wy2);
  return DogZoomToBox(Real48Encode(wx1), Real48Encode(wy1), Real48Encode(wx2), Real48Encode(wy2));
}

// The full-screen preview loop of LOOKSEGM.
void PreviewLoop(int32_t segment, uint8_t back) {
  TKGRView* view = GR();
  if (!view) return;
  const TBrowserRect whole{0, 0, view->Width() - 1, view->Height() - 1};
  // The first pass fits the segment to the screen. Later passes keep the window, because a zoom
  // has just set it; '0' or the right button asks for a fit again.
  bool fit = true;
  for (;;) {
    DrawSegment(segment, back, fit, whole);
    fit = false;
    TBrowserEvent e;
    while ((e = Poll()).Kind == TBrowserEvent::None) {
    }
    if (IsEsc(e)) return;
    if ((e.Kind == TBrowserEvent::Key && e.Code == '0') || IsRight(e)) {
      fit = true;
    } else if (IsEnter(e) || IsLeft(e)) {
      // The result can be ignored: after a band that was given up the next pass redraws with the
      // window unchanged. The band starts at the click, or at the mouse when Enter was pressed.
      ZoomByBand(IsLeft(e) ? e.X : KgrConsole().MouseX(), IsLeft(e) ? e.Y : KgrConsole().MouseY());
    }
  }
}

// What every browser saves and sets back: the text threshold, the store position, the
// segments, the view and the display mode.
class TBrowserScope {
 public:
  explicit TBrowserScope(bool noText) {
    // Leaving out texts is done by raising the pixel threshold to 9999, not by a separate switch.
    DogOut.MinTextPixels = noText ? 9999 : kBrowserTextThreshold;
    DogWriteShellCopy();  // the drawing so far reaches the headers the previews fit to
    position_ = DogSavePositionState();
    working_ = DogSegments.Working;
    addressed_ = DogSegments.Addressed;
    std::copy(std::begin(Dog.Shell), std::end(Dog.Shell), shell_);
    if (TKGRView* v = GR()) {
      v->GetWorldWindow(window_[0], window_[1], window_[2], window_[3]);
      v->GetViewportRect(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
      pen_ = v->penColorIndex;
      lineType_ = v->lineType;
    }
    mode_ = ScreenMode;
  }
  // Kept apart from the constructor so that a statement can still fail, for instance on a path
  // that is not found, without the screen having changed mode.
  void Graphics() {
    KgrConsole().SetScreenMode(1);
    graphics_ = true;
  }
  ~TBrowserScope() {
    // Set to the fixed threshold, not to a value remembered from before the browser.
    DogOut.MinTextPixels = kBrowserTextThreshold;
    DogSegments.Working = working_;
    DogSegments.Addressed = addressed_;
    DogRestorePositionState(position_);
    // Copied back after the position is restored, so the saved shell has the last word.
    std::copy(std::begin(shell_), std::end(shell_), Dog.Shell);
    if (TKGRView* v = GR()) {
      v->SetViewportRect(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
      // SetWindow takes corner by corner while the window was read as x pair, then y pair, hence
      // the index order 0, 2, 1, 3.
      v->SetWindow(window_[0], window_[2], window_[1], window_[3]);
      v->SetPenColorIndex(pen_);
      v->SetLineStyle(lineType_);
    }
    // Text mode returns when it was in force at the start and Graphics() had left it. A run
    // already in graphics stays there.
    if (graphics_ && mode_ == 0) KgrConsole().SetScreenMode(0);
  }
  // A copy would set the state back twice.
  TBrowserScope(const TBrowserScope&) = delete;
  TBrowserScope& operator=(const TBrowserScope&) = delete;

 private:
  TDogSavedPosition position_{};
  int32_t working_ = 0, addressed_ = 0;
  Real48 shell_[4] = {};
  double window_[4] = {};  // x min, x max, y min, y max
  int32_t viewport_[4] = {};
  int32_t pen_ = 15, lineType_ = 1;
  uint8_t mode_ = 0;
  bool graphics_ = false;
};

// ------------------------------------------------------------------ the list window

class TListWindow {
 public:
  TListWindow(const TBrowserColours& colours, std::string title, std::string caption)
      : colours_(colours), title_(std::move(title)), caption_(std::move(caption)), rows_(BrowserRows()) {
    TKgrConsole& c = KgrConsole();
    TKGRView* v = GR();
    layout_ = BrowserLayoutFor(v ? v->Width() : c.PixelWidth(), v ? v->Height() : c.PixelHeight(), c.Columns(),
                               c.Rows(), static_cast<int>(rows_.size()));
    // The selection begins on the working segment, or on the first row when no row matches it;
    // Scroll then brings it into the visible part.
    for (size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i].Segment == DogSegments.Working) selected_ = static_cast<int>(i);
    Scroll();
  }

  // Runs until the user leaves (-1) or picks (the row); LOOKBASE's pick shows the segment
  // full-screen and goes on.
  int Run(bool pick) {
    Draw();
    for (;;) {
      TBrowserEvent e = Poll();
      if (e.Kind == TBrowserEvent::None) continue;
      if (IsEsc(e)) return -1;
      // Compared at the end of the pass, so pressing up on the first row or clicking the selected
      // row redraws nothing.
      const int before = selected_;
      bool open = false;
      if (e.Kind == TBrowserEvent::Key) {
        if (e.Code == kUp && selected_ > 0) --selected_;
        if (e.Code == kDown && selected_ + 1 < static_cast<int>(rows_.size())) ++selected_;
        open = e.Code == kEnter;
      } else if (IsLeft(e)) {
        // A click on the preview acts like Enter, while a click on a row merely selects it.
        if (layout_.Preview.Contains(e.X, e.Y)) open = true;
        else if (const int row = RowAt(e.X, e.Y); row >= 0) selected_ = row;
      }
      // With an empty list there is nothing to open, and Esc is the one way out.
      if (open && !rows_.empty()) {
        if (pick) return selected_;
        PreviewLoop(rows_[static_cast<size_t>(selected_)].Segment, colours_.PreviewBack);
        // The full-screen preview has overwritten the whole window, so all of it is drawn again
        // and not just the rows.
        Draw();
        continue;
      }
      if (selected_ != before) {
        Scroll();
        DrawRows();
        DrawPreview();
      }
    }
  }
  const TBrowserRow& Row(int i) const { return rows_[static_cast<size_t>(i)]; }

 private:
  int RowAt(int32_t x, int32_t y) const {
    if (!layout_.List.Contains(x, y)) return -1;
    const int n = (y - layout_.RowTop(0)) / std::max(layout_.CellHeight, 1);
    // The test on y is needed because integer division rounds towards zero: with 16-pixel cells a
    // click 3 pixels above the first row gives -3 / 16 = 0 and would pass for row 0. Clicks on
    // blank rows below the last segment give -1.
    if (y < layout_.RowTop(0) || n >= layout_.VisibleRows || top_ + n >= static_cast<int>(rows_.size())) return -1;
    return top_ + n;
  }
  void Scroll() {
    if (selected_ < top_) top_ = selected_;
    // Scrolls just far enough: with 10 visible rows, top_ 0 and row 12 selected, top_ becomes 3
    // and rows 3 to 12 are shown.
    if (selected_ >= top_ + layout_.VisibleRows) top_ = selected_ - layout_.VisibleRows + 1;
  }
  // Background in the upper four bits, text in the lower: background 1 with text 15 gives 31.
  // BrowserEdgeColours divides by 16 to get the background back.
  uint8_t ListAttribute() const { return static_cast<uint8_t>(colours_.ListBack * 16 + colours_.ListText); }

  void Draw() {
    TKGRView* v = GR();
    if (!v) return;
    v->SetViewportRect(0, 0, v->Width() - 1, v->Height() - 1);
    uint8_t light = 0, dark = 0;
    BrowserEdgeColours(ListAttribute(), light, dark);
    const TBrowserLayout& l = layout_;
    FillBrowserRect(l.Window, colours_.ListBack);
    Frame3D(l.Window, light, dark, colours_.ListBack);
    std::string base = Dog.Base[Dog.CurrentBase].FileName;
    if (const size_t slash = base.find_last_of("\\/"); slash != std::string::npos) base.erase(0, slash + 1);
    // Drops the last four characters, the length of ".dog": "plan.dog" is shown as "plan", and a
    // name of four characters or fewer as nothing.
    base.resize(base.size() > 4 ? base.size() - 4 : 0);
    TextAt(std::string(" \xE1\xE0\xE7\xE0 : ") + base, l.List.Left + 5, l.HeaderY, colours_.ListBack,
           colours_.ListText);
    HLine(l.Window.Left + 5, l.Window.Right - 5, l.SeparatorY, dark);
    HLine(l.Window.Left + 5, l.Window.Right - 5, l.SeparatorY + 1, light);
    Frame3D(l.List, light, dark, colours_.ListBack);
    Frame3D(l.Preview, light, dark, colours_.ListBack);
    TKgrConsole& c = KgrConsole();
    const size_t width = std::max<size_t>(c.Columns(), 1);
    const uint8_t attribute = ListAttribute();
    if (!title_.empty()) c.WriteAt(Centred(title_, width), 1, 1, attribute);
    if (!caption_.empty()) c.WriteAt(Centred(caption_, width), 1, c.Rows(), attribute);
    DrawRows();
    DrawPreview();
  }
  void DrawRows() {
    const TBrowserLayout& l = layout_;
    for (int n = 0; n < l.VisibleRows; ++n) {
      const int i = top_ + n;
      const bool sel = i == selected_;
      const uint8_t back = sel ? colours_.SelectionBack : colours_.ListBack;
      const uint8_t fore = sel ? colours_.SelectionText : colours_.ListText;
      const int32_t y = l.RowTop(n);
      // The strip is filled before the check for a row, so lines past the end of the list are
      // cleared too.
      FillBrowserRect({l.List.Left + 5, y, l.List.Right - 5, y + l.CellHeight - 1}, back);
      if (i >= static_cast<int>(rows_.size())) continue;
      const TBrowserRow& r = rows_[static_cast<size_t>(i)];
      // Two blanks for each level below the root. BrowserRows keeps Depth at 1 or more, so the
      // count cannot become negative.
      std::string text = std::string(static_cast<size_t>(2 * (r.Depth - 1)), ' ') + r.Text;
      text.resize(std::min<size_t>({text.size(), 80, static_cast<size_t>(l.RowChars)}));
      TextAt(text, l.List.Left + 5, y, back, fore);
    }
  }
  void DrawPreview() {
    TKGRView* v = GR();
    if (!v || rows_.empty()) return;
    const TBrowserRect& p = layout_.Preview;
    DrawSegment(rows_[static_cast<size_t>(selected_)].Segment, colours_.PreviewBack, true,
                {p.Left + 5, p.Top + 5, p.Right - 5, p.Bottom - 5});
    // DrawSegment left the viewport on the preview area; the rows drawn next need the whole
    // screen.
    v->SetViewportRect(0, 0, v->Width() - 1, v->Height() - 1);
  }

  TBrowserColours colours_;
  std::string title_, caption_;
  std::vector<TBrowserRow> rows_;
  TBrowserLayout layout_;
  int selected_ = 0, top_ = 0;
};

// ------------------------------------------------------------------ statements

// SHIFT at i with its four following colours; the operand index after them, or 0 on an error.
int ReadShift(int i, TBrowserColours& colours) {
  // The last colour is at i + 4, so that operand must exist. With SHIFT at 3 the colours end at 7
  // and reading goes on at 8.
  if (i + 4 > Vez.Count) {
    BrowserFail(err::vez::TooFewOperands);
    return 0;
  }
  uint8_t v[5];
  for (int k = 0; k < 5; ++k) {
    // The first value is held by the SHIFT cell itself, so the test for a number starts with the
    // second.
    if (k > 0 && !Vez.IsNumberAt(i + k)) {
      BrowserFail(err::vez::BadOperand);
      return 0;
    }
    const double x = Vez.NumberAt(i + k);
    // Accepts what rounds to 0 to 15: 15.4 becomes 15 and 15.5 is refused. Written as a negated
    // range so that a NaN is refused as well.
    if (!(x >= -0.5 && x < 15.5)) {
      BrowserFail(err::vez::BlockBoundsNeedFour);
      return 0;
    }
    v[k] = static_cast<uint8_t>(std::lround(x));
  }
  colours = {v[0], v[1], v[2], v[3], v[4]};
  return i + 5;
}

void LookSegm() {
  bool noText = false;
  bool havePath = false;
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    if (Vez.Cell(i).Tag == kNoText) noText = true;
    else if (Vez.IsStringAt(i) && !havePath) {
      // Operands are numbered from the statement word here, while i is an index on the bus.
      if (!DogReadFileNameOperand(i - Vez.Word)) return;
      havePath = true;
    } else return BrowserFail(err::vez::BadFileOperand);
  }
  // Cleared so that a path left by an earlier statement is not looked up.
  if (!havePath) DogSegments.Operand.clear();
  // Made before the search because finding the segment changes DogSegments.Addressed, which the
  // scope sets back.
  TBrowserScope scope(noText);
  if (!DogFindSegmentPath(true)) return;
  const int32_t segment = DogSegments.Addressed;
  scope.Graphics();
  PreviewLoop(segment, TBrowserColours{}.PreviewBack);
}

// The operands of LOOKBASE and SELSEGM; false on an error. SELSEGM's result variable is the
// first string variable.
bool ReadListOperands(bool select, TBrowserColours& colours, bool& noText, std::vector<std::string>& texts,
                      int& result) {
  result = 0;
  // There is no step in the loop header since operands differ in length: ReadShift moves five
  // cells on, the others one.
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kShift) {
      i = ReadShift(i, colours);
      if (i == 0) return false;
    } else if (t == kNoText && !select) {
      noText = true;
      ++i;
    } else if (Vez.IsStringAt(i)) {
      // A string operand with a tag other than tag::String is taken as a variable. The first one
      // in SELSEGM receives the result; later ones, and all of them in LOOKBASE, are read as
      // texts.
      if (select && result == 0 && t != tag::String) {
        result = i;
      } else {
        // Two texts at most, title then caption. ListStatement fills missing ones with empty
        // strings, which are not drawn.
        if (texts.size() == 2) {
          BrowserFail(err::vez::ExtraNumber);
          return false;
        }
        texts.push_back(TakeStringAt(i));
      }
      ++i;
    } else {
      BrowserFail(err::vez::BadOperand);
      return false;
    }
  }
  if (select && result == 0) {
    BrowserFail(err::vez::TooFewOperands);
    return false;
  }
  return true;
}

void ListStatement(bool select) {
  TBrowserColours colours;
  bool noText = false;
  std::vector<std::string> texts;
  int result = 0;
  // Operands are checked before the scope exists, so a faulty statement leaves the screen as it
  // was.
  if (!ReadListOperands(select, colours, noText, texts, result)) return;
  texts.resize(2);
  std::string path;
  {
    TBrowserScope scope(noText);
    // A list built earlier is thrown away so that BrowserRows builds it afresh from the base.
    if (DogSegmentListOf(Dog.CurrentBase).Built) DogFreeSegmentList(Dog.CurrentBase);
    TListWindow window(colours, texts[0], texts[1]);
    scope.Graphics();
    const int picked = window.Run(select);
    // The path is copied out because the window and its rows end with this block. After Esc it
    // stays empty, and SELSEGM then stores an empty string.
    if (picked >= 0) path = window.Row(picked).Path;
    if (TKGRView* v = GR()) v->ClearView();
  }
  if (!select) return;
  // The variable's cell over the statement word, then the results mark.
  const int s = Vez.Word;
  // The cell, its address and its element type are copied first, because BusFreeCells below clears
  // the whole statement, the variable's own cell included.
  TOperandCell cell = Vez.Cell(result);
  void* address = OperandBus.BusAddress[result];
  const int32_t type = OperandBus.BusElementType[result];
  // The string now belongs to the copy alone. Without this BusFreeCells would release it and
  // HeapStrFree below would release it again.
  Vez.Cell(result).SetHeapStr(nullptr);
  BusFreeCells(s, Vez.Count);
  PHeapStr old = cell.HeapStr();
  HeapStrFree(old);
  cell.SetHeapStr(HeapStrNew(path));
  Vez.Cell(s) = cell;
  OperandBus.BusAddress[s] = address;
  OperandBus.BusElementType[s] = type;
  Vez.Cell(s + 1) = MakeCell(tag::OpenArgList, 0);
  Vez.Cell(s + 1).SetWord(1, 1);
}

void LookBase() { ListStatement(false); }
void SelSegm() { ListStatement(true); }

}  // namespace

void BrowserEdgeColours(uint8_t c, uint8_t& light, uint8_t& dark) {
  // Backgrounds 0 to 7 get their bright partner as light edge and 0 as dark one: attribute 31 has
  // background 1 and gives 9 and 0. Backgrounds 8 to 15 get 15 and their darker partner: 240 has
  // background 15 and gives 15 and 7.
  if (c < 112 || c / 16 == 7) {
    light = static_cast<uint8_t>(c / 16 + 8);
    dark = 0;
  } else {
    light = 15;
    dark = static_cast<uint8_t>(c / 16 - 8);
  }
}

std::vector<TBrowserRow> BrowserRows() {
  std::vector<TBrowserRow> rows;
  const int base = Dog.CurrentBase ? Dog.CurrentBase : 1;
  // Building the list may move the store through the base, so the position is kept and set back at
  // the end.
  const TDogSavedPosition at = DogSavePositionState();
  TDogSegmentList& list = DogSegmentListOf(base);
  if (!list.Built) DogBuildSegmentList(base);
  std::vector<std::string> names;  // the path down to the node
  for (const TDogSegmentNode& n : list.Nodes) {
    TBrowserRow r;
    r.Segment = n.Number;
    r.Depth = std::max<int>(n.Depth, 1);
    // Holds the names below the root, so a node at depth d keeps d - 1 of them and replaces the
    // last by its own. Nodes root, A, B, C at depths 1, 2, 3, 2 give "\", "\A", "\A\B" and "\C".
    // This needs each parent to come before its children in the list.
    names.resize(static_cast<size_t>(r.Depth - 1));
    const std::string name = platform::OemToAnsi(n.Name.Str());
    if (r.Depth > 1) names.back() = name;
    for (const std::string& s : names) r.Path += "\\" + s;
    if (r.Path.empty()) r.Path = "\\";
    r.Text = name;
    if (!n.Comment.Str().empty()) r.Text += " " + platform::OemToAnsi(n.Comment.Str());
    rows.push_back(std::move(r));
  }
  DogRestorePositionState(at);
  return rows;
}

TBrowserLayout BrowserLayoutFor(int32_t width, int32_t height, int32_t columns, int32_t rows, int rowCount) {
  TBrowserLayout l;
  // The fallback of 8 by 16 pixels avoids dividing by zero when the text grid is unknown. For a
  // screen of 800 by 600 with 80 columns and 25 rows a cell is 10 by 24.
  l.CellWidth = columns > 0 ? std::max(width / columns, 1) : 8;
  l.CellHeight = rows > 0 ? std::max(height / rows, 1) : 16;
  const int32_t cw = l.CellWidth, ch = l.CellHeight;
  // Between the title line and the caption line.
  l.Window = {cw, ch, width - 1 - cw, height - 1 - ch};
  l.HeaderY = l.Window.Top + 7;
  l.SeparatorY = l.HeaderY + ch + 2;
  const int32_t listTop = l.SeparatorY + 4;
  const int32_t previewBottom = height - ch - 9 - 1;
  // The list takes at most half of what is left; the preview the rest.
  const int32_t room = previewBottom - listTop + 1;
  // Continuing that example with 40 segments: the list starts at 61, the preview ends at 566, room
  // is 506 and fit is (253 - 10) / 24 = 10 rows. The list then covers 61 to 310 and the preview
  // 313 to 566.
  const int fit = std::max(1, static_cast<int>((room / 2 - 10) / ch));
  // One row is kept even for an empty list or a very low screen, so the scrolling arithmetic has
  // at least one line to work with.
  l.VisibleRows = std::clamp(rowCount, 1, fit);
  l.List = {l.Window.Left + 6, listTop, l.Window.Right - 6, listTop + 10 + l.VisibleRows * ch - 1};
  // On a low screen the preview keeps 12 pixel rows, which leaves 2 inside its two 5-pixel frames.
  l.Preview = {l.List.Left, l.List.Bottom + 3, l.List.Right, std::max(previewBottom, l.List.Bottom + 14)};
  // The 10 is the frame on both sides: in the example (783 - 16 + 1 - 10) / 10 = 75 characters.
  l.RowChars = std::max(1, static_cast<int>((l.List.Right - l.List.Left + 1 - 10) / cw));
  return l;
}

void InstallVezBrowserStatements() {
  VezSetHandler(kLookSegm, LookSegm);
  VezSetHandler(kLookBase, LookBase);
  VezSetHandler(kSelSegm, SelSegm);
}

}  // namespace kv
