// The inspector's controls: the two grids, the title strip and the editing strip laid over the
// current row, and what the keys and the list do there.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "cad/inspector/tfinspect.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/virtual_keys.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/screen_metrics.h"

namespace kv::cad {

namespace {

// The left edge of the divider in pixels. LayoutColumns ends the name grid 2 pixels before it (0
// to 98) and starts the value grid 1 pixel after it (101).
constexpr int kSplitterLeft = 100;
const platform::TFont kGridFont{"DejaVu Sans", -11, 0, 0};

}  // namespace

// --- grids ---

void TInspGrid::Paint() {
  // Only rows from TopRow down are drawn, and drawing stops at the first row starting below the
  // client area, so a last row that fits partly is still painted. The first fill covers the whole
  // column because the loop leaves the space below the last row untouched.
  platform::TCanvas& c = Canvas();
  const platform::TColor face = platform::ColorToRGB(platform::clBtnFace);
  const platform::TColor window = platform::RGB(255, 255, 255);
  const int width = CellWidth();
  c.Brush() = {NameGrid ? face : window, platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, width, Height()});
  c.Font() = kGridFont;
  for (int g = TopRow, y = 0; g < RowCount() && y < Height(); ++g, y += RowHeight) {
    // Set again for each row because drawing the text of the row before left the brush style at
    // bsClear.
    c.Brush() = {NameGrid ? face : window, platform::TBrushStyle::bsSolid};
    c.FillRect({0, y, width, y + RowHeight});
    // The row's lines: below each row, and between the columns on the name side.
    c.Pen() = {NameGrid ? platform::RGB(128, 128, 128) : platform::RGB(192, 192, 192), 1};
    c.MoveTo(0, y + RowHeight - 1);
    c.LineTo(width, y + RowHeight - 1);
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = 0;
    c.TextOut(NameGrid ? 5 : 3, y + 2, Cells[static_cast<size_t>(g)]);
  }
  if (ScrollBarShown()) PaintScrollBar(c);
}

