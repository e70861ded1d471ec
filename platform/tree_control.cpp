#include "platform/tree_control.h"

#include <algorithm>

namespace kv::platform {

namespace {

void Collect(const std::vector<std::unique_ptr<TTreeNode>>& items, std::vector<TTreeNode*>& out) {
  for (const auto& n : items) {
    out.push_back(n.get());
    if (n->Expanded) Collect(n->Children, out);
  }
}

}  // namespace

bool TTreeControl::Selected(const TTreeNode* item) const {
  return std::find(selected_.begin(), selected_.end(), item) != selected_.end();
}

void TTreeControl::SetSelected(TTreeNode* item, bool on) {
  if (!item) return;
  const auto it = std::find(selected_.begin(), selected_.end(), item);
  if (on && it == selected_.end()) selected_.push_back(item);
  if (!on && it != selected_.end()) selected_.erase(it);
}

std::vector<TTreeNode*> TTreeControl::Selection() const {
  std::vector<TTreeNode*> all, out;
  for (const auto& n : Items.Items) {
    std::vector<TTreeNode*> stack{n.get()};
    while (!stack.empty()) {
      TTreeNode* t = stack.back();
      stack.pop_back();
      all.push_back(t);
      for (size_t k = t->Children.size(); k-- > 0;) stack.push_back(t->Children[k].get());
    }
  }
  for (TTreeNode* t : all)
    if (Selected(t)) out.push_back(t);
  return out;
}

void TTreeControl::SetEnabled(TTreeNode* item, bool on) {
  const auto it = std::find(disabled_.begin(), disabled_.end(), item);
  if (!on && it == disabled_.end()) disabled_.push_back(item);
  if (on && it != disabled_.end()) disabled_.erase(it);
}

bool TTreeControl::Enabled(const TTreeNode* item) const {
  return std::find(disabled_.begin(), disabled_.end(), item) == disabled_.end();
}

void TTreeControl::SetFocused(TTreeNode* item) { DoFocusedChange(item); }

void TTreeControl::DoClearSelection() { selected_.clear(); }

// The focused item is the selected one, unless a multiple selection keeps what it has.
void TTreeControl::DoFocusedChange(TTreeNode* item) {
  focused_ = item;
  if (!item) {
    if (!AlwaysKeepSelection) DoClearSelection();
    return;
  }
  if (!MultiSelect || SelectionMode == 0) DoClearSelection();
  SelectItem(item);
}

// A plain click selects the item alone; with Ctrl in a multiple selection the focus change
// adds it; a click on no item moves the focus to none.
void TTreeControl::MouseDown(TMouseButton button, unsigned shift, int x, int y) {
  int part = 0;
  TTreeNode* item = ItemAt(x, y, part);
  if (!item) {
    if (button == mbLeft) DoFocusedChange(nullptr);
    return;
  }
  if (button != mbLeft || part == 0 || !Enabled(item)) return;
  if ((shift & ssCtrl) && MultiSelect) {
    DoFocusedChange(item);
    return;
  }
  DoClearSelection();
  SelectItem(item);
  DoFocusedChange(item);
}

std::vector<TTreeNode*> TTreeControl::VisibleItems() const {
  std::vector<TTreeNode*> out;
  Collect(Items.Items, out);
  return out;
}

int TTreeControl::Level(const TTreeNode* item) const {
  int level = 0;
  for (const TTreeNode* p = item ? item->Parent : nullptr; p; p = p->Parent) ++level;
  return level;
}

const TTreeHeaderSection* TTreeControl::SectionAt(int x) const {
  int left = 0;
  for (const TTreeHeaderSection& s : Sections) {
    if (x >= left && x < left + s.Width) return &s;
    left += s.Width;
  }
  return nullptr;
}

TTreeNode* TTreeControl::ItemAt(int x, int y, int& part) const {
  part = 0;
  if (y < 0 || ItemHeight <= 0) return nullptr;
  const std::vector<TTreeNode*> rows = VisibleItems();
  const size_t row = static_cast<size_t>(y / ItemHeight);
  if (row >= rows.size()) return nullptr;
  TTreeNode* item = rows[row];
  const int first = Sections.empty() ? 1 << 20 : Sections[0].Width;
  const int indent = (Level(item) + 1) * Indent;
  const int textEnd = indent + ImageWidth + CharWidth * static_cast<int>(item->Text.size());
  if (x < indent) part = 0;
  else if (x < indent + ImageWidth) part = 4;
  else if (x < textEnd && x < first) part = 1;
  else if (x < first) part = 3;
  else {
    int left = first;
    part = 0;
    for (size_t s = 1; s < Sections.size(); ++s) {
      if (x >= left && x < left + Sections[s].Width) part = 2;
      left += Sections[s].Width;
    }
  }
  return item;
}

}  // namespace kv::platform
