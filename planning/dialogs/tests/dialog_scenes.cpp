#include "planning/dialogs/tests/dialog_scenes.h"

#include <stdexcept>

#include "planning/dialogs/condition_dialog.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/find_dialog.h"
#include "planning/dialogs/login.h"
#include "planning/dialogs/object_selection.h"
#include "planning/dialogs/sketch.h"
#include "planning/dialogs/tip_parameters.h"
#include "planning/dialogs/tip_processes.h"
#include "planning/dialogs/user_selection.h"
#include "planning/module/tests/planning_session.h"
#include "platform/edit_control.h"
#include "platform/zip_archive.h"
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

std::string ZippedSketch() {
  platform::TBitmap b(160, 100);
  platform::TCanvas& c = b.Canvas();
  c.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, 160, 100});
  c.Pen() = {0x000000, 2, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  c.Brush() = {0xE0C090, platform::TBrushStyle::bsSolid};
  c.Rectangle(10, 35, 70, 65);
  c.Rectangle(70, 25, 150, 75);
  c.Pen().width = 1;
  c.MoveTo(5, 50);
  c.LineTo(155, 50);
  return *platform::ZipOneEntry("shaft.bmp", b.EncodedAs("BMP"));
}

std::unique_ptr<TModalWindow> TypicalProcessScene() {
  auto w = std::make_unique<TfrmTip>();
  w->SetObjects({{"F1", "FOLDER", W("Папка"), W("Валы"), 1},
                 {"T1", "TIPTP", W("Типовой ТП"), W("Точение вала"), 1},
                 {"D1", "TIPDET", W("Типовая деталь"), W("Вал ступенчатый"), 1}});
  w->ObjList1.SetItemIndex(1);
  w->ShowValues({{"D", W("Диаметр"), W("Вещественный"), "float"}, {"L", W("Длина"), W("Вещественный"), "float"}},
                {{"7", W("Вал-07"), "0", {"40", "120"}}, {"5", W("Вал-05"), "0", {"32.5", "90"}}});
  w->ImageTP.SetPicture(SketchPicture(ZippedSketch(), true));
  return w;
}

std::unique_ptr<TModalWindow> TypicalParametersScene() {
  auto w = std::make_unique<TfrmTipDetAttr>("T1", "Plan");
  w->SetParameters({{"D", W("Диаметр"), "float", W("Вещественный")}, {"N", W("Число проходов"), "integer", W("Целый")}});
  w->Image2.SetPicture(SketchPicture(ZippedSketch(), true));
  return w;
}

std::unique_ptr<TModalWindow> SendMessageScene() {
  auto w = std::make_unique<TfrmSendMes>();
  w->UserTree.Fill(&SceneUsers());
  for (TListRow& r : w->UserTree.Tree.Rows) r.HasCheck = true;
  w->UserTree.Tree.Rows[1].Checked = true;
  w->UserTree.Tree.Rows[2].Image = imgOffline;
  w->EditSubj.SetText(W("Маршрут 12-40"));
  w->Memo1.SetText(W("Прошу проверить маршрут."));
  return w;
}

std::unique_ptr<TModalWindow> SelectUserScene() {
  auto w = std::make_unique<TfrmSelUs>();
  w->UserTree.Fill(&SceneUsers());
  w->Preselect("", "SHOP1");
  return w;
}

namespace {

// The project the chooser's browser reads: folders, parts and bolts with Russian names, an
// assembly the offered classes leave out, ADMIN logged in. Made before the form's frame, which
// reads the class list when it is made, and ended after it.
struct TObjectSelectionSession {
  TObjectSelectionSession() {
    const auto object = [](const char* kod, const char* classCode, const char* name) {
      return std::string("insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD, DATE_CREATE, DATE_MODIFY) values ('") +
             kod + "', '" + classCode + "', '" + W(name) + "', 1, '2024-03-15 10:00:00', '2024-03-16 11:30:00');\n";
    };
    const std::string objects =
        "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('FOLDER', '" + W("Папка") + "', 0);\n" +
        "update CLASS_ set NAME_CLASS = '" + W("Деталь") + "' where KOD_CLASS = 'PART';\n" +
        "update CLASS_ set NAME_CLASS = '" + W("Болт") + "' where KOD_CLASS = 'BOLT';\n" +
        object("F1", "FOLDER", "Валы") + object("X1", "PART", "Палец") + object("X2", "PART", "Вал") +
        object("B1", "BOLT", "Болт М8") + object("A1", "ASM", "Редуктор") + "commit;\n";
    int code = 0;
    const std::string out = db.Isql(ModelFixture() + objects, &code);
    if (code != 0) throw std::runtime_error(out);
    platform::SetCaretBlinking(false);
    if (InitTav("Alias=PLANNING") != 1 || ConnectTav() != 1 || !LoadUserList() || Login("ADMIN", "secret", 0, 0) <= 0 ||
        !LoadTPClassList())
      throw std::runtime_error("no session");
    call = std::make_unique<TProjectCall>(std::string("PLANNING"));
    call->DM().dbProject.Open();
    TBrowserSettings& s = BrowserSettings();
    s = TBrowserSettings{};
    s.Methadata = GetTPMethadata();
    s.ClassList = s.Methadata->Classes;
    s.CurrentUserCode = "ADMIN";
  }
  ~TObjectSelectionSession() {
    call.reset();
    DestroyTav();
  }
  TPlanningDatabase db;
  std::unique_ptr<TProjectCall> call;
};

class TObjectSelectionScene : private TObjectSelectionSession, public TfrmObjSel {
 public:
  TObjectSelectionScene() {
    BrowserSettings().ProjectDatabaseName = call->DM().dbProject.DatabaseName();
    Setup({"FOLDER", "PART", "BOLT"});
    for (TTPTreeItem* i : ObjList1.TreeObj.AllItems())
      if (auto* o = dynamic_cast<TTPObjectItem*>(i); o && o->ObjectData->GetKod() == "X1") ObjList1.TreeObj.SetFocused(o);
  }
};

}  // namespace

std::unique_ptr<TModalWindow> SelectObjectScene() { return std::make_unique<TObjectSelectionScene>(); }

std::unique_ptr<TModalWindow> WorkplaceScene() {
  auto w = std::make_unique<TfrmRMList>();
  const std::string s = "\x01";
  FillWorkplaceList(*w, W("Цех 1") + s + s + s + "0" + s + W("Склад") + s + s + s + "1" + s + W("Цех 2") + s + s + s + "0", 0,
                    2);
  return w;
}

std::unique_ptr<TModalWindow> DropStatusScene() {
  auto w = std::make_unique<TfrmDropStatus>();
  w->Fill(W("Чертёж вала"), {"NEW", "CHECK"});
  return w;
}

std::unique_ptr<TModalWindow> SketchScene() {
  auto w = std::make_unique<TfrmPicture>();
  w->Form().SetBounds(0, 0, 320, 220);
  w->Image1.SetPicture(SketchPicture(ZippedSketch(), true));
  return w;
}

}  // namespace kv::planning::test
