/*
 * Keeps a tree of owned items, lays it out as rows and columns, paints it and turns mouse and key
 * input into focus, selection, expansion, sorting and scrolling. Items hang under a hidden root
 * and own their children, while the tree holds plain pointers to the focused, selected, last
 * clicked and dragged items; an item's destructor has the tree drop these. Row numbers are
 * positions in the list Displayed builds from the expanded items, and painting, hit testing and
 * scrolling all count from top_ in that list. Input handlers change the state first and then call
 * the owner's callbacks.
 */
#include "planning/browser/browser_tree.h"

#include <algorithm>
#include <chrono>

#include "platform/colors.h"

namespace kv::planning {

namespace {


// A steady clock is used so that a change of the system time cannot make or break a double click.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Children go first, while tree_ is still set, so each of them is forgotten before its parent. An
// item that was never added to a tree has nothing to report.
TTPTreeItem::~TTPTreeItem() {
  children_.clear();
  if (tree_) tree_->Forget(this);
}

// The hidden root is reported as no parent, so callers that climb upwards stop at the top-level
// items.
TTPTreeItem* TTPTreeItem::Parent() const {
  if (!parent_ || (tree_ && parent_ == &tree_->Root())) return nullptr;
  return parent_;
}

// Takes ownership of the child, which must not be null. A subtree may have been built before it
// was attached, so tree_ is passed down to all its descendants; without it they would not be
// forgotten on deletion.
TTPTreeItem* TTPTreeItem::Add(std::unique_ptr<TTPTreeItem> child, size_t at) {
  TTPTreeItem* raw = child.get();
  raw->parent_ = this;
  std::vector<TTPTreeItem*> walk{raw};
  while (!walk.empty()) {
    TTPTreeItem* i = walk.back();
    walk.pop_back();
    i->tree_ = tree_;
    for (auto& c : i->children_) walk.push_back(c.get());
  }
  // With three children, 1 inserts before the second, while 3 or more appends, as the default
  // does.
  if (at >= children_.size())
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
  if (tree_) tree_->Invalidate();
  return raw;
}

void TTPTreeItem::DeleteChildren() {
  // One at a time from the end: an item's destructor may look at its siblings.
  while (!children_.empty()) {
    // The item leaves the list before it is destroyed, so code run by its destructor does not find
    // it among the children.
    std::unique_ptr<TTPTreeItem> last = std::move(children_.back());
    children_.pop_back();
    last.reset();
  }
  if (tree_) tree_->Invalidate();
}

void TTPTreeItem::Delete() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  for (auto it = siblings.begin(); it != siblings.end(); ++it)
    if (it->get() == this) {
      std::unique_ptr<TTPTreeItem> self = std::move(*it);
      siblings.erase(it);
      // Resetting self destroys this object, so the tree pointer is copied first and no member is
      // read afterwards.
      TBrowserTree* tree = tree_;
      self.reset();
      if (tree) tree->Invalidate();
      return;
    }
}

int TTPTreeItem::Level() const {
  int n = 0;
  for (const TTPTreeItem* p = Parent(); p; p = p->Parent()) ++n;
  return n;
}

// Two pixels are kept free on each side. Characters are dropped from the end until the rest fits
// with the dots; if nothing fits, the dots stand alone. The height is measured on a fixed sample,
// so the text sits equally high in each row whatever its letters.
void TTPTreeItem::DrawCellText(platform::TCanvas& canvas, const platform::TRect& rect, const std::string& text) {
  if (rect.IsEmpty()) return;
  std::string shown = text;
  const int room = rect.Width() - 4;
  if (canvas.TextWidth(shown) > room) {
    while (!shown.empty() && canvas.TextWidth(shown + "...") > room) shown.pop_back();
    shown += "...";
  }
  canvas.TextRect(rect, rect.left + 2, rect.top + (rect.Height() - canvas.TextHeight("Wg")) / 2, shown);
}

void TTPTreeItem::DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) {
  if (column == 0)
    DrawCellText(canvas, rect, Text);
  else if (static_cast<size_t>(column - 1) < ColumnText.size())
    DrawCellText(canvas, rect, ColumnText[static_cast<size_t>(column - 1)]);
}

