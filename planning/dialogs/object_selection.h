#pragma once
// "Выбор объекта": one object of the offered classes chosen from the project tree; a folder only
// when the caller allows it. The list comes from a TObjectSource, the seam where the object
// browser frame joins.
#include <string>
#include <vector>

#include "planning/common/modal_window.h"
#include "planning/dialogs/column_list.h"
#include "planning/dialogs/object_source.h"

namespace kv::planning {

class TfrmObjSel : public TModalWindow {
 public:
  TfrmObjSel();
  void Fill(std::vector<TObjectChoice> objects, std::vector<std::string> classes, bool folders);
  // The focused object when it may be chosen.
  const TObjectChoice* Acceptable() const;
  void Accept();
  TColumnList ObjList1;

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &ObjList1; }

 private:
  std::vector<TObjectChoice> objects_;
  std::vector<std::string> classes_;
  bool folders_ = false;
};

}  // namespace kv::planning
