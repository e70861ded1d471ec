#pragma once
// The graphic window's pop-up menu as the program describes it: one item per element of the
// structure NumPopUpMenu, TopPopUpMenu items; a choice writes every item back and calls the
// window handler (HandlerWin) with action 1, owner 8 and the item's tag.
#include <cstdint>

#include "launcher/parent_obj.h"
#include "platform/popup_menu.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

class TParentPopUpMenu : public TParentObj {
 public:
  TParentPopUpMenu(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod, platform::TPopupMenu& menu)
      : TParentObj(form, access, std::move(eventMethod)), menu_(menu) {}

  // The Win structure, for HandlerWin; the form sets it before each build.
  int32_t WinStruct = 0;
  bool Build(TAbstractKClass* root);
  void FillMenu();
  void SaveMenu();
  void MenuItemClick(size_t index);
  platform::TPopupMenu& Menu() { return menu_; }

 private:
  platform::TPopupMenu& menu_;
  TAbstractKClass* root_ = nullptr;
  int32_t struct_ = 0, count_ = 0;
};

}  // namespace kv::launcher