namespace {

// A raised button of the bar: light above and left, dark below and right.
void RaisedBox(platform::TCanvas& c, const platform::TRect& r) {
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.FillRect(r);
  const auto line = [&c](platform::TColor colour, int x1, int y1, int x2, int y2) {
    c.Pen() = {colour, 1};
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
  };
  line(platform::RGB(255, 255, 255), r.left, r.bottom - 2, r.left, r.top);
  line(platform::RGB(255, 255, 255), r.left, r.top, r.right - 1, r.top);
  line(platform::RGB(64, 64, 64), r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
  line(platform::RGB(64, 64, 64), r.right - 1, r.bottom - 1, r.right - 1, r.top - 1);
  line(platform::RGB(128, 128, 128), r.left + 1, r.bottom - 2, r.right - 2, r.bottom - 2);
  line(platform::RGB(128, 128, 128), r.right - 2, r.bottom - 2, r.right - 2, r.top);
}

// The arrow of a bar button, pointing up or down.
void Arrow(platform::TCanvas& c, const platform::TRect& r, bool up) {
  // The arrow is 6 pixels wide and 3 high about the button's middle. For a button from (135, 0) to
  // (151, 16), cx is 142 and cy is 7, so the upward arrow has its base at y 9 and its tip at (142,
  // 6).
  const int cx = (r.left + r.right) / 2 - 1, cy = (r.top + r.bottom) / 2 - 1;
  c.Pen() = {0, 1};
  c.Brush() = {0, platform::TBrushStyle::bsSolid};
  if (up) c.Polygon({{cx - 3, cy + 2}, {cx + 3, cy + 2}, {cx, cy - 1}});
  else c.Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
}

}  // namespace

platform::TRect TInspGrid::UpArrowRect() const {
  // Half the height is the limit, so the two arrows never overlap in a very low grid: at a height
  // of 20 each gets 10 pixels and no track is left between them.
  const int h = std::min(kBarWidth, Height() / 2);
  return {Width() - kBarWidth, 0, Width(), h};
}

platform::TRect TInspGrid::DownArrowRect() const {
  const int h = std::min(kBarWidth, Height() / 2);
  return {Width() - kBarWidth, Height() - h, Width(), Height()};
}

// The thumb's length is to the track what the visible rows are to all rows, but at least 8 pixels
// and never longer than the track. With a height of 190, 10 visible rows of 40 and 16-pixel
// arrows, the track is 158 and the thumb 39; at TopRow 15 of at most 30 it lies 59 below the
// arrow, from y 75 to 114. MouseMove does the reverse sum, so the two must change together.
platform::TRect TInspGrid::ThumbRect() const {
  const int top = UpArrowRect().bottom, track = DownArrowRect().top - top;
  // Keeps the division below valid for a grid without rows.
  const int count = std::max(1, RowCount());
  const int length = std::min(track, std::max(8, track * VisibleRows() / count));
  const int at = MaxTopRow() > 0 ? (track - length) * TopRow / MaxTopRow() : 0;
  return {Width() - kBarWidth, top + at, Width(), top + at + length};
}

void TInspGrid::PaintScrollBar(platform::TCanvas& c) {
  const platform::TRect up = UpArrowRect(), down = DownArrowRect();
  c.Brush() = {platform::RGB(234, 234, 234), platform::TBrushStyle::bsSolid};
  c.FillRect({up.left, up.bottom, up.right, down.top});
  RaisedBox(c, up);
  Arrow(c, up, true);
  RaisedBox(c, down);
  Arrow(c, down, false);
  RaisedBox(c, ThumbRect());
}

// Clamps, stores and repaints, but does not call OnScroll; that is left to Scrolled, the route the
// bar and the wheel take.
bool TInspGrid::ScrollTo(int top) {
  top = std::clamp(top, 0, MaxTopRow());
  if (top == TopRow) return false;
  TopRow = top;
  Invalidate();
  return true;
}

// OnScroll is called only when the top row really moved, so pressing an arrow at either end of the
// rows does nothing further.
void TInspGrid::Scrolled(int top) {
  if (ScrollTo(top) && OnScroll) OnScroll();
}

// Two notches away from the user lower the top row by 6. While all the rows fit, MaxTopRow is 0
// and the clamp in ScrollTo makes the wheel do nothing.
void TInspGrid::Wheel(int steps) { Scrolled(TopRow - steps * kWheelRows); }

// The bar is tested before the rows because it lies within the control's own area. An arrow moves
// one row, the track above or below the thumb moves one screenful, and a press on the thumb starts
// a drag.
void TInspGrid::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft || RowHeight <= 0) return;
  if (ScrollBarShown() && x >= Width() - kBarWidth) {
    const platform::TRect thumb = ThumbRect();
    if (y < UpArrowRect().bottom) Scrolled(TopRow - 1);
    else if (y >= DownArrowRect().top) Scrolled(TopRow + 1);
    else if (y < thumb.top) Scrolled(TopRow - VisibleRows());
    else if (y >= thumb.bottom) Scrolled(TopRow + VisibleRows());
    else {
      // The distance from the thumb's top is kept so that the thumb does not jump to the pointer
      // at the first move. The capture keeps the moves and the release coming when the pointer
      // leaves the narrow bar.
      dragOffset_ = y - thumb.top;
      SetCapture();
    }
    return;
  }
  // A press in the empty space below the last row gives a number past the rows and is ignored.
  const int g = TopRow + y / RowHeight;
  if (g < 0 || g >= RowCount()) return;
  if (OnSelect) OnSelect(g);
}

// Turns the thumb's position back into a top row. In the example at ThumbRect the room is 158 - 39
// = 119, and a thumb 59 pixels down gives 59 * 30 / 119 = 14.87, rounded to row 15; cutting the
// fraction off would give 14 and make the rows slip during a drag.
void TInspGrid::MouseMove(unsigned, int, int y) {
  if (dragOffset_ < 0) return;
  const platform::TRect thumb = ThumbRect();
  const int top = UpArrowRect().bottom, room = DownArrowRect().top - top - (thumb.bottom - thumb.top);
  // With no room the thumb fills its track, and the division below would be by zero.
  if (room <= 0) return;
  const int at = std::clamp(y - dragOffset_ - top, 0, room);
  Scrolled(static_cast<int>(std::lround(static_cast<double>(at) * MaxTopRow() / room)));
}

void TInspGrid::MouseUp(platform::TMouseButton button, unsigned, int, int) {
  if (button != platform::mbLeft || dragOffset_ < 0) return;
  // -1 is the mark for no drag in progress; MouseMove tests it first.
  dragOffset_ = -1;
  ReleaseCapture();
}

