#pragma once
// The maker's tool bar: the platform's tool bar whose buttons the bar paints itself (soft
// gradient faces, hot tracking of flat buttons, embossed disabled captions) from its own three
// image lists.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image_list.h"
#include "platform/tool_bar.h"

namespace kv::cad {

using platform::tbsButton;
using platform::tbsCheck;
using platform::tbsDivider;
using platform::tbsDropDown;
using platform::tbsSeparator;
using platform::tbsTextButton;
using platform::TToolButtonStyle;
enum TButtonDrawState : unsigned { bdsDefault = 0, bdsSelected = 1, bdsHot = 2, bdsDisabled = 4 };

using TKtToolButton = platform::TToolButton;

class TKtToolBar : public platform::TToolBar {
 public:
  TKtToolBar() = default;

  // Etched edges on the bar's left and right (the panels dialog marks its chosen bar so).
  bool EdgeLeftRight = false;

  // The bar's own three lists: the window system's drawing never sees them.
  const platform::TImageList* Images() const { return images_; }
  const platform::TImageList* HotImages() const { return hotImages_; }
  const platform::TImageList* DisabledImages() const { return disabledImages_; }
  void SetImages(const platform::TImageList* list);
  void SetHotImages(const platform::TImageList* list);
  void SetDisabledImages(const platform::TImageList* list);

  void PaintButtons(platform::TCanvas& canvas, platform::TPoint cursor) override;
  void DrawButton(platform::TCanvas& canvas, const TKtToolButton& button, unsigned state);
  void DrawButtonImage(platform::TCanvas& canvas, const TKtToolButton& button, unsigned state);

 protected:
  void Paint() override;
  bool EraseBackground() override { return false; }

 private:
  const platform::TImageList* images_ = nullptr;
  const platform::TImageList* hotImages_ = nullptr;
  const platform::TImageList* disabledImages_ = nullptr;
};

}  // namespace kv::cad
