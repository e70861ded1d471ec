/*
 * Builds dialogs filled with fixed data, ready to be shown and compared with stored pictures. The
 * plain scenes create a form and fill it by hand, several of them from one shared user list. The
 * two object choosers need a live project instead: a session base class creates the database, logs
 * in and sets the browser settings before the form base is constructed. Texts, dates and
 * selections are constant, so a scene looks the same on each run.
 */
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
  // Built at the first call and kept until the process ends, so the forms can hold pointers into
  // it. The scenes share this one list, and a change made to a user in one would show in the next.
  static TUserList* list = [] {
    auto* l = new TUserList(nullptr, true);
    const auto add = [l](const char* kod, const char* name, TUserKind kind) {
      auto* u = new TUser(l, kod);
      u->Name = W(name);
      u->SetUserType(kind);
      l->AddItem(u);
      return u;
    };
    // Membership is stored on both sides, in the group's SubUsers and the member's Groups; filling
    // just one would leave the two views of the tree disagreeing.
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
    // IVANOV is in both the shop and the role, PETROV in the shop alone, and ADMIN and SID in no
    // group, so the tree shows repeated, single and ungrouped users.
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
  // Both next states are refused, so Fill hides the list and shows the text about missing rights.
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
  // The tree must be filled first, as the user is looked up among its rows.
  w->UserTree.LocateUser("IVANOV");
  w->edPassword.SetText("secret");
  return w;
}

