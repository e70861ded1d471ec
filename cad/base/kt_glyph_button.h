#pragma once
// The maker's radio button and check box: the platform's, which with visual themes off is
// painted off screen, laid on its parent's background, and shows a glyph of a bitmap strip
// in place of its box.
#include "platform/bitmap.h"
#include "platform/check_control.h"

namespace kv::cad {

// The ordinals of the caption's side: taRightJustify puts it right of the box (the default).
enum TLeftRight { taLeftJustify, taRightJustify };

class TKtGlyphButton : public platform::TCheckControl {
 public:
  // Tile of the strip for the present state: 0 unchecked, 1 checked, + 2 disabled.
  int GlyphIndex() const { return (Enabled() ? 0 : 2) + (Checked() ? 1 : 0); }
  // Left edge of the glyph.
  int GlyphLeft() const { return Alignment() == taRightJustify ? 0 : Width() - GlyphOffset(); }

  platform::TBitmap Picture() override;

 protected:
  explicit TKtGlyphButton(platform::TCheckKind kind);
  void Paint() override;
  // Themes off: the canvas takes the clicks the hidden button would.
  void Click() override;
  bool EraseBackground() override { return false; }
  void StateChanged() override;
  virtual int GlyphSize() const = 0;
  virtual int GlyphOffset() const = 0;  // from the right edge with the caption on the left
  virtual const platform::TBitmap& Strip() const = 0;
  virtual bool TransparentGlyph() const = 0;
};

class TKtRadioButton : public TKtGlyphButton {
 public:
  TKtRadioButton() : TKtGlyphButton(platform::ckRadioButton) { Strip(); }

 protected:
  int GlyphSize() const override { return 15; }
  int GlyphOffset() const override { return 14; }
  const platform::TBitmap& Strip() const override;
  bool TransparentGlyph() const override { return true; }
};

class TKtCheckBox : public TKtGlyphButton {
 public:
  TKtCheckBox() : TKtGlyphButton(platform::ckCheckBox) { Strip(); }

 protected:
  int GlyphSize() const override { return 13; }
  int GlyphOffset() const override { return 13; }
  const platform::TBitmap& Strip() const override;
  bool TransparentGlyph() const override { return false; }
};

}  // namespace kv::cad
