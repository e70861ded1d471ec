#pragma once
// The maker's tool bar: every button is painted by the bar (soft gradient faces, hot tracking
// of flat buttons, embossed disabled captions) from its own three image lists.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cad/base/kt_image_list.h"
#include "platform/canvas_control.h"

namespace kv::cad {

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton };
enum TButtonDrawState : unsigned { bdsDefault = 0, bdsSelected = 1, bdsHot = 2, bdsDisabled = 4 };

struct TKtToolButton {
  TToolButtonStyle Style = tbsButton;
  std::string Caption;  // Windows-1251
  int ImageIndex = -1;
  bool Enabled = true;
  bool Down = false;
  bool Visible = true;
  int Width = 0;  // 0: the bar's ButtonWidth (8 for separators)
  // With its grouped neighbours a check button is one of a group.
  bool Grouped = false;
  std::string Hint;  // Windows-1251
  intptr_t Tag = 0;
  std::function<void()> OnClick;
  // Laid out by the bar.
  platform::TRect Bounds;
  bool Wrap = false;
  bool Pressed = false;  // the mouse holds it down
};

class TKtToolBar : public platform::TCanvasControl {
 public:
  TKtToolBar();

  std::vector<TKtToolButton> Buttons;
  int ButtonWidth = 23, ButtonHeight = 22;
  int Indent = 0;
  bool Flat = true;
  bool Wrapable = true;
  bool Enabled = true;
  const TKtImageList* Images() const { return images_; }
  const TKtImageList* HotImages() const { return hotImages_; }
  const TKtImageList* DisabledImages() const { return disabledImages_; }
  void SetImages(const TKtImageList* list);
  void SetHotImages(const TKtImageList* list);
  void SetDisabledImages(const TKtImageList* list);
  bool MouseInside() const { return mouseInside_; }

  // Places the buttons in rows from Indent (wrapping when Wrapable) and, with AutoSize, sets
  // the bar's height to its rows.
  void LayoutButtons();
  void PaintButtons(platform::TCanvas& canvas, platform::TPoint cursor);
  void DrawButton(platform::TCanvas& canvas, const TKtToolButton& button, unsigned state);
  void DrawButtonImage(platform::TCanvas& canvas, const TKtToolButton& button, unsigned state);
  int ButtonAt(platform::TPoint p) const;

 protected:
  void Paint() override;
  void Resize() override { LayoutButtons(); }
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;
  bool EraseBackground() override { return false; }

 private:
  const TKtImageList* images_ = nullptr;
  const TKtImageList* hotImages_ = nullptr;
  const TKtImageList* disabledImages_ = nullptr;
  bool mouseInside_ = false;
  platform::TPoint cursor_{-1, -1};
};

}  // namespace kv::cad
