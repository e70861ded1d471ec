/*
 * Keeps the parts and one selected index and paints them as rows of fixed height. Mouse clicks go
 * through the same Select and Toggle that callers use. Setting the list or selecting a row
 * repaints and reports through OnChange, while turning a check over or moving a part just
 * repaints.
 */
#include "drafting/part_check_list.h"

#include <utility>

#include "platform/canvas.h"
#include "platform/codepage.h"

namespace kv::drafting {

namespace {

constexpr platform::TColor kWhite = 0xFFFFFF, kBlack = 0, kSelection = 0xD77800, kBox = 0x808080;
constexpr int kBoxSize = 12, kTextLeft = 22;

}  // namespace

TPartCheckList::TPartCheckList() {
  SetColor(kWhite);
  MouseDownHandler = [this](platform::TMouseButton, unsigned, int x, int y) {
    // With rows 18 high, y = 40 falls in row 2; a click below the last row is dropped.
    const int row = y / kRowHeight;
    if (row < 0 || row >= static_cast<int>(parts_.size())) return;
    Select(row);
    if (x < kTextLeft) Toggle(row);
  };
}

void TPartCheckList::SetParts(std::vector<TElementPart> parts) {
  parts_ = std::move(parts);
  // An empty list has no selection: -1 matches no row in Paint and stops MoveSelected.
  selected_ = parts_.empty() ? -1 : 0;
  Invalidate();
  if (OnChange) OnChange();
}

void TPartCheckList::Select(int index) {
  if (index < 0 || index >= static_cast<int>(parts_.size())) return;
  selected_ = index;
  Invalidate();
  if (OnChange) OnChange();
}

void TPartCheckList::Toggle(int index) {
  if (index < 0 || index >= static_cast<int>(parts_.size())) return;
  parts_[static_cast<size_t>(index)].Checked = !parts_[static_cast<size_t>(index)].Checked;
  Invalidate();
}

bool TPartCheckList::MoveSelected(int direction) {
  const int to = selected_ + direction;
  if (selected_ < 0 || to < 0 || to >= static_cast<int>(parts_.size())) return false;
  // The whole part moves, its check included, and the selection follows it, so repeated calls
  // carry the same part further.
  std::swap(parts_[static_cast<size_t>(selected_)], parts_[static_cast<size_t>(to)]);
  selected_ = to;
  Invalidate();
  return true;
}

int TPartCheckList::RowOf(const std::string& caption) const {
  for (size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i].Caption == caption) return static_cast<int>(i);
  return -1;
}

void TPartCheckList::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush().color = kWhite;
  c.FillRect(ClientRect());
  c.Font() = Font();
  for (size_t i = 0; i < parts_.size(); ++i) {
    const TElementPart& p = parts_[i];
    const int top = static_cast<int>(i) * kRowHeight;
    const bool selected = static_cast<int>(i) == selected_;
    if (selected) {
      c.Brush().color = kSelection;
      c.FillRect(platform::TRect{kTextLeft - 2, top, Width(), top + kRowHeight});
    }
    // Set again for each row, because the selection bar and the tick leave other colours behind.
    c.Brush().color = kWhite;
    c.Pen().color = kBox;
    c.Rectangle(4, top + 3, 4 + kBoxSize, top + 3 + kBoxSize);
    if (p.Checked) {
      c.Pen().color = kBlack;
      c.MoveTo(6, top + 9);
      c.LineTo(9, top + 12);
      c.LineTo(14, top + 5);
    }
    // A clear brush lets the selection bar show behind the text; the solid style is put back for
    // the next row's fills.
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = selected ? kWhite : kBlack;
    c.TextOut(kTextLeft, top + 1, p.Caption + "=" + platform::OemToAnsi(p.Value));
    c.Brush().style = platform::TBrushStyle::bsSolid;
  }
}

}  // namespace kv::drafting
