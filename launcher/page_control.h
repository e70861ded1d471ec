#pragma once
// The tool pages' controls: a page control of tab sheets over the maker's tab control (one
// sheet shown at a time, each tab hidden or shown by itself), and the page scroller that
// scrolls a tall panel of a page in steps its owner chooses.
#include <functional>
#include <string>
#include <vector>

#include "cad/base/kt_tab_control.h"
#include "platform/canvas_control.h"

namespace kv::launcher {

class TPageControl;

class TTabSheet : public platform::TCanvasControl {
 public:
  ~TTabSheet() override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool value);
  bool Enabled = true;
  bool ParentShowHint = true;
  TPageControl* PageControl() const { return pages_; }
  // The control that fills the sheet (not owned).
  platform::TCanvasControl* ClientControl = nullptr;
  // Takes the sheet off its page control (nullptr) or puts it on one.
  void SetPageControl(TPageControl* pages);

 protected:
  void Resize() override;

 private:
  std::string caption_;
  bool tabVisible_ = true;
  TPageControl* pages_ = nullptr;
};

class TPageControl : public cad::TKtTabControl {
 public:
  TPageControl();
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Page(int index) const;
  // -1: none.
  int ActivePageIndex() const { return active_; }
  // The program's choice: no change event.
  void SetActivePageIndex(int index);
  // The user's choice of a page, as a click on its tab: the change event follows.
  void SelectPage(int index);
  std::function<void()> OnPageChange;
  // The sheets and tabs follow a change of a sheet's caption or tab.
  void PagesChanged();

 protected:
  void Resize() override;

 private:
  friend class TTabSheet;
  void Insert(TTabSheet& page);
  void Remove(TTabSheet& page);
  std::vector<TTabSheet*> pages_;
  std::vector<int> tabPages_;  // the page of each shown tab
  int active_ = -1;
};

class TPageScroller : public platform::TCanvasControl {
 public:
  int ButtonSize = 12;
  bool AutoScroll = true;
  // The scrolled control, in the scroller's client area (not owned).
  platform::TCanvasControl* Control = nullptr;
  int Position() const { return position_; }
  void SetPosition(int value);
  // The owner may change the step of each scroll.
  std::function<void(TPageScroller& sender, int& delta)> OnScroll;
  // One press of the forward or back arrow.
  void ScrollBy(bool forward);

 protected:
  // The scrolled control keeps the scroller's width.
  void Resize() override;

 private:
  int position_ = 0;
};

}  // namespace kv::launcher
