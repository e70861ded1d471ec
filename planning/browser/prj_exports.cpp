#include <exception>

#include "planning/browser/browser_exports.h"
#include "planning/browser/prj.h"
#include "planning/common/bindings.h"
#include "planning/common/date_texts.h"
#include "planning/common/form_position.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/users.h"
#include "planning/module/data_module.h"
#include "planning/module/module_bindings.h"
#include "platform/application.h"
#include "platform/codepage.h"

namespace kv::planning {

namespace {

std::string Field(int32_t handle, const char* name) {
  std::string text;
  CallGetStructFldStr(handle, 1, name, text, 255);
  if (text.size() > 255) text.resize(255);
  return text;
}

// One output row: the object of the item, and the link kind it stands through.
void WriteRow(int32_t handle, int32_t row, const TTPObjectItem& item) {
  const TTPObject& o = *item.ObjectData;
  auto text = [&](const char* field, std::string value) {
    if (value.size() > 255) value.resize(255);
    PutStructFldLStr(handle, row, field, value);
  };
  text("KOD_OBJ", o.GetKod());
  text("KOD_CLASS", o.Class->GetKod());
  CallPutStructFldInt(handle, row, "SHOW_KOD", o.ShowKod ? 1 : 0);
  text("NAME_OBJ", o.GetName());
  text("NAME_CLASS", o.Class->GetName());
  text("DATE_CREATE", DateTimeText(o.DateCreate));
  text("DATE_MODIFY", DateTimeText(o.DateModify));
  text("USER_CREATE", o.KodUserCreate);
  text("USER_MODIFY", o.KodUserModify);
  if (item.Link && item.Link->LinkType) text("KOD_LINK", item.Link->LinkType->GetKod());
}

}  // namespace

}  // namespace kv::planning

extern "C" KV_EXPORT int32_t Prj(int32_t handle) {
  using namespace kv::planning;
  int32_t result = -1;
  try {
    TTPMethadata* root = CallBound(Tav.GetTPMethadata, static_cast<TTPMethadata*>(nullptr));
    if (!root || !root->Classes) return -1;
    const std::string currentDir = Field(handle, "CurrentDir");
    const std::string appPath = Field(handle, "AppPath");
    const std::string userName = Field(handle, "NAME_USER");
    const std::string alias = Field(handle, "ProjectAlias");
    int32_t outList = 0;
    CallGetStructFldInt(handle, 1, "ObjList", outList);
    // The session's user, never the caller's KOD_USER, signs the journal and the filters.
    TConnection* connection = CallBound(Tav.GetCurConnection, static_cast<TConnection*>(nullptr));
    if (!connection) connection = root->Connection;
    if (!connection || !connection->User) return -1;
    const std::string sessionUser = connection->User->GetKod();
    TProjectCall call(alias);
    TdmMainDM& dm = call.DM();
    struct TClose {
      TdmMainDM& dm;
      ~TClose() {
        try {
          dm.dbProject.Close();
        } catch (...) {
        }
      }
    } closer{dm};
    dm.dbProject.Open();
    TBrowserSettings& settings = BrowserSettings();
    settings = TBrowserSettings{};
    settings.Methadata = root;
    settings.ClassList = root->Classes;
    settings.UserIni = ProgramUserIni(appPath);
    settings.CurrentUserCode = sessionUser;
    settings.CurrentDir = currentDir;
    CurrentUserIni() = settings.UserIni;
    {
      TfrmPrj form;
      settings.ProjectDatabaseName = dm.dbProject.DatabaseName();
      form.SessionUser = sessionUser;
      form.UserIni = settings.UserIni;
      form.FormCreate();
      form.ShowJournalPage(connection->User->UserType == ukAdmin);
      form.Form().SetCaption(kv::platform::FromUtf8("Менеджер проектов. Пользователь ") + userName);
      OwnByHostWindow(form.Form());
      kv::platform::ProcessMessages();
      const int modal = form.ShowModal();
      TTPObjectItem* opened = modal == mrOk ? form.Opened() : nullptr;
      if (modal == mrOk) {
        result = -1;
        if (opened) {
          int32_t row = 0;
          for (TTPTreeItem* i = opened; i && i->Parent(); i = i->Parent())
            if (auto* o = dynamic_cast<TTPObjectItem*>(i); o && o->ObjectData) WriteRow(outList, ++row, *o);
          result = row;
        }
      } else {
        result = 0;
      }
      form.FormClose();
    }
    settings.ProjectDatabaseName.clear();
    kv::platform::ProcessMessages();
  } catch (const std::exception&) {
    return -1;
  } catch (...) {
    return -1;
  }
  return result;
}
