#include "planning/dialogs/tests/dialog_scenes.h"

#include "planning/dialogs/condition_dialog.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/find_dialog.h"
#include "planning/dialogs/login.h"
#include "planning/dialogs/messages.h"
#include "planning/dialogs/status_dialogs.h"

namespace kv::planning::test {

std::unique_ptr<TModalWindow> ConditionEditorScene() {
  auto w = std::make_unique<TfrmCondition>();
  w->SetParameters({{"D", W("Диаметр"), "float", W("Вещественный")},
                    {"N", W("Число зубьев"), "integer", W("Целый")},
                    {"MAT", W("Материал"), "string", W("Строковый")}});
  w->SetCondition(W("#D# > 0 И #MAT# = \"Сталь\""));
  return w;
}


TUserList& SceneUsers() {
  static TUserList* list = [] {
    auto* l = new TUserList(nullptr, true);
    const auto add = [l](const char* kod, const char* name, TUserKind kind) {
      auto* u = new TUser(l, kod);
      u->Name = W(name);
      u->SetUserType(kind);
      l->AddItem(u);
      return u;
    };
    const auto join = [](TUser* group, TUser* member) {
      group->SubUsers->AddItem(member);
      member->Groups->AddItem(group);
    };
    TUser* shop = add("SHOP1", "Цех 1", ukRM);
    TUser* role = add("TECH", "Технологи", ukRole);
    add("ADMIN", "Администратор", ukAdmin);
    TUser* iv = add("IVANOV", "Иванов И.И.", ukUser);
    TUser* pi = add("PETROV", "Петров-Иванов", ukUser);
    add("SID", "Сидоров", ukUser);
    join(shop, iv);
    join(shop, pi);
    join(role, iv);
    return l;
  }();
  return *list;
}

std::unique_ptr<TModalWindow> MessageInspectorScene() {
  auto w = std::make_unique<TfrmMessage>("IVANOV");
  w->fmTopicMes1.Append({{"1", "ADMIN", "01.02.2013 10:15:00", W("Маршрут 12-40"), W("Администратор"), false},
                         {"2", "SID", "03.02.2013 08:00:00", W("Оснастка"), W("Сидоров"), true},
                         {"3", "PETROV", "04.02.2013 14:30:00", W("Нормы времени"), "PETROV", false}});
  w->Memo1.SetText(W("Проверьте маршрут до пятницы."));
  return w;
}

std::unique_ptr<TModalWindow> StateChangeWarningScene() {
  auto w = std::make_unique<TfrmChStatus>();
  w->Fill(W("Чертёж вала"), W("Разработка"), {{"CHECK", {false, ""}}, {"DONE", {false, ""}}}, "Plan");
  return w;
}

std::unique_ptr<TModalWindow> FindScene() {
  auto w = std::make_unique<TfrmFind>();
  w->ComboBox1.SetItems({W("болт"), W("гайка")});
  w->ComboBox1.SetText(W("болт"));
  w->SetOptions({1, 0, 0, 1});
  return w;
}

std::unique_ptr<TModalWindow> LoginScene() {
  auto w = std::make_unique<TfrmLogin>();
  w->UserTree.Fill(&SceneUsers());
  w->UserTree.LocateUser("IVANOV");
  w->edPassword.SetText("secret");
  return w;
}

}  // namespace kv::planning::test
