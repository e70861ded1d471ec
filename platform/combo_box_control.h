#pragma once
// A combo box of the window system: an edit over a drop-down list (csDropDown), an edit over
// a list that is always open (csSimple), a drop-down list alone (csDropDownList), or such a
// list whose items the owner draws, each ItemHeight pixels high (csOwnerDrawFixed,
// csOwnerDrawVariable). A user's choice from the list sets the item and its text, then calls
// OnClick and OnChange; typing in the edit calls OnChange; what the program sets calls nothing.
// A combo box that paints itself hides the window system's box and keeps its state in it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/widget_control.h"

namespace kv::platform {

// The ordinals of the style.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBoxControl : public TWidgetControl {
  // Its vtable and type information stay in class_anchors.cpp (see TCanvasControl).
  void ClassAnchor() override;

 public:
  TComboBoxControl();
  ~TComboBoxControl() override;

  int Style() const { return style_; }
  // Values outside the ordinals give a drop-down list.
  void SetStyle(int value);
  bool OwnerDraw() const { return style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable; }
  const std::vector<std::string>& Items() const { return items_; }  // Windows-1251
  void SetItems(const std::vector<std::string>& items);
  void AddItem(const std::string& text);
  void ClearItems();
  // Items kept in order; set, it sorts those there are.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  // -1: none. Setting an item shows its text.
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::string Text() const;
  void SetText(const std::string& value);
  // 0: no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value);
  bool Enabled() const;
  void SetEnabled(bool value);
  void Restyle() override;
  // The keyboard focus in the box (or its edit); SelectAll marks the edit's whole text, which
  // the next typed character replaces.
  void SetFocus();
  void SelectAll();
  bool Focused() const;
  // The caret in the edit (0 before the first character); 0 for a drop-down list.
  int SelStart() const;
  void SetSelStart(int position);

  std::function<void()> OnClick, OnChange, OnEnter, OnDropDown, OnCloseUp;
  // Each character a key types in the box ('\r' for Enter, 8 for Backspace), before the box
  // takes it; set to 0 the key is dropped.
  std::function<void(char& ansi)> OnKeyPress;
  // Draws item `index` of the open list in `rect` (list coordinates) for the owner-draw styles.
  std::function<void(TCanvas& canvas, int index, const TRect& rect, bool selected)> OnDrawItem;

  // The user's choice of an item from the list.
  void Choose(int index);
  // A key pressed and released in the box, with the character it types (0 for none).
  void SendKey(std::uint16_t vk, unsigned shift, char ansi);
  // The list opens and closes, as the user opens and closes it.
  void DropDown();
  void CloseUp();
  bool DroppedDown() const { return dropped_; }
  // Line `index` of the open list.
  TRect ItemRect(int index) const;
  // The open list as it paints itself, the line `selected` marked and painted last.
  TBitmap ListPicture(int selected);
  TBitmap Picture() override;
  // The open list is at least this wide (0: as wide as the box).
  void SetListMinWidth(int value);

  struct Widget;

 protected:
  void Resize() override;
  // The window system's box shows on the control's window (the default) or not.
  void SetBoxShown(bool value);
  // After the items changed.
  virtual void ItemsChanged() {}
  // After the choice, the text, the enabled switch or the open state changed.
  virtual void StateChanged() {}
  // After OnDropDown, just before the list opens.
  virtual void DroppingDown() {}

 private:
  void Fill();
  std::unique_ptr<Widget> widget_;
  std::vector<std::string> items_;
  int style_ = csDropDown, maxLength_ = 0, itemHeight_ = 15, dropDownCount_ = 8;
  bool sorted_ = false, dropped_ = false;
};

}  // namespace kv::platform
