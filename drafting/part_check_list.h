#pragma once
// The check list of a picked element's parts: one row per part, its check box, then caption,
// "=" and value. Values stay in the drawing's OEM coding and are shown converted. A click on
// a row selects it, a click on its box turns its check over.
#include <functional>
#include <vector>

#include "drafting/element_parts.h"
#include "platform/canvas_control.h"

namespace kv::drafting {

class TPartCheckList : public platform::TCanvasControl {
 public:
  TPartCheckList();

  std::vector<TElementPart>& Parts() { return parts_; }
  void SetParts(std::vector<TElementPart> parts);
  int Selected() const { return selected_; }
  void Select(int index);
  void Toggle(int index);
  // The selected part one place up (-1) or down (+1); false when it cannot move.
  bool MoveSelected(int direction);
  // The row showing `caption` as its part's caption; -1 when none.
  int RowOf(const std::string& caption) const;

  std::function<void()> OnChange;
  static constexpr int kRowHeight = 18;

 protected:
  void Paint() override;

 private:
  std::vector<TElementPart> parts_;
  int selected_ = -1;
};

}  // namespace kv::drafting