// Draws a stepped shaft and returns it as a zip with one BMP entry, the form SketchPicture expects
// when its zipped argument is true.
std::string ZippedSketch() {
  platform::TBitmap b(160, 100);
  platform::TCanvas& c = b.Canvas();
  c.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, 160, 100});
  c.Pen() = {0x000000, 2, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  c.Brush() = {0xE0C090, platform::TBrushStyle::bsSolid};
  // Both steps are centred on y 50, spanning 35 to 65 and 25 to 75. The axis drawn below at y 50
  // runs from 5 to 155 and so sticks out 5 pixels at each end.
  c.Rectangle(10, 35, 70, 65);
  c.Rectangle(70, 25, 150, 75);
  c.Pen().width = 1;
  c.MoveTo(5, 50);
  c.LineTo(155, 50);
  return *platform::ZipOneEntry("shaft.bmp", b.EncodedAs("BMP"));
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
  // The check boxes are switched on after Fill, which makes the rows. The marks below go by row
  // number, so a change in the order of SceneUsers moves them to other users.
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

// An object row with Russian texts and fixed dates.
std::string SceneObject(const char* kod, const char* classCode, const char* name) {
  // The values are pasted into the SQL text as they are, so a name must hold no apostrophe. The
  // fixed dates keep the browser's columns the same in each picture.
  return std::string("insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD, DATE_CREATE, DATE_MODIFY) values ('") + kod +
         "', '" + classCode + "', '" + W(name) + "', 1, '2024-03-15 10:00:00', '2024-03-16 11:30:00');\n";
}

// The project a chooser's browser reads (the fixture's classes and `rows`), ADMIN logged in.
// Made before the form's frame, which reads the class list when it is made, and ended after it.
struct TBrowserSceneSession {
  explicit TBrowserSceneSession(const std::string& rows) {
    int code = 0;
    const std::string out = db.Isql(ModelFixture() + rows + "commit;\n", &code);
    if (code != 0) throw std::runtime_error(out);
    // A blinking caret would make the picture depend on the moment it is taken.
    platform::SetCaretBlinking(false);
    // The order matters: the library is initialised, then connected, then the users are loaded,
    // the login made and the classes read. The chain stops at the first step that fails.
    if (InitTav("Alias=PLANNING") != 1 || ConnectTav() != 1 || !LoadUserList() || Login("ADMIN", "secret", 0, 0) <= 0 ||
        !LoadTPClassList())
      throw std::runtime_error("no session");
    call = std::make_unique<TProjectCall>(std::string("PLANNING"));
    call->DM().dbProject.Open();
    TBrowserSettings& s = BrowserSettings();
    // The settings are shared by the whole process; the reset drops what an earlier scene left in
    // them before the new pointers are set.
    s = TBrowserSettings{};
    s.Methadata = GetTPMethadata();
    s.ClassList = s.Methadata->Classes;
    s.CurrentUserCode = "ADMIN";
  }
  ~TBrowserSceneSession() {
    // The project call is ended while the library is still up. The database folder, db, goes last,
    // because members are destroyed after this body.
    call.reset();
    DestroyTav();
  }
  TPlanningDatabase db;
  std::unique_ptr<TProjectCall> call;
};

// The object item of the code anywhere in the frame's tree.
TTPObjectItem* SceneItem(TObjList& frame, const std::string& kod) {
  // Items of other kinds in the tree fail the cast and are passed over; the result is null when no
  // object has the code.
  for (TTPTreeItem* i : frame.TreeObj.AllItems())
    if (auto* o = dynamic_cast<TTPObjectItem*>(i); o && o->ObjectData && o->ObjectData->GetKod() == kod) return o;
  return nullptr;
}

// Folders, parts and bolts, an assembly the offered classes leave out.
const std::string& SelectObjectRows() {
  // FOLDER is inserted, while PART and BOLT are just renamed, as the model fixture already holds
  // them. The string is static because a reference to it is returned.
  static const std::string rows =
      "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('FOLDER', '" + W("Папка") + "', 0);\n" +
      "update CLASS_ set NAME_CLASS = '" + W("Деталь") + "' where KOD_CLASS = 'PART';\n" +
      "update CLASS_ set NAME_CLASS = '" + W("Болт") + "' where KOD_CLASS = 'BOLT';\n" + SceneObject("F1", "FOLDER", "Валы") +
      SceneObject("X1", "PART", "Палец") + SceneObject("X2", "PART", "Вал") + SceneObject("B1", "BOLT", "Болт М8") +
      SceneObject("A1", "ASM", "Редуктор");
  return rows;
}

// Bases are constructed in the order written, so the database and login exist before TfrmObjSel is
// made, and they are taken down after it.
class TObjectSelectionScene : private TBrowserSceneSession, public TfrmObjSel {
 public:
  TObjectSelectionScene() : TBrowserSceneSession(SelectObjectRows()) {
    BrowserSettings().ProjectDatabaseName = call->DM().dbProject.DatabaseName();
    // ASM isn't among the classes, so the assembly A1 is in the database but not offered.
    Setup({"FOLDER", "PART", "BOLT"});
    // Comes after Setup, since the item is looked up in the tree and would not be found before the
    // tree is filled.
    ObjList1.TreeObj.SetFocused(SceneItem(ObjList1, "X1"));
  }
};

// A folder, a typical part and the typical process "Точение вала" with two parameters, two
// value rows and a zipped sketch; a part the chooser's classes leave out.
const std::string& TypicalProcessRows() {
  static const std::string rows =
      "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('FOLDER', '" + W("Папка") + "', 0);\n" +
      "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('TIPTP', '" + W("Типовой ТП") + "', 4);\n" +
      "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('TIPDET', '" + W("Типовая деталь") + "', 5);\n" +
      SceneObject("F1", "FOLDER", "Валы") + SceneObject("T1", "TIPTP", "Точение вала") +
      SceneObject("D1", "TIPDET", "Вал ступенчатый") + SceneObject("X1", "PART", "Палец") +
      "insert into DEF_TYPE_ATTR_TIPDET (KOD_TYPE, NAME_TYPE) values ('float', '" + W("Вещественный") + "');\n" +
      "insert into DEF_ATTR_TIPDET (KOD_OBJ, KOD_CLASS, KOD_ATTR, NAME, KOD_TYPE) values ('T1', 'TIPTP', 'D', '" +
      W("Диаметр") + "', 'float');\n" +
      "insert into DEF_ATTR_TIPDET (KOD_OBJ, KOD_CLASS, KOD_ATTR, NAME, KOD_TYPE) values ('T1', 'TIPTP', 'L', '" +
      W("Длина") + "', 'float');\n";
  static const std::string values = [] {
    std::string v;
    // Adds one value of one parameter. Calls with the same number form one row of the table:
    // number 5 joins D 32.5 and L 90 under "Вал-05", and number 7 joins D 40 and L 120 under
    // "Вал-07".
    const auto value = [&](const char* attr, int num, const char* comment, const char* text) {
      v += std::string("insert into ATTR_TIPDET (KOD_ATTR, KOD_OBJ, NUM_OCCURRENCE, OBOZN_DET, VALUE_ATTR, KOD_CLASS) "
                       "values ('") +
           attr + "', 'T1', " + std::to_string(num) + ", '" + W(comment) + "', '" + text + "', 'TIPTP');\n";
    };
    value("D", 5, "Вал-05", "32.5");
    value("L", 5, "Вал-05", "90");
    value("D", 7, "Вал-07", "40");
    value("L", 7, "Вал-07", "120");
    return v;
  }();
  // The values follow the classes, the object T1 and the parameter definitions they refer to.
  static const std::string all = rows + values;
  return all;
}

// The sketch's blob goes in through a parameter before the form reads it.
struct TTypicalProcessSession : TBrowserSceneSession {
  TTypicalProcessSession() : TBrowserSceneSession(TypicalProcessRows()) {
    auto q = call->DM().NewQuery();
    // ISZIPPED is 1 to match ZippedSketch, whose bytes are an archive and not a bare bitmap. The
    // blob is bound as a parameter, as binary data can't be pasted into the SQL text.
    q->SetSQL({"insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, ISZIPPED, FILE_)",
               "values ('T1', 'TIPTP', 'PICTURE', 0, 1, :FILE_)"});
    q->ParamByName("FILE_").AsBlob(ZippedSketch());
    q->ExecSQL();
  }
};

class TTypicalProcessScene : private TTypicalProcessSession, public TfrmTip {
 public:
  TTypicalProcessScene() {
    BrowserSettings().ProjectDatabaseName = call->DM().dbProject.DatabaseName();
    Setup();
    // Focusing T1 selects the one object that has parameters, values and a sketch.
    ObjList1.TreeObj.SetFocused(SceneItem(ObjList1, "T1"));
  }
};

}  // namespace

std::unique_ptr<TModalWindow> TypicalProcessScene() { return std::make_unique<TTypicalProcessScene>(); }

std::unique_ptr<TModalWindow> SelectObjectScene() { return std::make_unique<TObjectSelectionScene>(); }

std::unique_ptr<TModalWindow> WorkplaceScene() {
  auto w = std::make_unique<TfrmRMList>();
  // Kept apart from the digits: written in one literal, \x01 followed by 0 would be read as a
  // single longer hex escape.
  const std::string s = "\x01";
  // Three records of four fields each: a name, two empty fields and a 0 or 1. The separator stands
  // between records as well as fields, so a dropped empty field would shift all that follows.
  FillWorkplaceList(*w, W("Цех 1") + s + s + s + "0" + s + W("Склад") + s + s + s + "1" + s + W("Цех 2") + s + s + s + "0", 0,
                    2);
  return w;
}

std::unique_ptr<TModalWindow> DropStatusScene() {
  auto w = std::make_unique<TfrmDropStatus>();
  // Fill preselects the first state, so the list shows NEW.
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
