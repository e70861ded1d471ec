#pragma once
// The maker's combo box: a flat two-line frame and a skinned drop button that reacts to the
// mouse, a fixed height kept through size constraints, and a drop-down list as wide as its
// widest item.
#include "platform/bitmap.h"
#include "platform/combo_box_control.h"

namespace kv::cad {

enum TKTBevelKind { sbkNone, sbkTile, sbkSoft, sbkFlat, sbkKt2006 };
enum TComboViewStyle { cvsCommon, cvsKC7 };
using platform::csDropDown;
using platform::csDropDownList;
using platform::csSimple;
using platform::TComboBoxStyle;

// The drop-button skin "btn" tinted to the button face colour: four 26 x 26 tiles (normal, hot,
// pressed, disabled). Loaded once.
const platform::TBitmap& ComboButtonSkin();

// The platform's combo box, holding the items, the choice and the text; the maker's box
// paints itself over it.
class TCustomKTComboBox : public platform::TComboBoxControl {
 public:
  static constexpr int kButtonWidth = 17;  // the width of a scroll-bar arrow
  static constexpr int kItemHeight = 15;

  TCustomKTComboBox();

  bool AutoComplete = true;
  // Redraw off and on around bulk changes; the last "on" fits the list.
  void SetRedraw(bool on);
  bool Loading = false;
  void Loaded();

  TKTBevelKind BevelKind() const { return bevelKind_; }
  void SetBevelKind(TKTBevelKind value);
  TComboViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TComboViewStyle value);
  bool FullWidthDroppedWindow = true;
  // The fixed height (0 until loaded or first sized).
  int FixedHeight() const { return height_; }
  void SetFixedHeight(int value);
  int EditHeight() const { return editHeight_; }

  platform::TRect ButtonRect() const;
  int DroppedWidth() const { return droppedWidth_; }
  platform::TRect ListBounds() const { return listBounds_; }
  void FitDropWidth(int visible);
  int FitCount() const { return fitCount_; }
  bool Pressed() const { return pressed_; }
  bool ButtonHot() const { return buttonHot_; }

  void DrawDropButton(platform::TCanvas& canvas, platform::TRect r);
  platform::TBitmap Picture() override;

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool EraseBackground() override { return false; }
  // The list's content changed: the fitted width is dropped.
  void ItemsChanged() override;
  void StateChanged() override { Invalidate(); }
  // The drop-down adjustment, then the list shows.
  void DroppingDown() override;

 private:
  bool FitAllowed() const { return redrawOff_ == 0 && !Loading && FullWidthDroppedWindow; }
  TKTBevelKind bevelKind_ = sbkKt2006;
  TComboViewStyle viewStyle_ = cvsCommon;
  int height_ = 0, editHeight_ = 0;
  bool pressed_ = false, buttonHot_ = false, fitted_ = false, mouseIn_ = false;
  int redrawOff_ = 0;
  int droppedWidth_ = 0, fitCount_ = 0;
  platform::TRect listBounds_;
};

class TKTComboBox : public TCustomKTComboBox {};

}  // namespace kv::cad
