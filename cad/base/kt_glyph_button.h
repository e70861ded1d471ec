#pragma once
// The maker's radio button and check box: with visual themes off the control is painted off
// screen, laid on its parent's background, and its box is a glyph of a bitmap strip.
#include <functional>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::cad {

// taRightJustify: the caption stands right of the box (the default).
enum TLeftRight { taLeftJustify, taRightJustify };

class TKtGlyphButton : public platform::TCanvasControl {
 public:
  std::string Caption;  // Windows-1251
  TLeftRight Alignment = taRightJustify;
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  std::function<void()> OnClick;

  // Tile of the strip for the present state: 0 unchecked, 1 checked, + 2 disabled.
  int GlyphIndex() const { return (enabled_ ? 0 : 2) + (checked_ ? 1 : 0); }
  // Left edge of the glyph.
  int GlyphLeft() const { return Alignment == taRightJustify ? 0 : Width() - GlyphOffset(); }

 protected:
  TKtGlyphButton();
  void Paint() override;
  void Click() override;
  bool EraseBackground() override { return false; }
  virtual int GlyphSize() const = 0;
  virtual int GlyphOffset() const = 0;  // from the right edge with the caption on the left
  virtual const platform::TBitmap& Strip() const = 0;
  virtual bool TransparentGlyph() const = 0;
  virtual void Toggle() = 0;
  // The native box, with themes on.
  virtual void PaintNativeBox(platform::TCanvas& canvas, const platform::TRect& box) = 0;

 private:
  bool checked_ = false;
  bool enabled_ = true;
};

class TKtRadioButton : public TKtGlyphButton {
 public:
  TKtRadioButton() { Strip(); }

 protected:
  int GlyphSize() const override { return 15; }
  int GlyphOffset() const override { return 14; }
  const platform::TBitmap& Strip() const override;
  bool TransparentGlyph() const override { return true; }
  void Toggle() override { SetChecked(true); }
  void PaintNativeBox(platform::TCanvas& canvas, const platform::TRect& box) override;
};

class TKtCheckBox : public TKtGlyphButton {
 public:
  TKtCheckBox() { Strip(); }

 protected:
  int GlyphSize() const override { return 13; }
  int GlyphOffset() const override { return 13; }
  const platform::TBitmap& Strip() const override;
  bool TransparentGlyph() const override { return false; }
  void Toggle() override { SetChecked(!Checked()); }
  void PaintNativeBox(platform::TCanvas& canvas, const platform::TRect& box) override;
};

}  // namespace kv::cad
