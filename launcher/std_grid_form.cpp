/*
 * Moves a grid window's state between the form and two structures: an element of the window
 * structure holds the placement, caption, buttons and grid settings, and its CellStruct field
 * names the structure that holds the cells. Loading sets the window up first, then the grid's
 * size, then the cells; saving writes the placement, the pressed button, the selected cell and the
 * cells back. Both walk the cell elements through CellPlace, so a cell returns to the element it
 * came from. An `ok` flag runs through the field accesses, and the first failure ends the work
 * with false.
 */
#include "launcher/std_grid_form.h"

#include "launcher/parent_std_windows.h"
#include "platform/colors.h"
#include "platform/virtual_keys.h"

namespace kv::launcher {

namespace {

constexpr char kGridLabel[] = "NStdW2";

platform::TFont FormFont() {
  platform::TFont f;
  f.name = "Tahoma";
  f.height = -11;
  return f;
}

}  // namespace

TStdButtonWindow::TStdButtonWindow() {
  form_.SetScrollBarsVisible(false, false);
  form_.SetBounds(0, 0, 688, 453);
  panel_.SetAlign(platform::alBottom);
  panel_.SetGradStyle(gdVertical);
  panel_.SetStartColor(platform::clBtnFace);
  panel_.SetEndColor(platform::clWindow);
  panel_.SetGradient(true);
  panel_.SetBounds(0, 453 - 45, 688, 45);
  panel_.SetParentWindow(form_.ScrollBox());
  // A click is kept twice: the modal result is for whoever runs the window, while buttonCurrent_
  // is what SaveToStructure later writes as ButtonCurrent.
  row_.OnClick = [this](int result) {
    buttonCurrent_ = result;
    modalResult_ = result;
  };
}

// With a client area of 688 by 453 and a panel 45 high, the panel goes to y = 408 and the client
// gets 688 by 408. A window lower than its panel gives the client height 0, not a negative one.
void TStdButtonWindow::LayOut(platform::TCanvasControl* client) {
  const int w = form_.ClientWidth(), h = form_.ClientHeight(), ph = panel_.Height();
  panel_.SetBounds(0, h - ph, w, ph);
  if (client) client->SetBounds(0, 0, w, std::max(0, h - ph));
}

void TStdButtonWindow::SetButtons(const std::string& captions, int32_t focused) {
  std::vector<std::string> list;
  int32_t highest = -1;
  SplitButtonCaptions(captions, list, highest);
  // The panel takes the form's present width before the row is made on it, since loading has just
  // changed the form's bounds.
  panel_.SetSize(form_.ClientWidth(), panel_.Height());
  CreateButtonRow(row_, panel_, list, focused, FormFont());
}

TfrmKXStdGrid::TfrmKXStdGrid(TStructAccess& access) : access_(access) {
  grid_.Font() = FormFont();
  grid_.SetParentWindow(form_.ScrollBox());
  const int widths[] = {64, 98, 64, 64, 64}, heights[] = {24, 88, 24, 24, 24};
  for (int i = 0; i < 5; ++i) {
    grid_.SetColWidth(i, widths[i]);
    grid_.SetRowHeight(i, heights[i]);
  }
  LayOut(&grid_);
  form_.Events.Resize = [this] { LayOut(&grid_); };
  form_.Events.KeyPress = [this](char& ch) {
    grid_.TypeChar(ch);
    // The grid has taken the character; clearing it leaves the caller nothing more to handle.
    ch = 0;
  };
  form_.Events.KeyDown = [this](uint16_t& key, unsigned) {
    // Enter presses the default button and does not reach the grid. With no default button (result
    // 0) it goes to the grid like other keys.
    if (key == platform::VK_RETURN && row_.DefaultResult()) {
      row_.OnClick(row_.DefaultResult());
    } else {
      grid_.KeyDown(key);
    }
  };
}

// The grid is a member of this class and is destroyed before the base's form, so it is taken off
// the form's scroll box while both still exist. The buttons go before the panel they were made on
// is detached.
TfrmKXStdGrid::~TfrmKXStdGrid() {
  row_.Buttons.clear();
  grid_.SetParentWindow(nullptr);
  panel_.SetParentWindow(nullptr);
}

// Places count from 0, so 0 is valid and a negative one is refused with a message. On false the
// outputs may be half set, and the callers give up without using them.
bool TfrmKXStdGrid::CellPlace(int32_t cells, int32_t i, int32_t& col, int32_t& row) {
  const std::string label = "CellStruct " + std::to_string(cells);
  bool ok = true;
  for (auto [name, out] : {std::pair{"Col", &col}, std::pair{"Row", &row}}) {
    *out = access_.ReadIntField(cells, i, label, 1, ok, name);
    if (!ok) return false;
    if (*out < 0) {
      ShowBuilderError(FieldErrorText(label, cells, i, name));
      return false;
    }
  }
  return true;
}

// What was set before a failure stays set: a window that returns false may already have its new
// caption and bounds.
bool TfrmKXStdGrid::LoadFromStructure(int32_t st, int32_t el, int32_t top, int32_t left) {
  bool ok = true;
  std::string text;
  // After the first failure this reads nothing more and gives 0, so a whole run of fields needs
  // one check of `ok`, made before their values are used.
  auto i32 = [&](const char* field) { return ok ? access_.ReadIntField(st, el, kGridLabel, 1, ok, field) : 0; };
  access_.ReadStrField(st, el, kGridLabel, text, ok, "Title");
  if (!ok) return false;
  form_.SetCaption(text);
  Position = i32("Position");
  const int32_t x = i32("Left"), y = i32("Top"), w = i32("Width"), h = i32("Height");
  if (!ok) return false;
  // The structure holds places relative to the caller's origin. Left 20 with an origin of 100 puts
  // the window at 120, and saving writes 120 - 100 = 20 again.
  form_.SetBounds(x + left, y + top, w, h);
  std::string buttons;
  access_.ReadStrField(st, el, kGridLabel, buttons, ok, "Buttons");
  const int32_t focused = i32("Focused");
  if (!ok) return false;
  SetButtons(buttons, focused);
  LayOut(&grid_);
  const int32_t fixedCols = i32("FixedCols"), fixedRows = i32("FixedRows"), colWidth = i32("DefaultColWidth"),
                rowHeight = i32("DefaultRowHeight"), cols = i32("ColCount"), rows = i32("RowCount"),
                col = i32("Col"), row = i32("Row"), cells = i32("CellStruct");
  if (!ok) return false;
  grid_.SetColCount(cols);
  grid_.SetRowCount(rows);
  grid_.FixedCols = fixedCols;
  grid_.FixedRows = fixedRows;
  // The defaults come before the cell loop, so that sizes given by single cells are applied after
  // them.
  grid_.SetDefaultColWidth(colWidth);
  grid_.SetDefaultRowHeight(rowHeight);
  grid_.Col = col;
  grid_.Row = row;
  if (cells <= 0) {
    ShowBuilderError(FieldErrorText(kGridLabel, st, el, "CellStruct"));
    return false;
  }
  const std::string label = "CellStruct " + std::to_string(cells);
  // Cell elements are numbered from 1: 3 rows of 4 columns read elements 1 to 12. A negative count
  // is taken as 0, and no cell is read.
  const int64_t count = static_cast<int64_t>(std::max(rows, 0)) * std::max(cols, 0);
  for (int32_t i = 1; i <= count; ++i) {
    int32_t c = 0, r = 0;
    if (!CellPlace(cells, i, c, r)) return false;
    access_.ReadStrField(cells, i, label, text, ok, "Str");
    if (!ok) return false;
    // The place comes from the element's own Col and Row, not from its number, so the elements may
    // stand in any order.
    grid_.SetCell(c, r, text);
    // A row's height is read just from its cell in column 0, and a column's width from its cell in
    // row 0; the corner cell gives both. A size of 0 or less leaves the present one.
    if (c == 0) {
      const int32_t height = access_.ReadIntField(cells, i, label, 1, ok, "Height");
      if (!ok) return false;
      if (height > 0) grid_.SetRowHeight(r, height);
    }
    if (r == 0) {
      const int32_t width = access_.ReadIntField(cells, i, label, 1, ok, "Width");
      if (!ok) return false;
      if (width > 0) grid_.SetColWidth(c, width);
    }
  }
  return true;
}

bool TfrmKXStdGrid::SaveToStructure(int32_t st, int32_t el, int32_t top, int32_t left) {
  bool ok = true;
  auto put = [&](const char* field, int32_t v) {
    // Writing stops at the first failure; the fields written before it keep their new values.
    if (ok) access_.WriteIntField(st, el, kGridLabel, 1, v, ok, field);
  };
  put("Position", Position);
  put("Left", form_.Left() - left);
  put("Top", form_.Top() - top);
  put("Width", form_.Width());
  put("Height", form_.Height());
  put("ButtonCurrent", buttonCurrent_);
  put("Col", grid_.Col);
  put("Row", grid_.Row);
  if (!ok) return false;
  // Loading does not keep the cell structure's number, so it is read again from the same element.
  const int32_t cells = access_.ReadIntField(st, el, kGridLabel, 1, ok, "CellStruct");
  if (!ok) return false;
  if (cells <= 0) {
    ShowBuilderError(FieldErrorText(kGridLabel, st, el, "CellStruct"));
    return false;
  }
  const std::string label = "CellStruct " + std::to_string(cells);
  const int64_t count = static_cast<int64_t>(grid_.RowCount()) * grid_.ColCount();
  for (int32_t i = 1; i <= count; ++i) {
    int32_t c = 0, r = 0;
    // Col and Row are read here, never written: the cell elements must still hold their places
    // when the window is saved.
    if (!CellPlace(cells, i, c, r)) return false;
    // Only the first 255 bytes of a text are stored, so one of 300 loses its last 45.
    access_.WriteStrField(cells, i, label, grid_.Cell(c, r).substr(0, 255), ok, "Str");
    if (ok && c == 0) access_.WriteIntField(cells, i, label, 1, grid_.RowHeight(r), ok, "Height");
    if (ok && r == 0) access_.WriteIntField(cells, i, label, 1, grid_.ColWidth(c), ok, "Width");
    if (!ok) return false;
  }
  return true;
}

}  // namespace kv::launcher
