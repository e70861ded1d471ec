/*
 * Runs a modal choice of one user or group for a calling program and hands the result back through
 * row 1 of the structure behind the handle. SelUser reads the earlier choice and size from that
 * row, fills the tree before Preselect because focusing needs rows, and writes back only after OK
 * with a row focused. The form itself adds layout, key routing and closing rules, while search and
 * focus stay with the user tree.
 */
#include "planning/dialogs/user_selection.h"

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/dialogs_exports.h"
#include "planning/dialogs/session.h"
#include "planning/metadata/users.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

TfrmSelUs::TfrmSelUs() {
  form_.SetCaption(W("Выбор пользователя"));
  form_.SetBounds(0, 0, 320, 400);
  form_.SetConstraints({240, 200, 0, 0});
  label_.SetParentWindow(form_.ScrollBox());
  label_.SetCaption(W("Выберите пользователя"));
  label_.SetTransparent(true);
  UserTree.edFind.Show();
  // A double click accepts users only; on a group it leaves the dialog open, so a group is chosen
  // with OK or Enter.
  UserTree.Tree.OnDoubleClick = [this] {
    const TUser* u = UserTree.ItemUser(UserTree.Focused());
    if (u && u->IsUser()) SetModalResult(mrOk);
  };
  btOk_ = &AddButton(W("ОК"), 0, 0, 75, 25, mrOk);
  btCancel_ = &AddButton(W("Отмена"), 0, 0, 75, 25, mrCancel);
  form_.Events.Resize = [this] { Arrange(); };
  Arrange();
}

void TfrmSelUs::Arrange() {
  const int w = form_.ClientWidth(), h = form_.ClientHeight();
  label_.SetBounds(8, 8, w - 16, 17);
  // The tree stops 42 pixels above the bottom to leave room for the buttons: at a client height of
  // 400 it ends at 358 and they start at 365.
  UserTree.Place(form_.ScrollBox(), 8, 28, w - 16, h - 28 - 42);
  btOk_->SetBounds(w - 164, h - 35, 75, 25);
  btCancel_->SetBounds(w - 83, h - 35, 75, 25);
}

void TfrmSelUs::Preselect(const std::string& user, const std::string& group) {
  if (!user.empty() || group.empty())
    UserTree.LocateUser(user);
  else
    UserTree.LocateUser(group);
}

bool TfrmSelUs::PressOwn(const std::string& caption) {
  for (int i = 0; i < UserTree.Count(); ++i)
    if (UserTree.Tree.Rows[static_cast<size_t>(i)].Cells[0] == caption) {
      UserTree.Focus(i);
      return true;
    }
  return false;
}

// Escape and Enter are taken first; a key the tree does not handle goes on to the search edit.
void TfrmSelUs::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  if (vk == platform::VK_ESCAPE) return SetModalResult(mrCancel);
  if (vk == platform::VK_RETURN) return SetModalResult(mrOk);
  if (UserTree.Tree.HandleKey(vk)) return;
  UserTree.edFind.SendKey(vk, shift, ansi);
}

}  // namespace kv::planning

using namespace kv::planning;

KV_EXPORT int32_t SelUser(int32_t handle) {
  return Guarded<int32_t>(-1, [&]() -> int32_t {
    TfrmSelUs form;
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    form.UserTree.Fill(SessionUserList());
    std::string user, group;
    int32_t height = 0, width = 0;
    CallGetStructFldStr(handle, 1, "KOD_USER", user, 255);
    CallGetStructFldStr(handle, 1, "GROUP", group, 255);
    CallGetStructFldInt(handle, 1, "Height", height);
    CallGetStructFldInt(handle, 1, "Width", width);
    if (height > 0 && width > 0) form.Form().SetBounds(form.Form().Left(), form.Form().Top(), width, height);
    form.Preselect(user, group);
    // Leaving here keeps the structure as it was, so a size changed before cancelling is not kept
    // either.
    if (form.ShowModal() != mrOk) return 0;
    const int chosen = form.UserTree.Focused();
    const TUser* u = form.UserTree.ItemUser(chosen);
    if (!u) return 0;
    // GROUP takes the group's code, so that the next call finds the group it names again.
    if (u->IsGroup()) {
      PutStructFldLStr(handle, 1, "KOD_USER", "");
      PutStructFldLStr(handle, 1, "NAME_USER", "");
      PutStructFldLStr(handle, 1, "GROUP", u->GetKod());
    } else {
      PutStructFldLStr(handle, 1, "KOD_USER", u->GetKod());
      PutStructFldLStr(handle, 1, "NAME_USER", u->GetName());
      // A user at the top level has no parent row: Parent gives -1, ItemUser gives null, and GROUP
      // keeps the value it came with.
      if (const TUser* parent = form.UserTree.ItemUser(form.UserTree.Parent(chosen)))
        PutStructFldLStr(handle, 1, "GROUP", parent->GetKod());
    }
    CallPutStructFldInt(handle, 1, "Height", form.Form().Height());
    CallPutStructFldInt(handle, 1, "Width", form.Form().Width());
    return 1;
  });
}
