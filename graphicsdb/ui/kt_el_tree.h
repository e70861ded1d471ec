#pragma once
// TKtElTree: the tree in which the segments of an XML graphics base are listed. Against the
// plain tree control, a click that selects an item in a multiple selection adds it without
// clearing the others (with Ctrl it takes the item out), and a selection about to become
// empty where it stays on one level moves to a parent item instead.
#include <cstdint>

#include "platform/tree_control.h"

namespace kv {

class TKtElTree : public platform::TTreeControl {
 public:
  void DoClearSelection() override;
  void DoFocusedChange(platform::TTreeNode* item) override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

  uint8_t ClickSelecting() const { return clickSelect_; }

 private:
  uint8_t clickSelect_ = 0;  // 1 while a selecting click is handled
};

}  // namespace kv