void TInspStrip::Paint() {
  platform::TCanvas& c = Canvas();
  const int h = Height();
  c.Brush() = {platform::RGB(255, 255, 255), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Brush() = {platform::RGB(10, 36, 106), platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, NameWidth, h});
  c.Font() = kGridFont;
  c.Font().color = platform::RGB(255, 255, 255);
  // A clear brush keeps the text from painting its own background over the highlight.
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.TextOut(5, 2, Label);
  c.Pen() = {platform::RGB(128, 128, 128), 1};
  c.MoveTo(0, h - 1);
  c.LineTo(Width(), h - 1);
}

// --- the form ---

TFInspect::TFInspect(platform::TNativeWindow* host, const std::filesystem::path& libraryDir) : libraryDir_(libraryDir) {
  Form.SetCaption(platform::FromUtf8("Инспектор"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, 256, 463);
  Form.SetStayOnTop(host == nullptr);
  // Everything below is parented to the host when there is one. The form is made in both cases,
  // but then stays without the controls.
  platform::TNativeWindow* parent = host ? host : Form.ScrollBox();
  PanelTitl.SetParentWindow(parent);
  PanelTitl.SetColor(platform::clBtnFace);
  // A child of the title strip, so LayoutColumns hides and shows it together with PanelTitl.
  LabelType.SetParentWindow(PanelTitl.NativeWindow());
  platform::TFont bold = kGridFont;
  bold.style = platform::fsBold;
  LabelType.Font() = bold;
  LabelType.FontChanged();
  SG_Name.NameGrid = true;
  SG_Name.SetParentWindow(parent);
  SG_Value.SetParentWindow(parent);
  Panel1.SetParentWindow(parent);
  Panel1.SetColor(platform::RGB(255, 255, 255));
  // Both editors are children of the strip, so PlaceEditor gives their bounds relative to it and
  // they move with it.
  Edit1.SetParentWindow(Panel1.NativeWindow());
  ComboBox1.SetParentWindow(Panel1.NativeWindow());
  ComboBox1.SetStyle(platform::csDropDownList);
  ComboBox1.SetDropDownCount(16);
  Edit1.SetBorder(false);
  SG_Name.OnSelect = [this](int g) { SelectGridRow(g); };
  SG_Value.OnSelect = [this](int g) { SelectGridRow(g); };
  SG_Value.HasScrollBar = true;
  SG_Value.OnScroll = [this] { ValueScrolled(); };
  // The wheel over either grid or the strip laid over them scrolls the rows.
  for (platform::TCanvasControl* c : {static_cast<platform::TCanvasControl*>(&SG_Name),
                                      static_cast<platform::TCanvasControl*>(&SG_Value),
                                      static_cast<platform::TCanvasControl*>(&Panel1)})
    c->MouseWheelHandler = [this](int steps, unsigned, int, int) { SG_Value.Wheel(steps); };
  Edit1.Events.Change = [this] { Edit1Change(); };
  // A key set to 0 counts as taken. While the debugger runs a program every key is dropped here,
  // and KeyPress drops the characters in the same way, so the value cannot be edited.
  Edit1.Events.KeyDown = [this](std::uint16_t& key, unsigned shift) {
    if (KcadInspRunTime().ResetKey) KcadInspRunTime().ResetKey();
    if (Link.DebuggerRunning && Link.DebuggerRunning()) {
      key = 0;
      return;
    }
    if (key == platform::VK_RETURN) key = 0;
    else if (MoveKey(key, shift)) key = 0;
    else if ((shift & platform::ssAlt) && (key == 'R' || key == 'S')) {
      // The menu may not have been opened for this row yet, so its enabled flags are brought up to
      // date before one is tested.
      PopupMenuPopup();
      const size_t i = key == 'R' ? 0 : 1;
      if (PopupMenu.Items[i].Enabled) PopupMenu.Items[i].OnClick();
      key = 0;
    }
  };
  Edit1.Events.KeyPress = [this](char& ansi) {
    if (Link.DebuggerRunning && Link.DebuggerRunning()) {
      ansi = 0;
      return;
    }
    if (ansi == '\r') {
      ansi = 0;
      return;
    }
    ansi = FilterKey(ansi);
    // The variable is recorded only for a character that FilterKey let through, and only in model
    // mode. The row is checked because a grid row may have no row behind it.
    const int row = RowOfGridRow(SG_Value.Row);
    if (ansi && ModelMode && row < RowCount()) ChangedVar() = VariableName(row);
  };
  using platform::TMenuItem;
  auto item = [](const char* caption, const char* shortcut, std::function<void()> click) {
    TMenuItem m;
    m.Caption = platform::FromUtf8(caption);
    m.ShortCut = shortcut;
    m.OnClick = std::move(click);
    return m;
  };
  // The order matters: the Alt+R and Alt+S keys and PopupMenuPopup reach the first two items by
  // their index, 0 and 1.
  PopupMenu.Items = {
      item("Вставить нормальный линейный размер", "Alt+R", [this] { normLSizeSetMIClick(); }),
      item("Вставить специальный символ", "Alt+S", [this] { specSymMIClick(); }),
      item("Выделить всё", "Ctrl+A", [this] { Edit1.SelectAll(); }),
      item("Вырезать", "Ctrl+X", [this] {
        if (!Edit1.HasSelection()) return;
        platform::SetClipboardText(Edit1.Text());
        Edit1.SetText("");
      }),
      item("Копировать", "Ctrl+C", [this] { platform::SetClipboardText(Edit1.Text()); }),
      item("Вставить", "Ctrl+V", [this] {
        std::string t = Edit1.Text();
        const std::string clip = platform::GetClipboardText();
        if (Edit1.HasSelection()) t.clear();
        // Limited to the text's length because string::insert throws for a position past the end.
        // When a selection has emptied t, the caret may still count the old text, and the limit
        // brings it to 0.
        const size_t at = std::min(t.size(), static_cast<size_t>(std::max(0, Edit1.CaretPosition())));
        Edit1.SetText(t.insert(at, clip));
      }),
  };
  ComboBox1.OnChange = [this] { ComboBox1Change(); };
  ComboBox1.OnKeyPress = [this](char& ansi) {
    if (KcadInspRunTime().ResetKey) KcadInspRunTime().ResetKey();
    // With the list closed, typed characters are dropped except '&' and '(', whose codes, 38 and
    // 40, are also the virtual key codes of Up and Down.
    if (!ComboBox1.DroppedDown() && ansi != '&' && ansi != '(') ansi = 0;
  };
  // The file array gives zero-filled records for what the files lack.
  Lists.push_back(InspReadValueList(libraryDir_ / "DogSets.SET", 0));
  Lists.push_back(InspReadValueList(libraryDir_ / "DogSets.SET", 1));
  ClearObject();
  ChangedVar().clear();
  FocusSuppressed = false;
  // Comes before LayoutColumns, which derives the title height and the strip's position from the
  // row height set here.
  ApplyGridFonts();
  LayoutColumns();
}

TFInspect::~TFInspect() {
  // Only the registered inspector clears the registration; destroying another one leaves it in
  // place.
  if (KcadInspect() == this) KcadSetInspect(nullptr);
}

void TFInspect::ApplyGridFonts() {
  // The font height is negative, hence the absolute value: 11 + 8 gives rows of 19 pixels. Both
  // grids need the same height, since they share TopRow and the strip lies across both.
  const int h = std::abs(kGridFont.height) + 8;
  SG_Name.RowHeight = SG_Value.RowHeight = h;
  Edit1.SetFont(kGridFont);
  ComboBox1.Font() = kGridFont;
}

// Places every control from the client size, then scrolls the current row into view and lays the
// strip over it without asking for focus; callers that want focus call PlaceEditor again
// afterwards. At 256 by 463 with 19-pixel rows the title takes 21, the name grid is 98 wide, the
// value grid 151, and both are 442 high, which shows 23 whole rows.
void TFInspect::LayoutColumns() {
  // The dock's size replaces the kept one only when both measures are above zero; otherwise the
  // last known size stays in use.
  if (int w = 0, h = 0; Link.ClientSize && Link.ClientSize(w, h) && w > 0 && h > 0) ClientW = w, ClientH = h;
  const int width = ClientW;
  const int rowH = SG_Value.RowHeight;
  const int titleH = rowH + 2;
  PanelTitl.SetBounds(0, 0, width, titleH);
  // An empty inspector shows nothing at all, not even its title strip.
  PanelTitl.SetVisible(Loaded);
  LabelType.SetBounds(4, 2, std::max(10, width - 8), rowH - 2);
  const int top = titleH;
  const int height = std::max(rowH, ClientH - top);
  SG_Name.SetBounds(0, top, std::max(30, kSplitterLeft - 2), height);
  SG_Value.SetBounds(kSplitterLeft + 1, top, std::max(10, width - kSplitterLeft - 5), height);
  SG_Name.SetVisible(PanelDOGVisible);
  SG_Value.SetVisible(PanelDOGVisible);
  // A grid grown taller shows no empty rows below the last.
  SG_Value.TopRow = std::clamp(SG_Value.TopRow, 0, SG_Value.MaxTopRow());
  SG_Name.TopRow = SG_Value.TopRow;
  if (Loaded && PanelDOGVisible) {
    // The current row stays in sight.
    const int visible = SG_Value.VisibleRows();
    // Here the view moves to the current row, while ValueScrolled moves the current row into the
    // view. With 10 visible rows, TopRow 0 and Row 12, TopRow becomes 3.
    if (SG_Value.Row >= SG_Value.TopRow + visible) SG_Value.TopRow = SG_Value.Row - visible + 1;
    if (SG_Value.Row < SG_Value.TopRow) SG_Value.TopRow = SG_Value.Row;
    SG_Name.TopRow = SG_Value.TopRow;
    PlaceEditor(SG_Value.Row, false);
  } else {
    HideStrip();
  }
  PanelTitl.Invalidate();
  SG_Name.Invalidate();
  SG_Value.Invalidate();
}


// Runs after the user has scrolled the value grid. If rows 5 to 14 now show and row 2 was current,
// row 5 becomes current and the strip moves there.
void TFInspect::ValueScrolled() {
  SG_Name.TopRow = SG_Value.TopRow;
  if (Loaded && PanelDOGVisible && !SG_Value.Cells.empty()) {
    // A current row scrolled out of sight becomes the first or the last row shown.
    const int visible = SG_Value.VisibleRows();
    int g = SG_Value.Row;
    if (g < SG_Value.TopRow) g = SG_Value.TopRow;
    else if (g >= SG_Value.TopRow + visible) g = SG_Value.TopRow + visible - 1;
    g = std::min(g, SG_Value.RowCount() - 1);
    // Read before PlaceEditor, which may hide the editor that has the focus and show the other
    // one.
    const bool focused = Edit1.Focused() || ComboBox1.Focused();
    SG_Name.Row = SG_Value.Row = g;
    PlaceEditor(g, focused);
  }
  SG_Name.Invalidate();
  SG_Value.Invalidate();
}

void TFInspect::SetClientSize(int width, int height) {
  // The lower limits keep the layout workable in a tiny window. LayoutColumns may still replace
  // this size with the one the dock reports.
  ClientW = std::max(60, width);
  ClientH = std::max(40, height);
  LayoutColumns();
}

void TFInspect::TakeDeskSize(const TDeskWindow& entry) {
  if (entry.WWidth < 1 || entry.WHeight < 1) return;
  Form.SetBounds(Form.Left(), Form.Top(), entry.WWidth, entry.WHeight);
  SetClientSize(entry.WWidth, entry.WHeight);
}

void TFInspect::FormClose(TDeskWindow& entry, int width, int height) {
  entry.WWidth = width;
  entry.WHeight = height;
}

// MoveKey and FocusGridRow ask the editors themselves whether they are visible, so both are hidden
// along with the strip.
void TFInspect::HideStrip() {
  StripVisible = false;
  Panel1.SetVisible(false);
  Edit1.Hide();
  ComboBox1.SetVisible(false);
}

void TFInspect::SelectGridRow(int g) {
  if (g < 0 || g >= static_cast<int>(SG_Value.Cells.size())) return;
  SG_Name.Row = SG_Value.Row = g;
  // Scrolls the row into view first; the second placing is the one that asks for the keyboard
  // focus.
  LayoutColumns();
  PlaceEditor(g, true);
}

// Alt+Down opens or closes the drop-down list and counts as taken even on a row without one. Plain
// Up and Down are refused while the list is open, which leaves them to the list.
bool TFInspect::MoveKey(std::uint16_t vk, unsigned shift) {
  if (vk == platform::VK_DOWN && (shift & platform::ssAlt)) {
    if (ComboBox1.Visible()) ComboBox1.DroppedDown() ? ComboBox1.CloseUp() : ComboBox1.DropDown();
    return true;
  }
  if (vk != platform::VK_UP && vk != platform::VK_DOWN) return false;
  if (ComboBox1.DroppedDown()) return false;
  const int g = SG_Value.Row + (vk == platform::VK_UP ? -1 : 1);
  // At the first or last row the key is still taken, so the line editor does not act on it.
  if (g < 0 || g >= static_cast<int>(SG_Value.Cells.size())) return true;
  HideStrip();
  FocusGridRow(g);
  return true;
}

// The caller passes a valid grid row, as MoveKey does after its range check; the row is stored
// here unchecked.
void TFInspect::FocusGridRow(int g) {
  SG_Name.Row = SG_Value.Row = g;
  LayoutColumns();
  // Pending messages are handled here and their handlers may change the rows. PlaceEditor then
  // checks the state again and limits g to the cells that exist.
  platform::ProcessMessages();
  PlaceEditor(g, true);
  if (Edit1.Visible()) Edit1.SelectAll();
  else if (ComboBox1.Visible()) ComboBox1.SelectAll();
}

// Lays the strip over grid row g and shows either the list or the line editor, filled from the
// row's cell. With nothing loaded, no rows or the grids hidden, the strip is hidden instead. It
// does not change the current row.
void TFInspect::PlaceEditor(int g, bool focus) {
  if (!Loaded || SG_Value.Cells.empty() || ShownRowCount() == 0 || !PanelDOGVisible) {
    HideStrip();
    return;
  }
  g = std::clamp(g, 0, static_cast<int>(SG_Value.Cells.size()) - 1);
  const int row = RowOfGridRow(g);
  const int rowH = SG_Value.RowHeight;
  // With the grids at y 21, TopRow 3 and 19-pixel rows, grid row 5 gives 21 + 2 * 19 = 59. A row
  // that would stick out below the grid gets no strip, although Paint still draws the part that
  // fits.
  const int y = SG_Name.Top() + (g - SG_Value.TopRow) * rowH;
  if (g < SG_Value.TopRow || y + rowH > SG_Name.Top() + SG_Name.Height()) {
    HideStrip();
    return;
  }
  Label1 = Rows.Names[row].Str();
  // Keeps the request itself, even when the focus is then withheld because it is suppressed or the
  // inspector is not on the screen.
  LastFocusAsked = focus;
  // The strip leaves the value grid's scroll bar free.
  const int width = SG_Name.CellWidth() + SG_Value.CellWidth() + 3;
  Panel1.SetBounds(0, y, width, rowH);
  const int valueLeft = SG_Value.Left();
  const int valueWidth = SG_Value.CellWidth();
  Panel1.Label = Label1;
  Panel1.NameWidth = SG_Name.Width();
  const std::string cell = SG_Value.Cells[static_cast<size_t>(g)];
  // While a hatch is edited its second grid row takes the list of layers, whatever list the row
  // itself names; -1 asks FillValueList for it.
  const bool layerList = HatchEditing() && ValidElement() && g == 1;
  StripVisible = true;
  Panel1.SetVisible(true);
  if (Rows.List[row] != kInspNoList || layerList) {
    ComboBox1.SetBounds(valueLeft - 2, -3 + 3, valueWidth + 3, rowH);
    FillValueList(layerList ? -1 : Rows.List[row], cell);
    Edit1.Hide();
    ComboBox1.SetVisible(true);
    if (focus && !FocusSuppressed && FormVisible()) ComboBox1.SetFocus();
  } else {
    Edit1.SetBounds(valueLeft + 2, 1, valueWidth - 2, rowH - 2);
    // The old flag is put back rather than cleared, because this may run inside an update already
    // under way.
    const bool was = Updating;
    Updating = true;
    // A text type carries its greatest length above 1000: type 1020 allows 20 characters.
    Edit1.SetMaxLength(Rows.Type[row] > 1000 ? Rows.Type[row] - 1000 : 32767);
    if (Edit1.Text() != cell) Edit1.SetText(cell);
    Edit1.CaretToEnd();
    Updating = was;
    ComboBox1.SetVisible(false);
    Edit1.Show();
    if (focus && !FocusSuppressed && FormVisible()) Edit1.SetFocus();
  }
  Panel1.Invalidate();
}

// Fills the drop-down list and selects the current value, or nothing when the value is not among
// the items. Undefined layers are left out, so with only layers 1 and 3 defined the second item is
// layer 3; that is why ComboBox1Change looks a layer up by its name and not by its index.
void TFInspect::FillValueList(int list, const std::string& current) {
  std::vector<std::string> items;
  if (list < 0) {
    for (int n = 1; n <= 255 && Link.LayerName; ++n)
      if (std::string name = Link.LayerName(n); !name.empty()) items.push_back(name);
  } else {
    LoadList(list);
    for (int i = 0; i < InspItemCount(Working); ++i) {
      const std::string t = Working.Texts[i].Str();
      // An empty text becomes a space and is not skipped, so that an item's index stays its index
      // in Working, where ComboBox1Change reads the code.
      items.push_back(t.empty() ? " " : t);
    }
  }
  const bool was = Updating;
  // Marks the change as the program's own; ComboBox1Change ignores ordinary rows while this is
  // set.
  Updating = true;
  if (items != ComboBox1.Items()) ComboBox1.SetItems(items);
  const auto it = std::find(items.begin(), items.end(), current);
  ComboBox1.SetItemIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
  Updating = was;
}

// Applies the chosen item in one of four ways: a hatch's layer and pattern are written straight
// into its record, another element value goes through ApplyElementValue, and a model parameter is
// stored and the model run again.
void TFInspect::ComboBox1Change() {
  const int g = SG_Value.Row;
  const int index = ComboBox1.ItemIndex();
  TInspRunTime& rt = KcadInspRunTime();
  if (HatchEditing() && ValidElement() && g == 1) {
    const uint8_t code = Buffer[0];
    if (code == 18 || code == 27 || code == 29) {
      const std::string name = ComboBox1.Text();
      int32_t layer = Link.LayerByName ? Link.LayerByName(name) : 0;
      // The layer is kept in one byte of the record, so a name that gives no number from 1 to 255
      // falls back to layer 1.
      if (layer < 1 || layer > 255) layer = 1;
      Buffer[5] = static_cast<uint8_t>(layer);
      // PutBuff takes an offset but no page, so SetPointer names the element first.
      if (rt.SetPointer) rt.SetPointer(Current.Page, Current.Offset);
      if (rt.PutBuff) rt.PutBuff(Buffer.data(), Current.Offset);
      SetCell(g, name);
      if (Link.FollowLayer) Link.FollowLayer(name);
    }
    return;
  }
  if (HatchEditing() && ValidElement() && g == 4 && Buffer[0] == 29) {
    if (index < 0) return;
    LoadList(40);
    TShortStr<8> pattern;
    pattern = Working.Codes[std::min(index, kInspMaxItems - 1)].View();
    const double factor = rt.GetUStrokeKoef ? rt.GetUStrokeKoef(&pattern) : 1.0;
    // This call comes before the new pattern is written and the other Draw_elem after PutBuff, so
    // the order decides which state of the element each one draws.
    if (rt.Draw_elem) rt.Draw_elem(0, 255, nullptr);
    // The pattern name starts at byte 14 of the record and its 6-byte factor fills bytes 23 to 28.
    // Both change together, which is why the cells of rows 4 and 5 are both set below.
    std::memcpy(Buffer.data() + 14, &pattern, sizeof pattern);
    const Real48 r = InspRealOf(factor);
    std::memcpy(Buffer.data() + 23, r.bytes, 6);
    if (rt.SetPointer) rt.SetPointer(Current.Page, Current.Offset);
    if (rt.PutBuff) rt.PutBuff(Buffer.data(), Current.Offset);
    if (rt.Draw_elem) rt.Draw_elem(0, -1, nullptr);
    SetCell(4, pattern.Str());
    SetCell(5, FmtDecimals(factor, 3));
    if (Link.SaveScreenBitmap) Link.SaveScreenBitmap();
    return;
  }
  if (Updating || index < 0) return;
  const int row = RowOfGridRow(g);
  if (row >= RowCount()) return;
  const int list = Rows.List[row];
  LoadList(list);
  if (index >= InspItemCount(Working)) return;
  // The choice is remembered in the list itself, but only for a number that Lists holds; for
  // others Working is a passing copy.
  Working.Current = static_cast<int16_t>(index);
  if (list >= 0 && list < static_cast<int>(Lists.size())) Lists[static_cast<size_t>(list)] = Working;
  // The drop-down shows the item's text, but the value stored is its code.
  const std::string code = Working.Codes[index].Str();
  if (EditMode() || HatchEditing()) {
    ApplyElementValue(code);
    // Comes after ApplyElementValue, so the colour byte passed on is the one in the buffer after
    // the edit.
    if (HatchEditing() && ValidElement() && g == 2 && (Buffer[0] == 18 || Buffer[0] == 27 || Buffer[0] == 29) &&
        Link.FollowColour)
      Link.FollowColour(Buffer[6]);
    return;
  }
  // Choosing the value already shown does not run the model again. Otherwise the cell, the changed
  // variable and the buffer are all set before the run.
  if (g < static_cast<int>(SG_Value.Cells.size()) && code != SG_Value.Cells[static_cast<size_t>(g)]) {
    SetCell(g, code);
    ChangedVar() = VariableName(row);
    ParseRowValue(row, code, false);
    RunModelAgain(true);
  }
}

void TFInspect::PopupMenuPopup() {
  PopupMenu.Items[0].Enabled = NormalSizeEnabled();
  PopupMenu.Items[1].Enabled = SpecialSymbolEnabled();
}

// The number at the start of the text presets the dialog: "12.5 mm" gives 12.5, a text without one
// gives 0. Cancelling, or an empty size, leaves the editor as it was.
void TFInspect::normLSizeSetMIClick() {
  if (!Link.NormalSize) return;
  const std::string text = Edit1.Text();
  double preset = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), preset);
  if (r.ec != std::errc{}) preset = 0;
  std::string size;
  if (!Link.NormalSize(preset, size) || size.empty()) return;
  const int row = RowOfGridRow(SG_Value.Row);
  // In a text row the size is inserted at the caret, as it may be part of a longer text; in other
  // rows it replaces the whole value.
  if (row < RowCount() && InspIsText(Rows.Type[row])) {
    std::string t = text;
    const size_t at = std::min(t.size(), static_cast<size_t>(std::max(0, Edit1.CaretPosition())));
    Edit1.SetText(t.insert(at, size));
  } else {
    Edit1.SetText(size);
  }
}

