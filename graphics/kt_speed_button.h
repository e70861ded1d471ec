#pragma once
// The maker's speed button: the platform's speed button (caption, glyph strip and its layout,
// groups of exclusive buttons) with a face it paints itself in one of three looks, a hover fade
// on a window timer (levels 4, 7 and 10 after 100, 160 and 220 ms), and an action link that
// leaves the glyph alone.
#include <functional>
#include <string>

#include "graphics/kt_skin.h"
#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"
#include "platform/speed_button.h"

namespace kv {

using platform::TButtonLayout;
using platform::blGlyphLeft;
using platform::blGlyphRight;
using platform::blGlyphTop;
using platform::blGlyphBottom;
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// The parts of an action a speed button takes over.
struct TKtAction {
  std::string caption;
  std::string hint;
  bool enabled = true;
  int imageIndex = -1;
};

class TKtSpeedButton;

// Applies an action to its button; the image index is never passed on.
class TKtSpeedButtonActionLink {
 public:
  explicit TKtSpeedButtonActionLink(TKtSpeedButton& client) : client_(client) {}
  void SetCaption(const std::string& v);
  void SetHint(const std::string& v);
  void SetEnabled(bool v);
  void SetImageIndex(int) {}

 private:
  TKtSpeedButton& client_;
};

class TKtSpeedButton : public platform::TSpeedButton {
 public:
  TKtSpeedButton();
  ~TKtSpeedButton() override;

  // The parent: its identity groups buttons, its colour shows at the corners. Without a
  // parent the hover timer paints nothing and the button is of no group.
  void SetParent(const void* parent, platform::TColor parentColor);
  const void* Parent() const { return parent_; }

  platform::TColor StartColor() const { return startColor_; }
  void SetStartColor(platform::TColor v) { startColor_ = v; Invalidate(); }
  platform::TColor EndColor() const { return endColor_; }
  void SetEndColor(platform::TColor v) { endColor_ = v; Invalidate(); }
  // A tool bar the button stands on paints its background under the button: the painter
  // draws so that the tool bar's point `origin` (the button's place on it) lands at the
  // canvas's (0, 0). None: the button is not on a tool bar.
  using TToolBarBackground = std::function<void(platform::TCanvas& canvas, platform::TPoint origin)>;
  void SetToolBar(TToolBarBackground painter) {
    toolBar_ = std::move(painter);
    Invalidate();
  }
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle v) { Change(viewStyle_, v); }
  platform::TColor BlendColor() const { return blendColor_; }
  void SetBlendColor(platform::TColor v) { Change(blendColor_, v); }
  int BlendFactor() const { return blendFactor_; }
  void SetBlendFactor(int v) { Change(blendFactor_, v < 0 ? 0 : v > 255 ? 255 : v); }
  bool DrawHighlight() const { return drawHighlight_; }
  void SetDrawHighlight(bool v) { Change(drawHighlight_, v); }

  bool RightToLeft() const { return rightToLeft_; }
  void SetRightToLeft(bool v) { rightToLeft_ = v; Invalidate(); }

  // The action; its changes reach the button through ActionChange.
  void SetAction(const TKtAction* action);
  void ActionChange();

  int HoverLevel() const { return hoverLevel_; }
  bool MouseInControl() const { return inside_; }
  bool ReleasedByMouse() const { return releasedByMouse_; }
  TButtonState State() const { return state_; }
  // The speed button whose fade runs, or none.
  static TKtSpeedButton* HoveredButton();

  // A graphic control: it paints on its parent's canvas, which a transparent idle flat
  // classic button lets show through.
  bool Windowed() const override { return false; }
  void PaintOn(platform::TCanvas& canvas, const platform::TBitmap& parent) override;

  // Draws the face as Paint does, into any canvas of the button's size.
  void PaintTo(platform::TCanvas& canvas);
  platform::TBitmap Picture() override;

 protected:
  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void Click() override;
  bool EraseBackground() override { return false; }
  const void* GroupOwner() const override { return parent_; }
  void StateChanged() override;

 private:
  template <class T>
  void Change(T& field, T v) {
    if (field == v) return;
    field = v;
    Invalidate();
  }
  void TimerFired();
  void StopHover();
  void PaintClassic(platform::TCanvas& c, bool pressed);
  void PaintCaptionAndGlyph(platform::TCanvas& c, bool pressed);

  const void* parent_ = nullptr;
  platform::TColor parentColor_ = platform::clBtnFace;
  platform::TColor startColor_ = 0xFFFFFF;
  platform::TColor endColor_ = platform::clBtnFace;
  bool vclFlat_ = true;
  TToolBarBackground toolBar_;
  const platform::TBitmap* backdrop_ = nullptr;  // the parent's picture while painting on it
  TViewStyle viewStyle_ = vsClassic;
  platform::TColor blendColor_ = 0xFFFFFF;
  int blendFactor_ = 0;
  bool drawHighlight_ = true;
  bool rightToLeft_ = false;
  bool dragging_ = false;
  TButtonState state_ = bsUp;
  int hoverLevel_ = 4;
  bool inside_ = false;
  bool releasedByMouse_ = false;
  const TKtAction* action_ = nullptr;
  TKtSpeedButtonActionLink link_{*this};
};

// Where the glyph and the caption go in the client rectangle.
struct TButtonLayoutResult {
  platform::TPoint glyphPos;
  platform::TRect textBounds;
};
TButtonLayoutResult CalcButtonLayout(const platform::TRect& client, int glyphWidth, int glyphHeight,
                                     int textWidth, int textHeight, TButtonLayout layout, int margin,
                                     int spacing, bool rightToLeft);

// Draws a one-line caption centred in `bounds`, embossed when disabled.
void DrawButtonCaption(platform::TCanvas& c, const platform::TRect& bounds, const std::string& caption,
                       bool enabled, const platform::TFont& font);

}  // namespace kv
