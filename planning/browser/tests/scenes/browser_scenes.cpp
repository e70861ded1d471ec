/*
 * Builds three ready-made windows of the object browser over a small fixture database: the project
 * manager, the object list with its filter panel, and the name dialog. Each scene function first
 * makes a TBrowserScene, whose constructor fills the database, logs in and resets the shared
 * browser settings. It then sets up its window, shows it and moves it into the scene, so the
 * caller owns window, project call and session as one object. The settings are shared by the whole
 * process, so a second scene built while the first lives overwrites them.
 */
#include "planning/browser/tests/scenes/browser_scenes.h"

#include <stdexcept>

#include "planning/browser/obj_filter.h"
#include "planning/browser/obj_list.h"
#include "planning/browser/prj.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/module/tests/planning_session.h"
#include "platform/codepage.h"
#include "platform/edit_control.h"

namespace kv::planning::test {

namespace {

std::string SceneText(const char* utf8) { return platform::FromUtf8(utf8); }

// Dates and users are fixed, so the cells read the same on every run. P01 differs from the others
// in its modification time and user. SUBOBJ_COUNT is set by hand and has to agree with the one
// STRUCT_OBJ row under A1.
std::string SceneFixture() {
  return ModelFixture() +
         "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD, DATE_CREATE, DATE_MODIFY, USER_CREATE, USER_MODIFY)"
         " values ('A1', 'ASM', 'Gearbox', 1, '2024-03-15 10:00:00', '2024-03-15 10:00:00', 'ADMIN', 'ADMIN');\n"
         "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD, DATE_CREATE, DATE_MODIFY, USER_CREATE, USER_MODIFY)"
         " values ('P01', 'PART', 'Shaft', 1, '2024-03-15 10:00:00', '2024-03-16 11:30:00', 'ADMIN', 'PL');\n"
         "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD, DATE_CREATE, DATE_MODIFY, USER_CREATE, USER_MODIFY)"
         " values ('P02', 'PART', 'Gear', 1, '2024-03-15 10:00:00', '2024-03-15 10:00:00', 'ADMIN', 'ADMIN');\n"
         "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, KOD_LINK) values ('A1', 'ASM', 'P01', 'PART', 'HOLDS');\n"
         "update OBJ set SUBOBJ_COUNT = 1 where KOD_OBJ = 'A1';\n"
         "insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('P01', 'PART', 'MAT', 'steel');\n"
         "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, NAME_ATTR, KOD_STATUS) values ('P01', 'PART', 'DRAW', 1, 'd', 'NEW');\n"
         "commit;\n";
}

// Hosts a bare TObjList in a modal window. The frame is a member of the derived class, so it is
// destroyed before the form it is parented to.
class TFrameWindow : public TModalWindow {
 public:
  TFrameWindow() {
    form_.SetBounds(0, 0, 720, 560);
    frame.SetParentWindow(form_.ScrollBox());
  }
  TObjList frame;
};

}  // namespace

TBrowserScene::TBrowserScene() {
  int code = 0;
  const std::string out = db.Isql(SceneFixture(), &code);
  if (code != 0) throw std::runtime_error(out);
  // A blinking caret would make the picture depend on the moment it is drawn.
  platform::SetCaretBlinking(false);
  // The steps depend on each other and stop at the first failure. InitTav and ConnectTav report
  // success as 1, Login as any positive number.
  if (InitTav("Alias=PLANNING") != 1 || ConnectTav() != 1 || !LoadUserList() || Login("ADMIN", "secret", 0, 0) <= 0 ||
      !LoadTPClassList())
    throw std::runtime_error("no session");
  call = std::make_unique<TProjectCall>(std::string("PLANNING"));
  call->DM().dbProject.Open();
  TBrowserSettings& s = BrowserSettings();
  // Back to defaults first, so nothing set by an earlier scene carries over.
  s = TBrowserSettings{};
  s.Methadata = GetTPMethadata();
  s.ClassList = s.Methadata->Classes;
  s.UserIni = (ini.path() / "user.ini").string();
  s.CurrentUserCode = "ADMIN";
}

TBrowserScene::~TBrowserScene() {
  // The window goes first because it works on the project call and the session. Left to the
  // members' own destruction, both would outlive DestroyTav.
  window.reset();
  call.reset();
  DestroyTav();
}

std::unique_ptr<TBrowserScene> ProjectManagerScene() {
  auto scene = std::make_unique<TBrowserScene>();
  auto prj = std::make_unique<TfrmPrj>();
  // Assigned after the window is constructed, because a new frame clears the name, and before
  // FormCreate.
  BrowserSettings().ProjectDatabaseName = scene->call->DM().dbProject.DatabaseName();
  prj->SessionUser = "ADMIN";
  prj->UserIni = BrowserSettings().UserIni;
  prj->FormCreate();
  TObjList& main = prj->ObjList1;
  for (TFilterClass& e : main.Classes)
    if (e.Class->GetKod() == "PART")
      for (size_t i = 0; i < e.Item->Count(); ++i)
        if (auto* o = dynamic_cast<TTPObjectItem*>(e.Item->Child(i)); o && o->ObjectData->GetKod() == "P01")
          main.TreeObj.SetFocused(o);
  prj->SetRightPage(3);
  prj->Form().Show();
  scene->window = std::move(prj);
  return scene;
}

std::unique_ptr<TBrowserScene> FilterPanelScene() {
  auto scene = std::make_unique<TBrowserScene>();
  auto w = std::make_unique<TFrameWindow>();
  BrowserSettings().ProjectDatabaseName = scene->call->DM().dbProject.DatabaseName();
  TObjList& f = w->frame;
  f.SetBounds(0, 0, 720, 560);
  f.FilterPanelHeight = 340;
  f.SetListMode(false);
  f.ToolButFilterObjClick(true);
  TTPFilter& filter = *f.Filter;
  // Picked by position with an unchecked cast, so a change in the order of the common properties
  // changes what is filtered.
  auto* name = static_cast<TTPFilterCommonPropCond*>(filter.CommonProps->Child(1));
  name->SetCondition(0);
  name->SetValue("a");
  name->Checked = true;
  TTPFilterClass* part = filter.AddFilterClass(filter.ClassFilters, "PART");
  auto* mat = static_cast<TTPFilterCommonPropCond*>(part->AttrList->Child(0));
  mat->SetCondition(3);
  mat->SetValue("steel");
  mat->Checked = true;
  // Adds a condition beneath mat, which is then fetched as its first child. The attribute thus
  // carries two values, steel and brass.
  filter.AddCondition(mat);
  auto* more = static_cast<TTPFilterCommonPropCond*>(mat->Child(0));
  more->SetValue("brass");
  more->Checked = true;
  f.TreeParam.Expand(part, true);
  // Applied last, once all conditions are filled in and checked.
  f.ToolButApplyFiltClick(true);
  w->Form().Show();
  scene->window = std::move(w);
  return scene;
}

std::unique_ptr<TBrowserScene> NameDialogScene() {
  auto scene = std::make_unique<TBrowserScene>();
  BrowserSettings().ProjectDatabaseName = scene->call->DM().dbProject.DatabaseName();
  auto d = std::make_unique<TfrmPrjName>();
  TTPClass* part = BrowserSettings().ClassList->ClassByKey("PART");
  d->Form().SetCaption(SceneText("Новый объект: ") + part->GetName());
  d->lbKod.SetCaption(SceneText("Обозначение"));
  d->lbName.SetCaption(SceneText("Наименование"));
  d->edKod.SetText("N1");
  d->edName.SetText(SceneText("Новая деталь"));
  d->CheckBoxLink.SetCaption(SceneText("Создать связь"));
  d->CheckBoxLink.SetEnabled(false);
  static TTPObjectList objects(GetTPMethadata(), true);
  static TTPObject* object = nullptr;
  delete object;
  object = new TTPObject(&objects, 3, part);
  // This object exists in memory only, with no row in the fixture. Both flags are set before the
  // editor receives it and reloads.
  object->AttrsLoaded = object->DocsLoaded = 1;
  d->ObjProp2.SetObject(object);
  d->ObjProp2.Reload();
  d->Form().Show();
  scene->window = std::move(d);
  return scene;
}

}  // namespace kv::planning::test
