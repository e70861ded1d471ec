#pragma once
// "Выбор объекта": one object of the project tree chosen in the object browser frame, limited
// to the offered classes when there are any; a folder only when the caller allows it.
#include <string>
#include <vector>

#include "planning/browser/obj_list.h"
#include "planning/common/modal_window.h"
#include "platform/panel_control.h"

namespace kv::planning {

class TfrmObjSel : public TModalWindow {
 public:
  // The browser's settings (class list, metadata) must be set before: the frame reads them.
  explicit TfrmObjSel(bool folders = false);
  // The browser over the offered classes (every class when none), its filter bar in the cool
  // bar, in class mode with paging: the form as it is shown. Codes the class list does not
  // hold are left out.
  void Setup(const std::vector<std::string>& classes);
  // The focused object when it may be chosen.
  TTPObject* Acceptable() const;
  void Accept();
  platform::TPanelControl CoolBar1;
  TObjList ObjList1;

 protected:
  // An object of the tree by its name or code (focused), then the frame's buttons.
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &ObjList1.TreeObj; }

 private:
  bool folders_ = false;
};

}  // namespace kv::planning
