#pragma once
// "Выбор пользователя": one user or group chosen from the user tree; the dialog's size is the
// caller's to keep between calls.
#include <string>

#include "planning/common/modal_window.h"
#include "planning/dialogs/user_tree.h"
#include "platform/label_control.h"

namespace kv::planning {

class TfrmSelUs : public TModalWindow {
 public:
  TfrmSelUs();
  void Arrange();
  // Focuses the user, or the group when no user is asked for and a group is.
  void Preselect(const std::string& user, const std::string& group);
  TUserTree UserTree;

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &UserTree.Tree; }

 private:
  platform::TLabelControl label_;
  platform::TButtonControl *btOk_ = nullptr, *btCancel_ = nullptr;
};

}  // namespace kv::planning