platform::TPoint TFInspect::SymbolWindowPlace(const platform::TRect& strip, int width, int height, int screenWidth,
                                              int screenHeight) {
  // For a strip at left 900, top 761, bottom 780 and a 330 by 170 window on a 1024 by 800 screen,
  // x becomes 1024 - 10 - 330 = 684, and since 780 + 170 passes the bottom, y becomes 761 - 170 =
  // 591.
  platform::TPoint p{strip.left, strip.bottom};
  if (p.x + width > screenWidth - 10) p.x = screenWidth - 10 - width;
  if (p.y + height > screenHeight) p.y = strip.top - height;
  return p;
}

void TFInspect::specSymMIClick() {
  if (!Link.SpecialSymbol) return;
  // The strip's corner is turned into screen coordinates because SymbolWindowPlace compares it
  // with the screen's size.
  const platform::TPoint origin = Panel1.ScreenPoint(0, 0);
  const platform::TRect strip{origin.x, origin.y, origin.x + Panel1.Width(), origin.y + Panel1.Height()};
  const platform::TWorkArea screen = platform::ScreenWorkArea();
  // The symbol window's size (its palette of 66 symbols).
  const platform::TPoint at = SymbolWindowPlace(strip, 330, 170, screen.Width, screen.Height);
  Link.SpecialSymbol(at.x, at.y);
}

void TFInspect::ComboBox1DblClick() {
  const int n = static_cast<int>(ComboBox1.Items().size());
  if (n == 0) return;
  // Steps to the next item and from the last back to the first; with nothing selected, index -1
  // leads to item 0.
  const int next = ComboBox1.ItemIndex() + 1 >= n ? 0 : ComboBox1.ItemIndex() + 1;
  ComboBox1.SetItemIndex(next);
  ComboBox1Change();
}

}  // namespace kv::cad
