// The property inspector: built from a program's structures, shown modally, written back.
#include <cmath>

#include "planning/common/bindings.h"
#include "planning/common/button_row.h"
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/common/inspector.h"
#include "platform/paths.h"

using namespace kv;
using namespace kv::planning;

namespace {

// The default stands only for a failed read: a stored 0 comes back as 0, so callers that treat
// zero as unset test for that themselves.
int32_t Int(int32_t s, int32_t row, const char* field, int32_t def, int32_t element = 1) {
  int32_t v = 0;
  return CallGetStructFldInt(s, row, field, v, element) ? v : def;
}

// Keeps "no value" apart from zero, so a colour of 0 still counts as set. An integer read is tried
// first, then a real one rounded to the nearest, halves away from zero: 2.5 gives 3.
std::optional<int32_t> MaybeInt(int32_t s, int32_t row, const char* field, int32_t element = 1) {
  int32_t v = 0;
  if (CallGetStructFldInt(s, row, field, v, element)) return v;
  double d = 0;
  if (CallGetStructFldReal(s, row, field, d, element)) return static_cast<int32_t>(std::lround(d));
  return std::nullopt;
}

std::string Text(int32_t s, int32_t row, const char* field, int32_t element = 1) {
  std::string t;
  CallGetStructFldStr(s, row, field, t, 255, element);
  return t;
}

// Row 1 of the main structure holds the numbers of the image, column and item structures and how
// many rows each has. Images come before items because an item's image number is checked against
// those loaded, and the selection comes last because it needs the finished tree.
void Build(TfrmInspector& w, int32_t main) {
  TInspectorTree& tree = w.Tree();
  const int32_t images = Int(main, 1, "stImage", 0), topImage = Int(main, 1, "TopImage", 0);
  for (int32_t i = 1; i <= topImage; ++i) {
    const std::string file = Text(images, i, "Image");
    platform::TBitmap b;
    if (!file.empty() && platform::FileExists(file) && b.LoadFromFile(platform::NativePath(file))) tree.Images.push_back(b);
  }
  const int32_t columns = Int(main, 1, "stColumns", 0), topColumns = Int(main, 1, "TopColumns", 0);
  for (int32_t c = 1; c <= topColumns; ++c) {
    TInspectorColumn col;
    col.Caption = Text(columns, c, "Caption");
    col.ReadOnly = Int(columns, c, "ReadOnly", 0) == 1;
    const int32_t width = Int(columns, c, "Width", 0);
    // A width that is missing or not positive becomes 100 and a small one is raised to 20: 0 gives
    // 100, 5 gives 20, 150 stays.
    col.Width = std::max(20, width > 0 ? width : 100);
    tree.Columns.push_back(col);
  }
  const int32_t items = Int(main, 1, "stItems", 0), topItems = Int(main, 1, "TopItems", 0);
  for (int32_t i = 1; i <= topItems; ++i) {
    TInspectorRow row;
    const int32_t p = Int(items, i, "Parent", 0);
    const int index = static_cast<int>(tree.Rows.size());
    // Parents count from 1 and must come before their children, so the parent's row already exists
    // and no cycle can form. Item 3 with Parent 1 gets row.Parent 0, and index 2 joins the
    // children of Rows[0].
    if (p > 0 && p < i) {
      row.Parent = p - 1;
      tree.Rows[static_cast<size_t>(p - 1)].Children.push_back(index);
      // Read from the parent's own row p, not from item i, and only once a child is attached; a
      // missing field leaves the parent open.
      tree.Rows[static_cast<size_t>(p - 1)].Expanded = Int(items, p, "Expand", 1) != 0;
    }
    row.Enabled = Int(items, i, "Enabled", 1) != 0;
    const int32_t image = Int(items, i, "ImageIndex", 0);
    // Image numbers count from 1 over the loaded images; 0 means none, and a number past the end
    // becomes 0.
    row.Image = image > 0 && image <= static_cast<int32_t>(tree.Images.size()) ? image : 0;
    row.ShowCheckBox = Int(items, i, "ShowCheckBox", 0) != 0;
    // The clamp keeps the cast within 0 to 2 whatever number the program stored.
    row.Kind = static_cast<TCheckKind>(std::clamp(Int(items, i, "CheckBoxType", 0), 0, 2));
    row.State = Int(items, i, "Checked", 0) != 0 ? csChecked : csUnchecked;
    for (int32_t c = 1; c <= topColumns; ++c) {
      TInspectorCell cell;
      cell.ReadOnly = Int(items, i, "ReadOnly", 0, c) != 0;
      cell.DataType = Text(items, i, "DataType", c);
      if (cell.DataType.empty()) cell.DataType = "STRING";
      cell.Text = Text(items, i, "Caption", c);
      const int32_t list = Int(items, i, "stList", 0, c), topList = Int(items, i, "TopList", 0, c);
      // A drop-down needs both a list structure and a positive count. Entries that cannot be read
      // are left out, so the list may be shorter than topList.
      if (list > 0 && topList > 0) {
        cell.DropDown = true;
        for (int32_t k = 1; k <= topList; ++k) {
          std::string entry;
          if (CallGetStructFldStr(list, k, "ListItem", entry)) cell.List.push_back(entry);
        }
      }
      cell.EditButton = Int(items, i, "EditButton", 0, c);
      // Only the low 24 bits are kept as the colour; when neither read succeeds the cell keeps its
      // initial colour.
      if (const auto back = MaybeInt(items, i, "BkColor", c)) cell.Back = static_cast<platform::TColor>(*back) & 0xFFFFFF;
      if (const auto fore = MaybeInt(items, i, "Color", c)) cell.Fore = static_cast<platform::TColor>(*fore) & 0xFFFFFF;
      // Only the low byte decides each style flag: 1 turns it on, 256 does not.
      if (Int(items, i, "Bold", 0, c) & 0xFF) cell.Style |= platform::fsBold;
      if (Int(items, i, "Italic", 0, c) & 0xFF) cell.Style |= platform::fsItalic;
      if (Int(items, i, "UnderLined", 0, c) & 0xFF) cell.Style |= platform::fsUnderline;
      if (Int(items, i, "StrikeOut", 0, c) & 0xFF) cell.Style |= platform::fsStrikeOut;
      row.Cells.push_back(cell);
    }
    tree.Rows.push_back(row);
  }
  const std::vector<int> shown = tree.Displayed();
  const int32_t selected = Int(main, 1, "Selected", 0);
  // Selected is a position among the displayed rows, counted from 1, while tree.Selected is an
  // index into all rows.
  if (selected > 0 && selected <= static_cast<int32_t>(shown.size())) tree.Selected = shown[static_cast<size_t>(selected - 1)];
  w.SetButtons(Text(main, 1, "Buttons"));
  const std::string caption = Text(main, 1, "Caption");
  if (!caption.empty()) w.Form().SetCaption(caption);
}

// Row i of the tree goes to row i + 1 of the item structure, the numbering Build read, so the
// tree's rows must keep their order while the window is open.
void WriteBack(TfrmInspector& w, int32_t main) {
  TInspectorTree& tree = w.Tree();
  const int32_t items = Int(main, 1, "stItems", 0);
  for (size_t i = 0; i < tree.Rows.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i + 1);
    const TInspectorRow& r = tree.Rows[i];
    // Any state other than csUnchecked is written as 1.
    CallPutStructFldInt(items, row, "Checked", r.State != csUnchecked ? 1 : 0, 1);
    CallPutStructFldInt(items, row, "Expand", r.Expanded ? 1 : 0, 1);
    for (size_t c = 0; c < r.Cells.size(); ++c)
      PutStructFldLStr(items, row, "Caption", r.Cells[c].Text, static_cast<int32_t>(c + 1));
  }
  const std::vector<int> shown = tree.Displayed();
  const auto at = std::find(shown.begin(), shown.end(), tree.Selected);
  // The reverse of Build's mapping: with displayed rows 0, 3, 4 and row 3 selected, 2 is written.
  // A selection that is not displayed gives -1.
  CallPutStructFldInt(main, 1, "Selected", at == shown.end() ? -1 : static_cast<int32_t>(at - shown.begin() + 1));
  CallPutStructFldInt(main, 1, "Width", w.Form().Width());
  CallPutStructFldInt(main, 1, "Height", w.Form().Height());
}

}  // namespace

// Build runs before Arrange so that the window is laid out with its contents. The values are
// written back whatever the modal result, a cancel included. An exception ends here with an empty
// result and does not reach the calling program.
KV_EXPORT void ShowModalInspector(char** result, int32_t main, const char* upper, const char* lower) {
  try {
    TfrmInspector w;
    OwnByHostWindow(w.Form());
    w.SetTexts(InText(upper), InText(lower));
    if (main > 0) Build(w, main);
    w.Arrange(main > 0 ? Int(main, 1, "Width", 0) : 0, main > 0 ? Int(main, 1, "Height", 0) : 0);
    // Cleared before the window is shown, so that a caption left by an earlier call cannot be
    // returned as this one's answer.
    PressedCaption().clear();
    SetFormPosition(w.Form());
    const int modal = w.ShowModal();
    if (main > 0) WriteBack(w, main);
    SetOutText(result, modal > 0 ? PressedCaption() : std::string());
  } catch (...) {
    SetOutText(result, "");
  }
}
