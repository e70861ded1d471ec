/*
 * Draws the list's lines and decides, while drawing the selected one, whether its text needs a
 * hint window. Loaded and Resize set the width that the text is measured against; until one of
 * them has run it is 0, and even a short text counts as too wide. The hint is made on first need,
 * kept for reuse, and taken down by the next drawn line, by the close-up or by the destructor.
 */
#include "launcher/sk_combo_hint.h"

#include "platform/colors.h"

namespace kv::launcher {

TSkComboHint::TSkComboHint() {
  SetItemHeight(kItemHeight);
  OnDrawItem = [this](platform::TCanvas& c, int index, const platform::TRect& rect, bool selected) {
    DrawItem(c, index, rect, selected);
  };
  // The base's event is named in full because this class declares an OnCloseUp of its own that
  // hides it. Without the qualifier the close-up would not reach Notify, and the hint would stay
  // up.
  platform::TComboBoxControl::OnCloseUp = [this] { Notify(kCloseUpNotification); };
}

TSkComboHint::~TSkComboHint() {
  if (hint_) hint_->ReleaseHandle();
}

void TSkComboHint::Loaded() { visibleWidth_ = Width() - kHThumbWidth; }

void TSkComboHint::Resize() {
  TComboBoxControl::Resize();
  visibleWidth_ = Width() - kHThumbWidth;
}

platform::TPoint TSkComboHint::ClientOrigin() const { return {Left(), Top()}; }

void TSkComboHint::DrawItem(platform::TCanvas& c, int index, const platform::TRect& rect, bool selected) {
  currentText_ = index >= 0 && index < static_cast<int>(Items().size()) ? Items()[static_cast<size_t>(index)] : "";
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = platform::ColorToRGB(selected ? platform::clHighlight : platform::clWindow);
  c.FillRect(rect);
  c.Font() = Font();
  c.Font().color = platform::ColorToRGB(selected ? platform::clHighlightText : platform::clWindowText);
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.TextOut(rect.left, rect.top, currentText_);
  if (hint_) hint_->ReleaseHandle();
  if (!selected || currentText_.empty() || !DroppedDown()) return;
  textWidth_ = c.TextWidth(currentText_);
  // A box 120 wide leaves 120 - 17 = 103: a text of 103 gets no hint, one of 104 does.
  if (textWidth_ <= visibleWidth_) return;
  if (!hint_) hint_ = std::make_unique<platform::THintWindow>();
  hint_->SetFont(Font());
  const platform::TPoint origin = ClientOrigin();
  // The list hangs below the box, so the box's height is added to the line's place. With the box
  // at 10, 20 and 21 high, a line at 15 puts the hint at left 11, top 20 + 15 + 21 + 1 = 57.
  const int left = origin.x + 1, top = origin.y + rect.top + Height() + 1;
  hint_->ActivateHint({left, top, left + textWidth_ + 10, top + c.TextHeight(currentText_) + 2}, currentText_);
}

void TSkComboHint::Notify(int code) {
  if (code == kCloseUpNotification) {
    if (hint_) hint_->ReleaseHandle();
    return;
  }
  InheritedNotify(code);
}

void TSkComboHint::InheritedNotify(int code) {
  if (code == kCloseUpNotification && OnCloseUp) OnCloseUp();
  if (code == kSelChangeNotification && OnSelChange) OnSelChange();
}

void TSkComboHint::PaintList(platform::TCanvas& canvas, int selected) { canvas.Draw(0, 0, ListPicture(selected)); }

}  // namespace kv::launcher
