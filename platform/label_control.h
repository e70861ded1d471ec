#pragma once
// A label: a caption in the window system's label widget, aligned left, right or centred and
// at the top, middle or bottom, in the control's font over its colour, or over whatever lies
// beneath it when transparent. Clicks reach the control's own mouse handling.
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/widget_control.h"

namespace kv::platform {

// The ordinals of the caption's placement.
enum TLabelAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

class TLabelControl : public TWidgetControl {
  // Its vtable and type information stay in class_anchors.cpp (see TCanvasControl).
  void ClassAnchor() override;

 public:
  TLabelControl();
  ~TLabelControl() override;

  const std::string& Caption() const { return caption_; }  // Windows-1251
  void SetCaption(const std::string& value);
  int Alignment() const { return alignment_; }
  void SetAlignment(int value);
  int Layout() const { return layout_; }
  void SetLayout(int value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  void Restyle() override;
  // With AutoSize, the label takes its caption's size (a word-wrapped one keeps its width).
  void Fit();
  // The caption as it shows (tests).
  std::string ShownText() const;

  TBitmap Picture() override { return PictureOver(nullptr); }
  // The label alone, over `under` (its place's pixels) when transparent.
  TBitmap PictureOver(const TBitmap* under);
  void PaintOn(TCanvas& canvas, const TBitmap& parent) override;

  struct Widget;

 protected:
  void Resize() override;

 private:
  std::unique_ptr<Widget> widget_;
  std::string caption_;
  int alignment_ = taLeftJustify, layout_ = tlTop;
  bool enabled_ = true, transparent_ = false, wordWrap_ = false;
};

}  // namespace kv::platform
