#pragma once
// A pop-up menu a control shows on a right click (when AutoPopup is set). An item with a
// Break starts a new column (after a vertical bar for 2); radio items show a dot, check items
// a tick; a disabled item shows greyed and cannot be chosen; an item with sub-items opens
// them as a menu of its own (sub-items may have sub-items again); the caption "-" is a
// separator line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace kv::platform {

// An item of a pop-up menu; texts are Windows-1251.
struct TMenuItem {
  std::string Caption;
  bool Visible = true;
  int Break = 0;  // 0 none, 1 a new column, 2 a new column after a bar
  bool Checked = false;
  bool Default = false;  // shown in bold
  int GroupIndex = 0;
  std::string Hint;
  bool RadioItem = false;  // checked items of one group exclude each other
  std::intptr_t Tag = 0;
  bool Enabled = true;
  std::string ShortCut;  // shown beside the caption, e.g. "Ctrl+Z"
  std::vector<TMenuItem> SubItems;
  std::function<void()> OnClick;
  TBitmap Picture;  // shown before the caption when not empty
};

// A column of the menu as it shows: its visible items by index, and whether a bar stands
// before it.
struct TMenuColumn {
  std::vector<std::size_t> items;
  bool bar = false;
};
// The visible items in their columns; a break on the first visible item starts none.
std::vector<TMenuColumn> MenuColumns(const std::vector<TMenuItem>& items);

class TPopupMenu {
 public:
  TPopupMenu();
  ~TPopupMenu();
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  bool AutoPopup = true;
  std::vector<TMenuItem> Items;
  // The item chosen as the user would choose it: a radio item is checked and the others of
  // its group unchecked, then its click runs (on a copy: the click may refill the menu). A
  // disabled item does nothing.
  void Choose(std::size_t index);
  // An item of an item's sub-items.
  void ChooseSub(std::size_t index, std::size_t subIndex);
  // Shows the menu at screen point (x, y) without waiting for a choice.
  void Popup(int x, int y);
  int PopupCount() const { return popups_; }
  // The screen point of the last Popup.
  int PopupX() const { return popupX_; }
  int PopupY() const { return popupY_; }
  // The menu the last Popup showed, as the screen shows it (empty before).
  TBitmap Picture();
  // The menu is open on the screen (a person has not closed it yet).
  bool Showing() const;
  // Closes the open menu without a choice, as Esc or a click beside it does.
  void Close();

  struct Menu;

 private:
  std::unique_ptr<Menu> menu_;
  int popups_ = 0, popupX_ = 0, popupY_ = 0;
};

}  // namespace kv::platform
