/*
 * Paints the parameter table as a grid with a header row and turns clicks into a current cell. The
 * grid keeps a reference to the table and reads it at each paint, so a change to the rows needs no
 * copying, just a repaint through Refresh. A click is mapped to a row and column, SelectCell
 * stores them and reports through OnSelect, and Paint marks that cell and fills the invalid ones
 * red.
 */
#include "cad/views/tfparam_form.h"

#include <charconv>

#include "cad/base/xb_program_text.h"
#include "platform/codepage.h"
#include "platform/colors.h"

namespace kv::cad {

namespace {

const char* const kTitles[pcCount] = {" Параметр", " Значение", " Выражение", "X-Y", "Вид.", " Наименование"};

// The whole text must be one number: "12.5" passes, "12,5" stops at the comma and fails, and so
// does an empty text. A leading plus is skipped because std::from_chars does not accept one.
bool IsNumber(const std::string& s) {
  double v = 0;
  const char* first = s.data() + (!s.empty() && s.front() == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && first != end;
}

}  // namespace

bool TParamGrid::CellInvalid(int row, int column) const {
  if (row < 0 || row >= table_.DataCount()) return false;
  const TParamRow& r = table_.Row(row);
  // Rows with a list expression or a string variable's name hold values that need not be numbers,
  // so neither their name nor their value is checked.
  if (IsListText(r[pcExpression]) || IsStringVarName(r[pcName])) return false;
  if (column == pcName) return !table_.NameIsValid(row);
  if (column == pcValue) return !r[pcValue].empty() && !IsNumber(r[pcValue]);
  return false;
}

void TParamGrid::SelectCell(int row, int column) {
  // The inner max keeps the upper bound at 0 for an empty table; std::clamp must not get an upper
  // bound below the lower one.
  row_ = std::clamp(row, 0, std::max(0, static_cast<int>(table_.Rows.size()) - 1));
  col_ = std::clamp(column, 0, pcCount - 1);
  Invalidate();
  if (OnSelect) OnSelect();
}

void TParamGrid::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft || y < RowHeight) return;
  int column = 0;
  // Adds up widths until the sum passes x: with widths 80 and 81, x = 100 gives column 1. Right of
  // the last column the loop ends with pcCount, which the test below rejects.
  for (int left = 0; column < pcCount; ++column) {
    left += ColWidths[column];
    if (x < left) break;
  }
  const int row = (y - RowHeight) / RowHeight;
  if (column < pcCount && row < static_cast<int>(table_.Rows.size())) SelectCell(row, column);
}

void TParamGrid::Paint() {
  // The connection and visibility columns keep their narrow widths.
  ColWidths[pcRole] = 25;
  ColWidths[pcVisible] = 30;
  platform::TCanvas& c = Canvas();
  const platform::TColor white = platform::RGB(255, 255, 255);
  c.Brush() = {white, platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  int left = 0;
  for (int k = 0; k < pcCount; ++k) {
    const platform::TRect r{left, 0, left + ColWidths[k], RowHeight};
    c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
    c.FillRect(r);
    c.Pen().color = white;
    c.MoveTo(r.left, r.bottom - 1);
    c.LineTo(r.left, r.top);
    c.LineTo(r.right - 1, r.top);
    c.Pen().color = platform::RGB(128, 128, 128);
    c.LineTo(r.right - 1, r.bottom - 1);
    c.LineTo(r.left, r.bottom - 1);
    c.Font().color = 0;
    c.TextRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, r.left + 2, r.top + 2, platform::FromUtf8(kTitles[k]));
    left += ColWidths[k];
  }
  for (int row = 0; row < static_cast<int>(table_.Rows.size()); ++row) {
    const TParamRow& data = table_.Row(row);
    const int top = RowHeight * (row + 1);
    left = 0;
    for (int k = 0; k < pcCount; ++k) {
      const platform::TRect r{left, top, left + ColWidths[k], top + RowHeight};
      const bool current = row == row_ && k == col_;
      c.Brush() = {current ? platform::RGB(0, 0, 128) : white, platform::TBrushStyle::bsSolid};
      c.FillRect(r);
      c.Brush() = {platform::RGB(192, 192, 192), platform::TBrushStyle::bsSolid};
      // One pixel beyond the cell on the right and bottom, so neighbouring cells share a single
      // grid line.
      c.FrameRect({r.left, r.top, r.right + 1, r.bottom + 1});
      if (CellInvalid(row, k)) {
        c.Brush() = {platform::RGB(255, 0, 0), platform::TBrushStyle::bsSolid};
        c.FillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
      }
      if (k == pcVisible) {
        // A named row shows its visibility: a filled mark when shown, a hollow one when hidden.
        if (!data[pcName].empty()) {
          const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
          c.Brush() = {platform::RGB(0, 128, 0), platform::TBrushStyle::bsSolid};
          if (data[pcVisible] == "0") c.FrameRect({cx - 4, cy - 4, cx + 5, cy + 5});
          else c.FillRect({cx - 4, cy - 4, cx + 5, cy + 5});
        }
      } else {
        // The brush is chosen again because the frame and the red fill have changed it.
        c.Brush() = {current ? platform::RGB(0, 0, 128) : CellInvalid(row, k) ? platform::RGB(255, 0, 0) : white,
                     platform::TBrushStyle::bsSolid};
        c.Font().color = current ? white : 0;
        c.TextRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, r.left + 2, r.top + 2, data[k]);
      }
      left += ColWidths[k];
    }
  }
}

TFParamForm::TFParamForm(TParamTable& table, platform::TNativeWindow* host) : VarGrid(table) {
  Form.SetCaption(platform::FromUtf8("Параметры"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, 840, 160);
  VarGrid.SetParentWindow(host ? host : Form.ScrollBox());
  VarGrid.SetBounds(0, 0, 840, 160);
}

// The host's window is not owned here, so the grid leaves it before being destroyed.
TFParamForm::~TFParamForm() { VarGrid.SetParentWindow(nullptr); }

void TFParamForm::Refresh() { VarGrid.Invalidate(); }

}  // namespace kv::cad