// ---------------------------------------------------------------- the tree

TBrowserTree::TBrowserTree() {
  // Add copies tree_ from the parent, so the root needs it before the first item arrives.
  root_.tree_ = this;
  root_.Expanded = true;
  SetColor(platform::ColorToRGB(platform::clWindow));
  SetOpaque(true);
  SetTakesFocus(true);
}

TBrowserTree::~TBrowserTree() {
  // The items must go while selected_ still exists, because their destructors call Forget. Left to
  // the members' own destruction, selected_ would go before root_. Clearing tree_ then keeps the
  // root's destructor from calling back.
  root_.DeleteChildren();
  root_.tree_ = nullptr;
}

// Clears each plain pointer the tree may hold to an item that is going away. A new pointer member
// that refers to items has to be cleared here too. OnItemFocused does not fire for a focus lost
// this way.
void TBrowserTree::Forget(TTPTreeItem* item) {
  if (focused_ == item) focused_ = nullptr;
  if (lastItem_ == item) lastItem_ = nullptr;
  if (dragged_ == item) dragged_ = nullptr;
  selected_.erase(std::remove(selected_.begin(), selected_.end(), item), selected_.end());
}

void TBrowserTree::Clear() {
  BeginUpdate();
  root_.DeleteChildren();
  top_ = 0;
  EndUpdate();
}

// Updates nest: the repaint is requested once the outermost one ends, and a surplus call does not
// take the count below zero.
void TBrowserTree::EndUpdate() {
  if (updating_ > 0) --updating_;
  if (updating_ == 0) Invalidate();
}

std::vector<TTPTreeItem*> TBrowserTree::AllItems() const {
  std::vector<TTPTreeItem*> all;
  std::function<void(const TTPTreeItem&)> walk = [&](const TTPTreeItem& p) {
    for (const auto& c : p.Children()) {
      all.push_back(c.get());
      walk(*c);
    }
  };
  walk(root_);
  return all;
}

// Goes down into expanded items only, so an item's index here is its row. With A expanded over A1
// and followed by B, B is row 2; with A collapsed it is row 1. The list is built anew on each call
// and is out of date once the tree changes.
std::vector<TTPTreeItem*> TBrowserTree::Displayed() const {
  std::vector<TTPTreeItem*> shown;
  std::function<void(const TTPTreeItem&)> walk = [&](const TTPTreeItem& p) {
    for (const auto& c : p.Children()) {
      shown.push_back(c.get());
      if (c->Expanded) walk(*c);
    }
  };
  walk(root_);
  return shown;
}

// With MultiSelect the item joins the existing selection, so a caller that wants it alone clears
// the selection first, as ClickItem does. A null item removes the focus.
void TBrowserTree::SetFocused(TTPTreeItem* item) {
  focused_ = item;
  if (!MultiSelect) selected_.clear();
  if (item && !Selected(item)) selected_.push_back(item);
  Invalidate();
  if (OnItemFocused) OnItemFocused();
}

bool TBrowserTree::Selected(const TTPTreeItem* item) const {
  return std::find(selected_.begin(), selected_.end(), item) != selected_.end();
}

void TBrowserTree::SetSelected(TTPTreeItem* item, bool on) {
  if (!item) return;
  const bool now = Selected(item);
  if (on && !now) {
    if (!MultiSelect) selected_.clear();
    selected_.push_back(item);
  }
  if (!on && now) selected_.erase(std::remove(selected_.begin(), selected_.end(), item), selected_.end());
  Invalidate();
}

// selected_ is in the order of selecting, so the whole tree is walked to give tree order. Items
// under collapsed parents are included.
std::vector<TTPTreeItem*> TBrowserTree::Selection() const {
  std::vector<TTPTreeItem*> out;
  for (TTPTreeItem* i : AllItems())
    if (Selected(i)) out.push_back(i);
  return out;
}

