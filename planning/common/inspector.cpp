#include "planning/common/inspector.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "planning/common/button_row.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

std::string InspectorText(const char* utf8) { return platform::FromUtf8(utf8); }

bool ReadsAsInteger(const std::string& t) {
  if (t.empty()) return false;
  char* end = nullptr;
  std::strtoll(t.c_str(), &end, 10);
  return *end == 0;
}

bool ReadsAsReal(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return false;
  char* end = nullptr;
  std::strtod(t.c_str(), &end);
  return *end == 0;
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TCellCheck CheckCellText(const std::string& dataType, const std::string& oldText, const std::string& edited) {
  if (dataType == "STRING") return {true, edited, ""};
  if (dataType != "INTEGER" && dataType != "REAL") return {true, edited, ""};
  if (edited.empty()) return {true, oldText, ""};
  if (dataType == "INTEGER") {
    if (ReadsAsInteger(edited)) return {true, edited, ""};
    return {false, oldText, InspectorText("Неверное значение параметра. Число должно быть целым.")};
  }
  std::string text = edited;
  std::replace(text.begin(), text.end(), ',', '.');
  if (ReadsAsReal(text)) return {true, text, ""};
  return {false, oldText, InspectorText("Неверное значение параметра. Число должно быть вещественным.")};
}

// ---------------------------------------------------------------- the tree

TInspectorTree::TInspectorTree() {
  SetColor(platform::ColorToRGB(platform::clWindow));
  SetOpaque(true);
}

int TInspectorTree::Depth(int row) const {
  int d = 0;
  for (int p = Rows[static_cast<size_t>(row)].Parent; p >= 0; p = Rows[static_cast<size_t>(p)].Parent) ++d;
  return d;
}

std::vector<int> TInspectorTree::Displayed() const {
  std::vector<int> shown;
  std::function<void(int)> walk = [&](int r) {
    shown.push_back(r);
    if (Rows[static_cast<size_t>(r)].Expanded)
      for (int c : Rows[static_cast<size_t>(r)].Children) walk(c);
  };
  for (size_t i = 0; i < Rows.size(); ++i)
    if (Rows[i].Parent < 0) walk(static_cast<int>(i));
  return shown;
}

int TInspectorTree::RowAt(int y) const {
  if (y < kHeader) return -1;
  const std::vector<int> shown = Displayed();
  const size_t line = static_cast<size_t>((y - kHeader) / kLine);
  return line < shown.size() ? shown[line] : -1;
}

int TInspectorTree::ColumnAt(int x) const {
  int left = 0;
  for (size_t c = 0; c < Columns.size(); ++c) {
    if (x >= left && x < left + Columns[c].Width) return static_cast<int>(c);
    left += Columns[c].Width;
  }
  return -1;
}

platform::TRect TInspectorTree::CellRect(int row, int column) const {
  const std::vector<int> shown = Displayed();
  const auto at = std::find(shown.begin(), shown.end(), row);
  const int top = kHeader + static_cast<int>(at - shown.begin()) * kLine;
  int left = 0;
  for (int c = 0; c < column && c < static_cast<int>(Columns.size()); ++c) left += Columns[static_cast<size_t>(c)].Width;
  const int width = column < static_cast<int>(Columns.size()) ? Columns[static_cast<size_t>(column)].Width : 100;
  return {left, top, left + width, top + kLine};
}

void TInspectorTree::Expand(int row, bool all) {
  if (row < 0) return;
  Rows[static_cast<size_t>(row)].Expanded = true;
  if (all)
    for (int c : Rows[static_cast<size_t>(row)].Children) Expand(c, true);
  Invalidate();
}

void TInspectorTree::Collapse(int row) {
  if (row < 0) return;
  Rows[static_cast<size_t>(row)].Expanded = false;
  Invalidate();
}

void TInspectorTree::Recompute(int row) {
  // Each eligible ancestor from the states of the eligible rows below it.
  for (int a = Rows[static_cast<size_t>(row)].Parent; a >= 0; a = Rows[static_cast<size_t>(a)].Parent) {
    TInspectorRow& up = Rows[static_cast<size_t>(a)];
    if (!CheckUsable(a) || up.Kind == ckRadio) continue;
    bool someChecked = false, someUnchecked = false;
    std::function<void(int)> look = [&](int r) {
      for (int c : Rows[static_cast<size_t>(r)].Children) {
        if (!CheckUsable(c) || Rows[static_cast<size_t>(c)].Kind == ckRadio) continue;
        const TCheckState s = Rows[static_cast<size_t>(c)].State;
        if (s == csChecked || s == csGrayed) someChecked = true;
        if (s == csUnchecked || s == csGrayed) someUnchecked = true;
        look(c);
      }
    };
    look(a);
    if (someChecked && !someUnchecked) up.State = csChecked;
    else if (!someChecked && someUnchecked) up.State = csUnchecked;
    else if (someChecked && someUnchecked) up.State = up.Kind == ckThreeState ? csGrayed : csUnchecked;
  }
}

void TInspectorTree::SetCheck(int row, TCheckState state) {
  TInspectorRow& r = Rows[static_cast<size_t>(row)];
  if (r.Kind == ckThreeState && state == csGrayed) state = csChecked;
  if (r.State == state) return;
  r.State = state;
  std::function<void(int)> down = [&](int p) {
    for (int c : Rows[static_cast<size_t>(p)].Children) {
      if (!CheckUsable(c) || Rows[static_cast<size_t>(c)].Kind == ckRadio) continue;
      Rows[static_cast<size_t>(c)].State = state == csChecked ? csChecked : csUnchecked;
      down(c);
    }
  };
  down(row);
  Recompute(row);
  Invalidate();
}

void TInspectorTree::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {Color(), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  // The header: sections on the button face, each text on one line, centred in height.
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, Width(), kHeader});
  c.Pen() = {platform::ColorToRGB(platform::clBtnShadow), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  int left = 0;
  for (const TInspectorColumn& col : Columns) {
    c.Font() = Font();
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.TextRect({left + 1, 0, left + col.Width - 1, kHeader}, left + 4, (kHeader - c.TextHeight("Wg")) / 2, col.Caption);
    c.MoveTo(left + col.Width - 1, 2);
    c.LineTo(left + col.Width - 1, kHeader - 2);
    left += col.Width;
  }
  c.MoveTo(0, kHeader - 1);
  c.LineTo(Width(), kHeader - 1);
  int top = kHeader;
  for (int r : Displayed()) {
    const TInspectorRow& row = Rows[static_cast<size_t>(r)];
    const bool selected = r == Selected;
    int x = 0;
    for (size_t col = 0; col < std::max<size_t>(1, Columns.size()); ++col) {
      const int w = col < Columns.size() ? Columns[col].Width : Width();
      const TInspectorCell* cell = col < row.Cells.size() ? &row.Cells[col] : nullptr;
      platform::TColor back = cell && cell->Back ? *cell->Back : Color();
      if (selected) back = platform::ColorToRGB(platform::clHighlight);
      c.Brush() = {back, platform::TBrushStyle::bsSolid};
      c.FillRect({x, top, x + w, top + kLine});
      int textLeft = x + 3;
      if (col == 0) {
        const int indent = Depth(r) * kIndent;
        textLeft = x + indent + 3;
        if (!row.Children.empty()) {  // the expander
          c.Pen() = {platform::ColorToRGB(platform::clBtnShadow), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
          c.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
          c.Rectangle(textLeft, top + 5, textLeft + 9, top + 14);
          c.Pen().color = 0;
          c.MoveTo(textLeft + 2, top + 9);
          c.LineTo(textLeft + 7, top + 9);
          if (!row.Expanded) {
            c.MoveTo(textLeft + 4, top + 7);
            c.LineTo(textLeft + 4, top + 12);
          }
        }
        textLeft += 12;
        if (row.ShowCheckBox) {
          const int bx = textLeft, by = top + 3;
          c.Pen() = {row.Enabled ? platform::TColor{0x404040} : platform::ColorToRGB(platform::clGrayText), 1,
                     platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
          c.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
          if (row.Kind == ckRadio) {
            c.Ellipse(bx, by, bx + 13, by + 13);
            if (row.State != csUnchecked) {
              c.Brush() = {0x000000, platform::TBrushStyle::bsSolid};
              c.Ellipse(bx + 4, by + 4, bx + 9, by + 9);
            }
          } else {
            c.Rectangle(bx, by, bx + 13, by + 13);
            if (row.State == csGrayed) {
              c.Brush() = {0x808080, platform::TBrushStyle::bsSolid};
              c.FillRect({bx + 3, by + 3, bx + 10, by + 10});
            } else if (row.State == csChecked) {
              c.Pen().color = 0;
              for (int d = 0; d < 3; ++d) {
                c.MoveTo(bx + 3, by + 5 + d);
                c.LineTo(bx + 5, by + 7 + d);
                c.LineTo(bx + 10, by + 2 + d);
              }
            }
          }
          textLeft += 16;
        }
        if (row.Image > 0 && row.Image <= static_cast<int>(Images.size())) {
          const platform::TBitmap& image = Images[static_cast<size_t>(row.Image - 1)];
          c.Draw(textLeft, top + (kLine - image.Height()) / 2, image);
          textLeft += image.Width() + 3;
        }
      }
      if (cell) {
        c.Font() = Font();
        c.Font().style = cell->Style;
        c.Font().color = selected ? platform::ColorToRGB(platform::clHighlightText)
                         : !row.Enabled ? platform::ColorToRGB(platform::clGrayText)
                         : cell->Fore ? *cell->Fore : platform::ColorToRGB(platform::clWindowText);
        c.Brush().style = platform::TBrushStyle::bsClear;
        c.TextRect({textLeft, top, x + w - 1, top + kLine}, textLeft, top + (kLine - c.TextHeight("Wg")) / 2, cell->Text);
      }
      x += w;
    }
    top += kLine;
  }
}

void TInspectorTree::MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) {
  if (button != platform::mbLeft) return;
  const int r = RowAt(y);
  if (r < 0) return;
  Selected = r;
  const int column = ColumnAt(x);
  const platform::TRect first = CellRect(r, 0);
  const int boxLeft = first.left + Depth(r) * kIndent + 3 + 12;
  TInspectorRow& row = Rows[static_cast<size_t>(r)];
  const long long now = NowMs();
  const bool twice = r == lastRow_ && column == lastColumn_ && now - lastClick_ < 400;
  lastRow_ = r;
  lastColumn_ = column;
  lastClick_ = now;
  if (!row.Children.empty() && x >= boxLeft - 12 && x < boxLeft - 2) {
    row.Expanded ? Collapse(r) : Expand(r, false);
  } else if (row.ShowCheckBox && CheckUsable(r) && x >= boxLeft && x < boxLeft + 14) {
    if (row.Kind == ckRadio)
      SetCheck(r, csChecked);
    else
      SetCheck(r, row.State == csChecked ? csUnchecked : csChecked);
  } else if (twice) {
    if (OnEditCell && row.Enabled && column >= 0 && !Columns[static_cast<size_t>(column)].ReadOnly)
      OnEditCell(r, column);
    else if (row.Expanded)
      Collapse(r);
    else
      Expand(r, (shift & platform::ssCtrl) != 0);
  }
  Invalidate();
}

// ---------------------------------------------------------------- the window

TfrmInspector::TfrmInspector() {
  form_.SetCaption(InspectorText("Инспектор"));
  form_.SetStayOnTop(true);
  form_.SetBounds(0, 0, 400, 300);
  platform::TNativeWindow* box = form_.ScrollBox();
  upper_.SetParentWindow(box);
  upper_.SetReadOnly(true);
  upper_.SetBorder(false);
  upper_.Hide();
  lower_.SetParentWindow(box);
  lower_.SetReadOnly(true);
  lower_.SetBorder(false);
  lower_.Hide();
  tree_.SetParentWindow(box);
  tree_.SetPopupMenu(&menu_);
  tree_.OnEditCell = [this](int row, int column) { EditCell(row, column); };
  editor_.SetParentWindow(box);
  editor_.Hide();
  list_.SetParentWindow(box);
  list_.SetVisible(false);
  dots_.SetParentWindow(box);
  dots_.SetCaption("...");
  dots_.SetVisible(false);
  dots_.OnClick = [this] { Browse(); };
  platform::TMenuItem expand, collapse;
  expand.Caption = InspectorText("Развернуть");
  expand.OnClick = [this] { tree_.Expand(tree_.Selected, true); };
  collapse.Caption = InspectorText("Свернуть");
  collapse.OnClick = [this] { tree_.Collapse(tree_.Selected); };
  menu_.Items = {expand, collapse};
  form_.Events.CloseQuery = [this](bool&) {
    if (Editing()) FinishEdit();
  };
  form_.Events.Close = [this] {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    if (PressedCaption().empty()) PressedCaption() = InspectorText("Отмена");
  };
}

void TfrmInspector::SetTexts(const std::string& upper, const std::string& lower) {
  upperShown_ = !upper.empty();
  lowerShown_ = !lower.empty();
  upper_.SetText(upper);
  lower_.SetText(lower);
}

void TfrmInspector::SetButtons(const std::string& text) {
  rowButtons_.clear();
  const std::vector<std::string> captions = ButtonCaptions(text);
  for (size_t i = 0; i < captions.size(); ++i) {
    auto b = std::make_unique<platform::TButtonControl>();
    b->SetParentWindow(form_.ScrollBox());
    b->SetCaption(captions[i]);
    const int result = static_cast<int>(i + 1);
    const std::string caption = captions[i];
    b->OnClick = [this, result, caption] {
      if (Editing() && !FinishEdit()) return;
      PressedCaption() = caption;
      SetModalResult(result);
    };
    rowButtons_.push_back(std::move(b));
  }
}

void TfrmInspector::Arrange(int width, int height) {
  const bool rows = !tree_.Rows.empty();
  const int lineHeight = 16;
  const auto lines = [](const platform::TMemoControl& m) { return static_cast<int>(m.Lines().size()); };
  int upperH = upperShown_ ? lines(upper_) * lineHeight + 4 : 0, lowerH = lowerShown_ ? lines(lower_) * lineHeight + 4 : 0;
  int columnsWidth = 0;
  for (const TInspectorColumn& c : tree_.Columns) columnsWidth += c.Width + 2;
  const int shownRows = static_cast<int>(tree_.Displayed().size());
  int w = width > 0 ? width : std::max(form_.Width(), columnsWidth + 25);
  int h = height > 0 ? height
                     : rows ? TInspectorTree::kHeader + upperH + lowerH + 40 + (TInspectorTree::kLine + 2) * shownRows
                            : std::max(upperH + 40, 120);
  w = std::max(w, 215);
  if (rows) h = std::max(h, 235);
  form_.SetConstraints({215, rows ? 235 : 0, 0, 0});
  form_.SetBounds(form_.Left(), form_.Top(), w, h);
  if (!rows) upperH = h - 40;
  upper_.SetBounds(0, 0, w, upperH);
  if (upperShown_) upper_.Show(); else upper_.Hide();
  const int treeH = h - 40 - upperH - lowerH;
  tree_.SetBounds(0, upperH, w, rows ? treeH : 0);
  tree_.SetVisible(rows);
  lower_.SetBounds(0, upperH + (rows ? treeH : 0), w, lowerH);
  if (lowerShown_) lower_.Show(); else lower_.Hide();
  std::vector<std::string> captions;
  for (const auto& b : rowButtons_) captions.push_back(b->Caption());
  const TButtonRowMetrics m = ButtonRowMetrics(captions, platform::TFont{});
  int left = w - 7 - static_cast<int>(captions.size()) * m.Width - static_cast<int>(captions.size()) * m.Spacing + m.Spacing;
  for (const auto& b : rowButtons_) {
    b->SetBounds(left, h - 40 + 7, m.Width, 25);
    left += m.Width + m.Spacing;
  }
}

bool TfrmInspector::EditCell(int row, int column) {
  if (Editing()) FinishEdit();
  TInspectorRow& r = tree_.Rows[static_cast<size_t>(row)];
  if (!r.Enabled || column < 0 || column >= static_cast<int>(tree_.Columns.size()) ||
      tree_.Columns[static_cast<size_t>(column)].ReadOnly || column >= static_cast<int>(r.Cells.size()))
    return false;
  TInspectorCell& cell = r.Cells[static_cast<size_t>(column)];
  if (cell.ReadOnly) return false;
  platform::TRect rect = tree_.CellRect(row, column);
  rect.top += tree_.Top();
  rect.bottom += tree_.Top();
  editRow_ = row;
  editColumn_ = column;
  if (cell.DropDown) {
    list_.SetStyle(platform::csDropDownList);
    list_.SetItems(cell.List);
    const auto at = std::find(cell.List.begin(), cell.List.end(), cell.Text);
    list_.SetItemIndex(at == cell.List.end() ? 0 : static_cast<int>(at - cell.List.begin()));
    list_.SetBounds(rect.left, rect.top, rect.Width(), rect.Height() + 4);
    list_.SetVisible(true);
    return true;
  }
  editor_.SetText(cell.Text);
  editor_.SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
  editor_.Show();
  editor_.SetFocus();
  editor_.CaretToEnd();
  if (cell.EditButton == 1 || cell.EditButton == 2) {
    const int side = rect.Height() - 2;
    dots_.SetBounds(rect.right - side - 1, rect.top + 1, side, side);
    dots_.SetVisible(true);
  }
  return true;
}

void TfrmInspector::DropEdit() {
  editor_.Hide();
  list_.SetVisible(false);
  dots_.SetVisible(false);
  editRow_ = editColumn_ = -1;
  tree_.Invalidate();
}

bool TfrmInspector::FinishEdit() {
  if (!Editing()) return true;
  TInspectorCell& cell = tree_.Rows[static_cast<size_t>(editRow_)].Cells[static_cast<size_t>(editColumn_)];
  if (cell.DropDown) {
    if (list_.ItemIndex() >= 0) cell.Text = list_.Text();
    DropEdit();
    return true;
  }
  dots_.SetVisible(false);
  const TCellCheck check = CheckCellText(cell.DataType, cell.Text, editor_.Text());
  if (!check.Accepted) {
    platform::MessageBox(check.Message, InspectorText("КАВРО-ТП"), platform::MB_OK | platform::MB_ICONWARNING);
    editor_.SetText(cell.Text);
    DropEdit();
    return false;
  }
  cell.Text = check.Text;
  DropEdit();
  return true;
}

void TfrmInspector::Browse() {
  if (!Editing()) return;
  TInspectorCell& cell = tree_.Rows[static_cast<size_t>(editRow_)].Cells[static_cast<size_t>(editColumn_)];
  form_.SetStayOnTop(false);
  std::optional<std::string> chosen;
  if (cell.EditButton == 1) {
    platform::TFileDialogRequest r;
    if (platform::FileExists(editor_.Text())) r.FileName = editor_.Text();
    chosen = platform::RunFileDialog(r);
  } else {
    chosen = platform::RunFolderDialog(InspectorText("Выберите директорию"), "");
  }
  form_.SetStayOnTop(true);
  if (chosen && !chosen->empty()) {
    cell.Text = *chosen;
    editor_.SetText(*chosen);
  }
}

bool TfrmInspector::PressOwn(const std::string& caption) {
  for (const auto& b : rowButtons_)
    if (b->Caption() == caption) {
      b->DispatchClick();
      return true;
    }
  if (caption == "...") {
    Browse();
    return true;
  }
  for (size_t i = 0; i < menu_.Items.size(); ++i)
    if (menu_.Items[i].Caption == caption) {
      menu_.Choose(i);
      return true;
    }
  // A row by its text: selected; an open drop-down list by its entry.
  if (Editing() && list_.Visible()) {
    const auto& items = list_.Items();
    const auto at = std::find(items.begin(), items.end(), caption);
    if (at != items.end()) {
      list_.SetItemIndex(static_cast<int>(at - items.begin()));
      return true;
    }
  }
  for (int r : tree_.Displayed())
    if (!tree_.Rows[static_cast<size_t>(r)].Cells.empty() && tree_.Rows[static_cast<size_t>(r)].Cells[0].Text == caption) {
      tree_.Selected = r;
      tree_.Invalidate();
      return true;
    }
  return false;
}

bool TfrmInspector::Answer(const std::string& text) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end || n < 1 || n > static_cast<long>(rowButtons_.size())) return false;
  rowButtons_[static_cast<size_t>(n - 1)]->DispatchClick();
  return true;
}

