#include "planning/dialogs/browser_session.h"

#include "planning/browser/obj_list.h"
#include "planning/dialogs/session.h"
#include "planning/metadata/methadata.h"
#include "planning/module/data_module.h"

namespace kv::planning {

TBrowserSession::TBrowserSession(TTPMethadata* root) {
  TBrowserSettings& settings = BrowserSettings();
  settings.Methadata = root;
  settings.ClassList = root->Classes;
  settings.UserIni = CurrentUserIni();
  settings.CurrentUserCode = SessionUserCode();
}

TBrowserSession::~TBrowserSession() { BrowserSettings().ProjectDatabaseName.clear(); }

void TBrowserSession::Attach(const std::string& projectDatabaseName) {
  BrowserSettings().ProjectDatabaseName = projectDatabaseName;
}

}  // namespace kv::planning
