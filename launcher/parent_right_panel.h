#pragma once
// The builder of the tool pages: one page per element of the page structure NumPages, their
// image buttons in the structure after it, each attached to the page whose Tag its ParentTag
// names. Every page shows a scroller over a gradient panel holding the page's bar. A rebuild
// retires the old pages and buttons, as a click of theirs may still be running.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/kt_panel.h"
#include "launcher/kx_pages_tab_sheet.h"
#include "launcher/kx_tool_button.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

class TParentRightPanel : public TParentToolButton {
 public:
  TParentRightPanel(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod, TPageControl& pages);
  ~TParentRightPanel() override;

  bool Build(TAbstractKClass* root);
  void Rebuild(TAbstractKClass* root);
  // Page n counted from 1; 1, 0 or past the last page shows the first.
  virtual void SetActivePage(int32_t n);
  // The page control's change handler: ActivPages written with notification, the page's event.
  void PageChange();
  // Steps that end on multiples of 35 pixels.
  static void PageScrollerScroll(TPageScroller& sender, int& delta);

  int32_t IndexOfPageTag(int32_t tag) const;
  int32_t IndexOfButtonTag(int32_t tag) const;
  int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }
  int32_t ButtonCount() const { return static_cast<int32_t>(buttons_.size()); }
  TKX_Pages_TabSheet* Page(int32_t index) const;
  TKX_ToolButton* PageButton(int32_t index) const;
  int32_t ActivePage() const { return active_; }
  TPageControl& PageControl() { return pageControl_; }
  // The page's bar, scroller and panel once the pages are laid out; null before.
  cad::TKtToolBar* PageBar(int32_t page) const;
  TPageScroller* PageScroller(int32_t page) const;
  TKtPanel* PagePanel(int32_t page) const;
  size_t RetiredCount() const { return retired_.size(); }

  int32_t ButtonStruct() override { return struct_; }
  int32_t IndexOfButton(const TKX_ToolButton& button) override;
  int32_t IndexOfPage(const TKX_Pages_TabSheet& page) const;
  platform::TImageList* ButtonImages() override { return images_.get(); }

 private:
  // A page and what shows it; the bar is made with the page, as its buttons load onto it.
  struct TPageView {
    std::unique_ptr<TKX_Pages_TabSheet> page;
    std::unique_ptr<cad::TKtToolBar> bar;
    std::unique_ptr<TPageScroller> scroller;
    std::unique_ptr<TKtPanel> panel;
  };
  struct TPageButton {
    int32_t ParentTag = 0;
    std::unique_ptr<TKX_ToolButton> Button;
  };
  struct TRetired {
    std::vector<TPageView> views;
    std::vector<TPageButton> buttons;
    std::unique_ptr<platform::TImageList> images;
  };
  bool ReadPages(TAbstractKClass* root);
  bool LayoutPages();
  void LayoutPage(size_t i);
  static std::unique_ptr<platform::TImageList> NewImageList();

  TPageControl& pageControl_;
  TAbstractKClass* root_ = nullptr;
  int32_t struct_ = 0;
  int32_t active_ = 1;
  std::vector<TPageView> pages_;
  std::vector<TPageButton> buttons_;
  std::unique_ptr<platform::TImageList> images_;
  std::vector<TRetired> retired_;
};

}  // namespace kv::launcher
