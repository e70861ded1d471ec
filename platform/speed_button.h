#pragma once
// A speed button: the window system's tool button face (flat ones show it only under the
// mouse and while down) around a glyph and a caption laid out as the button says. Buttons of
// one GroupIndex (above 0) on the same parent window stay down in turn: setting one down
// raises the others, and a click on a down one raises it only with AllowAllUp. The glyph is
// a strip of NumGlyphs pictures (up, disabled, down, held down) whose bottom-left pixel is
// the colour left out. A button that paints itself hides the window system's button and keeps
// its state in it.
#include <functional>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/widget_control.h"

namespace kv::platform {

// The ordinals of the glyph's place beside the caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TWidgetControl {
  // Its vtable and type information stay in class_anchors.cpp (see TCanvasControl).
  void ClassAnchor() override;

 public:
  TSpeedButton();
  ~TSpeedButton() override;

  const std::string& Caption() const { return caption_; }  // Windows-1251
  void SetCaption(const std::string& value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  const TBitmap& Glyph() const { return glyph_; }
  void SetGlyph(const TBitmap& value);
  int NumGlyphs() const { return numGlyphs_; }
  // 1 to 4.
  void SetNumGlyphs(int value);
  int Layout() const { return layout_; }
  void SetLayout(int value);
  // -1 centres glyph and caption; otherwise the pixels from the edge the glyph stands at.
  int Margin() const { return margin_; }
  void SetMargin(int value);
  // Pixels between glyph and caption.
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value);
  bool Down() const { return down_; }
  // Ignored without a group, or when it would raise the last button of a group without
  // AllowAllUp.
  void SetDown(bool value);
  std::function<void()> OnClick;
  // A left click on the button, as the window system delivers it; nothing while disabled.
  void ClickButton();
  // The content drawn on the face: glyph and caption in their places.
  TBitmap Content();
  void Restyle() override;

  TBitmap Picture() override;

  struct Widget;

 protected:
  void Resize() override;
  // The window system's button shows on the control's window (the default) or not.
  void SetButtonShown(bool value);
  // What makes buttons of one group index one group: their parent window unless a button
  // says otherwise; none makes no group.
  virtual const void* GroupOwner() const;
  // After a property or Down changed (Down also for the others of the group it raised).
  virtual void StateChanged() {}

 private:
  void Clicked();
  void Refresh();
  std::unique_ptr<Widget> widget_;
  std::string caption_;
  TBitmap glyph_;
  bool enabled_ = true, flat_ = false, transparent_ = false, allowAllUp_ = false, down_ = false;
  int numGlyphs_ = 1, layout_ = blGlyphLeft, margin_ = -1, spacing_ = 4, groupIndex_ = 0;
};

}  // namespace kv::platform
