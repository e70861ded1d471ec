/*
 * Lets the user pick one named parameter from a two-column list in a small modal form placed near
 * a given screen point. Execute fills the list, places the form and runs the modal loop on
 * result_, which Choose sets to 1 and the cancel button to 2. The choice is handed over as copies
 * in ChosenName and ChosenValue, which Fill empties first, so nothing remains from an earlier run.
 */
#include "cad/views/tfselparam_form.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/modal_form.h"
#include "platform/screen_metrics.h"

namespace kv::cad {

namespace {

constexpr int kSelParamFormWidth = 260, kSelParamListHeight = 180, kSelParamFormHeight = kSelParamListHeight + 34;

}  // namespace

platform::TPoint KigiSelParamPlace(int left, int bottom, int width, int height, int screenWidth, int screenHeight) {
  platform::TPoint p{left + 4, bottom + 2};
  // For a form of 260 by 214 on a screen of 1024 by 768, left = 900 and bottom = 700 give the
  // point (904, 702). Its lower end 916 exceeds 738, so y becomes 524; its right end 1164 exceeds
  // 1014, so x becomes 754.
  if (p.y + height > screenHeight - 30) p.y = screenHeight - 30 - height;
  if (p.x + width > screenWidth - 10) p.x = screenWidth - 10 - width;
  // Clamped last, so that on a screen smaller than the form the upper left corner stays visible.
  return {std::max(p.x, 0), std::max(p.y, 0)};
}

void TSelParamList::Select(int index) {
  // Any index outside the list, such as the -1 passed by Fill, becomes -1, which means no
  // selection.
  Selected = index >= 0 && index < static_cast<int>(Items.size()) ? index : -1;
  Invalidate();
}

void TSelParamList::MouseDown(platform::TMouseButton button, unsigned, int, int y) {
  if (button != platform::mbLeft) return;
  const int row = y / RowHeight;
  if (row >= static_cast<int>(Items.size())) return;
  // The second click on a row takes it, however long after the first; there is no double-click
  // timing.
  if (row == Selected) {
    if (OnChoose) OnChoose();
    return;
  }
  Select(row);
}

void TSelParamList::Paint() {
  platform::TCanvas& c = Canvas();
  const platform::TColor white = platform::RGB(255, 255, 255), lines = platform::RGB(192, 192, 192);
  c.Brush() = {white, platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  for (int i = 0; i < static_cast<int>(Items.size()); ++i) {
    const int top = i * RowHeight;
    const bool selected = i == Selected;
    const platform::TRect row{0, top, ClientWidth(), top + RowHeight};
    c.Brush() = {selected ? platform::RGB(0, 0, 128) : white, platform::TBrushStyle::bsSolid};
    c.FillRect(row);
    c.Font().color = selected ? white : 0;
    // Each text is clipped to its own column, so a long name cannot run into the value.
    c.TextRect({2, top + 1, NameWidth - 1, top + RowHeight - 1}, 4, top + 2, Items[static_cast<size_t>(i)].Name);
    c.TextRect({NameWidth + 1, top + 1, row.right - 1, top + RowHeight - 1}, NameWidth + 4, top + 2,
               Items[static_cast<size_t>(i)].Value);
    c.Pen().color = lines;
    c.MoveTo(0, top + RowHeight - 1);
    c.LineTo(row.right, top + RowHeight - 1);
  }
  // The column line between name and value.
  c.Pen().color = lines;
  // Drawn after the rows, because their background fills would cover it.
  c.MoveTo(NameWidth, 0);
  c.LineTo(NameWidth, ClientHeight());
}

TFSelParam::TFSelParam() {
  Form.SetCaption(platform::FromUtf8("Выбор параметра"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, kSelParamFormWidth, kSelParamFormHeight);
  VarsList.SetParentWindow(Form.ScrollBox());
  VarsList.SetBounds(0, 0, kSelParamFormWidth, kSelParamListHeight);
  VarsList.OnChoose = [this] { Choose(); };
  SelectButton.SetParentWindow(Form.ScrollBox());
  SelectButton.SetCaption(platform::FromUtf8("Выбрать"));
  SelectButton.SetBounds(kSelParamFormWidth - 170, kSelParamListHeight + 6, 80, 22);
  SelectButton.OnClick = [this] { Choose(); };
  CancelButton.SetParentWindow(Form.ScrollBox());
  CancelButton.SetCaption(platform::FromUtf8("Отменить"));
  CancelButton.SetBounds(kSelParamFormWidth - 84, kSelParamListHeight + 6, 80, 22);
  CancelButton.OnClick = [this] { result_ = 2; };
}

TFSelParam::~TFSelParam() {
  SelectButton.SetParentWindow(nullptr);
  CancelButton.SetParentWindow(nullptr);
  VarsList.SetParentWindow(nullptr);
}

void TFSelParam::Fill(const TParamTable& table) {
  ChosenName.clear();
  ChosenValue.clear();
  VarsList.Items.clear();
  for (int i = 0; i < table.DataCount(); ++i) {
    const TParamRow& r = table.Row(i);
    // Rows without a name are left out, so an index in the list need not equal the table's row
    // number; that is why the choice is returned as texts.
    if (!r[pcName].empty()) VarsList.Items.push_back({r[pcName], r[pcValue]});
  }
  VarsList.Select(-1);
}

void TFSelParam::Choose() {
  const int i = VarsList.Selected;
  // With nothing selected result_ stays 0 and the form remains open.
  if (i < 0 || i >= static_cast<int>(VarsList.Items.size())) return;
  ChosenName = VarsList.Items[static_cast<size_t>(i)].Name;
  ChosenValue = VarsList.Items[static_cast<size_t>(i)].Value;
  result_ = 1;
}

bool TFSelParam::Execute(const TParamTable& table, int left, int bottom) {
  Fill(table);
  const platform::TWorkArea screen = platform::ScreenWorkArea();
  // Without a screen nothing pushes the form back.
  const platform::TPoint at = KigiSelParamPlace(left, bottom, kSelParamFormWidth, kSelParamFormHeight, screen.Width > 0 ? screen.Width : 1 << 20,
                                                screen.Height > 0 ? screen.Height : 1 << 20);
  Form.SetBounds(at.x, at.y, kSelParamFormWidth, kSelParamFormHeight);
  result_ = 0;
  platform::ShowModalForm(Form, result_);
  Form.Hide();
  return result_ == 1 && !ChosenName.empty();
}

}  // namespace kv::cad
