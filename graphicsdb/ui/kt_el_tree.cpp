/*
 * Makes clicks add to a multiple selection by muting the inherited control's clearing. MouseDown
 * sets clickSelect_ to 1 around the inherited handler when the click hits a selecting part;
 * meanwhile DoClearSelection and DoFocusedChange return at once. At other times a focus change to
 * no item decides whether the selection is cleared, kept or moved to a parent.
 */
#include "graphicsdb/ui/kt_el_tree.h"

namespace kv {

using platform::TTreeNode;

void TKtElTree::DoClearSelection() {
  if (clickSelect_ == 1) return;
  TTreeControl::DoClearSelection();
}

void TKtElTree::DoFocusedChange(TTreeNode* item) {
  if (clickSelect_ == 1) return;
  if (item || !MultiSelect) return TTreeControl::DoFocusedChange(item);
  // With A1 alone selected, its parent A takes over; a lone item without a parent stays selected,
  // and an empty selection stays empty.
  if (MultiSelectLevel0 && AlwaysKeepSelection) {
    const auto selection = Selection();
    if (selection.size() == 1) {
      TTreeNode* only = selection.front();
      if (only->Parent) {
        UnselectItem(only);
        SelectItem(only->Parent);
        SetFocusField(only->Parent);
      }
    } else if (!selection.empty()) {
      // One of them stays: the first one's parent when it has one, else the first one.
      TTreeNode* keep = selection.front()->Parent ? selection.front()->Parent : selection.front();
      TTreeControl::DoClearSelection();
      SelectItem(keep);
      SetFocusField(keep);
    }
    return;
  }
  if (AlwaysKeepSelection) return TTreeControl::DoFocusedChange(item);
  TTreeControl::DoClearSelection();
  SetFocusField(nullptr);
}

void TKtElTree::MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) {
  const uint8_t before = clickSelect_;
  int part = 0;
  TTreeNode* item = ItemAt(x, y, part);
  const bool ctrl = (shift & platform::ssCtrl) != 0;
  if (item && Enabled(item) && !(shift & platform::ssShift) && part >= 1 && part <= 4 && SelectionMode == 1 &&
      MultiSelect) {
    const platform::TTreeHeaderSection* section = SectionAt(x);
    const bool partSelects = part == 1 || part == 4 || (part == 2 && section && section->ClickSelect) ||
                             (part == 3 && FullRowSelect);
    if (partSelects) {
      if (ctrl) UnselectItem(item);
      clickSelect_ = 1;
    }
  }
  const bool ctrlOutside = button == platform::mbLeft && ctrl && item && part == 0;
  // A disabled item leaves here, before the inherited handler, so the click changes nothing.
  if (ctrlOutside && !Enabled(item)) {
    clickSelect_ = before;
    return;
  }
  TTreeControl::MouseDown(button, shift, x, y);
  clickSelect_ = before;
  if (ctrlOutside) {
    if (Selected(item)) UnselectItem(item);
    else SelectItem(item);
  }
}

}  // namespace kv
