#include "planning/dialogs/object_selection.h"

#include <algorithm>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/dialogs_exports.h"
#include "planning/module/data_module.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

TfrmObjSel::TfrmObjSel() {
  form_.SetCaption(W("Выбор объекта"));
  form_.SetBounds(0, 0, 520, 400);
  ObjList1.SetParentWindow(form_.ScrollBox());
  ObjList1.SetBounds(8, 8, 504, 345);
  ObjList1.Columns = {{W("Обозначение"), 140}, {W("Наименование"), 220}, {W("Класс"), 140}};
  ObjList1.OnDoubleClick = [this] { Accept(); };
  AddButton(W("ОК"), 356, 364, 75, 25, mrNone).OnClick = [this] { Accept(); };
  AddButton(W("Отмена"), 437, 364, 75, 25, mrCancel);
}

void TfrmObjSel::Fill(std::vector<TObjectChoice> objects, std::vector<std::string> classes, bool folders) {
  objects_ = std::move(objects);
  classes_ = std::move(classes);
  folders_ = folders;
  ObjList1.Rows.clear();
  for (const TObjectChoice& o : objects_) {
    TListRow row;
    row.Cells = {o.Kod, o.Name, o.ClassName.empty() ? o.ClassKod : o.ClassName};
    row.Bold = o.ClassKod == "FOLDER";
    ObjList1.Rows.push_back(row);
  }
  ObjList1.Changed();
  ObjList1.SetItemIndex(objects_.empty() ? -1 : 0);
}

const TObjectChoice* TfrmObjSel::Acceptable() const {
  const int i = ObjList1.ItemIndex();
  if (i < 0 || i >= static_cast<int>(objects_.size())) return nullptr;
  const TObjectChoice& o = objects_[static_cast<size_t>(i)];
  if (o.ClassKod == "FOLDER" && !folders_) return nullptr;
  if (!classes_.empty() && std::find(classes_.begin(), classes_.end(), o.ClassKod) == classes_.end()) return nullptr;
  return &o;
}

void TfrmObjSel::Accept() {
  if (Acceptable()) SetModalResult(mrOk);
}

bool TfrmObjSel::PressOwn(const std::string& caption) {
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i].Name == caption || objects_[i].Kod == caption) {
      ObjList1.SetItemIndex(static_cast<int>(i));
      return true;
    }
  return false;
}

void TfrmObjSel::SendKey(std::uint16_t vk, unsigned, char) {
  if (ObjList1.HandleKey(vk)) return;
  if (vk == platform::VK_RETURN) Accept();
  if (vk == platform::VK_ESCAPE) SetModalResult(mrCancel);
}

}  // namespace kv::planning

using namespace kv::planning;

KV_EXPORT int32_t ObjSelEx(int32_t handle, int32_t classes, int32_t count, int32_t folders) {
  return Guarded<int32_t>(-1, [&]() -> int32_t {
    TProjectCall call(handle);
    TfrmObjSel form;
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    std::vector<std::string> offered;
    for (int32_t row = 1; row <= count; ++row) {
      std::string kod;
      CallGetStructFldStr(classes, row, "KOD_CLASS", kod, 255);
      if (!kod.empty()) offered.push_back(kod);
    }
    call.DM().dbProject.Open();
    // Folders are listed so that the tree's structure shows; only the flag lets one be chosen.
    std::vector<std::string> listed = offered;
    if (!listed.empty()) listed.push_back("FOLDER");
    std::vector<TObjectChoice> objects = ModelObjectSource()->Objects(listed);
    if (!offered.empty() && folders) offered.push_back("FOLDER");
    form.Fill(std::move(objects), offered, folders != 0);
    if (form.ShowModal() != mrOk) return -1;
    const TObjectChoice* o = form.Acceptable();
    if (!o) return -1;
    PutStructFldLStr(classes, 1, "KOD_OBJ", o->Kod);
    PutStructFldLStr(classes, 1, "KOD_CLASS", o->ClassKod);
    PutStructFldLStr(classes, 1, "NAME_OBJ", o->Name);
    CallPutStructFldInt(classes, 1, "SHOW_KOD", o->ShowKod ? 1 : 0);
    return 1;
  });
}

KV_EXPORT int32_t ObjSel(int32_t handle, int32_t classes, int32_t count) { return ObjSelEx(handle, classes, count, 0); }