void TfrmInspector::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  if (Editing()) {
    if (vk == platform::VK_RETURN) {
      FinishEdit();
    } else if (vk == platform::VK_ESCAPE) {
      DropEdit();
    } else if (list_.Visible()) {
      if (vk == platform::VK_DOWN) list_.SetItemIndex(std::min(static_cast<int>(list_.Items().size()) - 1, list_.ItemIndex() + 1));
      if (vk == platform::VK_UP) list_.SetItemIndex(std::max(0, list_.ItemIndex() - 1));
    } else {
      editor_.SendKey(vk, shift, ansi);
    }
    return;
  }
  const std::vector<int> shown = tree_.Displayed();
  const auto at = std::find(shown.begin(), shown.end(), tree_.Selected);
  if (vk == platform::VK_DOWN && !shown.empty())
    tree_.Selected = at == shown.end() ? shown.front() : *std::min(at + 1, shown.end() - 1);
  else if (vk == platform::VK_UP && at != shown.end() && at != shown.begin())
    tree_.Selected = *(at - 1);
  else if (vk == platform::VK_SPACE && tree_.Selected >= 0 && tree_.CheckUsable(tree_.Selected)) {
    TInspectorRow& r = tree_.Rows[static_cast<size_t>(tree_.Selected)];
    tree_.SetCheck(tree_.Selected, r.Kind == ckRadio || r.State != csChecked ? csChecked : csUnchecked);
  } else if (vk == 0x71 && tree_.Selected >= 0) {  // F2: the row's first cell that can be edited
    for (int c = 0; c < static_cast<int>(tree_.Columns.size()); ++c)
      if (EditCell(tree_.Selected, c)) break;
  } else if (vk == platform::VK_ESCAPE) {
    form_.CloseBox();
  }
  tree_.Invalidate();
}

}  // namespace kv::planning
