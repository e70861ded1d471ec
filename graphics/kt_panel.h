#pragma once
// The maker's panels: the platform's panel (caption, bevels, border width, enabled) painted
// by itself with gradients, classical, XP-like or KT2006 frames, a group-box caption and a
// background picture, double buffered.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/gradient_painters.h"
#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"
#include "platform/panel_control.h"

namespace kv {

enum TBkgPictAlign { al_TopRight, al_BottomRight, al_TopLeft, al_BottomLeft };
enum TKtViewStyle { vsClassical, vsXP, vsKT2006 };
// The platform's bevel ordinals.
enum TBevelCut { bvNone = platform::pbNone, bvLowered = platform::pbLowered, bvRaised = platform::pbRaised,
                 bvSpace = platform::pbSpace };

class TSides {
 public:
  std::function<void()> OnChange;

  bool Top() const { return top_; }
  bool Bottom() const { return bottom_; }
  bool Left() const { return left_; }
  bool Right() const { return right_; }
  void SetTop(bool v) { Set(top_, v); }
  void SetBottom(bool v) { Set(bottom_, v); }
  void SetLeft(bool v) { Set(left_, v); }
  void SetRight(bool v) { Set(right_, v); }
  // Through the setters, so the owner hears of each change.
  void Assign(const TSides& other);
  // Straight into the other, which is told once.
  void AssignTo(TSides& other) const;

 private:
  void Set(bool& field, bool v) {
    if (field == v) return;
    field = v;
    if (OnChange) OnChange();
  }
  bool top_ = true, bottom_ = true, left_ = true, right_ = true;
};

class TCustomKtPanel : public platform::TPanelControl {
 public:
  using TPaintEvent = std::function<void(TCustomKtPanel& sender, platform::TCanvas& canvas)>;

  using TNotifyEvent = std::function<void(TCustomKtPanel& sender)>;

  TCustomKtPanel();
  ~TCustomKtPanel() override;

  // The control the panel lies on. A panel parent lists its panel children; other child
  // controls join a panel's list through InsertControl and leave it through RemoveControl
  // before they go.
  platform::TCanvasControl* Parent() const { return parent_; }
  void SetParent(platform::TCanvasControl* parent);
  void InsertControl(platform::TCanvasControl& child);
  void RemoveControl(platform::TCanvasControl& child);
  const std::vector<platform::TCanvasControl*>& Controls() const { return children_; }

  // Caption colour of the XP look: the theme's group-box text colour when themes are on.
  static platform::TColor XPCaptionColor();
  // Lays the children out again in the client area less the caption.
  void Realign();

  void PaintTo(platform::TCanvas& canvas);
  void DrawBkgPicture(platform::TCanvas& canvas);
  platform::TRect AdjustClientRect() const;
  void AssignTo(TCustomKtPanel& other) const;
  bool Dirty() const { return dirty_; }
  platform::TBitmap Picture() override;

  // Property setters mark the panel dirty and invalidate it.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { Change(transparent_, v); }
  bool Gradient() const { return gradient_; }
  void SetGradient(bool v) { Change(gradient_, v); }
  TSides& Sides() { return sides_; }
  void SetSides(const TSides& v) { v.AssignTo(sides_); }
  platform::TColor PenColor() const { return penColor_; }
  void SetPenColor(platform::TColor v) { Change(penColor_, v); }
  TKtGradientDirection GradStyle() const { return gradStyle_; }
  void SetGradStyle(TKtGradientDirection v) { Change(gradStyle_, v); }
  TKtViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TKtViewStyle v);
  bool XPStyle() const { return viewStyle_ == vsXP; }
  void SetXPStyle(bool v) { SetViewStyle(v ? vsXP : vsClassical); }
  platform::TColor StartColor() const { return startColor_; }
  void SetStartColor(platform::TColor v) { Change(startColor_, v); }
  platform::TColor EndColor() const { return endColor_; }
  void SetEndColor(platform::TColor v) { Change(endColor_, v); }
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v) {
    Change(showCaption_, v);
    Realign();
  }
  void SetPanelColor(platform::TColor v);
  platform::TBitmap& BkgBitmap() { return bkgBitmap_; }
  void SetBkgBitmap(const platform::TBitmap& v);
  std::uint8_t BkgPictTransValue() const { return bkgPictTransValue_; }
  void SetBkgPictTransValue(std::uint8_t v) { Change(bkgPictTransValue_, v); }
  platform::TColor BkgPictTransColor() const { return bkgPictTransColor_; }
  void SetBkgPictTransColor(platform::TColor v) { Change(bkgPictTransColor_, v); }
  TBkgPictAlign BkgPictAlign() const { return bkgPictAlign_; }
  void SetBkgPictAlign(TBkgPictAlign v) { Change(bkgPictAlign_, v); }
  std::uint8_t BlendFactor() const { return blendFactor_; }
  void SetBlendFactor(std::uint8_t v);
  platform::TColor BlendColor() const { return blendColor_; }
  void SetBlendColor(platform::TColor v);

  bool ctl3D = true;
  bool parentColor = false, parentCtl3D = true, parentFont = true, parentShowHint = true;
  bool doubleBuffered = true;
  TPaintEvent OnPaint;
  TNotifyEvent OnMouseEnter, OnMouseLeave;

 protected:
  void Paint() override;
  // The off-screen picture stands for the background.
  bool EraseBackground() override;
  void Resize() override;
  void StateChanged() override { MarkDirty(); }
  void MouseEnter() override {
    if (OnMouseEnter) OnMouseEnter(*this);
  }
  void MouseLeave() override {
    if (OnMouseLeave) OnMouseLeave(*this);
  }

 private:
  template <typename T>
  void Change(T& field, const T& v) {
    field = v;
    MarkDirty();
  }
  void MarkDirty() {
    dirty_ = true;
    Invalidate();
  }
  void Bevel(platform::TCanvas& canvas, platform::TRect& r, TBevelCut cut, int gapFrom, int gapTo);
  // Brings the off-screen picture up to the panel's size and properties.
  void RefreshOffscreen();
  void PaintParentBackground(platform::TCanvas& canvas);
  // Each visible child of the kind paints itself onto the canvas, which shows `picture`.
  void PaintChildren(platform::TCanvas& canvas, const platform::TBitmap& picture, bool windowed);

  bool transparent_ = false, gradient_ = false, showCaption_ = false;
  TSides sides_;
  platform::TColor penColor_ = platform::clBtnShadow;
  TKtGradientDirection gradStyle_ = gdHorizontal;
  TKtViewStyle viewStyle_ = vsClassical;
  platform::TColor startColor_ = platform::clBtnFace, endColor_ = platform::clWindow;
  platform::TBitmap bkgBitmap_;
  std::uint8_t bkgPictTransValue_ = 255;
  platform::TColor bkgPictTransColor_ = 0;
  TBkgPictAlign bkgPictAlign_ = al_TopLeft;
  std::uint8_t blendFactor_ = 0;
  platform::TColor blendColor_ = 0xFFFFFF;
  platform::TBitmap offscreen_;  // the panel's own picture
  platform::TBitmap composed_;   // with the windowed children on it
  bool dirty_ = false;
  platform::TCanvasControl* parent_ = nullptr;
  std::vector<platform::TCanvasControl*> children_;
};

class TKtPanel : public TCustomKtPanel {};

}  // namespace kv