void TBrowserTree::SelectAll() {
  if (!MultiSelect) return;
  selected_.clear();
  for (TTPTreeItem* i : AllItems()) selected_.push_back(i);
  Invalidate();
}

void TBrowserTree::Expand(TTPTreeItem* item, bool recursive) {
  if (!item) return;
  // The handler may add the children, so it runs before the loop, which reads Count afresh at each
  // step.
  if (OnExpanding) OnExpanding(item);
  item->Expanded = true;
  if (recursive)
    for (size_t i = 0; i < item->Count(); ++i) Expand(item->Child(i), true);
  Invalidate();
}

void TBrowserTree::Collapse(TTPTreeItem* item, bool recursive) {
  if (!item) return;
  item->Expanded = false;
  if (recursive)
    for (size_t i = 0; i < item->Count(); ++i) Collapse(item->Child(i), true);
  SetTop(top_);  // fewer rows may leave the last ones above an empty area
  Invalidate();
}

void TBrowserTree::ScrollIntoView(TTPTreeItem* item) {
  if (!item) return;
  // The ancestors are opened without OnExpanding, since an item that exists already has its branch
  // loaded.
  for (TTPTreeItem* p = item->Parent(); p; p = p->Parent()) p->Expanded = true;
  const std::vector<TTPTreeItem*> shown = Displayed();
  const auto at = std::find(shown.begin(), shown.end(), item);
  if (at == shown.end()) return;
  const int row = static_cast<int>(at - shown.begin());
  const int rows = VisibleRows();
  if (row < top_) SetTop(row);
  // Scrolls just far enough to make the item the last full row: row 12 with 10 rows visible gives
  // a top of 3.
  if (row >= top_ + rows) SetTop(row - rows + 1);
  Invalidate();
}

void TBrowserTree::Sort() {
  if (SortColumn < 0 || !OnCompare) return;
  std::function<void(TTPTreeItem&)> sortLevel = [&](TTPTreeItem& p) {
    std::stable_sort(p.children_.begin(), p.children_.end(),
                     [&](const std::unique_ptr<TTPTreeItem>& a, const std::unique_ptr<TTPTreeItem>& b) {
                       // Equal items compare false in both directions, as the sort requires, and
                       // keep their order because it is stable. Just the owning pointers move, so
                       // plain pointers to items stay valid.
                       const int r = OnCompare(a.get(), b.get(), SortColumn);
                       return SortAscending ? r < 0 : r > 0;
                     });
    for (auto& c : p.children_) sortLevel(*c);
  };
  sortLevel(root_);
  Invalidate();
}

void TBrowserTree::SortBy(int column) {
  if (column == SortColumn)
    SortAscending = !SortAscending;
  else {
    SortColumn = column;
    SortAscending = true;
  }
  Sort();
}

// Hidden sections take no room: with widths 100, 50 (hidden) and 80, column 2 starts at 100.
int TBrowserTree::SectionLeft(int column) const {
  int left = 0;
  for (int c = 0; c < column && c < static_cast<int>(Sections.size()); ++c)
    if (Sections[static_cast<size_t>(c)].Visible) left += Sections[static_cast<size_t>(c)].Width;
  return left;
}

TTPTreeItem* TBrowserTree::ItemAt(int y) const {
  const int header = ShowColumns ? kHeader : 0;
  if (y < header) return nullptr;
  const std::vector<TTPTreeItem*> shown = Displayed();
  // With the header shown and top_ at 3, y = 45 gives (45 - 20) / 19 = 1, so row 4.
  const size_t line = static_cast<size_t>((y - header) / kLine + top_);
  return line < shown.size() ? shown[line] : nullptr;
}

// The result is an index into Sections with the hidden ones counted, or -1 to the right of the
// last section.
int TBrowserTree::ColumnAt(int x) const {
  int left = 0;
  for (size_t c = 0; c < Sections.size(); ++c) {
    if (!Sections[c].Visible) continue;
    if (x >= left && x < left + Sections[c].Width) return static_cast<int>(c);
    left += Sections[c].Width;
  }
  return -1;
}

