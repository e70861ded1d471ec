#pragma once
// A list box window over another window: Windows-1251 items in lines of one height, one item
// selected or (multi-select) many. With extended selection a click selects one item and
// Ctrl+click adds or removes one; without it every click adds or removes its item. Click
// follows each choice the user makes with the mouse or the keys, never the program's.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"

namespace kv::platform {

class TListBoxControl {
 public:
  TListBoxControl();
  ~TListBoxControl();
  TListBoxControl(const TListBoxControl&) = delete;
  TListBoxControl& operator=(const TListBoxControl&) = delete;

  std::function<void()> OnClick;

  void SetParentWindow(TNativeWindow* parent);
  TNativeWindow* NativeWindow();
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  void SetFont(const TFont& font);
  void SetColor(TColor background);
  TColor Color() const { return color_; }
  void SetBorder(bool border);
  bool Border() const { return border_; }
  void SetItemHeight(int height);
  int ItemHeight() const { return itemHeight_; }
  void SetMultiSelect(bool multi);
  bool MultiSelect() const { return multi_; }
  void SetExtendedSelect(bool extended);
  bool ExtendedSelect() const { return extended_; }

  // New items: none selected.
  void SetItems(const std::vector<std::string>& items);
  std::vector<std::string> Items() const;
  int Count() const;
  // The selected item (multi-select: the item with the focus); -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  // The item at a point of the list box, -1 for none.
  int ItemAtPos(int x, int y) const;

  void Show();
  void Hide();
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetFocus();

  // A left click at a point of the list box (`shift` may hold ssCtrl and ssShift), as the
  // window system reports it.
  void ClickAt(int x, int y, unsigned shift = 0);
  // A key pressed and released (the arrows, Home, End ...).
  void SendKey(std::uint16_t vk, unsigned shift = 0);
  TBitmap Picture() const;

  struct Widget;

 private:
  void Modes();
  std::unique_ptr<Widget> widget_;
  TColor color_ = 0xFFFFFF;
  TFont font_;
  int itemHeight_ = 13;
  bool border_ = true, multi_ = false, extended_ = true;
};

}  // namespace kv::platform
