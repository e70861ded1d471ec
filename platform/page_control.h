#pragma once
// A page control: a row of tabs (the window system's tab bar, ragged right) over a framed
// page area that shows one tab sheet at a time; each sheet's tab is hidden or shown by
// itself, and a hidden tab's sheet can still be the active one. The page scroller moves a
// control taller than itself up and down in steps its owner may change, by two arrow buttons
// at its top and bottom edges that show only while there is something to scroll.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::platform {

class TPageControl;

class TTabSheet : public TCanvasControl {
  // Its vtable and type information stay in class_anchors.cpp (see TCanvasControl).
  void ClassAnchor() override;

 public:
  ~TTabSheet() override;
  const std::string& Caption() const { return caption_; }  // Windows-1251
  void SetCaption(const std::string& value);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool value);
  // A disabled sheet's tab cannot be chosen.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool ParentShowHint = true;
  TPageControl* PageControl() const { return pages_; }
  // The control that fills the sheet (not owned).
  TCanvasControl* ClientControl = nullptr;
  // Takes the sheet off its page control (nullptr) or puts it on one, as its last page.
  void SetPageControl(TPageControl* pages);

 protected:
  void Resize() override;

 private:
  std::string caption_;
  bool tabVisible_ = true, enabled_ = true;
  TPageControl* pages_ = nullptr;
};

class TPageControl : public TCanvasControl {
  void ClassAnchor() override;  // in class_anchors.cpp (see TCanvasControl)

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
  // The sheets and tabs follow a change of a sheet's caption, tab or enabled state.
  void PagesChanged();

  // The tabs shown (those of sheets with TabVisible), in page order.
  int TabCount() const;
  std::string TabCaption(int tab) const;
  // -1 when the active page has no tab.
  int TabIndex() const;
  TRect TabRect(int tab) const;
  // Where the sheets stand: inside the page frame below the tabs.
  TRect DisplayRect() const;
  // A left click on a shown tab, as the window system delivers it.
  void ClickTab(int tab);
  // The control as the screen shows it: frame, tabs and the active sheet with its children.
  TBitmap Picture();

  struct Bar;

 protected:
  void Paint() override;
  void Resize() override;

 private:
  friend class TTabSheet;
  void Insert(TTabSheet& page);
  void Remove(TTabSheet& page);
  void TabChosen(int tab);
  std::unique_ptr<Bar> bar_;
  std::vector<TTabSheet*> pages_;
  std::vector<int> tabPages_;  // the page of each shown tab
  int active_ = -1;
  bool filling_ = false;
};

class TPageScroller : public TCanvasControl {
  void ClassAnchor() override;  // in class_anchors.cpp (see TCanvasControl)

 public:
  TPageScroller();
  ~TPageScroller() override;
  // The height of each arrow button.
  int ButtonSize() const { return buttonSize_; }
  void SetButtonSize(int value);
  bool AutoScroll = true;
  // The scrolled control, in the scroller's client area (not owned); it keeps the scroller's
  // width.
  TCanvasControl* Control() const { return control_; }
  void SetControl(TCanvasControl* control);
  int Position() const { return position_; }
  void SetPosition(int value);
  // The owner may change the step of each scroll.
  std::function<void(TPageScroller& sender, int& delta)> OnScroll;
  // One press of the forward (down) or back (up) arrow.
  void ScrollBy(bool forward);
  // Whether each arrow shows: back while the control's top is hidden, forward while its bottom is.
  bool BackArrowVisible() const;
  bool ForwardArrowVisible() const;
  // A click on an arrow button, as the window system delivers it.
  void ClickArrow(bool forward);

  struct Arrows;

 protected:
  void Resize() override;

 private:
  void Arrange();
  std::unique_ptr<Arrows> arrows_;
  TCanvasControl* control_ = nullptr;
  int buttonSize_ = 12;
  int position_ = 0;
};

}  // namespace kv::platform
