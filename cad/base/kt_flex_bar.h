#pragma once
// The maker's flex bar: a gradient panel that lines its child controls up left to right in
// rows. A row that is too narrow first shrinks its controls towards their minimum widths
// (the rightmost first, or all by equal shares) and only then wraps.
#include <cstdint>
#include <vector>

#include "graphics/gradient_painters.h"
#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"

namespace kv::cad {

enum TCutKind { ckCutRightMost, ckCutAll };

class TKtFlexBar : public platform::TCanvasControl {
 public:
  TKtFlexBar();

  // Children are laid out in the order of their positions; the bar does not own them.
  void InsertControl(platform::TCanvasControl& child);
  const std::vector<platform::TCanvasControl*>& Controls() const { return children_; }

  platform::TColor StartColor() const { return startColor_; }
  void SetStartColor(platform::TColor c);
  platform::TColor EndColor() const { return endColor_; }
  void SetEndColor(platform::TColor c);
  TKtGradientDirection GradStyle() const { return gradStyle_; }
  void SetGradStyle(TKtGradientDirection s);
  uint8_t BlendFactor() const { return blendFactor_; }
  void SetBlendFactor(uint8_t f);
  platform::TColor BlendColor() const { return blendColor_; }
  void SetBlendColor(platform::TColor c);
  int LeftInnerMargin() const { return margin_; }
  void SetLeftInnerMargin(int m);
  TCutKind CutKind() const { return cutKind_; }
  void SetCutKind(TCutKind k);
  // The next layout orders the controls by position again.
  void ResortControls() { resort_ = true; }

  // Lays the children out in the client width.
  void AlignControls();
  // The background (and nothing else) into the bar's bitmap.
  void PaintBackground();
  const platform::TBitmap& Background() const { return bitmap_; }

 protected:
  void Paint() override;
  void Resize() override;

 private:
  struct Entry {
    int index;
    int width;
  };
  struct Item {
    platform::TCanvasControl* control;
    int preferred, minimum, width, left, top;
  };
  void LayoutCutRightMost();
  bool CutBack(size_t i, int& overflow, int width, size_t rowStart);
  void LayoutCutAll();
  platform::TCanvasControl& ControlOf(const Entry& e) const { return *children_[e.index]; }

  std::vector<platform::TCanvasControl*> children_;
  std::vector<Entry> widths_;
  std::vector<Item> items_;
  bool measure_ = true;
  bool resort_ = true;
  platform::TColor startColor_ = platform::clInfoBk;
  platform::TColor endColor_ = platform::cl3DLight;
  TKtGradientDirection gradStyle_ = gdVertical;
  uint8_t blendFactor_ = 0;
  platform::TColor blendColor_ = platform::clWhite;
  int margin_ = 0;
  TCutKind cutKind_ = ckCutRightMost;
  platform::TBitmap bitmap_;
};

}  // namespace kv::cad
