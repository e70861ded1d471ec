#pragma once
// The maker's tab control: paints everything itself (gradient background, bevelled page
// frame, rounded tabs with a light spot that follows the mouse and fades on window timers,
// images, captions turned for side tabs), lets tabs be dragged to new places, selects by a
// right click and asks its host for a hint per tab. Tabs stand on top, left or right.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/image_list.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"

namespace kv::cad {

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

// A property value the control does not take.
class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TKtTabControl : public platform::TCanvasControl {
 public:
  using TNotifyEvent = std::function<void(TKtTabControl& sender)>;
  using TTabChangingEvent = std::function<void(TKtTabControl& sender, bool& allowChange)>;
  using TDrawTabEvent = std::function<void(TKtTabControl& sender, int index, const platform::TRect& rect, bool active)>;
  using TGetTabHintEvent = std::function<void(TKtTabControl& sender, int tabIndex, std::string& hint, bool& canShow)>;

  static constexpr std::uintptr_t kHighlightTimer = 256, kFadeTimer = 512;
  static constexpr int kHighlightDelay = 130;

  TKtTabControl();
  ~TKtTabControl() override;

  std::vector<std::string> Tabs;  // Windows-1251 captions
  int TabIndex() const { return tabIndex_; }
  // -1 or an index of Tabs; no change events.
  void SetTabIndex(int index);
  const platform::TImageList* Images = nullptr;
  const platform::TImageList* HotImages() const { return hotImages_; }
  void SetHotImages(const platform::TImageList* images);
  bool OwnerDraw = false;
  TNotifyEvent OnChange, OnLBDblClick, OnStartDragTab, OnEndDragTab;
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;
  TGetTabHintEvent OnGetTabHint;

  TTabPosition TabPosition() const { return tabPosition_; }
  // tpBottom throws EInvalidOperation "Не поддерживаемый стиль табконтрола!" and keeps the
  // old position (at design time it is just ignored).
  void SetTabPosition(TTabPosition value);
  bool Designing = false;

  platform::TColor TabBkgColor() const { return tabBkgColor_; }
  void SetTabBkgColor(platform::TColor c) { SetColorProp(tabBkgColor_, c); }
  platform::TColor BkgColor() const { return bkgColor_; }
  void SetBkgColor(platform::TColor c) { SetColorProp(bkgColor_, c); }
  platform::TColor ActiveTabBkgColor() const { return activeTabBkgColor_; }
  void SetActiveTabBkgColor(platform::TColor c) { SetColorProp(activeTabBkgColor_, c); }
  platform::TColor ActiveTabTextColor() const { return activeTabTextColor_; }
  void SetActiveTabTextColor(platform::TColor c) { SetColorProp(activeTabTextColor_, c); }
  platform::TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(platform::TColor c) { SetColorProp(borderColor_, c); }
  bool GradientTabs() const { return gradientTabs_; }
  // Also sets HighlightTabs to the opposite.
  void SetGradientTabs(bool value);
  bool GradientBkg() const { return gradientBkg_; }
  void SetGradientBkg(bool value);
  bool HighlightTabs() const { return highlightTabs_; }
  // Either value clears GradientTabs.
  void SetHighlightTabs(bool value);
  bool StaticHighlight() const { return staticHighlight_; }
  void SetStaticHighlight(bool value);
  unsigned HighlightTimer = 40;
  bool IsFlat = false;
  bool DraggableTabs = false;

  // The tab rectangles as the tab strip lays them out (one row, no scrolling).
  platform::TRect TabRect(int index) const;
  // First tab whose rectangle holds p (left and top inclusive); -1 for none.
  int TabAt(platform::TPoint p) const;
  platform::TRect AdjustedClientRect() const;
  // The scroll arrows of a crowded strip moved by `delta`; true when the selection changed.
  bool ScrollArrowsDelta(int delta);
  // The hint for the tab under the last mouse position; false when none is to be shown.
  bool HintShow(std::string& hint);

  int HotTab() const { return hotTab_; }
  int HotLevel() const { return hotLevel_; }
  int FadingTab() const { return fadingTab_; }
  int FadeLevel() const { return fadeLevel_; }
  bool Dragging() const { return dragging_; }

  void PaintTabs(platform::TCanvas& canvas);

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseLeave() override;
  void DoubleClick(platform::TMouseButton button, unsigned, int, int) override {
    if (button == platform::mbLeft) DispatchDoubleClick();
  }
  bool EraseBackground() override { return false; }
  bool ClickButton(platform::TMouseButton) const override { return false; }

 public:
  // Double click and lost capture, as the window reports them.
  void DispatchDoubleClick() {
    if (OnLBDblClick) OnLBDblClick(*this);
  }
  void DispatchCaptureChanged();

 private:
  void SetColorProp(platform::TColor& field, platform::TColor value);
  void SetDragging(bool value);
  void UpdateHotTab(int x, int y);
  void SetHotTab(int t);
  void StartFadeOut(int i);
  void Tick(std::uintptr_t id);
  bool CanChange();
  void Changed();
  int TabExtent(int index) const;  // along the strip
  int StripDepth() const;          // across it

  void PaintBackground(platform::TCanvas& c);
  void PaintTopFrame(platform::TCanvas& c, const platform::TRect& active);
  void PaintSideFrame(platform::TCanvas& c, const platform::TRect& active);
  void PaintActiveTab(platform::TCanvas& c, const platform::TRect& active);
  void PaintInactiveTab(platform::TCanvas& c, int i, const platform::TRect& active);
  void PaintHighlight(platform::TCanvas& c, const platform::TRect& fill, int split, int level);
  void PaintCaptions(platform::TCanvas& c);

  int tabIndex_ = -1;
  TTabPosition tabPosition_ = tpTop;
  const platform::TImageList* hotImages_ = nullptr;
  platform::TColor tabBkgColor_ = platform::clBtnFace, bkgColor_ = platform::clBtnFace,
                   activeTabBkgColor_ = platform::clBtnFace, activeTabTextColor_ = platform::clWindowText,
                   borderColor_ = platform::clBtnShadow;
  bool gradientTabs_ = true, gradientBkg_ = true, highlightTabs_ = false, staticHighlight_ = false;
  int hotTab_ = -1, hotLevel_ = 0, fadingTab_ = -1, fadeLevel_ = 0;
  int lastX_ = 0, lastY_ = 0;
  bool dragging_ = false;
  int draggedTab_ = -1;
  bool dragPending_ = false;
  platform::TPoint dragFrom_, mouse_{-10, -10};
};

}  // namespace kv::cad