platform::TRect TBrowserTree::CellRect(const TTPTreeItem* item, int column) const {
  const std::vector<TTPTreeItem*> shown = Displayed();
  const auto at = std::find(shown.begin(), shown.end(), item);
  // The item has to be a displayed row. With the header and top_ at 3, row 5 starts at 20 + 2 * 19
  // = 58; a row scrolled off above gets a smaller value, possibly negative.
  const int top = (ShowColumns ? kHeader : 0) + (static_cast<int>(at - shown.begin()) - top_) * kLine;
  const int left = SectionLeft(column);
  const int width = column < static_cast<int>(Sections.size()) ? Sections[static_cast<size_t>(column)].Width : Width();
  return {left, top, left + width, top + kLine};
}

void TBrowserTree::ClickItem(TTPTreeItem* item, unsigned shift) {
  if (!item) return;
  if (MultiSelect && (shift & platform::ssCtrl)) {
    SetSelected(item, !Selected(item));
    // The focus is set directly because SetFocused would select the item again right after it was
    // switched off.
    focused_ = item;
    if (OnItemFocused) OnItemFocused();
    return;
  }
  if (MultiSelect) selected_.clear();
  SetFocused(item);
}

void TBrowserTree::DoubleClickItem(TTPTreeItem* item, int column) {
  if (!item) return;
  SetFocused(item);
  if (OnDblClick) OnDblClick(item, column);
}

void TBrowserTree::ClickCheckBox(TTPTreeItem* item) {
  if (!item || !item->ShowCheckBox) return;
  item->Checked = !item->Checked;
  Invalidate();
  if (OnCheckChange) OnCheckChange(item);
}

bool TBrowserTree::SendKey(std::uint16_t vk, unsigned shift) {
  // The handler can change the key or set it to 0 to swallow it. The rows are listed afterwards,
  // since it may also have changed the tree.
  if (OnKeyDown) OnKeyDown(vk, shift);
  if (vk == 0) return true;
  const std::vector<TTPTreeItem*> shown = Displayed();
  const auto at = std::find(shown.begin(), shown.end(), focused_);
  const auto moveTo = [&](long row) {
    if (shown.empty()) return;
    SetFocused(shown[static_cast<size_t>(std::clamp<long>(row, 0, static_cast<long>(shown.size()) - 1))]);
  };
  // -1 stands for no focused row, also when the focused item lies under a collapsed parent. Page
  // Down then goes to the last row of the first page: -1 + 10 = 9.
  const long current = at == shown.end() ? -1 : at - shown.begin();
  switch (vk) {
    case 0x21:  // Page Up
      moveTo(current < 0 ? 0 : current - VisibleRows());
      break;
    case 0x22:  // Page Down
      moveTo(current + VisibleRows());
      break;
    case 0x24:  // Home
      moveTo(0);
      break;
    case 0x23:  // End
      moveTo(static_cast<long>(shown.size()) - 1);
      break;
    case 0x28:  // Down
      if (at == shown.end()) {
        if (!shown.empty()) SetFocused(shown.front());
      } else if (at + 1 != shown.end()) {
        SetFocused(*(at + 1));
      }
      break;
    case 0x26:  // Up
      if (at != shown.end() && at != shown.begin()) SetFocused(*(at - 1));
      break;
    case 0x27:  // Right
      if (focused_ && !focused_->Expanded) Expand(focused_, false);
      break;
    case 0x25:  // Left
      if (focused_ && focused_->Expanded)
        Collapse(focused_, false);
      else if (focused_ && focused_->Parent())
        SetFocused(focused_->Parent());
      break;
    case 0x20:  // Space
      ClickCheckBox(focused_);
      break;
    default:
      return false;
  }
  ScrollIntoView(focused_);
  return true;
}

// At least one row, so paging still moves in a very low control. A height of 210 with the header
// gives (210 - 20) / 19 = 10; a partly visible row is not counted.
int TBrowserTree::VisibleRows() const { return std::max(1, (Height() - (ShowColumns ? kHeader : 0)) / kLine); }

