#include "planning/dialogs/object_selection.h"

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/dialogs/browser_session.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/dialogs_exports.h"
#include "planning/dialogs/session.h"
#include "planning/metadata/methadata.h"
#include "planning/module/data_module.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

constexpr int kWidth = 640, kHeight = 460, kSelectionBar = 29;

}  // namespace

TfrmObjSel::TfrmObjSel(bool folders) : folders_(folders) {
  form_.SetBounds(0, 0, kWidth, kHeight);
  platform::TNativeWindow* box = form_.ScrollBox();
  // The cool bar first: the frame's filter bar stands over it.
  CoolBar1.SetParentWindow(box);
  CoolBar1.SetBevelOuter(platform::pbNone);
  CoolBar1.SetCaption("");
  CoolBar1.SetBounds(0, 0, kWidth, kSelectionBar);
  ObjList1.SetParentWindow(box);
  ObjList1.SetBounds(4, 2, kWidth - 8, kHeight - 2 - 44);
  ObjList1.TreeObj.OnDblClick = [this](TTPTreeItem*, int) { Accept(); };
  AddButton(W("ОК"), kWidth - 164, kHeight - 36, 75, 25, mrNone).OnClick = [this] { Accept(); };
  AddButton(W("Отмена"), kWidth - 83, kHeight - 36, 75, 25, mrCancel);
}

void TfrmObjSel::Setup(const std::vector<std::string>& classes) {
  if (!classes.empty()) {
    for (const std::string& kod : classes) ObjList1.AddClassByKod(kod);
    ObjList1.RestrictClasses = true;
  }
  ObjList1.DockToolBar(&CoolBar1);
  ObjList1.SetListMode(false);
  ObjList1.ShowPaging();
  form_.SetCaption(W("Выбор объекта"));
}

TTPObject* TfrmObjSel::Acceptable() const {
  const TTPObjectItem* item = ObjList1.FocusedObjectItem();
  TTPObject* o = item ? item->ObjectData : nullptr;
  if (!o || !o->Class) return nullptr;
  if (o->Class->GetKod() == "FOLDER" && !folders_) return nullptr;
  int entry = -1;
  return ObjList1.GetClassVisible(o->Class, entry) ? o : nullptr;
}

void TfrmObjSel::Accept() {
  if (Acceptable()) SetModalResult(mrOk);
}

bool TfrmObjSel::PressOwn(const std::string& caption) {
  return ObjList1.PressItem(caption);
}

void TfrmObjSel::SendKey(std::uint16_t vk, unsigned shift, char) {
  if (vk == platform::VK_RETURN) {
    Accept();
    return;
  }
  if (vk == platform::VK_ESCAPE) {
    SetModalResult(mrCancel);
    return;
  }
  ObjList1.TreeObj.SendKey(vk, shift);
}

}  // namespace kv::planning

using namespace kv::planning;

KV_EXPORT int32_t ObjSelEx(int32_t handle, int32_t classes, int32_t count, int32_t folders) {
  return Guarded<int32_t>(-1, [&]() -> int32_t {
    TProjectCall call(handle);
    TTPMethadata* root = SessionMethadata();
    if (!root || !root->Classes) throw TCallFailure("no project session");
    std::vector<std::string> offered;
    for (int32_t row = 1; row <= count; ++row) {
      std::string kod;
      CallGetStructFldStr(classes, row, "KOD_CLASS", kod, 255);
      offered.push_back(kod);
    }
    call.DM().dbProject.Open();
    TBrowserSession browser(root);
    TfrmObjSel form(folders != 0);
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    browser.Attach(call.DM().dbProject.DatabaseName());
    form.Setup(offered);
    if (form.ShowModal() != mrOk) return -1;
    const TTPObject* o = form.Acceptable();
    if (!o) return -1;
    PutStructFldLStr(classes, 1, "KOD_OBJ", o->GetKod());
    PutStructFldLStr(classes, 1, "KOD_CLASS", o->Class->GetKod());
    PutStructFldLStr(classes, 1, "NAME_OBJ", o->GetName());
    CallPutStructFldInt(classes, 1, "SHOW_KOD", o->ShowKod ? 1 : 0);
    return 1;
  });
}

KV_EXPORT int32_t ObjSel(int32_t handle, int32_t classes, int32_t count) { return ObjSelEx(handle, classes, count, 0); }
