/*
 * Runs a modal picker of normal linear sizes, read from a database table into records of one Ra5
 * value with its Ra10, Ra20, Ra40 and additional values. The Ra5 grid lists the main values, and
 * picking one makes ShowRow fill the four side grids from the matching record. Mouse picks and key
 * moves both end in FocusGrid and Choose, which leave the highlight in one grid and the chosen
 * text in Label2. Grid -1 stands for Ra5 and 0 to 3 for the side grids, left to right. The table
 * has to be loaded, by LoadTable or through Preset, before Execute will show the form.
 */
#include "cad/views/tfnorm_lsize_form.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "cad/views/tffind_form.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "platform/virtual_keys.h"

namespace kv::cad {

namespace {

constexpr int kLeft = 8, kRa5Top = 24, kSideTop = 150, kSideHeight = 142, kSideWidth = 66;
// Four side columns of 66 with gaps of 4 give 8 + 4 * 70 + 12 = 300 wide; the height is 150 + 142
// + 40 = 332, the last 40 holding the buttons.
constexpr int kNormFormWidth = kLeft + 4 * (kSideWidth + 4) + 12, kNormFormHeight = kSideTop + kSideHeight + 40;

// A cell's text as a number; an empty or bad one is 0.
double CellNumber(const std::string& text) {
  // std::stod throws when the text does not start with a number or the value is out of range, so
  // the catch keeps an empty cell from breaking a click handler. Text after the number is ignored:
  // "2.5x" gives 2.5.
  try {
    size_t used = 0;
    const double v = std::stod(text, &used);
    return used ? v : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

TNormSizeGrid::TNormSizeGrid(int columns, int rows, int cellWidth, int cellHeight)
    : ColCount(columns), RowCount(rows), CellWidth(cellWidth), CellHeight(cellHeight) {
  Cells.resize(static_cast<size_t>(columns * rows));
  SetOpaque(true);
}

void TNormSizeGrid::Clear() {
  for (std::string& c : Cells) c.clear();
}

// Gives the cell under a point, or false outside the cells. Negative coordinates are refused first
// because integer division rounds towards zero: x = -5 with a width of 37 would land in column 0.
// In the 37 by 17 grid the point (40, 20) is column 1, row 1. On false, col and row may already
// hold values out of range.
bool TNormSizeGrid::CellAt(int x, int y, int& col, int& row) const {
  if (x < 0 || y < 0) return false;
  col = x / CellWidth;
  row = y / CellHeight;
  return col < ColCount && row < RowCount;
}

void TNormSizeGrid::Paint() {
  platform::TCanvas& c = Canvas();
  const platform::TColor window = platform::ColorToRGB(platform::clWindow),
                         text = platform::ColorToRGB(platform::clWindowText),
                         highlight = platform::ColorToRGB(platform::clHighlight),
                         highlightText = platform::ColorToRGB(platform::clHighlightText),
                         lines = platform::RGB(192, 192, 192);
  c.Brush() = {window, platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  for (int col = 0; col < ColCount; ++col)
    for (int row = 0; row < RowCount; ++row) {
      // The rectangle stops one pixel short on the right and at the bottom, which leaves room for
      // the grid lines drawn below.
      const platform::TRect r{col * CellWidth, row * CellHeight, (col + 1) * CellWidth - 1, (row + 1) * CellHeight - 1};
      // Col and Row survive the loss of focus, but the cell is highlighted only while the grid has
      // the focus.
      const bool selected = Focused && col == Col && row == Row;
      c.Brush() = {selected ? highlight : window, platform::TBrushStyle::bsSolid};
      c.FillRect(r);
      c.Font().color = selected ? highlightText : text;
      c.Brush().style = platform::TBrushStyle::bsClear;
      c.TextOut(r.left + 2, r.top + CellHeight / 2 - 6, Cell(col, row));
      if (selected)  // the focus frame: every other pixel, in the text's colour
        for (int x = r.left; x < r.right; ++x)
          for (int y = r.top; y < r.bottom; ++y)
            if ((x == r.left || y == r.top || x == r.right - 1 || y == r.bottom - 1) && ((x + y) & 1) == 0)
              c.SetPixel(x, y, highlightText);
      c.Pen().color = lines;
      c.MoveTo(r.left, r.bottom);
      c.LineTo(r.right + 1, r.bottom);
      c.MoveTo(r.right, r.top);
      c.LineTo(r.right, r.bottom + 1);
    }
  // The outer frame comes last, with a clear brush, so that Rectangle does not fill over the cells
  // just drawn.
  c.Pen().color = platform::RGB(128, 128, 128);
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.Rectangle(0, 0, ClientWidth(), ClientHeight());
}

void TNormSizeGrid::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  int col = 0, row = 0;
  if (button != platform::mbLeft || !CellAt(x, y, col, row)) return;
  // A second press on the same cell soon after the first is a double click.
  const auto now = std::chrono::steady_clock::now();
  // The first press has already run OnSelect for this cell, so the double click accepts a value
  // that is already chosen. The steady clock keeps a change of the system time from faking or
  // hiding one.
  const bool dbl = col == lastCol_ && row == lastRow_ && now - lastDown_ < std::chrono::milliseconds(500);
  lastCol_ = col, lastRow_ = row, lastDown_ = now;
  if (dbl && OnDblClick) {
    // Forgetting the cell makes a quick third press count as a first press again, not as another
    // double click.
    lastCol_ = -1;
    OnDblClick();
    return;
  }
  Col = col;
  Row = row;
  if (OnSelect) OnSelect(col, row);
  Invalidate();
}

TnormLSizeSetForm::TnormLSizeSetForm()
    : Ra5StringGrid(7, 5, 37, 17),
      Ra10StringGrid(1, 2, kSideWidth, 71),
      Ra20StringGrid(1, 4, kSideWidth, 35),
      Ra40StringGrid(1, 8, kSideWidth, 17),
      RaExtStringGrid(1, 8, kSideWidth, 17),
      back_(std::make_unique<TSearchBackPanel>()) {
  Form.SetCaption(platform::FromUtf8("Нормальные линейные размеры  ГОСТ 6636-69"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, kNormFormWidth, kNormFormHeight);
  Form.Events.KeyDown = [this](uint16_t& key, unsigned) {
    // A key that GridKey has handled is zeroed; one it does not know goes on unchanged.
    if (GridKey(key)) key = 0;
  };
  back_->SetParentWindow(Form.ScrollBox());
  back_->SetBounds(0, 0, kNormFormWidth, kNormFormHeight);
  platform::TNativeWindow* back = back_->NativeWindow();
  back_->Labels = {{kLeft, 6, platform::FromUtf8("Ряд Ra5 (предпочтительный)")},
                   {kLeft, kRa5Top + 5 * 17 + 8, platform::FromUtf8("Ряды")},
                   {kLeft + 3 * (kSideWidth + 4), kRa5Top + 5 * 17 + 8, platform::FromUtf8("Доп. размеры")},
                   {kLeft, kSideTop - 16, "Ra10"},
                   {kLeft + kSideWidth + 4, kSideTop - 16, "Ra20"},
                   {kLeft + 2 * (kSideWidth + 4), kSideTop - 16, "Ra40"}};
  Ra5StringGrid.SetParentWindow(back);
  Ra5StringGrid.SetBounds(kLeft, kRa5Top, 7 * 37 + 1, 5 * 17 + 1);
  Ra5StringGrid.OnSelect = [this](int col, int row) {
    FocusGrid(-1);
    // The reference stays valid through ShowRow, which clears and refills only the side grids.
    const std::string& text = Ra5StringGrid.Cell(col, row);
    ShowRow(CellNumber(text));
    Choose(text);
  };
  Ra5StringGrid.OnDblClick = [this] { ModalResult = 1; };
  TNormSizeGrid* sides[] = {&Ra10StringGrid, &Ra20StringGrid, &Ra40StringGrid, &RaExtStringGrid};
  for (int i = 0; i < 4; ++i) {
    TNormSizeGrid& g = *sides[i];
    g.SetParentWindow(back);
    g.SetBounds(kLeft + i * (kSideWidth + 4), kSideTop, kSideWidth, kSideHeight);
    // The reference g is bound to the member grid, not to the local array, so it may be captured
    // by reference and outlive the loop; i is captured by value because it changes.
    g.OnSelect = [this, i, &g](int col, int row) {
      FocusGrid(i);
      Choose(g.Cell(col, row));
    };
    g.OnDblClick = [this] { ModalResult = 1; };
  }
  insertButton.SetParentWindow(back);
  insertButton.SetCaption(platform::FromUtf8("Вставить"));
  insertButton.SetBounds(kNormFormWidth - 2 * 84 - 4, kNormFormHeight - 32, 80, 24);
  insertButton.OnClick = [this] { ModalResult = 1; };
  closeButton.SetParentWindow(back);
  closeButton.SetCaption(platform::FromUtf8("Отменить"));
  closeButton.SetBounds(kNormFormWidth - 84 - 4, kNormFormHeight - 32, 80, 24);
  closeButton.OnClick = [this] { ModalResult = 2; };
}

TnormLSizeSetForm::~TnormLSizeSetForm() {
  // The controls leave the back panel before the panel leaves the form, so the parent links are
  // undone from the inside out before any member is destroyed.
  insertButton.SetParentWindow(nullptr);
  closeButton.SetParentWindow(nullptr);
  for (TNormSizeGrid* g : {&Ra5StringGrid, &Ra10StringGrid, &Ra20StringGrid, &Ra40StringGrid, &RaExtStringGrid})
    g->SetParentWindow(nullptr);
  back_->SetParentWindow(nullptr);
}

TNormSizeGrid* TnormLSizeSetForm::Side(int i) {
  TNormSizeGrid* sides[] = {&Ra10StringGrid, &Ra20StringGrid, &Ra40StringGrid, &RaExtStringGrid};
  return i >= 0 && i < 4 ? sides[i] : nullptr;
}

// Reads the whole table again and refills the Ra5 grid. On a failure Records and the grid are left
// empty and Loaded is false. Records beyond the 35 cells stay in Records without a cell.
bool TnormLSizeSetForm::LoadTable() {
  Loaded = false;
  Records.clear();
  Ra5StringGrid.Clear();
  try {
    platform::bde::TDatabase db("KcadNormalSizes");
    db.AliasName = "gost";
    db.Open();
    platform::bde::TQuery q;
    q.DatabaseName = "KcadNormalSizes";
    // The order by Ra5 matters: it sets the order of the grid cells and decides ties in Preset.
    q.SetSQL({"select * from \"Rows\" order by \"Ra5\""});
    q.Open();
    const auto& fields = NormSizeFields();
    for (; !q.Eof(); q.Next()) {
      TNormSizeRow r;
      std::vector<double> v;
      // The fields are taken by position, so the list must hold at least 23 names in this order:
      // one Ra5, two Ra10, four Ra20, eight Ra40, eight additional.
      for (const std::string& f : fields) v.push_back(q.FieldByName(f).AsFloat());
      r.Ra5 = v[0];
      std::copy(v.begin() + 1, v.begin() + 3, r.Ra10.begin());
      std::copy(v.begin() + 3, v.begin() + 7, r.Ra20.begin());
      std::copy(v.begin() + 7, v.begin() + 15, r.Ra40.begin());
      std::copy(v.begin() + 15, v.begin() + 23, r.RaDop.begin());
      Records.push_back(r);
    }
    q.Close();
    db.Close();
  } catch (const std::exception&) {
    Records.clear();
    return false;
  }
  // Five values a column; what does not fit the grid stays out of it.
  for (size_t i = 0; i < Records.size() && i < 35; ++i)
    Ra5StringGrid.SetCell(static_cast<int>(i / 5), static_cast<int>(i % 5), NormSizeText(Records[i].Ra5));
  Loaded = true;
  Ra5StringGrid.Invalidate();
  return true;
}

// Selects the Ra5 value nearest to the given one, loading the table first if need be; when that
// fails nothing changes. The strict comparison keeps the earlier record on a tie: with 10 and 16
// in the table, 13 selects 10.
void TnormLSizeSetForm::Preset(double value) {
  if (!Loaded && !LoadTable()) return;
  double best = 0.01, distance = 100000;
  for (const TNormSizeRow& r : Records)
    if (std::fabs(r.Ra5 - value) < distance) {
      distance = std::fabs(r.Ra5 - value);
      best = r.Ra5;
    }
  for (int col = 0; col < Ra5StringGrid.ColCount; ++col)
    for (int row = 0; row < Ra5StringGrid.RowCount; ++row) {
      const std::string& text = Ra5StringGrid.Cell(col, row);
      // Cells are filled from the top of a column, so the first empty one ends it.
      if (text.empty()) break;
      // The cell holds formatted text, so it is matched to the record's value with a tolerance and
      // not exactly.
      if (std::fabs(CellNumber(text) - best) < 0.001) {
        Ra5StringGrid.Col = col;
        Ra5StringGrid.Row = row;
        FocusGrid(-1);
        ShowRow(best);
        Choose(text);
        return;
      }
    }
}

// Fills the side grids from the first record with this Ra5 value. They are cleared beforehand, so
// a value with no record leaves them empty; a table value below 0.001 is shown as a blank cell.
void TnormLSizeSetForm::ShowRow(double ra5) {
  for (int i = 0; i < 4; ++i) Side(i)->Clear();
  for (const TNormSizeRow& r : Records) {
    if (std::fabs(r.Ra5 - ra5) >= 1e-9) continue;
    const auto fill = [](TNormSizeGrid& g, const double* values, int n) {
      for (int k = 0; k < n; ++k)
        g.SetCell(0, k, values[k] < 0.001 ? std::string() : NormSizeText(values[k]));
    };
    fill(Ra10StringGrid, r.Ra10.data(), 2);
    fill(Ra20StringGrid, r.Ra20.data(), 4);
    fill(Ra40StringGrid, r.Ra40.data(), 8);
    fill(RaExtStringGrid, r.RaDop.data(), 8);
    break;
  }
  for (int i = 0; i < 4; ++i) Side(i)->Invalidate();
}

void TnormLSizeSetForm::Choose(const std::string& text) { Label2 = text; }

// Moves the highlight to one grid. The flags of all five are set and all are redrawn, since the
// grid losing the highlight must be repainted too.
void TnormLSizeSetForm::FocusGrid(int grid) {
  focused_ = grid;
  Ra5StringGrid.Focused = grid == -1;
  for (int i = 0; i < 4; ++i) Side(i)->Focused = grid == i;
  Ra5StringGrid.Invalidate();
  for (int i = 0; i < 4; ++i) Side(i)->Invalidate();
}

// Moves between the side grids, keeping to about the same height, as their 2, 4, 8 and 8 rows
// share one column height. Row 1 of Ra10 leads right to row 2 of Ra20, then row 4 of Ra40 and row
// 4 of the additional sizes.
void TnormLSizeSetForm::SideKey(int grid, uint16_t key) {
  TNormSizeGrid* from = Side(grid);
  if (!from) return;
  int to = grid, row = from->Row;
  // Towards a finer grid the row doubles (Ra40 to the additional sizes keeps it), towards a
  // coarser one it halves.
  const auto finer = [](int g, int r) { return g < 2 ? r * 2 : r; };
  const auto coarser = [](int g, int r) { return g <= 2 ? r / 2 : r; };
  if (key == platform::VK_RIGHT) {
    if (grid == 3) return;
    to = grid + 1;
    row = finer(grid, row);
  } else if (key == platform::VK_LEFT) {
    if (grid == 0) return;
    to = grid - 1;
    row = coarser(grid, row);
  } else if (key == platform::VK_HOME) {
    if (grid == 0) return;
    to = 0;
    // Home lands where repeated Left presses would: from row 5 of the additional sizes they pass
    // rows 5 and 2 to row 1, and 5 / 4 is also 1.
    row = grid == 1 ? row / 2 : row / 4;
  } else if (key == platform::VK_END) {
    if (grid == 3) return;
    to = 3;
    row = grid == 0 ? row * 4 : grid == 1 ? row * 2 : row;
  } else {
    return;
  }
  TNormSizeGrid* g = Side(to);
  g->Row = std::min(row, g->RowCount - 1);
  g->Col = 0;
  FocusGrid(to);
  Choose(g->Cell(0, g->Row));
}

// Returns true when the key was used up, including moves that lead nowhere. Enter and Esc work
// from any grid; the arrows depend on which grid has the focus.
bool TnormLSizeSetForm::GridKey(uint16_t key) {
  using namespace platform;
  if (key == VK_RETURN) return ModalResult = 1, true;
  if (key == VK_ESCAPE) return ModalResult = 2, true;
  if (focused_ >= 0) {
    if (key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END) {
      SideKey(focused_, key);
      return true;
    }
    TNormSizeGrid& g = *Side(focused_);
    if (key != VK_UP && key != VK_DOWN) return false;
    // Up and Down stop at the first and last row instead of wrapping round.
    g.Row = std::clamp(g.Row + (key == VK_DOWN ? 1 : -1), 0, g.RowCount - 1);
    g.Invalidate();
    Choose(g.Cell(0, g.Row));
    return true;
  }
  // The Ra5 grid: the cell beside the current one, its interval shown.
  TNormSizeGrid& g = Ra5StringGrid;
  int col = g.Col, row = g.Row;
  if (key == VK_UP) --row;
  else if (key == VK_DOWN) ++row;
  else if (key == VK_LEFT) --col;
  else if (key == VK_RIGHT) ++col;
  else return false;
  // A step off the grid or onto an empty cell is swallowed, leaving the selection and the side
  // grids as they were.
  if (col < 0 || col >= g.ColCount || row < 0 || row >= g.RowCount || g.Cell(col, row).empty()) return true;
  g.Col = col, g.Row = row;
  g.Invalidate();
  ShowRow(CellNumber(g.Cell(col, row)));
  Choose(g.Cell(col, row));
  return true;
}

// Returns true only when the form ended with result 1, from Enter, a double click or the insert
// button. Label2 keeps its last text after a cancel too, so the return value has to be checked
// before using it.
bool TnormLSizeSetForm::Execute() {
  if (!Loaded) {
    platform::MessageBox(platform::FromUtf8("Ошибка загрузки базы нормальных линейных размеров!"), "",
                         platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  if (focused_ < 0) FocusGrid(-1);
  // The result of an earlier run is still stored here and must be cleared before the modal loop
  // starts.
  ModalResult = 0;
  Form.SetScreenCentred(true);
  platform::OwnByMainForm(Form);
  platform::ShowModalForm(Form, ModalResult);
  Form.Hide();
  return ModalResult == 1;
}

}  // namespace kv::cad