void TBrowserTree::SetTop(int row) {
  // The list cannot scroll past its end: 25 rows with 10 visible allow a top of at most 15, and a
  // list that fits stays at 0.
  const int last = std::max(0, static_cast<int>(Displayed().size()) - VisibleRows());
  row = std::clamp(row, 0, last);
  if (row == top_) return;
  top_ = row;
  Invalidate();
  if (OnScrolled) OnScrolled();
}

void TBrowserTree::ScrollBy(int rows) { SetTop(top_ + rows); }

void TBrowserTree::DoMouseWheel(int steps, unsigned, int, int) { ScrollBy(-steps * kWheelRows); }

void TBrowserTree::DoKeyDown(std::uint16_t& key, unsigned shift) {
  if (SendKey(key, shift)) key = 0;
}

void TBrowserTree::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {Color(), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  const platform::TPen line{platform::ColorToRGB(platform::clBtnShadow), 1, platform::TPenStyle::psSolid,
                            platform::TPenMode::pmCopy};
  int y = 0;
  if (ShowColumns) {
    c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
    c.FillRect({0, 0, Width(), kHeader});
    c.Pen() = line;
    int left = 0;
    for (const TTreeSection& s : Sections) {
      if (!s.Visible) continue;
      c.Font() = Font();
      c.Brush().style = platform::TBrushStyle::bsClear;
      TTPTreeItem::DrawCellText(c, {left + 2, 0, left + s.Width - 2, kHeader}, s.Caption);
      c.MoveTo(left + s.Width - 1, 2);
      c.LineTo(left + s.Width - 1, kHeader - 2);
      left += s.Width;
    }
    c.MoveTo(0, kHeader - 1);
    c.LineTo(Width(), kHeader - 1);
    y = kHeader;
  }
  const std::vector<TTPTreeItem*> shown = Displayed();
  for (size_t r = static_cast<size_t>(top_); r < shown.size() && y < Height(); ++r, y += kLine) {
    TTPTreeItem* item = shown[r];
    const bool selected = Selected(item);
    int x = 0;
    // Without sections the tree still paints one column over the full width.
    for (size_t col = 0; col < std::max<size_t>(1, Sections.size()); ++col) {
      if (col < Sections.size() && !Sections[col].Visible) continue;
      const int w = col < Sections.size() ? Sections[col].Width : Width();
      c.Brush() = {selected ? platform::ColorToRGB(platform::clHighlight) : Color(), platform::TBrushStyle::bsSolid};
      c.FillRect({x, y, x + w, y + kLine});
      int textLeft = x + 2;
      if (col == 0) {
        // At level 2 the button starts at 35, the check box at 47 and what follows it at 63.
        // MouseDown works out the same offsets for its hit tests, so both have to change together.
        textLeft = x + item->Level() * kIndent + 3;
        if (item->HasChildren() || item->ForceButton) {
          c.Pen() = line;
          c.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
          c.Rectangle(textLeft, y + 5, textLeft + 9, y + 14);
          c.Pen().color = 0;
          c.MoveTo(textLeft + 2, y + 9);
          c.LineTo(textLeft + 7, y + 9);
          // The upright stroke turns the minus into a plus while the item is collapsed.
          if (!item->Expanded) {
            c.MoveTo(textLeft + 4, y + 7);
            c.LineTo(textLeft + 4, y + 12);
          }
        }
        textLeft += 12;
        if (item->ShowCheckBox) {
          c.Pen() = {0x404040, 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
          c.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
          c.Rectangle(textLeft, y + 3, textLeft + 13, y + 16);
          if (item->Checked) {
            c.Pen().color = 0;
            // The tick is drawn three times, each one pixel lower, to make it thicker.
            for (int d = 0; d < 3; ++d) {
              c.MoveTo(textLeft + 3, y + 8 + d);
              c.LineTo(textLeft + 5, y + 10 + d);
              c.LineTo(textLeft + 10, y + 5 + d);
            }
          }
          textLeft += 16;
        }
        if (item->ImageIndex >= 0 && item->ImageIndex < static_cast<int>(Images.size())) {
          const platform::TBitmap& image = Images[static_cast<size_t>(item->ImageIndex)];
          c.Draw(textLeft, y + (kLine - image.Height()) / 2, image);
          textLeft += image.Width() + 3;
        }
      }
      // The font is set afresh for each cell, so bold or underline does not carry over to the next
      // one.
      c.Font() = Font();
      if (item->Bold) c.Font().style |= platform::fsBold;
      if (item->Underlined) c.Font().style |= platform::fsUnderline;
      c.Font().color = selected ? platform::ColorToRGB(platform::clHighlightText) : platform::ColorToRGB(platform::clWindowText);
      c.Brush().style = platform::TBrushStyle::bsClear;
      item->DrawCell(c, {textLeft, y, x + w - 1, y + kLine}, static_cast<int>(col));
      x += w;
    }
  }
}

void TBrowserTree::MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) {
  if (ShowColumns && y < kHeader) {
    // A press on a section's right edge resizes it, elsewhere it sorts.
    int left = 0;
    for (size_t s = 0; s < Sections.size(); ++s) {
      if (!Sections[s].Visible) continue;
      left += Sections[s].Width;
      // An edge at 100 can be caught from 97 to 103. The capture keeps the moves coming when the
      // pointer leaves the control.
      if (std::abs(x - left) <= 3) {
        resizing_ = static_cast<int>(s);
        SetCapture();
        return;
      }
    }
    if (button == platform::mbLeft && ColumnAt(x) >= 0) SortBy(ColumnAt(x));
    return;
  }
  TTPTreeItem* item = ItemAt(y);
  if (!item) return;
  const int boxLeft = item->Level() * kIndent + 3;
  const long long now = NowMs();
  // Two presses on the same item less than 400 ms apart make a double click. Forget clears
  // lastItem_, so a new item at a reused address is not mistaken for the old one.
  const bool twice = item == lastItem_ && now - lastClick_ < 400;
  lastItem_ = item;
  lastClick_ = now;
  if (button != platform::mbLeft) {
    // A press on an item that is already selected keeps the selection, so a menu can act on all of
    // it.
    if (!Selected(item)) ClickItem(item, shift);
    if (button == platform::mbRight && OnContextPopup) OnContextPopup();
    return;
  }
  if (shift & platform::ssCtrl) {
    dragged_ = item;
    SetFocused(item);
    return;
  }
  // The button and the check box are tested before the text, so pressing them leaves the focus and
  // the selection as they are.
  if ((item->HasChildren() || item->ForceButton) && x >= boxLeft && x < boxLeft + 10) {
    item->Expanded ? Collapse(item, false) : Expand(item, false);
    return;
  }
  if (item->ShowCheckBox && x >= boxLeft + 12 && x < boxLeft + 26) {
    ClickCheckBox(item);
    return;
  }
  if (twice)
    DoubleClickItem(item, ColumnAt(x));
  else
    ClickItem(item, shift);
}

void TBrowserTree::MouseMove(unsigned, int x, int) {
  if (resizing_ < 0) return;
  TTreeSection& s = Sections[static_cast<size_t>(resizing_)];
  // For a section starting at 100, x = 180 gives a width of 80, and x = 95 would give -5, so
  // MinWidth is used.
  s.Width = std::max(s.MinWidth, x - SectionLeft(resizing_));
  Invalidate();
}

void TBrowserTree::MouseUp(platform::TMouseButton, unsigned, int, int y) {
  if (dragged_) {
    TTPTreeItem* target = ItemAt(y);
    // The drag ends before the handlers run, so it is over even if they change the tree. A release
    // on the focused item or below the rows drops nothing.
    dragged_ = nullptr;
    if (target && target != focused_ && OnDragOver && OnDragOver(target) && OnDragDrop) OnDragDrop(target);
    return;
  }
  if (resizing_ < 0) return;
  ReleaseCapture();
  const int s = resizing_;
  // The resizing state is cleared before the callback, which gets the saved section index.
  resizing_ = -1;
  if (OnColumnResize) OnColumnResize(s);
}

}  // namespace kv::planning
