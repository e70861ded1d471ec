/*
 * Keeps a list of tab sheets in step with a tab control's tabs, and scrolls a tall control inside
 * a shorter one. Sheets join and leave through TTabSheet::SetPageControl, which keeps the pointers
 * on both sides paired; neither side owns the other. Changes of caption, tab visibility, selection
 * or size all end in PagesChanged, which derives the tabs and the sheets' bounds from pages_ and
 * active_.
 */
#include "launcher/page_control.h"

#include <algorithm>

namespace kv::launcher {

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetCaption(const std::string& value) {
  caption_ = value;
  if (pages_) pages_->PagesChanged();
}

void TTabSheet::SetTabVisible(bool value) {
  tabVisible_ = value;
  if (pages_) pages_->PagesChanged();
}

void TTabSheet::Resize() {
  if (ClientControl) ClientControl->SetBounds(0, 0, Width(), Height());
}

void TTabSheet::SetPageControl(TPageControl* pages) {
  if (pages_ == pages) return;
  if (pages_) pages_->Remove(*this);
  pages_ = pages;
  if (pages_) pages_->Insert(*this);
}

TPageControl::TPageControl() {
  // Hidden tabs are not counted, so a tab index goes through tabPages_: with page 1 of three
  // hidden it holds 0 and 2, and a click on tab 1 selects page 2.
  OnChange = [this](cad::TKtTabControl&) {
    const int tab = TabIndex();
    if (tab >= 0 && tab < static_cast<int>(tabPages_.size())) SelectPage(tabPages_[static_cast<size_t>(tab)]);
  };
}

TPageControl::~TPageControl() {
  // Walks a copy, because each call erases its sheet from pages_ through Remove.
  for (TTabSheet* p : std::vector<TTabSheet*>(pages_)) p->SetPageControl(nullptr);
}

TTabSheet* TPageControl::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

void TPageControl::Insert(TTabSheet& page) {
  pages_.push_back(&page);
  page.SetParentWindow(NativeWindow());
  PagesChanged();
}

void TPageControl::Remove(TTabSheet& page) {
  const auto it = std::find(pages_.begin(), pages_.end(), &page);
  if (it == pages_.end()) return;
  const int index = static_cast<int>(it - pages_.begin());
  pages_.erase(it);
  page.SetParentWindow(nullptr);
  if (active_ == index) active_ = -1;
  // Keeps the same page active when an earlier one goes: active 2 becomes 1 after page 0 is
  // removed.
  if (active_ > index) --active_;
  PagesChanged();
}

void TPageControl::SetActivePageIndex(int index) {
  active_ = index >= 0 && index < PageCount() ? index : -1;
  PagesChanged();
}

void TPageControl::SelectPage(int index) {
  if (index < 0 || index >= PageCount() || index == active_) return;
  SetActivePageIndex(index);
  if (OnPageChange) OnPageChange();
}

void TPageControl::PagesChanged() {
  Tabs.clear();
  tabPages_.clear();
  int activeTab = -1;
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (!pages_[i]->TabVisible()) continue;
    if (static_cast<int>(i) == active_) activeTab = static_cast<int>(Tabs.size());
    Tabs.push_back(pages_[i]->Caption());
    tabPages_.push_back(static_cast<int>(i));
  }
  SetTabIndex(activeTab);
  const platform::TRect r = AdjustedClientRect();
  for (size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->SetBounds(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    // Goes by active_ and not by the tab, so an active page whose tab is hidden still shows, with
    // no tab selected.
    pages_[i]->SetVisible(static_cast<int>(i) == active_);
  }
  Invalidate();
}

void TPageControl::Resize() { PagesChanged(); }

void TPageScroller::SetPosition(int value) {
  const int range = Control ? std::max(0, Control->Height() - Height()) : 0;
  // A control 300 high in a scroller 100 high allows 0 to 200, so 250 becomes 200; a control that
  // fits stays at 0.
  position_ = std::clamp(value, 0, range);
  if (Control) Control->SetBounds(Control->Left(), -position_, Control->Width(), Control->Height());
}

void TPageScroller::Resize() {
  if (Control) Control->SetBounds(Control->Left(), Control->Top(), Width(), Control->Height());
  // Clamps the old position again, since a taller scroller leaves a smaller range.
  SetPosition(position_);
}

void TPageScroller::ScrollBy(bool forward) {
  int delta = forward ? ButtonSize : -ButtonSize;
  if (OnScroll) OnScroll(*this, delta);
  SetPosition(position_ + delta);
}

}  // namespace kv::launcher
