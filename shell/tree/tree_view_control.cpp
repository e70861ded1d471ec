/*
 * Keeps, scrolls and draws a tree with columns, and turns keys and clicks into changes of focus
 * and expansion. Input methods work on the flat list from Items.VisibleItems(), in which topRow_
 * is the index of the first row drawn; ItemAtPixel and Paint share the same row and header
 * heights, so a click lands on the row that was painted. Changes end in Repainted, which does
 * nothing while updating_ is above zero. Bulk changes therefore belong between BeginUpdate and
 * EndUpdate.
 */
#include "shell/tree/tree_view_control.h"

#include <algorithm>

#include "platform/virtual_keys.h"

namespace kv {

using platform::TTreeNode;

namespace {

// Mixes each 8-bit channel on its own, as one sum over the packed value would carry between
// channels. A channel going from 0 to 255 gives 255 * 50 / 100 = 127 at step 50 of 100. The max
// keeps zero steps from dividing by zero.
platform::TColor Blend(platform::TColor a, platform::TColor b, int step, int steps) {
  auto part = [&](int shift) {
    const int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    return static_cast<platform::TColor>((x + (y - x) * step / std::max(steps, 1)) & 0xFF) << shift;
  };
  return part(0) | part(8) | part(16);
}

constexpr platform::TColor kSelection = 0xD77800;  // BGR
constexpr platform::TColor kWindow = 0xFFFFFF;
constexpr platform::TColor kHeaderFace = 0xE0E0E0;
constexpr std::uint16_t kVkAdd = 0x6B, kVkSubtract = 0x6D;  // the number pad's + and -

}  // namespace

// Focus is compared before and after the inherited change, so the handlers run only when it really
// moved. The row is scrolled into view first, so they see the final topRow_.
void TTreeViewControl::TItems::DoFocusedChange(TTreeNode* item) {
  TTreeNode* before = Focused();
  platform::TTreeControl::DoFocusedChange(item);
  if (Focused() != before) {
    owner_.ScrollIntoView(Focused());
    if (owner_.OnItemFocused) owner_.OnItemFocused();
    if (owner_.OnItemSelectedChange) owner_.OnItemSelectedChange();
  }
}

TTreeViewControl::TTreeViewControl() {
  SetColor(kWindow);
  SetOpaque(true);
  Items.AlwaysKeepSelection = true;
  Items.ItemHeight = 18;
}

void TTreeViewControl::Repainted() {
  if (updating_ == 0 && Width() > 0 && Height() > 0) Repaint();
}

// Calls nest: only the one that brings the count back to zero repaints. A surplus call leaves the
// count at zero instead of making it negative, which would block later painting.
void TTreeViewControl::EndUpdate() {
  if (updating_ > 0) --updating_;
  Repainted();
}

// Focus and selection are dropped while the nodes still exist; after Clear they would refer to
// destroyed items.
void TTreeViewControl::ClearItems() {
  Items.SetFocused(nullptr);
  Items.DoClearSelection();
  Items.Items.Clear();
  topRow_ = 0;
  Repainted();
}

TTreeNode* TTreeViewControl::AddItem(TTreeNode* parent, const std::string& text) {
  TTreeNode* item = parent ? parent->AddChild(text) : Items.Items.AddItem(text);
  Repainted();
  return item;
}

// Walks the whole tree with its own stack, so depth does not use up the call stack. Leaves are
// never marked as expanded.
void TTreeViewControl::FullExpand(bool expand) {
  std::vector<TTreeNode*> stack;
  for (auto& n : Items.Items.Items) stack.push_back(n.get());
  while (!stack.empty()) {
    TTreeNode* t = stack.back();
    stack.pop_back();
    t->Expanded = expand && !t->Children.empty();
    for (auto& c : t->Children) stack.push_back(c.get());
  }
  // Collapsing everything hides all but the top-level rows, so focus moves up to the top-level
  // ancestor of the focused item, which stays visible.
  if (!expand && Focused() && Focused()->Parent) {
    TTreeNode* top = Focused();
    while (top->Parent) top = top->Parent;
    Items.SetFocused(top);
  }
  Repainted();
}

void TTreeViewControl::ExpandItem(TTreeNode* item, bool expand) {
  if (!item) return;
  if (expand) {
    // An ancestor has at least one child by definition, so it is simply opened; the item itself is
    // opened only if it has children.
    for (TTreeNode* t = item; t; t = t->Parent) t->Expanded = t == item ? !t->Children.empty() : true;
  } else {
    item->Expanded = false;
  }
  Repainted();
}

// The automatic height is the largest of text plus 2, image plus 2, and 16: text of 13 and images
// of 16 give 18. Only the first image is measured and stands for the whole list.
int TTreeViewControl::RowHeight() {
  if (!AutoLineHeight) return Items.ItemHeight;
  platform::TCanvas& c = Canvas();
  c.Font() = Font();
  const int image = Images.empty() ? 0 : Images.front().Height();
  return std::max({c.TextHeight("Wy") + 2, image + 2, 16});
}

// A single section without a caption, which is how the control starts, shows no header.
bool TTreeViewControl::ShowsHeader() const {
  if (Header.size() > 1) return true;
  return !Header.empty() && !Header.front().Caption.empty();
}

int TTreeViewControl::HeaderHeight() {
  if (!ShowsHeader()) return 0;
  platform::TCanvas& c = Canvas();
  c.Font() = Font();
  return c.TextHeight("Wy") + 6;
}

// Ancestors are opened before the rows are collected, otherwise an item in a closed branch would
// not be in the list. Scrolling is the least that shows the row: with topRow_ 0 and 10 visible
// rows, row 12 sets topRow_ to 3, making it the last full row.
void TTreeViewControl::ScrollIntoView(TTreeNode* item) {
  if (!item) return;
  for (TTreeNode* p = item->Parent; p; p = p->Parent) p->Expanded = true;
  const std::vector<TTreeNode*> rows = Items.VisibleItems();
  const int row = static_cast<int>(std::find(rows.begin(), rows.end(), item) - rows.begin());
  const int visible = std::max(1, (Height() - HeaderHeight()) / std::max(1, RowHeight()));
  if (row < topRow_) topRow_ = row;
  else if (row >= topRow_ + visible) topRow_ = row - visible + 1;
  Repainted();
}

// With a header of 20, rows of 18 and topRow_ 3, y = 60 gives 3 + 40 / 18 = 5. The header and the
// space below the last row give nullptr. The const_cast is there because measuring the heights
// goes through the non-const canvas.
TTreeNode* TTreeViewControl::ItemAtPixel(int /*x*/, int y) const {
  auto* self = const_cast<TTreeViewControl*>(this);
  const int top = self->HeaderHeight();
  if (y < top) return nullptr;
  const std::vector<TTreeNode*> rows = Items.VisibleItems();
  const size_t row = static_cast<size_t>(topRow_ + (y - top) / std::max(1, self->RowHeight()));
  return row < rows.size() ? rows[row] : nullptr;
}

void TTreeViewControl::KeyDown(std::uint16_t key, unsigned /*shift*/) {
  const std::vector<TTreeNode*> rows = Items.VisibleItems();
  if (rows.empty()) return;
  TTreeNode* f = Focused();
  const auto at = std::find(rows.begin(), rows.end(), f);
  // Row -1 means the focus is on no visible row; Down then goes to row 0, and focusRow clamps
  // whatever the other keys compute to the list.
  const int row = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
  // One row less than fits, so that a page step keeps one row of the previous page in view.
  const int page = std::max(1, (Height() - HeaderHeight()) / std::max(1, RowHeight()) - 1);
  auto focusRow = [&](int r) { Items.SetFocused(rows[static_cast<size_t>(std::clamp(r, 0, static_cast<int>(rows.size()) - 1))]); };
  switch (key) {
    case platform::VK_DOWN: focusRow(row + 1); break;
    case platform::VK_UP: focusRow(row < 0 ? 0 : row - 1); break;
    case platform::VK_HOME: focusRow(0); break;
    case platform::VK_END: focusRow(static_cast<int>(rows.size()) - 1); break;
    case platform::VK_NEXT: focusRow(row + page); break;
    case platform::VK_PRIOR: focusRow(row - page); break;
    // Right first opens a closed node and on the next press enters its first child; Left mirrors
    // this by closing an open node, then going to the parent.
    case platform::VK_RIGHT:
      if (f && !f->Children.empty()) {
        if (!f->Expanded) ExpandItem(f, true);
        else Items.SetFocused(f->Children.front().get());
      }
      break;
    case platform::VK_LEFT:
      if (f && f->Expanded) ExpandItem(f, false);
      else if (f && f->Parent) Items.SetFocused(f->Parent);
      break;
    case kVkAdd: ExpandItem(f, true); break;
    case kVkSubtract: ExpandItem(f, false); break;
    default: break;
  }
}

void TTreeViewControl::KeyUp(std::uint16_t key, unsigned shift) {
  if (OnKeyUp) OnKeyUp(key, shift);
}

void TTreeViewControl::Click(int x, int y) {
  if (TTreeNode* item = ItemAtPixel(x, y)) {
    const int level = Items.Level(item);
    // The expand zone is one indent wide, at the same place where Paint puts the box: with an
    // indent of 20, level 1 reacts from x = 22 to 41. A click there toggles the node without
    // asking for focus. OnClick runs even when no row was hit.
    const int box = 2 + level * Items.Indent;
    if (!item->Children.empty() && x >= box && x < box + Items.Indent) ExpandItem(item, !item->Expanded);
    else Items.SetFocused(item);
  }
  if (OnClick) OnClick();
}

void TTreeViewControl::DblClick(int x, int y) {
  TTreeNode* item = ItemAtPixel(x, y);
  if (item) {
    Items.SetFocused(item);
    if (DoubleClickExpands && !item->Children.empty()) ExpandItem(item, !item->Expanded);
  }
  if (OnDblClick) OnDblClick();
}

void TTreeViewControl::Exit() {
  if (OnExit) OnExit();
}

void TTreeViewControl::PaintBackground(platform::TCanvas& c) {
  const int w = Width(), h = Height();
  if (!GradientOn) {
    c.Brush().color = Color();
    c.Brush().style = platform::TBrushStyle::bsSolid;
    c.FillRect(platform::TRect{0, 0, w, h});
    return;
  }
  // Bands of two pixels: horizontal runs left to right, vertical top to bottom, the others
  // along the diagonal.
  const int steps = GradientStyle == 1 ? h : GradientStyle == 0 ? w : w + h;
  // A diagonal band runs from (s, 0) down to (s - h, h), so s has to go up to w + h to reach the
  // bottom right corner. Two neighbouring lines fill the two pixels of each step.
  for (int s = 0; s < steps; s += 2) {
    c.Brush().color = Blend(GradientStart, GradientEnd, s, steps);
    if (GradientStyle == 0) c.FillRect(platform::TRect{s, 0, s + 2, h});
    else if (GradientStyle == 1) c.FillRect(platform::TRect{0, s, w, s + 2});
    else {
      c.Pen().color = c.Brush().color;
      c.MoveTo(s, 0);
      c.LineTo(s - h, h);
      c.MoveTo(s + 1, 0);
      c.LineTo(s + 1 - h, h);
    }
  }
}

void TTreeViewControl::Paint() {
  platform::TCanvas& c = Canvas();
  c.Font() = Font();
  PaintBackground(c);
  const int w = Width();
  const int header = HeaderHeight();
  const int rowH = RowHeight();
  // Column widths: fixed ones as given; with automatic sizing the first takes what is left.
  std::vector<int> widths;
  int fixed = 0;
  for (size_t i = 0; i < Header.size(); ++i) {
    widths.push_back(Header[i].Visible ? Header[i].Width : 0);
    if (i > 0) fixed += widths.back();
  }
  // In a width of 400 with further columns of 120 and 80, the first gets 200; it never shrinks
  // below 40, even if the columns then run past the edge.
  if (AutoColumnSizing && !Header.empty() && !Header.front().FixedWidth) widths[0] = std::max(40, w - fixed);
  // The inherited item control gets the same widths that are drawn here.
  Items.Sections.resize(Header.size());
  for (size_t i = 0; i < Header.size(); ++i) Items.Sections[i].Width = widths[i];

  if (header > 0) {
    int x = 0;
    for (size_t i = 0; i < Header.size(); ++i) {
      if (!Header[i].Visible) continue;
      c.Brush().color = kHeaderFace;
      c.Brush().style = platform::TBrushStyle::bsSolid;
      c.FillRect(platform::TRect{x, 0, x + widths[i], header});
      c.Pen().color = 0x808080;
      c.MoveTo(x + widths[i] - 1, 0);
      c.LineTo(x + widths[i] - 1, header);
      c.MoveTo(x, header - 1);
      c.LineTo(x + widths[i], header - 1);
      c.Brush().style = platform::TBrushStyle::bsClear;
      c.Font().color = 0;
      c.TextRect(platform::TRect{x + 2, 1, x + widths[i] - 2, header - 1}, x + 4, 3, Header[i].Caption);
      x += widths[i];
    }
  }

  const std::vector<TTreeNode*> rows = Items.VisibleItems();
  const int indent = Items.Indent;
  for (size_t r = static_cast<size_t>(std::max(0, topRow_)); r < rows.size(); ++r) {
    const int y = header + static_cast<int>(r - static_cast<size_t>(topRow_)) * rowH;
    if (y >= Height()) break;
    TTreeNode* item = rows[r];
    const int level = Items.Level(item);
    const int mid = y + rowH / 2;
    const int box = 2 + level * indent;
    // Tree lines: to the parent's line, and on through the later siblings of every ancestor.
    c.Pen().color = LineColor;
    c.Pen().style = platform::TPenStyle::psSolid;
    // The vertical stub of a last child stops at the row's middle; otherwise it runs to the bottom
    // and meets the stub of the next row.
    if (level > 0) {
      c.MoveTo(box - indent / 2, mid);
      c.LineTo(box + (item->Children.empty() ? indent : 3), mid);
      const bool last = item->Parent->Children.back().get() == item;
      c.MoveTo(box - indent / 2, y);
      c.LineTo(box - indent / 2, last ? mid + 1 : y + rowH);
      int l = level - 1;
      // Here l is the level of ancestor a and falls with it, also when continue skips an ancestor
      // that is a last child. For a level 3 item and an indent of 20, its own line is at x = 52
      // and those of its ancestors at 32 and 12. Top-level nodes have no line, so the walk stops
      // at them.
      for (TTreeNode* a = item->Parent; a && a->Parent; a = a->Parent, --l) {
        if (a->Parent->Children.back().get() == a) continue;
        const int ax = 2 + l * indent - indent / 2;
        c.MoveTo(ax, y);
        c.LineTo(ax, y + rowH);
      }
    }
    if (!item->Children.empty()) {
      const platform::TRect r9{box + 3, mid - 4, box + 12, mid + 5};
      c.Brush().color = kWindow;
      c.Brush().style = platform::TBrushStyle::bsSolid;
      c.FillRect(r9);
      c.Brush().color = 0x808080;
      c.FrameRect(r9);
      c.Pen().color = 0;
      c.MoveTo(box + 5, mid);
      c.LineTo(box + 10, mid);
      // The horizontal stroke alone is a minus; a closed node gets this vertical one as well,
      // making a plus.
      if (!item->Expanded) {
        c.MoveTo(box + 7, mid - 2);
        c.LineTo(box + 7, mid + 3);
      }
    }
    int x = box + indent;
    // An index of -1 or one past the list draws no image and leaves no gap before the text.
    if (item->ImageIndex >= 0 && static_cast<size_t>(item->ImageIndex) < Images.size()) {
      const platform::TBitmap& image = Images[static_cast<size_t>(item->ImageIndex)];
      const platform::TRect src{0, 0, image.Width(), image.Height()};
      c.TransparentBlt(platform::TRect{x, mid - image.Height() / 2, x + image.Width(), mid - image.Height() / 2 + image.Height()},
                       image, src, image.TransparentColor());
      x += image.Width() + 2;
    }
    const bool focused = item == Focused();
    const int textW = c.TextWidth(item->Text) + 4;
    const int end0 = widths.empty() ? w : widths[0];
    if (focused) {
      c.Brush().color = kSelection;
      c.Brush().style = platform::TBrushStyle::bsSolid;
      c.FillRect(platform::TRect{x, y + 1, Items.FullRowSelect ? w : std::min(x + textW, end0), y + rowH - 1});
    }
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = focused ? kWindow : Font().color;
    c.TextRect(platform::TRect{x, y, end0, y + rowH}, x + 2, y + (rowH - c.TextHeight("Wy")) / 2, item->Text);
    int cx = end0;
    // Column 0 is the item's own text, so ColumnText counts from 1 here. Items with fewer texts
    // than sections show blanks.
    for (size_t i = 1; i < Header.size(); ++i) {
      if (!Header[i].Visible) continue;
      c.Font().color = focused && Items.FullRowSelect ? kWindow : Font().color;
      const std::string text = i < item->ColumnText.size() ? item->ColumnText[i] : std::string();
      c.TextRect(platform::TRect{cx + 2, y, cx + widths[i] - 2, y + rowH}, cx + 4, y + (rowH - c.TextHeight("Wy")) / 2, text);
      cx += widths[i];
    }
  }
  if (VerticalLines && Header.size() > 1) {
    c.Pen().color = 0xC0C0C0;
    int x = 0;
    // No line follows the last section. A hidden one has width 0, so its line falls on the
    // previous one.
    for (size_t i = 0; i + 1 < Header.size(); ++i) {
      x += widths[i];
      c.MoveTo(x - 1, header);
      c.LineTo(x - 1, Height());
    }
  }
}

}  // namespace kv
