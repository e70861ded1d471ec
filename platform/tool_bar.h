#pragma once
// A tool bar: buttons laid out in rows from Indent (wrapping when Wrapable), pressed with the
// mouse; a check button toggles, and one of a run of grouped check buttons stays down alone
// (a click on the one that is down raises it only with AllowAllUp). The window system's
// style draws the buttons: faces raised (flat bars only under the mouse), sunken while down,
// images from the bar's image list, captions. A bar that draws its buttons itself overrides
// PaintButtons.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas_control.h"
#include "platform/image_list.h"

namespace kv::platform {

// The ordinals of a button's style.
enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton };

struct TToolButton {
  TToolButtonStyle Style = tbsButton;
  std::string Caption;  // Windows-1251
  int ImageIndex = -1;
  bool Enabled = true;
  bool Down = false;
  bool Visible = true;
  int Width = 0;  // 0: the bar's ButtonWidth (8 for separators and dividers)
  // With its grouped neighbours a check button is one of a group.
  bool Grouped = false;
  bool AllowAllUp = false;
  std::string Hint;  // Windows-1251
  intptr_t Tag = 0;
  std::function<void()> OnClick;
  // Laid out by the bar.
  TRect Bounds;
  bool Wrap = false;
  bool Pressed = false;  // the mouse holds it down
};

class TToolBar : public TCanvasControl {
  // Its vtable and type information stay in class_anchors.cpp (see TCanvasControl).
  void ClassAnchor() override;

 public:
  TToolBar();
  ~TToolBar() override;

  std::vector<TToolButton> Buttons;
  int ButtonWidth = 23, ButtonHeight = 22;
  int Indent = 0;
  bool Flat = true;
  bool Wrapable = true;
  bool Enabled = true;
  bool ShowCaptions = false;
  // The pictures of the window system's drawing (not owned).
  const TImageList* Images() const { return images_; }
  void SetImages(const TImageList* list);
  bool MouseInside() const { return mouseInside_; }
  // The pointer's place over the bar; (-1, -1) outside.
  TPoint Cursor() const { return cursor_; }

  // Places the buttons in rows from Indent (wrapping when Wrapable) and, with AutoSize, sets
  // the bar's height to its rows.
  void LayoutButtons();
  int ButtonAt(TPoint p) const;
  // A press and release of the left button on button `index`, as the user gives it.
  void ClickButton(int index);
  // Draws every button for the pointer at `cursor`.
  virtual void PaintButtons(TCanvas& canvas, TPoint cursor);

 protected:
  void Paint() override;
  void Resize() override { LayoutButtons(); }
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseDown(TMouseButton button, unsigned shift, int x, int y) override;
  void MouseUp(TMouseButton button, unsigned shift, int x, int y) override;

 private:
  void Toggle(size_t index);
  const TImageList* images_ = nullptr;
  bool mouseInside_ = false;
  TPoint cursor_{-1, -1};
};

}  // namespace kv::platform
